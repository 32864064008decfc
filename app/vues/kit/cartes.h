// What the analysis screens build their pages from: a card on the low surface colour with its
// rounded border, and a label of a given type and colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// A card named `nom`, drawn with its rounded border, with a vertical layout whose inner
// margins are `marges` on every side and whose items touch.
QFrame* carteSurface(const QString& nom, int marges, QWidget* parent = nullptr);

// A plain-text label in `police` and `couleur`, wrapping or not.
QLabel* etiquetteColoree(const QString& texte, const QFont& police, const QColor& couleur, QWidget* parent = nullptr,
                         bool retour = true);
