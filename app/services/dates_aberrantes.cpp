#include "services/dates_aberrantes.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// Of one block of records: how many dated quotes each year holds, and where each dated,
// unvalidated quote lies, by year. Kept with the block, so that after a save only the new
// block is walked; the quotes outside the practice's run of years are then the two ends of each
// block's list.
struct AnneesDuBloc {
    struct Place {
        int annee;
        qint32 element;  // in the block
        qint32 devis;    // in the element
    };
    std::vector<std::pair<int, qint64>> parAnnee;  // by year
    std::vector<Place> dates;                      // by year, then place
};

// The quotes of a record by position: a quote line holds one, a patient's group its own.
qsizetype nombreDevis(const LigneDevis&) { return 1; }
const Devis& devisDe(const LigneDevis& l, qsizetype) { return l.devis; }
const Patient& patientDe(const LigneDevis& l) { return l.patient; }
qsizetype nombreDevis(const GroupePatient& g) { return g.devis.size(); }
const Devis& devisDe(const GroupePatient& g, qsizetype i) { return g.devis[i]; }
const Patient& patientDe(const GroupePatient& g) { return g.patient; }

template <typename T>
AnneesDuBloc anneesDuBloc(const QList<T>& elements) {
    AnneesDuBloc r;
    std::vector<int> annees;
    for (qsizetype e = 0; e < elements.size(); ++e) {
        const T& element = elements[e];
        for (qsizetype i = 0, n = nombreDevis(element); i < n; ++i) {
            const Devis& d = devisDe(element, i);
            if (!d.dateRdv || !d.dateRdv->isValid()) continue;
            const int annee = d.dateRdv->annee();
            annees.push_back(annee);
            if (!d.dateRdvValidee) r.dates.push_back({annee, qint32(e), qint32(i)});
        }
    }
    std::sort(annees.begin(), annees.end());
    for (const int a : annees)
        if (r.parAnnee.empty() || r.parAnnee.back().first != a) r.parAnnee.emplace_back(a, 1);
        else ++r.parAnnee.back().second;
    std::stable_sort(r.dates.begin(), r.dates.end(), [](const auto& a, const auto& b) { return a.annee < b.annee; });
    return r;
}

template <typename T>
QList<LigneDevis> aberrants(const ListePartagee<T>& liste) {
    std::vector<const AnneesDuBloc*> blocs;
    blocs.reserve(size_t(liste.nombreBlocs()));
    QHash<int, qint64> parAnnee;
    for (const auto& bloc : liste.blocs()) {
        const AnneesDuBloc& a = bloc->template derive<AnneesDuBloc>([](const QList<T>& e) { return anneesDuBloc(e); });
        blocs.push_back(&a);
        for (const auto& [annee, n] : a.parAnnee) parAnnee[annee] += n;
    }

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
    std::vector<AnneesDuBloc::Place> choisies;
    for (size_t b = 0; b < blocs.size(); ++b) {
        const auto& dates = blocs[b]->dates;
        const auto premiere = std::lower_bound(dates.begin(), dates.end(), debut,
                                               [](const AnneesDuBloc::Place& p, int a) { return p.annee < a; });
        const auto apres = std::upper_bound(dates.begin(), dates.end(), fin,
                                            [](int a, const AnneesDuBloc::Place& p) { return a < p.annee; });
        if (premiere == dates.begin() && apres == dates.end()) continue;
        // Back in the records' order.
        choisies.assign(dates.begin(), premiere);
        choisies.insert(choisies.end(), apres, dates.end());
        std::sort(choisies.begin(), choisies.end(), [](const auto& x, const auto& y) {
            return std::pair(x.element, x.devis) < std::pair(y.element, y.devis);
        });
        const QList<T>& elements = liste.bloc(qsizetype(b))->elements;
        for (const AnneesDuBloc::Place& p : choisies) {
            const T& e = elements[p.element];
            resultat.append({devisDe(e, p.devis), patientDe(e)});
        }
    }
    return resultat;
}

}  // namespace

QList<LigneDevis> devisDatesAberrantes(const ListePartagee<LigneDevis>& lignes) { return aberrants(lignes); }

QList<LigneDevis> devisDatesAberrantesDesGroupes(const ListePartagee<GroupePatient>& groupes) {
    return aberrants(groupes);
}
