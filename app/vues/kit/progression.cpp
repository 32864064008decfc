/*
 * Draws a turning arc and, for long jobs, places it on a card in a window's corner. An endless
 * animation feeds the arc's angle and asks for a repaint at each step; it runs only between the
 * show and hide events, so a hidden ring costs no repaints. The card holds one such ring and
 * watches its window's resizes to stay in the corner.
 */
#include "vues/kit/progression.h"

#include "vues/kit/theme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

IndicateurProgression::IndicateurProgression(QWidget* parent, int diametre)
    : QWidget(parent), diametre_(diametre), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("indicateurProgression"));
    animation_->setStartValue(0.0);
    animation_->setEndValue(360.0);
    animation_->setDuration(1200);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toReal();
        update();
    });
    setMinimumSize(diametre_, diametre_);
}

QSize IndicateurProgression::sizeHint() const { return {diametre_, diametre_}; }

void IndicateurProgression::showEvent(QShowEvent*) { animation_->start(); }
void IndicateurProgression::hideEvent(QHideEvent*) { animation_->stop(); }

void IndicateurProgression::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame is inset by half the stroke so that the round line stays within the diameter: for
    // 36 the stroke is 4 and the frame is 32 wide, starting 2 pixels in.
    const int trait = qMax(3, diametre_ / 9);
    const QRectF cadre((width() - diametre_) / 2.0 + trait / 2.0, (height() - diametre_) / 2.0 + trait / 2.0,
                       diametre_ - trait, diametre_ - trait);
    QPen stylo(schema().primaire, trait, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stylo);
    // drawArc counts in sixteenths of a degree, counter-clockwise when positive: the negated angle
    // turns the ring clockwise, and 270 * 16 draws three quarters of a circle.
    p.drawArc(cadre, int(-angle_ * 16), 270 * 16);
}

AnneauTravail::AnneauTravail(QWidget* fenetre, QObject* ecran, const QString& nom) : QWidget(fenetre) {
    setObjectName(nom);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* marges = new QVBoxLayout(this);
    marges->setContentsMargins(10, 10, 10, 10);
    marges->addWidget(new IndicateurProgression(this, 28));
    fenetre->installEventFilter(this);
    // Deletion is deferred to the event loop; without a screen, the card lasts until it is deleted
    // or its window goes.
    if (ecran) connect(ecran, &QObject::destroyed, this, &QObject::deleteLater);
    placer();
    show();
    raise();
}

bool AnneauTravail::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Resize) placer();
    return false;
}

void AnneauTravail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(schema().conteneurSurfaceHaut);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

void AnneauTravail::placer() {
    // The size must be settled before the move, which subtracts it from the window's: a 48 pixel
    // card in an 800 pixel wide window lands at x = 736.
    adjustSize();
    const QWidget* fenetre = parentWidget();
    move(fenetre->width() - width() - 16, fenetre->height() - height() - 16);
}
