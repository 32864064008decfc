// Builders of the cells of the small tables (new patients, profitability): a header cell with a
// two-line title and a tooltip, and the gaps between cells; and the measured two-line break of a
// title or a button's text.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QFontMetrics;
class QWidget;

inline constexpr int kEspaceColonnes = 16;

// A box of exactly `largeur` pixels holding the title laid out on at most two lines (enteteColonne),
// aligned right unless `droite` is false, cut with an ellipsis. A title that is not blank carries a
// tooltip: the title on one line, then, with `aide`, a blank line and the help.
QWidget* enteteCellule(const QString& titre, int largeur, const std::optional<QString>& aide = std::nullopt,
                       bool droite = true, const std::optional<QFont>& style = std::nullopt);

// The width the title needs on its (at most two) lines in the header cells' style (or `style`).
int largeurEnteteCellule(const QString& titre, const std::optional<QFont>& style = std::nullopt);

// The tooltip text of a header cell; none for a blank title.
std::optional<QString> infobulleEntete(const QString& titre, const std::optional<QString>& aide);

// `texte` on two lines, broken at the space where the wider of the two is narrowest in `m`; on one
// when it has no space. The small tables' headers halve their words instead (enteteColonne): their
// width is fixed before any font is known.
QStringList deuxLignesEtroites(const QString& texte, const QFontMetrics& m);

// The cells with a gap of 16 pixels between each two (none before the first, none after the last).
QList<QWidget*> avecEspacesColonnes(const QList<QWidget*>& cellules);
