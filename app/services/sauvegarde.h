// The backup file: its text, its suggested name, and writing and reading it off the interface
// thread. The dialogs and notifications around them live with the screens (vues/actions_sauvegarde).
#pragma once

#include "donnees/sauvegarde_document.h"

#include <QByteArray>
#include <QDate>
#include <QException>
#include <QFuture>
#include <QString>
#include <atomic>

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

// Bounds of what a restore decodes: the file is untrusted, and the tree it decodes into takes
// several times its size. Within them, reading and decoding stay well under 1 GB of memory.
// A restore refuses larger files before reading them.
inline constexpr qint64 kTailleMaxFichierSauvegarde = 256LL * 1024 * 1024;
// Nesting deeper than this is no backup (the format needs 7 levels, down to an instalment).
inline constexpr int kProfondeurMaxSauvegarde = 64;
// Members of one object: the format's largest (a quote) has 12. Keeps the key look-ups short.
inline constexpr int kMembresMaxSauvegarde = 64;
// Bytes of one text (a key or a value), in UTF-8.
inline constexpr qint64 kTailleMaxTexteSauvegarde = 1024 * 1024;
// The decoded tree's estimated size, in bytes: kCoutValeurSauvegarde per value, plus each text's
// bytes (three times for values, which are also converted before they are stored).
inline constexpr qint64 kTailleMaxDecodeeSauvegarde = 512LL * 1024 * 1024;
inline constexpr qint64 kCoutValeurSauvegarde = 96;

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
// object, within the bounds above. In time linear in the text. When `arret` becomes true the
// decoding stops soon after with an ErreurFichierSauvegarde. Throws ErreurFichierSauvegarde.
DocumentSauvegarde decoderTexteSauvegarde(const QByteArray& texte, const std::atomic<bool>* arret = nullptr);

// Reads and decodes the file off the interface thread. Fails with an ErreurFichierSauvegarde.
// When the application shuts down, a read under way stops at once instead of holding the exit.
QFuture<DocumentSauvegarde> lireFichierSauvegarde(const QString& chemin);

// Stops the reads under way and refuses later ones, for good. Called as the application shuts
// down, before it waits for its pool threads.
void arreterLecturesSauvegarde();
