/*
 * Checks the statistics computed over lists of quotes: totals, status counts, rates, amount bands,
 * months, acts and the median answer delay. The median and band helpers are tested alone first,
 * then calculerStats is called in three forms: on a plain list of Devis, on a list of pointers,
 * and on lines held in shared blocks with the positions to keep. The plain list is checked against
 * figures worked out by hand, and the two other forms against the plain list's result. A field
 * left out of a Devis is part of the case: no dateRdv means undated, no montantAccepte means
 * unanswered.
 */
#include "services/analyse.h"

#include "commun/blocs_test.h"
#include "lignes_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "modeles/actes.h"

namespace {

using test::le;

// The expected value is the middle one of the sorted values, or the mean of the two middle ones
// when the count is even: {9, 1, 8, 2, 7, 3} sorts to 1, 2, 3, 7, 8, 9 and gives (3 + 7) / 2 = 5.
TEST(Mediane, MilieuOuMoyenneDesDeuxMilieux) {
    struct Cas {
        std::vector<qint64> valeurs;
        std::optional<double> attendu;
    };
    // An empty input yields no value instead of 0, which {0, 0, 0, 9} gives as a real median. In
    // the last case, adding the two qint64 maxima as integers would overflow before the division
    // by 2.
    const std::vector<Cas> cas = {
        {{}, std::nullopt},
        {{5}, 5.0},
        {{3, 4}, 3.5},
        {{10, 2, 7}, 7.0},
        {{4, 1, 3, 2}, 2.5},
        {{-3, -2}, -2.5},
        {{0, 0, 0, 9}, 0.0},
        {{9, 1, 8, 2, 7, 3}, 5.0},
        {{5, 1, 5, 1, 5, 1}, 3.0},
        {{6, 6, 1, 6, 2}, 6.0},
        {{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
         double(std::numeric_limits<qint64>::max())},
    };
    for (const auto& c : cas) {
        // The median needs some ordering of the values, but the caller's vector must keep its own
        // order, so a copy taken before the call is compared after it.
        const std::vector<qint64> avant = c.valeurs;
        EXPECT_EQ(mediane(c.valeurs), c.attendu);
        EXPECT_EQ(c.valeurs, avant);
    }
}

TEST(TrancheMontant, BornesDesTranches) {
    // A band includes its lower bound and stops just before the next one: 249999 is still in band
    // 1 and 250000 opens band 2. Negative amounts fall in band 0, and band 3 has no upper limit.
    const std::vector<std::pair<qint64, int>> cas = {{-5, 0},     {0, 0},      {99999, 0}, {100000, 1}, {249999, 1},
                                                    {250000, 2}, {499999, 2}, {500000, 3}, {std::numeric_limits<qint64>::max(), 3}};
    for (const auto& [montant, tranche] : cas) EXPECT_EQ(trancheMontant(montant), tranche) << montant;
}

TEST(CalculerStats, ListeVide) {
    // The element type is spelled out because calculerStats also accepts a list of pointers, and
    // bare braces would not say which list is meant.
    const StatsTableau s = calculerStats(QList<Devis>{});
    EXPECT_EQ(s.nbDevis, 0);
    EXPECT_EQ(s.totalPropose, 0);
    EXPECT_EQ(s.totalAccepte, 0);
    // With no quotes the denominators are 0, so the rates have to be set to 0: a floating-point 0
    // / 0 would give NaN, which compares equal to nothing.
    EXPECT_EQ(s.tauxAcceptation, 0);
    EXPECT_EQ(s.tauxMontant, 0);
    // No value differs from 0 here, since 0 is a real median for answers given in less than a day.
    EXPECT_FALSE(s.delaiMedian);
    EXPECT_EQ(s.nbEnAttente + s.nbAcceptes + s.nbPartiels + s.nbRefuses, 0);
    const std::array<qint64, 4> zeros{};
    EXPECT_EQ(s.proposesParTranche, zeros);
    EXPECT_EQ(s.acceptesParTranche, zeros);
    EXPECT_EQ(s.refusesParTranche, zeros);
    EXPECT_TRUE(s.parMois.empty());
    EXPECT_TRUE(s.parActe.empty());
}

// Five quotes, given out of date order, that touch every status, band, month and delay rule.
class StatsMelangees : public ::testing::Test {
protected:
    // The status follows from montantAccepte set against montantDevis: absent is pending, 0 is
    // declined, an amount below the quote is partial, and one equal to or above it is accepted.
    // The tests below rely on the order of the quotes too, since it settles ties between acts, so
    // adding or moving one changes their expected figures.
    QList<Devis> devis = {
        // Declined, band 2, March; 28 to 29 March noon is 23 hours (summer time): delay 0.
        Devis{.dateRdv = le(2026, 3, 28), .montantDevis = 250000, .actes = QStringLiteral("Bridge"),
              .dateAccord = le(2026, 3, 29), .montantAccepte = 0},
        // Accepted, band 1, 31 January 23:30; answered 36 hours later: delay 1. One act twice.
        Devis{.dateRdv = le(2026, 1, 31, 23, 30), .montantDevis = 100000,
              .actes = QStringLiteral("Couronne; ;;Couronne;Implant"), .dateAccord = le(2026, 2, 2, 11, 30),
              .montantAccepte = 100000},
        // Partial, band 0, 1 February 00:10 (another month than the quote above); no answer date.
        Devis{.dateRdv = le(2026, 2, 1, 0, 10), .montantDevis = 99999, .actes = QStringLiteral("Implant;Bridge"),
              .montantAccepte = 50000},
        // Pending, band 3, undated: counted everywhere but in the months.
        Devis{.montantDevis = 500000},
        // Accepted above its amount, band 0, answered 3 days before the appointment: delay -3.
        Devis{.dateRdv = le(2026, 2, 15), .montantDevis = 20000, .actes = QStringLiteral(u"Détartrage"),
              .dateAccord = le(2026, 2, 12), .montantAccepte = 30000},
    };
};

TEST_F(StatsMelangees, TotauxComptesEtTaux) {
    const StatsTableau s = calculerStats(devis);
    EXPECT_EQ(s.nbDevis, 5);
    EXPECT_EQ(s.totalPropose, 969999);
    // 0 + 100000 + 50000 + 30000: partial amounts count, and an amount above its quote is not cut
    // down to it.
    EXPECT_EQ(s.totalAccepte, 180000);
    EXPECT_EQ(s.nbAcceptes, 2);
    EXPECT_EQ(s.nbPartiels, 1);
    EXPECT_EQ(s.nbRefuses, 1);
    EXPECT_EQ(s.nbEnAttente, 1);
    // Accepted and partial quotes over the answered ones, (2 + 1) / (2 + 1 + 1). The pending quote
    // is left out of this denominator, but its 500000 does count in the denominator of the amount
    // rate below.
    EXPECT_DOUBLE_EQ(s.tauxAcceptation, 0.75);
    EXPECT_DOUBLE_EQ(s.tauxMontant, 180000.0 / 969999.0);
    // Delays 0, 1 and -3: the declined quote counts too.
    EXPECT_EQ(s.delaiMedian, 0.0);
    // The band comes from the quoted amount. The partial quote counts among the accepted ones,
    // which makes 2 in band 0, and the pending quote of 500000 appears among the proposed ones
    // alone.
    EXPECT_EQ(s.proposesParTranche, (std::array<qint64, 4>{2, 1, 1, 1}));
    EXPECT_EQ(s.acceptesParTranche, (std::array<qint64, 4>{2, 1, 0, 0}));
    EXPECT_EQ(s.refusesParTranche, (std::array<qint64, 4>{0, 0, 1, 0}));
}

TEST_F(StatsMelangees, DesDevisTenusAilleursCommeDesCopies) {
    // The pointers refer to the elements of the fixture's own list, so that list must not be
    // resized or changed until calculerStats has read through them.
    QList<const Devis*> pointes;
    for (const Devis& d : devis) pointes.append(&d);
    const StatsTableau copies = calculerStats(devis);
    const StatsTableau s = calculerStats(pointes);
    EXPECT_EQ(s.nbDevis, copies.nbDevis);
    EXPECT_EQ(s.totalPropose, copies.totalPropose);
    EXPECT_EQ(s.totalAccepte, copies.totalAccepte);
    EXPECT_EQ(s.delaiMedian, copies.delaiMedian);
    EXPECT_EQ(s.proposesParTranche, copies.proposesParTranche);
    ASSERT_EQ(s.parMois.size(), copies.parMois.size());
    // The size checks stop the test on a mismatch, before the loop below could index past the end
    // of the shorter list.
    ASSERT_EQ(s.parActe.size(), copies.parActe.size());
    for (std::size_t i = 0; i < s.parActe.size(); ++i) {
        EXPECT_EQ(s.parActe[i].acte, copies.parActe[i].acte);
        EXPECT_EQ(s.parActe[i].nb, copies.parActe[i].nb);
    }
}

TEST_F(StatsMelangees, MoisDansLOrdreEtActesParFrequence) {
    const StatsTableau s = calculerStats(devis);
    // Three months for five quotes: two fall in February and the undated one in none. A month is
    // identified by its first day at local midnight, and months come out in calendar order
    // although the first quote in the list is the March one.
    ASSERT_EQ(s.parMois.size(), 3u);
    EXPECT_EQ(s.parMois[0].mois, le(2026, 1, 1, 0, 0));
    EXPECT_EQ(s.parMois[0].propose, 100000);
    EXPECT_EQ(s.parMois[0].accepte, 100000);
    EXPECT_EQ(s.parMois[1].mois, le(2026, 2, 1, 0, 0));
    EXPECT_EQ(s.parMois[1].propose, 119999);
    EXPECT_EQ(s.parMois[1].accepte, 80000);  // the partial amount and the full amount above the quote
    EXPECT_EQ(s.parMois[2].mois, le(2026, 3, 1, 0, 0));
    EXPECT_EQ(s.parMois[2].propose, 250000);
    EXPECT_EQ(s.parMois[2].accepte, 0);

    // Bridge, Couronne and Implant tie at 2 and keep the order in which they were first met.
    ASSERT_EQ(s.parActe.size(), 4u);
    // Sorted by falling count, then by first appearance. Couronne reaches 2 within a single quote,
    // while Bridge and Implant get theirs from two quotes.
    const std::vector<std::pair<QString, qint64>> attendus = {
        {QStringLiteral("Bridge"), 2}, {QStringLiteral("Couronne"), 2}, {QStringLiteral("Implant"), 2},
        {QStringLiteral(u"Détartrage"), 1}};
    for (size_t i = 0; i < attendus.size(); ++i) {
        EXPECT_EQ(s.parActe[i].acte, attendus[i].first);
        EXPECT_EQ(s.parActe[i].nb, attendus[i].second);
    }
}

TEST(CalculerStats, EnAttenteSeulementDonneDesTauxNuls) {
    // Neither quote is answered, so the acceptance rate has a denominator of 0, while the amount
    // rate is 0 / 3000. Both must come out as 0.
    const StatsTableau s = calculerStats({Devis{.montantDevis = 1000}, Devis{.montantDevis = 2000}});
    EXPECT_EQ(s.tauxAcceptation, 0);
    EXPECT_EQ(s.tauxMontant, 0);
    EXPECT_EQ(s.nbEnAttente, 2);
}

TEST(CalculerStats, PlusAccepteQuePropose) {
    // 300 euros accepted on 200 quoted, with a pending quote of 100: the amount rate exceeds 1.
    const StatsTableau s = calculerStats({Devis{.dateRdv = le(2026, 4, 2), .montantDevis = 20000, .montantAccepte = 30000},
                                          Devis{.dateRdv = le(2026, 4, 3), .montantDevis = 10000}});
    EXPECT_EQ(s.nbAcceptes, 1);
    EXPECT_EQ(s.totalAccepte, 30000);
    // The pending 10000 joins the denominator: 30000 / (20000 + 10000) = 1. Without it, the quote
    // alone gives 30000 / 20000 = 1.5, so the rate is not capped at 1.
    EXPECT_DOUBLE_EQ(s.tauxMontant, 1.0);
    const StatsTableau seul = calculerStats({Devis{.montantDevis = 20000, .montantAccepte = 30000}});
    EXPECT_DOUBLE_EQ(seul.tauxMontant, 1.5);
    EXPECT_DOUBLE_EQ(seul.tauxAcceptation, 1.0);
    ASSERT_EQ(s.parMois.size(), 1u);
    EXPECT_EQ(s.parMois[0].propose, 30000);
    EXPECT_EQ(s.parMois[0].accepte, 30000);
}

TEST(CalculerStats, MoisAuxBordsDeLHeureDEteEtDeLAnnee) {
    // The amounts are distinct powers of two, so a month's sum tells exactly which quotes were put
    // in it: October's 5 can only be 1 + 4.
    const StatsTableau s = calculerStats({
        Devis{.dateRdv = le(2026, 10, 31, 23, 30), .montantDevis = 1},
        Devis{.dateRdv = le(2026, 11, 1, 0, 10), .montantDevis = 2},
        Devis{.dateRdv = le(2026, 10, 25, 2, 30), .montantDevis = 4},  // the repeated hour
        Devis{.dateRdv = le(2025, 12, 31, 23, 59), .montantDevis = 8},
    });
    ASSERT_EQ(s.parMois.size(), 3u);
    EXPECT_EQ(s.parMois[0].mois, le(2025, 12, 1, 0, 0));
    EXPECT_EQ(s.parMois[0].propose, 8);
    EXPECT_EQ(s.parMois[1].mois, le(2026, 10, 1, 0, 0));
    EXPECT_EQ(s.parMois[1].propose, 5);
    EXPECT_EQ(s.parMois[2].mois, le(2026, 11, 1, 0, 0));
    EXPECT_EQ(s.parMois[2].propose, 2);
}

TEST(CalculerStats, DelaisPairsEtBornesHeureDHiver) {
    // 24 to 25 October noon is 25 hours (end of summer time): one whole day.
    const StatsTableau s = calculerStats({
        Devis{.dateRdv = le(2026, 10, 24), .dateAccord = le(2026, 10, 25), .montantAccepte = 0},
        Devis{.dateRdv = le(2026, 1, 1), .montantDevis = 5, .dateAccord = le(2026, 1, 5), .montantAccepte = 5},
        Devis{.dateRdv = le(2026, 1, 1), .montantDevis = 5, .dateAccord = le(2026, 1, 2)},  // no amount: pending
    });
    // Delays 1, 4 and 1: a pending quote with both dates counts as well.
    EXPECT_EQ(s.delaiMedian, 1.0);
    // An even number of delays, 3 and 4 days, gives the mean 3.5, so the median is not rounded to
    // whole days. These quotes have no amounts at all, which does not keep their delays from
    // counting.
    const StatsTableau pair = calculerStats({
        Devis{.dateRdv = le(2026, 1, 1), .dateAccord = le(2026, 1, 4)},
        Devis{.dateRdv = le(2026, 1, 1), .dateAccord = le(2026, 1, 5)},
    });
    EXPECT_EQ(pair.delaiMedian, 3.5);
}

TEST(CalculerStats, SommesExtremesSansDebordement) {
    const qint64 max = std::numeric_limits<qint64>::max();
    // Adding two maxima would overflow qint64. The totals stay at the maximum instead of wrapping
    // to a negative number, and the rate is computed from those capped totals, hence 1.
    const StatsTableau s = calculerStats({Devis{.montantDevis = max, .montantAccepte = max},
                                          Devis{.montantDevis = max, .montantAccepte = max}});
    EXPECT_EQ(s.totalPropose, max);
    EXPECT_EQ(s.totalAccepte, max);
    EXPECT_DOUBLE_EQ(s.tauxMontant, 1.0);
}

}  // namespace

// The act counts read the labels as decoderActes does: split on ';', trimmed with the full white
// space set, empty pieces dropped, a label twice in one quote counted twice.
TEST(CalculerStats, ActesCommeDecoderActes) {
    // The five non-empty pieces outside the fifth text's pair reduce to Couronne and Bridge twice
    // each once trimmed; Implant reaches 2 within one text. The lone separator and the null string
    // add nothing.
    const QList<QString> textes = {QStringLiteral(" Couronne ;;Bridge"), QStringLiteral("\u00A0Bridge\uFEFF; "),
                                   QStringLiteral(";"), QString(), QStringLiteral("Implant;Implant"),
                                   QStringLiteral("Couronne")};
    QList<Devis> devis;
    // The expected counts come from decoderActes itself, so this test keeps both readings of the
    // labels in step if the splitting rules change.
    std::map<QString, qint64> attendus;
    for (const QString& t : textes) {
        devis.append(Devis{.montantDevis = 1000, .actes = t});
        for (const QString& l : decoderActes(t)) ++attendus[l];
    }
    const StatsTableau s = calculerStats(devis);
    // A map forgets the order and would merge two entries for the same act. The size check and the
    // two positions tested below cover what this comparison cannot see.
    std::map<QString, qint64> comptes;
    for (const StatActe& a : s.parActe) comptes[a.acte] = a.nb;
    EXPECT_EQ(comptes, attendus);
    ASSERT_EQ(s.parActe.size(), 3u);
    EXPECT_EQ(s.parActe[0].acte, QStringLiteral("Couronne"));  // 2, first met before Bridge's 2
    EXPECT_EQ(s.parActe[1].acte, QStringLiteral("Bridge"));
}

namespace {

// Compares the result under test, s, with the reference, a. The rates are compared exactly, not
// within a tolerance, so both ways of computing must end in the same division of the same totals.
// A failed ASSERT leaves this function alone, and the caller goes on to its next case; the trace
// names the case in the message.
void attendreMemes(const StatsTableau& s, const StatsTableau& a, const char* cas) {
    SCOPED_TRACE(cas);
    EXPECT_EQ(s.nbDevis, a.nbDevis);
    EXPECT_EQ(s.totalPropose, a.totalPropose);
    EXPECT_EQ(s.totalAccepte, a.totalAccepte);
    EXPECT_EQ(s.tauxAcceptation, a.tauxAcceptation);
    EXPECT_EQ(s.tauxMontant, a.tauxMontant);
    EXPECT_EQ(s.delaiMedian, a.delaiMedian);
    EXPECT_EQ(std::tie(s.nbEnAttente, s.nbAcceptes, s.nbPartiels, s.nbRefuses),
              std::tie(a.nbEnAttente, a.nbAcceptes, a.nbPartiels, a.nbRefuses));
    EXPECT_EQ(s.proposesParTranche, a.proposesParTranche);
    EXPECT_EQ(s.acceptesParTranche, a.acceptesParTranche);
    EXPECT_EQ(s.refusesParTranche, a.refusesParTranche);
    ASSERT_EQ(s.parMois.size(), a.parMois.size());
    for (size_t i = 0; i < s.parMois.size(); ++i)
        EXPECT_EQ(std::tie(s.parMois[i].mois, s.parMois[i].propose, s.parMois[i].accepte),
                  std::tie(a.parMois[i].mois, a.parMois[i].propose, a.parMois[i].accepte));
    ASSERT_EQ(s.parActe.size(), a.parActe.size());
    for (size_t i = 0; i < s.parActe.size(); ++i)
        EXPECT_EQ(std::tie(s.parActe[i].acte, s.parActe[i].nb), std::tie(a.parActe[i].acte, a.parActe[i].nb));
}

// Over lines in blocks, the statistics of the kept positions are those of the same quotes in one
// walk: blocks kept whole, in part or not at all, blocks shared with an earlier list, acts first
// met in a later block, months of a later block before and between the earlier ones, and amounts
// whose sums saturate or go below zero.
TEST(CalculerStats, SurDesBlocsCommeEnUneFois) {
    using Liste = ListePartagee<LigneDevis>;
    const qint64 max = std::numeric_limits<qint64>::max();
    auto bloc = [](const QList<Devis>& devis) {
        QList<LigneDevis> lignes;
        for (const Devis& d : devis) lignes.append(test::ligne(d));
        return test::bloc(std::move(lignes));
    };
    // A quote on the 10th of the month, answered on day 12 + mois when an amount is given, so the
    // delay is mois + 2 days and differs from month to month. An accepted amount of 0 is still an
    // answer and gets a date.
    auto d = [](int mois, qint64 montant, std::optional<qint64> accepte, const char* actes) {
        return Devis{.dateRdv = le(2025, mois, 10), .montantDevis = montant, .actes = QString::fromUtf8(actes),
                     .dateAccord = accepte ? std::optional(le(2025, mois, 12 + mois)) : std::nullopt,
                     .montantAccepte = accepte};
    };
    const auto a = bloc({d(1, 1000, 1000, "Couronne"), d(2, 250000, 0, "Bridge;Couronne"), d(2, 99, std::nullopt, "")});
    const auto b = bloc({d(3, 500000, 200000, "Implant;Bridge"), d(1, 1200, 1200, "Détartrage")});
    const auto c = bloc({d(4, 3000, std::nullopt, "Implant;Implant"), d(5, 7000, 7000, "Inlay")});
    const auto grand = bloc({d(6, max, max, "Couronne"), d(6, max, max, "")});
    // If the cap applies at each addition, the order of sums matters: adding max, max, max and -5
    // one by one ends at max - 5, while adding the block subtotals max and max - 5 ends at max.
    const auto negatif = bloc({d(7, max, max, "Inlay"), d(7, -5, std::nullopt, "")});
    struct Cas {
        const char* nom;
        Liste lignes;
        // Positions count through the joined blocks: with a, b and c, 0 to 2 are in a, 3 and 4 in
        // b, 5 and 6 in c. They may descend or repeat, and a repeated position counts its quote
        // again.
        std::vector<qsizetype> ordre;
    };
    const std::vector<Cas> cas = {
        {"tous", Liste::depuisBlocs({a, b, c}), {0, 1, 2, 3, 4, 5, 6}},
        {"mois avant et entre ceux d'avant", Liste::depuisBlocs({c, a, b}), {0, 1, 2, 3, 4, 5, 6}},
        {"en partie", Liste::depuisBlocs({a, b, c}), {1, 3, 4, 6}},
        {"un bloc vide", Liste::depuisBlocs({a, b, c}), {0, 1, 2, 5, 6}},
        {"aucun", Liste::depuisBlocs({a, b, c}), {}},
        {"bloc partage", Liste::depuisBlocs({bloc({d(1, 5, 5, "Inlay")}), b, c}), {0, 1, 2, 3, 4}},
        {"sommes au plafond", Liste::depuisBlocs({a, grand, c}), {0, 1, 2, 3, 4, 5, 6}},
        {"montant negatif", Liste::depuisBlocs({grand, negatif}), {0, 1, 2, 3}},
        {"dans un autre ordre", Liste::depuisBlocs({a, b, c}), {6, 5, 4, 3, 2, 1, 0}},
        {"deux fois la meme", Liste::depuisBlocs({a, b, c}), {0, 0, 2, 3, 4}},
    };
    for (const Cas& x : cas) {
        // The reference is built by copying the kept quotes, in the order given, into a plain
        // list. The order must be followed because it decides ties between acts.
        QList<Devis> gardes;
        for (const qsizetype i : x.ordre) gardes.append(x.lignes.at(i).devis);
        // Called twice with the same arguments: anything retained for a block by the first call
        // must leave the second result unchanged.
        attendreMemes(calculerStats(x.lignes, x.ordre), calculerStats(gardes), x.nom);
        attendreMemes(calculerStats(x.lignes, x.ordre), calculerStats(gardes), x.nom);  // once kept
    }
}

}  // namespace
