/*
 * Sorts dated quotes into (year, month) totals and folds those into yearly and overall ones. A
 * full pass builds the months from every line; the running version keeps its month map between
 * calls and has single quotes counted in or out of it. Both hand that map to the same folding
 * step, so the two paths must agree on which quotes count and in which month.
 */
#include "services/recap.h"

#include "services/calcul.h"

#include <map>

void TotalRecap::ajouter(const Devis& devis) {
    const StatutDevis statut = devis.statut();
    ++nbDevis;
    calcul::ajouter(propose, devis.montantDevis);
    calcul::ajouter(accepte, devis.montantAccepte.value_or(0));
    if (statut == StatutDevis::enAttente) calcul::ajouter(enAttente, devis.montantDevis);
    if (statut == StatutDevis::accepte || statut == StatutDevis::partiel) {
        calcul::ajouter(cout, devis.coutElements);
        calcul::ajouter(minutes, devis.tempsEstimeMin);
    }
}

void TotalRecap::absorber(const TotalRecap& autre) {
    calcul::ajouter(nbDevis, autre.nbDevis);
    calcul::ajouter(propose, autre.propose);
    calcul::ajouter(accepte, autre.accepte);
    calcul::ajouter(enAttente, autre.enAttente);
    calcul::ajouter(cout, autre.cout);
    calcul::ajouter(minutes, autre.minutes);
}

// Has to test the same statuses and read the same fields as ajouter; a quote leaves no trace only
// if it goes out with the values it came in with.
void TotalRecap::compter(const Devis& devis, int signe) {
    const StatutDevis statut = devis.statut();
    nbDevis += signe;
    suivi::compter(propose, devis.montantDevis, signe);
    suivi::compter(accepte, devis.montantAccepte.value_or(0), signe);
    if (statut == StatutDevis::enAttente) suivi::compter(enAttente, devis.montantDevis, signe);
    if (statut == StatutDevis::accepte || statut == StatutDevis::partiel) {
        suivi::compter(cout, devis.coutElements, signe);
        suivi::compter(minutes, devis.tempsEstimeMin, signe);
    }
}

namespace {
// Years newest first, each the sum of its months, months newest first.
void enAnnees(const std::map<std::pair<int, int>, TotalRecap>& parMois, RecapAgrege& recap) {
    for (auto m = parMois.rbegin(); m != parMois.rend(); ++m) {
        // The map is ordered by year then month, so one year's months are adjacent and comparing
        // with the last year pushed is enough: (2023,12), (2024,1), (2024,3) give 2024 with 3 then
        // 1, then 2023 with 12.
        if (recap.annees.empty() || recap.annees.back().annee != m->first.first) recap.annees.push_back(AnneeRecap{m->first.first, {}, {}});
        AnneeRecap& annee = recap.annees.back();
        annee.total.absorber(m->second);
        annee.mois.push_back(MoisRecap{m->first.second, m->second});
    }
}
}  // namespace

RecapAgrege RecapCourant::agreger(const ListePartagee<LigneDevis>& lignes) {
    const std::lock_guard verrou(verrou_);
    // When the lines could not be followed or the budget refuses the sums, the running state is
    // dropped and this call answers by the full pass.
    if (!suivre(lignes) || !budget_.sur()) {
        oublier();
        return agregerRecap(lignes);
    }
    RecapAgrege recap;
    for (const auto& [cle, total] : parMois_) recap.total.absorber(total);
    enAnnees(parMois_, recap);
    return recap;
}

void RecapCourant::vider() {
    parMois_.clear();
    budget_.vider();
}

void RecapCourant::compter(const LigneDevis& ligne, std::span<const quint32>, int signe) {
    const Devis& d = ligne.devis;
    // Skipped before the budget and the map are touched, so an undated quote changes neither,
    // whatever the sign.
    if (!d.dateRdv || !d.dateRdv->isValid()) return;
    budget_.compter(d, 3, signe);
    int annee = 0, mois = 0;
    d.dateRdv->date().getDate(&annee, &mois, nullptr);
    const auto m = parMois_.try_emplace({annee, mois}).first;
    m->second.compter(d, signe);
    // A month emptied by removals must go, since the full pass creates a month only when a quote
    // falls in it.
    if (m->second.nbDevis == 0) parMois_.erase(m);
}

RecapAgrege agregerRecap(const ListePartagee<LigneDevis>& lignes) {
    RecapAgrege recap;
    // One ordered map of (year, month), and the last month met kept at hand: lines of one month
    // often follow each other, and the calendar fields are read once per line.
    std::map<std::pair<int, int>, TotalRecap> parMois;
    auto courant = parMois.end();
    for (const LigneDevis& l : lignes) {
        if (!l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        int annee = 0, mois = 0, jour = 0;
        l.devis.dateRdv->date().getDate(&annee, &mois, &jour);
        const std::pair<int, int> cle{annee, mois};
        if (courant == parMois.end() || courant->first != cle) courant = parMois.try_emplace(cle).first;
        courant->second.ajouter(l.devis);
        recap.total.ajouter(l.devis);
    }
    enAnnees(parMois, recap);
    return recap;
}
