// A screen's background computations: off the interface thread, the latest request alone shown,
// nothing handed to a screen that is gone.
#include "commun/moteur_test.h"
#include "l10n/langue.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/progression.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>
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

// A computation that throws, whatever it throws, ends nothing: its screen says the figures could
// not be computed, in the active language, its ring stops, and the next result clears both.
struct CasEchec {
    const char* nom;
    bool enArrierePlan;
    std::function<int()> calcul;
};

TEST(CalculArrierePlan, UnEchecEstMontreALaPlaceDesChiffresEtLeSuivantLEfface) {
    const std::vector<CasEchec> cas = {
        {"std::exception", true, []() -> int { throw std::runtime_error("boum"); }},
        {"autre", true, []() -> int { throw 42; }},
        {"std::exception sur le fil de l'interface", false, []() -> int { throw std::runtime_error("boum"); }},
        {"autre sur le fil de l'interface", false, []() -> int { throw 42; }},
    };
    catalogueActif().appliquer(QStringLiteral("fr"));
    for (const CasEchec& c : cas) {
        SCOPED_TRACE(c.nom);
        QWidget ecran;
        ecran.resize(600, 400);
        auto* chiffres = new QLabel(QStringLiteral("ancien"), &ecran);
        auto* anneau = new IndicateurProgression(&ecran);
        ecran.show();
        auto* calcul = new CalculArrierePlan(&ecran);
        bool applique = false;
        calcul->demander(c.enArrierePlan, c.calcul, [&](int) { applique = true; });
        ASSERT_TRUE(test::attendre([&] { return !calcul->enCours() && CalculArrierePlan::enAttente() == 0; }));
        EXPECT_FALSE(applique);
        EXPECT_TRUE(calcul->enEchec());
        auto* message = ecran.findChild<QLabel*>(QStringLiteral("echecCalcul"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(), QStringLiteral("Les chiffres de cet écran n'ont pas pu être calculés."));
        EXPECT_EQ(message->geometry(), ecran.rect());  // over the old figures
        EXPECT_TRUE(chiffres->isVisible());
        EXPECT_FALSE(anneau->isVisible());
        catalogueActif().appliquer(QStringLiteral("en"));
        EXPECT_EQ(message->text(), QStringLiteral("The figures of this screen could not be computed."));
        catalogueActif().appliquer(QStringLiteral("fr"));

        int montre = 0;
        calcul->demander(c.enArrierePlan, [] { return 5; }, [&](int v) { montre = v; });
        ASSERT_TRUE(test::attendre([&] { return montre == 5; }));
        EXPECT_FALSE(calcul->enEchec());
        EXPECT_FALSE(message->isVisible());
        EXPECT_TRUE(anneau->isVisible());
    }
    catalogueActif().appliquer(QStringLiteral("en"));
}

}  // namespace
