// The quote list's table: the model over the delivered lines in their displayed order, and the
// view with its delegate and header (fixed cell widths with gaps, the sort shown in the header, a
// tap on a line or on its menu slot).
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/devis/liste_devis_calculs.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/lignes_deplacees.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <optional>
#include <vector>

// The lines shown by the table, in their displayed order; the delivered list is shared, not copied.
class ModeleListeDevis : public LignesDeplacees<QAbstractTableModel> {
    Q_OBJECT
public:
    // Table columns: the six sortable ones, the comments, the slot of the line's menu.
    enum Colonne { patient, dateRdv, montantDevis, temps, montantAccepte, dateAccord, commentaires, menu, nbColonnes };

    using LignesDeplacees::LignesDeplacees;

    // Replaces every line at once.
    void definir(const ListePartagee<LigneDevis>& lignes, RangsDevis ordre);
    // The same from a computed result: when it follows the result shown now, only the lines it
    // replaced move (changed in place, removed or inserted); otherwise every line at once.
    void definir(const ListePartagee<LigneDevis>& lignes, ListeDevisCalculee calcul);
    const LigneDevis& ligne(int rang) const;
    const ListePartagee<LigneDevis>& livrees() const { return lignes_; }
    const RangsDevis& ordre() const { return ordre_; }
    void definirTri(const TriDevis& tri);
    const TriDevis& tri() const { return tri_; }
    void retraduire();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static std::optional<ColonneDevis> colonneTri(int colonne);

private:
    ListePartagee<LigneDevis> lignes_;
    RangsDevis ordre_;
    quint64 numero_ = 0;  // of the computed result shown; 0: none
    // While lines move: the previous result's.
    ListePartagee<LigneDevis> lignesAvant_;
    RangsDevis ordreAvant_;
    TriDevis tri_;
};

// The table: fixed cell widths with gaps of 28 pixels, a header that shows the sort, a tap on a
// line or on its menu slot.
class TableListeDevis : public QTableView {
    Q_OBJECT
public:
    // Shows `modele`, its column widths following the active language's headers and the width.
    explicit TableListeDevis(ModeleListeDevis* modele, QWidget* parent = nullptr);

    // Whether the cell's text is cut with an ellipsis at the column's width now (layout check).
    bool texteCoupe(int rang, int colonne) const;
    // The names' cell width: a longer name is cut there.
    static int largeurNomsPrevue();

signals:
    void ligneChoisie(int rang);
    void menuDemande(int rang, const QPoint& global);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TapLignes tap_{this};
};
