/*
 * Derives from SQLite's result code the cause a screen reports, and tells which causes may pass
 * with nothing repaired. The constructor sets the cause once; code 0 gives autre, and a later
 * avecCause replaces it, leaving code and text as they were.
 */
#include "donnees/erreur_base.h"

#include <sqlite3.h>

ErreurBase::Cause ErreurBase::causeDuCode(int codeSqlite) {
    // Extended codes are compared whole before the mask below, which would reduce this one to
    // SQLITE_READONLY and report a moved file as write-protected.
    if (codeSqlite == SQLITE_READONLY_DBMOVED) return Cause::fichierDisparu;
    if (codeSqlite == SQLITE_IOERR_NOMEM) return Cause::autre;
    // A file shorter than its header says is no failure of the disk.
    if (codeSqlite == SQLITE_IOERR_SHORT_READ) return Cause::ecritureInterdite;
    switch (codeSqlite & 0xFF) {
    case SQLITE_FULL: return Cause::disquePlein;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return Cause::ecritureInterdite;
    case SQLITE_IOERR: return Cause::erreurDisque;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Cause::fichierOccupe;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Cause::fichierEndommage;
    default: return Cause::autre;
    }
}

bool ErreurBase::passagere() const { return passagere(cause_); }

bool ErreurBase::passagere(Cause cause) {
    return cause == Cause::disquePlein || cause == Cause::ecritureInterdite || cause == Cause::fichierOccupe ||
           cause == Cause::erreurDisque;
}

ErreurBase::ErreurBase(Genre genre, QString message, int codeSqlite, QString chemin)
    : genre_(genre),
      message_(std::move(message)),
      codeSqlite_(codeSqlite),
      chemin_(std::move(chemin)),
      cause_(causeDuCode(codeSqlite)) {
    // Built once and kept, since what() returns a pointer into these bytes.
    texte_ = (chemin_.isEmpty() ? message_ : chemin_ + QStringLiteral(": ") + message_).toUtf8();
}
