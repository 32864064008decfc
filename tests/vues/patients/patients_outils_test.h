// Helpers of the patient screens' tests: records written through the real database and
// screenshots; the window and the language are the screen tests' shared ones (outils_ecrans.h).
#pragma once

#include "donnees/outils_base.h"
#include "vues/outils_ecrans.h"
#include "vues/peinture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWidget>

// Quotes are described with designated initializers naming only what a test needs; the other
// members keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_patients {

using test::attendreFutur;
using test::calmer;
using test::dateLocale;

using test_ecrans::Fenetre;
using test_ecrans::langue;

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
