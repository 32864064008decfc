/*
 * Checks how patients are counted and accepted amounts added up by provenance. The tests build
 * their patient groups in memory and pass them straight to calculerStatsProvenance, so no database
 * is involved. The larger test compares the resulting rows one by one with a table, order
 * included.
 */
#include "services/stats_provenance.h"

#include "lignes_test.h"

#include <gtest/gtest.h>

namespace {

GroupePatient groupe(std::optional<QString> provenance, const QList<Devis>& devis = {}) {
    return GroupePatient{Patient{.provenance = std::move(provenance)}, devis};
}

TEST(CalculerStatsProvenance, ListeVide) {
    const StatsProvenance s = calculerStatsProvenance({});
    EXPECT_TRUE(s.lignes.empty());
    EXPECT_EQ(s.nbPatients, 0);
}

TEST(CalculerStatsProvenance, NomsExactsEtTriStable) {
    const QList<GroupePatient> groupes = {
        groupe(QStringLiteral("internet"), {Devis{.montantDevis = 1000, .montantAccepte = 1000}}),
        // A capital letter, an unknown name, or nothing: all under no provenance.
        groupe(QStringLiteral("Doctolib"), {Devis{.montantDevis = 500, .montantAccepte = 200}}),
        groupe(QStringLiteral("doctolib"),
               {Devis{.montantDevis = 3000, .montantAccepte = 3500}, Devis{.montantDevis = 700, .montantAccepte = 0},
                Devis{.montantDevis = 900}}),
        groupe(std::nullopt),
        groupe(QStringLiteral("siteWeb")),
        groupe(QStringLiteral(" autre")),
        groupe(QStringLiteral("doctolib")),  // a patient without quotes still counts
        groupe(QStringLiteral("siteWeb"), {Devis{.montantDevis = 100, .montantAccepte = 50}}),
    };
    const StatsProvenance s = calculerStatsProvenance(groupes);
    // The rows share out all the patients: 3 + 2 + 2 + 1.
    EXPECT_EQ(s.nbPatients, 8);
    struct Attendu {
        std::optional<Provenance> provenance;
        qint64 nbPatients, caAccepte;
    };
    // none 3, then doctolib and siteWeb at 2 in first-met order, then internet.
    const std::vector<Attendu> attendus = {
        {std::nullopt, 3, 200}, {Provenance::doctolib, 2, 3500}, {Provenance::siteWeb, 2, 50}, {Provenance::internet, 1, 1000}};
    // Stops the test on a different row count, as the loop indexes both lists.
    ASSERT_EQ(s.lignes.size(), attendus.size());
    for (size_t i = 0; i < attendus.size(); ++i) {
        EXPECT_EQ(s.lignes[i].provenance, attendus[i].provenance) << i;
        EXPECT_EQ(s.lignes[i].nbPatients, attendus[i].nbPatients) << i;
        // Doctolib's 3500 is 3500 + 0: its third quote has no accepted amount and adds nothing,
        // and the quoted amounts play no part.
        EXPECT_EQ(s.lignes[i].caAccepte, attendus[i].caAccepte) << i;
    }
}

}  // namespace
