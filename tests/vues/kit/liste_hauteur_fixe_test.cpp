// The list of rows all as high, side by side with Qt's own list view on the same model through a
// drawn sequence of rows inserted, removed and changed, scrolling, keys and hovering: the same
// rows where the same points are, the same scroll bar, the same current row and the same pixels;
// and a row inserted into a long list asks the model for the rows on screen, not for every row.
#include "vues/kit/liste_hauteur_fixe.h"

#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <random>
#include <vector>

namespace {

// Rows of text that count how often a view asks for an index.
class Modele : public QAbstractListModel {
public:
    explicit Modele(int n) {
        for (int i = 0; i < n; ++i) textes_.push_back(QStringLiteral("ligne %1").arg(i));
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(textes_.size()); }
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        ++demandes;
        return QAbstractListModel::index(row, column, parent);
    }
    QVariant data(const QModelIndex& i, int role) const override {
        return i.isValid() && role == Qt::DisplayRole ? QVariant(textes_[std::size_t(i.row())]) : QVariant();
    }
    void inserer(int debut, int n, const QString& texte) {
        beginInsertRows({}, debut, debut + n - 1);
        for (int k = 0; k < n; ++k) textes_.insert(textes_.begin() + debut + k, texte + QString::number(k));
        endInsertRows();
    }
    void retirer(int debut, int n) {
        beginRemoveRows({}, debut, debut + n - 1);
        textes_.erase(textes_.begin() + debut, textes_.begin() + debut + n);
        endRemoveRows();
    }
    void changer(int debut, int n, const QString& texte) {
        for (int k = 0; k < n; ++k) textes_[std::size_t(debut + k)] = texte + QString::number(k);
        emit dataChanged(index(debut, 0), index(debut + n - 1, 0));
    }
    mutable qint64 demandes = 0;

private:
    std::vector<QString> textes_;
};

// Paints what a row's option says of it: its text, whether it is hovered, current or enabled.
class Delegue : public QStyledItemDelegate {
public:
    static constexpr int kHauteur = 30;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kHauteur);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QColor fond(240, 240, 240);
        if (option.state & QStyle::State_MouseOver) fond = QColor(200, 220, 255);
        if (option.state & QStyle::State_HasFocus) fond = fond.darker(120);
        if (!(option.state & QStyle::State_Enabled)) fond = Qt::gray;
        p->fillRect(option.rect, fond);
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), Qt::black);
        p->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter, index.data().toString());
        p->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, QString::number(option.rect.width()));
    }
};

// A view whose pending layout a test runs when it chooses, as the event loop would.
template <typename Vue>
class Sonde : public Vue {
public:
    explicit Sonde(QWidget* parent = nullptr) : Vue(parent) { this->setGeometry(0, 0, 260, 200); }
    void disposer() { this->executeDelayedItemsLayout(); }
};

struct Paire {
    // Both in one window, so that both are as active; the focus on neither.
    explicit Paire(Modele& m) {
        fixe.move(300, 0);
        autre.move(0, 220);
        for (QListView* v : vues()) {
            v->setModel(&m);
            v->setItemDelegate(&delegue);
        }
        fenetre.resize(600, 260);
        autre.setFocus();
        fenetre.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&fenetre));
        // The pointer off both lists: each view looks where it is when its rows scroll.
        QCursor::setPos(fenetre.mapToGlobal(QPoint(590, 250)));
        disposer();
    }
    std::vector<QListView*> vues() { return {&qt, &fixe}; }
    void disposer() {
        qt.disposer();
        fixe.disposer();
    }
    // Qt's row runs on under the scroll bar, as wide as the item size it kept; it paints the row
    // only as wide as the viewport, which is what is on screen.
    QRect aLEcran(QRect r) const {
        if (r.isValid()) r.setWidth(std::min(r.width(), qt.viewport()->width()));
        return r;
    }
    // Everything a user sees or reaches of both views, compared.
    void comparer(const std::string& quoi) {
        SCOPED_TRACE(quoi);
        disposer();
        const QScrollBar* a = qt.verticalScrollBar();
        const QScrollBar* b = fixe.verticalScrollBar();
        ASSERT_EQ(a->maximum(), b->maximum());
        ASSERT_EQ(a->value(), b->value());
        EXPECT_EQ(a->minimum(), b->minimum());
        EXPECT_EQ(a->pageStep(), b->pageStep());
        EXPECT_EQ(a->singleStep(), b->singleStep());
        EXPECT_EQ(qt.horizontalScrollBar()->maximum(), fixe.horizontalScrollBar()->maximum());
        EXPECT_EQ(qt.currentIndex().row(), fixe.currentIndex().row());
        const QRect vue = qt.viewport()->rect();
        ASSERT_EQ(vue, fixe.viewport()->rect());
        for (int x : {-1, 0, vue.width() / 2, vue.width() - 1})
            for (int y = -3; y <= vue.height() + 3; y += 7) {
                const QModelIndex i = qt.indexAt(QPoint(x, y));
                const QModelIndex j = fixe.indexAt(QPoint(x, y));
                ASSERT_EQ(i.row(), j.row()) << "at " << x << ", " << y;
                if (i.isValid()) {
                    ASSERT_EQ(aLEcran(qt.visualRect(i)), fixe.visualRect(j)) << "row " << i.row();
                }
            }
        for (int rang : {0, qt.model()->rowCount() - 1}) {
            const QModelIndex i = qt.model()->index(rang, 0);
            EXPECT_EQ(aLEcran(qt.visualRect(i)), fixe.visualRect(i)) << "row " << rang;
        }
        const QImage ia = qt.viewport()->grab().toImage(), ib = fixe.viewport()->grab().toImage();
        ASSERT_EQ(ia, ib) << "the viewports differ";
    }

    Delegue delegue;
    QWidget fenetre;
    Sonde<ListeTapable> qt{&fenetre};
    Sonde<ListeHauteurFixe> fixe{&fenetre};
    QLineEdit autre{&fenetre};
};

void survoler(QWidget* viewport, const QPoint& ou, const QPoint& avant) {
    QHoverEvent e(QEvent::HoverMove, ou, viewport->mapToGlobal(ou), avant);
    QApplication::sendEvent(viewport, &e);
}

TEST(ListeHauteurFixe, CommeLaVueDeQtApresDesEcrituresDefilementsTouchesEtSurvols) {
    Modele modele(60);
    Paire paire(modele);
    paire.comparer("first layout");
    std::mt19937 tirage(20240330);
    const auto tirer = [&](int n) { return n <= 0 ? 0 : int(tirage() % unsigned(n)); };
    QPoint survol(-1, -1);
    for (int pas = 0; pas < 160; ++pas) {
        const int n = modele.rowCount();
        const int genre = tirer(100);
        std::string quoi;
        if (genre < 20) {
            const int debut = tirer(n + 1), k = 1 + tirer(4);
            modele.inserer(debut, k, QStringLiteral("nouvelle %1-").arg(pas));
            quoi = "inserted " + std::to_string(k) + " at " + std::to_string(debut);
        } else if (genre < 35 && n > 5) {
            const int debut = tirer(n - 3), k = 1 + tirer(std::min(3, n - debut));
            modele.retirer(debut, k);
            quoi = "removed " + std::to_string(k) + " at " + std::to_string(debut);
        } else if (genre < 50 && n > 0) {
            const int debut = tirer(n), k = 1 + tirer(std::min(3, n - debut));
            modele.changer(debut, k, QStringLiteral("changée %1-").arg(pas));
            quoi = "changed " + std::to_string(k) + " at " + std::to_string(debut);
        } else if (genre < 62) {
            const int valeur = tirer(paire.qt.verticalScrollBar()->maximum() + 1);
            for (QListView* v : paire.vues()) v->verticalScrollBar()->setValue(valeur);
            quoi = "scrolled to " + std::to_string(valeur);
        } else if (genre < 85) {
            static const std::vector<std::pair<Qt::Key, const char*>> touches = {
                {Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}, {Qt::Key_PageDown, "PageDown"}, {Qt::Key_PageUp, "PageUp"},
                {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"}};
            const auto& [touche, nom] = touches[std::size_t(tirer(int(touches.size())))];
            for (QListView* v : paire.vues()) QTest::keyClick(v, touche);
            quoi = std::string("key ") + nom;
        } else if (genre < 95) {
            const QPoint ou(tirer(paire.qt.viewport()->width()), tirer(paire.qt.viewport()->height()));
            for (QListView* v : paire.vues()) survoler(v->viewport(), ou, survol);
            survol = ou;
            quoi = "hovered at " + std::to_string(ou.y());
        } else {
            // The pointer leaves the list.
            for (QListView* v : paire.vues()) {
                QEvent e(QEvent::HoverLeave);
                QApplication::sendEvent(v->viewport(), &e);
            }
            survol = QPoint(-1, -1);
            quoi = "pointer left";
        }
        paire.comparer("step " + std::to_string(pas) + ": " + quoi);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A list emptied, then filled again.
    modele.retirer(0, modele.rowCount());
    paire.comparer("emptied");
    modele.inserer(0, 3, QStringLiteral("encore "));
    paire.comparer("filled again");
}

TEST(ListeHauteurFixe, UneLigneInsereeDemandeLesLignesAffichees) {
    constexpr int kLignes = 20000;
    Modele modele(kLignes);
    Delegue delegue;
    Sonde<ListeHauteurFixe> vue;
    vue.resize(260, 200);
    vue.setModel(&modele);
    vue.setItemDelegate(&delegue);
    vue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    vue.disposer();
    vue.verticalScrollBar()->setValue(kLignes * Delegue::kHauteur / 2);
    const int avant = vue.verticalScrollBar()->value();
    const QModelIndex enHaut = vue.indexAt(QPoint(10, 1));
    vue.viewport()->grab();
    // Rows inserted, changed and removed, as a save moves them, then laid out and painted.
    modele.demandes = 0;
    modele.inserer(kLignes - 10, 1, QStringLiteral("nouvelle "));
    modele.changer(kLignes / 2 + 2, 2, QStringLiteral("changée "));
    modele.retirer(5, 1);
    vue.disposer();
    vue.viewport()->grab();
    const int affichees = vue.viewport()->height() / Delegue::kHauteur + 2;
    EXPECT_LE(modele.demandes, 20 * affichees) << "of " << kLignes << " rows";
    // The same place on screen, the rows below the one removed moved up by one.
    EXPECT_EQ(vue.verticalScrollBar()->value(), avant);
    EXPECT_EQ(vue.indexAt(QPoint(10, 1)).row(), enHaut.row());
    EXPECT_EQ(vue.verticalScrollBar()->maximum() + vue.viewport()->height(), kLignes * Delegue::kHauteur);
}

}  // namespace
