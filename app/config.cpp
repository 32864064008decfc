/*
 * Holds a process-wide switch that signals its changes and a pointer to the engine, null until set
 * and never deleted here.
 */
#include "config.h"

ModeV2& ModeV2::instance() {
    static ModeV2 instance;
    return instance;
}

void ModeV2::definir(bool valeur) {
    if (valeur_ == valeur) return;
    // Stored before the signal, so a slot calling valeur() reads the new value.
    valeur_ = valeur;
    emit change(valeur);
}

void appliquerModeV2DepuisEnvironnement() {
    if (qEnvironmentVariable(kVariableModeV2) == QLatin1String("1")) modeV2().definir(true);
}

namespace {
moteur::InterfaceMoteur* moteurCourant = nullptr;
}

moteur::InterfaceMoteur* moteurApplication() { return moteurCourant; }
void definirMoteurApplication(moteur::InterfaceMoteur* moteur) { moteurCourant = moteur; }
