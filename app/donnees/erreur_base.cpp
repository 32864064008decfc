#include "donnees/erreur_base.h"

ErreurBase::ErreurBase(Genre genre, QString message, int codeSqlite, QString chemin)
    : genre_(genre), message_(std::move(message)), codeSqlite_(codeSqlite), chemin_(std::move(chemin)) {
    texte_ = (chemin_.isEmpty() ? message_ : chemin_ + QStringLiteral(": ") + message_).toUtf8();
}
