// Dialogs over dialogs: once the one on top has closed, whichever way, the keyboard is back in the
// one beneath, so that Escape (sent to the window as a key press would be) closes it too.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "vues/kit/dialogue.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextLayout>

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
    test::traiterEnAttente();

    echap(f.fenetre);
    EXPECT_TRUE(test::attendre([&] { return reponse.has_value(); }, 1000)) << "Escape no longer reaches the dialog";
    EXPECT_EQ(f.dialogue(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cas, PileDialogues,
                         ::testing::Values(CasPile{"echap", Fermeture::echap}, CasPile{"annuler", Fermeture::annuler},
                                           CasPile{"clic exterieur", Fermeture::clicExterieur}),
                         test_vues::ParNom());

}  // namespace

namespace {

// The keys of a dialog, as the keyboard sends them to the window: Enter presses the main (filled)
// button from a field and the focused button when one has the keyboard, Space the focused one,
// Escape cancels.
enum class Focus { champ, boutonAnnuler, texteLong, caseACocher };
struct CasTouche {
    const char* nom;
    Focus focus;
    Qt::Key touche;
    bool principalActif;
    std::optional<QVariant> attendu;  // none: the dialog is still open, or was dismissed (Escape)
    bool resteOuvert;
};

void PrintTo(const CasTouche& c, std::ostream* os) { *os << c.nom; }

class ToucheDialogue : public ::testing::TestWithParam<CasTouche> {};

TEST_P(ToucheDialogue, PresseLeBonBouton) {
    const CasTouche& c = GetParam();
    test_ecrans::Fenetre f;
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &f.fenetre; }));
    std::optional<std::optional<QVariant>> reponse;
    auto* d = new DialogueActions(QStringLiteral("Patient"), QString(),
                                  {{QStringLiteral("Cancel"), QStringLiteral("annuler"), false, {}},
                                   {QStringLiteral("Later"), QStringLiteral("plusTard"), false, {}},
                                   {QStringLiteral("Save"), QStringLiteral("sauver"), true, {}}},
                                  [&](std::optional<QVariant> v) { reponse = v; });
    auto* champ = new QLineEdit(d);
    auto* texteLong = new QPlainTextEdit(d);
    auto* caseACocher = new QCheckBox(QStringLiteral("Again"), d);
    d->corps()->addWidget(champ);
    d->corps()->addWidget(texteLong);
    d->corps()->addWidget(caseACocher);
    d->bouton(2)->setEnabled(c.principalActif);
    d->afficher(&f.fenetre);
    ASSERT_TRUE(test::aLeFocus(champ)) << "a dialog opens with the keyboard in its first field";
    if (c.focus == Focus::boutonAnnuler) {
        d->bouton(0)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::aLeFocus(d->bouton(0)));
    } else if (c.focus == Focus::caseACocher) {
        caseACocher->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::aLeFocus(caseACocher));
    } else if (c.focus == Focus::texteLong) {
        texteLong->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::aLeFocus(texteLong));
    }
    QTest::keyClick(f.fenetre.windowHandle(), c.touche);
    test::attendre([&] { return reponse.has_value(); }, 300);
    EXPECT_EQ(f.dialogue() != nullptr, c.resteOuvert);
    if (!c.resteOuvert) {
        ASSERT_TRUE(reponse.has_value());
        EXPECT_EQ(*reponse, c.attendu);
    }
    if (c.focus == Focus::texteLong) {
        EXPECT_EQ(texteLong->toPlainText(), QStringLiteral("\n")) << "Enter is the text's own";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ToucheDialogue,
    ::testing::Values(CasTouche{"entreeDansUnChamp", Focus::champ, Qt::Key_Return, true, QVariant(QStringLiteral("sauver")), false},
                      CasTouche{"entreeDuPaveDansUnChamp", Focus::champ, Qt::Key_Enter, true, QVariant(QStringLiteral("sauver")), false},
                      CasTouche{"entreeSurUnAutreBouton", Focus::boutonAnnuler, Qt::Key_Return, true,
                                QVariant(QStringLiteral("annuler")), false},
                      CasTouche{"entreeSurUneCaseACocher", Focus::caseACocher, Qt::Key_Return, true,
                                QVariant(QStringLiteral("sauver")), false},
                      CasTouche{"espaceSurLeBoutonFocalise", Focus::boutonAnnuler, Qt::Key_Space, true,
                                QVariant(QStringLiteral("annuler")), false},
                      CasTouche{"echapAnnule", Focus::champ, Qt::Key_Escape, true, std::nullopt, false},
                      CasTouche{"entreePrincipalInactif", Focus::champ, Qt::Key_Return, false, std::nullopt, true},
                      CasTouche{"entreeDansUnTexteLong", Focus::texteLong, Qt::Key_Return, true, std::nullopt, true}),
    test_vues::ParNom());

// The ring of the keyboard focus stands out from what is around it: the page beside a light
// button, the fill of a dark one.
TEST(AnneauFocus, VisibleSurBoutonClairEtFonce) {
    test_ecrans::Fenetre f(QSize(400, 200));
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &f.fenetre; }));
    auto* avant = new QLineEdit(&f.fenetre);
    avant->setGeometry(10, 10, 100, 30);
    auto* clair = boutonTexte(QStringLiteral("Cancel"), &f.fenetre);
    clair->setGeometry(10, 60, 140, 40);
    auto* fonce = boutonRempli(QStringLiteral("Save"), &f.fenetre);
    fonce->setGeometry(160, 60, 140, 40);
    for (QWidget* w : {static_cast<QWidget*>(avant), static_cast<QWidget*>(clair), static_cast<QWidget*>(fonce)}) w->show();
    avant->setFocus();
    ASSERT_TRUE(test::aLeFocus(avant));
    // What the user sees: the window's picture, at the top edge of each button, in its middle.
    auto luminosite = [&](QWidget* bouton, int y) {
        const QImage image = f.fenetre.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QPoint p = bouton->geometry().topLeft() + QPoint(bouton->width() / 2, y);
        return qGray(image.pixel(int(p.x() * ratio), int(p.y() * ratio)));
    };
    const int clairSans = luminosite(clair, 1), fonceSans = luminosite(fonce, 3);

    QTest::keyClick(f.fenetre.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(test::aLeFocus(clair));
    EXPECT_GT(clairSans - luminosite(clair, 1), 100) << "the ring is not seen on the light button";

    QTest::keyClick(f.fenetre.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(test::aLeFocus(fonce));
    EXPECT_GT(luminosite(fonce, 3) - fonceSans, 100) << "the ring is not seen on the dark button";
    EXPECT_LT(std::abs(luminosite(clair, 1) - clairSans), 10) << "the ring goes with the focus";
    // Focus given by a click shows no ring, as the platform's buttons do.
    QTest::mouseClick(clair, Qt::LeftButton);
    ASSERT_TRUE(test::aLeFocus(clair));
    EXPECT_FALSE(static_cast<BoutonTheme*>(clair)->anneauFocusVisible());
}

// In French a wrapped message never starts a line with "?", "!", ":" or ";" alone: at every width
// of the card, the sign stays on the line of the word before it.
TEST(TypographieFrancaise, LeSigneResteAvecSonMot) {
    catalogueActif().appliquer(QStringLiteral("fr"));
    test_ecrans::Fenetre f(QSize(1024, 700));
    const QString message = QStringLiteral("La restauration remplacera les données actuelles. Continuer ? Attention : "
                                           "irréversible ; vraiment !");
    auto* d = new DialogueActions(QStringLiteral("Restaurer"), message, {{QStringLiteral("Annuler"), false, false, {}}},
                                  [](std::optional<QVariant>) {});
    d->afficher(&f.fenetre);
    auto* texte = d->findChild<QLabel*>(QStringLiteral("messageDialogue"));
    ASSERT_NE(texte, nullptr);
    QString coupes;
    for (int largeur = 80; largeur <= 480; ++largeur) {
        QTextLayout mise(texte->text(), texte->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        mise.setTextOption(option);
        mise.beginLayout();
        for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
            ligne.setLineWidth(largeur);
            const QString debut = texte->text().mid(ligne.textStart(), 1);
            if (ligne.textStart() > 0 && QStringLiteral("?!:;").contains(debut)) coupes += QStringLiteral(" %1@%2").arg(debut).arg(largeur);
        }
        mise.endLayout();
    }
    catalogueActif().appliquer(QStringLiteral("en"));
    EXPECT_TRUE(coupes.isEmpty()) << "a line starts with a sign alone:" << coupes.toStdString();
}

}  // namespace

namespace {

// What a screen reader is given of a question over a page: the card is a modal dialog named by
// its title, the page under it says it is not showing (and says so again once the card is gone),
// the keyboard is on the main button (a question without a field), Tab and Shift+Tab go round the
// card's buttons and never reach the page, and the keyboard is back on the page's field that
// opened the question when it closes.
TEST(DialogueLecteur, NommeCouvreLaPageGardeEtRendLeClavier) {
    test_ecrans::Fenetre f;
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &f.fenetre; }));
    auto* page = f.mettre(new QWidget);
    auto* champ = new QLineEdit(page);
    auto* apres = new QLineEdit(page);
    auto* disposition = new QVBoxLayout(page);
    disposition->addWidget(champ);
    disposition->addWidget(apres);
    page->show();
    champ->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::aLeFocus(champ));
    QAccessibleInterface* pageLue = QAccessible::queryAccessibleInterface(page);
    ASSERT_NE(pageLue, nullptr);
    EXPECT_FALSE(pageLue->state().invisible);

    std::optional<std::optional<QVariant>> reponse;
    auto* d = new DialogueActions(QStringLiteral("Supprimer ce patient ?"), QStringLiteral("Ses devis partent avec lui."),
                                  {{QStringLiteral("Annuler"), 0, false, {}}, {QStringLiteral("Plus tard"), 1, false, {}},
                                   {QStringLiteral("Garder"), 2, true, {}}},
                                  [&](std::optional<QVariant> v) { reponse = v; });
    d->afficher(&f.fenetre);
    QAccessibleInterface* carte = QAccessible::queryAccessibleInterface(d);
    ASSERT_NE(carte, nullptr);
    EXPECT_EQ(carte->role(), QAccessible::Dialog);
    EXPECT_EQ(carte->text(QAccessible::Name), QStringLiteral("Supprimer ce patient ?"));
    EXPECT_TRUE(carte->state().modal);
    EXPECT_FALSE(carte->state().invisible);
    EXPECT_TRUE(pageLue->state().invisible) << "the page under the question still shows to a reader";
    EXPECT_TRUE(test::aLeFocus(d->bouton(2))) << "a question without a field opens on its main button";

    // Round the three buttons both ways, never onto the page's fields.
    QStringList parcours;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(f.fenetre.windowHandle(), Qt::Key_Tab);
        parcours << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
    }
    QTest::keyClick(f.fenetre.windowHandle(), Qt::Key_Backtab);
    parcours << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
    EXPECT_EQ(parcours, (QStringList{QStringLiteral("action0"), QStringLiteral("action1"), QStringLiteral("action2"),
                                     QStringLiteral("action0"), QStringLiteral("action2")}));

    QTest::keyClick(f.fenetre.windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(test::attendre([&] { return reponse.has_value(); }));
    EXPECT_TRUE(test::aLeFocus(champ)) << "the keyboard did not come back to the field that opened the question";
    EXPECT_FALSE(pageLue->state().invisible);
}

}  // namespace
