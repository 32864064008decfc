// The quote form's rules without widgets: the values it opens with in its three modes, the status
// rule and the partial check, the quote row it saves, the patient chooser's search and steps, and
// what the act picker lists.
#include "modeles/outils.h"
#include "services/format.h"
#include "vues/devis/formulaire_devis_etat.h"
#include "vues/kit/montant.h"
#include "vues/actes/selecteur_actes_liste.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its own quote form state, usually with etatInitialDevis, changes it through
// free functions such as recevoirListes, modifierRecherche or choisirPatient, and then reads the
// resulting fields. Small builders supply dates at midnight, patients, acts and one stored quote,
// so no state passes from one test to the next. Rules that depend on typed text run from parameter
// tables, whose narrow strings are decoded as UTF-8 before the call. Amounts are typed and shown
// as French text but compared as whole cents, so 1 234,56 stands for 123456. Where a rule has a
// reverse, the result is read back to show that both directions agree.
QDateTime jour(int a, int m, int j) { return QDateTime(QDate(a, m, j), QTime(0, 0)); }

// The ids and the three dates all differ, so a value copied into the wrong form field makes a
// comparison fail. The accepted 100000 cents lie between zero and the quote's 123456, which makes
// this a partly accepted quote.
Devis devisStocke() {
    Devis d;
    d.id = 7;
    d.patientId = 3;
    d.dateRdv = jour(2024, 3, 12);
    d.montantDevis = 123456;
    d.coutElements = 20000;
    d.tempsEstimeMin = 90;
    d.actes = QStringLiteral("Couronne;Inlay;Autre");
    d.correspondantId = 5;
    d.dateRdvCorrespondant = jour(2024, 4, 2);
    d.dateAccord = jour(2024, 3, 20);
    d.montantAccepte = 100000;
    d.commentaires = QStringLiteral("À rappeler");
    return d;
}

// Leaving out the source gives a patient with none stored, which differs from a stored text that
// matches no known source. Names pass through fromUtf8 so that accented letters survive.
Patient patient(qint64 id, const char* nom, const char* prenom, std::optional<QString> provenance = std::nullopt) {
    Patient p;
    p.id = id;
    p.nom = QString::fromUtf8(nom);
    p.prenom = QString::fromUtf8(prenom);
    p.provenance = std::move(provenance);
    return p;
}

// --- Opening, three modes ----------------------------------------------------------------------

TEST(EtatDevis, NouveauDevisPatientLibre) {
    // The first argument is the stored quote and the second the imposed patient id. With both
    // empty the form opens blank and the patient can still be chosen.
    const EtatFormulaireDevis e = etatInitialDevis(std::nullopt, std::nullopt);
    EXPECT_FALSE(e.edition());
    EXPECT_FALSE(e.patientFige());
    EXPECT_TRUE(e.texteMontant.isEmpty() && e.texteCout.isEmpty() && e.texteTemps.isEmpty());
    EXPECT_TRUE(e.textePartiel.isEmpty() && e.texteCommentaires.isEmpty());
    EXPECT_FALSE(e.dateRdv || e.dateAccord || e.dateRdvCorrespondant || e.dateNaissance);
    EXPECT_TRUE(e.selectionActes.isEmpty());
    EXPECT_EQ(e.statut, StatutDevis::enAttente);
    EXPECT_FALSE(e.patientChoisi || e.correspondantChoisi || e.provenance);
    // Loading is on from the start and stays on until recevoirListes delivers the lists.
    EXPECT_TRUE(e.chargement);
    EXPECT_FALSE(e.modeNouveauPatient || e.modeNouveauCorrespondant);
}

TEST(EtatDevis, NouveauDevisPatientImposePrendSaProvenanceAuChargement) {
    EtatFormulaireDevis e = etatInitialDevis(std::nullopt, 42);
    EXPECT_TRUE(e.patientFige());
    EXPECT_FALSE(e.edition());
    // Stops the test here if there is no patient, because the next line dereferences the optional.
    ASSERT_TRUE(e.patientChoisi);
    EXPECT_EQ(*e.patientChoisi, 42);
    EXPECT_FALSE(e.provenance);  // only once the lists are loaded
    // Patient 41 comes first with a different source, so taking the first row instead of looking
    // up id 42 would give internet and fail.
    recevoirListes(e, {patient(41, "A", "a", QStringLiteral("internet")), patient(42, "B", "b", QStringLiteral("doctolib"))},
                   {});
    EXPECT_FALSE(e.chargement);
    EXPECT_EQ(e.provenance, Provenance::doctolib);
}

TEST(EtatDevis, ProvenanceInconnueOuPatientAbsentDonneAucune) {
    EtatFormulaireDevis e = etatInitialDevis(std::nullopt, 42);
    recevoirListes(e, {patient(42, "B", "b", QStringLiteral("Doctolib"))}, {});  // case counts
    EXPECT_FALSE(e.provenance);
    // Id 99 is not in the list delivered below. The source stays empty, yet loading still ends, so
    // an unknown patient does not leave the form waiting.
    EtatFormulaireDevis absent = etatInitialDevis(std::nullopt, 99);
    recevoirListes(absent, {patient(42, "B", "b", QStringLiteral("internet"))}, {});
    EXPECT_FALSE(absent.provenance);
    EXPECT_FALSE(absent.chargement);
}

TEST(EtatDevis, EditionReprendLeDevisStocke) {
    const Devis d = devisStocke();
    const EtatFormulaireDevis e = etatInitialDevis(d, std::nullopt);
    EXPECT_TRUE(e.edition());
    EXPECT_TRUE(e.patientFige());
    EXPECT_EQ(e.texteMontant, QStringLiteral("1 234,56"));
    EXPECT_EQ(e.texteCout, QStringLiteral("200,00"));
    EXPECT_EQ(e.texteTemps, QStringLiteral("90"));
    // The status is not a field of the stored quote. It follows from the amounts: 100000 accepted
    // is above 0 and below 123456, hence partial, and only then is the partial text filled.
    EXPECT_EQ(e.statut, StatutDevis::partiel);
    EXPECT_EQ(e.textePartiel, QStringLiteral("1 000,00"));
    EXPECT_EQ(e.texteCommentaires, QStringLiteral("À rappeler"));
    EXPECT_EQ(e.dateRdv, d.dateRdv);
    EXPECT_EQ(e.dateAccord, d.dateAccord);
    EXPECT_EQ(e.dateRdvCorrespondant, d.dateRdvCorrespondant);
    EXPECT_EQ(e.selectionActes, (QStringList{"Couronne", "Inlay", "Autre"}));
    // An empty optional never equals a plain value, so this checks both that a patient is present
    // and which one, with no separate assertion.
    EXPECT_EQ(e.patientChoisi, 3);
    EXPECT_EQ(e.correspondantChoisi, 5);
    EXPECT_TRUE(e.chargement);
}

// One stored quote and the texts it must open with. Amounts are in cents and time is in minutes.
struct CasEdition {
    const char* nom;
    qint64 montantDevis;
    qint64 coutElements;
    qint64 temps;
    // Empty means no answer yet and opens as pending, while 0 means the quote was declined. The
    // two must not be merged.
    std::optional<qint64> montantAccepte;
    const char* texteMontant;
    const char* texteCout;
    const char* texteTemps;
    StatutDevis statut;
    const char* textePartiel;
};

// The body is empty because the fixture only carries the parameter type. TEST_P and the
// instantiation find each other through its name.
class OuvertureEdition : public ::testing::TestWithParam<CasEdition> {};

TEST_P(OuvertureEdition, TextesEtStatut) {
    const CasEdition& c = GetParam();
    Devis d;
    d.montantDevis = c.montantDevis;
    d.coutElements = c.coutElements;
    d.tempsEstimeMin = c.temps;
    d.montantAccepte = c.montantAccepte;
    const EtatFormulaireDevis e = etatInitialDevis(d, std::nullopt);
    EXPECT_EQ(e.texteMontant, QString::fromUtf8(c.texteMontant));
    EXPECT_EQ(e.texteCout, QString::fromUtf8(c.texteCout));
    EXPECT_EQ(e.texteTemps, QString::fromUtf8(c.texteTemps));
    EXPECT_EQ(e.statut, c.statut);
    EXPECT_EQ(e.textePartiel, QString::fromUtf8(c.textePartiel));
}

// The cases sit on the edges of the status rule: nothing accepted, 0, one cent short of the quote
// (99999 of 100000), equal to it, and above it. The lambda turns each case's first field into its
// test name, so those names must be unique and use only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cas, OuvertureEdition,
    ::testing::Values(
        // A quote amount of 0 still shows 0,00; a cost or time of 0 shows an empty field.
        CasEdition{"zero", 0, 0, 0, std::nullopt, "0,00", "", "", StatutDevis::enAttente, ""},
        CasEdition{"refuse", 50000, 0, 0, 0, "500,00", "", "", StatutDevis::refuse, ""},
        CasEdition{"partielUnCentime", 100000, 1, 1, 99999, "1 000,00", "0,01", "1", StatutDevis::partiel, "999,99"},
        CasEdition{"accepteEgal", 100000, 0, 0, 100000, "1 000,00", "", "", StatutDevis::accepte, ""},
        // An accepted amount above the quote amount opens as accepted.
        CasEdition{"accepteAuDessus", 100000, 0, 0, 150000, "1 000,00", "", "", StatutDevis::accepte, ""},
        CasEdition{"grand", 123456789012, 0, 600, std::nullopt, "1 234 567 890,12", "", "600", StatutDevis::enAttente, ""}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(EtatDevis, ActesStockesAvecDoublonsEtVides) {
    Devis d;
    // Splitting at the semicolons gives " Inlay ", an empty piece, "Couronne", "Inlay" and a lone
    // space. Trimming, dropping blanks and keeping the first of each duplicate leaves Inlay then
    // Couronne, in stored order.
    d.actes = QStringLiteral(" Inlay ;;Couronne;Inlay; ");
    EXPECT_EQ(etatInitialDevis(d, std::nullopt).selectionActes, (QStringList{"Inlay", "Couronne"}));
}

TEST(EurosDepuisCentimes, DeuxDecimalesEtMilliers) {
    EXPECT_EQ(eurosDepuisCentimes(0), QStringLiteral("0,00"));
    // Fewer than three digits need padding: 5 cents must give 0,05 and not 0,5.
    EXPECT_EQ(eurosDepuisCentimes(5), QStringLiteral("0,05"));
    EXPECT_EQ(eurosDepuisCentimes(123456), QStringLiteral("1 234,56"));
    EXPECT_EQ(eurosDepuisCentimes(100000000), QStringLiteral("1 000 000,00"));
    EXPECT_EQ(eurosDepuisCentimes(-150), QStringLiteral("-1,50"));
    // The lowest qint64 has no positive counterpart, so a conversion that simply negated the value
    // would overflow. Its digits must still come out whole.
    EXPECT_EQ(eurosDepuisCentimes(std::numeric_limits<qint64>::min()), QStringLiteral("-92 233 720 368 547 758,08"));
    // Read back as the same cents.
    for (qint64 c : {qint64(0), qint64(7), qint64(123456), qint64(987654321)})
        EXPECT_EQ(parserMontantEnCentimes(eurosDepuisCentimes(c)), c);
}

// --- Status, partial check, saved amounts -------------------------------------------------------

struct CasPartiel {
    // Both amounts stay as typed text, since the check does its own reading and must cope with
    // empty or unreadable input.
    const char* montant;
    const char* partiel;
    ErreurPartiel attendu;
};

class VerificationPartiel : public ::testing::TestWithParam<CasPartiel> {};

TEST_P(VerificationPartiel, ContreLeMontantDuDevis) {
    const CasPartiel& c = GetParam();
    // The quote amount goes first and the partial amount second. Swapping them would reverse the
    // comparison.
    EXPECT_EQ(verifierPartiel(QString::fromUtf8(c.montant), QString::fromUtf8(c.partiel)), c.attendu)
        << c.montant << " / " << c.partiel;
}

// A partial amount must be at least one cent and strictly below the quote amount. So 0,01 passes
// against 1,00, while 1,00 against 1,00 does not. The test is on whole cents: 0,004 comes to 0
// cents and counts as not positive.
INSTANTIATE_TEST_SUITE_P(
    Cas, VerificationPartiel,
    ::testing::Values(CasPartiel{"1,00", "0,01", ErreurPartiel::aucune},
                      CasPartiel{"1 000", "999,99", ErreurPartiel::aucune},
                      CasPartiel{"1,00", "1,00", ErreurPartiel::superieurOuEgal},
                      CasPartiel{"1,00", "2", ErreurPartiel::superieurOuEgal},
                      // Any amount while the quote amount is empty or unreadable.
                      CasPartiel{"", "10", ErreurPartiel::superieurOuEgal},
                      CasPartiel{"abc", "10", ErreurPartiel::superieurOuEgal},
                      CasPartiel{"100", "", ErreurPartiel::nonPositif},
                      CasPartiel{"100", "0", ErreurPartiel::nonPositif},
                      CasPartiel{"100", "0,00", ErreurPartiel::nonPositif},
                      CasPartiel{"100", "0,004", ErreurPartiel::nonPositif},
                      CasPartiel{"100", ",", ErreurPartiel::nonPositif}));

// This plain test can share its name with the parameterised suite, whose cases run under the Cas/
// prefix.
TEST(VerificationPartiel, Messages) {
    const AppLocalizations en(QStringLiteral("en"));
    EXPECT_TRUE(messagePartiel(ErreurPartiel::aucune, QStringLiteral("10"), en).isEmpty());
    EXPECT_EQ(messagePartiel(ErreurPartiel::nonPositif, QStringLiteral("10"), en), en.montantPartielPositif());
    // The limit quoted in the message is the typed quote amount, read into cents and formatted
    // again. An empty amount gives a limit of zero, as the next check shows.
    EXPECT_EQ(messagePartiel(ErreurPartiel::superieurOuEgal, QStringLiteral("1 234,56"), en),
              en.montantPartielInferieur(formaterCentimesEntier(123456)));
    EXPECT_EQ(messagePartiel(ErreurPartiel::superieurOuEgal, QString(), en),
              en.montantPartielInferieur(formaterCentimesEntier(0)));
}

// The accepted amount expected for a status, and whether a chosen agreement date is kept with it.
struct CasStatut {
    StatutDevis statut;
    const char* montant;
    const char* partiel;
    std::optional<qint64> accepte;
    bool garderDateAccord;
};

class MontantSelonStatut : public ::testing::TestWithParam<CasStatut> {};

TEST_P(MontantSelonStatut, MontantEtDateAccord) {
    const CasStatut& c = GetParam();
    EXPECT_EQ(montantAccepteSelonStatut(c.statut, QString::fromUtf8(c.montant), QString::fromUtf8(c.partiel)), c.accepte);
    const QDateTime accord = jour(2024, 5, 6);
    EXPECT_EQ(dateAccordSelonStatut(c.statut, accord).has_value(), c.garderDateAccord);
    // With no date given, no status makes one up.
    EXPECT_FALSE(dateAccordSelonStatut(c.statut, std::nullopt).has_value());
    // Read back, the saved amounts give the status chosen (an empty amount reads as declined).
    if (c.accepte && centimesOuZero(QString::fromUtf8(c.montant)) > 0) {
        // For example, partial with 100 and 50,5 saves 5050 of 10000 cents, which reads back as
        // partial. Pending cases skip this step because they save no accepted amount.
        EXPECT_EQ(statutDevis(c.accepte, centimesOuZero(QString::fromUtf8(c.montant))), c.statut);
    }
}

// Accepted saves the quote amount and ignores the leftover partial text of 50. Refused saves 0
// rather than nothing, which keeps it distinct from pending, and it keeps its date too.
INSTANTIATE_TEST_SUITE_P(Cas, MontantSelonStatut,
                         ::testing::Values(CasStatut{StatutDevis::enAttente, "100", "50", std::nullopt, false},
                                           CasStatut{StatutDevis::accepte, "1 234,56", "50", 123456, true},
                                           CasStatut{StatutDevis::accepte, "", "50", 0, true},
                                           CasStatut{StatutDevis::partiel, "100", "50,5", 5050, true},
                                           CasStatut{StatutDevis::refuse, "100", "50", 0, true}));

struct CasTemps {
    const char* texte;
    qint64 minutes;
};

class LectureTemps : public ::testing::TestWithParam<CasTemps> {};

TEST_P(LectureTemps, NombreEntierSinonZero) {
    // Text that is not a plain whole number gives 0 instead of an error, and the typed text is
    // printed if a case fails.
    EXPECT_EQ(lireTempsEstime(QString::fromUtf8(GetParam().texte)), GetParam().minutes) << GetParam().texte;
}

INSTANTIATE_TEST_SUITE_P(Cas, LectureTemps,
                         ::testing::Values(CasTemps{"90", 90}, CasTemps{" 90 ", 90}, CasTemps{"\u00A090\uFEFF", 90},
                                           CasTemps{"", 0}, CasTemps{"1,5", 0}, CasTemps{"1.5", 0},
                                           CasTemps{"90 min", 0}, CasTemps{"abc", 0}, CasTemps{"-5", 0},
                                           CasTemps{"9223372036854775807", 9223372036854775807LL},
                                           CasTemps{"9223372036854775808", 0},
                                           CasTemps{"99999999999999999999", 0}));

// --- The saved row -----------------------------------------------------------------------------

TEST(LigneDevis, ChampsEcrits) {
    EtatFormulaireDevis e = etatInitialDevis(std::nullopt, std::nullopt);
    e.texteMontant = QStringLiteral("1 234,56");
    // An unreadable cost does not block the row; it is saved as 0.
    e.texteCout = QStringLiteral("abc");
    e.texteTemps = QStringLiteral("45");
    e.selectionActes = {QStringLiteral("Autre"), QStringLiteral("Détartrage"), QStringLiteral("couronne")};
    e.dateRdv = jour(2024, 1, 2);
    e.dateRdvCorrespondant = jour(2024, 2, 3);
    e.dateAccord = jour(2024, 1, 9);
    e.statut = StatutDevis::enAttente;
    e.texteCommentaires = QStringLiteral("  note \u00A0");
    // The state has no chosen patient, so the saved patient id comes from the argument, here 12.
    const TableDevisCompanion l = ligneDevisAEnregistrer(e, 12, std::nullopt);
    EXPECT_EQ(l.patientId.valeur(), 12);
    EXPECT_EQ(l.montantDevis.valeur(), 123456);
    EXPECT_EQ(l.coutElements.valeur(), 0);
    EXPECT_EQ(l.tempsEstimeMin.valeur(), 45);
    // Acts are saved in sorted order, not in the order picked. Case is ignored, so couronne comes
    // before Détartrage, and Autre goes last although it would sort first.
    EXPECT_EQ(l.actes.valeur(), QStringLiteral("couronne;Détartrage;Autre"));
    EXPECT_EQ(l.dateRdv.valeur(), e.dateRdv);
    // Written even without a specialist.
    EXPECT_EQ(l.dateRdvCorrespondant.valeur(), e.dateRdvCorrespondant);
    // A column can be present with an empty value, which writes null, or absent, which leaves it
    // out of the write. Checking the value alone would not tell these apart.
    ASSERT_TRUE(l.correspondantId.present());
    EXPECT_FALSE(l.correspondantId.valeur());
    // Pending: neither an agreement date nor an accepted amount, though a date had been chosen.
    ASSERT_TRUE(l.dateAccord.present() && l.montantAccepte.present());
    EXPECT_FALSE(l.dateAccord.valeur());
    EXPECT_FALSE(l.montantAccepte.valeur());
    // Trimming also removes the trailing no-break space.
    EXPECT_EQ(l.commentaires.valeur(), QStringLiteral("note"));
    // Left to the database: id, the validated-date flag and both times.
    EXPECT_FALSE(l.dateRdvValidee.present());
    EXPECT_FALSE(l.modifieLe.present());
}

TEST(LigneDevis, CorrespondantAEnregistrer) {
    EtatFormulaireDevis e = etatInitialDevis(std::nullopt, std::nullopt);
    e.texteNouveauCorrespondant = QStringLiteral("  Dr Martin ");
    EXPECT_FALSE(nomCorrespondantAEnregistrer(e));  // list mode: the typed name is not used
    e.modeNouveauCorrespondant = true;
    EXPECT_EQ(nomCorrespondantAEnregistrer(e), QStringLiteral("Dr Martin"));
    e.texteNouveauCorrespondant = QStringLiteral(" \u202F ");
    // A narrow no-break space counts as blank, so even in new-specialist mode there is no name to
    // save.
    EXPECT_FALSE(nomCorrespondantAEnregistrer(e));
}

// --- Patient chooser ---------------------------------------------------------------------------

QList<Patient> patientsExemple() {
    // Ids follow list order, so index 0 is patient 1 and index 2 is patient 3. The names mix
    // accents, capitals and a match through the first name to exercise the search.
    return {patient(1, "Dupont", "Jean", QStringLiteral("internet")), patient(2, "ÉLOI", "Marc"),
            patient(3, "Martin", "Éloïse", QStringLiteral("pas une provenance")), patient(4, "elon", "Paul"),
            patient(5, "Leclerc", "Jean")};
}

// Comparing the ids as a list checks the order of the patients as well as which ones were found.
QList<qint64> ids(const QList<Patient>& patients) {
    QList<qint64> r;
    for (const Patient& p : patients) r.append(p.id);
    return r;
}

struct CasRecherche {
    const char* texte;
    QList<qint64> attendus;
};

class Suggestions : public ::testing::TestWithParam<CasRecherche> {};

TEST_P(Suggestions, PrefixeDuNomOuDuPrenom) {
    EXPECT_EQ(ids(suggestionsPatients(patientsExemple(), QString::fromUtf8(GetParam().texte))), GetParam().attendus)
        << GetParam().texte;
}

// The search elo finds ÉLOI and elon by last name and Éloïse by first name, ignoring case and
// accents. Only the start of a name counts, so pont misses Dupont. Each name is tested on its own,
// so dupont jean finds nobody. Blank text suggests nothing rather than the whole list.
INSTANTIATE_TEST_SUITE_P(Cas, Suggestions,
                         ::testing::Values(CasRecherche{"elo", {2, 3, 4}}, CasRecherche{"ÉLO", {2, 3, 4}},
                                           CasRecherche{"  elo ", {2, 3, 4}}, CasRecherche{"pont", {}},
                                           CasRecherche{"jean", {1, 5}}, CasRecherche{"dupont jean", {}},
                                           CasRecherche{"   ", {}}, CasRecherche{"", {}}));

TEST(Suggestions, CinquanteAuPlusDansLOrdreDeLaListe) {
    QList<Patient> patients;
    // All 80 patients match, so only the limit decides who is kept: the first 50, ids 1 to 50.
    for (int i = 0; i < 80; ++i) patients.append(patient(i + 1, "Durand", "X"));
    const QList<Patient> s = suggestionsPatients(patients, QStringLiteral("dur"));
    ASSERT_EQ(s.size(), 50);
    EXPECT_EQ(s.front().id, 1);
    EXPECT_EQ(s.back().id, 50);
}

TEST(ChoixPatientEtapes, RechercheChoixEtAucunTrouve) {
    EtatFormulaireDevis e = etatInitialDevis(std::nullopt, std::nullopt);
    recevoirListes(e, patientsExemple(), {});
    modifierRecherche(e, QStringLiteral("  zzz "));
    // The search text is stored trimmed.
    EXPECT_EQ(e.recherche, QStringLiteral("zzz"));
    EXPECT_TRUE(aucunPatientTrouve(e));
    modifierRecherche(e, QStringLiteral("   "));
    EXPECT_FALSE(aucunPatientTrouve(e));  // spaces only: nothing searched

    // Choosing a patient does three things at once: it sets the id, empties the search and takes
    // over the patient's stored source.
    choisirPatient(e, patientsExemple()[0]);
    EXPECT_EQ(e.patientChoisi, 1);
    EXPECT_TRUE(e.recherche.isEmpty());
    EXPECT_EQ(e.provenance, Provenance::internet);
    // Typing more keeps the patient; no "no match" line while one is chosen.
    modifierRecherche(e, QStringLiteral("Dupont Jeanx"));
    EXPECT_EQ(e.patientChoisi, 1);
    EXPECT_FALSE(aucunPatientTrouve(e));
    // Emptying the field drops it.
    modifierRecherche(e, QString());
    EXPECT_FALSE(e.patientChoisi);

    // A stored source that names no value replaces the field's with none.
    e.provenance = Provenance::autre;
    choisirPatient(e, patientsExemple()[2]);
    EXPECT_FALSE(e.provenance);
    EXPECT_EQ(nomAffiche(patientsExemple()[2]), QStringLiteral("Martin Éloïse"));
}

TEST(ChoixPatientEtapes, NouveauPatientEtRetour) {
    EtatFormulaireDevis e = etatInitialDevis(std::nullopt, std::nullopt);
    recevoirListes(e, patientsExemple(), {});
    choisirPatient(e, patientsExemple()[0]);
    // Set beforehand to show what the switch keeps and what it clears: the typed last name
    // survives both changes of mode, while the birth date does not survive the first.
    e.texteNom = QStringLiteral("Gardé");
    e.dateNaissance = jour(1990, 1, 1);
    passerEnNouveauPatient(e);
    EXPECT_TRUE(e.modeNouveauPatient);
    EXPECT_FALSE(e.patientChoisi || e.provenance || e.dateNaissance);
    EXPECT_EQ(e.texteNom, QStringLiteral("Gardé"));
    revenirAuChoixPatient(e);
    EXPECT_FALSE(e.modeNouveauPatient);
    EXPECT_FALSE(e.patientChoisi || e.provenance);
    EXPECT_TRUE(e.recherche.isEmpty());
    EXPECT_FALSE(aucunPatientTrouve(e));
    EXPECT_EQ(e.texteNom, QStringLiteral("Gardé"));

    modifierRecherche(e, QStringLiteral(" dupont jean "));
    // An old first name is planted here so that the check below can show it being cleared.
    e.textePrenom = QStringLiteral("ancien");
    creerPatientDepuisRecherche(e);
    // The whole search text goes into the last name, trimmed and in capitals. It is not split, so
    // the first name is left for the user to type.
    EXPECT_EQ(e.texteNom, QStringLiteral("DUPONT JEAN"));
    EXPECT_TRUE(e.textePrenom.isEmpty());
    EXPECT_TRUE(e.modeNouveauPatient);
    EXPECT_TRUE(e.recherche.isEmpty());
}

// --- Act picker list and act labels ------------------------------------------------------------

QList<Acte> actesExemple() {
    // Couronne has cour at its start and Parcours has it in the middle, so one search can tell a
    // match anywhere from a match at the start.
    return {{1, QStringLiteral("Couronne céramique")}, {2, QStringLiteral("Détartrage")},
            {3, QStringLiteral("Parcours de soins")}, {4, QStringLiteral("Autre")}};
}

struct CasListeActes {
    const char* recherche;
    bool ajout;
    // Compared only when an add entry is expected; the other cases leave it empty.
    const char* texteAjout;
    QList<qint64> ids;
};

class ListeActes : public ::testing::TestWithParam<CasListeActes> {};

TEST_P(ListeActes, FiltreEtEntreeDAjout) {
    const CasListeActes& c = GetParam();
    const ListeSelecteurActes l = listeSelecteurActes(actesExemple(), QString::fromUtf8(c.recherche));
    EXPECT_EQ(l.ajout, c.ajout) << c.recherche;
    if (c.ajout) {
        EXPECT_EQ(l.texteAjout, QString::fromUtf8(c.texteAjout));
    }
    QList<qint64> vus;
    for (const Acte& a : l.actes) vus.append(a.id);
    EXPECT_EQ(vus, c.ids) << c.recherche;
}

// The add entry depends on equality, not on whether the filter found something: cour lists two
// acts but equals no label, so it can still be added. Its text is trimmed but keeps the case
// typed, so " COUR " offers COUR. A blank search lists every act and offers nothing to add.
INSTANTIATE_TEST_SUITE_P(
    Cas, ListeActes,
    ::testing::Values(CasListeActes{"", false, "", {1, 2, 3, 4}}, CasListeActes{"   ", false, "", {1, 2, 3, 4}},
                      // Anywhere in the label, accents and case ignored; the add entry shows too.
                      CasListeActes{"cour", true, "cour", {1, 3}}, CasListeActes{" COUR ", true, "COUR", {1, 3}},
                      // An existing label in another case or without its accents: no add entry.
                      CasListeActes{"detartrage", false, "", {2}}, CasListeActes{"AUTRE", false, "", {4}},
                      CasListeActes{"Inlay", true, "Inlay", {}}));

TEST(LibelleActe, PointVirguleRefuse) {
    EXPECT_TRUE(libelleActeAdmis(QStringLiteral("Couronne")));
    EXPECT_TRUE(libelleActeAdmis(QString()));
    // A quote stores its acts as one text joined by semicolons, so a label containing one would
    // come back as two acts, here Couronne and Inlay.
    EXPECT_FALSE(libelleActeAdmis(QStringLiteral("Couronne;Inlay")));
    EXPECT_FALSE(libelleActeAdmis(QStringLiteral(";")));
    // In each of the five languages the message must show the character it refuses.
    for (const char* code : {"en", "fr", "es", "it", "pt"})
        EXPECT_TRUE(messageActePointVirgule(AppLocalizations(QString::fromLatin1(code))).contains(u';')) << code;
}

}  // namespace
