// The engine as the application library sees it. Header only: App includes it but never links
// the engine, so the two deliverables meet only through this interface and the C entry point.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace moteur {

// Names of the channels the desktop program registers and tests replace with fakes.
inline constexpr const char* kCanalSelecteurFichier = "sorelvin/selecteur_fichier";
inline constexpr const char* kCanalPreferences = "sorelvin/preferences";
inline constexpr const char* kCanalUrl = "sorelvin/url";

// The answer of a channel; a null QVariant means "nothing" (a cancelled chooser, an unknown
// method). Always called later, on the interface thread, never inside invoquer().
using Reponse = std::function<void(const QVariant& resultat)>;

class Canal {
public:
    virtual ~Canal() = default;
    virtual void invoquer(const QString& methode, const QVariant& arguments, Reponse reponse) = 0;
};

// Called for each quit request; the application answers later with true (exit) or false (cancel).
using GestionnaireSortie = std::function<void(std::function<void(bool sortir)> repondre)>;

class InterfaceMoteur {
public:
    virtual ~InterfaceMoteur() = default;
    // Puts the application's root widget in the window, replacing the previous one.
    virtual void definirRacine(QWidget* racine) = 0;
    virtual void definirGestionnaireSortie(GestionnaireSortie gestionnaire) = 0;
    virtual Canal& canal(const QString& nom) = 0;
};

}  // namespace moteur

// The two symbols the engine resolves in the App library.
#define SORELVIN_APP_IDENTITE "sorelvin_app_identite"
#define SORELVIN_APP_ENTREE "sorelvin_app_main"
#define SORELVIN_APP_IDENTITE_ATTENDUE "Sorelvin App 1"
extern "C" {
using FonctionIdentiteApp = const char* (*)();
using FonctionEntreeApp = int (*)(moteur::InterfaceMoteur*);
}
