/*
 * Provides card frames, coloured labels and figures that shrink their font to the room they get.
 * ValeurAjustee refits through policeAjustee when its text or size changes, starting from the
 * original font so that it grows back when room returns. The row helper only caps the cards'
 * maximum widths; the resizing that follows makes the figures inside refit themselves.
 */
#include "vues/kit/cartes.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QPointer>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Painted rather than styled: a style sheet on a card would put every table inside it under the
// style-sheet engine, which costs more than the rest of a rebuild.
class Carte : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        const SchemaCouleurs& s = schema();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(s.contourVariante, 1));
        p.setBrush(s.conteneurSurfaceBas);
        // The half-pixel inset centres the one-pixel pen inside the widget, so the border is not
        // clipped at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

}  // namespace

QFrame* carteSurface(const QString& nom, int marges, QWidget* parent) {
    auto* c = new Carte(parent);
    c->setObjectName(nom);
    auto* colonne = new QVBoxLayout(c);
    colonne->setContentsMargins(marges, marges, marges, marges);
    colonne->setSpacing(0);
    return c;
}

// Works in the font's own unit, pixels or points, and `tailleMin` is compared in that unit. With a
// minimum of 9, a size of 12 is measured at 12, 11 and 10, then 9 is returned even if the text is
// still too wide.
QFont policeAjustee(QFont police, const QString& texte, qreal largeur, int tailleMin) {
    const bool pixels = police.pixelSize() > 0;
    int taille = pixels ? police.pixelSize() : qRound(police.pointSizeF());
    while (taille > tailleMin && QFontMetricsF(police).horizontalAdvance(texte) > largeur) {
        --taille;
        if (pixels) police.setPixelSize(taille);
        else police.setPointSize(taille);
    }
    return police;
}

QLabel* etiquetteColoree(const QString& texte, const QFont& police, const QColor& couleur, QWidget* parent, bool retour) {
    QLabel* l = etiquetteTexte(texte, parent);
    l->setFont(police);
    l->setWordWrap(retour);
    colorerTexte(l, couleur);
    return l;
}

ValeurAjustee::ValeurAjustee(const QFont& police, QWidget* parent, int tailleMin)
    : QLabel(parent), police_(police), tailleMin_(tailleMin) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(police_);
}

void ValeurAjustee::definirTexte(const QString& texte) {
    // The shown text is compared too, because an elided label differs from texte_ and must then be
    // refitted.
    if (texte == texte_ && texte == text()) return;
    texte_ = texte;
    setText(texte);
    ajuster();
}

// Measured from the original font and full text, otherwise a shrunken label would ask for less and
// never grow back. The extra pixel is the one ajuster() subtracts: a text 80 wide asks for 81 and
// is fitted into 80.
QSize ValeurAjustee::sizeHint() const {
    const QFontMetrics m(police_);
    const QMargins marges = contentsMargins();
    return {m.horizontalAdvance(texte_) + 1 + marges.left() + marges.right(), m.height() + marges.top() + marges.bottom()};
}

QSize ValeurAjustee::minimumSizeHint() const { return {0, sizeHint().height()}; }

void ValeurAjustee::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    ajuster();
}

void ValeurAjustee::ajuster() {
    const int largeur = contentsRect().width() - 1;
    const QFont f = policeAjustee(police_, texte_, largeur, tailleMin_);
    // Setters run only on a real change, as each can trigger another layout pass.
    if (f != font()) setFont(f);
    if (!ellipse_) return;
    const QFontMetrics m(f);
    const bool tropLong = m.horizontalAdvance(texte_) > largeur;
    const QString montre = tropLong ? m.elidedText(texte_, Qt::ElideRight, largeur) : texte_;
    if (montre != text()) setText(montre);
    const QString bulle = tropLong ? infobulleTexteBrut(texte_) : QString();
    if (bulle != toolTip()) setToolTip(bulle);
}

namespace {

class UneRangee : public QObject {
public:
    UneRangee(QWidget* rangee, const QList<QWidget*>& cartes, int espace)
        : QObject(rangee), rangee_(rangee), espace_(espace) {
        for (QWidget* c : cartes) cartes_.append(c);
        rangee->installEventFilter(this);
    }

protected:
    // LayoutRequest reaches the row when a card's size hint changes, for example after a new text.
    // Returning false lets the row handle the event as well.
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == rangee_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) ajuster();
        return false;
    }

private:
    void ajuster() {
        const QMargins marges = rangee_->layout() ? rangee_->layout()->contentsMargins() : QMargins();
        int naturel = 0;
        int n = 0;
        for (const auto& c : cartes_)
            if (c && !c->isHidden()) {
                naturel += c->sizeHint().width();
                ++n;
            }
        const int place = rangee_->width() - marges.left() - marges.right() - std::max(0, n - 1) * espace_;
        for (const auto& c : cartes_) {
            if (!c) continue;
            // Natural widths of 300 and 100 in a place of 200 give caps of 150 and 50. When
            // everything fits, the cap is lifted. The 64-bit product avoids overflow.
            const int largeur = naturel <= place || naturel <= 0 ? QWIDGETSIZE_MAX
                                                                 : std::max(1, int(qint64(c->sizeHint().width()) * place / naturel));
            // Changing the cap posts a new LayoutRequest to the row, so skipping equal values is
            // what ends the cycle.
            if (c->maximumWidth() != largeur) c->setMaximumWidth(largeur);
        }
    }
    QWidget* rangee_;
    QList<QPointer<QWidget>> cartes_;
    int espace_;
};

}  // namespace

// The helper is a child of `rangee` and is deleted with it.
void garderSurUneRangee(QWidget* rangee, const QList<QWidget*>& cartes, int espace) { new UneRangee(rangee, cartes, espace); }
