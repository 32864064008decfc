#include "services/relance_adresses.h"

#include "lignes_test.h"

#include <gtest/gtest.h>

namespace {

using test::le;

Patient patient(qint64 id) { return Patient{.id = id, .nom = QStringLiteral("P%1").arg(id)}; }

TEST(CalculerRelancesAdresses, QuiRelancer) {
    const QDateTime maintenant = le(2026, 6, 15, 10, 0);
    const QHash<qint64, QString> correspondants = {{1, QStringLiteral("Dr Martin")}, {2, QStringLiteral("Dr Roux")}};
    const QList<GroupePatient> groupes = {
        // 1: no specialist date: always listed; next practice appointment after now.
        {patient(1),
         {Devis{.dateRdv = le(2026, 7, 1), .correspondantId = 1}, Devis{.dateRdv = le(2026, 6, 1)},
          Devis{.dateRdv = le(2026, 6, 20)}}},
        // 2: seen last week and back at the practice next month: not listed.
        {patient(2), {Devis{.dateRdv = le(2026, 5, 1), .correspondantId = 2, .dateRdvCorrespondant = le(2026, 6, 8)},
                      Devis{.dateRdv = le(2026, 7, 10)}}},
        // 3: seen last week, no later appointment: listed.
        {patient(3), {Devis{.dateRdv = le(2026, 5, 1), .correspondantId = 1, .dateRdvCorrespondant = le(2026, 6, 8)}}},
        // 4: specialist appointment still to come: not listed.
        {patient(4), {Devis{.correspondantId = 2, .dateRdvCorrespondant = le(2026, 7, 1)}}},
        // 5: back at the practice after the specialist, before now: not listed.
        {patient(5), {Devis{.dateRdv = le(2026, 6, 10), .correspondantId = 1, .dateRdvCorrespondant = le(2026, 6, 1)}}},
        // 6: unknown specialist, no date: listed with an empty name.
        {patient(6), {Devis{.correspondantId = 99}}},
        // 7: seen earlier than patient 3, no later appointment; 8: not referred at all.
        {patient(7), {Devis{.correspondantId = 2, .dateRdvCorrespondant = le(2026, 5, 20)}}},
        {patient(8), {Devis{.dateRdv = le(2026, 1, 1)}}},
        // 9: referred twice: one row per quote; the specialist date now exactly is not earlier.
        {patient(9), {Devis{.correspondantId = 1, .dateRdvCorrespondant = le(2026, 4, 2)}, Devis{.correspondantId = 2},
                      Devis{.correspondantId = 2, .dateRdvCorrespondant = maintenant}}},
    };
    const std::vector<RelanceAdresse> r = calculerRelancesAdresses(groupes, correspondants, maintenant);
    struct Attendu {
        qint64 patient;
        QString nom;
        std::optional<QDateTime> dateCorrespondant, prochain;
    };
    // Undated rows first in input order, then by specialist date.
    const std::vector<Attendu> attendus = {
        {1, QStringLiteral("Dr Martin"), std::nullopt, le(2026, 6, 20)},
        {6, QString(), std::nullopt, std::nullopt},
        {9, QStringLiteral("Dr Roux"), std::nullopt, std::nullopt},
        {9, QStringLiteral("Dr Martin"), le(2026, 4, 2), std::nullopt},
        {7, QStringLiteral("Dr Roux"), le(2026, 5, 20), std::nullopt},
        {3, QStringLiteral("Dr Martin"), le(2026, 6, 8), std::nullopt},
    };
    ASSERT_EQ(r.size(), attendus.size());
    for (size_t i = 0; i < attendus.size(); ++i) {
        EXPECT_EQ(r[i].patient.id, attendus[i].patient) << i;
        EXPECT_EQ(r[i].nomCorrespondant, attendus[i].nom) << i;
        EXPECT_EQ(r[i].dateRdvCorrespondant, attendus[i].dateCorrespondant) << i;
        EXPECT_EQ(r[i].prochainRdv, attendus[i].prochain) << i;
    }
    EXPECT_TRUE(calculerRelancesAdresses({}, correspondants, maintenant).empty());
    // Before the specialist names are delivered, rows come with empty names.
    EXPECT_EQ(calculerRelancesAdresses(groupes, {}, maintenant).front().nomCorrespondant, QString());
}

TEST(CalculerRelancesAdresses, RendezVousSuivantStrictementApres) {
    // A practice appointment at the very instant of the specialist's does not follow it, and the
    // referred quote's own appointment is one of the patient's appointments.
    const QDateTime maintenant = le(2026, 6, 15, 10, 0);
    const QDateTime specialiste = le(2026, 6, 1, 9, 0);
    struct Cas {
        const char* nom;
        QList<Devis> devis;
        bool liste;
    };
    const std::vector<Cas> cas = {
        {"meme instant", {Devis{.dateRdv = specialiste, .correspondantId = 1, .dateRdvCorrespondant = specialiste}}, true},
        {"une seconde apres", {Devis{.dateRdv = specialiste.addSecs(1), .correspondantId = 1, .dateRdvCorrespondant = specialiste}},
         false},
        {"autre devis apres",
         {Devis{.correspondantId = 1, .dateRdvCorrespondant = specialiste}, Devis{.dateRdv = le(2026, 6, 2)}}, false},
        {"autre devis avant",
         {Devis{.correspondantId = 1, .dateRdvCorrespondant = specialiste}, Devis{.dateRdv = le(2026, 5, 30)}}, true},
    };
    for (const auto& c : cas) {
        const auto r = calculerRelancesAdresses({GroupePatient{patient(1), c.devis}}, {{1, QStringLiteral("Dr Martin")}}, maintenant);
        ASSERT_EQ(r.size(), c.liste ? 1u : 0u) << c.nom;
        if (c.liste) {
            EXPECT_FALSE(r.front().prochainRdv) << c.nom;
        }
    }
}

}  // namespace
