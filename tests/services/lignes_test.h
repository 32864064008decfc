// Small builders for the analysis tests: local date-times and quote lines.
#pragma once

#include "donnees/enregistrements.h"

#include <QDateTime>
#include <QList>

// Cases build records with designated initialisers naming only the fields they are about; the
// others keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test {

// A local date-time in the pinned zone (Europe/Paris).
inline QDateTime le(int annee, int mois, int jour, int heure = 12, int minute = 0) {
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute));
}

inline LigneDevis ligne(const Devis& devis, const Patient& patient = Patient{}) { return LigneDevis{devis, patient}; }

inline QList<LigneDevis> lignes(const QList<Devis>& devis) {
    QList<LigneDevis> resultat;
    for (const Devis& d : devis) resultat.append(ligne(d));
    return resultat;
}

}  // namespace test
