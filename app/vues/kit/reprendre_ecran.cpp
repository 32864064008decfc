#include "vues/kit/reprendre_ecran.h"

#include "donnees/base_de_donnees.h"
#include "vues/kit/anneau_retard.h"

void reprendreEcran(BaseDeDonnees& base, QWidget* ecran) {
    if (!ecran) return;
    // Asked before resuming: the held deliveries are handed over as it resumes.
    const bool enRetard = base.livraisonsEnRetard(ecran);
    base.suspendreLivraisons(ecran, false);
    if (!enRetard) return;
    auto* anneau = dynamic_cast<AnneauRetard*>(
        ecran->findChild<QWidget*>(QStringLiteral("anneauRetard"), Qt::FindDirectChildrenOnly));
    if (!anneau) anneau = new AnneauRetard(base, ecran);
    anneau->montrer();
}
