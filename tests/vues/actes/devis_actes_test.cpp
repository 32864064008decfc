// The act picker and the act management screen over a real practice file: the live list and its
// search, adding the searched text, deleting, ticking, confirming and cancelling; adding, renaming
// and deleting from the management screen with its dialogs, and labels holding ";" refused.
#include "vues/devis_outils.h"
#include "vues/echec_lecture_outils.h"

#include "vues/kit/champs.h"
#include "vues/actes/gestion_actes.h"
#include "vues/kit/notifications.h"
#include "vues/actes/selecteur_actes.h"

#include <QLabel>
#include <QListView>

namespace {

using namespace test_devis;

// Reads the model and not the painted rows, so rows scrolled out of view are included. The result
// keeps the order of the list, which lets tests compare both content and sorting in one step.
QStringList lignes(QListView* liste) {
    QStringList textes;
    for (int i = 0; i < liste->model()->rowCount(); ++i) textes << liste->model()->index(i, 0).data().toString();
    return textes;
}

void cliquer(QListView* liste, const QPoint& point) { QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, point); }
// visualRect answers in viewport coordinates, which is why cliquer sends the mouse event to the
// viewport and not to the list itself. The click lands 60 pixels from the row's left edge, halfway
// down.
void cliquerLigne(QListView* liste, int ligne) {
    const QRect r = liste->visualRect(liste->model()->index(ligne, 0));
    cliquer(liste, QPoint(r.left() + 60, r.center().y()));
}

class ActesTest : public EnvironnementDevis {
protected:
    // Each insert is awaited before the next, so every test starts with exactly these four acts.
    // The row counts below rest on that: 4 untouched, 5 after an addition, 3 after a deletion.
    void SetUp() override {
        EnvironnementDevis::SetUp();
        for (const char* a : {"Couronne céramique", "Détartrage", "Parcours de soins", "Autre"})
            attendreFutur(base->ajouterActe(QString::fromUtf8(a)));
    }
    qint64 idActe(const QString& libelle) {
        for (const Acte& a : attendreFutur(base->listerActes()))
            if (a.libelle == libelle) return a.id;
        return 0;
    }
    // Asks the database and not the screen, so a test can tell a stored change from one that only
    // shows. The plain sort differs from the order on screen, so use it for membership and counts
    // only.
    QStringList libellesEnBase() {
        QStringList l;
        for (const Acte& a : attendreFutur(base->listerActes())) l << a.libelle;
        l.sort();
        return l;
    }
    // The text goes in exactly as a quote stores it, with ";" between labels: "Autre;Détartrage"
    // is a quote of two acts.
    void creerDevisAvecActes(const QString& actes) {
        TableDevisCompanion c;
        c.patientId = qint64(1);
        c.actes = actes;
        attendreFutur(base->creerDevis(c));
    }
};

// --- Act picker --------------------------------------------------------------------------------

class SelecteurActesTest : public ActesTest {
protected:
    // Empties the answers of the previous opening, then waits for the rows, which arrive after the
    // dialog is shown. The act table must hold at least one act, or the wait fails.
    SelecteurActes* ouvrir(const QStringList& selection) {
        resultats.clear();
        QPointer<SelecteurActes> s = ouvrirSelecteurActes(fenetre.get(), *base, selection,
                                                          [this](std::optional<QStringList> r) { resultats.push_back(r); });
        EXPECT_TRUE(attendre([&] { return s->liste()->model()->rowCount() > 0; }));
        return s;
    }
    // One entry per call of the picker's callback: a list when confirmed, nullopt when closed any
    // other way. Checking the size as well as the value shows that the picker answered once.
    std::vector<std::optional<QStringList>> resultats;
};

TEST_F(SelecteurActesTest, RechercheEtEntreeDAjout) {
    SelecteurActes* s = ouvrir({});
    EXPECT_TRUE(test::aLeFocus(s->champRecherche()));
    EXPECT_EQ(lignes(s->liste()), (QStringList{"Couronne céramique", "Détartrage", "Parcours de soins", "Autre"}));
    QTest::keyClicks(s->champRecherche(), QStringLiteral("cour"));
    // "cour" starts "Couronne céramique" and lies inside "Parcours de soins", so a match counts
    // anywhere in the label and whatever the case. The add entry takes row 0 and pushes the
    // matches down.
    EXPECT_EQ(lignes(s->liste()),
              (QStringList{"Add \"cour\" to the procedure list", "Couronne céramique", "Parcours de soins"}));
    // Capitals and the missing accent still match "Détartrage". As the act exists under that
    // spelling, no add entry is offered and a single row is left.
    saisir(s->champRecherche(), QStringLiteral("DETARTRAGE"));
    EXPECT_EQ(lignes(s->liste()), (QStringList{"Détartrage"}));
    // A search of spaces counts as no search: the four acts come back without an add entry.
    saisir(s->champRecherche(), QStringLiteral("   "));
    EXPECT_EQ(lignes(s->liste()).size(), 4);
}

TEST_F(SelecteurActesTest, AjouterCocheEtVideLaRecherche) {
    SelecteurActes* s = ouvrir({QStringLiteral("Détartrage")});
    QTest::keyClicks(s->champRecherche(), QStringLiteral(" Inlay "));
    ASSERT_EQ(lignes(s->liste()).value(0), QStringLiteral("Add \"Inlay\" to the procedure list"));
    cliquerLigne(s->liste(), 0);
    // Five rows need both the stored act and an emptied search, since a search still holding
    // "Inlay" would filter the other acts out. The checks that follow can therefore run without
    // another wait.
    ASSERT_TRUE(attendre([&] { return lignes(s->liste()).size() == 5; }));
    EXPECT_TRUE(s->champRecherche()->text().isEmpty());
    EXPECT_TRUE(s->recherche().isEmpty());
    EXPECT_EQ(s->selection(), (QStringList{"Détartrage", "Inlay"}));
    // The row is looked up because the list is sorted, so a new act need not come last. indexOf
    // gives -1 when the label is absent, hence the check before the row is used.
    const int ligne = int(lignes(s->liste()).indexOf(QStringLiteral("Inlay")));
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(s->liste()->model()->index(ligne, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(libellesEnBase().contains(QStringLiteral("Inlay")));
}

TEST_F(SelecteurActesTest, UneLectureEchoueeGardeLaListeEtReessayerRelit) {
    SelecteurActes* s = ouvrir({});
    // The list must keep its four rows after the failed read. "Autre" is then deleted by direct
    // SQL, so three rows can only come from a new read and not from what the screen already held.
    test_vues::verifierEchecLecture(
        *base, s, "table_actes", [&] { return lignes(s->liste()).size() == 4; },
        "DELETE FROM table_actes_cachee WHERE libelle = 'Autre'", [&] { return lignes(s->liste()).size() == 3; });
}

TEST_F(SelecteurActesTest, AjoutEchoueRienNeChange) {
    // The trigger makes SQLite refuse each insert from here on while reads still work. It has to
    // come after SetUp, whose own four inserts would fail otherwise.
    brut->exec("CREATE TRIGGER refus BEFORE INSERT ON table_actes BEGIN SELECT RAISE(ABORT, 'refus'); END;");
    SelecteurActes* s = ouvrir({});
    QTest::keyClicks(s->champRecherche(), QStringLiteral("Inlay"));
    cliquerLigne(s->liste(), 0);
    // A refused add gives no event to wait for. The pending work must be let through first:
    // checked at once, the selection would be empty even if the add were about to succeed.
    test::calmer(*base);
    laisserPasser();
    EXPECT_TRUE(s->selection().isEmpty());
    EXPECT_EQ(s->champRecherche()->text(), QStringLiteral("Inlay"));
}

TEST_F(SelecteurActesTest, PointVirguleRefuse) {
    SelecteurActes* s = ouvrir({});
    QTest::keyClicks(s->champRecherche(), QStringLiteral("Inlay;Onlay"));
    // With ";" in the search, the only row is a message that quotes the character in place of the
    // add entry. Clicking that row must store nothing and tick nothing.
    ASSERT_EQ(s->liste()->model()->rowCount(), 1);
    EXPECT_TRUE(lignes(s->liste()).value(0).contains(u';'));
    EXPECT_FALSE(lignes(s->liste()).value(0).startsWith(QStringLiteral("Add")));
    cliquerLigne(s->liste(), 0);
    test::calmer(*base);
    laisserPasser();
    EXPECT_EQ(libellesEnBase().size(), 4);
    EXPECT_TRUE(s->selection().isEmpty());
}

TEST_F(SelecteurActesTest, CocherSupprimerEtValider) {
    // "Ancien" is in no act list: it stays and is returned.
    SelecteurActes* s = ouvrir({QStringLiteral("Ancien")});
    cliquerLigne(s->liste(), 1);  // Détartrage
    cliquerLigne(s->liste(), 0);  // Couronne céramique
    cliquerLigne(s->liste(), 0);  // unticked again
    cliquerLigne(s->liste(), 0);
    // The selection follows the order of ticking, not that of the list. "Ancien" was given at the
    // opening, "Détartrage" is ticked next, and "Couronne céramique" is ticked, removed by the
    // second click, then put back at the end.
    EXPECT_EQ(s->selection(), (QStringList{"Ancien", "Détartrage", "Couronne céramique"}));
    // Deleting a ticked act takes it out of the list at once, not out of the selection.
    cliquer(s->liste(), s->zoneSuppression(1).center());
    ASSERT_TRUE(attendre([&] { return lignes(s->liste()).size() == 3; }));
    EXPECT_FALSE(lignes(s->liste()).contains(QStringLiteral("Détartrage")));
    EXPECT_FALSE(libellesEnBase().contains(QStringLiteral("Détartrage")));
    s->findChild<QPushButton*>(QStringLiteral("validerSelecteur"))->click();
    ASSERT_TRUE(attendreSansDialogue());
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_EQ(resultats[0], (QStringList{"Ancien", "Détartrage", "Couronne céramique"}));
}

TEST_F(SelecteurActesTest, AnnulerFermerOuClicExterieurNeRendentRien) {
    const QStringList initiale{QStringLiteral("Autre")};
    SelecteurActes* s = ouvrir(initiale);
    cliquerLigne(s->liste(), 0);
    QTest::keyClicks(s->champRecherche(), QStringLiteral("Inlay"));
    cliquerLigne(s->liste(), 0);  // added, and it stays added
    ASSERT_TRUE(attendre([&] { return libellesEnBase().contains(QStringLiteral("Inlay")); }));
    s->findChild<QPushButton*>(QStringLiteral("annulerSelecteur"))->click();
    ASSERT_TRUE(attendreSansDialogue());
    // The picker works on its own copy: ticking "Autre" off did not alter the list the caller
    // passed in.
    EXPECT_EQ(initiale, QStringList{QStringLiteral("Autre")});

    s = ouvrir(initiale);
    s->findChild<QPushButton*>(QStringLiteral("fermerSelecteur"))->click();
    ASSERT_TRUE(attendreSansDialogue());
    s = ouvrir(initiale);
    // A point in the corner of the dialog's parent lies outside the dialog itself, so this is the
    // click that dismisses it.
    QTest::mouseClick(s->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(attendreSansDialogue());
    // ouvrir empties resultats each time, so this single empty answer belongs to the last opening,
    // the one closed by the outside click.
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_FALSE(resultats[0].has_value());
    EXPECT_TRUE(libellesEnBase().contains(QStringLiteral("Inlay")));
}

// --- Act management ----------------------------------------------------------------------------

class GestionActesTest : public ActesTest {
protected:
    // The view belongs to the window through Qt's parent link, so no test deletes it. Waiting for
    // the "liste" state matters because the tests click rows by number straight away.
    void SetUp() override {
        ActesTest::SetUp();
        vue = new VueGestionActes(*base, fenetre.get());
        vue->resize(fenetre->size());
        vue->show();
        ASSERT_TRUE(attendre([&] { return vue->etatListe() == QLatin1String("liste"); }));
    }
    // Gives nullptr when no dialog is open or when another one is, so it can be polled inside
    // attendre as well as checked directly.
    DialogueActions* dialogueNomme(const char* nom) {
        auto* d = qobject_cast<DialogueActions*>(dialogue());
        return d && d->property("dialogue").toString() == QLatin1String(nom) ? d : nullptr;
    }
    // Opens the rename dialog of a row, types the label and saves.
    void renommer(int ligne, const QString& libelle) {
        cliquerLigne(vue->liste(), ligne);
        // The rename dialog is expected as soon as the click returns, without a wait. ASSERT_NE
        // leaves only this helper, so a caller still runs its own checks after a failure here.
        DialogueActions* d = dialogueNomme("renommerActe");
        ASSERT_NE(d, nullptr);
        auto* champ = d->findChild<ChampTexte*>(QStringLiteral("champRenommer"));
        champ->edition()->setText(libelle);
        d->bouton(1)->click();
        test::calmer(*base);
        laisserPasser();
    }
    VueGestionActes* vue = nullptr;
};

TEST_F(GestionActesTest, ListeTitreEtEtatVide) {
    EXPECT_EQ(lignes(vue->liste()), (QStringList{"Couronne céramique", "Détartrage", "Parcours de soins", "Autre"}));
    EXPECT_EQ(vue->findChild<QLabel*>(QStringLiteral("titreSection"))->text(), QStringLiteral("Manage procedures"));
    EXPECT_EQ(vue->boutonAjout()->text(), QStringLiteral("Add a procedure"));
    EXPECT_EQ(vue->champAjout()->edition()->placeholderText(), QStringLiteral("Add a procedure"));
    // The acts are deleted through the database and not through the view, so reaching "vide" shows
    // that the screen follows the table by itself.
    for (const Acte& a : attendreFutur(base->listerActes())) attendreFutur(base->supprimerActe(a.id));
    ASSERT_TRUE(attendre([&] { return vue->etatListe() == QLatin1String("vide"); }));
    EXPECT_EQ(vue->findChild<QLabel*>(QStringLiteral("listeVide"))->text(), QStringLiteral("No data"));

    catalogueActif().appliquer(QStringLiteral("fr"));
    EXPECT_EQ(vue->findChild<QLabel*>(QStringLiteral("titreSection"))->text(), QStringLiteral("Gestion des actes"));
    EXPECT_EQ(vue->findChild<QLabel*>(QStringLiteral("listeVide"))->text(), AppLocalizations(QStringLiteral("fr")).graphVide());
    // The active catalogue is shared by the whole program, so English must be put back for the
    // tests that compare English texts.
    catalogueActif().appliquer(QStringLiteral("en"));
}

TEST_F(GestionActesTest, UneLectureEchoueeGardeLaListeEtReessayerRelit) {
    test_vues::verifierEchecLecture(
        *base, vue, "table_actes", [&] { return lignes(vue->liste()).size() == 4; },
        "DELETE FROM table_actes_cachee WHERE libelle = 'Autre'", [&] { return lignes(vue->liste()).size() == 3; });
}

TEST_F(GestionActesTest, ChargementAvantLaPremiereLivraison) {
    auto* autre = new VueGestionActes(*base, fenetre.get());
    // Read straight after construction, before attendre lets events run, so the first list cannot
    // have been delivered yet.
    EXPECT_EQ(autre->etatListe(), QStringLiteral("chargement"));
    ASSERT_TRUE(attendre([&] { return autre->etatListe() == QLatin1String("liste"); }));
}

TEST_F(GestionActesTest, AjouterRogneEtVideLeChamp) {
    QTest::keyClicks(vue->champAjout()->edition(), QStringLiteral("  Autre "));
    vue->boutonAjout()->click();
    ASSERT_TRUE(attendre([&] { return vue->champAjout()->texte().isEmpty(); }));
    EXPECT_EQ(libellesEnBase().size(), 4);  // already there: nothing added, nothing said
    EXPECT_TRUE(texteNotificationCourante(fenetre.get()).isEmpty());

    // Labels are compared exactly here: "autre" differs from "Autre" by its capital alone and
    // still becomes a fifth act, whereas "  Autre " above was trimmed to a label already present.
    QTest::keyClicks(vue->champAjout()->edition(), QStringLiteral("autre"));
    QTest::keyClick(vue->champAjout()->edition(), Qt::Key_Return);  // Enter adds too
    ASSERT_TRUE(attendre([&] { return lignes(vue->liste()).size() == 5; }));
    EXPECT_TRUE(vue->champAjout()->texte().isEmpty());
    EXPECT_TRUE(lignes(vue->liste()).contains(QStringLiteral("autre")));
    // "autre" sorts with the ordinary labels; "Autre" stays last.
    EXPECT_EQ(lignes(vue->liste()).last(), QStringLiteral("Autre"));

    vue->boutonAjout()->click();  // empty: nothing happens
    test::calmer(*base);
    EXPECT_EQ(libellesEnBase().size(), 5);
}

TEST_F(GestionActesTest, AjoutAvecPointVirguleDesactive) {
    QTest::keyClicks(vue->champAjout()->edition(), QStringLiteral("Inlay;Onlay"));
    EXPECT_FALSE(vue->boutonAjout()->isEnabled());
    EXPECT_FALSE(vue->champAjout()->erreur().isEmpty());
    // Enter is a second way to add, so a disabled button is not enough: the key must be refused
    // too, and the typed text kept for correction.
    QTest::keyClick(vue->champAjout()->edition(), Qt::Key_Return);
    test::calmer(*base);
    laisserPasser();
    EXPECT_EQ(libellesEnBase().size(), 4);
    EXPECT_EQ(vue->champAjout()->texte(), QStringLiteral("Inlay;Onlay"));
    saisir(vue->champAjout()->edition(), QStringLiteral("Inlay"));
    EXPECT_TRUE(vue->boutonAjout()->isEnabled());
    EXPECT_TRUE(vue->champAjout()->erreur().isEmpty());
}

TEST_F(GestionActesTest, DialogueRenommer) {
    cliquer(vue->liste(), vue->zoneModifier(1).center());
    DialogueActions* d = dialogueNomme("renommerActe");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Edit"));
    auto* champ = d->findChild<ChampTexte*>(QStringLiteral("champRenommer"));
    EXPECT_EQ(champ->texte(), QStringLiteral("Détartrage"));
    EXPECT_TRUE(test::aLeFocus(champ->edition()));
    EXPECT_EQ(d->bouton(1)->text(), QStringLiteral("Save"));
    // A ";" cannot be saved, and the dialog says why.
    QTest::keyClicks(champ->edition(), QStringLiteral(";x"));
    EXPECT_FALSE(d->bouton(1)->isEnabled());
    EXPECT_FALSE(champ->erreur().isEmpty());
    QTest::keyClick(champ->edition(), Qt::Key_Return);
    // The very same dialog must still be open, which rules out one that closed and was opened
    // again.
    EXPECT_EQ(dialogueNomme("renommerActe"), d);
    // Two backspaces take off the two characters ";x" and bring back "Détartrage", so saving is
    // allowed again and the error goes.
    QTest::keyClick(champ->edition(), Qt::Key_Backspace);
    QTest::keyClick(champ->edition(), Qt::Key_Backspace);
    EXPECT_TRUE(d->bouton(1)->isEnabled());
    EXPECT_TRUE(champ->erreur().isEmpty());
    d->bouton(0)->click();  // cancel
    ASSERT_TRUE(attendreSansDialogue());
    test::calmer(*base);
    EXPECT_TRUE(libellesEnBase().contains(QStringLiteral("Détartrage")));
}

struct CasRenommage {
    const char* nom;
    int ligne;
    const char* libelle;
    // Whether the "already exists" notification is expected. When true, attendu is the old label,
    // because the row must not have changed.
    bool refuse;
    const char* attendu;  // the label found in the table afterwards
};

class Renommage : public GestionActesTest, public ::testing::WithParamInterface<CasRenommage> {};

TEST_P(Renommage, RefusSignaleParNotification) {
    const CasRenommage& c = GetParam();
    creerDevisAvecActes(QStringLiteral("Détartrage"));
    renommer(c.ligne, QString::fromUtf8(c.libelle));
    EXPECT_EQ(texteNotificationCourante(fenetre.get()), c.refuse ? QStringLiteral("This procedure already exists.") : QString());
    EXPECT_TRUE(libellesEnBase().contains(QString::fromUtf8(c.attendu)));
    EXPECT_EQ(libellesEnBase().size(), 4);
    // Quotes keep the label they stored.
    EXPECT_EQ(brut->valeur("SELECT actes FROM table_devis"), "Détartrage");
}

// All cases rename row 1, "Détartrage". Keeping its own label is no conflict, three spaces are
// refused with the same message as a taken label, and " Détartrage complet " is stored without its
// outer spaces.
INSTANTIATE_TEST_SUITE_P(Cas, Renommage,
                         ::testing::Values(CasRenommage{"sonPropreLibelle", 1, "Détartrage", false, "Détartrage"},
                                           CasRenommage{"libelleDUnAutre", 1, "Autre", true, "Détartrage"},
                                           CasRenommage{"espacesSeuls", 1, "   ", true, "Détartrage"},
                                           CasRenommage{"nouveau", 1, " Détartrage complet ", false, "Détartrage complet"}),
                         [](const auto& info) { return std::string(info.param.nom); });

// A rename that the database refuses for another reason than a taken label says it failed.
TEST_F(GestionActesTest, RenommageEchoueEnBaseDitLEchec) {
    // Only updates fail, so the list still loads and the dialog opens as usual. The message must
    // then differ from the one for a taken label.
    brut->exec("CREATE TRIGGER refus BEFORE UPDATE ON table_actes BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;");
    renommer(1, QStringLiteral("Détartrage complet"));
    EXPECT_EQ(texteNotificationCourante(fenetre.get()), QStringLiteral("The procedure could not be renamed."));
    EXPECT_TRUE(libellesEnBase().contains(QStringLiteral("Détartrage")));
}

struct CasSuppression {
    const char* nom;
    int devis;
    const char* message;
};

class Suppression : public GestionActesTest, public ::testing::WithParamInterface<CasSuppression> {};

TEST_P(Suppression, DemandeAvecLeNombreDeDevis) {
    const CasSuppression& c = GetParam();
    // The act comes second in the stored text, so the count has to look at each label and not only
    // at the first.
    for (int i = 0; i < c.devis; ++i) creerDevisAvecActes(QStringLiteral("Autre;Détartrage"));
    creerDevisAvecActes(QStringLiteral("Détartrage complet"));  // another label: not counted
    cliquer(vue->liste(), vue->zoneSupprimer(1).center());
    // Unlike the rename dialog, this one is waited for, since its message carries a number of
    // quotes taken from the database.
    ASSERT_TRUE(attendre([&] { return dialogueNomme("supprimerActe") != nullptr; }));
    DialogueActions* d = dialogueNomme("supprimerActe");
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Confirm deletion"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("messageDialogue"))->text(), QString::fromUtf8(c.message));
    EXPECT_EQ(d->bouton(0)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d->bouton(1)->text(), QStringLiteral("Delete"));

    d->bouton(0)->click();
    ASSERT_TRUE(attendreSansDialogue());
    test::calmer(*base);
    EXPECT_TRUE(libellesEnBase().contains(QStringLiteral("Détartrage")));

    cliquer(vue->liste(), vue->zoneSupprimer(1).center());
    ASSERT_TRUE(attendre([&] { return dialogueNomme("supprimerActe") != nullptr; }));
    dialogueNomme("supprimerActe")->bouton(1)->click();
    ASSERT_TRUE(attendre([&] { return lignes(vue->liste()).size() == 3; }));
    EXPECT_FALSE(libellesEnBase().contains(QStringLiteral("Détartrage")));
    // Deleting an act removes no quote: with three quotes using it and the one under another
    // label, four remain.
    EXPECT_EQ(nombre("table_devis"), c.devis + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Suppression,
    ::testing::Values(CasSuppression{"aucunDevis", 0, "Remove this procedure from the list?"},
                      CasSuppression{"unDevis", 1,
                                     "This procedure is used in 1 quote. Existing quotes will keep the label. Remove it "
                                     "from the list?"},
                      CasSuppression{"troisDevis", 3,
                                     "This procedure is used in 3 quotes. Existing quotes will keep the label. Remove "
                                     "it from the list?"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(GestionActesTest, ClicExterieurNeSupprimeRien) {
    cliquer(vue->liste(), vue->zoneSupprimer(0).center());
    ASSERT_TRUE(attendre([&] { return dialogueNomme("supprimerActe") != nullptr; }));
    QTest::mouseClick(dialogue()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(attendreSansDialogue());
    test::calmer(*base);
    EXPECT_EQ(libellesEnBase().size(), 4);
}

}  // namespace
