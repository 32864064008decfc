/*
 * Checks the text, rounding and date helpers, mostly with tables that pair an input with its
 * expected result. The tests share no state and can run in any order. Two helpers are meant to be
 * chained: a percentage goes through sansErreurBinaire and then arrondiEntier, so that a half lost
 * in binary arithmetic still rounds as a half. The day counts use local date-times and expect the
 * Paris clock changes.
 */
#include "modeles/outils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Rogner, EnleveLeJeuDEspacesAuxDeuxBouts) {
    struct Cas {
        QString entree;
        QString attendu;
    };
    // Only the two ends are trimmed: the spaces and the no-break space between a and b stay. The
    // set goes beyond ASCII blanks, with U+FEFF, the no-break spaces and the line and paragraph
    // separators.
    const std::vector<Cas> cas = {
        {QStringLiteral(u"  Dupont\t\n"), QStringLiteral("Dupont")},
        {QStringLiteral(u"\uFEFFDupont\u00A0"), QStringLiteral("Dupont")},
        {QStringLiteral(u"\u202F\u3000Jean Pierre\u2028"), QStringLiteral("Jean Pierre")},
        {QStringLiteral(u"\u0085\u1680\u2000x\u200A\u205F\u2029"), QStringLiteral("x")},
        {QStringLiteral(u"a \u00A0 b"), QStringLiteral(u"a \u00A0 b")},
        {QStringLiteral(u"\u200Bx"), QStringLiteral(u"\u200Bx")},  // zero-width space is not in the set
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    // Both forms must agree on each input. Qt treats null and empty strings as equal, so a text
    // made only of blanks may come back as either.
    for (const auto& c : cas) {
        EXPECT_EQ(rogner(c.entree), c.attendu) << c.entree.toStdString();
        EXPECT_EQ(rognerVue(c.entree), c.attendu) << c.entree.toStdString();
    }
}

// Import cells can be millions of characters long and are tested cell after cell: the view points
// into the text, whatever its length, and a text with nothing to trim is shared, not copied.
TEST(Rogner, VueSansCopieEtTexteIntactPartage) {
    const QString long_ = u' ' + QString(2'000'000, u'x') + u'\t';
    // The view owns nothing, so the text it points into must be a named variable that outlives it.
    const QStringView vue = rognerVue(long_);
    // One leading space is skipped, so the view starts exactly one character into the original
    // buffer; a copy would have another address.
    EXPECT_EQ(vue.data(), long_.constData() + 1);
    EXPECT_EQ(vue.size(), 2'000'000);
    const QString intact(1000, u'y');
    // constData() does not detach, so equal pointers mean that both strings still share one
    // buffer.
    EXPECT_EQ(rogner(intact).constData(), intact.constData());
}

TEST(SansAccents, MinusculesEtVingtSixLettres) {
    // Case and accents go together, while the spaces between words stay.
    EXPECT_EQ(sansAccents(QStringLiteral(u"ÉLÉONORE Çà Ñúñez")), QStringLiteral("eleonore ca nunez"));
    EXPECT_EQ(sansAccents(QStringLiteral(u"àâäáãçéèêëíìîïñóòôöõúùûüýÿ")), QStringLiteral("aaaaaceeeeiiiinooooouuuuyy"));
    // Letters outside the 26 are only lower-cased.
    EXPECT_EQ(sansAccents(QStringLiteral(u"ÅØœ")), QStringLiteral(u"åøœ"));
}

TEST(ArrondiEntier, DemiLoinDeZeroEtBornes) {
    struct Cas {
        double valeur;
        std::optional<qint64> attendu;
    };
    // Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. A qint64 ends near
    // 9.22e18, so 9.2e18 converts and 9.3e18 gives no value; converting an out-of-range double is
    // undefined in C++, hence the need to test the range first.
    const std::vector<Cas> cas = {
        {0.5, 1},   {1.5, 2},   {2.5, 3},   {-0.5, -1}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {9.3e18, std::nullopt},
        {-9.3e18, std::nullopt},
        {9.2e18, qint64(9200000000000000000LL)},
    };
    for (const auto& c : cas) EXPECT_EQ(arrondiEntier(c.valeur), c.attendu) << c.valeur;
}

TEST(DecalerMois, DebordementDuJour) {
    struct Cas {
        QDate date;
        int n;
        QDate attendu;
    };
    // The day number is kept and any excess spills into the following month, unlike
    // QDate::addMonths, which stops at the last day. 31 March 2026 minus one month is "31
    // February": 28 days fit and 3 remain, hence 3 March. In the leap year 2024 only 2 remain. The
    // -13 case goes back past two year ends.
    const std::vector<Cas> cas = {
        {QDate(2026, 3, 31), -1, QDate(2026, 3, 3)},
        {QDate(2024, 3, 31), -1, QDate(2024, 3, 2)},
        {QDate(2026, 1, 31), 1, QDate(2026, 3, 3)},
        {QDate(2026, 1, 15), -12, QDate(2025, 1, 15)},
        {QDate(2026, 1, 15), -13, QDate(2024, 12, 15)},
        {QDate(2026, 12, 31), 2, QDate(2027, 3, 3)},
        {QDate(2024, 2, 29), 12, QDate(2025, 3, 1)},
        {QDate(2026, 5, 31), -1, QDate(2026, 5, 1)},
        {QDate(2026, 6, 10), 0, QDate(2026, 6, 10)},
    };
    for (const auto& c : cas)
        EXPECT_EQ(decalerMois(c.date, c.n), c.attendu) << c.date.toString(Qt::ISODate).toStdString() << " " << c.n;
    // The date-time form shifts the date in the same way and leaves the time of day alone.
    EXPECT_EQ(decalerMois(QDateTime(QDate(2026, 3, 31), QTime(14, 30)), -1), QDateTime(QDate(2026, 3, 3), QTime(14, 30)));
}

TEST(JoursEntre, TronqueEtHeureDEte) {
    const QDateTime samedi(QDate(2026, 3, 28), QTime(12, 0));
    // 29 March 2026 loses an hour in Paris: noon to noon across it is 23 hours.
    EXPECT_EQ(joursEntre(samedi, QDateTime(QDate(2026, 3, 29), QTime(12, 0))), 0);
    // Noon to noon over these two days is 47 hours, which holds one full day.
    EXPECT_EQ(joursEntre(samedi, QDateTime(QDate(2026, 3, 30), QTime(12, 0))), 1);
    // -47 hours truncates toward zero to -1; rounding down would give -2.
    EXPECT_EQ(joursEntre(QDateTime(QDate(2026, 3, 30), QTime(12, 0)), samedi), -1);
    // The night of 25 October gains an hour, so these 25 hours still count as one day.
    EXPECT_EQ(joursEntre(QDateTime(QDate(2026, 10, 24), QTime(12, 0)), QDateTime(QDate(2026, 10, 25), QTime(12, 0))), 1);
    EXPECT_EQ(joursEntre(samedi, samedi), 0);
}

}  // namespace

namespace {

TEST(SansErreurBinaire, LesDemisDeRapportsSArrondissentVersLeHaut) {
    struct Cas {
        qint64 accepte, total, pourcent;
    };
    // Ratios whose percentage ends in exactly .5: the binary value falls just below on some.
    const std::vector<Cas> cas = {{23, 40, 58}, {7, 8, 88}, {1, 8, 13}, {3, 8, 38}, {1, 3, 33}, {2, 3, 67}, {0, 5, 0}, {5, 5, 100}};
    for (const auto& c : cas) {
        // Both operands are converted first, since integer division would turn 23/40 into 0. In
        // double, 0.575 * 100 comes out just under 57.5, and arrondiEntier alone would return 57
        // instead of 58.
        const double taux = double(c.accepte) / double(c.total);
        EXPECT_EQ(arrondiEntier(sansErreurBinaire(taux * 100)), c.pourcent) << c.accepte << "/" << c.total;
    }
    // The correction works the same way below zero, and the half then goes away from zero.
    EXPECT_EQ(arrondiEntier(sansErreurBinaire(-0.575 * 100)), -58);
    // NaN passes through unchanged; it is never equal to itself, so isnan has to do the check.
    EXPECT_TRUE(std::isnan(sansErreurBinaire(std::numeric_limits<double>::quiet_NaN())));
    // A double holds this half exactly, so it must come back untouched; a correction limited to 15
    // significant digits would lose it.
    EXPECT_EQ(sansErreurBinaire(1e15 + 0.5), 1e15 + 0.5);
}

}  // namespace

namespace {

TEST(DepuisUtf8, GardeUnFEFFInitial) {
    // In UTF-8 this leading character has the same bytes as a byte order mark, which a decoder may
    // drop; here it belongs to the text and must survive.
    const QByteArray octets = QStringLiteral(u"\uFEFFInlay é").toUtf8();
    EXPECT_EQ(depuisUtf8(octets), QStringLiteral(u"\uFEFFInlay é"));
    EXPECT_EQ(depuisUtf8(QByteArrayView()), QString());
}

}  // namespace
