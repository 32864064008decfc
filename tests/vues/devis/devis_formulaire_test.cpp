// The quote form as a dialog over a real practice file: how it opens in its three modes, the status
// field and what depends on it, the checks run by the save button, the payments block, the
// specialist selector and the acts field.
#include "vues/devis_outils.h"

#include "config.h"
#include "services/format.h"
#include "vues/devis/choix_patient.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/formulaire_devis_champs.h"
#include "vues/actes/selecteur_actes.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSemaphore>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

using namespace test_devis;

// Shared ground for the tests below, plain and parameterized. Each test opens a form through
// ouvrir(), acts on its widgets, then reads the widgets, etat(), the file, or the results that the
// closing callback has stored in resultats.
class FormulaireDevisTest : public EnvironnementDevis {
protected:
    void TearDown() override {
        // The payments hook is set by a free function, not on a form, so it would outlive the test
        // that set it. One test installs a lambda holding references to its own local variables;
        // replacing it here keeps a later click from reaching variables that are gone.
        definirOuverturePaiementsDevis({});
        EnvironnementDevis::TearDown();
    }

    // Opens the form and waits for its lists.
    FormulaireDevis* ouvrir(ParametresFormulaireDevis p = {}) {
        // Each opening starts from an empty list, so a test that opens several forms in turn sees
        // only the result of the last one.
        resultats.clear();
        // The form is held by a QPointer because it may be destroyed while the wait below runs;
        // the wait then ends too, and the method returns null. A test that expects its form to
        // close must likewise keep the returned value in a QPointer, since a plain pointer would
        // dangle.
        QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(fenetre.get(), *base, std::move(p), [this](std::optional<bool> r) {
            resultats.push_back(r);
        });
        // EXPECT and not ASSERT: the fatal macros of GoogleTest return without a value, which a
        // function with a result cannot do. The test therefore goes on after a timeout and has to
        // check the form itself.
        EXPECT_TRUE(attendre([&] { return !f || !f->enCours(); })) << "lists never arrived";
        return f;
    }

    qint64 compterDevis() { return nombre("table_devis"); }

    // What closing callbacks gave since the last ouvrir(): false for the Cancel button and the
    // close icon, an empty optional for Escape and for a click outside the card. The two kinds
    // must stay distinct.
    std::vector<std::optional<bool>> resultats;
};

TEST_F(FormulaireDevisTest, AttendSesListesPuisMontreLeFormulaire) {
    // Hold the worker so the lists cannot arrive before the form is first shown.
    auto verrou = std::make_shared<QSemaphore>(0);
    // The semaphore starts at 0, so acquire() blocks the worker until the release() below. The
    // lambda shares its ownership, which keeps it alive for as long as the worker needs it. No
    // ASSERT may come between this line and release(): leaving the test there would keep the
    // worker blocked.
    base->executer([verrou](Connexion&) { verrou->acquire(); });
    QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(fenetre.get(), *base, {}, {});
    EXPECT_TRUE(f->enCours());  // the progress indicator first
    EXPECT_TRUE(f->etat().chargement);
    verrou->release();
    ASSERT_TRUE(attendre([&] { return !f->enCours(); }));
    EXPECT_FALSE(f->etat().chargement);
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("New quote"));
}

TEST_F(FormulaireDevisTest, ListeIlliseeGardeLIndicateurMaisSeFermeParEchap) {
    // Dropping the table makes the specialist list unreadable while the other tables stay as they
    // were, so one failed list is enough to keep the form waiting.
    brut->exec("DROP TABLE table_correspondants;");
    // Opened directly and not through ouvrir(), whose wait for the lists could not succeed here
    // and would itself fail the test.
    QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(fenetre.get(), *base, {}, [this](std::optional<bool> r) {
        resultats.push_back(r);
    });
    laisserPasser();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->enCours());
    EXPECT_TRUE(f->etat().chargement);
    // Escape has to work while the form is still loading, or the user would be stuck behind the
    // progress indicator. It counts as a dismissal, so the callback gets an empty optional and not
    // false.
    f->surEchap();
    ASSERT_TRUE(attendreSansDialogue());
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_FALSE(resultats[0].has_value());
}

TEST_F(FormulaireDevisTest, NouveauDevisPatientLibre) {
    creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir();
    ChoixPatient* choix = f->choixPatient();
    // Without an imposed patient the search field shows and the fixed name is hidden; the next
    // test checks the reverse. The patient created above must not be picked by default, hence the
    // empty text.
    EXPECT_TRUE(choix->champRecherche()->isVisible());
    EXPECT_FALSE(choix->patientFixe()->isVisible());
    EXPECT_TRUE(choix->champRecherche()->texte().isEmpty());
    EXPECT_FALSE(f->champProvenance()->valeur());
    EXPECT_FALSE(f->champDateRdv()->valeur());
    EXPECT_TRUE(f->champMontant()->texte().isEmpty());
    EXPECT_TRUE(f->champCout()->texte().isEmpty());
    EXPECT_TRUE(f->champTemps()->texte().isEmpty());
    EXPECT_TRUE(f->champActes()->libellesAffiches().isEmpty());
    EXPECT_EQ(f->champActes()->findChild<QLabel*>(QStringLiteral("aucunActe"))->text(),
              QStringLiteral("No procedure selected"));
    EXPECT_EQ(f->champStatut()->liste()->currentText(), QStringLiteral("Pending"));
    EXPECT_FALSE(f->champMontantAccepte()->isVisible());
    EXPECT_FALSE(f->champPartiel()->isVisible());
    EXPECT_FALSE(f->champDateAccord()->isVisible());
    // Row 0 of the drop-down is the placeholder, so specialists start at row 1 and index 0 means
    // that none is chosen.
    EXPECT_EQ(f->champCorrespondant()->liste()->currentIndex(), 0);
    EXPECT_EQ(f->champCorrespondant()->liste()->currentText(), QStringLiteral("Choose"));
    EXPECT_TRUE(f->champCommentaires()->texte().isEmpty());
    EXPECT_FALSE(f->blocPaiements()->isVisible());
    QStringList statuts;
    for (int i = 0; i < f->champStatut()->liste()->count(); ++i) statuts << f->champStatut()->liste()->itemText(i);
    // The comparison covers the order of the statuses as well as their texts, and would also catch
    // an extra or a missing entry.
    EXPECT_EQ(statuts, (QStringList{"Pending", "Accepted in full", "Partially accepted", "Declined"}));
}

TEST_F(FormulaireDevisTest, NouveauDevisPatientImpose) {
    // A first patient with another provenance is there so that taking the first row, instead of
    // looking up the imposed id, would show a wrong name and a wrong provenance.
    creerPatient(QStringLiteral("Autre"), QStringLiteral("Patient"), QStringLiteral("internet"));
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("siteWeb"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    EXPECT_FALSE(f->choixPatient()->champRecherche()->isVisible());
    EXPECT_TRUE(f->choixPatient()->patientFixe()->isVisible());
    EXPECT_EQ(f->choixPatient()->patientFixe()->texte(), QStringLiteral("Dupont Jean"));
    EXPECT_EQ(f->champProvenance()->valeur(), Provenance::siteWeb);
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("New quote"));
}

TEST_F(FormulaireDevisTest, PatientImposeAbsentMontreUnTiret) {
    // No patient is created, so id 999 matches nothing. The form still opens, with a dash in place
    // of the name and no provenance.
    FormulaireDevis* f = ouvrir({.patientImpose = 999});
    EXPECT_EQ(f->choixPatient()->patientFixe()->texte(), QStringLiteral("—"));
    EXPECT_FALSE(f->champProvenance()->valeur());
}

TEST_F(FormulaireDevisTest, EditionMontreLeDevisStocke) {
    const qint64 patient = creerPatient(QStringLiteral("Martin"), QStringLiteral("Éloïse"), QStringLiteral("recommandation"));
    attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Alpha")));
    const qint64 specialiste = attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Bêta")));
    attendreFutur(base->ajouterActe(QStringLiteral("Couronne")));
    Devis d;
    // This quote is never written to the file, so the form can only show the copy it is given. The
    // next test covers the other case, where a stored row takes over from the copy.
    d.id = 77;
    d.patientId = patient;
    d.dateRdv = minuit(2024, 3, 12);
    d.montantDevis = 123456;
    // A stored cost or duration of 0 shows as an empty field, not as "0", as the checks on
    // champCout and champTemps further down expect.
    d.coutElements = 0;
    d.tempsEstimeMin = 0;
    // "Ancien libellé" is no longer in the act list: it still shows and stays.
    d.actes = QStringLiteral("Couronne;Ancien libellé;Autre");
    d.correspondantId = specialiste;
    d.dateRdvCorrespondant = minuit(2024, 4, 2);
    d.dateAccord = minuit(2024, 3, 20);
    // One centime under the quote amount, 123455 against 123456, is the narrowest gap that still
    // has to read as partially accepted. An equal or higher amount would read as accepted in full.
    d.montantAccepte = 123455;
    d.commentaires = QStringLiteral("Ligne 1\nLigne 2");
    FormulaireDevis* f = ouvrir({.devis = d});
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Edit quote"));
    EXPECT_EQ(f->choixPatient()->patientFixe()->texte(), QStringLiteral("Martin Éloïse"));
    EXPECT_EQ(f->champProvenance()->valeur(), Provenance::recommandation);
    EXPECT_EQ(f->champDateRdv()->valeur(), d.dateRdv);
    // Amounts are held in whole centimes and shown in euros with a decimal comma and grouped
    // thousands: 123456 becomes 1 234,56.
    EXPECT_EQ(f->champMontant()->texte(), QStringLiteral("1 234,56"));
    EXPECT_TRUE(f->champCout()->texte().isEmpty());
    EXPECT_TRUE(f->champTemps()->texte().isEmpty());
    // The display order is not the stored one. Labels are sorted, but "Autre" comes last even
    // though it would sort before "Couronne". The label missing from the act list takes its place
    // among the others.
    EXPECT_EQ(f->champActes()->libellesAffiches(), (QStringList{"Ancien libellé", "Couronne", "Autre"}));
    // The status is not stored in the quote: the form works it out from the two amounts, here
    // 123455 accepted out of 123456.
    EXPECT_EQ(f->champStatut()->liste()->currentText(), QStringLiteral("Partially accepted"));
    EXPECT_TRUE(f->champPartiel()->isVisible());
    EXPECT_EQ(f->champPartiel()->texte(), QStringLiteral("1 234,55"));
    EXPECT_EQ(f->champDateAccord()->valeur(), d.dateAccord);
    EXPECT_EQ(f->champCorrespondant()->liste()->currentText(), QStringLiteral("Dr Bêta"));
    EXPECT_EQ(f->champDateRdvCorrespondant()->valeur(), d.dateRdvCorrespondant);
    EXPECT_EQ(f->champCommentaires()->texte(), d.commentaires);
}

// A quote opened from a list that has not caught up with a write yet (a hidden screen shown
// again) shows what the file holds, not the list's copy.
TEST_F(FormulaireDevisTest, EditionMontreLeDevisCommeLeFichierLeTient) {
    const qint64 patient = creerPatient(QStringLiteral("Martin"), QStringLiteral("Éloïse"), QStringLiteral("recommandation"));
    // The row is written first so that it has a real id; the copy made below repeats its values as
    // a list would have read them.
    TableDevisCompanion ligne;
    ligne.patientId = patient;
    ligne.montantDevis = 100000;
    ligne.commentaires = QStringLiteral("avant");
    const qint64 id = attendreFutur(base->creerDevis(ligne));
    Devis copie;
    copie.id = id;
    copie.patientId = patient;
    copie.montantDevis = 100000;
    copie.commentaires = QStringLiteral("avant");
    // The file moves on while the copy stays behind: 250000 against 100000 for the amount, another
    // comment, and an agreement date that the copy lacks altogether.
    TableDevisCompanion changement;
    changement.montantDevis = 250000;
    changement.commentaires = QStringLiteral("après");
    changement.dateAccord = minuit(2024, 3, 20);
    attendreFutur(base->majDevis(id, changement));
    FormulaireDevis* f = ouvrir({.devis = copie});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->champMontant()->texte(), QStringLiteral("2 500,00"));
    EXPECT_EQ(f->champCommentaires()->texte(), QStringLiteral("après"));
    EXPECT_EQ(f->champDateAccord()->valeur(), std::optional<QDateTime>(minuit(2024, 3, 20)));
    // The quote held in the form's state is replaced as well, not just the texts shown. Otherwise
    // the fields and the state would disagree about the quote being edited.
    EXPECT_EQ(f->etat().devis->montantDevis, 250000);
}

TEST_F(FormulaireDevisTest, AccepteAuDessusDuMontantMontreLeMontantDuDevis) {
    Devis d;
    d.id = 1;
    d.patientId = creerPatient(QStringLiteral("A"), QStringLiteral("B"));
    d.montantDevis = 100000;
    // 150000 accepted for a quote of 100000: anything at or above the quote amount counts as
    // accepted in full, and the field then shows the quote's 100000, not the stored 150000.
    d.montantAccepte = 150000;
    FormulaireDevis* f = ouvrir({.devis = d});
    EXPECT_EQ(f->champStatut()->liste()->currentText(), QStringLiteral("Accepted in full"));
    EXPECT_TRUE(f->champMontantAccepte()->isVisible());
    EXPECT_EQ(f->champMontantAccepte()->texte(), formaterCentimesEntier(100000));
    EXPECT_EQ(f->champMontantAccepte()->libelle(), QStringLiteral("Accepted amount (€)"));
}

TEST_F(FormulaireDevisTest, StatutEtCeQuiEnDepend) {
    FormulaireDevis* f = ouvrir();
    QComboBox* statut = f->champStatut()->liste();

    choisirEntree(statut, positionDe(StatutDevis::accepte));
    EXPECT_TRUE(f->champMontantAccepte()->isVisible());
    EXPECT_TRUE(f->champDateAccord()->isVisible());
    EXPECT_FALSE(f->champPartiel()->isVisible());
    // The accepted amount is computed from the amount field, and an empty field counts as 0
    // centimes.
    EXPECT_EQ(f->champMontantAccepte()->texte(), formaterCentimesEntier(0));  // empty amount: 0
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("1234,5"));
    EXPECT_EQ(f->champMontant()->texte(), QStringLiteral("1 234,5"));
    // Read straight after the typing, with no save and no new status: 1234,5 is 1234 euros and 50
    // centimes, so 123450.
    EXPECT_EQ(f->champMontantAccepte()->texte(), formaterCentimesEntier(123450));  // follows the typing

    choisirEntree(statut, positionDe(StatutDevis::partiel));
    EXPECT_TRUE(f->champPartiel()->isVisible());
    EXPECT_FALSE(f->champMontantAccepte()->isVisible());
    EXPECT_TRUE(test::aLeFocus(f->champPartiel()->edition()));  // the focus goes to the partial amount
    // This amount and the date below are entered while their fields show, then hidden by the
    // changes of status that follow. They are the values expected back once the partial status
    // returns.
    QTest::keyClicks(f->champPartiel()->edition(), QStringLiteral("1000"));
    choisirJour(f->champDateAccord(), QDate(2024, 5, 6));
    EXPECT_EQ(f->champDateAccord()->valeur(), minuit(2024, 5, 6));

    // Hidden values stay and come back.
    choisirEntree(statut, positionDe(StatutDevis::accepte));
    // Pending is the one status that hides the date along with both amounts, so passing through it
    // puts each of the entered values out of sight before they are checked again.
    choisirEntree(statut, positionDe(StatutDevis::enAttente));
    EXPECT_FALSE(f->champDateAccord()->isVisible());
    EXPECT_FALSE(f->champPartiel()->isVisible());
    choisirEntree(statut, positionDe(StatutDevis::partiel));
    EXPECT_EQ(f->champPartiel()->texte(), QStringLiteral("1 000"));
    EXPECT_EQ(f->champDateAccord()->valeur(), minuit(2024, 5, 6));

    choisirEntree(statut, positionDe(StatutDevis::refuse));
    // A declined quote still has a date to record, so the date field stays visible while both
    // amount fields go.
    EXPECT_TRUE(f->champDateAccord()->isVisible());
    EXPECT_FALSE(f->champPartiel()->isVisible() || f->champMontantAccepte()->isVisible());
}

// One row of the table of save checks. The texts are typed as a user would, so an empty one leaves
// its field empty. The name becomes part of the test's name and may hold only letters, digits and
// underscores.
struct CasVerification {
    const char* nom;
    const char* montant;
    const char* partiel;
    bool ecrit;
    // Read only when nothing is to be written. Any text other than the marker stands for the
    // message that asks for a positive amount.
    const char* message;  // "" when none; "%inferieur" for the message with the typed amount
};

// Adding the parameter interface to the common fixture gives TEST_P its GetParam() and keeps
// ouvrir() and the counters at hand.
class VerificationPartielForm : public FormulaireDevisTest, public ::testing::WithParamInterface<CasVerification> {};

TEST_P(VerificationPartielForm, BloqueOuLaisseEnregistrer) {
    const CasVerification& c = GetParam();
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    // The patient is imposed so that the patient check passes and the partial amount alone decides
    // whether the quote is saved.
    QPointer<FormulaireDevis> f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champMontant()->edition(), QString::fromUtf8(c.montant));
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::partiel));
    QTest::keyClicks(f->champPartiel()->edition(), QString::fromUtf8(c.partiel));
    // Nothing is checked while typing.
    EXPECT_TRUE(f->champPartiel()->erreur().isEmpty());
    f->boutonEnregistrer()->click();
    if (c.ecrit) {
        // A successful save closes and destroys the form, which empties the QPointer. The row is
        // counted only after that, as the write does not finish within the click.
        ASSERT_TRUE(attendre([&] { return !f; }));
        EXPECT_EQ(compterDevis(), 1);
        return;
    }
    // Nothing signals that a save was held back, so the test lets pending work run first; a
    // wrongly started save would then show up in the row count.
    laisserPasser();
    ASSERT_TRUE(f);
    EXPECT_EQ(compterDevis(), 0);
    const AppLocalizations en(QStringLiteral("en"));
    // The expected text repeats the quote amount as the form reads it, so an empty amount gives
    // the message with 0 and not with a blank.
    const QString attendu = QString::fromUtf8(c.message) == QLatin1String("%inferieur")
                                ? en.montantPartielInferieur(formaterCentimesEntier(centimesOuZero(QString::fromUtf8(c.montant))))
                                : en.montantPartielPositif();
    EXPECT_EQ(f->champPartiel()->erreur(), attendu);
    // The button has to be usable again after a refusal, or the user could not save once the
    // amount is corrected.
    EXPECT_TRUE(f->boutonEnregistrer()->isEnabled());
}

// The partial amount must be above 0 and strictly below the quote amount. 1 centime out of 100 is
// saved; 100 out of 100 is not lower; 500 against an empty amount, read as 0, is not lower either;
// an empty partial amount against 10000 is 0, so not positive.
INSTANTIATE_TEST_SUITE_P(Cas, VerificationPartielForm,
                         ::testing::Values(CasVerification{"unCentime", "1,00", "0,01", true, ""},
                                           CasVerification{"egal", "1,00", "1,00", false, "%inferieur"},
                                           CasVerification{"montantVide", "", "5", false, "%inferieur"},
                                           CasVerification{"partielVide", "100", "", false, "positif"}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(FormulaireDevisTest, PartielIgnoreHorsStatutPartiel) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir({.patientImpose = id});
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::partiel));
    // The partial amount was left empty, which would block the save under the partial status. Once
    // the status is declined, that hidden field must not be checked any more.
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::refuse));
    f->boutonEnregistrer()->click();
    ASSERT_TRUE(attendre([&] { return !f; }));
    test::calmer(*base);
    // A declined quote is stored with an accepted amount of 0. The value is read with SQL on the
    // file, so what the form shows has no part in the check.
    EXPECT_EQ(brut->valeur("SELECT montant_accepte FROM table_devis"), "0");
}

TEST_F(FormulaireDevisTest, PatientRequisEtNomsRequis) {
    creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir();
    f->boutonEnregistrer()->click();
    laisserPasser();
    // In search mode only the search field gets the message. The name fields are hidden then, and
    // an error on them would be one the user cannot see.
    EXPECT_EQ(f->choixPatient()->champRecherche()->erreur(), QStringLiteral("This field is required"));
    EXPECT_TRUE(f->choixPatient()->champNom()->erreur().isEmpty());

    f->choixPatient()->boutonNouveauPatient()->click();
    // Two spaces are typed to check that a name made of blanks alone is refused just like an empty
    // one.
    QTest::keyClicks(f->choixPatient()->champPrenom()->edition(), QStringLiteral("  "));
    f->boutonEnregistrer()->click();
    laisserPasser();
    EXPECT_EQ(f->choixPatient()->champNom()->erreur(), QStringLiteral("This field is required"));
    EXPECT_EQ(f->choixPatient()->champPrenom()->erreur(), QStringLiteral("This field is required"));
    // The patient is created along with the quote, so a refused save must leave the table with the
    // single patient made at the start of the test.
    EXPECT_EQ(nombre("table_patients"), 1);
    EXPECT_EQ(compterDevis(), 0);
    ASSERT_TRUE(f);
}

// A message stays only while it is true: it goes as soon as the field (or the amount its check
// reads) is corrected, before the next save; a field that had none gets none while typing.
TEST_F(FormulaireDevisTest, UnMessageDErreurPartDesQueLeChampEstBon) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir();
    f->choixPatient()->boutonNouveauPatient()->click();
    f->boutonEnregistrer()->click();
    laisserPasser();
    ChampTexte* nom = f->choixPatient()->champNom();
    ChampTexte* prenom = f->choixPatient()->champPrenom();
    ASSERT_EQ(nom->erreur(), QStringLiteral("This field is required"));
    QTest::keyClicks(nom->edition(), QStringLiteral("Martin"));
    // The button is not pressed again: correcting the field is enough. The message may take a
    // moment to go, hence the wait, limited to one second.
    EXPECT_TRUE(attendre([&] { return nom->erreur().isEmpty(); }, 1000)) << "the name is there: its message must go";
    EXPECT_EQ(prenom->erreur(), QStringLiteral("This field is required")) << "the first name is still empty";
    // What was typed is thrown away through the question Escape asks.
    f->surEchap();
    // value(0) gives null instead of failing when no dialog is open, and the cast gives null for a
    // dialog of another type, so the ASSERT below covers both cases before the button is used.
    auto* question = qobject_cast<DialogueActions*>(Dialogue::ouverts(f->window()).value(0));
    ASSERT_TRUE(question && question->property("dialogue").toString() == QStringLiteral("abandonnerSaisie"));
    // Button 1 is the one that gives up the typed text; the form closes together with the
    // question, which the wait for no dialog confirms.
    question->bouton(1)->click();
    ASSERT_TRUE(attendreSansDialogue());

    f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("2500"));
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::partiel));
    QTest::keyClicks(f->champPartiel()->edition(), QStringLiteral("3000"));
    f->boutonEnregistrer()->click();
    laisserPasser();
    ASSERT_FALSE(f->champPartiel()->erreur().isEmpty());
    // Still too high after one more digit: the message stays.
    QTest::keyClick(f->champPartiel()->edition(), Qt::Key_Backspace);
    QTest::keyClicks(f->champPartiel()->edition(), QStringLiteral("1"));
    laisserPasser();
    EXPECT_FALSE(f->champPartiel()->erreur().isEmpty());
    // A larger quote amount makes the same partial amount fine.
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("0"));
    EXPECT_TRUE(attendre([&] { return f->champPartiel()->erreur().isEmpty(); }, 1000));
    EXPECT_EQ(compterDevis(), 0) << "nothing is saved until the save button";
}

// The wheel over a closed drop-down scrolls the form and leaves the choice alone, with or without
// the keyboard focus.
TEST_F(FormulaireDevisTest, MoletteSurUneListeSansFocusFaitDefilerLeFormulaire) {
    // A low window is needed to give the form something to scroll; the ASSERT on the scroll bar's
    // maximum makes sure of it, as the test would prove nothing otherwise.
    fenetre->resize(1000, 560);
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir({.patientImpose = id});
    QComboBox* statut = f->champStatut()->liste();
    // "Partially accepted" still has an entry below it. A drop-down that took a downward notch
    // would move to "Declined", which the checks would see; from the last entry it could not move
    // at all.
    choisirEntree(statut, positionDe(StatutDevis::partiel));
    f->champMontant()->edition()->setFocus();
    QScrollArea* zone = nullptr;
    // Climbs from the drop-down to the nearest scroll area around it, which is the one that should
    // receive the wheel.
    for (QWidget* w = statut->parentWidget(); w && !zone; w = w->parentWidget()) zone = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(zone, nullptr);
    ASSERT_GT(zone->verticalScrollBar()->maximum(), 0) << "the form must be taller than its room";
    auto tourner = [&] {
        const QPointF centre = QPointF(statut->rect().center());
        // One notch of a usual wheel is 120 in the angle delta; the negative sign turns it towards
        // the user, which scrolls down.
        QWheelEvent e(centre, statut->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // As the window system delivers it: only such a wheel goes on to the parents when ignored.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(statut, &e);
    };
    const int avant = zone->verticalScrollBar()->value();
    tourner();
    EXPECT_EQ(statut->currentIndex(), positionDe(StatutDevis::partiel));
    EXPECT_TRUE(f->champPartiel()->isVisibleTo(f));
    EXPECT_GT(zone->verticalScrollBar()->value(), avant) << "the wheel scrolls the form";
    EXPECT_FALSE(statut->hasFocus()) << "the wheel gives no focus";

    // Focused, it still leaves the wheel to the form.
    statut->setFocus();
    ASSERT_TRUE(test::aLeFocus(statut));
    // The position is read again because the first notch has already moved the view. There must
    // still be room below for the second notch to show.
    const int ensuite = zone->verticalScrollBar()->value();
    tourner();
    EXPECT_EQ(statut->currentIndex(), positionDe(StatutDevis::partiel));
    EXPECT_GT(zone->verticalScrollBar()->value(), ensuite);
}

TEST_F(FormulaireDevisTest, AnnulerFermerEtClicExterieur) {
    FormulaireDevis* f = ouvrir();
    f->findChild<QPushButton*>(QStringLiteral("annulerFormulaire"))->click();
    ASSERT_TRUE(attendreSansDialogue());
    f = ouvrir();
    f->findChild<QPushButton*>(QStringLiteral("fermerFormulaire"))->click();
    ASSERT_TRUE(attendreSansDialogue());
    // The result of the first form, closed with Cancel, was dropped when the second one opened, so
    // this single false comes from the close icon.
    ASSERT_EQ(resultats, (std::vector<std::optional<bool>>{false}));
    f = ouvrir();
    // The form's parent is the barrier that surrounds the card, and a point 3 pixels from its
    // corner lies outside the card.
    QTest::mouseClick(f->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(attendreSansDialogue());
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_FALSE(resultats[0].has_value());
    EXPECT_EQ(compterDevis(), 0);
}

// Once its lists are in, the form holds the keyboard: letters typed land in its first field, and
// Tab walks its fields instead of reaching the close icon first.
struct CasFocus {
    const char* nom;
    bool patientImpose;
    bool edition;
};

class FocusOuverture : public FormulaireDevisTest, public ::testing::WithParamInterface<CasFocus> {};

TEST_P(FocusOuverture, LePremierChampPrendLeClavier) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    ParametresFormulaireDevis p;
    if (GetParam().patientImpose) p.patientImpose = id;
    if (GetParam().edition) {
        Devis d;
        d.id = 5;
        d.patientId = id;
        d.montantDevis = 1000;
        p.devis = d;
    }
    fenetre->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks below would see nothing without this wait.
    ASSERT_TRUE(attendre([&] { return QApplication::activeWindow() == fenetre.get(); }));
    FormulaireDevis* f = ouvrir(p);
    ASSERT_TRUE(f);
    // The list of fields leaves out the card's title bar and its buttons, so focus on the close
    // icon does not pass for focus on a field.
    auto dansLesChamps = [f](QWidget* w) {
        return w && f->findChild<QWidget*>(QStringLiteral("listeChamps"))->isAncestorOf(w);
    };
    EXPECT_TRUE(attendre([&] { return dansLesChamps(QApplication::focusWidget()); }, 1000))
        << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    // A text field, never a drop-down: one holding the focus would take the wheel meant for the
    // form, and the fixed patient's provenance comes first and is saved as shown.
    QWidget* premier = QApplication::focusWidget();
    EXPECT_EQ(qobject_cast<QComboBox*>(premier), nullptr) << "focus on a drop-down";
    if (GetParam().patientImpose || GetParam().edition) {
        EXPECT_EQ(premier, f->champMontant()->edition())
            << "focus on " << (premier ? premier->objectName().toStdString() : "nothing");
        QComboBox* provenance = f->champProvenance()->liste();
        const int avant = provenance->currentIndex();
        const QPoint centre = provenance->rect().center();
        QWheelEvent cran(centre, provenance->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // Unlike the wheel test above, this event is not marked as coming from the window system:
        // only the drop-down's own reaction is of interest, not the scrolling of the form.
        QApplication::sendEvent(provenance, &cran);
        EXPECT_EQ(provenance->currentIndex(), avant) << "a wheel notch over the form changed the provenance";
        // The drop-down shows the patient's provenance, but the state holds one only when the user
        // has chosen it. A stray notch must not turn the shown value into a choice.
        EXPECT_EQ(f->etat().provenance, std::nullopt);
    }
    if (!GetParam().patientImpose && !GetParam().edition) {
        QLineEdit* recherche = f->choixPatient()->champRecherche()->edition();
        EXPECT_EQ(QApplication::focusWidget(), recherche);
        // The keys go to the window, not to the search field, so they land there only if it truly
        // holds the keyboard.
        for (char c : {'D', 'u', 'p'}) QTest::keyClick(fenetre->windowHandle(), c);
        EXPECT_EQ(recherche->text(), QStringLiteral("Dup"));
    }
    QTest::keyClick(fenetre->windowHandle(), Qt::Key_Tab);
    QWidget* apres = QApplication::focusWidget();
    EXPECT_TRUE(dansLesChamps(apres)) << "Tab went to " << (apres ? apres->objectName().toStdString() : "nothing");
}

// These names contain spaces, which GoogleTest does not accept in a test name, so naming is left
// to ParNom and not to a lambda that returns them unchanged as in the other tables.
INSTANTIATE_TEST_SUITE_P(Cas, FocusOuverture,
                         ::testing::Values(CasFocus{"patient libre", false, false}, CasFocus{"patient impose", true, false},
                                           CasFocus{"edition", false, true}),
                         test_vues::ParNom());

// The accepted amount is used only when a stored quote is edited; a new quote has none, whatever
// the field says.
struct CasPaiements {
    const char* nom;
    bool v2;
    bool edition;
    std::optional<qint64> accepte;
    bool visible;
};

class BlocPaiements : public FormulaireDevisTest, public ::testing::WithParamInterface<CasPaiements> {};

TEST_P(BlocPaiements, SeulementEnV2PourUnDevisAccepte) {
    const CasPaiements& c = GetParam();
    modeV2().definir(c.v2);
    ParametresFormulaireDevis p;
    if (c.edition) {
        Devis d;
        d.id = 3;
        d.patientId = creerPatient(QStringLiteral("A"), QStringLiteral("B"));
        d.montantDevis = 1000;
        d.montantAccepte = c.accepte;
        p.devis = d;
    }
    FormulaireDevis* f = ouvrir(p);
    EXPECT_EQ(f->blocPaiements()->isVisible(), c.visible);
    // Whatever status is chosen in the form: the stored amount decides.
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::enAttente));
    EXPECT_EQ(f->blocPaiements()->isVisible(), c.visible);
}

// The first and third rows hold the same quote with 500 accepted out of 1000 and differ only in
// the switch. An amount of 0 means declined and an empty one pending; neither has payments to
// show.
INSTANTIATE_TEST_SUITE_P(Cas, BlocPaiements,
                         ::testing::Values(CasPaiements{"sansV2", false, true, 500, false},
                                           CasPaiements{"nouveau", true, false, std::nullopt, false},
                                           CasPaiements{"accepte", true, true, 500, true},
                                           CasPaiements{"refuse", true, true, 0, false},
                                           CasPaiements{"enAttente", true, true, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(FormulaireDevisTest, BoutonPaiementsOuvreLeCrochetAvecLeDevisOuvert) {
    modeV2().definir(true);
    const qint64 patient = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    Devis d;
    d.id = 3;
    d.patientId = patient;
    d.montantDevis = 1000;
    d.montantAccepte = 800;
    std::optional<Devis> recu;
    std::optional<Patient> patientRecu;
    definirOuverturePaiementsDevis([&](QWidget* contexte, BaseDeDonnees& b, const Devis& devis, const std::optional<Patient>& p) {
        EXPECT_NE(contexte, nullptr);
        EXPECT_EQ(&b, base.get());
        recu = devis;
        patientRecu = p;
    });
    FormulaireDevis* f = ouvrir({.devis = d});
    // The form now reads 5 euros, so 500 centimes, against 1000 in the opened quote. The whole
    // quote received by the hook is compared below, so passing the edited amount would fail.
    saisir(f->champMontant()->edition(), QStringLiteral("5"));  // the form's changes are not passed
    f->boutonPaiements()->click();
    ASSERT_TRUE(recu);
    EXPECT_EQ(*recu, d);
    ASSERT_TRUE(patientRecu);
    EXPECT_EQ(patientRecu->id, patient);
    // Shown and hidden with the switch.
    modeV2().definir(false);
    EXPECT_FALSE(f->blocPaiements()->isVisible());
}

TEST_F(FormulaireDevisTest, CorrespondantListeEtNouveau) {
    attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Alpha")));
    const qint64 beta = attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Bêta")));
    FormulaireDevis* f = ouvrir();
    QComboBox* liste = f->champCorrespondant()->liste();
    // Two specialists plus the placeholder in row 0, so the second specialist sits in row 2, the
    // one chosen below.
    ASSERT_EQ(liste->count(), 3);
    EXPECT_EQ(liste->itemText(1), QStringLiteral("Dr Alpha"));
    choisirEntree(liste, 2);
    EXPECT_EQ(f->etat().correspondantChoisi, beta);

    f->boutonNouveauCorrespondant()->click();
    EXPECT_TRUE(f->etat().modeNouveauCorrespondant);
    // Going to the new name drops the specialist picked in the list, so the quote cannot hold both
    // a chosen id and a typed name.
    EXPECT_FALSE(f->etat().correspondantChoisi);
    EXPECT_TRUE(f->champNomCorrespondant()->isVisible());
    EXPECT_FALSE(f->champCorrespondant()->isVisible());
    EXPECT_TRUE(test::aLeFocus(f->champNomCorrespondant()->edition()));
    QTest::keyClicks(f->champNomCorrespondant()->edition(), QStringLiteral("Dr Gamma"));

    f->boutonRetourCorrespondants()->click();
    EXPECT_FALSE(f->etat().modeNouveauCorrespondant);
    EXPECT_FALSE(f->etat().correspondantChoisi);  // stays cleared
    EXPECT_EQ(liste->currentIndex(), 0);
    EXPECT_TRUE(f->champCorrespondant()->isVisible());
    EXPECT_EQ(f->etat().texteNouveauCorrespondant, QStringLiteral("Dr Gamma"));  // kept, unused in list mode
    // The typed name stays in the state, but this function gives no name in list mode, so a name
    // the user has turned away from does not become a new specialist.
    EXPECT_FALSE(nomCorrespondantAEnregistrer(f->etat()));
}

TEST_F(FormulaireDevisTest, ActesPucesRetraitEtSelecteur) {
    attendreFutur(base->ajouterActe(QStringLiteral("Couronne")));
    attendreFutur(base->ajouterActe(QStringLiteral("Inlay")));
    Devis d;
    d.id = 4;
    d.patientId = creerPatient(QStringLiteral("A"), QStringLiteral("B"));
    // The second label is not in the act list, so the picker has no row for it and must carry it
    // along by itself.
    d.actes = QStringLiteral("Inlay;Libellé ancien");
    FormulaireDevis* f = ouvrir({.devis = d});
    ChampActes* actes = f->champActes();
    EXPECT_EQ(actes->libellesAffiches(), (QStringList{"Inlay", "Libellé ancien"}));

    // Cancelling the picker keeps the selection.
    f->choisirActes();
    auto* selecteur = dialogueDe<SelecteurActes>();
    ASSERT_NE(selecteur, nullptr);
    EXPECT_EQ(selecteur->selection(), (QStringList{"Inlay", "Libellé ancien"}));
    selecteur->annuler();
    laisserPasser();
    EXPECT_EQ(f->etat().selectionActes, (QStringList{"Inlay", "Libellé ancien"}));

    // Confirming replaces it.
    f->choisirActes();
    selecteur = dialogueDe<SelecteurActes>();
    // The picker loads its list after it opens, and a click before that would hit nothing. Two
    // rows are expected, not three: the old label has none.
    ASSERT_TRUE(attendre([&] { return selecteur->liste()->model()->rowCount() == 2; }));
    QTest::mouseClick(selecteur->liste()->viewport(), Qt::LeftButton, {},
                      selecteur->liste()->visualRect(selecteur->liste()->model()->index(0, 0)).center());
    // Row 0 is "Couronne". A newly ticked act goes to the end of the selection, which keeps the
    // order of choice; only the field sorts the labels for display.
    EXPECT_EQ(selecteur->selection(), (QStringList{"Inlay", "Libellé ancien", "Couronne"}));
    selecteur->valider();
    laisserPasser();
    EXPECT_EQ(f->etat().selectionActes, (QStringList{"Inlay", "Libellé ancien", "Couronne"}));
    EXPECT_EQ(actes->libellesAffiches(), (QStringList{"Couronne", "Inlay", "Libellé ancien"}));

    // The crosses take labels out at once; the last one brings back "No procedure selected".
    for (const char* libelle : {"Inlay", "Couronne", "Libellé ancien"}) {
        // The cross is looked up again for each label, after the previous removal has had time to
        // take effect, so no pointer to a removed chip is kept.
        QPushButton* croix = actes->croixDe(QString::fromUtf8(libelle));
        ASSERT_NE(croix, nullptr) << libelle;
        croix->click();
        laisserPasser();
    }
    EXPECT_TRUE(f->etat().selectionActes.isEmpty());
    EXPECT_TRUE(actes->libellesAffiches().isEmpty());
    EXPECT_TRUE(actes->findChild<QLabel*>(QStringLiteral("aucunActe"))->isVisible());
}

// Whether the middle of `w` lies in the scrolled view of the form's fields.
bool enVue(FormulaireDevis* f, QWidget* w) {
    const QWidget* vue = f->findChild<QScrollArea*>(QStringLiteral("zoneChamps"))->viewport();
    return QRect(vue->mapToGlobal(QPoint(0, 0)), vue->size()).contains(w->mapToGlobal(w->rect().center()));
}

// Used for failure messages only. It accepts null, as there may be no focus widget at all, and
// falls back to the class name for a widget without an object name.
QString nomDe(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// On a window too low for the whole form: Tab from the first field goes down the fields in the
// order they show, each one brought into view, then Cancel and Save; past Save it goes round the
// card, never under the barrier, and Shift+Tab comes back the same way.
TEST_F(FormulaireDevisTest, TabParcourtLaCarteDansLOrdreAffiche) {
    fenetre->resize(1000, 600);
    fenetre->activateWindow();
    ASSERT_TRUE(attendre([&] { return QApplication::activeWindow() == fenetre.get(); }));
    creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir();
    ASSERT_TRUE(f);
    QWidget* liste = f->findChild<QWidget*>(QStringLiteral("listeChamps"));
    auto* annuler = f->findChild<QPushButton*>(QStringLiteral("annulerFormulaire"));
    QPushButton* enregistrer = f->boutonEnregistrer();
    // The walk must start from the field that has the focus at opening; pressing Tab before the
    // lists are in would start from elsewhere.
    ASSERT_TRUE(attendre([&] { return liste->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_GT(f->findChild<QScrollArea*>(QStringLiteral("zoneChamps"))->verticalScrollBar()->maximum(), 0)
        << "the form is not taller than its view";

    QList<QWidget*> parcours;
    // The limit of 40 ends the loop if the focus goes round without meeting Save. The starting
    // field is not recorded, and Save is the last entry when all goes well.
    for (int i = 0; i < 40 && QApplication::focusWidget() != enregistrer; ++i) {
        QTest::keyClick(fenetre->windowHandle(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w && f->isAncestorOf(w)) << "Tab left the card for " << nomDe(w).toStdString();
        parcours << w;
        if (liste->isAncestorOf(w)) EXPECT_TRUE(enVue(f, w)) << nomDe(w).toStdString() << " has the focus out of view";
    }
    ASSERT_EQ(QApplication::focusWidget(), enregistrer) << "40 Tabs never reached Save";
    // Guards the index size() - 2 used just below, which would be out of range on a shorter walk.
    ASSERT_GE(parcours.size(), 3);
    EXPECT_EQ(parcours[parcours.size() - 2], annuler) << "Cancel does not come just before Save";
    EXPECT_TRUE(parcours.contains(f->champActes())) << "the acts field is no Tab stop";
    EXPECT_TRUE(parcours.contains(f->champDateRdv())) << "the appointment date is no Tab stop";
    // Starts far above any field so that the first one always passes the comparison.
    int haut = -1000;
    for (QWidget* w : parcours) {
        if (!liste->isAncestorOf(w)) continue;
        // Side by side (a field and its button) counts as one row.
        const int y = w->mapTo(liste, QPoint(0, 0)).y();
        // A field may begin up to 24 pixels above the lowest one reached so far: with 100 reached,
        // 80 is accepted and 70 is not. The maximum is kept, not the last position, so that
        // several small steps up cannot add up unnoticed.
        EXPECT_GE(y, haut - 24) << nomDe(w).toStdString() << " comes before a field above it";
        haut = qMax(haut, y);
    }

    QTest::keyClick(fenetre->windowHandle(), Qt::Key_Tab);
    QWidget* apres = QApplication::focusWidget();
    // Which widget comes first after Save is left open; it only has to be another one inside the
    // card, so the focus can neither stop on Save nor slip behind the barrier.
    EXPECT_TRUE(apres && f->isAncestorOf(apres) && apres != enregistrer)
        << "past Save the focus went to " << nomDe(apres).toStdString();
    QTest::keyClick(fenetre->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), enregistrer) << "Shift+Tab went to " << nomDe(QApplication::focusWidget()).toStdString();
    QTest::keyClick(fenetre->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), annuler);
}

// The acts field: a button named by its block whose value is its acts; Space, and the tree's press,
// open the picker, and when the picker closes (cancelled or confirmed) the keyboard is back on the
// acts field, in view, not on the form's first field.
TEST_F(FormulaireDevisTest, ChampActesBoutonEtFocusApresLeSelecteur) {
    fenetre->resize(1000, 600);
    fenetre->activateWindow();
    ASSERT_TRUE(attendre([&] { return QApplication::activeWindow() == fenetre.get(); }));
    attendreFutur(base->ajouterActe(QStringLiteral("Couronne")));
    FormulaireDevis* f = ouvrir();
    ASSERT_TRUE(f);
    ChampActes* actes = f->champActes();
    const AppLocalizations l(QStringLiteral("en"));
    // Asked for once and used through both rounds, so the last check reads the value from the same
    // interface after the act has been added.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(actes);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), l.actes());
    EXPECT_EQ(a->text(QAccessible::Value), l.aucunActe());
    ASSERT_NE(a->actionInterface(), nullptr);
    auto* barre = f->findChild<QScrollArea*>(QStringLiteral("zoneChamps"))->verticalScrollBar();

    struct Cas {
        const char* nom;
        bool parLArbre;  // opened by the tree's press rather than Space
        bool valider;
    };
    for (const Cas& c : {Cas{"Space then Escape", false, false}, Cas{"press then confirm", true, true}}) {
        SCOPED_TRACE(c.nom);
        actes->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(actes->hasFocus());
        // Back to the top after the focus is set, as taking the focus may itself have scrolled the
        // view. The form then has to bring the acts field into view again when the picker closes.
        barre->setValue(0);
        if (c.parLArbre) a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        else QTest::keyClick(fenetre->windowHandle(), Qt::Key_Space);
        auto* selecteur = dialogueDe<SelecteurActes>();
        ASSERT_NE(selecteur, nullptr) << "the picker did not open";
        if (c.valider) {
            // The row to click comes from the file and may arrive after the picker has opened, so
            // the click waits for it.
            ASSERT_TRUE(attendre([&] { return selecteur->liste()->model()->rowCount() == 1; }));
            QTest::mouseClick(selecteur->liste()->viewport(), Qt::LeftButton, {},
                              selecteur->liste()->visualRect(selecteur->liste()->model()->index(0, 0)).center());
            selecteur->valider();
        } else {
            // Sent to the window, so it reaches whatever holds the keyboard. It must close the
            // picker alone: the form is used again in the next round.
            QTest::keyClick(fenetre->windowHandle(), Qt::Key_Escape);
        }
        ASSERT_TRUE(attendre([&] { return dialogueDe<SelecteurActes>() == nullptr; }));
        laisserPasser();
        EXPECT_EQ(QApplication::focusWidget(), actes) << "the focus went to " << nomDe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(enVue(f, actes)) << "the acts field has the focus out of view";
    }
    // Only the second round confirmed a choice, so the accessible value changes from the text for
    // no act to the label of the act that was ticked.
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("Couronne"));
}

// A date typed into the appointment field is saved as the same day picked would be; a refused
// text holds the save back, with the field saying why.
TEST_F(FormulaireDevisTest, DateTapeeEnregistreeOuRefusee) {
    fenetre->activateWindow();
    ASSERT_TRUE(attendre([&] { return QApplication::activeWindow() == fenetre.get(); }));
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    ASSERT_TRUE(f);
    // With a patient imposed and an amount given, the date is the only thing left that can hold
    // the save back.
    saisir(f->champMontant()->edition(), QStringLiteral("1200"));
    ChampDate* rdv = f->champDateRdv();
    rdv->setFocus(Qt::TabFocusReason);
    // The focus widget is asked for again at each character, so the text follows the keyboard if
    // the date field hands it to its inner line edit. 31/02/2025 has the right form but names a
    // day that does not exist.
    for (char ch : std::string("31/02/2025")) QTest::keyClick(QApplication::focusWidget(), ch);
    f->boutonEnregistrer()->click();
    laisserPasser();
    EXPECT_EQ(compterDevis(), 0) << "saved past a refused date";
    EXPECT_EQ(rdv->erreur(), AppLocalizations(QStringLiteral("en")).dateSaisieInvalide());
    QLineEdit* saisie = rdv->saisie();
    // The refused text is still in the field, so it is selected first and the new date replaces it
    // instead of being added to it.
    saisie->selectAll();
    QTest::keyClicks(saisie, QStringLiteral("28/02/2025"));
    f->boutonEnregistrer()->click();
    ASSERT_TRUE(attendre([&] { return compterDevis() == 1; }));
    // The file holds the date as seconds since the epoch at midnight of the day, the same value
    // that a day picked in the calendar gives.
    EXPECT_EQ(brut->entier("SELECT date_rdv FROM table_devis"), minuit(2025, 2, 28).toSecsSinceEpoch());
}

}  // namespace
