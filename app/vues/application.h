// The application's root: it makes the language setting the active one (catalogue and Qt's own
// control texts), gives the platform the application's title, and shows the root window with the
// pages that open over the whole window (the patient record page).
#pragma once

#include "vues/rappel_sauvegarde.h"

#include <QString>
#include <QWidget>
#include <optional>

class BaseDeDonnees;
class QStackedWidget;
class Racine;

class ApplicationSuiviPatients : public QWidget {
    Q_OBJECT
public:
    ApplicationSuiviPatients(BaseDeDonnees& base, const std::optional<QString>& sectionDepart,
                             ExportSauvegarde exportSauvegarde = exportSauvegardeParDefaut(), QWidget* parent = nullptr);

    BaseDeDonnees& base() const { return base_; }
    const std::optional<QString>& sectionDepart() const { return sectionDepart_; }
    Racine* racine() const { return racine_; }

    // A page over the whole window, side bar included; it stays until fermerPage. The page's
    // back control calls fermerPage(page).
    void ouvrirPage(QWidget* page);
    void fermerPage(QWidget* page);
    // The page shown now: the root window, or the last page opened.
    QWidget* pageCourante() const;

    // The application root that holds `contexte`; none outside of it.
    static ApplicationSuiviPatients* de(QWidget* contexte);

private:
    void appliquerLangue();

    BaseDeDonnees& base_;
    const std::optional<QString> sectionDepart_;
    QStackedWidget* pages_;
    Racine* racine_;
};

// Opens a page over the whole window through the application root that holds `contexte`.
bool ouvrirPage(QWidget* contexte, QWidget* page);
