#include "vues/kit/graphiques.h"

#include "l10n/langue.h"
#include "vues/kit/accessible_bouton.h"
#include "vues/kit/cartes.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/theme.h"

#include <QAccessibleWidget>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QValueAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Room above the plot so that the top value label is not cut.
constexpr double kMargeHaut = 8;
// Room at both ends of the line charts for the dots and the first and last bottom labels.
constexpr double kMargeLignes = 20;
// Qt Charts outlines its markers with the line's pen: a smaller marker gives the same dot.
constexpr double kDiametrePointQt = 4.5;
constexpr double kEcartSections = 2;

double interpoler(double a, double b, double t) { return a + (b - a) * t; }

QColor couleurLibelles() { return schema().surSurfaceVariante; }
QColor couleurGrille() { return avecOpacite(schema().contourVariante, 0.6); }

// The value of each step from min to max inclusive (a step that does not divide the span ends
// below max).
std::vector<double> graduations(const AxeGraphique& axe) {
    std::vector<double> v;
    if (!(axe.pas > 0) || axe.max < axe.min) return v;
    const int n = int(std::floor((axe.max - axe.min) / axe.pas + 1e-9));
    for (int i = 0; i <= n && i <= 1000; ++i) v.push_back(axe.min + i * axe.pas);
    return v;
}

double yDe(const QRectF& zone, const AxeGraphique& axe, double valeur) {
    const double etendue = axe.max - axe.min;
    if (!(etendue > 0)) return zone.bottom();
    return zone.bottom() - (valeur - axe.min) / etendue * zone.height();
}

// Horizontal grid lines of `axe` over `zone`, one at every step, drawn from `traits`' left to its
// right (the part of `zone` to draw again).
void dessinerGrille(QPainter& p, const QRectF& traits, const QRectF& zone, const AxeGraphique& axe) {
    if (traits.width() <= 0) return;
    p.save();
    p.setPen(QPen(couleurGrille(), 1));
    for (double v : graduations(axe)) {
        const double y = yDe(zone, axe, v);
        p.drawLine(QPointF(traits.left(), y), QPointF(traits.right(), y));
    }
    p.restore();
}

// How far an antialiased edge or a glyph may reach beyond the box it is drawn in.
constexpr double kDebordTrace = 4;

// The part of a widget a paint must draw again, widened by that reach: what lies wholly outside
// it can be left out.
QRectF exposeElargi(const QPaintEvent* e) {
    return QRectF(e->rect()).adjusted(-kDebordTrace, -kDebordTrace, kDebordTrace, kDebordTrace);
}

// Between a value label and the plot, and at least between two bottom labels.
constexpr double kEcartLibelles = 6;

// The value labels' texts at every step.
QStringList textesGauche(const AxeGraphique& axe, const BandesLibelles& b) {
    QStringList textes;
    if (b.gauche <= 0 || !b.libelleGauche) return textes;
    for (double v : graduations(axe)) textes << b.libelleGauche(v);
    return textes;
}

// The band of the value labels: as wide as asked, or wider when the widest label needs it, so that
// every label is drawn whole at its size.
double largeurBandeGauche(const AxeGraphique& axe, const BandesLibelles& b) {
    if (b.gauche <= 0 || !b.libelleGauche) return std::max(0, b.gauche);
    const QFontMetricsF m(police(b.taillePolice));
    double large = 0;
    for (const QString& t : textesGauche(axe, b)) large = std::max(large, m.horizontalAdvance(t));
    return std::max(double(b.gauche), std::ceil(large + kEcartLibelles));
}

// The value labels of `axe`, right-aligned against `zone` in the band on its left; `cadre` is the
// chart's rectangle.
std::vector<LibelleGraphique> libellesGauche(const QRectF& cadre, const QRectF& zone, const AxeGraphique& axe,
                                             const BandesLibelles& b) {
    std::vector<LibelleGraphique> l;
    const QStringList textes = textesGauche(axe, b);
    if (textes.isEmpty()) return l;
    const std::vector<double> valeurs = graduations(axe);
    const QFont f = police(b.taillePolice);
    const QFontMetricsF m(f);
    const double bande = largeurBandeGauche(axe, b);
    const QRectF rectBande(zone.left() - bande, cadre.top(), bande, cadre.height());
    for (std::size_t i = 0; i < valeurs.size(); ++i) {
        if (textes[qsizetype(i)].isEmpty()) continue;
        const double y = yDe(zone, axe, valeurs[i]);
        const double largeur = m.horizontalAdvance(textes[qsizetype(i)]);
        l.push_back({textes[qsizetype(i)], QRectF(zone.left() - kEcartLibelles - largeur, y - m.height() / 2, largeur, m.height()),
                     rectBande, f.pixelSize()});
    }
    return l;
}

// Seen through a scrolling area, the labels that its side would cut are left out.
void retirerCoupes(std::vector<LibelleGraphique>& l, const QWidget* w) {
    const QRect vu = w->visibleRegion().boundingRect();
    if (vu.isEmpty() || vu.width() >= w->width()) return;
    std::erase_if(l, [&](const LibelleGraphique& x) {
        return (x.rect.left() < vu.left() && x.rect.right() > vu.left()) ||
               (x.rect.left() < vu.right() + 1 && x.rect.right() > vu.right() + 1);
    });
}

// The bottom labels centred under `positions` (evenly spaced), kept inside the chart's width; when
// they are wider than the space between positions, at every k-th position counted from the last,
// and never one over another.
std::vector<LibelleGraphique> libellesBas(const QRectF& cadre, const QRectF& zone, const std::vector<double>& positions,
                                          const BandesLibelles& b) {
    std::vector<LibelleGraphique> l;
    if (b.bas <= 0 || !b.libelleBas || positions.empty()) return l;
    const int n = int(positions.size());
    const QFont f = police(b.taillePolice);
    const QFontMetricsF m(f);
    QStringList textes;
    double large = 0;
    for (int i = 0; i < n; ++i) {
        textes << b.libelleBas(i);
        large = std::max(large, m.horizontalAdvance(textes.back()));
    }
    const double pas = n > 1 ? (positions.back() - positions.front()) / (n - 1) : 0;
    const int k = pas > 0 ? std::max(1, int(std::ceil((large + kEcartLibelles) / pas))) : 1;
    const QRectF bande(cadre.left(), zone.bottom(), cadre.width(), b.bas);
    for (int i = n - 1; i >= 0; i -= k) {
        const QString& t = textes[i];
        if (t.isEmpty()) continue;
        const double largeur = m.horizontalAdvance(t);
        const double gauche = std::clamp(positions[std::size_t(i)] - largeur / 2, cadre.left(), std::max(cadre.left(), cadre.right() - largeur));
        const QRectF r(gauche, zone.bottom() + 4, largeur, m.height());
        // Pushed inward at an edge, a label may meet the one after it: the later one stays.
        if (!l.empty() && r.right() + kEcartLibelles / 2 > l.back().rect.left()) continue;
        l.push_back({t, r, bande, b.taillePolice});
    }
    std::reverse(l.begin(), l.end());
    return l;
}

// The labels whose box meets `expose` (widget coordinates; none: all).
void dessinerLibelles(QPainter& p, const std::vector<LibelleGraphique>& libelles, const QColor& couleur,
                      const std::optional<QRectF>& expose = std::nullopt) {
    p.save();
    p.setPen(couleur);
    for (const LibelleGraphique& l : libelles) {
        if (expose && !l.rect.intersects(*expose)) continue;
        p.setFont(police(l.taillePolice));
        p.drawText(l.rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, l.texte);
    }
    p.restore();
}

}  // namespace

GeometrieAnneau geometrieAnneau(QSizeF espace) {
    const double s = std::min(espace.width(), espace.height());
    GeometrieAnneau g;
    g.rayon = std::max(0.0, s / 2 - 4);
    g.rayonTrou = 0.3 * g.rayon;
    g.largeurAnneau = g.rayon - g.rayonTrou;
    return g;
}

// --- Transition ----------------------------------------------------------------------------------

namespace {

// A chart as a screen reader meets it: a chart, named by its screen, whose description holds its
// figures.
class AccessibleGraphique : public QAccessibleWidget {
public:
    explicit AccessibleGraphique(GraphiqueAnime* g)
        : QAccessibleWidget(g, g->property(kProprieteAxeSeul).toBool() ? QAccessible::Pane : QAccessible::Chart) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            const QString propre = widget()->accessibleDescription();
            return propre.isEmpty() ? static_cast<GraphiqueAnime*>(widget())->texteFigures() : propre;
        }
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // Unnamed of its own, a chart is named by the card it is drawn in, as a sighted user
            // reads it: the card's painted title.
            for (const QWidget* w = widget()->parentWidget(); w; w = w->parentWidget()) {
                const QString titre = w->property(kProprieteTitreAccessible).toString();
                if (!titre.isEmpty()) return titre;
            }
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* usineGraphique(const QString&, QObject* objet) {
    auto* g = qobject_cast<GraphiqueAnime*>(objet);
    return g ? new AccessibleGraphique(g) : nullptr;
}

// A value as the chart's value labels write it, else as a plain number.
QString valeurLue(const BandesLibelles& b, double v) {
    if (b.libelleGauche) return b.libelleGauche(v).simplified();
    return QString::number(v, 'f', std::abs(v - std::round(v)) < 1e-9 ? 0 : 2);
}

// The figures of one position: "label: v1, v2", or the values alone without a label.
QString positionLue(const BandesLibelles& b, int x, const QStringList& valeurs) {
    const QString libelle = b.libelleBas ? b.libelleBas(x).simplified() : QString();
    return libelle.isEmpty() ? valeurs.join(QStringLiteral(", ")) : libelle + QStringLiteral(": ") + valeurs.join(QStringLiteral(", "));
}

}  // namespace

GraphiqueAnime::GraphiqueAnime(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    installerUsineAccessible(&usineGraphique);
    // Its figures are read by a keyboard user's screen reader too.
    ajouterAnneauFocus(this);
    animation_->setDuration(kDureeAnimationMs);
    animation_->setEasingCurve(QEasingCurve::Linear);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        avancement_ = v.toDouble();
        update();
        emit avance();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        avancement_ = 1;
        update();
        emit avance();
    });
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] {
        oublierLibelles();
        update();
    });
}

GraphiqueAnime::CleLibelles GraphiqueAnime::cleLibelles(const AxeGraphique& axe, const BandesLibelles& bandes, int positions) {
    CleLibelles c{axe, bandes.gauche, bandes.bas, bandes.taillePolice, positions, textesGauche(axe, bandes), {}};
    if (bandes.bas > 0 && bandes.libelleBas)
        for (int x = 0; x < positions; ++x) c.textesBas << bandes.libelleBas(x);
    return c;
}

bool GraphiqueAnime::enAnimation() const { return animation_->state() == QAbstractAnimation::Running; }

void GraphiqueAnime::terminerAnimation() {
    animation_->stop();
    avancement_ = 1;
    update();
    emit avance();
}

void GraphiqueAnime::animer() {
    animation_->stop();
    avancement_ = 0;
    // A chart nobody sees takes its new data at once, and so does a refresh.
    if (isVisible() && !SansTransition::actif()) animation_->start();
    else avancement_ = 1;
    update();
    emit avance();
}

// --- Bars ----------------------------------------------------------------------------------------

GraphiqueBarres::GraphiqueBarres(QWidget* parent) : GraphiqueAnime(parent) {
    setObjectName(QStringLiteral("graphiqueBarres"));
}

void GraphiqueBarres::definir(OptionsBarres options, std::vector<GroupeBarres> groupes) {
    CleLibelles cle = cleLibelles(options.axe, options.bandes, int(groupes.size()));
    const bool memesLibelles = cle == cleLibelles_;
    if (!memesLibelles) {
        libellesPlaces_.reset();
        largeurGauche_.reset();
        cleLibelles_ = std::move(cle);
    }
    const bool memeTrace = options.axe == options_.axe && options.largeurBarre == options_.largeurBarre &&
                           options.ecartBarres == options_.ecartBarres && options.grille == options_.grille;
    if (groupes == groupes_ && options.axe == options_.axe) {
        options_ = std::move(options);
        // The same bars under the same labels draw the same picture.
        if (!memesLibelles || !memeTrace) update();
        return;
    }
    // A refresh shown at once that moves some bars on the same axis, under the same labels: only
    // where those bars stood and now stand is drawn again (a save changes a month or two).
    const bool memesGroupes = groupes.size() == groupes_.size() &&
                              std::equal(groupes.begin(), groupes.end(), groupes_.begin(), [](const GroupeBarres& a, const GroupeBarres& b) {
                                  return a.barres.size() == b.barres.size();
                              });
    if (memesLibelles && memeTrace && memesGroupes && !enAnimation() && (SansTransition::actif() || !isVisible())) {
        QRegion changee;
        for (int g = 0; g < int(groupes.size()); ++g)
            for (int b = 0; b < int(groupes[std::size_t(g)].barres.size()); ++b) {
                const Barre& avant = groupes_[std::size_t(g)].barres[std::size_t(b)];
                const Barre& apres = groupes[std::size_t(g)].barres[std::size_t(b)];
                if (avant == apres) continue;
                const QRectF r = rectBarre(g, b, avant.valeur) | rectBarre(g, b, apres.valeur);
                changee += r.toAlignedRect().adjusted(-1, -1, 1, 1);
            }
        options_ = std::move(options);
        groupes_ = std::move(groupes);
        anciens_ = groupes_;
        update(changee);
        return;
    }
    anciens_ = std::move(groupes_);
    options_ = std::move(options);
    groupes_ = std::move(groupes);
    animer();
}

QRectF GraphiqueBarres::zoneTrace() const {
    return QRectF(rect()).adjusted(largeurGauche(), kMargeHaut, 0, -options_.bandes.bas);
}

// Measured once per definition: every bar's place asks for it, at every frame of the transition.
int GraphiqueBarres::largeurGauche() const {
    if (!largeurGauche_) largeurGauche_ = int(largeurBandeGauche(options_.axe, options_.bandes));
    return *largeurGauche_;
}

QRectF GraphiqueBarres::rectBarre(int groupe, int barre) const {
    return rectBarre(groupe, barre, groupes_[std::size_t(groupe)].barres[std::size_t(barre)].valeur);
}

QRectF GraphiqueBarres::rectBarre(int groupe, int barre, double valeur) const {
    const QRectF zone = zoneTrace();
    const int n = int(groupes_.size());
    const int k = int(groupes_[std::size_t(groupe)].barres.size());
    const double part = zone.width() / std::max(1, n);
    const double centre = zone.left() + (groupe + 0.5) * part;
    const double largeurGroupe = k * options_.largeurBarre + (k - 1) * options_.ecartBarres;
    const double gauche = centre - largeurGroupe / 2 + barre * (options_.largeurBarre + options_.ecartBarres);
    const double base = yDe(zone, options_.axe, std::clamp(0.0, options_.axe.min, options_.axe.max));
    const double haut = yDe(zone, options_.axe, std::clamp(valeur, options_.axe.min, options_.axe.max));
    return QRectF(QPointF(gauche, std::min(base, haut)), QPointF(gauche + options_.largeurBarre, std::max(base, haut)));
}

std::vector<LibelleGraphique> GraphiqueBarres::libelles() const {
    const QRect vu = visibleRegion().boundingRect();
    if (libellesPlaces_ && libellesPlaces_->taille == size() && libellesPlaces_->vu == vu) return libellesPlaces_->libelles;
    const QRectF cadre(rect());
    const QRectF zone = zoneTrace();
    std::vector<LibelleGraphique> l = libellesGauche(cadre, zone, options_.axe, options_.bandes);
    std::vector<double> positions;
    const double part = zone.width() / double(std::max<std::size_t>(1, groupes_.size()));
    for (std::size_t g = 0; g < groupes_.size(); ++g) positions.push_back(zone.left() + (double(g) + 0.5) * part);
    std::vector<LibelleGraphique> bas = libellesBas(cadre, zone, positions, options_.bandes);
    retirerCoupes(bas, this);
    for (LibelleGraphique& b : bas) l.push_back(std::move(b));
    libellesPlaces_ = LibellesPlaces{size(), vu, l};
    return l;
}

void GraphiqueBarres::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = zoneTrace();
    // What lies wholly outside the part to draw again is left out: in a wide chart that is most.
    const QRectF expose = exposeElargi(e);
    if (options_.grille && !groupes_.empty())
        dessinerGrille(p, QRectF(QPointF(std::max(zone.left(), expose.left()), zone.top()),
                                 QPointF(std::min(zone.right(), expose.right()), zone.bottom())),
                       zone, options_.axe);
    const double t = avancement();
    p.setPen(Qt::NoPen);
    for (int g = 0; g < int(groupes_.size()); ++g) {
        const auto& barres = groupes_[std::size_t(g)].barres;
        const bool memeForme = g < int(anciens_.size()) && anciens_[std::size_t(g)].barres.size() == barres.size();
        for (int b = 0; b < int(barres.size()); ++b) {
            const double avant = memeForme ? anciens_[std::size_t(g)].barres[std::size_t(b)].valeur : 0.0;
            const QRectF r = rectBarre(g, b, interpoler(avant, barres[std::size_t(b)].valeur, t));
            if (r.height() <= 0 || !r.intersects(expose)) continue;
            p.setBrush(barres[std::size_t(b)].couleur);
            p.drawRect(r);
        }
    }
    dessinerLibelles(p, libelles(), couleurLibelles(), expose);
}

// --- Lines ---------------------------------------------------------------------------------------

// What Qt Charts leaves out, drawn above its chart: the reference line over the series, and the
// tooltip of the touched spots with the lines the screen gives.
class CalqueLignes : public QWidget {
public:
    explicit CalqueLignes(GraphiqueLignes* graphique) : QWidget(graphique), graphique_(graphique) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OptionsLignes& o = graphique_->options();
        const QRectF zone = graphique_->zoneTrace();
        dessinerLibelles(p, graphique_->libelles(), couleurLibelles(), exposeElargi(e));
        if (o.reference) {
            QPen crayon(o.couleurReference, 1);
            crayon.setDashPattern({4, 4});
            p.setPen(crayon);
            const double y = graphique_->position(0, *o.reference).y();
            p.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        }
        const std::vector<LigneInfobulle>& lignes = graphique_->infobulle();
        if (lignes.empty()) return;
        const QFont f = police(12, 600);
        const QFontMetricsF m(f);
        double largeur = 0;
        for (const auto& l : lignes) largeur = std::max(largeur, m.horizontalAdvance(l.texte));
        const QSizeF taille(largeur + 20, lignes.size() * m.height() + 12);
        QRectF boite(QPointF(graphique_->xInfobulle() - taille.width() / 2, zone.top()), taille);
        boite.moveLeft(std::clamp(boite.left(), 0.0, std::max(0.0, width() - taille.width())));
        const SchemaCouleurs& sc = schema();
        p.setPen(QPen(sc.contourVariante, 1));
        p.setBrush(sc.conteneurSurfacePlusHaut);
        p.drawRoundedRect(boite, 6, 6);
        p.setFont(f);
        double y = boite.top() + 6;
        for (const auto& l : lignes) {
            p.setPen(l.couleur);
            p.drawText(QRectF(boite.left(), y, boite.width(), m.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                       l.texte);
            y += m.height();
        }
    }

private:
    GraphiqueLignes* graphique_;
};

GraphiqueLignes::GraphiqueLignes(QWidget* parent) : GraphiqueAnime(parent) {
    setObjectName(QStringLiteral("graphiqueLignes"));
    graphique_ = new QChart;
    graphique_->legend()->hide();
    graphique_->setBackgroundVisible(false);
    graphique_->setPlotAreaBackgroundVisible(false);
    graphique_->setMargins(QMargins());
    graphique_->layout()->setContentsMargins(0, 0, 0, 0);
    // The transition is this chart's own, the same as the other charts'.
    graphique_->setAnimationOptions(QChart::NoAnimation);
    axeX_ = new QCategoryAxis(graphique_);
    axeX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axeX_->setGridLineVisible(false);
    axeX_->setLineVisible(false);
    axeY_ = new QValueAxis(graphique_);
    axeY_->setTickType(QValueAxis::TicksDynamic);
    axeY_->setLabelFormat(QStringLiteral("%.0f"));
    axeY_->setLineVisible(false);
    axeY_->setGridLinePen(QPen(couleurGrille(), 1));
    // The labels are the kit's, drawn above by the layer, which knows where they fit.
    for (QAbstractAxis* axe : {static_cast<QAbstractAxis*>(axeX_), static_cast<QAbstractAxis*>(axeY_)})
        axe->setLabelsVisible(false);
    graphique_->addAxis(axeX_, Qt::AlignBottom);
    graphique_->addAxis(axeY_, Qt::AlignLeft);
    vue_ = new QChartView(graphique_, this);
    vue_->setObjectName(QStringLiteral("vueGraphiqueLignes"));
    vue_->setRenderHint(QPainter::Antialiasing);
    vue_->setFrameShape(QFrame::NoFrame);
    vue_->setBackgroundBrush(Qt::NoBrush);
    vue_->setStyleSheet(QStringLiteral("background: transparent;"));
    vue_->setMouseTracking(true);
    vue_->viewport()->setMouseTracking(true);
    vue_->viewport()->installEventFilter(this);
    // The chart takes the focus and tells its figures; neither its view nor the view's viewport
    // is a Tab stop of its own.
    vue_->setFocusPolicy(Qt::NoFocus);
    vue_->viewport()->setFocusPolicy(Qt::NoFocus);
    calque_ = new CalqueLignes(this);
    connect(this, &GraphiqueAnime::avance, this, [this] { placerSeries(); });
}

QString GraphiqueBarres::texteFigures() const {
    QStringList positions;
    for (int i = 0; i < int(groupes_.size()); ++i) {
        QStringList valeurs;
        for (const Barre& b : groupes_[std::size_t(i)].barres) valeurs << valeurLue(options_.bandes, b.valeur);
        positions << positionLue(options_.bandes, i, valeurs);
    }
    return positions.join(QStringLiteral("; "));
}

QString GraphiqueLignes::texteFigures() const {
    QStringList positions;
    for (int x = 0; x < options_.nbX; ++x) {
        QStringList valeurs;
        for (const SerieLignes& serie : series_)
            for (const QPointF& p : serie.points)
                if (std::lround(p.x()) == x) valeurs << valeurLue(options_.bandes, p.y());
        if (!valeurs.isEmpty()) positions << positionLue(options_.bandes, x, valeurs);
    }
    return positions.join(QStringLiteral("; "));
}

void GraphiqueLignes::definir(OptionsLignes options, std::vector<SerieLignes> series) {
    const bool memes = series == series_ && options.axe == options_.axe && options.nbX == options_.nbX;
    CleLibelles cle = cleLibelles(options.axe, options.bandes, options.nbX);
    const bool memesLibelles = cle == cleLibelles_;
    if (!memesLibelles) {
        libellesPlaces_.reset();
        largeurGauche_.reset();
        cleLibelles_ = std::move(cle);
    }
    // The same lines under the same labels and reference draw the same picture: a refresh that
    // changed none of them leaves the chart as it is (its tooltip's texts may be new).
    if (memes && memesLibelles && options.epaisseur == options_.epaisseur && options.reference == options_.reference &&
        options.couleurReference == options_.couleurReference) {
        options_ = std::move(options);
        return;
    }
    options_ = std::move(options);
    if (!memes) {
        anciennes_ = std::move(series_);
        series_ = std::move(series);
        infobulle_.clear();
    }
    preparer();
    if (!memes) animer();
    else placerSeries();
}

QRectF GraphiqueLignes::zoneTrace() const {
    return QRectF(rect()).adjusted(largeurGauche(), kMargeHaut, 0, -options_.bandes.bas);
}

int GraphiqueLignes::largeurGauche() const {
    if (!largeurGauche_) largeurGauche_ = int(largeurBandeGauche(options_.axe, options_.bandes));
    return *largeurGauche_;
}

QPointF GraphiqueLignes::position(double x, double y) const {
    const QRectF zone = zoneTrace();
    const double gauche = zone.left() + kMargeLignes;
    const double largeur = std::max(0.0, zone.width() - 2 * kMargeLignes);
    const double px = options_.nbX <= 1 ? zone.center().x() : gauche + x / (options_.nbX - 1) * largeur;
    return {px, yDe(zone, options_.axe, y)};
}

// Axes, fonts and plot area for the options and the size; the x range leaves the margin of the
// dots at both ends, so that Qt Charts places x exactly where position() says.
void GraphiqueLignes::preparer() {
    const QRectF zone = zoneTrace();
    // Qt Charts lays its chart out again at each of these calls, even with what it has.
    Preparation faite{zone, options_.axe, options_.nbX, options_.epaisseur, {}};
    for (const SerieLignes& serie : series_) faite.styles.emplace_back(serie.couleur, serie.pointillee);
    if (faite == prepare_) return;
    prepare_ = std::move(faite);
    graphique_->setPlotArea(zone);
    const double largeur = std::max(1.0, zone.width() - 2 * kMargeLignes);
    const double n = std::max(1, options_.nbX - 1);
    // A single x sits in the middle.
    const double marge = options_.nbX <= 1 ? 1.0 : kMargeLignes * n / largeur;
    axeX_->setRange(-marge, (options_.nbX <= 1 ? 0.0 : n) + marge);
    axeX_->setStartValue(-marge);
    axeY_->setRange(options_.axe.min, options_.axe.max);
    axeY_->setTickAnchor(options_.axe.min);
    axeY_->setTickInterval(options_.axe.pas > 0 ? options_.axe.pas : 1);
    // One Qt series per line, made again only when their number changes.
    while (int(lignes_.size()) > int(series_.size())) {
        graphique_->removeSeries(lignes_.back());
        delete lignes_.back();
        lignes_.pop_back();
    }
    while (lignes_.size() < series_.size()) {
        auto* l = new QLineSeries(graphique_);
        graphique_->addSeries(l);
        l->attachAxis(axeX_);
        l->attachAxis(axeY_);
        l->setPointsVisible(true);
        l->setMarkerSize(kDiametrePointQt);
        lignes_.push_back(l);
    }
    for (std::size_t s = 0; s < series_.size(); ++s) {
        QPen crayon(series_[s].couleur, options_.epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (series_[s].pointillee) crayon.setDashPattern({5 / options_.epaisseur, 4 / options_.epaisseur});
        lignes_[s]->setPen(crayon);
        lignes_[s]->setBrush(series_[s].couleur);
    }
}

void GraphiqueLignes::placerSeries() {
    const double t = avancement();
    for (std::size_t s = 0; s < series_.size() && s < lignes_.size(); ++s) {
        const SerieLignes& serie = series_[s];
        const bool memeForme = s < anciennes_.size() && anciennes_[s].points.size() == serie.points.size();
        QList<QPointF> points;
        points.reserve(qsizetype(serie.points.size()));
        for (std::size_t i = 0; i < serie.points.size(); ++i) {
            const QPointF& pt = serie.points[i];
            const double avant = memeForme ? anciennes_[s].points[i].y() : options_.axe.min;
            points.append(QPointF(pt.x(), interpoler(avant, pt.y(), t)));
        }
        // A line given its own points again is laid out and drawn again whole by Qt Charts.
        if (points != lignes_[s]->points()) lignes_[s]->replace(points);
    }
    calque_->update();
}

std::vector<LibelleGraphique> GraphiqueLignes::libelles() const {
    if (libellesPlaces_ && libellesPlaces_->taille == size()) return libellesPlaces_->libelles;
    const QRectF cadre(rect());
    const QRectF zone = zoneTrace();
    std::vector<LibelleGraphique> l = libellesGauche(cadre, zone, options_.axe, options_.bandes);
    std::vector<double> positions;
    for (int x = 0; x < options_.nbX; ++x) positions.push_back(position(x, 0).x());
    for (LibelleGraphique& b : libellesBas(cadre, zone, positions, options_.bandes)) l.push_back(std::move(b));
    libellesPlaces_ = LibellesPlaces{size(), {}, l};
    return l;
}

QPointF GraphiqueLignes::positionQt(double x, double y) const {
    if (lignes_.empty()) return {};
    return graphique_->mapToPosition(QPointF(x, y), lignes_.front());
}

std::vector<PointTouche> GraphiqueLignes::touches(QPointF pos) const {
    std::vector<PointTouche> t;
    double meilleur = 10.0001;
    std::optional<double> xTouche;
    for (const SerieLignes& s : series_)
        for (const QPointF& pt : s.points) {
            const double d = std::abs(position(pt.x(), 0).x() - pos.x());
            if (d < meilleur) {
                meilleur = d;
                xTouche = pt.x();
            }
        }
    if (!xTouche) return t;
    for (int s = 0; s < int(series_.size()); ++s) {
        const auto& pts = series_[std::size_t(s)].points;
        for (int i = 0; i < int(pts.size()); ++i)
            if (pts[std::size_t(i)].x() == *xTouche) t.push_back({s, i});
    }
    return t;
}

void GraphiqueLignes::toucher(QPointF pos) {
    const std::vector<PointTouche> t = touches(pos);
    infobulle_ = t.empty() || !options_.infobulle ? std::vector<LigneInfobulle>{} : options_.infobulle(t);
    xInfobulle_ = t.empty() ? pos.x() : position(series_[std::size_t(t[0].serie)].points[std::size_t(t[0].indice)].x(), 0).x();
    calque_->update();
}

bool GraphiqueLignes::eventFilter(QObject* objet, QEvent* e) {
    if (objet == vue_->viewport()) {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            toucher(vue_->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint()));
            break;
        case QEvent::Leave:
            infobulle_.clear();
            calque_->update();
            break;
        default: break;
        }
    }
    return GraphiqueAnime::eventFilter(objet, e);
}

void GraphiqueLignes::resizeEvent(QResizeEvent*) {
    vue_->setGeometry(rect());
    calque_->setGeometry(rect());
    calque_->raise();
    preparer();
}

// --- Ring ----------------------------------------------------------------------------------------

GraphiqueAnneau::GraphiqueAnneau(QWidget* parent) : GraphiqueAnime(parent) {
    setObjectName(QStringLiteral("graphiqueAnneau"));
}

QString GraphiqueAnneau::texteFigures() const {
    double total = 0;
    for (const SectionAnneau& section : sections_) total += section.valeur;
    QStringList parties;
    for (const SectionAnneau& section : sections_) {
        const QString part = total > 0 ? QString::number(std::lround(100 * section.valeur / total)) + QStringLiteral(" %")
                                       : QStringLiteral("0 %");
        parties << section.titre.simplified() + QStringLiteral(": ") + part;
    }
    return parties.join(QStringLiteral("; "));
}

void GraphiqueAnneau::definir(std::vector<SectionAnneau> sections) {
    if (sections == sections_) return;
    libellesPlaces_.reset();
    anciennes_ = std::move(sections_);
    sections_ = std::move(sections);
    animer();
}

namespace {

// The titles of sections of these values over a ring in `cadre`: each at the middle of its
// section, a section of value 0 at its place between its neighbours; with every value at 0, spread
// evenly over the bare ring.
std::vector<LibelleGraphique> titresAnneau(const QRectF& cadre, const std::vector<SectionAnneau>& sections,
                                           std::vector<double> valeurs) {
    std::vector<LibelleGraphique> l;
    const GeometrieAnneau g = geometrieAnneau(cadre.size());
    if (g.rayon <= 0) return l;
    double total = 0;
    for (double v : valeurs) total += v;
    if (!(total > 0)) {
        std::fill(valeurs.begin(), valeurs.end(), 1.0);
        total = double(valeurs.size());
    }
    const QPointF centre = cadre.center();
    const double r = (g.rayon + g.rayonTrou) / 2;
    std::vector<LibelleGraphique> dansTrou;
    double angle = 90;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const double etendue = valeurs[i] / total * 360.0;
        const double milieu = qDegreesToRadians(angle - etendue / 2);
        angle -= etendue;
        if (sections[i].titre.isEmpty()) continue;
        // Its section, where the title must lie to be read as its section's (the whole ring when alone).
        QPolygonF zone;
        const double debut = angle + etendue;
        const int pas = std::max(2, int(std::ceil(etendue / 3)));
        for (int k = 0; k <= pas; ++k) {
            const double a = qDegreesToRadians(debut - etendue * k / pas);
            zone << centre + QPointF(std::cos(a), -std::sin(a)) * g.rayon;
        }
        for (int k = pas; k >= 0; --k) {
            const double a = qDegreesToRadians(debut - etendue * k / pas);
            zone << centre + QPointF(std::cos(a), -std::sin(a)) * g.rayonTrou;
        }
        // A section of 0 (a rate of 0 %) holds its title at its place between its neighbours.
        if (etendue >= 359.9 || etendue <= 0) zone.clear();
        const QPointF c = centre + QPointF(std::cos(milieu), -std::sin(milieu)) * r;
        auto titre = [&](int taille) {
            const QFontMetricsF m(police(taille, 600));
            const double largeur = m.horizontalAdvance(sections[i].titre);
            return LibelleGraphique{sections[i].titre, QRectF(c.x() - largeur / 2, c.y() - m.height() / 2, largeur, m.height()),
                                    cadre, taille, false, zone};
        };
        auto tient = [&](const LibelleGraphique& t) {
            if (t.zone.isEmpty()) return true;
            const QRectF x = t.rect.adjusted(0.5, 0.5, -0.5, -0.5);
            for (const QPointF& p : {x.topLeft(), x.topRight(), x.bottomLeft(), x.bottomRight()})
                if (!t.zone.containsPoint(p, Qt::OddEvenFill)) return false;
            return true;
        };
        LibelleGraphique t = titre(sections[i].taillePoliceTitre);
        // A thin section first takes its title at the smallest size, then leaves it to the hole.
        for (int taille = sections[i].taillePoliceTitre - 1; !tient(t) && taille >= kTaillePoliceMin; --taille) t = titre(taille);
        if (!tient(t)) {
            t = titre(sections[i].taillePoliceTitre);
            t.couleur = sections[i].couleur;
            dansTrou.push_back(std::move(t));
            continue;
        }
        l.push_back(std::move(t));
    }
    // The titles too wide for their sections, one under the other in the hole, in their sections'
    // colours; as many as it holds.
    QPolygonF trou;
    for (int k = 0; k < 48; ++k) {
        const double a = 2 * M_PI * k / 48;
        trou << centre + QPointF(std::cos(a), std::sin(a)) * g.rayonTrou;
    }
    double hauteur = 0;
    for (const LibelleGraphique& t : dansTrou) hauteur += t.rect.height();
    while (!dansTrou.empty() && hauteur > 2 * g.rayonTrou * 0.7) {
        hauteur -= dansTrou.back().rect.height();
        dansTrou.pop_back();
    }
    double y = centre.y() - hauteur / 2;
    for (LibelleGraphique& t : dansTrou) {
        t.rect.moveTopLeft(QPointF(centre.x() - t.rect.width() / 2, y));
        y += t.rect.height();
        t.zone = trou;
        const QRectF x = t.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        bool tient = true;
        for (const QPointF& p : {x.topLeft(), x.topRight(), x.bottomLeft(), x.bottomRight()}) tient = tient && trou.containsPoint(p, Qt::OddEvenFill);
        if (tient) l.push_back(std::move(t));
    }
    return l;
}

}  // namespace

std::vector<LibelleGraphique> GraphiqueAnneau::libelles() const {
    if (libellesPlaces_ && libellesPlaces_->taille == size()) return libellesPlaces_->libelles;
    std::vector<double> valeurs;
    for (const SectionAnneau& s : sections_) valeurs.push_back(std::max(0.0, s.valeur));
    libellesPlaces_ = LibellesPlaces{size(), {}, titresAnneau(QRectF(rect()), sections_, valeurs)};
    return libellesPlaces_->libelles;
}

void GraphiqueAnneau::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const GeometrieAnneau g = geometrieAnneau(size());
    if (g.rayon <= 0) return;
    const QPointF centre = QRectF(rect()).center();
    const double t = avancement();
    const bool memeForme = anciennes_.size() == sections_.size();
    std::vector<double> valeurs;
    double total = 0;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const double v = std::max(0.0, memeForme ? interpoler(anciennes_[i].valeur, sections_[i].valeur, t)
                                                 : sections_[i].valeur);
        valeurs.push_back(v);
        total += v;
    }
    const QRectF exterieur(centre.x() - g.rayon, centre.y() - g.rayon, 2 * g.rayon, 2 * g.rayon);
    const QRectF interieur(centre.x() - g.rayonTrou, centre.y() - g.rayonTrou, 2 * g.rayonTrou, 2 * g.rayonTrou);
    if (!(total > 0)) {
        // Every section at 0: the bare ring.
        QPainterPath anneau;
        anneau.addEllipse(exterieur);
        anneau.addEllipse(interieur);
        p.fillPath(anneau, avecOpacite(schema().contourVariante, 0.4));
    } else {
        // A new set of sections sweeps in from the top.
        const double balayage = memeForme ? 360.0 : 360.0 * t;
        int visibles = 0;
        for (double v : valeurs) visibles += v > 0;
        // Qt's angles run counter-clockwise from 3 o'clock: start at 12 and go clockwise.
        double angle = 90;
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const double etendue = valeurs[i] / total * balayage;
            if (etendue <= 0) continue;
            QPainterPath secteur;
            secteur.arcMoveTo(exterieur, angle);
            secteur.arcTo(exterieur, angle, -etendue);
            secteur.arcTo(interieur, angle - etendue, etendue);
            secteur.closeSubpath();
            if (visibles > 1) {
                // A gap of constant width along both edges of the section.
                for (double bord : {angle, angle - etendue}) {
                    QPainterPath fente;
                    const double rad = qDegreesToRadians(bord);
                    const QPointF dir(std::cos(rad), -std::sin(rad));
                    const QPointF normale(-dir.y(), dir.x());
                    const QPointF a = centre - normale * (kEcartSections / 2);
                    const QPointF b = centre + normale * (kEcartSections / 2);
                    fente.moveTo(a);
                    fente.lineTo(a + dir * (g.rayon + 2));
                    fente.lineTo(b + dir * (g.rayon + 2));
                    fente.lineTo(b);
                    fente.closeSubpath();
                    secteur = secteur.subtracted(fente);
                }
            }
            p.fillPath(secteur, sections_[i].couleur);
            angle -= etendue;
        }
    }
    if (t < 1 && !memeForme) return;
    // On the bare ring the titles sit on its grey, where white would not read.
    const QColor couleur = total > 0 ? QColor(Qt::white) : schema().surSurface;
    // At rest the titles stand at the sections' values, laid out once for them.
    for (const LibelleGraphique& ti : t < 1 ? titresAnneau(QRectF(rect()), sections_, valeurs) : libelles()) {
        p.setPen(ti.couleur.value_or(couleur));
        p.setFont(police(ti.taillePolice, 600));
        p.drawText(ti.rect, Qt::AlignCenter | Qt::TextDontClip, ti.texte);
    }
}

// --- Legend --------------------------------------------------------------------------------------

Legende::Legende(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("legende"));
    auto* flux = new DispositionFlux(this, 16, 4);
    flux->setContentsMargins(0, 0, 0, 0);
    flux->definirCentrageVertical(true);
}

void Legende::definir(const std::vector<EntreeLegende>& entrees) {
    if (entrees == entrees_ && layout()->count() == int(entrees.size())) return;
    entrees_ = entrees;
    while (QLayoutItem* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const EntreeLegende& e : entrees_) {
        auto* entree = new QWidget(this);
        entree->setObjectName(QStringLiteral("entreeLegende"));
        auto* ligne = new QHBoxLayout(entree);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(4);
        auto* carre = new QWidget(entree);
        carre->setFixedSize(12, 12);
        carre->setStyleSheet(QStringLiteral("background: %1;").arg(css(e.couleur)));
        ligne->addWidget(carre);
        QLabel* libelle = etiquetteTexte(e.libelle, entree);
        libelle->setFont(police(12));
        libelle->setWordWrap(false);
        ligne->addWidget(libelle);
        layout()->addWidget(entree);
    }
    updateGeometry();
}

// --- Horizontal scrolling ------------------------------------------------------------------------

DefilementHorizontal::DefilementHorizontal(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("defilementHorizontal"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The chart inside takes the focus and tells its figures; the area itself is no control.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(feuilleDefilementFin() + QStringLiteral(" QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    QScrollBar* barre = horizontalScrollBar();
    connect(barre, &QScrollBar::valueChanged, this, [this, barre](int v) {
        aDroite_ = v >= barre->maximum();
        // The chart leaves out the labels its edges would cut: it is drawn again whole, not shifted.
        if (widget()) widget()->update();
    });
    connect(barre, &QScrollBar::rangeChanged, this, [this, barre](int, int max) {
        if (aDroite_) barre->setValue(max);
    });
}

void DefilementHorizontal::definirGraphique(QWidget* graphique, int largeur) {
    setWidget(graphique);
    graphique->setAutoFillBackground(false);
    definirLargeur(largeur);
}

void DefilementHorizontal::definirLargeur(int largeur) {
    largeur_ = largeur;
    ajuster();
}

void DefilementHorizontal::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    ajuster();
}

void DefilementHorizontal::ajuster() {
    if (!widget()) return;
    // The chart fills the height left above the scroll bar when it shows.
    const bool barre = largeur_ > viewport()->width() || largeur_ > width();
    const int hauteur = height() - (barre ? horizontalScrollBar()->sizeHint().height() : 0);
    widget()->resize(largeur_, std::max(0, hauteur));
    if (aDroite_) horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    emit ajuste(std::max(0, hauteur));
}
