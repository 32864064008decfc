// What a picture of a screen shows, for the tests that keep one to look at: each visible label's
// text painted at its place, in its colour. A picture painted blank, or a label painted elsewhere
// or in the colour of its background, fails; a label that another widget covers (a dialog's
// barrier) is left to the layout check.
//   EXPECT_EQ(peinture::textesNonPeints(ecran, ecran->grab().toImage()), QStringList());
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace peinture {

// The visible plain-text labels under `racine` (whose picture `image` is, as grab() paints it)
// whose place in the picture holds no pixel of their text colour, each named with its text; and
// a finding when fewer than `auMoins` labels could be looked at, so that the check is never empty.
QStringList textesNonPeints(QWidget* racine, const QImage& image, int auMoins = 1);

// Saves `widget`'s picture at `chemin` to look at, and answers what textesNonPeints finds in it
// (a failed save among them).
QStringList enregistrer(QWidget* widget, const QString& chemin, int auMoins = 1);

}  // namespace peinture
