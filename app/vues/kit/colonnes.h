// Column widths of the lists: every column at least as wide as its header needs in the active
// language (with the sort arrow) and as its cells need; one free-text column takes what is left.
// When the window is narrow, the columns with room to spare in their cells give it back first, down
// to what their cells and headers really need; then the column of names gives back, down to its
// header's, but only where that spares the sideways scroll: a table that scrolls anyway keeps its
// names whole.
//
//   installerLargeursColonnes(table->horizontalHeader(), {.contenus = {224, 128, 0}, .libre = 2});
#pragma once

#include <vector>

class QHeaderView;

struct ReglesColonnes {
    std::vector<int> contenus;  // per column, the width its cells need (0 when the header decides)
    int libre = -1;             // takes the rest: the widest free text
    int souple = -1;            // shrinks last, down to what its header needs
    std::vector<int> serres;    // per column, what its cells need at the least (0: its contenu)
};

// What the header of `colonne` needs: the model's Qt::SizeHintRole when it gives one, else the
// title in the header's font with the style's margins and the sort arrow.
int largeurEnteteNecessaire(const QHeaderView* entete, int colonne);

// The widths for a viewport of `largeur` (pure; exposed for tests).
std::vector<int> largeursColonnes(const ReglesColonnes& regles, const std::vector<int>& entetes, int largeur);

// Applies the rules now and again whenever the header is resized or its titles change.
void installerLargeursColonnes(QHeaderView* entete, ReglesColonnes regles);
