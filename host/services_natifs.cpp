#include "services_natifs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QTreeView>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace hote {

namespace {
QColor melange(const QColor& dessus, const QColor& dessous, qreal part) {
    return QColor::fromRgbF(float(dessus.redF() * part + dessous.redF() * (1 - part)),
                            float(dessus.greenF() * part + dessous.greenF() * (1 - part)),
                            float(dessus.blueF() * part + dessous.blueF() * (1 - part)));
}
// The program writes its dates day first, dd/MM/yyyy, in every language; the chooser's too.
QString texteDate(const QDateTime& quand) { return quand.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

// Qt's file list writes sizes and dates in the system's locale (the environment's, English when
// it names none); the chooser speaks the language the application chose, whose locale it makes the
// default, and writes its dates as the program does.
class ModeleListeFichiers : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && (index.column() == kColonneTaille || index.column() == kColonneDate))
            if (auto* fichiers = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == kColonneDate)
                    return texteDate(fichiers->lastModified(source));
                if (!fichiers->isDir(source)) return QLocale().formattedDataSize(fichiers->size(source));
            }
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int kColonneTaille = 1;
    static constexpr int kColonneDate = 3;
};

// Qt sizes the list's columns after English samples: each is widened to its title, to a long size
// or date of the locale, and to what the folder's rows show (the file types, once it is read).
void elargirColonnes(QFileDialog* dialogue) {
    auto* vue = dialogue->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!vue) return;
    QHeaderView* entete = vue->header();
    const QFontMetrics mesure(vue->font());
    const int marge = 2 * vue->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, entete) + 8;
    const QString exemples[] = {QString(), QLocale().formattedDataSize(999'900'000), QString(),
                                texteDate(QDateTime(QDate(2026, 12, 28), QTime(23, 58)))};
    const QAbstractItemModel* modele = vue->model();
    for (int colonne = 1; colonne < entete->count() && colonne < 4; ++colonne) {
        int voulue = qMax(entete->sectionSizeHint(colonne), mesure.horizontalAdvance(exemples[colonne]) + marge);
        for (int ligne = 0; modele && ligne < modele->rowCount(vue->rootIndex()) && ligne < 500; ++ligne)
            voulue = qMax(voulue, mesure.horizontalAdvance(modele->index(ligne, colonne, vue->rootIndex()).data().toString()) + marge);
        if (entete->sectionSize(colonne) < voulue) entete->resizeSection(colonne, voulue);
    }
}

// Once laid out: the dialog wide enough to show every column beside its side panel, within the
// screen.
void elargirDialogue(QFileDialog* dialogue) {
    auto* vue = dialogue->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!vue) return;
    const int largeur = vue->header()->length() + (dialogue->width() - vue->viewport()->width()) + 4;
    const QScreen* ecran = dialogue->screen();
    const int borne = ecran ? ecran->availableGeometry().width() - 40 : largeur;
    const int avant = dialogue->width();
    if (avant >= largeur) return;
    dialogue->resize(qMin(largeur, borne), dialogue->height());
    // Grown on both sides, it stays centred over the window.
    dialogue->move(dialogue->x() - (dialogue->width() - avant) / 2, dialogue->y());
}

// The chooser of the program: replacing a file that exists is asked in the program's own look
// (round buttons, the filled one the main), the safe answer first and with the keyboard on it, so
// that Enter keeps the file.
class SelecteurFichier : public QFileDialog {
public:
    explicit SelecteurFichier(QWidget* parent) : QFileDialog(parent) { setOption(QFileDialog::DontConfirmOverwrite); }

    void accept() override {
        const QString chemin = selectedFiles().value(0);
        if (acceptMode() != QFileDialog::AcceptSave || remplacementAccorde_ == chemin || chemin.isEmpty() ||
            !QFileInfo(chemin).isFile()) {
            QFileDialog::accept();
            return;
        }
        demanderRemplacement(chemin);
    }

private:
    void demanderRemplacement(const QString& chemin) {
        auto* question = new QDialog(this);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setWindowTitle(windowTitle());
        question->setPalette(palette());
        question->setWindowModality(Qt::WindowModal);
        const QPalette& p = palette();
        auto* colonne = new QVBoxLayout(question);
        colonne->setContentsMargins(24, 24, 24, 24);
        colonne->setSpacing(24);
        auto* texte = new QLabel(question);
        texte->setTextFormat(Qt::PlainText);
        texte->setWordWrap(true);
        texte->setText(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                           .arg(QFileInfo(chemin).fileName()));
        colonne->addWidget(texte);
        auto* ligne = new QHBoxLayout;
        ligne->setSpacing(8);
        ligne->addStretch(1);
        auto* garder = new QPushButton(QCoreApplication::translate("QPlatformTheme", "No"), question);
        garder->setObjectName(QStringLiteral("garderFichier"));
        auto* remplacer = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Yes"), question);
        remplacer->setObjectName(QStringLiteral("remplacerFichier"));
        const QString forme = QStringLiteral("min-height: 40px; border-radius: 20px; font-weight: 600; padding: 0 20px;");
        garder->setStyleSheet(QStringLiteral("QPushButton { %1 background: transparent; color: %2; border: none; }"
                                             "QPushButton:focus, QPushButton:hover { background: %3; }")
                                  .arg(forme, p.color(QPalette::Highlight).name(),
                                       melange(p.color(QPalette::Highlight), p.color(QPalette::Window), 0.14).name()));
        remplacer->setStyleSheet(QStringLiteral("QPushButton { %1 background: %2; color: %3; border: none; }"
                                                "QPushButton:focus, QPushButton:hover { background: %4; }")
                                     .arg(forme, p.color(QPalette::Highlight).name(), p.color(QPalette::HighlightedText).name(),
                                          p.color(QPalette::Highlight).lighter(110).name()));
        garder->setAutoDefault(true);
        garder->setDefault(true);
        ligne->addWidget(garder);
        ligne->addWidget(remplacer);
        colonne->addLayout(ligne);
        QObject::connect(garder, &QPushButton::clicked, question, &QDialog::reject);
        QObject::connect(remplacer, &QPushButton::clicked, question, [this, question, chemin] {
            question->accept();
            remplacementAccorde_ = chemin;
            accept();
        });
        question->open();
        garder->setFocus(Qt::OtherFocusReason);
    }

    QString remplacementAccorde_;
};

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
        auto* dialogue = new SelecteurFichier(fenetre);
        dialogue->setAttribute(Qt::WA_DeleteOnClose);
        dialogue->setPalette(paletteSelecteurFichier(dialogue->palette()));
        dialogue->setLocale(QLocale());
        dialogue->setProxyModel(new ModeleListeFichiers(dialogue));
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
        elargirColonnes(dialogue);
        dialogue->open();
        elargirDialogue(dialogue);
        // The rows come later, read by another thread: the columns and the dialog follow them.
        if (auto* fichiers = dialogue->findChild<QFileSystemModel*>()) {
            QPointer<QFileDialog> garde = dialogue;
            QObject::connect(fichiers, &QFileSystemModel::directoryLoaded, dialogue, [garde] {
                QMetaObject::invokeMethod(garde, [garde] {
                    if (!garde) return;
                    elargirColonnes(garde);
                    elargirDialogue(garde);
                }, Qt::QueuedConnection);
            });
        }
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
