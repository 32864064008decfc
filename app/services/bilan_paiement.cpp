#include "services/bilan_paiement.h"

#include "services/calcul.h"

#include <algorithm>

BilanPaiement bilanPaiement(qint64 du, const QList<Paiement>& paiements, const QDateTime& reference) {
    BilanPaiement bilan;
    const DateHeure aujourdhui(QDateTime(reference.date(), QTime(0, 0)));
    std::optional<DateHeure> prochaine;
    bool enRetard = false;
    for (const Paiement& p : paiements) {
        if (p.datePaiement) {
            calcul::ajouter(bilan.paye, p.montant);
            continue;
        }
        if (!p.datePrevue) continue;
        if (!prochaine || *p.datePrevue < *prochaine) prochaine = p.datePrevue;
        if (*p.datePrevue < aujourdhui) enRetard = true;
    }
    if (prochaine) bilan.prochaineEcheance = prochaine->versQDateTime();
    // A negative amount due would cross the bounds: the lower bound wins, nothing remains.
    bilan.reste = std::max<qint64>(0, std::min(calcul::moins(du, bilan.paye), du));
    if (du >= 1 && bilan.paye >= du) bilan.statut = StatutPaiement::paye;
    else if (enRetard) bilan.statut = StatutPaiement::enRetard;
    else if (bilan.paye < 1) bilan.statut = StatutPaiement::enAttente;
    else bilan.statut = StatutPaiement::partiel;
    return bilan;
}
