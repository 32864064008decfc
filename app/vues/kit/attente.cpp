#include "vues/kit/attente.h"

#include "config.h"
#include "interface_moteur.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void choisirFichier(QWidget* ecran, const QString& methode, const QVariantMap& arguments,
                    std::function<void(Choix, const QString&)> fin) {
    QPointer<QWidget> garde = ecran;
    moteur::InterfaceMoteur* m = moteurApplication();
    if (!m) {
        QMetaObject::invokeMethod(
            ecran, [garde, fin] { if (garde) fin(Choix::impossible, {}); }, Qt::QueuedConnection);
        return;
    }
    m->canal(QString::fromLatin1(moteur::kCanalSelecteurFichier))
        .invoquer(methode, arguments, [garde, fin](const QVariant& reponse) {
            if (!garde) return;
            const QString chemin = reponse.typeId() == QMetaType::QString ? reponse.toString() : QString();
            if (chemin.isEmpty()) fin(Choix::annule, {});
            else fin(Choix::chemin, chemin);
        });
}

