// A screen shown again after it missed writes shows old figures until its fresh deliveries have
// arrived and its background computations are done: meanwhile the kit's small progress ring turns
// in its top right corner, so that nobody takes them for current.
#pragma once

class BaseDeDonnees;
class QWidget;

// Resumes the deliveries of `ecran` (BaseDeDonnees::suspendreLivraisons) and, when it missed a
// write while hidden, shows the ring until the screen is current again.
void reprendreEcran(BaseDeDonnees& base, QWidget* ecran);
