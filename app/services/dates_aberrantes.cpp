#include "services/dates_aberrantes.h"

#include <QHash>

namespace {

// `parcourir(f)` calls f(devis, patient) for every quote, in order.
template <typename Parcours>
QList<LigneDevis> aberrants(Parcours&& parcourir) {
    QHash<int, qint64> parAnnee;
    parcourir([&](const Devis& d, const Patient&) {
        if (d.dateRdv && d.dateRdv->isValid()) ++parAnnee[d.dateRdv->annee()];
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
    parcourir([&](const Devis& d, const Patient& p) {
        if (d.dateRdvValidee || !d.dateRdv || !d.dateRdv->isValid()) return;
        const int annee = d.dateRdv->annee();
        if (annee < debut || annee > fin) resultat.append({d, p});
    });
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
