// The seeded generator that picks among alternative wordings of the advice. The algorithm is fixed
// and written out here so that one seed gives the same draws on every platform and compiler
// (standard distributions differ between libraries, so none is used).
#pragma once

#include <QtGlobal>
#include <cstdint>

// SplitMix64 (Steele, Lea and Flood, 2014), in explicit 64-bit unsigned arithmetic:
//   etat += 0x9E3779B97F4A7C15
//   z = etat
//   z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//   z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//   resultat = z ^ (z >> 31)
// A signed seed is taken as its two's-complement 64-bit pattern.
class GenerateurTirages {
public:
    explicit GenerateurTirages(qint64 graine) : etat_(static_cast<std::uint64_t>(graine)) {}

    // The next 64-bit output of the sequence.
    std::uint64_t suivant() {
        etat_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = etat_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from 0 to borne - 1 (borne >= 1), without bias: outputs at or above the largest
    // multiple of borne below 2^64 are rejected and the next output is taken, then the remainder
    // of the division by borne is the draw.
    std::uint64_t tirerSous(std::uint64_t borne) {
        // (2^64 - borne) % borne is 2^64 % borne, computed without overflow.
        const std::uint64_t reste = (0 - borne) % borne;
        const std::uint64_t plafond = 0 - reste;  // 2^64 - reste, 0 meaning 2^64 (no rejection)
        for (;;) {
            const std::uint64_t x = suivant();
            if (plafond == 0 || x < plafond) return x % borne;
        }
    }

private:
    std::uint64_t etat_;
};
