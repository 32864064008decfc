/*
 * Filters the acts by a search and tells whether the search may be added, comparing labels and
 * search alike through sansAccents.
 */
#include "vues/actes/selecteur_actes_liste.h"

#include "modeles/outils.h"

bool libelleActeAdmis(const QString& libelle) { return !libelle.contains(u';'); }

QString messageActePointVirgule(const AppLocalizations& l) { return l.actePointVirgule(); }

ListeSelecteurActes listeSelecteurActes(const QList<Acte>& actes, const QString& recherche) {
    ListeSelecteurActes liste;
    const QString texte = rogner(recherche);
    const QString q = sansAccents(texte);
    if (q.isEmpty()) {
        liste.actes = actes;
        return liste;
    }
    bool existe = false;
    for (const Acte& a : actes) {
        const QString forme = sansAccents(a.libelle);
        // Searching "cour" lists "Couronne" and still offers the add entry, since no label equals
        // the search.
        if (forme == q) existe = true;
        if (forme.contains(q)) liste.actes.append(a);
    }
    liste.ajout = !existe;
    liste.texteAjout = texte;
    return liste;
}
