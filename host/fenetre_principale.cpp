#include "fenetre_principale.h"

#include "cadre_fenetre.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace hote {

FenetrePrincipale::FenetrePrincipale(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Sorelvin"));
    resize(1200, 800);
    setCentralWidget(moteur_.vue());
}

void FenetrePrincipale::appliquerCadreInitial(const QString& dossierPersonnel) {
    std::optional<QRect> zone;
    if (QScreen* ecran = QGuiApplication::primaryScreen()) zone = ecran->availableGeometry();
    const QRect cadre = cadreInitial(marqueurCaptureExiste(dossierPersonnel), zone, frameGeometry());
    if (cadre == frameGeometry()) return;
    cadreVoulu_ = cadre;
    placerCadre();
}

void FenetrePrincipale::placerCadre() {
    // The frame, title bar included, is what must lie on the screen. Its decorations are the
    // window manager's and known only once it has framed the window. Until then the frame's corner
    // is placed (move() places the frame, where setGeometry would place the client area and push
    // the title bar above the screen) and the client area takes the whole frame; once they are
    // known, the client area is what is left inside the frame.
    margesPlacees_ = windowHandle() && isVisible() ? windowHandle()->frameMargins() : QMargins();
    if (margesPlacees_.isNull()) {
        resize(cadreVoulu_->size());
        move(cadreVoulu_->topLeft());
    } else {
        setGeometry(cadreVoulu_->marginsRemoved(margesPlacees_));
    }
}

bool FenetrePrincipale::event(QEvent* evenement) {
    const bool traite = QMainWindow::event(evenement);
    // Placed once: after the decorations have been taken into account the user moves and resizes
    // the window freely.
    if (cadreVoulu_ && (evenement->type() == QEvent::Move || evenement->type() == QEvent::Resize ||
                        evenement->type() == QEvent::Show) && windowHandle() && isVisible()) {
        const QMargins marges = windowHandle()->frameMargins();
        if (marges != margesPlacees_) {
            placerCadre();
            if (!marges.isNull()) cadreVoulu_.reset();
        }
    }
    return traite;
}

void FenetrePrincipale::montrer() {
    show();
    // Under X11, a window mapped while the window manager is still starting can be lost by it: its
    // map request is redirected to a manager that drops it, and the window is never put on the
    // screen. Until the window is exposed, it is shown again, which asks the manager afresh; a
    // window that is exposed is left alone from then on.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    verificationAffichage_.setInterval(750);
    connect(&verificationAffichage_, &QTimer::timeout, this, [this] {
        if (!windowHandle() || windowHandle()->isExposed() || !isVisible() || isMinimized() || ++nouveauxAffichages_ > 8) {
            verificationAffichage_.stop();
            return;
        }
        hide();
        show();
    });
    verificationAffichage_.start();
}

void FenetrePrincipale::closeEvent(QCloseEvent* evenement) {
    // Once the application has answered exit, the engine's quit asks this window to close again:
    // refusing then would drop the quit and bring the reminder back.
    if (moteur_.sortieAccordee()) {
        evenement->accept();
        return;
    }
    // Otherwise the window never closes itself: the application decides, after its backup reminder.
    evenement->ignore();
    moteur_.demanderSortie();
}

}  // namespace hote
