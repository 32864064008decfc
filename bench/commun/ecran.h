// The application of the screen benchmarks: offscreen unless a platform is named, with the
// program's theme, in French.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace bench {

class ApplicationEcran : public QApplication {
public:
    ApplicationEcran(int& argc, char** argv);
};

// Watches the interface thread alone (the database worker's events are not its own): the longest
// outermost event while `mesurer` is set and, for the screen watched, when it last took in new
// data and when it was painted after that. A rebuild step is an event in which a probe called
// marquerReconstruction (a delivery seen by a probe on the screen's own query) or in which a
// screen's background computation was handed over.
class ApplicationSondee : public ApplicationEcran {
public:
    ApplicationSondee(int& argc, char** argv);
    bool notify(QObject* o, QEvent* e) override;

    // Nanoseconds on the probe's clock (any thread may read it).
    qint64 maintenant() const { return horloge_.nsecsElapsed(); }

    // Every paint of `ecran` or of a widget inside it is the screen's.
    void surveiller(QWidget* ecran);
    // Inside an event: that event is a rebuild step. Outside: a rebuild step now.
    void marquerReconstruction();
    // Every queued call to `objet` is a rebuild step as well (a screen shown takes its held
    // deliveries), or none.
    void reconstructionsPar(QObject* objet) { livreur_ = objet; }

    // The end of the latest rebuild step, and of the latest event in which the screen was painted
    // that began after it (0: none yet).
    qint64 derniereReconstruction() const { return reconstruction_; }
    qint64 peintureApresReconstruction() const { return peinture_ > reconstruction_ ? peinture_ : 0; }
    // Runs the loop in rounds, each behind every posted event and due zero timer queued before it,
    // until a round in which no event reached the screen, or until `jusque` on the probe's clock: a
    // first paint after a rebuild may show only part of it (the cards, the count), the rest
    // following from a layout timer, a posted request or an update it set off.
    void attendreEcranPose(qint64 jusque);

    bool mesurer = false;
    // While `mesurer`: the longest outermost event's wall time, and the most CPU time the
    // interface thread spent in one outermost event. On a shared machine the wall time also holds
    // the time the thread waited for a core; the CPU time is the program's own work alone. ms.
    double pire = 0;
    double pireCpu = 0;
    // The event that took the most CPU time: its type and its receiver's class.
    QEvent::Type typePireCpu = QEvent::None;
    const char* classePireCpu = "";

private:
    bool dansEcran(QObject* o) const;

    QElapsedTimer horloge_;
    QPointer<QWidget> ecran_;
    QObject* livreur_ = nullptr;
    int profondeur_ = 0;
    bool peintIci_ = false;
    quint64 evenementsEcran_ = 0;  // events delivered to the screen or inside it, at any depth
    bool reconstruitIci_ = false;
    qint64 reconstruction_ = 0;
    qint64 peinture_ = 0;
};

}  // namespace bench
