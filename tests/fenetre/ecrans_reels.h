// The screens of the real program as its tests reach them: the patient list, the quote form opened
// from the top bar, its fields found by their names, its scrolling read from its scroll bar.
#pragma once

#include "fenetre_reelle.h"

#include "l10n/catalogue.h"

namespace fenetre {

class EcransReels : public FenetreReelle {
protected:
    const AppLocalizations l{QStringLiteral("en")};

    Accessible listePatients() { return programme->fenetre().trouver(roles::liste); }
    static QStringList nomsDesCellules(const Accessible& liste) {
        QStringList noms;
        for (const Accessible& c : liste.cellulesAffichees()) noms << c.nom();
        return noms;
    }

    // Opens the quote form from the top bar with a click; answers its save button.
    Accessible ouvrirNouveauDevis() {
        const Accessible bouton = attendreControle(roles::bouton, l.nouveauDevis());
        if (!bouton.valide()) return {};
        cliquerSur(bouton);
        return attendreControle(roles::bouton, l.enregistrer());
    }

    // The patient search of the form has the keyboard: types `debut`, then clicks the first
    // suggestion (a list over the form's card, not the page's list under the dialog).
    void choisirPatient(const QString& debut) {
        const QRect carte = carteDe(programme->fenetre().trouver(roles::bouton, l.enregistrer())).etendue();
        taper(debut);
        Accessible suggestion, suggestions;
        attendre([&] {
            for (const Accessible& liste : programme->fenetre().chercher([&](const Accessible& a) {
                     return a.role() == roles::liste && carte.contains(a.etendue().topLeft());
                 }))
                for (const Accessible& c : liste.cellulesAffichees(20))
                    if (c.nom().startsWith(debut)) {
                        suggestion = c;
                        suggestions = liste;
                        return true;
                    }
            return false;
        });
        ASSERT_TRUE(suggestion.valide()) << "no patient suggested for " << debut.toStdString();
        cliquerSur(suggestion);
        attendre([&] { return !suggestions.affiche(); }, 5000);
    }

    // The text field named for its label `libelle` (with or without its unit, " (€)") in the shown
    // form: given the focus through the tree, then typed into with the keyboard.
    void saisir(const QString& libelle, const QString& texte) {
        const QString sansUnite = libelle.section(QStringLiteral(" ("), 0, 0);
        const QList<Accessible> trouves = programme->fenetre().chercher(
            [&](const Accessible& a) { return a.role() == roles::texte && (a.nom() == libelle || a.nom() == sansUnite); }, true);
        const Accessible champ = trouves.isEmpty() ? Accessible() : trouves.first();
        ASSERT_TRUE(champ.valide()) << "no field named " << libelle.toStdString();
        champ.donnerFocus();
        ASSERT_TRUE(attendre([&] { return champ.focalise(); })) << libelle.toStdString() << " does not take the focus";
        taper(texte);
        ASSERT_TRUE(attendre([&] { return champ.texte().remove(u' ').remove(QChar(0x202f)).remove(QChar(0xa0)) ==
                                         QString(texte).remove(u' '); }))
            << libelle.toStdString() << " holds " << champ.texte().toStdString();
    }

    // The form's vertical scroll bar (its position is the form's scrolling, in pixels).
    static Accessible barreDefilement(const Accessible& carte) { return carte.trouver(roles::defilement); }
    static double defilementFormulaire(const Accessible& carte) { return barreDefilement(carte).valeur().value_or(-1); }

    // The drop-down of `carte` named `nom` (Qt names a closed drop-down by its current entry),
    // scrolled into the middle of the form's view through its scroll bar.
    Accessible amenerEnVue(const Accessible& carte, const QString& nom) {
        const Accessible liste = carte.trouver(roles::listeDeroulante, nom);
        const Accessible barre = barreDefilement(carte);
        if (!liste.valide() || !barre.valide()) return liste;
        attendre([&] {
            const QRect vue = barre.etendue();
            const int ecart = liste.etendue().center().y() - vue.center().y();
            if (qAbs(ecart) < vue.height() / 4) return true;
            barre.definirValeur(barre.valeur().value_or(0) + ecart);
            return false;
        });
        return liste;
    }

    // A new quote for the first patient ("Dup…") at 2,500 €, the form's status drop-down (still
    // "Pending") scrolled into view: the start of the tests of the wheel over that drop-down.
    struct DevisOuvert {
        Accessible enregistrer, carte, statut;
    };
    DevisOuvert devisAvecStatutEnVue() {
        DevisOuvert d;
        d.enregistrer = ouvrirNouveauDevis();
        if (!d.enregistrer.valide()) return d;
        choisirPatient(QStringLiteral("Dup"));
        saisir(l.montantDevis(), QStringLiteral("2500"));
        d.carte = carteDe(d.enregistrer);
        d.statut = amenerEnVue(d.carte, l.statutEnAttente());
        return d;
    }

    // The patients' import from the data menu, through its explanation, to the chooser it opens
    // (invalid when a step does not show).
    Accessible ouvrirSelecteurImport() {
        const Accessible donnees = attendreControle(roles::bouton, l.donnees());
        if (!donnees.valide() || !donnees.agir() || !attendre([&] { return programme->menuAffiche(); })) return {};
        touches(QStringLiteral("Down Return"));
        const Accessible importer = attendreControle(roles::bouton, l.importer());
        if (!importer.valide() || !importer.agir()) return {};
        return attendreSelecteur();
    }

    std::optional<QStringList> devis() {
        return lire(QStringLiteral("SELECT patient_id, montant_devis, cout_elements, temps_estime_min, "
                                   "ifnull(montant_accepte, 'aucun') FROM table_devis"));
    }
};

}  // namespace fenetre
