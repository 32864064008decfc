// The patient record page on a real database: what it shows of the patient and its quotes, how it
// follows writes made elsewhere, and how it goes when the patient is deleted.
#include "patients_outils_test.h"
#include "vues/echec_lecture_outils.h"

#include "vues/patients/fiche_patient.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/patients/liste_patients_liens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QPushButton>

using namespace test_patients;

namespace {

// Seeds a temporary database through the patient and devis helpers, opens the record page over a
// test window and compares its widgets with exact texts. Most tests go through ouvrir, which waits
// for the page's reads, so what follows sees delivered data; writes made later need their own
// calmer before the page is looked at again. Deletions are driven through the real confirmation
// dialogs, where button 0 cancels and button 1 confirms. The page is held by a QPointer because
// some tests expect it to go away by itself.
class FichePatientTest : public ::testing::Test {
protected:
    // The expected texts are English, so a test that switches language sets English again at its
    // end.
    void SetUp() override { langue("en"); }

    // The wait means the state before the first delivery can't be seen through this method; a test
    // that needs it calls ouvrirFichePatient itself.
    FichePatient* ouvrir(qint64 id) {
        fiche = ouvrirFichePatient(&f.fenetre, *b, id);
        calmer(*b);
        return fiche;
    }
    // The two lines of each quote line, "first | second".
    QStringList lignes() const {
        // The labels are found by object name, so renaming one in the page means changing it here
        // too.
        QStringList t;
        for (QWidget* l : fiche->lignesDevis()) {
            const QString montant = l->findChild<QLabel*>(u"montantDevis"_qs)->text();
            const QString statut = l->findChild<QLabel*>(u"pastilleStatut"_qs)->text();
            t << montant + QLatin1Char(' ') + statut + QStringLiteral(" | ") + l->findChild<QLabel*>(u"detailDevis"_qs)->text();
        }
        return t;
    }

    // Declared before the window, so it is destroyed after it: nothing the window holds outlives
    // the database it reads.
    test::BaseTemporaire b;
    Fenetre f;
    QPointer<FichePatient> fiche;
};

}  // namespace

TEST_F(FichePatientTest, NomDateDeNaissanceEtDevisDansLOrdreLivre) {
    // Amounts are in cents, 42050 being 420,50 €. The quotes are created out of order on purpose:
    // February, undated, then March.
    const qint64 p = patient(*b, u"Martin"_qs, u"Léa"_qs, dateLocale(1985, 7, 14));
    devis(*b, p, {.montant = 42050, .rdv = dateLocale(2024, 2, 12), .actes = u"Détartrage"_qs});
    devis(*b, p, {.montant = 9000, .accepte = 0});  // no date, no acts
    devis(*b, p, {.montant = 185000, .rdv = dateLocale(2024, 3, 4, 9), .actes = u"Implant;Couronne"_qs, .accepte = 185000});
    ouvrir(p);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->geometry(), f.fenetre.rect()) << "over the whole window, side bar included";
    EXPECT_EQ(fiche->titre(), u"Martin Léa"_qs);
    // isVisibleTo asks whether the line is hidden in its own right within the page, whatever the
    // state of the window around it.
    EXPECT_TRUE(fiche->ligneDateNaissance()->isVisibleTo(fiche));
    EXPECT_EQ(fiche->ligneDateNaissance()->text(), u"Date of birth : 14/07/1985"_qs);
    // Latest appointment first, the undated quote last. No answer reads Pending, an accepted
    // amount of 0 Declined, and 185000 out of 185000 Accepted. Acts stored as "Implant;Couronne"
    // are shown with a comma, and a quote with neither date nor acts leaves the detail empty,
    // hence the text ending right after the bar.
    EXPECT_EQ(lignes(), (QStringList{u"1\u202F850,00\u00A0€ Accepted | 04/03/2024 · Implant, Couronne"_qs,
                                     u"420,50\u00A0€ Pending | 12/02/2024 · Détartrage"_qs,
                                     u"90,00\u00A0€ Declined | "_qs}));
    capturer(&f.fenetre, u"fiche_patient_en"_qs);
}

TEST_F(FichePatientTest, SansDateDeNaissanceLeTitreDuBlocSeulEtAucunDevis) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    // Opened without ouvrir, whose wait would already have let the quotes arrive.
    fiche = ouvrirFichePatient(&f.fenetre, *b, p);
    // Until the quotes are delivered, the list says there are none.
    EXPECT_EQ(fiche->findChild<QLabel*>(u"aucunDevisPatient"_qs)->text(), u"No quotes for this patient."_qs);
    calmer(*b);
    EXPECT_FALSE(fiche->ligneDateNaissance()->isVisibleTo(fiche));
    EXPECT_TRUE(fiche->lignesDevis().isEmpty());
    EXPECT_TRUE(fiche->findChild<QLabel*>(u"aucunDevisPatient"_qs)->isVisibleTo(fiche));
}

TEST_F(FichePatientTest, SuitLesEcrituresFaitesAilleurs) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    ouvrir(p);
    // The future ends with the write; the calmer below then lets the page already open receive the
    // new name, birth date and quote without being reopened.
    attendreFutur(b->majPatient(p, u"Durand-Petit"_qs, u"Paul"_qs, dateLocale(1970, 1, 1), std::nullopt));
    devis(*b, p, {.montant = 100});
    calmer(*b);
    EXPECT_EQ(fiche->titre(), u"Durand-Petit Paul"_qs);
    EXPECT_EQ(fiche->ligneDateNaissance()->text(), u"Date of birth : 01/01/1970"_qs);
    EXPECT_EQ(fiche->lignesDevis().size(), 1);
}

TEST_F(FichePatientTest, SesLecturesEchoueesGardentLaPageEtReessayerRelit) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p, {.montant = 100});
    ouvrir(p);
    ASSERT_EQ(fiche->lignesDevis().size(), 1);
    // The patient: the page stays, not gone as for a deleted patient.
    test_vues::verifierEchecLecture(
        *b, fiche, "table_patients", [&] { return fiche && fiche->titre() == u"Durand Paul"_qs; },
        "UPDATE table_patients_cachee SET nom = 'Durand-Petit'", [&] { return fiche && fiche->titre() == u"Durand-Petit Paul"_qs; });
    // Its quotes.
    test_vues::verifierEchecLecture(
        *b, fiche, "table_devis", [&] { return fiche->lignesDevis().size() == 1; }, "DELETE FROM table_devis_cachee",
        [&] { return fiche->lignesDevis().isEmpty(); });
}

TEST_F(FichePatientTest, SupprimerLePatientFermeLaPage) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    // This quote is there so that the final count shows that a patient's quotes are deleted with
    // them.
    devis(*b, p);
    ouvrir(p);
    bool fermee = false;
    QObject::connect(fiche, &FichePatient::fermee, [&] { fermee = true; });
    fiche->boutonSupprimer()->click();
    ASSERT_NE(f.dialogue(), nullptr);
    EXPECT_EQ(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text(),
              u"Delete Durand Paul and all their quotes? This action cannot be undone."_qs);
    f.boutonDialogue(0)->click();  // cancel: nothing
    calmer(*b);
    EXPECT_FALSE(fermee);
    fiche->boutonSupprimer()->click();
    f.boutonDialogue(1)->click();
    // Waits for the signal itself: the deletion runs after the click, and the file is read only
    // once the page has announced its closing.
    ASSERT_TRUE(test::attendre([&] { return fermee; }));
    test::Brut brut(b.chemin);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis"), 0);
}

TEST_F(FichePatientTest, UnPatientInconnuFermeLaPage) {
    ouvrir(4242);
    // The new database holds no patient 4242. The page may be hidden or already destroyed when
    // this runs, so the null check must come first.
    EXPECT_TRUE(test::attendre([&] { return fiche.isNull() || !fiche->isVisible(); }));
}

TEST_F(FichePatientTest, ModifierOuvreLeFormulaireEtSupprimerUnDevisParSonMenu) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p, {.montant = 100});
    devis(*b, p, {.montant = 200, .rdv = dateLocale(2024, 1, 1)});
    ouvrir(p);
    fiche->boutonModifier()->click();
    auto* form = qobject_cast<FormulairePatient*>(f.dialogue());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->edition());
    EXPECT_EQ(form->champNom()->texte(), u"Durand"_qs);
    // The form has to be gone before the deletion question opens, since f.dialogue() is used for
    // both.
    form->surClicExterieur();

    // The dated quote of 200 comes first, so index 1 is the undated one of 100; after the deletion
    // the remaining line starts with 2,00.
    fiche->ouvrirMenuDevis(1);
    auto* menu = fiche->findChild<QMenu*>(u"menuDevisFiche"_qs);
    ASSERT_NE(menu, nullptr);
    menu->actions()[1]->trigger();
    EXPECT_EQ(f.dialogue()->findChild<QLabel*>(u"messageDialogue"_qs)->text(),
              u"Delete this quote? This action cannot be undone."_qs);
    f.boutonDialogue(1)->click();
    calmer(*b);
    ASSERT_EQ(lignes().size(), 1);
    EXPECT_TRUE(lignes()[0].startsWith(u"2,00"_qs));
}

TEST_F(FichePatientTest, NouveauDevisImposeLePatientEtUnClicOuvreLeDevis) {
    const qint64 p = patient(*b, u"Durand"_qs, u"Paul"_qs);
    devis(*b, p, {.montant = 100});
    QList<DemandeFormulaireDevis> demandes;
    // Replaces the quote form with a recorder, so the test sees what the page asks for without
    // opening a form.
    installerFormulaireDevis([&](QWidget*, BaseDeDonnees&, const DemandeFormulaireDevis& d) { demandes << d; });
    ouvrir(p);
    EXPECT_TRUE(fiche->boutonNouveauDevis()->isEnabled());
    fiche->boutonNouveauDevis()->click();
    QTest::mouseClick(fiche->lignesDevis().value(0), Qt::LeftButton);
    // The recorder refers to the local list, so the default form is put back before the test can
    // return, including through the ASSERT below.
    installerFormulaireDevis(formulaireDevisParDefaut());
    ASSERT_EQ(demandes.size(), 2);
    // A new quote carries the patient and no quote; a click on a line carries the quote itself.
    EXPECT_EQ(demandes[0].patientImpose, p);
    EXPECT_FALSE(demandes[0].devis.has_value());
    ASSERT_TRUE(demandes[1].devis.has_value());
    EXPECT_EQ(demandes[1].devis->montantDevis, 100);
}

// The page covers the window: Tab and Shift+Tab walk its own controls only, never the side bar
// beneath it.
TEST_F(FichePatientTest, TabResteDansLaPage) {
    // Gives Tab somewhere to escape to: without focusable buttons beneath the page, the test could
    // pass with nothing to hold focus in.
    auto* dessous = new QWidget(&f.fenetre);
    auto* rangee = new QHBoxLayout(dessous);
    for (int i = 0; i < 3; ++i) rangee->addWidget(new QPushButton(QStringLiteral("Section %1").arg(i), dessous));
    dessous->show();
    const qint64 p = patient(*b, u"Martin"_qs, u"Léa"_qs, dateLocale(1985, 7, 14));
    devis(*b, p, {.montant = 42050, .rdv = dateLocale(2024, 2, 12), .actes = u"Détartrage"_qs});
    ouvrir(p);
    // Keys are sent to the focus widget, and there is none until the window is active.
    f.fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::focusWidget() != nullptr; }));
    for (Qt::KeyboardModifiers sens : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        for (int i = 0; i < 25; ++i) {
            // Qt reports Shift+Tab as Key_Backtab, so both the key and the modifier change with
            // the direction. Focus is checked after each press, so the first step outside the page
            // is the one named.
            QTest::keyClick(QApplication::focusWidget(), sens ? Qt::Key_Backtab : Qt::Key_Tab, sens);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && (focus == fiche || fiche->isAncestorOf(focus)))
                << "Tab " << i << " left the page for " << (focus ? focus->objectName().toStdString() : "nothing");
        }
    }
}

TEST_F(FichePatientTest, RetourNommePourTousLesLangages) {
    const qint64 p = patient(*b, u"Martin"_qs, u"Léa"_qs, std::nullopt);
    ouvrir(p);
    for (const char* code : {"fr", "en", "es", "it", "pt"}) {
        // The page stays open while the language changes, so its button must follow the change and
        // not only be named when built.
        langue(code);
        EXPECT_FALSE(fiche->boutonRetour()->toolTip().isEmpty()) << code;
        EXPECT_FALSE(fiche->boutonRetour()->accessibleName().isEmpty()) << code;
    }
    langue("fr");
    EXPECT_EQ(fiche->boutonRetour()->accessibleName(), u"Précédent"_qs);
    langue("en");
}

TEST_F(FichePatientTest, CaptureEnFrancais) {
    langue("fr");
    const qint64 p = patient(*b, u"Martin"_qs, u"Léa"_qs, dateLocale(1985, 7, 14));
    devis(*b, p, {.montant = 42050, .rdv = dateLocale(2024, 2, 12), .actes = u"Détartrage"_qs});
    // Here 90000 of 185000 is accepted, a partial acceptance that the first test doesn't show.
    devis(*b, p, {.montant = 185000, .rdv = dateLocale(2024, 3, 4, 9), .actes = u"Implant;Couronne"_qs, .accepte = 90000});
    ouvrir(p);
    // The list holds the texts that the captured image fails to show; none may be missing.
    EXPECT_EQ(peinture::textesNonPeints(&f.fenetre, capturer(&f.fenetre, u"fiche_patient_fr"_qs)), QStringList());
    langue("en");
}
