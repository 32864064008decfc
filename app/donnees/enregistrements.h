// The records that carry the practice's data: one type per table, the three result rows of the
// joined reads, and the line the spreadsheet import hands to the database.
//
// Records are plain values: every field is set when the record is read and nobody changes it
// afterwards; a delivered list may be kept and shared for as long as a reader likes. Instants are
// DateHeure values (whole seconds with their local date, worked out when the row is read; they
// convert to QDateTime), amounts 64-bit cents, times of work whole minutes.
#pragma once

#include "donnees/liste_partagee.h"
#include "modeles/date_heure.h"
#include "modeles/statuts.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

struct Patient {
    qint64 id = 0;
    QString nom;
    QString prenom;
    std::optional<DateHeure> dateNaissance;
    std::optional<QString> provenance;  // the stored text, normally a Provenance name
    DateHeure creeLe;
    DateHeure modifieLe;

    bool operator==(const Patient&) const = default;
};

struct Devis {
    qint64 id = 0;
    qint64 patientId = 0;
    std::optional<DateHeure> dateRdv;
    qint64 montantDevis = 0;
    qint64 coutElements = 0;
    qint64 tempsEstimeMin = 0;
    QString actes;  // labels sorted and joined by ";"
    std::optional<qint64> correspondantId;
    std::optional<DateHeure> dateRdvCorrespondant;
    bool dateRdvValidee = false;
    std::optional<DateHeure> dateAccord;
    std::optional<qint64> montantAccepte;
    QString commentaires;
    DateHeure creeLe;
    DateHeure modifieLe;

    bool operator==(const Devis&) const = default;

    // Derived, never stored.
    StatutDevis statut() const { return statutDevis(montantAccepte, montantDevis); }
    std::optional<qint64> delaiJours() const {
        if (!dateRdv || !dateAccord || !dateRdv->isValid() || !dateAccord->isValid()) return std::nullopt;
        return (dateAccord->secondes() - dateRdv->secondes()) / 86400;  // truncated toward zero
    }
};

struct Acte {
    qint64 id = 0;
    QString libelle;

    bool operator==(const Acte&) const = default;
};

struct Correspondant {
    qint64 id = 0;
    QString nom;
    DateHeure creeLe;

    bool operator==(const Correspondant&) const = default;
};

struct Paiement {
    qint64 id = 0;
    qint64 devisId = 0;
    qint64 montant = 0;
    std::optional<DateHeure> datePrevue;
    std::optional<DateHeure> datePaiement;  // set once received
    QString commentaire;
    DateHeure creeLe;

    bool operator==(const Paiement&) const = default;
};

struct Frais {
    qint64 id = 0;
    int annee = 0;
    int mois = 0;       // 1 to 12
    QString categorie;  // the stored text, normally a CategorieFrais name
    QString libelle;
    qint64 montant = 0;
    DateHeure creeLe;

    bool operator==(const Frais&) const = default;
};

size_t qHash(const Patient& p, size_t seed = 0) noexcept;
size_t qHash(const Devis& d, size_t seed = 0) noexcept;
size_t qHash(const Acte& a, size_t seed = 0) noexcept;
size_t qHash(const Correspondant& c, size_t seed = 0) noexcept;
size_t qHash(const Paiement& p, size_t seed = 0) noexcept;
size_t qHash(const Frais& f, size_t seed = 0) noexcept;

// Result rows of the joined reads: plain holders without an equality of their own. Their live
// queries deliver them as a ListePartagee, whose untouched blocks the next delivery shares.

// A patient with all of its quotes (empty when it has none).
struct GroupePatient {
    Patient patient;
    QList<Devis> devis;
};

// A quote with the patient it belongs to.
struct LigneDevis {
    Devis devis;
    Patient patient;
};

// A quote whose accepted amount is above 0, its patient and its instalments (empty when none).
struct DevisAvecPaiements {
    Devis devis;
    Patient patient;
    QList<Paiement> paiements;
};

// One line of an import file, as the import hands it over in file order.
struct LigneImport {
    QString nom;
    QString prenom;
    std::optional<QDateTime> dateNaissance;
    std::optional<QString> provenance;  // a Provenance name
    bool aDevis = false;                // the line carries a quote
    std::optional<QDateTime> dateRdv;
    qint64 montantDevis = 0;
    qint64 coutElements = 0;
    qint64 tempsEstimeMin = 0;
    QString actes;           // as read, neither split nor sorted
    std::optional<QDateTime> dateAccord;
    std::optional<qint64> montantAccepte;
    QString commentaires;
};

// What an import stored.
struct ResultatImport {
    qint64 devis = 0;     // quotes created
    qint64 patients = 0;  // patients created

    bool operator==(const ResultatImport&) const = default;
};
