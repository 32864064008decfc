/*
 * Checks every referred quote against all the appointments of the same patient, and keeps those
 * with no specialist date or with a past one not followed by a practice appointment.
 */
#include "services/relance_adresses.h"

#include <algorithm>

namespace {

std::optional<QDateTime> versQDateTime(const std::optional<DateHeure>& d) {
    if (!d) return std::nullopt;
    return d->versQDateTime();
}

}  // namespace

std::vector<RelanceAdresse> calculerRelancesAdresses(const ListePartagee<GroupePatient>& groupes,
                                                     const QHash<qint64, QString>& correspondants,
                                                     const QDateTime& reference) {
    std::vector<RelanceAdresse> relances;
    const DateHeure maintenant(reference);
    for (const GroupePatient& g : groupes) {
        for (const Devis& d : g.devis) {
            if (!d.correspondantId) continue;
            const DateHeure& depuis = d.dateRdvCorrespondant ? *d.dateRdvCorrespondant : maintenant;
            std::optional<DateHeure> prochain;
            for (const Devis& autre : g.devis) {
                // Strictly later: an appointment at the very moment of the specialist's does not
                // count as a return.
                if (!autre.dateRdv || !(*autre.dateRdv > depuis)) continue;
                if (!prochain || *autre.dateRdv < *prochain) prochain = autre.dateRdv;
            }
            // With a reference of 20 March and a specialist date of 3 March, a practice
            // appointment on 10 March drops the row, none keeps it; a specialist date of 25 March
            // is not due yet.
            const bool garder = !d.dateRdvCorrespondant || (*d.dateRdvCorrespondant < maintenant && !prochain);
            if (!garder) continue;
            relances.push_back(RelanceAdresse{g.patient, correspondants.value(*d.correspondantId),
                                              versQDateTime(d.dateRdvCorrespondant), versQDateTime(prochain)});
        }
    }
    std::stable_sort(relances.begin(), relances.end(), [](const RelanceAdresse& a, const RelanceAdresse& b) {
        // Settles missing dates before any is read; two undated rows compare equal, which the
        // stable sort needs to keep their order.
        if (!a.dateRdvCorrespondant || !b.dateRdvCorrespondant) return !a.dateRdvCorrespondant && b.dateRdvCorrespondant;
        return *a.dateRdvCorrespondant < *b.dateRdvCorrespondant;
    });
    return relances;
}
