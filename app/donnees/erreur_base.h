// The one error type of the database layer. It travels through QFuture exceptions and live-query
// deliveries, so it is copyable and carries everything a screen or start-up needs to show.
#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

class ErreurBase : public QException {
public:
    enum class Genre {
        ouverture,         // the file could not be opened, created or brought to the current schema
        sqlite,            // a statement failed
        donneesInvalides,  // a partial row failed its check before any write
        valeurHorsLimites  // a stored value does not fit the record field that reads it
    };

    // What a screen says about a failed operation on the practice file. Derived from SQLite's code
    // when the error is made; the checks that find the file changed or gone set it themselves.
    enum class Cause {
        autre,              // not the file's fault: invalid data, a value out of range, a statement's error
        disquePlein,        // the volume has no room left
        ecritureInterdite,  // the file or its folder cannot be written
        fichierOccupe,      // another program kept the file locked past the wait
        fichierDisparu,     // the file was deleted or moved away from its path
        fichierModifie,     // another program cut, replaced or rewrote the file outside SQLite's locks
        fichierEndommage,   // the file is damaged or not a practice file
        erreurDisque,       // the volume that holds the file failed a read or a write (pulled out, failing)
        ficheDisparue       // the record written to no longer exists (deleted meanwhile, elsewhere)
    };
    static Cause causeDuCode(int codeSqlite);

    ErreurBase(Genre genre, QString message, int codeSqlite = 0, QString chemin = {});
    ErreurBase& avecCause(Cause cause) {
        cause_ = cause;
        return *this;
    }

    Genre genre() const { return genre_; }
    const QString& message() const { return message_; }
    int codeSqlite() const { return codeSqlite_; }  // extended result code, 0 when not from SQLite
    const QString& chemin() const { return chemin_; }  // the database file, for opening failures
    Cause cause() const { return cause_; }
    // Whether the same operation may succeed once the cause has gone, with nothing to repair: the
    // disk full, no write access, another program's lock, the disk that failed connected again. A
    // damaged, foreign or newer file, or one changed or gone under the program, is not.
    bool passagere() const;
    static bool passagere(Cause cause);  // the same rule, for a cause alone

    const char* what() const noexcept override { return texte_.constData(); }
    void raise() const override { throw *this; }
    ErreurBase* clone() const override { return new ErreurBase(*this); }

private:
    Genre genre_;
    QString message_;
    int codeSqlite_;
    QString chemin_;
    Cause cause_;
    QByteArray texte_;
};
