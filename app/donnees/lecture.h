// Worker side: the column lists that the reads select and the records made from them. Every
// read names its columns, so a file whose upgraded tables have their added columns at the end
// reads like a new one.
#pragma once

#include "donnees/connexion.h"
#include "donnees/enregistrements.h"

#include <QByteArray>
#include <functional>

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
// The same, its acts and comment kept as read, for the all-quotes read: one record per quote, laid
// out in the order of its read, which its statistics walk at every delivery. Looking each of its
// texts up among the shared ones cost that read a third of its time; keeping them costs one more
// copy of the quotes' texts, a few megabytes at 40,000 quotes, below the program's peak.
Devis devisTextesPropres(const Requete& q, int premiere = 0);
Acte acte(const Requete& q, int premiere = 0);
Correspondant correspondant(const Requete& q, int premiere = 0);
Paiement paiement(const Requete& q, int premiere = 0);
Frais frais(const Requete& q, int premiere = 0);

// The statements of the live queries and one-shot reads (their plans are checked by the tests).
const QByteArray& sqlPatientsAvecDevis();
const QByteArray& sqlTousLesDevis();
const QByteArray& sqlSuiviPaiements();
const QByteArray& sqlPatient();
const QByteArray& sqlDevisDuPatient();
const QByteArray& sqlPaiements();
const QByteArray& sqlCorrespondants();
const QByteArray& sqlFrais();
const QByteArray& sqlListerPatients();
// A statement ordered by patient name (sqlPatientsAvecDevis, sqlSuiviPaiements) narrowed to the
// patients whose name is before its one parameter, or not before it: the two halves a full read
// of a large practice runs at once.
QByteArray moitieParNom(const QByteArray& sql, bool premiere);
// Tests: run on the worker once its connection's view of the file is fixed for such a read and
// before the other half's connection is opened, so that the file can be replaced in between.
inline std::function<void()> entreLesMoities;

// The full reads of the joined live queries, as each delivery without a previous result runs them.
ListePartagee<GroupePatient> patientsAvecDevis(Connexion& cx);
ListePartagee<LigneDevis> tousLesDevis(Connexion& cx);
ListePartagee<DevisAvecPaiements> suiviPaiements(Connexion& cx);

// Text order of SQLite's default collation (UTF-8 bytes, that is code points) on UTF-16 texts.
int comparerTexteSqlite(QStringView a, QStringView b);

// Every row of a statement made into records.
template <typename T, typename Fabrique>
QList<T> tout(Requete& q, Fabrique&& fabrique) {
    QList<T> lignes;
    while (q.suivante()) lignes.append(fabrique(q, 0));
    return lignes;
}

}  // namespace lecture
