// What the analysis screens build their pages from: a card on the low surface colour with its
// rounded border, and a label of a given type and colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QFrame;
class QWidget;

// A card named `nom`, drawn with its rounded border, with a vertical layout whose inner
// margins are `marges` on every side and whose items touch.
QFrame* carteSurface(const QString& nom, int marges, QWidget* parent = nullptr);

// `police` made smaller, a pixel at a time, until `texte` fits `largeur` on one line, never below
// `tailleMin` pixels: a figure too wide for its place keeps its style and stays whole.
QFont policeAjustee(QFont police, const QString& texte, qreal largeur, int tailleMin = 6);

// A plain-text label in `police` and `couleur`, wrapping or not.
QLabel* etiquetteColoree(const QString& texte, const QFont& police, const QColor& couleur, QWidget* parent = nullptr,
                         bool retour = true);

// A figure on one line that stays whole: drawn in the font it was given, or in a smaller size of
// that font when its width is too narrow for it, refitted at each change of text or width. It asks
// for the room of its text at the given size and its height never changes.
// A label (a card's caption) may rather end with an ellipsis once even the smallest size is too
// wide, its whole text in the tooltip: it is then never cut off mid-word. A figure is never shortened.
class ValeurAjustee : public QLabel {
    Q_OBJECT
public:
    explicit ValeurAjustee(const QFont& police, QWidget* parent = nullptr, int tailleMin = 9);
    void definirTexte(const QString& texte);
    void autoriserEllipse() { ellipse_ = true; ajuster(); }
    // The text given, whether or not it is shown shortened.
    const QString& texteComplet() const { return texte_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ajuster();
    QFont police_;
    int tailleMin_;
    QString texte_;
    bool ellipse_ = false;
};

// Keeps `cartes` (children of `rangee`, laid out by it `espace` apart) on one row: when their
// natural widths do not fit the row, each is narrowed in proportion to its natural width, and
// its figures (ValeurAjustee) shrink, whole. Follows the row's width and the cards' texts.
void garderSurUneRangee(QWidget* rangee, const QList<QWidget*>& cartes, int espace);
