/*
 * Asks the engine for a file path and shows a screen's failed live reads with a way to retry them.
 * The chooser turns the engine's reply into a Choix and drops it if the screen has gone.
 * EchecLecture keeps one entry per subscription, keyed by its address; each delivery updates the
 * entry's flag, and the line is visible while at least one flag is set.
 */
#include "vues/kit/attente.h"

#include "config.h"
#include "interface_moteur.h"
#include "l10n/langue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <vector>

void choisirFichier(QWidget* ecran, const QString& methode, const QVariantMap& arguments,
                    std::function<void(Choix, const QString&)> fin) {
    QPointer<QWidget> garde = ecran;
    moteur::InterfaceMoteur* m = moteurApplication();
    if (!m) {
        // Queued so that the caller has returned before fin runs, just as with a real answer.
        QMetaObject::invokeMethod(
            ecran, [garde, fin] { if (garde) fin(Choix::impossible, {}); }, Qt::QueuedConnection);
        return;
    }
    m->canal(QString::fromLatin1(moteur::kCanalSelecteurFichier))
        .invoquer(methode, arguments, [garde, fin](const QVariant& reponse) {
            if (!garde) return;
            // Only a string counts as a path: any other reply becomes an empty one and is treated
            // as a cancellation, not as a failure.
            const QString chemin = reponse.typeId() == QMetaType::QString ? reponse.toString() : QString();
            if (chemin.isEmpty()) fin(Choix::annule, {});
            else fin(Choix::chemin, chemin);
        });
}


EchecLecture::EchecLecture(QWidget* ecran, QBoxLayout* colonne, int position) : QFrame(ecran) {
    setObjectName(QStringLiteral("echecLecture"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, schema().conteneurErreur);
    p.setColor(QPalette::WindowText, schema().surSurface);
    setPalette(p);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(16, 8, 16, 8);
    ligne->setSpacing(16);
    texte_ = new QLabel(this);
    texte_->setObjectName(QStringLiteral("texteEchecLecture"));
    texte_->setTextFormat(Qt::PlainText);
    texte_->setWordWrap(true);
    ligne->addWidget(texte_, 1);
    reessayer_ = boutonContour(QString(), this);
    reessayer_->setObjectName(QStringLiteral("reessayerLecture"));
    ligne->addWidget(reessayer_, 0, Qt::AlignVCenter);
    connect(reessayer_, &QPushButton::clicked, this, [this] { reessayer(); });
    traduire();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { traduire(); });
    // The screen's layout must already be set for this fallback. If it is not a box layout the
    // cast gives null, and the line is left out of any layout.
    if (!colonne) colonne = qobject_cast<QBoxLayout*>(ecran->layout());
    if (colonne) colonne->insertWidget(position, this);
    hide();
}

bool EchecLecture::enEchec() const {
    for (const auto& [abonnement, lecture] : lectures_)
        if (lecture.enEchec) return true;
    return false;
}

void EchecLecture::noter(const Abonnement* abonnement, bool ok) {
    const auto it = lectures_.find(abonnement);
    // A delivery for a subscription that has been forgotten is ignored, so it cannot bring the
    // line back.
    if (it == lectures_.end()) return;
    it->second.enEchec = !ok;
    actualiser();
}

void EchecLecture::oublier(Abonnement& abonnement) {
    abonnement.annuler();
    lectures_.erase(&abonnement);
    actualiser();
}

void EchecLecture::reessayer() {
    // Subscribing again may deliver at once: the failed ones are collected first.
    std::vector<std::function<void()>> aRelire;
    // The functions are copied, since a delivery may reach a screen callback that changes
    // lectures_ while they run. Flags stay set until a result arrives, which keeps the line
    // visible during the retry.
    for (const auto& [abonnement, lecture] : lectures_)
        if (lecture.enEchec) aRelire.push_back(lecture.abonner);
    for (const auto& abonner : aRelire) abonner();
}

void EchecLecture::actualiser() { setVisible(enEchec()); }

void EchecLecture::traduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    texte_->setText(l.lectureEchouee());
    reessayer_->setText(l.reessayerLecture());
    reessayer_->setAccessibleName(l.reessayerLecture());
}
