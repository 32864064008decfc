// The follow-up lists' pure functions: new patients per month, the birthdays of the month, the
// incomplete-record entries and the referred-patients texts.
#include "l10n/catalogue.h"
#include "modeles/provenance.h"
#include "vues/suivi/anniversaires_calculs.h"
#include "vues/suivi/fiches_incompletes_calculs.h"
#include "vues/suivi/nouveaux_patients_calculs.h"
#include "vues/suivi/relance_adresses_calculs.h"
#include "commun/blocs_test.h"

#include <gtest/gtest.h>

namespace {

QDateTime le(int a, int m, int j, int h = 0) { return QDateTime(QDate(a, m, j), QTime(h, 0)); }

Patient patient(qint64 id, const QString& nom, const QString& prenom, std::optional<QDateTime> naissance = std::nullopt,
                std::optional<QString> provenance = u"internet"_qs) {
    Patient p;
    p.id = id;
    p.nom = nom;
    p.prenom = prenom;
    p.dateNaissance = naissance;
    p.provenance = provenance;
    return p;
}

Devis devis(qint64 id, std::optional<QDateTime> rdv, qint64 montant = 0, std::optional<qint64> accepte = std::nullopt,
            bool validee = false) {
    Devis d;
    d.id = id;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    d.dateRdvValidee = validee;
    return d;
}

GroupePatient groupe(Patient p, QList<Devis> d = {}) {
    for (Devis& x : d) x.patientId = p.id;
    return {std::move(p), std::move(d)};
}

// --- New patients per month -------------------------------------------------------------------

MoisNouveauxPatients mois(int a, int m, qint64 nouveaux, qint64 nb, qint64 propose, qint64 accepte) {
    return {le(a, m, 1), nouveaux, nb, propose, accepte};
}

struct CasNouveaux {
    const char* nom;
    QList<GroupePatient> groupes;
    std::vector<MoisNouveauxPatients> attendus;
};

void PrintTo(const CasNouveaux& c, std::ostream* os) { *os << c.nom; }

class NouveauxPatients : public ::testing::TestWithParam<CasNouveaux> {};

TEST_P(NouveauxPatients, LignesParMois) {
    const CasNouveaux& c = GetParam();
    const auto lignes = nouveauxPatientsParMois(c.groupes);
    ASSERT_EQ(lignes.size(), c.attendus.size()) << c.nom;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        EXPECT_EQ(lignes[i].mois, c.attendus[i].mois) << c.nom << " " << i;
        EXPECT_EQ(lignes[i], c.attendus[i]) << c.nom << " " << i << " " << lignes[i].nouveaux << " " << lignes[i].nb;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NouveauxPatients,
    ::testing::Values(
        CasNouveaux{"vide", {}, {}},
        // Neither a patient without quotes nor one whose quotes are all undated counts anywhere.
        CasNouveaux{"sans devis date",
                    {groupe(patient(1, u"A"_qs, u"a"_qs)), groupe(patient(2, u"B"_qs, u"b"_qs), {devis(1, std::nullopt, 5000)})},
                    {}},
        // Quotes in March and May: new in March only, both quotes in their months; the quote
        // without date is left out; a declined quote adds 0, a partial one its part.
        CasNouveaux{"mars et mai",
                    {groupe(patient(1, u"A"_qs, u"a"_qs),
                            {devis(1, le(2024, 5, 20), 30000, 0), devis(2, le(2024, 3, 31, 23), 10000, 4000),
                             devis(3, std::nullopt, 99900)})},
                    {mois(2024, 5, 0, 1, 30000, 0), mois(2024, 3, 1, 1, 10000, 4000)}},
        // A month holding only a returning patient's quote shows 0 new patients; months newest
        // first, across years.
        CasNouveaux{"patients qui reviennent",
                    {groupe(patient(1, u"A"_qs, u"a"_qs), {devis(1, le(2023, 12, 5), 1000, 1000), devis(2, le(2024, 2, 1), 2000)}),
                     groupe(patient(2, u"B"_qs, u"b"_qs), {devis(3, le(2023, 12, 28), 500)}),
                     groupe(patient(3, u"C"_qs, u"c"_qs), {devis(4, le(2024, 1, 15), 700, 700)})},
                    {mois(2024, 2, 0, 1, 2000, 0), mois(2024, 1, 1, 1, 700, 700), mois(2023, 12, 2, 2, 1500, 1000)}}),
    [](const ::testing::TestParamInfo<CasNouveaux>& i) { return "cas" + std::to_string(i.index); });

TEST(NouveauxPatients, LibelleDuMoisDansChaqueLangue) {
    const QDate mars(2024, 3, 1);
    EXPECT_EQ(libelleMoisAnnee(mars, u"fr"_qs), u"Mars 2024"_qs);
    EXPECT_EQ(libelleMoisAnnee(mars, u"en"_qs), u"March 2024"_qs);
    EXPECT_EQ(libelleMoisAnnee(mars, u"es"_qs), u"Marzo de 2024"_qs);
    EXPECT_EQ(libelleMoisAnnee(mars, u"it"_qs), u"Marzo 2024"_qs);
    EXPECT_EQ(libelleMoisAnnee(mars, u"pt"_qs), u"Março de 2024"_qs);
    EXPECT_EQ(libelleMoisAnnee(QDate(2023, 8, 1), u"fr"_qs), u"Août 2023"_qs);
}

// --- Birthdays ----------------------------------------------------------------------------------

TEST(Anniversaires, DuMoisParJourAvecLAgeAtteintCetteAnnee) {
    const QList<GroupePatient> groupes{
        groupe(patient(1, u"Après"_qs, u"a"_qs, le(1980, 3, 28))),   // later this month
        groupe(patient(2, u"Passé"_qs, u"b"_qs, le(1990, 3, 2))),    // passed this month
        groupe(patient(3, u"Février"_qs, u"c"_qs, le(2000, 2, 29))), // another month
        groupe(patient(4, u"Sans"_qs, u"d"_qs)),                     // no birth date
        groupe(patient(5, u"Même"_qs, u"e"_qs, le(2010, 3, 28))),    // same day as patient 1
        groupe(patient(6, u"Avril"_qs, u"f"_qs, le(1970, 4, 1))),
    };
    const auto liste = anniversairesDuMois(groupes, QDate(2024, 3, 15));
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(liste[0].patient.id, 2);
    EXPECT_EQ(liste[0].age, 34);
    // Born on the same day: both listed, in their delivered order.
    EXPECT_EQ(liste[1].patient.id, 1);
    EXPECT_EQ(liste[1].age, 44);
    EXPECT_EQ(liste[2].patient.id, 5);
    EXPECT_EQ(liste[2].age, 14);
}

TEST(Anniversaires, NeUnVingtNeufFevrierSeulementEnFevrier) {
    const QList<GroupePatient> groupes{groupe(patient(1, u"Bissextile"_qs, u"x"_qs, le(2000, 2, 29)))};
    for (int annee : {2023, 2024, 2025}) {
        EXPECT_EQ(anniversairesDuMois(groupes, QDate(annee, 2, 10)).size(), 1u) << annee;
        EXPECT_TRUE(anniversairesDuMois(groupes, QDate(annee, 3, 1)).empty()) << annee;
        EXPECT_TRUE(anniversairesDuMois(groupes, QDate(annee, 1, 31)).empty()) << annee;
    }
    EXPECT_EQ(anniversairesDuMois(groupes, QDate(2023, 2, 1)).front().age, 23);
}

TEST(Anniversaires, SousTitre) {
    const Anniversaire a{patient(1, u"N"_qs, u"P"_qs, le(1990, 3, 2)), 34};
    EXPECT_EQ(sousTitreAnniversaire(a, AppLocalizations(u"fr"_qs)), u"Né(e) le 02/03/1990 · 34 ans"_qs);
    EXPECT_EQ(sousTitreAnniversaire(a, AppLocalizations(u"en"_qs)), u"Born on 02/03/1990 · 34 years"_qs);
    const Anniversaire un{patient(1, u"N"_qs, u"P"_qs, le(2023, 3, 2)), 1};
    EXPECT_EQ(sousTitreAnniversaire(un, AppLocalizations(u"en"_qs)), u"Born on 02/03/2023 · 1 year"_qs);
}

// --- Incomplete records -------------------------------------------------------------------------

// 16 quotes in 2023 make it an anchor year; the years around it hold none.
QList<Devis> anneeAncre(qint64 premierId) {
    QList<Devis> d;
    for (int i = 0; i < 16; ++i) d << devis(premierId + i, le(2023, 1 + i % 12, 10));
    return d;
}

struct Attendu {
    qint64 patient;
    int genre;
    qint64 devis = 0;
};

std::vector<Attendu> resume(const std::vector<EntreeFiche>& entrees) {
    std::vector<Attendu> r;
    for (const auto& e : entrees) r.push_back({e.patient.id, e.genre(), e.devis ? e.devis->id : 0});
    return r;
}

bool operator==(const Attendu& a, const Attendu& b) { return a.patient == b.patient && a.genre == b.genre && a.devis == b.devis; }
void PrintTo(const Attendu& a, std::ostream* os) { *os << "{" << a.patient << "," << a.genre << "," << a.devis << "}"; }

struct CasFiches {
    const char* nom;
    CriteresFiches criteres;
    std::vector<Attendu> attendus;
};

QList<GroupePatient> groupesFiches() {
    QList<Devis> ancre = anneeAncre(100);
    ancre << devis(1, le(2010, 5, 1)) << devis(2, le(2031, 1, 1)) << devis(3, le(2009, 1, 1), 0, std::nullopt, true);
    return {
        // Delivered in the database's order (case-sensitive): "Zèbre" before "dupont" before "Éric".
        groupe(patient(10, u"Zèbre"_qs, u"a"_qs, le(1980, 1, 1), u"inconnue"_qs)),  // a text that names no source
        groupe(patient(11, u"dupont"_qs, u"b"_qs, std::nullopt, std::nullopt)),      // lacks both
        groupe(patient(12, u"Dupont"_qs, u"a"_qs, le(1970, 1, 1), std::nullopt), ancre),  // two flagged quotes
        groupe(patient(13, u"Éric"_qs, u"c"_qs, std::nullopt)),
    };
}

void PrintTo(const CasFiches& c, std::ostream* os) { *os << c.nom; }

class FichesIncompletes : public ::testing::TestWithParam<CasFiches> {};

TEST_P(FichesIncompletes, Entrees) {
    const CasFiches& c = GetParam();
    EXPECT_EQ(resume(entreesFichesIncompletes(groupesFiches(), c.criteres)), c.attendus) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FichesIncompletes,
    ::testing::Values(
        // "dupont a" < "dupont b" < "zèbre a" < "éric c"; for one patient: date of birth, source,
        // then its flagged quotes in input order (the validated 2009 quote is never flagged).
        CasFiches{"trois criteres", {true, true, true},
                  {{12, 1}, {12, 2, 1}, {12, 2, 2}, {11, 0}, {11, 1}, {13, 0}}},
        CasFiches{"date de naissance seule", {true, false, false}, {{11, 0}, {13, 0}}},
        CasFiches{"provenance seule", {false, true, false}, {{12, 1}, {11, 1}}},
        CasFiches{"dates seules", {false, false, true}, {{12, 2, 1}, {12, 2, 2}}},
        CasFiches{"aucun", {false, false, false}, {}}),
    [](const ::testing::TestParamInfo<CasFiches>& i) { return "cas" + std::to_string(i.index); });

TEST(FichesIncompletes, SansAnneeDePlusDeQuinzeDevisRienASignaler) {
    QList<Devis> d;
    for (int i = 0; i < 15; ++i) d << devis(i + 1, le(2023, 1, 1));
    d << devis(99, le(1901, 1, 1));
    const QList<GroupePatient> groupes{groupe(patient(1, u"A"_qs, u"a"_qs, le(1980, 1, 1)), d)};
    EXPECT_TRUE(entreesFichesIncompletes(groupes, {false, false, true}).empty());
}

// A re-delivery shares the blocks it did not rebuild, and what they hold is worked out once; a
// change in one block still moves what the others show: here a quote of 2024 makes 2025 part of
// the run of years, which clears a quote of another, shared block.
TEST(FichesIncompletes, ApresUneLivraisonCommeUneLectureComplete) {
    using Liste = ListePartagee<GroupePatient>;
    using test::bloc;
    const auto ancres = bloc({groupe(patient(1, u"Alpha"_qs, u"a"_qs, le(1980, 1, 1)), anneeAncre(100)),
                              groupe(patient(2, u"Bravo"_qs, u"b"_qs), {devis(1, le(2025, 3, 1))})});
    const auto autres = bloc({groupe(patient(3, u"Charlie"_qs, u"c"_qs, le(1980, 1, 1)), {devis(2, le(2022, 1, 1))}),
                              groupe(patient(4, u"Delta"_qs, u"d"_qs, le(1980, 1, 1), std::nullopt))});
    const auto modifie = bloc({groupe(patient(3, u"Charlie"_qs, u"c"_qs), {devis(2, le(2024, 1, 1))}),
                               groupe(patient(4, u"Delta"_qs, u"d"_qs, le(1980, 1, 1), std::nullopt))});
    const CriteresFiches tous{true, true, true};
    const Liste avant = Liste::depuisBlocs({ancres, autres});
    EXPECT_EQ(resume(entreesFichesIncompletes(avant, tous)), (std::vector<Attendu>{{2, 0}, {2, 2, 1}, {4, 1}}));
    const Liste apres = Liste::depuisBlocs({ancres, modifie});
    const std::vector<Attendu> attendus{{2, 0}, {3, 0}, {4, 1}};
    EXPECT_EQ(resume(entreesFichesIncompletes(apres, tous)), attendus);
    EXPECT_EQ(resume(entreesFichesIncompletes(Liste(apres.toList()), tous)), attendus);
    // And back: the shared block's quote is flagged again.
    EXPECT_EQ(resume(entreesFichesIncompletes(Liste::depuisBlocs({ancres, autres}), tous)),
              (std::vector<Attendu>{{2, 0}, {2, 2, 1}, {4, 1}}));
}

TEST(FichesIncompletes, CleEnMinusculesSansPliageDesAccents) {
    EntreeFiche e{patient(1, u"ÉLOI"_qs, u"Zoé"_qs), Manque::dateNaissance, {}};
    EXPECT_EQ(e.cle(), u"éloi zoé"_qs);
}

// --- Referred patients ----------------------------------------------------------------------------

TEST(RelanceAdresses, SousTitreEtNoms) {
    RelanceAdresse r;
    r.patient = patient(1, u"N"_qs, u"P"_qs);
    r.nomCorrespondant = u"Dr House"_qs;
    r.dateRdvCorrespondant = le(2024, 3, 2, 14);
    EXPECT_EQ(sousTitreRelance(r, AppLocalizations(u"en"_qs)),
              u"Specialist : Dr House · Specialist appt. : 02/03/2024 · Next appointment : —"_qs);
    r.nomCorrespondant.clear();
    r.dateRdvCorrespondant.reset();
    r.prochainRdv = le(2024, 4, 1);
    EXPECT_EQ(sousTitreRelance(r, AppLocalizations(u"en"_qs)),
              u"Specialist :  · Specialist appt. : — · Next appointment : 01/04/2024"_qs);

    Correspondant a{1, u"Alpha"_qs, {}};
    Correspondant b{7, u"Bêta"_qs, {}};
    const auto noms = nomsCorrespondants({a, b});
    EXPECT_EQ(noms.size(), 2);
    EXPECT_EQ(noms.value(7), u"Bêta"_qs);
    EXPECT_EQ(noms.value(3), QString());
}

}  // namespace
