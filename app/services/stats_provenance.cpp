#include "services/stats_provenance.h"

#include "services/calcul.h"

#include <algorithm>
#include <array>

StatsProvenance calculerStatsProvenance(const ListePartagee<GroupePatient>& groupes) {
    StatsProvenance stats;
    stats.nbPatients = groupes.size();
    // Slot per provenance value, the last one for none; -1 until met.
    std::array<int, valeursProvenance.size() + 1> index;
    index.fill(-1);
    for (const GroupePatient& g : groupes) {
        const std::optional<Provenance> provenance = provenanceDepuisCode(g.patient.provenance);
        const size_t slot = provenance ? size_t(positionDe(*provenance)) : valeursProvenance.size();
        if (index[slot] < 0) {
            index[slot] = int(stats.lignes.size());
            stats.lignes.push_back(StatProvenance{provenance, 0, 0});
        }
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
