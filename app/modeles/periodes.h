// The period filter of the analysis screens and the date interval it yields.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

enum class Periode { tout, anneeEnCours, moisEnCours, personnalise };

inline constexpr std::array<Periode, 4> valeursPeriode{Periode::tout, Periode::anneeEnCours, Periode::moisEnCours,
                                                      Periode::personnalise};

QString nomDe(Periode periode);
constexpr int positionDe(Periode periode) { return static_cast<int>(periode); }

// Bounds are inclusive and compared as instants; a missing bound leaves that side open.
struct Intervalle {
    std::optional<QDateTime> debut;
    std::optional<QDateTime> fin;

    // An interval without bounds contains every date, a missing one included; an interval with a
    // bound never contains a missing date.
    bool contient(const std::optional<QDateTime>& date) const;
    bool operator==(const Intervalle&) const = default;
};

// tout: no bounds; anneeEnCours: 1 January of now's year at 00:00 to now; moisEnCours: the 1st of
// now's month at 00:00 to now; personnalise: the given bounds as they are (nothing reordered).
Intervalle intervalleDe(Periode periode, const std::optional<QDateTime>& debut, const std::optional<QDateTime>& fin,
                        const QDateTime& maintenant);
