/*
 * Shows the current month's birthdays, computed from the patient groups and clock that the base
 * view provides.
 */
#include "vues/suivi/anniversaires.h"

#include "l10n/langue.h"

VueAnniversaires::VueAnniversaires(BaseDeDonnees& base, QWidget* parent)
    : VueSuiviPatients(base, QStringLiteral("listeAnniversaires"), parent) {
    setObjectName(QStringLiteral("vueAnniversaires"));
    afficher();
    suivrePatients(abonnement_);
}

void VueAnniversaires::afficher() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre()->definirTitre(l.titreAnniversaires());
    if (!livre_) return;
    // The job captures its own groups, date and catalogue, so it reads no member of the view while
    // running; the last callback keeps its result in anniversaires_.
    calculerPuisMontrer([groupes = groupes_, jour = horloge_().date()] { return anniversairesDuMois(groupes, jour); },
                        QStringLiteral("gateau"), l.graphVide(),
                        [l = AppLocalizations(l)](const Anniversaire& a) { return sousTitreAnniversaire(a, l); },
                        [this](std::vector<Anniversaire> a) { anniversaires_ = std::move(a); });
}
