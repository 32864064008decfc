// The root window: the side bar of sections on the left and, beside it, the screen of the selected
// section. All seventeen screens are built at once and kept alive in one stack, so switching
// sections loses nothing. It also answers the application's quit requests (backup reminder).
#pragma once

#include "vues/cadre/rappel_sauvegarde.h"
#include "vues/kit/sections.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseDeDonnees;
class BarreLaterale;
class EcouteurCycle;
class QStackedWidget;

class Racine : public QWidget {
    Q_OBJECT
public:
    Racine(BaseDeDonnees& base, const std::optional<QString>& sectionDepart,
           ExportSauvegarde exportSauvegarde = exportSauvegardeParDefaut(), QWidget* parent = nullptr);
    ~Racine() override;

    BaseDeDonnees& base() const { return base_; }
    Section section() const { return section_; }
    bool provenanceSeule() const { return provenanceSeule_; }
    // What a tap on a side-bar item does.
    void choisirSection(Section section);

    BarreLaterale* barreLaterale() const { return barre_; }
    // The stack of the seventeen screens (none in the provenance-only mode).
    QStackedWidget* pile() const { return pile_; }
    QWidget* ecran(Section section) const;
    QWidget* contenu() const { return contenu_; }

    // The exit-request handler: answers true (exit) or false (cancel), later.
    void surFermeture(std::function<void(bool sortir)> repondre);

private:
    void surBasculeV2(bool actif);
    void afficherSection();

    BaseDeDonnees& base_;
    ExportSauvegarde exportSauvegarde_;
    Section section_;
    bool provenanceSeule_;
    BarreLaterale* barre_;
    QStackedWidget* pile_ = nullptr;
    QWidget* contenu_ = nullptr;
    EcouteurCycle* ecouteurCycle_;
    // The quit requests waiting for the open reminder (a second request joins the first).
    std::shared_ptr<std::vector<std::function<void(bool)>>> attentes_;
};
