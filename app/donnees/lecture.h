// Worker side: the statements of the reads, the column lists they select and the records and
// result rows made from them. Every read names its columns, so a file whose upgraded tables have
// their added columns at the end reads like a new one; the lists and the readers' offsets come from
// the tables' one description (description_tables.h).
#pragma once

#include "donnees/connexion.h"
#include "donnees/description_tables.h"
#include "donnees/enregistrements.h"

#include <QByteArray>
#include <QHash>
#include <QList>

namespace lecture {

// "alias"."colonne", ... in the table's column order, which is the record's field order.
QByteArray colonnesPatient(const char* alias);
QByteArray colonnesDevis(const char* alias);
QByteArray colonnesActe(const char* alias);
QByteArray colonnesCorrespondant(const char* alias);
QByteArray colonnesPaiement(const char* alias);
QByteArray colonnesFrais(const char* alias);

inline constexpr int nombreColonnesPatient = table_patients::nombreColonnes;
inline constexpr int nombreColonnesDevis = table_devis::nombreColonnes;
inline constexpr int nombreColonnesPaiement = table_paiements::nombreColonnes;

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

// A joined read written once: its select list, its tables and joins, its own condition and its
// order. Its full statement, the statements that read it again for one row id, and the two halves
// of a large practice are all made from these parts.
struct Jointure {
    QByteArray colonnes;
    QByteArray depuis;     // FROM ... JOIN ...
    QByteArray condition;  // empty when none
    QByteArray ordre;      // ORDER BY ..., empty when none

    // The statement with `autre` added to its own condition (AND), ordered or not.
    QByteArray instruction(const QByteArray& autre = {}, bool ordonnee = true) const;
};
const Jointure& jointurePatientsAvecDevis();
const Jointure& jointureDevisAvecPatient();
const Jointure& jointureSuiviPaiements();

// The statements of the live queries and one-shot reads (their plans are checked by the tests).
const QByteArray& sqlPatientsAvecDevis();
const QByteArray& sqlDevisAvecPatient();
const QByteArray& sqlSuiviPaiements();
const QByteArray& sqlPatient();
const QByteArray& sqlDevis();
const QByteArray& sqlDevisDuPatient();
const QByteArray& sqlPaiements();
const QByteArray& sqlCorrespondants();
const QByteArray& sqlFrais();
const QByteArray& sqlListerPatients();
const QByteArray& sqlActes();  // row id order
// A read ordered by patient name (jointurePatientsAvecDevis, jointureSuiviPaiements) narrowed to
// the patients whose name is before its one parameter, or not before it: the two halves a full
// read of a large practice runs at once.
QByteArray moitieParNom(const Jointure& jointure, bool premiere);

// The statements that bring a joined result up to date, each for the one row id it binds.
const QByteArray& sqlPatientAvecDevisParPatient();  // the rows of sqlPatientsAvecDevis of a patient
const QByteArray& sqlLigneDevisParDevis();          // the row of sqlDevisAvecPatient of a quote
const QByteArray& sqlLignesDevisParPatient();       // the rows of sqlDevisAvecPatient of a patient
const QByteArray& sqlSuiviParPatient();             // the rows of sqlSuiviPaiements of a patient
const QByteArray& sqlPatientDuDevis();              // patient_id of a quote
const QByteArray& sqlDevisDuPaiement();             // devis_id of an instalment

// Rows of sqlPatientsAvecDevis (patient columns first, then quote columns) grouped into one group
// per patient, appended to `groupes`; `place` holds each group's index there.
void grouperPatients(Requete& q, QList<GroupePatient>& groupes, QHash<qint64, qsizetype>& place);
// Rows of sqlSuiviPaiements (quote, patient, instalment columns) grouped into one group per quote.
void grouperSuivi(Requete& q, QList<DevisAvecPaiements>& groupes, QHash<qint64, qsizetype>& place);
// Rows of sqlDevisAvecPatient (quote columns, then patient columns), one line each.
QList<LigneDevis> lignesDevis(Requete& q, qsizetype reserve = 0);

// The full reads of the joined live queries, as each delivery without a previous result runs them.
ListePartagee<GroupePatient> patientsAvecDevis(Connexion& cx);
ListePartagee<LigneDevis> devisAvecPatient(Connexion& cx);
ListePartagee<DevisAvecPaiements> suiviPaiements(Connexion& cx);

// Every row of a statement made into records.
template <typename T, typename Fabrique>
QList<T> tout(Requete& q, Fabrique&& fabrique) {
    QList<T> lignes;
    while (q.suivante()) lignes.append(fabrique(q, 0));
    return lignes;
}

}  // namespace lecture
