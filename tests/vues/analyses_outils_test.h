// Helpers of the analysis screens' tests (recap, profitability, advice): a small practice written
// through the real database, seen from a fixed "now".
#pragma once

#include "listes_outils_test.h"
#include "modeles/actes.h"

#include <QDateTime>

namespace test_analyses {

using test_listes::attendreFutur;

// The reference instant of the tests: a Thursday in June 2024, mid-morning.
inline QDateTime maintenant() { return QDateTime(QDate(2024, 6, 20), QTime(10, 0)); }

// One quote in short form, filled by position in remplirCabinet: changing the order of the fields
// would silently shift the values of its table.
struct DevisCabinet {
    QDate rdv;                     // invalid: no appointment date
    qint64 montant;                // cents
    // Three meanings to keep apart: no value is a quote still pending, 0 is a declined one, and an
    // amount below montant is a partial agreement, such as 150000 accepted out of 180000.
    std::optional<qint64> accepte;
    qint64 cout = 0;
    qint64 minutes = 0;
    QStringList actes;
};

inline qint64 ecrireDevis(BaseDeDonnees& base, qint64 patient, const DevisCabinet& d) {
    TableDevisCompanion c;
    c.patientId = patient;
    c.dateRdv = d.rdv.isValid() ? std::optional<QDateTime>(QDateTime(d.rdv, QTime(9, 30))) : std::nullopt;
    c.montantDevis = d.montant;
    c.montantAccepte = d.accepte;
    c.coutElements = d.cout;
    c.tempsEstimeMin = d.minutes;
    c.actes = encoderActes(d.actes);
    // Tests that an answer exists, not its amount, so a quote declined at 0 gets a date too. An
    // appointment on 14 March 2023 gives 23 March; without an appointment, the date is 1 January
    // 2024.
    if (d.accepte) c.dateAccord = QDateTime(d.rdv.isValid() ? d.rdv.addDays(9) : QDate(2024, 1, 1), QTime(11, 0));
    return attendreFutur(base.creerDevis(c));
}

// Three patients and eighteen quotes from March 2023 to June 2024: accepted, partial, pending and
// declined quotes, one without appointment date, acts with costs and chair time.
inline void remplirCabinet(BaseDeDonnees& base) {
    const qint64 a = attendreFutur(base.creerPatient(QStringLiteral("Martin"), QStringLiteral("Claire"),
                                                    QDateTime(QDate(1980, 4, 2), QTime(0, 0)), QStringLiteral("internet")));
    const qint64 b = attendreFutur(base.creerPatient(QStringLiteral("Durand"), QStringLiteral("Paul"),
                                                    QDateTime(QDate(1950, 9, 15), QTime(0, 0)), QStringLiteral("recommandation")));
    const qint64 c = attendreFutur(base.creerPatient(QStringLiteral("Petit"), QStringLiteral("Léa"), std::nullopt, std::nullopt));
    // The implant quotes carry two acts, so "Couronne" appears in ten of the eighteen quotes: five
    // on its own and five beside "Implant".
    const QStringList couronne{QStringLiteral("Couronne")}, implant{QStringLiteral("Implant"), QStringLiteral("Couronne")},
        detartrage{QStringLiteral("Détartrage")}, facette{QStringLiteral("Facette")};
    // Amounts are in cents: the first row is 1,200.00 quoted and accepted in full, 300.00 of costs
    // and 90 minutes. The analysis tests share this data, so a changed row can move their expected
    // figures.
    const std::vector<std::pair<qint64, DevisCabinet>> devis = {
        {a, {QDate(2023, 3, 14), 120000, 120000, 30000, 90, couronne}},
        {b, {QDate(2023, 4, 3), 350000, 350000, 120000, 180, implant}},
        {c, {QDate(2023, 5, 22), 8000, 8000, 0, 30, detartrage}},
        {a, {QDate(2023, 6, 9), 90000, 0, 0, 60, facette}},
        {b, {QDate(2023, 9, 12), 180000, 150000, 40000, 120, couronne}},
        {c, {QDate(2023, 11, 7), 60000, std::nullopt, 0, 45, facette}},
        {a, {QDate(2023, 12, 18), 420000, 420000, 150000, 240, implant}},
        {b, {QDate(2024, 1, 16), 9000, 9000, 0, 30, detartrage}},
        {c, {QDate(2024, 2, 6), 150000, 150000, 35000, 90, couronne}},
        {a, {QDate(2024, 3, 11), 280000, 200000, 90000, 150, implant}},
        {b, {QDate(2024, 3, 28), 75000, 0, 0, 40, facette}},
        {c, {QDate(2024, 4, 15), 130000, 130000, 32000, 80, couronne}},
        {a, {QDate(2024, 5, 2), 10000, 10000, 0, 30, detartrage}},
        {b, {QDate(2024, 5, 27), 390000, 390000, 140000, 200, implant}},
        {c, {QDate(2024, 6, 4), 160000, std::nullopt, 0, 90, couronne}},
        {a, {QDate(2024, 6, 12), 95000, 95000, 20000, 60, facette}},
        {b, {QDate(2024, 6, 18), 70000, std::nullopt, 0, 0, facette}},
        {c, {QDate(), 500000, 500000, 100000, 120, implant}},
    };
    // Each quote is awaited before the next, so they are created in the order of the table.
    for (const auto& [patient, d] : devis) ecrireDevis(base, patient, d);
}

}  // namespace test_analyses
