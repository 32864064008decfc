/*
 * Pumps the Qt event loop for tests and answers the engine's service calls from memory. The other
 * waits are built on attendre, so they share its polling and time limit. Each fake's service()
 * returns a closure over the fake itself, which replies before returning and records the calls in
 * public fields that tests read or preset.
 */
#include "moteur_test.h"

#include <QThread>

namespace test {

bool attendre(const std::function<bool()>& condition, int delaiMs) {
    QElapsedTimer minuteur;
    minuteur.start();
    while (!condition()) {
        // Checked only after the condition has failed, so a condition that already holds succeeds
        // even with a zero delay, without running any event.
        if (minuteur.elapsed() > delaiMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deferred deletes queued when no outer loop is running, so
        // deleteLater objects would otherwise outlive the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pace of the polling: the condition may be another thread's, which posts nothing.
        QThread::usleep(200);
    }
    return true;
}

namespace {

const QEvent::Type kMarqueur = QEvent::Type(QEvent::registerEventType());

class Marqueur : public QObject {
public:
    bool recu = false;
    bool event(QEvent* e) override {
        if (e->type() != kMarqueur) return QObject::event(e);
        recu = true;
        return true;
    }
};

}  // namespace

bool traiterEnAttente(int delaiMs) {
    for (int tour = 0; tour < 2; ++tour) {
        Marqueur marqueur;
        // Qt owns the posted event; on a timeout, destroying the marker also removes it from the
        // queue.
        QCoreApplication::postEvent(&marqueur, new QEvent(kMarqueur), Qt::LowEventPriority);
        if (!attendre([&] { return marqueur.recu; }, delaiMs)) return false;
    }
    return true;
}

bool aLeFocus(QWidget* widget, int delaiMs) {
    return attendre([widget] { return widget->hasFocus() || widget->window()->focusWidget() == widget; }, delaiMs);
}

moteur::Service FauxPreferences::service() {
    return [this](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        const QVariantMap args = arguments.toMap();
        const QString cle = args.value(QStringLiteral("cle")).toString();
        if (methode == QLatin1String("lireTout")) {
            reponse(valeurs);
            return;
        }
        // Counted before the failure check: with echouer set, ecritures goes from 0 to 1 while
        // valeurs stays unchanged.
        ++ecritures;
        if (echouer) {
            reponse(false);
            return;
        }
        if (methode == QLatin1String("supprimer")) valeurs.remove(cle);
        else valeurs.insert(cle, args.value(QStringLiteral("valeur")));
        reponse(true);
    };
}

moteur::Service FauxSelecteurFichier::service() {
    return [this](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        appels.append({methode, arguments.toMap()});
        QString chemin;
        if (!reponses.empty()) {
            chemin = reponses.front();
            reponses.pop_front();
        }
        reponse(chemin.isEmpty() ? QVariant() : QVariant(chemin));
    };
}

moteur::Service FauxOuvreurUrl::service() {
    return [this](const QString&, const QVariant& arguments, moteur::Reponse reponse) {
        ouvertes << arguments.toMap().value(QStringLiteral("url")).toString();
        reponse(true);
    };
}

// The closures point into this object; moteur_ is declared last, so it is destroyed before the
// fakes they use.
MoteurTest::MoteurTest() {
    moteur_.enregistrerService(moteur::kCanalPreferences, preferences.service());
    moteur_.enregistrerService(moteur::kCanalSelecteurFichier, selecteur.service());
    moteur_.enregistrerService(moteur::kCanalUrl, urls.service());
    moteur_.definirActionSortie([this] { ++sorties; });
}

}  // namespace test
