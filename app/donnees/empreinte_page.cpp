#include "donnees/empreinte_page.h"

#include <QtEndian>

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define EMPREINTE_PAGE_X86 1
#endif

namespace empreinte_page {
namespace {

// The polynomial with its bits reversed: the first bit of the first byte is the highest power, as
// the CRC reads a byte from its lowest bit.
constexpr quint64 polynome = 0xC96C5795D7870F42ull;

constexpr quint64 foisX(quint64 r) { return (r >> 1) ^ ((r & 1) ? polynome : 0); }

// Eight tables, each a byte further on: eight bytes at a time on the plain path.
constexpr std::array<std::array<quint64, 256>, 8> tables = [] {
    std::array<std::array<quint64, 256>, 8> t{};
    for (quint64 i = 0; i < 256; ++i) {
        quint64 r = i;
        for (int b = 0; b < 8; ++b) r = foisX(r);
        t[0][i] = r;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}();

// The register `r` carried over the bytes [p, p + n).
quint64 continuer(quint64 r, const unsigned char* p, size_t n) {
    for (; n >= 8; p += 8, n -= 8) {
        // The register takes the bytes from its low end, the first byte lowest.
        r ^= qFromLittleEndian<quint64>(p);
        r = tables[7][r & 0xFF] ^ tables[6][(r >> 8) & 0xFF] ^ tables[5][(r >> 16) & 0xFF] ^
            tables[4][(r >> 24) & 0xFF] ^ tables[3][(r >> 32) & 0xFF] ^ tables[2][(r >> 40) & 0xFF] ^
            tables[1][(r >> 48) & 0xFF] ^ tables[0][r >> 56];
    }
    for (; n > 0; ++p, --n) r = tables[0][(r ^ *p) & 0xFF] ^ (r >> 8);
    return r;
}

#ifdef EMPREINTE_PAGE_X86
// x^e modulo the polynomial, its bits reversed as the register holds them.
constexpr quint64 puissance(int e) {
    quint64 r = quint64(1) << 63;
    while (e-- > 0) r = foisX(r);
    return r;
}

// Folding a block of 128 bits `d` bits further on. A carry-less multiply of two reversed 64-bit
// halves gives their product times x, hence x^(e-1) for a shift by x^e: the block's first half
// stands at x^(d+64), its second at x^d.
template <int d>
__attribute__((target("pclmul"))) inline __m128i replier(__m128i s) {
    constexpr quint64 second = puissance(d - 1), premier = puissance(d + 63);
    const __m128i k = _mm_set_epi64x(qint64(second), qint64(premier));
    return _mm_xor_si128(_mm_clmulepi64_si128(s, k, 0x00), _mm_clmulepi64_si128(s, k, 0x11));
}

__attribute__((target("pclmul"))) inline __m128i bloc(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// `n` a multiple of 16, at least 128: eight blocks folded side by side (the multiplies' latency
// hidden), then into one, whose CRC the plain path takes from there.
__attribute__((target("pclmul"))) quint64 crc64Replie(const unsigned char* p, size_t n) {
    // The register's initial ones, as the plain path starts with them.
    __m128i s0 = _mm_xor_si128(bloc(p), _mm_set_epi64x(0, -1));
    __m128i s1 = bloc(p + 16), s2 = bloc(p + 32), s3 = bloc(p + 48);
    __m128i s4 = bloc(p + 64), s5 = bloc(p + 80), s6 = bloc(p + 96), s7 = bloc(p + 112);
    p += 128;
    n -= 128;
    for (; n >= 128; p += 128, n -= 128) {
        s0 = _mm_xor_si128(replier<1024>(s0), bloc(p));
        s1 = _mm_xor_si128(replier<1024>(s1), bloc(p + 16));
        s2 = _mm_xor_si128(replier<1024>(s2), bloc(p + 32));
        s3 = _mm_xor_si128(replier<1024>(s3), bloc(p + 48));
        s4 = _mm_xor_si128(replier<1024>(s4), bloc(p + 64));
        s5 = _mm_xor_si128(replier<1024>(s5), bloc(p + 80));
        s6 = _mm_xor_si128(replier<1024>(s6), bloc(p + 96));
        s7 = _mm_xor_si128(replier<1024>(s7), bloc(p + 112));
    }
    __m128i s = _mm_xor_si128(_mm_xor_si128(replier<896>(s0), replier<768>(s1)), _mm_xor_si128(replier<640>(s2), replier<512>(s3)));
    s = _mm_xor_si128(s, _mm_xor_si128(_mm_xor_si128(replier<384>(s4), replier<256>(s5)), _mm_xor_si128(replier<128>(s6), s7)));
    for (; n >= 16; p += 16, n -= 16) s = _mm_xor_si128(replier<128>(s), bloc(p));
    unsigned char reste[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(reste), s);
    return ~continuer(0, reste, sizeof reste);
}

const bool pclmul = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") != 0;
}();
#endif

}  // namespace

bool rapideDisponible() {
#ifdef EMPREINTE_PAGE_X86
    return pclmul;
#else
    return false;
#endif
}

quint64 crc64(const unsigned char* p, size_t octets, Chemin chemin) {
#ifdef EMPREINTE_PAGE_X86
    if (chemin == Chemin::meilleur && pclmul && octets >= 128 && octets % 16 == 0) return crc64Replie(p, octets);
#endif
    return ~continuer(~quint64(0), p, octets);
}

}  // namespace empreinte_page
