// The App library's entry point, run by the engine once the window exists.
#include "interface_moteur.h"

#include <QLabel>

#define SORELVIN_EXPORT extern "C" __attribute__((visibility("default")))

SORELVIN_EXPORT const char* sorelvin_app_identite() { return SORELVIN_APP_IDENTITE_ATTENDUE; }

SORELVIN_EXPORT int sorelvin_app_main(moteur::InterfaceMoteur* moteur) {
    if (!moteur) return 1;
    // Empty root until the start-up sequence lands.
    auto* racine = new QLabel(QStringLiteral("Sorelvin"));
    racine->setAlignment(Qt::AlignCenter);
    moteur->definirRacine(racine);
    return 0;
}
