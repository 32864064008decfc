// The commands: what each writes, what it leaves alone, its transaction, and its answer.
#include "donnees/lecture.h"
#include "modeles/actes.h"
#include "outils_base.h"

#include <QDir>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>

using namespace test;

namespace {

// The birth date and the provenance given here matter to MajEfaceEtHorodate, which passes nullopt
// for both and expects them cleared; with empty values here, that check would pass without any
// write. The call waits for the insert, so the id returned can be used at once.
qint64 patient(BaseDeDonnees& b, const char* nom = "Zola") {
    return attendreFutur(b.creerPatient(QString::fromUtf8(nom), "P", dateLocale(1980, 1, 1), QStringLiteral("doctolib")));
}

// Both amounts are set to 1000, so a test can clear the accepted one and still see the quoted one
// kept. The other fields stay unset in the companion and take what the command stores by default.
qint64 devis(BaseDeDonnees& b, qint64 patientId) {
    TableDevisCompanion c;
    c.patientId = patientId;
    c.montantDevis = 1000;
    c.montantAccepte = 1000;
    return attendreFutur(b.creerDevis(c));
}

// Puts a time stamp far in the past, to see whether a command moves it.
void vieillir(const QString& chemin, const char* table) {
    // There is no WHERE, so the whole table is aged. The two values differ so that a test can tell
    // a moved modification time from a creation time that must stay at 500; any stamp from the
    // real clock is far above 1000. The table name is pasted into the SQL, so pass literals.
    Brut(chemin).exec(std::string("UPDATE ") + table + " SET modifie_le = 1000, cree_le = 500");
}

// Ages the row, updates it, then reads it back through the listing: the modification time must
// leave 1000 while the creation time stays at 500.
TEST(CommandesPatients, MajEfaceEtHorodate) {
    BaseTemporaire b;
    const qint64 id = patient(*b);
    vieillir(b.chemin, "table_patients");
    // Here nullopt means "store nothing", not "leave alone": majPatient takes the whole identity,
    // so the birth date and provenance set by the helper must both be gone. The answer is the
    // number of rows changed.
    EXPECT_EQ(attendreFutur(b->majPatient(id, "Hugo", "Victor", std::nullopt, std::nullopt)), 1);
    Patient p = attendreFutur(b->listerPatients())[0];
    EXPECT_EQ(p.nom, "Hugo");
    EXPECT_EQ(p.dateNaissance, std::nullopt);
    EXPECT_EQ(p.provenance, std::nullopt);
    EXPECT_GT(p.modifieLe.toSecsSinceEpoch(), 1000);
    EXPECT_EQ(p.creeLe.toSecsSinceEpoch(), 500);

    // The first update has already moved the stamp to now. Without ageing the row again, the later
    // check against 1000 would pass even if majProvenancePatient stamped nothing.
    vieillir(b.chemin, "table_patients");
    EXPECT_EQ(attendreFutur(b->majProvenancePatient(id, QStringLiteral("internet"))), 1);
    p = attendreFutur(b->listerPatients())[0];
    EXPECT_EQ(p.provenance, QStringLiteral("internet"));
    // The provenance command must touch that one field and the stamp; the name written by
    // majPatient has to survive it.
    EXPECT_EQ(p.nom, "Hugo");
    EXPECT_GT(p.modifieLe.toSecsSinceEpoch(), 1000);
    EXPECT_EQ(attendreFutur(b->majProvenancePatient(id, std::nullopt)), 1);
    EXPECT_EQ(attendreFutur(b->listerPatients())[0].provenance, std::nullopt);
}

// Creation stores the text as given, spaces and unknown provenance included. This differs from the
// import and from creerCorrespondant, which are expected to trim, so a caller that wants trimmed
// names must trim them first.
TEST(CommandesPatients, CreerNeRogneNiNeVerifieRien) {
    BaseTemporaire b;
    attendreFutur(b->creerPatient(" a ", "", std::nullopt, QStringLiteral("inconnue")));
    const Patient p = attendreFutur(b->listerPatients())[0];
    EXPECT_EQ(p.nom, " a ");
    EXPECT_EQ(p.provenance, QStringLiteral("inconnue"));
    // Equality needs one clock reading for both columns; two readings could fall on either side of
    // a second and make this fail now and then.
    EXPECT_EQ(p.creeLe, p.modifieLe);
}

// Two patients with quotes and instalments show that the cascade stops at the deleted patient.
// Zola has two quotes, one with an instalment and one without, and both must go.
TEST(CommandesPatients, SupprimerEnCascadeDansUneTransaction) {
    BaseTemporaire b;
    const qint64 zola = patient(*b);
    const qint64 autre = patient(*b, "Autre");
    const qint64 d1 = devis(*b, zola);
    devis(*b, zola);
    const qint64 d3 = devis(*b, autre);
    // The amounts serve as marks: 10 belongs to Zola's quote and 30 to the other patient's, so a
    // single remaining "30" shows which instalment was removed.
    attendreFutur(b->ajouterPaiement(d1, 10, std::nullopt, std::nullopt));
    attendreFutur(b->ajouterPaiement(d3, 30, std::nullopt, std::nullopt));
    attendreFutur(b->creerCorrespondant("Dr Roux"));
    attendreFutur(b->supprimerPatient(zola));
    Brut brut(b.chemin);
    EXPECT_EQ(brut.colonne("SELECT id FROM table_patients"), std::vector<std::string>{std::to_string(autre)});
    EXPECT_EQ(brut.colonne("SELECT id FROM table_devis"), std::vector<std::string>{std::to_string(d3)});
    EXPECT_EQ(brut.colonne("SELECT montant FROM table_paiements"), std::vector<std::string>{"30"});
    // The specialist is attached to nobody here and must outlive the deletion of a patient.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_correspondants"), 1);
    // A failing step rolls the other two back.
    brut.exec("CREATE TRIGGER t BEFORE DELETE ON table_patients BEGIN SELECT RAISE(ABORT, 'non'); END;");
    // The trigger stops the delete on the patients table. Quotes and instalments deleted in the
    // same command must then come back.
    erreurDe(b->supprimerPatient(autre));
    // One quote plus one instalment of the other patient make 2. A cascade left half done would
    // give 1 or 0.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis") + brut.entier("SELECT COUNT(*) FROM table_paiements"), 2);
    // The trigger is still in place, but SQLite triggers fire per row and no row has id 999, so
    // the error seen is the missing record and not the trigger's refusal.
    EXPECT_EQ(erreurDe(b->supprimerPatient(999)).cause(), ErreurBase::Cause::ficheDisparue);
}

// Gives the patient alone, then reads the row back as a Devis to see what an otherwise empty
// companion stores.
TEST(CommandesDevis, CreerAvecLesDefautsDeLaTable) {
    BaseTemporaire b;
    const qint64 p = patient(*b);
    TableDevisCompanion c;
    c.patientId = p;
    const qint64 id = attendreFutur(b->creerDevis(c));
    EXPECT_GT(id, 0);
    // The lambda gets the program's own connection. The column list is built with the alias used
    // in the FROM clause, and suivante() has to step to the row before lecture::devis reads it.
    const Devis d = attendreFutur(b->executer([](Connexion& cx) {
        auto q = cx.requete("SELECT " + lecture::colonnesDevis("d") + " FROM table_devis d");
        q.suivante();
        return lecture::devis(q);
    }));
    EXPECT_EQ(d.montantDevis, 0);
    EXPECT_EQ(d.actes, QString());
    EXPECT_FALSE(d.dateRdvValidee);
    // No accepted amount is what makes the quote pending, hence the status expected just below. An
    // amount of 0 would be a different value from none.
    EXPECT_EQ(d.montantAccepte, std::nullopt);
    EXPECT_EQ(d.statut(), StatutDevis::enAttente);
    EXPECT_TRUE(d.creeLe.isValid());
    // Without its patient the insert is refused before anything is written.
    const ErreurBase e = erreurDe(b->creerDevis(TableDevisCompanion{}));
    EXPECT_EQ(e.genre(), ErreurBase::Genre::donneesInvalides);
    EXPECT_TRUE(e.message().contains("patientId"));
    // The 1 is the quote created at the start of the test; the refused call must add nothing to
    // it.
    EXPECT_EQ(Brut(b.chemin).entier("SELECT COUNT(*) FROM table_devis"), 1);
}

// Checks the rule of the companions: fields given are written, fields left out keep their stored
// value, and the modification time is set by the command whatever the caller puts there.
TEST(CommandesDevis, MajGardeCeQuiNEstPasDonneEtHorodate) {
    BaseTemporaire b;
    const qint64 p = patient(*b);
    const qint64 id = devis(*b, p);
    // A new quote has this flag at false, so it is set first. Otherwise the later check that the
    // update keeps it at 1 could not tell keeping from resetting.
    attendreFutur(b->validerDateRdv(id));
    vieillir(b.chemin, "table_devis");
    // A companion field has three states: untouched (the column is kept), given a value (written),
    // and given nullopt (NULL is written). Here montantDevis is untouched and stays at 1000, while
    // montantAccepte goes from 1000 to NULL.
    TableDevisCompanion c;
    c.montantAccepte = std::nullopt;  // back to pending
    c.actes = QStringLiteral("Implant;Sutures");
    c.modifieLe = dateLocale(2000, 1, 1);  // replaced by now
    EXPECT_EQ(attendreFutur(b->majDevis(id, c)), 1);
    Brut brut(b.chemin);
    EXPECT_EQ(brut.valeur("SELECT montant_accepte FROM table_devis"), "NULL");
    EXPECT_EQ(brut.valeur("SELECT actes FROM table_devis"), "Implant;Sutures");
    EXPECT_EQ(brut.entier("SELECT montant_devis FROM table_devis"), 1000);
    EXPECT_EQ(brut.entier("SELECT date_rdv_validee FROM table_devis"), 1);
    EXPECT_EQ(brut.entier("SELECT cree_le FROM table_devis"), 500);
    // The limit is 2020 and not 1000 because the companion carries a date in 2000. That date is
    // also above 1000, so a laxer limit would not notice the caller's value being stored instead
    // of the current time.
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_devis"), QDateTime(QDate(2020, 1, 1), QTime()).toSecsSinceEpoch());
    // Nothing given still stamps the modification time.
    vieillir(b.chemin, "table_devis");
    // An empty companion still counts as an update of one row for a quote. The instalment and
    // expense commands differ: with nothing given they write nothing and answer 0.
    EXPECT_EQ(attendreFutur(b->majDevis(id, TableDevisCompanion{})), 1);
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_devis"), 1000);
}

// Two quotes of one patient go through the three commands, d1 being the one acted on and d2 the
// witness that has to stay as it was.
TEST(CommandesDevis, ValiderDeplacerSupprimer) {
    BaseTemporaire b;
    const qint64 a = patient(*b, "A");
    const qint64 bb = patient(*b, "B");
    const qint64 d1 = devis(*b, a);
    const qint64 d2 = devis(*b, a);
    attendreFutur(b->ajouterPaiement(d1, 10, std::nullopt, std::nullopt));
    attendreFutur(b->ajouterPaiement(d2, 20, std::nullopt, std::nullopt));
    vieillir(b.chemin, "table_devis");
    // This separate connection stays open for the whole test. Each command is waited for before a
    // query, so the query sees what has been committed.
    Brut brut(b.chemin);

    EXPECT_EQ(attendreFutur(b->validerDateRdv(d1)), 1);
    EXPECT_EQ(brut.entier("SELECT date_rdv_validee FROM table_devis WHERE id = " + std::to_string(d1)), 1);
    // Validating the appointment date is not treated as an edit of the quote: the flag changes,
    // but the modification time stays at the aged 1000. Moving the quote, just below, does stamp
    // it.
    EXPECT_EQ(brut.entier("SELECT modifie_le FROM table_devis WHERE id = " + std::to_string(d1)), 1000);

    EXPECT_EQ(attendreFutur(b->deplacerDevis(d1, bb)), 1);
    EXPECT_EQ(brut.entier("SELECT patient_id FROM table_devis WHERE id = " + std::to_string(d1)), bb);
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_devis WHERE id = " + std::to_string(d1)), 1000);
    // The instalment points to the quote and not to the patient, so moving the quote carries it
    // along with no write to the payments table.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_paiements WHERE devis_id = " + std::to_string(d1)), 1);

    attendreFutur(b->supprimerDevis(d1));
    EXPECT_EQ(brut.colonne("SELECT id FROM table_devis"), std::vector<std::string>{std::to_string(d2)});
    // Deleting d1 must take its instalment of 10 with it; the 20 belongs to d2.
    EXPECT_EQ(brut.colonne("SELECT montant FROM table_paiements"), std::vector<std::string>{"20"});
}

// Follows one quote from A to B, back to A and to B again, then deletes A. What is checked is that
// the two commands stay independent: moving deletes no patient, and deleting touches no quote that
// has left.
TEST(CommandesDevis, DeplacerLeDernierDevisPuisSupprimerLePatientSansDevis) {
    BaseTemporaire b;
    const qint64 a = patient(*b, "A");
    const qint64 bb = patient(*b, "B");
    const qint64 d = devis(*b, a);
    attendreFutur(b->ajouterPaiement(d, 10, std::nullopt, std::nullopt));
    attendreFutur(b->creerCorrespondant("Dr Roux"));
    Brut brut(b.chemin);
    // The patient that loses its only quote stays, without quotes; the instalment follows the quote.
    EXPECT_EQ(attendreFutur(b->deplacerDevis(d, bb)), 1);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 2);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis WHERE patient_id = " + std::to_string(a)), 0);
    EXPECT_EQ(brut.entier("SELECT devis_id FROM table_paiements"), d);
    // Undoing the move is the same command with the first patient.
    EXPECT_EQ(attendreFutur(b->deplacerDevis(d, a)), 1);
    EXPECT_EQ(brut.entier("SELECT patient_id FROM table_devis"), a);
    // The quote has to leave A again before A is deleted, since deleting a patient also deletes
    // the quotes it still holds.
    EXPECT_EQ(attendreFutur(b->deplacerDevis(d, bb)), 1);
    // Deleting the patient without quotes removes that patient alone.
    attendreFutur(b->supprimerPatient(a));
    EXPECT_EQ(brut.colonne("SELECT id FROM table_patients"), std::vector<std::string>{std::to_string(bb)});
    EXPECT_EQ(brut.colonne("SELECT id FROM table_devis"), std::vector<std::string>{std::to_string(d)});
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_paiements"), 1);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_correspondants"), 1);
}

// The worker is blocked, the commands are queued, the clock is allowed to move on, and only then
// does the worker run them. The stored stamps must fall between the clock readings taken around
// the calls.
TEST(Commandes, HorodatageAuMomentDeLAppel) {
    // The modification time is the time of the call, even when the worker reaches the command
    // later, behind other jobs.
    BaseTemporaire b;
    const qint64 a = patient(*b, "A");
    const qint64 bb = patient(*b, "B");
    const qint64 d1 = devis(*b, a);
    const qint64 d2 = devis(*b, a);
    vieillir(b.chemin, "table_patients");
    vieillir(b.chemin, "table_devis");
    // The command is kept as a function so that it is called while the worker is held, not while
    // the table is being built. Each case reads a row of its own, so one command's stamp cannot
    // stand in for another's.
    struct Cas {
        const char* nom;
        std::function<QFuture<qint64>()> commande;
        std::string lecture;
    };
    const std::vector<Cas> cas = {
        {"majPatient", [&] { return b->majPatient(a, "A", "a", std::nullopt, std::nullopt); },
         "SELECT modifie_le FROM table_patients WHERE id = " + std::to_string(a)},
        {"majProvenancePatient", [&] { return b->majProvenancePatient(bb, QStringLiteral("autre")); },
         "SELECT modifie_le FROM table_patients WHERE id = " + std::to_string(bb)},
        {"majDevis", [&] { return b->majDevis(d1, TableDevisCompanion{}); },
         "SELECT modifie_le FROM table_devis WHERE id = " + std::to_string(d1)},
        {"deplacerDevis", [&] { return b->deplacerDevis(d2, bb); },
         "SELECT modifie_le FROM table_devis WHERE id = " + std::to_string(d2)},
    };
    // The worker is held until the clock has passed the second of the calls.
    auto verrou = std::make_shared<QSemaphore>(0);
    // The semaphore starts at 0, so this job blocks the worker until the release. Its future is
    // not waited for: waiting here would hang, as the release comes later in this same thread. The
    // shared pointer is copied into the job, which keeps the semaphore alive for as long as the
    // job needs it.
    b->executer([verrou](Connexion&) { verrou->acquire(); });
    // Taken in whole seconds, the unit in which the column is compared, so the bounds can include
    // their ends.
    const qint64 avantAppels = QDateTime::currentSecsSinceEpoch();
    std::vector<QFuture<qint64>> futurs;
    for (const Cas& c : cas) futurs.push_back(c.commande());
    const qint64 apresAppels = QDateTime::currentSecsSinceEpoch();
    // A wait on the clock itself, polled at a pace.
    while (QDateTime::currentSecsSinceEpoch() <= apresAppels) QThread::msleep(20);
    // By now the clock is past the second of the last call. If the calls ended at second 100, the
    // worker starts at 101 or later, and a stamp taken at execution would exceed the upper bound
    // of 100.
    verrou->release();
    // All the futures are awaited before any row is read; the answer 1 also shows that each
    // command found its row.
    for (size_t i = 0; i < cas.size(); ++i) EXPECT_EQ(attendreFutur(futurs[i]), 1) << cas[i].nom;
    Brut brut(b.chemin);
    for (size_t i = 0; i < cas.size(); ++i) {
        const qint64 stocke = brut.entier(cas[i].lecture);
        // The rows were aged to 1000, so a command that forgot to stamp fails on this lower bound,
        // while one that stamps when it runs fails on the upper one.
        EXPECT_GE(stocke, avantAppels) << cas[i].nom;
        EXPECT_LE(stocke, apresAppels) << cas[i].nom;
    }
}

// Compares Devis values read from the same row: two reads with nothing between them are equal, and
// a read after an update is not.
TEST(CommandesDevis, RelusEgauxJusquAuChangement) {
    BaseTemporaire b;
    const qint64 id = devis(*b, patient(*b));
    // Creation and update could fall in the same second, and the two values would then be equal.
    // Ageing the row makes the later stamp certain to differ.
    vieillir(b.chemin, "table_devis");
    // Each call queries the table afresh, so the values compared are separate objects and not
    // copies of one another.
    const auto lire = [&] {
        return attendreFutur(b->executer([](Connexion& cx) {
            auto q = cx.requete("SELECT " + lecture::colonnesDevis("d") + " FROM table_devis d");
            q.suivante();
            return lecture::devis(q);
        }));
    };
    const Devis premier = lire();
    const Devis second = lire();
    EXPECT_EQ(premier, second);
    // Equal values must have equal hashes, or lookups in QHash and QSet would miss them.
    EXPECT_EQ(qHash(premier), qHash(second));
    // An update that only stamps the modification time makes another value.
    EXPECT_EQ(attendreFutur(b->majDevis(id, TableDevisCompanion{})), 1);
    const Devis apres = lire();
    EXPECT_NE(premier, apres);
    // Copying the new stamp into the old value and finding them equal shows that the stamp was the
    // one difference, without naming each field.
    Devis memeHorodatage = premier;
    memeHorodatage.modifieLe = apres.modifieLe;
    EXPECT_EQ(memeHorodatage, apres);  // nothing else changed
}

// For these commands a missing id is an answer of 0 rows, not an error. The deletions and the
// non-empty edits of instalments and expenses behave otherwise and raise ficheDisparue.
TEST(Commandes, IdentifiantsInconnusSansEchec) {
    BaseTemporaire b;
    // The structure holds the future itself, so each command is started as its case is added, and
    // the answers are collected afterwards in the loop.
    struct Cas {
        const char* nom;
        QFuture<qint64> futur;
    };
    std::vector<Cas> cas;
    cas.push_back({"majPatient", b->majPatient(42, "a", "b", std::nullopt, std::nullopt)});
    cas.push_back({"majProvenancePatient", b->majProvenancePatient(42, std::nullopt)});
    cas.push_back({"majDevis", b->majDevis(42, TableDevisCompanion{})});
    // Neither the quote 42 nor the patient 1 exists in this empty base; the answer is still 0.
    cas.push_back({"deplacerDevis", b->deplacerDevis(42, 1)});
    cas.push_back({"validerDateRdv", b->validerDateRdv(42)});
    // An instalment's or an expense's edit that meets no record says so (FicheDisparueDiteEtRienCree);
    // with nothing to write, it writes nothing and fails nothing.
    cas.push_back({"modifierPaiement vide", b->modifierPaiement(42, TablePaiementsCompanion{})});
    cas.push_back({"modifierFrais vide", b->modifierFrais(42, TableFraisCompanion{})});
    for (auto& c : cas) EXPECT_EQ(attendreFutur(c.futur), 0) << c.nom;
    EXPECT_TRUE(attendreFutur(b->renommerActe(42, "x")));  // the update completed, though it changed nothing
}

// The name is trimmed, then compared exactly with the stored ones; a match gives the existing id
// and no new row.
TEST(CommandesCorrespondants, ReutiliseLeNomRogneExact) {
    BaseTemporaire b;
    const qint64 roux = attendreFutur(b->creerCorrespondant("Dr Roux"));
    struct Cas {
        const char* nom;
        bool meme;
    };
    // Three of the four spellings trim to "Dr Roux" and give the first id. "dr roux" differs by
    // case and creates a row, hence the total of 2 below.
    const std::vector<Cas> cas = {{"  Dr Roux\t", true}, {"Dr Roux", true}, {"dr roux", false}, {"Dr Roux ", true}};
    for (const Cas& c : cas) {
        const qint64 id = attendreFutur(b->creerCorrespondant(QString::fromUtf8(c.nom)));
        EXPECT_EQ(id == roux, c.meme) << c.nom;
    }
    EXPECT_EQ(Brut(b.chemin).entier("SELECT COUNT(*) FROM table_correspondants"), 2);
    // Rows bearing one name that the next opening would merge: the smallest id with the exact
    // name answers, the one the merge keeps.
    Brut(b.chemin).exec("INSERT INTO table_correspondants (id, nom) VALUES (50, 'Dr Abel'), (40, 'Dr Abel'), (30, ' Dr Abel')");
    // Of the three rows, 50 and 40 bear the exact name, while 30 starts with a space and does not
    // match. The smaller of the two matches is 40, although 50 was inserted first and 30 is lower.
    EXPECT_EQ(attendreFutur(b->creerCorrespondant("Dr Abel")), 40);
}

// ---------------------------------------------------------------------------------------------
// The quote form's save: patient, specialist and quote in one command

DevisAEnregistrer saisieNouveauPatient(const char* correspondant = "Dr Neuf") {
    // The patient chosen and the quote edited are left unset, which makes this the save of a new
    // quote for a new patient. Tests of an edit start from it and set patientId or devisId,
    // resetting nouveauPatient when the patient exists.
    DevisAEnregistrer s;
    s.nouveauPatient = DevisAEnregistrer::NouveauPatient{"DURAND", "Léa", dateLocale(1990, 6, 15)};
    s.provenance = QStringLiteral("siteWeb");
    // A null pointer leaves the specialist out of the save.
    if (correspondant) s.nouveauCorrespondant = QString::fromUtf8(correspondant);
    s.ligne.montantDevis = 150000;
    s.ligne.commentaires = QStringLiteral("à rappeler");
    return s;
}

// patients|specialists|quotes, and the quote's patient and specialist when there is one.
std::string contenu(const QString& chemin) {
    // Opens its own connection, so it sees what has been committed and nothing of a transaction
    // still running. An empty base gives "0|0|0"; after the usual save it gives "1|1|1
    // DURAND|siteWeb|Dr Neuf|150000". The IFNULLs are needed because || with a NULL makes the
    // whole string NULL, and the LEFT JOIN keeps a quote that has no specialist.
    Brut brut(chemin);
    return brut.valeur("SELECT (SELECT COUNT(*) FROM table_patients) || '|' || (SELECT COUNT(*) FROM table_correspondants)"
                       " || '|' || (SELECT COUNT(*) FROM table_devis)") +
           (brut.entier("SELECT COUNT(*) FROM table_devis") == 0
                ? std::string()
                : " " + brut.valeur("SELECT p.nom || '|' || IFNULL(p.provenance, 'NULL') || '|' || IFNULL(c.nom, 'aucun') || '|' ||"
                                    " d.montant_devis FROM table_devis d JOIN table_patients p ON p.id = d.patient_id"
                                    " LEFT JOIN table_correspondants c ON c.id = d.correspondant_id"));
}

// Saves once as a creation and once as an edit, with an observer attached during the creation to
// count how many times the readers are served.
TEST(EnregistrementDevis, NouveauPatientEtCorrespondantEnUnSeulReveil) {
    BaseTemporaire b;
    Collecte<ListePartagee<LigneDevis>> devis;
    suivre(devis, [&](auto r) { return b->observerDevisAvecPatient(nullptr, r); });
    // Lets the first delivery arrive before the save. The expected count of 2 is then that
    // delivery plus one for the commit; a save made in several commits could wake the reader more
    // often.
    calmer(*b);
    const qint64 id = attendreFutur(b->enregistrerDevis(saisieNouveauPatient("  Dr Neuf ")));
    calmer(*b);
    EXPECT_EQ(contenu(b.chemin), "1|1|1 DURAND|siteWeb|Dr Neuf|150000");
    // The id answered is the quote's, not that of the patient or the specialist created along with
    // it.
    EXPECT_EQ(Brut(b.chemin).entier("SELECT id FROM table_devis"), id);
    // The three writes are one commit: the screens rebuild once, with all of it.
    ASSERT_EQ(devis.nombre(), 2);
    // An ASSERT, because the next line reads element 0 and the test must stop if the list is
    // empty.
    ASSERT_EQ(devis.dernier().size(), 1);
    EXPECT_EQ(devis.dernier().at(0).patient.prenom, QStringLiteral("Léa"));

    // The same name again, with the chosen patient: the specialist is reused, the provenance
    // written (none clears it) and stamped, the quote edited in place.
    vieillir(b.chemin, "table_patients");
    DevisAEnregistrer edition;
    edition.patientId = Brut(b.chemin).entier("SELECT id FROM table_patients");
    edition.nouveauCorrespondant = QStringLiteral("Dr Neuf");
    // Setting devisId turns the save into an edit: the same id is answered and the counts stay at
    // 1|1|1.
    edition.devisId = id;
    edition.ligne.montantDevis = 99;
    EXPECT_EQ(attendreFutur(b->enregistrerDevis(edition)), id);
    Brut brut(b.chemin);
    // The provenance was not set in this edit, so it goes from siteWeb to NULL, unlike the quote's
    // comment, whose absence means that it is kept. The two rules live side by side in one
    // structure.
    EXPECT_EQ(contenu(b.chemin), "1|1|1 DURAND|NULL|Dr Neuf|99");
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_patients"), 1000);
    EXPECT_EQ(brut.valeur("SELECT commentaires FROM table_devis"), "à rappeler");  // absent: kept
}

// The chosen patient does not exist, so the whole save must fail, including the creation of a
// specialist whose name is new.
TEST(EnregistrementDevis, PatientDisparuRienNEstEcrit) {
    BaseTemporaire b;
    DevisAEnregistrer s = saisieNouveauPatient();
    // The form's data names either a new patient or an existing one; the new one is removed so
    // that the save concerns record 77.
    s.nouveauPatient.reset();
    s.patientId = 77;
    const ErreurBase e = erreurDe(b->enregistrerDevis(s));
    EXPECT_EQ(e.cause(), ErreurBase::Cause::ficheDisparue);
    EXPECT_EQ(contenu(b.chemin), "0|0|0");  // not even the specialist
}

// A deletion, or the quote form's save, of a record already gone (deleted meanwhile, elsewhere)
// fails as that record's disappearance, and nothing is created in its place.
TEST(Commandes, FicheDisparueDiteEtRienCree) {
    BaseTemporaire b;
    // Created without a provenance, while the edits below carry siteWeb. The last check of the
    // test relies on this: a NULL still there shows that no failed save left its provenance
    // behind.
    const qint64 p = attendreFutur(b->creerPatient("DURAND", "Léa", std::nullopt, std::nullopt));
    DevisAEnregistrer edition = saisieNouveauPatient();
    edition.nouveauPatient.reset();
    edition.patientId = p;
    edition.devisId = 42;
    // Asks for a new patient on a quote that is gone. A patient inserted before the quote is found
    // missing would show up in the counts.
    DevisAEnregistrer editionPatientNeuf = saisieNouveauPatient();
    editionPatientNeuf.devisId = 42;
    // At least one field has to be given for the instalment and the expense: with an empty
    // companion these commands answer 0 and raise nothing.
    TablePaiementsCompanion paiement;
    paiement.montant = 450;
    TableFraisCompanion frais;
    frais.libelle = QStringLiteral("Loyer");
    struct Cas {
        const char* nom;
        std::function<ErreurBase()> ecrire;
    };
    // The calls are deferred so that each runs inside the loop, under its own trace, with the
    // contents compared straight after it. In the last case p is both the destination and the
    // patient to delete: if the missing quote were ignored, p would be removed and the counts
    // would change.
    const std::vector<Cas> cas = {
        {"supprimerPatient", [&] { return erreurDe(b->supprimerPatient(42)); }},
        {"supprimerDevis", [&] { return erreurDe(b->supprimerDevis(42)); }},
        {"supprimerPaiement", [&] { return erreurDe(b->supprimerPaiement(42)); }},
        {"supprimerFrais", [&] { return erreurDe(b->supprimerFrais(42)); }},
        {"supprimerActe", [&] { return erreurDe(b->supprimerActe(42)); }},
        {"modifierPaiement", [&] { return erreurDe(b->modifierPaiement(42, paiement)); }},
        {"marquerPaiement", [&] { return erreurDe(b->marquerPaiement(42, std::nullopt)); }},
        {"modifierFrais", [&] { return erreurDe(b->modifierFrais(42, frais)); }},
        {"devis modifié disparu", [&] { return erreurDe(b->enregistrerDevis(edition)); }},
        {"devis modifié disparu, patient nouveau", [&] { return erreurDe(b->enregistrerDevis(editionPatientNeuf)); }},
        {"déplacé et patient supprimé", [&] { return erreurDe(b->deplacerDevisEtSupprimerPatient(42, p, p)); }},
    };
    // This is "1|0|0", the one patient created above; each failed write has to leave it so.
    const std::string avant = contenu(b.chemin);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(c.ecrire().cause(), ErreurBase::Cause::ficheDisparue);
        EXPECT_EQ(contenu(b.chemin), avant);  // no quote, patient nor specialist made for it
    }
    Brut brut(b.chemin);
    // The counts alone would not show a change made to the existing patient, so its provenance is
    // checked separately.
    EXPECT_EQ(brut.entier("SELECT provenance IS NULL FROM table_patients"), 1);
}

// Moving a patient's last quote and deleting its record is one write: refused, nothing of it stays.
TEST(CommandesDevis, DeplacerEtSupprimerLePatientRefuseNeDeplaceRien) {
    // The same call is made twice, first with the patient's deletion blocked and then freely, so
    // the second run also shows that the refusal left the base usable.
    BaseTemporaire b;
    const qint64 source = patient(*b, "Source");
    const qint64 cible = patient(*b, "Cible");
    const qint64 d = devis(*b, source);
    Brut brut(b.chemin);
    // This trigger is stored in the database file, so the program's connection meets it although
    // another connection created it.
    brut.exec("CREATE TRIGGER refus BEFORE DELETE ON table_patients BEGIN SELECT RAISE(ABORT, 'refusé'); END");
    erreurDe(b->deplacerDevisEtSupprimerPatient(d, cible, source));
    // The quote still belongs to the source: the move must be undone when the deletion that goes
    // with it is refused.
    EXPECT_EQ(brut.entier("SELECT patient_id FROM table_devis WHERE id = " + std::to_string(d)), source);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 2);
    brut.exec("DROP TRIGGER refus");
    // The arguments are the quote, the patient that receives it, and the patient to delete.
    // Swapping the last two would aim the deletion at the wrong record.
    EXPECT_TRUE(attendreFutur(b->deplacerDevisEtSupprimerPatient(d, cible, source)));
    EXPECT_EQ(brut.entier("SELECT patient_id FROM table_devis WHERE id = " + std::to_string(d)), cible);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients WHERE id = " + std::to_string(source)), 0);
}

// A write refused in the middle of the save, by a trigger of the program's own connection (another
// program's change would wake the readers itself): nothing of it stays and nobody is woken; once
// the cause has gone, the same save stores exactly one of each.
class EnregistrementRefuse : public ::testing::TestWithParam<const char*> {};

// Runs once per table named in the instantiation. A refusal on the specialists comes after the
// patient's insert, and one on the quotes comes after both, so the two runs cover different
// amounts of work to undo.
TEST_P(EnregistrementRefuse, RienNeResteEtLaReprise) {
    BaseTemporaire b;
    const std::string table = GetParam();
    // The trigger is TEMP, so it belongs to this connection and is not written to the file. It
    // therefore has to name its table through main. The table name is captured by value, the job
    // being run by the worker.
    attendreFutur(b->executer([table](Connexion& cx) {
        cx.executer(("CREATE TEMP TRIGGER refus BEFORE INSERT ON main." + table +
                     " BEGIN SELECT RAISE(ABORT, 'refusé'); END;").c_str());
    }));
    Collecte<ListePartagee<GroupePatient>> patients;
    suivre(patients, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    calmer(*b);
    const ErreurBase e = erreurDe(b->enregistrerDevis(saisieNouveauPatient()));
    EXPECT_TRUE(e.message().contains(QString::fromUtf8("refusé"))) << e.what();
    calmer(*b);
    EXPECT_EQ(contenu(b.chemin), "0|0|0");
    // The single delivery is the one made on subscribing. A failed save that woke the readers
    // would bring this to 2.
    EXPECT_EQ(patients.nombre(), 1);

    // Qualified with temp because that is where the trigger lives; it has to be dropped through
    // the connection that created it.
    attendreFutur(b->executer([](Connexion& cx) { cx.executer("DROP TRIGGER temp.refus"); }));
    attendreFutur(b->enregistrerDevis(saisieNouveauPatient()));
    EXPECT_EQ(contenu(b.chemin), "1|1|1 DURAND|siteWeb|Dr Neuf|150000");
}

// The generator turns each parameter into the test's name. GoogleTest accepts only letters, digits
// and underscores there, which the table names respect.
INSTANTIATE_TEST_SUITE_P(Tables, EnregistrementRefuse, ::testing::Values("table_correspondants", "table_devis"),
                         [](const auto& info) { return std::string(info.param); });

// In a process of its own, killed by the quote's insert, after the patient and the specialist
// were written: the next opening finds none of the three. The child runs the test again from the
// top, so the folder has a fixed name that both processes know.
TEST(EnregistrementDevisDeathTest, TueAuMilieuRienADemiEcrit) {
    // The program works with a worker thread, and a plain fork keeps only the thread that called
    // it. This style starts the executable again for the child instead, and must be chosen before
    // EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QDir dossier(QDir::tempPath() + "/sorelvin-enregistrement-tue-" + qEnvironmentVariable("USER"));
    // Only the parent clears what an earlier run may have left. The child also passes through here
    // on its way to the statement below, and leaves the folder alone.
    if (!::testing::internal::InDeathTestChild()) dossier.removeRecursively();
    ASSERT_TRUE(dossier.mkpath("."));
    const QString chemin = dossier.filePath("suivi_patients.sqlite");
    // The block runs in the child; the parent waits and checks that it died of SIGKILL. Reaching
    // the _Exit gives a normal exit code, which does not satisfy the predicate.
    EXPECT_EXIT(
        {
            BaseDeDonnees base(chemin);
            attendreFutur(base.executer([](Connexion& cx) {
                // Registers on the program's connection an SQL function that kills the process.
                // SIGKILL cannot be caught, so no destructor and no rollback runs, and what
                // remains on disk is what a sudden death leaves.
                sqlite3_create_function(
                    cx.poignee(), "tuer", 0, SQLITE_UTF8, nullptr,
                    [](sqlite3_context*, int, sqlite3_value**) { std::raise(SIGKILL); }, nullptr, nullptr);
                // AFTER INSERT means that the quote's row is already written inside the open
                // transaction. TEMP keeps the trigger out of the file: the parent opens the same
                // base later without the function tuer, and a stored trigger would make its insert
                // fail.
                cx.executer("CREATE TEMP TRIGGER tuer AFTER INSERT ON main.table_devis BEGIN SELECT tuer(); END;");
            }));
            attendreFutur(base.enregistrerDevis(saisieNouveauPatient()));
            std::_Exit(0);  // the save ended: the test fails
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Opening the file makes SQLite discard the unfinished transaction. The tables themselves were
    // created when the child opened the base, so the counts read as zeros and not as an error.
    EXPECT_EQ(contenu(chemin), "0|0|0");
    {
        // The inner scope closes the base before the contents are read and the folder is removed.
        BaseDeDonnees base(chemin);
        attendreFutur(base.enregistrerDevis(saisieNouveauPatient()));
    }
    EXPECT_EQ(contenu(chemin), "1|1|1 DURAND|siteWeb|Dr Neuf|150000");
    dossier.removeRecursively();
}

// ---------------------------------------------------------------------------------------------
// Import

LigneImport ligne(const char* nom, const char* prenom, bool aDevis) {
    // Fills in the identity and whether the line carries a quote; the remaining fields keep their
    // defaults until a test sets them.
    LigneImport l;
    l.nom = QString::fromUtf8(nom);
    l.prenom = QString::fromUtf8(prenom);
    l.aDevis = aDevis;
    return l;
}

// Imports three lines into a base that already holds one patient, then checks the stored rows
// field by field.
TEST(Import, LignesGardeesEtComptes) {
    BaseTemporaire b;
    attendreFutur(b->creerPatient("Zola", "Émile", std::nullopt, std::nullopt));
    // The name has plain spaces around it and the first name starts with a no-break space; both
    // must be gone in the stored row. An existing patient with the same name is not reused, unlike
    // a specialist.
    LigneImport avecDevis = ligne("  Zola ", "\u00A0Émile", true);  // a namesake is created again
    avecDevis.dateNaissance = dateLocale(1990, 5, 6);
    avecDevis.provenance = QStringLiteral("internet");
    avecDevis.dateRdv = dateLocale(2024, 2, 1);
    avecDevis.montantDevis = 120000;
    avecDevis.coutElements = 3000;
    avecDevis.tempsEstimeMin = 45;
    avecDevis.actes = QStringLiteral(" Sutures ; Implant");
    avecDevis.dateAccord = dateLocale(2024, 2, 10);
    avecDevis.montantAccepte = 100000;
    avecDevis.commentaires = QStringLiteral("appel");
    // The first line has a blank name and a first name made of an invisible character. Both trim
    // to nothing, so the line is skipped even though it claims a quote. The other two are created,
    // one with a quote and one without.
    const QList<LigneImport> lignes = {ligne(" ", "\uFEFF", true), avecDevis, ligne("Hugo", "", false)};
    // The result reads as 1 line skipped and 2 created. The skipped line takes no id: the patient
    // already there is 1, and the imported ones are 2 and 3.
    EXPECT_EQ(attendreFutur(b->creerLignesImport(lignes)), (ResultatImport{1, 2}));
    Brut brut(b.chemin);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 3);
    EXPECT_EQ(brut.valeur("SELECT nom || '|' || prenom || '|' || provenance || '|' || date_naissance FROM table_patients WHERE id = 2"),
              "Zola|Émile|internet|" + std::to_string(dateLocale(1990, 5, 6).toSecsSinceEpoch()));
    // The names were trimmed, but the acts text is stored as received, with its spaces. There is
    // one quote row, since the last line has none. The specialist needs an IFNULL, or a NULL there
    // would turn the whole string into NULL.
    EXPECT_EQ(brut.valeur("SELECT patient_id || '|' || date_rdv || '|' || montant_devis || '|' || cout_elements || '|' || "
                          "temps_estime_min || '|' || actes || '|' || date_accord || '|' || montant_accepte || '|' || "
                          "commentaires || '|' || date_rdv_validee || '|' || IFNULL(correspondant_id, 'aucun') FROM table_devis"),
              "2|" + std::to_string(dateLocale(2024, 2, 1).toSecsSinceEpoch()) + "|120000|3000|45| Sutures ; Implant|" +
                  std::to_string(dateLocale(2024, 2, 10).toSecsSinceEpoch()) + "|100000|appel|0|aucun");
    EXPECT_EQ(brut.valeur("SELECT nom || '|' || prenom FROM table_patients WHERE id = 3"), "Hugo|");
}

// The second of three lines fails, so there is something to undo before it and something that must
// not be attempted after it.
TEST(Import, UneLigneQuiEchoueAnnuleTout) {
    BaseTemporaire b;
    // The condition on the comment lets the quote of the first line through and stops the second.
    // By then the first patient and quote have been inserted.
    Brut(b.chemin).exec("CREATE TRIGGER t BEFORE INSERT ON table_devis WHEN NEW.commentaires = 'échec' "
                        "BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
    LigneImport mauvaise = ligne("B", "b", true);
    mauvaise.commentaires = QString::fromUtf8("échec");
    const ErreurBase e = erreurDe(b->creerLignesImport({ligne("A", "a", true), mauvaise, ligne("C", "c", true)}));
    EXPECT_TRUE(e.message().contains(QString::fromUtf8("refusé")));
    Brut brut(b.chemin);
    // No patient remains, not even the one of the first line, which had succeeded on its own.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis"), 0);
    // Ids given inside the rolled back transaction are not kept either way; the next import works.
    EXPECT_EQ(attendreFutur(b->creerLignesImport({ligne("A", "a", false)})), (ResultatImport{0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Payments and expenses

TEST(Paiements, AjouterModifierMarquer) {
    // Takes one instalment through its life: added, marked paid with a time of day, unmarked,
    // edited through a companion, and deleted.
    BaseTemporaire b;
    const qint64 d = devis(*b, patient(*b));
    const qint64 id = attendreFutur(b->ajouterPaiement(d, 300, dateLocale(2024, 3, 1), std::nullopt));
    attendreFutur(b->marquerPaiement(id, dateLocale(2024, 3, 2, 9, 30)));
    Brut brut(b.chemin);
    EXPECT_EQ(brut.entier("SELECT date_paiement FROM table_paiements"), dateLocale(2024, 3, 2, 9, 30).toSecsSinceEpoch());
    // Passing nullopt removes the payment date; the planned date and the amount are not affected,
    // as the next query shows.
    EXPECT_EQ(attendreFutur(b->marquerPaiement(id, std::nullopt)), 1);
    // The comment has no IFNULL around it on purpose of the check: the instalment was added
    // without one, and had NULL been stored, the whole concatenation would be NULL. It must
    // therefore be stored as empty text.
    EXPECT_EQ(brut.valeur("SELECT montant || '|' || date_prevue || '|' || IFNULL(date_paiement, 'non') || '|' || commentaire FROM table_paiements"),
              "300|" + std::to_string(dateLocale(2024, 3, 1).toSecsSinceEpoch()) + "|non|");
    // The amount and the payment date are given, the planned date is cleared with nullopt, and the
    // quote's id is left out and must stay the same.
    TablePaiementsCompanion c;
    c.montant = 450;
    c.datePrevue = std::nullopt;
    c.datePaiement = dateLocale(2024, 4, 1);
    EXPECT_EQ(attendreFutur(b->modifierPaiement(id, c)), 1);
    EXPECT_EQ(brut.valeur("SELECT montant || '|' || IFNULL(date_prevue, 'aucune') || '|' || devis_id FROM table_paiements"),
              "450|aucune|" + std::to_string(d));
    EXPECT_EQ(attendreFutur(b->supprimerPaiement(id)), 1);
}

TEST(Frais, ModifierNeToucheQueLesChampsDonnes) {
    BaseTemporaire b;
    const qint64 id = attendreFutur(b->ajouterFrais(2024, 3, "fixe", "Loyer", 90000));
    // Year, month and category are left out, so the row must read back with 2024, 3 and fixe
    // unchanged beside the new label and amount.
    TableFraisCompanion c;
    c.libelle = QStringLiteral("Loyer cabinet");
    c.montant = 95000;
    EXPECT_EQ(attendreFutur(b->modifierFrais(id, c)), 1);
    EXPECT_EQ(attendreFutur(b->modifierFrais(id, TableFraisCompanion{})), 0);  // nothing given: nothing written
    Brut brut(b.chemin);
    EXPECT_EQ(brut.valeur("SELECT annee || '|' || mois || '|' || categorie || '|' || libelle || '|' || montant FROM table_frais"),
              "2024|3|fixe|Loyer cabinet|95000");
    EXPECT_EQ(attendreFutur(b->supprimerFrais(id)), 1);
}

// Copies are made from the month before the one named, going back to December of the previous year
// for January. The cases share one base and build on each other, so their order matters.
TEST(Frais, CopierLeMoisPrecedent) {
    BaseTemporaire b;
    attendreFutur(b->ajouterFrais(2024, 12, "fixe", "Loyer", 900));
    attendreFutur(b->ajouterFrais(2024, 12, "divers", "Café", 15));
    attendreFutur(b->ajouterFrais(2025, 2, "variable", "Labo", 300));
    attendreFutur(b->ajouterFrais(2025, 1, "fixe", "déjà là", 1));
    Brut brut(b.chemin);
    // Gives the source lines an old creation time before any copy is made, so that a copy carrying
    // its own, newer time can be told from its source.
    brut.exec("UPDATE table_frais SET cree_le = 10");
    struct Cas {
        int annee, mois;
        qint64 copies;       // answer of the copy
        qint64 lignesApres;  // lines of the target month afterwards
    };
    const std::vector<Cas> cas = {
        {2025, 1, 2, 3},  // December of the year before, beside the line already there
        {2025, 3, 1, 1},  // February of the same year
        {2025, 6, 0, 0},  // empty May: nothing written
        {2025, 1, 2, 5},  // copying again doubles the copied lines
    };
    // January 2025 starts with 1 line and receives the 2 of December 2024, which makes 3. The last
    // case copies the same 2 again and reaches 5: no duplicate is looked for. June takes from an
    // empty May and stays at 0.
    for (const Cas& c : cas) {
        EXPECT_EQ(attendreFutur(b->copierFraisMoisPrecedent(c.annee, c.mois)), c.copies) << c.mois;
        EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais WHERE annee = " + std::to_string(c.annee) +
                              " AND mois = " + std::to_string(c.mois)), c.lignesApres) << c.mois;
    }
    // A copy keeps category, label and amount, and gets a new creation time.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais WHERE annee = 2025 AND mois = 1 AND libelle = 'Loyer'"
                          " AND montant = 900 AND categorie = 'fixe' AND cree_le > 10"), 2);
    // The source month still has its 2 lines: they are copied, not moved.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais WHERE annee = 2024 AND mois = 12"), 2);
}

// Three lines are to be copied and the second is refused, with an observer on the target month to
// see whether it gets woken.
TEST(Frais, CopieQuiEchoueNeCopieRien) {
    BaseTemporaire b;
    attendreFutur(b->ajouterFrais(2025, 1, "fixe", "Loyer", 900));
    attendreFutur(b->ajouterFrais(2025, 1, "divers", "échec", 5));
    attendreFutur(b->ajouterFrais(2025, 1, "variable", "Labo", 300));
    Brut brut(b.chemin);
    // The copy of the second line fails: the copy of the first one is rolled back with it. Made
    // through the program's own connection: another program's change would itself wake the readers.
    attendreFutur(b->executer([](Connexion& cx) {
        cx.executer("CREATE TRIGGER t BEFORE INSERT ON table_frais WHEN NEW.mois = 2 AND NEW.libelle = 'échec' "
                    "BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
    }));
    Collecte<QList<Frais>> fevrier;
    suivre(fevrier, [&](auto r) { return b->observerFrais(2025, 2, nullptr, r); });
    calmer(*b);
    const ErreurBase e = erreurDe(b->copierFraisMoisPrecedent(2025, 2));
    EXPECT_TRUE(e.message().contains(QString::fromUtf8("refusé"))) << e.what();
    calmer(*b);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais WHERE mois = 2"), 0);
    // The 3 are the January lines, untouched by the failed copy.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais"), 3);
    EXPECT_EQ(fevrier.nombre(), 1);  // a failed copy wakes nobody
}

TEST(PaiementsEtFrais, ValeursStockeesSansControle) {
    // Amounts of 0 or below, a month outside 1 to 12, a category that names no value and an
    // instalment of a quote that does not exist are stored as given.
    BaseTemporaire b;
    Brut brut(b.chemin);
    // None of these values is refused or corrected, so a caller that wants a rule on month,
    // category or amount has to apply it before calling.
    const qint64 frais = attendreFutur(b->ajouterFrais(2024, 13, "loyer", "", -5));
    EXPECT_EQ(brut.valeur("SELECT annee || '|' || mois || '|' || categorie || '|' || libelle || '|' || montant FROM table_frais"
                          " WHERE id = " + std::to_string(frais)),
              "2024|13|loyer||-5");
    const qint64 paiement = attendreFutur(b->ajouterPaiement(999, 0, std::nullopt, std::nullopt));
    EXPECT_EQ(brut.valeur("SELECT devis_id || '|' || montant FROM table_paiements WHERE id = " + std::to_string(paiement)),
              "999|0");
    TablePaiementsCompanion negatif;
    negatif.montant = -100;
    EXPECT_EQ(attendreFutur(b->modifierPaiement(paiement, negatif)), 1);
    EXPECT_EQ(brut.entier("SELECT montant FROM table_paiements"), -100);
}

TEST(Frais, MoisDeJanvierSansDebordement) {
    BaseTemporaire b;
    // For January the source year is the year before, and the smallest int has no predecessor that
    // fits in an int: computing it would be undefined behaviour. The expected answer is simply 0
    // lines copied.
    EXPECT_EQ(attendreFutur(b->copierFraisMoisPrecedent(std::numeric_limits<int>::min(), 1)), 0);
}

// ---------------------------------------------------------------------------------------------
// Acts

TEST(Actes, AjouterRendVraiSeulementSiUneLigneEstInseree) {
    // The cases share one base, so each answer depends on the labels that the earlier ones
    // inserted.
    BaseTemporaire b;
    struct Cas {
        const char* libelle;
        bool attendu;
    };
    const std::vector<Cas> cas = {
        {"Implant", true},
        {"   ", false},
        {"", false},
        {"  Implant\u00A0", false},  // exists once trimmed
        {"implant", true},           // case counts
        {"Implant", false},          // after an insert, an ignored one still answers false
    };
    for (const Cas& c : cas) EXPECT_EQ(attendreFutur(b->ajouterActe(QString::fromUtf8(c.libelle))), c.attendu) << c.libelle;
    // The two rows are "Implant" and "implant"; the blank, the trimmed duplicate and the exact
    // duplicate added nothing.
    EXPECT_EQ(Brut(b.chemin).entier("SELECT COUNT(*) FROM table_actes"), 2);
}

// Renaming trims the new label, refuses a blank one or one that another act bears, and answers
// true when the act already has that label.
TEST(Actes, Renommer) {
    BaseTemporaire b;
    attendreFutur(b->ajouterActe("Implant"));
    attendreFutur(b->ajouterActe("Sutures"));
    const auto actes = attendreFutur(b->listerActes());
    const qint64 implant = actes[0].id;
    struct Cas {
        const char* libelle;
        bool attendu;
        const char* stocke;
    };
    // The last column is the label expected in the table after the case. A refusal leaves the old
    // one, and the single real change comes last so that the earlier cases all start from
    // "Implant".
    const std::vector<Cas> cas = {
        {"Sutures", false, "Implant"},   // another act bears it
        {"  ", false, "Implant"},
        {"Implant", true, "Implant"},     // unchanged
        {" Implant 2 ", true, "Implant 2"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(attendreFutur(b->renommerActe(implant, QString::fromUtf8(c.libelle))), c.attendu) << c.libelle;
        EXPECT_EQ(Brut(b.chemin).valeur("SELECT libelle FROM table_actes WHERE id = " + std::to_string(implant)), c.stocke);
    }
}

// Labels are compared whole and with their case, after splitting the quote's text at the
// semicolons and trimming each piece.
TEST(Actes, CompterLesDevisQuiLUtilisent) {
    BaseTemporaire b;
    const qint64 p = patient(*b);
    for (const char* actes : {"Implant;Sutures", "Implant;Implant", "implant", " Implant ", "Implants", "Sutures", "%Implant%"}) {
        TableDevisCompanion c;
        c.patientId = p;
        c.actes = QString::fromUtf8(actes);
        attendreFutur(b->creerDevis(c));
    }
    // The three are "Implant;Sutures", "Implant;Implant", which counts once because quotes are
    // counted and not occurrences, and " Implant ", trimmed on the stored side. "implant" and
    // "Implants" are other labels.
    EXPECT_EQ(attendreFutur(b->compterDevisAvecActe("Implant")), 3);
    EXPECT_EQ(attendreFutur(b->compterDevisAvecActe("%")), 0);  // a pattern character is just a character
    EXPECT_EQ(attendreFutur(b->compterDevisAvecActe("%Implant%")), 1);
    EXPECT_EQ(attendreFutur(b->compterDevisAvecActe(" Implant ")), 0);  // the argument is not trimmed
}

QStringList libellesEnTable(const QString& chemin) {
    // Ordered by id, which is the order of insertion. The observer of acts delivers a sorted list
    // instead, so the two cannot be compared directly.
    QStringList l;
    for (const std::string& s : Brut(chemin).colonne("SELECT libelle FROM table_actes ORDER BY id")) l.append(QString::fromStdString(s));
    return l;
}

// The language code selects the list to insert, and a table that already has acts is left alone.
TEST(Actes, SemerSiVide) {
    struct Cas {
        const char* code;
        const char* liste;
    };
    // An unsupported code falls back to the French list, and so does "FR": the codes are matched
    // with their case.
    const std::vector<Cas> cas = {{"fr", "fr"}, {"en", "en"}, {"pt", "pt"}, {"de", "fr"}, {"FR", "fr"}, {"", "fr"}};
    for (const Cas& c : cas) {
        // A fresh base for each case, since seeding does something only on an empty table.
        BaseTemporaire b;
        attendreFutur(b->semerActesSiVide(QString::fromUtf8(c.code)));
        EXPECT_EQ(libellesEnTable(b.chemin), actesParDefautPour(QString::fromUtf8(c.liste))) << c.code;
        // Row ids follow the list order.
        EXPECT_EQ(attendreFutur(b->listerActes()).first().id, 1);
        attendreFutur(b->semerActesSiVide("en"));  // not empty: nothing happens
        EXPECT_EQ(libellesEnTable(b.chemin), actesParDefautPour(QString::fromUtf8(c.liste))) << c.code;
    }
}

TEST(Actes, SemerEstUnSeulLot) {
    BaseTemporaire b;
    // Lets the seeding start and refuses it at the label "Autre". The labels inserted before that
    // point must not stay, or the table would no longer be empty and a later seeding would skip
    // it.
    Brut(b.chemin).exec("CREATE TRIGGER t BEFORE INSERT ON table_actes WHEN NEW.libelle = 'Autre' BEGIN SELECT RAISE(ABORT, 'non'); END;");
    erreurDe(b->semerActesSiVide("fr"));
    EXPECT_TRUE(libellesEnTable(b.chemin).isEmpty());
}

// The acts are replaced only when the table holds exactly one of the default lists, in whatever
// order, and that list is not already the one wanted. Anything else is taken as the user's own
// list and kept.
TEST(Actes, Resynchroniser) {
    QStringList francaisMelange = actesParDefautPour("fr");
    std::reverse(francaisMelange.begin(), francaisMelange.end());
    QStringList plusUn = actesParDefautPour("fr");
    plusUn.append("Mon acte");
    QStringList moinsUn = actesParDefautPour("fr");
    moinsUn.removeLast();
    struct Cas {
        const char* nom;
        QStringList table;
        const char* code;
        bool remplace;
        QStringList apres;
    };
    // "de" has no list of its own and takes the French one: from French there is nothing to do,
    // while from Italian the table is replaced by French. One label more or less than a default
    // list is enough to leave the table alone, and an empty table stays empty, seeding being
    // another command's work.
    const std::vector<Cas> cas = {
        {"fr mélangé vers en", francaisMelange, "en", true, actesParDefautPour("en")},
        {"fr mélangé vers fr", francaisMelange, "fr", false, francaisMelange},
        {"fr vers de (cible française)", actesParDefautPour("fr"), "de", false, actesParDefautPour("fr")},
        {"it vers de", actesParDefautPour("it"), "de", true, actesParDefautPour("fr")},
        {"es vers pt", actesParDefautPour("es"), "pt", true, actesParDefautPour("pt")},
        {"fr plus un", plusUn, "en", false, plusUn},
        {"fr moins un", moinsUn, "en", false, moinsUn},
        {"vide", {}, "en", false, {}},
    };
    for (const Cas& c : cas) {
        BaseTemporaire b;
        const qint64 p = patient(*b);
        TableDevisCompanion d;
        d.patientId = p;
        d.actes = QString::fromUtf8("Détartrage;Implant");
        attendreFutur(b->creerDevis(d));
        // The labels are inserted directly and in one transaction, so their ids follow the order
        // of the list given. The captures by reference hold because the future is awaited before
        // the iteration goes on.
        attendreFutur(b->executerEnTransaction([&](Connexion& cx) {
            for (const QString& l : c.table) cx.requete("INSERT INTO table_actes (libelle) VALUES (?)").lier({l}).executer();
        }));
        EXPECT_EQ(attendreFutur(b->resynchroniserActesParDefaut(QString::fromUtf8(c.code))), c.remplace) << c.nom;
        EXPECT_EQ(libellesEnTable(b.chemin), c.apres) << c.nom;
        // Quotes keep the labels they stored.
        EXPECT_EQ(Brut(b.chemin).valeur("SELECT actes FROM table_devis"), "Détartrage;Implant") << c.nom;
    }
}

// Fails a replacement in the middle, then lets it succeed, and counts the deliveries to an
// observer in both cases.
TEST(Actes, ResynchronisationQuiEchoueNeChangeRien) {
    BaseTemporaire b;
    attendreFutur(b->semerActesSiVide("fr"));
    // Kept with the ids, not just the labels: deleting and inserting the same list again would
    // give equal labels, but could give other ids.
    const QList<Acte> avant = attendreFutur(b->listerActes());
    Collecte<QList<Acte>> actes;
    suivre(actes, [&](auto r) { return b->observerActes(nullptr, r); });
    calmer(*b);
    ASSERT_EQ(actes.nombre(), 1);
    // The last insert of the batch fails, after the delete and 66 inserts. Made through the
    // program's own connection: another program's change would itself wake the readers.
    const auto executer = [&](const char* sql) { attendreFutur(b->executer([sql](Connexion& cx) { cx.executer(sql); })); };
    executer("CREATE TRIGGER t BEFORE INSERT ON table_actes WHEN NEW.libelle = 'Other' BEGIN SELECT RAISE(ABORT, 'non'); END;");
    erreurDe(b->resynchroniserActesParDefaut("en"));
    calmer(*b);
    EXPECT_EQ(attendreFutur(b->listerActes()), avant);  // same labels, same ids
    EXPECT_EQ(actes.nombre(), 1);                        // and nobody woken
    // Once it can complete, the readers get the new list whole, in one delivery.
    executer("DROP TRIGGER t");
    EXPECT_TRUE(attendreFutur(b->resynchroniserActesParDefaut("en")));
    calmer(*b);
    // One delivery on subscribing and one for the successful replacement. The delete and the
    // inserts are one transaction, so the observer does not get an empty or partial list in
    // between.
    ASSERT_EQ(actes.nombre(), 2);
    QStringList recus;
    for (const Acte& a : actes.dernier()) recus.append(a.libelle);
    // The default list comes in its own order and the observer delivers sorted acts, so the
    // expected list goes through trierActes before the comparison.
    QStringList anglais = actesParDefautPour("en");
    trierActes(anglais);
    EXPECT_EQ(recus, anglais);
}

TEST(Actes, SupprimerGardeLesLibellesDesDevis) {
    BaseTemporaire b;
    attendreFutur(b->ajouterActe("Implant"));
    TableDevisCompanion d;
    d.patientId = patient(*b);
    d.actes = QStringLiteral("Implant");
    attendreFutur(b->creerDevis(d));
    // The inner call ends before the deletion is sent, and the base holds a single act, so element
    // 0 is the one added above.
    EXPECT_EQ(attendreFutur(b->supprimerActe(attendreFutur(b->listerActes())[0].id)), 1);
    // A quote stores the labels as text and not as references to the acts, so deleting an act
    // cannot change what a quote says.
    EXPECT_EQ(Brut(b.chemin).valeur("SELECT actes FROM table_devis"), "Implant");
}

// Passes the same hostile text through creations, an update and an act, and reads it back. Had it
// been pasted into the SQL, the statement would have been cut short or the text altered.
TEST(Valeurs, TexteDUnUtilisateurToujoursLieEnParametre) {
    BaseTemporaire b;
    // The quote and the parenthesis would close an INSERT's value list, the DROP would run as a
    // statement of its own, and the dashes would hide the rest.
    const QString piege = QStringLiteral("x'); DROP TABLE table_patients; --");
    const qint64 id = attendreFutur(b->creerPatient(piege, piege, std::nullopt, piege));
    attendreFutur(b->creerCorrespondant(piege));
    EXPECT_TRUE(attendreFutur(b->ajouterActe(piege)));
    // This listing shows two things: the table still exists, and the name came back character for
    // character.
    EXPECT_EQ(attendreFutur(b->listerPatients())[0].nom, piege);
    EXPECT_EQ(attendreFutur(b->majProvenancePatient(id, piege)), 1);
    EXPECT_EQ(attendreFutur(b->listerCorrespondants())[0].nom, piege);
}

}  // namespace
