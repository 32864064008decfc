// The layout check of every screen and dialog, in the five languages at a desktop's and a laptop's
// size, over a practice whose names are long and accented and whose comments run over several
// lines. Each view must show no cut text, no missing card and no overlap; its picture is kept.
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/mise_en_page.h"
#include "vues/mise_en_page/langues_tailles.h"
#include "vues/outils_vues.h"

#include "donnees/outils_base.h"
#include "l10n/langue.h"
#include "vues/actes/gestion_actes.h"
#include "vues/cadre/application.h"
#include "vues/cadre/page_erreur.h"
#include "vues/kit/echec_ecriture.h"
#include "vues/cadre/racine.h"
#include "vues/cadre/rappel_sauvegarde.h"
#include "vues/devis/choix_patient.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/liste_devis.h"
#include "vues/kit/cadre_formulaire_dialogue.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/notifications.h"
#include "vues/kit/sections.h"
#include "vues/kit/theme.h"
#include "vues/patients/deplacement_devis.h"
#include "vues/patients/fiche_patient.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/suivi/fiches_incompletes.h"
#include "vues/suivi/suivi_patients.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/paiements/suivi_paiements.h"
#include "vues/pilotage/vue_pilotage.h"
#include "vues/rentabilite/vue_rentabilite.h"
#include "vues/tableau_bord/tableau_bord.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <tuple>

namespace {

// Every screen that reads today reads the fixed day instead.
template <typename... Ecrans>
void fixerHorloge(QWidget* ecran, const std::function<QDateTime()>& horloge) {
    (
        [&] {
            // findChildren searches below the screen and leaves the screen itself out, hence the
            // cast that follows. The fold runs this pair once for each type given, and a type
            // absent from the screen is simply passed over.
            for (auto* e : ecran->findChildren<Ecrans*>()) e->definirHorloge(horloge);
            if (auto* e = qobject_cast<Ecrans*>(ecran)) e->definirHorloge(horloge);
        }(),
        ...);
}


using test::attendre;
using test::attendreFutur;
using test::dateLocale;

using mise_en_page::Cas;

// Gives each case its own seeded practice and the means to open, judge and close views over it.
// SetUp fills the base but opens no window: a case calls ouvrirApplication before verifier,
// dialogue or fermerDialogues, which work on that window. The error page cases build their own
// widget instead. Cases refer to patients and quotes by their rank in the seeded lists.
class MiseEnPage : public mise_en_page::VueEnLangue {
protected:
    // The order matters: the parent sets langue, the acts are seeded in that language, and semer
    // then reads those acts to compose its quotes.
    void SetUp() override {
        VueEnLangue::SetUp();
        base = std::make_unique<BaseDeDonnees>(cheminBase());
        attendreFutur(base->semerActesSiVide(langue));
        semer();
    }
    // The application works on a reference to the base, so it goes first. The mode is switched off
    // even for cases that never switched it on.
    void TearDown() override {
        application.reset();
        base.reset();
        modeV2().definir(false);
        VueEnLangue::TearDown();
    }

    // A practice as a dentist has it: long and accented names, every status, comments on several
    // lines, a specialist with a long name, a record with missing fields and an odd date.
    void semer() {
        const QList<Acte> actes = attendreFutur(base->listerActes());
        // Turns ranks into the stored form of a quote's acts: sorted labels joined by semicolons.
        // The modulo keeps a rank inside a shorter list, so with ten acts rank 12 would take act
        // 2; it also means that the list must not be empty.
        auto actesDe = [&](std::initializer_list<int> rangs) {
            QStringList l;
            for (int r : rangs) l << actes.value(r % int(actes.size())).libelle;
            l.sort();
            return l.join(u';');
        };
        const qint64 dr = attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Anne-Sophie Lefèvre-Desmoulins de Saint-Exupéry")));
        const qint64 dr2 = attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Martin")));
        struct P {
            QString nom, prenom;
            std::optional<QDateTime> naissance;
            std::optional<QString> provenance;
        };
        // The order is relied upon: the quotes below and patient() name a patient by rank here.
        // Rank 2 has neither birth date nor origin, which leaves an incomplete record.
        const QList<P> patients{
            {QStringLiteral("DE LA FONTAINE-SAINT-ÉTIENNE BOISSONNEAU"), QStringLiteral("Marie-Thérèse Éléonore"),
             dateLocale(1958, 12, 16), QStringLiteral("recommandation")},
            {QStringLiteral("DUPONT"), QStringLiteral("Zoé"), dateLocale(1990, 2, 28), QStringLiteral("internet")},
            {QStringLiteral("NGUYỄN"), QStringLiteral("Đức Anh"), std::nullopt, std::nullopt},
            {QStringLiteral("MÜLLER-O'CONNELL"), QStringLiteral("Jean-François"), dateLocale(1975, 7, 4),
             QStringLiteral("correspondant")},
            {QStringLiteral("ÇELIK"), QStringLiteral("Ayşe"), dateLocale(2001, 12, 20), QStringLiteral("passage")},
            {QStringLiteral("LEFORT"), QStringLiteral("Paul"), dateLocale(1949, 1, 1), QStringLiteral("patient")},
        };
        // Each creation is awaited before the next, so ids[n] is the identifier of patients[n].
        for (const P& p : patients) ids << attendreFutur(base->creerPatient(p.nom, p.prenom, p.naissance, p.provenance));
        const QString commentaire = QStringLiteral(
            "Patiente anxieuse : prévoir une séance d'explication.\nRappeler après la cicatrisation, "
            "vers la mi-janvier.\nDevis à revoir si l'implant est posé à l'hôpital.");
        // An empty accepte differs from zero: the first means that no amount is recorded, the
        // second comes with an agreement date and nothing accepted.
        struct D {
            int patient;
            QDateTime rdv;
            qint64 montant, cout, temps;
            QString actes;
            std::optional<qint64> accepte;
            std::optional<QDateTime> accord;
            std::optional<qint64> correspondant;
            QString commentaires;
        };
        // Ranks count here too. Quote 0, with four acts, a specialist and a three-line comment,
        // fills the form in Dialogues; quote 2 belongs to patient 1 and is the one moved. The
        // accepted amounts cover the range: none, the full 245000, 40000 out of 98000, and zero.
        const QList<D> devis{
            {0, dateLocale(2024, 11, 12), 1245000, 380000, 240, actesDe({0, 5, 9, 12}), std::nullopt, std::nullopt, dr,
             commentaire},
            {0, dateLocale(2024, 10, 3), 245000, 38000, 90, actesDe({1}), 245000, dateLocale(2024, 10, 20), std::nullopt,
             QStringLiteral("Accepté en une fois.")},
            {1, dateLocale(2024, 9, 18), 98000, 12000, 45, actesDe({2, 3}), 40000, dateLocale(2024, 9, 30), dr2,
             QStringLiteral("Partiel : la couronne seulement.\nLe reste plus tard.")},
            {2, dateLocale(2024, 8, 1), 560000, 90000, 180, actesDe({4, 6, 7}), 0, dateLocale(2024, 8, 15), dr, QString()},
            {3, dateLocale(1901, 1, 1), 12000, 0, 30, actesDe({8}), std::nullopt, std::nullopt, std::nullopt,
             QStringLiteral("Date à vérifier")},
            {4, dateLocale(2024, 12, 2), 3350000, 700000, 600, actesDe({0, 1, 2, 3, 4, 5, 6, 7}), std::nullopt, std::nullopt,
             dr, commentaire},
        };
        // A year of ordinary quotes, so that the odd date stands out.
        QList<D> tous = devis;
        // Alternates patients 5 and 4 and cycles through three outcomes: no answer, accepted in
        // full, zero accepted. For i = 14: patient 5, 15 March, 148000 quoted, 100 minutes, zero
        // accepted on 20 March. The appointment day is at most 18, so an agreement on the 20th
        // always follows it.
        for (int i = 0; i < 18; ++i)
            tous.append({5 - i % 2, dateLocale(2024, 1 + i % 12, 1 + i), 50000 + 7000 * i, 9000, 30 + 5 * i, actesDe({i}),
                         i % 3 == 0 ? std::nullopt : std::optional<qint64>(i % 3 == 1 ? 50000 + 7000 * i : 0),
                         i % 3 == 0 ? std::nullopt : std::optional<QDateTime>(dateLocale(2024, 1 + i % 12, 20)),
                         std::nullopt, QString()});
        // Each quote is written through a companion and also kept as a Devis with the identifier
        // the base returned, so that cases can open it without reading it back. A field added to
        // one side may be needed on the other.
        for (const D& d : tous) {
            TableDevisCompanion t;
            t.patientId = ids[d.patient];
            t.dateRdv = std::optional<QDateTime>(d.rdv);
            t.montantDevis = d.montant;
            t.coutElements = d.cout;
            t.tempsEstimeMin = d.temps;
            t.actes = d.actes;
            t.correspondantId = d.correspondant;
            // Only a quote with a specialist gets this second date: 12 November 2024 leads to 2
            // December.
            if (d.correspondant) t.dateRdvCorrespondant = std::optional<QDateTime>(d.rdv.addDays(20));
            t.dateAccord = d.accord;
            t.montantAccepte = d.accepte;
            t.commentaires = d.commentaires;
            Devis enregistre;
            enregistre.id = attendreFutur(base->creerDevis(t));
            enregistre.patientId = ids[d.patient];
            enregistre.dateRdv = d.rdv;
            enregistre.montantDevis = d.montant;
            enregistre.coutElements = d.cout;
            enregistre.tempsEstimeMin = d.temps;
            enregistre.actes = d.actes;
            enregistre.correspondantId = d.correspondant;
            enregistre.dateAccord = d.accord;
            enregistre.montantAccepte = d.accepte;
            enregistre.commentaires = d.commentaires;
            // Appended in the order of tous, so the ranks of the handwritten quotes hold in
            // tousDevis.
            tousDevis << enregistre;
        }
    }

    void ouvrirApplication() {
        // Set before the window is built, so that its screens are created with the mode already
        // on.
        modeV2().definir(true);
        application = std::make_unique<ApplicationSuiviPatients>(*base, std::nullopt);
        application->resize(GetParam().taille);
        application->show();
        // Lists that count days from today count them from a fixed day.
        const auto horloge = [] { return dateLocale(2024, 12, 16, 10); };
        // The clock is set on the screen of each section at once, before a case chooses one. A
        // screen that gains a clock has to be added to this type list, or its picture would change
        // with the day.
        for (Section s : kSections)
            fixerHorloge<ListeDevis, VueSuiviPatients, TableauBord, VuePilotage, VueRentabilite, VueConseils,
                         VueSuiviPaiements>(application->racine()->ecran(s), horloge);
        test::calmer(*base);
        test::traiterEnAttente();
    }

    // Looks at the window as it is now.
    void verifier(const QString& vue) {
        // What the screens were delivered and compute off the interface thread is shown first.
        test::calmer(*base);
        // A picture taken while a computation is pending could show a screen still empty or half
        // filled.
        attendre([] { return CalculArrierePlan::enAttente() == 0; });
        test::traiterEnAttente();
        QWidget* fenetre = application.get();
        // The faults are gathered before the picture is taken, and the picture is kept whether or
        // not there are any; its path goes into the failure message.
        const QStringList trouves = mise_en_page::problemes(fenetre);
        const QString image = mise_en_page::capturer(fenetre, vue, langue);
        // A screen reader names every control it offers, in the language of the screen.
        const QStringList sansNom = mise_en_page::controlesSansNom(fenetre);
        // Expectations rather than assertions: a view at fault is reported and the case goes on to
        // the next ones.
        EXPECT_TRUE(sansNom.isEmpty()) << vue.toStdString() << ":\n  " << sansNom.join(QLatin1String("\n  ")).toStdString();
        EXPECT_TRUE(trouves.isEmpty()) << vue.toStdString() << " (" << image.toStdString() << "):\n  "
                                       << trouves.join(QLatin1String("\n  ")).toStdString();
    }

    // value(0) gives null when no dialog is open, which is what the waits and the closing loop
    // test.
    Dialogue* dialogue() const { return Dialogue::ouverts(application.get()).value(0); }
    void fermerDialogues() {
        // Each pass deals with one dialog. A form with typed values takes two: Escape brings up
        // the question, then the next pass clicks its button 1. The limit of five stops the loop
        // if a dialog refuses to close.
        for (int i = 0; i < 5 && dialogue(); ++i) {
            // A form with typed values asks first: what was typed there is thrown away.
            if (auto* question = qobject_cast<DialogueActions*>(dialogue());
                question && question->property("dialogue").toString() == QLatin1String("abandonnerSaisie"))
                question->bouton(1)->click();
            else
                dialogue()->surEchap();
            // Lets the closing take effect, or the question appear, before the next pass looks for
            // an open dialog.
            test::traiterEnAttente();
        }
        // A failure here ends this helper only; the calling case carries on.
        ASSERT_EQ(dialogue(), nullptr);
    }
    // Finds the patient by identifier, since the listing need not follow the order of creation. An
    // identifier that is not listed gives a default Patient.
    Patient patient(int rang) {
        for (const Patient& p : attendreFutur(base->listerPatients()))
            if (p.id == ids[rang]) return p;
        return {};
    }

    // Declared before the application, so that even without TearDown the base would be destroyed
    // after it.
    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<ApplicationSuiviPatients> application;
    QList<qint64> ids;
    QList<Devis> tousDevis;
};

TEST_P(MiseEnPage, Sections) {
    ouvrirApplication();
    for (Section s : kSections) {
        application->racine()->choisirSection(s);
        verifier(QStringLiteral("section_") + nomSection(s));
        // The quote list's statistics stay on one row.
        QSet<int> rangees;
        // Collects the distinct tops of the visible cards in window coordinates, so the size of
        // the set is the number of rows: tops of 120, 120 and 176 give two.
        for (QWidget* carte : application->racine()->ecran(s)->findChildren<QWidget*>(QStringLiteral("carteStat")))
            if (carte->isVisible()) rangees.insert(carte->mapTo(application.get(), QPoint()).y());
        // Only the quote list must show exactly one row. For another section the set's size is
        // compared with itself, which always holds, and the next line allows it no row or one.
        EXPECT_EQ(rangees.size(), s == Section::tousDevis ? 1 : rangees.size()) << "the quote list shows its statistics";
        EXPECT_LE(rangees.size(), 1) << nomSection(s).toStdString() << ": statistics on " << rangees.size() << " rows";
    }
}

TEST_P(MiseEnPage, Dialogues) {
    ouvrirApplication();
    const AppLocalizations& l = catalogueActif().catalogue();
    // Chosen first and kept throughout: the dialogs open over this screen, and the import further
    // down is started from it.
    application->racine()->choisirSection(Section::patients);
    test::traiterEnAttente();

    // The callback does nothing and the dialog is closed without confirming, so the patient stays
    // for the steps below. The message carries the longest seeded name to strain the wrapping.
    confirmerSuppression(application.get(), l, l.supprimerPatientMsg(QStringLiteral("DE LA FONTAINE-SAINT-ÉTIENNE BOISSONNEAU Marie-Thérèse Éléonore")),
                         [](bool) {});
    verifier(QStringLiteral("confirmation"));
    fermerDialogues();

    dialogueRappelSauvegarde(application.get(), [](const ResultatRappel&) {});
    verifier(QStringLiteral("rappel_sauvegarde"));
    fermerDialogues();

    choisirDate(application.get(), QDate(2024, 3, 15), [](std::optional<QDate>) {});
    verifier(QStringLiteral("selecteur_date"));
    fermerDialogues();

    ouvrirFormulairePatient(application.get(), *base, patient(0));
    // The form may come after the call has returned, so it is waited for before the window is
    // judged.
    attendre([&] { return dialogue() != nullptr; });
    verifier(QStringLiteral("formulaire_patient"));
    // The longest reason a save can be refused, on its line above the buttons.
    qobject_cast<CadreFormulaireDialogue*>(dialogue())->definirErreur(
        texteEchecEcriture(l, ErreurBase::Cause::ecritureInterdite));
    // The refusal was placed by hand in the frame with no save attempted, so the base still takes
    // writes afterwards.
    verifier(QStringLiteral("formulaire_patient_refus"));
    fermerDialogues();

    QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(application.get(), *base, {.devis = tousDevis[0]}, {});
    // The pointer becomes null if the form is destroyed, so it is tested before enCours is asked.
    ASSERT_TRUE(attendre([&] { return f && !f->enCours(); }));
    verifier(QStringLiteral("formulaire_devis"));
    fermerDialogues();

    f = ouvrirFormulaireDevis(application.get(), *base, {}, {});
    ASSERT_TRUE(attendre([&] { return f && !f->enCours(); }));
    // Two seeded surnames, DE LA FONTAINE and DUPONT, begin with this letter.
    QTest::keyClicks(f->choixPatient()->champRecherche()->edition(), QStringLiteral("d"));
    verifier(QStringLiteral("formulaire_devis_suggestions"));
    f->choisirActes();
    // The picker opens over the form, so two dialogs must be up; waiting for just one would be
    // satisfied by the form alone. The closing loop then takes both away, along with the question
    // the typed letter may raise.
    ASSERT_TRUE(attendre([&] { return Dialogue::ouverts(application.get()).size() >= 2; }));
    verifier(QStringLiteral("selecteur_actes"));
    fermerDialogues();

    // The patient given with the quote must be its owner: quote 2 was seeded for patient 1, and it
    // is moved towards patient 0.
    DevisGlisse glisse{tousDevis[2], patient(1), 1};
    deplacerDevisVersPatient(application.get(), *base, glisse, patient(0));
    attendre([&] { return dialogue() != nullptr; });
    verifier(QStringLiteral("deplacement"));
    fermerDialogues();

    auto* liste = qobject_cast<ListePatients*>(application->racine()->ecran(Section::patients));
    ASSERT_NE(liste, nullptr);
    liste->lancerImport();
    verifier(QStringLiteral("import"));
    fermerDialogues();

    Notification n;
    n.texte = l.deplacerDevisFait(QStringLiteral("DE LA FONTAINE-SAINT-ÉTIENNE BOISSONNEAU Marie-Thérèse"));
    n.libelleAction = l.annuler();
    // Kept up until it is removed, so that the waits in verifier cannot outlast it.
    n.persistante = true;
    afficherNotification(application.get(), n);
    verifier(QStringLiteral("notification"));
    // Taken away so that it does not lie over the patient's record in the next picture.
    retirerNotificationCourante(application.get());

    // Its records come by a live query: the check waits for their delivery.
    ASSERT_NE(ouvrirFichePatient(application.get(), *base, ids[0]), nullptr);
    // Patient 0 has two quotes, one without an answer and one accepted in full, so the record
    // shows both kinds.
    verifier(QStringLiteral("fiche_patient"));
}

TEST_P(MiseEnPage, Suivi) {
    ouvrirApplication();
    application->racine()->choisirSection(Section::fichesIncompletes);
    // The view may be inside the section's screen or be that screen itself; findChild covers only
    // the first, hence the cast after it.
    auto* fiches = application->racine()->ecran(Section::fichesIncompletes)->findChild<VueFichesIncompletes*>();
    if (!fiches) fiches = qobject_cast<VueFichesIncompletes*>(application->racine()->ecran(Section::fichesIncompletes));
    ASSERT_NE(fiches, nullptr);
    // Entries may carry no quote, and the list fills after the section is shown. Waiting for one
    // that has a quote ensures that the loop below finds a line to open.
    ASSERT_TRUE(attendre([&] {
        return std::any_of(fiches->entrees().begin(), fiches->entrees().end(), [](const EntreeFiche& e) { return e.devis.has_value(); });
    }));
    for (int i = 0; i < int(fiches->entrees().size()); ++i)
        if (fiches->entrees()[std::size_t(i)].devis) {
            fiches->garderDate(i);
            // One dialog is enough; going on would open another over it.
            break;
        }
    ASSERT_NE(dialogue(), nullptr);
    verifier(QStringLiteral("garder_date"));
    fermerDialogues();

    application->racine()->choisirSection(Section::gestionActes);
    auto* actes = qobject_cast<VueGestionActes*>(application->racine()->ecran(Section::gestionActes));
    if (!actes) actes = application->racine()->ecran(Section::gestionActes)->findChild<VueGestionActes*>();
    ASSERT_NE(actes, nullptr);
    ASSERT_TRUE(attendre([&] { return actes->etatListe() == QLatin1String("liste"); }));
    // The rename and delete zones are rectangles in the list's viewport rather than buttons, so
    // they are clicked by position. Row 1 must exist, which the seeded acts provide.
    QTest::mouseClick(actes->liste()->viewport(), Qt::LeftButton, {}, actes->zoneModifier(1).center());
    ASSERT_NE(dialogue(), nullptr);
    verifier(QStringLiteral("renommer_acte"));
    // The rename dialog is closed first, so that the next click reaches the list beneath it.
    fermerDialogues();
    QTest::mouseClick(actes->liste()->viewport(), Qt::LeftButton, {}, actes->zoneSupprimer(0).center());
    // Deletion is waited for, unlike renaming above, as its dialog need not be open when the click
    // returns. It is then closed without confirming.
    ASSERT_TRUE(attendre([&] { return dialogue() != nullptr; }));
    verifier(QStringLiteral("supprimer_acte"));
    fermerDialogues();
}

TEST_P(MiseEnPage, PageErreur) {
    // The page stands alone, without the application window that verifier looks at, so the layout
    // check and the picture are called directly. No database is damaged for this: the cause, path,
    // message and code are simply given to the page.
    auto page = std::make_unique<PageErreurDemarrage>(PageErreurDemarrage::Cause::base,
                                                      QStringLiteral("/Users/cabinet/Documents/suivi_patients.sqlite"),
                                                      QStringLiteral("file is not a database"), 26 /* SQLITE_NOTADB */,
                                                      std::function<void(QWidget*)>{});
    page->resize(GetParam().taille);
    page->show();
    // Pending events are handled first, so that the page is judged once it has been laid out at
    // its new size.
    test::traiterEnAttente();
    const QStringList trouves = mise_en_page::problemes(page.get());
    mise_en_page::capturer(page.get(), QStringLiteral("page_erreur"), langue);
    EXPECT_TRUE(trouves.isEmpty()) << trouves.join(QLatin1String("\n  ")).toStdString();
}

// Another program's lock: the page also offers to try again.
TEST_P(MiseEnPage, PageErreurVerrou) {
    // The extra last argument is the callback for a new try. It does nothing here: the page must
    // receive one, but the case never runs it.
    auto page = std::make_unique<PageErreurDemarrage>(
        PageErreurDemarrage::Cause::base, QStringLiteral("/Users/cabinet/Documents/suivi_patients.sqlite"),
        QStringLiteral("database is locked"), 5 /* SQLITE_BUSY */, std::function<void(QWidget*)>{}, [](QWidget*) {});
    page->resize(GetParam().taille);
    page->show();
    // A try that found the file still in use says so under the button.
    page->commencerEssai();
    // Ends the try begun just above with the longer outcome, the message that the file is still in
    // use, without opening any file.
    page->finEssai(catalogueActif().catalogue().reessaiToujoursOccupe());
    test::traiterEnAttente();
    const QStringList trouves = mise_en_page::problemes(page.get());
    mise_en_page::capturer(page.get(), QStringLiteral("page_erreur_verrou"), langue);
    EXPECT_TRUE(trouves.isEmpty()) << trouves.join(QLatin1String("\n  ")).toStdString();
}

// Five languages at three sizes make 15 variants of each case, 75 runs for the five cases. NomCas
// names them by language and size, as in Langues/MiseEnPage.Sections/fr_1440x900, which lets a
// filter pick a single one.
INSTANTIATE_TEST_SUITE_P(Langues, MiseEnPage, ::testing::ValuesIn(mise_en_page::languesEtTailles()), mise_en_page::NomCas{});

}  // namespace
