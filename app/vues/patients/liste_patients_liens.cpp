/*
 * Keeps two replaceable openers, one per screen, in function-local statics, and forwards each
 * request to the one currently held; choosing another patient bypasses them and goes straight to
 * its dialog.
 */
#include "vues/patients/liste_patients_liens.h"

#include "vues/devis/dialogue_choix_patient.h"
#include "vues/devis/formulaire_devis.h"

namespace {
// Built on the first call, so the default opener is in place before any install or request can
// read it.
OuvreurFormulaireDevis& ouvreurDevis() {
    static OuvreurFormulaireDevis ouvreur = formulaireDevisParDefaut();
    return ouvreur;
}
ImportPatients& importInstalle() {
    static ImportPatients import;
    return import;
}
}  // namespace

OuvreurFormulaireDevis formulaireDevisParDefaut() {
    return [](QWidget* contexte, BaseDeDonnees& base, const DemandeFormulaireDevis& demande) {
        ouvrirFormulaireDevis(contexte, base, ParametresFormulaireDevis{demande.devis, demande.patientImpose});
    };
}

// Installing an empty function makes `formulaireDevisDisponible` return false and later requests
// do nothing.
void installerFormulaireDevis(OuvreurFormulaireDevis ouvreur) { ouvreurDevis() = std::move(ouvreur); }
bool formulaireDevisDisponible() { return bool(ouvreurDevis()); }

void demanderFormulaireDevis(QWidget* contexte, BaseDeDonnees& base, const DemandeFormulaireDevis& demande) {
    if (ouvreurDevis()) ouvreurDevis()(contexte, base, demande);
}

void demanderAutrePatient(QWidget* contexte, BaseDeDonnees& base, qint64 exclu,
                          std::function<void(std::optional<Patient>)> fin) {
    choisirAutrePatient(contexte, base, exclu, std::move(fin));
}

void installerImportPatients(ImportPatients import) { importInstalle() = std::move(import); }

void demanderImportPatients(QWidget* contexte, BaseDeDonnees& base, std::function<void()> fin) {
    // Calling an empty `std::function` throws, so a no-op replaces it for both branches below.
    if (!fin) fin = [] {};
    if (importInstalle()) {
        importInstalle()(contexte, base, std::move(fin));
    } else {
        fin();
    }
}
