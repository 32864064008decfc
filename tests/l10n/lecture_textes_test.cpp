// The check of a language file finds each kind of fault, and a faulty or missing text gives way to
// the English one at run time.
#include "l10n/textes.h"

#include <gtest/gtest.h>

namespace {

// The numeric value of a Cle indexes both FichierTextes::textes and kCles, so the enumeration and
// the table must keep the same order.
std::size_t indice(l10n::Cle cle) { return static_cast<std::size_t>(cle); }

// In the JSON, ["L", text] is literal text, ["V", name] inserts a value, and ["B", {...}] is a
// plural part inside a text. A text that is plural as a whole is an object with "forms" instead of
// a list of pieces.
struct CasFautif {
    const char* nom;
    const char* json;
    l10n::Cle cle;         // the text that must be refused
    const char* probleme;  // part of the expected message
};

class TexteFautif : public ::testing::TestWithParam<CasFautif> {};

// A faulty text has three effects, checked in turn: a message, no stored text, and no entry among
// the missing keys, since the key is there.
TEST_P(TexteFautif, SignaleEtRefuse) {
    const CasFautif& c = GetParam();
    const l10n::FichierTextes f = l10n::lireTextes(QByteArray(c.json));
    // Only part of the message is looked for, anywhere in the list, because one fault can bring
    // another: a wrong value name also leaves the declared value unused.
    EXPECT_TRUE(f.problemes.join('\n').contains(QLatin1String(c.probleme))) << f.problemes.join('\n').toStdString();
    EXPECT_FALSE(f.textes[indice(c.cle)].has_value());
    EXPECT_FALSE(f.manquantes.contains(QString::fromLatin1(l10n::kCles[indice(c.cle)].nom)));
}

// Valid forms for ageAns, which takes a count and has no zero form. The "one" form may write its
// number out instead of inserting n.
const char* const kUnAutre = R"({"one": [["L", "1 an"]], "other": [["V", "n"], ["L", " ans"]]})";

// What is a fault depends on how the key is declared: the zero form is required for nbResultats
// and refused for ageAns. A count that is only displayed is refused as well, since [["V", "n"],
// ["L", " ans"]] would give "1 ans" for n = 1.
INSTANTIATE_TEST_SUITE_P(
    Cas, TexteFautif,
    ::testing::Values(
        CasFautif{"ValeurInconnue", R"({"majDisponible": [["L", "Version "], ["V", "numero"]]})",
                  l10n::Cle::majDisponible, "unknown value numero"},
        CasFautif{"ValeurDeclareeNonUtilisee", R"({"majDisponible": [["L", "Version disponible."]]})",
                  l10n::Cle::majDisponible, "the value numeroVersion is not used"},
        CasFautif{"UneValeurSurDeuxOubliee", R"({"importResume": [["L", "Import : "], ["V", "nbDevis"]]})",
                  l10n::Cle::importResume, "the value nbPatients is not used"},
        CasFautif{"FragmentPlurielSansCompte",
                  R"({"majDisponible": [["V", "numeroVersion"], ["B", {"one": [["L", "a"]], "other": [["L", "b"]]}]]})",
                  l10n::Cle::majDisponible, "a plural part in a key that takes no count"},
        CasFautif{"FormesSansCompte", R"({"tousLesPatients": {"forms": {"one": [["L", "a"]], "other": [["L", "b"]]}}})",
                  l10n::Cle::tousLesPatients, "plural forms in a key that takes no count"},
        CasFautif{"CompteQuiNeChoisitRien", R"({"ageAns": [["V", "n"], ["L", " ans"]]})", l10n::Cle::ageAns,
                  "the count n chooses no plural form"},
        CasFautif{"FormeZeroManquante",
                  R"({"nbResultats": {"forms": {"one": [["L", "1 devis"]], "other": [["V", "n"], ["L", " devis"]]}}})",
                  l10n::Cle::nbResultats, "the zero form is missing"},
        CasFautif{"FormeZeroEnTrop",
                  R"({"ageAns": {"forms": {"zero": [["L", "0"]], "one": [["L", "1 an"]], "other": [["V", "n"]]}}})",
                  l10n::Cle::ageAns, "a zero form in a key that has none"},
        CasFautif{"FormeAutreManquante", R"({"ageAns": {"forms": {"one": [["L", "1 an"]]}}})", l10n::Cle::ageAns,
                  "need both"},
        CasFautif{"FormeInconnue",
                  R"({"ageAns": {"forms": {"one": [["L", "1 an"]], "few": [["L", "x"]], "other": [["V", "n"]]}}})",
                  l10n::Cle::ageAns, "unknown plural form few"},
        CasFautif{"MorceauInconnu", R"({"tousLesPatients": [["X", "Tous"]]})", l10n::Cle::tousLesPatients,
                  "a piece that is not"},
        CasFautif{"LitteralQuiNEstPasUnTexte", R"({"tousLesPatients": [["L", 3]]})", l10n::Cle::tousLesPatients,
                  "a piece that is not"},
        CasFautif{"TexteQuiNEstPasUneListe", R"({"tousLesPatients": "Tous les patients"})",
                  l10n::Cle::tousLesPatients, "a list of pieces"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(LectureTextes, CleEnTropSignalee) {
    // sectionDevis is an alias, whose text comes from its target. A text of its own in a language
    // file is reported, with a message distinct from that of an undeclared key.
    const l10n::FichierTextes alias = l10n::lireTextes(R"({"sectionDevis": [["L", "Devis"]]})");
    EXPECT_TRUE(alias.problemes.join('\n').contains(QLatin1String("sectionDevis: takes another key's text")));
    const l10n::FichierTextes inconnue = l10n::lireTextes(R"({"cleInventee": [["L", "x"]]})");
    EXPECT_TRUE(inconnue.problemes.join('\n').contains(QLatin1String("cleInventee: not a key")));
}

TEST(LectureTextes, FichierIllisibleToutesLesClesManquent) {
    // Cut-off JSON, valid JSON whose root is not an object, and no bytes at all. Each must give a
    // problem besides the missing keys, so that an unreadable file is not taken for one that is
    // merely untranslated. Aliases are not counted as missing.
    for (const QByteArray& json : {QByteArray("{\"titreApplication\": [[\"L\""), QByteArray("[1, 2]"), QByteArray()}) {
        const l10n::FichierTextes f = l10n::lireTextes(json);
        EXPECT_FALSE(f.problemes.isEmpty()) << json.toStdString();
        EXPECT_EQ(f.manquantes.size(), l10n::kNombreCles);
    }
}

TEST(LectureTextes, TextesJustesAcceptes) {
    // The QByteArray around the first piece is what makes the + work, as two char pointers cannot
    // be added. In evolRepliRecent2 neither form shows the count: choosing the form is use enough.
    const l10n::FichierTextes f = l10n::lireTextes(QByteArray(R"({
        "evolRemontee": [["L", "Après "], ["B", {"one": [["L", "une période"]], "other": [["V", "n"], ["L", " périodes"]]}], ["L", "."]],
        "evolRepliRecent2": {"forms": {"one": [["L", "Après une meilleure."]], "other": [["L", "Après une série."]]}},
        "ageAns": {"forms": )") + kUnAutre + R"(},
        "importResume": [["V", "nbDevis"], ["L", " / "], ["V", "nbPatients"]]
    })");
    EXPECT_TRUE(f.problemes.isEmpty()) << f.problemes.join('\n').toStdString();
    for (l10n::Cle cle : {l10n::Cle::evolRemontee, l10n::Cle::evolRepliRecent2, l10n::Cle::ageAns, l10n::Cle::importResume})
        EXPECT_TRUE(f.textes[indice(cle)].has_value()) << l10n::kCles[indice(cle)].nom;
    // The four keys given are the only ones not missing, and the keys left out raise no problem
    // above.
    EXPECT_EQ(f.manquantes.size(), l10n::kNombreCles - 4);
}

TEST(LectureTextes, TexteManquantOuFautifRemplaceParLAnglais) {
    const l10n::TableTextes& anglais = l10n::tableTextes(QStringLiteral("en"));
    // One key for each path: a correct text is kept, one with an unknown value is refused, and
    // tousLesDevis is absent. The last two come from the English table passed as second argument.
    const l10n::TableTextes table = l10n::construireTable(R"({
        "tousLesPatients": [["L", "Todos los pacientes"]],
        "majDisponible": [["L", "Versión "], ["V", "numero"]]
    })", &anglais);
    // composerTexte takes a pointer and a length. The array behind the initializer_list lives
    // until the end of the calling expression, long enough for the text to be composed.
    auto texte = [&](l10n::Cle cle, std::initializer_list<QString> valeurs = {}) {
        return l10n::composerTexte(table.texte(cle), valeurs.begin(), qsizetype(valeurs.size()), 0);
    };
    EXPECT_EQ(texte(l10n::Cle::tousLesPatients), QStringLiteral("Todos los pacientes"));
    // The whole text is replaced, not just the faulty piece: nothing of "Versión " is left, and
    // the value goes into the English sentence.
    EXPECT_EQ(texte(l10n::Cle::majDisponible, {QStringLiteral("2.0")}), QStringLiteral("Version 2.0 is available."));
    EXPECT_EQ(texte(l10n::Cle::tousLesDevis), QStringLiteral("All quotes"));
}

}  // namespace
