// The native services the desktop program registers on the engine's channels.
#pragma once

#include "moteur.h"

#include <QPalette>

class QWidget;

namespace hote {

// File chooser: "ouvrir" {extensions: [text]} and "enregistrer" {titre, nomPropose, extensions}; answers a path
// or nothing when cancelled. Dialogs open in the Documents folder, without a nested event loop.
moteur::Service serviceSelecteurFichier(QWidget* parent);
// The application's palette as the chooser draws it: opaque colours, readable disabled buttons.
QPalette paletteSelecteurFichier(QPalette palette);
// Preferences store over a QSettings file: "lireTout" answers a map; "definirEntier",
// "definirBooleen", "definirTexte", "definirListe" {cle, valeur} and "supprimer" {cle} answer true
// once written, false when the store could not be written.
moteur::Service servicePreferences(const QString& cheminFichier);
// URL opener: "ouvrir" {url}; answers whether the system accepted it.
moteur::Service serviceUrl();

void enregistrerServicesNatifs(moteur::Moteur& moteur, QWidget* fenetre);

}  // namespace hote
