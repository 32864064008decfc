#include "vues/kit/liste_hauteur_fixe.h"

#include <QCursor>
#include <QHoverEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <limits>

int ListeHauteurFixe::lignes() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QModelIndex ListeHauteurFixe::ligne(int rang) const {
    return model() ? model()->index(rang, modelColumn(), rootIndex()) : QModelIndex();
}

int ListeHauteurFixe::hauteur() const {
    if (hauteur_ <= 0 && lignes() > 0) hauteur_ = std::max(0, sizeHintForIndex(ligne(0)).height());
    return hauteur_;
}

void ListeHauteurFixe::doItemsLayout() {
    // Scroll bars shown or hidden resize the viewport: that must not lay the rows out again.
    const State avant = state();
    setState(ExpandingState);
    hauteur_ = 0;
    const qint64 haut = qint64(lignes()) * hauteur();
    resizeContents(viewport()->width(), int(std::min<qint64>(haut, std::numeric_limits<int>::max())));
    // The scroll bars from that height, then the viewport painted again; QListView's own layout
    // of every row is what is left out.
    QAbstractItemView::doItemsLayout();
    setState(avant);
}

QRect ListeHauteurFixe::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    const int h = hauteur();
    return QRect(-horizontalOffset(), int(qint64(index.row()) * h - verticalOffset()), viewport()->width(), h);
}

QModelIndex ListeHauteurFixe::indexAt(const QPoint& point) const {
    const int h = hauteur();
    if (h <= 0 || point.x() < 0 || point.x() >= viewport()->width()) return {};
    const qint64 y = qint64(point.y()) + verticalOffset();
    if (y < 0 || y / h >= lignes()) return {};
    return ligne(int(y / h));
}

void ListeHauteurFixe::paintEvent(QPaintEvent* e) {
    const int h = hauteur();
    if (!itemDelegate() || h <= 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QRect zone = e->rect();
    const int premiere = std::max(0, (zone.top() + verticalOffset()) / h);
    const int derniere = std::min(lignes() - 1, (zone.bottom() + verticalOffset()) / h);
    const QModelIndex courant = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && courant.isValid();
    const QStyle::State etat = option.state;
    const bool actif = etat.testFlag(QStyle::State_Enabled);
    // As QListView paints a row: its selection, whether it is enabled, focused and hovered.
    for (int rang = premiere; rang <= derniere; ++rang) {
        const QModelIndex index = ligne(rang);
        option.rect = visualRect(index);
        option.state = etat;
        if (selectionModel() && selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        if (actif) {
            const bool active = index.flags().testFlag(Qt::ItemIsEnabled);
            option.state.setFlag(QStyle::State_Enabled, active);
            option.palette.setCurrentColorGroup(active ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && courant == index) {
            option.state |= QStyle::State_HasFocus;
            if (state() == EditingState) option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == survolee_);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

bool ListeHauteurFixe::viewportEvent(QEvent* e) {
    // The hovered row as the item view tracks it, which it keeps to itself.
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: survolee_ = indexAt(static_cast<QHoverEvent*>(e)->position().toPoint()); break;
    case QEvent::HoverLeave:
    case QEvent::Leave: survolee_ = QPersistentModelIndex(); break;
    default: break;
    }
    return ListeTapable::viewportEvent(e);
}

void ListeHauteurFixe::verticalScrollbarValueChanged(int valeur) {
    // Rows scrolled under a pointer that stayed: the row now under it is the hovered one.
    if (const QPoint p = viewport()->mapFromGlobal(QCursor::pos()); viewport()->rect().contains(p)) survolee_ = indexAt(p);
    ListeTapable::verticalScrollbarValueChanged(valeur);
}

QModelIndex ListeHauteurFixe::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex courant = currentIndex();
    const int n = lignes();
    const int h = hauteur();
    // Without a current row, and a row up or down, QListView counts rows.
    if (!courant.isValid() || n == 0 || h <= 0) return ListeTapable::moveCursor(action, modifiers);
    switch (action) {
    case MovePageUp:
    case MovePageDown: {
        // The row a page away whose whole height is within a viewport of the current one's.
        const int pas = h >= viewport()->height() ? 1 : viewport()->height() / h - 1;
        return ligne(action == MovePageUp ? std::max(0, courant.row() - pas) : std::min(n - 1, courant.row() + pas));
    }
    case MoveHome: return ligne(0);
    case MoveEnd: return ligne(n - 1);
    case MoveLeft:
    case MoveRight: return courant;
    default: return ListeTapable::moveCursor(action, modifiers);
    }
}

void ListeHauteurFixe::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const int h = hauteur();
    const int n = lignes();
    QItemSelection selection;
    const QRect r = rect.normalized();
    if (h > 0 && n > 0 && r.right() >= 0 && r.left() < viewport()->width()) {
        const qint64 haut = qint64(r.top()) + verticalOffset();
        const qint64 bas = qint64(r.bottom()) + verticalOffset();
        const int premiere = int(std::max<qint64>(0, haut / h));
        const int derniere = int(std::min<qint64>(n - 1, bas / h));
        if (bas >= 0 && premiere <= derniere) selection.select(ligne(premiere), ligne(derniere));
    }
    selectionModel()->select(selection, command);
}
