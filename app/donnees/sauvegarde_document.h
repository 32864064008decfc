// The JSON backup document, format version 1: what it holds and how it is read back.
//
// The document holds the act list, every patient with its quotes, each quote naming its
// specialist by name and holding its instalments ("paiements"), and the monthly expenses
// ("frais"). Ids, time stamps and settings are not part of it. Every key is always written, in a
// fixed order, so an ordered JSON object is used throughout.
//
// The two later members are optional when read, so files written before them still restore, and
// a program that does not know them still restores the rest: a quote without "paiements" has no
// instalment; a document without "frais" leaves the expenses as they are.
#pragma once

#include <nlohmann/json.hpp>

#include "modeles/date_heure.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class BaseDeDonnees;

using DocumentSauvegarde = nlohmann::ordered_json;

// The format version this program writes; a document of a later one is refused.
inline constexpr int kVersionSauvegarde = 1;

// Bounds on what a restore accepts: the file is untrusted.
inline constexpr qint64 kMaxActesSauvegarde = 100'000;
inline constexpr qint64 kMaxPatientsSauvegarde = 1'000'000;
inline constexpr qint64 kMaxDevisSauvegarde = 2'000'000;
inline constexpr qint64 kMaxPaiementsSauvegarde = 4'000'000;
inline constexpr qint64 kMaxFraisSauvegarde = 1'000'000;

// Local date-time as "2024-03-15T00:00:00.000": no zone designator, milliseconds always written.
// Years outside 0..9999 take a sign and six digits, which lireDateSauvegarde reads back.
QString texteDateSauvegarde(const QDateTime& dateHeure);
QString texteDateSauvegarde(const DateHeure& dateHeure);

// An ISO 8601 date, or date and time: "-" separators optional in the date, a time after "T" or a
// space, ":" optional, optional seconds fraction, optional zone designator ("Z", "+01:00",
// "-0500"); none means local time, and a local time that the clocks skip is read as just after the
// change. Anything else, or a day or time that no calendar has (30 February, 24:00), gives none.
std::optional<QDateTime> lireDateSauvegarde(const QString& texte);

// What a document holds once checked: values already converted, nothing left to fail but SQL.
struct PaiementSauvegarde {
    qint64 montant = 0;
    std::optional<QDateTime> datePrevue;
    std::optional<QDateTime> datePaiement;
    QString commentaire;
};

struct DevisSauvegarde {
    std::optional<QDateTime> dateRdv;
    qint64 montantDevis = 0;
    qint64 coutElements = 0;
    qint64 tempsEstimeMin = 0;
    QString actes;
    std::optional<QDateTime> dateAccord;
    std::optional<qint64> montantAccepte;
    QString commentaires;
    std::optional<QString> correspondant;  // trimmed, never empty
    std::optional<QDateTime> dateRdvCorrespondant;
    bool dateRdvValidee = false;
    QList<PaiementSauvegarde> paiements;
};

struct PatientSauvegarde {
    QString nom;
    QString prenom;
    std::optional<QDateTime> dateNaissance;
    std::optional<QString> provenance;
    QList<DevisSauvegarde> devis;
};

struct FraisSauvegarde {
    int annee = 0;
    int mois = 1;  // as stored: the table does not check it
    QString categorie;
    QString libelle;
    qint64 montant = 0;
};

struct ContenuSauvegarde {
    QStringList actes;
    QList<PatientSauvegarde> patients;
    std::optional<QList<FraisSauvegarde>> frais;  // none: the document has no "frais"
};

// Checks and converts a decoded document. A document without a "patients" array (any other
// program's JSON, an empty object) or whose "version" is above kVersionSauvegarde is refused
// before anything else: restoring it would empty the practice. A value of the wrong kind (a number as a date, a text as
// an amount, a patient that is not an object...) or a count over the bounds throws an ErreurBase
// of genre donneesInvalides whose message names the place, never the value.
ContenuSauvegarde lireContenuSauvegarde(const DocumentSauvegarde& document);

// The backup of the database: six reads one after the other (patients, quotes, acts, instalments
// and expenses in row id order, specialists), then the document. Fails with the read's error.
// Instalments whose quote is gone are not written.
QFuture<DocumentSauvegarde> exporterSauvegarde(BaseDeDonnees& base);

// Replaces every patient, quote, act, specialist and instalment by the document's content in one
// transaction, each instalment under the quote that holds it: since every quote is replaced, no
// instalment of the old ones is kept (none would have its quote). The expenses are replaced when
// the document has "frais", and left alone otherwise. The document is checked before anything is
// written; on any failure nothing has changed and the future fails with an ErreurBase.
QFuture<void> restaurerSauvegarde(BaseDeDonnees& base, DocumentSauvegarde document);

// What restoring `document` would delete without giving anything back: the practice's instalment
// count when the document holds no instalment at all (a file of a version before them has no
// "paiements"), 0 when it holds some or the practice has none. Reads only; a document that does
// not fit the format counts as holding none, and its restore then fails as usual.
QFuture<qint64> paiementsPerdusParRestauration(BaseDeDonnees& base, std::shared_ptr<const DocumentSauvegarde> document);

// The same for the expenses: the practice's expense line count when the document has "frais" with
// no line in it (it replaces them by none), 0 when it has lines, has no "frais" (they are left as
// they are) or the practice has none.
QFuture<qint64> fraisPerdusParRestauration(BaseDeDonnees& base, std::shared_ptr<const DocumentSauvegarde> document);
