// Helpers of the list screens' tests: records written through the real database, screenshots and
// the long press; the window and the language are the screen tests' shared ones (outils_ecrans.h).
#pragma once

#include "donnees/outils_base.h"
#include "outils_ecrans.h"
#include "outils_vues.h"
#include "peinture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <memory>
#include <vector>

// The tests name only the fields of a new quote that matter to them (designated initializers).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_listes {

using test::attendreFutur;
using test::calmer;
using test::dateLocale;

using test_ecrans::Fenetre;
using test_ecrans::langue;

// The fixture of the list screens' tests: a practice file, in French, and the window the screens
// are put in (made by the test, or at the default size by the first `mettre`).
class EnvironnementListes : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        langue("fr");
        base = std::make_unique<BaseDeDonnees>(cheminBase());
    }
    void TearDown() override {
        ecrans.clear();
        fenetre.reset();
        calmer(*base);
        base.reset();
        langue("en");
        EnvironnementVues::TearDown();
    }
    // Puts the screen in the window; it is deleted before the window at the end of the test.
    template <typename T>
    T* mettre(T* ecran) {
        if (!fenetre) fenetre = std::make_unique<Fenetre>();
        fenetre->mettre(ecran);
        ecrans.emplace_back(ecran);
        return ecran;
    }

    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<Fenetre> fenetre;
    std::vector<std::unique_ptr<QWidget>> ecrans;
};

inline qint64 patient(BaseDeDonnees& base, const QString& nom, const QString& prenom,
                      const std::optional<QDateTime>& naissance = std::nullopt,
                      const std::optional<QString>& provenance = QStringLiteral("internet")) {
    return attendreFutur(base.creerPatient(nom, prenom, naissance, provenance));
}

struct NouveauDevis {
    std::optional<QDateTime> rdv;
    qint64 montant = 100000;
    std::optional<qint64> accepte;
    qint64 temps = 0;
    std::optional<QDateTime> accord;
    QString commentaires;
    std::optional<qint64> correspondant;
    std::optional<QDateTime> rdvCorrespondant;
};

inline qint64 devis(BaseDeDonnees& base, qint64 patientId, const NouveauDevis& d = {}) {
    TableDevisCompanion c;
    c.patientId = patientId;
    c.dateRdv = d.rdv;
    c.montantDevis = d.montant;
    c.montantAccepte = d.accepte;
    c.tempsEstimeMin = d.temps;
    c.dateAccord = d.accord;
    c.commentaires = d.commentaires;
    c.correspondantId = d.correspondant;
    c.dateRdvCorrespondant = d.rdvCorrespondant;
    c.actes = QString();
    return attendreFutur(base.creerDevis(c));
}

// Lets the layouts settle and the progress indicators turn, then writes captures/<nom>.png.
inline void capturer(QWidget& w, const QString& nom) {
    test::traiterEnAttente();
    QDir().mkpath(QStringLiteral("captures"));
    const QString chemin = QStringLiteral("captures/%1.png").arg(nom);
    EXPECT_EQ(peinture::enregistrer(&w, chemin), QStringList()) << chemin.toStdString();
}

// The pictures of a screen: each of the five languages at the two window sizes.
struct CasImage {
    const char* langue;
    QSize taille;
    QString suffixe() const { return QStringLiteral("%1_%2").arg(QString::fromLatin1(langue)).arg(taille.width()); }
};
inline std::vector<CasImage> casImagesCinqLangues() {
    std::vector<CasImage> cas;
    for (QSize taille : {QSize(1440, 900), QSize(1280, 720)})
        for (const char* l : {"fr", "en", "es", "it", "pt"}) cas.push_back({l, taille});
    return cas;
}
struct NomCasImage {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.langue) + "_" + std::to_string(info.param.taille.width());
    }
};

// A long press: held longer than the platform's press-and-hold time, then released.
inline void appuiLong(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    test::attendre([] { return false; }, QGuiApplication::styleHints()->mousePressAndHoldInterval() + 150);
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace test_listes
