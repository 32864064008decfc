// The live queries and one-shot reads: what each delivers, in which order, and which writes wake
// it again.
#include "donnees/lecture.h"
#include "donnees/lecture_en_deux_moities.h"
#include "modeles/actes.h"
#include "outils_base.h"

#include <QSemaphore>
#include <algorithm>
#include <array>
#include <QSet>
#include <atomic>
#include <cstdio>
#include <functional>
#include <tuple>
#include <map>

using namespace test;

namespace {

// Waits for the write to finish, so the id returned names a row already in the file. Two calls
// with the same names give two separate patients, which the namesake test relies on.
qint64 patient(BaseDeDonnees& b, const char* nom, const char* prenom = "P") {
    return attendreFutur(b.creerPatient(QString::fromUtf8(nom), QString::fromUtf8(prenom), std::nullopt, std::nullopt));
}

// The accepted amount decides how the tests class a quote: none is pending, 0 is declined, and a
// positive amount is accepted, in part when it is below `montant`. With the default `montant` of
// 1000, passing 1000 for `accepte` gives a full acceptance, and 400 a partial one.
qint64 devis(BaseDeDonnees& b, qint64 patientId, std::optional<QDateTime> rdv = std::nullopt,
             std::optional<qint64> accepte = std::nullopt, qint64 montant = 1000) {
    TableDevisCompanion c;
    c.patientId = patientId;
    c.dateRdv = rdv;
    c.montantAccepte = accepte;
    c.montantDevis = montant;
    return attendreFutur(b.creerDevis(c));
}

// Folds each group to its name and its number of quotes, so one list comparison checks both order
// and grouping: a patient Dupont with two quotes gives "Dupont/2".
QStringList noms(const ListePartagee<GroupePatient>& groupes) {
    QStringList l;
    for (const auto& g : groupes) l.append(g.patient.nom + u'/' + QString::number(g.devis.size()));
    return l;
}

// A live query over no rows must still deliver a first result. The list queries give an empty
// list, and the query for a single patient gives nullopt.
TEST(Lectures, TablesVides) {
    BaseTemporaire b;
    Collecte<ListePartagee<GroupePatient>> groupes;
    Collecte<ListePartagee<LigneDevis>> lignes;
    Collecte<ListePartagee<DevisAvecPaiements>> suivi;
    Collecte<QList<Frais>> frais;
    Collecte<std::optional<Patient>> unPatient;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    suivre(lignes, [&](auto r) { return b->observerDevisAvecPatient(nullptr, r); });
    suivre(suivi, [&](auto r) { return b->observerSuiviPaiements(nullptr, r); });
    suivre(frais, [&](auto r) { return b->observerFrais(2024, 3, nullptr, r); });
    suivre(unPatient, [&](auto r) { return b->observerPatient(1, nullptr, r); });
    // Results arrive through callbacks after the subscription is made, so nothing can be checked
    // before calmer has let them through.
    calmer(*b);
    EXPECT_TRUE(groupes.dernier().isEmpty());
    EXPECT_TRUE(lignes.dernier().isEmpty());
    EXPECT_TRUE(suivi.dernier().isEmpty());
    EXPECT_TRUE(frais.dernier().isEmpty());
    EXPECT_EQ(unPatient.dernier(), std::nullopt);
    EXPECT_TRUE(attendreFutur(b->listerPatients()).isEmpty());
    EXPECT_TRUE(attendreFutur(b->listerCorrespondants()).isEmpty());
    EXPECT_TRUE(attendreFutur(b->listerActes()).isEmpty());
}

TEST(Lectures, LecturesParIdentifiantEtListesVides) {
    // Empty tables, and ids that name nothing: empty lists, no failure.
    BaseTemporaire b;
    Collecte<QList<Devis>> duPatient;
    Collecte<QList<Paiement>> paiements;
    Collecte<QList<Correspondant>> correspondants;
    Collecte<QList<Acte>> actes;
    suivre(duPatient, [&](auto r) { return b->observerDevisDuPatient(1, nullptr, r); });
    suivre(paiements, [&](auto r) { return b->observerPaiements(1, nullptr, r); });
    suivre(correspondants, [&](auto r) { return b->observerCorrespondants(nullptr, r); });
    suivre(actes, [&](auto r) { return b->observerActes(nullptr, r); });
    calmer(*b);
    // The counts are asserted before the contents: an empty list proves something only if it was
    // really delivered, and delivered once.
    ASSERT_EQ(duPatient.nombre(), 1);
    ASSERT_EQ(paiements.nombre(), 1);
    ASSERT_EQ(correspondants.nombre(), 1);
    ASSERT_EQ(actes.nombre(), 1);
    EXPECT_TRUE(duPatient.dernier().isEmpty());
    EXPECT_TRUE(paiements.dernier().isEmpty());
    EXPECT_TRUE(correspondants.dernier().isEmpty());
    EXPECT_TRUE(actes.dernier().isEmpty());
    EXPECT_EQ(attendreFutur(b->compterDevisAvecActe("Implant")), 0);

    // A patient without quotes, a quote without instalments: still empty.
    const qint64 p = patient(*b, "A");
    // The quote belongs to a second patient, so `p` stays without quotes while the quote table
    // itself is no longer empty. A read that forgot to filter on the patient would now return a
    // row.
    const qint64 d = devis(*b, patient(*b, "B"), std::nullopt, 1000);
    Collecte<QList<Devis>> sansDevis;
    Collecte<QList<Paiement>> sansVersement;
    suivre(sansDevis, [&](auto r) { return b->observerDevisDuPatient(p, nullptr, r); });
    suivre(sansVersement, [&](auto r) { return b->observerPaiements(d, nullptr, r); });
    calmer(*b);
    ASSERT_GE(sansDevis.nombre(), 1);
    ASSERT_GE(sansVersement.nombre(), 1);
    EXPECT_TRUE(sansDevis.dernier().isEmpty());
    EXPECT_TRUE(sansVersement.dernier().isEmpty());
}

// The one-shot read of a quote gives the row the file holds now, every column in its field, and
// none for an id that names nothing (or no longer does).
TEST(Lectures, DevisLuParIdentifiant) {
    BaseTemporaire b;
    const qint64 p = patient(*b, "Martin");
    const qint64 c = attendreFutur(b->creerCorrespondant(QStringLiteral("Dr Lenoir")));
    // A second quote of the same patient, with an earlier date and other amounts: it shows up a
    // read that ignores the id, and it sorts after the full quote in the live list below.
    const qint64 autre = devis(*b, p, dateLocale(2023, 1, 2), 0, 50);
    const qint64 d = attendreFutur(b->creerDevis(devisComplet(p, c)));
    // Only two quotes exist, so this id names no row. The answer is an empty optional, not a
    // failed future.
    EXPECT_EQ(attendreFutur(b->lireDevis(d + 100)), std::nullopt);

    const std::optional<Devis> lu = attendreFutur(b->lireDevis(d));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->id, d);
    EXPECT_EQ(lu->patientId, p);
    EXPECT_EQ(lu->dateRdv, DateHeure(dateLocale(2024, 3, 15)));
    EXPECT_EQ(lu->montantDevis, 123456);
    EXPECT_EQ(lu->coutElements, 20000);
    EXPECT_EQ(lu->tempsEstimeMin, 90);
    EXPECT_EQ(lu->actes, QStringLiteral("Couronne;Détartrage"));
    EXPECT_EQ(lu->correspondantId, c);
    // This date carries a time of day, so a read that kept just the day would fail here.
    EXPECT_EQ(lu->dateRdvCorrespondant, DateHeure(dateLocale(2024, 7, 1, 14, 30)));
    EXPECT_TRUE(lu->dateRdvValidee);
    EXPECT_EQ(lu->dateAccord, DateHeure(dateLocale(2024, 3, 20)));
    EXPECT_EQ(lu->montantAccepte, 100000);
    EXPECT_EQ(lu->commentaires, QStringLiteral("à rappeler"));
    // The same record as the live read of the patient's quotes makes.
    Collecte<QList<Devis>> duPatient;
    suivre(duPatient, [&](auto r) { return b->observerDevisDuPatient(p, nullptr, r); });
    calmer(*b);
    // Quotes come latest date first, so index 0 is the one of 2024 and index 1 the one of 2023.
    ASSERT_EQ(duPatient.dernier().size(), 2);
    EXPECT_EQ(duPatient.dernier()[0], *lu);
    EXPECT_EQ(attendreFutur(b->lireDevis(autre))->montantDevis, 50);

    // Written by another program meanwhile: read as the file holds it; deleted: none.
    Brut(b.chemin).exec("UPDATE table_devis SET commentaires = 'vu', date_accord = NULL WHERE id = " + std::to_string(d));
    // The update went through a separate connection, behind the database object's back, so this
    // read must go to the file and not return the record it made before. The column set to NULL
    // comes back as nullopt.
    const std::optional<Devis> relu = attendreFutur(b->lireDevis(d));
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->commentaires, QStringLiteral("vu"));
    EXPECT_EQ(relu->dateAccord, std::nullopt);
    attendreFutur(b->supprimerDevis(d));
    EXPECT_EQ(attendreFutur(b->lireDevis(d)), std::nullopt);
}

// The live query must turn joined rows into one group per patient. Grouping has to go by id, not
// by name: two of the five patients share both name and first name.
TEST(Lectures, PatientsAvecDevisGroupesDansLOrdreDesNoms) {
    BaseTemporaire b;
    const qint64 abel = patient(*b, "abel");
    const qint64 zola = patient(*b, "Zola");
    const qint64 elie = patient(*b, "Élie");
    const qint64 dupont1 = patient(*b, "Dupont", "Jean");
    const qint64 dupont2 = patient(*b, "Dupont", "Jean");
    // Rows of the two namesakes interleave in the join.
    devis(*b, dupont1);
    devis(*b, dupont2);
    devis(*b, dupont1);
    devis(*b, zola);
    Collecte<ListePartagee<GroupePatient>> groupes;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    calmer(*b);
    ASSERT_EQ(groupes.nombre(), 1);
    // Database text order: capitals before lower case, accented initials after all others.
    EXPECT_EQ(noms(groupes.dernier()), QStringList({"Dupont/2", "Dupont/1", "Zola/1", "abel/0", QString::fromUtf8("Élie/0")}));
    // Names alone cannot tell the two Duponts apart. Checking the ids shows that no patient is
    // missing or repeated, and that each quote sits under its own patient.
    QSet<qint64> ids;
    for (const auto& g : groupes.dernier()) {
        ids.insert(g.patient.id);
        for (const Devis& d : g.devis) EXPECT_EQ(d.patientId, g.patient.id);
    }
    EXPECT_EQ(ids, QSet<qint64>({abel, zola, elie, dupont1, dupont2}));
}

// Deleting the followed patient does not end the subscription: the query runs again, finds no row
// and delivers nullopt.
TEST(Lectures, PatientUniqueEtSuppression) {
    BaseTemporaire b;
    const qint64 id = attendreFutur(b->creerPatient("Zola", "Émile", dateLocale(1980, 4, 2), QStringLiteral("siteWeb")));
    Collecte<std::optional<Patient>> suivi;
    suivre(suivi, [&](auto r) { return b->observerPatient(id, nullptr, r); });
    calmer(*b);
    ASSERT_TRUE(suivi.dernier().has_value());
    EXPECT_EQ(suivi.dernier()->prenom, QString::fromUtf8("Émile"));
    EXPECT_EQ(suivi.dernier()->dateNaissance, dateLocale(1980, 4, 2));
    EXPECT_EQ(suivi.dernier()->provenance, QStringLiteral("siteWeb"));
    // The test passes no creation time, so a valid one here shows that the creation filled it in.
    EXPECT_TRUE(suivi.dernier()->creeLe.isValid());
    attendreFutur(b->supprimerPatient(id));
    calmer(*b);
    // One delivery for the first read and one for the deletion.
    EXPECT_EQ(suivi.nombre(), 2);
    EXPECT_EQ(suivi.dernier(), std::nullopt);
}

// Missing dates sort to opposite ends. Quotes run from latest to earliest with undated ones last;
// instalments run from earliest planned date to latest with undated ones first.
TEST(Lectures, OrdreDesDatesAbsentes) {
    BaseTemporaire b;
    const qint64 p = patient(*b, "A");
    const qint64 sansDate = devis(*b, p);
    const qint64 ancien = devis(*b, p, dateLocale(2023, 1, 1));
    const qint64 recent = devis(*b, p, dateLocale(2024, 6, 1));
    devis(*b, patient(*b, "B"), dateLocale(2025, 1, 1));  // another patient's
    Collecte<QList<Devis>> duPatient;
    suivre(duPatient, [&](auto r) { return b->observerDevisDuPatient(p, nullptr, r); });

    // Created after the subscription above, so the final list can hold it only if the write woke
    // the query. Its date puts it between `recent` and `ancien`, not at either end.
    const qint64 accepte = devis(*b, p, dateLocale(2024, 1, 1), 1000);
    // The third argument is the planned date, the fourth the date paid. The amounts go in as 300,
    // 100, 200 and must come out as 100 (undated), 200 (February), 300 (March), so insertion order
    // cannot pass for the sort.
    attendreFutur(b->ajouterPaiement(accepte, 300, dateLocale(2024, 3, 1), std::nullopt));
    const qint64 sansPrevue = attendreFutur(b->ajouterPaiement(accepte, 100, std::nullopt, std::nullopt));
    attendreFutur(b->ajouterPaiement(accepte, 200, dateLocale(2024, 2, 1), dateLocale(2024, 2, 3)));
    Collecte<QList<Paiement>> paiements;
    suivre(paiements, [&](auto r) { return b->observerPaiements(accepte, nullptr, r); });
    calmer(*b);

    QList<qint64> ordre;
    for (const Devis& d : duPatient.dernier()) ordre.append(d.id);
    EXPECT_EQ(ordre, (QList<qint64>{recent, accepte, ancien, sansDate}));
    QList<qint64> montants;
    for (const Paiement& x : paiements.dernier()) montants.append(x.montant);
    EXPECT_EQ(montants, (QList<qint64>{100, 200, 300}));
    EXPECT_EQ(paiements.dernier()[0].id, sansPrevue);
    // The instalment was planned for 1 February and paid on the 3rd, so swapping the two columns
    // would show.
    EXPECT_EQ(paiements.dernier()[1].datePaiement, dateLocale(2024, 2, 3));
    // No comment was given for this instalment: the field reads as an empty string.
    EXPECT_EQ(paiements.dernier()[0].commentaire, QString());
}

// Categories sort as text, divers, fixe, variable, and within one category the earlier created
// expense comes first.
TEST(Lectures, FraisDuMoisParCategorieTexte) {
    BaseTemporaire b;
    attendreFutur(b->ajouterFrais(2024, 3, "variable", "V", 1));
    attendreFutur(b->ajouterFrais(2024, 3, "fixe", "F1", 2));
    attendreFutur(b->ajouterFrais(2024, 3, "divers", "D", 3));
    attendreFutur(b->ajouterFrais(2024, 3, "fixe", "F2", 4));
    // This row shares the month but not the year, and the next one the year but not the month: the
    // query has to filter on both.
    attendreFutur(b->ajouterFrais(2023, 3, "fixe", "autre année", 5));
    attendreFutur(b->ajouterFrais(2024, 4, "fixe", "autre mois", 6));
    {
        // Same creation second for F1 and F2 would leave their order open: space them.
        Brut brut(b.chemin);
        // Adding the id keeps creation order and makes the times differ: F1 is the second row
        // inserted and F2 the fourth, so even if both were created in the same second F2 now comes
        // two later. It is done before the subscription, so the first read already sees it.
        brut.exec("UPDATE table_frais SET cree_le = cree_le + id");
    }
    Collecte<QList<Frais>> frais;
    suivre(frais, [&](auto r) { return b->observerFrais(2024, 3, nullptr, r); });
    calmer(*b);
    QStringList libelles;
    for (const Frais& f : frais.dernier()) libelles.append(f.libelle);
    EXPECT_EQ(libelles, QStringList({"D", "F1", "F2", "V"}));
    EXPECT_EQ(frais.dernier()[1].annee, 2024);
    EXPECT_EQ(frais.dernier()[1].mois, 3);
    EXPECT_EQ(frais.dernier()[1].categorie, "fixe");
}

// Four quotes, two groups: the pending and the declined quote are left out, while a partly
// accepted one counts as accepted.
TEST(Lectures, SuiviPaiementsUnGroupeParDevisAccepte) {
    BaseTemporaire b;
    const qint64 zola = patient(*b, "Zola");
    const qint64 abel = patient(*b, "Abel");
    const qint64 troisVersements = devis(*b, zola, std::nullopt, 1000);
    const qint64 sansVersement = devis(*b, abel, std::nullopt, 400, 1000);  // partial
    devis(*b, abel);                          // pending
    devis(*b, abel, std::nullopt, 0);         // declined
    // Three instalments make three joined rows for a single quote; the read has to fold them into
    // one group with three entries.
    for (qint64 m : {100, 200, 700}) attendreFutur(b->ajouterPaiement(troisVersements, m, std::nullopt, std::nullopt));
    Collecte<ListePartagee<DevisAvecPaiements>> suivi;
    suivre(suivi, [&](auto r) { return b->observerSuiviPaiements(nullptr, r); });
    calmer(*b);
    ASSERT_EQ(suivi.dernier().size(), 2);
    // Groups follow the patient's name, so Abel's quote comes first although Zola's was created
    // before it.
    EXPECT_EQ(suivi.dernier()[0].devis.id, sansVersement);
    EXPECT_EQ(suivi.dernier()[0].patient.nom, "Abel");
    // An accepted quote without instalments keeps its group, with an empty list; a plain inner
    // join on the instalments would lose it.
    EXPECT_TRUE(suivi.dernier()[0].paiements.isEmpty());
    EXPECT_EQ(suivi.dernier()[1].devis.id, troisVersements);
    EXPECT_EQ(suivi.dernier()[1].paiements.size(), 3);
}

TEST(Lectures, TousLesDevisSansLesOrphelins) {
    BaseTemporaire b;
    const qint64 p = patient(*b, "A");
    devis(*b, p);
    Brut brut(b.chemin);
    // Written past the database object on a connection of its own, which is how a quote naming no
    // patient gets in. The only patient created is `p`, and the quote has no other owner to appear
    // under.
    brut.exec("INSERT INTO table_devis (patient_id) VALUES (999)");
    Collecte<ListePartagee<LigneDevis>> lignes;
    suivre(lignes, [&](auto r) { return b->observerDevisAvecPatient(nullptr, r); });
    calmer(*b);
    // The quote and patient tables are joined, so the quote without a patient is dropped and not
    // delivered with an empty one.
    ASSERT_EQ(lignes.dernier().size(), 1);
    EXPECT_EQ(lignes.dernier()[0].patient.id, p);
}

// The one-shot list of acts keeps insertion order, while the live list is sorted for display.
// Correspondents and patients come sorted from their one-shot reads.
TEST(Lectures, ListesEtActesTries) {
    BaseTemporaire b;
    for (const char* nom : {"Dr Roux", "Dr Abel", "dr Zed"}) attendreFutur(b->creerCorrespondant(QString::fromUtf8(nom)));
    patient(*b, "b", "2");
    patient(*b, "a", "9");
    patient(*b, "b", "1");
    patient(*b, "B", "5");
    for (const char* a : {"Sutures", "Autre", "Détartrage", "Extraction", "autre"}) attendreFutur(b->ajouterActe(QString::fromUtf8(a)));
    QStringList c;
    for (const auto& x : attendreFutur(b->listerCorrespondants())) c.append(x.nom);
    EXPECT_EQ(c, QStringList({"Dr Abel", "Dr Roux", "dr Zed"}));
    QStringList p;
    for (const auto& x : attendreFutur(b->listerPatients())) p.append(x.nom + x.prenom);
    // Sorted by name, then by first name, with capitals before lower case: "B" comes before "a",
    // and the two "b" patients are ordered by "1" and "2".
    EXPECT_EQ(p, QStringList({"B5", "a9", "b1", "b2"}));
    QStringList brut;
    for (const auto& x : attendreFutur(b->listerActes())) brut.append(x.libelle);
    EXPECT_EQ(brut, QStringList({"Sutures", "Autre", QString::fromUtf8("Détartrage"), "Extraction", "autre"}));
    Collecte<QList<Acte>> actes;
    suivre(actes, [&](auto r) { return b->observerActes(nullptr, r); });
    calmer(*b);
    QStringList tries;
    for (const auto& x : actes.dernier()) tries.append(x.libelle);
    // This sort ignores case, or "autre" would fall after the capitalised labels. The exact label
    // "Autre" is held back to the end; "autre" in lower case is an ordinary label and sorts first.
    EXPECT_EQ(tries, QStringList({"autre", QString::fromUtf8("Détartrage"), "Extraction", "Sutures", "Autre"}));
}

// ---------------------------------------------------------------------------------------------
// Which writes wake which live queries.

enum Vivante { patientsAvecDevis, unPatient, devisDuPatient, devisAvecPatient, suiviPaiements, paiements, correspondants, frais, actes };

// Ids of the rows prepared before each case, handed to its action so that it can aim at rows that
// exist. An action testing an unknown id uses 999 instead.
struct Monde {
    qint64 patient = 0;
    qint64 devis = 0;
    qint64 paiement = 0;
    qint64 acte = 0;
};

// One write and the exact set of live queries it must wake. An empty set means that nothing may be
// delivered again.
struct CasReveil {
    const char* nom;
    std::function<void(BaseDeDonnees&, const Monde&)> action;
    std::set<Vivante> reveillees;
};

// GoogleTest finds this by the argument's type and prints the case's name on failure; without it
// the message would show the raw bytes of the struct.
void PrintTo(const CasReveil& cas, std::ostream* os) {
    *os << cas.nom;
}

// Carries the parameter only. The parameterised runs are registered as "Ecritures/Reveil", so the
// plain tests further down that use the suite name Reveil do not clash with this fixture.
class Reveil : public ::testing::TestWithParam<CasReveil> {};

// Subscribes nine live queries, lets their first results through, forgets those, then runs one
// write and compares which queries delivered again with the set expected.
TEST_P(Reveil, SeulementLesTablesVraimentModifiees) {
    const CasReveil& cas = GetParam();
    BaseTemporaire b;
    Monde m;
    m.patient = patient(*b, "Zola");
    m.devis = devis(*b, m.patient, dateLocale(2024, 1, 1), 1000);
    m.paiement = attendreFutur(b->ajouterPaiement(m.devis, 500, std::nullopt, std::nullopt));
    // A February expense, while the live query below watches March: copying the previous month
    // into March therefore finds one row to copy. Copying into September finds none, as August is
    // empty.
    attendreFutur(b->ajouterFrais(2024, 2, "fixe", "loyer", 1000));
    attendreFutur(b->creerCorrespondant("Dr Roux"));
    attendreFutur(b->ajouterActe("Implant"));
    // listerActes keeps insertion order, so index 0 is "Implant", the only act so far. "Sutures",
    // added next, is the label the duplicate rename case runs into.
    m.acte = attendreFutur(b->listerActes())[0].id;
    attendreFutur(b->ajouterActe("Sutures"));

    std::map<Vivante, int> livraisons;
    // Declared after the map the callbacks write to, and after the database, so it is destroyed
    // before both.
    std::vector<Abonnement> abonnements;
    // Builds one counting callback for result types that all differ, hence the generic parameter.
    // The query's tag is copied because the callback outlives this call; the map is shared by
    // reference. An error delivered in place of a result fails the test at once.
    auto compter = [&](Vivante v) { return [&livraisons, v](const auto& r) { EXPECT_TRUE(r.ok()); ++livraisons[v]; }; };
    abonnements.push_back(b->observerPatientsAvecDevis(nullptr, compter(patientsAvecDevis)));
    abonnements.push_back(b->observerPatient(m.patient, nullptr, compter(unPatient)));
    abonnements.push_back(b->observerDevisDuPatient(m.patient, nullptr, compter(devisDuPatient)));
    abonnements.push_back(b->observerDevisAvecPatient(nullptr, compter(devisAvecPatient)));
    abonnements.push_back(b->observerSuiviPaiements(nullptr, compter(suiviPaiements)));
    abonnements.push_back(b->observerPaiements(m.devis, nullptr, compter(paiements)));
    abonnements.push_back(b->observerCorrespondants(nullptr, compter(correspondants)));
    abonnements.push_back(b->observerFrais(2024, 3, nullptr, compter(frais)));
    abonnements.push_back(b->observerActes(nullptr, compter(actes)));
    calmer(*b);
    // All nine first results must be in before the counts are cleared; one arriving later would be
    // taken for a wake caused by the write.
    ASSERT_EQ(livraisons.size(), 9u);
    livraisons.clear();

    cas.action(*b, m);
    calmer(*b);
    std::set<Vivante> reveillees;
    // A query that reads two changed tables must still deliver once. An import writes a patient
    // and a quote in one transaction, and the queries joining both tables count 1, not 2.
    for (const auto& [v, n] : livraisons) {
        reveillees.insert(v);
        EXPECT_EQ(n, 1) << cas.nom << " : une seule livraison par écriture, transaction comprise (" << v << ")";
    }
    // Comparing whole sets catches both a query that was missed and one woken for nothing.
    EXPECT_EQ(reveillees, cas.reveillees) << cas.nom;
}

// Sets the comment and leaves the other fields of the companion untouched, giving the smallest
// change that still writes a quote.
TableDevisCompanion commentaire(const char* texte) {
    TableDevisCompanion c;
    c.commentaires = QString::fromUtf8(texte);
    return c;
}

// Waking goes by table, not by row: creating another patient also wakes the query on the single
// patient followed here. The query for one patient's quotes is absent because it reads the quote
// table alone.
const std::set<Vivante> lisentPatients = {patientsAvecDevis, unPatient, devisAvecPatient, suiviPaiements};
const std::set<Vivante> lisentDevis = {patientsAvecDevis, devisDuPatient, devisAvecPatient, suiviPaiements};

// A write that matches no row wakes nobody, whether it ends quietly (updating quote 999) or with
// an error (deleting patient 999). One that matches a row wakes its readers even if the values
// stay equal, as in moving a quote to the patient it already has. Deleting a quote or a patient
// also removes the rows that depend on it, so the queries on those tables appear in the set.
// Creating a correspondent or an act that exists, spaces around the name aside, writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Ecritures, Reveil,
    ::testing::Values(
        CasReveil{"creerPatient", [](auto& b, auto&) { attendreFutur(b.creerPatient("N", "P", std::nullopt, std::nullopt)); }, lisentPatients},
        CasReveil{"majPatient inconnu", [](auto& b, auto&) { attendreFutur(b.majPatient(999, "N", "P", std::nullopt, std::nullopt)); }, {}},
        CasReveil{"majProvenancePatient", [](auto& b, auto& m) { attendreFutur(b.majProvenancePatient(m.patient, QStringLiteral("autre"))); }, lisentPatients},
        CasReveil{"majDevis", [](auto& b, auto& m) { attendreFutur(b.majDevis(m.devis, commentaire("x"))); }, lisentDevis},
        CasReveil{"majDevis inconnu", [](auto& b, auto&) { attendreFutur(b.majDevis(999, commentaire("x"))); }, {}},
        CasReveil{"validerDateRdv inconnu", [](auto& b, auto&) { attendreFutur(b.validerDateRdv(999)); }, {}},
        CasReveil{"deplacerDevis", [](auto& b, auto& m) { attendreFutur(b.deplacerDevis(m.devis, m.patient)); }, lisentDevis},
        CasReveil{"ajouterPaiement", [](auto& b, auto& m) { attendreFutur(b.ajouterPaiement(m.devis, 1, std::nullopt, std::nullopt)); }, {suiviPaiements, paiements}},
        CasReveil{"marquerPaiement", [](auto& b, auto& m) { attendreFutur(b.marquerPaiement(m.paiement, dateLocale(2024, 5, 1))); }, {suiviPaiements, paiements}},
        CasReveil{"supprimerPaiement inconnu", [](auto& b, auto&) { erreurDe(b.supprimerPaiement(999)); }, {}},
        CasReveil{"ajouterFrais", [](auto& b, auto&) { attendreFutur(b.ajouterFrais(2024, 3, "fixe", "x", 1)); }, {frais}},
        CasReveil{"copierFraisMoisPrecedent", [](auto& b, auto&) { EXPECT_EQ(attendreFutur(b.copierFraisMoisPrecedent(2024, 3)), 1); }, {frais}},
        CasReveil{"copierFraisMoisPrecedent vide", [](auto& b, auto&) { EXPECT_EQ(attendreFutur(b.copierFraisMoisPrecedent(2024, 9)), 0); }, {}},
        CasReveil{"creerCorrespondant nouveau", [](auto& b, auto&) { attendreFutur(b.creerCorrespondant("Dr Abel")); }, {correspondants}},
        CasReveil{"creerCorrespondant existant", [](auto& b, auto&) { attendreFutur(b.creerCorrespondant(" Dr Roux ")); }, {}},
        CasReveil{"ajouterActe existant", [](auto& b, auto&) { EXPECT_FALSE(attendreFutur(b.ajouterActe(" Implant "))); }, {}},
        CasReveil{"ajouterActe nouveau", [](auto& b, auto&) { EXPECT_TRUE(attendreFutur(b.ajouterActe("Facette"))); }, {actes}},
        CasReveil{"renommerActe en doublon", [](auto& b, auto& m) { EXPECT_FALSE(attendreFutur(b.renommerActe(m.acte, "Sutures"))); }, {}},
        CasReveil{"supprimerActe", [](auto& b, auto& m) { EXPECT_EQ(attendreFutur(b.supprimerActe(m.acte)), 1); }, {actes}},
        CasReveil{"supprimerDevis", [](auto& b, auto& m) { attendreFutur(b.supprimerDevis(m.devis)); }, {patientsAvecDevis, devisDuPatient, devisAvecPatient, suiviPaiements, paiements}},
        CasReveil{"supprimerPatient", [](auto& b, auto& m) { attendreFutur(b.supprimerPatient(m.patient)); },
                  {patientsAvecDevis, unPatient, devisDuPatient, devisAvecPatient, suiviPaiements, paiements}},
        CasReveil{"supprimerPatient inconnu", [](auto& b, auto&) { erreurDe(b.supprimerPatient(999)); }, {}},
        CasReveil{"import", [](auto& b, auto&) {
                      // One imported line with a quote writes both tables, so the set expected is
                      // the union of the patient readers and the quote readers. The result {1, 1}
                      // counts one patient and one quote.
                      LigneImport l;
                      l.nom = "N";
                      l.aDevis = true;
                      EXPECT_EQ(attendreFutur(b.creerLignesImport({l})), (ResultatImport{1, 1}));
                  }, {patientsAvecDevis, unPatient, devisDuPatient, devisAvecPatient, suiviPaiements}},
        CasReveil{"import raté", [](auto& b, auto&) {
                      LigneImport l;
                      l.nom = "N";
                      l.aDevis = true;
                      // Matches the condition of the trigger created next, so the quote of this
                      // line is refused when it is inserted.
                      l.commentaires = "échec";
                      // The trigger must be in place before the import starts, so its creation is
                      // waited for. It changes the schema and no row, and the empty set expected
                      // covers this step too.
                      attendreFutur(b.executer([](Connexion& cx) {
                          cx.executer("CREATE TRIGGER t BEFORE INSERT ON table_devis WHEN NEW.commentaires = 'échec' "
                                      "BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
                      }));
                      // The import fails as a whole: the patient of the refused line must not
                      // stay, and no query may wake for it.
                      erreurDe(b.creerLignesImport({l}));
                  }, {}},
        CasReveil{"semerActesSiVide non vide", [](auto& b, auto&) { attendreFutur(b.semerActesSiVide("fr")); }, {}},
        CasReveil{"resynchroniser liste propre", [](auto& b, auto&) { EXPECT_FALSE(attendreFutur(b.resynchroniserActesParDefaut("en"))); }, {}},
        CasReveil{"lecture seule", [](auto& b, auto&) { attendreFutur(b.compterDevisAvecActe("Implant")); }, {}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // stay distinct after the replacement. "majDevis inconnu" becomes "majDevis_inconnu"; the
        // accented letter of "import raté" is two UTF-8 bytes and becomes two underscores. The
        // cast matters because isalnum is undefined for negative values.
        std::string n;
        for (char c : std::string(info.param.nom)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST(Reveil, ViderUneTableReveille) {
    // A DELETE without WHERE must wake its readers like any other delete.
    BaseTemporaire b;
    // Seeds the French default list and leaves it unedited, which is what lets the
    // resynchronisation below replace it and return true. In the cases above the list held acts
    // added by hand, and the same call returned false.
    attendreFutur(b->semerActesSiVide("fr"));
    Collecte<QList<Acte>> actes;
    suivre(actes, [&](auto r) { return b->observerActes(nullptr, r); });
    calmer(*b);
    EXPECT_TRUE(attendreFutur(b->resynchroniserActesParDefaut("en")));
    calmer(*b);
    // The first read plus one delivery for the whole replacement, however many rows it touched.
    ASSERT_EQ(actes.nombre(), 2);
    EXPECT_EQ(actes.dernier().size(), nombreActesParDefaut);
    EXPECT_EQ(actes.dernier().last().libelle, "Other");
    // SQLite empties a table without visiting its rows when a DELETE has no WHERE, and does not
    // call the update hook for them. Wakes that relied on that hook alone would miss this write.
    attendreFutur(b->executer([](Connexion& cx) { cx.requete("DELETE FROM table_actes").executer(); }));
    calmer(*b);
    ASSERT_EQ(actes.nombre(), 3);
    EXPECT_TRUE(actes.dernier().isEmpty());
}

// Writes queued close together must not cost one read each: one new result is delivered, and it
// holds the last state.
TEST(Reveil, RafaleRegroupeeDernierEtatLivre) {
    BaseTemporaire b;
    const qint64 p = patient(*b, "A");
    const qint64 d = devis(*b, p);
    Collecte<ListePartagee<LigneDevis>> lignes;
    suivre(lignes, [&](auto r) { return b->observerDevisAvecPatient(nullptr, r); });
    calmer(*b);
    // The worker waits until the whole burst is queued behind it.
    QSemaphore feu;
    // The semaphore starts at zero, so this job blocks the worker until the release below. The job
    // refers to a local semaphore, which must therefore outlive it; calmer at the end sees to
    // that. Calling calmer before the release would wait on a blocked worker.
    b->executer([&feu](Connexion&) { feu.acquire(); });
    QList<QFuture<qint64>> ecritures;
    for (int i = 0; i < 30; ++i) ecritures.append(b->majDevis(d, commentaire(std::to_string(i).c_str())));
    feu.release();
    calmer(*b);
    EXPECT_EQ(lignes.nombre(), 2);  // thirty writes, one new delivery
    // The single delivery shows the last of the writes numbered 0 to 29, not one from the middle
    // of the burst.
    EXPECT_EQ(lignes.dernier()[0].devis.commentaires, "29");
}

TEST(Reveil, TransactionEchoueeNeReveillePersonne) {
    BaseTemporaire b;
    Collecte<ListePartagee<GroupePatient>> groupes;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    calmer(*b);
    // The insert succeeds first and the exception comes after it, so a change has already been
    // noted when the transaction is undone. That note must be dropped along with the row.
    auto f = b->executerEnTransaction([](Connexion& cx) {
        cx.requete("INSERT INTO table_patients (nom, prenom) VALUES ('a', 'b')").executer();
        throw ErreurBase(ErreurBase::Genre::sqlite, "arrêt");
    });
    erreurDe(f);
    calmer(*b);
    // Still the first delivery alone; the empty list below confirms that the row was rolled back
    // as well.
    EXPECT_EQ(groupes.nombre(), 1);
    EXPECT_TRUE(attendreFutur(b->listerPatients()).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Subscriptions

TEST(Abonnements, RequetesIdentiquesPartagentUneExecution) {
    BaseTemporaire b;
    // The count goes up where the query runs and is read by the test, hence the atomic. Shared
    // ownership keeps it valid for the copies of the query that the database holds.
    auto executions = std::make_shared<std::atomic<int>>(0);
    auto lecture = [executions](Connexion& cx) {
        ++*executions;
        auto q = cx.requete("SELECT COUNT(*) FROM table_patients");
        q.suivante();
        return q.entier(0);
    };
    Collecte<qint64> un, deux;
    // Both subscriptions give the same key, "compte", and the same table, so they are one query
    // with two receivers: one run, one delivery to each.
    suivre(un, [&](auto r) { return b->observer<qint64>("compte", tables::patients, lecture, nullptr, r); });
    suivre(deux, [&](auto r) { return b->observer<qint64>("compte", tables::patients, lecture, nullptr, r); });
    calmer(*b);
    EXPECT_EQ(*executions, 1);
    EXPECT_EQ(un.nombre(), 1);
    EXPECT_EQ(deux.nombre(), 1);
    // A late subscriber of an up-to-date query gets the current result without another run.
    Collecte<qint64> trois;
    suivre(trois, [&](auto r) { return b->observer<qint64>("compte", tables::patients, lecture, nullptr, r); });
    calmer(*b);
    EXPECT_EQ(*executions, 1);
    EXPECT_EQ(trois.dernier(), 0);
    patient(*b, "A");
    calmer(*b);
    // One write causes one more run, from 1 to 2, and its result goes to all three subscribers.
    EXPECT_EQ(*executions, 2);
    EXPECT_EQ(un.dernier(), 1);
    EXPECT_EQ(deux.dernier(), 1);
    EXPECT_EQ(trois.dernier(), 1);
}

// A failing query delivers its error like a result and stays subscribed, so it can succeed at a
// later wake.
TEST(Abonnements, EchecLivreEtResteVivante) {
    BaseTemporaire b;
    Collecte<qint64> suivi;
    suivre(suivi, [&](auto r) {
        return b->observer<qint64>("plus tard", tables::patients, [](Connexion& cx) {
            auto q = cx.requete("SELECT COUNT(*) FROM table_plus_tard");
            q.suivante();
            return q.entier(0);
        }, nullptr, r);
    });
    calmer(*b);
    ASSERT_EQ(suivi.nombre(), 1);
    EXPECT_FALSE(suivi.livraisons[0].ok());
    EXPECT_EQ(suivi.livraisons[0].erreur().genre(), ErreurBase::Genre::sqlite);
    // The missing table is created on another connection. What wakes the query is the patient
    // added next, because the query was subscribed to the patient table and not to this one.
    Brut(b.chemin).exec("CREATE TABLE table_plus_tard (x)");
    patient(*b, "A");
    calmer(*b);
    ASSERT_EQ(suivi.nombre(), 2);
    ASSERT_TRUE(suivi.livraisons[1].ok());
    // The count is that of the new, empty table, so 0 is right even though a patient now exists.
    EXPECT_EQ(suivi.dernier(), 0);
}

// Three ways for a subscription to end: cancelled from outside, ended by the death of its context
// object, and cancelled from inside its own callback.
TEST(Abonnements, FinDeLAbonnementOuDuContexte) {
    BaseTemporaire b;
    Collecte<ListePartagee<GroupePatient>> annule;
    suivre(annule, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    int avecContexte = 0;
    auto contexte = std::make_unique<QObject>();
    Abonnement garde = b->observerPatientsAvecDevis(contexte.get(), [&](const auto&) { ++avecContexte; });
    // A subscription that ends itself from its own callback.
    int unique = 0;
    Abonnement premierSeulement;
    // The callback reaches its own handle by reference, so the handle must be assigned before the
    // first delivery. That holds because delivery waits until after the subscribing call has
    // returned; the handle also has to live as long as the callback.
    premierSeulement = b->observerPatientsAvecDevis(nullptr, [&](const auto&) {
        ++unique;
        premierSeulement.annuler();
    });
    calmer(*b);
    EXPECT_EQ(annule.nombre(), 1);
    EXPECT_EQ(avecContexte, 1);
    EXPECT_EQ(unique, 1);
    EXPECT_FALSE(premierSeulement.actif());
    annule.abonnement.annuler();
    // Destroying the context is enough to end the subscription: the handle turns inactive without
    // being cancelled.
    contexte.reset();
    EXPECT_FALSE(garde.actif());
    // This write would wake all three if they were still subscribed, so the unchanged counts below
    // show that none is.
    patient(*b, "A");
    calmer(*b);
    EXPECT_EQ(annule.nombre(), 1);
    EXPECT_EQ(avecContexte, 1);
    EXPECT_EQ(unique, 1);
}

// The reverse of the usual order of destruction: the database goes first and the handle remains.
// The handle must notice, report itself inactive, and not reach into the database when cancelled.
TEST(Abonnements, BaseDetruiteAvantLAbonnement) {
    auto b = std::make_unique<BaseTemporaire>();
    Collecte<QList<Acte>> actes;
    suivre(actes, [&](auto r) { return (*b)->observerActes(nullptr, r); });
    calmer(**b);
    b.reset();
    EXPECT_FALSE(actes.abonnement.actif());
    actes.abonnement.annuler();  // harmless
}

// The ids of each row of one statement run alone: (first, second, third) at the given columns, 0
// for NULL.
using Cle = std::array<qint64, 3>;
// A column of -1 means that the statement has no id for that place, and gives 0 as NULL does. Row
// ids that SQLite assigns start at 1, so 0 cannot be mistaken for one.
std::vector<Cle> lignesDe(BaseDeDonnees& b, const QByteArray& sql, std::array<int, 3> colonnes) {
    return attendreFutur(b.executer([sql, colonnes](Connexion& cx) {
        std::vector<Cle> cles;
        auto q = cx.requete(sql);
        while (q.suivante()) {
            Cle c{};
            // The sign is tested first, so a column of -1 is never passed to the query.
            for (size_t i = 0; i < 3; ++i) c[i] = colonnes[i] < 0 || q.estNul(colonnes[i]) ? 0 : q.entier(colonnes[i]);
            cles.push_back(c);
        }
        return cles;
    }));
}

// A large practice's full reads by patient name run as two halves at once: they give the rows of
// the one statement, in its order, wherever the middle name falls (among many equal names,
// accented ones after the plain letters, patients without quotes); a name that is no text sends
// the read back to one statement.
TEST(Lectures, GrandeLectureEnDeuxMoitiesCommeLaRequete) {
    BaseTemporaire b;
    attendreFutur(b->executerEnTransaction([](Connexion& cx) {
        for (int i = 0; i < 2600; ++i) {
            // A third of them "Martin", around the middle; some accented; every seventh without quotes.
            const QString nom = i % 3 == 0 ? QStringLiteral("Martin")
                                : i % 5 == 0 ? QStringLiteral("Étienne %1").arg(i % 40)
                                             : QStringLiteral("N%1").arg(i % 500, 3, 10, QLatin1Char('0'));
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, ?)")
                .lier({nom, QStringLiteral("p%1").arg(i % 11)})
                .executer();
            // Taken before the quotes are inserted, since each insert replaces the last id.
            const qint64 p = cx.dernierIdInsere();
            // The test on 7 sits in the loop condition, so patients 0, 7, 14 and so on get no
            // quote. The others get 1 to 3: patient 1 gets two, patient 3 one, patient 5 three.
            for (int k = 0; i % 7 != 0 && k < 1 + i % 3; ++k) {
                // The first quote of a patient is accepted and the rest are pending, so a patient
                // with quotes appears in the payment read exactly once.
                cx.requete("INSERT INTO table_devis (patient_id, montant_devis, montant_accepte, date_rdv) VALUES (?, 100, ?, ?)")
                    .lier({p, k == 0 ? ValeurSql(qint64(100)) : ValeurSql(), qint64(1700000000 + (i * 37 + k) % 1000)})
                    .executer();
                if (k == 0 && i % 2 == 0)
                    cx.requete("INSERT INTO table_paiements (devis_id, montant) VALUES (?, 10)")
                        .lier({cx.dernierIdInsere()})
                        .executer();
            }
        }
    }));
    using namespace lecture;
    // Runs both reads, flattens their groups back to one id triple per joined row, and compares
    // these with the rows of the single statement. A patient without quotes gives one triple with
    // 0, matching the row an outer join returns for them.
    const auto verifier = [&](const char* cas) {
        SCOPED_TRACE(cas);
        const ListePartagee<GroupePatient> groupes = attendreFutur(b->executer(lecture::patientsAvecDevis));
        std::vector<Cle> lus;
        for (const GroupePatient& g : groupes) {
            if (g.devis.isEmpty()) lus.push_back({g.patient.id, 0, 0});
            for (const Devis& d : g.devis) lus.push_back({g.patient.id, d.id, 0});
        }
        EXPECT_EQ(lus, lignesDe(*b, sqlPatientsAvecDevis(), {0, nombreColonnesPatient, -1}));
        // Equality alone would also hold if both sides came back empty; the size rules that out.
        EXPECT_GT(groupes.size(), 2000);

        const ListePartagee<DevisAvecPaiements> suivi = attendreFutur(b->executer(lecture::suiviPaiements));
        lus.clear();
        for (const DevisAvecPaiements& g : suivi) {
            if (g.paiements.isEmpty()) lus.push_back({g.patient.id, g.devis.id, 0});
            for (const Paiement& pa : g.paiements) lus.push_back({g.patient.id, g.devis.id, pa.id});
        }
        // The statement lists quote columns first, then patient, then instalment, while the
        // triples run patient, quote, instalment. That is why the patient's id is looked up after
        // the quote columns and the quote's id at 0.
        EXPECT_EQ(lus, lignesDe(*b, sqlSuiviPaiements(),
                                {nombreColonnesDevis, 0, nombreColonnesDevis + nombreColonnesPatient}));
        EXPECT_GT(suivi.size(), 1000);
    };
    verifier("deux moitiés");
    // SQLite keeps a blob as it is in a text column and sorts it after every text, so comparing
    // names with a text boundary no longer covers all rows in the usual way. The same comparison
    // must hold with this row present.
    Brut(b.chemin).exec("INSERT INTO table_patients (nom, prenom) VALUES (X'5A5A', 'blob')");
    verifier("un nom qui n'est pas un texte");
}

// Patients named over the same range in any practice, each with a quote (accepted) and, for
// every other one, an instalment: `prenom` tells the practices apart.
void remplirGrandCabinet(BaseDeDonnees& b, int n, const QString& prenom) {
    attendreFutur(b.executerEnTransaction([&](Connexion& cx) {
        for (int i = 0; i < n; ++i) {
            // 7919 is prime, so unless n is a multiple of it the product modulo n gives every
            // number below n once, in scattered order. With n = 2100, patient 0 is N00000, patient
            // 1 is N01619 and patient 2 is N01138. The product is an int, so n has to stay below
            // about 271,000.
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, ?)")
                .lier({QStringLiteral("N%1").arg((i * 7919) % n, 5, 10, QLatin1Char('0')), prenom})
                .executer();
            // Accepted in full, so each patient appears both in the list of patients and in the
            // payment read.
            cx.requete("INSERT INTO table_devis (patient_id, montant_devis, montant_accepte) VALUES (?, 100, 100)")
                .lier({cx.dernierIdInsere()})
                .executer();
            if (i % 2 == 0)
                cx.requete("INSERT INTO table_paiements (devis_id, montant) VALUES (?, 10)")
                    .lier({cx.dernierIdInsere()})
                    .executer();
        }
    }));
}

// Another practice renamed over the file, before a split full read or between the setup of its
// two halves: the read gives the whole list of the file it started on (or fails), never one
// half of each file.
TEST(Lectures, GrandeLectureDUnSeulFichierMalgreUnRenommage) {
    using Lignes = std::vector<std::tuple<qint64, QString, QString, qsizetype>>;
    // Copies the records into plain tuples, so that reads made before and after the rename can be
    // compared with ==. The first name tells which file a row came from, as the two practices use
    // the same names.
    const auto patientsAvecDevis = [](Connexion& cx) {
        Lignes l;
        for (const GroupePatient& g : lecture::patientsAvecDevis(cx))
            l.emplace_back(g.patient.id, g.patient.nom, g.patient.prenom, g.devis.size());
        return l;
    };
    const auto suivi = [](Connexion& cx) {
        Lignes l;
        for (const DevisAvecPaiements& g : lecture::suiviPaiements(cx))
            l.emplace_back(g.devis.id, g.patient.nom, g.patient.prenom, g.paiements.size());
        return l;
    };
    // The rename falls at one of two moments: inside the job just before the read, or through the
    // hook that the read calls between setting up its halves.
    struct Cas {
        const char* nom;
        std::function<Lignes(Connexion&)> lire;
        bool entreLesMoities;  // else just before the read
    };
    for (const Cas& cas : {Cas{"patients, avant la lecture", patientsAvecDevis, false},
                           Cas{"patients, entre les moitiés", patientsAvecDevis, true},
                           Cas{"suivi, avant la lecture", suivi, false},
                           Cas{"suivi, entre les moitiés", suivi, true}}) {
        SCOPED_TRACE(cas.nom);
        // The hook is global and would otherwise reach later tests. The destructor clears it on
        // each way out of the iteration, a failed assertion included, and since it is declared
        // before the database it runs after the database is destroyed.
        struct Retirer {
            ~Retirer() { lecture::entreLesMoities = nullptr; }
        } retirer;
        BaseTemporaire b;
        remplirGrandCabinet(*b, 2100, QStringLiteral("ancien"));
        const QString autre = b.dossier.filePath(QStringLiteral("autre.sqlite"));
        {
            // The inner scope closes this second database before its file is renamed, so what goes
            // onto the path is a finished practice.
            BaseDeDonnees nouveau(autre);
            remplirGrandCabinet(nouveau, 2100, QStringLiteral("nouveau"));
        }
        // The reference, read before any rename: a successful read later has to equal it row for
        // row.
        const Lignes avant = attendreFutur(b->executer(cas.lire));
        ASSERT_EQ(avant.size(), 2100u);
        // On POSIX a rename replaces the path but leaves a file already open readable, so the old
        // practice can still be read in full by whoever has it open. Rename works within one file
        // system, hence the other practice is made in the same temporary folder.
        const auto renommer = [&] { ASSERT_EQ(std::rename(qPrintable(autre), qPrintable(b.chemin)), 0); };
        if (cas.entreLesMoities) lecture::entreLesMoities = renommer;
        // Captures by reference, which holds because the future is waited for within the same
        // iteration.
        auto futur = b->executer([&](Connexion& cx) {
            if (!cas.entreLesMoities) renommer();
            return cas.lire(cx);
        });
        // Two outcomes are accepted, the whole old list or an ErreurBase. A mixed list, or a list
        // from the new file, fails.
        try {
            const Lignes apres = attendreFutur(futur);
            EXPECT_EQ(std::count_if(apres.begin(), apres.end(),
                                    [](const auto& l) { return std::get<2>(l) == QStringLiteral("nouveau"); }),
                      0);
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of rows.
            EXPECT_TRUE(apres == avant);
        } catch (const ErreurBase&) {
        }
    }
}

// The texts read are kept once each for every record holding them: across the sweeps of the
// texts no record holds any more, each record still reads its own row's texts.
TEST(Lectures, TextesPartagesFideles) {
    BaseTemporaire b;
    const qint64 p = patient(*b, "Martin");
    constexpr int n = 9000;  // more distinct texts than a sweep waits for
    // Every third quote shares one text and the others each have their own, so a round brings 6000
    // distinct comments for its 9000 quotes.
    const auto commentaire = [](const QString& prefixe, int i) {
        return i % 3 == 0 ? QStringLiteral("à revoir") : prefixe + QString::number(i);
    };
    // Replaces all quotes in one transaction, so once the earlier lists are released nothing in
    // the file or in the test holds the previous round's own comments.
    const auto ecrire = [&](const QString& prefixe) {
        attendreFutur(b->executerEnTransaction([&](Connexion& cx) {
            cx.requete("DELETE FROM table_devis").executer();
            for (int i = 0; i < n; ++i)
                cx.requete("INSERT INTO table_devis (patient_id, actes, commentaires) VALUES (?, ?, ?)")
                    .lier({p, QStringLiteral("A%1").arg(i % 7), commentaire(prefixe, i)})
                    .executer();
        }));
    };
    // The third round goes back to the first prefix: texts that may have been dropped since must
    // be read correctly again, not found through a stale entry.
    for (const QString& prefixe : {QStringLiteral("vu "), QStringLiteral("revu "), QStringLiteral("vu ")}) {
        ecrire(prefixe);
        const ListePartagee<GroupePatient> groupes = attendreFutur(b->executer(lecture::patientsAvecDevis));
        ASSERT_EQ(groupes.size(), 1);
        QList<Devis> devis = groupes[0].devis;
        ASSERT_EQ(devis.size(), n);
        // The read does not promise insertion order, but ids rise with it, so after sorting, index
        // i is the row written for i.
        std::sort(devis.begin(), devis.end(), [](const Devis& x, const Devis& y) { return x.id < y.id; });
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(devis[i].commentaires, commentaire(prefixe, i)) << i;
            ASSERT_EQ(devis[i].actes, QStringLiteral("A%1").arg(i % 7)) << i;
        }
        // One copy of a repeated comment, and of a repeated acts text.
        EXPECT_EQ(devis[0].commentaires.constData(), devis[3].commentaires.constData());
        EXPECT_EQ(devis[0].actes.constData(), devis[7].actes.constData());
    }
}

}  // namespace
