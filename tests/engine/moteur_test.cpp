/*
 * Exercises the engine from both sides: a test calls it directly, or plays the application through
 * the interface that test::MoteurTest hands out, and counts exits in `sorties`. Channel answers
 * come back later through the event loop, so those tests wait before checking. Exit requests and
 * the answers to them take effect within the call, so their results are read at once. The last
 * tests cover who owns the root widget and the error text returned when a library is loaded. Each
 * test builds its own engine, so none depends on another's state.
 */
#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QThread>

namespace {

TEST(Moteur, CanalRepondPlusTardSurLeFilDInterface) {
    test::MoteurTest mt;
    mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("fr"));
    bool repondu = false;
    QThread* filReponse = nullptr;
    mt.interface().canal(moteur::kCanalPreferences).invoquer(QStringLiteral("lireTout"), {}, [&](const QVariant& r) {
        repondu = true;
        filReponse = QThread::currentThread();
        EXPECT_EQ(r.toMap().value(QStringLiteral("langue")).toString(), QStringLiteral("fr"));
    });
    EXPECT_FALSE(repondu) << "the answer must never arrive inside invoquer()";
    // ASSERT rather than EXPECT: without an answer `filReponse` is still null and the thread check
    // below would mean nothing.
    ASSERT_TRUE(test::attendre([&] { return repondu; }));
    EXPECT_EQ(filReponse, QCoreApplication::instance()->thread());
}

TEST(Moteur, CanalInconnuRepondRien) {
    test::MoteurTest mt;
    bool repondu = false;
    // Starts as a valid value, so the final check passes only if the callback really replaced it
    // with an invalid one.
    QVariant resultat = 42;
    mt.interface().canal(QStringLiteral("inconnu")).invoquer(QStringLiteral("x"), {}, [&](const QVariant& r) {
        repondu = true;
        resultat = r;
    });
    ASSERT_TRUE(test::attendre([&] { return repondu; }));
    EXPECT_FALSE(resultat.isValid());
}

TEST(Moteur, ReponseAppeleeUneSeuleFois) {
    moteur::Moteur m;
    m.enregistrerService(QStringLiteral("double"), [](const QString&, const QVariant&, moteur::Reponse r) {
        r(1);
        r(2);
    });
    int appels = 0;
    m.canal(QStringLiteral("double")).invoquer(QStringLiteral("x"), {}, [&](const QVariant&) { ++appels; });
    // The result is not checked here: if nothing arrives, `appels` stays 0 and the final
    // comparison fails.
    test::attendre([&] { return appels > 0; });
    // The second answer would be queued right behind the first.
    test::traiterEnAttente();
    EXPECT_EQ(appels, 1);
}

TEST(Moteur, SortieSansGestionnaireSortAussitot) {
    test::MoteurTest mt;
    mt.moteur().demanderSortie();
    EXPECT_EQ(mt.sorties, 1);
}

struct CasSortie {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* nom;
    std::vector<bool> reponses;  // answers given, in order, to the pending requests
    int demandes;                // requests made before answering
    int sortiesAttendues;
    // Includes the call caused by the new request that follows each cancel.
    int appelsGestionnaireAttendus;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasSortie; otherwise failures print the raw bytes of the struct.
void PrintTo(const CasSortie& c, std::ostream* os) { *os << c.nom; }

class SortieDemandee : public ::testing::TestWithParam<CasSortie> {};

TEST_P(SortieDemandee, RepondEtFusionne) {
    const CasSortie& cas = GetParam();
    test::MoteurTest mt;
    std::vector<std::function<void(bool)>> enAttente;
    int appels = 0;
    mt.interface().definirGestionnaireSortie([&](std::function<void(bool)> repondre) {
        ++appels;
        enAttente.push_back(std::move(repondre));
    });
    // All requests go out before any answer, so a second one meets a question still pending.
    for (int i = 0; i < cas.demandes; ++i) mt.moteur().demanderSortie();
    for (bool r : cas.reponses) {
        ASSERT_FALSE(enAttente.empty());
        // A copy, since a handler call may grow the vector and move its elements. Entries are
        // never removed, so the newest question is the last.
        auto repondre = enAttente.back();
        repondre(r);
        if (!r) mt.moteur().demanderSortie();  // after a cancel, a new request asks again
    }
    EXPECT_EQ(mt.sorties, cas.sortiesAttendues);
    EXPECT_EQ(appels, cas.appelsGestionnaireAttendus);
    // Only an exit lets the window close; after a cancel it still refuses and asks again.
    EXPECT_EQ(mt.moteur().sortieAccordee(), cas.sortiesAttendues > 0);
}

// Traced for "annulerPuisSortir": the request calls the handler (1), false cancels it, the
// repeated request calls it again (2), true exits once. "deuxDemandesFusionnees" makes two
// requests but expects one call.
INSTANTIATE_TEST_SUITE_P(Cas, SortieDemandee,
                         ::testing::Values(CasSortie{"sortir", {true}, 1, 1, 1},
                                           CasSortie{"annuler", {false}, 1, 0, 2},
                                           CasSortie{"deuxDemandesFusionnees", {true}, 2, 1, 1},
                                           CasSortie{"annulerPuisSortir", {false, true}, 1, 1, 2}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Moteur, ReponseEnDoubleIgnoree) {
    test::MoteurTest mt;
    std::function<void(bool)> repondre;
    mt.interface().definirGestionnaireSortie([&](std::function<void(bool)> r) { repondre = std::move(r); });
    // Must come before the answers: it fills `repondre`, and calling an empty std::function
    // throws.
    mt.moteur().demanderSortie();
    repondre(true);
    repondre(true);
    EXPECT_EQ(mt.sorties, 1);
}

TEST(Moteur, RacineRemplacee) {
    test::MoteurTest mt;
    auto* premiere = new QLabel(QStringLiteral("1"));
    // Becomes null when the label is destroyed, so the deletion can be observed without touching a
    // dangling pointer.
    QPointer<QLabel> garde = premiere;
    mt.interface().definirRacine(premiere);
    EXPECT_EQ(premiere->parentWidget(), mt.moteur().vue());
    auto* seconde = new QLabel(QStringLiteral("2"));
    mt.interface().definirRacine(seconde);
    EXPECT_EQ(seconde->parentWidget(), mt.moteur().vue());
    test::attendre([&] { return garde.isNull(); }, 1000);
    EXPECT_TRUE(garde.isNull());
}

TEST(Moteur, ChargementRefuseCheminRelatifOuAbsent) {
    moteur::Moteur m;
    // chargerApplication() returns an error text, empty on success, so a refusal is a non-empty
    // string.
    EXPECT_FALSE(m.chargerApplication(QStringLiteral("libApp.so")).isEmpty());
    EXPECT_FALSE(m.chargerApplication(QStringLiteral("/nonexistent/libApp.so")).isEmpty());
}

TEST(Moteur, ChargementRefuseUneAutreBibliotheque) {
    moteur::Moteur m;
    // A real shared library that is not App: loads, but has no identity.
    const QString autre = QStringLiteral(SORELVIN_LIBSQLITE);
    EXPECT_FALSE(m.chargerApplication(autre).isEmpty());
}

TEST(Moteur, ChargeAppEtAfficheSaRacine) {
    test::MoteurTest mt;
    const QString erreur = mt.moteur().chargerApplication(QStringLiteral(SORELVIN_LIBAPP));
    ASSERT_TRUE(erreur.isEmpty()) << erreur.toStdString();
    // The search is recursive; one widget found under the view is enough to show that the loaded
    // application installed its root.
    EXPECT_EQ(mt.moteur().vue()->findChildren<QWidget*>().isEmpty(), false);
}

}  // namespace
