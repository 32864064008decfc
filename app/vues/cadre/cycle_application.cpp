/*
 * Keeps one process-wide pointer to the current listener and looks it up for each quit request.
 * The handler given to the engine therefore captures nothing and stays valid when the root window
 * is replaced.
 */
#include "vues/cadre/cycle_application.h"

#include "interface_moteur.h"

namespace {
QPointer<EcouteurCycle>& ecouteur() {
    static QPointer<EcouteurCycle> e;
    return e;
}
}  // namespace

EcouteurCycle::EcouteurCycle(GestionnaireSortie surDemandeSortie, QObject* parent)
    : QObject(parent), gestionnaire_(std::move(surDemandeSortie)) {
    ecouteur() = this;
}

EcouteurCycle::~EcouteurCycle() {
    // A newer listener may already hold the slot; clearing it then would cut that one off.
    if (ecouteur() == this) ecouteur() = nullptr;
}

void EcouteurCycle::demandeSortie(std::function<void(bool)> repondre) {
    if (gestionnaire_) gestionnaire_(std::move(repondre));
    else repondre(true);
}

void EcouteurCycle::brancher(moteur::InterfaceMoteur& moteur) {
    moteur.definirGestionnaireSortie([](std::function<void(bool)> repondre) { transmettre(std::move(repondre)); });
}

void EcouteurCycle::transmettre(std::function<void(bool)> repondre) {
    if (EcouteurCycle* e = ecouteur()) e->demandeSortie(std::move(repondre));
    else repondre(true);
}

EcouteurCycle* EcouteurCycle::courant() { return ecouteur(); }
