#include "fenetre_principale.h"
#include "services_natifs.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorelvin"));
    QApplication::setOrganizationName(QStringLiteral("Sorelvin"));
    QApplication::setQuitOnLastWindowClosed(true);

    hote::FenetrePrincipale fenetre;
    fenetre.appliquerCadreInitial(QDir::homePath());
    hote::enregistrerServicesNatifs(fenetre.moteur(), &fenetre);
    fenetre.show();

    const QString erreur = fenetre.moteur().chargerApplication(moteur::Moteur::cheminApplicationParDefaut());
    if (!erreur.isEmpty()) {
        QMessageBox::critical(&fenetre, QStringLiteral("Sorelvin"), erreur);
        return 1;
    }
    return application.exec();
}
