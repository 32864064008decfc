// Instants made from stored seconds carry the local date, time and offset that a local QDateTime
// of the same second has, across the daylight-saving changes of the test zone (Europe/Paris).
#include "modeles/date_heure.h"

#include <gtest/gtest.h>

#include <QTimeZone>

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
