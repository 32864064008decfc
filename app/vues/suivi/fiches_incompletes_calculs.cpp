#include "vues/suivi/fiches_incompletes_calculs.h"

#include "services/dates_aberrantes.h"

#include <algorithm>

QString EntreeFiche::cle() const { return (patient.nom + u' ' + patient.prenom).toLower(); }

int EntreeFiche::genre() const {
    if (devis) return 2;
    return manque == Manque::provenance ? 1 : 0;
}

std::vector<EntreeFiche> entreesFichesIncompletes(const ListePartagee<GroupePatient>& groupes, const CriteresFiches& criteres) {
    std::vector<EntreeFiche> entrees;
    for (const GroupePatient& g : groupes) {
        if (criteres.dateNaissance && !g.patient.dateNaissance) entrees.push_back({g.patient, Manque::dateNaissance, {}});
        if (criteres.provenance && !g.patient.provenance) entrees.push_back({g.patient, Manque::provenance, {}});
    }
    if (criteres.dateAberrante)
        for (const LigneDevis& l : devisDatesAberrantesDesGroupes(groupes)) entrees.push_back({l.patient, std::nullopt, l.devis});
    // Keys computed once, then a stable sort of the positions.
    std::vector<QString> cles;
    cles.reserve(entrees.size());
    for (const EntreeFiche& e : entrees) cles.push_back(e.cle());
    std::vector<std::size_t> ordre(entrees.size());
    for (std::size_t i = 0; i < ordre.size(); ++i) ordre[i] = i;
    std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) {
        if (cles[a] != cles[b]) return cles[a] < cles[b];
        return entrees[a].genre() < entrees[b].genre();
    });
    std::vector<EntreeFiche> triees;
    triees.reserve(entrees.size());
    for (std::size_t i : ordre) triees.push_back(std::move(entrees[i]));
    return triees;
}
