/*
 * Narrows a list of acts to those matching a search, decides whether the typed text may be offered
 * as a new act, and tests labels for the semicolon they may not contain.
 */
#include "vues/selecteur_actes_liste.h"

#include "modeles/outils.h"

bool libelleActeAdmis(const QString& libelle) { return !libelle.contains(u';'); }

QString messageActePointVirgule(const AppLocalizations& l) {
    // Until the catalogue carries this message, its five wordings live here.
    const QString& code = l.localeName();
    if (code == QLatin1String("fr")) return QStringLiteral("Le caractère « ; » ne peut pas figurer dans un acte.");
    if (code == QLatin1String("es")) return QStringLiteral("El carácter «;» no puede figurar en un acto.");
    if (code == QLatin1String("it")) return QStringLiteral("Il carattere «;» non può comparire in una prestazione.");
    if (code == QLatin1String("pt")) return QStringLiteral("O carácter «;» não pode constar de um procedimento.");
    return QStringLiteral("A procedure cannot contain the character “;”.");
}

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
        // Containing the search keeps an act, but only equality withdraws the offer to add: with
        // "ab" and "abc", searching "b" lists both and offers "b", searching "ab" lists both and
        // offers nothing.
        if (forme == q) existe = true;
        if (forme.contains(q)) liste.actes.append(a);
    }
    liste.ajout = !existe;
    liste.texteAjout = texte;
    return liste;
}
