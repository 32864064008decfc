// Dialogs over dialogs: once the one on top has closed, whichever way, the keyboard is back in the
// one beneath, so that Escape (sent to the window as a key press would be) closes it too.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/dialogue.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// A small editor: one text field and a cancel button, as the dialogs opened from a list are.
class Editeur : public Dialogue {
public:
    Editeur() {
        champ = new QLineEdit(this);
        annuler = boutonTexte(QStringLiteral("Annuler"), this);
        contenu()->addWidget(champ);
        contenu()->addWidget(annuler);
        connect(annuler, &QPushButton::clicked, this, [this] { fermer(); });
    }
    QLineEdit* champ;
    QPushButton* annuler;
};

enum class Fermeture { echap, annuler, clicExterieur };

struct CasPile {
    const char* nom;
    Fermeture fermeture;
};

class PileDialogues : public ::testing::TestWithParam<CasPile> {};

// Escape as the keyboard sends it: to the window, which hands it to its focus widget.
void echap(QWidget& fenetre) { QTest::keyClick(fenetre.windowHandle(), Qt::Key_Escape); }

TEST_P(PileDialogues, EchapFermeLeDialogueDessousApresLEditeur) {
    test_ecrans::Fenetre f;
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &f.fenetre; }));
    std::optional<std::optional<QVariant>> reponse;
    // Only buttons: the barrier itself holds the keyboard, as in the instalments dialog.
    auto* dessous = new DialogueActions(QStringLiteral("Échéances"), QString(), {{QStringLiteral("Fermer"), 1, false, {}}},
                                        [&](std::optional<QVariant> v) { reponse = v; });
    dessous->afficher(&f.fenetre);
    auto* editeur = new Editeur;
    editeur->afficher(&f.fenetre);
    ASSERT_TRUE(test::aLeFocus(editeur->champ));
    QPointer<Editeur> garde = editeur;

    switch (GetParam().fermeture) {
    case Fermeture::echap: echap(f.fenetre); break;
    case Fermeture::annuler: QTest::mouseClick(editeur->annuler, Qt::LeftButton); break;
    case Fermeture::clicExterieur:
        QTest::mouseClick(editeur->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        break;
    }
    ASSERT_TRUE(test::attendre([&] { return !garde; }));
    EXPECT_EQ(f.dialogue(), dessous);
    test::attendre([] { return false; }, 50);

    echap(f.fenetre);
    EXPECT_TRUE(test::attendre([&] { return reponse.has_value(); }, 1000)) << "Escape no longer reaches the dialog";
    EXPECT_EQ(f.dialogue(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cas, PileDialogues,
                         ::testing::Values(CasPile{"echap", Fermeture::echap}, CasPile{"annuler", Fermeture::annuler},
                                           CasPile{"clic exterieur", Fermeture::clicExterieur}),
                         test_vues::ParNom());

}  // namespace
