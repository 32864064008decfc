// The patient list's lines: search test, title count, the two groupings, the day bounds, the
// ordering and the day labels, from delivered lists built by hand.
#include "vues/patients/liste_patients_lignes.h"

#include "commun/blocs_test.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Hour and minute default to zero, so le(2024, 3, 4) is local midnight, the form the day bounds
// take in the cases below. An appointment at 00:00 is therefore a real time here and is not the
// same as a missing date.
QDateTime le(int a, int m, int j, int h = 0, int min = 0) {
    return QDateTime(QDate(a, m, j), QTime(h, min), Qt::LocalTime);
}

// An empty rdv stands for an undated quote, written {3, {}} in the lists below.
struct DevisTest {
    qint64 id;
    std::optional<QDateTime> rdv;
};

// Builds one delivered group. The quotes keep the order in which they are given, so a test can
// deliver them unsorted and see whether the code under test sorts them. Without the last argument
// the patient has no quotes.
GroupePatient groupe(qint64 id, const QString& nom, const QString& prenom, const QList<DevisTest>& devis = {}) {
    GroupePatient g;
    g.patient.id = id;
    g.patient.nom = nom;
    g.patient.prenom = prenom;
    for (const DevisTest& d : devis) {
        Devis x;
        x.id = d.id;
        x.patientId = id;
        x.dateRdv = d.rdv;
        // Derived from the id so that each quote carries its own amount: quote 13 gets 13000.
        // decrire() identifies quotes by id and leaves the amount out.
        x.montantDevis = 1000 * d.id;
        g.devis.append(x);
    }
    return g;
}

// One text per entry: "# label (n)" for a header, "devis id" for a quote row (with the name in the
// day grouping), "vide" for an empty row.
QStringList decrire(const QList<EntreePatients>& entrees) {
    // Turns the entries into plain texts, so one comparison covers order, kinds, labels and counts
    // together, and a failure prints both lists in readable form.
    QStringList lignes;
    for (const EntreePatients& e : entrees) {
        switch (e.genre) {
        case GenreEntree::entete:
            lignes << QStringLiteral("# %1 (%2)").arg(e.libelle).arg(e.nombre);
            break;
        case GenreEntree::devis:
            // The name is what tells the two groupings apart: by patient it is empty because the
            // header already gives it, by day each row has to name its patient. The quote is
            // reached through a pointer, which is read for this kind of entry alone.
            lignes << (e.nomAffiche.isEmpty() ? QStringLiteral("devis %1").arg(e.devis->id)
                                              : QStringLiteral("devis %1 %2").arg(e.devis->id).arg(e.nomAffiche));
            break;
        case GenreEntree::vide:
            lignes << QStringLiteral("vide");
            break;
        }
    }
    return lignes;
}

// Built on first use: the catalogue's texts are a resource registered during static start-up.
const AppLocalizations& en() {
    static const AppLocalizations l(QStringLiteral("en"));
    return l;
}

}  // namespace

// GoogleTest finds these two by argument-dependent lookup, so they stand in the global namespace
// like the Qt types they print. Inside the unnamed namespace they would not be found, and a failed
// comparison would not show the text itself.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace {

}  // namespace

// --- Search ------------------------------------------------------------------------------------

struct CasRecherche {
    // The three texts are UTF-16 literals, so accents and characters such as the no-break space
    // reach the test exactly as written, and become QString only in its body.
    const char16_t* texte;
    const char16_t* nom;
    const char16_t* prenom;
    bool passe;
};

class RecherchePatients : public ::testing::TestWithParam<CasRecherche> {};

// The typed text goes through requeteRecherche() first and the result is compared with the
// patient, so the preparation of the text and the comparison are tested as the pair they form.
TEST_P(RecherchePatients, TesteChaqueNomSeulEtAuDebut) {
    const CasRecherche& c = GetParam();
    Patient p;
    p.nom = QString::fromUtf16(c.nom);
    p.prenom = QString::fromUtf16(c.prenom);
    EXPECT_EQ(correspondRecherche(p, requeteRecherche(QString::fromUtf16(c.texte))), c.passe)
        << QString::fromUtf16(c.texte).toStdString() << " / " << nomAffiche(p).toStdString();
}

// The rule behind the table: after trimming and folding, the query must begin the last name or the
// first name, each taken alone. "Élo" begins ÉLOI, "loi" does not. An empty query lets everybody
// pass, while an empty name matches no query that has text, hence the refusal of "e" against two
// empty names.
INSTANTIATE_TEST_SUITE_P(
    Cas, RecherchePatients,
    ::testing::Values(
        CasRecherche{u"  Élo  ", u"ÉLOI", u"Marc", true},          // trimmed, folded, upper case stored
        CasRecherche{u"  Élo  ", u"Martin", u"Eloïse", true},      // the first name alone
        CasRecherche{u"loi", u"ÉLOI", u"Eloïse", false},           // inside a name: nobody
        CasRecherche{u"Dupont Jean", u"Dupont", u"Jean", false},   // both names together: nobody
        CasRecherche{u"Dupont", u"Dupont", u"Jean", true},
        CasRecherche{u"", u"Dupont", u"Jean", true},
        CasRecherche{u"   ", u"Dupont", u"Jean", true},            // spaces only: everybody
        CasRecherche{u"\u00A0jea\uFEFF", u"Dupont", u"Jean", true},  // no-break space and BOM trimmed
        CasRecherche{u"ÇA", u"çava", u"x", true},
        CasRecherche{u"e", u"", u"", false},
        CasRecherche{u"ea", u"Éa", u"", true}));

TEST(ComptePatients, CompteLesPatientsQuiPassentQuelsQueSoientLeursDevis) {
    // "Élo" begins the last name of patient 1 and the first name of patient 2. Bloin holds the
    // same letters further in and is not counted. Patient 1 has no quotes and patient 2 has one,
    // yet both count.
    const QList<GroupePatient> groupes{groupe(1, u"ÉLOI"_qs, u"A"_qs), groupe(2, u"Martin"_qs, u"Eloïse"_qs, {{1, {}}}),
                                       groupe(3, u"Bloin"_qs, u"Zoé"_qs)};
    EXPECT_EQ(compterPatients(groupes, u" Élo "_qs), 2);
    EXPECT_EQ(compterPatients(groupes, u"loi"_qs), 0);
    EXPECT_EQ(compterPatients(groupes, u"  "_qs), 3);
    EXPECT_EQ(compterPatients({}, QString()), 0);
}

// --- Grouping by patient -----------------------------------------------------------------------

TEST(EntreesParPatient, OrdreDesPatientsEtDesDevisLignesVides) {
    // The quotes of Bernard are delivered as 10, 11, 12, 13 and expected as 13, 12, 10, 11: latest
    // appointment first, the hour deciding between the two of 2 January, and the undated one last.
    // alain comes before Bernard because case is ignored.
    const QList<GroupePatient> groupes{
        // Delivered in the database's order (case-sensitive): the list sorts again.
        groupe(1, u"Bernard"_qs, u"Luc"_qs, {{10, le(2023, 5, 1)}, {11, {}}, {12, le(2024, 1, 2, 9)}, {13, le(2024, 1, 2, 15)}}),
        groupe(2, u"Zoé"_qs, u"A"_qs),
        groupe(3, u"alain"_qs, u"Marc"_qs, {{20, {}}}),
        groupe(4, u"Émile"_qs, u"B"_qs, {{30, le(1899, 12, 31)}}),
    };
    EXPECT_EQ(decrire(entreesParPatient(groupes, QString())),
              (QStringList{u"# alain Marc (1)"_qs, u"devis 20"_qs,
                           u"# Bernard Luc (4)"_qs, u"devis 13"_qs, u"devis 12"_qs, u"devis 10"_qs, u"devis 11"_qs,
                           u"# Zoé A (0)"_qs, u"vide"_qs,
                           // an accented first letter sorts after z
                           u"# Émile B (1)"_qs, u"devis 30"_qs}));
}

TEST(EntreesParPatient, LesLignesPortentLePatientEtSonNombreDeDevis) {
    // Entries point into the delivered list and do not copy the patient, which is why addresses
    // are compared. The list must outlive its entries and stay unchanged while they are in use.
    const QList<GroupePatient> groupes{groupe(7, u"Durand"_qs, u"Paul"_qs, {{1, le(2024, 1, 1)}, {2, {}}})};
    const auto e = entreesParPatient(groupes, QString());
    // Stops the test on a wrong size, since the lines below index up to 2.
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].patient, &groupes[0].patient);
    EXPECT_EQ(e[0].nombre, 2);
    // Both quote rows repeat the patient and the count of their header, so a row can be handled
    // without looking back for it.
    for (int i : {1, 2}) {
        EXPECT_EQ(e[i].patient, &groupes[0].patient);
        EXPECT_EQ(e[i].nombre, 2);
        EXPECT_TRUE(e[i].nomAffiche.isEmpty());
    }
}

TEST(EntreesParPatient, LaRechercheFiltreLesPatients) {
    // "dur" begins the last name of patient 1 and the first name of patient 2; Petit Anne has
    // neither.
    const QList<GroupePatient> groupes{groupe(1, u"Durand"_qs, u"Paul"_qs), groupe(2, u"Martin"_qs, u"Durandal"_qs),
                                       groupe(3, u"Petit"_qs, u"Anne"_qs)};
    EXPECT_EQ(decrire(entreesParPatient(groupes, u"dur"_qs)),
              (QStringList{u"# Durand Paul (0)"_qs, u"vide"_qs, u"# Martin Durandal (0)"_qs, u"vide"_qs}));
    // A search nobody passes gives no entry at all. The empty row belongs to a patient who is
    // listed and has no quotes.
    EXPECT_TRUE(entreesParPatient(groupes, u"x"_qs).isEmpty());
}

// A re-delivery that rebuilt one block: the renamed patient takes its new name and place, the
// patients of the shared blocks keep theirs, and the search still reads every block.
TEST(EntreesParPatient, ApresUneLivraisonQuiPartageDesBlocs) {
    using Liste = ListePartagee<GroupePatient>;
    // Block a goes into both lists as the same object. Only the second block is rebuilt, and in it
    // patient 3 changes from Petit to Aubert and gains three quotes.
    const auto a = test::bloc({groupe(1, u"Martin"_qs, u"Luc"_qs, {{10, le(2024, 1, 1)}}), groupe(2, u"Durand"_qs, u"Paul"_qs)});
    const auto b = test::bloc({groupe(3, u"Petit"_qs, u"Anne"_qs)});
    const Liste avant = Liste::depuisBlocs({a, b});
    EXPECT_EQ(decrire(entreesParPatient(avant, QString())),
              (QStringList{u"# Durand Paul (0)"_qs, u"vide"_qs, u"# Martin Luc (1)"_qs, u"devis 10"_qs, u"# Petit Anne (0)"_qs,
                           u"vide"_qs}));
    // Aubert moves from last place to first although its block still comes second: the sort runs
    // across blocks and not within each.
    const Liste apres = Liste::depuisBlocs(
        {a, test::bloc({groupe(3, u"Aubert"_qs, u"Anne"_qs, {{30, {}}, {31, le(2023, 1, 1)}, {32, le(2024, 6, 1)}})})});
    const QStringList attendu{u"# Aubert Anne (3)"_qs, u"devis 32"_qs, u"devis 31"_qs, u"devis 30"_qs,
                              u"# Durand Paul (0)"_qs, u"vide"_qs, u"# Martin Luc (1)"_qs, u"devis 10"_qs};
    EXPECT_EQ(decrire(entreesParPatient(apres, QString())), attendu);
    // The same patients flattened and put into a new list must give the same lines, so the way a
    // list is cut into blocks never shows.
    EXPECT_EQ(decrire(entreesParPatient(Liste(apres.toList()), QString())), attendu);
    EXPECT_EQ(decrire(entreesParPatient(apres, u"au"_qs)),
              (QStringList{u"# Aubert Anne (3)"_qs, u"devis 32"_qs, u"devis 31"_qs, u"devis 30"_qs}));
}

// One space joins the two names and nothing is trimmed: the leading space of the last name and the
// trailing space of the first name both remain.
TEST(NomAffiche, NomEspacePrenomTelsQueStockes) {
    Patient p;
    p.nom = u" de la Tour"_qs;
    p.prenom = u"anne "_qs;
    EXPECT_EQ(nomAffiche(p), u" de la Tour anne "_qs);
}

// --- Grouping by appointment day ---------------------------------------------------------------

namespace {

// Static and returned by reference, so the quotes that entries point to outlive the call. The
// hours sit on the edges of days: quote 2 at 00:00, quote 5 at 00:01, quote 7 at 23:59 on a leap
// day. Quotes 3 and 6 have no date, and patient 3 has no quotes.
const QList<GroupePatient>& cabinetJours() {
    static const QList<GroupePatient> groupes{
        groupe(1, u"Martin"_qs, u"Léa"_qs, {{1, le(2024, 3, 4, 10)}, {2, le(2024, 3, 6, 0)}, {3, {}}}),
        groupe(2, u"bernard"_qs, u"Luc"_qs, {{4, le(2024, 3, 4, 0)}, {5, le(2024, 3, 6, 0, 1)}}),
        groupe(3, u"Sans"_qs, u"Devis"_qs),
        groupe(4, u"Albert"_qs, u"Zoé"_qs, {{6, {}}, {7, le(2024, 2, 29, 23, 59)}}),
    };
    return groupes;
}

}  // namespace

struct CasJours {
    // Becomes the end of the test's name, for which GoogleTest accepts letters, digits and
    // underscores, and which must be unique in the table.
    const char* nom;
    // An empty bound leaves that side open. Setting either one is enough to drop the undated
    // quotes.
    std::optional<QDateTime> min;
    std::optional<QDateTime> max;
    const char16_t* recherche;
    QStringList attendu;
};

class EntreesParJour : public ::testing::TestWithParam<CasJours> {};

TEST_P(EntreesParJour, BornesGroupesEtOrdre) {
    const CasJours& c = GetParam();
    EXPECT_EQ(decrire(entreesParJour(cabinetJours(), QString::fromUtf16(c.recherche), {c.min, c.max}, en())), c.attendu);
}

// Days run from latest to earliest, but inside a day the rows follow the patient's name and not
// the hour: on 4 March bernard at 00:00 precedes Martin at 10:00, on 6 March bernard at 00:01
// precedes Martin at 00:00. Header counts are taken after the search, so "mar" turns the 2 of each
// of those days into 1.
INSTANTIATE_TEST_SUITE_P(
    Cas, EntreesParJour,
    ::testing::Values(
        CasJours{"sansBorne", {}, {}, u"",
                 {u"# Wednesday, March 6, 2024 (2)"_qs, u"devis 5 bernard Luc"_qs, u"devis 2 Martin Léa"_qs,
                  u"# Monday, March 4, 2024 (2)"_qs, u"devis 4 bernard Luc"_qs, u"devis 1 Martin Léa"_qs,
                  u"# Thursday, February 29, 2024 (1)"_qs, u"devis 7 Albert Zoé"_qs,
                  // undated quotes form the last group, while no bound is set
                  u"# No date (2)"_qs, u"devis 6 Albert Zoé"_qs, u"devis 3 Martin Léa"_qs}},
        CasJours{"borneBasse", le(2024, 3, 4), {}, u"",
                 {u"# Wednesday, March 6, 2024 (2)"_qs, u"devis 5 bernard Luc"_qs, u"devis 2 Martin Léa"_qs,
                  u"# Monday, March 4, 2024 (2)"_qs, u"devis 4 bernard Luc"_qs, u"devis 1 Martin Léa"_qs}},
        // the upper bound keeps its whole day: 00:00 and 00:01 are in, as in the quote list
        CasJours{"borneHaute", {}, le(2024, 3, 6), u"",
                 {u"# Wednesday, March 6, 2024 (2)"_qs, u"devis 5 bernard Luc"_qs, u"devis 2 Martin Léa"_qs,
                  u"# Monday, March 4, 2024 (2)"_qs, u"devis 4 bernard Luc"_qs, u"devis 1 Martin Léa"_qs,
                  u"# Thursday, February 29, 2024 (1)"_qs, u"devis 7 Albert Zoé"_qs}},
        // one day for both bounds: every appointment of that day, 10:00 included
        CasJours{"deuxBornes", le(2024, 3, 4), le(2024, 3, 4), u"",
                 {u"# Monday, March 4, 2024 (2)"_qs, u"devis 4 bernard Luc"_qs, u"devis 1 Martin Léa"_qs}},
        CasJours{"veilleExclue", le(2024, 3, 1), le(2024, 3, 5), u"",
                 {u"# Monday, March 4, 2024 (2)"_qs, u"devis 4 bernard Luc"_qs, u"devis 1 Martin Léa"_qs}},
        CasJours{"horsBornes", le(2025, 1, 1), {}, u"", {}},
        CasJours{"recherche", {}, {}, u"mar",
                 {u"# Wednesday, March 6, 2024 (1)"_qs, u"devis 2 Martin Léa"_qs,
                  u"# Monday, March 4, 2024 (1)"_qs, u"devis 1 Martin Léa"_qs,
                  u"# No date (1)"_qs, u"devis 3 Martin Léa"_qs}},
        // a patient without quotes is absent even when the search names it
        CasJours{"sansDevis", {}, {}, u"sans", {}}),
    [](const auto& info) { return std::string(info.param.nom); });

// In the day grouping a header belongs to a day and not to a patient, so the pointer is null on
// every entry and must not be followed. A row's patient is known through the displayed name.
TEST(EntreesParJourPatient, LesLignesNePortentNiPatientNiNombre) {
    const auto e = entreesParJour(cabinetJours(), QString(), {}, en());
    // Without this an empty result would skip the loop and pass with nothing checked.
    ASSERT_FALSE(e.isEmpty());
    for (const EntreePatients& x : e) {
        EXPECT_EQ(x.patient, nullptr);
        if (x.genre == GenreEntree::devis) {
            EXPECT_EQ(x.nombre, 0);
        }
    }
}

TEST(EntreesParJourPatient, LeJourEstCeluiDuCalendrierLocal) {
    // 23:30 in Paris on 30 March is 21:30 UTC; the night of the change to summer time as well.
    const QList<GroupePatient> groupes{
        groupe(1, u"A"_qs, u"a"_qs, {{1, le(2024, 3, 30, 23, 30)}, {2, le(2024, 3, 31, 3, 0)}})};
    // The two appointments are less than four hours apart on the clock but fall on either side of
    // midnight, so each gets its own header, the later day first.
    EXPECT_EQ(decrire(entreesParJour(groupes, QString(), {}, en())),
              (QStringList{u"# Sunday, March 31, 2024 (1)"_qs, u"devis 2 A a"_qs, u"# Saturday, March 30, 2024 (1)"_qs,
                           u"devis 1 A a"_qs}));
}

// --- Day labels and the empty list ---------------------------------------------------------------

struct CasLibelle {
    // Language code given to the catalogue, and also the end of the test's name.
    const char* langue;
    const char16_t* attendu;
};

class LibelleJour : public ::testing::TestWithParam<CasLibelle> {};

// Each language brings its own word order and punctuation. Only the first letter of the label is
// raised: French gives "Lundi 4 mars 2024", with the month left in lower case, and the day number
// has no leading zero.
TEST_P(LibelleJour, NomsDeLaLangueEtMajusculeInitiale) {
    const AppLocalizations l{QString::fromLatin1(GetParam().langue)};
    EXPECT_EQ(libelleJour(QDate(2024, 3, 4), l), QString::fromUtf16(GetParam().attendu));
}

INSTANTIATE_TEST_SUITE_P(Langues, LibelleJour,
                         ::testing::Values(CasLibelle{"en", u"Monday, March 4, 2024"},
                                           CasLibelle{"fr", u"Lundi 4 mars 2024"},
                                           CasLibelle{"es", u"Lunes, 4 de marzo de 2024"},
                                           CasLibelle{"it", u"Lunedì 4 marzo 2024"},
                                           CasLibelle{"pt", u"Segunda-feira, 4 de março de 2024"}),
                         [](const auto& info) { return std::string(info.param.langue); });

// A missing date takes the catalogue's own text, the one that heads the undated group. Comparing
// with the catalogue instead of a literal keeps the test valid if the wording changes.
TEST(LibelleJourSansDate, LeGroupeSansDate) {
    EXPECT_EQ(libelleJour(std::nullopt, en()), en().sansDate());
    EXPECT_EQ(libelleJour(std::nullopt, AppLocalizations(u"fr"_qs)), AppLocalizations(u"fr"_qs).sansDate());
}

// The choice looks at the raw text, before any trimming. Three spaces filter nobody out, yet they
// select the "no result" text because something was typed.
TEST(TexteAucuneEntree, RechercheTapeeOuNon) {
    EXPECT_EQ(texteAucuneEntree(QString(), en()), en().aucunPatient());
    EXPECT_EQ(texteAucuneEntree(u"   "_qs, en()), en().aucunResultat());  // spaces count as typed
    EXPECT_EQ(texteAucuneEntree(u"x"_qs, en()), en().aucunResultat());
}
