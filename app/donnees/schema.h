// The six tables, their creation text, the upgrade steps of older files and the work done at
// every opening.
#pragma once

#include "donnees/connexion.h"

#include <QByteArray>
#include <QList>

namespace schema {

inline constexpr int version = 10;

// Table names in the order of creation.
const QList<QByteArray>& nomsTables();

// "CREATE TABLE IF NOT EXISTS ..." of each table, in the order of creation.
const QList<QByteArray>& instructionsCreation();
QByteArray instructionCreation(const QByteArray& table);

// "ALTER TABLE ... ADD COLUMN ..." of a column that an upgrade adds.
QByteArray instructionAjoutColonne(const QByteArray& table, const QByteArray& colonne);

// What the opening found in the file, and so what it may write to it.
struct EtatOuverture {
    int versionStockee = 0;
    // Written by a newer program: used as it stands; never upgraded, downgraded or cleaned up.
    bool plusRecente = false;
    // Whether the opening itself may write (create, upgrade, clean up, add what the queries
    // need). Only a file of ours, at or below this version, whose integrity was checked.
    bool peutEcrire = false;
};

// Brings a freshly opened file to the current version and runs the opening clean-ups, all in one
// transaction. Before the first write, the file's structure is checked (fully when rows are about
// to be deleted or an upgrade runs). A damaged file, or a version-0 file that holds another
// program's tables, throws before anything is written: the file stays byte for byte as it was.
EtatOuverture preparer(Connexion& connexion);

// The settings that shape how a connection runs the joined reads (sorts in memory, no index built
// for one run); preparer applies them, with a large page cache, and a second connection that
// reads applies them too.
void reglerLectures(Connexion& connexion);

// Throws when a check of the file's pages (quick) or of its pages and indexes (full) finds damage.
void verifierIntegrite(Connexion& connexion, bool complete);

// The indexes that the live queries' joins and order keys walk (IF NOT EXISTS, so older files gain
// them at their next opening; older programs ignore them). Inside the caller's transaction.
const QList<QByteArray>& instructionsIndex();
void creerIndexRequetes(Connexion& connexion);

// The upgrade steps from a stored version below 10, in order (inside the caller's transaction).
void mettreANiveau(Connexion& connexion, int versionStockee);

// Opening clean-ups; each answers its count.
qint64 nettoyerDevisOrphelins(Connexion& connexion);
qint64 nettoyerCorrespondantsDoublons(Connexion& connexion);
// Legacy act labels in quotes and in the act table (the upgrades to versions 6 and 7).
qint64 nettoyerLibellesActes(Connexion& connexion);

int versionStockee(Connexion& connexion);

// True when a version-0 file holds nothing but (some of) the six tables, each with exactly our
// columns: empty, or ours.
bool fichierVierge(Connexion& connexion);

// Whether the clean-ups would change rows (read only).
bool devisOrphelinsPresents(Connexion& connexion);
bool correspondantsDoublonsPresents(Connexion& connexion);

}  // namespace schema
