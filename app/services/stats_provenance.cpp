/*
 * Counts patients and accepted revenue per source in two ways that have to agree: a full pass over
 * the groups, and running totals corrected by the groups that changed. SuiviProvenance::calculer
 * compares the new list with the one it kept, books the differences through compter, and lets
 * stats build the sorted lines. When a running sum is ambiguous, it answers with the full pass
 * instead. Both ways share the slot numbering, which the two small helpers convert in each
 * direction.
 */
#include "services/stats_provenance.h"

#include "services/calcul.h"
#include "services/changements_liste.h"

#include <algorithm>
#include <array>

namespace {
// Slot per provenance value, the last one for none.
size_t emplacement(const GroupePatient& g) {
    // An unrecognised code falls in the same slot as a missing one. For the others, positionDe has
    // to match the order of valeursProvenance, since provenanceDe indexes that array to go back.
    const std::optional<Provenance> provenance = provenanceDepuisCode(g.patient.provenance);
    return provenance ? size_t(positionDe(*provenance)) : valeursProvenance.size();
}
std::optional<Provenance> provenanceDe(size_t emplacement) {
    if (emplacement >= valeursProvenance.size()) return std::nullopt;
    return valeursProvenance[emplacement];
}
}  // namespace

StatsProvenance calculerStatsProvenance(const ListePartagee<GroupePatient>& groupes) {
    StatsProvenance stats;
    stats.nbPatients = groupes.size();
    // Slot per provenance value, the last one for none; -1 until met.
    std::array<int, valeursProvenance.size() + 1> index;
    index.fill(-1);
    for (const GroupePatient& g : groupes) {
        const size_t slot = emplacement(g);
        if (index[slot] < 0) {
            // Lines are created in first-met order, which the stable sort below depends on to
            // break ties.
            index[slot] = int(stats.lignes.size());
            stats.lignes.push_back(StatProvenance{provenanceDe(slot), 0, 0});
        }
        // Taken after the push_back, which may move the lines and would leave an earlier reference
        // dangling.
        StatProvenance& ligne = stats.lignes[size_t(index[slot])];
        ++ligne.nbPatients;
        for (const Devis& d : g.devis) {
            const StatutDevis statut = d.statut();
            if (statut == StatutDevis::accepte || statut == StatutDevis::partiel)
                calcul::ajouter(ligne.caAccepte, *d.montantAccepte);
        }
    }
    std::stable_sort(stats.lignes.begin(), stats.lignes.end(),
                     [](const StatProvenance& a, const StatProvenance& b) { return a.nbPatients > b.nbPatients; });
    return stats;
}

// sens is +1 or -1; a group going out must be passed as it was when counted in.
void SuiviProvenance::compter(const GroupePatient& g, int sens) {
    Source& s = sources_[emplacement(g)];
    s.nbPatients += sens;
    for (const Devis& d : g.devis) {
        const StatutDevis statut = d.statut();
        if (statut != StatutDevis::accepte && statut != StatutDevis::partiel) continue;
        // Removal can't be done by adding the negated amount: adding 500 then -500 leaves the
        // absolute sum at 1000 instead of 0, and total() would in time stop answering.
        if (sens > 0) s.ca.ajouter(*d.montantAccepte);
        else s.ca.retirer(*d.montantAccepte);
    }
}

std::optional<StatsProvenance> SuiviProvenance::stats(const ListePartagee<GroupePatient>& groupes) const {
    StatsProvenance stats;
    stats.nbPatients = groupes.size();
    std::vector<size_t> presents;
    for (size_t e = 0; e < sources_.size(); ++e) {
        // The full pass has lines only for sources it met, so a source whose last patient left
        // must not show as a zero line.
        if (sources_[e].nbPatients <= 0) continue;
        const auto ca = sources_[e].ca.total();
        if (!ca) return std::nullopt;
        presents.push_back(e);
    }
    // Ties keep the first-met order: only then is the list read from its start, until every tied
    // source is met.
    std::array<qsizetype, valeursProvenance.size() + 1> premier;
    // Without a tie the counts alone decide the order and these positions are never compared.
    premier.fill(0);
    std::vector<qint64> nombres;
    for (size_t e : presents) nombres.push_back(sources_[e].nbPatients);
    std::sort(nombres.begin(), nombres.end());
    // Sorting brings equal counts together: 3, 5, 3 becomes 3, 3, 5, and one look at neighbours
    // finds the tie.
    if (std::adjacent_find(nombres.begin(), nombres.end()) != nombres.end()) {
        premier.fill(-1);
        size_t restants = presents.size();
        qsizetype i = 0;
        // restants starts at the number of sources present, so the walk ends at the first group of
        // the last one found, often long before the end of the list.
        for (auto it = groupes.begin(); it != groupes.end() && restants > 0; ++it, ++i) {
            const size_t e = emplacement(*it);
            if (premier[e] < 0) {
                premier[e] = i;
                --restants;
            }
        }
    }
    std::sort(presents.begin(), presents.end(), [&](size_t a, size_t b) {
        if (sources_[a].nbPatients != sources_[b].nbPatients) return sources_[a].nbPatients > sources_[b].nbPatients;
        return premier[a] < premier[b];
    });
    // The sums can be dereferenced here: the first loop already returned if one of them had no
    // total.
    for (size_t e : presents)
        stats.lignes.push_back(StatProvenance{provenanceDe(e), sources_[e].nbPatients, *sources_[e].ca.total()});
    return stats;
}

StatsProvenance SuiviProvenance::calculer(const ListePartagee<GroupePatient>& groupes) {
    const auto toutRelire = [&] {
        // Cleared first, or the groups would be added on top of the earlier counts.
        sources_ = {};
        for (const GroupePatient& g : groupes) compter(g, +1);
    };
    if (!suivi_) {
        toutRelire();
    } else {
        // Valid only because groupes_ is the very list that sources_ was counted from.
        const auto c = changementsEntre(groupes_, groupes);
        if (c.presqueTout(groupes)) {
            toutRelire();
        } else {
            for (const GroupePatient* g : c.sortants) compter(*g, -1);
            for (const GroupePatient* g : c.entrants) compter(*g, +1);
        }
    }
    // Recorded before the answer is chosen: the counts match this list even when the full pass has
    // to answer, so the next call can still work from the differences.
    suivi_ = true;
    groupes_ = groupes;
    if (auto s = stats(groupes)) return std::move(*s);
    return calculerStatsProvenance(groupes);
}
