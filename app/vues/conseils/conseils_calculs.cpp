/*
 * Turns the chosen window and the advice lines into what the screen shows; both text functions
 * delegate to the services, one from the rows alone, the other with figures kept between calls.
 */
#include "vues/conseils/conseils_calculs.h"

#include "modeles/outils.h"

int moisDe(FenetreAnalyse fenetre) {
    switch (fenetre) {
    case FenetreAnalyse::unMois: return 1;
    case FenetreAnalyse::troisMois: return 3;
    case FenetreAnalyse::douzeMois: return 12;
    }
    return 12;
}

QDateTime debutFenetre(const QDateTime& maintenant, int mois) {
    return QDateTime(decalerMois(maintenant.date(), -mois), QTime(0, 0));
}

QList<CarteConseils> cartesParCategorie(const QList<Conseil>& conseils) {
    QList<CarteConseils> cartes;
    for (const Conseil& c : conseils) {
        // Compares with the last card only, so the input order is kept: categories A, A, B, A give
        // three cards, not two.
        if (cartes.isEmpty() || cartes.last().libelle != c.libelle) cartes.append({c.libelle, {}});
        cartes.last().conseils.append(c);
    }
    return cartes;
}

ContenuConseils contenuConseils(const AppLocalizations& l, int mois, const QDateTime& maintenant,
                                const ListePartagee<LigneDevis>& lignes) {
    return genererConseils(l, mois, maintenant, lignes);
}

ContenuConseils contenuConseils(ConseilsCourants& courants, const AppLocalizations& l, int mois, const QDateTime& maintenant,
                                const ListePartagee<LigneDevis>& lignes) {
    return courants.conseils(l, mois, maintenant, lignes);
}
