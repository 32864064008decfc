#include "vues/kit/graphiques.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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
constexpr double kRayonPoint = 3.5;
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

// Grid lines and left labels of `axe` over `zone`; the labels in the band left of it.
void dessinerAxe(QPainter& p, const QRectF& zone, const AxeGraphique& axe, const BandesLibelles& bandes, bool grille) {
    p.save();
    p.setFont(police(bandes.taillePolice));
    const QFontMetricsF m(p.font());
    for (double v : graduations(axe)) {
        const double y = yDe(zone, axe, v);
        if (grille) {
            p.setPen(QPen(couleurGrille(), 1));
            p.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        }
        if (bandes.gauche > 0 && bandes.libelleGauche) {
            p.setPen(couleurLibelles());
            const QRectF r(zone.left() - bandes.gauche, y - m.height() / 2, bandes.gauche - 6, m.height());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, bandes.libelleGauche(v));
        }
    }
    p.restore();
}

void dessinerLibelleBas(QPainter& p, const QRectF& zone, const BandesLibelles& bandes, double x, const QString& texte) {
    if (texte.isEmpty()) return;
    const QFontMetricsF m(p.font());
    const double l = m.horizontalAdvance(texte) + 4;
    p.drawText(QRectF(x - l / 2, zone.bottom() + 4, l, bandes.bas - 4), Qt::AlignHCenter | Qt::AlignTop, texte);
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

GraphiqueAnime::GraphiqueAnime(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    animation_->setDuration(kDureeAnimationMs);
    animation_->setEasingCurve(QEasingCurve::Linear);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        avancement_ = v.toDouble();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        avancement_ = 1;
        update();
    });
}

bool GraphiqueAnime::enAnimation() const { return animation_->state() == QAbstractAnimation::Running; }

void GraphiqueAnime::terminerAnimation() {
    animation_->stop();
    avancement_ = 1;
    update();
}

void GraphiqueAnime::animer() {
    animation_->stop();
    avancement_ = 0;
    // A chart nobody sees takes its new data at once.
    if (isVisible()) animation_->start();
    else avancement_ = 1;
    update();
}

// --- Bars ----------------------------------------------------------------------------------------

GraphiqueBarres::GraphiqueBarres(QWidget* parent) : GraphiqueAnime(parent) {
    setObjectName(QStringLiteral("graphiqueBarres"));
}

void GraphiqueBarres::definir(OptionsBarres options, std::vector<GroupeBarres> groupes) {
    if (groupes == groupes_ && options.axe == options_.axe) {
        options_ = std::move(options);
        update();
        return;
    }
    anciens_ = std::move(groupes_);
    options_ = std::move(options);
    groupes_ = std::move(groupes);
    animer();
}

QRectF GraphiqueBarres::zoneTrace() const {
    return QRectF(rect()).adjusted(options_.bandes.gauche, kMargeHaut, 0, -options_.bandes.bas);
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

void GraphiqueBarres::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = zoneTrace();
    dessinerAxe(p, zone, options_.axe, options_.bandes, options_.grille && !groupes_.empty());
    const double t = avancement();
    p.setPen(Qt::NoPen);
    for (int g = 0; g < int(groupes_.size()); ++g) {
        const auto& barres = groupes_[std::size_t(g)].barres;
        const bool memeForme = g < int(anciens_.size()) && anciens_[std::size_t(g)].barres.size() == barres.size();
        for (int b = 0; b < int(barres.size()); ++b) {
            const double avant = memeForme ? anciens_[std::size_t(g)].barres[std::size_t(b)].valeur : 0.0;
            const QRectF r = rectBarre(g, b, interpoler(avant, barres[std::size_t(b)].valeur, t));
            if (r.height() <= 0) continue;
            p.setBrush(barres[std::size_t(b)].couleur);
            p.drawRect(r);
        }
    }
    if (options_.bandes.bas > 0 && options_.bandes.libelleBas && !groupes_.empty()) {
        p.setFont(police(options_.bandes.taillePolice));
        p.setPen(couleurLibelles());
        const double part = zone.width() / double(groupes_.size());
        for (int g = 0; g < int(groupes_.size()); ++g)
            dessinerLibelleBas(p, zone, options_.bandes, zone.left() + (g + 0.5) * part, options_.bandes.libelleBas(g));
    }
}

// --- Lines ---------------------------------------------------------------------------------------

GraphiqueLignes::GraphiqueLignes(QWidget* parent) : GraphiqueAnime(parent) {
    setObjectName(QStringLiteral("graphiqueLignes"));
    setMouseTracking(true);
}

void GraphiqueLignes::definir(OptionsLignes options, std::vector<SerieLignes> series) {
    const bool memes = series == series_ && options.axe == options_.axe && options.nbX == options_.nbX;
    options_ = std::move(options);
    if (memes) {
        update();
        return;
    }
    anciennes_ = std::move(series_);
    series_ = std::move(series);
    infobulle_.clear();
    animer();
}

QRectF GraphiqueLignes::zoneTrace() const {
    return QRectF(rect()).adjusted(options_.bandes.gauche, kMargeHaut, 0, -options_.bandes.bas);
}

QPointF GraphiqueLignes::position(double x, double y) const {
    const QRectF zone = zoneTrace();
    const double gauche = zone.left() + kMargeLignes;
    const double largeur = std::max(0.0, zone.width() - 2 * kMargeLignes);
    const double px = options_.nbX <= 1 ? zone.center().x() : gauche + x / (options_.nbX - 1) * largeur;
    return {px, yDe(zone, options_.axe, y)};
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
    pointeur_ = pos;
    const std::vector<PointTouche> t = touches(pos);
    infobulle_ = t.empty() || !options_.infobulle ? std::vector<LigneInfobulle>{} : options_.infobulle(t);
    update();
}

void GraphiqueLignes::mouseMoveEvent(QMouseEvent* e) { toucher(e->position()); }
void GraphiqueLignes::mousePressEvent(QMouseEvent* e) { toucher(e->position()); }
void GraphiqueLignes::leaveEvent(QEvent*) {
    infobulle_.clear();
    update();
}

void GraphiqueLignes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = zoneTrace();
    dessinerAxe(p, zone, options_.axe, options_.bandes, true);
    const double t = avancement();

    for (int s = 0; s < int(series_.size()); ++s) {
        const SerieLignes& serie = series_[std::size_t(s)];
        const bool memeForme = s < int(anciennes_.size()) && anciennes_[std::size_t(s)].points.size() == serie.points.size();
        QPolygonF ligne;
        for (int i = 0; i < int(serie.points.size()); ++i) {
            const QPointF& pt = serie.points[std::size_t(i)];
            const double avant = memeForme ? anciennes_[std::size_t(s)].points[std::size_t(i)].y() : options_.axe.min;
            ligne << position(pt.x(), interpoler(avant, pt.y(), t));
        }
        QPen crayon(serie.couleur, options_.epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (serie.pointillee) crayon.setDashPattern({5 / options_.epaisseur, 4 / options_.epaisseur});
        p.setPen(crayon);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(ligne);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(serie.couleur);
        for (const QPointF& c : ligne) p.drawEllipse(c, kRayonPoint, kRayonPoint);
    }

    if (options_.reference) {
        QPen crayon(options_.couleurReference, 1);
        crayon.setDashPattern({4, 4});
        p.setPen(crayon);
        const double y = yDe(zone, options_.axe, *options_.reference);
        p.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
    }

    if (options_.bandes.bas > 0 && options_.bandes.libelleBas) {
        p.setFont(police(options_.bandes.taillePolice));
        p.setPen(couleurLibelles());
        for (int x = 0; x < options_.nbX; ++x)
            dessinerLibelleBas(p, zone, options_.bandes, position(x, 0).x(), options_.bandes.libelleBas(x));
    }

    if (!infobulle_.empty()) {
        const QFont f = police(12, 600);
        const QFontMetricsF m(f);
        double largeur = 0;
        for (const auto& l : infobulle_) largeur = std::max(largeur, m.horizontalAdvance(l.texte));
        const QSizeF taille(largeur + 20, infobulle_.size() * m.height() + 12);
        const std::vector<PointTouche> t2 = touches(pointeur_);
        double x = pointeur_.x();
        if (!t2.empty()) x = position(series_[std::size_t(t2[0].serie)].points[std::size_t(t2[0].indice)].x(), 0).x();
        QRectF boite(QPointF(x - taille.width() / 2, zone.top()), taille);
        boite.moveLeft(std::clamp(boite.left(), 0.0, std::max(0.0, width() - taille.width())));
        const SchemaCouleurs& sc = schema();
        p.setPen(QPen(sc.contourVariante, 1));
        p.setBrush(sc.conteneurSurfacePlusHaut);
        p.drawRoundedRect(boite, 6, 6);
        p.setFont(f);
        double y = boite.top() + 6;
        for (const auto& l : infobulle_) {
            p.setPen(l.couleur);
            p.drawText(QRectF(boite.left(), y, boite.width(), m.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                       l.texte);
            y += m.height();
        }
    }
}

// --- Ring ----------------------------------------------------------------------------------------

GraphiqueAnneau::GraphiqueAnneau(QWidget* parent) : GraphiqueAnime(parent) {
    setObjectName(QStringLiteral("graphiqueAnneau"));
}

void GraphiqueAnneau::definir(std::vector<SectionAnneau> sections) {
    if (sections == sections_) return;
    anciennes_ = std::move(sections_);
    sections_ = std::move(sections);
    animer();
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
        return;
    }
    // A new set of sections sweeps in from the top.
    const double balayage = memeForme ? 360.0 : 360.0 * t;
    int visibles = 0;
    for (double v : valeurs) visibles += v > 0;

    // Qt's angles run counter-clockwise from 3 o'clock: start at 12 and go clockwise.
    double angle = 90;
    struct Titre { QPointF centre; QString texte; int taille; };
    std::vector<Titre> titres;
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
        const double milieu = qDegreesToRadians(angle - etendue / 2);
        const double r = (g.rayon + g.rayonTrou) / 2;
        titres.push_back({centre + QPointF(std::cos(milieu), -std::sin(milieu)) * r, sections_[i].titre,
                          sections_[i].taillePoliceTitre});
        angle -= etendue;
    }
    if (t < 1 && !memeForme) return;
    p.setPen(Qt::white);
    for (const Titre& ti : titres) {
        if (ti.texte.isEmpty()) continue;
        p.setFont(police(ti.taille, 600));
        const QFontMetricsF m(p.font());
        const double l = m.horizontalAdvance(ti.texte) + 4;
        p.drawText(QRectF(ti.centre.x() - l / 2, ti.centre.y() - m.height() / 2, l, m.height()), Qt::AlignCenter, ti.texte);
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
    setStyleSheet(feuilleDefilementFin() + QStringLiteral(" QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    QScrollBar* barre = horizontalScrollBar();
    connect(barre, &QScrollBar::valueChanged, this, [this, barre](int v) { aDroite_ = v >= barre->maximum(); });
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
