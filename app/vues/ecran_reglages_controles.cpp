/*
 * Lays out, paints and styles the controls of the settings screen. The wrapping layout has one
 * private routine that either measures or places its items, so the height announced for a width
 * and the geometry applied come from the same walk. The switch paints itself from its checked,
 * enabled, hover and focus states. The chip and the button are plain QPushButtons whose style
 * sheets hold the scheme colours read at creation, while the switch reads the scheme at each
 * paint.
 */
#include "vues/ecran_reglages_controles.h"

#include "vues/icones.h"
#include "vues/theme.h"

#include <QPainter>
#include <QPushButton>
#include <QWidget>

// --- FluxReglages --------------------------------------------------------------------------

FluxReglages::FluxReglages(QWidget* parent, int espaceH, int espaceV)
    : QLayout(parent), espaceH_(espaceH), espaceV_(espaceV) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items. takeAt(0) returns null once the list is empty, which ends the loop;
// deleting a widget's item leaves the widget itself to its parent.
FluxReglages::~FluxReglages() {
    while (QLayoutItem* e = takeAt(0)) delete e;
}

void FluxReglages::addItem(QLayoutItem* element) { elements_.append(element); }
int FluxReglages::count() const { return int(elements_.size()); }
// value() gives null for an index out of range, which is how Qt's layout code recognises the end
// of the items.
QLayoutItem* FluxReglages::itemAt(int index) const { return elements_.value(index); }

QLayoutItem* FluxReglages::takeAt(int index) {
    // QList::takeAt requires a valid index, whereas Qt's callers expect null past the end, so the
    // range is tested first.
    if (index < 0 || index >= elements_.size()) return nullptr;
    return elements_.takeAt(index);
}

// A measuring pass that moves nothing. The zero height is harmless because the walk never reads
// the bottom of the rectangle.
int FluxReglages::heightForWidth(int largeur) const { return disposer(QRect(0, 0, largeur, 0), false); }

void FluxReglages::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    disposer(rect, true);
}

QSize FluxReglages::sizeHint() const {
    // Everything on one line.
    int largeur = 0, hauteur = 0;
    for (const QLayoutItem* e : elements_) {
        if (e->isEmpty()) continue;
        const QSize s = e->sizeHint();
        // The gap is added only before an item that follows another: widths 60 and 40 with a gap
        // of 8 give 108.
        largeur += (largeur > 0 ? espaceH_ : 0) + s.width();
        hauteur = qMax(hauteur, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(largeur + m.left() + m.right(), hauteur + m.top() + m.bottom());
}

QSize FluxReglages::minimumSize() const {
    QSize taille;
    // Wrapping can leave each item alone on its line, so the minimum is the largest width and the
    // largest height found among the items, not their sum.
    for (const QLayoutItem* e : elements_) taille = taille.expandedTo(e->minimumSize());
    const QMargins m = contentsMargins();
    return taille + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FluxReglages::disposer(const QRect& rect, bool appliquer) const {
    const QMargins m = contentsMargins();
    const QRect zone = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = zone.x(), y = zone.y(), hauteurLigne = 0;
    for (QLayoutItem* e : elements_) {
        if (e->isEmpty()) continue;
        const QSize s = e->sizeHint();
        // The first item of a line never wraps, even when it is wider than the zone; otherwise an
        // empty line would precede it. QRect::right() is x + width - 1, hence the + 1. In a zone
        // 100 wide from 0, items of 60 and 40 with a gap of 8 wrap, since 68 + 40 exceeds 100.
        if (x > zone.x() && x + s.width() > zone.right() + 1) {
            x = zone.x();
            y += hauteurLigne + espaceV_;
            hauteurLigne = 0;
        }
        if (appliquer) e->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + espaceH_;
        hauteurLigne = qMax(hauteurLigne, s.height());
    }
    // The height is counted from the top of rect and includes both vertical margins. Two lines of
    // 32 with a gap of 8 and no margins give 72.
    return y + hauteurLigne - rect.y() + m.bottom();
}

// --- InterrupteurReglages -----------------------------------------------------------------------------

InterrupteurReglages::InterrupteurReglages(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize InterrupteurReglages::sizeHint() const { return QSize(52, 32); }

void InterrupteurReglages::enterEvent(QEnterEvent* e) {
    survol_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void InterrupteurReglages::leaveEvent(QEvent* e) {
    survol_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void InterrupteurReglages::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the hinted 52 x 32 the track is 50 x 30, so its radius is 15; the thumb and the halo are
    // sized from these values.
    const QRectF piste = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal rayon = piste.height() / 2;
    const bool actif = isChecked();
    QColor fond = actif ? s.primaire : s.conteneurSurfacePlusHaut;
    QColor bord = actif ? s.primaire : s.contour;
    QColor pouce = actif ? s.surPrimaire : s.contour;
    // The disabled colours replace all three at once; when off, the fill has zero opacity and only
    // the outline and thumb remain.
    if (!isEnabled()) {
        fond = avecOpacite(s.surSurface, actif ? 0.12 : 0.0);
        bord = avecOpacite(s.surSurface, 0.12);
        pouce = avecOpacite(s.surSurface, 0.38);
    }
    p.setPen(QPen(bord, 2));
    p.setBrush(fond);
    // The pen is 2 pixels wide and centred on the path, so the path is inset by one more pixel to
    // keep the outer edge of the stroke on the track.
    p.drawRoundedRect(piste.adjusted(1, 1, -1, -1), rayon - 1, rayon - 1);
    // With a track height of 30 the thumb is 22 wide when on and 14 when off, centred one radius
    // away from the right or left end.
    const qreal diametre = actif ? piste.height() - 8 : piste.height() - 16;
    const qreal cx = actif ? piste.right() - rayon : piste.left() + rayon;
    const QPointF centre(cx, piste.center().y());
    // The halo shares the thumb's centre and is painted first, so that the thumb stays on top of
    // it.
    if (survol_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(avecOpacite(actif ? s.primaire : s.surSurface, 0.08));
        p.drawEllipse(centre, rayon + 4, rayon + 4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pouce);
    p.drawEllipse(centre, diametre / 2, diametre / 2);
}

// --- Chips and buttons --------------------------------------------------------------------------

QPushButton* puceReglages(const QString& texte, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* b = new QPushButton(texte, parent);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(32);
    b->setIconSize(QSize(18, 18));
    // The smaller left padding of the checked state makes room for the check mark. The ":hover"
    // and ":checked" rules have equal weight and the later one wins, so a hovered checked chip
    // needs its own rule to react.
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                    " border-radius: 8px; padding: 0 16px; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:checked { background: %4; color: %5; border-color: %4;"
                                    " padding-left: 8px; }"
                                    "QPushButton:checked:hover { background: %6; }")
                         .arg(css(s.surSurfaceVariante), css(s.contour), css(avecOpacite(s.surSurface, 0.08)),
                              css(s.conteneurSecondaire), css(s.surConteneurSecondaire),
                              css(s.conteneurSecondaire.darker(105))));
    return b;
}

void marquerPuceReglages(QPushButton* puce, bool choisie) {
    // Sets the state and the icon together, because a click on a checkable button flips only the
    // state. setChecked() does not emit clicked(), so calling this from a click handler does not
    // start it again.
    puce->setChecked(choisie);
    puce->setIcon(choisie ? icone(QStringLiteral("coche"), schema().surConteneurSecondaire) : QIcon());
}

// The parameter `icone` hides the function of the same name in this body. The radius of 20 is half
// the minimum height of 40, which gives fully round ends.
QPushButton* boutonTeinteReglages(const QString& texte, QWidget* parent, const QIcon& icone) {
    const SchemaCouleurs& s = schema();
    auto* b = new QPushButton(icone, texte, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                    " padding: 0 24px 0 16px; font-weight: 600; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:pressed, QPushButton:focus { background: %4; }"
                                    "QPushButton:disabled { background: %5; color: %6; }")
                         .arg(css(s.conteneurSecondaire), css(s.surConteneurSecondaire),
                              css(s.conteneurSecondaire.darker(104)), css(s.conteneurSecondaire.darker(110)),
                              css(avecOpacite(s.surSurface, 0.12)), css(avecOpacite(s.surSurface, 0.38))));
    if (!icone.isNull()) b->setIconSize(QSize(18, 18));
    return b;
}
