#pragma once

#include "moteur.h"

#include <QMainWindow>

namespace hote {

// The one main window: it hosts the engine's view and turns a close into a quit request.
class FenetrePrincipale : public QMainWindow {
    Q_OBJECT
public:
    explicit FenetrePrincipale(QWidget* parent = nullptr);

    moteur::Moteur& moteur() { return moteur_; }
    // Sets the frame from the capture marker and the primary screen; called once, at load.
    void appliquerCadreInitial(const QString& dossierPersonnel);

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    moteur::Moteur moteur_;
};

}  // namespace hote
