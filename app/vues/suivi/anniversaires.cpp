#include "vues/suivi/anniversaires.h"

#include "l10n/langue.h"

VueAnniversaires::VueAnniversaires(BaseDeDonnees& base, QWidget* parent)
    : VueSuiviPatients(base, QStringLiteral("listeAnniversaires"), parent) {
    setObjectName(QStringLiteral("vueAnniversaires"));
    afficher();
    abonnement_ = suivrePatients();
}

void VueAnniversaires::afficher() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre()->definirTitre(l.titreAnniversaires());
    if (!livre_) return;
    anniversaires_ = anniversairesDuMois(groupes_, horloge_().date());
    montrerPatients(anniversaires_, QStringLiteral("gateau"), l.graphVide(),
                    [&l](const Anniversaire& a) { return sousTitreAnniversaire(a, l); });
}
