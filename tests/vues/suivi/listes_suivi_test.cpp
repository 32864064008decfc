// The follow-up lists on a real database: new patients per month, birthdays, incomplete records
// (with their criteria saved in the fake preferences store and the keep-date dialog) and referred
// patients, with their pictures in French and English.
#include "vues/echec_lecture_outils.h"
#include "vues/listes_outils_test.h"

#include "services/reglages.h"
#include "vues/suivi/anniversaires.h"
#include "vues/suivi/fiches_incompletes.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/notifications.h"
#include "vues/suivi/nouveaux_patients.h"
#include "vues/suivi/relance_adresses.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableView>

namespace {

using namespace test_listes;

// Ten in the morning matters: an appointment at 16:00 the same day is still ahead at this instant,
// and mid-March puts a birthday of the 2nd behind and one of the 28th to come.
const QDateTime kMaintenant = dateLocale(2024, 3, 15, 10, 0, 0);

// Groundwork for the screen tests below. The helpers read the lines from the list's model, in
// display order, and send clicks through the real viewport, so a test checks both what is listed
// and which record a line leads to.
class ListesSuiviTest : public EnvironnementListes {
protected:
    void SetUp() override {
        EnvironnementListes::SetUp();
        // Created anew for each test at a fixed size, so the geometry that clicks and pictures
        // depend on does not vary from one test to the next.
        fenetre = std::make_unique<Fenetre>(QSize(1100, 640));
    }
    // Takes the titles in model order without sorting them, so comparing the result with a literal
    // vector also checks the order of the lines.
    static std::vector<QString> titres(const VueLignesSuivi* v) {
        std::vector<QString> t;
        for (const auto& l : v->modele()->lignes()) t.push_back(l.titre);
        return t;
    }
    static std::vector<QString> sousTitres(const VueLignesSuivi* v) {
        std::vector<QString> t;
        for (const auto& l : v->modele()->lignes()) t.push_back(l.sousTitre);
        return t;
    }
    // Item views receive the mouse on their viewport, and visualRect answers in viewport
    // coordinates, hence the target. The centre of the line is used so that the click opens the
    // line itself and not the button some lines carry, which has its own rectangle (rectBouton).
    static void cliquerLigne(VueLignesSuivi* v, int ligne) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->modele()->index(ligne)).center());
    }
};

// --- New patients per month -------------------------------------------------------------------

TEST_F(ListesSuiviTest, NouveauxPatientsIndicateurPuisPasDeDonnees) {
    // One patient without quotes and one whose only quote is undated: neither yields a month, so
    // the screen has to end on its message and not on an empty table.
    patient(*base, u"Sans"_qs, u"Devis"_qs);
    const qint64 p = patient(*base, u"Sans"_qs, u"Date"_qs);
    devis(*base, p, {.rdv = std::nullopt, .montant = 1000});
    auto* vue = mettre(new VueNouveauxPatients(*base));
    // Checked before the event loop has run again: the read is asynchronous, so the screen still
    // shows its progress state here.
    EXPECT_EQ(vue->cadre()->etat(), CadreEcranListe::Etat::progression);
    EXPECT_EQ(vue->cadre()->titre(), u"Nouveaux patients par mois"_qs);
    // Waits for the end of progress, not for contenu, because the expected final state is the
    // message.
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() != CadreEcranListe::Etat::progression; }));
    EXPECT_EQ(vue->cadre()->message(), u"Pas de données"_qs);
}

// Amounts are in cents. March 2024 gets 120000 + 250050 = 370050 proposed, 120000 + 100000 =
// 220000 accepted and two new patients. May holds only a returning patient's quote, so it counts 0
// new. December 2023 comes from one patient and puts a second year in the list. Changing a figure
// here moves the expected texts of the test below.
void remplirMois(BaseDeDonnees& base) {
    const qint64 a = patient(base, u"Arrivée"_qs, u"Mars"_qs);
    devis(base, a, {.rdv = dateLocale(2024, 3, 4), .montant = 120000, .accepte = 120000});
    devis(base, a, {.rdv = dateLocale(2024, 5, 20), .montant = 80000, .accepte = 0});
    const qint64 b = patient(base, u"Bernard"_qs, u"Luc"_qs);
    devis(base, b, {.rdv = dateLocale(2024, 3, 28), .montant = 250050, .accepte = 100000});
    // An undated quote belongs to no month. Its amount is large on purpose for the check: added to
    // March, it would turn 3 700,50 € into 13 699,50 €.
    devis(base, b, {.rdv = std::nullopt, .montant = 999900});
    const qint64 c = patient(base, u"Colin"_qs, u"Anne"_qs);
    devis(base, c, {.rdv = dateLocale(2023, 12, 2), .montant = 4000});
}

TEST_F(ListesSuiviTest, NouveauxPatientsUneLigneParMoisLePlusRecentDAbord) {
    remplirMois(*base);
    auto* vue = mettre(new VueNouveauxPatients(*base));
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    ModeleNouveauxPatients* m = vue->modele();
    ASSERT_EQ(m->rowCount(), 3);
    // Reads the display role, so the comparisons cover the formatted, translated text and not the
    // raw numbers.
    auto texte = [&](int l, int c) { return m->index(l, c).data().toString(); };
    EXPECT_EQ(texte(0, ModeleNouveauxPatients::mois), u"Mai 2024"_qs);
    EXPECT_EQ(texte(0, ModeleNouveauxPatients::nouveaux), u"0"_qs);
    EXPECT_EQ(texte(0, ModeleNouveauxPatients::devis), u"1"_qs);
    // The space before the euro sign is a no-break space (U+00A0), and the thousands below are
    // split by a narrow one (U+202F). An ordinary space in the expected text would make the
    // comparison fail.
    EXPECT_EQ(texte(0, ModeleNouveauxPatients::accepte), u"0\u00A0€"_qs);
    EXPECT_EQ(texte(1, ModeleNouveauxPatients::mois), u"Mars 2024"_qs);
    EXPECT_EQ(texte(1, ModeleNouveauxPatients::nouveaux), u"2"_qs);
    EXPECT_EQ(texte(1, ModeleNouveauxPatients::devis), u"2"_qs);
    EXPECT_EQ(texte(1, ModeleNouveauxPatients::propose), u"3\u202F701\u00A0€"_qs);  // 3 700,50 € rounded
    EXPECT_EQ(texte(1, ModeleNouveauxPatients::accepte), u"2\u202F200\u00A0€"_qs);
    EXPECT_EQ(texte(2, ModeleNouveauxPatients::mois), u"Décembre 2023"_qs);
    // The header: five cells built by enteteCellule, the titles in their tooltips.
    const auto cellules = vue->entete()->findChildren<QWidget*>(u"enteteCellule"_qs);
    ASSERT_EQ(cellules.size(), 5);
    EXPECT_TRUE(cellules[1]->toolTip().contains(u"Nouveaux patients"_qs));

    // A write anywhere rebuilds, and the month names follow the language.
    const qint64 d = patient(*base, u"Dernier"_qs, u"Venu"_qs);
    // June is newer than May, so the new line comes first and pushes the others down. The same
    // model pointer is read again afterwards: the rebuild fills the existing model and does not
    // replace it.
    devis(*base, d, {.rdv = dateLocale(2024, 6, 1), .montant = 1000});
    ASSERT_TRUE(test::attendre([&] { return m->rowCount() == 4; }));
    langue("en");
    EXPECT_EQ(texte(0, ModeleNouveauxPatients::mois), u"June 2024"_qs);
    EXPECT_EQ(vue->cadre()->titre(), u"New patients per month"_qs);
    // Still five after the language change: cells left over from the previous header would be
    // found as well and raise the count.
    EXPECT_EQ(vue->entete()->findChildren<QWidget*>(u"enteteCellule"_qs).size(), 5);
}

// --- Birthdays --------------------------------------------------------------------------------------

TEST_F(ListesSuiviTest, AnniversairesDuMoisEtTapVersLaFiche) {
    const qint64 passe = patient(*base, u"Passé"_qs, u"Paul"_qs, dateLocale(1990, 3, 2));
    const qint64 avenir = patient(*base, u"Avenir"_qs, u"Ana"_qs, dateLocale(1980, 3, 28));
    patient(*base, u"Février"_qs, u"Fred"_qs, dateLocale(2000, 2, 29));
    patient(*base, u"Inconnue"_qs, u"Ida"_qs);
    auto* vue = new VueAnniversaires(*base);
    // Set before the screen is shown, so that the first list is already worked out for March 2024
    // and not for the day the test runs.
    vue->definirHorloge([] { return kMaintenant; });
    std::vector<qint64> fiches;
    // Records the id in place of opening a patient record, which lets the clicks below be checked
    // without another screen.
    vue->definirOuvertureFiche([&](QWidget*, BaseDeDonnees&, qint64 id) { fiches.push_back(id); });
    mettre(vue);
    EXPECT_EQ(vue->cadre()->etat(), CadreEcranListe::Etat::progression);
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    EXPECT_EQ(vue->cadre()->titre(), catalogueActif().catalogue().titreAnniversaires());
    EXPECT_EQ(titres(vue->liste()), (std::vector<QString>{u"Passé Paul"_qs, u"Avenir Ana"_qs}));
    // The age is the one reached in the current year, even when the day is still to come: 2024 -
    // 1980 = 44 for the 28th, although the clock says the 15th.
    EXPECT_EQ(sousTitres(vue->liste()),
              (std::vector<QString>{u"Né(e) le 02/03/1990 · 34 ans"_qs, u"Né(e) le 28/03/1980 · 44 ans"_qs}));
    // Clicked from the bottom up, so the recorded ids come in the reverse of the displayed order
    // and show that each click reaches its own line.
    cliquerLigne(vue->liste(), 1);
    cliquerLigne(vue->liste(), 0);
    EXPECT_EQ(fiches, (std::vector<qint64>{avenir, passe}));

    // In February the 29th is listed, every year.
    vue->definirHorloge([] { return dateLocale(2023, 2, 10, 8); });
    // No wait is needed: changing the clock works the list out again at once from the patients
    // already read. 2023 has no 29 February, yet the patient born that day is listed.
    EXPECT_EQ(titres(vue->liste()), (std::vector<QString>{u"Février Fred"_qs}));
    // Nobody was born in July, so the list gives way to the message.
    vue->definirHorloge([] { return dateLocale(2024, 7, 1); });
    EXPECT_EQ(vue->cadre()->message(), u"Pas de données"_qs);
}

// --- Incomplete records ---------------------------------------------------------------------------

class FichesTest : public ListesSuiviTest {
protected:
    // The base fixture comes first, since loading the settings needs the fake store and a running
    // event loop.
    void SetUp() override {
        ListesSuiviTest::SetUp();
        reglagesTest = nouveauxReglages();
    }
    // The settings go last: the screens made by ouvrir were given a raw pointer to them, so they
    // must not be destroyed while such a screen can still use it.
    void TearDown() override {
        ListesSuiviTest::TearDown();
        reglagesTest.reset();
    }
    // Settings over the fake store, loaded as at a start.
    std::unique_ptr<Reglages> nouveauxReglages() {
        auto r = std::make_unique<Reglages>();
        r->definirMoteur(&mt.interface());
        // The callback writes to this local by reference, so the function has to wait for it
        // before returning. EXPECT is used because the ASSERT macros cannot appear in a function
        // that returns a value.
        bool fini = false;
        r->charger([&](bool) { fini = true; });
        EXPECT_TRUE(test::attendre([&] { return fini; }));
        return r;
    }
    // Lacks a date of birth and a source; has 16 quotes of 2023 and two outliers.
    void remplir() {
        sansRien = patient(*base, u"Zola"_qs, u"Émile"_qs, std::nullopt, std::nullopt);
        ancre = patient(*base, u"Ancre"_qs, u"Anne"_qs, dateLocale(1970, 1, 1));
        // The months run from January to December and then again from January to April: 12 + 4 =
        // 16 quotes in one year. Sixteen is the least that makes 2023 a reference year; with
        // fifteen, no date would be reported.
        for (int i = 0; i < 16; ++i) devis(*base, ancre, {.rdv = dateLocale(2023, 1 + i % 12, 10), .montant = 1000});
        // Far from the only well-filled year, 2023, so this date is reported as an outlier. The id
        // is kept to check which quote a click opens and which row gets marked as kept.
        aberrant = devis(*base, ancre, {.rdv = dateLocale(2031, 5, 4), .montant = 2000});
        // Has a birth date and a source text, even though that text matches no known source, so
        // this patient must not produce any line.
        patient(*base, u"Complet"_qs, u"Carl"_qs, dateLocale(1980, 5, 5), u"nom inconnu"_qs);
    }
    // Opens the screen on the fixture's settings with both openings replaced by recorders,
    // installed before it is shown. Criteria that should hold from the first display must be set
    // on reglagesTest before this call.
    VueFichesIncompletes* ouvrir() {
        auto* vue = new VueFichesIncompletes(*base, reglagesTest.get());
        vue->definirOuverturePatient([this](QWidget*, BaseDeDonnees&, const Patient& p) { patientsOuverts.push_back(p.id); });
        vue->definirOuvertureDevis([this](QWidget*, BaseDeDonnees&, const Devis& d) { devisOuverts.push_back(d.id); });
        return mettre(vue);
    }
    // Looks straight into the fake store, bypassing Reglages, so a value found here was really
    // written. A key not yet written gives an invalid QVariant, which the tests use to wait for a
    // first save.
    QVariant stocke(const char* cle) { return mt.preferences.valeurs.value(QString::fromLatin1(cle)); }

    std::unique_ptr<Reglages> reglagesTest;
    // Filled by remplir, and 0 until then, so tests that compare with these ids have to call it
    // first.
    qint64 sansRien = 0, ancre = 0, aberrant = 0;
    std::vector<qint64> patientsOuverts, devisOuverts;
};

TEST_F(FichesTest, TroisCriteresParDefautEtLignesDansLOrdre) {
    remplir();
    VueFichesIncompletes* vue = ouvrir();
    EXPECT_EQ(vue->cadre()->etat(), CadreEcranListe::Etat::progression);
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    // Nothing has been saved yet in the store, so the three criteria start ticked.
    EXPECT_EQ(vue->criteres(), (CriteresFiches{true, true, true}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(vue->caseCritere(i)->coche());
    // "ancre anne" before "zola émile"; a source that names nothing is not missing.
    EXPECT_EQ(titres(vue->liste()), (std::vector<QString>{u"Ancre Anne"_qs, u"Zola Émile"_qs, u"Zola Émile"_qs}));
    // Three lines for two patients: one for the outlier quote, and two for the patient who lacks
    // both the birth date and the source, in that order.
    EXPECT_EQ(sousTitres(vue->liste()),
              (std::vector<QString>{u"Date de RDV aberrante : 04/05/2031"_qs, u"Date de naissance manquante"_qs,
                                    u"Provenance manquante"_qs}));
    // Only the outlier line carries a button beside its pencil, since only a date can be kept as
    // it is; missing information has to be entered.
    EXPECT_EQ(vue->liste()->modele()->lignes()[0].fin, LigneSuivi::Fin::boutonEtCrayon);
    EXPECT_EQ(vue->liste()->modele()->lignes()[1].fin, LigneSuivi::Fin::crayon);

    // The kind of line decides what opens: the outlier leads to its quote, a missing item to the
    // patient.
    cliquerLigne(vue->liste(), 0);
    cliquerLigne(vue->liste(), 2);
    EXPECT_EQ(devisOuverts, (std::vector<qint64>{aberrant}));
    EXPECT_EQ(patientsOuverts, (std::vector<qint64>{sansRien}));
}

TEST_F(FichesTest, CriteresEnregistresDansLesPreferencesEtRelusAuDemarrage) {
    remplir();
    VueFichesIncompletes* vue = ouvrir();
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));

    // A tap on the area (here on its label) sets the opposite value at once, then saves it.
    CaseCritere* ddn = vue->caseCritere(0);
    // Six pixels from the right edge falls on the label, away from the box, so this exercises the
    // area's own handling of the click.
    QTest::mouseClick(ddn, Qt::LeftButton, {}, QPoint(ddn->width() - 6, ddn->height() / 2));
    EXPECT_FALSE(reglagesTest->fichesCritereDateNaissance());
    EXPECT_FALSE(ddn->coche());
    // From three lines to two: the missing birth date is gone, while the outlier and the missing
    // source remain.
    EXPECT_EQ(titres(vue->liste()).size(), 2u);
    // The setting changes in memory at once but is written later, so the store has to be waited
    // for, unlike the two checks above.
    ASSERT_TRUE(test::attendre([&] { return stocke(cles_preferences::kFichesCritereDateNaissance).isValid(); }));
    EXPECT_EQ(stocke(cles_preferences::kFichesCritereDateNaissance), QVariant(false));

    // A tap on the box itself gives the box's new value.
    QCheckBox* boite = vue->caseCritere(1)->caseACocher();
    // The box lies inside the clickable area. If both reacted to the same click the value would
    // flip twice and end up true again.
    QTest::mouseClick(boite, Qt::LeftButton, {}, boite->rect().center());
    EXPECT_FALSE(reglagesTest->fichesCritereProvenance());
    EXPECT_EQ(sousTitres(vue->liste()), (std::vector<QString>{u"Date de RDV aberrante : 04/05/2031"_qs}));
    ASSERT_TRUE(test::attendre([&] { return stocke(cles_preferences::kFichesCritereProvenance).isValid(); }));
    EXPECT_EQ(stocke(cles_preferences::kFichesCritereProvenance), QVariant(false));

    // None ticked: the message, and the live query is no longer followed.
    reglagesTest->definirFichesCritereDateAberrante(false);
    EXPECT_EQ(vue->cadre()->message(), u"Sélectionnez au moins un critère à afficher."_qs);
    EXPECT_FALSE(vue->suitLesPatients());
    // The save must have landed before the settings are read back further down, or the old value
    // could be loaded.
    ASSERT_TRUE(test::attendre([&] { return stocke(cles_preferences::kFichesCritereDateAberrante).isValid(); }));

    // Ticking one again follows it again.
    QTest::mouseClick(ddn, Qt::LeftButton, {}, QPoint(ddn->width() - 6, ddn->height() / 2));
    EXPECT_TRUE(vue->suitLesPatients());
    // Following the patients again starts a new read, so the lines are not there immediately as
    // they were after the earlier changes.
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    EXPECT_EQ(sousTitres(vue->liste()), (std::vector<QString>{u"Date de naissance manquante"_qs}));
    // Waits for the value itself: the key already holds false from the first click, so testing
    // isValid would succeed before the new save.
    ASSERT_TRUE(test::attendre([&] { return stocke(cles_preferences::kFichesCritereDateNaissance) == QVariant(true); }));

    // The next start reads what was saved.
    std::unique_ptr<Reglages> relus = nouveauxReglages();
    EXPECT_TRUE(relus->fichesCritereDateNaissance());
    EXPECT_FALSE(relus->fichesCritereProvenance());
    EXPECT_FALSE(relus->fichesCritereDateAberrante());
    auto* autre = mettre(new VueFichesIncompletes(*base, relus.get()));
    EXPECT_EQ(autre->criteres(), (CriteresFiches{true, false, false}));
    ASSERT_TRUE(test::attendre([&] { return autre->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    EXPECT_EQ(titres(autre->liste()), (std::vector<QString>{u"Zola Émile"_qs}));
    // This last screen was given a pointer to relus, a local of this test, so it is removed here,
    // before relus is destroyed at the closing brace.
    ecrans.pop_back();
}

TEST_F(FichesTest, SeulementLesDatesAvecMoinsDeSeizeDevisParAnPasDeDonnees) {
    patient(*base, u"Peu"_qs, u"Pierre"_qs, dateLocale(1970, 1, 1));
    const qint64 p = patient(*base, u"Peu"_qs, u"Paula"_qs, dateLocale(1971, 1, 1));
    // Fifteen in 2023 plus one in 1901 make sixteen quotes in all, but the threshold applies to a
    // single year. No year reaches it, so even 1901 is not reported.
    for (int i = 0; i < 15; ++i) devis(*base, p, {.rdv = dateLocale(2023, 2, 1), .montant = 1000});
    devis(*base, p, {.rdv = dateLocale(1901, 2, 1), .montant = 1000});
    // Both are switched off before the screen opens, leaving outlier dates as the only possible
    // source of lines.
    reglagesTest->definirFichesCritereDateNaissance(false);
    reglagesTest->definirFichesCritereProvenance(false);
    VueFichesIncompletes* vue = ouvrir();
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() != CadreEcranListe::Etat::progression; }));
    EXPECT_EQ(vue->cadre()->message(), u"Pas de données"_qs);
}

TEST_F(FichesTest, GarderUneDateNonPuisClicExterieurPuisOui) {
    remplir();
    VueFichesIncompletes* vue = ouvrir();
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    auto ouvrirDialogue = [&] {
        const QRect bouton = vue->liste()->rectBouton(0);
        ASSERT_FALSE(bouton.isEmpty());
        QTest::mouseClick(vue->liste()->viewport(), Qt::LeftButton, {}, bouton.center());
        ASSERT_NE(fenetre->dialogue(), nullptr);
    };
    // The button does not open the quote form.
    ouvrirDialogue();
    EXPECT_TRUE(devisOuverts.empty());
    // The cast gives null for a missing dialogue as well as for one of another type, so the single
    // check that follows covers both.
    auto* d = qobject_cast<DialogueActions*>(fenetre->dialogue());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bouton(0)->text(), u"Annuler"_qs);
    EXPECT_EQ(d->bouton(1)->text(), u"Garder"_qs);
    EXPECT_TRUE(d->findChild<QLabel*>(u"messageDialogue"_qs)->text().contains(u"04/05/2031"_qs));
    QTest::mouseClick(d->bouton(0), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return fenetre->dialogue() == nullptr; }));
    // Lets the database settle before checking that nothing changed; checked at once, a write
    // under way would go unnoticed.
    calmer(*base);
    EXPECT_EQ(vue->entrees().size(), 3u);
    EXPECT_TRUE(texteNotificationCourante(vue).isEmpty());

    ouvrirDialogue();
    // A point in the corner of the dialogue's parent, outside the dialogue: it must close the
    // question like a refusal, with no write and no notification.
    QTest::mouseClick(fenetre->dialogue()->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(test::attendre([&] { return fenetre->dialogue() == nullptr; }));
    calmer(*base);
    EXPECT_EQ(vue->entrees().size(), 3u);
    EXPECT_TRUE(texteNotificationCourante(vue).isEmpty());

    ouvrirDialogue();
    QTest::mouseClick(fenetre->boutonDialogue(1), Qt::LeftButton);
    // The line disappears once the write has come back through the followed query: three entries
    // become two. The notification is awaited separately, as it need not appear at the same
    // moment.
    ASSERT_TRUE(test::attendre([&] { return vue->entrees().size() == 2u; }));
    ASSERT_TRUE(test::attendre([&] { return !texteNotificationCourante(vue).isEmpty(); }));
    EXPECT_EQ(texteNotificationCourante(vue), u"Date conservée"_qs);
    test::Brut brut(cheminBase());
    // Read with separate SQL on the database file, so it proves the mark was stored and not merely
    // that the line was hidden.
    EXPECT_EQ(brut.entier("SELECT date_rdv_validee FROM table_devis WHERE id = " + std::to_string(aberrant)), 1);
}

// The painted button has no focus of its own: Space on the current line presses it, Enter still
// opens the line, and the keyboard comes back to the list when the question closes.
TEST_F(FichesTest, GarderUneDateAuClavier) {
    remplir();
    VueFichesIncompletes* vue = ouvrir();
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    VueLignesSuivi* liste = vue->liste();
    const QModelIndex premiere = liste->model()->index(0, 0);
    // The button is painted and not a widget, so assistive tools learn of it through the line's
    // accessible description.
    EXPECT_TRUE(premiere.data(Qt::AccessibleDescriptionRole).toString().endsWith(u", Garder la date"_qs))
        << qPrintable(premiere.data(Qt::AccessibleDescriptionRole).toString());
    liste->setFocus(Qt::TabFocusReason);
    liste->setCurrentIndex(premiere);
    // The later check that the focus comes back means something only if the list really had it
    // before the question opened.
    ASSERT_TRUE(test::aLeFocus(liste));
    QTest::keyClick(liste, Qt::Key_Space);
    ASSERT_NE(fenetre->dialogue(), nullptr) << "Space did not press the line's button";
    EXPECT_TRUE(devisOuverts.empty());
    // Sent to the window, not to a chosen widget, so Qt delivers it to whatever holds the focus,
    // as a real key press would be.
    QTest::keyClick(fenetre->dialogue()->window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(test::attendre([&] { return fenetre->dialogue() == nullptr; }));
    EXPECT_TRUE(test::attendre([&] { return liste->hasFocus(); })) << "the keyboard did not come back to the list";
    calmer(*base);
    EXPECT_EQ(vue->entrees().size(), 3u);
    // Sent after the focus has returned, and the single quote recorded shows that neither Space
    // nor Escape opened the form earlier.
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_EQ(devisOuverts.size(), 1u) << "Enter no longer opens the line";
}

// --- Referred patients ------------------------------------------------------------------------------

TEST_F(ListesSuiviTest, PatientsAdressesAvecNomsDesCorrespondants) {
    const qint64 house = attendreFutur(base->creerCorrespondant(u"Dr House"_qs));
    const qint64 a = patient(*base, u"Adressé"_qs, u"Sans RDV"_qs);
    // Referred, with no specialist date known: listed even though a practice appointment is
    // planned for 2 April, which then shows as the next one.
    devis(*base, a, {.rdv = dateLocale(2024, 1, 10), .montant = 1000, .temps = 0, .correspondant = house, .rdvCorrespondant = std::nullopt});
    devis(*base, a, {.rdv = dateLocale(2024, 4, 2), .montant = 1000});
    const qint64 b = patient(*base, u"Revu"_qs, u"Bob"_qs);
    // Seen by the specialist on 1 February and back at the practice on the 20th: the follow-up is
    // complete, so this patient is not listed.
    devis(*base, b, {.rdv = dateLocale(2024, 1, 10), .montant = 1000, .temps = 0, .correspondant = house, .rdvCorrespondant = dateLocale(2024, 2, 1)});
    devis(*base, b, {.rdv = dateLocale(2024, 2, 20), .montant = 1000});
    const qint64 c = patient(*base, u"Perdu"_qs, u"Carl"_qs);
    // Specialist 999 does not exist. The patient stays listed, since the appointment of 1 March
    // has passed with no return, but the name is left empty.
    devis(*base, c, {.rdv = dateLocale(2024, 1, 10), .montant = 1000, .temps = 0, .correspondant = 999, .rdvCorrespondant = dateLocale(2024, 3, 1)});
    // Later today: not yet.
    const qint64 d = patient(*base, u"Tantôt"_qs, u"Dan"_qs);
    devis(*base, d, {.rdv = dateLocale(2024, 1, 10), .montant = 1000, .temps = 0, .correspondant = house, .rdvCorrespondant = dateLocale(2024, 3, 15, 16)});

    auto* vue = new VueRelanceAdresses(*base);
    vue->definirHorloge([] { return kMaintenant; });
    std::vector<qint64> fiches;
    vue->definirOuvertureFiche([&](QWidget*, BaseDeDonnees&, qint64 id) { fiches.push_back(id); });
    mettre(vue);
    EXPECT_EQ(vue->cadre()->etat(), CadreEcranListe::Etat::progression);
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    EXPECT_EQ(vue->cadre()->titre(), catalogueActif().catalogue().titreRelanceAdresses());
    EXPECT_EQ(titres(vue->liste()), (std::vector<QString>{u"Adressé Sans RDV"_qs, u"Perdu Carl"_qs}));
    EXPECT_EQ(sousTitres(vue->liste()),
              (std::vector<QString>{u"Correspondant : Dr House · RDV correspondant : — · Prochain RDV au cabinet : 02/04/2024"_qs,
                                    u"Correspondant :  · RDV correspondant : 01/03/2024 · Prochain RDV au cabinet : —"_qs}));
    cliquerLigne(vue->liste(), 1);
    EXPECT_EQ(fiches, (std::vector<qint64>{c}));

    // The specialist appointment of later today has passed by the evening.
    vue->definirHorloge([] { return dateLocale(2024, 3, 15, 17); });
    // At 17:00 the 16:00 appointment is over, which adds the third line straight away, without a
    // new read.
    EXPECT_EQ(titres(vue->liste()).size(), 3u);
    // A later appointment at the practice ends the follow-up.
    devis(*base, c, {.rdv = dateLocale(2024, 3, 5), .montant = 1000});
    // 5 March comes after the specialist's 1 March, so that patient leaves the list: three lines
    // become two. This follows a write, hence the wait.
    ASSERT_TRUE(test::attendre([&] { return titres(vue->liste()).size() == 2u; }));
}

TEST_F(ListesSuiviTest, PatientsAdressesAucun) {
    const qint64 a = patient(*base, u"Simple"_qs, u"Sam"_qs);
    devis(*base, a, {.rdv = dateLocale(2024, 1, 10), .montant = 1000});
    // No clock is set because the result does not depend on the time: without a referral there is
    // nobody to list, and this list has its own message for that.
    auto* vue = mettre(new VueRelanceAdresses(*base));
    ASSERT_TRUE(test::attendre([&] { return vue->cadre()->etat() != CadreEcranListe::Etat::progression; }));
    EXPECT_EQ(vue->cadre()->message(), u"Aucun patient adressé à relancer pour le moment."_qs);
}

// --- A failed read ---------------------------------------------------------------------------------

enum class ListeSuivi { nouveaux, anniversaires, fiches, relances };
// One failing read to try: the list to open, the table whose read fails, and the SQL run
// meanwhile, which addresses that table under its name ending in _cachee.
struct CasEchecSuivi {
    const char* nom;
    ListeSuivi liste;
    const char* table;
    QByteArray pendant;  // what only a new read shows: no patient left, or the specialist renamed
};

// Built on FichesTest even for the other lists, because the incomplete-records screen needs its
// settings and its ouvrir helper.
class EchecLectureSuivi : public FichesTest, public ::testing::WithParamInterface<CasEchecSuivi> {};

// Each list over a patient that all of them show: born in March, without a source, with a dated
// quote that refers them to a specialist.
TEST_P(EchecLectureSuivi, GardeLesLignesEtReessayerRelit) {
    const qint64 house = attendreFutur(base->creerCorrespondant(u"Dr House"_qs));
    const qint64 a = patient(*base, u"Adressé"_qs, u"Anne"_qs, dateLocale(1980, 3, 20), std::nullopt);
    devis(*base, a, {.rdv = dateLocale(2024, 1, 10), .montant = 1000, .correspondant = house});
    QWidget* ecran = nullptr;
    // Stays null except for the referred-patients cases. The last lambda below uses it as soon as
    // the table is not table_patients, so a new case on another table must open that list.
    VueRelanceAdresses* relances = nullptr;
    switch (GetParam().liste) {
    case ListeSuivi::nouveaux: ecran = mettre(new VueNouveauxPatients(*base)); break;
    case ListeSuivi::anniversaires: {
        auto* v = new VueAnniversaires(*base);
        v->definirHorloge([] { return kMaintenant; });
        ecran = mettre(v);
        break;
    }
    case ListeSuivi::fiches: ecran = ouvrir(); break;
    case ListeSuivi::relances:
        relances = new VueRelanceAdresses(*base);
        relances->definirHorloge([] { return kMaintenant; });
        ecran = mettre(relances);
        break;
    }
    // The four screens have no shared type here, but each contains this frame, so the state can be
    // checked the same way for all of them.
    auto* cadre = ecran->findChild<CadreEcranListe*>();
    ASSERT_TRUE(test::attendre([&] { return cadre->etat() == CadreEcranListe::Etat::contenu; }));
    // The first lambda tells that the lines are still shown; the second becomes true only once a
    // new read has brought in the change made by the SQL.
    test_vues::verifierEchecLecture(
        *base, ecran, GetParam().table, [&] { return cadre->etat() == CadreEcranListe::Etat::contenu; },
        GetParam().pendant, [&] {
            // With the patients deleted, a fresh read leaves nothing to list, so the message
            // replaces the lines. With the specialist renamed, the one line must now show the new
            // name.
            if (std::string(GetParam().table) == "table_patients") return cadre->etat() == CadreEcranListe::Etat::message;
            const auto s = sousTitres(relances->liste());
            return s.size() == 1 && s[0].contains(u"Dr Who"_qs);
        });
}

// The referred patients appear twice because that list depends on two reads, the patients and the
// specialists' names, and either can fail alone.
INSTANTIATE_TEST_SUITE_P(
    QuatreListes, EchecLectureSuivi,
    ::testing::Values(
        CasEchecSuivi{"nouveaux patients", ListeSuivi::nouveaux, "table_patients", "DELETE FROM table_patients_cachee"},
        CasEchecSuivi{"anniversaires", ListeSuivi::anniversaires, "table_patients", "DELETE FROM table_patients_cachee"},
        CasEchecSuivi{"fiches incompletes", ListeSuivi::fiches, "table_patients", "DELETE FROM table_patients_cachee"},
        CasEchecSuivi{"patients adresses, leurs patients", ListeSuivi::relances, "table_patients",
                      "DELETE FROM table_patients_cachee"},
        CasEchecSuivi{"patients adresses, les noms", ListeSuivi::relances, "table_correspondants",
                      "UPDATE table_correspondants_cachee SET nom = 'Dr Who'"}),
    test_vues::ParNom{});

// --- Pictures -------------------------------------------------------------------------------------

class CapturesSuivi : public FichesTest, public ::testing::WithParamInterface<const char*> {};

// All four lists are pictured from one set of data, once per language. The waits ensure that a
// picture shows lines and not the progress state; the texts themselves are checked by the tests
// above.
TEST_P(CapturesSuivi, QuatreListes) {
    langue(GetParam());
    const QString l = QString::fromLatin1(GetParam());
    remplirMois(*base);
    remplir();
    patient(*base, u"Anniversaire"_qs, u"Bella"_qs, dateLocale(1985, 3, 9), u"doctolib"_qs);
    const qint64 house = attendreFutur(base->creerCorrespondant(u"Dr Dupuis-Marchand"_qs));
    const qint64 r = patient(*base, u"Adressé"_qs, u"Rémi"_qs, dateLocale(1985, 3, 21), u"internet"_qs);
    // Seen by the specialist on 1 February with no return since, so the referred-patients picture
    // has a line. The same patient, born on 21 March, also appears among the birthdays.
    devis(*base, r, {.rdv = dateLocale(2024, 1, 10), .montant = 1000, .temps = 0, .correspondant = house, .rdvCorrespondant = dateLocale(2024, 2, 1)});

    auto* nouveaux = mettre(new VueNouveauxPatients(*base));
    ASSERT_TRUE(test::attendre([&] { return nouveaux->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    capturer(fenetre->fenetre, u"nouveaux_patients_"_qs + l);
    // Hidden, not destroyed, so that it does not show in the pictures of the screens that follow
    // in the same window.
    nouveaux->hide();

    auto* anniversaires = new VueAnniversaires(*base);
    anniversaires->definirHorloge([] { return kMaintenant; });
    mettre(anniversaires);
    ASSERT_TRUE(test::attendre([&] { return anniversaires->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    capturer(fenetre->fenetre, u"anniversaires_"_qs + l);
    anniversaires->hide();

    auto* fiches = ouvrir();
    ASSERT_TRUE(test::attendre([&] { return fiches->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    capturer(fenetre->fenetre, u"fiches_incompletes_"_qs + l);
    reglagesTest->definirFichesCritereDateNaissance(false);
    reglagesTest->definirFichesCritereProvenance(false);
    reglagesTest->definirFichesCritereDateAberrante(false);
    // Taken without a wait: unticking the last criterion puts up the message at once, with no read
    // involved.
    capturer(fenetre->fenetre, u"fiches_incompletes_aucun_"_qs + l);
    fiches->hide();

    auto* relances = new VueRelanceAdresses(*base);
    relances->definirHorloge([] { return kMaintenant; });
    mettre(relances);
    ASSERT_TRUE(test::attendre([&] { return relances->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    capturer(fenetre->fenetre, u"relance_adresses_"_qs + l);
}

INSTANTIATE_TEST_SUITE_P(Langues, CapturesSuivi, ::testing::Values("fr", "en"));

}  // namespace
