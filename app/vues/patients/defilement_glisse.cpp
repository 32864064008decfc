#include "vues/patients/defilement_glisse.h"

#include <algorithm>
#include <cmath>

namespace defilement_glisse {

double vitesse(int distance, double secondes) {
    if (distance <= -kBande) return 0;
    double v;
    if (distance <= 0) {
        // Inside the band: from a creep to about twenty lines a second, steeper near the edge.
        const double part = double(kBande + distance) / kBande;
        v = kLente + (kAuBord - kLente) * part * part;
    } else {
        v = kAuBord * std::exp2(std::min(double(distance), 400.0) / kDoublementPx);
    }
    if (auBord(distance)) v *= std::exp2(std::clamp(secondes, 0.0, 60.0) / kDoublementS);
    return std::min(v, kPlafond);
}

}  // namespace defilement_glisse
