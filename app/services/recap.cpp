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
    for (auto m = parMois.rbegin(); m != parMois.rend(); ++m) {
        if (recap.annees.empty() || recap.annees.back().annee != m->first.first) recap.annees.push_back(AnneeRecap{m->first.first, {}, {}});
        AnneeRecap& annee = recap.annees.back();
        annee.total.absorber(m->second);
        annee.mois.push_back(MoisRecap{m->first.second, m->second});
    }
    return recap;
}
