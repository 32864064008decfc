#include "services/dates_aberrantes.h"

#include <QHash>

QList<LigneDevis> devisDatesAberrantes(const QList<LigneDevis>& lignes) {
    QHash<int, qint64> parAnnee;
    for (const LigneDevis& l : lignes)
        if (l.devis.dateRdv && l.devis.dateRdv->isValid()) ++parAnnee[l.devis.dateRdv->date().year()];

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

    QList<LigneDevis> aberrants;
    for (const LigneDevis& l : lignes) {
        if (l.devis.dateRdvValidee || !l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        const int annee = l.devis.dateRdv->date().year();
        if (annee < debut || annee > fin) aberrants.append(l);
    }
    return aberrants;
}
