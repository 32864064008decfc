// The profitability tables' texts, comparison values and marks, without widgets.
#include "vues/outils_vues.h"
#include "vues/rentabilite/rentabilite_calculs.h"

#include <gtest/gtest.h>

namespace {

// One English catalogue built on first use and shared by the tests, independent of the active
// catalogue.
const AppLocalizations& en() {
    static const AppLocalizations c(QStringLiteral("en"));
    return c;
}

// The ending of every amount expected here: a no-break space, then the euro sign.
const QString e = QString(QChar(0x00A0)) + QStringLiteral("€");

// The arguments are the number of quotes, the minutes, the revenue and the cost, with both amounts
// in cents. The label comes last because most cases do not care about it.
LigneRenta rang(qint64 nb, qint64 minutes, qint64 ca, qint64 cout, QString libelle = QStringLiteral("A")) {
    return LigneRenta{std::move(libelle), nb, minutes, ca, cout};
}

struct CasTextes {
    std::string nom;
    LigneRenta ligne;
    std::array<QString, kColonnesRenta> attendus;
};
class TextesRenta : public ::testing::TestWithParam<CasTextes> {};
TEST_P(TextesRenta, Colonnes) { EXPECT_EQ(textesRenta(GetParam().ligne), GetParam().attendus); }

// In the first case 30000 - 6000 cents leave 240 euros, and over 1.5 hours that makes 160 an hour.
// Without quotes the row keeps its count of 0 and shows dashes elsewhere. With a quote but no
// minutes, only the hourly margin has no figure, as there is nothing to divide by.
INSTANTIATE_TEST_SUITE_P(
    Cas, TextesRenta,
    ::testing::Values(
        CasTextes{"90 minutes font 1.5 heure", rang(2, 90, 30000, 6000), {"A", "2", "1.5", "300" + e, "60" + e, "240" + e, "160" + e + "/h"}},
        CasTextes{"5 minutes font 0.1", rang(1, 5, 0, 0), {"A", "1", "0.1", "0" + e, "0" + e, "0" + e, "0" + e + "/h"}},
        CasTextes{"marge negative", rang(1, 60, 1000, 5000), {"A", "1", "1.0", "10" + e, "50" + e, "-40" + e, "-40" + e + "/h"}},
        CasTextes{"rang sans devis", rang(0, 0, 0, 0), {"A", "0", "-", "-", "-", "-", "-"}},
        CasTextes{"sans minutes pas de marge horaire", rang(1, 0, 1000, 0), {"A", "1", "0.0", "10" + e, "0" + e, "10" + e, QString(QChar(0x2014))}}),
    test_vues::ParNom{});

// The comparison values are the figures as displayed, not the exact ones, so two cells that look
// the same are never marked as different.
TEST(ValRenta, HeuresAuDixiemeEtRangVideSansValeur) {
    // 62 and 58 minutes both show 1.0 and compare as 1.0: a tie.
    EXPECT_EQ(valRenta(rang(1, 62, 0, 0))[2], 1.0);
    EXPECT_EQ(valRenta(rang(1, 58, 0, 0))[2], 1.0);
    EXPECT_EQ(valRenta(rang(1, 90, 0, 0))[2], 1.5);
    // Euros rounded halves away from zero: 150 cents are 2 euros, -150 are -2.
    EXPECT_EQ(valRenta(rang(1, 60, 150, 0))[3], 2.0);
    // The margin is 0 - 150 cents, and -1.5 euros rounds away from zero to -2.
    EXPECT_EQ(valRenta(rang(1, 60, 0, 150))[5], -2.0);
    // A row without quotes has no value at all, not even for the count that its text shows as 0,
    // so it can be neither a highest nor a lowest.
    for (const auto& v : valRenta(rang(0, 0, 0, 0))) EXPECT_FALSE(v.has_value());
    EXPECT_FALSE(valRenta(rang(1, 0, 10, 0))[6].has_value());
    EXPECT_FALSE(valRenta(rang(1, 60, 10, 0))[0].has_value());
}

// Marks of one column (the quote count, column 1) for rows with these counts, optional.
struct CasMarques {
    std::string nom;
    std::vector<std::optional<double>> colonne;
    // The maximum comes first in the pair, as the loading code in the test expects. Without a
    // pair, only the table's own extremes can be marked.
    std::optional<std::pair<double, double>> globales;  // (max, min) of the wider range
    std::vector<Marque> attendues;
};
class MarquesRenta : public ::testing::TestWithParam<CasMarques> {};

TEST_P(MarquesRenta, Colonne) {
    const CasMarques& cas = GetParam();
    std::vector<ValeursRenta> valeurs;
    for (const auto& v : cas.colonne) {
        ValeursRenta r;
        // Only the count is filled; the other columns stay without a value, and the label column
        // is checked to carry no mark.
        r[1] = v;
        valeurs.push_back(r);
    }
    std::optional<BornesRenta> globales;
    if (cas.globales) {
        globales = BornesRenta{};
        globales->max[1] = cas.globales->first;
        globales->min[1] = cas.globales->second;
    }
    const auto marques = marquesRenta(valeurs, globales);
    std::vector<Marque> vues;
    for (const auto& m : marques) {
        vues.push_back(m[1]);
        EXPECT_EQ(m[0], Marque::aucune);
    }
    EXPECT_EQ(vues, cas.attendues);
}

// Short names for the tables below: G and R are the highest and lowest of the wider range, V and O
// those of the table, N no mark.
constexpr auto G = Marque::hautGlobal, R = Marque::basGlobal, V = Marque::hautLocal, O = Marque::basLocal,
               N = Marque::aucune;
// The wider range has priority. With 9, 4, 2, 1 and a range of 9 to 1, both ends get its marks and
// 4 and 2 get none. With 8, 4, 2 and the same range, no value reaches an end, so the table's own
// extremes are marked. A range whose ends are equal is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cas, MarquesRenta,
    ::testing::Values(
        CasMarques{"valeurs toutes egales", {3.0, 3.0, 3.0}, std::nullopt, {N, N, N}},
        CasMarques{"une seule valeur", {3.0}, std::nullopt, {N}},
        CasMarques{"deux au plus haut tous deux verts", {5.0, 2.0, 5.0, 3.0}, std::nullopt, {V, O, V, N}},
        CasMarques{"valeur absente ignoree", {std::nullopt, 2.0, 4.0}, std::nullopt, {N, O, V}},
        CasMarques{"negatif le plus bas", {-3.0, 0.0, 2.0}, std::nullopt, {O, N, V}},
        CasMarques{"plage large d abord puis celle du tableau", {9.0, 4.0, 2.0, 1.0}, std::make_pair(9.0, 1.0), {G, N, N, R}},
        CasMarques{"hors de la plage large les extremes du tableau en texte", {8.0, 4.0, 2.0}, std::make_pair(9.0, 1.0), {V, N, O}},
        CasMarques{"plage large egale ignoree", {4.0, 2.0}, std::make_pair(3.0, 3.0), {V, O}},
        CasMarques{"une annee seule: ses extremes sont ceux de toutes les annees", {4.0, 2.0, 3.0}, std::make_pair(4.0, 2.0), {G, R, N}}),
    test_vues::ParNom{});

// The bounds run over the rows of both years: the 7 quotes and the 600 minutes, or 10 hours, come
// from 2023, while the lowest margin, 500 - 900 cents or -4 euros, comes from 2024.
TEST(BornesGlobales, SurToutesLesAnneesSansLaColonneLibelle) {
    const std::vector<AnneeRenta> annees = {{2024, {rang(2, 60, 1000, 0), rang(1, 30, 500, 900)}}, {2023, {rang(7, 600, 0, 0)}}};
    const BornesRenta b = bornesGlobales(annees);
    EXPECT_FALSE(b.max[0].has_value());
    EXPECT_EQ(b.max[1], 7.0);
    EXPECT_EQ(b.min[1], 1.0);
    EXPECT_EQ(b.max[2], 10.0);
    EXPECT_EQ(b.min[5], -4.0);
}

// The mark decides which scope is named. A local mark uses the first scope given, or "in the
// table" without one; a global mark here names all years even though a local scope is given.
// Column 2 is called "Time", without its unit.
TEST(InfobulleRenta, TitreSansUniteEtPorteesParDefaut) {
    EXPECT_EQ(infobulleRenta(en(), 2, Marque::hautLocal, std::nullopt, std::nullopt),
              en().tipExtreme(QStringLiteral("Time"), en().tipPlusEleve(), en().tipDansTableau()));
    EXPECT_EQ(infobulleRenta(en(), 5, Marque::basGlobal, en().tipPourAnnee(2024), std::nullopt),
              en().tipExtreme(en().colMarge(), en().tipPlusBas(), en().tipToutesAnnees()));
    EXPECT_EQ(infobulleRenta(en(), 5, Marque::basLocal, en().tipPourAnnee(2024), en().tipToutesAnnees()),
              en().tipExtreme(en().colMarge(), en().tipPlusBas(), en().tipPourAnnee(2024)));
    EXPECT_TRUE(infobulleRenta(en(), 1, Marque::aucune, std::nullopt, std::nullopt).isEmpty());
}

// Numbers the totals from January on and gives every month the same number of years, the divisor
// of its average.
std::vector<StatMoisCalendaire> mois(const std::vector<qint64>& totaux, int nbAnnees) {
    std::vector<StatMoisCalendaire> s;
    for (int m = 1; m <= int(totaux.size()); ++m) s.push_back({m, totaux[std::size_t(m - 1)], nbAnnees});
    return s;
}

struct CasMeilleursMois {
    std::string nom;
    std::vector<qint64> totaux;  // twelve months
    int nbAnnees;
    std::vector<Marque> total;   // expected marks of the total cells
    std::vector<Marque> moyenne;
};
class MeilleursMois : public ::testing::TestWithParam<CasMeilleursMois> {};

TEST_P(MeilleursMois, Marques) {
    const auto lignes = lignesMoisRentables(mois(GetParam().totaux, GetParam().nbAnnees), QStringLiteral("en"));
    ASSERT_EQ(lignes.size(), 12u);
    // Totals and averages are marked separately, so their marks are collected in two lists.
    std::vector<Marque> t, m;
    for (const auto& l : lignes) {
        t.push_back(l.marqueTotal);
        m.push_back(l.marqueMoyenne);
        if (l.sansActivite) {
            EXPECT_EQ(l.total, QStringLiteral("-"));
            EXPECT_EQ(l.moyenne, QStringLiteral("-"));
        }
    }
    EXPECT_EQ(t, GetParam().total);
    EXPECT_EQ(m, GetParam().moyenne);
}

// Months without activity take no part: with 500 and 900 alone, 500 is the lowest, not the zeros.
// A single active month is both highest and lowest and gets no mark.
INSTANTIATE_TEST_SUITE_P(
    Cas, MeilleursMois,
    ::testing::Values(
        CasMeilleursMois{"mois inactifs hors des extremes",
                         {0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 900, 0}, 1,
                         {N, O, N, N, N, N, N, N, N, N, V, N}, {N, O, N, N, N, N, N, N, N, N, V, N}},
        CasMeilleursMois{"un seul mois actif", {0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0}, 2,
                         std::vector<Marque>(12, N), std::vector<Marque>(12, N)},
        CasMeilleursMois{"egalite au plus haut et total negatif le plus bas",
                         {300, 300, -100, 200, 0, 0, 0, 0, 0, 0, 0, 0}, 1,
                         {V, V, O, N, N, N, N, N, N, N, N, N}, {V, V, O, N, N, N, N, N, N, N, N, N}},
        // Averages over 4 years: 100/4 and 101/4 both round to 25 cents: a tie on the average only.
        CasMeilleursMois{"moyennes egales apres arrondi", {100, 101, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4,
                         {N, V, O, N, N, N, N, N, N, N, N, N}, {V, V, O, N, N, N, N, N, N, N, N, N}}),
    test_vues::ParNom{});

// January has 300000 cents, so 3000 euros in total and 1500 a year over two years. French groups
// thousands with a narrow no-break space, unlike the wider one before the euro sign.
TEST(MeilleursMois, NomsEtMoyennesEnEuros) {
    auto totaux = std::vector<qint64>(12, 0);
    totaux[0] = 300000;
    totaux[1] = 100000;
    const auto lignes = lignesMoisRentables(mois(totaux, 2), QStringLiteral("fr"));
    EXPECT_EQ(lignes[0].nom, QStringLiteral("Janvier"));
    EXPECT_EQ(lignes[0].total, QStringLiteral("3") + QChar(0x202F) + QStringLiteral("000") + e);
    EXPECT_EQ(lignes[0].moyenne, QStringLiteral("1") + QChar(0x202F) + QStringLiteral("500") + e);
    EXPECT_TRUE(lignesMoisRentables({}, QStringLiteral("fr")).empty());
}

// Two of the six tables are hidden; the other four keep their display order, whatever the order of
// the hidden ones.
TEST(TableauxVisibles, DansLOrdreSansLesMasques) {
    EXPECT_EQ(tableauxVisibles({TableauRenta::mois, TableauRenta::montant}),
              (QList<TableauRenta>{TableauRenta::analyseMois, TableauRenta::acte, TableauRenta::age, TableauRenta::tempsActe}));
    EXPECT_EQ(tableauxVisibles({}).size(), 6);
}

}  // namespace
