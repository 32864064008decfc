// The look of the whole program: a light colour scheme derived from one seed colour, the Fusion
// style, and the few type sizes the screens use. Sizes are logical pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QPainter;
class QRectF;
class QStyleOptionViewItem;
class QWidget;

inline constexpr QRgb kCouleurGraine = 0xFF009688;

// The roles of the scheme. Each comes from a tonal palette built on the seed's hue (tone = CIE
// lightness L*): primary keeps the seed's colourfulness, secondary is muted, neutral nearly grey.
struct SchemaCouleurs {
    QColor primaire, surPrimaire, conteneurPrimaire, surConteneurPrimaire;
    QColor secondaire, surSecondaire, conteneurSecondaire, surConteneurSecondaire;
    QColor tertiaire, conteneurTertiaire;
    QColor erreur, surErreur, conteneurErreur;
    QColor surface, surSurface, surSurfaceVariante;
    QColor conteneurSurfacePlusBas, conteneurSurfaceBas, conteneurSurface, conteneurSurfaceHaut,
        conteneurSurfacePlusHaut;
    QColor contour, contourVariante;
    QColor surfaceInverse, surSurfaceInverse, primaireInverse;
    QColor ombre, voile;
};

// The scheme of `graine`; computed once for the seed of the program.
SchemaCouleurs schemaDepuisGraine(QColor graine);
const SchemaCouleurs& schema();

// Fusion, the palette of the scheme, and the default font. Called once, before any screen.
void appliquerTheme(QApplication& application);

// `couleur` at `opacite` (0 to 1).
QColor avecOpacite(QColor couleur, double opacite);
// "#aarrggbb"-free CSS text for style sheets: rgba(r, g, b, a).
QString css(const QColor& couleur);

// The smallest type any screen draws, in pixels: the charts' axis labels. Nothing is drawn
// smaller; a text that would need to be is given room instead.
inline constexpr int kTaillePoliceMin = 10;

// Type: a pixel size and a weight (400 normal, 600 semi-bold, 700 bold).
QFont police(int taillePixels, int graisse = 400);
namespace styles {
QFont titreGrand();   // page and dialog titles
QFont titreMoyen();
QFont corps();
QFont corpsPetit();
QFont etiquette();    // small labels and captions
}  // namespace styles

// The keyboard focus of a round control: a ring inside `zone`, dark outside and light inside, so
// that it shows on the page, on a light button and on a dark filled one alike.
void dessinerAnneauFocus(QPainter& p, const QRectF& zone, qreal rayon);
// The keyboard's place in a list or table: the same ring around the current row or cell while its
// view has the focus (a delegate calls it last).
void dessinerFocusElement(QPainter& p, const QStyleOptionViewItem& option);

// A style sheet for thin scroll bars without arrows, for the scrolling areas of the screens.
QString feuilleDefilementFin();
// The menus' look: a flat card, items as tall as the other controls, a light tint under the
// pointer. Every menu gets it when first shown.
QString feuilleMenu();

// Texts that come from users, files or the network must never be read as rich text: a tooltip
// holding such a text goes through this (escaped, line breaks kept).
QString infobulleTexteBrut(const QString& texte);
