/*
 * Turns a period choice into date bounds and tests dates against them. The caller passes the
 * current instant in, so the result does not depend on a clock read here.
 */
#include "modeles/periodes.h"

QString nomDe(Periode periode) {
    switch (periode) {
    case Periode::tout: return QStringLiteral("tout");
    case Periode::anneeEnCours: return QStringLiteral("anneeEnCours");
    case Periode::moisEnCours: return QStringLiteral("moisEnCours");
    case Periode::personnalise: return QStringLiteral("personnalise");
    }
    return {};
}

bool Intervalle::contient(const std::optional<QDateTime>& date) const {
    if (!debut && !fin) return true;
    // Reached only when at least one bound is set, so a missing date is refused before it is
    // dereferenced below.
    if (!date) return false;
    if (debut && *date < *debut) return false;
    if (fin && *date > *fin) return false;
    return true;
}

Intervalle intervalleDe(Periode periode, const std::optional<QDateTime>& debut, const std::optional<QDateTime>& fin,
                        const QDateTime& maintenant) {
    // The bounds are local midnights, even when the reference instant is given in UTC.
    const QDate jour = maintenant.toLocalTime().date();
    switch (periode) {
    case Periode::tout: return {};
    case Periode::anneeEnCours:
        // The upper bound is the instant itself, not the end of the day: at 10:00, a record dated
        // 11:00 today falls outside.
        return {QDateTime(QDate(jour.year(), 1, 1), QTime(0, 0), Qt::LocalTime), maintenant};
    case Periode::moisEnCours:
        return {QDateTime(QDate(jour.year(), jour.month(), 1), QTime(0, 0), Qt::LocalTime), maintenant};
    case Periode::personnalise: return {debut, fin};
    }
    return {};
}
