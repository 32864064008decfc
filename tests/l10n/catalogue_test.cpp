// The members of the catalogue in the five languages: values inserted once and in each language's
// own order, whole numbers in plain digits, the plural form chosen by the count.
#include "l10n/catalogue.h"
#include "l10n/textes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using A = AppLocalizations;

// One row of the tables below: a call on a catalogue and the exact sentence it must give. Three
// instantiations (Valeurs, Pluriels, FragmentsPluriels) feed rows to the same test, and GoogleTest
// puts the instantiation's name in front of the row's. That is why Un_fr may stand in both
// Pluriels and FragmentsPluriels, while a name used twice inside one of them would be refused.
struct CasTexte {
    // Becomes the end of the test's name, so it keeps to ASCII letters, digits and underscores, as
    // GoogleTest requires: no accents, spaces or hyphens.
    const char* nom;
    // Compared as it stands with localeName(), so rows give the bare language code, without a
    // region.
    const char* langue;
    // Holds either a pointer to a member without arguments, such as &A::tousLesPatients, or a
    // lambda that supplies the arguments: std::function calls both with the catalogue as its only
    // parameter. The call is made when the test runs, not when the table is built.
    std::function<QString(const A&)> appel;
    // Matched character for character, so spacing and punctuation count: the empty version number
    // in UnePasseValeurVide_en must leave both of its neighbouring spaces, "Version  is".
    QString attendu;
};

class TexteDuCatalogue : public ::testing::TestWithParam<CasTexte> {};

// Runs once for each row of the three tables. Each run builds its own catalogue, so no row depends
// on the language or the result of another.
TEST_P(TexteDuCatalogue, DonneLeTexteAttendu) {
    const CasTexte& c = GetParam();
    // Built straight from the code, not through lookupAppLocalizations, whose handling of regions
    // and unknown languages has its own tests further down.
    const A catalogue(QString::fromLatin1(c.langue));
    // Not an ASSERT: if the language is wrong the text is compared all the same, and the report
    // shows both.
    EXPECT_EQ(catalogue.localeName(), QString::fromLatin1(c.langue));
    EXPECT_EQ(c.appel(catalogue), c.attendu);
}

// Expected texts hold accents, euro signs and arrows, which take several bytes in UTF-8;
// fromLatin1, enough for the language codes, would turn each byte into a separate character.
QString u(const char* texte) { return QString::fromUtf8(texte); }

// Values that look like placeholders, to show that nothing is substituted twice.
const QString kPiege1 = QStringLiteral("%1");
// The named style of placeholder, beside the numbered one above. In UnePasse_fr the two are the
// first year and the first amount, and the sentence must read "Passer de {annee} en %1". Chained
// QString::arg calls would fail here, since a "%1" put in by one call is taken for a placeholder
// by the next.
const QString kPiege2 = QStringLiteral("{annee}");

// Several rows pass values in an order the sentence doesn't follow, so a mix-up by position shows.
// comObjRetard2(40, 75) writes 75 first; objComparaisonHausse3 takes year, amount, year, amount,
// rate, while the Spanish and Portuguese write "200 000 € en 2024", amount before year. Amounts
// arrive as text already formatted and keep their spaces; only the integers are written out by the
// catalogue, hence 12345 with no separator.
INSTANTIATE_TEST_SUITE_P(
    Valeurs, TexteDuCatalogue,
    ::testing::Values(
        CasTexte{"TexteFixe_en", "en", &A::tousLesPatients, u("All patients")},
        CasTexte{"TexteFixe_fr", "fr", &A::tousLesPatients, u("Tous les patients")},
        CasTexte{"UnTexte_fr", "fr", [](const A& t) { return t.majDisponible(QStringLiteral("2.3")); },
                 u("Version 2.3 disponible.")},
        CasTexte{"UnTexte_en", "en", [](const A& t) { return t.majDisponible(QStringLiteral("2.3")); },
                 u("Version 2.3 is available.")},
        // Two whole numbers, written as digits, neither grouped nor rounded.
        CasTexte{"DeuxEntiers_fr", "fr", [](const A& t) { return t.importResume(12345, 0); },
                 u("Import terminé : 12345 patient(s), 0 devis.")},
        CasTexte{"EntierNegatif_en", "en", [](const A& t) { return t.importResume(-3, 1000000); },
                 u("Import complete: -3 patient(s), 1000000 quote(s).")},
        CasTexte{"Annee_en", "en", [](const A& t) { return t.objectifAnnee(2025); }, u("Target for 2025")},
        CasTexte{"Annee_fr", "fr", [](const A& t) { return t.totalAnnee(2025); }, u("Total 2025")},
        // The values come in one order and stand in another inside the sentence.
        CasTexte{"OrdreDifferent_en", "en", [](const A& t) { return t.comObjRetard2(40, 75); },
                 u("The year is at 75 % and the target at 40 %: there are good months ahead to close the gap.")},
        CasTexte{"OrdreDifferent_fr", "fr", [](const A& t) { return t.comObjRetard2(40, 75); },
                 u("L'année est à 75 % et l'objectif à 40 % : il reste de beaux mois devant pour combler l'écart.")},
        CasTexte{"OrdreDifferent_it", "it", [](const A& t) { return t.comObjRetard2(40, 75); },
                 u("L'anno è al 75 % e l'obiettivo al 40 %: ci sono buoni mesi davanti per colmare lo scarto.")},
        CasTexte{"CinqValeursReordonnees_es", "es",
                 [](const A& t) { return t.objComparaisonHausse3(u("2024"), u("200 000 €"), u("2025"), u("250 000 €"), 25); },
                 u("Pasar de 200 000 € en 2024 a 250 000 € en 2025 significa apuntar a un 25 % de crecimiento.")},
        CasTexte{"CinqValeursReordonnees_pt", "pt",
                 [](const A& t) { return t.objComparaisonHausse3(u("2024"), u("200 000 €"), u("2025"), u("250 000 €"), 25); },
                 u("Passar de 200 000 € em 2024 para 250 000 € em 2025 significa visar um crescimento de 25 %.")},
        CasTexte{"DeuxPointsSelonLaLangue_fr", "fr",
                 [](const A& t) { return t.constatComparaison(u("Avant"), u("10"), u("Après"), u("12"), u("+2")); },
                 u("Avant : 10 → Après : 12 (+2)")},
        CasTexte{"DeuxPointsSelonLaLangue_it", "it",
                 [](const A& t) { return t.constatComparaison(u("Prima"), u("10"), u("Dopo"), u("12"), u("+2")); },
                 u("Prima: 10 → Dopo: 12 (+2)")},
        // One pass: a value holding "%1" or "{annee}" is inserted as it is, whatever follows it.
        CasTexte{"UnePasse_fr", "fr",
                 [](const A& t) { return t.objComparaisonHausse3(kPiege1, kPiege2, u("%2"), u("{caBase}"), 7); },
                 u("Passer de {annee} en %1 à {caBase} en %2, c'est viser une croissance de 7 %.")},
        CasTexte{"UnePasseValeurVide_en", "en", [](const A& t) { return t.majDisponible(QString()); },
                 u("Version  is available.")}),
    [](const auto& info) { return std::string(info.param.nom); });

// The same count can give different forms depending on the text. nbResultats has a zero form, so 0
// gives "no quotes"; ageAns has none, so 0 falls to the plural, "0 years", and likewise "0 ans" in
// French, where common plural rules would take the singular. A form may also leave the number out:
// constatFenetreActuelle(1) is "dernier mois", and acteUtilise(0) keeps only the question.
INSTANTIATE_TEST_SUITE_P(
    Pluriels, TexteDuCatalogue,
    ::testing::Values(
        // Zero form only where the text has one.
        CasTexte{"ZeroAvecForme_fr", "fr", [](const A& t) { return t.nbResultats(0); }, u("aucun devis")},
        CasTexte{"ZeroAvecForme_en", "en", [](const A& t) { return t.nbResultats(0); }, u("no quotes")},
        CasTexte{"ZeroAvecForme_it", "it", [](const A& t) { return t.nbResultats(0); }, u("nessun preventivo")},
        CasTexte{"Un_fr", "fr", [](const A& t) { return t.nbResultats(1); }, u("1 devis")},
        CasTexte{"Un_en", "en", [](const A& t) { return t.nbResultats(1); }, u("1 quote")},
        CasTexte{"Deux_fr", "fr", [](const A& t) { return t.nbResultats(2); }, u("2 devis")},
        CasTexte{"Deux_en", "en", [](const A& t) { return t.nbResultats(2); }, u("2 quotes")},
        CasTexte{"GrandNombreSansGroupement_es", "es", [](const A& t) { return t.nbResultats(12345); },
                 u("12345 presupuestos")},
        CasTexte{"ZeroSansForme_fr", "fr", [](const A& t) { return t.ageAns(0); }, u("0 ans")},
        CasTexte{"ZeroSansForme_pt", "pt", [](const A& t) { return t.ageAns(0); }, u("0 anos")},
        CasTexte{"ZeroSansForme_en", "en", [](const A& t) { return t.ageAns(0); }, u("0 years")},
        CasTexte{"UnSansNombre_pt", "pt", [](const A& t) { return t.ageAns(1); }, u("1 ano")},
        CasTexte{"UnSansNombre_en", "en", [](const A& t) { return t.ageAns(1); }, u("1 year")},
        CasTexte{"UnSansNombre_fr", "fr", [](const A& t) { return t.ageAns(1); }, u("1 an")},
        CasTexte{"UnSansNombre_es", "es", [](const A& t) { return t.ageAns(1); }, u("1 año")},
        CasTexte{"ZeroSansForme_it", "it", [](const A& t) { return t.ageAns(0); }, u("0 anni")},
        CasTexte{"Deux_it", "it", [](const A& t) { return t.ageAns(2); }, u("2 anni")},
        CasTexte{"ZeroAvecForme_es", "es", [](const A& t) { return t.nbResultats(0); }, u("sin presupuestos")},
        CasTexte{"ZeroAvecForme_pt", "pt", [](const A& t) { return t.nbResultats(0); }, u("sem orçamentos")},
        CasTexte{"Un_it", "it", [](const A& t) { return t.nbResultats(1); }, u("1 preventivo")},
        CasTexte{"Deux_pt", "pt", [](const A& t) { return t.nbResultats(2); }, u("2 orçamentos")},
        CasTexte{"ZeroSansNombre_fr", "fr", [](const A& t) { return t.acteUtilise(0); }, u("Retirer cet acte de la liste ?")},
        CasTexte{"ZeroSansNombre_pt", "pt", [](const A& t) { return t.acteUtilise(0); },
                 u("Remover este procedimento da lista?")},
        CasTexte{"UnActe_en", "en", [](const A& t) { return t.acteUtilise(1); },
                 u("This procedure is used in 1 quote. Existing quotes will keep the label. Remove it from the list?")},
        CasTexte{"AutreAvecNombre_es", "es", [](const A& t) { return t.acteUtilise(3); },
                 u("Este acto se usa en 3 presupuestos. Los presupuestos existentes conservarán la etiqueta. "
                   "¿Quitarlo de la lista?")},
        // A negative count takes the other form, even where there is a zero form.
        CasTexte{"NegatifAvecFormeZero_en", "en", [](const A& t) { return t.nbResultats(-1); }, u("-1 quotes")},
        CasTexte{"Negatif_fr", "fr", [](const A& t) { return t.ageAns(-1); }, u("-1 ans")},
        CasTexte{"ZeroSansNombre_en", "en", [](const A& t) { return t.acteUtilise(0); },
                 u("Remove this procedure from the list?")},
        CasTexte{"AutreAvecNombre_fr", "fr", [](const A& t) { return t.acteUtilise(3); },
                 u("Cet acte est utilisé dans 3 devis. Les devis existants conserveront le libellé. Le retirer de la liste ?")},
        CasTexte{"AnomaliesUn_en", "en", [](const A& t) { return t.anomaliesHorizon(1); },
                 u("1 pending quote has a missing or future appointment date: it is excluded from the horizon "
                   "calculation (to be fixed).")},
        CasTexte{"AnomaliesZero_es", "es", [](const A& t) { return t.anomaliesHorizon(0); },
                 u("0 presupuestos pendientes tienen una fecha de cita ausente o futura: quedan excluidos del cálculo "
                   "del horizonte (a corregir).")},
        CasTexte{"FenetreUn_fr", "fr", [](const A& t) { return t.constatFenetreActuelle(1); }, u("dernier mois")},
        CasTexte{"FenetreDouze_en", "en", [](const A& t) { return t.constatFenetreActuelle(12); }, u("last 12 months")},
        CasTexte{"FenetreDouze_fr", "fr", [](const A& t) { return t.constatFenetreActuelle(12); }, u("12 derniers mois")},
        // Forms that never show the count.
        CasTexte{"NombreJamaisMontre_en", "en", [](const A& t) { return t.syntheseTendanceRepli(4); },
                 u("Several indicators are declining: there are points to watch.")},
        CasTexte{"NombreJamaisMontre_it", "it", [](const A& t) { return t.evolRepliRecent2(1); },
                 u("Lieve calo nell'ultimo periodo dopo uno migliore.")}),
    [](const auto& info) { return std::string(info.param.nom); });

// A part of the sentence follows the count; the rest stays.
INSTANTIATE_TEST_SUITE_P(
    FragmentsPluriels, TexteDuCatalogue,
    ::testing::Values(
        CasTexte{"Un_fr", "fr", [](const A& t) { return t.evolRemontee(1); }, u("Belle remontée après une période plus difficile.")},
        CasTexte{"Deux_fr", "fr", [](const A& t) { return t.evolRemontee(2); }, u("Belle remontée après 2 périodes plus difficiles.")},
        CasTexte{"Un_en", "en", [](const A& t) { return t.evolRemontee(1); }, u("Fine recovery after a tougher period.")},
        CasTexte{"Deux_en", "en", [](const A& t) { return t.evolRemontee(2); }, u("Fine recovery after 2 tougher periods.")},
        CasTexte{"ZeroPrendAutre_en", "en", [](const A& t) { return t.evolRemontee2(0); }, u("Clear rebound after 0 weaker periods.")},
        CasTexte{"Trois_es", "es", [](const A& t) { return t.evolRemontee3(3); }, u("Marcado repunte tras 3 periodos rezagados.")},
        CasTexte{"Un_it", "it", [](const A& t) { return t.evolRemontee2(1); }, u("Netto recupero dopo un periodo più debole.")},
        CasTexte{"Deux_pt", "pt", [](const A& t) { return t.evolRemontee(2); }, u("Bela recuperação após 2 períodos mais difíceis.")}),
    [](const auto& info) { return std::string(info.param.nom); });

// These two texts are the same word in all five languages. The code is added to each message
// because the loop goes on after a failure, and the report must tell which language it was.
TEST(Catalogue, NomDuProduitDansChaqueLangue) {
    for (const char* code : {"en", "es", "fr", "it", "pt"}) {
        const A t(QString::fromLatin1(code));
        EXPECT_EQ(t.titreApplication(), QStringLiteral("Sorelvin")) << code;
        EXPECT_EQ(t.provenanceInternet(), QStringLiteral("Internet")) << code;
    }
}

// Both the name and a text are checked: localeName() alone would not show that the English texts
// are the ones being read.
TEST(Catalogue, LangueInconnueDonneLAnglais) {
    for (const QString& code : {QStringLiteral("de"), QStringLiteral(""), QStringLiteral("zz-ZZ"), QStringLiteral("english")}) {
        const A t = lookupAppLocalizations(code);
        EXPECT_EQ(t.localeName(), QStringLiteral("en")) << code.toStdString();
        EXPECT_EQ(t.tousLesPatients(), QStringLiteral("All patients"));
    }
}

// Both separators are covered, the hyphen of "fr-CA" and the underscore of "pt_BR", and the region
// is gone from the name the catalogue then reports.
TEST(Catalogue, RegionIgnoree) {
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("fr-CA")).localeName(), QStringLiteral("fr"));
    // Compared with the plain Portuguese catalogue rather than a written sentence, so rewording
    // the translation doesn't break this test.
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("pt_BR")).tousLesPatients(),
              A(QStringLiteral("pt")).tousLesPatients());
}

// A key whose Spanish, Italian or Portuguese text is not written yet shows the English one rather
// than nothing; every key gives a non-empty text in every language.
TEST(Catalogue, AucunTexteVide) {
    // Reads the tables directly instead of calling the members, which would need arguments for
    // each text; a key added within kNombreCles is covered without touching this test.
    for (const char* code : {"en", "es", "fr", "it", "pt"}) {
        const l10n::TableTextes& table = l10n::tableTextes(QString::fromLatin1(code));
        // Relies on the values of Cle running from 0 to kNombreCles - 1 without gaps, and on kCles
        // following the same order, or the message would name the wrong key.
        for (int i = 0; i < l10n::kNombreCles; ++i) {
            const auto& texte = table.texte(static_cast<l10n::Cle>(i));
            EXPECT_FALSE(texte.empty()) << code << " " << l10n::kCles[i].nom;
        }
    }
}

// The rule takes no language: only the count and whether the text has a zero form. Zero gives the
// zero form if there is one, exactly 1 gives the singular, and the rest, negatives included, the
// other form.
TEST(FormePlurielle, MemeRegleDansToutesLesLangues) {
    using F = l10n::FormePlurielle;
    struct Cas {
        qint64 n;
        // Whether the text has a form of its own for zero; it changes the answer for 0 alone, as
        // the two rows for 1 show.
        bool aZero;
        F attendue;
    };
    // 21 guards against a rule on the last digit, which some languages use for their singular, and
    // -1 against one on the absolute value. The smallest qint64 has no positive counterpart in
    // that type, so a rule that negated the count would overflow on it.
    for (const Cas& c : std::vector<Cas>{{0, true, F::zero}, {0, false, F::autre}, {1, true, F::un}, {1, false, F::un},
                                         {2, true, F::autre}, {21, false, F::autre}, {-1, true, F::autre},
                                         {std::numeric_limits<qint64>::min(), true, F::autre}})
        EXPECT_EQ(l10n::formePlurielle(c.n, c.aZero), c.attendue) << c.n << " " << c.aZero;
}

}  // namespace

namespace {

// Built during static initialisation, before main() and maybe before the texts' resource is
// registered: it must still see the real texts.
const QString titreStatique = AppLocalizations(QStringLiteral("fr")).tousLesPatients();

// The text was fetched when titreStatique was initialised; the test only compares it. TexteFixe_fr
// expects the same sentence from a call made after main() has begun, so a failure here alone
// points to the loading order, not to the translation. The constant has to stay at namespace
// scope: inside the test it would be built too late to check this.
TEST(CatalogueStatique, TexteLuAvantMain) { EXPECT_EQ(titreStatique, QStringLiteral("Tous les patients")); }

}  // namespace
