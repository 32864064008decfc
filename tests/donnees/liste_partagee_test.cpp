// What a reader derives from a block is made once per block and follows the block into every list
// that shares it.
#include "donnees/liste_partagee.h"
#include "commun/blocs_test.h"

#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrent>
#include <atomic>
#include <numeric>

namespace {

using Liste = ListePartagee<int>;

using test::bloc;

struct Somme {
    int valeur;
};
struct Taille {
    qsizetype valeur;
};

TEST(ListePartageeDerive, UneFoisParBlocEtPartageAvecLeBloc) {
    std::atomic<int> calculs{0};
    auto somme = [&](const Liste& liste) {
        int total = 0;
        for (const auto& b : liste.blocs())
            total += b->derive<Somme>([&](const QList<int>& e) {
                         ++calculs;
                         return Somme{std::accumulate(e.begin(), e.end(), 0)};
                     }).valeur;
        return total;
    };
    const auto a = bloc({1, 2}), b = bloc({3}), c = bloc({4, 5});
    const Liste premiere = Liste::depuisBlocs({a, b, c});
    EXPECT_EQ(somme(premiere), 15);
    EXPECT_EQ(calculs, 3);
    EXPECT_EQ(somme(premiere), 15);
    EXPECT_EQ(calculs, 3);
    // A re-delivery that rebuilt the middle block: only that one is worked out.
    const Liste suivante = Liste::depuisBlocs({a, bloc({30}), c});
    EXPECT_EQ(somme(suivante), 42);
    EXPECT_EQ(calculs, 4);
    // Another type is another value, the first one kept.
    EXPECT_EQ(a->derive<Taille>([](const QList<int>& e) { return Taille{e.size()}; }).valeur, 2);
    EXPECT_EQ(a->derive<Somme>([](const QList<int>&) { return Somme{-1}; }).valeur, 3);
}

TEST(ListePartageeDerive, DesFilsEnMemeTempsUnSeulCalcul) {
    const auto b = bloc(QList<int>(10000, 1));
    std::atomic<int> calculs{0};
    const QList<int> vus = QtConcurrent::blockingMapped(QList<int>(16, 0), [&](int) {
        return b->derive<Somme>([&](const QList<int>& e) {
                    ++calculs;
                    return Somme{std::accumulate(e.begin(), e.end(), 0)};
                }).valeur;
    });
    EXPECT_EQ(calculs, 1);
    EXPECT_EQ(vus, QList<int>(16, 10000));
}

}  // namespace
