// An instant of a record: whole seconds since the epoch, with the local date and offset of the
// process's time zone worked out once, when the value is made.
//
// Made from stored seconds, the local fields come from the zone's offset transitions, read once
// per process: no lock and no zone lookup per value, unlike a local QDateTime. It converts to and
// from QDateTime where a caller needs one; values compare by the instant they denote.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

class DateHeure {
public:
    DateHeure() = default;  // no instant: isValid() is false
    DateHeure(const QDateTime& dateHeure);  // NOLINT: records are often built from QDateTime
    // The local time of that second; invalid when the second lies outside the dates QDate keeps.
    static DateHeure depuisSecondes(qint64 secondes);

    bool isValid() const { return brut_ != kSans; }
    bool isNull() const { return !isValid(); }

    qint64 secondes() const { return brut_ >> kBitsDecalage; }
    qint64 toSecsSinceEpoch() const { return secondes(); }
    qint64 toMSecsSinceEpoch() const { return secondes() * 1000; }
    // Seconds east of UTC at that instant.
    int offsetFromUtc() const { return int(brut_ & ((qint64(1) << kBitsDecalage) - 1)) - kDecalageNul; }

    // Local calendar fields.
    qint64 jourJulien() const { return jourLocal() + kJourEpoque; }
    QDate date() const { return isValid() ? QDate::fromJulianDay(jourJulien()) : QDate(); }
    int secondeDuJour() const { return int(secondes() + offsetFromUtc() - jourLocal() * 86400); }
    QTime time() const { return isValid() ? QTime::fromMSecsSinceStartOfDay(secondeDuJour() * 1000) : QTime(); }
    int annee() const { return date().year(); }
    int mois() const { return date().month(); }

    // A local QDateTime of the same instant (costs a zone lookup: for callers that need one).
    QDateTime versQDateTime() const;
    operator QDateTime() const { return versQDateTime(); }  // NOLINT
    QDateTime toLocalTime() const { return versQDateTime(); }
    Qt::TimeSpec timeSpec() const { return Qt::LocalTime; }
    QString toString(QStringView format) const { return versQDateTime().toString(format); }
    QString toString(Qt::DateFormat format = Qt::TextDate) const { return versQDateTime().toString(format); }
    qint64 secsTo(const DateHeure& autre) const { return autre.secondes() - secondes(); }
    qint64 daysTo(const DateHeure& autre) const { return autre.jourJulien() - jourJulien(); }  // local calendar days
    QDateTime addSecs(qint64 s) const { return versQDateTime().addSecs(s); }
    QDateTime addDays(qint64 n) const { return versQDateTime().addDays(n); }
    QDateTime addMonths(int n) const { return versQDateTime().addMonths(n); }
    QDateTime addYears(int n) const { return versQDateTime().addYears(n); }

    friend bool operator==(const DateHeure& a, const DateHeure& b) {
        return a.isValid() == b.isValid() && (!a.isValid() || a.secondes() == b.secondes());
    }
    friend std::strong_ordering operator<=>(const DateHeure& a, const DateHeure& b) {
        if (a.isValid() != b.isValid()) return a.isValid() ? std::strong_ordering::greater : std::strong_ordering::less;
        return a.secondes() <=> b.secondes();
    }
    // Against a QDateTime: by instant, without a round trip through the zone for this side.
    friend bool operator==(const DateHeure& a, const QDateTime& b) { return a == DateHeure(b); }
    friend std::strong_ordering operator<=>(const DateHeure& a, const QDateTime& b) { return a <=> DateHeure(b); }

    // Seconds kept: about a million years either side of 1970.
    static constexpr qint64 kLimiteSecondes = qint64(1) << 44;

private:
    // One word, as small as a QDateTime: the seconds above, the offset (plus kDecalageNul) in the
    // low bits; the local day follows from both.
    static constexpr int kBitsDecalage = 18;
    static constexpr int kDecalageNul = 1 << 17;  // offsets are within ±18 hours
    static constexpr qint64 kSans = std::numeric_limits<qint64>::min();
    static constexpr qint64 kJourEpoque = 2440588;  // 1 January 1970
    qint64 jourLocal() const {
        const qint64 s = secondes() + offsetFromUtc();
        return s / 86400 - ((s % 86400) < 0 ? 1 : 0);
    }
    qint64 brut_ = kSans;
};

size_t qHash(const DateHeure& d, size_t seed = 0) noexcept;

// The offset east of UTC, in seconds, of the process's time zone at that instant.
int decalageLocal(qint64 secondes);
// The seconds [first, end) whose offset comes from the zone's table, without a zone lookup.
std::pair<qint64, qint64> plageTableDecalages();
