// The steering screen's sentences as functions of the figures: the four comments, the objective
// analysis with its verdict, and the lever plans, in English and French, at the edges that decide
// between wordings.
#include "vues/outils_vues.h"

#include "services/format.h"
#include "vues/pilotage/pilotage_calculs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// Runs the sentence functions over tables of cases: a case pairs a callable that runs the function
// under test with one that builds the expected wording, and a parameterized test feeds both the
// same AppLocalizations, in English then in French. Text and variant are compared, and for lists
// of lines the kind too, so a case pins the chosen sentence and its numbers. Builders of
// SimulationObjectif and StatsPilotage supply round figures that the cases alter. This printer
// stays outside the unnamed namespace because googletest finds PrintTo by argument-dependent
// lookup, in the namespace of QString.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Genre = LigneAnalyse::Genre;
using L = AppLocalizations;

// Locale codes the parameterized tests loop over. A failure message carries the code, which tells
// a wrong translation key in one language from a wrong choice of sentence in both.
const std::vector<const char*> kDeuxLangues{"en", "fr"};

// Expected amounts go through the program's own formatter, which takes cents and no language. The
// cases therefore check which amount a sentence carries, not how an amount is written, and the
// same string is expected in both languages.
QString eur(qint64 centimes) { return formaterCentimesEntier(centimes); }

// --- Comments ----------------------------------------------------------------------------------

struct CasPhrase {
    // Labels the case for the suite's name generator; the test body does not read it. Googletest
    // needs distinct test names within a suite, so two cases must not end up with the same label.
    std::string nom;
    // Runs the function under test. It takes the localizations as a parameter so that one case
    // serves both languages.
    std::function<Phrase(const L&)> calcul;
    // Builds the expected sentence from the same localizations as calcul, by calling the exact
    // wording method. A callable is needed here, since a stored string would fit one language
    // only.
    std::function<QString(const L&)> attendu;
    // Zero-based index of the wording inside its band, while the method names count from one:
    // comObjRetard1 goes with 0 and comObjAvance2 with 1. Change both together when a case moves
    // to another wording.
    int variante;
};

class Commentaires : public ::testing::TestWithParam<CasPhrase> {};

// The text alone would not prove the variant, which is a separate member of Phrase, so both are
// checked. EXPECT rather than ASSERT lets the second language run even when the first one fails.
TEST_P(Commentaires, BandeEtFormulation) {
    const CasPhrase& c = GetParam();
    for (const char* code : kDeuxLangues) {
        const L l{QString::fromLatin1(code)};
        const Phrase p = c.calcul(l);
        EXPECT_EQ(p.texte, c.attendu(l)) << code;
        EXPECT_EQ(p.variante, c.variante) << code;
    }
}

// The objective and margin variants follow (31 a + 7 b) mod 3, which reduces to (a + b) mod 3: 56
// and 50 give 106, hence 1. Projection seeds divide by 1000 toward zero first: 500000 and -1999
// give 500 - 7 = 493, hence 1, where rounding down to -2 would give 486 and 0. A negative seed
// counts by its magnitude: 100 - 14000 = -13900 gives 1. Changing a figure in a case can therefore
// change its wording even when its band stays the same.
INSTANTIATE_TEST_SUITE_P(
    Pilotage, Commentaires,
    ::testing::Values(
        // Objective progress: seed 31 a + 7 b.
        CasPhrase{"objectif 40 contre 50 : en retard, premiere formulation",
                  [](const L& l) { return comObjectif(l, 40, 50, false, false); },
                  [](const L& l) { return l.comObjRetard1(40, 50); }, 0},
        CasPhrase{"objectif a - b = 5 : en avance", [](const L& l) { return comObjectif(l, 55, 50, false, false); },
                  [](const L& l) { return l.comObjAvance1(55, 50); }, 0},
        CasPhrase{"objectif a - b = 6 : en avance, deuxieme formulation",
                  [](const L& l) { return comObjectif(l, 56, 50, false, false); },
                  [](const L& l) { return l.comObjAvance2(56, 50); }, 1},
        CasPhrase{"objectif a - b = -4 : au rythme", [](const L& l) { return comObjectif(l, 47, 51, false, false); },
                  [](const L& l) { return l.comObjRythme3(47, 51); }, 2},
        CasPhrase{"objectif a - b = -5 : en retard", [](const L& l) { return comObjectif(l, 45, 50, false, false); },
                  [](const L& l) { return l.comObjRetard3(45, 50); }, 2},
        CasPhrase{"objectif 1er janvier : annee a 0 pour cent", [](const L& l) { return comObjectif(l, 3, 0, false, false); },
                  [](const L& l) { return l.comObjRythme1(3, 0); }, 0},
        CasPhrase{"objectif 31 decembre atteint", [](const L& l) { return comObjectif(l, 104, 100, false, false); },
                  [](const L& l) { return l.comObjRythme1(104, 100); }, 0},
        CasPhrase{"objectif tres exigeant l emporte sur l avance", [](const L& l) { return comObjectif(l, 90, 50, false, true); },
                  [](const L& l) { return l.comObjExigeant3(90, 50); }, 2},
        CasPhrase{"objectif hors d atteinte l emporte sur tres exigeant",
                  [](const L& l) { return comObjectif(l, 90, 50, true, true); },
                  [](const L& l) { return l.comObjHorsDatteinte3(90, 50); }, 2},
        // Margin: no out-of-reach band.
        CasPhrase{"marge en avance", [](const L& l) { return comMarge(l, 60, 50, false); },
                  [](const L& l) { return l.comMargeAvance3(60, 50); }, 2},
        CasPhrase{"marge au rythme a -4", [](const L& l) { return comMarge(l, 46, 50, false); },
                  [](const L& l) { return l.comMargeRythme1(46, 50); }, 0},
        CasPhrase{"marge en retard", [](const L& l) { return comMarge(l, 40, 50, false); },
                  [](const L& l) { return l.comMargeRetard1(40, 50); }, 0},
        CasPhrase{"marge tres exigeante l emporte sur tout", [](const L& l) { return comMarge(l, 90, 50, true); },
                  [](const L& l) { return l.comMargeExigeant3(90, 50); }, 2},
        // Projection: seed projection ~/ 1000 + 7 (ecart ~/ 1000), the gap with its sign.
        CasPhrase{"prevision sous l objectif, graine negative",
                  [](const L& l) { return comPrevision(l, 100000, -2000000, 2100000, false, false); },
                  [](const L& l) { return l.comPrevSous2(eur(100000), eur(2000000)); }, 1},
        CasPhrase{"prevision -1999 centimes : troncature vers zero",
                  [](const L& l) { return comPrevision(l, 500000, -1999, 501999, false, false); },
                  [](const L& l) { return l.comPrevNiveau2(); }, 1},
        CasPhrase{"prevision ecart 5 pour cent juste : au-dessus",
                  [](const L& l) { return comPrevision(l, 10500000, 500000, 10000000, false, false); },
                  [](const L& l) { return l.comPrevDepasse3(eur(500000)); }, 2},
        CasPhrase{"prevision un centime sous 5 pour cent : au niveau",
                  [](const L& l) { return comPrevision(l, 10499999, 499999, 10000000, false, false); },
                  [](const L& l) { return l.comPrevNiveau1(eur(10499999)); }, 0},
        CasPhrase{"prevision -499999 : au niveau",
                  [](const L& l) { return comPrevision(l, 9500001, -499999, 10000000, false, false); },
                  [](const L& l) { return l.comPrevNiveau2(); }, 1},
        CasPhrase{"prevision -500000 : en dessous",
                  [](const L& l) { return comPrevision(l, 9500000, -500000, 10000000, false, false); },
                  [](const L& l) { return l.comPrevSous1(eur(9500000), eur(500000)); }, 0},
        // 5 % of 10 000 002 cents is 500 000.1: 500 000 does not reach it, 500 001 does.
        CasPhrase{"prevision au centime : 500000 sous 5 pour cent de 10000002",
                  [](const L& l) { return comPrevision(l, 10500002, 500000, 10000002, false, false); },
                  [](const L& l) { return l.comPrevNiveau3(eur(10500002)); }, 2},
        CasPhrase{"prevision au centime : 500001 atteint 5 pour cent de 10000002",
                  [](const L& l) { return comPrevision(l, 10500003, 500001, 10000002, false, false); },
                  [](const L& l) { return l.comPrevDepasse3(eur(500001)); }, 2},
        CasPhrase{"prevision hors d atteinte",
                  [](const L& l) { return comPrevision(l, 9500000, -500000, 10000000, true, true); },
                  [](const L& l) { return l.comPrevHorsDatteinte1(eur(9500000), eur(500000)); }, 0},
        CasPhrase{"prevision tres exigeante",
                  [](const L& l) { return comPrevision(l, 9500000, -500000, 10000000, false, true); },
                  [](const L& l) { return l.comPrevExigeant1(eur(9500000), eur(500000)); }, 0},
        // Monthly pace against the monthly need of 10 000 euros.
        CasPhrase{"reste rythme = besoin : suffisant", [](const L& l) { return comReste(l, 1000000, 1000000, false, false); },
                  [](const L& l) { return l.comResteOk3(eur(1000000), eur(1000000)); }, 2},
        CasPhrase{"reste 90 pour cent : proche", [](const L& l) { return comReste(l, 900000, 1000000, false, false); },
                  [](const L& l) { return l.comResteProche2(eur(900000), eur(1000000)); }, 1},
        CasPhrase{"reste un centime sous 90 pour cent : en dessous",
                  [](const L& l) { return comReste(l, 899999, 1000000, false, false); },
                  [](const L& l) { return l.comResteSous1(eur(899999), eur(1000000)); }, 0},
        CasPhrase{"reste 70 pour cent : en dessous", [](const L& l) { return comReste(l, 700000, 1000000, false, false); },
                  [](const L& l) { return l.comResteSous3(eur(700000), eur(1000000)); }, 2},
        CasPhrase{"reste sous 70 pour cent : loin", [](const L& l) { return comReste(l, 699999, 1000000, false, false); },
                  [](const L& l) { return l.comResteLoin2(eur(699999), eur(1000000)); }, 1},
        CasPhrase{"reste hors d atteinte", [](const L& l) { return comReste(l, 1000000, 1000000, true, false); },
                  [](const L& l) { return l.comResteHorsDatteinte3(eur(1000000), eur(1000000)); }, 2}),
    test_vues::ParNom());

// The card's colour and the comment follow the same rule at the 5 % limit, to the cent.
TEST(Pilotage, EcartCarteEtCommentaireMemeRegle) {
    // One row feeds three functions: positionEcart, tonEcart and comPrevision. An empty couleur
    // means the card keeps no special colour, which goes with the "at level" position in these
    // rows.
    struct Cas {
        qint64 objectif, ecart;
        PositionEcart position;
        std::optional<QRgb> couleur;
    };
    // Rows come in pairs around the limit. With an objective of 10000000, 5 % is exactly 500000,
    // which already counts as above or below; 499999 does not. With 10000002 the limit is
    // 500000.1, so 500000 stays at level and 500001 crosses it. An objective of one cent makes a
    // gap of one cent cross, and the last row holds the rule at both ends of the 64-bit range,
    // where multiplying the figures as integers would overflow.
    const std::vector<Cas> cas{
        {10000000, 500000, PositionEcart::auDessus, kVertBon},
        {10000000, 499999, PositionEcart::auNiveau, std::nullopt},
        {10000000, 0, PositionEcart::auNiveau, std::nullopt},
        {10000000, -499999, PositionEcart::auNiveau, std::nullopt},
        {10000000, -500000, PositionEcart::enDessous, kRougeMauvais},
        {10000002, 500000, PositionEcart::auNiveau, std::nullopt},
        {10000002, 500001, PositionEcart::auDessus, kVertBon},
        {10000002, -500000, PositionEcart::auNiveau, std::nullopt},
        {10000002, -500001, PositionEcart::enDessous, kRougeMauvais},
        {1, 0, PositionEcart::auNiveau, std::nullopt},
        {1, 1, PositionEcart::auDessus, kVertBon},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), PositionEcart::enDessous, kRougeMauvais},
    };
    // One language is enough here: the rule under test is the band, and the table above already
    // covers the wording of the projection comment in both.
    const L l{QStringLiteral("en")};
    for (const Cas& c : cas) {
        // Argument order differs between the two functions: positionEcart takes the gap first,
        // tonEcart the objective first. Both are 64-bit integers, so the compiler would accept a
        // swap silently.
        EXPECT_EQ(positionEcart(c.ecart, c.objectif), c.position) << c.objectif << " " << c.ecart;
        EXPECT_EQ(tonEcart(c.objectif, c.ecart), c.couleur) << c.objectif << " " << c.ecart;
        // The projection passed is simply half the objective, not objective plus gap. The band
        // must come from the gap and the objective, so an unrelated projection has to leave it
        // unchanged; it still feeds the seed and the amounts shown.
        const Phrase p = comPrevision(l, c.objectif / 2, c.ecart, c.objectif, false, false);
        // The sentences show the gap without its sign. std::abs of the smallest qint64 has no
        // representable result and is undefined behaviour, so that row expects the largest qint64
        // instead.
        const QString g = eur(c.ecart == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : std::abs(c.ecart));
        const QString pr = eur(c.objectif / 2);
        // The three wordings of the expected band, in variant order. Which one is picked depends
        // on the seed and is not the subject here, so the returned variant selects the entry to
        // compare. The argument lists differ on purpose: the third wording above or below the
        // objective shows the gap alone, and the second one at level shows no amount.
        const QList<QString> attendus = c.position == PositionEcart::auDessus
                                            ? QList<QString>{l.comPrevDepasse1(pr, g), l.comPrevDepasse2(pr, g), l.comPrevDepasse3(g)}
                                        : c.position == PositionEcart::auNiveau
                                            ? QList<QString>{l.comPrevNiveau1(pr), l.comPrevNiveau2(), l.comPrevNiveau3(pr)}
                                            : QList<QString>{l.comPrevSous1(pr, g), l.comPrevSous2(pr, g), l.comPrevSous3(g)};
        EXPECT_EQ(p.texte, attendus.at(p.variante)) << c.objectif << " " << c.ecart;
    }
    // A gap without an objective has nothing to be measured against, so even +500000 yields no
    // colour.
    EXPECT_EQ(tonEcart(0, 500000), std::nullopt) << "no objective, no colour";
}

// The limit is ten points either way, included. In binary 0.6 - 0.5 and 0.5 - 0.4 both come out
// slightly under 0.1, so a plain comparison would miss these two cases. Nine points behind (0.41)
// stays neutral. A false first argument or a missing rate gives no colour, even with 45 points of
// lead.
TEST(Pilotage, TonVsTemps) {
    EXPECT_EQ(tonVsTemps(true, 0.65, 0.5), kVertBon);
    EXPECT_EQ(tonVsTemps(true, 0.6, 0.5), kVertBon) << "ten points, despite 0.6 - 0.5 < 0.1 in binary";
    EXPECT_EQ(tonVsTemps(true, 0.55, 0.5), std::nullopt);
    EXPECT_EQ(tonVsTemps(true, 0.41, 0.5), std::nullopt);
    EXPECT_EQ(tonVsTemps(true, 0.4, 0.5), kRougeMauvais);
    EXPECT_EQ(tonVsTemps(true, 0.35, 0.5), kRougeMauvais);
    EXPECT_EQ(tonVsTemps(false, 0.95, 0.5), std::nullopt);
    EXPECT_EQ(tonVsTemps(true, std::nullopt, 0.5), std::nullopt);
}

// The two flags are driven through one object per flag, altered step by step: an expectation
// inherits the values set before it, so the order of the assignments matters and inserting one in
// the middle changes the later checks.
TEST(Pilotage, DrapeauxTresExigeantEtHorsDatteinte) {
    // Two separate tests can raise this flag. The first compares with the best year: 1.5 x 100000
    // = 150000 is reached, and the projection of 149999 is still short of the objective. The
    // second needs no best year: it asks for at least twice the projection.
    StatsPilotage s;
    s.objectif = 150000;
    s.meilleurCa = 100000;
    s.projection = 149999;
    EXPECT_TRUE(objTresExigeant(s)) << "1.5 x the best year, projection under it";
    s.projection = 150000;
    EXPECT_FALSE(objTresExigeant(s)) << "the projection reaches the objective";
    s.objectif = 149999;
    s.projection = 0;
    EXPECT_FALSE(objTresExigeant(s)) << "below 1.5 x the best year, no projection";
    // Removing the best year isolates the second test. An objective of 200000 is exactly twice
    // 100000 and passes; with 100001 the double is 200002 and it fails. A projection of 0 must not
    // pass, although any objective exceeds twice zero.
    s.meilleurCa = 0;
    s.objectif = 200000;
    s.projection = 100000;
    EXPECT_TRUE(objTresExigeant(s)) << "twice the projection";
    s.projection = 100001;
    EXPECT_FALSE(objTresExigeant(s));
    s.projection = 0;
    EXPECT_FALSE(objTresExigeant(s)) << "no projection: the second test is false";

    // Rest of the year: 100 h a month growing by 2.38 is over 7 hours of acts a day.
    StatsPilotage r;
    // With 200000 already earned, 800000 remains to be made, against 200000 still expected by the
    // projection (400000 - 200000): four times as much. At an objective of 500000 the remainder is
    // 300000, or 1.5 times, which is within reach. The last step sets the projection equal to what
    // is earned, so nothing is expected for the rest of the year and no ratio can be formed.
    r.objectif = 1000000;
    r.caEstime = 200000;
    r.projection = 400000;
    r.tauxAnnee = 0.5;
    r.rentaHoraire = 50;
    // 36000 minutes are 600 hours, which over the six elapsed months gives the 100 hours a month
    // used by the simulation.
    r.minutesAnnee = 36000;
    r.moisEcoules = 6;
    r.moisRestants = 6;
    const QDateTime juillet(QDate(2025, 7, 1), QTime(12, 0));
    EXPECT_TRUE(objHorsDatteinte(r, juillet));
    r.objectif = 500000;
    EXPECT_FALSE(objHorsDatteinte(r, juillet));
    r.projection = 200000;
    EXPECT_FALSE(objHorsDatteinte(r, juillet)) << "no rest-of-year simulation";
}

// --- Levers ------------------------------------------------------------------------------------

SimulationObjectif simulation(double taux, double facteur, double heures, std::optional<double> renta = 50,
                              bool reste = false) {
    // Builds a whole-year simulation on a fixed base of 10000000 cents, so the factor is the
    // required growth: 1.05 gives an objective of 10500000. The profitability can be passed as
    // std::nullopt for the plans that rest on the rate alone, and the last parameter switches to
    // the rest-of-year titles.
    SimulationObjectif s;
    s.annee = 2024;
    s.base = 10000000;
    // Factors such as 1.1 x 1.005 have no exact binary form; rounding to the nearest cent gives
    // 11055000, where truncation could lose a cent and break the expected title.
    s.objectif = qint64(std::llround(10000000 * facteur));
    s.facteur = facteur;
    // Kept consistent with the factor by hand, as the two are separate members: 1.2 goes with a
    // growth of 0.2.
    s.croissance = facteur - 1;
    s.taux = taux;
    s.renta = renta;
    s.heuresParMois = heures;
    s.nbMois = 12;
    s.surReste = reste;
    return s;
}

// Same scheme as CasPhrase, but for functions that answer a list of lines. An empty expected list
// states that no plan must be offered.
struct CasLeviers {
    std::string nom;
    std::function<std::vector<LigneAnalyse>(const L&)> calcul;
    std::function<std::vector<LigneAnalyse>(const L&)> attendu;
};

class Leviers : public ::testing::TestWithParam<CasLeviers> {};

// The order of the lines is part of the contract, since they are compared index by index. The size
// is asserted first because a shorter list would be read past its end; on a mismatch the test
// stops there, so the second language is then not run.
TEST_P(Leviers, Lignes) {
    const CasLeviers& c = GetParam();
    for (const char* code : kDeuxLangues) {
        const L l{QString::fromLatin1(code)};
        const auto obtenu = c.calcul(l);
        const auto attendu = c.attendu(l);
        ASSERT_EQ(obtenu.size(), attendu.size()) << code;
        for (std::size_t i = 0; i < obtenu.size(); ++i) {
            EXPECT_EQ(obtenu[i].genre, attendu[i].genre) << code << " line " << i;
            EXPECT_EQ(obtenu[i].phrase.texte, attendu[i].phrase.texte) << code << " line " << i;
            EXPECT_EQ(obtenu[i].phrase.variante, attendu[i].phrase.variante) << code << " line " << i;
        }
    }
}

// Passed beside the simulation and used for choosing wordings: the amounts in the titles come from
// the simulation's own objective, for example 10500000 in the single-lever case. As 12000000 is a
// multiple of 3, the two seeds leave remainders 2 and 1.
constexpr qint64 kA = 12000000;  // the saved objective: seeds a + 2 and a + 4 give indexes 2 and 1
// Supplies the month and the year of the rest-of-year title; the whole-year plans receive it too,
// but their expected lines show no date.
const QDate kMars(2025, 3, 14);

// Builds an expected line. The variant defaults to 0, which suits sentences with one wording as
// well as the first of several.
LigneAnalyse ligne(Genre g, const QString& t, int v = 0) { return {g, {t, v}}; }

// The levers are used in turn: conversion rate, hourly profitability, then working time for what
// is still lacking. Their effects multiply, so what remains for a lever is the factor divided by
// the gains before it. The cases sit on the limits between wordings: 30 more minutes a month, then
// 6.5, 7 and 14 hours a day.
INSTANTIATE_TEST_SUITE_P(
    Pilotage, Leviers,
    ::testing::Values(
        CasLeviers{"deux leviers sans temps : taux 50 a 55 et rentabilite plus 9",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.5, 1.2, 100), kA, false, kMars); },
                   [](const L& l) {
                       // The rate goes from 50 to 55, a gain of 1.1. The remaining 1.2 / 1.1 =
                       // 1.0909 falls on the profitability: 9 %, or 54.5 euros shown as 55.
                       // Nothing is left for working time, hence the title without it and no third
                       // bullet.
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitreSansTemps2(eur(12000000)), 1),
                                          ligne(Genre::puce, l.objComboTaux(50, 55, 5)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 9))};
                   }},
        CasLeviers{"un seul levier : deux options, taux 80 a 84 et rentabilite plus 5",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.8, 1.05, 100), kA, false, kMars); },
                   [](const L& l) {
                       // A growth of 5 % can be carried by one lever, so the two bullets are
                       // alternatives and not steps to add up: either 80 x 1.05 = 84 % or 50 x
                       // 1.05 = 52.5 euros, shown as 53.
                       return std::vector{ligne(Genre::titreLeviers, l.objOptionsTitre2a(eur(10500000))),
                                          ligne(Genre::puce, l.objComboTaux(80, 84, 4)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("53"), 5))};
                   }},
        CasLeviers{"un seul levier sur le reste de l annee : mois de mars a decembre",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.8, 1.05, 100, 50, true), kA, false, kMars); },
                   [](const L& l) {
                       // Month names follow the language of the sentence, so they are spelled out
                       // per locale. The bullets are those of the whole-year case; the title alone
                       // changes.
                       const bool fr = l.localeName() == u"fr";
                       const QString mars = fr ? QStringLiteral("mars") : QStringLiteral("March");
                       const QString decembre = fr ? QStringLiteral("décembre") : QStringLiteral("December");
                       return std::vector{
                           ligne(Genre::titreLeviers, l.objOptionsTitreRestant(eur(10500000), mars, decembre, QStringLiteral("2025"))),
                           ligne(Genre::puce, l.objComboTaux(80, 84, 4)),
                           ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("53"), 5))};
                   }},
        CasLeviers{"29 minutes de plus par mois : temps negligeable",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.9, 1.1 * (1 + 29.0 / 6000), 100), kA, false, kMars); },
                   [](const L& l) {
                       // A rate of 90 % stays where it is, and the profitability takes its 10 %.
                       // What remains is 29/6000 of 100 hours (6000 minutes), so 29 minutes a
                       // month: one minute under the limit from which time is given in figures.
                       // The objective is computed with the same expression as the case to land on
                       // the same cent.
                       const QString o = eur(qint64(std::llround(10000000 * 1.1 * (1 + 29.0 / 6000))));
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitre2(o), 1), ligne(Genre::puce, l.objComboTauxMax(90)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
                                          ligne(Genre::puce, l.objComboTempsFaible())};
                   }},
        CasLeviers{"30 minutes de plus par mois : temps chiffre",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.9, 1.1 * 1.005, 100), kA, false, kMars); },
                   [](const L& l) {
                       // The remaining factor of 1.005 is 0.005 x 6000 = 30 minutes a month, or 6
                       // hours over twelve months. The daily figure is the new total, 100.5 hours
                       // over 23.5 days = 4.28, shown as 4,3 with a comma in both languages.
                       const QString o = eur(11055000);
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitre2(o), 1), ligne(Genre::puce, l.objComboTauxMax(90)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
                                          ligne(Genre::puce, l.objComboTemps(6, QStringLiteral("4,3")))};
                   }},
        CasLeviers{"alerte record : combinaison possible",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.9, 1.1 * 1.005, 100), kA, true, kMars); },
                   [](const L& l) {
                       // Same simulation as the previous case with the flag set to true: the title
                       // changes to the "possible" wording and the three bullets must stay
                       // identical.
                       const QString o = eur(11055000);
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitrePossible(o)), ligne(Genre::puce, l.objComboTauxMax(90)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
                                          ligne(Genre::puce, l.objComboTemps(6, QStringLiteral("4,3")))};
                   }},
        CasLeviers{"6,5 heures par jour : note sur le rythme soutenu",
                   [](const L& l) { return combinaisonLeviers(l, simulation(1.0, 1.21, 6.5 * 23.5 / 1.1), kA, false, kMars); },
                   [](const L& l) {
                       // The monthly hours are worked backwards from the wanted result: 6.5 x 23.5
                       // / 1.1 is about 138.9, and the 1.1 left after profitability brings it to
                       // exactly 6.5 hours a day. That value already earns the extra note. A
                       // starting rate of 100 % has its own wording, distinct from the one used at
                       // 90 or 95 %.
                       const QString o = eur(12100000);
                       // Extra hours over the year: a tenth of 138.9 hours for twelve months,
                       // about 166.6, rounded to 167.
                       const qint64 heures = std::llround(6.5 * 23.5 / 1.1 * 0.1 * 12);
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitre2(o), 1),
                                          ligne(Genre::puce, l.objComboTauxMaxAtteint(100)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
                                          ligne(Genre::puce, l.objComboTemps(heures, QStringLiteral("6,5"))),
                                          ligne(Genre::note, l.objComboTempsSoutenu())};
                   }},
        CasLeviers{"un peu plus de 7 heures par jour : effort hors de portee",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.95, 1.21, 7.05 * 23.5 / 1.1), kA, false, kMars); },
                   [](const L& l) {
                       // 7.05 hours a day is just over seven: the title turns to the effort
                       // wording, the time bullet drops the count of extra hours, and the note on
                       // a sustained pace is gone. The figure is shown rounded, as 7,1.
                       const QString o = eur(12100000);
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitreEffort2(o), 1),
                                          ligne(Genre::puce, l.objComboTauxMax(95)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
                                          ligne(Genre::puce, l.objComboTempsHorsDePortee(QStringLiteral("7,1")))};
                   }},
        CasLeviers{"plus de 14 heures par jour : impossible",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.95, 2.42, 150), kA, false, kMars); },
                   [](const L& l) {
                       // After the 10 % of profitability, 2.42 / 1.1 = 2.2 remains: 150 hours
                       // become 330 a month, about 14.04 a day. This passes the 14-hour limit
                       // although the text shows 14.
                       const QString o = eur(24200000);
                       return std::vector{ligne(Genre::titreLeviers, l.objComboTitreEffort2(o), 1),
                                          ligne(Genre::puce, l.objComboTauxMax(95)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
                                          ligne(Genre::puce, l.objComboTempsImpossible(QStringLiteral("14")))};
                   }},
        CasLeviers{"rien quand l objectif est sous la base",
                   [](const L& l) { return combinaisonLeviers(l, simulation(0.5, 0.9, 100), kA, false, kMars); },
                   [](const L&) { return std::vector<LigneAnalyse>{}; }},
        CasLeviers{"rien sans temps de travail", [](const L& l) { return combinaisonLeviers(l, simulation(0.5, 1.2, 0), kA, false, kMars); },
                   [](const L&) { return std::vector<LigneAnalyse>{}; }},
        CasLeviers{"taux seul : 60 a 90 pour cent ne suffit pas",
                   [](const L& l) { return leviersTauxSeul(l, simulation(0.6, 2, 0, std::nullopt), kA); },
                   [](const L& l) {
                       // Doubling from 60 % would take a rate of 120 %, so the bullet stops at 90
                       // % and the note says that the rate is not enough, with the simulation's
                       // objective of 20000000.
                       return std::vector{ligne(Genre::titreLeviers, l.objLeviers3(), 2), ligne(Genre::puce, l.objComboTaux(60, 90, 30)),
                                          ligne(Genre::note, l.objTauxInsuffisantSansTemps(eur(20000000)))};
                   }},
        CasLeviers{"taux seul : 50 a 60 pour cent suffit",
                   [](const L& l) { return leviersTauxSeul(l, simulation(0.5, 1.2, 0, std::nullopt), kA); },
                   [](const L& l) {
                       // 50 % x 1.2 = 60 % is below the ceiling, so the single option covers the
                       // objective; the note then concerns the missing working time instead of a
                       // shortfall.
                       return std::vector{ligne(Genre::titreLeviers, l.objOptionTitre1a(eur(12000000))),
                                          ligne(Genre::puce, l.objComboTaux(50, 60, 10)), ligne(Genre::note, l.objTempsNonRenseigne())};
                   }},
        CasLeviers{"taux seul : rien sans taux", [](const L& l) {
                       // The builder takes a plain double for the rate, so the empty rate has to
                       // be set afterwards. With neither rate nor hours there is no lever to
                       // propose, and the list must be empty.
                       SimulationObjectif s = simulation(0.5, 1.2, 0, std::nullopt);
                       s.taux.reset();
                       return leviersTauxSeul(l, s, kA);
                   },
                   [](const L&) { return std::vector<LigneAnalyse>{}; }}),
    test_vues::ParNom());

// The lever sentences as the user reads them.
TEST(Pilotage, PhrasesDesLeviers) {
    // The first lever case again, compared this time with literal sentences: the table tests take
    // their expected text from AppLocalizations and would accept an edited translation. The
    // literals also pin typography that differs by language, such as the space before the percent
    // sign in French.
    const auto en = combinaisonLeviers(L(QStringLiteral("en")), simulation(0.5, 1.2, 100), kA, false, kMars);
    const auto fr = combinaisonLeviers(L(QStringLiteral("fr")), simulation(0.5, 1.2, 100), kA, false, kMars);
    ASSERT_EQ(en.size(), 3u);
    ASSERT_EQ(fr.size(), 3u);
    EXPECT_EQ(en[1].phrase.texte, QStringLiteral("Conversion rate: 50% → 55% (+5 points) — follow up on pending quotes."));
    EXPECT_EQ(fr[1].phrase.texte,
              QStringLiteral("Taux de transformation : 50 % → 55 % (+5 points) — relancer les devis en attente."));
    EXPECT_EQ(en[2].phrase.texte, QStringLiteral("Hourly profitability: 50 → 55 €/h (+9%) — favour profitable procedures."));
    EXPECT_EQ(fr[2].phrase.texte, QStringLiteral("Rentabilité horaire : 50 → 55 €/h (+9 %) — privilégier les actes rentables."));
}

// Over the rest of the year every bullet with a gain ends with its contribution, and the total's
// two parts add up to the objective.
TEST(Pilotage, LeviersSurLeResteDeLAnnee) {
    // Here the base is what the rest of the year is expected to bring, 52500, while the objective
    // of 120000 covers the whole year. Another 52500 is already earned, which is why it is
    // subtracted before the factor is computed: 67500 / 52500 = 1.286.
    SimulationObjectif s;
    s.annee = 2025;
    s.refAnneeEnCours = true;
    s.base = 52500;
    s.objectif = 120000;
    s.facteur = (120000.0 - 52500) / 52500;
    s.croissance = s.facteur - 1;
    s.taux = 0.5;
    s.renta = 50;
    s.heuresParMois = 100;
    s.nbMois = 6;
    // Selects the rest-of-year wordings, with the contribution after each bullet and the closing
    // total line that the whole-year plans do not have.
    s.surReste = true;
    for (const char* code : kDeuxLangues) {
        const L l{QString::fromLatin1(code)};
        const bool fr = l.localeName() == u"fr";
        const auto lignes = combinaisonLeviers(l, s, 120000, false, QDate(2025, 7, 2));
        ASSERT_EQ(lignes.size(), 5u) << code;
        EXPECT_EQ(lignes[0].phrase.texte,
                  l.objComboTitreRestant(eur(120000), fr ? QStringLiteral("juillet") : QStringLiteral("July"),
                                         fr ? QStringLiteral("décembre") : QStringLiteral("December"), QStringLiteral("2025")));
        // Contributions accumulate in lever order. The rate adds 10 % of 52500 = 5250; the
        // profitability then adds 10 % of the raised 57750 = 5775, not 10 % of the base.
        EXPECT_EQ(lignes[1].phrase.texte, l.objComboTaux(50, 55, 5) + u' ' + l.objApportLevier(eur(5250)));
        EXPECT_EQ(lignes[2].phrase.texte,
                  l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10) + u' ' + l.objApportLevier(eur(5775)));
        // Time covers what is left: 67500 - 63525 = 3975. That is a factor of 1.0626 on 100 hours,
        // so about 6.26 more a month, 37.5 over six months shown as 38, and 106.26 / 23.5 = 4.5
        // hours a day.
        EXPECT_EQ(lignes[3].phrase.texte, l.objComboTempsRestant(38, QStringLiteral("4,5")) + u' ' + l.objApportLevier(eur(3975)));
        EXPECT_EQ(lignes[4].genre, Genre::total);
        // 105000 is the 52500 earned plus the 52500 expected, and 15000 is the sum 5250 + 5775 +
        // 3975. Rounding the contributions separately must not break this sum.
        EXPECT_EQ(lignes[4].phrase.texte, l.objDecompoTotal(eur(105000), eur(15000), eur(120000)));
    }
}

// The month names of the rest-of-year titles on the first and last days of the year.
TEST(Pilotage, MoisDuResteDeLAnnee) {
    // The single-lever plan is used because its title names the months. The year shown comes from
    // the date passed in: the simulation says 2024, yet the January case expects 2025.
    SimulationObjectif s = simulation(0.8, 1.05, 100, 50, true);
    const L fr{QStringLiteral("fr")};
    EXPECT_EQ(combinaisonLeviers(fr, s, kA, false, QDate(2025, 1, 2)).front().phrase.texte,
              fr.objOptionsTitreRestant(eur(10500000), QStringLiteral("janvier"), QStringLiteral("décembre"), QStringLiteral("2025")));
    const L en{QStringLiteral("en")};
    // On the last day of the year the first and last month coincide; the title keeps its "from,
    // to" form with December twice.
    EXPECT_EQ(combinaisonLeviers(en, s, kA, false, QDate(2024, 12, 31)).front().phrase.texte,
              en.objOptionsTitreRestant(eur(10500000), QStringLiteral("December"), QStringLiteral("December"), QStringLiteral("2024")));
}

// --- Objective analysis ------------------------------------------------------------------------

// Last year: 1 000 euros at a rate of 50 %, 50 euros an hour over 100 hours a month.
StatsPilotage statsAnDernier(qint64 caAnDernier, double avancementAnnee = 0.11) {
    // The profitability is not stored but follows from the margin and the time: 6000000 cents over
    // 72000 minutes (1200 hours) is 50 euros an hour. A case that changes one of them must change
    // the other to keep that figure.
    StatsPilotage s;
    s.caAnDernier = caAnDernier;
    s.tauxAnDernier = 0.5;
    s.margeAnDernier = 6000000;
    s.minutesAnDernier = 72000;
    s.avancementAnnee = avancementAnnee;
    // Elapsed and remaining months are derived from the progress so that the three agree: 0.11
    // gives 1.32 and 10.68. A case that overrides the progress through the parameter gets matching
    // months.
    s.moisEcoules = 12 * avancementAnnee;
    s.moisRestants = 12 - s.moisEcoules;
    // By default the projection equals last year's revenue, so it brings no gap of its own into
    // the comparison.
    s.projection = caAnDernier;
    return s;
}

// One analysis: an objective in cents, the statistics it is judged against, the moment of the
// judgement and the full answer. An empty verdict stands for an analysis that has nothing to
// compare with.
struct CasAnalyse {
    std::string nom;
    qint64 objectif;
    // A builder instead of a ready object: the test calls it afresh for each language and then
    // writes the objective into its own copy.
    std::function<StatsPilotage()> stats;
    QDateTime maintenant;
    std::optional<VerdictObjectif> verdict;
    std::function<std::vector<LigneAnalyse>(const L&)> attendu;  // every line
};

class Analyse : public ::testing::TestWithParam<CasAnalyse> {};

// Verdict and lines are checked separately because the same verdict value can come with different
// sentences, as the cases that expect viserPlusHaut show.
TEST_P(Analyse, VerdictEtLignes) {
    const CasAnalyse& c = GetParam();
    for (const char* code : kDeuxLangues) {
        const L l{QString::fromLatin1(code)};
        StatsPilotage s = c.stats();
        // The objective reaches the function twice, as an argument and inside the statistics, and
        // the builders leave the latter unset. Without this line the two would disagree.
        s.objectif = c.objectif;
        const AnalyseObjectif a = analyserObjectif(l, c.objectif, s.projection, s, c.maintenant);
        EXPECT_EQ(a.verdict, c.verdict) << code;
        const auto attendu = c.attendu(l);
        ASSERT_EQ(a.lignes.size(), attendu.size()) << code;
        for (std::size_t i = 0; i < attendu.size(); ++i) {
            EXPECT_EQ(a.lignes[i].genre, attendu[i].genre) << code << " line " << i;
            EXPECT_EQ(a.lignes[i].phrase.texte, attendu[i].phrase.texte) << code << " line " << i;
            EXPECT_EQ(a.lignes[i].phrase.variante, attendu[i].phrase.variante) << code << " line " << i;
        }
    }
}

// The two moments stand on either side of the first quarter, matching the progress of the cases
// that use them: about 0.1 to 0.2 for February, 0.5 for July. The progress is set by the
// statistics, not deduced from these dates, so the two must be kept in step.
const QDateTime kFevrier(QDate(2025, 2, 10), QTime(12, 0));
const QDateTime kJuillet(QDate(2025, 7, 2), QTime(12, 0));

// Years are passed to the sentences as text; a plain conversion avoids a thousands separator in
// 2025.
QString an(int a) { return QString::number(a); }

// The best year was 1 000 euros; last year's rate and hours are unknown.
StatsPilotage statsRecord() {
    // With neither hours nor rate no lever can be worked out, so the cases built on this show only
    // the alert, the verdict and the comparison.
    StatsPilotage s = statsAnDernier(100000);
    s.meilleurCa = 100000;
    s.meilleureAnnee = 2019;
    s.minutesAnDernier = 0;
    s.tauxAnDernier.reset();
    return s;
}

// Three times last year's revenue: the whole-year plan, whose time line says how far out it is.
std::vector<LigneAnalyse> lignesTriple(const L& l, const QString& verdict, const QString& heures, const QString& temps) {
    // After the gains of 1.1 on the rate and on the profitability, 3 / 1.21 = 2.48 remains for
    // time. From 100 hours a month this is about 10.5 a day, shown as 11; from 200 it is about 21.
    // The verdict, the hours and the time line differ between the two callers; the rest must stay
    // the same.
    return {ligne(Genre::verdict, verdict),
            ligne(Genre::comparaison, l.objComparaisonHausse2(an(2024), eur(100000), an(2025), eur(300000), 200), 1),
            ligne(Genre::introLeviers, l.objLeviers3(), 2),
            ligne(Genre::pointDepart, l.objSimulationBase(an(2024), 50, QStringLiteral("50"), heures)),
            ligne(Genre::titreLeviers, l.objComboTitreEffort2(eur(300000)), 1),
            ligne(Genre::puce, l.objComboTaux(50, 55, 5)),
            ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10)),
            ligne(Genre::puce, temps)};
}

// Restates the time and margin that the plans rest on, so the lever figures of the cases below can
// be followed from here: 1200 hours at 50 euros. The progress has no default, since it decides
// which reference year applies.
StatsPilotage statsLeviers(double avancementAnnee) {
    StatsPilotage s = statsAnDernier(100000, avancementAnnee);
    s.minutesAnDernier = 72000;
    s.margeAnDernier = 60000 * 100;
    return s;
}

// Mid-year, 100 hours a month at 50 euros an hour so far.
StatsPilotage statsJuillet(qint64 projection, qint64 caEstime, double tauxAnnee) {
    // The current pace equals last year's: 36000 minutes over six months are 100 hours a month, at
    // the same 50 euros. A case that wants a difference in the diagnosis has to alter one of these
    // figures.
    StatsPilotage s = statsLeviers(0.5);
    s.projection = projection;
    s.caEstime = caEstime;
    s.tauxAnnee = tauxAnnee;
    s.rentaHoraire = 50;
    s.minutesAnnee = 36000;
    s.moisEcoules = 6;
    s.moisRestants = 6;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Pilotage, Analyse,
    ::testing::Values(
        CasAnalyse{"objectif 1000 euros contre 950 : realiste", 100000, [] { return statsAnDernier(95000); }, kFevrier,
                   VerdictObjectif::realiste,
                   [](const L& l) {
                       // 100000 against 95000 is a rise of 5.26 %, shown as 5. Either lever
                       // suffices: 50 x 1.0526 = 52.6, shown as 53 both for the rate and for the
                       // euros per hour. The variants follow the objective: 100000 leaves a
                       // remainder of 1 by 3, so the verdict takes its second wording.
                       return std::vector{ligne(Genre::verdict, l.objVerdictRealiste2(), 1),
                                          ligne(Genre::comparaison, l.objComparaisonHausse3(an(2024), eur(95000), an(2025), eur(100000), 5), 2),
                                          // 5 % growth with 50 % of quotes signed: the rate alone carries it.
                                          ligne(Genre::introLeviers, l.objLeviers()),
                                          ligne(Genre::pointDepart, l.objSimulationBase2(an(2024), 50, QStringLiteral("50"), QStringLiteral("100")), 1),
                                          ligne(Genre::titreLeviers, l.objOptionsTitre2a(eur(100000))),
                                          ligne(Genre::puce, l.objComboTaux(50, 53, 3)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("53"), 5))};
                   }},
        CasAnalyse{"objectif egal a la reference : viser plus haut et suggestion 1000 a 1500", 100000,
                   [] { return statsAnDernier(100000); }, kFevrier, VerdictObjectif::viserPlusHaut,
                   [](const L& l) {
                       // The suggested range runs from the reference to one and a half times it.
                       // With no growth to find, no lever lines follow.
                       return std::vector{ligne(Genre::verdict, l.objVerdictViserHaut2(), 1),
                                          ligne(Genre::suggestion, l.objSuggestionHausse(eur(100000), eur(150000))),
                                          ligne(Genre::comparaison, l.objComparaisonHausse3(an(2024), eur(100000), an(2025), eur(100000), 0), 2)};
                   }},
        CasAnalyse{"objectif 3 pour cent au-dessus : tres realiste, sans suggestion", 103000,
                   [] {
                       StatsPilotage s = statsAnDernier(100000);
                       s.tauxAnDernier.reset();
                       return s;
                   },
                   kFevrier, VerdictObjectif::viserPlusHaut,
                   [](const L& l) {
                       // Same verdict value as for an objective equal to last year, but another
                       // sentence and no suggestion.
                       return std::vector{ligne(Genre::verdict, l.objTempsTresRealiste2(), 1),
                                          ligne(Genre::comparaison, l.objComparaisonHausse3(an(2024), eur(100000), an(2025), eur(103000), 3), 2)};
                   }},
        CasAnalyse{"objectif sous la reference : comparaison en baisse", 95000, [] { return statsAnDernier(100000); }, kFevrier,
                   VerdictObjectif::viserPlusHaut,
                   [](const L& l) {
                       // The suggestion starts from last year's 100000, not from the lower
                       // objective, and the comparison switches to its falling form with the drop
                       // given as a positive 5.
                       return std::vector{ligne(Genre::verdict, l.objVerdictViserHaut3(), 2),
                                          ligne(Genre::suggestion, l.objSuggestionHausse(eur(100000), eur(150000))),
                                          ligne(Genre::comparaison, l.objComparaisonBaisse(an(2024), eur(100000), an(2025), eur(95000), 5))};
                   }},
        CasAnalyse{"objectif 1,3 fois : exigeant, la rentabilite d abord", 130000,
                   [] {
                       StatsPilotage s = statsAnDernier(100000);
                       // Zero minutes make hourly profitability and working time unusable, which
                       // leaves the plan on the rate alone: 50 x 1.3 = 65 %.
                       s.minutesAnDernier = 0;
                       return s;
                   },
                   kFevrier, VerdictObjectif::exigeant,
                   [](const L& l) {
                       return std::vector{ligne(Genre::verdict, l.objVerdictExigeantDyn(l.objActionRenta())),
                                          ligne(Genre::comparaison, l.objComparaisonHausse3(an(2024), eur(100000), an(2025), eur(130000), 30), 2),
                                          // No hours last year: the rate alone, 50 -> 65.
                                          ligne(Genre::titreLeviers, l.objOptionTitre1a(eur(130000))), ligne(Genre::puce, l.objComboTaux(50, 65, 15)),
                                          ligne(Genre::note, l.objTempsNonRenseigne())};
                   }},
        CasAnalyse{"objectif triple, 100 h par mois : temps irrealiste", 300000, [] { return statsAnDernier(100000); }, kFevrier,
                   VerdictObjectif::tresAmbitieux,
                   [](const L& l) {
                       return lignesTriple(l, l.objTempsIrrealiste1(), QStringLiteral("100"), l.objComboTempsHorsDePortee(QStringLiteral("11")));
                   }},
        CasAnalyse{"objectif triple, 200 h par mois : impossible", 300000,
                   [] {
                       StatsPilotage s = statsAnDernier(100000);
                       // Time and margin are doubled together: 200 hours a month at an unchanged
                       // 50 euros an hour, so the daily hours are the one thing that differs from
                       // the previous case.
                       s.minutesAnDernier = 144000;
                       s.margeAnDernier = 12000000;
                       return s;
                   },
                   kFevrier, VerdictObjectif::tresAmbitieux,
                   [](const L& l) {
                       return lignesTriple(l, l.objObjectifImpossible1(), QStringLiteral("200"), l.objComboTempsImpossible(QStringLiteral("21")));
                   }},
        CasAnalyse{"record : 1,5 fois la meilleure annee, projection en dessous", 150000,
                   statsRecord,
                   kFevrier, VerdictObjectif::tresAmbitieux,
                   [](const L& l) {
                       // 150000 is exactly one and a half times the best year, which already
                       // triggers the alert; it comes before the verdict.
                       return std::vector{ligne(Genre::alerte, l.objAlerteRecord(eur(100000), QStringLiteral("2019"))),
                                          ligne(Genre::verdict, l.objVerdictAudacieux(l.objActionTemps())),
                                          ligne(Genre::comparaison, l.objComparaisonHausse2(an(2024), eur(100000), an(2025), eur(150000), 50), 1)};
                   }},
        CasAnalyse{"record : un centime sous 1,5 fois, pas d alerte", 149999,
                   statsRecord,
                   kFevrier, VerdictObjectif::tresAmbitieux,
                   [](const L& l) {
                       // One cent less removes the alert while the displayed rise still rounds to
                       // 50 %. The comparison wording also changes, because the seed follows the
                       // objective: 149999 and 150000 differ by one modulo 3.
                       return std::vector{ligne(Genre::verdict, l.objVerdictAudacieux(l.objActionTemps())),
                                          ligne(Genre::comparaison, l.objComparaisonHausse(an(2024), eur(100000), an(2025), eur(149999), 50))};
                   }},
        CasAnalyse{"avant un quart de l annee : la reference reste l an dernier malgre la projection", 120000,
                   [] {
                       StatsPilotage s = statsLeviers(0.2);
                       // A projection of 300000 would make the objective of 120000 look low if it
                       // were the reference. At a progress of 0.2 it must be ignored, so the rise
                       // stays at 20 % over last year's 100000.
                       s.projection = 300000;
                       return s;
                   },
                   kFevrier, VerdictObjectif::ambitieux,
                   [](const L& l) {
                       return std::vector{ligne(Genre::verdict, l.objVerdictAmbitieux1()),
                                          ligne(Genre::comparaison, l.objComparaisonHausse2(an(2024), eur(100000), an(2025), eur(120000), 20), 1),
                                          ligne(Genre::introLeviers, l.objLeviers3(), 2),
                                          ligne(Genre::pointDepart, l.objSimulationBase(an(2024), 50, QStringLiteral("50"), QStringLiteral("100"))),
                                          ligne(Genre::titreLeviers, l.objComboTitreSansTemps2(eur(120000)), 1),
                                          ligne(Genre::puce, l.objComboTaux(50, 55, 5)),
                                          ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 9))};
                   }},
        CasAnalyse{"apres un quart, projection a 5 pour cent de l an dernier : leviers sur le reste de l annee", 120000,
                   [] { return statsJuillet(105000, 52500, 0.5); },
                   kJuillet, VerdictObjectif::ambitieux,
                   [](const L& l) {
                       // The figures are those of the rest-of-year lever test, reached here from
                       // statistics: 105000 projected less 52500 earned leaves 52500 as the base.
                       // This plan has neither the introduction nor the starting-point line of the
                       // whole-year one.
                       const bool fr = l.localeName() == u"fr";
                       const QString juillet = fr ? QStringLiteral("juillet") : QStringLiteral("July");
                       const QString decembre = fr ? QStringLiteral("décembre") : QStringLiteral("December");
                       const QString apport = QStringLiteral(" ");
                       return std::vector{
                           ligne(Genre::verdict, l.objVerdictAmbitieux1()),
                           ligne(Genre::comparaison, l.objComparaisonHausse2(an(2024), eur(100000), an(2025), eur(120000), 20), 1),
                           ligne(Genre::titreLeviers, l.objComboTitreRestant(eur(120000), juillet, decembre, an(2025))),
                           ligne(Genre::puce, l.objComboTaux(50, 55, 5) + apport + l.objApportLevier(eur(5250))),
                           ligne(Genre::puce, l.objComboRenta(QStringLiteral("50"), QStringLiteral("55"), 10) + apport + l.objApportLevier(eur(5775))),
                           ligne(Genre::puce, l.objComboTempsRestant(38, QStringLiteral("4,5")) + apport + l.objApportLevier(eur(3975))),
                           ligne(Genre::total, l.objDecompoTotal(eur(105000), eur(15000), eur(120000)))};
                   }},
        CasAnalyse{"projection 20 pour cent sous l an dernier : remarque, diagnostic stable", 90000,
                   [] {
                       // The projection is 20 % under last year, which brings in the diagnosis of
                       // what changed. It equals what is already earned, so nothing is expected
                       // for the rest of the year and no levers are listed. A rate moving from 48
                       // to 49 % still counts as stable.
                       StatsPilotage s = statsJuillet(80000, 80000, 0.49);
                       s.tauxAnDernier = 0.48;
                       return s;
                   },
                   kJuillet, VerdictObjectif::realiste,
                   [](const L& l) {
                       // The objective is below last year yet judged realistic: it stands 12.5 %
                       // above the projection of 80000, and the shortfall of 10000 is counted from
                       // there. The comparison line still refers to last year.
                       return std::vector{ligne(Genre::verdict, l.objVerdictRealiste1()),
                                          ligne(Genre::projection, l.objProjectionRetard(an(2025), eur(80000), eur(10000))),
                                          ligne(Genre::comparaison, l.objComparaisonBaisse2(an(2024), eur(100000), an(2025), eur(90000), 10), 1),
                                          ligne(Genre::introDiagnostic, l.objDiagIntro(an(2024), an(2025))),
                                          ligne(Genre::diagnostic, l.objDiagTauxStable(49)),
                                          ligne(Genre::diagnostic, l.objDiagRentaStable(QStringLiteral("50"))),
                                          ligne(Genre::diagnostic, l.objDiagTempsStable(QStringLiteral("100")))};
                   }},
        CasAnalyse{"diagnostic : taux 48 a 50, rentabilite et temps en hausse", 90000,
                   [] {
                       // Two points more, from 48 to 50 %, are reported as a rise where one point
                       // was not. The other two figures move in opposite directions, 20 % up for
                       // profitability and 10 % down for time, so both forms of the diagnosis are
                       // covered.
                       StatsPilotage s = statsJuillet(80000, 80000, 0.50);
                       s.tauxAnDernier = 0.48;
                       s.rentaHoraire = 60;
                       s.minutesAnnee = 3600 * 9;  // 90 h a month over 6 months, against 100 last year
                       return s;
                   },
                   kJuillet, VerdictObjectif::realiste,
                   [](const L& l) {
                       return std::vector{ligne(Genre::verdict, l.objVerdictRealiste1()),
                                          ligne(Genre::projection, l.objProjectionRetard(an(2025), eur(80000), eur(10000))),
                                          ligne(Genre::comparaison, l.objComparaisonBaisse2(an(2024), eur(100000), an(2025), eur(90000), 10), 1),
                                          ligne(Genre::introDiagnostic, l.objDiagIntro(an(2024), an(2025))),
                                          ligne(Genre::diagnostic, l.objDiagTauxHausse(48, 50, 2)),
                                          ligne(Genre::diagnostic, l.objDiagRentaHausse(QStringLiteral("50"), QStringLiteral("60"), 20)),
                                          ligne(Genre::diagnostic, l.objDiagTempsBaisse(QStringLiteral("100"), QStringLiteral("90"), 10))};
                   }},
        CasAnalyse{"sans l an dernier : reference l annee en cours projetee", 120000,
                   [] {
                       // With no revenue last year the projection of 100000 becomes the reference,
                       // although the progress is only 0.1. The comparison then names the current
                       // year on both sides, a note explains it, and the rate comes from
                       // tauxConversion, the one rate set here.
                       StatsPilotage s;
                       s.avancementAnnee = 0.1;
                       s.projection = 100000;
                       s.tauxConversion = 0.5;
                       return s;
                   },
                   kFevrier, VerdictObjectif::ambitieux,
                   [](const L& l) {
                       return std::vector{ligne(Genre::verdict, l.objVerdictAmbitieux1()),
                                          ligne(Genre::comparaison, l.objComparaisonHausse2(an(2025), eur(100000), an(2025), eur(120000), 20), 1),
                                          ligne(Genre::noteAnneeEnCours, l.objRefAnneeEnCours()),
                                          ligne(Genre::titreLeviers, l.objOptionTitre1a(eur(120000))),
                                          ligne(Genre::puce, l.objComboTaux(50, 60, 10)), ligne(Genre::note, l.objTempsNonRenseigne())};
                   }},
        CasAnalyse{"aucun chiffre : pas de verdict", 120000, [] { return StatsPilotage{}; }, kFevrier, std::nullopt,
                   [](const L&) { return std::vector<LigneAnalyse>{}; }}),
    test_vues::ParNom());

// --- Small texts and the objective field -------------------------------------------------------

TEST(Pilotage, PetitsTextes) {
    // Halves round up: 42.5 becomes 43 and 0.5 becomes 1. The helper takes no language, so the
    // space before the sign is there in either one.
    EXPECT_EQ(textePourcent(0.425), QStringLiteral("43 %"));
    EXPECT_EQ(textePourcent(0.005), QStringLiteral("1 %"));
    EXPECT_EQ(textePourcent(1), QStringLiteral("100 %"));
    // Zero takes a plus sign. A negative amount gets nothing added, because the formatter already
    // writes its minus.
    EXPECT_EQ(texteSigne(0), QStringLiteral("+") + eur(0));
    EXPECT_EQ(texteSigne(123456), QStringLiteral("+") + eur(123456));
    EXPECT_EQ(texteSigne(-123456), eur(-123456));
    EXPECT_EQ(texteEurosParHeure(1234.5), QStringLiteral("1 235"));
    EXPECT_EQ(texteEurosParHeure(-12.4), QStringLiteral("-12"));
    // Under ten hours one decimal is kept, with a comma and even for zero; at 10 and 12.6 the text
    // is a whole number. This is why the lever sentences show 4,3 but 11.
    EXPECT_EQ(texteHeures(6.38), QStringLiteral("6,4"));
    EXPECT_EQ(texteHeures(0), QStringLiteral("0,0"));
    EXPECT_EQ(texteHeures(12.6), QStringLiteral("13"));
    EXPECT_EQ(texteHeures(10), QStringLiteral("10"));
}

TEST(Pilotage, ObjectifSaisiEtAffiche) {
    // The field is filled with whole euros, the cents being cut off and not rounded: 1234567 gives
    // 12 345, and 99 cents give 0. Without a positive objective the field is left empty instead of
    // showing 0.
    EXPECT_EQ(texteObjectifInitial(1234567), QStringLiteral("12 345"));
    EXPECT_EQ(texteObjectifInitial(99), QStringLiteral("0"));
    EXPECT_EQ(texteObjectifInitial(0), QString());
    EXPECT_EQ(texteObjectifInitial(-500), QString());
    // Reading accepts the grouping space and the comma that the display uses, and keeps the cents.
    // Input that cannot be used, whether empty, not a number, negative or too large, gives 0, the
    // same value as no objective.
    EXPECT_EQ(objectifSaisi(QStringLiteral("12 345,67")), 1234567);
    EXPECT_EQ(objectifSaisi(QString()), 0);
    EXPECT_EQ(objectifSaisi(QStringLiteral("abc")), 0);
    EXPECT_EQ(objectifSaisi(QStringLiteral("-50")), 0) << "never a negative objective";
    EXPECT_EQ(objectifSaisi(QStringLiteral("999999999999999999999")), 0) << "beyond 64-bit cents";
    EXPECT_EQ(objectifEffectif(-1), 0);
    // The smallest 64-bit value cannot be negated, so it checks that a negative objective is
    // replaced by 0 and not by its magnitude.
    EXPECT_EQ(objectifEffectif(std::numeric_limits<qint64>::min()), 0);
    EXPECT_EQ(objectifEffectif(5), 5);
}

TEST(Pilotage, EtiquettesDeLaBarre) {
    // Labels 43 wide, as drawn.
    // Apart: each centred on its fraction.
    PositionsEtiquettes p = positionsEtiquettes(1000, {200000, 600000, 1000000}, 43, 43);
    // A fraction of 0.2 on a line of 1000 puts the centre at 200, and half of the 43-wide label is
    // taken off to get its left edge. The labels end and start far apart, at 221.5 and 578.5, so
    // neither moves.
    EXPECT_DOUBLE_EQ(p.premiere, 200 - 21.5);
    EXPECT_DOUBLE_EQ(p.seconde, 600 - 21.5);
    EXPECT_FALSE(p.empilees);
    // Too close: the second moves right of the first, plus 8.
    p = positionsEtiquettes(1000, {500000, 510000, 1000000}, 43, 43);
    // Centred on 510 the second label would start at 488.5, inside the first, which ends at 521.5.
    // The first keeps its place and the second starts 8 further on, at 529.5.
    EXPECT_DOUBLE_EQ(p.premiere, 500 - 21.5);
    EXPECT_DOUBLE_EQ(p.seconde, 500 - 21.5 + 43 + 8);
    // Both past the objective: side by side at the right end, never one over the other.
    for (const BarrePilotage& b : {BarrePilotage{1000000, 1000000, 1000000}, BarrePilotage{3000000, 3100000, 1000000},
                                   BarrePilotage{990000, 1000000, 1000000}}) {
        // Different widths make a mix-up of the two visible. The second label ends at the line's
        // end, so it starts at 910, and the first is pushed back before it with the gap of 8, to
        // 782. The three bars cover amounts equal to the objective, beyond it and just under it.
        p = positionsEtiquettes(1000, b, 120, 90);
        EXPECT_DOUBLE_EQ(p.seconde, 1000 - 90) << b.realise;
        EXPECT_DOUBLE_EQ(p.premiere, 1000 - 90 - 8 - 120) << b.realise;
        EXPECT_FALSE(p.empilees);
    }
    // A line too narrow for both: stacked, each at its own place.
    p = positionsEtiquettes(200, {1000000, 1000000, 1000000}, 120, 90);
    // Side by side the labels would need 120 + 8 + 90 = 218, more than the 200 available. Once
    // stacked they cannot collide, so each is simply kept inside the line: 200 - 120 = 80 and 200
    // - 90 = 110.
    EXPECT_TRUE(p.empilees);
    EXPECT_DOUBLE_EQ(p.premiere, 80);
    EXPECT_DOUBLE_EQ(p.seconde, 110);
    // No objective: both at the left, side by side.
    p = positionsEtiquettes(1000, {500000, 600000, 0}, 43, 43);
    // Without an objective there is no division to make: both fractions count as 0, the first
    // label is held at the left edge and the second follows at 43 + 8 = 51.
    EXPECT_DOUBLE_EQ(p.premiere, 0);
    EXPECT_DOUBLE_EQ(p.seconde, 51);
    // Fractions stop at 1, so amounts past the objective fill the bar without overflowing it.
    EXPECT_EQ(fractionsBarre({1500000, 2000000, 1000000}), std::make_pair(1.0, 1.0));
}

TEST(Pilotage, LargeurDesCartes) {
    // The card width grows far less than the line it stands on: from 600 to 2000 the line more
    // than triples, while the card goes from 140 to 230.
    EXPECT_DOUBLE_EQ(largeurCartes(1352), 210);
    EXPECT_DOUBLE_EQ(largeurCartes(2000), 230);
    EXPECT_DOUBLE_EQ(largeurCartes(600), 140);
}

}  // namespace
