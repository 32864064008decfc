// The monthly expenses screen on a real database with the switch on: months, cards, subtotals and
// total, the line dialog's values, and the copy of the previous month (an empty one, a failure in
// the middle); its pictures in the five languages at two window sizes. Month arithmetic and texts
// without widgets first.
#include "vues/echec_lecture_outils.h"
#include "vues/listes_outils_test.h"

#include "vues/frais/frais_calculs.h"
#include "vues/frais/vue_frais.h"
#include "vues/kit/champs.h"
#include "vues/kit/notifications.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <limits>

namespace {

using namespace test_listes;
using test::Brut;

// --- Pure -------------------------------------------------------------------------------------

Frais ligne(const char* categorie, qint64 montant) {
    // Only these two fields are filled, because the totals tested below are worked out from the
    // category and the amount alone.
    Frais f;
    f.categorie = QString::fromUtf8(categorie);
    f.montant = montant;
    return f;
}

TEST(TotauxFrais, ParCategorieSansDebordement) {
    // An empty list must give the same result as a default-built TotauxFrais, whichever fields the
    // comparison looks at.
    EXPECT_EQ(totauxFrais({}), TotauxFrais{});
    const TotauxFrais t = totauxFrais({ligne("fixe", 100), ligne("variable", 250), ligne("loyer", 50)});
    EXPECT_EQ(t.fixe, 100);
    EXPECT_EQ(t.variable, 250);
    EXPECT_EQ(t.divers, 0);
    EXPECT_EQ(t.total, 350);  // the unknown category counts nowhere

    // Sums that would overflow stop at the bound instead of wrapping around.
    const qint64 max = std::numeric_limits<qint64>::max();
    // Two separate sums reach the bound here: max + 10 inside the fixed category, then that capped
    // subtotal plus the 1 of divers in the total. Signed overflow is undefined in C++, so the cap
    // has to apply before each addition, not after it.
    const TotauxFrais grand = totauxFrais({ligne("fixe", max), ligne("fixe", 10), ligne("divers", 1)});
    EXPECT_EQ(grand.fixe, max);
    EXPECT_EQ(grand.total, max);
}

TEST(MoisFrais, DecalageAvecPassageDAnnee) {
    struct Cas {
        MoisFrais depuis;
        int delta;
        MoisFrais attendu;
    };
    // The large steps show that a shift may cross more than one year end. From January 2025, -12
    // gives January 2024 and one more month back gives December 2023. From December 2025, +24
    // gives December 2027 and one more gives January 2028.
    const std::vector<Cas> cas{{{2025, 1}, -1, {2024, 12}}, {{2025, 12}, 1, {2026, 1}}, {{2025, 3}, -1, {2025, 2}},
                               {{2025, 6}, 1, {2025, 7}},   {{2025, 1}, -13, {2023, 12}}, {{2025, 12}, 25, {2028, 1}}};
    for (const Cas& c : cas) EXPECT_EQ(decalerMois(c.depuis, c.delta), c.attendu) << c.depuis.mois << " " << c.delta;
}

TEST(MoisFrais, MoisEtAnneeDansChaqueLangue) {
    // The language is passed in, so the result does not hang on the active catalogue. Spanish and
    // Portuguese put "de" between month and year, the others do not, and only English takes a
    // capital.
    const std::vector<std::pair<const char*, QString>> cas{
        {"en", u"March 2025"_qs}, {"fr", u"mars 2025"_qs}, {"es", u"marzo de 2025"_qs},
        {"it", u"marzo 2025"_qs}, {"pt", u"março de 2025"_qs}};
    for (const auto& [langue, texte] : cas) EXPECT_EQ(libelleMoisFrais({2025, 3}, QString::fromLatin1(langue)), texte) << langue;
}

TEST(LigneFrais, LectureDuDialogueEtLignesParCategorie) {
    // The label loses its outer blanks, the no-break space included. The amount is read with a
    // grouping space and a decimal comma, and one decimal digit means tenths: 1500.5 euros become
    // 150050 cents.
    EXPECT_EQ(lireLigneFrais(u"  Loyer\u00A0"_qs, u"1 500,5"_qs), (ResultatLigne{u"Loyer"_qs, 150050}));
    EXPECT_EQ(lireLigneFrais(QString(), QString()), (ResultatLigne{QString(), 0}));
    // An amount that cannot be read counts as 0 and does not reject the line; the label is still
    // kept.
    EXPECT_EQ(lireLigneFrais(u"x"_qs, u"illisible"_qs), (ResultatLigne{u"x"_qs, 0}));
    // A line without a label is shown as a dash, so that its amount does not stand alone on the
    // card.
    Frais vide;
    EXPECT_EQ(libelleLigneFrais(vide), u"—"_qs);
    QList<Frais> lignes;
    for (const char* c : {"fixe", "Fixe", "variable", "fixe", "autre"}) {
        Frais f;
        f.categorie = QString::fromLatin1(c);
        // The size before the append serves as id, so ids run from 0 to 4 in list order and tell
        // which entries were kept.
        f.id = lignes.size();
        lignes.append(f);
    }
    // The match is exact: "Fixe" (id 1) differs by its capital and is left out, while ids 0 and 3
    // remain in their original order.
    const QList<Frais> fixes = lignesDeCategorie(lignes, CategorieFrais::fixe);
    ASSERT_EQ(fixes.size(), 2);
    EXPECT_EQ(fixes[0].id, 0);
    EXPECT_EQ(fixes[1].id, 3);
    EXPECT_TRUE(lignesDeCategorie(lignes, CategorieFrais::divers).isEmpty());
}

// --- Screen -----------------------------------------------------------------------------------

class VueFraisTest : public EnvironnementListes {
protected:
    void SetUp() override {
        EnvironnementListes::SetUp();
        // The screen hides its content while this switch is off, so the tests of this fixture
        // start with it on; the one about the hidden state turns it off itself.
        modeV2().definir(true);
    }
    // Returns only after the wait for the month's delivery, so a test can read cards and totals
    // straight away. Rows written before the call are part of what it shows.
    VueFrais* vue(MoisFrais mois = {2025, 3}) {
        auto* v = mettre(new VueFrais(*base));
        v->definirMois(mois);
        EXPECT_TRUE(test::attendre([&] { return v->livre(); }));
        return v;
    }
    // Amounts are in cents: 150000 is shown as 1 500,00 €. The category goes in as plain text,
    // which lets a test store one that the screen does not know, such as "Fixe".
    qint64 frais(int annee, int mois, const char* categorie, const QString& libelle, qint64 montant) {
        return attendreFutur(base->ajouterFrais(annee, mois, QString::fromLatin1(categorie), libelle, montant));
    }
    // Reads the labels as drawn, not the data behind them, and joins each line as "label=amount"
    // so that one comparison covers text, formatting and order.
    static QStringList lignes(VueFrais* v, CategorieFrais c) {
        QStringList t;
        for (QWidget* w : v->carte(c)->findChildren<QWidget*>(QStringLiteral("ligneFrais")))
            t << w->findChild<QLabel*>(QStringLiteral("libelle"))->text() + u'=' + w->findChild<QLabel*>(QStringLiteral("montant"))->text();
        return t;
    }
    static QString sousTotal(VueFrais* v, CategorieFrais c) {
        return v->carte(c)->findChild<QLabel*>(QStringLiteral("sousTotal"))->text();
    }
    // The cast gives null for no dialog and also for a dialog of another type, so a non-null
    // answer means that the line editor is the one showing.
    EditerLigneDialog* dialogue() { return qobject_cast<EditerLigneDialog*>(fenetre->dialogue()); }
    long long compter(const std::string& ou) {
        // Looks at the stored rows without going through the screen. The argument is pasted in as
        // the SQL condition, so compter("1") counts the whole table.
        return Brut(base->chemin()).entier("SELECT COUNT(*) FROM table_frais WHERE " + ou);
    }
};

TEST_F(VueFraisTest, InterrupteurEteintEcranVide) {
    modeV2().definir(false);
    // Built without vue(), which would also wait for a delivery; here only the switch matters.
    auto* v = mettre(new VueFrais(*base));
    // In Qt a child of a hidden widget is never visible. Without this wait the next check would
    // pass even if the switch had no effect.
    ASSERT_TRUE(test::attendre([&] { return v->isVisible(); }));
    EXPECT_FALSE(v->contenu()->isVisible());
    modeV2().definir(true);
    EXPECT_TRUE(v->contenu()->isVisible());
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("titreSection"))->text(), u"Frais"_qs);
    modeV2().definir(false);
    EXPECT_FALSE(v->contenu()->isVisible());
}

TEST_F(VueFraisTest, CartesSousTotauxEtTotal) {
    frais(2025, 3, "fixe", u"Loyer"_qs, 150000);
    frais(2025, 3, "variable", u"Labo"_qs, 25050);
    frais(2025, 3, "fixe", QString(), 1000);
    frais(2025, 3, "Fixe", u"Hors catégorie"_qs, 999);  // counted nowhere
    frais(2025, 2, "divers", u"Autre mois"_qs, 500);
    auto* v = vue();
    EXPECT_EQ(v->titreMois(), u"mars 2025"_qs);
    // Comparisons are exact down to the spaces: U+202F groups the thousands and U+00A0 stands
    // before the euro sign. Lines are expected in the order they were added.
    EXPECT_EQ(lignes(v, CategorieFrais::fixe), (QStringList{u"Loyer=1\u202F500,00\u00A0€"_qs, u"—=10,00\u00A0€"_qs}));
    EXPECT_EQ(lignes(v, CategorieFrais::variable), QStringList{u"Labo=250,50\u00A0€"_qs});
    EXPECT_TRUE(lignes(v, CategorieFrais::divers).isEmpty());
    EXPECT_EQ(v->carte(CategorieFrais::divers)->findChild<QLabel*>(QStringLiteral("aucunFrais"))->text(), u"Aucun frais."_qs);
    EXPECT_EQ(sousTotal(v, CategorieFrais::fixe), u"Sous-total : 1\u202F510,00\u00A0€"_qs);
    EXPECT_EQ(sousTotal(v, CategorieFrais::divers), u"Sous-total : 0,00\u00A0€"_qs);
    // 150000 + 1000 make the fixed subtotal of 1 510,00 €, and 25050 more make 176050 cents. The
    // 999 of "Fixe" and the 500 of February are in neither.
    EXPECT_EQ(v->texteTotal(), u"Total du mois : 1\u202F760,50\u00A0€"_qs);

    // Deleting a line lowers its subtotal and the total at once.
    v->carte(CategorieFrais::fixe)->findChildren<QWidget*>(QStringLiteral("ligneFrais")).front()
        ->findChild<QPushButton*>(QStringLiteral("supprimer"))->click();
    // 176050 - 150000 leaves 26050 cents. The subtotal is then read without a wait of its own, so
    // it has to change in the same refresh as the total.
    ASSERT_TRUE(test::attendre([&] { return v->texteTotal() == u"Total du mois : 260,50\u00A0€"_qs; }));
    EXPECT_EQ(sousTotal(v, CategorieFrais::fixe), u"Sous-total : 10,00\u00A0€"_qs);
}

TEST_F(VueFraisTest, BoutonsDeMoisPassentLAnnee) {
    frais(2024, 12, "divers", u"Décembre"_qs, 100);
    auto* v = vue({2025, 1});
    EXPECT_EQ(v->titreMois(), u"janvier 2025"_qs);
    v->boutonPrecedent()->click();
    // Month and title are checked right after the click, so they must change at once; only the
    // lines may come later, with the read.
    EXPECT_EQ(v->mois(), (MoisFrais{2024, 12}));
    EXPECT_EQ(v->titreMois(), u"décembre 2024"_qs);
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::divers).size() == 1; }));
    v->definirMois({2025, 12});
    v->boutonSuivant()->click();
    EXPECT_EQ(v->mois(), (MoisFrais{2026, 1}));
    // An empty card proves something only once January 2026 has been delivered, hence the wait
    // before the check.
    ASSERT_TRUE(test::attendre([&] { return v->livre(); }));
    EXPECT_TRUE(lignes(v, CategorieFrais::divers).isEmpty());
}

// A failed read used to draw the month as empty: its lines and total stay now, with the line.
TEST_F(VueFraisTest, UneLectureEchoueeGardeLeMoisEtReessayerRelit) {
    frais(2025, 3, "fixe", u"Loyer"_qs, 150000);
    auto* v = vue();
    const QString total = v->texteTotal();
    ASSERT_EQ(total, u"Total du mois : 1\u202F500,00\u00A0€"_qs);
    // The update touches the table while it is set aside, so 20,00 € can appear only through the
    // new read that Try again starts. It carries no final semicolon because reparerLecture adds
    // one.
    test_vues::verifierEchecLecture(
        *base, v, "table_frais",
        [&] { return v->texteTotal() == total && lignes(v, CategorieFrais::fixe).size() == 1; },
        "UPDATE table_frais_cachee SET montant = 2000",
        [&] { return v->texteTotal() == u"Total du mois : 20,00\u00A0€"_qs; });
}

// A line the file refuses: the editor stays open with what was typed and says why; the same Save
// stores it once the file takes writes again.
TEST_F(VueFraisTest, AjoutRefuseGardeLaSaisie) {
    auto* v = vue();
    // The refusal comes from SQLite itself, so the program's real write path fails. The temporary
    // connection is gone at the end of the statement.
    Brut(base->chemin()).exec("CREATE TRIGGER refus BEFORE INSERT ON table_frais BEGIN SELECT RAISE(ABORT, 'refus'); END;");
    v->carte(CategorieFrais::fixe)->findChild<QPushButton*>(QStringLiteral("ajouterLigne"))->click();
    // A QPointer turns null when the dialog is deleted, so the waits below can ask whether it
    // still exists without touching freed memory.
    QPointer<EditerLigneDialog> d = dialogue();
    ASSERT_TRUE(d);
    QTest::keyClicks(d->champLibelle()->edition(), QStringLiteral("Loyer"));
    QTest::keyClicks(d->champMontant()->edition(), QStringLiteral("1500"));
    QPointer<QLabel> ligne = d->findChild<QLabel*>(QStringLiteral("erreurEcriture"));
    ASSERT_TRUE(ligne);
    d->boutonEnregistrer()->click();
    // Either outcome ends the wait, so an editor that closes by mistake fails on the next line and
    // not after a timeout. Testing d first also keeps the label from being read once its dialog is
    // gone.
    ASSERT_TRUE(test::attendre([&] { return !d || ligne->isVisible(); }));
    ASSERT_TRUE(d) << "the editor closed on a refused write";
    EXPECT_EQ(ligne->text(), u"La modification n'a pas pu être enregistrée."_qs);
    EXPECT_EQ(dialogue(), d.data());
    EXPECT_EQ(d->champLibelle()->texte(), u"Loyer"_qs);
    // The field groups the digits as they are typed, so 1500 reads back as "1 500".
    EXPECT_EQ(d->champMontant()->texte(), u"1 500"_qs);
    EXPECT_TRUE(d->boutonEnregistrer()->isEnabled());
    EXPECT_EQ(compter("1"), 0);

    Brut(base->chemin()).exec("DROP TRIGGER refus;");
    d->boutonEnregistrer()->click();
    ASSERT_TRUE(test::attendre([&] { return !d; }));
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::fixe).size() == 1; }));
    // Exactly one row: the refused attempt left nothing behind, and the second Save stored 1500
    // euros as 150000 cents.
    EXPECT_EQ(compter("libelle = 'Loyer' AND montant = 150000"), 1);
}

TEST_F(VueFraisTest, AjoutEtModificationParLeDialogue) {
    auto* v = vue();
    v->carte(CategorieFrais::variable)->findChild<QPushButton*>(QStringLiteral("ajouterLigne"))->click();
    ASSERT_NE(dialogue(), nullptr);
    EXPECT_EQ(dialogue()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), u"Ajouter une ligne"_qs);
    EXPECT_TRUE(dialogue()->champLibelle()->edition()->hasFocus());
    QTest::keyClicks(dialogue()->champLibelle()->edition(), QStringLiteral("  Prothesiste "));
    QTest::keyClicks(dialogue()->champMontant()->edition(), QStringLiteral("1234,5"));
    EXPECT_EQ(dialogue()->champMontant()->texte(), u"1 234,5"_qs);
    dialogue()->boutonEnregistrer()->click();
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::variable).size() == 1; }));
    EXPECT_EQ(lignes(v, CategorieFrais::variable).front(), u"Prothesiste=1\u202F234,50\u00A0€"_qs);
    // Year, month and category are never typed: they follow from the month on screen and the card
    // whose button was pressed. The blanks around the label are gone from the file too.
    EXPECT_EQ(compter("annee = 2025 AND mois = 3 AND categorie = 'variable' AND libelle = 'Prothesiste' AND montant = 123450"), 1);

    // Editing opens with "1 234,50", as every amount field opens; saving unchanged keeps amount,
    // category and month.
    v->carte(CategorieFrais::variable)->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    ASSERT_NE(dialogue(), nullptr);
    EXPECT_EQ(dialogue()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), u"Ligne de frais"_qs);
    EXPECT_EQ(dialogue()->champMontant()->texte(), u"1 234,50"_qs);
    EXPECT_EQ(dialogue()->champLibelle()->texte(), u"Prothesiste"_qs);
    dialogue()->champLibelle()->edition()->setText(QStringLiteral("Labo"));
    dialogue()->boutonEnregistrer()->click();
    // Waits for the new text, since the number of lines is 1 both before and after the edit.
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::variable) == QStringList{u"Labo=1\u202F234,50\u00A0€"_qs}; }));
    EXPECT_EQ(compter("annee = 2025 AND mois = 3 AND categorie = 'variable' AND montant = 123450"), 1);

    // 1 500,00 € opens as "1 500,00"; an emptied amount stores 0; cancel writes nothing.
    frais(2025, 3, "fixe", u"Loyer"_qs, 150000);
    // This row was written outside the dialog and reaches the card through the live read; its edit
    // button does not exist before that.
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::fixe).size() == 1; }));
    v->carte(CategorieFrais::fixe)->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    EXPECT_EQ(dialogue()->champMontant()->texte(), u"1 500,00"_qs);
    dialogue()->champMontant()->edition()->clear();
    dialogue()->boutonEnregistrer()->click();
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::fixe) == QStringList{u"Loyer=0,00\u00A0€"_qs}; }));
    v->carte(CategorieFrais::divers)->findChild<QPushButton*>(QStringLiteral("ajouterLigne"))->click();
    dialogue()->boutonAnnuler()->click();
    // Lets any write in progress finish first, as a row stored by mistake on Cancel could
    // otherwise land after the count. The two rows are Labo and Loyer.
    calmer(*base);
    EXPECT_EQ(compter("1"), 2);
}

TEST_F(VueFraisTest, CopieDuMoisPrecedent) {
    frais(2024, 12, "fixe", u"Loyer"_qs, 150000);
    frais(2024, 12, "variable", u"Labo"_qs, 30000);
    frais(2025, 1, "divers", u"Déjà là"_qs, 100);
    auto* v = vue({2025, 1});
    v->boutonCopier()->click();
    // The copy adds to what the month already holds: 1 500,00 + 300,00 from December 2024, plus
    // the 1,00 that was there, gives 1 801,00 €.
    ASSERT_TRUE(test::attendre([&] { return v->texteTotal() == u"Total du mois : 1\u202F801,00\u00A0€"_qs; }));
    EXPECT_EQ(lignes(v, CategorieFrais::fixe), QStringList{u"Loyer=1\u202F500,00\u00A0€"_qs});
    EXPECT_TRUE(texteNotificationCourante(v).isEmpty());
    // Twice: every line twice.
    v->boutonCopier()->click();
    ASSERT_TRUE(test::attendre([&] { return lignes(v, CategorieFrais::fixe).size() == 2; }));
    // One line of January's own plus two copies of two lines makes 5; the source month keeps its
    // 2.
    EXPECT_EQ(compter("annee = 2025 AND mois = 1"), 5);
    EXPECT_EQ(compter("annee = 2024 AND mois = 12"), 2);
}

TEST_F(VueFraisTest, CopieDUnMoisVidePrevientSansEcrire) {
    // The shown month has a line and February has none, so the notice must depend on the previous
    // month, not on the one displayed.
    frais(2025, 3, "fixe", u"Mars"_qs, 100);
    auto* v = vue({2025, 3});
    v->boutonCopier()->click();
    ASSERT_TRUE(test::attendre([&] { return !texteNotificationCourante(v).isEmpty(); }));
    EXPECT_EQ(texteNotificationCourante(v), u"Aucun frais à copier le mois précédent."_qs);
    EXPECT_EQ(compter("1"), 1);
}

TEST_F(VueFraisTest, CopieQuiEchoueAuMilieuNeCopieRien) {
    frais(2025, 2, "fixe", u"Loyer"_qs, 150000);
    frais(2025, 2, "variable", u"Labo"_qs, 30000);
    frais(2025, 2, "divers", u"Café"_qs, 2000);
    auto* v = vue({2025, 3});
    // The second line copied into March is refused by the file itself.
    Brut(base->chemin()).exec("CREATE TRIGGER refus BEFORE INSERT ON table_frais WHEN NEW.mois = 3 AND "
                              "(SELECT COUNT(*) FROM table_frais WHERE mois = 3) >= 1 BEGIN SELECT RAISE(ABORT, 'refus'); END;");
    v->boutonCopier()->click();
    test_vues::toutTraite(*base);
    // The first line passes the trigger, which then sees one March row and aborts the second.
    // ABORT undoes only the failing statement, so a count of 0 requires the whole copy to be one
    // transaction. The 3 rows left are February's.
    EXPECT_EQ(compter("mois = 3"), 0);
    EXPECT_EQ(compter("1"), 3);
    EXPECT_EQ(v->texteTotal(), u"Total du mois : 0,00\u00A0€"_qs);
    // A failure is not "nothing to copy": it says that nothing was saved.
    ASSERT_TRUE(test::attendre([&] { return !texteNotificationCourante(v).isEmpty(); }));
    EXPECT_EQ(texteNotificationCourante(v), u"La modification n'a pas pu être enregistrée."_qs);
}

// --- Pictures ---------------------------------------------------------------------------------

class ImagesFrais : public VueFraisTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagesFrais, EcranEtDialogueLisibles) {
    const CasImage c = GetParam();
    // The language is set before the window and the screen are built, so their texts are created
    // in it.
    langue(c.langue);
    // Takes the place of the fixture's window, at the size of this case, and has to come before
    // vue() puts the screen up.
    fenetre = std::make_unique<Fenetre>(c.taille);
    frais(2025, 9, "fixe", u"Loyer du cabinet"_qs, 250000);
    frais(2025, 9, "fixe", u"Assurance responsabilité civile professionnelle"_qs, 31250);
    frais(2025, 9, "fixe", u"Leasing fauteuil"_qs, 89000);
    frais(2025, 9, "variable", u"Laboratoire de prothèse"_qs, 412075);
    frais(2025, 9, "variable", QString(), 12000);
    auto* v = vue({2025, 9});
    const QString suffixe = c.suffixe();
    capturer(fenetre->fenetre, QStringLiteral("frais_") + suffixe);
    auto* mois = v->findChild<QLabel*>(QStringLiteral("libelleMois"));
    // A widget narrower than its size hint would cut its text, which is how longer words in some
    // languages show up here.
    EXPECT_GE(mois->width(), mois->sizeHint().width()) << mois->text().toStdString();
    EXPECT_GE(v->boutonCopier()->width(), v->boutonCopier()->sizeHint().width());
    for (CategorieFrais cat : valeursCategorieFrais) {
        QWidget* carte = v->carte(cat);
        ASSERT_NE(carte, nullptr);
        EXPECT_GT(carte->height(), 60);
        // Labels that wrap are left out: they may rightly be narrower than their hint, as the text
        // goes on to another line.
        for (QLabel* e : carte->findChildren<QLabel*>())
            if (!e->wordWrap()) { EXPECT_GE(e->width(), e->sizeHint().width()) << e->text().toStdString(); }
    }
    v->carte(CategorieFrais::fixe)->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    ASSERT_NE(dialogue(), nullptr);
    capturer(fenetre->fenetre, QStringLiteral("frais_ligne_") + suffixe);
    EXPECT_GE(dialogue()->boutonEnregistrer()->width(), dialogue()->boutonEnregistrer()->sizeHint().width());
}

// Each case is a test of its own with a new fixture, so it starts from its own set-up and fails
// under its own name.
INSTANTIATE_TEST_SUITE_P(CinqLangues, ImagesFrais, ::testing::ValuesIn(casImagesCinqLangues()), NomCasImage());

}  // namespace
