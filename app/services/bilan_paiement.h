// The payment summary of one accepted quote, from its instalments.
#pragma once

#include "donnees/enregistrements.h"
#include "modeles/date_heure.h"
#include "modeles/statuts.h"

#include <QDateTime>
#include <QList>
#include <optional>

struct BilanPaiement {
    qint64 paye = 0;   // cents received
    qint64 reste = 0;  // amount due - paye, held between 0 and the amount due
    StatutPaiement statut = StatutPaiement::enAttente;
    std::optional<DateHeure> prochaineEcheance;  // earliest planned date not yet received
    bool operator==(const BilanPaiement&) const = default;
};

// `du` is the quote's accepted amount (0 when none); an unpaid instalment planned before
// `reference`'s day at 00:00 makes the quote late.
BilanPaiement bilanPaiement(qint64 du, const QList<Paiement>& paiements, const QDateTime& reference);
// The same with `reference`'s day at 00:00 given (debutJourReference): what a follow-up of every
// quote takes once instead of converting it for each quote.
DateHeure debutJourReference(const QDateTime& reference);
BilanPaiement bilanPaiement(qint64 du, const QList<Paiement>& paiements, const DateHeure& debutJour);
