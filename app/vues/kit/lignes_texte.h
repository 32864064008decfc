// Texts that a widget draws itself on a few lines (a chart card's title, a steering card's title,
// value and help): broken at word boundaries, a word wider than the line at any letter, and the
// last allowed line cut with an ellipsis when the text goes on. The lines are those the user
// reads: a French sign keeps to its word (l10n/typographie.h) and a unit to its slash ("€/h").
//
//   const LignesTexte t = couperEnLignes(titre, font(), largeur, 2);
//   for (const QString& ligne : t.lignes) ...draw it, one line spacing lower each time...
#pragma once

#include <QFont>
#include <QString>
#include <vector>

struct LignesTexte {
    std::vector<QString> lignes;  // as drawn, without white space at their ends
    bool coupe = false;           // the last line ends with an ellipsis: the text went on
};

// `texte` laid out `largeur` wide in `police` on `lignesMax` lines at most; nothing for an empty
// text or no width.
LignesTexte couperEnLignes(const QString& texte, const QFont& police, qreal largeur, int lignesMax);
