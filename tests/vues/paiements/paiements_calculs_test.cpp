// The follow-up's rows, order and totals and the instalment editor's values, without widgets.
#include "vues/outils_vues.h"
#include "services/format.h"
#include "vues/kit/montant.h"
#include "vues/paiements/paiements_calculs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A fixed present, passed to every calculation that needs one, so that statuses and the dates
// written in the expected texts do not depend on the day the tests run: five days on is
// 20/03/2025, one day back is 14/03/2025.
const QDateTime kMaintenant(QDate(2025, 3, 15), QTime(10, 0), Qt::LocalTime);
// Moves by calendar days and then sets nine o'clock, so a clock change on the way leaves the hour
// alone.
QDateTime jour(int decalage) { return QDateTime(kMaintenant.date().addDays(decalage), QTime(9, 0), Qt::LocalTime); }

// The largest amount an instalment or a quote can hold: adding even one cent to it overflows,
// which the saturation cases rely on.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// An instalment in short form, its amount in cents. Without `prevue` it has no due date, and
// `payee` is independent of that date: {400, 3, true} is already paid although due in three days.
struct Echeance {
    qint64 montant;
    std::optional<int> prevue;  // days from today
    bool payee = false;
};

// Builds a quote with its patient and instalments as the calculations receive them. `du` is the
// accepted amount in cents, and the id also goes into the patient's name, so quotes with different
// ids have different names.
DevisAvecPaiements devis(qint64 id, std::optional<qint64> du, std::vector<Echeance> echeances) {
    DevisAvecPaiements d;
    d.devis.id = id;
    d.devis.montantAccepte = du;
    d.patient.nom = QStringLiteral("Patient%1").arg(id);
    for (const Echeance& e : echeances) {
        Paiement p;
        p.devisId = id;
        p.montant = e.montant;
        if (e.prevue) p.datePrevue = jour(*e.prevue);
        // The payment date is thirty days back whatever the due date, so a paid instalment has
        // been received before the fixed present even when it is due later.
        if (e.payee) p.datePaiement = jour(-30);
        d.paiements.append(p);
    }
    return d;
}

// Reduces the calculated lines to their quote ids, so that an expected order is a short list. Ids
// must differ within a case for that list to tell the quotes apart.
std::vector<qint64> ordre(const ListePartagee<DevisAvecPaiements>& entree) {
    std::vector<qint64> ids;
    for (const LigneSuiviPaiement& l : lignesSuiviPaiements(entree, kMaintenant)) ids.push_back(l.devisId);
    return ids;
}

// `devis` is in delivery order, which matters where quotes tie; `attendu` holds the same quotes'
// ids in the order of the follow-up.
struct CasOrdre {
    std::string nom;
    QList<DevisAvecPaiements> devis;
    std::vector<qint64> attendu;
};

class OrdreSuivi : public ::testing::TestWithParam<CasOrdre> {};

TEST_P(OrdreSuivi, ParStatutPuisEcheanceSansDateEnDernier) {
    const CasOrdre& c = GetParam();
    EXPECT_EQ(ordre(c.devis), c.attendu);
    // The same order whatever order the quotes were delivered in, as long as no two compare equal.
    QList<DevisAvecPaiements> permutee = c.devis;
    std::reverse(permutee.begin(), permutee.end());
    // Tied quotes keep their delivery order, so reversing the input would rightly change the
    // result. The case's name is what exempts it: a new case with ties must contain this accented
    // word, or the reversed check fails.
    if (c.nom.find("égalité") == std::string::npos) { EXPECT_EQ(ordre(permutee), c.attendu); }
}

// In the first case, quote 4 has 300 of 1000 paid and 700 a day late, so late comes before
// partial; quote 3 has 400 paid and nothing late; quote 2 has no instalment and is pending; quote
// 1 is fully paid. Hence 4, 3, 2, 1.
INSTANTIATE_TEST_SUITE_P(
    Suivi, OrdreSuivi,
    ::testing::Values(
        CasOrdre{"statuts en retard partiel en attente payé",
                 {devis(1, 1000, {{1000, -60, true}}), devis(2, 1000, {}), devis(3, 1000, {{400, 3, true}, {600, 20}}),
                  devis(4, 1000, {{300, -2, true}, {700, -1}})},
                 {4, 3, 2, 1}},
        CasOrdre{"en retard : la plus ancienne échéance d'abord",
                 {devis(1, 1000, {{500, -1}}), devis(2, 1000, {{500, -10}}), devis(3, 1000, {{500, -5}, {500, -3}})},
                 {2, 3, 1}},
        // Without a next due date, a pending quote comes after every dated one, wherever it was
        // delivered: "equal to every date" would leave these in an undefined order.
        CasOrdre{"en attente : sans échéance en dernier, égalité entre elles",
                 {devis(1, 1000, {}), devis(2, 1000, {{1000, 30}}), devis(3, 1000, {{1000, std::nullopt}}),
                  devis(4, 1000, {{1000, 2}})},
                 {4, 2, 1, 3}},
        CasOrdre{"sans échéance entre deux datées", {devis(1, 1000, {{1000, 9}}), devis(2, 1000, {}), devis(3, 1000, {{1000, 4}})},
                 {3, 1, 2}},
        CasOrdre{"égalité : ordre de livraison gardé",
                 {devis(5, 1000, {}), devis(6, 1000, {}), devis(7, 1000, {{100, 8}}), devis(8, 1000, {{200, 8}})},
                 {7, 8, 5, 6}},
        CasOrdre{"payé au-delà du dû avec une échéance passée reste payé",
                 {devis(1, 1000, {{1200, -3, true}, {100, -2}}), devis(2, 1000, {{100, -2}})}, {2, 1}},
        CasOrdre{"aucun devis", {}, {}}),
    test_vues::ParNom());

struct CasTotal {
    std::string nom;
    QList<DevisAvecPaiements> devis;
    qint64 total;
};

class TotalSuivi : public ::testing::TestWithParam<CasTotal> {};

TEST_P(TotalSuivi, SommeDesRestesDus) {
    const CasTotal& c = GetParam();
    EXPECT_EQ(totalResteDu(lignesSuiviPaiements(c.devis, kMaintenant)), c.total);
}

// An overpaid quote counts for zero, not for a negative balance: 1500 paid on 1000 adds 0, and
// 5000 less 2000 gives the total of 3000. Planned but unpaid instalments take nothing off the
// balance.
INSTANTIATE_TEST_SUITE_P(
    Suivi, TotalSuivi,
    ::testing::Values(
        CasTotal{"vide", {}, 0},
        CasTotal{"sans échéance tout est dû", {devis(1, 123456, {})}, 123456},
        CasTotal{"payé ajoute zéro", {devis(1, 1000, {{1500, std::nullopt, true}}), devis(2, 5000, {{2000, 1, true}})}, 3000},
        CasTotal{"échéances non réglées ne comptent pas", {devis(1, 1000, {{400, -5}, {600, 5}})}, 1000},
        CasTotal{"restes au-delà de 64 bits saturent", {devis(1, kMax, {}), devis(2, kMax - 1, {}), devis(3, 10, {})}, kMax},
        CasTotal{"échéances reçues au-delà de 64 bits : payé, rien ne reste",
                 {devis(1, kMax, {{kMax, std::nullopt, true}, {kMax, std::nullopt, true}}), devis(2, 70, {})}, 70}),
    test_vues::ParNom());

// Two payments of the largest amount would wrap to -2 in a plain 64-bit sum, and the quote would
// look unpaid; the sum has to stop at the maximum instead.
TEST(SuiviPaiements, EcheancesAuDelaDe64BitsNeRepassentPasEnNegatif) {
    const auto lignes = lignesSuiviPaiements({devis(1, 1000, {{kMax, std::nullopt, true}, {kMax, std::nullopt, true}})}, kMaintenant);
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].bilan.paye, kMax);
    EXPECT_EQ(lignes[0].bilan.reste, 0);
    EXPECT_EQ(lignes[0].bilan.statut, StatutPaiement::paye);
}

TEST(SuiviPaiements, TextesDesLignes) {
    const AppLocalizations en(QStringLiteral("en"));
    // The partly paid quote sorts before the pending one, so index 0 is quote 1. Its balance is
    // 250000 - 100000 = 150000 cents, and its next date is the unpaid instalment in 5 days,
    // neither the later one in 12 nor the paid one in 3.
    const auto lignes = lignesSuiviPaiements({devis(1, 250000, {{100000, 3, true}, {50000, 12}, {50000, 5}}), devis(2, 1000, {})},
                                             kMaintenant);
    EXPECT_EQ(sousTitreSuiviPaiement(250000, lignes[0].bilan, en),
              u"Accepted : 2\u202F500,00\u00A0€  •  Balance due : 1\u202F500,00\u00A0€  •  Next due date : 20/03/2025"_qs);
    // With no instalment there is no next date, and that part of the text is left out with its
    // separator.
    EXPECT_EQ(sousTitreSuiviPaiement(1000, lignes[1].bilan, en), u"Accepted : 10,00\u00A0€  •  Balance due : 10,00\u00A0€"_qs);
    EXPECT_EQ(texteTotalResteDu(1234567, AppLocalizations(QStringLiteral("fr"))),
              u"Reste dû total : 12\u202F345,67\u00A0€"_qs);
    Patient p;
    // Spaces around each name, the no-break space included, must go before the two are joined.
    p.nom = QStringLiteral("  Durand");
    p.prenom = QStringLiteral("Marie \u00A0");
    EXPECT_EQ(nomPatientPaiements(p), u"Durand Marie"_qs);
    EXPECT_EQ(infoPaiement(StatutPaiement::enRetard, en).couleur, QColor::fromRgba(0xFFF44336));
    EXPECT_EQ(infoPaiement(StatutPaiement::partiel, en).libelle, u"Partial"_qs);
}

// The same payment gains its dates step by step. Once it is paid, the payment date replaces the
// due date, which is still set.
TEST(Echeance, SousTitreSelonLesDates) {
    const AppLocalizations en(QStringLiteral("en"));
    Paiement p;
    EXPECT_EQ(sousTitreEcheance(p, en), en.paiementSansDate());
    p.datePrevue = jour(5);
    EXPECT_EQ(sousTitreEcheance(p, en), u"Due date : 20/03/2025"_qs);
    p.datePaiement = jour(-1);
    EXPECT_EQ(sousTitreEcheance(p, en), u"Paid on 14/03/2025"_qs);
}

struct CasMontant {
    std::string nom;
    QString texte;
    qint64 centimes;
    bool refuse;
};

class MontantEditeur : public ::testing::TestWithParam<CasMontant> {};

// An accepted text must leave the error empty, and a refused one must give exactly the message for
// negative amounts.
TEST_P(MontantEditeur, LectureDuChamp) {
    const CasMontant& c = GetParam();
    const AppLocalizations en(QStringLiteral("en"));
    const MontantEcheance m = lireMontantEcheance(c.texte, en);
    EXPECT_EQ(m.centimes, c.centimes);
    EXPECT_EQ(m.erreur, c.refuse ? en.montantNegatif() : QString());
}

// Only a negative amount is an error; empty, unreadable or too large a text counts as 0 without a
// message. A single decimal means tenths, so 1 234,5 is 123450 cents, and minus zero is not
// negative.
INSTANTIATE_TEST_SUITE_P(Echeance, MontantEditeur,
                         ::testing::Values(CasMontant{"vide", "", 0, false}, CasMontant{"illisible", "abc", 0, false},
                                           CasMontant{"décimales", "12,50", 1250, false},
                                           CasMontant{"groupé", "1 234,5", 123450, false},
                                           CasMontant{"zéro", "0", 0, false},
                                           CasMontant{"négatif refusé", "-5", 0, true},
                                           CasMontant{"négatif avec décimales refusé", "-1500,25", 0, true},
                                           CasMontant{"moins zéro accepté", "-0,00", 0, false},
                                           CasMontant{"au-delà de 64 bits illisible", "99999999999999999999", 0, false}),
                         test_vues::ParNom());

// An instalment opens as every amount field opens: what the typing rule would have left.
TEST(Echeance, TexteInitialDuMontant) {
    const std::vector<std::pair<qint64, QString>> cas{{1200, "12,00"},       {1250, "12,50"},        {123400, "1 234,00"},
                                                      {5, "0,05"},           {50000, "500,00"},      {123450, "1 234,50"},
                                                      {-150000, "-1 500,00"}, {100000000, "1 000 000,00"}};
    for (const auto& [centimes, texte] : cas) {
        // A text that cannot be read becomes 0 here, which is none of the listed amounts, so a
        // failed reading cannot pass unnoticed.
        EXPECT_EQ(eurosDepuisCentimes(centimes), texte) << centimes;
        // What opens is read back as the same amount, and typing over it changes nothing.
        EXPECT_EQ(parserMontantEnCentimes(texte).value_or(0), centimes) << centimes;
        // The negative amount is left out of the typing check; its text and its reading back are
        // still compared above.
        if (centimes > 0) EXPECT_EQ(MontantAvecEspaces::formatEditUpdate({}, {texte, -1, -1}).texte, texte) << centimes;
    }
}

}  // namespace
