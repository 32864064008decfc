// The tables of figures of the recap and profitability screens: one line of text per cell, fixed
// column widths with gaps, a header of two-line titles with their help, coloured extremes, and
// horizontal scrolling with the first column kept in view. Given less than its columns' width, the
// table first narrows the columns that have room to spare, down to what their texts need, then
// draws its figures a size smaller; it scrolls only beyond that. The table shows every line (it is as
// high as its content and never scrolls vertically) and is as wide as its columns.
#pragma once

#include "vues/kit/extremes.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QString>
#include <QTableView>
#include <memory>
#include <optional>
#include <vector>

// A column: the gap before its cell, the cell's width, the space after it, and an optional break
// in the line's background (`coupureDebut` pixels into the section, `coupureLongueur` wide).
struct ColonneTable {
    int espaceAvant = 0;
    int largeur = 100;
    int espaceApres = 0;
    int coupureDebut = -1;
    int coupureLongueur = 0;
    int section() const { return espaceAvant + largeur + espaceApres; }
};

struct EnteteTable {
    QString titre;                // laid out on at most two lines
    std::optional<QString> aide;  // after the title in its tooltip
    bool droite = true;
};

struct CelluleTable {
    QString texte;       // as shown (" *" included)
    Marque marque = Marque::aucune;
    QString infobulle;   // plain text; empty for none
};

// The look of one line.
struct StyleLigneTable {
    QFont police;
    std::optional<QColor> couleurTexte;  // none: the surface's text colour
    std::optional<QColor> fond;
    int retraitLibelle = 0;              // indentation of the first cell's text
    bool filetAvant = false;             // a thin rule above the line
    int hauteur = 32;
    std::optional<QFont> policeDerniere;  // the last column's font, when it differs
};

struct LigneTable {
    std::vector<CelluleTable> cellules;
    StyleLigneTable style;
};

class ModeleTableChiffres : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { RoleMarque = Qt::UserRole + 1, RoleLigne };
    using QAbstractTableModel::QAbstractTableModel;

    void definir(std::vector<EnteteTable> entetes, std::vector<LigneTable> lignes);
    // New lines under the same headers: as many as before only change the data of the lines that
    // changed (one signal per run of them). Answers whether the look of a line changed (its
    // height may have).
    bool definirLignes(std::vector<LigneTable> lignes);
    const std::vector<LigneTable>& lignes() const { return lignes_; }
    const std::vector<EnteteTable>& entetes() const { return entetes_; }
    // What a screen reader names the first column by when its title is blank (what the lines are).
    void definirNomLignes(const QString& nom) { nomLignes_ = nom; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<EnteteTable> entetes_;
    std::vector<LigneTable> lignes_;
    QString nomLignes_;
};

// The widths of texts in a few fonts, each measured once (QFontMetrics::horizontalAdvance).
class LargeursTextes {
public:
    static constexpr qsizetype kTextesMax = 20000;  // per font
    struct Police {
        explicit Police(const QFont& f) : police(f), mesure(f) {}
        int largeur(const QString& texte);
        QFont police;
        QFontMetrics mesure;
        QHash<QString, int> largeurs;
    };
    Police& police(const QFont& f);

private:
    std::vector<std::unique_ptr<Police>> polices_;
};

class TableChiffres : public QTableView {
    Q_OBJECT
public:
    TableChiffres(std::vector<ColonneTable> colonnes, QWidget* parent = nullptr);

    void definir(std::vector<EnteteTable> entetes, std::vector<LigneTable> lignes);
    // New figures under the headers in place: only the changed lines are drawn again, and the
    // table is fitted again only when what its columns or lines need changed.
    void definirLignes(std::vector<LigneTable> lignes);
    ModeleTableChiffres* modele() const { return modele_; }
    // The colour behind the table (the window's by default): the fixed first column is opaque.
    void definirFond(const QColor& couleur);
    const std::vector<ColonneTable>& colonnes() const { return colonnes_; }
    // The copy of the first column that stays in view while the rest scrolls.
    QTableView* colonneFigee() const { return figee_; }
    // Where the cell of `colonne` is drawn inside its section (tests).
    QRect rectCellule(int ligne, int colonne) const;
    // Whether a figure (any column but the first) does not fit its cell even at the smallest size.
    bool chiffreCoupe(int ligne, int colonne) const;
    // The pixel size the cell's text is drawn at (0 for an empty cell).
    int taillePoliceCellule(int ligne, int colonne) const;

    // The columns' width as given (each at least as wide as its title), and as laid out now.
    int largeurContenu() const;
    int largeurColonnes() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void ajuster();
    void mesurerBesoins();
    void repartir();
    std::vector<ColonneTable> naturelles_;
    std::vector<int> besoins_, besoinsReduits_;
    LargeursTextes largeursTextes_;
    std::vector<ColonneTable> colonnes_;
    ModeleTableChiffres* modele_;
    QTableView* figee_ = nullptr;
};
