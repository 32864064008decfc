// How fast the patient list scrolls while a quote is carried toward its top or bottom edge. Inside
// a band along the edge it creeps, so that a header near the edge can be reached; past the edge it
// doubles with every few pixels, and held at the edge or past it, it doubles again every fraction
// of a second, up to a ceiling: the far end of a 10,000-patient list (about two million pixels) is
// reached in a few seconds even where the screen's edge stops the pointer at the list's own.
// Coming back inside the band brings the creep back at once.
#pragma once

namespace defilement_glisse {

inline constexpr int kBande = 32;          // pixels inside the edge where the list starts to move
inline constexpr int kBordTemps = 4;       // this close to the edge or past it, the held time counts
inline constexpr double kLente = 120;      // pixels per second where the band starts
inline constexpr double kAuBord = 1000;    // at the edge
inline constexpr double kDoublementPx = 20;     // past the edge, twice as fast every this many pixels
inline constexpr double kDoublementS = 0.6;     // held at the edge, twice as fast every this many seconds
inline constexpr double kPlafond = 1'500'000;   // pixels per second

// `distance`: the pointer's distance past the edge, in pixels (negative inside the list, 0 on its
// last row of pixels); `secondes`: how long it has been held within kBordTemps of the edge or past
// it. The speed in pixels per second, 0 outside the band.
double vitesse(int distance, double secondes);

// Whether the held time counts at that distance.
inline bool auBord(int distance) { return distance >= -kBordTemps; }

}  // namespace defilement_glisse
