// The backup reminder shown when the application is asked to quit, and the backup it may start.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class BaseDeDonnees;
class QWidget;

// Writes the JSON backup where the user chooses, shows its own notification of success or failure,
// and answers whether the file was written (false also when the save dialog was cancelled).
using ExportSauvegarde = std::function<void(QWidget* contexte, BaseDeDonnees& base, std::function<void(bool ecrit)> fin)>;

// The backup the root window uses: exporterVersFichier (vues/actions_sauvegarde.h).
ExportSauvegarde exportSauvegardeParDefaut();
// A backup that cannot be written: it shows the backup failure notification and answers false,
// so the application stays open and nothing is lost.
ExportSauvegarde exportSauvegardeIndisponible();

// What the reminder's buttons answer: "annuler", "fermer" or "sauver", with the state of the
// don't-show-again box when the button was pressed.
struct ResultatRappel {
    QString action;
    bool masquer = false;
};
inline const QString kActionAnnuler = QStringLiteral("annuler");
inline const QString kActionFermer = QStringLiteral("fermer");
inline const QString kActionSauver = QStringLiteral("sauver");

// Shows the reminder over the window of `contexte`. A click outside does not close it; Escape
// presses its cancel button. Answers once, when a button is pressed.
void dialogueRappelSauvegarde(QWidget* contexte, std::function<void(const ResultatRappel&)> fin);
