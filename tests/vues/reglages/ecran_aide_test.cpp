// The help screen: the topics, which one is open, the width of the page, and its pictures.
#include "vues/outils_vues.h"
#include "vues/peinture.h"

#include "l10n/langue.h"
#include "vues/reglages/ecran_aide.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

// Each test builds its own page with creer(), after SetUp has applied the theme and put the
// catalogue in English, so titles are compared with English texts unless the test switches the
// language itself.
class EcranAide : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        appliquerTheme(*qApp);
        catalogueActif().appliquer(QStringLiteral("en"));
    }
    // The page goes before the base environment is torn down. The active catalogue lives outside
    // the fixture, so a test that switched it to French must not leave it that way for the next
    // one.
    void TearDown() override {
        vue.reset();
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }
    void creer(int largeur) {
        vue = std::make_unique<VueAide>();
        vue->resize(largeur, 800);
        vue->show();
        test::traiterEnAttente();
    }
    // One flag per topic, in the order of rubriques(). A topic counts as open only if its own
    // state and the visibility of its body agree; isVisibleTo() leaves out whether the page itself
    // is on screen.
    QList<bool> ouvertes() const {
        QList<bool> etats;
        for (RubriqueAide* r : vue->rubriques()) etats << (r->ouverte() && r->corps()->isVisibleTo(vue.get()));
        return etats;
    }
    std::unique_ptr<VueAide> vue;
};

TEST_F(EcranAide, SeulLePremierSujetEstOuvert) {
    creer(1000);
    const AppLocalizations& l = catalogueActif().catalogue();
    QStringList titres;
    for (RubriqueAide* r : vue->rubriques()) titres << r->titre();
    EXPECT_EQ(titres, (QStringList{l.aideObjectifsTitre(), l.aidePriseEnMainTitre(), l.aidePatientTitre(),
                                   l.aideDevisTitre(), l.aideStatutsTitre(), l.aideSectionsTitre(),
                                   l.aideConseilsTitre(), l.aideSauvegardeTitre()}));
    EXPECT_EQ(titres.first(), QStringLiteral("What the app is for"));
    EXPECT_EQ(ouvertes(), (QList<bool>{true, false, false, false, false, false, false, false}));
}

TEST_F(EcranAide, ChaqueSujetSePlieSeul) {
    creer(1000);
    // Opens the fourth topic, then closes the first. If opening one closed the others, the second
    // click would open the first again, and the final state would differ.
    QTest::mouseClick(vue->rubriques()[3]->entete(), Qt::LeftButton);
    QTest::mouseClick(vue->rubriques()[0]->entete(), Qt::LeftButton);
    EXPECT_EQ(ouvertes(), (QList<bool>{false, false, false, true, false, false, false, false}));
    // Hidden and shown again, the screen keeps what is open.
    vue->hide();
    vue->show();
    EXPECT_EQ(ouvertes(), (QList<bool>{false, false, false, true, false, false, false, false}));
}

TEST_F(EcranAide, LargeurDuContenu) {
    creer(1200);
    // The page is 1200 wide, but the column stops at 720 and stays against the left edge instead
    // of being centred.
    EXPECT_EQ(vue->colonne()->width(), 720);
    EXPECT_EQ(vue->colonne()->x(), 0);
    vue->resize(600, 800);
    test::traiterEnAttente();
    auto* defilement = vue->findChild<QScrollArea*>();
    ASSERT_NE(defilement, nullptr);
    // Below the limit the column fills the viewport of the scroll area, which can be narrower than
    // the page.
    EXPECT_EQ(vue->colonne()->width(), defilement->viewport()->width());
    EXPECT_LT(vue->colonne()->width(), 720);
}

TEST_F(EcranAide, ChangementDeLangue) {
    creer(1000);
    catalogueActif().appliquer(QStringLiteral("fr"));
    EXPECT_EQ(vue->rubriques().first()->titre(), QStringLiteral("Objectifs de l'application"));
    EXPECT_EQ(vue->rubriques().last()->titre(), QStringLiteral("Sauvegarde et confidentialité"));
}

class CapturesAide : public EcranAide, public ::testing::WithParamInterface<const char*> {};

TEST_P(CapturesAide, EnregistrerLesImages) {
    const QString langue = QString::fromLatin1(GetParam());
    catalogueActif().appliquer(langue);
    QDir().mkpath(QStringLiteral("captures"));
    creer(1100);
    vue->resize(1100, 900);
    test::traiterEnAttente();
    EXPECT_EQ(peinture::enregistrer(vue.get(), QStringLiteral("captures/aide_%1.png").arg(langue)), QStringList());
    // The fifth topic opens and the first closes, so the narrow picture shows another body than
    // the wide one.
    QTest::mouseClick(vue->rubriques()[4]->entete(), Qt::LeftButton);
    QTest::mouseClick(vue->rubriques()[0]->entete(), Qt::LeftButton);
    vue->resize(560, 900);
    test::traiterEnAttente();
    EXPECT_EQ(peinture::enregistrer(vue.get(), QStringLiteral("captures/aide_etroit_%1.png").arg(langue)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Langues, CapturesAide, ::testing::Values("fr", "en"));

}  // namespace
