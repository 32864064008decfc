/*
 * Checks how quotes are summed into totals and grouped by year and month. Single quotes are first
 * added to an empty total, one per status, then two totals are merged. The grouping tests next
 * feed whole lists to agregerRecap and compare the grand total, the year totals and some month
 * totals. Undated quotes are left out at every level, and years and months come back newest first.
 */
#include "services/recap.h"

#include "lignes_test.h"

#include <gtest/gtest.h>

namespace {

using test::le;

// Flattens a total into a list so that one EXPECT_EQ compares all six sums; the order must match
// the expected lists below.
std::vector<qint64> champs(const TotalRecap& t) { return {t.nbDevis, t.propose, t.accepte, t.enAttente, t.cout, t.minutes}; }

TEST(TotalRecap, AjouterSelonLeStatut) {
    struct Cas {
        const char* nom;
        Devis devis;
        std::vector<qint64> attendu;  // nbDevis, propose, accepte, enAttente, cout, minutes
    };
    // An unset montantAccepte means pending, while 0 means refused. Cost and minutes count in full
    // once something is accepted: 400 out of 1000 still brings 100 and 30.
    const std::vector<Cas> cas = {
        {"en attente", Devis{.montantDevis = 1000, .coutElements = 100, .tempsEstimeMin = 30}, {1, 1000, 0, 1000, 0, 0}},
        {"refuse", Devis{.montantDevis = 1000, .coutElements = 100, .tempsEstimeMin = 30, .montantAccepte = 0}, {1, 1000, 0, 0, 0, 0}},
        {"partiel", Devis{.montantDevis = 1000, .coutElements = 100, .tempsEstimeMin = 30, .montantAccepte = 400}, {1, 1000, 400, 0, 100, 30}},
        {"accepte", Devis{.montantDevis = 1000, .coutElements = 100, .tempsEstimeMin = 30, .montantAccepte = 1200}, {1, 1000, 1200, 0, 100, 30}},
    };
    for (const auto& c : cas) {
        TotalRecap t;
        t.ajouter(c.devis);
        EXPECT_EQ(champs(t), c.attendu) << c.nom;
    }
    TotalRecap a;
    a.ajouter(cas[0].devis);
    TotalRecap b;
    b.ajouter(cas[2].devis);
    b.ajouter(cas[3].devis);
    a.absorber(b);
    EXPECT_EQ(champs(a), (std::vector<qint64>{3, 3000, 1600, 1000, 200, 60}));
}

TEST(AgregerRecap, SansDateRienNeCompte) {
    // The second quote has an accepted amount, yet without a date it stays out even of the grand
    // total.
    const RecapAgrege r = agregerRecap(test::lignes({Devis{.montantDevis = 1000}, Devis{.montantDevis = 5, .montantAccepte = 5}}));
    EXPECT_EQ(champs(r.total), (std::vector<qint64>(6, 0)));
    EXPECT_TRUE(r.annees.empty());
    EXPECT_TRUE(agregerRecap({}).annees.empty());
}

TEST(AgregerRecap, AnneesEtMoisDuPlusRecent) {
    // The input is deliberately unsorted. The quotes of 31 December 23:30 and 1 January 00:30 are
    // one hour apart but must fall in different years.
    const RecapAgrege r = agregerRecap(test::lignes({
        Devis{.dateRdv = le(2025, 3, 10), .montantDevis = 100},
        Devis{.dateRdv = le(2026, 1, 1, 0, 30), .montantDevis = 200, .montantAccepte = 200},
        Devis{.dateRdv = le(2025, 12, 31, 23, 30), .montantDevis = 400, .montantAccepte = 0},
        Devis{.montantDevis = 99999},  // undated
        Devis{.dateRdv = le(2025, 3, 29, 2, 30), .montantDevis = 800, .tempsEstimeMin = 5, .montantAccepte = 300},
        Devis{.dateRdv = le(2026, 10, 25, 2, 30), .montantDevis = 1600},
    }));
    EXPECT_EQ(champs(r.total), (std::vector<qint64>{5, 3100, 500, 1700, 0, 5}));
    ASSERT_EQ(r.annees.size(), 2u);
    const AnneeRecap& a2026 = r.annees[0];
    EXPECT_EQ(a2026.annee, 2026);
    ASSERT_EQ(a2026.mois.size(), 2u);
    EXPECT_EQ(a2026.mois[0].mois, 10);
    EXPECT_EQ(a2026.mois[1].mois, 1);
    EXPECT_EQ(champs(a2026.total), (std::vector<qint64>{2, 1800, 200, 1600, 0, 0}));
    const AnneeRecap& a2025 = r.annees[1];
    EXPECT_EQ(a2025.annee, 2025);
    ASSERT_EQ(a2025.mois.size(), 2u);
    EXPECT_EQ(a2025.mois[0].mois, 12);
    EXPECT_EQ(champs(a2025.mois[0].total), (std::vector<qint64>{1, 400, 0, 0, 0, 0}));
    EXPECT_EQ(a2025.mois[1].mois, 3);
    // March adds 100 pending and 800 with 300 accepted: 900 proposed, 300 accepted, 100 pending.
    EXPECT_EQ(champs(a2025.mois[1].total), (std::vector<qint64>{2, 900, 300, 100, 0, 5}));
    EXPECT_EQ(champs(a2025.total), (std::vector<qint64>{3, 1300, 300, 100, 0, 5}));
}

}  // namespace
