/*
 * Checks how the payments of a quote are summed up at a given moment: amount paid, amount left,
 * status and next due date. Each row of the table gives an amount due and a list of payments, and
 * one loop runs bilanPaiement on it with the same fixed reference time.
 */
#include "services/bilan_paiement.h"

#include "lignes_test.h"

#include <gtest/gtest.h>

namespace {

using test::le;

// A payment counts as received through datePaiement and as planned through datePrevue; one with
// neither date adds nothing to either side.
Paiement recu(qint64 montant, const QDateTime& quand) { return Paiement{.montant = montant, .datePaiement = quand}; }
Paiement prevu(qint64 montant, const QDateTime& quand) { return Paiement{.montant = montant, .datePrevue = quand}; }

TEST(BilanPaiement, StatutResteEtEcheance) {
    // The reference falls on the day summer time starts.
    const QDateTime maintenant = le(2026, 3, 29, 10, 0);
    struct Cas {
        const char* nom;
        qint64 du;
        QList<Paiement> paiements;
        qint64 paye, reste;
        StatutPaiement statut;
        std::optional<QDateTime> echeance;
    };
    // Lateness goes by calendar day: planned today at midnight is not late at 10:00, planned
    // yesterday at 23:59 is. Late wins over partial, as with 30000 paid of 100000. The amount left
    // stops at 0 when 120000 is paid on 100000, and an amount due of 0 never gives the paid
    // status, even with 500 received.
    const std::vector<Cas> cas = {
        {"solde", 100000, {recu(100000, le(2026, 3, 1))}, 100000, 0, StatutPaiement::paye, std::nullopt},
        {"aucun versement", 100000, {}, 0, 100000, StatutPaiement::enAttente, std::nullopt},
        {"en retard", 100000, {recu(30000, le(2026, 3, 1)), prevu(70000, le(2026, 3, 28, 9, 0))}, 30000, 70000,
         StatutPaiement::enRetard, le(2026, 3, 28, 9, 0)},
        {"prevu aujourd'hui a minuit", 100000, {prevu(100000, le(2026, 3, 29, 0, 0))}, 0, 100000,
         StatutPaiement::enAttente, le(2026, 3, 29, 0, 0)},
        {"prevu hier soir", 100000, {prevu(100000, le(2026, 3, 28, 23, 59))}, 0, 100000, StatutPaiement::enRetard,
         le(2026, 3, 28, 23, 59)},
        {"partiel a venir", 100000, {prevu(50000, le(2026, 5, 1)), recu(50000, le(2026, 2, 1)), prevu(1, le(2026, 4, 1))},
         50000, 50000, StatutPaiement::partiel, le(2026, 4, 1)},
        {"trop paye", 100000, {recu(80000, le(2026, 1, 1)), recu(40000, le(2026, 2, 1))}, 120000, 0, StatutPaiement::paye,
         std::nullopt},
        // Fully paid wins over an overdue instalment left behind.
        {"paye malgre un retard", 1000, {recu(1000, le(2026, 1, 1)), prevu(5, le(2026, 1, 2))}, 1000, 0,
         StatutPaiement::paye, le(2026, 1, 2)},
        // Two planned the same day: the earlier hour; one of the day before comes first.
        {"meme jour, heures differentes", 1000, {prevu(300, le(2026, 4, 2, 15, 0)), prevu(300, le(2026, 4, 2, 9, 0))}, 0, 1000,
         StatutPaiement::enAttente, le(2026, 4, 2, 9, 0)},
        {"veille le soir avant le lendemain matin", 1000, {prevu(300, le(2026, 4, 3, 8, 0)), prevu(300, le(2026, 4, 2, 23, 0))},
         0, 1000, StatutPaiement::enAttente, le(2026, 4, 2, 23, 0)},
        {"sans dates", 1000, {Paiement{.montant = 400}}, 0, 1000, StatutPaiement::enAttente, std::nullopt},
        {"du nul", 0, {recu(0, le(2026, 1, 1))}, 0, 0, StatutPaiement::enAttente, std::nullopt},
        {"du nul avec versement", 0, {recu(500, le(2026, 1, 1))}, 500, 0, StatutPaiement::partiel, std::nullopt},
        // Bounds that cross: nothing remains.
        {"du negatif", -500, {}, 0, 0, StatutPaiement::enAttente, std::nullopt},
    };
    for (const auto& c : cas) {
        // The due date is the earliest planned one whatever the order of the list, and it is still
        // reported once the amount is fully paid.
        const BilanPaiement b = bilanPaiement(c.du, c.paiements, maintenant);
        EXPECT_EQ(b.paye, c.paye) << c.nom;
        EXPECT_EQ(b.reste, c.reste) << c.nom;
        EXPECT_EQ(b.statut, c.statut) << c.nom;
        EXPECT_EQ(b.prochaineEcheance, c.echeance) << c.nom;
    }
}

}  // namespace
