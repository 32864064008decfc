// Process-wide switches and the engine the application runs in.
#pragma once

#include <QObject>

namespace moteur {
class InterfaceMoteur;
}

// Shows the payment follow-up, the expenses and the quote form's payment block. Off at start;
// nothing in the interface turns it on.
class ModeV2 : public QObject {
    Q_OBJECT
public:
    static ModeV2& instance();
    bool valeur() const { return valeur_; }
    void definir(bool valeur);

signals:
    void change(bool valeur);

private:
    ModeV2() = default;
    bool valeur_ = false;
};

inline ModeV2& modeV2() { return ModeV2::instance(); }
// The start-up setting that turns modeV2 on: SORELVIN_MODE_V2=1 in the environment. Any other
// value, or none, leaves it as it is.
inline constexpr const char* kVariableModeV2 = "SORELVIN_MODE_V2";
void appliquerModeV2DepuisEnvironnement();

// The engine that runs the application: its channels reach the native services (file chooser,
// preferences, URL opener). Set once by the start-up, before anything uses a channel.
moteur::InterfaceMoteur* moteurApplication();
void definirMoteurApplication(moteur::InterfaceMoteur* moteur);
