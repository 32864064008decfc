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

    ErreurBase(Genre genre, QString message, int codeSqlite = 0, QString chemin = {});

    Genre genre() const { return genre_; }
    const QString& message() const { return message_; }
    int codeSqlite() const { return codeSqlite_; }  // extended result code, 0 when not from SQLite
    const QString& chemin() const { return chemin_; }  // the database file, for opening failures

    const char* what() const noexcept override { return texte_.constData(); }
    void raise() const override { throw *this; }
    ErreurBase* clone() const override { return new ErreurBase(*this); }

private:
    Genre genre_;
    QString message_;
    int codeSqlite_;
    QString chemin_;
    QByteArray texte_;
};
