// The recap's lines and their colours, without widgets.
#include "services/lignes_test.h"
#include "vues/outils_vues.h"
#include "vues/recap/recap_calculs.h"

#include <gtest/gtest.h>

namespace {

using test::le;

// Built at the first call and then shared. It gives the titles and totals; month names follow the
// language code passed separately to construireRecap.
const AppLocalizations& en() {
    static const AppLocalizations c(QStringLiteral("en"));
    return c;
}

// A quote of one month: quoted amount, accepted amount (none: pending), cost and minutes.
Devis devis(int annee, int mois, qint64 montant, std::optional<qint64> accepte, qint64 cout = 0, qint64 minutes = 0) {
    Devis d;
    // The day is fixed because lines are grouped by month: two quotes with the same year and month
    // fall on one line.
    d.dateRdv = le(annee, mois, 10);
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    d.coutElements = cout;
    d.tempsEstimeMin = minutes;
    return d;
}

// "2024-3:g" marks the line of March 2024 in the column under test: g/r highlighted green/red
// (all years), v/o green/red text (its year), nothing else marked.
struct CasColoration {
    std::string nom;
    QList<Devis> devis;
    // Index into the recap's columns: 2 is the quoted amount, 5 the accepted percentage, 7 the
    // margin, 8 the margin per hour. A month without a quoted amount has no value in 5, and one
    // without minutes none in 8, so neither can be an extreme there.
    int colonne;
    // A month left out of the map is expected to carry no mark, so each case also checks that
    // nothing else is coloured.
    std::map<std::pair<int, int>, Marque> attendu;  // (year, month) -> mark
};

class ColorationRecap : public ::testing::TestWithParam<CasColoration> {};

TEST_P(ColorationRecap, MarqueLesMoisAttendus) {
    const CasColoration& cas = GetParam();
    const auto lignes = construireRecap(en(), QStringLiteral("en"), test::lignes(cas.devis));
    const auto marques = colorationsRecap(lignes);
    // Marks and lines are read by the same index below, so a difference in size must stop the test
    // here.
    ASSERT_EQ(marques.size(), lignes.size());
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const auto it = cas.attendu.find({lignes[i].annee, lignes[i].mois});
        // The type is tested as well as the key, so that a total can't take the mark expected of a
        // month.
        const Marque voulu = lignes[i].type == TypeLigneRecap::mois && it != cas.attendu.end() ? it->second : Marque::aucune;
        EXPECT_EQ(marques[i][std::size_t(cas.colonne)], voulu)
            << lignes[i].libelle.toStdString() << " " << lignes[i].annee << " colonne " << cas.colonne;
        // Totals and years are never coloured, in any column.
        if (lignes[i].type != TypeLigneRecap::mois) {
            for (Marque m : marques[i]) EXPECT_EQ(m, Marque::aucune);
        }
    }
}

// A month has one mark per column, and the mark for all years wins over the one for its year. In
// the second case January 2024 is the lowest of both 2024 and all years: it gets R, and 2024 has
// no O.
constexpr auto G = Marque::hautGlobal, R = Marque::basGlobal, V = Marque::hautLocal, O = Marque::basLocal;

// Ties are settled differently by scope. April 2023 and February 2024 both hold 900: the later one
// gets G, the other falls back to V. January and February 2024, equal at 300 within their year,
// both get V. A year with a single month gets no mark of its own. In the margin case, the accepted
// amount less the cost gives -4000, 1000 and -2000: the first is R, the second G and the third, in
// between, stays plain.
INSTANTIATE_TEST_SUITE_P(
    Cas, ColorationRecap,
    ::testing::Values(
        CasColoration{"un seul mois ne colore rien", {devis(2024, 3, 1000, 1000), devis(2024, 3, 500, std::nullopt)}, 2, {}},
        CasColoration{"extremes de toutes les annees surlignes, ceux de l annee en texte",
                      {devis(2024, 1, 10000, 0), devis(2024, 2, 30000, 0), devis(2024, 3, 20000, 0),
                       devis(2023, 5, 50000, 0), devis(2023, 6, 40000, 0)},
                      2,
                      {{{2023, 5}, G}, {{2024, 1}, R}, {{2024, 2}, V}, {{2023, 6}, O}}},
        CasColoration{"egalite au plus haut: le plus recent surligne, l ancien vert dans son annee",
                      {devis(2023, 4, 900, 0), devis(2023, 5, 100, 0), devis(2024, 2, 900, 0), devis(2024, 3, 500, 0)},
                      2,
                      {{{2024, 2}, G}, {{2023, 4}, V}, {{2023, 5}, R}, {{2024, 3}, O}}},
        CasColoration{"egalite dans l annee: chaque mois egal colore",
                      {devis(2024, 1, 300, 0), devis(2024, 2, 300, 0), devis(2024, 3, 100, 0), devis(2024, 4, 200, 0),
                       devis(2023, 1, 1000, 0), devis(2023, 2, 20, 0)},
                      2,
                      {{{2023, 1}, G}, {{2023, 2}, R}, {{2024, 1}, V}, {{2024, 2}, V}, {{2024, 3}, O}}},
        CasColoration{"une annee d un seul mois: seuls les surlignages de toutes les annees",
                      {devis(2024, 1, 300, 0), devis(2024, 2, 200, 0), devis(2024, 3, 100, 0), devis(2023, 7, 400, 0)},
                      2,
                      {{{2023, 7}, G}, {{2024, 3}, R}, {{2024, 1}, V}}},
        CasColoration{"marges negatives: la plus basse en rouge",
                      {devis(2024, 1, 1000, 1000, 5000, 60), devis(2024, 2, 1000, 1000, 0, 60), devis(2024, 3, 1000, 1000, 3000, 60)},
                      7,
                      {{{2024, 2}, G}, {{2024, 1}, R}, {{2024, 3}, Marque::aucune}}},
        CasColoration{"sans montant propose le pourcentage ne compte pas",
                      {devis(2024, 1, 0, 0), devis(2024, 2, 1000, 500), devis(2024, 3, 1000, 1000)},
                      5,
                      {{{2024, 3}, G}, {{2024, 2}, R}}},
        CasColoration{"sans minutes la marge horaire ne compte pas",
                      {devis(2024, 1, 1000, std::nullopt), devis(2024, 2, 1000, 1000, 0, 60), devis(2024, 3, 1000, 3000, 0, 60)},
                      8,
                      {{{2024, 3}, G}, {{2024, 2}, R}}}),
    test_vues::ParNom{});

TEST(LignesRecap, TotalAnneesEtMoisDansLOrdreSansLesDevisNonDates) {
    // Made with a date and then stripped of it. Its large amount would show in the grand total if
    // it were counted.
    Devis sansDate = devis(2024, 1, 99999, 99999);
    sansDate.dateRdv.reset();
    // French month names with the English catalogue: the expected labels mix both, which shows
    // that the two arguments are used independently.
    const auto lignes = construireRecap(en(), QStringLiteral("fr"),
                                        test::lignes({devis(2023, 12, 1000, 0), devis(2024, 1, 2000, 2000),
                                                      devis(2024, 3, 3000, std::nullopt), sansDate}));
    std::vector<std::pair<QString, TypeLigneRecap>> vus;
    for (const LigneRecap& l : lignes) vus.push_back({l.libelle, l.type});
    // The most recent year and month come first. February 2024 has no quote and therefore no line.
    const std::vector<std::pair<QString, TypeLigneRecap>> attendus = {
        {en().totalGeneral(), TypeLigneRecap::general}, {en().totalAnnee(2024), TypeLigneRecap::annee},
        {QStringLiteral("Mars"), TypeLigneRecap::mois},  {QStringLiteral("Janvier"), TypeLigneRecap::mois},
        {en().totalAnnee(2023), TypeLigneRecap::annee}, {QStringLiteral("Décembre"), TypeLigneRecap::mois}};
    EXPECT_EQ(vus, attendus);
    EXPECT_EQ(lignes[0].total.nbDevis, 3);
    // 1000 + 2000 + 3000, pending quote included; the 99999 of the undated one is left out.
    EXPECT_EQ(lignes[0].total.propose, 6000);
}

// With no dated quote the list is wholly empty: there is not even a grand total at zero.
TEST(LignesRecap, SansDevisDateAucuneLigne) {
    Devis d = devis(2024, 1, 1000, 1000);
    d.dateRdv.reset();
    EXPECT_TRUE(construireRecap(en(), QStringLiteral("en"), test::lignes({d})).empty());
}

struct CasTextes {
    std::string nom;
    // Filled by position in the cases below: number of quotes, quoted, accepted, pending, cost,
    // minutes. Changing the order of the fields in TotalRecap would shift the figures without a
    // compile error, as they are all numbers.
    TotalRecap total;
    std::array<QString, kColonnesRecap> attendus;
};

class TextesRecap : public ::testing::TestWithParam<CasTextes> {};

TEST_P(TextesRecap, Colonnes) {
    const LigneRecap l{QStringLiteral("X"), GetParam().total, TypeLigneRecap::mois, 2024, 1};
    EXPECT_EQ(textesRecap(l), GetParam().attendus);
}

// A no-break space before the euro sign; thousands are separated by the narrow one, U+202F. Both
// look like a plain space in a failure message.
const QString e = QString(QChar(0x00A0)) + QStringLiteral("€");
// The first case has a margin of 100000 - 20000 = 80000 cents, shown as 800 €, and over 90 minutes
// 533 €/h. In the second, 1 of 2000 is 0.05 %, shown as 0.1 %. Zero quoted gives dashes for both
// percentages, and zero minutes a dash for the hourly margin, instead of a division by zero. A
// loss keeps its sign: -150 € in 30 minutes is -300 €/h.
INSTANTIATE_TEST_SUITE_P(
    Cas, TextesRecap,
    ::testing::Values(
        // 1 of 3 is 33.3 %, 2 of 3 is 66.7 %: one decimal, a point, halves away from zero.
        CasTextes{"pourcentages a une decimale",
                  {3, 300000, 100000, 200000, 20000, 90},
                  {"X", "3", QString("3") + QChar(0x202F) + "000" + e, "1" + QString(QChar(0x202F)) + "000" + e,
                   "2" + QString(QChar(0x202F)) + "000" + e, "33.3 %", "66.7 %", "800" + e, "533" + e + "/h"}},
        CasTextes{"moitie arrondie loin de zero", {1, 2000, 1, 0, 0, 0}, {"X", "1", "20" + e, "0" + e, "0" + e, "0.1 %", "0.0 %", "0" + e, QString(QChar(0x2014))}},
        CasTextes{"rien de propose", {1, 0, 0, 0, 0, 0}, {"X", "1", "0" + e, "0" + e, "0" + e, QString(QChar(0x2014)) , QString(QChar(0x2014)), "0" + e, QString(QChar(0x2014))}},
        CasTextes{"marge negative", {1, 10000, 10000, 0, 25000, 30}, {"X", "1", "100" + e, "100" + e, "0" + e, "100.0 %", "0.0 %", "-150" + e, "-300" + e + "/h"}}),
    test_vues::ParNom{});

TEST(InfobulleRecap, NommeLaColonneSansUniteLExtremeEtLaPortee) {
    // The total is left empty, since the tooltip depends on the column, the mark and the year, not
    // on the figures.
    const LigneRecap l{QStringLiteral("March"), {}, TypeLigneRecap::mois, 2024, 3};
    EXPECT_EQ(infobulleRecap(en(), l, 2, Marque::hautGlobal),
              en().tipExtremeMensuel(sansUnite(en().colEmis()), en().tipPlusEleve(), en().tipToutesAnnees()));
    // A mark for the year names that year, where a mark for all years says so instead.
    EXPECT_EQ(infobulleRecap(en(), l, 8, Marque::basLocal),
              en().tipExtremeMensuel(QStringLiteral("Profit/h"), en().tipPlusBas(), en().tipPourAnnee(2024)));
    EXPECT_FALSE(nomColonneRecap(en(), 2).contains(QStringLiteral("(")));
    EXPECT_TRUE(infobulleRecap(en(), l, 3, Marque::aucune).isEmpty());
}

}  // namespace
