// Start-up: prepares the engine's services, creates the one database object, loads the settings,
// applies the capture marker file, makes sure the act list exists and follows the language, and
// only then shows the application. A practice file that cannot be opened or upgraded, or settings
// that cannot be read, end on an error page instead; the file is left as it was. When the cause
// may pass (another program's lock, an input/output error, the file gone from its place), the page
// offers to try again, which runs the start jobs once more while the page shows that it tries. A
// file found cut, replaced, damaged or unreadable later in the run replaces the application with
// the same page.
#pragma once

#include "vues/cadre/rappel_sauvegarde.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace moteur {
class InterfaceMoteur;
}
class QObject;
class QWidget;

// What the capture marker file gives for this run; nothing of it is saved.
struct OverridesCapture {
    std::optional<QString> langue;         // line 1, as written
    std::optional<QString> sectionDepart;  // line 2; its presence also skips the act resynchronisation
    std::optional<qint64> objectif;        // line 3, a whole number of cents above 0

    bool operator==(const OverridesCapture&) const = default;
};

// The file's content: trimmed as a whole, split into lines, each line trimmed. A content that is
// not valid UTF-8 gives no override at all.
OverridesCapture interpreterCapture(const QByteArray& contenu);
// "$HOME/.sorelvin_capture", read synchronously; no override without HOME, without the file, or
// when it cannot be read.
OverridesCapture lireCapture();
QString cheminCapture();

struct OptionsDemarrage {
    // The practice file; none: "suivi_patients.sqlite" in the documents folder.
    std::optional<QString> cheminBase;
    // Owner of the database object (it lives as long as its owner); none: it lasts until the
    // application's event loop has ended.
    QObject* proprietaireBase = nullptr;
    // What the error page's button does; by default the window is closed, which asks to quit.
    std::function<void(QWidget* page)> quitter;
    ExportSauvegarde exportSauvegarde = exportSauvegardeParDefaut();
};

// Runs the whole start-up; the engine receives the application (or the error page) at the end.
void demarrer(moteur::InterfaceMoteur& moteur, OptionsDemarrage options = {});
