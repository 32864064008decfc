// The shared pieces of the advice: analysis windows, measures, value and change formatting,
// thresholds, and the seeded generator of wordings.
#include "services/conseils_periodes.h"
#include "services/conseils_tirage.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <cmath>
#include <vector>

using namespace conseils;

namespace {

QDateTime le(int a, int m, int j, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(a, m, j), QTime(h, mi, s)); }

Devis devisDu(qint64 id, std::optional<QDateTime> rdv, qint64 montant = 0, std::optional<qint64> accepte = {},
              std::optional<QDateTime> accord = {}, qint64 cout = 0) {
    Devis d;
    d.id = id;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    d.dateAccord = accord;
    d.coutElements = cout;
    return d;
}

QList<qint64> idsDe(const QList<Devis>& devis) {
    QList<qint64> ids;
    for (const Devis& d : devis) ids.append(d.id);
    return ids;
}

QList<qint64> idsDe(const Fenetre& devis) {
    QList<qint64> ids;
    for (const Devis* d : devis.devis()) ids.append(d->id);
    return ids;
}

// A window over quotes that live as long as the test.
struct F {
    QList<Devis> devis;
    Fenetre fenetre;
    F(std::initializer_list<Devis> liste) : devis(liste) {
        for (const Devis& d : devis) fenetre.ajouter(d);
    }
    operator const Fenetre&() const { return fenetre; }
};

TEST(ConseilsFenetres, MoisEnArriereAvecDebordementDuJour) {
    struct Cas {
        QDateTime date;
        int n;
        QDateTime attendu;
    };
    const std::vector<Cas> cas = {
        {le(2024, 3, 15, 10, 30), 1, le(2024, 2, 15)},
        {le(2024, 3, 31, 12), 1, le(2024, 3, 2)},   // 31 February of a leap year
        {le(2023, 3, 31, 12), 1, le(2023, 3, 3)},   // 31 February otherwise
        {le(2024, 3, 31, 12), 2, le(2024, 1, 31)},
        {le(2024, 12, 31, 8), 3, le(2024, 10, 1)},  // 31 September
        {le(2024, 2, 29, 8), 12, le(2023, 3, 1)},   // 29 February of a common year
        {le(2025, 1, 10, 23, 59), 12, le(2024, 1, 10)},
        {le(2025, 1, 10), 48, le(2021, 1, 10)},
        {le(2024, 5, 20, 9), 0, le(2024, 5, 20)},  // the time of day is dropped
    };
    for (const auto& c : cas) EXPECT_EQ(moinsMois(c.date, c.n), c.attendu) << c.date.toString(Qt::ISODate).toStdString() << " -" << c.n;
}

TEST(ConseilsFenetres, BornesIncluseEtExclue) {
    // Reference 15 March 2024 at 10:30, one month: window 0 is [15 Feb 00:00, 15 Mar 00:00).
    const QDateTime reference = le(2024, 3, 15, 10, 30);
    const QList<Devis> devis = {
        devisDu(1, le(2024, 2, 15)),             // first instant of window 0
        devisDu(2, le(2024, 2, 14, 23)),         // window 1
        devisDu(3, le(2024, 3, 15, 9)),          // the reference day: no window
        devisDu(4, le(2024, 3, 14, 23, 59, 59)), // last second of window 0
        devisDu(5, std::nullopt),                // no appointment: no window
        devisDu(6, le(2024, 1, 15)),             // first instant of window 1
        devisDu(7, le(2024, 1, 14, 23, 59, 59)), // window 2
    };
    EXPECT_EQ(idsDe(fenetre(devis, reference, 0, 1)), (QList<qint64>{1, 4}));
    EXPECT_EQ(idsDe(fenetre(devis, reference, 1, 1)), (QList<qint64>{2, 6}));
    EXPECT_EQ(idsDe(fenetre(devis, reference, 2, 1)), (QList<qint64>{7}));

    // The one-pass split of the lines agrees, and tells each line its window.
    QList<LigneDevis> lignes;
    for (const Devis& d : devis) lignes.append(LigneDevis{d, Patient{}});
    QList<LigneDevis> lignes0;
    const auto quatre = fenetres<4>(lignes, reference, 1, [&](const LigneDevis& l, int k) {
        if (k == 0) lignes0.append(l);
    });
    for (int k = 0; k < 4; ++k) EXPECT_EQ(idsDe(quatre[k]), idsDe(fenetre(devis, reference, k, 1))) << k;
    EXPECT_EQ(idsDe(datesDe(lignes0)), (QList<qint64>{1, 4}));
    EXPECT_EQ(idsDe(fenetre(devis, reference, 4, 1)), QList<qint64>{});
}

TEST(ConseilsFenetres, HeuresEtFuseaux) {
    // Bounds are local midnights: an appointment given in UTC is placed by its instant. 1 March
    // 2024 at 23:30 UTC is 2 March 00:30 in Paris, so window 0 of 31 March (from 2 March).
    const QDateTime reference = le(2024, 3, 31, 12);
    const QList<Devis> devis = {
        devisDu(1, QDateTime(QDate(2024, 3, 1), QTime(23, 30), Qt::UTC)),
        devisDu(2, QDateTime(QDate(2024, 3, 1), QTime(22, 30), Qt::UTC)),  // 23:30 in Paris: window 1
        devisDu(3, le(2024, 3, 30, 23, 59, 59)),
        // The night of the change to summer time (31 March, 02:00 -> 03:00) is after window 0.
        devisDu(4, le(2024, 3, 31, 3, 30)),
    };
    EXPECT_EQ(idsDe(fenetre(devis, reference, 0, 1)), (QList<qint64>{1, 3}));
    EXPECT_EQ(idsDe(fenetre(devis, reference, 1, 1)), (QList<qint64>{2}));
    // Window 5, beyond the four analysed: from 1 October (31 September) to 31 October 2023.
    EXPECT_EQ(idsDe(fenetre({devisDu(5, le(2023, 10, 31)), devisDu(6, le(2023, 10, 1)), devisDu(7, le(2023, 9, 30, 23))},
                            reference, 5, 1)),
              (QList<qint64>{6}));
}

TEST(ConseilsFenetres, FinDeMoisSansRabotage) {
    // 31 March 2024, one month: window 0 runs from 2 March, window 1 from 31 January to 2 March.
    // A month step that clamped to the month's end would put 1 March in window 0.
    const QDateTime reference = le(2024, 3, 31, 12);
    const QList<Devis> devis = {
        devisDu(1, le(2024, 3, 1, 23)), devisDu(2, le(2024, 3, 2)), devisDu(3, le(2024, 1, 31)),
        devisDu(4, le(2024, 1, 30, 23)), devisDu(5, le(2024, 3, 30, 23)), devisDu(6, le(2024, 3, 31, 0)),
    };
    EXPECT_EQ(idsDe(fenetre(devis, reference, 0, 1)), (QList<qint64>{2, 5}));
    EXPECT_EQ(idsDe(fenetre(devis, reference, 1, 1)), (QList<qint64>{1, 3}));

    // Twelve months from 10 January 2025: window 3 runs from 10 January 2021 to 10 January 2022.
    const QList<Devis> annuels = {devisDu(1, le(2021, 1, 10)), devisDu(2, le(2022, 1, 9, 23)), devisDu(3, le(2022, 1, 10)),
                                  devisDu(4, le(2021, 1, 9, 23))};
    EXPECT_EQ(idsDe(fenetre(annuels, le(2025, 1, 10, 9), 3, 12)), (QList<qint64>{1, 2}));
    EXPECT_EQ(idsDe(fenetre(annuels, le(2025, 1, 10, 9), 2, 12)), (QList<qint64>{3}));
}

TEST(ConseilsFenetres, DatesDeGardeLesDevisDates) {
    Patient p;
    p.id = 9;
    const QList<LigneDevis> lignes = {{devisDu(1, le(2024, 1, 1)), p}, {devisDu(2, std::nullopt), p}, {devisDu(3, le(2020, 1, 1)), p}};
    EXPECT_EQ(idsDe(datesDe(lignes)), (QList<qint64>{1, 3}));
}

TEST(ConseilsMesures, ValeursPrevuesTauxEtDelai) {
    const Devis attente = devisDu(1, le(2024, 1, 1), 100000);
    const Devis accepte = devisDu(2, le(2024, 1, 2), 50000, 50000, le(2024, 1, 5, 12), 20000);
    const Devis refuse = devisDu(3, le(2024, 1, 3), 70000, 0, le(2024, 1, 13, 12));
    const Devis partiel = devisDu(4, le(2024, 1, 4), 80000, 30000, std::nullopt, 10000);

    EXPECT_EQ(caPrevu(F{}), std::nullopt);
    EXPECT_EQ(caPrevu(F{attente}), 0.0);  // nothing answered: rate 0
    EXPECT_EQ(caPrevu(F{attente, accepte}), 150000.0);
    EXPECT_EQ(caPrevu(F{attente, accepte, refuse}), 100000.0);
    // A partial quote counts by its accepted amount; the pending one by its amount times 2/3.
    EXPECT_DOUBLE_EQ(*caPrevu(F{attente, accepte, refuse, partiel}), 80000.0 + 100000.0 * 2.0 / 3.0);

    EXPECT_EQ(margePrevu(F{}), std::nullopt);
    EXPECT_EQ(margePrevu(F{refuse}), 0.0);
    // (50000 - 20000) + (30000 - 10000) + (100000 - 0) x 2/3; the declined quote counts for nothing.
    EXPECT_DOUBLE_EQ(*margePrevu(F{attente, accepte, refuse, partiel}), 50000.0 + 100000.0 * 2.0 / 3.0);
    Devis attenteCouteuse = attente;
    attenteCouteuse.coutElements = 130000;
    EXPECT_DOUBLE_EQ(*margePrevu(F{attenteCouteuse, accepte}), 30000.0 - 30000.0);

    EXPECT_EQ(mTaux(F{}), std::nullopt);
    EXPECT_EQ(mTaux(F{attente}), std::nullopt);
    EXPECT_EQ(mTaux(F{refuse}), 0.0);
    EXPECT_DOUBLE_EQ(*mTaux(F{attente, accepte, refuse, partiel}), 2.0 / 3.0);

    EXPECT_EQ(mDelai(F{attente, partiel}), std::nullopt);
    // 3.5 days truncates to 3, 10.5 to 10: the median of two is 6.5.
    EXPECT_EQ(mDelai(F{attente, accepte, refuse}), 6.5);
    // An answer recorded before the appointment counts with its negative days.
    const Devis avant = devisDu(5, le(2024, 1, 10), 1000, 1000, le(2024, 1, 6, 1));
    EXPECT_EQ(mDelai(F{avant, accepte, refuse}), 3.0);
    // 23 h 59 min is 0 days.
    EXPECT_EQ(mDelai(F{devisDu(6, le(2024, 1, 10), 1000, 1000, le(2024, 1, 10, 23, 59))}), 0.0);

    // A quote added after a measure counts in the next one.
    F suite{accepte};
    EXPECT_EQ(mDelai(suite), 3.0);
    EXPECT_EQ(mTaux(suite), 1.0);
    suite.fenetre.ajouter(refuse);
    EXPECT_EQ(mDelai(suite), 6.5);
    EXPECT_EQ(mTaux(suite), 0.5);

    EXPECT_EQ(moyenne({1.0, 2.0, 4.5}), 2.5);
}

TEST(ConseilsFormat, ValeursEtVariations) {
    const QString eur = QStringLiteral(u"\u00A0€");
    struct CasAbs {
        Fmt fmt;
        double x;
        QString attendu;
    };
    const std::vector<CasAbs> abs = {
        {Fmt::points, 0.625, QStringLiteral("63 %")},
        {Fmt::points, 0.0, QStringLiteral("0 %")},
        {Fmt::jours, 12.5, QStringLiteral("13 j")},
        {Fmt::jours, -2.5, QStringLiteral("-3 j")},
        {Fmt::pct, 123456.0, QStringLiteral(u"1\u202F235") + eur},
        {Fmt::pct, 633333.33, QStringLiteral(u"6\u202F333") + eur},
        {Fmt::pct, -149.4, QStringLiteral("-1") + eur},
        {Fmt::pct, -150.0, QStringLiteral("-2") + eur},
    };
    for (const auto& c : abs) EXPECT_EQ(fmtAbs(c.fmt, c.x), c.attendu) << c.x;

    struct CasDelta {
        Fmt fmt;
        double actuel, reference;
        QString attendu;
        qint64 arrondi;
    };
    const std::vector<CasDelta> deltas = {
        {Fmt::pct, 110000, 100000, QStringLiteral("+10 %"), 10},
        {Fmt::pct, 99600, 100000, QStringLiteral("+0 %"), 0},
        {Fmt::pct, 97500, 100000, QStringLiteral(u"\u22123 %"), -3},
        {Fmt::pct, 5, 0, QStringLiteral("+0 %"), 0},
        {Fmt::points, 0.5, 0.75, QStringLiteral(u"\u221225 pts"), -25},
        {Fmt::jours, 10, 12.5, QStringLiteral(u"\u22123 j"), -3},  // -2.5 rounds away from zero
        {Fmt::jours, 12, 12.4, QStringLiteral("+0 j"), 0},
        {Fmt::jours, 22.5, 10, QStringLiteral("+13 j"), 13},
    };
    for (const auto& c : deltas) {
        EXPECT_EQ(fmtDelta(c.fmt, c.actuel, c.reference), c.attendu) << c.actuel << " / " << c.reference;
        EXPECT_EQ(deltaArrondi(c.fmt, c.actuel, c.reference), c.arrondi) << c.actuel << " / " << c.reference;
    }

    EXPECT_EQ(cleAffichage(Fmt::pct, 110333.33), 1103);
    EXPECT_EQ(cleAffichage(Fmt::pct, 110350), 1104);
    EXPECT_EQ(cleAffichage(Fmt::points, 0.625), 63);
    EXPECT_EQ(cleAffichage(Fmt::jours, -0.4), 0);
}

TEST(ConseilsFormat, SeuilsSurValeursNonArrondies) {
    struct Cas {
        Fmt fmt;
        double actuel, reference;
        bool stable, fort;
    };
    const std::vector<Cas> cas = {
        {Fmt::pct, 104, 100, true, false},
        {Fmt::pct, 105, 100, false, false},
        {Fmt::pct, 115, 100, false, true},
        {Fmt::pct, 86, 100, false, false},
        {Fmt::pct, 85, 100, false, true},
        {Fmt::pct, 5, 0, false, false},  // no relative change from 0
        {Fmt::jours, 11.5, 10, true, false},
        {Fmt::jours, 12, 10, false, false},
        {Fmt::jours, 5, 10, false, true},
        {Fmt::points, 0.52, 0.5, true, false},
        {Fmt::points, 0.57, 0.5, false, false},
        {Fmt::points, 0.42, 0.5, false, true},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(estStable(c.fmt, c.actuel, c.reference), c.stable) << c.actuel << " / " << c.reference;
        EXPECT_EQ(estFort(c.fmt, c.actuel, c.reference), c.fort) << c.actuel << " / " << c.reference;
    }
}

TEST(ConseilsFormat, MajusculeInitiale) {
    EXPECT_EQ(majusculeInitiale(QStringLiteral(u"évolution stable")), QStringLiteral(u"Évolution stable"));
    EXPECT_EQ(majusculeInitiale(QString()), QString());
    EXPECT_EQ(majusculeInitiale(QStringLiteral("a")), QStringLiteral("A"));
}

TEST(GenerateurTirages, SuiteFixeDeLaGraine) {
    // The published SplitMix64 outputs for the seed 1234567.
    GenerateurTirages g(1234567);
    const std::vector<std::uint64_t> attendus = {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL,
                                                 4593380528125082431ULL, 16408922859458223821ULL};
    for (std::uint64_t a : attendus) EXPECT_EQ(g.suivant(), a);

    GenerateurTirages zero(0);
    EXPECT_EQ(zero.suivant(), 0xE220A8397B1DCDAFULL);

    // Draws below 3 are the outputs' remainders (no output here reaches the rejected top value).
    GenerateurTirages tirages(42);
    std::vector<std::uint64_t> sous3;
    for (int i = 0; i < 10; ++i) sous3.push_back(tirages.tirerSous(3));
    EXPECT_EQ(sous3, (std::vector<std::uint64_t>{1, 1, 0, 0, 1, 0, 1, 2, 1, 2}));

    // A negative seed is its two's-complement pattern.
    GenerateurTirages negatif(-1), motif(qint64(-1));
    EXPECT_EQ(negatif.suivant(), motif.suivant());
    GenerateurTirages un(1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(un.tirerSous(1), 0u);
}

}  // namespace
