// The date picker counts weeks as the language's country does: European Portuguese from Monday.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/champs.h"

#include <QCalendarWidget>

namespace {

// Opens the date picker once per language and checks the calendar's first day of the week and its
// country. Each case switches the application's language before opening the picker in a window of
// its own, because the calendar is expected to take both from it.
struct CasCalendrier {
    const char* langue;
    Qt::DayOfWeek premierJour;
    QLocale::Territory pays;
};

class PremierJour : public ::testing::TestWithParam<CasCalendrier> {
protected:
    // Runs even when an ASSERT has left the test early, so the language of a failed case does not
    // reach the next test.
    void TearDown() override { test_ecrans::langue("en"); }
};

TEST_P(PremierJour, DuSelecteurDeDate) {
    test_ecrans::langue(GetParam().langue);
    test_ecrans::Fenetre f(QSize(1280, 720));
    choisirDate(&f.fenetre, QDate(2024, 3, 15), [](std::optional<QDate>) {});
    auto* calendrier = f.dialogue()->findChild<QCalendarWidget*>(QStringLiteral("calendrierSelecteur"));
    ASSERT_NE(calendrier, nullptr);
    EXPECT_EQ(calendrier->firstDayOfWeek(), GetParam().premierJour);
    // In Qt a bare "pt" resolves to Brazil, whose week starts on Sunday, so the country is checked
    // as well.
    EXPECT_EQ(calendrier->locale().territory(), GetParam().pays);
    f.dialogue()->surEchap();
}

INSTANTIATE_TEST_SUITE_P(Langues, PremierJour,
                         ::testing::Values(CasCalendrier{"pt", Qt::Monday, QLocale::Portugal},
                                           CasCalendrier{"fr", Qt::Monday, QLocale::France},
                                           CasCalendrier{"es", Qt::Monday, QLocale::Spain},
                                           CasCalendrier{"it", Qt::Monday, QLocale::Italy}),
                         [](const auto& info) { return std::string(info.param.langue); });

}  // namespace
