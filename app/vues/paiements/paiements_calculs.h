// The rows, order, totals and texts of the payment follow-up and of the instalments dialog, as
// pure functions.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "modeles/statuts.h"
#include "services/bilan_paiement.h"
#include "services/changements_liste.h"
#include "services/stats_courantes.h"
#include "vues/kit/champs.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

inline constexpr QRgb kCouleurPaiementEnAttente = 0xFFFF9800;
inline constexpr QRgb kCouleurPaiementPartiel = 0xFF2196F3;
inline constexpr QRgb kCouleurPaiementPaye = 0xFF4CAF50;
inline constexpr QRgb kCouleurPaiementEnRetard = 0xFFF44336;

// The colour and label of a payment status.
InfoStatut infoPaiement(StatutPaiement statut, const AppLocalizations& l);

// One line of the follow-up: its quote, what it shows and its place.
struct LigneSuiviPaiement {
    qint64 devisId = 0;
    // Increasing with the quote's place in the delivered list, which orders equal lines: that place
    // times kEcartOrdre in a full pass; a followed result keeps the numbers of the quotes it kept
    // and numbers the others between their neighbours'.
    qint64 ordre = 0;
    BilanPaiement bilan;
    // The next due date as milliseconds since the epoch; the largest value when there is none, so
    // that such quotes come after every dated one of their status.
    qint64 cleEcheance = 0;
    QString nom;     // nomPatientPaiements of its patient
    qint64 du = 0;   // the accepted amount, cents
    bool operator==(const LigneSuiviPaiement&) const = default;
};
inline constexpr qint64 kEcartOrdre = qint64(1) << 32;

// Late first, then partly paid, pending, paid.
int rangStatutPaiement(StatutPaiement statut);
// The follow-up's order: by status rank, then by next due date, quotes without one last.
bool avantDansSuivi(const LigneSuiviPaiement& a, const LigneSuiviPaiement& b);

// Every delivered quote with its summary at `maintenant`, in the follow-up's order (quotes that
// compare equal keep their delivered order).
std::vector<LigneSuiviPaiement> lignesSuiviPaiements(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant);

// The sum of the balances due; it stops at the largest amount instead of wrapping.
qint64 totalResteDu(const std::vector<LigneSuiviPaiement>& lignes);

// What the follow-up shows of a delivery: its lines in order and their total balance due.
struct SuiviPaiementsCalcule {
    // In blocks: a followed result shares with the previous one every block no replacement touched.
    ListePartagee<LigneSuiviPaiement> lignes;
    qint64 total = 0;
    // A followed result: its number and, when it was made from result `depuis`, what turns that
    // one's lines into these, in ascending rows (a list model moves those rows only). 0: none.
    quint64 numero = 0;
    quint64 depuis = 0;
    std::vector<RemplacementEntrees> remplacements;
};
SuiviPaiementsCalcule calculerSuiviPaiements(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant);

// The delivered quote of a line, by its id; null when the list holds none.
const DevisAvecPaiements* devisDeLigne(const ListePartagee<DevisAvecPaiements>& devis, qint64 devisId);

// The same followed from one delivery to the next on the same day: the lines of the quotes of the
// rebuilt blocks found by their keys in the kept order and replaced by their lines now, those that
// did not change left alone, and the total updated from those lines; the cost follows the rebuilt
// blocks, not the practice. A full pass for the first delivery, a full re-read, another day, or a
// total that the running sum cannot tell. Safe from any thread, one call at a time.
class SuiviPaiementsCourant {
public:
    SuiviPaiementsCourant();
    ~SuiviPaiementsCourant();
    SuiviPaiementsCalcule calculer(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant);

private:
    struct Numeros;
    // False when the lines cannot be followed (the full pass runs instead).
    bool suivre(const ListePartagee<DevisAvecPaiements>& devis, const DateHeure& debutJour);
    std::mutex verrou_;
    bool suivi_ = false;
    ListePartagee<DevisAvecPaiements> devis_;
    DateHeure debutJour_;
    SuiviPaiementsCalcule calcul_;
    SommeCourante total_;
    quint64 numero_ = 0;
    std::unique_ptr<Numeros> numeros_;  // the `ordre` of each delivered quote, block by block
    // The lines before, held until the next call so that the list model, letting them go, does not
    // free them on the interface thread.
    ListePartagee<LigneSuiviPaiement> precedentes_;
};

// "nom prenom", trimmed of surrounding spaces: the payment follow-up's own rule (nomAffiche, as
// stored, everywhere else), so that a name imported with spaces around it lines up in its list.
QString nomPatientPaiements(const Patient& patient);
// "Total balance due : 1 234,00 €".
QString texteTotalResteDu(qint64 total, const AppLocalizations& l);
// "Accepted : …  •  Balance due : …" and, with a next due date, "  •  Next due date : dd/MM/yyyy".
QString sousTitreSuiviPaiement(qint64 du, const BilanPaiement& bilan, const AppLocalizations& l);

// The subtitle of an instalment's line: when it was paid, else when it is due, else "No due date".
QString sousTitreEcheance(const Paiement& paiement, const AppLocalizations& l);

// What the instalment editor makes of its amount text: cents (0 for an empty or unreadable text),
// or the message refusing it.
struct MontantEcheance {
    qint64 centimes = 0;
    QString erreur;  // empty when the amount is accepted
};
MontantEcheance lireMontantEcheance(const QString& texte, const AppLocalizations& l);
