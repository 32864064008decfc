/*
 * Checks how dates, amounts and column titles are turned into text, how typed amounts are read
 * back into cents, and which birth date is proposed by default. Each group runs a table of inputs
 * and expected results through a free function and prints the failing input. Formatting and
 * parsing are also held to each other by a round trip, so a change to the separators or the
 * rounding of one must suit the other. The tests share nothing but three constant strings and can
 * run in any order.
 */
#include "services/format.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Given as code points because both spaces would look like an ordinary one in the source, and the
// expected texts depend on which is used.
const QString nnbsp(QChar(0x202F));  // between groups of three
const QString nbsp(QChar(0x00A0));   // before the euro sign
const QString euro(QChar(0x20AC));

// An absent date and an invalid QDateTime both give an empty text. The year is padded to four
// digits, 800 becoming "0800", but a longer one is not cut: 12345 is written whole.
TEST(FormaterDate, JourMoisAnneeSurQuatreChiffres) {
    struct Cas {
        std::optional<QDateTime> date;
        QString attendu;
    };
    const std::vector<Cas> cas = {
        {std::nullopt, QString()},
        {QDateTime(), QString()},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("05/03/2024")},
        {QDateTime(QDate(800, 3, 5), QTime(12, 0)), QStringLiteral("05/03/0800")},
        {QDateTime(QDate(20, 1, 9), QTime(12, 0)), QStringLiteral("09/01/0020")},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QStringLiteral("31/12/2026")},
        {QDateTime(QDate(2024, 2, 29), QTime(8, 0)), QStringLiteral("29/02/2024")},
        // Summer-time edges: the local day, whatever the hour.
        {QDateTime(QDate(2026, 3, 29), QTime(3, 30)), QStringLiteral("29/03/2026")},
        {QDateTime(QDate(2026, 10, 25), QTime(2, 30)), QStringLiteral("25/10/2026")},
        {QDateTime(QDate(12345, 6, 7), QTime(0, 0)), QStringLiteral("07/06/12345")},
    };
    for (const auto& c : cas) EXPECT_EQ(formaterDate(c.date), c.attendu) << c.attendu.toStdString();
}

TEST(FormaterDate, UneDateEnUtcGardeSonJourUtc) {
    // 31 December 23:30 UTC is already 1 January in Paris: the UTC day is written, unconverted.
    const QDateTime utc(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC);
    // The day is taken in the time zone the value itself carries; converting first would move this
    // one to the next year.
    EXPECT_EQ(formaterDate(utc), QStringLiteral("31/12/2025"));
    // Depends on the zone of the process: at UTC+1, 23:30 becomes 00:30 on 1 January. With a local
    // time equal to UTC or behind it, the day would not change.
    EXPECT_EQ(formaterDate(utc.toLocalTime()), QStringLiteral("01/01/2026"));
}

// Whole euros are rounded half away from zero: 149 gives 1, 150 gives 2 and -150 gives -2.
// Rounding comes before grouping, as 99999 shows: 999,99 becomes 1000 and gains a separator. Both
// ends of qint64 are included because adding 50 to the maximum, or negating the minimum, would
// overflow.
TEST(FormaterCentimes, FormatMonetaireFrancais) {
    struct Cas {
        qint64 centimes;
        QString deuxDecimales;
        QString entier;
    };
    const std::vector<Cas> cas = {
        {0, "0,00" + nbsp + euro, "0" + nbsp + euro},
        {1, "0,01" + nbsp + euro, "0" + nbsp + euro},
        {49, "0,49" + nbsp + euro, "0" + nbsp + euro},
        {50, "0,50" + nbsp + euro, "1" + nbsp + euro},
        {149, "1,49" + nbsp + euro, "1" + nbsp + euro},
        {150, "1,50" + nbsp + euro, "2" + nbsp + euro},
        {-150, "-1,50" + nbsp + euro, "-2" + nbsp + euro},
        {-149, "-1,49" + nbsp + euro, "-1" + nbsp + euro},
        // The sign comes from the amount, before rounding: -1 to -49 cents are negative and round
        // to 0 euros, so they read "-0".
        {-1, "-0,01" + nbsp + euro, "-0" + nbsp + euro},
        {-40, "-0,40" + nbsp + euro, "-0" + nbsp + euro},
        {-49, "-0,49" + nbsp + euro, "-0" + nbsp + euro},
        {-50, "-0,50" + nbsp + euro, "-1" + nbsp + euro},
        {99999, "999,99" + nbsp + euro, "1" + nnbsp + "000" + nbsp + euro},
        {99949, "999,49" + nbsp + euro, "999" + nbsp + euro},
        {100000, "1" + nnbsp + "000,00" + nbsp + euro, "1" + nnbsp + "000" + nbsp + euro},
        {123456, "1" + nnbsp + "234,56" + nbsp + euro, "1" + nnbsp + "235" + nbsp + euro},
        {-123456789, "-1" + nnbsp + "234" + nnbsp + "567,89" + nbsp + euro,
         "-1" + nnbsp + "234" + nnbsp + "568" + nbsp + euro},
        {100000000, "1" + nnbsp + "000" + nnbsp + "000,00" + nbsp + euro, "1" + nnbsp + "000" + nnbsp + "000" + nbsp + euro},
        {std::numeric_limits<qint64>::max(),
         "92" + nnbsp + "233" + nnbsp + "720" + nnbsp + "368" + nnbsp + "547" + nnbsp + "758,07" + nbsp + euro,
         "92" + nnbsp + "233" + nnbsp + "720" + nnbsp + "368" + nnbsp + "547" + nnbsp + "758" + nbsp + euro},
        {std::numeric_limits<qint64>::min(),
         "-92" + nnbsp + "233" + nnbsp + "720" + nnbsp + "368" + nnbsp + "547" + nnbsp + "758,08" + nbsp + euro,
         "-92" + nnbsp + "233" + nnbsp + "720" + nnbsp + "368" + nnbsp + "547" + nnbsp + "758" + nbsp + euro},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(formaterCentimes(c.centimes), c.deuxDecimales) << c.centimes;
        EXPECT_EQ(formaterCentimesEntier(c.centimes), c.entier) << c.centimes;
        // An ordinary space would let a line break fall inside the amount.
        EXPECT_FALSE(formaterCentimes(c.centimes).contains(QLatin1Char(' ')));
    }
}

// Spaces of several kinds and euro signs are ignored wherever they stand, a comma or a point marks
// the decimals, and one side of it may be empty, as in ",5" or "5,". Beyond two decimals the value
// is rounded half away from zero, so "-3,005" gives -301 and "-3,004" gives -300.
TEST(ParserMontant, LecturesAcceptees) {
    struct Cas {
        QString texte;
        qint64 attendu;
    };
    // Exponents apply before the rounding to cents: "1,5E-2" is 0.015 euro, or 1.5 cents, hence 2.
    // A zero stays zero whatever its exponent, even one too large for a 64-bit integer, so the
    // digits matter before the size of the exponent does.
    const std::vector<Cas> cas = {
        {"1 234,56 " + euro, 123456},
        {"1" + nbsp + "234,56" + nbsp + euro, 123456},
        {"1" + nnbsp + "234,56" + nbsp + euro, 123456},
        {QStringLiteral(u"1\t234,56\u2009\u20AC\uFEFF"), 123456},
        {QStringLiteral("12"), 1200},
        {QStringLiteral("12.5"), 1250},
        {QStringLiteral("12,5"), 1250},
        {QStringLiteral("-3,004"), -300},
        {QStringLiteral("-3,005"), -301},
        {QStringLiteral("0"), 0},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("0,005"), 1},
        {QStringLiteral("0,004"), 0},
        {QStringLiteral("-0,005"), -1},
        {QStringLiteral("19,99"), 1999},
        // Exact on the decimal digits: a binary double would give 100.4999... here.
        {QStringLiteral("1,005"), 101},
        {QStringLiteral("+7"), 700},
        {QStringLiteral(",5"), 50},
        {QStringLiteral("5,"), 500},
        {QStringLiteral("1e3"), 100000},
        {QStringLiteral("1,5E-2"), 2},
        {QStringLiteral("2e+1"), 2000},
        {QStringLiteral("123e-400"), 0},
        {QStringLiteral("0e999999999999999999"), 0},
        {QStringLiteral("000012,30"), 1230},
        {QStringLiteral("92233720368547758,07"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("-92233720368547758,08"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("€€12€"), 1200},
    };
    // Compared as optionals, so a reading wrongly refused fails the expectation instead of
    // dereferencing an empty value.
    for (const auto& c : cas) EXPECT_EQ(parserMontantEnCentimes(c.texte), std::optional<qint64>(c.attendu)) << c.texte.toStdString();
}

// A refusal is nullopt, distinct from an amount of 0. Two different separators are refused rather
// than guessed at, and so are words that a general number parser might take, such as "inf" or
// "0x10". "1e17" looks modest but makes 10^19 cents, above the 64-bit maximum of about 9.22 x
// 10^18.
TEST(ParserMontant, LecturesRefusees) {
    const std::vector<QString> cas = {
        QString(),
        QStringLiteral("   "),
        nbsp + nnbsp + "\t",
        " " + euro + " " + euro,
        QStringLiteral("1.234,50"),
        QStringLiteral("1,234.50"),
        QStringLiteral("abc"),
        QStringLiteral("12abc"),
        QStringLiteral("NaN"),
        QStringLiteral("nan"),
        QStringLiteral("Infinity"),
        QStringLiteral("-inf"),
        QStringLiteral("inf"),
        QStringLiteral("1e999"),
        QStringLiteral("1e"),
        QStringLiteral("1e+"),
        QStringLiteral("e5"),
        QStringLiteral("."),
        QStringLiteral("+"),
        QStringLiteral("--1"),
        QStringLiteral("+-1"),
        QStringLiteral("0x10"),
        QStringLiteral("1/2"),
        // One cent beyond either end of 64-bit cents, and far beyond.
        QStringLiteral("92233720368547758,08"),
        QStringLiteral("-92233720368547758,09"),
        QStringLiteral("99999999999999999999999"),
        QStringLiteral("1e17"),
        QStringLiteral("1e999999999999999999999"),
        QStringLiteral(u"\u0661\u0662"),  // non-ASCII digits
    };
    for (const auto& c : cas) EXPECT_EQ(parserMontantEnCentimes(c), std::nullopt) << c.toStdString();
}

// What the program displays must be accepted when typed or pasted back. With two decimals no cent
// may be lost, even at both ends of qint64.
TEST(ParserMontant, RelitLesTextesEcritsParLeFormat) {
    const std::vector<qint64> cas = {0, 1, -1, 99, 150, -150, 99999, 100000, 123456, -98765432,
                                     std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 c : cas) {
        EXPECT_EQ(parserMontantEnCentimes(formaterCentimes(c)), std::optional<qint64>(c)) << c;
        // Whole euros read back to the rounded amount.
        if (c > -1'000'000'000'000LL && c < 1'000'000'000'000LL) {
            // Recomputes the expected rounding with integers: 150 gives 200 / 100 = 2. Division
            // truncates toward zero, so a negative amount is rounded on its absolute value and
            // negated afterwards. The range test above keeps c + 50 and -c from overflowing; it
            // leaves out just the two limits of qint64. For -1 the result is 0, which "-0" must
            // also read as.
            const qint64 euros = c >= 0 ? (c + 50) / 100 : -((-c + 50) / 100);
            EXPECT_EQ(parserMontantEnCentimes(formaterCentimesEntier(c)), std::optional<qint64>(euros * 100)) << c;
        }
    }
}

// The first line takes half the words, rounded down: five words split into two and three. A
// parenthesis around a single character counts with the word before it, so "Taux (%)" stays on one
// line while "Temps (heure)" is split. "Montant des devis (€)" thus has three units, not four, and
// breaks after the first. Runs of whitespace, the no-break space included, shrink to one space.
TEST(EnteteColonne, DeuxLignesAuPlus) {
    struct Cas {
        QString titre;
        QString attendu;
    };
    const std::vector<Cas> cas = {
        {QString(), QString()},
        {QStringLiteral("  \t "), QString()},
        {QStringLiteral("Montante"), QStringLiteral("Montante")},
        {QStringLiteral("  Montante  "), QStringLiteral("Montante")},
        {QStringLiteral(u"Marge nette (€)"), QStringLiteral(u"Marge\nnette (€)")},
        {QStringLiteral(u"Rentabilité moyenne (€/h)"), QStringLiteral(u"Rentabilité\nmoyenne (€/h)")},
        {QStringLiteral(u"Montant des devis (€)"), QStringLiteral(u"Montant\ndes devis (€)")},
        {QStringLiteral("Temps (heure)"), QStringLiteral("Temps\n(heure)")},
        {QStringLiteral("Taux (%)"), QStringLiteral("Taux (%)")},
        {QStringLiteral(u"(€) Total"), QStringLiteral(u"(€)\nTotal")},
        {QStringLiteral("Un deux"), QStringLiteral("Un\ndeux")},
        {QStringLiteral("Un deux trois quatre"), QStringLiteral("Un deux\ntrois quatre")},
        {QStringLiteral("Un deux trois quatre cinq"), QStringLiteral("Un deux\ntrois quatre cinq")},
        {QStringLiteral(u"Un \u00A0 deux\t\ttrois"), QStringLiteral("Un\ndeux trois")},
        {QStringLiteral("(ab) (c)"), QStringLiteral("(ab) (c)")},
    };
    for (const auto& c : cas) EXPECT_EQ(enteteColonne(c.titre), c.attendu) << c.titre.toStdString();
}

// Eighteen years before a 29 February is never a leap year here: 2024 gives 2006, and the date
// moves on to 1 March. QDate::addYears alone would go back to 28 February. The days of March and
// October 2026 are those of European clock changes, which must not shift the result.
TEST(DateDefautNaissance, DixHuitAnsPlusTotAMinuit) {
    struct Cas {
        QDate aujourdhui;
        QDate attendu;
    };
    const std::vector<Cas> cas = {
        {QDate(2024, 2, 29), QDate(2006, 3, 1)},
        {QDate(2028, 2, 29), QDate(2010, 3, 1)},
        {QDate(2026, 3, 29), QDate(2008, 3, 29)},
        {QDate(2026, 10, 25), QDate(2008, 10, 25)},
        {QDate(2026, 12, 31), QDate(2008, 12, 31)},
        {QDate(2026, 1, 1), QDate(2008, 1, 1)},
    };
    for (const auto& c : cas) {
        const QDateTime d = dateDefautNaissance(c.aujourdhui);
        EXPECT_EQ(d.date(), c.attendu) << c.aujourdhui.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.time(), QTime(0, 0));
        // Midnight has to be local: the same midnight in UTC could fall on another day once
        // converted for display.
        EXPECT_EQ(d.timeSpec(), Qt::LocalTime);
    }
}

}  // namespace
