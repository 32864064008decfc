// The recap screen with real widgets over a real practice file.
#include "vues/analyses_outils_test.h"
#include "vues/echec_lecture_outils.h"

#include "vues/kit/ecran_liste.h"
#include "vues/kit/table_chiffres.h"
#include "vues/recap/vue_recap.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QScrollBar>

namespace {

using namespace test_analyses;

class VueRecapTest : public test_listes::EnvironnementListes {
protected:
    VueRecap* ouvrir() {
        auto* v = mettre(new VueRecap(*base));
        EXPECT_TRUE(test::attendre([&] { return v->cadre()->etat() != CadreEcranListe::Etat::progression; }));
        return v;
    }
    QString cellule(VueRecap* v, int ligne, int colonne) {
        return v->table()->modele()->index(ligne, colonne).data().toString();
    }
};

TEST_F(VueRecapTest, SansDevisDateAucuneDonnee) {
    ecrireDevis(*base, attendreFutur(base->creerPatient("A", "B", std::nullopt, std::nullopt)), {QDate(), 1000, 1000});
    VueRecap* v = ouvrir();
    EXPECT_EQ(v->cadre()->etat(), CadreEcranListe::Etat::message);
    EXPECT_EQ(v->cadre()->message(), catalogueActif().catalogue().graphVide());
}

TEST_F(VueRecapTest, TotalAnneesMoisEtSurlignagesAvecInfobulles) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    ASSERT_EQ(v->cadre()->etat(), CadreEcranListe::Etat::contenu);
    const AppLocalizations& l = catalogueActif().catalogue();
    // Grand total in capitals, then a space line, then 2024 and its six months, then 2023.
    EXPECT_EQ(cellule(v, 0, 0), l.totalGeneral().toUpper());
    EXPECT_EQ(cellule(v, 0, 1), QStringLiteral("17"));  // the undated quote counts nowhere
    EXPECT_EQ(cellule(v, 2, 0), l.totalAnnee(2024));
    EXPECT_EQ(cellule(v, 3, 0), QStringLiteral("Juin"));
    EXPECT_EQ(cellule(v, 9, 0), l.totalAnnee(2023));
    // Exactly one green and one red highlight per column that has different values.
    for (int c = 1; c < kColonnesRecap; ++c) {
        int verts = 0, rouges = 0;
        for (int r = 0; r < v->table()->modele()->rowCount(); ++r) {
            const QModelIndex i = v->table()->modele()->index(r, c);
            const auto m = Marque(i.data(ModeleTableChiffres::RoleMarque).toInt());
            if (m == Marque::hautGlobal || m == Marque::basGlobal) {
                EXPECT_TRUE(i.data().toString().endsWith(QStringLiteral(" *"))) << r << " " << c;
                EXPECT_TRUE(i.data(Qt::ToolTipRole).toString().endsWith(l.tipToutesAnnees()) ||
                            i.data(Qt::ToolTipRole).toString().contains(l.tipToutesAnnees()));
            }
            verts += m == Marque::hautGlobal;
            rouges += m == Marque::basGlobal;
        }
        EXPECT_EQ(verts, 1) << c;
        EXPECT_EQ(rouges, 1) << c;
    }
    // June 2024 holds the most quotes (3): highlighted green in the quote column.
    EXPECT_EQ(cellule(v, 3, 1), QStringLiteral("3 *"));
    // The header's tooltip holds the title and its help.
    EXPECT_EQ(v->table()->modele()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
              l.colEmis() + QStringLiteral("\n\n") + l.aideColEmis());
    EXPECT_FALSE(v->table()->modele()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// A screen reader names every column by its header, the first one (whose title is blank) by what
// its lines are, in the table and in the first column's copy that stays in view.
TEST_F(VueRecapTest, ChaqueColonneALEnteteQuUnLecteurLit) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    ASSERT_EQ(v->cadre()->etat(), CadreEcranListe::Etat::contenu);
    for (QTableView* vue : {static_cast<QTableView*>(v->table()), v->table()->colonneFigee()}) {
        QAccessibleInterface* lue = QAccessible::queryAccessibleInterface(vue);
        ASSERT_TRUE(lue && lue->tableInterface());
        ASSERT_GT(lue->tableInterface()->columnCount(), 0);
        for (int c = 0; c < lue->tableInterface()->columnCount(); ++c) {
            const QString entete = lue->tableInterface()->columnDescription(c).trimmed();
            EXPECT_FALSE(entete.isEmpty() || entete == QString::number(c + 1)) << vue->objectName().toStdString() << " column " << c;
        }
        EXPECT_EQ(lue->tableInterface()->columnDescription(0), catalogueActif().catalogue().colMois());
    }
}

TEST_F(VueRecapTest, UneLivraisonReconstruitLaTable) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    ecrireDevis(*base, attendreFutur(base->creerPatient("N", "P", std::nullopt, std::nullopt)), {QDate(2025, 2, 3), 1000, 1000});
    EXPECT_TRUE(test::attendre([&] { return cellule(v, 2, 0) == catalogueActif().catalogue().totalAnnee(2025); }));
    EXPECT_EQ(cellule(v, 0, 1), QStringLiteral("18"));
}

TEST_F(VueRecapTest, UneLectureEchoueeGardeLaTableEtReessayerRelit) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    test_vues::verifierEchecLecture(
        *base, v, "table_devis", [&] { return cellule(v, 0, 1) == QStringLiteral("17"); },
        "DELETE FROM " + test_vues::tableCachee("table_devis"),
        [&] { return v->cadre()->etat() == CadreEcranListe::Etat::message; });
}

TEST_F(VueRecapTest, LargeurEtroiteDefileEnGardantLaPremiereColonne) {
    remplirCabinet(*base);
    fenetre = std::make_unique<test_ecrans::Fenetre>(QSize(700, 700));
    VueRecap* v = ouvrir();
    TableChiffres* t = v->table();
    test::traiterEnAttente();
    ASSERT_LT(t->width(), t->largeurContenu());
    ASSERT_GT(t->horizontalScrollBar()->maximum(), 0);
    t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->maximum());
    // The copy of the first column stays at the left edge, over the scrolled columns, and shows
    // the same labels.
    EXPECT_TRUE(t->colonneFigee()->isVisible());
    EXPECT_EQ(t->colonneFigee()->geometry().left(), 0);
    EXPECT_EQ(t->colonneFigee()->columnViewportPosition(0), 0);
    EXPECT_LT(t->columnViewportPosition(0), 0);
    // Every line is shown: the table never scrolls vertically.
    EXPECT_EQ(t->verticalScrollBar()->maximum(), 0);
}

TEST_F(VueRecapTest, UnPeuEtroiteResserreSesColonnesSansDefiler) {
    remplirCabinet(*base);
    fenetre = std::make_unique<test_ecrans::Fenetre>(QSize(1000, 700));
    VueRecap* v = ouvrir();
    TableChiffres* t = v->table();
    test::traiterEnAttente();
    // Less room than the columns ask for, more than their texts need: the spare width goes, no scroll.
    ASSERT_LT(t->width(), t->largeurContenu());
    EXPECT_LE(t->largeurColonnes(), t->width());
    EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(t->colonneFigee()->isVisible());
    for (int ligne = 0; ligne < t->model()->rowCount(); ++ligne)
        for (int colonne = 1; colonne < t->model()->columnCount(); ++colonne) {
            EXPECT_FALSE(t->chiffreCoupe(ligne, colonne)) << ligne << "," << colonne;
            const int taille = t->taillePoliceCellule(ligne, colonne);
            if (taille > 0) {
                EXPECT_EQ(taille, 12) << ligne << "," << colonne;
            }
        }
}

TEST_F(VueRecapTest, CacheeElleAttendDEtreMontree) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    v->hide();
    ecrireDevis(*base, attendreFutur(base->creerPatient("N", "P", std::nullopt, std::nullopt)), {QDate(2025, 2, 3), 1000, 1000});
    // The write and what it would wake have run: the hidden table still shows the old count.
    test_vues::toutTraite(*base);
    EXPECT_EQ(cellule(v, 0, 1), QStringLiteral("17"));
    v->show();
    // Aggregated off the interface thread once shown.
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours(); }));
    EXPECT_EQ(cellule(v, 0, 1), QStringLiteral("18"));
}

// A save that adds to months already shown changes those cells in place: the table is not reset,
// only the changed lines are drawn again, and it shows what a screen made afresh shows.
TEST_F(VueRecapTest, UneSauvegardeChangeEnPlaceLesLignesQuiChangent) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    ASSERT_EQ(v->cadre()->etat(), CadreEcranListe::Etat::contenu);
    const int lignes = v->table()->modele()->rowCount();
    int remises = 0, changees = 0;
    QObject::connect(v->table()->modele(), &QAbstractItemModel::modelReset, v, [&] { ++remises; });
    QObject::connect(v->table()->modele(), &QAbstractItemModel::dataChanged, v,
                     [&](const QModelIndex& haut, const QModelIndex& bas) { changees += bas.row() - haut.row() + 1; });
    const qint64 patient = attendreFutur(base->creerPatient("Roux", "Anaïs", std::nullopt, std::nullopt));
    ecrireDevis(*base, patient, {QDate(2023, 4, 20), 1000, std::nullopt, 0, 0, {QStringLiteral("Facette")}});
    test::calmer(*base);
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours() && cellule(v, 0, 1) == QStringLiteral("18"); }));
    EXPECT_EQ(remises, 0);
    EXPECT_EQ(v->table()->modele()->rowCount(), lignes);
    // The grand total, 2023 and April 2023 at least; never every line.
    EXPECT_GE(changees, 3);
    EXPECT_LT(changees, lignes);
    VueRecap* neuve = ouvrir();
    ASSERT_EQ(neuve->table()->modele()->rowCount(), lignes);
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < kColonnesRecap; ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(ModeleTableChiffres::RoleMarque)})
                EXPECT_EQ(v->table()->modele()->index(r, c).data(role), neuve->table()->modele()->index(r, c).data(role))
                    << r << " " << c << " " << role;
}

// Hands everything to the table's own delegate, counting the lines' measures.
class DelegueCompte : public QAbstractItemDelegate {
public:
    DelegueCompte(QAbstractItemDelegate* propre, QObject* parent) : QAbstractItemDelegate(parent), propre_(propre) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override { propre_->paint(p, o, i); }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        ++mesures;
        return propre_->sizeHint(o, i);
    }
    bool helpEvent(QHelpEvent* e, QAbstractItemView* v, const QStyleOptionViewItem& o, const QModelIndex& i) override {
        return propre_->helpEvent(e, v, o, i);
    }
    mutable int mesures = 0;

private:
    QAbstractItemDelegate* propre_;
};

// A save measures no line again (a line's height is its style's): the changed cells are drawn
// again where they stand, and the window then shows what the whole table drawn again shows.
TEST_F(VueRecapTest, UneSauvegardeNeMesureAucuneLigneEtMontreSesCellules) {
    remplirCabinet(*base);
    VueRecap* v = ouvrir();
    ASSERT_EQ(v->cadre()->etat(), CadreEcranListe::Etat::contenu);
    TableChiffres* table = v->table();
    auto* compte = new DelegueCompte(table->itemDelegate(), table);
    table->setItemDelegate(compte);
    std::vector<int> hauteurs;
    for (int r = 0; r < table->modele()->rowCount(); ++r) hauteurs.push_back(table->rowHeight(r));
    test::traiterEnAttente();
    compte->mesures = 0;
    const qint64 patient = attendreFutur(base->creerPatient("Roux", "Anaïs", std::nullopt, std::nullopt));
    ecrireDevis(*base, patient, {QDate(2023, 4, 20), 1000, std::nullopt, 0, 0, {QStringLiteral("Facette")}});
    test::calmer(*base);
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours() && cellule(v, 0, 1) == QStringLiteral("18"); }));
    test::traiterEnAttente();
    EXPECT_EQ(compte->mesures, 0);
    for (int r = 0; r < table->modele()->rowCount(); ++r) EXPECT_EQ(table->rowHeight(r), hauteurs[std::size_t(r)]) << r;
    const QImage apres = test_ecrans::ecranMontre(table->viewport());
    table->viewport()->repaint();
    EXPECT_TRUE(apres == test_ecrans::ecranMontre(table->viewport())) << "the window does not show the new figures";
}

}  // namespace
