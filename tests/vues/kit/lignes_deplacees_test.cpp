// The row indexes of the models whose rows move in place: the same as Qt's own for every row,
// column and parent, in a list and in a table, before and after rows move.
#include "vues/kit/lignes_deplacees.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <gtest/gtest.h>

namespace {

template <typename Base>
class Modele : public LignesDeplacees<Base> {
public:
    void remplir(qsizetype n) {
        this->beginResetModel();
        this->remettre(n);
        this->endResetModel();
    }
    void inserer(qsizetype debut, qsizetype n, qsizetype apres) { this->deplacer({{debut, 0, debut, n}}, apres); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(this->lignesVues()); }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // What QAbstractItemModel answers without the shortcut.
    bool attendu(int ligne, int colonne, const QModelIndex& parent) const { return this->hasIndex(ligne, colonne, parent); }
};

class Table : public Modele<QAbstractTableModel> {
public:
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
};

template <typename M>
void comparer(M& m) {
    const QModelIndex valide = m.index(0, 0);
    ASSERT_TRUE(valide.isValid());
    for (const QModelIndex& parent : {QModelIndex(), valide})
        for (int ligne : {-1, 0, 1, m.rowCount() - 1, m.rowCount(), m.rowCount() + 1})
            for (int colonne : {-1, 0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << "ligne " << ligne << ", colonne " << colonne << (parent.isValid() ? ", sous une ligne" : ""));
                const QModelIndex i = m.index(ligne, colonne, parent);
                EXPECT_EQ(i.isValid(), m.attendu(ligne, colonne, parent));
                if (i.isValid()) {
                    EXPECT_EQ(i.row(), ligne);
                    EXPECT_EQ(i.column(), colonne);
                    EXPECT_EQ(i.model(), &m);
                    EXPECT_FALSE(i.parent().isValid());
                }
            }
}

TEST(LignesDeplacees, IndexCommeCeuxDeQtDansUneListeEtUneTable) {
    Modele<QAbstractListModel> liste;
    Table table;
    liste.remplir(5);
    table.remplir(5);
    comparer(liste);
    comparer(table);
    // Rows inserted in place: the new last row has an index, the one past it none.
    liste.inserer(2, 3, 8);
    table.inserer(2, 3, 8);
    EXPECT_EQ(liste.rowCount(), 8);
    comparer(liste);
    comparer(table);
}

}  // namespace
