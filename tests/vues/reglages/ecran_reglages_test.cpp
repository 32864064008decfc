// The settings screen: the language chips and the act list, the reminder switch, the backup
// buttons and the update block in each of its states (the check itself is a fake).
#include "l10n/typographie.h"
#include "vues/outils_vues.h"
#include "vues/peinture.h"

#include "l10n/langue.h"
#include "modeles/actes.h"
#include "vues/kit/controles.h"
#include "vues/cadre/demarrage.h"
#include "vues/kit/dialogue.h"
#include "vues/reglages/ecran_reglages.h"
#include "vues/kit/notifications.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using test_vues::attendreResultat;

// The screen runs over a real database, but its update check is a fake that only stores the
// completion it is given. A test starts a check, looks at the waiting state for as long as it
// needs, then calls finVerification with the result it wants to see drawn.
class EcranReglages : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        appliquerTheme(*qApp);
        chargerReglages();
        catalogueActif().appliquer(QStringLiteral("fr"));
        base = std::make_unique<BaseDeDonnees>(cheminBase());
    }
    // The view was built on a reference to the database, so it is destroyed first. The session
    // language and the active catalogue are shared with other tests and are put back here,
    // whatever the test did to them.
    void TearDown() override {
        vue.reset();
        base.reset();
        reglages().definirLanguePourCetteSession(QString());
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }
    void creer() {
        // The fake never answers by itself, so a check stays in progress until the test ends it.
        // The lambda writes to the fixture, which outlives the view.
        vue = std::make_unique<VueReglages>(*base, nullptr, [this](std::function<void(const ResultatMaj&)> fin) {
            ++verifications;
            finVerification = std::move(fin);
        });
        vue->resize(900, 800);
        vue->show();
    }
    // Chips are found by object name, a fixed prefix followed by the language code; for the
    // system's choice the code is "systeme". The result is null if there is no such chip.
    QPushButton* puce(const QString& code) const {
        return vue->findChild<QPushButton*>(QStringLiteral("puceLangue_") + code);
    }
    // Returns every checked chip rather than the first, so that two chips checked at once, or
    // none, make the comparison fail.
    QStringList puceChoisies() const {
        QStringList choisies;
        for (const char* c : {"systeme", "fr", "en", "es", "it", "pt"})
            if (puce(QString::fromLatin1(c))->isChecked()) choisies << QString::fromLatin1(c);
        return choisies;
    }
    QStringList libellesActes() {
        QStringList l;
        for (const Acte& a : attendreResultat(base->listerActes())) l << a.libelle;
        return l;
    }
    // Clicks a chip and waits until the language is saved.
    void cliquerPuce(const QString& code) {
        // The count of writes is taken before the click. Waiting for the stored value would prove
        // nothing when the chosen chip is clicked again, since the value is the same before and
        // after.
        const int ecritures = mt.preferences.ecritures;
        QTest::mouseClick(puce(code), Qt::LeftButton);
        // A failed ASSERT here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(test::attendre([&] { return mt.preferences.ecritures > ecritures; }));
    }
    // The act list once it has become `attendus`, or as it stands after the wait. The list is brought
    // in line once the store has answered, by a job that may come after others on the worker.
    QStringList actesDevenus(const QStringList& attendus) {
        QStringList actes;
        // Each try reads the list from the database again. The result of the wait is not used: the
        // last list read is returned, so the caller's comparison shows what was really there.
        test::attendre([&] {
            actes = libellesActes();
            return actes == attendus;
        });
        return actes;
    }
    // Finds a child by type and object name. Null means that no such widget exists, and several
    // tests check for exactly that, because the update block leaves out the lines it does not
    // need.
    template <typename T>
    T* enfant(const char* nom) const {
        return vue->findChild<T*>(QString::fromLatin1(nom));
    }
    // A missing widget counts as not visible, so callers need not tell a hidden widget from one
    // that was never built.
    bool visible(const char* nom) const {
        QWidget* w = enfant<QWidget>(nom);
        return w && w->isVisibleTo(vue.get());
    }

    // Declared before the view, so it is also destroyed after it if the members are ever released
    // by the destructor alone.
    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<VueReglages> vue;
    int verifications = 0;
    // The completion of the latest check; each new check replaces it. It stays callable after the
    // view is gone, which one of the tests relies on.
    std::function<void(const ResultatMaj&)> finVerification;
};

// --- Language ---------------------------------------------------------------------------------

TEST_F(EcranReglages, PucesSuiventLeReglage) {
    creer();
    // With no language saved, the chip of the system's choice is the checked one.
    EXPECT_EQ(puceChoisies(), QStringList{QStringLiteral("systeme")});
    EXPECT_EQ(puce(QStringLiteral("systeme"))->text(), QStringLiteral("Système"));
    EXPECT_EQ(puce(QStringLiteral("pt"))->text(), QStringLiteral("Português"));
    // A change made elsewhere shows at once.
    reglages().definirLangue(QStringLiteral("it"));
    EXPECT_EQ(puceChoisies(), QStringList{QStringLiteral("it")});
}

TEST_F(EcranReglages, ChoisirUneLangueLEnregistreEtSuitLesActes) {
    // An empty job is awaited first, so the database has already answered once when the seeding is
    // asked for.
    attendreResultat(base->executer([](Connexion&) { return 0; }));
    // The list is seeded with the French defaults, untouched by the user. That is what allows it
    // to be replaced by the defaults of the language chosen below; a list with an act of its own
    // stays as it is.
    QFuture<void> semis = base->semerActesSiVide(QStringLiteral("fr"));
    test_vues::attendreFin(semis);
    creer();

    cliquerPuce(QStringLiteral("en"));
    // The choice is checked in the settings in memory, then in the store behind them, then on the
    // chips.
    EXPECT_EQ(reglages().langue(), std::optional<QString>(QStringLiteral("en")));
    EXPECT_EQ(mt.preferences.valeurs.value(QStringLiteral("langue")).toString(), QStringLiteral("en"));
    EXPECT_EQ(puceChoisies(), QStringList{QStringLiteral("en")});
    EXPECT_EQ(actesDevenus(actesParDefautPour(QStringLiteral("en"))), actesParDefautPour(QStringLiteral("en")));

    // Tapping the chosen chip saves again and keeps it chosen.
    cliquerPuce(QStringLiteral("en"));
    EXPECT_EQ(puceChoisies(), QStringList{QStringLiteral("en")});
    EXPECT_EQ(actesDevenus(actesParDefautPour(QStringLiteral("en"))), actesParDefautPour(QStringLiteral("en")));

    // The system's choice removes the saved language; the list follows the system's language.
    cliquerPuce(QStringLiteral("systeme"));
    // The system's choice is the absence of a language: the setting is empty and the key is gone
    // from the store, not kept with a special value.
    EXPECT_FALSE(reglages().langue().has_value());
    EXPECT_FALSE(mt.preferences.valeurs.contains(QStringLiteral("langue")));
    EXPECT_EQ(puceChoisies(), QStringList{QStringLiteral("systeme")});
    // The expected list is worked out from the language in effect when none is saved, so the test
    // does not depend on the machine it runs on.
    const QStringList systeme = actesParDefautPour(l10n::langueEffective(std::nullopt));
    EXPECT_EQ(actesDevenus(systeme), systeme);
}

TEST_F(EcranReglages, ListeDActesModifieeResteTelleQuelle) {
    // This single act matches no default list, so the change to Spanish must leave it alone.
    attendreResultat(base->ajouterActe(QStringLiteral("Mon acte")));
    creer();
    cliquerPuce(QStringLiteral("es"));
    // Nothing to wait for when nothing changes: the list is read after one more job of the worker.
    attendreResultat(base->executer([](Connexion&) { return 0; }));
    EXPECT_EQ(libellesActes(), QStringList{QStringLiteral("Mon acte")});
}

// --- Reminder switch ---------------------------------------------------------------------------

TEST_F(EcranReglages, InterrupteurDuRappel) {
    creer();
    auto* rappel = enfant<Interrupteur>("interrupteurRappel");
    ASSERT_NE(rappel, nullptr);
    // The setting says whether the reminder is hidden and the switch whether it is shown, so the
    // two are opposites: checked goes with false, which is the value at the start.
    EXPECT_TRUE(rappel->isChecked());
    QTest::mouseClick(rappel, Qt::LeftButton);
    EXPECT_TRUE(reglages().rappelSauvegardeMasque());
    // The setting in memory changes with the click, but the store is written later, so its key has
    // to be waited for.
    ASSERT_TRUE(test::attendre([&] { return mt.preferences.valeurs.contains(QStringLiteral("rappel_sauvegarde_masque")); }));
    EXPECT_TRUE(mt.preferences.valeurs.value(QStringLiteral("rappel_sauvegarde_masque")).toBool());
    // The quit reminder's box switches it off elsewhere; turning it back on here.
    reglages().definirRappelSauvegardeMasque(false);
    EXPECT_TRUE(rappel->isChecked());
    reglages().definirRappelSauvegardeMasque(true);
    EXPECT_FALSE(rappel->isChecked());
}

// --- Backup buttons --------------------------------------------------------------------------

TEST_F(EcranReglages, BoutonsDeSauvegardeOuvrentLeursConfirmations) {
    creer();
    QTest::mouseClick(enfant<QPushButton>("boutonSauvegarder"), Qt::LeftButton);
    // The dialog may open after the click has returned, so the test waits for it before taking the
    // first one.
    ASSERT_TRUE(test::attendre([&] { return !Dialogue::ouverts(vue.get()).isEmpty(); }));
    auto* d = qobject_cast<DialogueActions*>(Dialogue::ouverts(vue.get()).first());
    // The label holds the text after its spaces were made non-breaking for the language, so the
    // catalogue's text goes through the same function before the comparison.
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("messageDialogue"))->text(),
              l10n::espacesInsecables(catalogueActif().catalogue().sauvegardeConseil(), catalogueActif().langue()));
    // The first button only closes this dialog. In the restore dialog below, the second button is
    // the one that goes on to the selector.
    QTest::mouseClick(d->bouton(0), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return Dialogue::ouverts(vue.get()).isEmpty(); }));

    QTest::mouseClick(enfant<QPushButton>("boutonRestaurer"), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return !Dialogue::ouverts(vue.get()).isEmpty(); }));
    d = qobject_cast<DialogueActions*>(Dialogue::ouverts(vue.get()).first());
    // As laid out: in French the signs keep to their word.
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("messageDialogue"))->text(),
              l10n::espacesInsecables(catalogueActif().catalogue().restaurerAvertissement(), catalogueActif().langue()));
    // The open dialog cancelled: nothing is said.
    QTest::mouseClick(d->bouton(1), Qt::LeftButton);
    // The calls are counted over the whole test, so a call made from the backup dialog as well
    // would bring the count to two.
    ASSERT_TRUE(test::attendre([&] { return mt.selecteur.appels.size() == 1; }));
    // Pending events are handled first, so that a notification posted late would be seen by the
    // next check.
    test::traiterEnAttente();
    EXPECT_TRUE(texteNotificationCourante(vue.get()).isEmpty());
    EXPECT_TRUE(mt.selecteur.appels.size() == 1);
}

// --- Update block ------------------------------------------------------------------------------

TEST_F(EcranReglages, VerificationEnCours) {
    creer();
    SectionMaj* maj = vue->sectionMaj();
    EXPECT_EQ(enfant<QLabel>("versionInstallee")->text(), QStringLiteral("Version installée : 1.1"));
    EXPECT_FALSE(visible("resultatMaj"));
    QPushButton* bouton = maj->boutonVerifier();
    QTest::mouseClick(bouton, Qt::LeftButton);
    // The fake has been called once and has not answered, so the block stays in its waiting state
    // for the checks that follow.
    EXPECT_EQ(verifications, 1);
    EXPECT_TRUE(maj->enCours());
    EXPECT_FALSE(bouton->isEnabled());
    EXPECT_TRUE(visible("indicateurProgression"));
    // Disabled while it runs: a second check cannot start.
    maj->verifier();
    // The direct call just above does not go through the button, so the section itself has to
    // refuse it; this click then tries the disabled button. Neither may reach the fake.
    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_EQ(verifications, 1);
    // The answer ends the waiting state at once: the button works again and the progress indicator
    // is gone, with no event loop in between.
    finVerification(MajAJour{});
    EXPECT_FALSE(maj->enCours());
    EXPECT_TRUE(bouton->isEnabled());
    EXPECT_FALSE(visible("indicateurProgression"));
}

// One result of the check and the line it must produce. The name becomes the end of the test's
// name, so it is kept to plain letters.
struct CasMaj {
    const char* nom;
    ResultatMaj resultat;
    const char* texteVisible;    // object name of the line shown
    const char* texteAttenduFr;  // its text
};

// Inherits the screen and the fake check, and adds one CasMaj for each run.
class EtatsMaj : public EcranReglages, public ::testing::WithParamInterface<CasMaj> {};

TEST_P(EtatsMaj, AfficheLeResultat) {
    const CasMaj& c = GetParam();
    creer();
    vue->sectionMaj()->verifier();
    finVerification(c.resultat);
    EXPECT_TRUE(visible("resultatMaj"));
    for (const char* nom : {"texteMajAJour", "texteMajErreur", "texteMajDisponible"}) {
        // The line expected must exist and the other two must not: for "Erreur", texteMajErreur is
        // found while texteMajAJour and texteMajDisponible are null.
        EXPECT_EQ(enfant<QLabel>(nom) != nullptr, std::string(nom) == c.texteVisible) << nom;
    }
    auto* ligne = enfant<QLabel>(c.texteVisible);
    ASSERT_NE(ligne, nullptr);
    EXPECT_EQ(ligne->text(), QString::fromUtf8(c.texteAttenduFr));
    // A version comes from outside the program, so its line must be plain text. With "2.0
    // <b>beta</b>" the tags are shown as typed and nothing turns bold.
    EXPECT_EQ(ligne->textFormat(), Qt::PlainText);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EtatsMaj,
    ::testing::Values(
        CasMaj{"AJour", MajAJour{}, "texteMajAJour", "Vous avez la dernière version."},
        CasMaj{"Erreur", MajErreur{}, "texteMajErreur", "Impossible de vérifier les mises à jour pour le moment."},
        CasMaj{"Disponible",
               MajDisponible{QStringLiteral("2.0 <b>beta</b>"), QStringLiteral("https://exemple.fr/telecharger"),
                             std::nullopt},
               "texteMajDisponible", "Version 2.0 <b>beta</b> disponible."}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(EcranReglages, NouvelleVersionNotesEtTelechargement) {
    creer();
    vue->sectionMaj()->verifier();
    finVerification(MajDisponible{QStringLiteral("1.2"), QStringLiteral("https://exemple.fr/page"),
                                  QStringLiteral("<img src=x onerror=alert(1)> Corrections\n& nouveautés")});
    auto* notes = enfant<QLabel>("notesMaj");
    ASSERT_NE(notes, nullptr);
    // The notes hold a tag, a line break and an ampersand, and the label must give all three back
    // unchanged, without reading them as markup.
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);
    EXPECT_EQ(notes->text(), QStringLiteral("<img src=x onerror=alert(1)> Corrections\n& nouveautés"));
    QTest::mouseClick(enfant<QPushButton>("boutonTelechargerMaj"), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return !mt.urls.ouvertes.isEmpty(); }));
    EXPECT_EQ(mt.urls.ouvertes, QStringList{QStringLiteral("https://exemple.fr/page")});

    // Without notes there is no notes line; an address that is not https is never opened.
    vue->sectionMaj()->verifier();
    // A second result replaces the first one entirely, so the notes line drawn for 1.2 has to be
    // gone.
    finVerification(MajDisponible{QStringLiteral("1.3"), QStringLiteral("file:///etc/passwd"), std::nullopt});
    EXPECT_EQ(enfant<QLabel>("notesMaj"), nullptr);
    QTest::mouseClick(enfant<QPushButton>("boutonTelechargerMaj"), Qt::LeftButton);
    // Lets a late opening happen before the count. The list still holds the address opened
    // earlier, so one entry means nothing was added.
    test::traiterEnAttente();
    EXPECT_EQ(mt.urls.ouvertes.size(), 1);
}

TEST_F(EcranReglages, ResultatRedessineDansLaNouvelleLangue) {
    creer();
    vue->sectionMaj()->verifier();
    finVerification(MajAJour{});
    // The result arrived before the language changed and is not sent again, so the section must
    // remember it to draw its line in English.
    catalogueActif().appliquer(QStringLiteral("en"));
    EXPECT_EQ(enfant<QLabel>("texteMajAJour")->text(), QStringLiteral("You have the latest version."));
    EXPECT_EQ(enfant<QLabel>("versionInstallee")->text(), QStringLiteral("Installed version: 1.1"));
    EXPECT_EQ(enfant<QPushButton>("boutonSauvegarder")->text(), QStringLiteral("Back up"));
    EXPECT_EQ(puce(QStringLiteral("systeme"))->text(), QStringLiteral("System"));
}

TEST_F(EcranReglages, ReponseApresLaFinDeLEcran) {
    creer();
    vue->sectionMaj()->verifier();
    // The check is still running when the view is destroyed, and the fixture keeps its completion.
    // Calling it afterwards must not touch the deleted section.
    vue.reset();
    finVerification(MajErreur{});  // nothing left to draw on, nothing happens
    SUCCEED();
}

// --- Pictures -----------------------------------------------------------------------------------

class CapturesReglages : public EcranReglages, public ::testing::WithParamInterface<const char*> {};

// Saves four pictures per language: at rest, while checking, with a new version and a
// notification, and narrow with the error line. Each save is good only if it returns an empty
// list.
TEST_P(CapturesReglages, EnregistrerLesImages) {
    const QString langue = QString::fromLatin1(GetParam());
    reglages().definirLanguePourCetteSession(langue);
    catalogueActif().appliquer(langue);
    QDir().mkpath(QStringLiteral("captures"));
    creer();
    vue->resize(1100, 760);
    test::traiterEnAttente();
    EXPECT_EQ(peinture::enregistrer(vue.get(), QStringLiteral("captures/reglages_%1.png").arg(langue)), QStringList());

    // The check is left unanswered until its picture is saved, which keeps the progress indicator
    // in view.
    vue->sectionMaj()->verifier();
    test::traiterEnAttente();
    EXPECT_EQ(peinture::enregistrer(vue.get(), QStringLiteral("captures/reglages_verification_%1.png").arg(langue)), QStringList());
    finVerification(MajDisponible{QStringLiteral("1.2"), QStringLiteral("https://exemple.fr/page"),
                                  QStringLiteral("• Corrections\n• Export plus rapide")});
    afficherNotification(vue.get(), catalogueActif().catalogue().sauvegardeReussie());
    test::traiterEnAttente();
    EXPECT_EQ(peinture::enregistrer(vue.get(), QStringLiteral("captures/reglages_maj_%1.png").arg(langue)), QStringList());
    // Taken away so that it does not cover part of the narrow picture.
    retirerNotificationCourante(vue.get());

    vue->sectionMaj()->verifier();
    finVerification(MajErreur{});
    vue->resize(420, 760);  // narrow: chips and buttons wrap
    test::traiterEnAttente();
    EXPECT_EQ(peinture::enregistrer(vue.get(), QStringLiteral("captures/reglages_etroit_%1.png").arg(langue)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Langues, CapturesReglages, ::testing::Values("fr", "en"));

}  // namespace
