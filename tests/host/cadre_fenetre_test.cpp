#include "cadre_fenetre.h"
#include "fenetre_principale.h"

#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

struct CasCadre {
    const char* nom;
    bool marqueur;
    std::optional<QRect> zone;
    QRect attendu;
};

void PrintTo(const CasCadre& c, std::ostream* os) { *os << c.nom; }

class CadreInitial : public ::testing::TestWithParam<CasCadre> {};

TEST_P(CadreInitial, SuitLaRegle) {
    const CasCadre& c = GetParam();
    const QRect actuel(10, 20, 800, 600);
    EXPECT_EQ(hote::cadreInitial(c.marqueur, c.zone, actuel), c.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CadreInitial,
    ::testing::Values(
        CasCadre{"sansMarqueurZoneEntiere", false, QRect(0, 25, 1920, 1055), QRect(0, 25, 1920, 1055)},
        CasCadre{"marqueurCentre", true, QRect(0, 25, 1920, 1055), QRect(240, 102, 1440, 900)},
        CasCadre{"marqueurZoneDecalee", true, QRect(1920, 0, 2560, 1440), QRect(1920 + 560, 270, 1440, 900)},
        CasCadre{"marqueurZonePlusPetite", true, QRect(0, 0, 1280, 800), QRect(-80, -50, 1440, 900)},
        CasCadre{"sansEcranInchange", true, std::nullopt, QRect(10, 20, 800, 600)},
        CasCadre{"sansEcranNiMarqueur", false, std::nullopt, QRect(10, 20, 800, 600)}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(MarqueurCapture, ExisteSeulementAvecLeFichier) {
    QTemporaryDir dossier;
    EXPECT_FALSE(hote::marqueurCaptureExiste(dossier.path()));
    QFile f(QDir(dossier.path()).filePath(QStringLiteral(".sorelvin_capture")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(hote::marqueurCaptureExiste(dossier.path()));
}

TEST(FenetrePrincipale, FermerDemandeALApplication) {
    hote::FenetrePrincipale fenetre;
    int sorties = 0;
    fenetre.moteur().definirActionSortie([&] { ++sorties; });
    std::function<void(bool)> repondre;
    fenetre.moteur().definirGestionnaireSortie([&](std::function<void(bool)> r) { repondre = std::move(r); });
    fenetre.show();
    EXPECT_FALSE(fenetre.close()) << "the window never closes itself";
    EXPECT_TRUE(fenetre.isVisible());
    ASSERT_TRUE(repondre);
    repondre(false);
    EXPECT_EQ(sorties, 0);
    EXPECT_TRUE(fenetre.isVisible());
    fenetre.close();
    repondre(true);
    EXPECT_EQ(sorties, 1);
}

// With the engine's own exit action (Qt's quit, which first asks every window to close): the answer
// exit must end the event loop with code 0, a cancel must keep it running and a later close ask again.
TEST(FenetrePrincipale, SortieAccordeeTermineLaBoucleAvecLeCodeZero) {
    hote::FenetrePrincipale fenetre;
    std::vector<bool> reponses{false, true};
    int demandes = 0;
    fenetre.moteur().definirGestionnaireSortie([&](std::function<void(bool)> repondre) {
        // A request past those expected (the quit dropped, the reminder back) is cancelled.
        const bool sortir = demandes < int(reponses.size()) && reponses[size_t(demandes)];
        ++demandes;
        QTimer::singleShot(10, &fenetre, [repondre, sortir] { repondre(sortir); });
    });
    fenetre.show();
    QTimer::singleShot(0, &fenetre, [&] { fenetre.close(); });
    // After the cancel, a second close: the window is still there to be asked.
    QTimer::singleShot(200, &fenetre, [&] {
        EXPECT_TRUE(fenetre.isVisible()) << "a cancel keeps the window";
        fenetre.close();
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });  // the quit was dropped
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(demandes, 2);
    EXPECT_FALSE(fenetre.isVisible());
}

// The frame, title bar included, is what lies on the screen: the whole available area, or
// 1440x900 with the marker (centred, as the rule above checks: the test platform moves a window
// that starts above its screen). The client area is what the decorations leave inside it.
TEST(FenetrePrincipale, CadreSurLEcran) {
    QScreen* ecran = QGuiApplication::primaryScreen();
    ASSERT_NE(ecran, nullptr);
    const QRect zone = ecran->availableGeometry();
    for (bool marqueur : {false, true}) {
        QTemporaryDir dossier;
        if (marqueur) {
            QFile f(QDir(dossier.path()).filePath(QStringLiteral(".sorelvin_capture")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        hote::FenetrePrincipale fenetre;
        fenetre.appliquerCadreInitial(dossier.path());
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        const QRect attendu = hote::cadreInitial(marqueur, zone, QRect());
        auto cadre = [&] { return marqueur ? QRect(attendu.topLeft(), fenetre.frameGeometry().size()) : fenetre.frameGeometry(); };
        EXPECT_TRUE(test::attendre([&] { return cadre() == attendu; }, 1000))
            << "marker " << marqueur << ": frame " << fenetre.frameGeometry().x() << "," << fenetre.frameGeometry().y()
            << " " << fenetre.frameGeometry().width() << "x" << fenetre.frameGeometry().height();
        const QMargins marges = fenetre.windowHandle()->frameMargins();
        EXPECT_EQ(fenetre.size(), attendu.marginsRemoved(marges).size()) << "the client area leaves the frame its room";
        if (!marqueur) EXPECT_TRUE(zone.contains(fenetre.frameGeometry()));
    }
}

}  // namespace
