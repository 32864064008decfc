// A tappable list whose rows are all as high as its delegate says of the first one. A row's place
// follows from its number, so rows inserted, removed or changed cost the rows on screen; QListView
// lays every row out again on each of them. The rows are never hidden, do not wrap or alternate
// colours, and flow from top to bottom in one column with no spacing. Scrolling, the current row,
// the keys, hovering and the accessible rows behave as in QListView.
#pragma once

#include "vues/kit/ecran_liste.h"

#include <QPersistentModelIndex>

class ListeHauteurFixe : public ListeTapable {
    Q_OBJECT
public:
    using ListeTapable::ListeTapable;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void verticalScrollbarValueChanged(int valeur) override;

private:
    int lignes() const;
    // The rows' height, taken from the delegate at each layout; 0 without rows.
    int hauteur() const;
    QModelIndex ligne(int rang) const;

    mutable int hauteur_ = 0;
    // The row under the pointer, painted hovered.
    QPersistentModelIndex survolee_;
};
