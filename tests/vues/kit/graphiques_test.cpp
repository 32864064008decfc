// The charts of the kit as a user sees them: fixed bar widths and gaps, label bands of the size
// asked, the ring's geometry, the pointer's tooltip lines, the 150 ms transition, the legend and
// the horizontal scrolling that starts at the right end.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/graphiques.h"

#include <QDate>
#include <functional>
#include <QChart>
#include <QChartView>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QXYSeries>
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

// Every label inside its band and the chart, none over another.
void libellesEntiers(const GraphiqueAnime* g, const std::string& cas) {
    const std::vector<LibelleGraphique> l = g->libelles();
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_TRUE(l[i].bande.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l[i].rect)) << cas << " " << l[i].texte.toStdString();
        EXPECT_TRUE(QRectF(g->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(l[i].rect)) << cas << " " << l[i].texte.toStdString();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(l[i].rect.intersects(l[j].rect)) << cas << " " << l[j].texte.toStdString() << " / " << l[i].texte.toStdString();
    }
}

struct CasAxe {
    const char* nom;
    int bande;
    AxeGraphique axe;
    std::function<QString(double)> libelle;
    QStringList attendus;
    bool elargi;  // the band grows past the asked width for its labels
};
class AxeGauche : public ::testing::TestWithParam<CasAxe> {};
TEST_P(AxeGauche, ChaqueLibelleEntierDansSaBande) {
    const CasAxe& c = GetParam();
    Fenetre f(QSize(400, 300));
    auto* b = new GraphiqueBarres(&f.fenetre);
    b->setGeometry(0, 0, c.bande + 4, 240);
    b->show();
    OptionsBarres o;
    o.axe = c.axe;
    o.bandes.gauche = c.bande;
    o.bandes.bas = 22;
    o.bandes.libelleGauche = c.libelle;
    b->definir(o, {});
    // Never drawn smaller than asked: the band makes room, and the screen gives the chart that room.
    EXPECT_EQ(b->largeurGauche() > c.bande, c.elargi);
    EXPECT_GE(b->largeurGauche(), c.bande);
    b->setGeometry(0, 0, b->largeurGauche() + 4, 240);
    QStringList textes;
    for (const LibelleGraphique& l : b->libelles()) {
        textes << l.texte;
        EXPECT_EQ(l.taillePolice, 10) << l.texte.toStdString();
    }
    EXPECT_EQ(textes, c.attendus);
    libellesEntiers(b, c.nom);
}
QString compact(double v) { return std::abs(v) >= 1000 ? QString::number(v / 1000, 'f', 1).replace(u'.', u',') + u'k' : QString::number(v, 'f', 0); }
INSTANTIATE_TEST_SUITE_P(
    Cas, AxeGauche,
    ::testing::Values(CasAxe{"mois petits montants", 44, {0, 15000, 5000}, compact, {u"0"_qs, u"5,0k"_qs, u"10,0k"_qs, u"15,0k"_qs}, false},
                      CasAxe{"mois millions", 44, {0, 4000000, 1000000}, compact,
                             {u"0"_qs, u"1000,0k"_qs, u"2000,0k"_qs, u"3000,0k"_qs, u"4000,0k"_qs}, true},
                      CasAxe{"synthese indices", 30, {-5000, 15000, 5000}, [](double v) { return QString::number(qint64(v)); },
                             {u"-5000"_qs, u"0"_qs, u"5000"_qs, u"10000"_qs, u"15000"_qs}, true},
                      CasAxe{"synthese courte", 30, {90, 140, 10}, [](double v) { return QString::number(qint64(v)); },
                             {u"90"_qs, u"100"_qs, u"110"_qs, u"120"_qs, u"130"_qs, u"140"_qs}, false}),
    test_vues::ParNom{});

TEST_F(Graphiques, CentVingtMoisEtiquetesDeKEnKDepuisLeDernier) {
    struct Cas {
        int mois, largeur, pas;  // pas: 1 = every month labelled
    };
    for (const Cas& c : {Cas{12, 864, 1}, Cas{50, 3600, 1}, Cas{120, 3600, 2}}) {
        auto* b = placer(new GraphiqueBarres, QRect(0, 0, c.largeur, 230));
        OptionsBarres o;
        o.axe = {0, 100, 50};
        o.bandes.bas = 22;
        std::vector<GroupeBarres> groupes(std::size_t(c.mois), GroupeBarres{{{50, Qt::blue}, {20, Qt::green}}});
        o.bandes.libelleBas = [](int x) { return QDate(2015, 1, 1).addMonths(x).toString(u"MM/yy"_qs); };
        b->definir(o, groupes);
        b->terminerAnimation();
        const std::vector<LibelleGraphique> l = b->libelles();
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back().texte, QDate(2015, 1, 1).addMonths(c.mois - 1).toString(u"MM/yy"_qs)) << c.mois;
        EXPECT_EQ(int(l.size()), (c.mois + c.pas - 1) / c.pas) << c.mois;
        libellesEntiers(b, std::to_string(c.mois) + " mois");
        delete b;
    }
}

TEST_F(Graphiques, LAnneauTitreAussiLesSectionsNulles) {
    auto* a = placer(new GraphiqueAnneau, QRect(0, 0, 240, 240));
    struct Cas {
        std::vector<double> valeurs;
    };
    for (const Cas& c : {Cas{{0.75, 0, 0.5, 0.33}}, Cas{{0, 0, 0}}, Cas{{1}}}) {
        std::vector<SectionAnneau> sections;
        QStringList titres;
        for (double v : c.valeurs) {
            titres << QStringLiteral("%1 %").arg(qRound(v * 100));
            sections.push_back({v, Qt::red, titres.back(), 12});
        }
        a->definir(sections);
        a->terminerAnimation();
        QStringList dessines;
        for (const LibelleGraphique& l : a->libelles()) dessines << l.texte;
        EXPECT_EQ(dessines, titres);
        libellesEntiers(a, titres.join(u' ').toStdString());
    }
}

// A chart keeps its labels' layout from one paint to the next: after a change of data, of size
// and of language it paints what a chart made anew for them paints, labels included.
TEST_F(Graphiques, LibellesGardesRepeintsCommeNeufsApresDonneesTailleEtLangue) {
    // Label texts that follow the language, as the screens' do.
    const auto enLangue = [](const QString& texte) { return catalogueActif().catalogue().localeName() + u' ' + texte; };
    struct Cas {
        const char* nom;
        std::function<GraphiqueAnime*()> faire;
        std::function<void(GraphiqueAnime*, int version)> definir;
        // Its texts are data, which the screen gives again in the new language; else the chart
        // asks for them when it lays its labels out.
        bool textesDonnes = false;
        // Drawn by the kit alone: its picture is compared whole. Qt Charts draws the series of a
        // chart given new data a shade apart from a new chart's: there the labels that the kit
        // draws above them are compared as laid out.
        bool image = true;
    };
    const std::vector<Cas> cas{
        {"anneau", [] { return new GraphiqueAnneau; },
         [=](GraphiqueAnime* g, int v) {
             static_cast<GraphiqueAnneau*>(g)->definir({{0.2 * v, Qt::darkRed, enLangue(QStringLiteral("un %1").arg(v)), 12},
                                                         {1.0, Qt::darkBlue, enLangue(QStringLiteral("deux")), 12}});
         },
         true},
        {"lignes", [] { return new GraphiqueLignes; },
         [=](GraphiqueAnime* g, int v) {
             OptionsLignes o;
             o.axe = {0, 100.0 * v, 25.0 * v};
             o.nbX = 4 + v;
             o.bandes.libelleGauche = [](double y) { return QString::number(y); };
             o.bandes.libelleBas = [=](int x) { return enLangue(QString::number(x + v)); };
             std::vector<QPointF> points;
             for (int x = 0; x < o.nbX; ++x) points.emplace_back(x, 10.0 * v + 5 * x);
             static_cast<GraphiqueLignes*>(g)->definir(o, {SerieLignes{Qt::darkGreen, false, points}});
         },
         false, false},
        {"barres", [] { return new GraphiqueBarres; },
         [=](GraphiqueAnime* g, int v) {
             OptionsBarres o;
             o.axe = {0, 100.0 * v, 25.0 * v};
             o.bandes.gauche = 30;
             o.bandes.bas = 22;
             o.bandes.libelleGauche = [](double y) { return QString::number(y); };
             o.bandes.libelleBas = [=](int x) { return enLangue(QString::number(x + v)); };
             static_cast<GraphiqueBarres*>(g)->definir(
                 o, std::vector<GroupeBarres>(std::size_t(3 + v), GroupeBarres{{{40.0 * v, Qt::blue}}}));
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        test_ecrans::langue("en");
        // Without the focus, whose ring only one of the two would draw.
        const auto faire = [&] {
            GraphiqueAnime* g = c.faire();
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        };
        GraphiqueAnime* garde = placer(faire(), QRect(0, 0, 340, 230));
        const auto commeNeuf = [&](int version, const char* apres) {
            SCOPED_TRACE(apres);
            garde->terminerAnimation();
            // Qt Charts lays its scene out from the event loop.
            test::traiterEnAttente();
            const QImage image = garde->grab().toImage();
            GraphiqueAnime* neuf = placer(faire(), garde->geometry());
            c.definir(neuf, version);
            neuf->terminerAnimation();
            test::traiterEnAttente();
            EXPECT_FALSE(garde->libelles().empty());
            EXPECT_EQ(garde->libelles().size(), neuf->libelles().size());
            for (std::size_t i = 0; i < std::min(garde->libelles().size(), neuf->libelles().size()); ++i) {
                EXPECT_EQ(garde->libelles()[i].texte, neuf->libelles()[i].texte) << i;
                EXPECT_EQ(garde->libelles()[i].rect, neuf->libelles()[i].rect) << i;
            }
            if (c.image) EXPECT_TRUE(image == neuf->grab().toImage());
            delete neuf;
        };
        c.definir(garde, 1);
        commeNeuf(1, "première définition");
        c.definir(garde, 2);
        commeNeuf(2, "nouvelles données");
        garde->resize(280, 200);
        commeNeuf(2, "nouvelle taille");
        test_ecrans::langue("fr");
        if (c.textesDonnes) c.definir(garde, 2);
        commeNeuf(2, "nouvelle langue");
        test_ecrans::langue("en");
        delete garde;
    }
}

// A refresh whose axis and label count stay keeps the labels' layout; it must still take every
// label text the new data brings (a month name, a unit), left and bottom, bars and lines alike.
TEST_F(Graphiques, LibellesGardesSurLeMemeAxeSuiventLeursTextes) {
    struct Donnees {
        double valeur;
        QString unite;    // after each value label
        QString prefixe;  // before each bottom label
    };
    const auto barres = [](GraphiqueAnime* g, const Donnees& d) {
        OptionsBarres o;
        o.axe = {0, 100, 25};
        o.bandes.gauche = 30;
        o.bandes.bas = 22;
        o.bandes.libelleGauche = [=](double y) { return QString::number(y) + d.unite; };
        o.bandes.libelleBas = [=](int x) { return d.prefixe + QString::number(x); };
        static_cast<GraphiqueBarres*>(g)->definir(o, std::vector<GroupeBarres>(4, GroupeBarres{{{d.valeur, Qt::blue}}}));
    };
    const auto lignes = [](GraphiqueAnime* g, const Donnees& d) {
        OptionsLignes o;
        o.axe = {0, 100, 25};
        o.nbX = 4;
        o.bandes.libelleGauche = [=](double y) { return QString::number(y) + d.unite; };
        o.bandes.libelleBas = [=](int x) { return d.prefixe + QString::number(x); };
        std::vector<QPointF> points;
        for (int x = 0; x < o.nbX; ++x) points.emplace_back(x, d.valeur - 5 * x);
        static_cast<GraphiqueLignes*>(g)->definir(o, {SerieLignes{Qt::darkGreen, false, points}});
    };
    struct Cas {
        const char* nom;
        std::function<GraphiqueAnime*()> faire;
        std::function<void(GraphiqueAnime*, const Donnees&)> definir;
    };
    const std::vector<Cas> cas{{"barres", [] { return new GraphiqueBarres; }, barres},
                               {"lignes", [] { return new GraphiqueLignes; }, lignes}};
    // From the first data: another value only, then a bottom text, then a value label's text
    // widening the band, then back.
    const std::vector<std::pair<const char*, Donnees>> suite{{"valeur", {70, QString(), QStringLiteral("m")}},
                                                            {"texte du bas", {70, QString(), QStringLiteral("mois ")}},
                                                            {"texte de gauche", {70, QStringLiteral(" k€"), QStringLiteral("mois ")}},
                                                            {"retour", {40, QString(), QStringLiteral("m")}}};
    const auto textes = [](const GraphiqueAnime* g) {
        QStringList t;
        for (const LibelleGraphique& l : g->libelles()) t << l.texte + QStringLiteral(" @") + QString::number(l.rect.x());
        return t.join(QStringLiteral(" | ")).toStdString();
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        GraphiqueAnime* garde = placer(c.faire(), QRect(0, 0, 340, 230));
        c.definir(garde, {40, QString(), QStringLiteral("m")});
        garde->terminerAnimation();
        test::traiterEnAttente();
        ASSERT_FALSE(garde->libelles().empty());
        for (const auto& [nom, d] : suite) {
            SCOPED_TRACE(nom);
            c.definir(garde, d);
            garde->terminerAnimation();
            test::traiterEnAttente();
            GraphiqueAnime* neuf = placer(c.faire(), garde->geometry());
            c.definir(neuf, d);
            neuf->terminerAnimation();
            test::traiterEnAttente();
            EXPECT_EQ(textes(garde), textes(neuf));
            delete neuf;
        }
        delete garde;
    }
}

// Where a widget was painted since the last clear: the union of its paint events' regions.
class Peintures : public QObject {
public:
    explicit Peintures(QWidget* w) { w->installEventFilter(this); }
    QRegion region;
    int fois = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(e)->region();
            ++fois;
        }
        return false;
    }
};

// A refresh (a save) that moves some bars on the same axis draws only where they stood and now
// stand; what the window then shows is what a chart given the new bars at once shows, and a
// refresh with the same bars draws nothing.
TEST_F(Graphiques, BarresRafraichiesRepeintesLaOuEllesChangent) {
    const auto options = [] {
        OptionsBarres o;
        o.axe = {0, 100, 25};
        o.bandes.gauche = 30;
        o.bandes.bas = 22;
        o.bandes.libelleGauche = [](double y) { return QString::number(y); };
        o.bandes.libelleBas = [](int x) { return QStringLiteral("m%1").arg(x); };
        return o;
    };
    const auto groupes = [](std::vector<std::pair<double, double>> v) {
        std::vector<GroupeBarres> g;
        for (auto [a, b] : v) g.push_back(GroupeBarres{{{a, Qt::blue}, {b, Qt::darkGreen}}});
        return g;
    };
    const std::vector<std::pair<double, double>> avant{{40, 60}, {10, 90}, {50, 50}, {70, 20}, {30, 30}, {80, 5}};
    struct Cas {
        const char* nom;
        std::vector<GroupeBarres> apres;
        std::vector<std::pair<int, int>> changees;  // (group, bar)
    };
    std::vector<Cas> cas{
        {"une barre plus haute", groupes({{40, 60}, {10, 90}, {50, 95}, {70, 20}, {30, 30}, {80, 5}}), {{2, 1}}},
        {"une barre plus basse, une autre à zéro", groupes({{40, 60}, {10, 90}, {50, 50}, {70, 20}, {30, 30}, {0, 1}}), {{5, 0}, {5, 1}}},
        {"la même", groupes(avant), {}},
    };
    Cas couleur{"une autre couleur", groupes(avant), {{0, 0}}};
    couleur.apres[0].barres[0].couleur = Qt::red;
    cas.push_back(couleur);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto* garde = placer(new GraphiqueBarres, QRect(0, 0, 380, 200));
        auto* neuf = placer(new GraphiqueBarres, QRect(400, 0, 380, 200));
        for (GraphiqueBarres* g : {garde, neuf}) g->setFocusPolicy(Qt::NoFocus);
        garde->definir(options(), groupes(avant));
        garde->terminerAnimation();
        neuf->definir(options(), c.apres);
        neuf->terminerAnimation();
        test::traiterEnAttente();
        Peintures peintures(garde);
        {
            const SansTransition rafraichir;
            garde->definir(options(), c.apres);
        }
        EXPECT_TRUE(test_ecrans::ecranMontre(garde) == test_ecrans::ecranMontre(neuf)) << "the window shows the old bars";
        if (c.changees.empty()) EXPECT_EQ(peintures.fois, 0);
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 2; ++b) {
                const bool changee = std::find(c.changees.begin(), c.changees.end(), std::pair{g, b}) != c.changees.end();
                const QRect r = garde->rectBarre(g, b).toAlignedRect();
                if (changee) {
                    if (!r.isEmpty()) EXPECT_TRUE(peintures.region.contains(r)) << g << "," << b;
                } else {
                    // Above the bar (its grid lines, its empty room) and the bar itself.
                    EXPECT_FALSE(peintures.region.intersects(QRect(r.left(), 0, r.width(), r.bottom()))) << g << "," << b;
                }
            }
        // The labels stay as drawn.
        for (const LibelleGraphique& l : garde->libelles()) EXPECT_FALSE(peintures.region.intersects(l.rect.toAlignedRect())) << l.texte.toStdString();
        delete garde;
        delete neuf;
    }
}

// A line chart given again the lines it shows lays nothing out and draws nothing; given one line
// changed, Qt Charts takes that line alone, at its new spots, and lays the chart out no more.
TEST_F(Graphiques, LignesRafraichiesNeRemettentQueLesSeriesChangees) {
    auto* g = placer(new GraphiqueLignes, QRect(0, 0, 400, 220));
    const auto options = [] {
        OptionsLignes o;
        o.axe = {0, 200, 50};
        o.nbX = 4;
        o.reference = 100;
        o.bandes.libelleGauche = [](double y) { return QString::number(y); };
        o.bandes.libelleBas = [](int x) { return QString::number(2020 + x); };
        return o;
    };
    const auto series = [](double dernier) {
        return std::vector<SerieLignes>{SerieLignes{Qt::darkGreen, false, {{0, 100}, {1, 120}, {2, 90}}},
                                        SerieLignes{Qt::darkGreen, true, {{2, 90}, {3, dernier}}},
                                        SerieLignes{Qt::blue, false, {{0, 100}, {1, 80}, {2, 110}, {3, 130}}}};
    };
    g->definir(options(), series(150));
    g->terminerAnimation();
    test::traiterEnAttente();
    auto* vue = g->findChild<QChartView*>();
    ASSERT_NE(vue, nullptr);
    const QList<QAbstractSeries*> qt = vue->chart()->series();
    ASSERT_EQ(qt.size(), 3);
    std::vector<int> remplacees(3, 0);
    for (int s = 0; s < 3; ++s)
        QObject::connect(static_cast<QXYSeries*>(qt[s]), &QXYSeries::pointsReplaced, g, [&, s] { ++remplacees[std::size_t(s)]; });
    int dispositions = 0;
    struct Filtre : QObject {
        int* n;
        explicit Filtre(int* x) : n(x) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest) ++*n;
            return false;
        }
    } filtre(&dispositions);
    vue->chart()->installEventFilter(&filtre);
    Peintures peintures(vue->viewport());
    {
        const SansTransition rafraichir;
        g->definir(options(), series(150));
    }
    test::traiterEnAttente();
    EXPECT_EQ(remplacees, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(peintures.fois, 0);
    EXPECT_EQ(dispositions, 0);
    {
        const SansTransition rafraichir;
        g->definir(options(), series(170));
    }
    test::traiterEnAttente();
    EXPECT_EQ(remplacees, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(dispositions, 0);
    EXPECT_GT(peintures.fois, 0);
    // Where the changed spot is drawn now.
    const QList<QPointF> points = static_cast<QXYSeries*>(qt[1])->points();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[1], QPointF(3, 170));
    EXPECT_NEAR(g->positionQt(3, 170).y(), g->position(3, 170).y(), 0.5);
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
    // Qt Charts draws the spots where the tooltip and the reference line expect them.
    for (QPointF p : {QPointF(0, 100), QPointF(1, 120), QPointF(2, 150), QPointF(2, 0)}) {
        const QPointF qt = g->positionQt(p.x(), p.y());
        EXPECT_NEAR(qt.x(), g->position(p.x(), p.y()).x(), 0.5);
        EXPECT_NEAR(qt.y(), g->position(p.x(), p.y()).y(), 0.5);
    }

    g->toucher(x1 + QPointF(9, -30));
    EXPECT_EQ(g->infobulle(), (std::vector<LigneInfobulle>{{u"s0 i1"_qs, Qt::black}, {u"s2 i0"_qs, Qt::black}}));
    g->toucher(x1 + QPointF(11, 0));
    EXPECT_TRUE(g->infobulle().empty());
    // The pointer moving over the chart shows them too, and leaving hides them.
    auto* vue = g->findChild<QGraphicsView*>(u"vueGraphiqueLignes"_qs);
    ASSERT_NE(vue, nullptr);
    QTest::mouseMove(vue->viewport(), vue->viewport()->mapFrom(g, g->position(2, 0).toPoint()));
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
    test::traiterEnAttente();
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
