/*
 * Builds the screen of a section, and joins modules that do not call each other directly by
 * handing functions from one to the other: the import for the patient list, the export for the
 * quote lists, the payments dialog for the quote form. Nothing is cached and no parent is passed,
 * so every call makes a new widget that the caller has to place or delete.
 */
#include "vues/cadre/ecrans_sections.h"

#include "donnees/base_de_donnees.h"
#include "vues/suivi/anniversaires.h"
#include "vues/reglages/ecran_aide.h"
#include "vues/reglages/ecran_reglages.h"
#include "vues/suivi/fiches_incompletes.h"
#include "vues/actes/gestion_actes.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/liste_devis.h"
#include "vues/import_export/export_devis_ecran.h"
#include "vues/import_export/import_patients.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_liens.h"
#include "vues/pilotage/vue_pilotage.h"
#include "vues/suivi/nouveaux_patients.h"
#include "vues/kit/page_section.h"
#include "vues/suivi/relance_adresses.h"
#include "vues/frais/vue_frais.h"
#include "vues/paiements/paiements_dialogue.h"
#include "vues/paiements/suivi_paiements.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/recap/vue_recap.h"
#include "vues/rentabilite/vue_rentabilite.h"
#include "vues/tableau_bord/tableau_bord.h"

// Each section's screen, with what the root gives it: the database object (help takes none), the
// preset and title of the two quote lists, the dashboard's flag.
namespace {
// The quote lists export what they show, in the chosen format.
ListeDevis* avecExport(ListeDevis* liste) {
    // The list and the export each have their own format type, so the value is translated here:
    // csv stays csv, and whatever else the list offers goes out as excel.
    liste->definirExport([](QWidget* ecran, const ListePartagee<LigneDevis>& lignes, ListeDevis::FormatExport format) {
        exporterDevis(ecran, lignes, format == ListeDevis::FormatExport::csv ? FormatExport::csv : FormatExport::excel);
    });
    // Hands back the same pointer, so the call can wrap the construction in a return statement.
    return liste;
}
}  // namespace

QWidget* creerEcranSection(Section section, BaseDeDonnees& base) {
    switch (section) {
    case Section::patients:
        // Installed before the list is built, and again at each call. It captures nothing: the
        // widget, the database and the end callback all arrive as arguments, so it does not depend
        // on the screen built here.
        installerImportPatients([](QWidget* contexte, BaseDeDonnees& b, std::function<void()> fin) {
            importerPatients(contexte, b, std::move(fin));
        });
        return new ListePatients(base);
    case Section::tousDevis:
        return avecExport(new ListeDevis(base, PresetDevis::tous));
    case Section::devisRelancer:
        // The title is passed as a function of the catalogue and not as a finished text, so it can
        // be worked out again from another catalogue.
        return avecExport(
            new ListeDevis(base, PresetDevis::aRelancer, [](const AppLocalizations& l) { return l.devisARelancer(); }));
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
    case Section::pilotage:
        return new VuePilotage(base);
    case Section::suiviPaiements:
        // The quote form's payments block opens the same instalments dialog.
        definirOuverturePaiementsDevis(ouvrirPaiementsDialog);
        return new VueSuiviPaiements(base);
    case Section::frais:
        return new VueFrais(base);
    case Section::tableauBord:
        // The same class serves two entries: false here for the whole dashboard, true in
        // creerVueProvenanceSeule for the by-source view alone.
        return new TableauBord(base, false);
    case Section::recap:
        return new VueRecap(base);
    case Section::rentabilite:
        return new VueRentabilite(base);
    case Section::analyse:
        return new VueConseils(base);
    }
    // Reached by a section that has no case above. The switch has no default, which lets a
    // compiler warn about a forgotten one.
    return new PageSection(section);
}

QWidget* creerVueProvenanceSeule(BaseDeDonnees& base) { return new TableauBord(base, true); }
