/*
 * Gives a screen reader a view of the rows on screen in a marked item view, in place of Qt's own
 * interface for it. Marking a view installs, on the first call, a factory and an update handler;
 * the factory then answers for marked views only. The view's interface makes cells and headers on
 * demand, registers them with Qt and keeps their ids until the model's layout changes, the store
 * grows too large or the interface dies. Children are numbered by place on screen, while the table
 * interface numbers rows over the whole model. The handler replaces Qt's row-numbered focus events
 * with ones that use those places.
 */
#include "vues/kit/accessible_liste.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <mutex>
#include <utility>

namespace {

// The dynamic property that marks a view. The factory and the update handler both test it, so
// views without it keep Qt's usual behaviour.
const char* const kPropriete = "sorelvin_lignesAffichees";

bool marquee(QObject* o) { return o && o->property(kPropriete).toBool(); }

class VueAccessible;

// The accessible text wins over the displayed title. Whitespace is collapsed, so a title made of
// spaces counts as empty and `colonnes` treats the column as untitled.
QString titreColonne(const QAbstractItemModel* modele, int colonne) {
    QString titre = modele->headerData(colonne, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    if (titre.isEmpty()) titre = modele->headerData(colonne, Qt::Horizontal, Qt::DisplayRole).toString();
    return titre.simplified();
}

// A node of the view without an object or children of its own: a cell or a header.
class FeuilleAccessible : public QAccessibleInterface {
public:
    explicit FeuilleAccessible(QAbstractItemView* vue) : vue_(vue) {}
    // Without an object, Qt cannot find this node through a widget: the view has to register it by
    // hand and delete it by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return vue_ ? vue_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return vue_ ? QAccessible::queryAccessibleInterface(vue_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // A guarded pointer, since a reader may still hold the node when the view is destroyed; the
    // methods test it before use.
    QPointer<QAbstractItemView> vue_;
};

// One cell (a list's row) of the view, at a row and a model column.
class CelluleAccessible : public FeuilleAccessible, public QAccessibleTableCellInterface {
public:
    // Holds plain numbers, not a persistent index: after an insertion above it, the same cell
    // would speak for another row. That is why `modelChange` discards the cells when rows or
    // columns move.
    CelluleAccessible(QAbstractItemView* vue, int ligne, int colonne) : FeuilleAccessible(vue), ligne_(ligne), colonne_(colonne) {}

    // Turns false by itself once the model has shrunk below this row or column, as the index is
    // looked up anew at each call.
    bool isValid() const override { return vue_ && index().isValid(); }
    QString text(QAccessible::Text t) const override {
        const QModelIndex i = index();
        if (!i.isValid()) return {};
        if (t == QAccessible::Name) {
            const QString accessible = i.data(Qt::AccessibleTextRole).toString();
            return accessible.isEmpty() ? i.data(Qt::DisplayRole).toString() : accessible;
        }
        if (t == QAccessible::Description) return i.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    QRect rect() const override {
        if (!vue_) return {};
        const QRect r = vue_->visualRect(index());
        // `visualRect` is in viewport coordinates, while a reader expects screen coordinates. Only
        // the corner needs mapping, the size stays the same.
        return r.isValid() ? QRect(vue_->viewport()->mapToGlobal(r.topLeft()), r.size()) : QRect();
    }
    QAccessible::Role role() const override {
        return qobject_cast<QTableView*>(vue_.data()) ? QAccessible::Cell : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!vue_) return s;
        const QModelIndex i = index();
        const QRect r = vue_->visualRect(i);
        // Offscreen means scrolled out of the viewport, for instance a cell reached through
        // `cellAt`; invisible, below, means the view itself is not showing.
        if (!r.isValid() || !vue_->viewport()->rect().intersects(r)) s.offscreen = true;
        if (!vue_->isVisible()) s.invisible = true;
        s.focusable = true;
        if (vue_->hasFocus() && vue_->currentIndex() == i) s.focused = true;
        if (vue_->selectionMode() != QAbstractItemView::NoSelection) {
            s.selectable = true;
            s.selected = isSelected();
        }
        // A row that carries a check (the act picker's) says it, ticked or not.
        if (const QVariant coche = i.data(Qt::CheckStateRole); coche.isValid()) {
            s.checkable = true;
            // A partly checked row is read as not checked, since only Qt::Checked matches.
            // `modelChange` relies on the checkable flag set here to choose which cells announce a
            // change.
            s.checked = coche.toInt() == Qt::Checked;
        }
        if (!i.flags().testFlag(Qt::ItemIsEnabled)) s.disabled = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters: with two base classes, the table cell part lies at another address
        // than the object, and the caller reads the returned void pointer as that part.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override {
        return vue_ && vue_->selectionModel() && vue_->selectionModel()->isSelected(index());
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override { return ligne_; }
    QAccessibleInterface* table() const override { return parent(); }

    QModelIndex index() const {
        if (!vue_ || !vue_->model()) return {};
        // The row is counted under the view's root index, so a view showing a subtree of its model
        // gets its own rows.
        return vue_->model()->index(ligne_, colonne_, vue_->rootIndex());
    }

private:
    int ligne_;
    int colonne_;
};

// A column's header, as the model names it.
class EnteteAccessible : public FeuilleAccessible {
public:
    EnteteAccessible(QAbstractItemView* vue, int colonne) : FeuilleAccessible(vue), colonne_(colonne) {}
    // The column is a model column, so the header stays valid when columns are reordered and
    // ceases to be when the model loses that column.
    bool isValid() const override { return vue_ && vue_->model() && colonne_ < vue_->model()->columnCount(vue_->rootIndex()); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return titreColonne(vue_->model(), colonne_);
    }
    QRect rect() const override {
        const auto* table = qobject_cast<QTableView*>(vue_.data());
        if (!table) return {};
        const QHeaderView* h = table->horizontalHeader();
        // The section's position already accounts for horizontal scrolling and is relative to the
        // header's viewport, hence the mapping through that viewport and not the table's.
        const QRect r(h->sectionViewportPosition(colonne_), 0, h->sectionSize(colonne_), h->height());
        return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!vue_ || !vue_->isVisible()) s.invisible = true;
        return s;
    }

private:
    int colonne_;
};

// The view: its children are the cells of the rows on screen, row by row.
class VueAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit VueAccessible(QAbstractItemView* vue)
        : QAccessibleWidget(vue, qobject_cast<QTableView*>(vue) ? QAccessible::Table : QAccessible::List) {}
    // The cells and headers are registered with Qt, not owned as C++ members; without this they
    // would outlive the view's interface.
    ~VueAccessible() override { vider(); }

    QAbstractItemView* vue() const { return static_cast<QAbstractItemView*>(object()); }
    QAbstractItemModel* modele() const { return vue()->model(); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The model columns shown, in their order on screen.
    QList<int> colonnes() const {
        // The result maps a place to a model column, and the child numbering, the table interface
        // and the headers all go through it. With titled model columns 2 and 0 shown in that order
        // and an untitled column 5 between them, it is {2, 0}: place 1 is model column 0.
        QList<int> c;
        if (!modele()) return c;
        if (const auto* table = qobject_cast<QTableView*>(vue())) {
            // A column without a title is a slot of the layout (a row's menu, the room left at the
            // end), not something to read: it is left out, unless no column has a title.
            const QHeaderView* h = table->horizontalHeader();
            QList<int> sansTitre;
            for (int visuel = 0; visuel < h->count(); ++visuel) {
                // Columns can be dragged into another order, so the walk follows the visual
                // positions and stores the model's numbers.
                const int logique = h->logicalIndex(visuel);
                if (table->isColumnHidden(logique)) continue;
                (titreColonne(modele(), logique).isEmpty() ? sansTitre : c) << logique;
            }
            // With no titled column at all, leaving them out would make the table look empty to a
            // reader.
            if (c.isEmpty()) c = sansTitre;
        } else if (const auto* liste = qobject_cast<QListView*>(vue())) {
            c << liste->modelColumn();
        } else {
            c << 0;
        }
        return c;
    }

    // The row at a height of the viewport, or -1.
    int ligneEn(int y) const {
        if (const auto* table = qobject_cast<QTableView*>(vue())) return table->rowAt(y);
        // Other views have no lookup by height alone, so the point tested is halfway across the
        // viewport.
        const QModelIndex i = vue()->indexAt(QPoint(vue()->viewport()->width() / 2, y));
        return i.isValid() ? i.row() : -1;
    }

    // The first and last rows on screen (none when `premiere` is -1).
    std::pair<int, int> lignesAffichees() const {
        // A hidden view has no rows on screen, so it reports no children, although `rowCount`
        // still gives the model's total.
        if (!modele() || !vue()->isVisible()) return {-1, -1};
        const int n = modele()->rowCount(vue()->rootIndex());
        if (n == 0) return {-1, -1};
        const int premiere = ligneEn(0);
        if (premiere < 0) return {-1, -1};
        int derniere = ligneEn(vue()->viewport()->height() - 1);
        // No row at the bottom edge means the rows end above it, so the last one is the model's
        // last: 4 rows in a tall viewport give {0, 3}.
        if (derniere < 0) derniere = n - 1;
        return {premiere, qMax(premiere, derniere)};
    }

    int childCount() const override {
        const auto [premiere, derniere] = lignesAffichees();
        // Headers are not counted: they are reached through the table interface, and
        // `indexOfChild` answers -1 for them.
        return premiere < 0 ? 0 : (derniere - premiere + 1) * int(colonnes().size());
    }
    QAccessibleInterface* child(int i) const override {
        const auto [premiere, derniere] = lignesAffichees();
        const QList<int> c = colonnes();
        if (premiere < 0 || i < 0 || c.isEmpty() || i >= (derniere - premiere + 1) * c.size()) return nullptr;
        // Places run along a row, then on to the next. With rows 10 to 14 on screen and columns
        // {0, 2, 3}, child 7 is row 10 + 7 / 3 = 12 and column c[7 % 3] = 2. `placeDe` is the
        // inverse and must change along with this.
        return cellule(premiere + i / int(c.size()), c[i % c.size()]);
    }
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        if (!enfant || enfant->role() == QAccessible::ColumnHeader) return -1;
        const auto* cellule = dynamic_cast<const CelluleAccessible*>(enfant);
        if (!cellule) return -1;
        // The place is computed from the cell's index and not stored, because scrolling alone
        // changes it.
        return placeDe(cellule->index());
    }
    // The place of a model index among the children, or -1 when its row is not on screen.
    int placeDe(const QModelIndex& index) const {
        const auto [premiere, derniere] = lignesAffichees();
        if (!index.isValid() || premiere < 0 || index.row() < premiere || index.row() > derniere) return -1;
        const QList<int> c = colonnes();
        const qsizetype colonne = c.indexOf(index.column());
        // The inverse of `child`: with rows from 10 and columns {0, 2, 3}, row 12 and model column
        // 2 give (12 - 10) * 3 + 1 = 7.
        return colonne < 0 ? -1 : (index.row() - premiere) * int(c.size()) + int(colonne);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // `indexAt` expects viewport coordinates, while the reader asks with a point on the
        // screen.
        const QPoint point = vue()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = vue()->indexAt(point);
        if (!i.isValid()) return nullptr;
        return cellule(i.row(), i.column());
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex i = vue()->currentIndex();
        return vue()->hasFocus() && i.isValid() ? cellule(i.row(), i.column()) : nullptr;
    }

    // --- The table interface: the whole model ---
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int ligne, int colonne) const override {
        const QList<int> c = colonnes();
        // The row may be anywhere in the model, on screen or not, unlike in `child`; the column is
        // a place among the shown columns and is turned into a model column below.
        if (!modele() || colonne < 0 || colonne >= c.size() || ligne < 0 || ligne >= rowCount()) return nullptr;
        return cellule(ligne, c[colonne]);
    }
    int columnCount() const override { return int(colonnes().size()); }
    int rowCount() const override { return modele() ? modele()->rowCount(vue()->rootIndex()) : 0; }
    QString columnDescription(int colonne) const override {
        // A view that is not a table has no header, so its description is empty.
        QAccessibleInterface* e = entete(colonne);
        return e ? e->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override {
        return vue()->selectionModel() ? int(vue()->selectionModel()->selectedIndexes().size()) : 0;
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cellules;
        if (!vue()->selectionModel()) return cellules;
        for (const QModelIndex& i : vue()->selectionModel()->selectedIndexes()) cellules << cellule(i.row(), i.column());
        return cellules;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override {
        QList<int> c;
        if (!vue()->selectionModel()) return c;
        // The selection model speaks in model columns and the table interface in places among the
        // shown ones, hence the translation.
        for (const QModelIndex& i : vue()->selectionModel()->selectedColumns()) c << int(colonnes().indexOf(i.column()));
        return c;
    }
    QList<int> selectedRows() const override {
        QList<int> r;
        if (!vue()->selectionModel()) return r;
        for (const QModelIndex& i : vue()->selectionModel()->selectedRows()) r << i.row();
        return r;
    }
    bool isColumnSelected(int colonne) const override { return selectedColumns().contains(colonne); }
    bool isRowSelected(int ligne) const override {
        return vue()->selectionModel() && vue()->selectionModel()->isRowSelected(ligne, vue()->rootIndex());
    }
    // The selection cannot be changed through this interface: the four calls refuse and leave the
    // view as it is.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows moved, added or gone: the cells made so far may point elsewhere now. Data changed in
    // place: the cells stay (a reader keeps the focused one), and say their new check.
    void modelChange(QAccessibleTableModelChangeEvent* e) override {
        if (e->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
            vider();
            return;
        }
        // Gathered first: the reader's answers may make cells meanwhile.
        QList<QAccessible::Id> concernees;
        for (auto it = cellules_.cbegin(); it != cellules_.cend(); ++it) {
            // The row is the upper half of the key built in `cellule`, which avoids looking up
            // each cell just to learn its row.
            const int ligne = int(it.key() >> 32);
            if (ligne >= e->firstRow() && ligne <= e->lastRow()) concernees << it.value();
        }
        for (const QAccessible::Id id : concernees) {
            // Looked up again by id, since answering an earlier event may have emptied the store;
            // a cell gone by then gives null and is skipped.
            QAccessibleInterface* c = QAccessible::accessibleInterface(id);
            if (!c || !c->state().checkable) continue;
            QAccessible::State change;
            // Says which flag changed, not its new value: a reader gets that from the cell's
            // `state`, so unticking a row is announced in the same way.
            change.checked = true;
            QAccessibleStateChangeEvent evenement(c, change);
            QAccessible::updateAccessibility(&evenement);
        }
    }

    QAccessibleInterface* cellule(int ligne, int colonne) const {
        // The cells the reader has asked for are kept; past a few pages of them, they start again.
        if (cellules_.size() > 4096) vider();
        // Row in the upper 32 bits, model column in the lower: row 3, column 2 gives 3 * 2^32 + 2
        // = 12884901890. Going through quint32 keeps a sign from spilling from the column into the
        // row.
        const quint64 cle = (quint64(quint32(ligne)) << 32) | quint32(colonne);
        // An absent key gives 0, which Qt does not use as an id, so one lookup both tests and
        // fetches. Returning the same interface lets a reader recognise a cell it already knows.
        if (const QAccessible::Id id = cellules_.value(cle)) return QAccessible::accessibleInterface(id);
        auto* c = new CelluleAccessible(vue(), ligne, colonne);
        cellules_.insert(cle, QAccessible::registerAccessibleInterface(c));
        return c;
    }
    QAccessibleInterface* entete(int colonne) const {
        const QList<int> c = colonnes();
        if (colonne < 0 || colonne >= c.size() || !qobject_cast<QTableView*>(vue())) return nullptr;
        // Stored by model column and not by place, so a header stays right after the columns are
        // reordered.
        if (const QAccessible::Id id = entetes_.value(c[colonne])) return QAccessible::accessibleInterface(id);
        auto* e = new EnteteAccessible(vue(), c[colonne]);
        entetes_.insert(c[colonne], QAccessible::registerAccessibleInterface(e));
        return e;
    }

private:
    void vider() const {
        // The store is emptied before anything is deleted, so a call that comes back here
        // meanwhile finds nothing to delete twice. It is const, with mutable stores, because
        // `cellule` is called from const queries.
        const auto cellules = std::exchange(cellules_, {});
        for (const QAccessible::Id id : cellules) QAccessible::deleteAccessibleInterface(id);
        const auto entetes = std::exchange(entetes_, {});
        for (const QAccessible::Id id : entetes) QAccessible::deleteAccessibleInterface(id);
    }
    mutable QHash<quint64, QAccessible::Id> cellules_;
    mutable QHash<int, QAccessible::Id> entetes_;
};

// Defined after the view's class because it needs `entete`. The header is found by place, so the
// cell first turns its model column into one; a list gives no header.
QList<QAccessibleInterface*> CelluleAccessible::columnHeaderCells() const {
    auto* table = vue_ ? dynamic_cast<VueAccessible*>(QAccessible::queryAccessibleInterface(vue_)) : nullptr;
    QAccessibleInterface* e = table ? table->entete(columnIndex()) : nullptr;
    return e ? QList<QAccessibleInterface*>{e} : QList<QAccessibleInterface*>{};
}

int CelluleAccessible::columnIndex() const {
    // Gives the place among the shown columns, not the model column: with columns {0, 2, 3} shown,
    // model column 3 is at 2. The cast gives null if the view carries another kind of interface,
    // and the answer is then -1.
    auto* table = vue_ ? dynamic_cast<VueAccessible*>(QAccessible::queryAccessibleInterface(vue_)) : nullptr;
    return table ? int(table->colonnes().indexOf(colonne_)) : -1;
}

QAccessibleInterface* usine(const QString&, QObject* objet) {
    // The class name is ignored: the cast also accepts subclasses of the item views. Null for
    // anything else lets Qt ask its other factories.
    auto* vue = qobject_cast<QAbstractItemView*>(objet);
    return vue && marquee(vue) ? new VueAccessible(vue) : nullptr;
}

// Qt announces the focus in a view with the row's number as the child; here a child is a place on
// screen. The view scrolls to its current row once it has announced it: the focus is announced
// again after that, with the row's place, and the row numbers never reach the reader.
QAccessible::UpdateHandler precedent = nullptr;
// Declared ahead because the two functions need each other: `transmettre` puts this handler back,
// and this handler passes events on through `transmettre`.
void aiguiller(QAccessibleEvent* e);

void transmettre(QAccessibleEvent* e) {
    if (precedent) {
        precedent(e);
        return;
    }
    // Qt's own path to the platform, which a handler replaces while installed.
    QAccessible::installUpdateHandler(nullptr);
    // With the handler still installed, this call would come straight back to `aiguiller` and
    // loop. It is put back right after, or later focus events would reach the reader with Qt's row
    // numbers.
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(&aiguiller);
}

void annoncerCourant(QAbstractItemView* vue) {
    auto* iface = dynamic_cast<VueAccessible*>(QAccessible::queryAccessibleInterface(vue));
    // Checked again because this runs late: the focus may have left the view since the event was
    // queued.
    if (!iface || !vue->hasFocus()) return;
    QAccessibleEvent focus(vue, QAccessible::Focus);
    // A current row that is not on screen has place -1, which designates the view itself. The
    // event goes through `transmettre` directly, as `aiguiller` would only queue it again.
    focus.setChild(iface->placeDe(vue->currentIndex()));
    transmettre(&focus);
}

void aiguiller(QAccessibleEvent* e) {
    auto* vue = qobject_cast<QAbstractItemView*>(e->object());
    // Passed on unchanged: events of other objects, those of cells (they have no object), and
    // those about the marked view as a whole, except its focus while it has a current row.
    if (!vue || !marquee(vue) || (e->child() < 0 && (e->type() != QAccessible::Focus || !vue->currentIndex().isValid()))) {
        transmettre(e);
        return;
    }
    // A row's selection or focus, numbered as Qt counts, or the view's own focus while it has a
    // current row (Tab back into the list): the focus is said on that row, in our places.
    if (e->type() == QAccessible::Focus)
        QTimer::singleShot(0, vue, [p = QPointer<QAbstractItemView>(vue)] {
            if (p) annoncerCourant(p);
        });
}

}  // namespace

void exposerLignesAffichees(QAbstractItemView* vue) {
    static std::once_flag une;
    std::call_once(une, [] {
        QAccessible::installFactory(&usine);
        // The handler found in place is kept, so that events still go through it; null means there
        // was none, and `transmettre` then uses Qt's own path.
        precedent = QAccessible::installUpdateHandler(&aiguiller);
    });
    // Set on each view, whereas the installation above happens once. Mark the view before anything
    // asks for its interface: Qt keeps the first one made, and the factory declines a view that is
    // not yet marked.
    vue->setProperty(kPropriete, true);
}
