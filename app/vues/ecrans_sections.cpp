#include "vues/ecrans_sections.h"

#include "donnees/base_de_donnees.h"
#include "vues/page_section.h"

// Each section's screen. When one is built, its case creates it here with what the root gives it
// (the database object; the preset and title of the two quote lists; the dashboard's flag) and
// the section leaves ecransAVenir().
QWidget* creerEcranSection(Section section, BaseDeDonnees& base) {
    Q_UNUSED(base);
    switch (section) {
    case Section::patients:           // ListePatients
    case Section::tousDevis:          // ListeDevis, preset tous, no title
    case Section::devisRelancer:      // ListeDevis, preset aRelancer, title devisARelancer
    case Section::recap:              // VueRecap
    case Section::tableauBord:        // TableauBord, provenance-only flag false
    case Section::rentabilite:        // VueRentabilite
    case Section::pilotage:           // VuePilotage
    case Section::nouveauxPatients:   // VueNouveauxPatients
    case Section::anniversaires:      // VueAnniversaires
    case Section::fichesIncompletes:  // VueFichesIncompletes
    case Section::gestionActes:       // VueGestionActes
    case Section::reglages:           // VueReglages
    case Section::aide:               // VueAide, without the database object
    case Section::analyse:            // VueConseils
    case Section::relanceAdresses:    // VueRelanceAdresses
    case Section::suiviPaiements:     // VueSuiviPaiements
    case Section::frais:              // VueFrais
        return new PageSection(section);
    }
    return new PageSection(section);
}

QWidget* creerVueProvenanceSeule(BaseDeDonnees& base) {
    Q_UNUSED(base);
    // TableauBord with the provenance-only flag true.
    return new PageSection(Section::tableauBord, true);
}

QList<Section> ecransAVenir() { return QList<Section>(kSections.begin(), kSections.end()); }
