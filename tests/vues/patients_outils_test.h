// Helpers of the patient screens' tests: a window to show the screens in, records written through
// the real database, the dialogs open in the window, the active language and screenshots.
#pragma once

#include "donnees/outils_base.h"
#include "l10n/langue.h"
#include "vues/dialogue.h"
#include "vues/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// Quotes are described with designated initializers naming only what a test needs; the other
// members keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_patients {

using test::attendreFutur;
using test::calmer;
using test::dateLocale;

inline void preparerTheme() {
    static bool fait = false;
    if (!fait) {
        appliquerTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        fait = true;
    }
}

inline void langue(const char* code) { catalogueActif().appliquer(QString::fromLatin1(code), {}); }

// A shown top-level window, as the root window would be, at a desktop size.
struct Fenetre {
    QWidget fenetre;
    explicit Fenetre(QSize taille = QSize(1280, 800)) {
        preparerTheme();
        fenetre.resize(taille);
        fenetre.setAutoFillBackground(true);
        fenetre.show();
    }
    ~Fenetre() {
        // Dialogs and pages left open go with the window.
        for (Dialogue* d : Dialogue::ouverts(&fenetre)) d->deleteLater();
    }
    // The topmost open dialog of the window, or none.
    Dialogue* dialogue() const { return Dialogue::ouverts(const_cast<QWidget*>(&fenetre)).value(0); }
    QPushButton* boutonDialogue(int index) const {
        auto* d = qobject_cast<DialogueActions*>(dialogue());
        return d ? d->bouton(index) : nullptr;
    }
};

inline qint64 patient(BaseDeDonnees& base, const QString& nom, const QString& prenom,
                      const std::optional<QDateTime>& naissance = std::nullopt,
                      const std::optional<QString>& provenance = std::nullopt) {
    return attendreFutur(base.creerPatient(nom, prenom, naissance, provenance));
}

struct NouveauDevis {
    qint64 montant = 100000;
    std::optional<QDateTime> rdv;
    QString actes;
    std::optional<qint64> accepte;
    QString commentaires;
    qint64 temps = 0;
};

inline qint64 devis(BaseDeDonnees& base, qint64 patientId, const NouveauDevis& d = {}) {
    TableDevisCompanion c;
    c.patientId = patientId;
    c.montantDevis = d.montant;
    c.dateRdv = d.rdv;
    c.actes = d.actes;
    c.montantAccepte = d.accepte;
    c.commentaires = d.commentaires;
    c.tempsEstimeMin = d.temps;
    return attendreFutur(base.creerDevis(c));
}

// Saves the screen's picture under $SORELVIN_CAPTURES (when set) and answers it.
inline QImage capturer(QWidget* ecran, const QString& nom) {
    const QImage image = ecran->grab().toImage();
    const QString dossier = qEnvironmentVariable("SORELVIN_CAPTURES");
    if (!dossier.isEmpty()) {
        QDir().mkpath(dossier);
        image.save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    }
    return image;
}

}  // namespace test_patients
