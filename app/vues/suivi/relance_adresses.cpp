/*
 * Lists the patients to follow up with a specialist, from two deliveries: the names, then the
 * patients. Either one redraws the list through afficher, which hands the computation its own
 * copies of the data and the current time.
 */
#include "vues/suivi/relance_adresses.h"

#include "l10n/langue.h"
#include "vues/kit/attente.h"
#include "vues/suivi/relance_adresses_calculs.h"

VueRelanceAdresses::VueRelanceAdresses(BaseDeDonnees& base, QWidget* parent)
    : VueSuiviPatients(base, QStringLiteral("listeRelances"), parent) {
    setObjectName(QStringLiteral("vueRelanceAdresses"));
    afficher();
    // The names first; the patients are followed from the first delivery of the names on.
    echec_->suivre<QList<Correspondant>>(abonnementCorrespondants_, [this](auto rappel) {
        return base_.observerCorrespondants(this, std::move(rappel));
    }, [this](const Resultat<QList<Correspondant>>& r) {
        noms_ = nomsCorrespondants(r.valeur());
        // Later deliveries of the names find the patients already followed and just redraw with
        // the new names.
        if (!abonnementPatients_.actif()) suivrePatients(abonnementPatients_);
        depuisLivraison_ = true;
        afficher();
        depuisLivraison_ = false;
    });
}

void VueRelanceAdresses::afficher() {
    const AppLocalizations& l = catalogueActif().catalogue();
    // Set before the test on livre_, so the title is present, and follows the language, while the
    // patients are still awaited.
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
