// The root window: the side bar's rows with modeV2 off and on, the start section, the screens kept
// alive in one stack, and the language changing everywhere at once.
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "vues/cadre/application.h"
#include "vues/cadre/barre_laterale.h"
#include "vues/cadre/ecrans_sections.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/notifications.h"
#include "vues/kit/page_section.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/paiements/paiements_dialogue.h"
#include "vues/paiements/suivi_paiements.h"
#include "donnees/outils_base.h"
#include "vues/cadre/racine.h"
#include "vues/devis/liste_devis.h"
#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/patients/fiche_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

// Counts expected of the side bar for one value of modeV2. Rows are items plus headers, so the
// numbers must add up: 15 + 5 = 20 without modeV2, 17 + 6 = 23 with it.
struct CasBarre {
    bool v2;
    int lignes, elements, entetes;
};

class LignesBarre : public ::testing::TestWithParam<CasBarre> {};

// Walks the rows once, counting both kinds and writing their order as one string with "|" for each
// header, so that a section moved to another group fails even when the counts still match.
TEST_P(LignesBarre, NombreEtOrdre) {
    const auto& c = GetParam();
    const QList<LigneBarre> lignes = lignesBarreLaterale(c.v2);
    EXPECT_EQ(lignes.size(), c.lignes);
    int elements = 0, entetes = 0;
    QStringList ordre;
    for (const LigneBarre& l : lignes) {
        if (l.genre == LigneBarre::Genre::element) {
            ++elements;
            // The section is read in this branch only: it is the item rows that are expected to
            // carry one.
            ordre << nomSection(*l.section);
        } else {
            ++entetes;
            ordre << QStringLiteral("|");
        }
    }
    EXPECT_EQ(elements, c.elements);
    EXPECT_EQ(entetes, c.entetes);
    // modeV2 adds three rows: suiviPaiements at the end of its group, then a header and frais as a
    // group of its own. Adding or moving a section means changing these strings and the counts of
    // the cases below.
    const QString attendu =
        c.v2 ? QStringLiteral("patients | tousDevis devisRelancer | nouveauxPatients anniversaires fichesIncompletes "
                              "relanceAdresses suiviPaiements | analyse pilotage | recap tableauBord rentabilite | frais "
                              "| gestionActes reglages aide")
             : QStringLiteral("patients | tousDevis devisRelancer | nouveauxPatients anniversaires fichesIncompletes "
                              "relanceAdresses | analyse pilotage | recap tableauBord rentabilite | gestionActes "
                              "reglages aide");
    EXPECT_EQ(ordre.join(u' '), attendu);
}

// The generator gives each case a readable suffix; GoogleTest wants these suffixes unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cas, LignesBarre, ::testing::Values(CasBarre{false, 20, 15, 5}, CasBarre{true, 23, 17, 6}),
                         [](const auto& info) { return std::string(info.param.v2 ? "modeV2" : "sansModeV2"); });

TEST(Sections, NomsEtOrdreDeLaPile) {
    // The order of kSections, which differs from the side bar's: recap comes fourth here but after
    // pilotage in the bar. All 17 sections are listed, including the two that the bar shows only
    // with modeV2.
    const QStringList attendu{"patients",      "tousDevis",        "devisRelancer", "recap",      "tableauBord",
                              "rentabilite",   "pilotage",         "nouveauxPatients", "anniversaires",
                              "fichesIncompletes", "gestionActes", "reglages",      "aide",       "analyse",
                              "relanceAdresses", "suiviPaiements", "frais"};
    QStringList noms;
    for (Section s : kSections) {
        noms << nomSection(s);
        // Name and section must convert both ways, since a start section reaches the window as a
        // name.
        EXPECT_EQ(sectionDepuisNom(nomSection(s)), s);
    }
    EXPECT_EQ(noms, attendu);
    EXPECT_EQ(sectionDepuisNom(QStringLiteral("Patients")), std::nullopt) << "names are compared exactly";
    // "provenance" is accepted as a start value by the window, as ProvenanceSeule shows, yet it is
    // no section and has no place in the stack.
    EXPECT_EQ(sectionDepuisNom(QStringLiteral("provenance")), std::nullopt);
}

// Holds the one background computation thread, so that a screen's computation waits behind it.
// Let go whatever happens: a thread left waiting would hold the program's exit.
class CalculRetenu {
public:
    // Returns only once the blocking job is running on the background thread, so a computation
    // asked for afterwards has to wait until liberer().
    CalculRetenu() {
        // Owned by proprietaire_, which deletes it when this object goes.
        auto* verrou = new CalculArrierePlan(&proprietaire_);
        verrou->demander(
            [entre = entre_, sortie = sortie_] {
                // The job holds its own shared references to both semaphores: the destructor
                // releases it without waiting for it to end, so it may still be using them after
                // this object is gone.
                entre->release();
                sortie->acquire();
                return 0;
            },
            [](int) {});
        // Without this wait a test could go on before the job had started, and the thread would
        // not be held for sure.
        entre_->acquire();
    }
    // Covers the tests that leave early on a failed ASSERT, before their own call to liberer().
    ~CalculRetenu() { liberer(); }
    CalculRetenu(const CalculRetenu&) = delete;
    CalculRetenu& operator=(const CalculRetenu&) = delete;
    // May be called more than once: the flag lets a single release through, so the explicit call
    // in a test and the one from the destructor do not add up.
    void liberer() {
        if (!libere_) sortie_->release();
        libere_ = true;
    }

private:
    // Both semaphores start at zero, so each acquire() blocks until the other side releases:
    // entre_ says that the job has begun, sortie_ lets it end.
    std::shared_ptr<QSemaphore> entre_ = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> sortie_ = std::make_shared<QSemaphore>();
    QObject proprietaire_;
    bool libere_ = false;
};

// Gives each test a database of its own and a window built on demand by creer(), so that a test
// can set modeV2 or write rows before the window exists.
class RacineTest : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        // Opened after the parent's SetUp and before any window, because Racine is built on a
        // reference to it.
        base = std::make_unique<BaseDeDonnees>(cheminBase());
        chargerReglages();
        // The tests compare literal English texts, so the language must not depend on the machine.
        catalogueActif().appliquer(QStringLiteral("en"));
    }
    void TearDown() override {
        // The window goes first, while the database it was built on is still open.
        racine.reset();
        // The active catalogue outlives the window, so a test that ended in French has to put
        // English back.
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }
    // Builds the window at a fixed size but does not show it. Tests that depend on visibility call
    // show() themselves.
    Racine& creer(const std::optional<QString>& sectionDepart) {
        racine = std::make_unique<Racine>(*base, sectionDepart);
        racine->resize(1440, 900);
        return *racine;
    }
    // Creates a patient, then one quote of theirs; `fini` once both are written.
    void creerPatientEtDevis(bool& fini) {
        // The writes are asynchronous and chained, because the quote needs the id given to the
        // patient. `fini` is captured by reference, so the caller must keep it alive and wait for
        // it before returning.
        base->creerPatient(QStringLiteral("Martin"), QStringLiteral("Léa"), std::nullopt, std::nullopt)
            .then([this, &fini](qint64 id) {
                TableDevisCompanion c;
                c.patientId = id;
                c.montantDevis = 1000;
                base->creerDevis(c).then([&fini](qint64) { fini = true; });
            });
    }
    // The sections whose side-bar item is highlighted.
    QList<Section> surlignees() const {
        QList<Section> s;
        // Header rows are not ElementBarre, so the cast gives null and they are skipped. A list is
        // returned, not a single section, so that two items highlighted at once would fail the
        // comparison.
        for (QWidget* w : racine->barreLaterale()->lignes())
            if (auto* e = qobject_cast<ElementBarre*>(w); e && e->selectionne()) s << e->section();
        return s;
    }

    // Declared before the window: members are destroyed in reverse order, so the database outlives
    // it even without TearDown.
    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<Racine> racine;
};

// A requested start section and the one that must open; nullopt means that nothing was requested.
struct CasDepart {
    std::optional<QString> sectionDepart;
    Section attendue;
};

class SectionDepart : public RacineTest, public ::testing::WithParamInterface<CasDepart> {};

// Checks that the selected section, the index in the stack, the visible screen and the highlighted
// item all agree.
TEST_P(SectionDepart, EcranEtSurlignage) {
    const auto& c = GetParam();
    Racine& r = creer(c.sectionDepart);
    EXPECT_EQ(r.section(), c.attendue);
    EXPECT_FALSE(r.provenanceSeule());
    ASSERT_NE(r.pile(), nullptr);
    EXPECT_EQ(r.pile()->currentIndex(), indexSection(c.attendue));
    EXPECT_EQ(r.pile()->currentWidget(), r.ecran(c.attendue));
    // With modeV2 off the expenses have no item to highlight.
    EXPECT_EQ(surlignees(), c.attendue == Section::frais ? QList<Section>{} : QList<Section>{c.attendue});
}

// An unknown name such as "nulle-part" opens the patients, as does no request at all. frais opens
// even though the side bar has no item for it while modeV2 is off.
INSTANTIATE_TEST_SUITE_P(Cas, SectionDepart,
                         ::testing::Values(CasDepart{QStringLiteral("rentabilite"), Section::rentabilite},
                                           CasDepart{QStringLiteral("aide"), Section::aide},
                                           CasDepart{QStringLiteral("frais"), Section::frais},
                                           CasDepart{QStringLiteral("nulle-part"), Section::patients},
                                           CasDepart{QStringLiteral(""), Section::patients},
                                           CasDepart{std::nullopt, Section::patients}),
                         [](const auto& info) {
                             // "nulle-part" cannot serve as a test name because of its dash, hence
                             // the conversion; the case without a value is named "aucune".
                             return info.param.sectionDepart ? test_vues::identifiant(info.param.sectionDepart->toStdString())
                                                             : std::string("aucune");
                         });

TEST_F(RacineTest, ProvenanceSeule) {
    Racine& r = creer(QStringLiteral("provenance"));
    EXPECT_TRUE(r.provenanceSeule());
    EXPECT_EQ(r.pile(), nullptr) << "the by-source view stands alone in place of the stack";
    // Kept to prove after the click that the very same widget is still in place.
    QWidget* contenu = r.contenu();
    ASSERT_NE(contenu, nullptr);
    // The view has no item of its own, so the highlight starts on tableauBord.
    EXPECT_EQ(surlignees(), QList<Section>{Section::tableauBord});
    // A tap moves the highlight only.
    QTest::mouseClick(r.barreLaterale()->element(Section::recap), Qt::LeftButton);
    EXPECT_EQ(surlignees(), QList<Section>{Section::recap});
    EXPECT_EQ(r.contenu(), contenu);
}

// Screens must be created once and kept: clicks, the modeV2 switch and a language change may
// update them but never replace them or reorder the stack.
TEST_F(RacineTest, LesEcransRestentVivants) {
    Racine& r = creer(std::nullopt);
    QList<QWidget*> ecrans;
    // Collected in the order of kSections, which is also the order of the stack, so position i in
    // this list can be compared with widget(i) below.
    for (Section s : kSections) ecrans << r.ecran(s);
    ASSERT_EQ(r.pile()->count(), 17);
    // A QPointer turns null when its widget is deleted. Comparing raw addresses alone could miss a
    // screen destroyed and rebuilt at the same address.
    QPointer<QWidget> patients = r.ecran(Section::patients);

    // Ends on patients, the section that the last check expects to find still selected.
    for (Section s : {Section::recap, Section::pilotage, Section::aide, Section::patients}) {
        QTest::mouseClick(r.barreLaterale()->element(s), Qt::LeftButton);
        EXPECT_EQ(r.section(), s);
        EXPECT_EQ(r.pile()->currentWidget(), r.ecran(s));
        EXPECT_EQ(surlignees(), QList<Section>{s});
    }
    modeV2().definir(true);
    modeV2().definir(false);
    catalogueActif().appliquer(QStringLiteral("fr"));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(r.pile()->widget(i), ecrans.at(i)) << "the same screens at the same places";
    EXPECT_FALSE(patients.isNull());
    EXPECT_EQ(r.section(), Section::patients) << "a language change keeps the selected section";
}

// A hidden screen receives nothing while hidden (its query waits) and is current once shown;
// the screen left behind waits in turn.
TEST_F(RacineTest, EcransCachesAttendentDEtreMontres) {
    Racine& r = creer(std::nullopt);
    // The window must be shown, since the test turns on which screens are visible.
    r.show();
    auto* devis = r.ecran(Section::tousDevis)->findChild<ListeDevis*>();
    // findChild looks at descendants only, so the case where the screen is itself the list needs
    // the cast.
    if (!devis) devis = qobject_cast<ListeDevis*>(r.ecran(Section::tousDevis));
    ASSERT_NE(devis, nullptr);
    EXPECT_TRUE(base->livraisonsSuspendues(devis));
    EXPECT_FALSE(base->livraisonsSuspendues(r.ecran(Section::patients)));
    bool fini = false;
    creerPatientEtDevis(fini);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    // Whatever arrives meanwhile is held.
    test_vues::toutTraite(*base);
    // The quote is already written, yet the hidden list has received no row.
    EXPECT_EQ(devis->modele()->rowCount(), 0);
    QTest::mouseClick(r.barreLaterale()->element(Section::tousDevis), Qt::LeftButton);
    EXPECT_TRUE(test::attendre([&] { return devis->modele()->rowCount() == 1; })) << "the fresh result once shown";
    EXPECT_TRUE(base->livraisonsSuspendues(r.ecran(Section::patients)));
}

// A screen shown after it missed writes turns the small ring until its fresh delivery and its
// computation are in; the one background thread is held here so that the ring can be seen. A
// screen that missed nothing shows none.
TEST_F(RacineTest, EcranEnRetardLeDitJusquACeQuIlSoitAJour) {
    Racine& r = creer(std::nullopt);
    r.show();
    QWidget* ecran = r.ecran(Section::tousDevis);
    auto* devis = ecran->findChild<ListeDevis*>();
    if (!devis) devis = qobject_cast<ListeDevis*>(ecran);
    ASSERT_NE(devis, nullptr);
    auto anneau = [&](QWidget* w) { return w->findChild<QWidget*>(QStringLiteral("anneauRetard")); };
    // isVisible() is also false when a parent is hidden, so a ring inside a screen that is not in
    // front does not count as turning.
    auto tourne = [&](QWidget* w) { return anneau(w) && anneau(w)->isVisible(); };
    auto calme = [&] { return CalculArrierePlan::enAttente() == 0 && !base->livraisonsEnRetard(ecran); };
    // A first visit brings the quote list up to date. Going back to the patients then hides it, so
    // that the write below is the only thing it misses.
    QTest::mouseClick(r.barreLaterale()->element(Section::tousDevis), Qt::LeftButton);
    ASSERT_TRUE(test::attendre(calme));
    EXPECT_FALSE(tourne(ecran)) << "nothing missed";
    QTest::mouseClick(r.barreLaterale()->element(Section::patients), Qt::LeftButton);

    // Shares its runs with the patient list's query: once it has the quote, so has the list.
    qsizetype devisVus = 0;
    // The callback writes to devisVus, which is declared first and so outlives the subscription. A
    // failed result leaves the count as it was; an empty one sets it to 0.
    const Abonnement temoin = base->observerPatientsAvecDevis(nullptr, [&](const auto& res) {
        if (res.ok()) devisVus = res.valeur().isEmpty() ? 0 : res.valeur()[0].devis.size();
    });
    bool fini = false;
    creerPatientEtDevis(fini);
    // `fini` alone only says that the rows are written. The other two conditions make sure that
    // the patient list has its delivery and its computation too, which the last check of this test
    // relies on.
    ASSERT_TRUE(test::attendre([&] { return fini && devisVus == 1 && CalculArrierePlan::enAttente() == 0; }));
    ASSERT_TRUE(test::attendre([&] { return base->livraisonsEnRetard(ecran); }));

    // Held only now, once the thread has nothing waiting: taken earlier, it would have blocked the
    // patient list's computation and the wait above would not have ended.
    CalculRetenu retenu;
    QTest::mouseClick(r.barreLaterale()->element(Section::tousDevis), Qt::LeftButton);
    // Checked with no wait after the click: the ring must be there as soon as the screen is.
    EXPECT_TRUE(tourne(ecran)) << "shown with old figures";
    ASSERT_TRUE(test::attendre([&] { return !base->livraisonsEnRetard(ecran); })) << "the fresh delivery";
    // The ring is looked at every 30 ms and goes after two calm looks: four periods, one after the
    // other, each give its timer a turn before ours (it falls due first).
    for (int i = 0; i < 4; ++i) {
        bool tic = false;
        // Four waits of 35 ms make at least 140 ms, well past the two looks (60 ms) after which a
        // calm screen would drop its ring.
        QTimer::singleShot(35, ecran, [&] { tic = true; });
        ASSERT_TRUE(test::attendre([&] { return tic; }));
    }
    EXPECT_TRUE(tourne(ecran)) << "its computation still waits";
    // The delivery is in, but the rows come from the computation, which is still held: 0 rows now,
    // 1 after the release.
    EXPECT_EQ(devis->modele()->rowCount(), 0);
    retenu.liberer();
    ASSERT_TRUE(test::attendre([&] { return !tourne(ecran); }));
    EXPECT_EQ(devis->modele()->rowCount(), 1);

    // The patient list was in front during the write: nothing to catch up.
    QTest::mouseClick(r.barreLaterale()->element(Section::patients), Qt::LeftButton);
    EXPECT_FALSE(tourne(r.ecran(Section::patients)));
}

// A patient opened from a list that is behind opens as the file holds it: the record page reads
// the patient by id through its own live query, never the list's copy.
TEST_F(RacineTest, PatientOuvertDUneListeEnRetardLuDansLeFichier) {
    const qint64 id = test_vues::attendreResultat(
        base->creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jeanne"), std::nullopt, std::nullopt));
    Racine& r = creer(std::nullopt);
    r.show();
    QWidget* ecran = r.ecran(Section::patients);
    auto* liste = qobject_cast<ListePatients*>(ecran);
    if (!liste) liste = ecran->findChild<ListePatients*>();
    ASSERT_NE(liste, nullptr);
    ASSERT_TRUE(test::attendre([] { return CalculArrierePlan::enAttente() == 0; }));
    // Taken before the renaming, so this copy still says Dupont while the file will say Durand.
    const Patient copieDeLaListe = test_vues::attendreResultat(base->listerPatients()).first();
    // Leaves the list, so that it is hidden during the renaming and misses it.
    QTest::mouseClick(r.barreLaterale()->element(Section::recap), Qt::LeftButton);
    test_vues::attendreResultat(base->majPatient(id, QStringLiteral("Durand"), QStringLiteral("Jeanne"), std::nullopt,
                                                 std::nullopt));
    ASSERT_TRUE(test::attendre([&] { return base->livraisonsEnRetard(ecran); }));

    // Keeps the list behind for the rest of the test. The record page must manage to open without
    // the background thread.
    CalculRetenu retenu;
    QTest::mouseClick(r.barreLaterale()->element(Section::patients), Qt::LeftButton);
    auto* anneau = ecran->findChild<QWidget*>(QStringLiteral("anneauRetard"));
    ASSERT_TRUE(anneau && anneau->isVisible()) << "the list is behind";
    liste->vue()->surEntete(copieDeLaListe);  // what a click on the row's header gives
    FichePatient* fiche = nullptr;
    // The record page and its title come later, once its query has delivered, so both are looked
    // up again at each turn.
    ASSERT_TRUE(test::attendre([&] {
        fiche = r.findChild<FichePatient*>();
        auto* titre = fiche ? fiche->findChild<QLabel*>(QStringLiteral("titreFiche")) : nullptr;
        return titre && !titre->text().isEmpty();
    }));
    // "Dupont Jeanne" here would mean that the page had used the copy it was given.
    EXPECT_EQ(fiche->findChild<QLabel*>(QStringLiteral("titreFiche"))->text(), QStringLiteral("Durand Jeanne"));
    EXPECT_TRUE(anneau->isVisible()) << "the list itself still waits";
}

// Switches modeV2 on and off under a living window: the side bar must rebuild its rows (20, 23,
// 20) and the payments screen must fill and empty without leaving the stack.
TEST_F(RacineTest, BasculeV2) {
    Racine& r = creer(std::nullopt);
    EXPECT_EQ(r.barreLaterale()->lignes().size(), 20);
    EXPECT_EQ(r.barreLaterale()->element(Section::suiviPaiements), nullptr);
    // The screen is in the stack even while the side bar has no item leading to it.
    auto* paiements = qobject_cast<VueSuiviPaiements*>(r.ecran(Section::suiviPaiements));
    ASSERT_NE(paiements, nullptr);
    // isHidden() reads the frame's own state. isVisible() would be of no use here, because the
    // window is never shown in this test and it would be false throughout.
    EXPECT_TRUE(paiements->cadre()->isHidden()) << "nothing while modeV2 is off";

    modeV2().definir(true);
    EXPECT_EQ(r.barreLaterale()->lignes().size(), 23);
    ASSERT_NE(r.barreLaterale()->element(Section::suiviPaiements), nullptr);
    EXPECT_FALSE(paiements->cadre()->isHidden());
    QTest::mouseClick(r.barreLaterale()->element(Section::suiviPaiements), Qt::LeftButton);
    EXPECT_EQ(surlignees(), QList<Section>{Section::suiviPaiements});

    // Off again while selected: the section stays, no item is highlighted, its screen is empty.
    modeV2().definir(false);
    EXPECT_EQ(r.barreLaterale()->lignes().size(), 20);
    EXPECT_EQ(r.section(), Section::suiviPaiements);
    EXPECT_EQ(r.pile()->currentWidget(), paiements);
    EXPECT_TRUE(surlignees().isEmpty());
    EXPECT_TRUE(paiements->cadre()->isHidden());
    QTest::mouseClick(r.barreLaterale()->element(Section::aide), Qt::LeftButton);
    // Choosing a section that has an item brings the highlight back.
    EXPECT_EQ(surlignees(), QList<Section>{Section::aide});
}

// The quote form's payments block opens the instalments dialog of the quote it edits, over the form.
TEST_F(RacineTest, BlocPaiementsDuFormulaireOuvreLesEcheances) {
    // Switched on before the window and the form are built.
    modeV2().definir(true);
    Racine& r = creer(std::nullopt);
    r.show();
    const qint64 patient = test::attendreFutur(base->creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"), {}, {}));
    TableDevisCompanion c;
    c.patientId = patient;
    // Amounts are whole numbers of cents: the 80000 accepted below is read back as 800,00 € in the
    // dialog.
    c.montantDevis = 100000;
    c.montantAccepte = 80000;
    const qint64 id = test::attendreFutur(base->creerDevis(c));
    // Filled by hand to match the row just written, with the id that lets the dialog find the
    // quote and its patient.
    Devis d;
    d.id = id;
    d.patientId = patient;
    d.montantDevis = 100000;
    d.montantAccepte = 80000;
    QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(&r, *base, {.devis = d}, {});
    ASSERT_TRUE(test::attendre([&] { return f && !f->enCours(); }));
    f->boutonPaiements()->click();
    // value(0) gives null when no dialog is open, so the test fails on the next line instead of
    // reading past the end of an empty list.
    auto* dialogue = qobject_cast<PaiementsDialog*>(Dialogue::ouverts(&r).value(0));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->titre(), QStringLiteral("Dupont Jean"));
    // The amount is followed by a no-break space (U+00A0); an ordinary space would not compare
    // equal.
    EXPECT_EQ(dialogue->texteAccepte(), QStringLiteral("Accepted : 800,00\u00A0€"));
    for (Dialogue* o : Dialogue::ouverts(&r)) o->surEchap();
}

// Every text follows the language at once: side bar, section titles and Qt's own texts.
TEST_F(RacineTest, ChangementDeLangue) {
    // The whole application is built here, not just the window, because its locale is checked too.
    // The fixture's own window stays unset.
    auto application = std::make_unique<ApplicationSuiviPatients>(*base, std::nullopt);
    Racine* r = application->racine();
    auto texteElement = [&](Section s) { return r->barreLaterale()->element(s)->text(); };
    // The screen's own title: one of its labels reads the section's name.
    auto titre = [&](Section s) {
        for (const QLabel* label : r->ecran(s)->findChildren<QLabel*>())
            if (label->text() == titreSection(catalogueActif().catalogue(), s)) return label->text();
        return QString();
    };

    bool fini = false;
    // The callback reports the end of the save. The texts are checked straight after the call,
    // without waiting for it.
    reglages().definirLangue(QStringLiteral("en"), [&](bool) { fini = true; });
    EXPECT_EQ(texteElement(Section::patients), QStringLiteral("All patients"));
    EXPECT_EQ(titre(Section::pilotage), QStringLiteral("Targets & forecast"));
    // translate() returns its source text when it finds no translation, so "Cancel" is what
    // English gives; "Annuler" further down proves that a French translation of Qt's own texts is
    // loaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    QTest::mouseClick(r->barreLaterale()->element(Section::aide), Qt::LeftButton);
    reglages().definirLangue(QStringLiteral("fr"));
    // Listeners ran before the save: nothing to wait for.
    EXPECT_EQ(texteElement(Section::patients), QStringLiteral("Tous les patients"));
    EXPECT_EQ(titre(Section::pilotage), QStringLiteral("Objectifs & prévisionnel"));
    EXPECT_EQ(catalogueActif().langue(), QStringLiteral("fr"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(application->locale().language(), QLocale::French);
    EXPECT_EQ(r->section(), Section::aide);
    // `fini` belongs to the first save, in English; the stored value must nevertheless be the
    // later choice, French.
    EXPECT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(mt.preferences.valeurs.value(QStringLiteral("langue")).toString(), QStringLiteral("fr"));

    // The system choice removes the saved language; the test system has none of the five.
    reglages().definirLangue(std::nullopt);
    EXPECT_EQ(texteElement(Section::patients), QStringLiteral("All patients"));
    // Destroyed here, while the fixture's database is still open; TearDown knows nothing of this
    // object.
    application.reset();
}

// metaObject() gives the real class of the screen, so one derived from PageSection with its own
// Q_OBJECT passes and only a bare PageSection fails.
TEST_F(RacineTest, ChaqueSectionASonEcran) {
    Racine& r = creer(std::nullopt);
    for (Section s : kSections) {
        QWidget* ecran = r.ecran(s);
        ASSERT_NE(ecran, nullptr) << nomSection(s).toStdString();
        EXPECT_STRNE(ecran->metaObject()->className(), PageSection::staticMetaObject.className())
            << nomSection(s).toStdString() << " still shows an empty titled page";
    }
}

}  // namespace

namespace {

// Notifications over the quote list: a passing one ("Export successful.") and the one that stays
// (an undo) leave the figure cards and the side bar alone. The page gives them its bottom strip;
// the side bar keeps its size, its scroll and its last entry.
TEST_F(RacineTest, NotificationsLaissentChiffresEtBarreLaterale) {
    Racine& r = creer(QStringLiteral("tousDevis"));
    r.show();
    // Positions are compared below, and they mean nothing until the window is really on screen and
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    QWidget* liste = r.ecran(Section::tousDevis);
    QList<QFrame*> cartes;
    // The cards may be created after the window appears, so the list is read again at each turn
    // until there is a visible one.
    ASSERT_TRUE(test::attendre([&] {
        cartes = liste->findChildren<QFrame*>(QStringLiteral("carteStat"));
        return !cartes.isEmpty() && cartes.first()->isVisible();
    }));
    // Cards and side bar items sit at different depths, so their rectangles are brought to the
    // window's coordinates before any comparison.
    auto dansFenetre = [&](QWidget* w) { return QRect(w->mapTo(&r, QPoint(0, 0)), w->size()); };
    BarreLaterale* barre = r.barreLaterale();
    QWidget* derniere = barre->element(Section::aide);
    ASSERT_NE(derniere, nullptr);
    const QRect barreAvant = dansFenetre(barre), derniereAvant = dansFenetre(derniere);
    ASSERT_TRUE(barreAvant.contains(derniereAvant)) << "the side bar's last entry is in view at 1440x900";
    // Remembered before any notification, so that the end of the test can check that the page
    // returns to exactly this place.
    const QRect cartesAvant = dansFenetre(cartes.last());

    // The two kinds are up at the same time, the hardest case for the room left at the bottom of
    // the page.
    afficherNotification(&r, Notification{QStringLiteral("Quote moved to Martin Léa."), QStringLiteral("Cancel"), [] {}, true});
    afficherNotification(&r, QStringLiteral("Export successful."));
    QWidget* reste = r.findChild<QWidget*>(QStringLiteral("notificationPersistante"));
    QWidget* passe = r.findChild<QWidget*>(QStringLiteral("notificationPassagere"));
    ASSERT_TRUE(reste && passe && reste->isVisible() && passe->isVisible());
    auto rienNeCouvre = [&] {
        for (QFrame* c : cartes)
            if (dansFenetre(c).intersects(reste->geometry()) || dansFenetre(c).intersects(passe->geometry())) return false;
        return true;
    };
    // The page may need a moment to make room, so the check is repeated for up to one second.
    EXPECT_TRUE(test::attendre(rienNeCouvre, 1000)) << "a notification covers a figure card";
    // QRect::right() is left + width - 1: a bar 240 wide placed at 0 gives 239.
    EXPECT_GE(reste->geometry().left(), barreAvant.right()) << "the undo lies over the side bar";
    EXPECT_GE(passe->geometry().left(), barreAvant.right());
    EXPECT_EQ(dansFenetre(barre), barreAvant) << "the side bar gave up room";
    EXPECT_EQ(dansFenetre(derniere), derniereAvant) << "the side bar's last entry moved";

    // Called twice, once for each of the two notifications.
    retirerNotificationCourante(&r);
    retirerNotificationCourante(&r);
    EXPECT_TRUE(test::attendre([&] { return dansFenetre(cartes.last()) == cartesAvant; }, 1000)) << "the page takes its room back";
    EXPECT_EQ(dansFenetre(derniere), derniereAvant);
}

}  // namespace
