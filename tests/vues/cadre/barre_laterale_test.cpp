// The side bar at a laptop's height, where it scrolls: every item, selected (its label in bold) or
// not, gets the height its label needs in every language.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/cadre/barre_laterale.h"
#include "vues/kit/sections.h"

#include <QTest>

namespace {

class HauteurElements : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { test_ecrans::langue("en"); }
};

TEST_P(HauteurElements, LibelleEnGrasEnEntier) {
    test_ecrans::langue(GetParam());
    test_ecrans::Fenetre f(QSize(1280, 720));
    auto* barre = f.mettre(new BarreLaterale);
    barre->construire(true);
    for (Section s : kSections) {
        barre->selectionner(s);
        test::attendre([] { return false; }, 20);
        for (Section autre : kSections) {
            ElementBarre* e = barre->element(autre);
            ASSERT_NE(e, nullptr);
            EXPECT_GE(e->height(), e->heightForWidth(e->width()))
                << nomSection(autre).toStdString() << " with " << nomSection(s).toStdString() << " selected";
            for (const QString& ligne : e->lignesTexte(e->width()))
                EXPECT_FALSE(ligne.endsWith(QChar(0x2026))) << "label cut: " << e->text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Langues, HauteurElements, ::testing::Values("fr", "en", "es", "it", "pt"));

}  // namespace
