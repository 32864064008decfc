// The quit-time backup reminder, driven the way the desktop program drives it: quit requests sent
// to the engine, answered by the root window's listener.
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "vues/cadre/cycle_application.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/notifications.h"
#include "vues/cadre/racine.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture shared by the tests below. SetUp opens a database, then each test builds the root window
// itself, since stored preferences and the backup hook must be in place before construction. A
// quit request then leads either to a higher mt.sorties or to sortieEnAttente() turning false with
// mt.sorties unchanged.
class Rappel : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        base = std::make_unique<BaseDeDonnees>(cheminBase());
        EcouteurCycle::brancher(mt.interface());
        // The tests compare labels with English literals, so the language is fixed here rather
        // than left to the environment.
        catalogueActif().appliquer(QStringLiteral("en"));
    }
    void TearDown() override {
        // The window goes first: it was built on *base and must not outlive the environment that
        // the parent class takes down.
        racine.reset();
        EnvironnementVues::TearDown();
    }

    // The root window with a backup that answers `ecrit` (or that the test answers itself).
    void creer(std::optional<bool> ecrit = std::nullopt) {
        // Settings are loaded here, so a test that needs a preference already stored must insert
        // it before calling creer().
        chargerReglages();
        racine = std::make_unique<Racine>(
            *base, std::nullopt, [this, ecrit](QWidget* contexte, BaseDeDonnees& b, std::function<void(bool)> fin) {
                ++sauvegardes;
                EXPECT_EQ(&b, base.get());
                EXPECT_EQ(contexte, racine.get());
                if (ecrit) {
                    // Only a successful answer posts a notification, so an empty notification text
                    // after a false answer shows that the reminder itself added no message.
                    if (*ecrit) afficherNotification(contexte, QStringLiteral("written"));
                    // The answer is queued, so fin runs on a later turn of the event loop and not
                    // inside the hook's own call. With racine as context, Qt drops the call if the
                    // window is destroyed first.
                    QMetaObject::invokeMethod(racine.get(), [fin, e = *ecrit] { fin(e); }, Qt::QueuedConnection);
                } else {
                    // With no preset answer the callback is kept, and the exit stays pending until
                    // the test calls finSauvegarde.
                    finSauvegarde = std::move(fin);
                }
            });
        racine->resize(1200, 800);
        racine->show();
    }

    DialogueActions* dialogue() const {
        // Gives null both when nothing is open and when the first open dialog is of another type.
        const auto ouverts = Dialogue::ouverts(racine.get());
        return ouverts.isEmpty() ? nullptr : qobject_cast<DialogueActions*>(ouverts.first());
    }
    bool attendreDialogue() { return test::attendre([&] { return dialogue() != nullptr; }); }
    // This helper and presser() dereference dialogue() directly, so call them only after
    // attendreDialogue() has succeeded.
    void cocher() { dialogue()->findChild<QCheckBox*>(QStringLiteral("caseNePlusAfficher"))->setChecked(true); }
    void presser(int action) { QTest::mouseClick(dialogue()->bouton(action), Qt::LeftButton); }
    // Reads the fake store, whereas reglages() gives the value held in memory; the two are checked
    // separately. A missing key yields an invalid QVariant, which reads as false.
    bool masqueEnregistre() const {
        return mt.preferences.valeurs.value(QStringLiteral("rappel_sauvegarde_masque")).toBool();
    }

    // Declared before racine, so that it is destroyed after the window that refers to it.
    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<Racine> racine;
    int sauvegardes = 0;
    std::function<void(bool)> finSauvegarde;
};

// Button positions as passed to bouton() and presser().
enum { kAnnuler = 0, kFermer = 1, kSauver = 2 };

TEST_F(Rappel, DesactiveQuitteSansDialogue) {
    mt.preferences.valeurs.insert(QStringLiteral("rappel_sauvegarde_masque"), true);
    creer(true);
    mt.moteur().demanderSortie();
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
    EXPECT_EQ(dialogue(), nullptr);
    // The hook would have answered true, so a zero count proves that the exit did not pass through
    // a backup.
    EXPECT_EQ(sauvegardes, 0);
}

TEST_F(Rappel, LeDialogueEtSesTextes) {
    creer(true);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    EXPECT_EQ(dialogue()->bouton(kAnnuler)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialogue()->bouton(kFermer)->text(), QStringLiteral("Close without backing up"));
    EXPECT_EQ(dialogue()->bouton(kSauver)->text(), QStringLiteral("Back up now and close"));
    auto* caseMasquer = dialogue()->findChild<QCheckBox*>(QStringLiteral("caseNePlusAfficher"));
    ASSERT_NE(caseMasquer, nullptr);
    EXPECT_FALSE(caseMasquer->isChecked());
    EXPECT_EQ(caseMasquer->text(), QStringLiteral("Don't show this message again"));
    // The body fills its card.
    auto* message = dialogue()->findChild<QLabel*>(QStringLiteral("messageDialogue"));
    ASSERT_NE(message, nullptr);
    const QMargins marges = dialogue()->layout()->contentsMargins();
    // The label must span the full inner width: a card 400 wide with side margins of 24 would need
    // a label of 352.
    EXPECT_EQ(message->width(), dialogue()->width() - marges.left() - marges.right());
    // Ticking saves nothing until a button is pressed.
    cocher();
    // Runs pending events first, so that a deferred write would be counted too.
    test::traiterEnAttente();
    EXPECT_EQ(mt.preferences.ecritures, 0);
}

TEST_F(Rappel, CocherPuisAnnulerDesactiveLeRappel) {
    creer(true);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    cocher();
    presser(kAnnuler);
    // Waiting for the request to be answered makes the next check meaningful; before that,
    // mt.sorties would be 0 in either case.
    ASSERT_TRUE(test::attendre([&] { return !mt.moteur().sortieEnAttente(); }));
    EXPECT_EQ(mt.sorties, 0) << "cancel keeps the application open";
    EXPECT_TRUE(reglages().rappelSauvegardeMasque());
    EXPECT_TRUE(masqueEnregistre());
    // The next request quits at once.
    mt.moteur().demanderSortie();
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
    EXPECT_EQ(dialogue(), nullptr);
}

TEST_F(Rappel, FermerSansSauvegarder) {
    creer(true);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    presser(kFermer);
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
    EXPECT_EQ(sauvegardes, 0);
    EXPECT_FALSE(reglages().rappelSauvegardeMasque()) << "the reminder stays on for the next run";
    EXPECT_EQ(mt.preferences.ecritures, 0);
}

TEST_F(Rappel, SauvegardeAnnuleeResteOuvert) {
    creer(false);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    presser(kSauver);
    ASSERT_TRUE(test::attendre([&] { return !mt.moteur().sortieEnAttente(); }));
    EXPECT_EQ(sauvegardes, 1);
    EXPECT_EQ(mt.sorties, 0);
    EXPECT_TRUE(texteNotificationCourante(racine.get()).isEmpty()) << "no message when the save dialog is cancelled";
}

TEST_F(Rappel, SauvegardeReussieQuitte) {
    creer(true);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    cocher();
    presser(kSauver);
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
    // The fake platform only counts the exit, so the window still exists and its notification can
    // be read.
    EXPECT_EQ(texteNotificationCourante(racine.get()), QStringLiteral("written"));
    EXPECT_TRUE(masqueEnregistre()) << "saved before the backup";
}

// The box's state is saved (and its answer awaited) before the backup starts.
TEST_F(Rappel, LeMasqueEstEnregistreAvantLaSauvegarde) {
    moteur::Reponse reponseEcriture;
    // This service answers reads at once with an empty map and holds back the reply to any other
    // method. It is registered before creer() so that loading the settings already goes through
    // it.
    mt.moteur().enregistrerService(moteur::kCanalPreferences,
                                   [&](const QString& methode, const QVariant&, moteur::Reponse reponse) {
                                       if (methode == QLatin1String("lireTout")) reponse(QVariantMap{});
                                       else reponseEcriture = std::move(reponse);
                                   });
    creer();
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    cocher();
    presser(kSauver);
    ASSERT_TRUE(test::attendre([&] { return bool(reponseEcriture); }));
    // Gives a backup that did not wait for the write's answer the chance to start, which would
    // make the next check fail.
    test::traiterEnAttente();
    EXPECT_EQ(sauvegardes, 0);
    reponseEcriture(true);
    ASSERT_TRUE(test::attendre([&] { return sauvegardes == 1; }));
    finSauvegarde(true);
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
}

// A store that cannot be written does not keep the user from quitting.
TEST_F(Rappel, EchecDEnregistrementNEmpechePasLAction) {
    creer(true);
    // Set after creer(), so the settings load normally and only the later write fails.
    mt.preferences.echouer = true;
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    cocher();
    presser(kFermer);
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
    // The attempt is counted even though it failed, which shows that the write was tried and not
    // skipped.
    EXPECT_EQ(mt.preferences.ecritures, 1);
}

TEST_F(Rappel, ClicExterieurEtEchap) {
    creer(true);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    DialogueActions* d = dialogue();
    QWidget* barriere = d->parentWidget();
    // The point (5, 5) is in the barrier's top left corner, away from the dialog.
    QTest::mouseClick(barriere, Qt::LeftButton, {}, QPoint(5, 5));
    test::traiterEnAttente();
    // Comparing with the saved pointer also rules out a dialog that was closed and opened again.
    EXPECT_EQ(dialogue(), d) << "a click outside does not close the reminder";
    EXPECT_TRUE(mt.moteur().sortieEnAttente());
    // Escape is its cancel button.
    cocher();
    QTest::keyClick(d->bouton(kAnnuler), Qt::Key_Escape);
    ASSERT_TRUE(test::attendre([&] { return !mt.moteur().sortieEnAttente(); }));
    EXPECT_EQ(mt.sorties, 0);
    EXPECT_TRUE(reglages().rappelSauvegardeMasque());
}

// A second request while the reminder is open opens no second one and gets the same answer.
TEST_F(Rappel, DeuxiemeDemandePendantLeDialogue) {
    creer(true);
    std::vector<bool> reponses;
    // Calls the listener directly instead of going through the engine, so that each request has
    // its own callback and both answers can be seen.
    EcouteurCycle::transmettre([&](bool s) { reponses.push_back(s); });
    ASSERT_TRUE(attendreDialogue());
    EcouteurCycle::transmettre([&](bool s) { reponses.push_back(s); });
    test::traiterEnAttente();
    EXPECT_EQ(Dialogue::ouverts(racine.get()).size(), 1);
    presser(kFermer);
    ASSERT_TRUE(test::attendre([&] { return reponses.size() == 2; }));
    // True means that the exit may go ahead, and both callers receive it from the single button
    // press.
    EXPECT_EQ(reponses, (std::vector<bool>{true, true}));
}

TEST_F(Rappel, SansRacineQuitteTout) {
    creer(true);
    // With no window left to show the reminder in, the exit is granted without a question.
    racine.reset();
    mt.moteur().demanderSortie();
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
}

// The hook the root window uses until backups can be written: it says the backup failed and keeps
// the application open.
TEST_F(Rappel, SauvegardeIndisponible) {
    chargerReglages();
    racine = std::make_unique<Racine>(*base, std::nullopt, exportSauvegardeIndisponible());
    racine->resize(1200, 800);
    racine->show();
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    presser(kSauver);
    ASSERT_TRUE(test::attendre([&] { return !mt.moteur().sortieEnAttente(); }));
    EXPECT_EQ(mt.sorties, 0);
    EXPECT_EQ(texteNotificationCourante(racine.get()), QStringLiteral("Backup failed."));
}

}  // namespace

namespace {

// The reminder with the real backup: the save dialog is the fake file chooser.
class RappelSauvegardeReelle : public Rappel {};

TEST_F(RappelSauvegardeReelle, FichierEcritPuisSortie) {
    chargerReglages();
    // Without a third argument the window uses its default backup hook in place of the fixture's
    // stub.
    racine = std::make_unique<Racine>(*base, std::nullopt);
    racine->show();
    const QString chemin = dossier.filePath(QStringLiteral("sauvegarde.json"));
    // The reply is queued before the quit request, so the chooser finds it when the backup asks
    // for a file.
    mt.selecteur.reponses.push_back(chemin);
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    presser(kSauver);
    // The longer limit leaves time for the real backup to be written.
    ASSERT_TRUE(test::attendre([&] { return mt.sorties == 1; }, 10000));
    EXPECT_TRUE(QFile::exists(chemin));
    EXPECT_EQ(texteNotificationCourante(racine.get()), catalogueActif().catalogue().sauvegardeReussie());
}

TEST_F(RappelSauvegardeReelle, ChoixAnnuleResteOuvertSansMessage) {
    chargerReglages();
    racine = std::make_unique<Racine>(*base, std::nullopt);
    racine->show();
    // No reply was queued for the chooser, which here counts as the user cancelling it.
    mt.moteur().demanderSortie();
    ASSERT_TRUE(attendreDialogue());
    presser(kSauver);
    ASSERT_TRUE(test::attendre([&] { return !mt.moteur().sortieEnAttente(); }, 10000));
    EXPECT_EQ(mt.sorties, 0);
    // One recorded call proves that the chooser was reached, so the exit was refused by its
    // cancellation and not by a backup that never started.
    EXPECT_EQ(mt.selecteur.appels.size(), 1);
    EXPECT_TRUE(texteNotificationCourante(racine.get()).isEmpty());
}

}  // namespace
