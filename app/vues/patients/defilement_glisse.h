// How fast the patient list scrolls while a quote is carried toward its top or bottom edge. Inside
// a band along the edge it creeps, so that a header near the edge can be reached; past the edge the
// speed follows how far past the pointer is, and nothing else: held still, the list keeps its pace,
// and coming back toward the edge slows it at once, so that a patient aimed at is not run past.
// The room past the edge is what lies between the list and the screen's edge: a list that ends near
// the bottom of the screen reaches the same top speed within the few pixels the pointer has there.
#pragma once

namespace defilement_glisse {

inline constexpr int kBande = 32;             // pixels inside the edge where the list starts to move
inline constexpr double kLente = 120;         // pixels per second where the band starts
inline constexpr double kAuBord = 1000;       // at the edge
inline constexpr double kPlafond = 500'000;   // at the end of the room: a 10,000-patient list in seconds
inline constexpr int kCourseMin = 16;         // the room counted, whatever the screen leaves
inline constexpr int kCourseMax = 200;        // and at most

// The room past the edge that the speed spreads over, for `place` pixels between the list's edge
// and the screen's.
int course(int place);

// `distance`: the pointer's distance past the edge, in pixels (negative inside the list, 0 on its
// last row of pixels); `course`: the room past the edge (course()). The speed in pixels per second,
// 0 outside the band: from a creep to kAuBord across the band, then growing by the same factor with
// every pixel past the edge, to kPlafond at the end of the room.
double vitesse(int distance, int course);

}  // namespace defilement_glisse
