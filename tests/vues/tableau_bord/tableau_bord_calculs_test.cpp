// What the dashboard draws, computed without widgets: the nice step and compact labels, the cards,
// the month chart's range and width, the rings, the acts, the multi-year synthesis (its run, its
// range, its dashed segment, its tooltips) and the patient sources.
#include "vues/outils_vues.h"

#include "donnees/outils_base.h"
#include "l10n/langue.h"
#include "services/format.h"
#include "services/pilotage.h"
#include "vues/tableau_bord/tableau_bord_calculs.h"

#include <cmath>

namespace {

using test::dateLocale;
// The static is built on the first call and shared by the whole file. Expected labels are read
// from the same object that is handed to the tested functions, so the tests don't depend on the
// wording of the translations.
const AppLocalizations& fr() {
    static const AppLocalizations l(QStringLiteral("fr"));
    return l;
}

// --- Nice step and compact labels ----------------------------------------------------------------

struct CasPas {
    const char* nom;
    double d, pas;
};
class Pas : public ::testing::TestWithParam<CasPas> {};
TEST_P(Pas, PasAgreable) { EXPECT_DOUBLE_EQ(pasAgreable(GetParam().d), GetParam().pas); }
// The expected steps are 1, 2 or 5 times a power of ten, rounded up: 1.5 gives 2, 4 gives 5, 7
// gives 10. A value already on a step keeps it (200 stays 200), and 0.3 is raised to 1. The inputs
// 3086.25, 200 and 9.75 are a quarter of the spans 12345, 800 and 39 used by the axis tests
// further down.
INSTANTIATE_TEST_SUITE_P(Cas, Pas,
                         ::testing::Values(CasPas{"sous 1 donne 1", 0.3, 1}, CasPas{"1 donne 1", 1, 1},
                                           CasPas{"1 5 donne 2", 1.5, 2}, CasPas{"2 donne 2", 2, 2},
                                           CasPas{"4 donne 5", 4, 5}, CasPas{"7 donne 10", 7, 10},
                                           CasPas{"10 donne 10", 10, 10}, CasPas{"3086 donne 5000", 3086.25, 5000},
                                           CasPas{"200 donne 200", 200, 200}, CasPas{"9 75 donne 10", 9.75, 10},
                                           CasPas{"60000 donne 100000", 60000, 100000}),
                         test_vues::ParNom{});

struct CasCompact {
    const char* nom;
    double euros;
    QString texte;
};
class Compact : public ::testing::TestWithParam<CasCompact> {};
TEST_P(Compact, LibelleCompact) { EXPECT_EQ(libelleCompact(GetParam().euros), GetParam().texte); }
// From 1000 euros upwards the label is in thousands with one decimal, kept even when it is zero
// (10000 gives 10,0k). 999 stays whole. The threshold looks at the magnitude, so -1500 is
// shortened too.
INSTANTIATE_TEST_SUITE_P(Cas, Compact,
                         ::testing::Values(CasCompact{"2500", 2500, u"2,5k"_qs}, CasCompact{"10000", 10000, u"10,0k"_qs},
                                           CasCompact{"750", 750, u"750"_qs}, CasCompact{"0", 0, u"0"_qs},
                                           CasCompact{"1000", 1000, u"1,0k"_qs}, CasCompact{"999", 999, u"999"_qs},
                                           CasCompact{"moins 1500", -1500, u"-1,5k"_qs}),
                         test_vues::ParNom{});

// --- Cards ---------------------------------------------------------------------------------------

TEST(Indicateurs, SansDevisEtMedianeDemiJour) {
    // With default statistics the counts, rates and amounts read zero, but the median delay reads
    // a dash: no delay is known, which differs from a delay of 0 days.
    std::vector<QString> valeurs;
    for (const Indicateur& i : indicateursTableau(StatsTableau{}, fr())) valeurs.push_back(i.valeur);
    EXPECT_EQ(valeurs, (std::vector<QString>{u"0"_qs, u"0 %"_qs, u"0\u00A0€"_qs, u"0\u00A0€"_qs, u"0 %"_qs, u"—"_qs}));

    StatsTableau s;
    s.nbDevis = 12;
    s.tauxAcceptation = 0.125;  // 12.5 % rounds half up
    // Amounts are in cents and shown as whole euros: 1234567 is 12345.67 and reads 12 346, while
    // 50 cents round up to 1 euro. The same half-up rule turns the 2.5 day median into 3.
    s.totalPropose = 1234567;
    s.totalAccepte = 50;
    s.tauxMontant = 1.2;  // above 1 when more was accepted than quoted
    s.delaiMedian = 2.5;
    const auto ind = indicateursTableau(s, fr());
    // An assertion that stops the test, because indexes 0 and 5 are read right after it.
    ASSERT_EQ(ind.size(), 6u);
    EXPECT_EQ(ind[0].libelle, fr().kpiNbDevis());
    EXPECT_EQ(ind[5].libelle, fr().kpiDelaiMoyen());
    valeurs.clear();
    for (const Indicateur& i : ind) valeurs.push_back(i.valeur);
    // The order of the cards is part of what is checked. The thousands are grouped with a narrow
    // no-break space (U+202F) and the euro sign follows a no-break space (U+00A0); an ordinary
    // space in either place would fail the comparison.
    EXPECT_EQ(valeurs, (std::vector<QString>{u"12"_qs, u"13 %"_qs, u"12\u202F346\u00A0€"_qs, u"1\u00A0€"_qs, u"120 %"_qs, u"3"_qs}));
}

// --- Amounts by month ----------------------------------------------------------------------------

struct CasLargeur {
    const char* nom;
    int mois, largeur;
};
class LargeurMois : public ::testing::TestWithParam<CasLargeur> {};
TEST_P(LargeurMois, SoixanteDouzeParMoisEntre220Et3600) {
    EXPECT_EQ(largeurGraphMois(GetParam().mois), GetParam().largeur);
}
// At 72 per month, 3 months would give 216 and are raised to 220, 4 give 288, 50 reach 3600
// exactly, and 60 would give 4320 but are held at 3600.
INSTANTIATE_TEST_SUITE_P(Cas, LargeurMois,
                         ::testing::Values(CasLargeur{"1 mois", 1, 220}, CasLargeur{"3 mois", 3, 220},
                                           CasLargeur{"4 mois", 4, 288}, CasLargeur{"50 mois", 50, 3600},
                                           CasLargeur{"60 mois", 60, 3600}),
                         test_vues::ParNom{});

// Builds one entry per pair, in cents, the quoted amount first and the accepted one second. Months
// follow each other from premier without gaps, so the default start in November 2023 makes a third
// entry fall in January 2024.
StatsTableau moisDe(std::vector<std::pair<qint64, qint64>> montants, QDate premier = QDate(2023, 11, 1)) {
    StatsTableau s;
    for (std::size_t i = 0; i < montants.size(); ++i)
        s.parMois.push_back({QDateTime(premier.addMonths(int(i)), QTime(0, 0)), montants[i].first, montants[i].second});
    return s;
}

struct CasMois {
    const char* nom;
    StatsTableau stats;
    AxeGraphique axe;
    std::vector<QString> libelles;
};
class ParMois : public ::testing::TestWithParam<CasMois> {};
TEST_P(ParMois, EchelleEtLibelles) {
    const DonneesParMois d = donneesParMois(GetParam().stats);
    // A month whose amounts are all zero still counts as data: the third case below has two such
    // months and must not be reported as empty.
    ASSERT_FALSE(d.vide);
    EXPECT_EQ(d.axe, GetParam().axe);
    EXPECT_EQ(d.libellesAxe, GetParam().libelles);
}
// The axis reads minimum, maximum, step. For 12345 euros, a quarter is 3086.25, the step becomes
// 5000 and the top is the next multiple, 15000. For 800 the step is 200 and the top stays at 800,
// with no extra headroom; here the accepted amount is the larger one, so both bars count towards
// the maximum. All zeros give 0 to 1, which keeps the range from being empty.
INSTANTIATE_TEST_SUITE_P(
    Cas, ParMois,
    ::testing::Values(CasMois{"12345 euros", moisDe({{1234500, 1000000}, {20000, 0}}), {0, 15000, 5000},
                              {u"0"_qs, u"5,0k"_qs, u"10,0k"_qs, u"15,0k"_qs}},
                      CasMois{"800 euros accepte", moisDe({{50000, 80000}}), {0, 800, 200},
                              {u"0"_qs, u"200"_qs, u"400"_qs, u"600"_qs, u"800"_qs}},
                      CasMois{"tout a zero", moisDe({{0, 0}, {0, 0}}), {0, 1, 1}, {u"0"_qs, u"1"_qs}}),
    test_vues::ParNom{});

TEST(ParMois, GroupesDansLOrdreEtMoisEcrits) {
    EXPECT_TRUE(donneesParMois(StatsTableau{}).vide);
    // The middle month is all zero and must keep its group and its label, otherwise the bars and
    // the months would no longer line up.
    const DonneesParMois d = donneesParMois(moisDe({{123456, 100000}, {0, 0}, {5000, 2500}}));
    ASSERT_EQ(d.groupes.size(), 3u);
    EXPECT_EQ(d.mois, (std::vector<QString>{u"11/23"_qs, u"12/23"_qs, u"01/24"_qs}));
    // Bars are in euros with their cents kept, unlike the rounded cards: 123456 cents give
    // 1234.56. The quoted bar comes first, then the accepted one.
    EXPECT_EQ(d.groupes[0], (GroupeBarres{{{1234.56, QColor(0xFF1E88E5)}, {1000, QColor(0xFF43A047)}}}));
    EXPECT_EQ(d.largeur, 220);
}

// --- Rings ---------------------------------------------------------------------------------------

std::vector<QString> titres(const std::vector<SectionAnneau>& s) {
    std::vector<QString> t;
    for (const auto& x : s) t.push_back(x.titre);
    return t;
}

TEST(Anneaux, StatutsDansLOrdreSansLesStatutsVides) {
    StatsTableau s;
    EXPECT_TRUE(sectionsStatuts(s).empty());
    // The accepted count is left at its default, so its section must be missing from the ring
    // while the other three keep their order.
    s.nbEnAttente = 3;
    s.nbPartiels = 2;
    s.nbRefuses = 1;
    const auto sections = sectionsStatuts(s);
    EXPECT_EQ(titres(sections), (std::vector<QString>{u"3"_qs, u"2"_qs, u"1"_qs}));
    EXPECT_EQ(sections[0].couleur, QColor(0xFFFB8C00));
    EXPECT_EQ(sections[1].couleur, QColor(0xFF1E88E5));
    EXPECT_EQ(sections[2].couleur, QColor(0xFFE53935));
    EXPECT_EQ(sections[0].taillePoliceTitre, 13);
    // The legend always lists the four statuses.
    EXPECT_EQ(legendeStatuts(fr()).size(), 4u);
    EXPECT_EQ(legendeStatuts(fr())[1], (EntreeLegende{QColor(0xFF43A047), fr().statutAccepte()}));
}

TEST(Anneaux, TauxParTrancheSurLesDevisRepondus) {
    StatsTableau s;
    // One entry per amount band. The rate is accepted over answered, not over quoted: the first
    // band has 5 quotes, 3 accepted and 1 declined, so 3 / 4 gives 75 % and the pending one is
    // left out. The third gives 1 / 3, shown as 33 %. Bands without an answer get no section.
    s.proposesParTranche = {5, 0, 3, 0};
    s.acceptesParTranche = {3, 0, 1, 0};
    s.refusesParTranche = {1, 0, 2, 0};
    const auto sections = sectionsTauxTranches(s);
    EXPECT_EQ(titres(sections), (std::vector<QString>{u"75 %"_qs, u"33 %"_qs}));
    EXPECT_DOUBLE_EQ(sections[0].valeur, 0.75);
    EXPECT_EQ(sections[1].couleur, QColor(0xFFFFB300));
    EXPECT_EQ(sections[0].taillePoliceTitre, 12);
    // This ring counts quotes, pending ones included, so the first band shows 5 here although only
    // 4 were answered.
    EXPECT_EQ(titres(sectionsMontants(s)), (std::vector<QString>{u"5"_qs, u"3"_qs}));
    // Only pending quotes: the rate ring has nothing to draw; a band all declined reads 0 %.
    StatsTableau attente;
    attente.proposesParTranche = {2, 0, 0, 0};
    EXPECT_TRUE(sectionsTauxTranches(attente).empty());
    // The fourth band has a declined quote but a quoted count of 0, which shows that the rate is
    // worked out from the answers alone.
    attente.refusesParTranche = {0, 0, 0, 1};
    EXPECT_EQ(titres(sectionsTauxTranches(attente)), std::vector<QString>{u"0 %"_qs});
    EXPECT_EQ(legendeTranches().size(), 4u);
    EXPECT_EQ(legendeTranches()[0].libelle, u"0–1000 €"_qs);
    EXPECT_EQ(legendeTranches()[3].libelle, u"> 5000 €"_qs);
}

TEST(Actes, DouzeAuPlusEtDeuxPourcentAuMoins) {
    StatsTableau s;
    s.parActe.push_back({u"Couronne"_qs, 100});
    // With the first and last entries this makes 15 acts, already in descending order; the first
    // 12 are kept, so the rare one is cut off.
    for (int i = 0; i < 13; ++i) s.parActe.push_back({QStringLiteral("Acte %1").arg(i), 50 - i});
    s.parActe.push_back({u"Rare"_qs, 1});
    const auto lignes = lignesActes(s);
    ASSERT_EQ(lignes.size(), 12u);
    EXPECT_EQ(lignes[0].libelle, u"Couronne"_qs);
    EXPECT_DOUBLE_EQ(lignes[0].part, 1.0);
    // Shares are relative to the largest count, not to the total: 50 against 100 gives 0.5.
    EXPECT_DOUBLE_EQ(lignes[1].part, 0.5);
    StatsTableau deux;
    // 1 out of 100 would be a bar of 0.01 and is raised to 0.02 so that it stays visible, while
    // its label keeps the true count. An act with a count of 0 gets no line at all, not even a
    // minimum bar.
    deux.parActe = {{u"Couronne"_qs, 100}, {u"Rare"_qs, 1}, {u"Jamais"_qs, 0}};
    const auto l2 = lignesActes(deux);
    ASSERT_EQ(l2.size(), 2u);
    EXPECT_DOUBLE_EQ(l2[1].part, 0.02);
    EXPECT_EQ(l2[1].valeur, u"1"_qs);
    EXPECT_TRUE(lignesActes(StatsTableau{}).empty());
}

// --- Multi-year synthesis ------------------------------------------------------------------------

struct DevisAn {
    int annee;
    qint64 montant;
    std::optional<qint64> accepte;  // none: pending; 0: declined
    // With 60 minutes and no cost, the hourly profitability equals the accepted amount in euros,
    // which keeps the expected values easy to work out. Tests override these by position, so the
    // order of the fields matters.
    qint64 temps = 60;
    qint64 cout = 0;
};

// Turns the short descriptions into full rows, with ids counting from 1 and the appointment on 10
// March of the year.
QList<LigneDevis> lignesDe(const std::vector<DevisAn>& d) {
    QList<LigneDevis> l;
    qint64 id = 0;
    for (const DevisAn& x : d) {
        LigneDevis ligne;
        ligne.devis.id = ++id;
        ligne.devis.dateRdv = dateLocale(x.annee, 3, 10);
        ligne.devis.montantDevis = x.montant;
        ligne.devis.montantAccepte = x.accepte;
        ligne.devis.tempsEstimeMin = x.temps;
        ligne.devis.coutElements = x.cout;
        // Tests that a value is present, not that it is above zero: a declined quote (0) gets an
        // answer date too, and a pending one gets none.
        if (x.accepte) ligne.devis.dateAccord = dateLocale(x.annee, 3, 20);
        l.append(ligne);
    }
    return l;
}

std::vector<int> annees(const DonneesSynthese& d) {
    std::vector<int> a;
    for (const auto& p : d.suite) a.push_back(p.annee);
    return a;
}

struct CasSuite {
    const char* nom;
    std::vector<int> anneesDevis;
    int anneeCourante;
    bool vide;
    std::vector<int> suite;
    int ignorees;
    bool courante;
};
class SuiteSynthese : public ::testing::TestWithParam<CasSuite> {};
TEST_P(SuiteSynthese, AnneesTraceesEtLaissees) {
    const CasSuite& c = GetParam();
    std::vector<DevisAn> d;
    for (int a : c.anneesDevis) d.push_back({a, 100000, 100000});
    const DonneesSynthese s = donneesSynthese(lignesDe(d), dateLocale(c.anneeCourante, 6, 15, 12, 0));
    EXPECT_EQ(s.vide, c.vide);
    // For an empty synthesis the rest isn't compared, so the last three fields of those cases are
    // placeholders.
    if (c.vide) return;
    EXPECT_EQ(annees(s), c.suite);
    EXPECT_EQ(s.anneesIgnorees, c.ignorees);
    EXPECT_EQ(s.courante, c.courante);
    // Three solid series, plus three dashed ones when the current year belongs to the run.
    EXPECT_EQ(s.series.size(), c.courante ? 6u : 3u);
}
// The run is the latest stretch of consecutive years up to the current one, and it needs at least
// two. A gap cuts it: with 2021, 2023 and 2024, the year 2021 is left out and counted as ignored.
// A future year is left out as well, so 2023 and 2025 seen from 2024 leave a single year and
// nothing to draw. The run may also end before the current year, as 2022 and 2023 do.
INSTANTIATE_TEST_SUITE_P(
    Cas, SuiteSynthese,
    ::testing::Values(CasSuite{"une seule annee", {2022, 2022}, 2024, true, {}, 0, false},
                      CasSuite{"2021 2023 2024 courante", {2021, 2023, 2024}, 2024, false, {2023, 2024}, 1, true},
                      CasSuite{"2022 2023 2026 sans 2024", {2022, 2023, 2026}, 2024, false, {2022, 2023}, 1, false},
                      CasSuite{"une annee puis le futur", {2023, 2025}, 2024, true, {}, 0, false},
                      CasSuite{"quatre annees suivies", {2020, 2021, 2022, 2023}, 2023, false, {2020, 2021, 2022, 2023}, 0,
                               true}),
    test_vues::ParNom{});

TEST(Synthese, DeuxAnneesDontLaCouranteSegmentPointille) {
    // The series come in a fixed order: revenue, profitability, acceptance rate, first solid (0 to
    // 2), then dashed (3 to 5).
    const auto lignes = lignesDe({{2022, 100000, 100000}, {2023, 100000, 100000}});
    const DonneesSynthese s = donneesSynthese(lignes, dateLocale(2023, 6, 15, 12, 0));
    ASSERT_FALSE(s.vide);
    ASSERT_EQ(s.series.size(), 6u);
    // Solid: the single dot of 2022; dashed: 2022 to 2023.
    EXPECT_EQ(s.series[0].points.size(), 1u);
    EXPECT_FALSE(s.series[0].pointillee);
    EXPECT_EQ(s.series[3].points.size(), 2u);
    EXPECT_TRUE(s.series[3].pointillee);
    EXPECT_EQ(s.series[3].couleur, QColor(0xFF43A047));
    EXPECT_EQ(s.series[4].couleur, QColor(0xFF8E24AA));
    EXPECT_EQ(s.series[5].couleur, QColor(0xFFFB8C00));
    // The current year's revenue is the projection of the whole year.
    const StatsPilotage p = calculerPilotage(lignes, dateLocale(2023, 6, 15, 12, 0), 0);
    EXPECT_EQ(s.suite[1].ca, p.projection);
    // Touching 2023 shows its values once, from the dashed series; 2022 once, from the solid ones.
    const auto bulle2023 = infobulleSynthese(s, {{3, 1}, {4, 1}, {5, 1}});
    ASSERT_EQ(bulle2023.size(), 3u);
    EXPECT_EQ(bulle2023[0].texte, formaterCentimesEntier(p.projection));
    // 2022 belongs to both the solid and the dashed series, so six touched points must come down
    // to three lines. They show real values, not the indices that are drawn.
    const auto bulle2022 = infobulleSynthese(s, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    EXPECT_EQ(bulle2022, (std::vector<LigneInfobulle>{{u"1\u202F000\u00A0€"_qs, QColor(0xFF43A047)},
                                                      {u"1000 €/h"_qs, QColor(0xFF8E24AA)},
                                                      {u"100 %"_qs, QColor(0xFFFB8C00)}}));
}

TEST(Synthese, PlageDeLExemple) {
    // Revenue 100, 120, 135 and rate 100, 96, 104 (in indices).
    const auto lignes = lignesDe({{2021, 100000, 100000}, {2021, 2500000, 0},
                                  {2022, 120000, 120000}, {2022, 3130000, 0},
                                  {2023, 135000, 135000}, {2023, 3240000, 0}});
    const DonneesSynthese s = donneesSynthese(lignes, dateLocale(2025, 2, 1));
    ASSERT_FALSE(s.vide);
    EXPECT_EQ(s.anneesIgnorees, 0);
    EXPECT_FALSE(s.courante);
    EXPECT_NEAR(s.series[2].points[1].y(), 96, 1e-9);
    EXPECT_NEAR(s.series[2].points[2].y(), 104, 1e-9);
    // The values run from 96 to 135, a span of 39; a quarter is 9.75, so the step is 10. The ends
    // are then rounded outwards to multiples of it, 90 and 140. The axis doesn't start at 0.
    EXPECT_EQ(s.axe, (AxeGraphique{90, 140, 10}));
}

TEST(Synthese, PremiereAnneeSansChiffreEtRentabiliteMasquee) {
    // 2021 without accepted revenue: the revenue index starts at 2022 (100) and 2021 sits at 0.
    std::vector<DevisAn> d{{2021, 100000, 0}, {2022, 100000, 100000}, {2023, 100000, 150000}};
    for (int i = 0; i < 7; ++i) d.push_back({2023, 1000, 1000});
    // 10 accepted quotes, 1 without working time: shown.
    d.push_back({2023, 1000, 1000, 0});
    DonneesSynthese s = donneesSynthese(lignesDe(d), dateLocale(2025, 1, 10));
    ASSERT_FALSE(s.vide);
    EXPECT_EQ(s.series[0].points, (std::vector<QPointF>{{0, 0}, {1, 100}, {2, 158}}));
    EXPECT_FALSE(s.rentaMasquee);
    EXPECT_EQ(legendeSynthese(false, fr()).size(), 3u);
    // 2 of 10: hidden, its series given empty, its legend entry gone.
    d.back().temps = 0;
    // Index 3 is the first quote added by the loop, after the three initial ones. Together with
    // the last quote it makes two accepted quotes without working time.
    d[3].temps = 0;
    s = donneesSynthese(lignesDe(d), dateLocale(2025, 1, 10));
    EXPECT_TRUE(s.rentaMasquee);
    // The empty series keeps its place, so the positions of the others don't shift when
    // profitability is hidden.
    ASSERT_EQ(s.series.size(), 3u);
    EXPECT_TRUE(s.series[1].points.empty());
    EXPECT_EQ(legendeSynthese(true, fr()), (std::vector<EntreeLegende>{{QColor(0xFF43A047), fr().catCA()},
                                                                       {QColor(0xFFFB8C00), fr().kpiTauxTransfo()}}));
}

TEST(Synthese, AnneeSansReponseNiTempsSansPoint) {
    // 2022: only pending quotes (no rate) and no accepted time (no profitability).
    const auto lignes = lignesDe({{2021, 100000, 100000}, {2022, 50000, std::nullopt}, {2023, 100000, 100000}});
    const DonneesSynthese s = donneesSynthese(lignes, dateLocale(2024, 5, 1));
    ASSERT_FALSE(s.vide);
    EXPECT_EQ(annees(s), (std::vector<int>{2021, 2022, 2023}));
    // The x of a point is the year's position in the run. 2022 keeps position 1 but has no point,
    // so x goes from 0 to 2 and the missing rate isn't drawn as 0.
    EXPECT_EQ(s.series[2].points, (std::vector<QPointF>{{0, 100}, {2, 100}}));
    EXPECT_EQ(s.series[1].points, (std::vector<QPointF>{{0, 100}, {2, 100}}));
    // Revenue still has a value for 2022, so its tooltip has one line. Position 5 lies beyond the
    // run and must give an empty list.
    EXPECT_EQ(infobulleSynthese(s, {{0, 1}}).size(), 1u);
    EXPECT_TRUE(infobulleSynthese(s, {{1, 5}}).empty());
    // A quote without an appointment never counts in the synthesis.
    QList<LigneDevis> avecSansDate = lignes;
    LigneDevis sansDate;
    // The amount is far larger than the others, so counting this row anywhere would change the
    // series and break the equality.
    sansDate.devis.montantDevis = 99999999;
    sansDate.devis.montantAccepte = 99999999;
    avecSansDate.append(sansDate);
    EXPECT_EQ(serieSynthese(avecSansDate, dateLocale(2024, 5, 1)), serieSynthese(lignes, dateLocale(2024, 5, 1)));
}

// --- Patient sources -----------------------------------------------------------------------------

TEST(Provenances, PartsEtBarresParChiffre) {
    StatsProvenance s;
    EXPECT_TRUE(donneesProvenance(s, fr()).vide);
    // Each row holds a source, a number of patients and a revenue in cents. An absent source
    // stands for patients whose source isn't recorded; it gets its own section, legend entry and
    // bar.
    s.lignes = {{Provenance::internet, 2, 0}, {std::nullopt, 1, 100000}, {Provenance::doctolib, 1, 1000}};
    s.nbPatients = 4;
    DonneesProvenance d = donneesProvenance(s, fr());
    ASSERT_FALSE(d.vide);
    EXPECT_EQ(titres(d.sections), (std::vector<QString>{u"50 %"_qs, u"25 %"_qs, u"25 %"_qs}));
    // The legend in the rows' order, the bars by revenue.
    EXPECT_EQ(d.legende[0], (EntreeLegende{QColor(0xFFFB8C00), fr().provenanceInternet()}));
    EXPECT_EQ(d.legende[1], (EntreeLegende{QColor(0xFFB0BEC5), fr().provenanceNonRenseignee()}));
    ASSERT_EQ(d.barres.size(), 3u);
    EXPECT_EQ(d.barres[0].libelle, fr().provenanceNonRenseignee());
    EXPECT_DOUBLE_EQ(d.barres[0].part, 1);
    // 1000 against 100000 is 0.01, raised to the 0.02 minimum. A revenue of 0 isn't raised: the
    // last bar stays listed with a share of 0.
    EXPECT_DOUBLE_EQ(d.barres[1].part, 0.02);  // 1 % of the largest
    EXPECT_EQ(d.barres[2].libelle, fr().provenanceInternet());
    EXPECT_DOUBLE_EQ(d.barres[2].part, 0);
    EXPECT_EQ(d.barres[2].valeur, u"0\u00A0€"_qs);

    // No source has any revenue, so there is no largest bar to divide by: the bars are flagged as
    // empty while the ring is still drawn. Each share is rounded on its own, so three times 33 %
    // adds up to 99.
    s.lignes = {{Provenance::internet, 1, 0}, {Provenance::doctolib, 1, 0}, {Provenance::autre, 1, 0}};
    s.nbPatients = 3;
    d = donneesProvenance(s, fr());
    EXPECT_EQ(titres(d.sections), (std::vector<QString>{u"33 %"_qs, u"33 %"_qs, u"33 %"_qs}));
    EXPECT_TRUE(d.barresVides);
    // The total of 3 patients set above still applies: 2 / 3 rounds to 67 % and 1 / 3 to 33 %.
    s.lignes = {{Provenance::siteWeb, 2, 0}, {Provenance::correspondant, 1, 0}};
    d = donneesProvenance(s, fr());
    EXPECT_EQ(titres(d.sections), (std::vector<QString>{u"67 %"_qs, u"33 %"_qs}));
    EXPECT_EQ(d.sections[0].couleur, QColor(0xFF00ACC1));
    EXPECT_EQ(couleurProvenance(Provenance::recommandation), QColor(0xFF43A047));
    EXPECT_EQ(couleurProvenance(Provenance::autre), QColor(0xFF6D4C41));
}

}  // namespace
