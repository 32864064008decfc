// The patient list on a real database: its states, title count, search, groupings and bounds,
// the deletes, the record page it opens, the drag of a quote, and its pictures in two languages.
#include "patients_outils_test.h"
#include "vues/echec_lecture_outils.h"

#include "services/format.h"
#include "vues/kit/champs.h"
#include "vues/kit/notifications.h"
#include "vues/patients/defilement_glisse.h"

#include "vues/patients/fiche_patient.h"
#include "vues/devis/dialogue_choix_patient.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_liens.h"
#include "vues/patients/liste_patients_vue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

using namespace test_patients;

namespace {

// Each test has its own database file, window and screen. Patients are usually written first and
// the screen opened next, so that its first delivery already holds them.
class ListePatientsTest : public ::testing::Test {
protected:
    void SetUp() override { langue("en"); }
    // The screen goes before the language is set back, so the change finds no screen left. English
    // is restored because the picture tests switch to another language.
    void TearDown() override {
        ecran.reset();
        langue("en");
    }

    // The writes delivered, and the screen's entries computed from them.
    void calme() {
        // The order matters: a delivery starts the computation of the entries, so waiting for the
        // computation first could end before it had begun. A failed ASSERT leaves this helper
        // alone and the test goes on, and it needs a function returning void.
        calmer(*b);
        if (ecran) {
            ASSERT_TRUE(test::attendre([&] { return !ecran->calculEnCours(); }));
        }
    }

    // The screen is shown at the full size of the window because clicks and row rectangles need a
    // laid-out view. On return the first delivery has been computed, so a test can read titles and
    // lines at once. Calling it again would replace the screen.
    ListePatients& ouvrir() {
        ecran = std::make_unique<ListePatients>(*b, &f.fenetre);
        ecran->setGeometry(f.fenetre.rect());
        ecran->show();
        calme();
        return *ecran;
    }

    // Entries as text: "# label" for a header, "devis <amount cents>" for a row, "vide".
    QStringList lignes() const {
        // Reads the model and not the painted view, so rows scrolled out of sight are included.
        // Header texts leave out the count.
        QStringList t;
        for (const EntreePatients& e : ecran->vue()->modele()->entrees()) {
            if (e.genre == GenreEntree::entete) t << QStringLiteral("# ") + e.libelle;
            else if (e.genre == GenreEntree::devis) t << QStringLiteral("devis %1").arg(e.devis->montantDevis);
            else t << QStringLiteral("vide");
        }
        return t;
    }

    // Gives the first match, or -1 when the text is absent, which is why the tests give each quote
    // a different amount.
    int ligneDe(const QString& texte) const { return int(lignes().indexOf(texte)); }
    // The rectangle is in viewport coordinates and moves with the scroll bar: take it after
    // scrolling, not before.
    QRect rectLigne(int ligne) const {
        return ecran->vue()->visualRect(ecran->vue()->modele()->index(ligne));
    }
    // An item view receives its mouse events on the viewport, so the click is sent there and uses
    // the same coordinates as rectLigne().
    void cliquerVue(const QPoint& point) {
        QTest::mouseClick(ecran->vue()->viewport(), Qt::LeftButton, {}, point);
    }

    // Members are destroyed in reverse order: the screen, then the window that is its parent, then
    // the database it refers to. Moving the database below the others would leave them a dead
    // reference.
    test::BaseTemporaire b;
    Fenetre f;
    std::unique_ptr<ListePatients> ecran;
};

}  // namespace

TEST_F(ListePatientsTest, AvantLaPremiereLivraisonLeTitreSeulEtLattente) {
    // Built by hand instead of through ouvrir(), which would wait for the first delivery. No event
    // may be processed before the two checks below, as they look at the state that delivery ends.
    ecran = std::make_unique<ListePatients>(*b, &f.fenetre);
    EXPECT_EQ(ecran->titre(), u"Patients"_qs);
    EXPECT_EQ(ecran->etat(), ListePatients::Etat::attente);
    calme();
    // A count of zero is shown once it is known, which sets it apart from the bare title of the
    // waiting state.
    EXPECT_EQ(ecran->titre(), u"Patients (0)"_qs);
}

TEST_F(ListePatientsTest, SansPatientLAccueilQuelsQueSoientRechercheEtClassement) {
    ListePatients& e = ouvrir();
    EXPECT_EQ(e.etat(), ListePatients::Etat::accueil);
    // The welcome depends on there being no patient at all, so neither a search without result nor
    // the change of grouping may replace it with an empty list.
    e.champRecherche()->setText(u"xyz"_qs);
    e.interrupteurJour()->click();
    EXPECT_EQ(e.etat(), ListePatients::Etat::accueil);
    EXPECT_EQ(e.titre(), u"Patients (0)"_qs);
}

TEST_F(ListePatientsTest, RechercheEtCompteDuTitre) {
    patient(*b, u"ÉLOI"_qs, u"Marc"_qs);
    patient(*b, u"Martin"_qs, u"Eloïse"_qs);
    patient(*b, u"Bloin"_qs, u"Paul"_qs);
    ListePatients& e = ouvrir();
    EXPECT_EQ(e.titre(), u"Patients (3)"_qs);
    // The checks follow directly, with no wait: a typed search updates the title and the lines
    // before setText() returns.
    e.champRecherche()->setText(u"  Élo "_qs);
    EXPECT_EQ(e.titre(), u"Patients (2)"_qs);
    // ÉLOI comes after Martin because an accented first letter sorts after z.
    EXPECT_EQ(lignes(), (QStringList{u"# Martin Eloïse"_qs, u"vide"_qs, u"# ÉLOI Marc"_qs, u"vide"_qs}));
    // All three patients have these letters inside a name and none has them at its start, so the
    // count falls to zero.
    e.champRecherche()->setText(u"loi"_qs);
    EXPECT_EQ(e.titre(), u"Patients (0)"_qs);
    EXPECT_EQ(e.texteAucuneEntree(), u"No results."_qs);
}

TEST_F(ListePatientsTest, UneLectureEchoueeGardeLaListeEtReessayerRelit) {
    patient(*b, u"Martin"_qs, u"Eloïse"_qs);
    patient(*b, u"Bloin"_qs, u"Paul"_qs);
    ListePatients& e = ouvrir();
    ASSERT_EQ(e.titre(), u"Patients (2)"_qs);
    // The two patients already read must stay on screen, in the list state, while reading fails.
    // Bloin is deleted in the meantime, so the title can reach 1 only if retrying really reads the
    // table again.
    test_vues::verifierEchecLecture(
        *b, &e, "table_patients",
        [&] { return e.titre() == u"Patients (2)"_qs && e.etat() == ListePatients::Etat::liste; },
        "DELETE FROM table_patients_cachee WHERE nom = 'Bloin'", [&] { return e.titre() == u"Patients (1)"_qs; });
}

TEST_F(ListePatientsTest, LeCompteSuitLaRechercheMemeSansDevisDansLeClassementParJour) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    patient(*b, u"Dupuis"_qs, u"Anne"_qs);
    // The only quote belongs to Durand, whom "dupu" rejects, so no day is left to show while the
    // title still counts Dupuis.
    devis(*b, p, {.rdv = dateLocale(2024, 5, 2, 10)});
    ListePatients& e = ouvrir();
    e.interrupteurJour()->click();
    e.champRecherche()->setText(u"dupu"_qs);
    // Dupuis has no quote: absent from the day grouping, still counted.
    EXPECT_EQ(e.titre(), u"Patients (1)"_qs);
    EXPECT_TRUE(lignes().isEmpty());
    EXPECT_EQ(e.texteAucuneEntree(), u"No results."_qs);
}

TEST_F(ListePatientsTest, BornesParLeSelecteurAppuiLongEtClassementParPatient) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p, {.montant = 100, .rdv = dateLocale(2024, 5, 2, 10)});
    devis(*b, p, {.montant = 200, .rdv = dateLocale(2024, 5, 9, 10)});
    devis(*b, p, {.montant = 300});
    ListePatients& e = ouvrir();
    // The argument false selects the button of the lower bound, the one that writes bornes().min.
    // It shows in the day grouping alone.
    EXPECT_FALSE(e.boutonBorne(false)->isVisibleTo(&e));
    e.interrupteurJour()->click();
    ASSERT_TRUE(e.boutonBorne(false)->isVisibleTo(&e));
    EXPECT_EQ(lignes().size(), 6);  // three groups, the undated one last

    // A tap opens the picker at today; choosing a day sets the bound.
    e.boutonBorne(false)->click();
    // The guard keeps a picker that failed to open from being followed as a null pointer, and the
    // next line then reports it.
    auto* calendrier = f.dialogue() ? f.dialogue()->findChild<QCalendarWidget*>() : nullptr;
    ASSERT_NE(calendrier, nullptr);
    EXPECT_EQ(calendrier->selectedDate(), QDate::currentDate());
    calendrier->setSelectedDate(QDate(2024, 5, 9));
    f.dialogue()->findChild<QPushButton*>(u"validerDate"_qs)->click();
    // The chosen day is stored as its local midnight, so an appointment at 10:00 on that same day
    // is inside the bound.
    EXPECT_EQ(e.bornes().min, dateLocale(2024, 5, 9));
    EXPECT_EQ(e.boutonBorne(false)->text(), u"Appointment from 09/05/2024"_qs);
    // The quote of 2 May lies before the bound, and the undated one disappears as soon as a bound
    // exists. One header and one row remain.
    EXPECT_EQ(lignes(), (QStringList{u"# Thursday, May 9, 2024"_qs, u"devis 200"_qs}));

    // The bound stays while the patient grouping shows, without effect there.
    e.interrupteurJour()->click();
    EXPECT_FALSE(e.boutonBorne(false)->isVisibleTo(&e));
    // One header and the three quotes of Durand: the bound of 9 May hides nothing in this
    // grouping.
    EXPECT_EQ(lignes().size(), 4);
    e.interrupteurJour()->click();
    // Back in the day grouping the stored bound applies again without being chosen a second time.
    EXPECT_EQ(lignes().size(), 2);

    // A cancelled picker changes nothing; a long press clears the bound.
    e.boutonBorne(false)->click();
    ASSERT_NE(f.dialogue(), nullptr);
    f.dialogue()->findChild<QPushButton*>(u"annulerDate"_qs)->click();
    EXPECT_EQ(e.bornes().min, dateLocale(2024, 5, 9));
    QWidget* bouton = e.boutonBorne(false);
    QTest::mousePress(bouton, Qt::LeftButton, {}, bouton->rect().center());
    // The delay makes QTest wait 900 milliseconds before the release, with events still running,
    // so the long press is recognised while the button is held. The release that follows must not
    // count as a tap, or the picker would open over the cleared bound.
    QTest::mouseRelease(bouton, Qt::LeftButton, {}, bouton->rect().center(), 900);
    EXPECT_EQ(f.dialogue(), nullptr);
    EXPECT_FALSE(e.bornes().min.has_value());
    EXPECT_EQ(e.boutonBorne(false)->text(), u"Appointment from"_qs);
    // Clearing the bound brings everything back, the undated group included: three headers and
    // three rows.
    EXPECT_EQ(lignes().size(), 6);
}

TEST_F(ListePatientsTest, ListeVideDuClassementParJourSelonLaRecherche) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    // This appointment lies before the bound set below, so the day grouping is empty although the
    // database holds a patient and a quote.
    devis(*b, p, {.rdv = dateLocale(2020, 1, 1)});
    ListePatients& e = ouvrir();
    e.interrupteurJour()->click();
    e.boutonBorne(false)->click();
    f.dialogue()->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2021, 1, 1));
    f.dialogue()->findChild<QPushButton*>(u"validerDate"_qs)->click();
    // The text depends only on whether something is typed in the search. A bound that hides every
    // quote does not change it.
    EXPECT_EQ(e.texteAucuneEntree(), u"No patients yet."_qs);
    e.champRecherche()->setText(u"   "_qs);  // spaces: everybody passes, but the search is typed
    EXPECT_EQ(e.texteAucuneEntree(), u"No results."_qs);
}

TEST_F(ListePatientsTest, SupprimerUnPatientDepuisSonEnteteJusquALAccueil) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p);
    ListePatients& e = ouvrir();
    const QRect r = rectLigne(ligneDe(u"# Durand Paul"_qs));
    // The bin is painted inside the header row and is not a widget. Its place comes from the same
    // geometry helper, applied to the row's rectangle, so the click follows the layout.
    const QRect corbeille = geometrie_patients::boutonSupprimer(r);

    // Dismissed by a click outside: nothing deleted.
    cliquerVue(corbeille.center());
    ASSERT_NE(f.dialogue(), nullptr);
    EXPECT_EQ(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text(),
              u"Delete Durand Paul and all their quotes? This action cannot be undone."_qs);
    f.dialogue()->surClicExterieur();
    calme();
    // Nothing was deleted, so the row has not moved and its rectangle serves for the second click
    // too.
    EXPECT_EQ(ecran->titre(), u"Patients (1)"_qs);

    cliquerVue(corbeille.center());
    // Button 1 confirms and button 0 cancels in these dialogs.
    f.boutonDialogue(1)->click();
    calme();
    // Looks into the file itself, beside the screen, and finds that the patient's quotes went with
    // the patient.
    test::Brut brut(b.chemin);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis"), 0);
    EXPECT_EQ(e.etat(), ListePatients::Etat::accueil);
}

// A deletion the file refuses says so in the window and deletes nothing.
TEST_F(ListePatientsTest, SuppressionRefuseeDitPourquoi) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p);
    // The trigger aborts every deletion from the patients table, so the statement fails inside the
    // file as a real refusal would.
    test::Brut(b.chemin).exec("CREATE TRIGGER refus BEFORE DELETE ON table_patients BEGIN SELECT RAISE(ABORT, 'refus'); END;");
    ouvrir();
    cliquerVue(geometrie_patients::boutonSupprimer(rectLigne(ligneDe(u"# Durand Paul"_qs))).center());
    ASSERT_NE(f.dialogue(), nullptr);
    f.boutonDialogue(1)->click();
    // The refusal comes back after the click has returned, so the notification has to be waited
    // for.
    ASSERT_TRUE(test::attendre([&] { return !texteNotificationCourante(&f.fenetre).isEmpty(); }));
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), u"The change could not be saved."_qs);
    calme();
    EXPECT_EQ(ecran->titre(), u"Patients (1)"_qs);
    // The quote is still there as well: a refused deletion of the patient must not remove part of
    // the data.
    EXPECT_EQ(test::Brut(b.chemin).entier("SELECT COUNT(*) FROM table_devis"), 1);
}

TEST_F(ListePatientsTest, SupprimerUnDevisParLeMenuDeSaLigne) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p, {.montant = 111});
    devis(*b, p, {.montant = 222});
    ListePatients& e = ouvrir();
    const QRect r = rectLigne(ligneDe(u"devis 111"_qs));
    // The menu does not block: the click returns with the menu open, and the next line finds it as
    // a child of the view.
    cliquerVue(geometrie_patients::colonnes(r, false).menu.center());
    auto* menu = e.vue()->findChild<QMenu*>(u"menuDevis"_qs);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), u"Edit"_qs);
    EXPECT_EQ(menu->actions()[1]->text(), u"Move quote"_qs);
    EXPECT_EQ(menu->actions()[2]->text(), u"Delete"_qs);
    // Triggering the action is enough for the question to be up on the next line, and nothing is
    // deleted until its button 1 is pressed.
    menu->actions()[2]->trigger();
    EXPECT_EQ(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text(),
              u"Delete this quote? This action cannot be undone."_qs);
    f.boutonDialogue(1)->click();
    calme();
    EXPECT_EQ(lignes(), (QStringList{u"# Durand Paul"_qs, u"devis 222"_qs}));
}

TEST_F(ListePatientsTest, UnClicSurLEnteteOuvreLaFicheParDessusLaFenetre) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    ListePatients& e = ouvrir();
    e.vue()->verticalScrollBar()->setValue(0);
    // Row 0 is a header here. Its middle opens the record, while the bin drawn in the same row has
    // its own area and its own effect.
    cliquerVue(rectLigne(0).center());
    // The record is looked for under the window and must cover it completely, so it lies over the
    // list without replacing it.
    auto* fiche = f.fenetre.findChild<FichePatient*>();
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->patientId(), p);
    EXPECT_EQ(fiche->geometry(), f.fenetre.rect());
    calme();
    EXPECT_EQ(fiche->titre(), u"Durand Paul"_qs);
    fiche->boutonRetour()->click();
    // A widget given to deleteLater() goes only when its deferred event is delivered, so the event
    // is sent explicitly before looking for the record again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.fenetre.findChild<FichePatient*>(), nullptr);
    // The list underneath was kept, with its state, and needs no new delivery.
    EXPECT_EQ(e.etat(), ListePatients::Etat::liste);
}

TEST_F(ListePatientsTest, LaListeSuitLesEcrituresEtGardeSonDefilement) {
    // The number is padded to two digits, Nom00 to Nom59, so that sorting by text follows the
    // numbers.
    for (int i = 0; i < 60; ++i) patient(*b, QStringLiteral("Nom%1").arg(i, 2, 10, QLatin1Char('0')), u"x"_qs);
    ListePatients& e = ouvrir();
    QScrollBar* barre = e.vue()->verticalScrollBar();
    // The view lays its rows out on a later turn of the event loop.
    ASSERT_TRUE(test::attendre([&] { return barre->maximum() > 400; }));
    barre->setValue(400);
    // Zzz sorts last, so its rows are added below the visible part and the same offset still shows
    // the same patients.
    patient(*b, u"Zzz"_qs, u"dernier"_qs);
    calme();
    EXPECT_TRUE(test::attendre([&] { return e.titre() == u"Patients (61)"_qs; }));
    // The view may still have layout work queued after the title changes. It is run first, so that
    // a late reset of the scroll bar would be caught.
    test::traiterEnAttente();
    EXPECT_EQ(barre->value(), 400);
}

TEST_F(ListePatientsTest, UneRechercheTapeePendantLeCalculDUneLivraisonLEmporte) {
    patient(*b, u"Durand"_qs, u"Paul"_qs);
    patient(*b, u"Martin"_qs, u"Lucie"_qs);
    patient(*b, u"Moreau"_qs, u"Élodie"_qs);
    ListePatients& e = ouvrir();
    std::optional<Resultat<ListePartagee<GroupePatient>>> livraison;
    // A second observer obtains a genuine delivery for the test to hand over itself. It is
    // declared after the variable it fills, so it is destroyed first and its callback never writes
    // to a dead variable.
    Abonnement espion = b->observerPatientsAvecDevis(nullptr, [&](const auto& r) { livraison = r; });
    ASSERT_TRUE(test::attendre([&] { return livraison.has_value(); }));
    // The delivery's entries are computed for an empty search; "m" is typed before they arrive.
    e.surLivraison(*livraison);
    EXPECT_TRUE(e.calculEnCours());
    e.champRecherche()->setText(u"m"_qs);
    ASSERT_TRUE(test::attendre([&] { return !e.calculEnCours(); }));
    test::traiterEnAttente();
    // The late result was computed for an empty search and contains Durand. Applied as it stands,
    // it would bring Durand back under a search for "m".
    EXPECT_EQ(lignes(), (QStringList{u"# Martin Lucie"_qs, u"vide"_qs, u"# Moreau Élodie"_qs, u"vide"_qs}));
    EXPECT_EQ(e.titre(), u"Patients (2)"_qs);
}

// The new patient button opens the form in creation mode, so edition() is false.
TEST_F(ListePatientsTest, NouveauPatientOuvreLeFormulaireVide) {
    ListePatients& e = ouvrir();
    e.boutonNouveauPatient()->click();
    auto* form = qobject_cast<FormulairePatient*>(f.dialogue());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->edition());
}

TEST_F(ListePatientsTest, NouveauDevisOuvreLeFormulaireDeDevis) {
    ListePatients& e = ouvrir();
    // The button is enabled on an empty database: no patient has to exist before the quote form
    // opens.
    ASSERT_TRUE(e.boutonNouveauDevis()->isEnabled());
    e.boutonNouveauDevis()->click();
    EXPECT_NE(qobject_cast<FormulaireDevis*>(f.dialogue()), nullptr);
    calme();
}

TEST_F(ListePatientsTest, ImportApresSonExplicationSeulementSurOuiEtEcranAffiche) {
    int imports = 0;
    // The import is replaced by a counter for the whole program. The function refers to a local
    // variable, so it must be taken out again before the test ends, as the last line does.
    installerImportPatients([&](QWidget*, BaseDeDonnees&, std::function<void()> fin) {
        ++imports;
        fin();
    });
    ListePatients& e = ouvrir();
    e.lancerImport();
    ASSERT_NE(f.dialogue(), nullptr);
    EXPECT_EQ(f.boutonDialogue(1)->text(), u"Import"_qs);
    // Refusing and clicking outside both leave the counter at zero: only the confirming button
    // starts the import.
    f.boutonDialogue(0)->click();
    EXPECT_EQ(imports, 0);
    e.lancerImport();
    f.dialogue()->surClicExterieur();
    EXPECT_EQ(imports, 0);
    e.lancerImport();
    f.boutonDialogue(1)->click();
    EXPECT_EQ(imports, 1);
    e.lancerImport();
    e.hide();  // another section was chosen meanwhile
    // The question outlives the screen's being hidden, so visibility is tested again at the
    // answer. The count stays at 1 even though the user agreed.
    f.boutonDialogue(1)->click();
    EXPECT_EQ(imports, 1);
    installerImportPatients({});
}

// --- Dragging a quote --------------------------------------------------------------------------

TEST_F(ListePatientsTest, GlisserSurSonPropreEnteteNeSurligneRienEtNeFaitRien) {
    const qint64 a = patient(*b, u"Alpha"_qs, u"A"_qs);
    const qint64 z = patient(*b, u"Zulu"_qs, u"Z"_qs);
    devis(*b, a, {.montant = 111});
    devis(*b, z, {.montant = 222});
    ListePatients& e = ouvrir();
    QWidget* vue = e.vue()->viewport();
    const QPoint depart = rectLigne(ligneDe(u"devis 111"_qs)).center();
    const QPoint propre = rectLigne(ligneDe(u"# Alpha A"_qs)).center();
    const QPoint autre = rectLigne(ligneDe(u"# Zulu Z"_qs)).center();

    QTest::mousePress(vue, Qt::LeftButton, {}, depart);
    // The move is built by hand so that it states the held button: a move has no button of its
    // own, and the left one is listed among those pressed. Twenty pixels are enough to turn the
    // press into a drag.
    QMouseEvent bouge(QEvent::MouseMove, QPointF(depart + QPoint(0, -20)), vue->mapToGlobal(QPointF(depart + QPoint(0, -20))),
                      Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vue, &bouge);
    ASSERT_TRUE(e.vue()->glisseEnCours());
    // The preview that follows the pointer is looked for under the window and not under the list.
    EXPECT_NE(f.fenetre.findChild<QWidget*>(u"apercuDevis"_qs), nullptr);
    auto survoler = [&](const QPoint& point) {
        QMouseEvent m(QEvent::MouseMove, QPointF(point), vue->mapToGlobal(QPointF(point)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vue, &m);
    };
    survoler(propre);
    // Zero means that no patient is highlighted. The quote's own header is not a target, since
    // dropping there would change nothing.
    EXPECT_EQ(e.vue()->modele()->patientSurvole(), 0);
    survoler(autre);
    EXPECT_EQ(e.vue()->modele()->patientSurvole(), z);
    // Coming back from Zulu must also remove the highlight, or the release below could be taken as
    // a drop on the last target.
    survoler(propre);
    QTest::mouseRelease(vue, Qt::LeftButton, {}, propre);
    EXPECT_FALSE(e.vue()->glisseEnCours());
    EXPECT_EQ(f.dialogue(), nullptr);
    // Zero again means none: the release ends the drag even when it leads to nothing.
    EXPECT_EQ(e.vue()->modele()->devisGlisse(), 0);
}

TEST_F(ListePatientsTest, DeposerSurUnAutreEnteteDemandeEtDeplace) {
    const qint64 a = patient(*b, u"Alpha"_qs, u"A"_qs);
    const qint64 z = patient(*b, u"Zulu"_qs, u"Z"_qs);
    devis(*b, a, {.montant = 111});
    devis(*b, a, {.montant = 333});
    ListePatients& e = ouvrir();
    QWidget* vue = e.vue()->viewport();
    const QPoint depart = rectLigne(ligneDe(u"devis 111"_qs)).center();
    const QPoint cible = rectLigne(ligneDe(u"# Zulu Z"_qs)).center();
    QTest::mousePress(vue, Qt::LeftButton, {}, depart);
    // Two moves are needed: the first, 12 pixels from the press, starts the drag, and the second
    // brings it over the target. The release alone would be read as a click.
    for (const QPoint& point : {depart + QPoint(0, 12), cible}) {
        QMouseEvent m(QEvent::MouseMove, QPointF(point), vue->mapToGlobal(QPointF(point)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vue, &m);
    }
    QTest::mouseRelease(vue, Qt::LeftButton, {}, cible);
    ASSERT_NE(f.dialogue(), nullptr);
    EXPECT_EQ(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text(), u"Move this quote from Alpha A to Zulu Z?"_qs);
    // The drop only asks. The quote changes patient after this answer, and the patient_id read
    // from the file below confirms it.
    f.boutonDialogue(1)->click();
    calme();
    EXPECT_EQ(lignes(), (QStringList{u"# Alpha A"_qs, u"devis 333"_qs, u"# Zulu Z"_qs, u"devis 111"_qs}));
    test::Brut brut(b.chemin);
    EXPECT_EQ(brut.entier("SELECT patient_id FROM table_devis WHERE montant_devis = 111"), z);
}

// Without the mouse: the row's menu opened with the Menu key, "Move quote", the patient found by the
// quote form's search with keys (never the quote's own patient), then the drop's own question, the
// move in the file and its undo.
TEST_F(ListePatientsTest, DeplacerUnDevisParLeMenuDeSaLigne) {
    const qint64 a = patient(*b, u"Alpha"_qs, u"Anne"_qs);
    const qint64 z = patient(*b, u"Zulu"_qs, u"Zoé"_qs);
    patient(*b, u"Zubiri"_qs, u"Ana"_qs);
    devis(*b, a, {.montant = 111});
    devis(*b, a, {.montant = 333});
    ListePatients& e = ouvrir();
    VueListePatients* vue = e.vue();
    // Key events follow the focus, and a widget has it only in an active window, so the window is
    // activated and waited for first.
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &f.fenetre; }));
    vue->setFocus();
    vue->setCurrentIndex(vue->modele()->index(ligneDe(u"devis 111"_qs)));
    QTest::keyClick(vue, Qt::Key_Menu);
    QMenu* menu = nullptr;
    // Menus opened earlier may remain as hidden children of the view, so the visible one is kept
    // and not the first found.
    for (auto* m : vue->findChildren<QMenu*>(u"menuDevis"_qs))
        if (m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    // No action is selected when the menu opens: the first Down reaches Edit and the second Move
    // quote.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), menu->actions()[1]);
    QTest::keyClick(menu, Qt::Key_Return);

    auto* choix = qobject_cast<DialogueChoixPatient*>(f.dialogue());
    ASSERT_NE(choix, nullptr) << "Move quote opened no patient choice";
    ASSERT_TRUE(test::attendre([&] { return choix->chargee(); }));
    QLineEdit* recherche = choix->champRecherche()->edition();
    // The offscreen platform leaves no window active once a pop-up menu has gone (a window manager
    // gives it back): the window is brought to the front again, as on a desktop.
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &f.fenetre; }));
    ASSERT_TRUE(test::attendre([&] { return recherche->hasFocus(); })) << "the search does not have the keyboard";
    // "alp" begins Alpha and nobody else, so an empty result shows that the quote's present
    // patient is left out of the choice.
    QTest::keyClicks(QApplication::focusWidget(), u"alp"_qs);
    EXPECT_TRUE(choix->patientsSuggeres().isEmpty()) << "the quote's own patient is offered";
    EXPECT_TRUE(choix->texteAucunPatient()->isVisible());
    recherche->clear();
    QTest::keyClicks(QApplication::focusWidget(), u"zu"_qs);
    // Both Zubiri and Zulu begin with "zu". In order of name Zulu is second, the one two Downs
    // must reach.
    ASSERT_EQ(choix->patientsSuggeres().size(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Copied before Return, because the choice closes and its suggestions may no longer be read
    // after that.
    const Patient vise = choix->patientsSuggeres()[1];
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // The old pointer is compared and never followed, as the dialog it names may already be
    // destroyed.
    ASSERT_TRUE(test::attendre([&] { return f.dialogue() && f.dialogue() != choix; })) << "no question after the choice";
    EXPECT_EQ(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text(),
              u"Move this quote from Alpha Anne to %1?"_qs.arg(nomAffiche(vise)));
    ASSERT_EQ(vise.id, z) << "Down, Down did not reach the second suggestion";
    // Return goes to whatever has the focus, so this also checks that the question opens with the
    // keyboard on its confirming button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    calme();
    test::Brut brut(b.chemin);
    EXPECT_EQ(brut.entier("SELECT patient_id FROM table_devis WHERE montant_devis = 111"), z);
    EXPECT_EQ(lignes(), (QStringList{u"# Alpha Anne"_qs, u"devis 333"_qs, u"# Zubiri Ana"_qs, u"vide"_qs, u"# Zulu Zoé"_qs,
                                     u"devis 111"_qs}));
    // Several notifications may exist at once, so the button actually shown is taken.
    QPushButton* annuler = nullptr;
    for (auto* bouton : f.fenetre.findChildren<QPushButton*>(u"actionNotification"_qs))
        if (bouton->isVisibleTo(&f.fenetre)) annuler = bouton;
    ASSERT_NE(annuler, nullptr) << "no undo";
    annuler->click();
    // The undo is written after the click returns, so the file is read repeatedly until the quote
    // is back with its first patient.
    ASSERT_TRUE(test::attendre([&] { return brut.entier("SELECT patient_id FROM table_devis WHERE montant_devis = 111") == a; }));
}

// The speed law: nothing before the band, a creep inside it, faster the further past the edge and
// only by that distance (held still, the pace stays), the ceiling at the end of the room, whatever
// room the screen leaves.
TEST(DefilementGlisse, LoiDeVitesse) {
    using namespace defilement_glisse;
    for (int place : {8, 60, 200, 800}) {
        SCOPED_TRACE(place);
        // The distance past the edge at which the speed reaches its ceiling, derived from the room
        // the screen leaves. Distances are negative inside the view, zero on the edge and positive
        // outside.
        const int c = course(place);
        EXPECT_EQ(vitesse(-kBande - 10, c), 0);
        EXPECT_EQ(vitesse(-kBande, c), 0);
        // These must rise strictly for the comparison below to make sense: the band has to be
        // wider than 21 pixels, and c at least 8 so that c / 8 is above zero.
        const std::vector<int> distances = {-kBande + 1, -20, -10, 0, c / 8, c / 4, c / 2, c};
        for (std::size_t i = 1; i < distances.size(); ++i)
            EXPECT_GT(vitesse(distances[i], c), vitesse(distances[i - 1], c)) << distances[i];
        EXPECT_LT(vitesse(-kBande + 1, c), 200) << "a header near the edge can still be reached";
        EXPECT_LE(vitesse(0, c), 1000);
        EXPECT_DOUBLE_EQ(vitesse(c, c), kPlafond);
        // Past the end of the room the speed is held at the ceiling and does not go on growing.
        EXPECT_DOUBLE_EQ(vitesse(c + 50, c), kPlafond);

        // Carried across 10,000 patients with four quotes each (a header and its rows, 44 pixels
        // each), the pointer held where it stands: the far end in seconds at the end of the room.
        auto duree = [c](int distance) {
            // 10,000 patients with five rows of 44 pixels make 2,200,000 pixels to cross.
            const double total = 10'000.0 * 5 * 44;
            double fait = 0, t = 0;
            // Advances in steps of a hundredth of a second. The limit of 600 seconds ends the loop
            // even for a speed of zero.
            while (fait < total && t < 600) {
                fait += vitesse(distance, c) * 0.01;
                t += 0.01;
            }
            return t;
        };
        // Under 5 seconds for 2,200,000 pixels asks for more than 440,000 pixels per second. The
        // next check asks for the opposite inside the band: over 60 seconds, so less than about
        // 36,700.
        EXPECT_LT(duree(c), 5.0) << "at the end of the room";
        EXPECT_GT(duree(-20), 60.0) << "inside the band it creeps";
    }
}

// A quote held past the bottom edge of a long list carries it to its end without another move of
// the pointer, and drops there on a header as usual.
TEST_F(ListePatientsTest, GlisseTenuAuDelaDuBordDefileJusquAuBout) {
    // All rows go in through one transaction, written directly instead of through 3000 separate
    // calls. Patient i gets one quote of amount 1000 + i, so "devis 1000" belongs to Nom0000 and
    // the last patient is Nom1499.
    attendreFutur(b->executer([](Connexion& cx) {
        cx.transaction([&] {
            for (int i = 0; i < 1500; ++i) {
                cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, ?)")
                    .lier({QStringLiteral("Nom%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("P")})
                    .executer();
                cx.requete("INSERT INTO table_devis (patient_id, montant_devis, actes, commentaires) VALUES (?, ?, '', '')")
                    .lier({cx.dernierIdInsere(), qint64(1000 + i)})
                    .executer();
            }
        });
        return 0;
    }));
    ListePatients& e = ouvrir();
    QWidget* vue = e.vue()->viewport();
    QScrollBar* barre = e.vue()->verticalScrollBar();
    // The rows are in; the scroll bar spans them once the list has laid them out, a turn of the
    // event loop later.
    ASSERT_TRUE(test::attendre([&] { return barre->maximum() > 100'000; })) << barre->maximum();
    const QPoint depart = rectLigne(ligneDe(u"devis 1000"_qs)).center();
    auto bouger = [&](const QPoint& point) {
        QMouseEvent m(QEvent::MouseMove, QPointF(point), vue->mapToGlobal(QPointF(point)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vue, &m);
    };
    QTest::mousePress(vue, Qt::LeftButton, {}, depart);
    bouger(depart + QPoint(0, 12));
    ASSERT_TRUE(e.vue()->glisseEnCours());
    // Same column, 100 pixels below the viewport. The view still receives the move because the
    // press began inside it.
    const QPoint dehors(depart.x(), vue->height() + 100);
    bouger(dehors);
    // No other move is sent: the scrolling has to continue by itself while the wait runs the event
    // loop, within 8 seconds.
    EXPECT_TRUE(test::attendre([&] { return barre->value() == barre->maximum(); }, 8000))
        << "held 100 pixels past the edge, the list went " << barre->value() << " of " << barre->maximum();

    // Back onto the last patient's header: it is the drop target, and the dialog names it.
    const QPoint cible = rectLigne(ligneDe(u"# Nom1499 P"_qs)).center();
    bouger(cible);
    // Returning inside the view must not carry the list away from under the pointer before the
    // release.
    EXPECT_EQ(barre->value(), barre->maximum());
    QTest::mouseRelease(vue, Qt::LeftButton, {}, cible);
    ASSERT_NE(f.dialogue(), nullptr);
    EXPECT_TRUE(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text().startsWith(
        u"Move this quote from Nom0000 P to Nom1499 P?"_qs));
}

TEST_F(ListePatientsTest, UnClicSansMouvementOuvreLeDevisSansGlisser) {
    const qint64 a = patient(*b, u"Alpha"_qs, u"A"_qs);
    devis(*b, a, {.montant = 111});
    std::optional<DemandeFormulaireDevis> demande;
    // The request is recorded in place of opening a form. The default is put back straight after
    // the click, so the function does not outlive the variable it refers to.
    installerFormulaireDevis([&](QWidget*, BaseDeDonnees&, const DemandeFormulaireDevis& d) { demande = d; });
    ListePatients& e = ouvrir();
    cliquerVue(rectLigne(ligneDe(u"devis 111"_qs)).center());
    installerFormulaireDevis(formulaireDevisParDefaut());
    // Press and release at one point stay a click: the drag begins only with movement.
    EXPECT_FALSE(e.vue()->glisseEnCours());
    ASSERT_TRUE(demande.has_value());
    ASSERT_TRUE(demande->devis.has_value());
    EXPECT_EQ(demande->devis->montantDevis, 111);
    // Opening an existing quote imposes no patient on the form.
    EXPECT_FALSE(demande->patientImpose.has_value());
}

// From the keyboard: Enter opens what a click opens, the menu key and Shift+F10 open the row's menu.
TEST_F(ListePatientsTest, AuClavierEntreeOuvreEtLaToucheMenuOuvreLeMenu) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p, {.montant = 111});
    std::optional<DemandeFormulaireDevis> demande;
    installerFormulaireDevis([&](QWidget*, BaseDeDonnees&, const DemandeFormulaireDevis& d) { demande = d; });
    ListePatients& e = ouvrir();
    VueListePatients* vue = e.vue();
    vue->setFocus();
    vue->setCurrentIndex(vue->modele()->index(ligneDe(u"devis 111"_qs)));
    // Return is tried here on a quote and the keypad's Enter further down on a header, so both
    // keys and both kinds of row are covered.
    QTest::keyClick(vue, Qt::Key_Return);
    installerFormulaireDevis(formulaireDevisParDefaut());
    ASSERT_TRUE(demande.has_value() && demande->devis.has_value());
    EXPECT_EQ(demande->devis->montantDevis, 111);

    // Both ways of asking for a context menu must give the same three actions on the row that is
    // still current.
    for (auto [touche, modificateurs] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        QTest::keyClick(vue, touche, modificateurs);
        QMenu* menu = nullptr;
        for (auto* m : vue->findChildren<QMenu*>(u"menuDevis"_qs))
            if (m->isVisible()) menu = m;
        ASSERT_NE(menu, nullptr) << touche;
        EXPECT_EQ(menu->actions().size(), 3);
        menu->close();
        // Delivers the pending deletion of the closed menu, so that the second round does not meet
        // the first one's menu.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    vue->setCurrentIndex(vue->modele()->index(ligneDe(u"# Durand Paul"_qs)));
    QTest::keyClick(vue, Qt::Key_Enter);
    auto* fiche = f.fenetre.findChild<FichePatient*>();
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->patientId(), p);
}

// --- Pictures ----------------------------------------------------------------------------------

class CaptureListePatients : public ListePatientsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureListePatients, QuelquesPatients) {
    // Replaces the English set by SetUp(), and does so before the screen is built so that its
    // texts start in the requested language.
    langue(GetParam());
    // The data covers the different looks of a row: two patients on the same day, a long comment,
    // a quote without date or acts accepted at 0, a patient without quotes. Amounts are in cents,
    // so 185000 is 1850.00.
    const qint64 m = patient(*b, u"Martin"_qs, u"Léa"_qs);
    const qint64 d = patient(*b, u"Dubois"_qs, u"Hugo"_qs);
    patient(*b, u"Lefèvre"_qs, u"Chloé"_qs);
    const qint64 r = patient(*b, u"Roux"_qs, u"<b>Inès</b>"_qs);
    devis(*b, m, {.montant = 185000, .rdv = dateLocale(2024, 3, 4, 9, 30), .actes = u"Couronne;Implant"_qs,
                  .accepte = 185000, .commentaires = u"Paiement en trois fois"_qs, .temps = 90});
    devis(*b, m, {.montant = 42050, .rdv = dateLocale(2024, 2, 12), .actes = u"Détartrage"_qs, .temps = 30});
    devis(*b, d, {.montant = 320000, .rdv = dateLocale(2024, 3, 4, 14), .actes = u"Bridge"_qs, .accepte = 150000,
                  .commentaires = u"Attend l'avis de la mutuelle, rappeler la semaine prochaine"_qs, .temps = 120});
    devis(*b, d, {.montant = 9000, .accepte = 0});
    devis(*b, r, {.montant = 65000, .rdv = dateLocale(2024, 1, 20), .actes = u"Inlay-core"_qs, .temps = 45});
    ListePatients& e = ouvrir();
    const QImage parPatient = capturer(&e, QStringLiteral("liste_patients_%1").arg(QLatin1String(GetParam())));
    EXPECT_FALSE(parPatient.isNull());
    // A name that looks like markup is painted as it is typed.
    EXPECT_NE(ligneDe(u"# Roux <b>Inès</b>"_qs), -1);
    e.interrupteurJour()->click();
    // The same data in the day grouping, saved under another name so that the first picture is not
    // overwritten.
    capturer(&e, QStringLiteral("liste_patients_jours_%1").arg(QLatin1String(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Langues, CaptureListePatients, ::testing::Values("fr", "en"));

TEST_F(ListePatientsTest, CaptureAccueil) {
    ListePatients& e = ouvrir();
    // The texts of the welcome screen are checked against its picture, and the list of those not
    // found painted must be empty.
    EXPECT_EQ(peinture::textesNonPeints(&e, capturer(&e, u"liste_patients_accueil_en"_qs)), QStringList());
}
