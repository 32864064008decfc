#include "vues/kit/controles.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleHints>
#include <QToolTip>

// --- Switch ------------------------------------------------------------------------------------

Interrupteur::Interrupteur(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Interrupteur::sizeHint() const { return QSize(52, 32); }

void Interrupteur::enterEvent(QEnterEvent* e) {
    survol_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void Interrupteur::leaveEvent(QEvent* e) {
    survol_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void Interrupteur::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF piste = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal rayon = piste.height() / 2;
    const bool actif = isChecked();
    QColor fond = actif ? s.primaire : s.conteneurSurfacePlusHaut;
    QColor bord = actif ? s.primaire : s.contour;
    QColor pouce = actif ? s.surPrimaire : s.contour;
    if (!isEnabled()) {
        fond = avecOpacite(s.surSurface, actif ? 0.12 : 0.0);
        bord = avecOpacite(s.surSurface, 0.12);
        pouce = avecOpacite(s.surSurface, 0.38);
    }
    p.setPen(QPen(bord, 2));
    p.setBrush(fond);
    p.drawRoundedRect(piste.adjusted(1, 1, -1, -1), rayon - 1, rayon - 1);
    const qreal diametre = actif ? piste.height() - 8 : piste.height() - 16;
    const qreal cx = actif ? piste.right() - rayon : piste.left() + rayon;
    const QPointF centre(cx, piste.center().y());
    if (survol_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(avecOpacite(actif ? s.primaire : s.surSurface, 0.08));
        p.drawEllipse(centre, rayon + 4, rayon + 4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pouce);
    p.drawEllipse(centre, diametre / 2, diametre / 2);
}

// --- Tonal button ------------------------------------------------------------------------------

QPushButton* boutonTonal(const QString& texte, QWidget* parent, const QIcon& icone) {
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(20, parent);
    b->setText(texteBouton(texte));
    b->setIcon(icone);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    // With an icon, less room before it than after the text.
    const QString marges = icone.isNull() ? QStringLiteral("0 24px") : QStringLiteral("0 24px 0 16px");
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                    " padding: %7; font-weight: 600; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:pressed, QPushButton:focus { background: %4; }"
                                    "QPushButton:disabled { background: %5; color: %6; }")
                         .arg(css(s.conteneurSecondaire), css(s.surConteneurSecondaire),
                              css(s.conteneurSecondaire.darker(104)), css(s.conteneurSecondaire.darker(110)),
                              css(avecOpacite(s.surSurface, 0.12)), css(avecOpacite(s.surSurface, 0.38)), marges));
    if (!icone.isNull()) b->setIconSize(QSize(18, 18));
    return b;
}

// --- Date-bound button -------------------------------------------------------------------------

namespace {

// Turns a press held at least the platform's press-and-hold time, then released on the button,
// into its action instead of a click.
class AppuiLong : public QObject {
public:
    AppuiLong(QPushButton* bouton, std::function<void()> action) : QObject(bouton), action_(std::move(action)) {
        bouton->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
        auto* souris = static_cast<QMouseEvent*>(e);
        if (souris->button() != Qt::LeftButton) return false;
        auto* bouton = static_cast<QPushButton*>(objet);
        if (e->type() == QEvent::MouseButtonPress) {
            chrono_.start();
            horodatage_ = souris->timestamp();
            return false;
        }
        if (!chrono_.isValid()) return false;
        // The hold by the events' own times, or by the clock where those do not advance
        // (events synthesised without them).
        const quint64 parEvenements = souris->timestamp() >= horodatage_ ? souris->timestamp() - horodatage_ : 0;
        const qint64 tenu = qMax(chrono_.elapsed(), qint64(parEvenements));
        chrono_.invalidate();
        const bool surBouton = bouton->isDown() && bouton->rect().contains(souris->position().toPoint());
        if (!surBouton || tenu < QGuiApplication::styleHints()->mousePressAndHoldInterval()) return false;
        bouton->setDown(false);
        if (action_) action_();
        return true;
    }

private:
    std::function<void()> action_;
    QElapsedTimer chrono_;
    quint64 horodatage_ = 0;
};

}  // namespace

QPushButton* boutonBorne(QWidget* parent, std::function<void()> surAppuiLong) {
    QPushButton* b = boutonContour(QString(), parent, icone(QStringLiteral("calendrier"), schema().primaire));
    new AppuiLong(b, std::move(surAppuiLong));
    return b;
}

// --- Icons for delegates -----------------------------------------------------------------------

const QPixmap& pixmapIconeMemorisee(const QString& nom, int taille, const QColor& couleur, qreal ratio) {
    static QHash<QString, QPixmap> cache;
    const QString cle = nom + QLatin1Char('/') + QString::number(taille) + QLatin1Char('/') +
                        couleur.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(ratio);
    auto it = cache.find(cle);
    if (it == cache.end()) it = cache.insert(cle, pixmapIcone(nom, taille, couleur, ratio));
    return *it;
}

void preparerListeDeleguee(QListView* liste, QAbstractItemModel* modele) {
    liste->setModel(modele);
    liste->setFrameShape(QFrame::NoFrame);
    liste->setMouseTracking(true);
    liste->setSelectionMode(QAbstractItemView::NoSelection);
    liste->setUniformItemSizes(true);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void dessinerLibelleLigne(QPainter* p, const QRect& zone, const QString& texte) {
    p->drawText(zone, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(texte, Qt::ElideRight, zone.width()));
}

void montrerInfobulleLigne(const QHelpEvent* e, QAbstractItemView* vue, const QString& texte) {
    if (texte.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(e->globalPos(), infobulleTexteBrut(texte), vue);
}
