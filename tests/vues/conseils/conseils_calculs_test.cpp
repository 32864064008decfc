// The advice screen's pure parts: the window's start and the grouping of lines into cards.
#include "vues/conseils/conseils_calculs.h"
#include "vues/outils_vues.h"

#include <gtest/gtest.h>

namespace {

// One row: the clock's instant, the months to go back and the first day expected.
struct CasDebut {
    std::string nom;
    QDateTime maintenant;
    int mois;
    QDate attendu;
};
class DebutFenetre : public ::testing::TestWithParam<CasDebut> {};
TEST_P(DebutFenetre, JourNormalise) {
    // The day number is kept while the month goes back, and days past that month's end run on into
    // the next: 31 February 2024 is 29 + 2 days, hence 2 March, and with 28 days in 2023 it is 3
    // March. QDate::addMonths would instead stop at the last day of February.
    const QDateTime d = debutFenetre(GetParam().maintenant, GetParam().mois);
    EXPECT_EQ(d.date(), GetParam().attendu);
    EXPECT_EQ(d.time(), QTime(0, 0));
}
INSTANTIATE_TEST_SUITE_P(
    Cas, DebutFenetre,
    ::testing::Values(CasDebut{"31 mars moins un mois annee bissextile", {QDate(2024, 3, 31), QTime(15, 0)}, 1, QDate(2024, 3, 2)},
                      CasDebut{"31 mars moins un mois", {QDate(2023, 3, 31), QTime(15, 0)}, 1, QDate(2023, 3, 3)},
                      CasDebut{"29 fevrier moins douze mois", {QDate(2024, 2, 29), QTime(8, 0)}, 12, QDate(2023, 3, 1)},
                      CasDebut{"janvier moins trois mois", {QDate(2024, 1, 15), QTime(8, 0)}, 3, QDate(2023, 10, 15)}),
    test_vues::ParNom{});

TEST(CartesParCategorie, ChaqueSuiteDUneCategorieFaitUneCarte) {
    const Conseil a1{"A", TonConseil::info, "1"}, a2{"A", TonConseil::positif, "2"}, b{"B", TonConseil::attention, "3"},
        a3{"A", TonConseil::info, "4"};
    const QList<CarteConseils> cartes = cartesParCategorie({a1, a2, b, a3});
    // Neighbouring lines alone are joined: b separates a3 from a1 and a2, so A gets two cards. The
    // tone plays no part, since a1 and a2 differ in it and still share one.
    EXPECT_EQ(cartes, (QList<CarteConseils>{{"A", {a1, a2}}, {"B", {b}}, {"A", {a3}}}));
    EXPECT_TRUE(cartesParCategorie({}).isEmpty());
}

TEST(ContenuConseils, SansDevisNiConstatsNiSynthese) {
    const ContenuConseils c = contenuConseils(AppLocalizations(QStringLiteral("en")), 12, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), {});
    EXPECT_TRUE(c.constats.isEmpty());
    EXPECT_TRUE(c.tendances.isEmpty());
    EXPECT_FALSE(c.synthese.has_value());
}

}  // namespace
