// The side bar at a laptop's height, where it scrolls: every item, selected (its label in bold) or
// not, gets the height its label needs in every language.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/cadre/barre_laterale.h"
#include "vues/kit/sections.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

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
        test::traiterEnAttente();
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

// The selected item stays in view wherever it lies in the list: chosen before the window shows
// (a start section), chosen by the keyboard or a caller once shown, or kept when the window
// shrinks to a laptop's height.
enum class Moment { avantAffichage, apresAffichage, apresReduction };

struct CasSelection {
    const char* nom;
    Section section;
    Moment moment;
    std::optional<Section> avant = std::nullopt;  // selected first, once shown
};

class SelectionVisible : public ::testing::TestWithParam<CasSelection> {};

TEST_P(SelectionVisible, ElementChoisiDansLaVue) {
    const CasSelection& c = GetParam();
    test_ecrans::langue("fr");
    const QSize petite(1280, 720);
    auto f = std::make_unique<test_ecrans::Fenetre>(c.moment == Moment::apresReduction ? QSize(1440, 900) : petite);
    auto* barre = new BarreLaterale;
    barre->construire(true);
    if (c.moment == Moment::avantAffichage) barre->selectionner(c.section);
    f->mettre(barre);
    test::traiterEnAttente();
    if (c.avant) {
        barre->selectionner(*c.avant);
        test::traiterEnAttente();
    }
    if (c.moment == Moment::apresAffichage) barre->selectionner(c.section);
    if (c.moment == Moment::apresReduction) {
        barre->selectionner(c.section);
        test::traiterEnAttente();
        f->fenetre.resize(petite);
    }
    auto* defilement = barre->findChild<QScrollArea*>(QStringLiteral("listeSections"));
    ASSERT_NE(defilement, nullptr);
    ElementBarre* e = barre->element(c.section);
    ASSERT_NE(e, nullptr);
    const QRect vue = defilement->viewport()->rect();
    auto dansLaVue = [&] {
        const QRect r(e->mapTo(defilement->viewport(), QPoint(0, 0)), e->size());
        return vue.contains(r);
    };
    ASSERT_GT(defilement->verticalScrollBar()->maximum(), 0) << "the list does not scroll at this height";
    EXPECT_TRUE(test::attendre(dansLaVue, 1000))
        << "item at " << e->mapTo(defilement->viewport(), QPoint(0, 0)).y() << ", view " << vue.height() << " high";
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SelectionVisible,
    ::testing::Values(CasSelection{"aide au demarrage", Section::aide, Moment::avantAffichage},
                      CasSelection{"reglages une fois affichee", Section::reglages, Moment::apresAffichage},
                      CasSelection{"aide apres reduction", Section::aide, Moment::apresReduction},
                      CasSelection{"retour en haut", Section::patients, Moment::apresAffichage, Section::aide}),
    test_vues::ParNom());

}  // namespace
