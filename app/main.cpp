// The App library's entry point, run by the engine once the window exists.
#include "interface_moteur.h"
#include "vues/cadre/demarrage.h"

#define SORELVIN_EXPORT extern "C" __attribute__((visibility("default")))

SORELVIN_EXPORT const char* sorelvin_app_identite() { return SORELVIN_APP_IDENTITE_ATTENDUE; }

SORELVIN_EXPORT int sorelvin_app_main(moteur::InterfaceMoteur* moteur) {
    if (!moteur) return 1;
    // The start-up goes on asynchronously; the application appears when it is done.
    demarrer(*moteur);
    return 0;
}
