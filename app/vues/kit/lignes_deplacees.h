// A list or table model that takes a followed result by moving the rows it replaced (changed in
// place, removed or inserted) instead of a reset, so that its view keeps its layout, current row
// and scrolling, and a save costs the rows it changed rather than every row laid out again.
//
// While the rows move, the view may read any row: those before the replacement being made are the
// new result's, those after it the previous result's, shifted by what the replacements so far
// added. The model keeps the previous result until deplacer() returns and reads a row through
// place().
//
//   class Modele : public LignesDeplacees<QAbstractListModel> { ... };
//   precedent_ = std::exchange(courant_, nouveau);  deplacer(remplacements, taille);  precedent_ = {};
#pragma once

#include "services/changements_liste.h"

#include <QAbstractItemModel>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

template <typename Base>
class LignesDeplacees : public Base {
public:
    using Base::Base;

    // The models answer lignesVues() as their row count. A view laying its rows out again (a list
    // view after any insert or removal) asks for every row's index, twice: made here without the
    // virtual rowCount and columnCount calls of QAbstractItemModel::hasIndex.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid() || row < 0 || row >= lignes_ || column < 0) return {};
        if constexpr (std::is_base_of_v<QAbstractListModel, Base>) {
            if (column != 0) return {};
        } else if (column >= this->columnCount()) {
            return {};
        }
        return this->createIndex(row, column);
    }

protected:
    // Where the view's row `ligne` is read now: in the new result, or in the previous one.
    struct Place {
        qsizetype rang = 0;
        bool precedente = false;
    };
    Place place(qsizetype ligne) const {
        if (ligne < frontiere_) return {ligne, false};
        return {ligne - decalage_, true};
    }
    // The rows the view knows of: fewer or more than either result while rows move.
    qsizetype lignesVues() const { return lignes_; }
    // After a reset (between beginResetModel and endResetModel): the new result's row count.
    void remettre(qsizetype lignes) {
        lignes_ = lignes;
        frontiere_ = std::numeric_limits<qsizetype>::max();
        decalage_ = 0;
    }

    // The replacements from the first to the last (ascending), then `lignesApres` rows. A row
    // replaced in place by one that `memes(previous row, new row)` finds showing the same is left
    // alone: a save rebuilds the block of rows around the one it changed, not only that row.
    void deplacer(const std::vector<RemplacementEntrees>& remplacements, qsizetype lignesApres,
                  const std::function<bool(qsizetype precedente, qsizetype nouvelle)>& memes = {}) {
        const int colonnes = static_cast<const QAbstractItemModel*>(this)->columnCount();
        qsizetype decalage = 0;
        for (const RemplacementEntrees& r : remplacements) {
            const qsizetype ligne = r.debut + decalage;
            const qsizetype communes = std::min(r.retirees, r.ajoutees);
            frontiere_ = ligne + communes;
            decalage_ = decalage;
            for (qsizetype k = 0; k < communes;) {
                if (memes && memes(r.debut + k, r.place + k)) {
                    ++k;
                    continue;
                }
                qsizetype fin = k + 1;
                while (fin < communes && !(memes && memes(r.debut + fin, r.place + fin))) ++fin;
                emit this->dataChanged(this->index(int(ligne + k), 0), this->index(int(ligne + fin - 1), colonnes - 1));
                k = fin;
            }
            if (r.retirees > communes) {
                this->beginRemoveRows({}, int(ligne + communes), int(ligne + r.retirees - 1));
                decalage_ = decalage - (r.retirees - communes);
                lignes_ -= r.retirees - communes;
                this->endRemoveRows();
            } else if (r.ajoutees > communes) {
                this->beginInsertRows({}, int(ligne + communes), int(ligne + r.ajoutees - 1));
                frontiere_ = ligne + r.ajoutees;
                decalage_ = decalage + (r.ajoutees - communes);
                lignes_ += r.ajoutees - communes;
                this->endInsertRows();
            }
            decalage += r.ajoutees - r.retirees;
        }
        remettre(lignesApres);
    }

private:
    qsizetype lignes_ = 0;
    // While rows move: rows from frontiere_ on are still the previous result's [row - decalage_].
    qsizetype frontiere_ = std::numeric_limits<qsizetype>::max();
    qsizetype decalage_ = 0;
};
