#include "services_natifs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace hote {

namespace {
QColor melange(const QColor& dessus, const QColor& dessous, qreal part) {
    return QColor::fromRgbF(float(dessus.redF() * part + dessous.redF() * (1 - part)),
                            float(dessus.greenF() * part + dessous.greenF() * (1 - part)),
                            float(dessus.blueF() * part + dessous.blueF() * (1 - part)));
}
}  // namespace

QPalette paletteSelecteurFichier(QPalette p) {
    // The chooser is a window of its own, in Qt's own style: a translucent colour of the
    // application's palette (the disabled button's fill) is drawn there as its opaque base, a dark
    // fill under dark text. Every colour is made opaque over the window colour first.
    for (auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor fond = p.color(groupe, QPalette::Window);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = QPalette::ColorRole(r);
            const QColor c = p.color(groupe, role);
            if (c.alpha() < 255) p.setColor(groupe, role, melange(c, fond, c.alphaF()));
        }
    }
    // Its default button is disabled until a file is chosen, and must still be read: its text is
    // dimmed less than the application's disabled texts.
    p.setColor(QPalette::Disabled, QPalette::ButtonText,
               melange(p.color(QPalette::Active, QPalette::ButtonText), p.color(QPalette::Disabled, QPalette::Button), 0.72));
    return p;
}

moteur::Service serviceSelecteurFichier(QWidget* parent) {
    QPointer<QWidget> fenetre = parent;
    return [fenetre](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        const QVariantMap args = arguments.toMap();
        auto* dialogue = new QFileDialog(fenetre);
        dialogue->setAttribute(Qt::WA_DeleteOnClose);
        dialogue->setPalette(paletteSelecteurFichier(dialogue->palette()));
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
