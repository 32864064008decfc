// Saving the quote form into a real practice file: what each write stores, the fixed order of the
// writes (read from a journal that SQLite triggers keep), and what happens when a write fails, when
// the patient has gone, when the button is pressed twice or when the form is closed meanwhile.
#include "vues/devis_outils.h"

#include "vues/devis/choix_patient.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/formulaire_devis_champs.h"

#include <QFile>
#include <QPlainTextEdit>
#include <unistd.h>

namespace {

using namespace test_devis;
using Journal = std::vector<std::string>;

class EnregistrementDevis : public EnvironnementDevis {
protected:
    // The journal is started once the base is ready. Tests that prepare data through the base
    // delete its entries afterwards, so that it lists the writes of the save alone.
    void SetUp() override {
        EnvironnementDevis::SetUp();
        tenirJournal();
    }

    // Opens the form and waits for its loading to end. The earlier answers are cleared, so
    // resultats holds those of this form alone. The wait also ends if the form goes away, in which
    // case the returned pointer is null.
    FormulaireDevis* ouvrir(ParametresFormulaireDevis p = {}) {
        resultats.clear();
        QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(fenetre.get(), *base, std::move(p),
                                                            [this](std::optional<bool> r) { resultats.push_back(r); });
        EXPECT_TRUE(attendre([&] { return !f || !f->enCours(); }));
        return f;
    }
    // Presses save and waits for the form to close.
    void enregistrer(FormulaireDevis* formulaire) {
        // The form is destroyed when it closes, so the wait watches a QPointer; the plain pointer
        // passed in must not be used after this call.
        QPointer<FormulaireDevis> f = formulaire;
        f->boutonEnregistrer()->click();
        ASSERT_TRUE(attendre([&] { return !f; })) << "the form stayed open";
        // Exactly one answer, and it is true: a form that called back twice would fail here.
        ASSERT_EQ(resultats, (std::vector<std::optional<bool>>{true}));
        // The base is left to settle before the caller reads the file through the separate raw
        // connection.
        test::calmer(*base);
    }
    // Takes the first suggestion by keyboard, so the text given must single out the patient
    // wanted.
    void choisirPatientParRecherche(FormulaireDevis* f, const QString& debut) {
        QTest::keyClicks(f->choixPatient()->champRecherche()->edition(), debut);
        QTest::keyClick(f->choixPatient()->champRecherche()->edition(), Qt::Key_Down);
        QTest::keyClick(f->choixPatient()->champRecherche()->edition(), Qt::Key_Return);
        ASSERT_TRUE(f->etat().patientChoisi);
    }
    // The name is set as given, outer spaces included, so that any trimming seen in the file is
    // the form's work.
    void nouveauCorrespondant(FormulaireDevis* f, const QString& nom) {
        f->boutonNouveauCorrespondant()->click();
        f->champNomCorrespondant()->edition()->setText(nom);
    }
    // Reads the most recent quote, the one with the highest id. The argument is pasted in as SQL,
    // so it can be an expression joining several columns as well as a single name. An empty value
    // comes back as the text "NULL".
    std::string devis(const char* colonne) {
        return brut->valeur(std::string("SELECT ") + colonne + " FROM table_devis ORDER BY id DESC LIMIT 1");
    }
    // The answers received from the form: true after a save, false after a cancel, and empty as
    // long as it has not closed.
    std::vector<std::optional<bool>> resultats;
};

TEST_F(EnregistrementDevis, NouveauPatientSansCorrespondantDeuxEcritures) {
    FormulaireDevis* f = ouvrir();
    f->choixPatient()->boutonNouveauPatient()->click();
    // Spaces are typed around both names; the stored row must hold them trimmed.
    QTest::keyClicks(f->choixPatient()->champNom()->edition(), QStringLiteral("  DURAND "));
    QTest::keyClicks(f->choixPatient()->champPrenom()->edition(), QStringLiteral(" Lea"));
    choisirJour(f->choixPatient()->champNaissance(), QDate(1990, 6, 15));
    // Entry 0 of the list means no source, so each source sits one place after its own position.
    choisirEntree(f->champProvenance()->liste(), positionDe(Provenance::siteWeb) + 1);
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("1500"));
    enregistrer(f);

    // The patient is written first because the quote needs its id. A "+" stands for an insert and
    // "~" for an update.
    EXPECT_EQ(journal(), (Journal{"patient+", "devis+"}));
    const std::string id = brut->valeur("SELECT id FROM table_patients");
    EXPECT_EQ(devis("patient_id"), id);
    EXPECT_EQ(brut->valeur("SELECT nom || '|' || prenom || '|' || provenance FROM table_patients"), "DURAND|Lea|siteWeb");
    // A date is stored as seconds since the epoch, at midnight of the chosen day.
    EXPECT_EQ(brut->entier("SELECT date_naissance FROM table_patients"), minuit(1990, 6, 15).toSecsSinceEpoch());
    // Amounts are stored in cents: 1500 becomes 150000.
    EXPECT_EQ(devis("montant_devis"), "150000");
    EXPECT_EQ(devis("date_rdv_validee"), "0");
    // A quote still pending has no accepted amount at all, which is distinct from the 0 stored for
    // a declined one.
    EXPECT_EQ(devis("montant_accepte"), "NULL");
}

TEST_F(EnregistrementDevis, PatientChoisiProvenanceReecriteEtHorodatee) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("internet"));
    // An old modification time is forced in, so the stamp written by the save is larger even if
    // the whole test runs within one second.
    brut->exec("UPDATE table_patients SET modifie_le = 1000;");
    brut->exec("DELETE FROM journal;");
    FormulaireDevis* f = ouvrir();
    choisirPatientParRecherche(f, QStringLiteral("dup"));
    enregistrer(f);
    // The patient is written even though his source has not changed, and before the quote.
    EXPECT_EQ(journal(), (Journal{"patient~", "devis+"}));
    EXPECT_EQ(brut->valeur("SELECT provenance FROM table_patients"), "internet");
    EXPECT_GT(brut->entier("SELECT modifie_le FROM table_patients"), 1000);
    EXPECT_EQ(devis("patient_id"), std::to_string(id));

    // None clears the stored source.
    f = ouvrir({.patientImpose = id});
    ASSERT_EQ(f->champProvenance()->valeur(), Provenance::internet);
    // Entry 0 is the choice of no source. It must reach the file as NULL, so an empty choice is
    // written like any other and not skipped.
    choisirEntree(f->champProvenance()->liste(), 0);
    enregistrer(f);
    EXPECT_EQ(brut->valeur("SELECT provenance FROM table_patients"), "NULL");
    // Each of the two saves added its own quote.
    EXPECT_EQ(nombre("table_devis"), 2);
}

// One text typed for a new specialist, with the writes it must cause and the number of specialists
// in the file afterwards. That number includes the "Dr Martin" created before the form opens.
struct CasCorrespondant {
    const char* nom;
    const char* saisi;
    Journal journal;
    const char* attendu;  // the specialist's name, "NULL" for none
    long long specialistes;
};

class CorrespondantSaisi : public EnregistrementDevis, public ::testing::WithParamInterface<CasCorrespondant> {};

TEST_P(CorrespondantSaisi, CreeOuReutilise) {
    const CasCorrespondant& c = GetParam();
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Martin")));
    // The creation of the patient and of the specialist has filled the journal; it is emptied so
    // that the save's own writes can be compared exactly.
    brut->exec("DELETE FROM journal;");
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    nouveauCorrespondant(f, QString::fromUtf8(c.saisi));
    enregistrer(f);
    EXPECT_EQ(journal(), c.journal);
    // The name is reached through the quote's own link, so this shows which specialist the quote
    // points to and not merely which ones exist. COALESCE turns a missing link into the text
    // 'NULL'.
    EXPECT_EQ(brut->valeur("SELECT COALESCE((SELECT nom FROM table_correspondants WHERE id = "
                           "(SELECT correspondant_id FROM table_devis)), 'NULL')"),
              c.attendu);
    EXPECT_EQ(nombre("table_correspondants"), c.specialistes);
}

// The text is trimmed, then compared exactly. "  Dr Martin " becomes the existing name and is
// reused, so the count stays at 1. "dr martin" differs by its capitals and makes a second row.
// Spaces alone leave nothing, so no specialist is created and the quote is stored without one.
INSTANTIATE_TEST_SUITE_P(
    Cas, CorrespondantSaisi,
    ::testing::Values(CasCorrespondant{"memeNomAvecEspaces", "  Dr Martin ", {"patient~", "devis+"}, "Dr Martin", 1},
                      CasCorrespondant{"autreCasse", "dr martin", {"patient~", "correspondant+", "devis+"}, "dr martin", 2},
                      CasCorrespondant{"espacesSeuls", "   ", {"patient~", "devis+"}, "NULL", 1}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(EnregistrementDevis, CorrespondantDeLaListe) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    const qint64 martin = attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Martin")));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    // With a single specialist on file, entry 1 is Dr Martin; the stored id confirms it below.
    choisirEntree(f->champCorrespondant()->liste(), 1);
    choisirJour(f->champDateRdvCorrespondant(), QDate(2024, 9, 3));
    enregistrer(f);
    EXPECT_EQ(devis("correspondant_id"), std::to_string(martin));
    EXPECT_EQ(brut->entier("SELECT date_rdv_correspondant FROM table_devis"), minuit(2024, 9, 3).toSecsSinceEpoch());
}

TEST_F(EnregistrementDevis, DateRdvCorrespondantSansCorrespondant) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    // The date of the specialist's appointment does not depend on a specialist being chosen: it is
    // stored although the link stays NULL.
    choisirJour(f->champDateRdvCorrespondant(), QDate(2024, 9, 3));
    enregistrer(f);
    EXPECT_EQ(devis("correspondant_id"), "NULL");
    EXPECT_EQ(brut->entier("SELECT date_rdv_correspondant FROM table_devis"), minuit(2024, 9, 3).toSecsSinceEpoch());
}

// montant is what the user types, while montantDevis and montantAccepte are the stored cents as
// text. dateAccordGardee tells whether a date chosen earlier is still in the row once the final
// status is saved.
struct CasStatutEnregistre {
    const char* nom;
    StatutDevis statut;
    const char* montant;
    bool avecDateAccord;
    const char* montantDevis;
    const char* montantAccepte;
    bool dateAccordGardee;
};

class StatutEnregistre : public EnregistrementDevis, public ::testing::WithParamInterface<CasStatutEnregistre> {};

TEST_P(StatutEnregistre, MontantAccepteEtDateAccord) {
    const CasStatutEnregistre& c = GetParam();
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champMontant()->edition(), QString::fromUtf8(c.montant));
    if (c.avecDateAccord) {
        // The date is chosen while a status shows it, then the status is changed.
        choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::refuse));
        choisirJour(f->champDateAccord(), QDate(2024, 5, 6));
    }
    choisirEntree(f->champStatut()->liste(), positionDe(c.statut));
    enregistrer(f);
    EXPECT_EQ(devis("montant_devis"), c.montantDevis);
    EXPECT_EQ(devis("montant_accepte"), c.montantAccepte);
    // Only the presence of the date is compared: the point is whether the status keeps or drops
    // it.
    EXPECT_EQ(devis("date_accord") != "NULL", c.dateAccordGardee);
}

// The status decides the accepted amount: NULL when pending, 0 when declined, the full amount when
// accepted, so "1234,56" gives 123456 in both columns. Only the two rows that choose a date can
// tell if it is kept: pending drops it, declined keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cas, StatutEnregistre,
    ::testing::Values(CasStatutEnregistre{"enAttenteOublieLaDate", StatutDevis::enAttente, "100", true, "10000", "NULL", false},
                      CasStatutEnregistre{"refuseGardeLaDate", StatutDevis::refuse, "100", true, "10000", "0", true},
                      CasStatutEnregistre{"accepte", StatutDevis::accepte, "1234,56", false, "123456", "123456", false},
                      // Reads back as declined, by the one status rule.
                      CasStatutEnregistre{"accepteSansMontant", StatutDevis::accepte, "", false, "0", "0", false}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(EnregistrementDevis, PartielEnregistreLeMontantSaisi) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("1000"));
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::partiel));
    // A single decimal counts as tenths: "250,5" is 250.50, stored as 25050. The partial amount is
    // typed after the status is chosen, and it is stored in place of the full 1000.
    QTest::keyClicks(f->champPartiel()->edition(), QStringLiteral("250,5"));
    enregistrer(f);
    EXPECT_EQ(devis("montant_accepte"), "25050");
}

struct CasTempsEnregistre {
    const char* texte;
    const char* minutes;
};

class TempsEnregistre : public EnregistrementDevis, public ::testing::WithParamInterface<CasTempsEnregistre> {};

TEST_P(TempsEnregistre, EntierSinonZero) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champTemps()->edition(), QString::fromUtf8(GetParam().texte));
    enregistrer(f);
    // enregistrer has already required the form to close, so a text that is no valid duration does
    // not block the save; it is stored as 0.
    EXPECT_EQ(devis("temps_estime_min"), GetParam().minutes);
}

// The entire text must be a whole number that is not negative. "90 min" is not read as 90, nor
// "1,5" as 1, and the twenty digits of the last row exceed a 64-bit integer; each of these gives
// 0.
INSTANTIATE_TEST_SUITE_P(Cas, TempsEnregistre,
                         ::testing::Values(CasTempsEnregistre{"90", "90"}, CasTempsEnregistre{"1,5", "0"},
                                           CasTempsEnregistre{"90 min", "0"}, CasTempsEnregistre{"-5", "0"},
                                           CasTempsEnregistre{"99999999999999999999", "0"}));

TEST_F(EnregistrementDevis, EditionGardeValidationEtCreationEtPlafonneLAccepte) {
    const qint64 patient = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    TableDevisCompanion ligne;
    ligne.patientId = patient;
    ligne.montantDevis = qint64(100000);
    // More is accepted than was quoted, 150000 against 100000, so that the cap applied on saving
    // can be seen.
    ligne.montantAccepte = std::optional<qint64>(150000);
    ligne.actes = QStringLiteral("Autre;Couronne");
    ligne.commentaires = QStringLiteral("ancien");
    const qint64 id = attendreFutur(base->creerDevis(ligne));
    // These values are forced in through the raw connection so that they can be recognised later:
    // the save must keep the validation and the creation time and replace the modification time.
    brut->exec("UPDATE table_devis SET date_rdv_validee = 1, cree_le = 1000, modifie_le = 1000;");
    // The form edits the record it is given, so this one repeats the stored row by hand. It does
    // not carry the creation time, which must survive in the file all the same.
    Devis stocke;
    stocke.id = id;
    stocke.patientId = patient;
    stocke.montantDevis = 100000;
    stocke.montantAccepte = 150000;
    stocke.actes = QStringLiteral("Autre;Couronne");
    stocke.commentaires = QStringLiteral("ancien");
    stocke.dateRdvValidee = true;
    brut->exec("DELETE FROM journal;");
    FormulaireDevis* f = ouvrir({.devis = stocke});
    // The status is worked out from the amounts: an accepted amount at or above the quoted one
    // reads as accepted.
    ASSERT_EQ(f->etat().statut, StatutDevis::accepte);
    f->champCommentaires()->edition()->setPlainText(QStringLiteral("  nouveau\n "));
    enregistrer(f);
    // Both are updates, so editing adds no second quote.
    EXPECT_EQ(journal(), (Journal{"patient~", "devis~"}));
    EXPECT_EQ(nombre("table_devis"), 1);
    // An accepted quote is stored with the quoted amount, which brings 150000 down to 100000
    // although neither field was touched.
    EXPECT_EQ(devis("montant_accepte"), "100000");
    EXPECT_EQ(devis("date_rdv_validee"), "1");
    EXPECT_EQ(devis("cree_le"), "1000");
    EXPECT_GT(std::stoll(devis("modifie_le")), 1000);
    // Spaces and line ends around the comment are removed on saving.
    EXPECT_EQ(devis("commentaires"), "nouveau");
    // The procedures are put back in order even though they were not edited: "Autre" moves from
    // first to last.
    EXPECT_EQ(devis("actes"), "Couronne;Autre");
}

TEST_F(EnregistrementDevis, ActesTriesAutreEnDernier) {
    // They are added out of order and with a lower-case accented name, so the stored order cannot
    // come from the order of creation.
    for (const char* a : {"Autre", "Zircone", "éclaircissement", "Couronne"}) attendreFutur(base->ajouterActe(QString::fromUtf8(a)));
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    FormulaireDevis* f = ouvrir({.patientImpose = id});
    f->choisirActes();
    auto* selecteur = dialogue();
    ASSERT_NE(selecteur, nullptr);
    auto* liste = selecteur->findChild<QListView*>(QStringLiteral("listeActes"));
    // The chooser fills its list after it opens, so the clicks wait for the four rows.
    ASSERT_TRUE(attendre([&] { return liste->model()->rowCount() == 4; }));
    // The procedures are chosen one click at a time, near the left of each row.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(i, 0)).topLeft() + QPoint(30, 20));
    selecteur->findChild<QPushButton*>(QStringLiteral("validerSelecteur"))->click();
    // The chooser's closing is left to finish before the form is saved, so that the choice has
    // reached the form.
    laisserPasser();
    enregistrer(f);
    // "éclaircissement" comes between C and Z, so accents and capitals do not count in the sort;
    // by character codes it would follow "Zircone". "Autre" goes last, whatever its letter.
    EXPECT_EQ(devis("actes"), "Couronne;éclaircissement;Zircone;Autre");
}

TEST_F(EnregistrementDevis, PatientDisparuAucunDevisEcrit) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("100"));
    // The patient is removed through the raw connection, behind the back of the open form, which
    // still holds his id.
    brut->exec("DELETE FROM table_patients;");
    brut->exec("DELETE FROM journal;");
    f->boutonEnregistrer()->click();
    // No closing is expected, so there is no event to wait for: the base settles and the pending
    // events run before the form is examined.
    test::calmer(*base);
    laisserPasser();
    ASSERT_TRUE(f) << "the form must stay open";
    EXPECT_EQ(nombre("table_devis"), 0);
    // Nothing at all was written, neither a quote nor a change to a patient.
    EXPECT_TRUE(journal().empty());
    // The form is ready for another attempt: button enabled, no save under way, the typed amount
    // still there and no answer given to the caller.
    EXPECT_TRUE(f->boutonEnregistrer()->isEnabled());
    EXPECT_FALSE(f->enregistrementEnCours());
    EXPECT_EQ(f->champMontant()->texte(), QStringLiteral("100"));
    EXPECT_TRUE(resultats.empty());
}

// The quote being edited deleted elsewhere meanwhile: the save says the record is gone, keeps the
// form open with what it holds, and creates nothing in its place.
TEST_F(EnregistrementDevis, DevisSupprimeAilleursDitDisparuRienCree) {
    const qint64 patient = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    TableDevisCompanion ligne;
    ligne.patientId = patient;
    ligne.montantDevis = 100000;
    Devis stocke;
    stocke.id = attendreFutur(base->creerDevis(ligne));
    stocke.patientId = patient;
    stocke.montantDevis = 100000;
    QPointer<FormulaireDevis> f = ouvrir({.devis = stocke});
    f->champCommentaires()->edition()->setPlainText(QStringLiteral("modifié"));
    // Only the quote goes; the patient stays, so the failure comes from the edited record itself.
    brut->exec("DELETE FROM table_devis;");
    brut->exec("DELETE FROM journal;");
    f->boutonEnregistrer()->click();
    // The wait also ends if the form closes, so that the next check can report it instead of using
    // a null pointer.
    ASSERT_TRUE(attendre([&] { return !f || !f->enregistrementEnCours(); }));
    ASSERT_TRUE(f) << "the form must stay open";
    EXPECT_EQ(f->erreur(), AppLocalizations::actif().echecEcritureFicheDisparue());
    EXPECT_EQ(f->champCommentaires()->edition()->toPlainText(), QStringLiteral("modifié"));
    EXPECT_EQ(nombre("table_devis"), 0);
    // The patient's write comes before the quote's in the other edits, so an empty journal shows
    // that no trace of it stays either.
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(resultats.empty());
}

// A write refused in the middle of the save (the quote's insert, after the patient and the
// specialist), by a trigger of the program's own connection: nothing of the save stays, the form
// says so and keeps what it holds, and the next attempt stores exactly one of each.
TEST_F(EnregistrementDevis, EcritureEchoueeRienNeResteEtLaRepriseEcritUneFoisChaque) {
    // A TEMP trigger exists only for the connection that creates it, so it has to be made through
    // the base and not through the raw connection. RAISE(ABORT) makes the quote's insert fail
    // while the patient and the specialist can still be written first.
    attendreFutur(base->executer([](Connexion& cx) {
        cx.executer("CREATE TEMP TRIGGER refus BEFORE INSERT ON main.table_devis BEGIN SELECT RAISE(ABORT, 'refus'); END;");
    }));
    QPointer<FormulaireDevis> f = ouvrir();
    f->choixPatient()->boutonNouveauPatient()->click();
    QTest::keyClicks(f->choixPatient()->champNom()->edition(), QStringLiteral("DURAND"));
    QTest::keyClicks(f->choixPatient()->champPrenom()->edition(), QStringLiteral("Lea"));
    nouveauCorrespondant(f, QStringLiteral("Dr Neuf"));
    f->boutonEnregistrer()->click();
    ASSERT_TRUE(attendre([&] { return f && !f->enregistrementEnCours(); }));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->boutonEnregistrer()->isEnabled());
    EXPECT_EQ(f->erreur().toStdString(), "The change could not be saved.");
    // The journal is kept by triggers inside the same transaction, so undoing the save removes its
    // entries along with the rows themselves.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(nombre("table_patients"), 0);
    EXPECT_EQ(nombre("table_correspondants"), 0);

    attendreFutur(base->executer([](Connexion& cx) { cx.executer("DROP TRIGGER temp.refus"); }));
    // One more letter turns "Lea" into "Leah": the second attempt must use what the form holds
    // now, not the values gathered for the first.
    QTest::keyClicks(f->choixPatient()->champPrenom()->edition(), QStringLiteral("h"));
    enregistrer(f);
    EXPECT_EQ(journal(), (Journal{"patient+", "correspondant+", "devis+"}));
    EXPECT_EQ(nombre("table_patients"), 1);
    EXPECT_EQ(nombre("table_correspondants"), 1);
    EXPECT_EQ(brut->valeur("SELECT prenom FROM table_patients"), "Leah");
    // The links are compared with the ids found in the file, so the quote cannot point to rows
    // undone by the first attempt.
    EXPECT_EQ(devis("patient_id"), brut->valeur("SELECT id FROM table_patients"));
    EXPECT_EQ(devis("correspondant_id"), brut->valeur("SELECT id FROM table_correspondants"));
}

// The practice file deleted under the open form: the first write is refused, the form says so
// and keeps every value typed; with the file back (the same file), the same Save either stores the
// quote or, when the file was held for lost meanwhile, says so again.
TEST_F(EnregistrementDevis, FichierSupprimeLeFormulaireDitPourquoiEtGardeTout) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir({.patientImpose = id});
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("1234,56"));
    // Read back from the field, so the later comparisons hold whatever way it displays the amount.
    const QString montant = f->champMontant()->texte();
    QTest::keyClicks(f->champTemps()->edition(), QStringLiteral("45"));
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::accepte));
    choisirEntree(f->champProvenance()->liste(), positionDe(Provenance::internet) + 1);
    f->champCommentaires()->edition()->setPlainText(QStringLiteral("à rappeler"));
    // The raw connection is closed first, so it does not keep the file open while its name is
    // taken away and given back. It is opened again before the final reading.
    brut.reset();
    const QString garde = cheminBase() + QStringLiteral(".garde");
    // A hard link gives the same file a second name, so removing the first does not destroy the
    // content. Renaming the link later brings back that very file, where a copy would be a
    // different one.
    ASSERT_EQ(::link(QFile::encodeName(cheminBase()).constData(), QFile::encodeName(garde).constData()), 0);
    ASSERT_TRUE(QFile::remove(cheminBase()));

    f->boutonEnregistrer()->click();
    // The wait may last up to 30 seconds, and ends early if the form closes.
    ASSERT_TRUE(attendre([&] { return !f || !f->enregistrementEnCours(); }, 30000));
    ASSERT_TRUE(f) << "the form closed on a refused save";
    EXPECT_EQ(f->erreur().toStdString(),
              "The change could not be saved: the practice file is no longer where it was (deleted or moved).");
    EXPECT_TRUE(f->boutonEnregistrer()->isEnabled());
    // The caller has been told nothing: a refused save is not an answer.
    EXPECT_TRUE(resultats.empty());
    EXPECT_EQ(f->champMontant()->texte(), montant);
    EXPECT_EQ(f->champTemps()->texte(), QStringLiteral("45"));
    EXPECT_EQ(f->etat().statut, StatutDevis::accepte);
    EXPECT_EQ(f->etat().provenance, Provenance::internet);
    EXPECT_EQ(f->champCommentaires()->texte(), QStringLiteral("à rappeler"));

    ASSERT_EQ(::rename(QFile::encodeName(garde).constData(), QFile::encodeName(cheminBase()).constData()), 0);
    f->boutonEnregistrer()->click();
    ASSERT_TRUE(attendre([&] { return !f || !f->enregistrementEnCours(); }, 30000));
    // If the form is still open, the save was refused again, and the test ends once the message
    // and the typed amount are checked. A closed form means the quote was stored, and the rows are
    // read below.
    if (f) {
        EXPECT_FALSE(f->erreur().isEmpty()) << "a second refusal says so too";
        EXPECT_EQ(f->champMontant()->texte(), montant);
        return;
    }
    test::calmer(*base);
    brut = std::make_unique<test::Brut>(cheminBase());
    // All four values come from the fields filled before the file went: 1234,56 is 123456 cents,
    // and the accepted status repeats the full amount.
    EXPECT_EQ(devis("montant_devis || '|' || montant_accepte || '|' || temps_estime_min || '|' || commentaires"),
              "123456|123456|45|à rappeler");
    EXPECT_EQ(brut->valeur("SELECT provenance FROM table_patients"), "internet");
}

TEST_F(EnregistrementDevis, BoutonDesactivePendantLesEcrituresUnSeulDevis) {
    const qint64 id = creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"));
    QPointer<FormulaireDevis> f = ouvrir({.patientImpose = id});
    QPushButton* bouton = f->boutonEnregistrer();
    bouton->click();
    // Checked straight after the click, before any event is processed: the button is disabled at
    // once, not when the writes begin or end.
    EXPECT_FALSE(bouton->isEnabled());
    EXPECT_TRUE(f->enregistrementEnCours());
    // Two ways of asking again: a click on the disabled button, which Qt ignores, then a direct
    // call that goes around the button. The second works only if the form itself refuses to start
    // while a save is under way.
    bouton->click();
    f->enregistrer();
    ASSERT_TRUE(attendre([&] { return !f; }));
    test::calmer(*base);
    // One row and one answer: the repeated requests were dropped, not queued.
    EXPECT_EQ(nombre("table_devis"), 1);
    EXPECT_EQ(resultats, (std::vector<std::optional<bool>>{true}));
}

TEST_F(EnregistrementDevis, FermeAvantLaFinLesEcrituresVontJusquAuBout) {
    QPointer<FormulaireDevis> f = ouvrir();
    f->choixPatient()->boutonNouveauPatient()->click();
    QTest::keyClicks(f->choixPatient()->champNom()->edition(), QStringLiteral("DURAND"));
    QTest::keyClicks(f->choixPatient()->champPrenom()->edition(), QStringLiteral("Lea"));
    nouveauCorrespondant(f, QStringLiteral("Dr Neuf"));
    f->boutonEnregistrer()->click();
    // The cancel follows the save with no wait between them, so the form closes while the writes
    // are still pending.
    f->findChild<QPushButton*>(QStringLiteral("annulerFormulaire"))->click();
    ASSERT_TRUE(attendre([&] { return !f; }));
    // The form is gone and can no longer report the end of the save, so the file itself is watched
    // until the quote appears.
    ASSERT_TRUE(attendre([&] { return nombre("table_devis") == 1; }));
    test::calmer(*base);
    // All three writes are there and in order, so closing the form did not cut the save short.
    EXPECT_EQ(journal(), (Journal{"patient+", "correspondant+", "devis+"}));
    // Only the closing was skipped: the form answered its cancel, once.
    EXPECT_EQ(resultats, (std::vector<std::optional<bool>>{false}));
}

}  // namespace
