#include "vues/kit/calcul_arriere_plan.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtGlobal>
#include <exception>

namespace {

std::atomic<int> attente{0};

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

}  // namespace

CalculArrierePlan::CalculArrierePlan(QObject* parent) : QObject(parent) {}

int CalculArrierePlan::enAttente() { return attente.load(); }

void CalculArrierePlan::lancer(quint64 numero, std::function<std::function<void()>()> travail) {
    attente.fetch_add(1);
    Relais* r = relais();
    QPointer<CalculArrierePlan> moi = this;
    r->pool.start([r, moi, numero, travail = std::move(travail)]() mutable {
        std::function<void()> fin;
        try {
            fin = travail();
        } catch (const std::exception& e) {
            qWarning("calcul d'écran en échec : %s", e.what());
        }
        QMetaObject::invokeMethod(
            r,
            [moi, numero, fin = std::move(fin)] {
                attente.fetch_sub(1);
                // Only the latest request of a screen that still exists is shown.
                if (!moi || moi->demande_ != numero) return;
                moi->rendu_ = numero;
                if (fin) fin();
            },
            Qt::QueuedConnection);
    });
}
