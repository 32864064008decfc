// A page's fingerprint is the same on the processor's fast path as on the plain one, and tells any
// one byte changed anywhere in the page.
#include "donnees/empreinte_page.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using empreinte_page::Chemin;
using empreinte_page::crc64;

namespace {

TEST(EmpreintePage, PublishedCheckValueOfTheCrc) {
    const unsigned char texte[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc64(texte, sizeof texte, Chemin::simple), 0x995DC9BBDF1939FAull);
    EXPECT_EQ(crc64(texte, sizeof texte), 0x995DC9BBDF1939FAull);
}

// Every page size the file format allows, and lengths whose last blocks are folded one at a time;
// each byte in turn changed to another value.
TEST(EmpreintePage, BothPathsTellEveryOneByteChangeAlike) {
    if (!empreinte_page::rapideDisponible()) GTEST_SKIP() << "no carry-less multiply on this processor";
    std::mt19937_64 hasard(51);
    for (const size_t taille : {size_t(128), size_t(144), size_t(240), size_t(512), size_t(4096), size_t(65536)}) {
        SCOPED_TRACE(taille);
        std::vector<unsigned char> page(taille);
        for (unsigned char& o : page) o = static_cast<unsigned char>(hasard());
        const quint64 avant = crc64(page.data(), taille, Chemin::simple);
        ASSERT_EQ(crc64(page.data(), taille), avant);
        // Every offset of the smaller pages; spread over the largest, its first and last bytes too.
        std::vector<size_t> positions;
        for (size_t i = 0; i < taille; i += taille > 4096 ? 61 : 1) positions.push_back(i);
        positions.push_back(taille - 1);
        for (const size_t i : positions) {
            const unsigned char ancien = page[i];
            page[i] = static_cast<unsigned char>(ancien ^ (1u + hasard() % 255));
            const quint64 simple = crc64(page.data(), taille, Chemin::simple);
            EXPECT_NE(simple, avant) << "byte " << i;
            EXPECT_EQ(crc64(page.data(), taille), simple) << "byte " << i;
            page[i] = ancien;
        }
    }
}

// A page of zeros and one of ones (the register's start): no path takes either for the other.
TEST(EmpreintePage, UniformPagesDiffer) {
    const std::vector<unsigned char> zeros(4096, 0), uns(4096, 0xFF);
    for (const Chemin chemin : {Chemin::meilleur, Chemin::simple}) {
        EXPECT_NE(crc64(zeros.data(), zeros.size(), chemin), crc64(uns.data(), uns.size(), chemin));
        EXPECT_NE(crc64(zeros.data(), zeros.size(), chemin), crc64(zeros.data(), 2048, chemin));
    }
    EXPECT_EQ(crc64(zeros.data(), zeros.size()), crc64(zeros.data(), zeros.size(), Chemin::simple));
    EXPECT_EQ(crc64(uns.data(), uns.size()), crc64(uns.data(), uns.size(), Chemin::simple));
}

}  // namespace
