// Showing a screen again: its deliveries resume, and when it missed a write while hidden the
// kit's ring (AnneauRetard) turns until it is current again.
#pragma once

class BaseDeDonnees;
class QWidget;

// Resumes the deliveries of `ecran` (BaseDeDonnees::suspendreLivraisons) and, when it missed a
// write while hidden, shows the ring until the screen is current again.
void reprendreEcran(BaseDeDonnees& base, QWidget* ecran);
