// A 64-bit fingerprint of a page of the file: its CRC-64 (the polynomial of ECMA-182, as xz uses
// it). A walk hashes every table leaf of the practice after each commit of another program, and
// most of a walk is reading and hashing those pages: the CRC is folded with carry-less multiplies
// where the processor has them, more than twice as fast as Qt's general hash on a 4 KiB page, and
// computed from tables eight bytes at a time elsewhere, to the same value. Any change of up to 64
// consecutive bits is always told; any other passes unseen one time in 2^64.
#pragma once

#include <QtGlobal>

#include <cstddef>

namespace empreinte_page {

enum class Chemin { meilleur, simple };

// The CRC-64 of `octets` bytes; `Chemin::simple` never uses the carry-less multiplies.
quint64 crc64(const unsigned char* p, size_t octets, Chemin chemin = Chemin::meilleur);

// Whether this processor has the fast path (otherwise `meilleur` is `simple`).
bool rapideDisponible();

}  // namespace empreinte_page
