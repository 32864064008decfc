#include "fenetre_principale.h"
#include "services_natifs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char** argv) {
    // Without TZ, glibc stats /etc/localtime on every local time conversion, which dominates reading
    // years of dated records. Naming the same file keeps the zone and loads it once.
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorelvin"));
    QApplication::setOrganizationName(QStringLiteral("Sorelvin"));
    QApplication::setQuitOnLastWindowClosed(true);

    hote::FenetrePrincipale fenetre;
    fenetre.appliquerCadreInitial(QDir::homePath());
    hote::enregistrerServicesNatifs(fenetre.moteur(), &fenetre);
    fenetre.montrer();

    const QString erreur = fenetre.moteur().chargerApplication(moteur::Moteur::cheminApplicationParDefaut());
    if (!erreur.isEmpty()) {
        QMessageBox::critical(&fenetre, QStringLiteral("Sorelvin"), erreur);
        return 1;
    }
    return application.exec();
}
