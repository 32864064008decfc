// The blocks of the dashboard: the chart card, the indicator cards, the five period charts, the
// multi-year synthesis chart and the by-source content. Each block takes the data that
// tableau_bord_calculs computed and shows it, or "No data" when it has nothing to draw.
#pragma once

#include "vues/kit/cartes.h"
#include "vues/kit/graphiques.h"
#include "vues/tableau_bord/tableau_bord_calculs.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

// A label that wraps on at most `lignesMax` lines and ends the last one with an ellipsis when the
// text needs more; text() is the whole text.
class TexteCoupe : public QLabel {
    Q_OBJECT
public:
    TexteCoupe(int lignesMax, QWidget* parent = nullptr);
    // Whether the last line drawn was cut; whether it would be at a width of `largeur`.
    bool estCoupe() const;
    bool coupeA(int largeur) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int lignesMax_;
};

// The chart card: margin 16, the title at the top left of an area 46 high (2 lines at most), a gap
// of 10, then the content in a box of fixed height.
class CarteGraphique : public QFrame {
    Q_OBJECT
public:
    explicit CarteGraphique(int hauteur = 240, QWidget* parent = nullptr);
    void definirTitre(const QString& titre);
    void definirContenu(QWidget* contenu);
    TexteCoupe* titre() const { return titre_; }
    QWidget* zone() const { return zone_; }

private:
    TexteCoupe* titre_;
    QWidget* zone_;
};

// Chart cards of equal width side by side, `espace` apart and aligned at their top. On a window
// too narrow for a card's title on its two lines, the row goes on to a second line, with as many
// cards per line as keep every title whole.
class RangeeCartes : public QLayout {
public:
    explicit RangeeCartes(int espace);
    ~RangeeCartes() override;
    void ajouter(CarteGraphique* carte);
    // How many cards a line holds at `largeur`.
    int parLigne(int largeur) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(elements_.size()); }
    QLayoutItem* itemAt(int index) const override { return elements_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int disposer(const QRect& rect, bool appliquer) const;
    QList<QLayoutItem*> elements_;
    QList<CarteGraphique*> cartes_;
    int espace_;
};

// A block's content or, in its place, "No data" centred in the small body style.
class BlocAvecVide : public QStackedWidget {
    Q_OBJECT
public:
    explicit BlocAvecVide(QWidget* parent = nullptr);
    void definirContenu(QWidget* contenu);
    void montrerVide(bool vide);
    bool estVide() const { return currentIndex() == 1; }
    QLabel* texteVide() const { return vide_; }

private:
    QLabel* vide_;
};

// Lines of label, bar and figure, `ecart` apart; the bar's share of the space between label and
// figure; rounded rectangle 14 high. A label wraps on up to `lignesLibelle` lines (an ellipsis ends
// it beyond); the figures' column is `largeurValeur` wide, or as wide as the widest figure.
class ListeBarres : public QWidget, public TextesPeints {
    Q_OBJECT
public:
    ListeBarres(int largeurLibelle, int lignesLibelle, int largeurValeur, int ecart, QWidget* parent = nullptr);
    void definir(std::vector<LigneGraphBarre> lignes);
    const std::vector<LigneGraphBarre>& lignes() const { return lignes_; }
    // Where line i's bar is drawn (zero width: none).
    QRectF rectBarre(int i) const;
    // The width of the figures' column for the present lines.
    int largeurValeurs() const;
    std::vector<LibelleGraphique> libelles() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    struct Mesures {
        std::vector<int> hauteurs;
        int largeurValeurs = 0;
    };
    const Mesures& mesures() const;
    std::vector<int> hauteurs(int largeur) const;
    int largeurLibelle_, lignesLibelle_, largeurValeur_, ecart_;
    std::vector<LigneGraphBarre> lignes_;
    mutable std::optional<Mesures> mesures_;
};

// The six indicator cards, 180 wide, in a wrapping row.
class CartesIndicateurs : public QWidget {
    Q_OBJECT
public:
    explicit CartesIndicateurs(QWidget* parent = nullptr);
    void definir(const std::vector<Indicateur>& indicateurs);
    QLabel* libelle(int i) const { return libelles_[std::size_t(i)]; }
    ValeurAjustee* valeur(int i) const { return valeurs_[std::size_t(i)]; }

private:
    std::vector<QLabel*> libelles_;
    std::vector<ValeurAjustee*> valeurs_;
};

// Amounts by month: the fixed value axis, the bars in a horizontally scrolling area, the legend.
class BlocParMois : public BlocAvecVide {
    Q_OBJECT
public:
    explicit BlocParMois(QWidget* parent = nullptr);
    void definir(const DonneesParMois& d, const AppLocalizations& l);
    GraphiqueBarres* axe() const { return axe_; }
    GraphiqueBarres* barres() const { return barres_; }
    DefilementHorizontal* defilement() const { return defilement_; }
    Legende* legende() const { return legende_; }

private:
    GraphiqueBarres* axe_;
    GraphiqueBarres* barres_;
    DefilementHorizontal* defilement_;
    Legende* legende_;
};

// A ring over a gap of 8 and its legend.
class BlocAnneau : public BlocAvecVide {
    Q_OBJECT
public:
    explicit BlocAnneau(QWidget* parent = nullptr);
    void definir(std::vector<SectionAnneau> sections, const std::vector<EntreeLegende>& legende);
    GraphiqueAnneau* anneau() const { return anneau_; }
    Legende* legende() const { return legende_; }

private:
    GraphiqueAnneau* anneau_;
    Legende* legende_;
};

// The acts: a vertically scrolling list of bars.
class BlocActes : public BlocAvecVide {
    Q_OBJECT
public:
    explicit BlocActes(QWidget* parent = nullptr);
    void definir(std::vector<LigneGraphBarre> lignes);
    ListeBarres* liste() const { return liste_; }

private:
    ListeBarres* liste_;
};

// A warning row: the warning icon (15) and its text, in orange.
class LigneAvertissement : public QWidget {
    Q_OBJECT
public:
    explicit LigneAvertissement(QWidget* parent = nullptr);
    void definirTexte(const QString& texte);
    QLabel* texte() const { return texte_; }

private:
    QLabel* texte_;
};

// The multi-year synthesis: the lines, the legend, the note and the warnings.
class BlocSynthese : public BlocAvecVide {
    Q_OBJECT
public:
    explicit BlocSynthese(QWidget* parent = nullptr);
    void definir(DonneesSynthese d, const AppLocalizations& l);
    GraphiqueLignes* graphique() const { return graphique_; }
    Legende* legende() const { return legende_; }
    QLabel* note() const { return note_; }
    LigneAvertissement* avertissementRenta() const { return rentaMasquee_; }
    LigneAvertissement* avertissementAnnees() const { return anneesIgnorees_; }
    const DonneesSynthese& donnees() const { return donnees_; }

private:
    DonneesSynthese donnees_;
    GraphiqueLignes* graphique_;
    Legende* legende_;
    QLabel* note_;
    LigneAvertissement* rentaMasquee_;
    LigneAvertissement* anneesIgnorees_;
};

// Where the patients come from: the patient ring and the revenue bars side by side, the legend,
// the note. Alone (no patient): "No data".
class ContenuProvenance : public BlocAvecVide {
    Q_OBJECT
public:
    explicit ContenuProvenance(QWidget* parent = nullptr);
    void definir(const DonneesProvenance& d, const AppLocalizations& l);
    GraphiqueAnneau* anneau() const { return anneau_; }
    BlocAvecVide* blocBarres() const { return blocBarres_; }
    ListeBarres* barres() const { return barres_; }
    Legende* legende() const { return legende_; }
    QLabel* titreGauche() const { return titreGauche_; }
    QLabel* titreDroite() const { return titreDroite_; }
    QLabel* note() const { return note_; }

private:
    GraphiqueAnneau* anneau_;
    BlocAvecVide* blocBarres_;
    ListeBarres* barres_;
    Legende* legende_;
    QLabel* titreGauche_;
    QLabel* titreDroite_;
    QLabel* note_;
};
