#include "vues/patients/defilement_glisse.h"

#include <algorithm>
#include <cmath>

namespace defilement_glisse {

int course(int place) { return std::clamp(place, kCourseMin, kCourseMax); }

double vitesse(int distance, int course) {
    if (distance <= -kBande) return 0;
    if (distance <= 0) {
        // Inside the band: from a creep to about twenty lines a second, steeper near the edge.
        const double part = double(kBande + distance) / kBande;
        return kLente + (kAuBord - kLente) * part * part;
    }
    const double part = std::min(1.0, double(distance) / std::max(1, course));
    return kAuBord * std::pow(kPlafond / kAuBord, part);
}

}  // namespace defilement_glisse
