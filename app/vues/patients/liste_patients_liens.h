// The screens that the patient screens open but do not own: the quote form and the spreadsheet
// import, each reached through an opener. The quote form's is there from the start; the import's
// is installed by its owner when the screens are created. While the quote form's opener is
// missing, the actions that need it are shown disabled.
#pragma once

#include "donnees/enregistrements.h"

#include <functional>
#include <optional>

class BaseDeDonnees;
class QWidget;

// The quote form: in edit mode with `devis`; for a new quote with `patientImpose` (the patient
// fixed) or with neither (the patient chosen in the form). Its answer is not used by the callers:
// what it saves reaches them through their live queries.
struct DemandeFormulaireDevis {
    std::optional<Devis> devis;
    std::optional<qint64> patientImpose;
};
using OuvreurFormulaireDevis =
    std::function<void(QWidget* contexte, BaseDeDonnees& base, const DemandeFormulaireDevis& demande)>;

// The program's quote form (the opener in place at start).
OuvreurFormulaireDevis formulaireDevisParDefaut();
void installerFormulaireDevis(OuvreurFormulaireDevis ouvreur);
bool formulaireDevisDisponible();
// Opens the installed quote form; nothing happens when none is installed.
void demanderFormulaireDevis(QWidget* contexte, BaseDeDonnees& base, const DemandeFormulaireDevis& demande);

// The quote form's patient search in a dialog of its own, never offering `exclu`: `fin` receives
// the patient chosen, or none when cancelled.
void demanderAutrePatient(QWidget* contexte, BaseDeDonnees& base, qint64 exclu,
                          std::function<void(std::optional<Patient> patient)> fin);

// The spreadsheet import, started with the screen's handle in the window (through which it shows
// its dialogs and notifications) and the database; `fin` runs when it has ended, whatever the way.
using ImportPatients = std::function<void(QWidget* contexte, BaseDeDonnees& base, std::function<void()> fin)>;

void installerImportPatients(ImportPatients import);
// Runs the installed import; `fin` runs at once when none is installed.
void demanderImportPatients(QWidget* contexte, BaseDeDonnees& base, std::function<void()> fin);
