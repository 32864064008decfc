// The charts of the kit as a user sees them: fixed bar widths and gaps, label bands of the size
// asked, the ring's geometry, the pointer's tooltip lines, the 150 ms transition, the legend and
// the horizontal scrolling that starts at the right end.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/graphiques.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

namespace {

using test_ecrans::Fenetre;

struct CasAnneau {
    const char* nom;
    QSizeF espace;
    double rayon, trou, anneau;
};
class Anneau : public ::testing::TestWithParam<CasAnneau> {};
TEST_P(Anneau, GeometrieDeLEspace) {
    const CasAnneau& c = GetParam();
    const GeometrieAnneau g = geometrieAnneau(c.espace);
    EXPECT_DOUBLE_EQ(g.rayon, c.rayon);
    EXPECT_DOUBLE_EQ(g.rayonTrou, c.trou);
    EXPECT_DOUBLE_EQ(g.largeurAnneau, c.anneau);
}
INSTANTIATE_TEST_SUITE_P(Cas, Anneau,
                         ::testing::Values(CasAnneau{"plus large que haut", {400, 208}, 100, 30, 70},
                                           CasAnneau{"plus haut que large", {108, 300}, 50, 15, 35},
                                           CasAnneau{"trop petit", {6, 6}, 0, 0, 0}),
                         test_vues::ParNom{});

class Graphiques : public ::testing::Test {
protected:
    void SetUp() override { fenetre = std::make_unique<Fenetre>(QSize(800, 400)); }
    void TearDown() override { fenetre.reset(); }
    template <typename T>
    T* placer(T* w, QRect geometrie) {
        w->setParent(&fenetre->fenetre);
        w->setGeometry(geometrie);
        w->show();
        return w;
    }
    std::unique_ptr<Fenetre> fenetre;
};

TEST_F(Graphiques, BarresDeLargeurFixeEtBandesReservees) {
    auto* b = placer(new GraphiqueBarres, QRect(0, 0, 216, 230));
    OptionsBarres o;
    o.axe = {0, 100, 25};
    o.bandes.bas = 22;
    o.bandes.libelleBas = [](int x) { return QString::number(x); };
    b->definir(o, {GroupeBarres{{{50, Qt::blue}, {100, Qt::green}}}, GroupeBarres{{{0, Qt::blue}, {25, Qt::green}}},
                   GroupeBarres{{{75, Qt::blue}, {10, Qt::green}}}});
    b->terminerAnimation();
    const QRectF zone = b->zoneTrace();
    EXPECT_EQ(zone.bottom(), 230 - 22);
    EXPECT_EQ(zone.left(), 0);
    for (int g = 0; g < 3; ++g) {
        const QRectF a = b->rectBarre(g, 0);
        const QRectF c = b->rectBarre(g, 1);
        EXPECT_DOUBLE_EQ(a.width(), 10);
        EXPECT_DOUBLE_EQ(c.width(), 10);
        EXPECT_DOUBLE_EQ(c.left() - a.right(), 4);
        // Each group centred in its third of the width.
        EXPECT_DOUBLE_EQ((a.left() + c.right()) / 2, (g + 0.5) * 72);
        EXPECT_DOUBLE_EQ(a.bottom(), zone.bottom());
    }
    EXPECT_DOUBLE_EQ(b->rectBarre(0, 1).top(), zone.top());                      // 100 of 100
    EXPECT_DOUBLE_EQ(b->rectBarre(0, 0).height(), zone.height() / 2);             // 50 of 100
    EXPECT_DOUBLE_EQ(b->rectBarre(1, 0).height(), 0);
}

TEST_F(Graphiques, UnChangementDeDonneesSAnimeEn150ms) {
    auto* b = placer(new GraphiqueBarres, QRect(0, 0, 200, 200));
    b->definir({}, {GroupeBarres{{{1, Qt::red}}}});
    EXPECT_TRUE(b->enAnimation());
    EXPECT_TRUE(test::attendre([&] { return !b->enAnimation(); }, 1000));
    // The same data again is no change.
    b->definir({}, {GroupeBarres{{{1, Qt::red}}}});
    EXPECT_FALSE(b->enAnimation());
    QElapsedTimer chrono;
    chrono.start();
    b->definir({}, {GroupeBarres{{{0.5, Qt::red}}}});
    EXPECT_TRUE(test::attendre([&] { return !b->enAnimation(); }, 1000));
    EXPECT_GE(chrono.elapsed(), GraphiqueAnime::kDureeAnimationMs - 10);
    EXPECT_EQ(GraphiqueAnime::kDureeAnimationMs, 150);
}

TEST_F(Graphiques, LignesInfobulleDesPointsLesPlusProchesADixPixels) {
    auto* g = placer(new GraphiqueLignes, QRect(0, 0, 330, 200));
    OptionsLignes o;
    o.axe = {0, 200, 50};
    o.nbX = 3;
    o.reference = 100;
    std::vector<std::vector<PointTouche>> demandes;
    o.infobulle = [&](const std::vector<PointTouche>& t) {
        demandes.push_back(t);
        std::vector<LigneInfobulle> l;
        for (const PointTouche& p : t) l.push_back({QStringLiteral("s%1 i%2").arg(p.serie).arg(p.indice), Qt::black});
        return l;
    };
    g->definir(o, {SerieLignes{Qt::green, false, {{0, 100}, {1, 120}}}, SerieLignes{Qt::red, false, {{0, 100}, {2, 80}}},
                   SerieLignes{Qt::green, true, {{1, 120}, {2, 150}}}});
    g->terminerAnimation();
    // Band of 30 on the left, 22 at the bottom.
    EXPECT_EQ(g->zoneTrace().left(), 30);
    EXPECT_EQ(g->zoneTrace().bottom(), 200 - 22);
    const QPointF x1 = g->position(1, 0);
    EXPECT_DOUBLE_EQ(g->position(0, 100).y(), (g->zoneTrace().top() + g->zoneTrace().bottom()) / 2);

    g->toucher(x1 + QPointF(9, -30));
    EXPECT_EQ(g->infobulle(), (std::vector<LigneInfobulle>{{u"s0 i1"_qs, Qt::black}, {u"s2 i0"_qs, Qt::black}}));
    g->toucher(x1 + QPointF(11, 0));
    EXPECT_TRUE(g->infobulle().empty());
    // The pointer moving over the chart shows them too, and leaving hides them.
    QTest::mouseMove(g, g->position(2, 0).toPoint());
    EXPECT_EQ(g->infobulle(), (std::vector<LigneInfobulle>{{u"s1 i1"_qs, Qt::black}, {u"s2 i1"_qs, Qt::black}}));
}

TEST_F(Graphiques, LegendeDansLOrdreEtDefilementADroite) {
    auto* l = placer(new Legende, QRect(0, 0, 400, 60));
    l->definir({{Qt::blue, u"Proposé"_qs}, {Qt::green, u"Accepté"_qs}});
    const auto libelles = l->findChildren<QLabel*>();
    ASSERT_EQ(libelles.size(), 2);
    EXPECT_EQ(libelles[0]->text(), u"Proposé"_qs);
    EXPECT_EQ(libelles[1]->text(), u"Accepté"_qs);
    EXPECT_EQ(libelles[0]->font().pixelSize(), 12);

    auto* zone = placer(new DefilementHorizontal, QRect(0, 100, 300, 200));
    auto* graphique = new GraphiqueBarres;
    zone->definirGraphique(graphique, 1200);
    QTest::qWait(10);
    QScrollBar* barre = zone->horizontalScrollBar();
    EXPECT_GT(barre->maximum(), 0);
    EXPECT_EQ(barre->value(), barre->maximum());
    EXPECT_EQ(graphique->width(), 1200);
    // Scrolled away by the user, it stays where the user left it when the chart changes width.
    barre->setValue(0);
    zone->definirLargeur(1300);
    EXPECT_EQ(barre->value(), 0);
    // A chart narrower than its place does not scroll.
    zone->definirLargeur(220);
    EXPECT_EQ(barre->maximum(), 0);
}

}  // namespace
