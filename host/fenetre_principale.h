#pragma once

#include "moteur.h"

#include <QMainWindow>
#include <QMargins>
#include <QTimer>
#include <optional>

namespace hote {

// The one main window: it hosts the engine's view and turns a close into a quit request.
class FenetrePrincipale : public QMainWindow {
    Q_OBJECT
public:
    explicit FenetrePrincipale(QWidget* parent = nullptr);

    moteur::Moteur& moteur() { return moteur_; }
    // Sets the frame from the capture marker and the primary screen; called once, at load.
    void appliquerCadreInitial(const QString& dossierPersonnel);

    // Shows the window, and shows it again while no window manager has put it on the screen (below).
    void montrer();

protected:
    void closeEvent(QCloseEvent* evenement) override;
    bool event(QEvent* evenement) override;

private:
    void placerCadre();

    moteur::Moteur moteur_;
    // The frame asked for at load, kept until the window manager's decorations are known.
    std::optional<QRect> cadreVoulu_;
    QMargins margesPlacees_;
    QTimer verificationAffichage_;
    int nouveauxAffichages_ = 0;
};

}  // namespace hote
