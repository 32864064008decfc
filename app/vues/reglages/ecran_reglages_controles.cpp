/*
 * Builds and marks the language chips by forwarding to the kit's shared choice chips.
 */
#include "vues/reglages/ecran_reglages_controles.h"

#include "vues/kit/puces.h"

QPushButton* puceReglages(const QString& texte, QWidget* parent) { return puceChoix(texte, parent); }

void marquerPuceReglages(QPushButton* puce, bool choisie) { marquerPuceChoix(puce, choisie); }
