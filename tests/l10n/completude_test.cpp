// Every language file shipped in the library, checked against the declared keys: a missing key,
// an unknown key, an unknown value, a value that is not used, a plural part in a key without a
// count, a missing or stray zero form.
#include "l10n/catalogue.h"
#include "l10n/langue.h"
#include "l10n/textes.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The parameter is a language code from kLanguesSupportees. Each TEST_P below runs once per code,
// so a fault in one file shows under that language's own test name.
class FichierDeLangue : public ::testing::TestWithParam<const char*> {
protected:
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function returning
    // void and this one returns the parsed file. On empty content the parse still runs; lireTextes
    // then reports a problem and lists the keys as missing, so both tests fail as well.
    l10n::FichierTextes lire() const {
        const QByteArray json = l10n::contenuFichierTextes(QString::fromLatin1(GetParam()));
        EXPECT_FALSE(json.isEmpty()) << "no file compiled in for " << GetParam();
        return l10n::lireTextes(json);
    }
};

// A key that is absent goes to manquantes and not to problemes, so this test can pass on an
// incomplete file. Completeness is the next test's work.
TEST_P(FichierDeLangue, ChaqueTextePresentEstJuste) {
    const l10n::FichierTextes fichier = lire();
    EXPECT_TRUE(fichier.problemes.isEmpty()) << GetParam() << ":\n" << fichier.problemes.join('\n').toStdString();
}

TEST_P(FichierDeLangue, AucuneCleNeManque) {
    const l10n::FichierTextes fichier = lire();
    const QString code = QString::fromLatin1(GetParam());
    EXPECT_TRUE(fichier.manquantes.isEmpty())
        << code.toStdString() << ": " << fichier.manquantes.size() << " keys missing: "
        << fichier.manquantes.join(", ").toStdString();
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
// must differ. A code added to kLanguesSupportees has to keep to that.
INSTANTIATE_TEST_SUITE_P(CinqLangues, FichierDeLangue, ::testing::ValuesIn(l10n::kLanguesSupportees),
                         [](const auto& info) { return std::string(info.param); });

// The 640 keys of the screens' texts, our own forty-one messages and four names for screen readers.
TEST(DeclarationDesCles, ClesDeclareesSansDoublon) {
    EXPECT_EQ(l10n::kNombreCles + l10n::kNombreAlias, 685);
    // A set drops repeats, so its final size falls below the sum of the two counts if a name is
    // declared twice, within one table or once in each.
    QSet<QString> noms;
    for (const auto& d : l10n::kCles) noms.insert(QString::fromLatin1(d.nom));
    for (const auto& a : l10n::kAlias) {
        noms.insert(QString::fromLatin1(a.nom));
        bool cibleDeclaree = false;
        // The target is looked up in kCles alone: an alias that points at another alias fails
        // here.
        for (const auto& d : l10n::kCles) cibleDeclaree |= QLatin1String(d.nom) == QLatin1String(a.cible);
        EXPECT_TRUE(cibleDeclaree) << a.nom << " -> " << a.cible;
    }
    EXPECT_EQ(noms.size(), l10n::kNombreCles + l10n::kNombreAlias);
}

// The 19 keys that take another key's text, in every language.
TEST(Alias, MemeTexteQueLaCibleDansLesCinqLangues) {
    using A = AppLocalizations;
    // std::function holds both a pointer to a const method, called on its A argument, and a lambda
    // that fixes the count of a method taking one.
    struct Cas {
        const char* nom;
        std::function<QString(const A&)> alias, cible;
    };
    const std::vector<Cas> cas = {
        {"sectionDevis", &A::sectionDevis, &A::devis},
        {"titreReglages", &A::titreReglages, &A::sectionReglages},
        {"statutEnAttente", &A::statutEnAttente, &A::paiementEnAttente},
        {"statutPartiel", &A::statutPartiel, &A::paiementPartiel},
        {"kpiNbDevis", &A::kpiNbDevis, &A::colNbDevis},
        {"kpiMontantAccepte", &A::kpiMontantAccepte, &A::colMontantAccepte},
        {"kpiTauxAcceptation", &A::kpiTauxAcceptation, &A::catTaux},
        {"colPatient", &A::colPatient, &A::importSectionPatient},
        {"champNom", &A::champNom, &A::colNom},
        {"champPrenom", &A::champPrenom, &A::colPrenom},
        {"champCorrespondant", &A::champCorrespondant, &A::relanceColCorrespondant},
        {"paiementMontant", &A::paiementMontant, &A::fraisMontant},
        {"colActes", &A::colActes, &A::actes},
        {"colStatut", &A::colStatut, &A::statut},
        {"colCommentaires", &A::colCommentaires, &A::commentaires},
        {"legAccepte", &A::legAccepte, &A::statutAccepte},
        {"catRenta", &A::catRenta, &A::rentabilite},
        {"colDevis", &A::colDevis, &A::colNbDevis},
        {"nbDevisPatient0", [](const A& t) { return t.nbDevisPatient(0); }, [](const A& t) { return t.nbResultats(0); }},
        {"nbDevisPatient1", [](const A& t) { return t.nbDevisPatient(1); }, [](const A& t) { return t.nbResultats(1); }},
        {"nbDevisPatient7", [](const A& t) { return t.nbDevisPatient(7); }, [](const A& t) { return t.nbResultats(7); }},
    };
    for (const char* code : l10n::kLanguesSupportees) {
        const A t(QString::fromLatin1(code));
        for (const Cas& c : cas) {
            // Checked apart from the comparison, since two empty texts would be equal and pass it.
            EXPECT_FALSE(c.cible(t).isEmpty()) << code << " " << c.nom;
            EXPECT_EQ(c.alias(t), c.cible(t)) << code << " " << c.nom;
        }
    }
}

}  // namespace
