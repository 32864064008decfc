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

RecapAgrege agregerRecap(const QList<LigneDevis>& lignes) {
    RecapAgrege recap;
    std::map<int, std::map<int, TotalRecap>> parMois;  // year -> month -> totals
    for (const LigneDevis& l : lignes) {
        if (!l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        const QDate jour = l.devis.dateRdv->date();
        parMois[jour.year()][jour.month()].ajouter(l.devis);
        recap.total.ajouter(l.devis);
    }
    recap.annees.reserve(parMois.size());
    for (auto an = parMois.rbegin(); an != parMois.rend(); ++an) {
        AnneeRecap annee;
        annee.annee = an->first;
        for (auto m = an->second.rbegin(); m != an->second.rend(); ++m) {
            annee.total.absorber(m->second);
            annee.mois.push_back(MoisRecap{m->first, m->second});
        }
        recap.annees.push_back(std::move(annee));
    }
    return recap;
}
