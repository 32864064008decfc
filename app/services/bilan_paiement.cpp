#include "services/bilan_paiement.h"

#include "services/calcul.h"

#include <algorithm>

BilanPaiement bilanPaiement(qint64 du, const QList<Paiement>& paiements, const QDateTime& reference) {
    BilanPaiement bilan;
    // Compared by their local calendar day where that decides: turning a local date-time into an
    // instant asks the C library for the zone (a file check each time when TZ is unset), which
    // used to be most of the time spent here.
    const QDate aujourdhui = reference.date();
    bool enRetard = false;
    for (const Paiement& p : paiements) {
        if (p.datePaiement) {
            calcul::ajouter(bilan.paye, p.montant);
            continue;
        }
        if (!p.datePrevue) continue;
        const QDate jour = p.datePrevue->date();
        if (!bilan.prochaineEcheance) {
            bilan.prochaineEcheance = p.datePrevue;
        } else {
            const QDate jourProchaine = bilan.prochaineEcheance->date();
            if (jour < jourProchaine || (jour == jourProchaine && *p.datePrevue < *bilan.prochaineEcheance))
                bilan.prochaineEcheance = p.datePrevue;
        }
        // Before today at 00:00 is on an earlier day.
        if (jour < aujourdhui) enRetard = true;
    }
    // A negative amount due would cross the bounds: the lower bound wins, nothing remains.
    bilan.reste = std::max<qint64>(0, std::min(calcul::moins(du, bilan.paye), du));
    if (du >= 1 && bilan.paye >= du) bilan.statut = StatutPaiement::paye;
    else if (enRetard) bilan.statut = StatutPaiement::enRetard;
    else if (bilan.paye < 1) bilan.statut = StatutPaiement::enAttente;
    else bilan.statut = StatutPaiement::partiel;
    return bilan;
}
