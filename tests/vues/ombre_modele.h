// What a view that keeps its rows (their texts, its current row) sees of a model: a copy of every
// row's texts kept up to date from the model's signals alone (reset, rows inserted or removed,
// data changed), as a view's layout and caches are. After each change it must equal the model's
// rows read afresh: a patch that moves or refreshes the wrong rows leaves it behind.
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

namespace test_vues {

class OmbreModele : public QObject {
public:
    // `roles`: the texts of a row, those of every column for each role.
    OmbreModele(QAbstractItemModel* modele, QList<int> roles) : modele_(modele), roles_(std::move(roles)) {
        connect(modele, &QAbstractItemModel::modelReset, this, [this] { lignes_ = lire(); });
        connect(modele, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int debut, int fin) {
            for (int r = debut; r <= fin; ++r) lignes_.insert(r, ligne(r));
        });
        connect(modele, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int debut, int fin) {
            lignes_.remove(debut, fin - debut + 1);
        });
        connect(modele, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
            for (int r = a.row(); r <= b.row(); ++r) lignes_[r] = ligne(r);
        });
        lignes_ = lire();
    }
    const QStringList& lignes() const { return lignes_; }
    // The model's rows read afresh.
    QStringList lire() const {
        QStringList l;
        for (int r = 0; r < modele_->rowCount(); ++r) l << ligne(r);
        return l;
    }

private:
    QString ligne(int r) const {
        QStringList textes;
        for (int c = 0; c < modele_->columnCount(); ++c)
            for (int role : roles_) textes << modele_->index(r, c).data(role).toString();
        return textes.join(u'|');
    }
    QAbstractItemModel* modele_;
    QList<int> roles_;
    QStringList lignes_;
};

}  // namespace test_vues
