#include "fenetre_principale.h"

#include "cadre_fenetre.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace hote {

FenetrePrincipale::FenetrePrincipale(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Sorelvin"));
    resize(1200, 800);
    setCentralWidget(moteur_.vue());
}

void FenetrePrincipale::appliquerCadreInitial(const QString& dossierPersonnel) {
    std::optional<QRect> zone;
    if (QScreen* ecran = QGuiApplication::primaryScreen()) zone = ecran->availableGeometry();
    const QRect cadre = cadreInitial(marqueurCaptureExiste(dossierPersonnel), zone, geometry());
    if (cadre != geometry()) setGeometry(cadre);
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
