// Arithmetic of the analyses on 64-bit cents and minutes. Real data never comes near the limits,
// but a typed or imported amount can be anything, so sums saturate instead of overflowing.
#pragma once

#include "modeles/outils.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace calcul {

inline qint64 plus(qint64 a, qint64 b) {
    qint64 r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 moins(qint64 a, qint64 b) {
    qint64 r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline void ajouter(qint64& total, qint64 valeur) { total = plus(total, valeur); }

// Nearest whole number, halves away from zero; beyond the range of qint64 the nearest bound, and 0
// for NaN.
inline qint64 arrondi(double valeur) {
    if (const auto r = arrondiEntier(valeur)) return *r;
    if (std::isnan(valeur)) return 0;
    return valeur > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// A fraction as a whole percent, its exact halves rounded up despite their binary form.
inline qint64 pourcent(double fraction) { return arrondi(sansErreurBinaire(fraction * 100)); }

// Up to the next whole number, saturating like arrondi().
inline qint64 plafond(double valeur) { return arrondi(std::ceil(valeur)); }

// Calls f(*devis[i]) for each quote in order, asking for the memory of the ones a few places
// ahead: a period's quotes lie far apart in a large practice's lists, each one a wait on memory
// that the processor can overlap with the work on the quotes before it.
template <typename Pointeurs, typename F>
void pourChaqueDevis(const Pointeurs& devis, F&& f) {
    constexpr qsizetype avance = 8;
    const qsizetype n = devis.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i + avance < n) {
            const char* p = reinterpret_cast<const char*>(devis[i + avance]);
            __builtin_prefetch(p);
            __builtin_prefetch(p + 64);
            __builtin_prefetch(p + 128);
            __builtin_prefetch(p + 192);
        }
        // The acts' text lies apart from its quote: asked for half-way, when the quote asked for
        // earlier has arrived and the text's address reads without a wait.
        if (i + avance / 2 < n) __builtin_prefetch(devis[i + avance / 2]->actes.constData());
        f(*devis[i]);
    }
}
}  // namespace calcul
