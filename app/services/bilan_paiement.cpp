/*
 * Reads one quote's instalments in a single pass, adding up the received ones and searching the
 * others for the earliest planned date and for lateness, then derives the remainder and the status
 * from those results.
 */
#include "services/bilan_paiement.h"

#include "services/calcul.h"

#include <algorithm>

DateHeure debutJourReference(const QDateTime& reference) { return DateHeure(QDateTime(reference.date(), QTime(0, 0))); }

BilanPaiement bilanPaiement(qint64 du, const QList<Paiement>& paiements, const QDateTime& reference) {
    return bilanPaiement(du, paiements, debutJourReference(reference));
}

BilanPaiement bilanPaiement(qint64 du, const QList<Paiement>& paiements, const DateHeure& aujourdhui) {
    BilanPaiement bilan;
    std::optional<DateHeure> prochaine;
    bool enRetard = false;
    for (const Paiement& p : paiements) {
        if (p.datePaiement) {
            calcul::ajouter(bilan.paye, p.montant);
            continue;
        }
        if (!p.datePrevue) continue;
        if (!prochaine || *p.datePrevue < *prochaine) prochaine = p.datePrevue;
        // Strictly before: an instalment planned for the reference day itself is not late yet.
        if (*p.datePrevue < aujourdhui) enRetard = true;
    }
    bilan.prochaineEcheance = prochaine;
    // A negative amount due would cross the bounds: the lower bound wins, nothing remains.
    bilan.reste = std::max<qint64>(0, std::min(calcul::moins(du, bilan.paye), du));
    // The order of the tests decides: a fully paid quote is paid even with an overdue instalment
    // left, and lateness hides a partial payment. With nothing due, the first test fails.
    if (du >= 1 && bilan.paye >= du) bilan.statut = StatutPaiement::paye;
    else if (enRetard) bilan.statut = StatutPaiement::enRetard;
    else if (bilan.paye < 1) bilan.statut = StatutPaiement::enAttente;
    else bilan.statut = StatutPaiement::partiel;
    return bilan;
}
