#include "services_natifs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace hote {

moteur::Service serviceSelecteurFichier(QWidget* parent) {
    QPointer<QWidget> fenetre = parent;
    return [fenetre](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        const QVariantMap args = arguments.toMap();
        auto* dialogue = new QFileDialog(fenetre);
        dialogue->setAttribute(Qt::WA_DeleteOnClose);
        // Where the user keeps files, not the folder the program was started from.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        dialogue->setDirectory(QDir(documents).exists() ? documents : QDir::homePath());
        QStringList motifs;
        for (const QString& ext : args.value(QStringLiteral("extensions")).toStringList())
            motifs << QStringLiteral("*.") + ext;
        if (!motifs.isEmpty()) dialogue->setNameFilter(motifs.join(QLatin1Char(' ')));
        if (methode == QLatin1String("ouvrir")) {
            dialogue->setAcceptMode(QFileDialog::AcceptOpen);
            dialogue->setFileMode(QFileDialog::ExistingFile);
        } else if (methode == QLatin1String("enregistrer")) {
            dialogue->setAcceptMode(QFileDialog::AcceptSave);
            dialogue->setWindowTitle(args.value(QStringLiteral("titre")).toString());
            dialogue->selectFile(args.value(QStringLiteral("nomPropose")).toString());
            // The first extension is added when the typed name has none.
            if (!motifs.isEmpty()) dialogue->setDefaultSuffix(args.value(QStringLiteral("extensions")).toStringList().first());
        } else {
            delete dialogue;
            reponse(QVariant());
            return;
        }
        auto partagee = std::make_shared<moteur::Reponse>(std::move(reponse));
        QObject::connect(dialogue, &QFileDialog::fileSelected, dialogue, [partagee](const QString& chemin) {
            if (*partagee) std::exchange(*partagee, nullptr)(chemin);
        });
        QObject::connect(dialogue, &QFileDialog::finished, dialogue, [partagee](int) {
            if (*partagee) std::exchange(*partagee, nullptr)(QVariant());
        });
        dialogue->open();
    };
}

moteur::Service servicePreferences(const QString& cheminFichier) {
    auto reglages = std::make_shared<QSettings>(cheminFichier, QSettings::IniFormat);
    return [reglages](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        const QVariantMap args = arguments.toMap();
        const QString cle = args.value(QStringLiteral("cle")).toString();
        if (methode == QLatin1String("lireTout")) {
            reglages->sync();
            QVariantMap tout;
            for (const QString& k : reglages->allKeys()) tout.insert(k, reglages->value(k));
            reponse(tout);
            return;
        }
        if (cle.isEmpty()) {
            reponse(false);
            return;
        }
        if (methode == QLatin1String("supprimer")) {
            reglages->remove(cle);
        } else if (methode == QLatin1String("definirEntier")) {
            reglages->setValue(cle, args.value(QStringLiteral("valeur")).toLongLong());
        } else if (methode == QLatin1String("definirBooleen")) {
            reglages->setValue(cle, args.value(QStringLiteral("valeur")).toBool());
        } else if (methode == QLatin1String("definirTexte")) {
            reglages->setValue(cle, args.value(QStringLiteral("valeur")).toString());
        } else if (methode == QLatin1String("definirListe")) {
            reglages->setValue(cle, args.value(QStringLiteral("valeur")).toStringList());
        } else {
            reponse(false);
            return;
        }
        reglages->sync();
        reponse(reglages->status() == QSettings::NoError);
    };
}

moteur::Service serviceUrl() {
    return [](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        if (methode != QLatin1String("ouvrir")) {
            reponse(false);
            return;
        }
        reponse(QDesktopServices::openUrl(QUrl(arguments.toMap().value(QStringLiteral("url")).toString())));
    };
}

void enregistrerServicesNatifs(moteur::Moteur& moteur, QWidget* fenetre) {
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    moteur.enregistrerService(moteur::kCanalSelecteurFichier, serviceSelecteurFichier(fenetre));
    moteur.enregistrerService(moteur::kCanalPreferences, servicePreferences(dossier + QStringLiteral("/preferences.ini")));
    moteur.enregistrerService(moteur::kCanalUrl, serviceUrl());
}

}  // namespace hote
