// The backup file: its text, its suggested name, and writing and reading it off the interface
// thread. The dialogs and notifications around them live with the screens (vues/actions_sauvegarde).
#pragma once

#include "donnees/sauvegarde_document.h"

#include <QByteArray>
#include <QDate>
#include <QException>
#include <QFuture>
#include <QString>

// A backup file that could not be written, read or decoded. The message is for developers: it
// names what failed, never the file's content.
class ErreurFichierSauvegarde : public QException {
public:
    explicit ErreurFichierSauvegarde(QString message) : message_(std::move(message)), texte_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return texte_.constData(); }
    void raise() const override { throw *this; }
    ErreurFichierSauvegarde* clone() const override { return new ErreurFichierSauvegarde(*this); }

private:
    QString message_;
    QByteArray texte_;
};

// A restore refuses larger files before reading them.
inline constexpr qint64 kTailleMaxFichierSauvegarde = 256LL * 1024 * 1024;
// Nesting deeper than this is no backup; refusing it keeps the decoder's work bounded.
inline constexpr int kProfondeurMaxSauvegarde = 64;

// UTF-8, two spaces per level, ": " after keys, [] for an empty array, no final line break;
// only the quotation mark, the backslash and control characters are escaped.
QByteArray texteSauvegarde(const DocumentSauvegarde& document);

// "Sorelvin-sauvegarde-2024-03-15.json"
QString nomFichierSauvegarde(const QDate& jour);

// Writes the text to `chemin` off the interface thread. The file is replaced only once the whole
// text is on disk, so a failed write leaves an earlier backup as it was. Fails with an
// ErreurFichierSauvegarde.
QFuture<void> ecrireFichierSauvegarde(const QString& chemin, QByteArray texte);

// The text decoded: valid UTF-8 JSON (a leading byte-order mark is allowed) whose root is an
// object, within the size and nesting bounds. Throws ErreurFichierSauvegarde.
DocumentSauvegarde decoderTexteSauvegarde(const QByteArray& texte);

// Reads and decodes the file off the interface thread. Fails with an ErreurFichierSauvegarde.
QFuture<DocumentSauvegarde> lireFichierSauvegarde(const QString& chemin);
