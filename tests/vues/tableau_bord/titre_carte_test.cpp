// The chart card's title, which the card breaks into its two lines itself: a French title with a
// ":" keeps the sign to its word at every width, as drawn.
#include "vues/lignes_dessinees.h"

#include "l10n/langue.h"
#include "vues/kit/theme.h"
#include "vues/tableau_bord/blocs_tableau_bord.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

namespace {

TEST(TitreCarte, SigneFrancaisGardeSonMot) {
    appliquerTheme(*qApp);
    catalogueActif().appliquer(QStringLiteral("fr"));
    // The steering verdict's text as a title: long enough for two lines, a ":" in its middle.
    const QString titre = catalogueActif().catalogue().objVerdictViserHaut2().section(QLatin1Char(','), 1).trimmed();
    ASSERT_TRUE(titre.contains(QLatin1String(" :")));
    CarteGraphique carte;
    carte.definirTitre(titre);
    TexteCoupe* t = carte.titre();
    t->ensurePolished();
    const QFontMetrics m(t->font());
    const int avant = m.horizontalAdvance(titre.section(QLatin1String(" :"), 0, 0));
    int vues = 0;
    // Every width from just wider than the words before the sign to just narrower than the sign.
    for (int largeur = avant + 1; largeur < avant + m.horizontalAdvance(QStringLiteral(" :")) + 2; ++largeur) {
        t->resize(largeur, 46);
        const QStringList lignes = lignesDessinees(t);
        ASSERT_FALSE(lignes.isEmpty());
        ++vues;
        EXPECT_FALSE(lignes.value(1).trimmed().startsWith(u':')) << largeur << " px: " << lignes.join(QLatin1String(" / ")).toStdString();
    }
    EXPECT_GT(vues, 0);
    catalogueActif().appliquer(QStringLiteral("en"));
}

}  // namespace
