#include "services/dates_aberrantes.h"

#include <QHash>
#include <vector>

namespace {

// `parcourir(f)` calls f(devis, patient) for every quote, in order.
template <typename Parcours>
QList<LigneDevis> aberrants(Parcours&& parcourir) {
    // One walk through the quotes keeps what the choice reads of each dated one; the choice then
    // reads that short list instead of walking a large practice's records a second time, which no
    // longer stay in the caches between the two walks.
    struct Date {
        const Devis* devis;
        const Patient* patient;
        int annee;
    };
    std::vector<Date> dates;
    QHash<int, qint64> parAnnee;
    parcourir([&](const Devis& d, const Patient& p) {
        if (!d.dateRdv || !d.dateRdv->isValid()) return;
        const int annee = d.dateRdv->annee();
        ++parAnnee[annee];
        if (!d.dateRdvValidee) dates.push_back({&d, &p, annee});
    });

    std::optional<int> bas, haut;  // lowest and highest anchor years
    for (auto it = parAnnee.cbegin(); it != parAnnee.cend(); ++it) {
        if (it.value() <= 15) continue;
        if (!bas || it.key() < *bas) bas = it.key();
        if (!haut || it.key() > *haut) haut = it.key();
    }
    if (!bas) return {};
    int debut = *bas;
    while (parAnnee.value(debut - 1) > 0) --debut;
    int fin = *haut;
    while (parAnnee.value(fin + 1) > 0) ++fin;

    QList<LigneDevis> resultat;
    for (const Date& d : dates)
        if (d.annee < debut || d.annee > fin) resultat.append({*d.devis, *d.patient});
    return resultat;
}

}  // namespace

QList<LigneDevis> devisDatesAberrantes(const ListePartagee<LigneDevis>& lignes) {
    return aberrants([&](auto&& f) {
        for (const LigneDevis& l : lignes) f(l.devis, l.patient);
    });
}

QList<LigneDevis> devisDatesAberrantesDesGroupes(const ListePartagee<GroupePatient>& groupes) {
    return aberrants([&](auto&& f) {
        for (const GroupePatient& g : groupes)
            for (const Devis& d : g.devis) f(d, g.patient);
    });
}
