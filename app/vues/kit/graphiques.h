// The charts of the analysis screens: a ring (pie with a centre hole and a gap of 2 between
// sections) and grouped bars of fixed width drawn with QPainter, and lines with dots and dashed
// segments drawn by Qt Charts, with QPainter adding above them what Qt Charts lacks (a dashed
// reference line above the series, tooltips whose lines the screen supplies). Labels
// sit in bands of reserved size on the left and at the bottom, one at every grid step (left) and
// one per group or x position (bottom). Every change of data animates over 150 ms, linearly, but
// a refresh from a delivery (under a SansTransition) shows at once.
// Also: the legend row, and the horizontal scrolling area for a chart wider than its place.
//
//   OptionsBarres o;
//   o.axe = {0, 15000, 5000};
//   o.bandes.bas = 22;
//   o.bandes.libelleBas = [](int x) { return QString::number(x); };
//   (new GraphiqueBarres(parent))->definir(o, groupes);
//
// The charts take their data whole (see graphiques_donnees.h); a screen computes them with pure
// functions and only hands them over.
#pragma once

#include "vues/kit/graphiques_donnees.h"

#include <QPolygonF>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QVariantAnimation;

// A label as a chart draws it: its box in the chart's coordinates, the band it must stay inside,
// and the pixel size it is drawn at (smaller than asked when the band is too narrow for it).
struct LibelleGraphique {
    QString texte;
    QRectF rect;
    QRectF bande;
    int taillePolice = 10;
    bool coupe = false;  // drawn shortened, with an ellipsis
    QPolygonF zone;      // where it must lie besides its band (a ring's section); empty: the band only
    std::optional<QColor> couleur;  // drawn in it rather than in the chart's colour for labels
};

// A widget that draws its texts itself (charts, lists of bars, the objective bar) says what it
// draws, so that whoever looks at the screen can read it.
class TextesPeints {
public:
    virtual ~TextesPeints() = default;
    // The texts drawn at the present size and data.
    virtual std::vector<LibelleGraphique> libelles() const = 0;
};

// While one lives, the charts take their new data at once, without the transition: a refresh from
// a delivery is no change for the eye to follow, and its frames would hold up the interface.
class SansTransition {
public:
    SansTransition() { ++actifs_; }
    ~SansTransition() { --actifs_; }
    SansTransition(const SansTransition&) = delete;
    SansTransition& operator=(const SansTransition&) = delete;
    static bool actif() { return actifs_ > 0; }

private:
    static inline int actifs_ = 0;  // interface thread only
};

// The property by which a widget holding charts (a card) names those that have no name of their
// own, for a screen reader: the title it paints over them.
inline constexpr const char* kProprieteTitreAccessible = "titreAccessible";

// Set on a chart drawn only as the scale of another beside it: no figure of its own to tell, so
// neither a chart for a screen reader nor a Tab stop.
inline constexpr const char* kProprieteAxeSeul = "axeSeul";

struct BandesLibelles;

// The base of the charts: the 150 ms linear transition from the previous data to the new one.
class GraphiqueAnime : public QWidget, public TextesPeints {
    Q_OBJECT
public:
    explicit GraphiqueAnime(QWidget* parent = nullptr);
    static constexpr int kDureeAnimationMs = 150;
    bool enAnimation() const;
    // Ends a running transition at once (tests, pictures).
    void terminerAnimation();
    std::vector<LibelleGraphique> libelles() const override { return {}; }
    // What the chart shows, as a screen reader reads it in place of the drawing: each group, x
    // position or section with its figures, "; " between them.
    virtual QString texteFigures() const { return {}; }

signals:
    // At each step of the transition (and once at its end).
    void avance();

protected:
    // Starts a transition; avancement() runs from 0 (previous data) to 1 (new data).
    void animer();
    double avancement() const { return avancement_; }
    // The labels' layout kept from one paint to the next is laid out again at the next paint (the
    // language changed: a label's text may be another).
    virtual void oublierLibelles() {}

    // A layout of labels kept until the data, the size or the language change.
    struct LibellesPlaces {
        QSize taille;
        QRect vu;  // the part in sight (a scrolling area)
        std::vector<LibelleGraphique> libelles;
    };
    // What the value and bottom labels are laid out from besides the size: the axis, the bands and
    // every label's text, at `positions` bottom positions. New data with the same keeps the layout
    // (a save changes a bar or a point, rarely the axis or a label).
    struct CleLibelles {
        AxeGraphique axe;
        int gauche = 0, bas = 0, taillePolice = 0, positions = 0;
        QStringList textesGauche, textesBas;
        bool operator==(const CleLibelles&) const = default;
    };
    static CleLibelles cleLibelles(const AxeGraphique& axe, const BandesLibelles& bandes, int positions);

private:
    QVariantAnimation* animation_;
    double avancement_ = 1;
};

// Options shared by the charts with label bands. A value label wider than its band widens the
// band, so that every label is drawn whole at its size; bottom labels wider than the space between positions are
// drawn at every k-th position, counted from the last.
struct BandesLibelles {
    int gauche = 0;        // least width of the band of the value labels; 0: none
    int bas = 0;           // height of the band of the bottom labels; 0: none
    int taillePolice = 10;  // pixels
    std::function<QString(double valeur)> libelleGauche;  // at every step from min to max
    std::function<QString(int x)> libelleBas;             // per group or x position; empty: none
};

// Grouped bars: group i centred in its share (1/n) of the width, its bars side by side, each
// `largeurBarre` wide and `ecartBarres` apart, rising from 0. Horizontal grid lines at every step,
// no vertical ones, no border. With no group it draws only its left labels: a value axis that
// lines up with a bar chart of the same range and bottom band beside it.
struct OptionsBarres {
    AxeGraphique axe;
    int largeurBarre = 10;
    int ecartBarres = 4;
    bool grille = true;
    BandesLibelles bandes;
};

class GraphiqueBarres : public GraphiqueAnime {
    Q_OBJECT
public:
    explicit GraphiqueBarres(QWidget* parent = nullptr);
    void definir(OptionsBarres options, std::vector<GroupeBarres> groupes);

    const OptionsBarres& options() const { return options_; }
    const std::vector<GroupeBarres>& groupes() const { return groupes_; }
    // Where things are drawn once the transition has ended.
    QRectF zoneTrace() const;
    // The band of the value labels as drawn (at least as asked).
    int largeurGauche() const;
    QRectF rectBarre(int groupe, int barre) const;
    std::vector<LibelleGraphique> libelles() const override;
    QString texteFigures() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF rectBarre(int groupe, int barre, double valeur) const;
    OptionsBarres options_;
    void oublierLibelles() override {
        libellesPlaces_.reset();
        cleLibelles_.reset();
    }
    mutable std::optional<int> largeurGauche_;
    // The labels' layout, kept from one paint to the next until the data, the size or the part in
    // sight (a scrolling area) changes: each frame of a transition draws them again.
    mutable std::optional<LibellesPlaces> libellesPlaces_;
    std::optional<CleLibelles> cleLibelles_;
    std::vector<GroupeBarres> groupes_;
    std::vector<GroupeBarres> anciens_;
};

// Lines over x = 0 .. nbX − 1 spread over the width. Each series is drawn `epaisseur` wide with a
// dot at every spot; the reference line (dashed 4 on, 4 off, 1 wide) is drawn above them. The
// pointer touches the spots of the x position nearest to it, within 10 pixels along x; the
// tooltip then shows the lines that `infobulle` gives for them (none: no tooltip), 12 px, weight
// 600, centred.
struct OptionsLignes {
    AxeGraphique axe;
    int nbX = 0;
    double epaisseur = 2.5;
    std::optional<double> reference;
    QColor couleurReference;
    BandesLibelles bandes = [] {
        BandesLibelles b;
        b.gauche = 30;
        b.bas = 22;
        return b;
    }();
    std::function<std::vector<LigneInfobulle>(const std::vector<PointTouche>&)> infobulle;
};

class CalqueLignes;

class GraphiqueLignes : public GraphiqueAnime {
    Q_OBJECT
public:
    explicit GraphiqueLignes(QWidget* parent = nullptr);
    void definir(OptionsLignes options, std::vector<SerieLignes> series);

    const OptionsLignes& options() const { return options_; }
    const std::vector<SerieLignes>& series() const { return series_; }
    QRectF zoneTrace() const;
    int largeurGauche() const;
    QPointF position(double x, double y) const;
    // Where Qt Charts draws (x, y): the same as position() once laid out.
    QPointF positionQt(double x, double y) const;
    // The spots touched by the pointer at `pos` (widget coordinates).
    std::vector<PointTouche> touches(QPointF pos) const;
    // The tooltip shown now; empty when none.
    const std::vector<LigneInfobulle>& infobulle() const { return infobulle_; }
    double xInfobulle() const { return xInfobulle_; }
    // Shows the tooltip of the pointer at `pos`, as a move or a press there does.
    void toucher(QPointF pos);
    std::vector<LibelleGraphique> libelles() const override;
    QString texteFigures() const override;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void preparer();
    void placerSeries();
    void oublierLibelles() override {
        libellesPlaces_.reset();
        cleLibelles_.reset();
    }
    OptionsLignes options_;
    // What preparer() last gave Qt Charts.
    struct Preparation {
        QRectF zone;
        AxeGraphique axe;
        int nbX = 0;
        double epaisseur = 0;
        std::vector<std::pair<QColor, bool>> styles;  // each series' colour and dashes
        bool operator==(const Preparation&) const = default;
    };
    std::optional<Preparation> prepare_;
    // The labels' layout, kept until the data or the size changes: the layer above the chart draws
    // them at every frame of a transition and at every move of the pointer.
    mutable std::optional<LibellesPlaces> libellesPlaces_;
    mutable std::optional<int> largeurGauche_;
    std::optional<CleLibelles> cleLibelles_;
    std::vector<SerieLignes> series_;
    std::vector<SerieLignes> anciennes_;
    std::vector<LigneInfobulle> infobulle_;
    double xInfobulle_ = 0;
    QChart* graphique_;
    QCategoryAxis* axeX_;
    QValueAxis* axeY_;
    QChartView* vue_;
    CalqueLignes* calque_;
    std::vector<QLineSeries*> lignes_;
};

// A ring in the largest square of its space (geometrieAnneau), sections 2 apart in list order,
// clockwise from the top, each with its title at the middle of the ring (a title its section cannot
// hold is drawn smaller, or else in the hole in its section's colour). When every value is 0,
// the bare ring holds the titles spread evenly.
class GraphiqueAnneau : public GraphiqueAnime {
    Q_OBJECT
public:
    explicit GraphiqueAnneau(QWidget* parent = nullptr);
    void definir(std::vector<SectionAnneau> sections);
    const std::vector<SectionAnneau>& sections() const { return sections_; }
    // The sections' titles, a section of value 0 included (at its place between its neighbours).
    std::vector<LibelleGraphique> libelles() const override;
    QString texteFigures() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void oublierLibelles() override { libellesPlaces_.reset(); }
    std::vector<SectionAnneau> sections_;
    std::vector<SectionAnneau> anciennes_;
    // The titles' layout at the sections' values, kept until the data or the size changes (a
    // transition lays them out at each frame's values).
    mutable std::optional<LibellesPlaces> libellesPlaces_;
};

// The legend: (colour, label) entries in a wrapping row, 16 between entries and 4 between lines;
// each a 12 by 12 square of its colour, a gap of 4 and its label in 12 px text.
class Legende : public QWidget {
    Q_OBJECT
public:
    explicit Legende(QWidget* parent = nullptr);
    void definir(const std::vector<EntreeLegende>& entrees);
    const std::vector<EntreeLegende>& entrees() const { return entrees_; }

private:
    std::vector<EntreeLegende> entrees_;
};

// A frameless area that scrolls a chart wider than its place horizontally (never vertically). The
// chart takes the area's height; it starts at its right end and stays there while the user has
// not scrolled away, so the latest values show first. A bar chart in it leaves out the bottom
// labels that the area's sides would cut.
class DefilementHorizontal : public QScrollArea {
    Q_OBJECT
public:
    explicit DefilementHorizontal(QWidget* parent = nullptr);
    // `graphique` becomes the content, `largeur` wide.
    void definirGraphique(QWidget* graphique, int largeur);
    void definirLargeur(int largeur);

signals:
    // The chart's height after each adjustment (what a fixed axis beside it lines up with).
    void ajuste(int hauteurGraphique);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void ajuster();
    int largeur_ = 0;
    bool aDroite_ = true;
};
