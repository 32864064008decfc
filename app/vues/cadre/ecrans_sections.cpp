#include "vues/cadre/ecrans_sections.h"

#include "donnees/base_de_donnees.h"
#include "vues/suivi/anniversaires.h"
#include "vues/reglages/ecran_aide.h"
#include "vues/reglages/ecran_reglages.h"
#include "vues/suivi/fiches_incompletes.h"
#include "vues/actes/gestion_actes.h"
#include "vues/devis/liste_devis.h"
#include "vues/patients/liste_patients.h"
#include "vues/suivi/nouveaux_patients.h"
#include "vues/kit/page_section.h"
#include "vues/suivi/relance_adresses.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/recap/vue_recap.h"
#include "vues/rentabilite/vue_rentabilite.h"
#include "vues/tableau_bord/tableau_bord.h"

// Each section's screen, with what the root gives it: the database object (help takes none), the
// preset and title of the two quote lists, the dashboard's flag. A section whose screen is not
// built yet has its titled page and is listed in ecransAVenir().
QWidget* creerEcranSection(Section section, BaseDeDonnees& base) {
    switch (section) {
    case Section::patients:
        return new ListePatients(base);
    case Section::tousDevis:
        return new ListeDevis(base, PresetDevis::tous);
    case Section::devisRelancer:
        return new ListeDevis(base, PresetDevis::aRelancer, [](const AppLocalizations& l) { return l.devisARelancer(); });
    case Section::nouveauxPatients:
        return new VueNouveauxPatients(base);
    case Section::anniversaires:
        return new VueAnniversaires(base);
    case Section::fichesIncompletes:
        return new VueFichesIncompletes(base);
    case Section::gestionActes:
        return new VueGestionActes(base);
    case Section::reglages:
        return new VueReglages(base);
    case Section::aide:
        return new VueAide;
    case Section::relanceAdresses:
        return new VueRelanceAdresses(base);
    case Section::tableauBord:
        return new TableauBord(base, false);
    case Section::recap:
        return new VueRecap(base);
    case Section::rentabilite:
        return new VueRentabilite(base);
    case Section::analyse:
        return new VueConseils(base);
    case Section::pilotage:        // VuePilotage
    case Section::suiviPaiements:  // VueSuiviPaiements
    case Section::frais:           // VueFrais
        return new PageSection(section);
    }
    return new PageSection(section);
}

QWidget* creerVueProvenanceSeule(BaseDeDonnees& base) { return new TableauBord(base, true); }

QList<Section> ecransAVenir() {
    return {Section::pilotage, Section::suiviPaiements, Section::frais};
}
