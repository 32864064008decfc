// Worker side: the column lists that the reads select and the records made from them. Every
// read names its columns, so a file whose upgraded tables have their added columns at the end
// reads like a new one.
#pragma once

#include "donnees/connexion.h"
#include "donnees/enregistrements.h"

#include <QByteArray>

namespace lecture {

// "alias"."colonne", ... in record field order.
QByteArray colonnesPatient(const char* alias);
QByteArray colonnesDevis(const char* alias);
QByteArray colonnesActe(const char* alias);
QByteArray colonnesCorrespondant(const char* alias);
QByteArray colonnesPaiement(const char* alias);
QByteArray colonnesFrais(const char* alias);

inline constexpr int nombreColonnesPatient = 7;
inline constexpr int nombreColonnesDevis = 15;
inline constexpr int nombreColonnesPaiement = 7;

// The record whose columns start at `premiere` in the current row.
Patient patient(const Requete& q, int premiere = 0);
Devis devis(const Requete& q, int premiere = 0);
Acte acte(const Requete& q, int premiere = 0);
Correspondant correspondant(const Requete& q, int premiere = 0);
Paiement paiement(const Requete& q, int premiere = 0);
Frais frais(const Requete& q, int premiere = 0);

// Every row of a statement made into records.
template <typename T, typename Fabrique>
QList<T> tout(Requete& q, Fabrique&& fabrique) {
    QList<T> lignes;
    while (q.suivante()) lignes.append(fabrique(q, 0));
    return lignes;
}

}  // namespace lecture
