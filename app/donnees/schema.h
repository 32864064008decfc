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

// Brings a freshly opened file to the current version and runs the opening clean-ups, all in one
// transaction: a failure leaves the file exactly as it was and throws.
void preparer(Connexion& connexion);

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

}  // namespace schema
