// The test engine: the real engine with fake native services on the same channel names, so that
// no test opens a native dialog, touches the user's preferences or starts a browser.
#pragma once

#include "moteur.h"

#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>
#include <deque>
#include <functional>

namespace test {

// Runs the event loop until `condition` holds or `delaiMs` has passed; answers the condition.
bool attendre(const std::function<bool()>& condition, int delaiMs = 5000);

// Runs the event loop until what it holds queued now has been handled (layouts, repaints, queued
// calls, the continuations of futures already done, deferred deletes) and what that queued in
// turn: a marker posted behind them at the lowest priority has come back, twice. Timers and other
// threads' work are not covered: wait on what they bring.
bool traiterEnAttente(int delaiMs = 5000);

// Whether `widget` holds the keyboard focus, waiting a little for it. Under a loaded offscreen run
// the window may not be active yet: the widget its window will give focus to counts then.
bool aLeFocus(QWidget* widget, int delaiMs = 2000);

class FauxPreferences {
public:
    QVariantMap valeurs;
    int ecritures = 0;
    bool echouer = false;  // every write answers false
    moteur::Service service();
};

class FauxSelecteurFichier {
public:
    struct Appel {
        QString methode;
        QVariantMap arguments;
    };
    // The answers to give, in order; an empty text means "cancelled". Empty queue: cancelled.
    std::deque<QString> reponses;
    QList<Appel> appels;
    moteur::Service service();
};

class FauxOuvreurUrl {
public:
    QStringList ouvertes;
    moteur::Service service();
};

class MoteurTest {
public:
    MoteurTest();
    moteur::Moteur& moteur() { return moteur_; }
    moteur::InterfaceMoteur& interface() { return moteur_; }
    int sorties = 0;  // how many times the engine exited
    FauxPreferences preferences;
    FauxSelecteurFichier selecteur;
    FauxOuvreurUrl urls;

private:
    moteur::Moteur moteur_;
};

}  // namespace test
