#include "modeles/date_heure.h"

#include <QHashFunctions>
#include <QTimeZone>
#include <algorithm>
#include <vector>

namespace {

// The zone's offsets as a sorted table of (first second, offset), built once per process and
// checked against the local time that QDateTime gives. The table serves only the seconds from
// the last change where the two disagree (an old change that QTimeZone reads differently, as
// Paris's of 1911 and 1944) to the last change QTimeZone lists, or beyond while the offset stays
// put; the seconds outside take the slow path.
struct Transitions {
    std::vector<qint64> debuts;
    std::vector<int> decalages;
    qint64 min = 0;
    qint64 max = -1;
};

int decalageLent(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(s).offsetFromUtc();
}

Transitions construire() {
    Transitions t;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) return t;
    const QDateTime de(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime a(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC);
    t.debuts.push_back(de.toSecsSinceEpoch());
    t.decalages.push_back(zone.offsetFromUtc(de));
    for (const QTimeZone::OffsetData& o : zone.transitions(de, a)) {
        const qint64 s = o.atUtc.toSecsSinceEpoch();
        if (s <= t.debuts.back()) continue;
        if (o.offsetFromUtc == t.decalages.back()) continue;
        t.debuts.push_back(s);
        t.decalages.push_back(o.offsetFromUtc);
    }
    const qint64 fin = a.toSecsSinceEpoch();
    // Each span is checked at its first second, in its middle and, but for the first, on the
    // second before it; the table starts after the last span that fails.
    size_t premier = 0;
    for (size_t i = 0; i < t.debuts.size(); ++i) {
        const qint64 s = t.debuts[i];
        const qint64 suivant = i + 1 < t.debuts.size() ? t.debuts[i + 1] : fin;
        if (decalageLent(s) != t.decalages[i] || decalageLent(s + (suivant - s) / 2) != t.decalages[i] ||
            (i > 0 && decalageLent(s - 1) != t.decalages[i - 1]))
            premier = i + 1;
    }
    if (premier >= t.debuts.size()) return {};
    t.min = t.debuts[premier];
    // After the last listed change, the zone may go on changing by a rule QTimeZone does not
    // list: the table runs on to the end only if the offset stays the same twice a year.
    t.max = fin;
    const int dernier = t.decalages.back();
    for (int annee = QDateTime::fromSecsSinceEpoch(t.debuts.back(), Qt::UTC).date().year(); annee < 2200; ++annee)
        for (const int mois : {1, 7})
            if (decalageLent(QDateTime(QDate(annee, mois, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()) != dernier)
                t.max = t.debuts.back();
    if (t.max <= t.min) return {};
    return t;
}

const Transitions& transitions() {
    static const Transitions t = construire();
    return t;
}

qint64 divEntiere(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b) < 0) --q;
    return q;
}

}  // namespace

static_assert(sizeof(DateHeure) == sizeof(qint64));

std::pair<qint64, qint64> plageTableDecalages() {
    const Transitions& t = transitions();
    return {t.min, t.max};
}

int decalageLocal(qint64 s) {
    const Transitions& t = transitions();
    if (s < t.min || s >= t.max) return decalageLent(s);
    const auto it = std::upper_bound(t.debuts.begin(), t.debuts.end(), s);
    return t.decalages[size_t(it - t.debuts.begin()) - 1];
}

DateHeure DateHeure::depuisSecondes(qint64 s) {
    DateHeure d;
    if (s <= -kLimiteSecondes || s >= kLimiteSecondes) return d;
    const int decalage = decalageLocal(s);
    if (decalage <= -kDecalageNul || decalage >= kDecalageNul) return d;
    d.brut_ = (s << kBitsDecalage) | qint64(decalage + kDecalageNul);
    return d;
}

DateHeure::DateHeure(const QDateTime& dateHeure) {
    if (!dateHeure.isValid()) return;
    const qint64 ms = dateHeure.toMSecsSinceEpoch();
    *this = depuisSecondes(divEntiere(ms, 1000));
}

QDateTime DateHeure::versQDateTime() const {
    if (!isValid()) return QDateTime();
    return QDateTime::fromSecsSinceEpoch(secondes());
}

size_t qHash(const DateHeure& d, size_t seed) noexcept {
    return qHashMulti(seed, d.isValid(), d.isValid() ? d.secondes() : 0);
}
