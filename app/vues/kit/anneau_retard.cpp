#include "vues/kit/anneau_retard.h"

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/progression.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

constexpr int kMarge = 16;
constexpr int kDiametre = 20;
// How often a behind screen is looked at: deliveries and results reach it at no fixed moment.
constexpr int kIntervalleMs = 30;

}  // namespace

AnneauRetard::AnneauRetard(BaseDeDonnees& base, QWidget* ecran) : QWidget(ecran), base_(&base) {
    setObjectName(QStringLiteral("anneauRetard"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    auto* anneau = new IndicateurProgression(this, kDiametre);
    // Its own rule decides when it goes, not a failed computation's.
    anneau->setProperty("anneauRetard", true);
    ligne->addWidget(anneau);
    setFixedSize(kDiametre, kDiametre);
    ecran->installEventFilter(this);
    minuterie_.setInterval(kIntervalleMs);
    connect(&minuterie_, &QTimer::timeout, this, [this] { verifier(); });
}

void AnneauRetard::montrer() {
    placer();
    show();
    raise();
    calmes_ = 0;
    minuterie_.start();
}

bool AnneauRetard::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == parent() && evenement->type() == QEvent::Resize) placer();
    return QWidget::eventFilter(objet, evenement);
}

void AnneauRetard::placer() { move(parentWidget()->width() - width() - kMarge, kMarge); }

void AnneauRetard::verifier() {
    QWidget* ecran = parentWidget();
    if (!ecran->isVisible()) {
        // Hidden again: shown next time only if it is still behind then.
        minuterie_.stop();
        hide();
        return;
    }
    const bool enRetard = !base_ || base_->livraisonsEnRetard(ecran) || CalculArrierePlan::enCoursSous(ecran);
    // Current twice in a row: a screen may ask for its computation just after its delivery.
    calmes_ = enRetard ? 0 : calmes_ + 1;
    if (calmes_ < 2 && base_) return;
    minuterie_.stop();
    hide();
}
