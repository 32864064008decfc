#include "commun/ecran.h"

#include "l10n/langue.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/theme.h"

#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <ctime>

namespace bench {

namespace {

// The platform is chosen when the application is made, so it is named before.
int& horsEcranParDefaut(int& argc) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// The calling thread's CPU time: it does not run while the thread waits for a core.
qint64 cpuFilNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

ApplicationEcran::ApplicationEcran(int& argc, char** argv) : QApplication(horsEcranParDefaut(argc), argv) {
    appliquerTheme(*this);
    catalogueActif().appliquer(QStringLiteral("fr"), {});
}

ApplicationSondee::ApplicationSondee(int& argc, char** argv) : ApplicationEcran(argc, argv) { horloge_.start(); }

void ApplicationSondee::surveiller(QWidget* ecran) {
    ecran_ = ecran;
    reconstruction_ = maintenant();
    peinture_ = 0;
}

void ApplicationSondee::marquerReconstruction() {
    if (profondeur_ > 0) reconstruitIci_ = true;
    else reconstruction_ = maintenant();
}

namespace {

// A round's two marks: an event posted behind every event of the same priority already queued (the
// widgets' update requests are of low priority), and a zero timer due after those started before it
// (an item view's delayed layout).
class Marque : public QObject {
public:
    bool recue = false;
    bool minuterie = false;
    void lancer() {
        recue = minuterie = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        startTimer(0);
    }
    bool passee() const { return recue && minuterie; }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Timer) {
            killTimer(static_cast<QTimerEvent*>(e)->timerId());
            minuterie = true;
            return true;
        }
        if (e->type() != QEvent::User) return QObject::event(e);
        recue = true;
        return true;
    }
};

}  // namespace

void ApplicationSondee::attendreEcranPose(qint64 jusque) {
    Marque marque;
    for (;;) {
        const quint64 avant = evenementsEcran_;
        marque.lancer();
        while (!marque.passee()) processEvents(QEventLoop::WaitForMoreEvents);
        if (evenementsEcran_ == avant || maintenant() > jusque) return;
    }
}

bool ApplicationSondee::dansEcran(QObject* o) const {
    if (!ecran_ || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    return w == ecran_ || ecran_->isAncestorOf(w);
}

bool ApplicationSondee::notify(QObject* o, QEvent* e) {
    // notify runs on every thread that has events: only the interface thread's are timed.
    if (QThread::currentThread() != thread()) return ApplicationEcran::notify(o, e);
    const bool dedans = dansEcran(o);
    if (dedans) ++evenementsEcran_;
    const bool peinture = e->type() == QEvent::Paint && dedans;
    const bool livraison = livreur_ && o == livreur_ && e->type() == QEvent::MetaCall;
    if (profondeur_ > 0) {
        peintIci_ = peintIci_ || peinture;
        reconstruitIci_ = reconstruitIci_ || livraison;
        ++profondeur_;
        const bool r = ApplicationEcran::notify(o, e);
        --profondeur_;
        return r;
    }
    peintIci_ = peinture;
    reconstruitIci_ = livraison;
    const int calculsAvant = CalculArrierePlan::enAttente();
    const qint64 debut = maintenant();
    const qint64 cpuDebut = cpuFilNs();
    // Read before the event: it may delete its receiver.
    const QEvent::Type type = e->type();
    const char* classe = o->metaObject()->className();
    ++profondeur_;
    const bool r = ApplicationEcran::notify(o, e);
    --profondeur_;
    const qint64 fin = maintenant();
    if (mesurer) {
        pire = std::max(pire, double(fin - debut) / 1e6);
        const double cpu = double(cpuFilNs() - cpuDebut) / 1e6;
        if (cpu > pireCpu) {
            pireCpu = cpu;
            typePireCpu = type;
            classePireCpu = classe;
        }
    }
    if (CalculArrierePlan::enAttente() < calculsAvant) reconstruitIci_ = true;
    if (reconstruitIci_) reconstruction_ = fin;
    else if (peintIci_ && debut >= reconstruction_) peinture_ = fin;
    return r;
}

}  // namespace bench
