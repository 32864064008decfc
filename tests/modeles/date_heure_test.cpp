// Instants made from stored seconds carry the local date, time and offset that a local QDateTime
// of the same second has, across the daylight-saving changes of the test zone (Europe/Paris).
#include "modeles/date_heure.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <vector>

namespace {

class DateHeureLocale : public ::testing::TestWithParam<qint64> {};

TEST_P(DateHeureLocale, CommeUneDateHeureLocale) {
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Paris"));
    const qint64 s = GetParam();
    const DateHeure d = DateHeure::depuisSecondes(s);
    const QDateTime attendu = QDateTime::fromSecsSinceEpoch(s);
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.date(), attendu.date());
    EXPECT_EQ(d.time(), attendu.time());
    EXPECT_EQ(d.offsetFromUtc(), attendu.offsetFromUtc());
    EXPECT_EQ(d.versQDateTime(), attendu);
    EXPECT_EQ(DateHeure(attendu), d);
    EXPECT_EQ(d.toMSecsSinceEpoch(), attendu.toMSecsSinceEpoch());
}

// 2024-03-31 01:59:59 UTC+1 / 03:00:00 UTC+2; 2024-10-27 02:59:59 UTC+2 / 02:00:00 UTC+1 again;
// before 1970, far ahead, a negative second, midnights.
INSTANTIATE_TEST_SUITE_P(Instants, DateHeureLocale,
                         ::testing::Values(1711846799, 1711846800, 1729990799, 1729990800, 1729994400, 0, -1,
                                           -86401, -2208988800LL, 4102444800LL, 6000000000LL, 1704063600,
                                           1704067199));

// Around each change of the zone, at its seconds and in between, and on days past the last change
// the zone lists, the offset is the one a local QDateTime has.
TEST(DateHeure, ChaqueChangementDeLaZoneCommeQDateTime) {
    const QDateTime de(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime a(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<qint64> instants;
    qint64 precedent = de.toSecsSinceEpoch();
    for (const QTimeZone::OffsetData& o : QTimeZone::systemTimeZone().transitions(de, a)) {
        const qint64 s = o.atUtc.toSecsSinceEpoch();
        for (const qint64 x : {s - 3601, s - 1, s, s + 1, s + 3599, s + 3600, precedent + (s - precedent) / 2})
            instants.push_back(x);
        precedent = s;
    }
    ASSERT_GT(instants.size(), 500u);
    for (int annee = 2030; annee < 2060; ++annee)
        for (const int mois : {1, 4, 7, 10})
            instants.push_back(QDateTime(QDate(annee, mois, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    for (const qint64 s : instants)
        EXPECT_EQ(DateHeure::depuisSecondes(s).offsetFromUtc(), QDateTime::fromSecsSinceEpoch(s).offsetFromUtc())
            << QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(Qt::ISODate).toStdString();
}

// The zone's table serves the dates a practice holds: refused for an old change that the zone
// database and the C library read differently, it would send every value read through a zone
// lookup under a lock, and two threads reading at once would wait on each other.
TEST(DateHeure, TableDesDecalagesCouvreLesDatesDUnCabinet) {
    const auto [debut, fin] = plageTableDecalages();
    EXPECT_LE(debut, QDateTime(QDate(1946, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_GE(fin, QDateTime(QDate(2037, 10, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
}

TEST(DateHeure, ComparaisonsEtValeurAbsente) {
    const QDateTime a(QDate(2024, 3, 30), QTime(23, 0), Qt::LocalTime);
    const QDateTime b(QDate(2024, 3, 31), QTime(23, 0), Qt::LocalTime);  // 23 hours later
    const DateHeure da(a), db(b);
    EXPECT_TRUE(da < db);
    EXPECT_TRUE(da < b);
    EXPECT_TRUE(a < db);
    EXPECT_TRUE(db == b);
    EXPECT_EQ(da.daysTo(db), 1);
    EXPECT_EQ(da.secsTo(db), 23 * 3600);
    // The fraction of a second goes, toward the past.
    EXPECT_EQ(DateHeure(a.addMSecs(750)), da);
    EXPECT_EQ(DateHeure(QDateTime(QDate(1960, 1, 1), QTime(0, 0, 0, 500))).secondes(),
              QDateTime(QDate(1960, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_FALSE(DateHeure().isValid());
    EXPECT_FALSE(DateHeure(QDateTime()).isValid());
    EXPECT_EQ(DateHeure(), DateHeure(QDateTime()));
    EXPECT_FALSE(DateHeure().versQDateTime().isValid());
}

}  // namespace
