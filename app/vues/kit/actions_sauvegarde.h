// Backing up and restoring from a screen: the confirmations, the file chooser (through the
// engine's channel), the file work off the interface thread and the one notification at the end.
// Each step after a wait first checks that the calling screen still exists; when it is gone the
// action stops there, silently.
#pragma once

#include <QDate>
#include <functional>

class BaseDeDonnees;
class QWidget;

// Asks for confirmation (save symbol, `sauvegarder`, `sauvegardeConseil`, cancel / continue), then
// runs exporterVersFichier. `fin` runs once the dialogs are closed and the file written or not.
void sauvegarderBase(QWidget* ecran, BaseDeDonnees& base, std::function<void()> fin = {});

// Builds the backup text, asks where to save it (suggesting "Sorelvin-sauvegarde-<jour>.json"),
// writes it and shows `sauvegardeReussie`, or `sauvegardeEchec` on any failure. `fin` receives
// true only when the file was written; a cancelled chooser gives false with no notification.
// Its first three parameters match ExportSauvegarde (vues/rappel_sauvegarde.h).
void exporterVersFichier(QWidget* ecran, BaseDeDonnees& base, std::function<void(bool ecrit)> fin);
void exporterVersFichier(QWidget* ecran, BaseDeDonnees& base, std::function<void(bool ecrit)> fin, QDate jour);

// Asks for confirmation (warning sign, `restaurer`, `restaurerAvertissement`), lets the user pick a
// "json" file, reads and checks it, and replaces the records in one transaction; ends with
// `restaurationReussie` or `restaurationEchec` (nothing changed then). When the file holds no
// instalment and the practice has some, or holds an empty expense list and the practice has
// expense lines, a second confirmation naming each count comes after the file is read and before
// anything is written. Cancelling ends silently. From the file's reading to the end, but while
// that question waits, the kit's ring turns in the window's corner.
void restaurerBase(QWidget* ecran, BaseDeDonnees& base, std::function<void()> fin = {});
