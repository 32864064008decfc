/*
 * Wraps items from left to right onto successive lines. One pass, disposer, does the computation:
 * with appliquer false it only measures, for heightForWidth, and with true it also places the
 * items, for setGeometry, so the height announced and the height used follow the same rules. The
 * minimum size and the size hint look at the items themselves, not at a wrapped arrangement. The
 * layout owns its items until takeAt hands them back.
 */
#include "vues/kit/disposition_flux.h"

#include <QPair>
#include <QWidget>

DispositionFlux::DispositionFlux(QWidget* parent, int espaceH, int espaceV)
    : QLayout(parent), espaceH_(espaceH), espaceV_(espaceV < 0 ? espaceH : espaceV) {
    setContentsMargins(0, 0, 0, 0);
}

// takeAt answers null once the list is empty, which ends the loop. Deleting a widget's item does
// not delete the widget.
DispositionFlux::~DispositionFlux() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void DispositionFlux::addItem(QLayoutItem* item) { elements_.append(item); }
int DispositionFlux::count() const { return int(elements_.size()); }
QLayoutItem* DispositionFlux::itemAt(int index) const { return elements_.value(index); }
QLayoutItem* DispositionFlux::takeAt(int index) {
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

int DispositionFlux::heightForWidth(int largeur) const { return disposer(QRect(0, 0, largeur, 0), false); }

QSize DispositionFlux::minimumSize() const {
    QSize taille;
    for (const QLayoutItem* item : elements_) taille = taille.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return taille + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize DispositionFlux::sizeHint() const {
    // Everything on one line: what the layout would like when there is room.
    int largeur = 0, hauteur = 0;
    for (const QLayoutItem* item : elements_) {
        if (item->isEmpty()) continue;
        const QSize t = item->sizeHint();
        largeur += (largeur > 0 ? espaceH_ : 0) + t.width();
        hauteur = qMax(hauteur, t.height());
    }
    const QMargins m = contentsMargins();
    return {largeur + m.left() + m.right(), hauteur + m.top() + m.bottom()};
}

void DispositionFlux::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    disposer(rect, true);
}

int DispositionFlux::disposer(const QRect& rect, bool appliquer) const {
    const QMargins m = contentsMargins();
    const QRect zone = rect.marginsRemoved(m);
    int y = zone.y();
    // The items of the line being filled; they are placed once its height is known.
    QList<QPair<QLayoutItem*, QSize>> ligne;
    int largeurLigne = 0, hauteurLigne = 0;
    // Captures by reference, so it must run while y, ligne and hauteurLigne still describe the
    // finished line.
    auto poser = [&] {
        if (!appliquer) return;
        int x = zone.x();
        for (const auto& [item, t] : ligne) {
            const int decalage = centrer_ ? (hauteurLigne - t.height()) / 2 : 0;
            item->setGeometry(QRect(QPoint(x, y + decalage), t));
            x += t.width() + espaceH_;
        }
    };
    for (QLayoutItem* item : elements_) {
        if (item->isEmpty()) continue;
        // An item wider than the whole line is narrowed to it rather than cut off.
        const QSize t = item->sizeHint().boundedTo(QSize(qMax(1, zone.width()), QWIDGETSIZE_MAX));
        // At width 100 with gaps of 8, items of 40, 40 and 30 reach 40, 88, then 126, so the third
        // starts a new line. The first item of a line is never pushed down.
        if (!ligne.isEmpty() && largeurLigne + espaceH_ + t.width() > zone.width()) {
            poser();
            y += hauteurLigne + espaceV_;
            ligne.clear();
            largeurLigne = hauteurLigne = 0;
        }
        largeurLigne += (ligne.isEmpty() ? 0 : espaceH_) + t.width();
        hauteurLigne = qMax(hauteurLigne, t.height());
        ligne.append({item, t});
    }
    poser();
    // y already counts the top margin; taking rect.y() away turns a position into a height.
    return y + hauteurLigne - rect.y() + m.bottom();
}
