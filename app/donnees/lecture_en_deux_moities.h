// The two-half read: a full read of a large practice, ordered by patient name, runs as two halves
// at once, the patients before the middle name on a second, read-only connection of a thread of
// its own, the others on the worker's. Most of such a read is SQLite's own work, and the start
// screen waits on it alone.
//
// Both halves read one file in one state: the second connection is opened, and each connection's
// view of the file fixed, before either half reads, and the second is checked to have the first
// one's file. A file renamed over the path since the worker opened it, or in between, another
// program's write during the read, a job's own open transaction, a practice too small to split
// or a name that is not a text: the read is left to the worker's connection alone.
//
//   QList<T> avant, apres;
//   if (!lecture::lireEnDeuxMoities(cx, jointure, [&](Requete& q, bool premiere) { (premiere ? avant : apres) = lire(q); }))
//       ... one statement on `cx`
//
// Runs on the database worker.
#pragma once

#include "donnees/connexion.h"
#include "donnees/lecture.h"

#include <QByteArray>
#include <functional>

namespace lecture {

// Below twice this many patients, one read.
inline constexpr qint64 kPatientsParMoitie = 1000;

// Runs `lire` on each half of the read (moitieParNom, its one parameter bound), the first half on
// the other thread while the second runs here, so `lire` must keep the halves apart. True when
// both were read, of one file in one state; false when the read did not run or what it read is
// not to be used. A failure of the worker's half is thrown.
bool lireEnDeuxMoities(Connexion& cx, const Jointure& jointure,
                       const std::function<void(Requete& q, bool premiere)>& lire);

// Tests: run on the worker once its connection's view of the file is fixed for such a read and
// before the other half's connection is opened, so that the file can be replaced in between.
inline std::function<void()> entreLesMoities;

}  // namespace lecture
