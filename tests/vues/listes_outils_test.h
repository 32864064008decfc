// Helpers of the list screens' tests: a window to show a screen in, records written through the
// real database, waiting for a screen's delivery, the active language and screenshots.
#pragma once

#include "donnees/outils_base.h"
#include "l10n/langue.h"
#include "outils_vues.h"
#include "vues/dialogue.h"
#include "vues/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// The tests name only the fields of a new quote that matter to them (designated initializers).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_listes {

using test::attendreFutur;
using test::calmer;
using test::dateLocale;

inline void langue(const char* code) { catalogueActif().appliquer(QString::fromLatin1(code), {}); }

// A shown top-level window holding one screen, as the root's stack would.
struct Fenetre {
    QWidget fenetre;
    explicit Fenetre(QSize taille = QSize(1280, 800)) {
        static bool theme = false;
        if (!theme) {
            appliquerTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
            theme = true;
        }
        new QVBoxLayout(&fenetre);
        fenetre.layout()->setContentsMargins(0, 0, 0, 0);
        fenetre.resize(taille);
        fenetre.setAutoFillBackground(true);
        fenetre.show();
    }
    ~Fenetre() {
        for (Dialogue* d : Dialogue::ouverts(&fenetre)) d->deleteLater();
    }
    template <typename T>
    T* mettre(T* ecran) {
        fenetre.layout()->addWidget(ecran);
        return ecran;
    }
    Dialogue* dialogue() const { return Dialogue::ouverts(const_cast<QWidget*>(&fenetre)).value(0); }
    QPushButton* boutonDialogue(int index) const {
        auto* d = qobject_cast<DialogueActions*>(dialogue());
        return d ? d->bouton(index) : nullptr;
    }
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
    test::attendre([] { return false; }, 120);
    QDir().mkpath(QStringLiteral("captures"));
    const QString chemin = QStringLiteral("captures/%1.png").arg(nom);
    EXPECT_TRUE(w.grab().save(chemin)) << chemin.toStdString();
}

// A long press: held longer than the platform's press-and-hold time, then released.
inline void appuiLong(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    test::attendre([] { return false; }, QGuiApplication::styleHints()->mousePressAndHoldInterval() + 150);
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace test_listes
