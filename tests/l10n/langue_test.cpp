// The choice of the interface language and the active catalogue that screens follow.
#include "l10n/langue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QSignalSpy>

namespace {

// In reglage, nullopt means that no setting exists and systeme decides; a value there is the only
// language considered. The order of systeme is the order of preference.
struct CasLangue {
    const char* nom;
    std::optional<QString> reglage;
    QStringList systeme;
    const char* attendue;
};

// choisirLangue gets both sources as arguments, so these cases need neither the machine's locale
// nor the process-wide catalogue.
class ChoixDeLangue : public ::testing::TestWithParam<CasLangue> {};

TEST_P(ChoixDeLangue, PremiereLangueVoulueParmiLesCinq) {
    const CasLangue& c = GetParam();
    EXPECT_EQ(l10n::choisirLangue(c.reglage, c.systeme), QString::fromLatin1(c.attendue));
}

// For {"de-DE", "pt-PT"}, de is not one of the five and is passed over, then pt-PT is cut to pt
// and chosen. When the list runs out the result is en.
INSTANTIATE_TEST_SUITE_P(
    Cas, ChoixDeLangue,
    ::testing::Values(
        CasLangue{"SystemeItalienPuisAnglais", std::nullopt, {"it-IT", "en-US"}, "it"},
        CasLangue{"SystemeAllemandPuisPortugais", std::nullopt, {"de-DE", "pt-PT"}, "pt"},
        CasLangue{"SystemeAllemandSeul", std::nullopt, {"de-DE", "de"}, "en"},
        CasLangue{"SystemeVide", std::nullopt, {}, "en"},
        CasLangue{"SystemeLocaleC", std::nullopt, {"C"}, "en"},
        CasLangue{"FrancaisDuCanada", std::nullopt, {"fr-CA"}, "fr"},
        CasLangue{"PortugaisDuBresilSoulignement", std::nullopt, {"pt_BR.UTF-8"}, "pt"},
        CasLangue{"CodeEnMajuscules", std::nullopt, {"ES"}, "es"},
        // The first wanted language that is one of the five wins, English included.
        CasLangue{"AnglaisAvantFrancais", std::nullopt, {"en-US", "fr-FR"}, "en"},
        CasLangue{"ScriptEtRegionIgnores", std::nullopt, {"zh-Hant-TW", "es-419"}, "es"},
        CasLangue{"ReglageAvecRegionSoulignement", QStringLiteral("pt_BR"), {"fr-FR"}, "pt"},
        CasLangue{"ReglageEspagnolSystemeFrancais", QStringLiteral("es"), {"fr-FR", "fr"}, "es"},
        CasLangue{"ReglageFrancaisSystemeAnglais", QStringLiteral("fr"), {"en-GB"}, "fr"},
        // The setting alone is wanted: an unknown code there gives English, not the system's.
        CasLangue{"ReglageInconnuSystemeFrancais", QStringLiteral("de"), {"fr-FR"}, "en"},
        CasLangue{"ReglageVideSystemeItalien", QStringLiteral(""), {"it"}, "en"},
        CasLangue{"ReglageAvecRegion", QStringLiteral("it-CH"), {"en"}, "it"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(CodeLangue, PartieLangueEnMinuscules) {
    EXPECT_EQ(l10n::codeLangue(QStringLiteral("fr-CA")), QStringLiteral("fr"));
    EXPECT_EQ(l10n::codeLangue(QStringLiteral("pt_BR.UTF-8")), QStringLiteral("pt"));
    EXPECT_EQ(l10n::codeLangue(QStringLiteral("EN")), QStringLiteral("en"));
    // An unsupported language gives nullopt here, not English: the fallback belongs to
    // choisirLangue.
    EXPECT_EQ(l10n::langueSupportee(QStringLiteral("de-DE")), std::nullopt);
    EXPECT_EQ(l10n::langueSupportee(QStringLiteral("it")), QStringLiteral("it"));
}

// One fixture: the active catalogue is process-wide, so each test leaves it in English.
class CatalogueActifTest : public ::testing::Test {
protected:
    // GoogleTest calls this after a failed ASSERT too, so a test that stops halfway does not pass
    // its language on to the next.
    void TearDown() override { catalogueActif().appliquer(QStringLiteral("en"), {}); }
};

TEST_F(CatalogueActifTest, SuitLeReglagePuisLeSysteme) {
    // The spy has to exist before the first change, as it records only what is emitted after its
    // creation. The counts below also rely on starting from a language other than French.
    QSignalSpy changements(&catalogueActif(), &CatalogueActif::langueChangee);
    catalogueActif().appliquer(QStringLiteral("fr"), {"en-US"});
    EXPECT_EQ(catalogueActif().langue(), QStringLiteral("fr"));
    EXPECT_EQ(AppLocalizations::actif().tousLesPatients(), QStringLiteral("Tous les patients"));
    // ASSERT, because at(0) on an empty list would be out of range.
    ASSERT_EQ(changements.size(), 1);
    EXPECT_EQ(changements.at(0).at(0).toString(), QStringLiteral("fr"));

    // The same language again: nothing to rebuild.
    catalogueActif().appliquer(std::nullopt, {"fr-CA"});
    // With no setting, fr-CA resolves to fr, which is already active. The resolved language
    // decides whether the signal goes out, not the arguments.
    EXPECT_EQ(changements.size(), 1);

    // Back to the system's choice on an English system.
    catalogueActif().appliquer(std::nullopt, {"en-US"});
    EXPECT_EQ(catalogueActif().catalogue().tousLesPatients(), QStringLiteral("All patients"));
    ASSERT_EQ(changements.size(), 2);
    EXPECT_EQ(changements.at(1).at(0).toString(), QStringLiteral("en"));
}

TEST_F(CatalogueActifTest, UnCatalogueGardeSaLangue) {
    catalogueActif().appliquer(QStringLiteral("it"), {});
    // The object keeps the language it was taken in. Code that holds on to one has to call actif()
    // again after a change to follow it.
    const AppLocalizations garde = AppLocalizations::actif();
    catalogueActif().appliquer(QStringLiteral("es"), {});
    EXPECT_EQ(garde.localeName(), QStringLiteral("it"));
    EXPECT_EQ(AppLocalizations::actif().localeName(), QStringLiteral("es"));
}

struct CasQt {
    const char* langue;
    const char* annuler;  // Qt's own text of the standard Cancel button
    QLocale::Language locale;
};

// Spanish and Portuguese share "Cancelar", so only the locale check tells them apart. English
// comes last on purpose of order: a Portuguese translation still installed would show in place of
// "Cancel".
TEST_F(CatalogueActifTest, TextesDeQtEtLocaleSuivent) {
    for (const CasQt& c : {CasQt{"fr", "Annuler", QLocale::French}, CasQt{"es", "Cancelar", QLocale::Spanish},
                           CasQt{"it", "Annulla", QLocale::Italian}, CasQt{"pt", "Cancelar", QLocale::Portuguese},
                           CasQt{"en", "Cancel", QLocale::English}}) {
        catalogueActif().appliquer(QString::fromLatin1(c.langue), {});
        // QPlatformTheme is the context under which Qt files its standard button texts. When no
        // translation is found, translate() returns the source text, so a missing Qt translation
        // shows up as "Cancel" in the other languages.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.annuler)) << c.langue;
        // A default-constructed QLocale takes the application's default locale, which appliquer is
        // therefore expected to set.
        EXPECT_EQ(QLocale().language(), c.locale) << c.langue;
    }
}

}  // namespace
