#include "vues/kit/calcul_arriere_plan.h"

#include "l10n/langue.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtGlobal>
#include <exception>

namespace {

std::atomic<int> attente{0};

// Every computation alive; they live and go on the interface thread.
QSet<const CalculArrierePlan*>& calculs() {
    static QSet<const CalculArrierePlan*> tous;
    return tous;
}

// Lives on the interface thread with the application; its pool's one thread runs the computations
// and hands each result back through it. The pool waits for the running one when it goes.
class Relais : public QObject {
public:
    explicit Relais(QObject* parent) : QObject(parent) {
        pool.setMaxThreadCount(1);
        pool.setObjectName(QStringLiteral("calculs des écrans"));
    }
    ~Relais() override {
        pool.clear();
        pool.waitForDone();
    }
    QThreadPool pool;
};

Relais* relais() {
    static QPointer<Relais> r;
    if (!r) r = new Relais(QCoreApplication::instance());
    return r;
}

void journaliser(std::exception_ptr erreur) {
    try {
        if (erreur) std::rethrow_exception(erreur);
    } catch (const std::exception& e) {
        qWarning("calcul d'écran en échec : %s", e.what());
    } catch (...) {
        qWarning("calcul d'écran en échec");
    }
}

// The message over the whole screen, in place of figures that could not be computed; it follows
// the screen's size and the language.
class PanneauEchec : public QLabel {
public:
    explicit PanneauEchec(QWidget* ecran) : QLabel(ecran) {
        setObjectName(QStringLiteral("echecCalcul"));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setMargin(32);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, schema().surface);
        p.setColor(QPalette::WindowText, schema().surSurfaceVariante);
        setPalette(p);
        traduire();
        connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { traduire(); });
        ecran->installEventFilter(this);
        setGeometry(ecran->rect());
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == parent() && evenement->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return QLabel::eventFilter(objet, evenement);
    }

private:
    void traduire() { setText(catalogueActif().catalogue().calculEchec()); }
};

}  // namespace

CalculArrierePlan::CalculArrierePlan(QObject* parent) : QObject(parent) { calculs().insert(this); }

CalculArrierePlan::~CalculArrierePlan() { calculs().remove(this); }

int CalculArrierePlan::enAttente() { return attente.load(); }

bool CalculArrierePlan::enCoursSous(const QObject* zone) {
    for (const CalculArrierePlan* c : std::as_const(calculs())) {
        if (!c->enCours()) continue;
        for (const QObject* o = c->parent(); o; o = o->parent())
            if (o == zone) return true;
    }
    return false;
}

void CalculArrierePlan::signalerEchec(std::exception_ptr erreur) {
    journaliser(erreur);
    enEchec_ = true;
    auto* ecran = qobject_cast<QWidget*>(parent());
    if (!ecran) return;
    if (!panneauEchec_) panneauEchec_ = new PanneauEchec(ecran);
    panneauEchec_->setGeometry(ecran->rect());
    panneauEchec_->show();
    panneauEchec_->raise();
    // Nothing is coming any more: a ring left turning would say otherwise.
    for (IndicateurProgression* anneau : ecran->findChildren<IndicateurProgression*>()) {
        if (anneau->isHidden() || anneau->property("anneauRetard").toBool()) continue;
        anneau->hide();
        anneauxArretes_.append(anneau);
    }
}

void CalculArrierePlan::effacerEchec() {
    if (!enEchec_) return;
    enEchec_ = false;
    if (panneauEchec_) panneauEchec_->hide();
    for (const QPointer<QWidget>& anneau : std::as_const(anneauxArretes_))
        if (anneau) anneau->show();
    anneauxArretes_.clear();
}

void CalculArrierePlan::lancer(quint64 numero, std::function<std::function<void()>()> travail) {
    attente.fetch_add(1);
    Relais* r = relais();
    QPointer<CalculArrierePlan> moi = this;
    r->pool.start([r, moi, numero, travail = std::move(travail)]() mutable {
        std::function<void()> fin;
        std::exception_ptr erreur;
        // Whatever a computation throws stays here: nothing of it may end the program.
        try {
            fin = travail();
        } catch (...) {
            erreur = std::current_exception();
        }
        QMetaObject::invokeMethod(
            r,
            [moi, numero, fin = std::move(fin), erreur]() mutable {
                attente.fetch_sub(1);
                // Only the latest request of a screen that still exists is shown.
                if (!moi || moi->demande_ != numero) return;
                moi->rendu_ = numero;
                if (erreur) {
                    moi->signalerEchec(erreur);
                    return;
                }
                if (!fin) return;
                moi->effacerEchec();
                try {
                    fin();
                } catch (...) {
                    if (moi) moi->signalerEchec(std::current_exception());
                }
            },
            Qt::QueuedConnection);
    });
}
