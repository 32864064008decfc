#include "vues/suivi/relance_adresses.h"

#include "l10n/langue.h"
#include "vues/suivi/relance_adresses_calculs.h"

VueRelanceAdresses::VueRelanceAdresses(BaseDeDonnees& base, QWidget* parent)
    : VueSuiviPatients(base, QStringLiteral("listeRelances"), parent) {
    setObjectName(QStringLiteral("vueRelanceAdresses"));
    afficher();
    // The names first; the patients are followed from the first delivery of the names on.
    abonnementCorrespondants_ = base_.observerCorrespondants(this, [this](const Resultat<QList<Correspondant>>& r) {
        if (!r.ok()) return;
        noms_ = nomsCorrespondants(r.valeur());
        if (!abonnementPatients_.actif()) abonnementPatients_ = suivrePatients();
        depuisLivraison_ = true;
        afficher();
        depuisLivraison_ = false;
    });
}

void VueRelanceAdresses::afficher() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre()->definirTitre(l.titreRelanceAdresses());
    if (!livre_) return;
    calculerPuisMontrer(
        [groupes = groupes_, noms = noms_, maintenant = horloge_()] {
            return calculerRelancesAdresses(groupes, noms, maintenant);
        },
        QStringLiteral("enveloppe_fleche"), l.relanceAucun(),
        [l = AppLocalizations(l)](const RelanceAdresse& r) { return sousTitreRelance(r, l); },
        [this](std::vector<RelanceAdresse> r) { relances_ = std::move(r); });
}
