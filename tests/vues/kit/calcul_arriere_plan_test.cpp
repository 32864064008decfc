// A screen's background computations: off the interface thread, the latest request alone shown,
// nothing handed to a screen that is gone.
#include "commun/moteur_test.h"
#include "vues/kit/calcul_arriere_plan.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// Holds the background thread until released, so that requests pile up behind it.
struct Verrou {
    QSemaphore entre, sortie;
    void bloquer(CalculArrierePlan& c) {
        c.demander(
            [this] {
                entre.release();
                sortie.acquire();
                return 0;
            },
            [](int) {});
        entre.acquire();
    }
    void liberer() { sortie.release(); }
};

TEST(CalculArrierePlan, CalculeHorsDuFilDeLInterfaceEtRendSurLui) {
    auto contexte = std::make_unique<QObject>();
    auto* calcul = new CalculArrierePlan(contexte.get());
    QThread* filCalcul = nullptr;
    QThread* filRendu = nullptr;
    calcul->demander([&] { filCalcul = QThread::currentThread(); return 7; },
                     [&](int v) { filRendu = QThread::currentThread(); EXPECT_EQ(v, 7); });
    EXPECT_TRUE(calcul->enCours());
    ASSERT_TRUE(test::attendre([&] { return !calcul->enCours(); }));
    EXPECT_NE(filCalcul, nullptr);
    EXPECT_NE(filCalcul, QCoreApplication::instance()->thread());
    EXPECT_EQ(filRendu, QCoreApplication::instance()->thread());
    EXPECT_EQ(CalculArrierePlan::enAttente(), 0);
}

TEST(CalculArrierePlan, LaDerniereDemandeGagneEtLesPrecedentesNeSontNiCalculeesNiMontrees) {
    QObject contexte;
    auto* calcul = new CalculArrierePlan(&contexte);
    Verrou verrou;
    verrou.bloquer(*calcul);
    std::atomic<int> calculees{0};
    std::vector<int> montrees;
    for (int i = 1; i <= 3; ++i)
        calcul->demander([&calculees, i] { ++calculees; return i; }, [&](int v) { montrees.push_back(v); });
    verrou.liberer();
    ASSERT_TRUE(test::attendre([&] { return !calcul->enCours() && CalculArrierePlan::enAttente() == 0; }));
    EXPECT_EQ(montrees, std::vector<int>{3});
    EXPECT_EQ(calculees.load(), 1);
}

TEST(CalculArrierePlan, UnResultatEnRouteEstAbandonneQuandLEcranMontreMieuxOuDisparait) {
    for (const bool disparait : {false, true}) {
        auto contexte = std::make_unique<QObject>();
        auto* calcul = new CalculArrierePlan(contexte.get());
        Verrou verrou;
        verrou.bloquer(*calcul);
        bool montre = false;
        calcul->demander([] { return 1; }, [&](int) { montre = true; });
        if (disparait) contexte.reset();
        else calcul->abandonner();
        if (!disparait) {
            EXPECT_FALSE(calcul->enCours());
        }
        verrou.liberer();
        ASSERT_TRUE(test::attendre([] { return CalculArrierePlan::enAttente() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(montre) << disparait;
    }
}

}  // namespace
