// The shared controls on their own: the wrapping layout that filter bars, chip rows, statistics
// cards and button rows use, and the date-bound button's long press.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/controles.h"
#include "vues/kit/disposition_flux.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <vector>

namespace {

// Checks where DispositionFlux puts its children and how tall it says it is, then how a button
// made by boutonBorne tells a tap from a hold. Rows of CasFlux go through one parameterised test
// that builds a layout, asks for its height and compares geometries; a hidden item and an item
// wider than its line have tests of their own. The button tests share a fixture with two counters,
// one raised by the long-press callback and one by the clicked signal. Those counters are not
// reset within a test, so later expectations include earlier presses.
struct CasFlux {
    const char* nom;
    std::vector<QSize> tailles;
    int largeur;
    int espaceH, espaceV;
    bool centrer;
    QMargins marges;
    // Needs one rectangle per entry of tailles, in the same order, since the test reads it by item
    // index.
    std::vector<QRect> attendus;
    // Total height with the top and bottom margins included, not only the lines.
    int hauteur;
};

class Flux : public ::testing::TestWithParam<CasFlux> {};

// The height is asked for before any geometry is set, so it has to come from the width alone.
// Gaps, centring and margins are set first because they change the result.
TEST_P(Flux, PlaceEtMesure) {
    const CasFlux& c = GetParam();
    QWidget conteneur;
    auto* flux = new DispositionFlux(&conteneur, c.espaceH, c.espaceV);
    flux->definirCentrageVertical(c.centrer);
    flux->setContentsMargins(c.marges);
    std::vector<QWidget*> elements;
    for (const QSize& t : c.tailles) {
        auto* w = new QWidget(&conteneur);
        w->setFixedSize(t);
        flux->addWidget(w);
        elements.push_back(w);
    }
    EXPECT_EQ(flux->heightForWidth(c.largeur), c.hauteur);
    flux->setGeometry(QRect(0, 0, c.largeur, c.hauteur));
    for (std::size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements[i]->geometry(), c.attendus[i]) << "item " << i;
}

// In the margins case, 100 less 24 on each side leaves 52, while both items need 40 + 8 + 40 = 88,
// so the second wraps to y = 8 + 20 + 6 = 34 and the height is 34 + 20 + 12 = 66. In the centred
// case the 20-high item sits (40 - 20) / 2 = 10 below the top of its 40-high line.
INSTANTIATE_TEST_SUITE_P(
    Cas, Flux,
    ::testing::Values(
        CasFlux{"une ligne", {{40, 20}, {50, 20}}, 200, 8, -1, false, {}, {{0, 0, 40, 20}, {48, 0, 50, 20}}, 20},
        // Exactly full: 60 + 10 + 60 = 130 stays on one line; the third wraps, 4 below.
        CasFlux{"retour a la ligne", {{60, 30}, {60, 30}, {60, 30}}, 130, 10, 4, false, {},
                {{0, 0, 60, 30}, {70, 0, 60, 30}, {0, 34, 60, 30}}, 64},
        // Without a vertical gap of its own, lines are as far apart as items.
        CasFlux{"ecart vertical par defaut", {{60, 30}, {60, 30}}, 100, 12, -1, false, {},
                {{0, 0, 60, 30}, {0, 42, 60, 30}}, 72},
        CasFlux{"en haut de la ligne", {{40, 20}, {40, 40}}, 200, 8, -1, false, {}, {{0, 0, 40, 20}, {48, 0, 40, 40}}, 40},
        CasFlux{"centre sur la ligne", {{40, 20}, {40, 40}}, 200, 8, -1, true, {}, {{0, 10, 40, 20}, {48, 0, 40, 40}}, 40},
        CasFlux{"marges", {{40, 20}, {40, 20}}, 100, 8, 6, false, {24, 8, 24, 12},
                {{24, 8, 40, 20}, {24, 34, 40, 20}}, 66}),
    test_vues::ParNom{});

TEST(FluxSeul, ElementMasqueNePrendPasDePlace) {
    QWidget conteneur;
    auto* flux = new DispositionFlux(&conteneur, 8);
    auto* a = new QWidget(&conteneur);
    auto* masque = new QWidget(&conteneur);
    auto* b = new QWidget(&conteneur);
    for (QWidget* w : {a, masque, b}) {
        w->setFixedSize(40, 20);
        flux->addWidget(w);
    }
    // The container is never shown, so a and b are not visible either, yet they keep their places:
    // it is the explicit hide() that takes this one out. b then starts at 40 + 8 = 48, after one
    // gap and not two.
    masque->hide();
    flux->setGeometry(QRect(0, 0, 200, 20));
    EXPECT_EQ(b->geometry(), QRect(48, 0, 40, 20));
    EXPECT_EQ(flux->sizeHint(), QSize(88, 20));
}

TEST(FluxSeul, ElementPlusLargeQueLaLigneRamene) {
    // Would like 300 pixels, can do with 10.
    struct Large : QWidget {
        using QWidget::QWidget;
        QSize sizeHint() const override { return {300, 20}; }
    };
    QWidget conteneur;
    auto* flux = new DispositionFlux(&conteneur, 8);
    auto* large = new Large(&conteneur);
    // The small minimum is what allows the item to go below its hint; a fixed size, as in the
    // other tests, would hold it at its full width.
    large->setMinimumSize(10, 20);
    flux->addWidget(large);
    auto* apres = new QWidget(&conteneur);
    apres->setFixedSize(40, 20);
    flux->addWidget(apres);
    // The narrowed item fills the first line, so the next one goes below it: 20 + 8 + 20 = 48.
    EXPECT_EQ(flux->heightForWidth(100), 48);
    flux->setGeometry(QRect(0, 0, 100, 48));
    EXPECT_EQ(large->geometry(), QRect(0, 0, 100, 20)) << "narrowed to the line, not cut off";
    EXPECT_EQ(apres->geometry(), QRect(0, 28, 40, 20));
}

// --- Date-bound button ---------------------------------------------------------------------------

class BoutonBorneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is set before adjustSize() so that the button's rectangle fits it; the tests
        // aim at its centre and just past its right edge.
        bouton = boutonBorne(&f.fenetre, [this] { ++appuisLongs; });
        bouton->setText(QStringLiteral("Appointment from"));
        bouton->adjustSize();
        bouton->show();
        QObject::connect(bouton, &QPushButton::clicked, [this] { ++clics; });
    }
    // A hold in milliseconds, 100 past the platform's own press-and-hold interval, so it follows
    // that setting.
    static int tenue() { return QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100; }

    test_ecrans::Fenetre f;
    QPushButton* bouton = nullptr;
    int clics = 0;
    int appuisLongs = 0;
};

TEST_F(BoutonBorneTest, UnTapCliqueUnAppuiLongNeCliquePas) {
    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(appuisLongs, 0);

    // Held by the events' times.
    QTest::mousePress(bouton, Qt::LeftButton, {}, bouton->rect().center());
    QTest::mouseRelease(bouton, Qt::LeftButton, {}, bouton->rect().center(), tenue());
    EXPECT_EQ(appuisLongs, 1);
    EXPECT_EQ(clics, 1);
    // The release that ends a long press must also leave the button up, even though it gives no
    // click.
    EXPECT_FALSE(bouton->isDown());

    // Held by the clock.
    QTest::mousePress(bouton, Qt::LeftButton, {}, bouton->rect().center());
    // The condition never holds, so this waits for the whole of tenue(); the release that follows
    // has no delay of its own.
    test::attendre([] { return false; }, tenue());
    QTest::mouseRelease(bouton, Qt::LeftButton, {}, bouton->rect().center());
    EXPECT_EQ(appuisLongs, 2);
    EXPECT_EQ(clics, 1);

    // A tap still clicks after a long press.
    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_EQ(clics, 2);
}

TEST_F(BoutonBorneTest, RelacheHorsDuBoutonNeFaitRien) {
    QTest::mousePress(bouton, Qt::LeftButton, {}, bouton->rect().center());
    const QPoint dehors(bouton->width() + 20, bouton->height() / 2);
    // A move has no button as its cause, but the left one is still among those held, as in a drag
    // off the button.
    QMouseEvent sortie(QEvent::MouseMove, QPointF(dehors), bouton->mapToGlobal(QPointF(dehors)), Qt::NoButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(bouton, &sortie);
    // The delay is long enough for a long press, so a count of zero shows that leaving the button
    // cancels it as well as the click.
    QTest::mouseRelease(bouton, Qt::LeftButton, {}, dehors, tenue());
    EXPECT_EQ(appuisLongs, 0);
    EXPECT_EQ(clics, 0);
}

}  // namespace
