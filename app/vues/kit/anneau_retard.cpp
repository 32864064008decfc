#include "vues/kit/anneau_retard.h"

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/progression.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kMarge = 16;
constexpr int kDiametre = 20;
// How often a behind screen is looked at: deliveries and results reach it at no fixed moment.
constexpr int kIntervalleMs = 30;

class AnneauRetard : public QWidget {
public:
    AnneauRetard(BaseDeDonnees& base, QWidget* ecran) : QWidget(ecran), base_(&base) {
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

    void montrer() {
        placer();
        show();
        raise();
        calmes_ = 0;
        minuterie_.start();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == parent() && evenement->type() == QEvent::Resize) placer();
        return QWidget::eventFilter(objet, evenement);
    }

private:
    void placer() { move(parentWidget()->width() - width() - kMarge, kMarge); }

    void verifier() {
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

    QPointer<BaseDeDonnees> base_;
    QTimer minuterie_;
    int calmes_ = 0;
};

}  // namespace

void reprendreEcran(BaseDeDonnees& base, QWidget* ecran) {
    if (!ecran) return;
    // Asked before resuming: the held deliveries are handed over as it resumes.
    const bool enRetard = base.livraisonsEnRetard(ecran);
    base.suspendreLivraisons(ecran, false);
    if (!enRetard) return;
    auto* anneau = dynamic_cast<AnneauRetard*>(
        ecran->findChild<QWidget*>(QStringLiteral("anneauRetard"), Qt::FindDirectChildrenOnly));
    if (!anneau) anneau = new AnneauRetard(base, ecran);
    anneau->montrer();
}
