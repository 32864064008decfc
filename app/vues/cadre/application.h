// The application's root: it makes the language setting the active one (catalogue and Qt's own
// control texts), gives the platform the application's title, and shows the root window.
#pragma once

#include "vues/cadre/rappel_sauvegarde.h"

#include <QString>
#include <QWidget>
#include <optional>

class BaseDeDonnees;
class Racine;

class ApplicationSuiviPatients : public QWidget {
    Q_OBJECT
public:
    ApplicationSuiviPatients(BaseDeDonnees& base, const std::optional<QString>& sectionDepart,
                             ExportSauvegarde exportSauvegarde = exportSauvegardeParDefaut(), QWidget* parent = nullptr);

    BaseDeDonnees& base() const { return base_; }
    const std::optional<QString>& sectionDepart() const { return sectionDepart_; }
    Racine* racine() const { return racine_; }

private:
    void appliquerLangue();

    BaseDeDonnees& base_;
    const std::optional<QString> sectionDepart_;
    Racine* racine_;
};
