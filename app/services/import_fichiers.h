// Reading an import file (CSV text or an XLSX workbook) into one plain table of texts: the
// header row and the data rows below it. Nothing here interprets a value.
//
// The files come from outside: every read is bounded (file size, inflated size of each workbook
// part and of all of them, rows, columns, cells, shared strings, the length of one cell's text and
// of all texts once shared strings are expanded), only a regular file is opened, a document type
// declaration or an encrypted part is refused, and CSV text must be valid UTF-8. Any of these,
// like an unreadable or damaged file, fails the read with an ErreurImport and nothing else. A CSV
// text whose last field opens a double quote that never closes fails too, naming the line.
// Once the application starts shutting down, a read under way stops soon after.
//
//   lireTableDepuisFichier(chemin).then(this, [](const TableImport& t) { ... });
#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

struct TableImport {
    QStringList entetes;         // header cells, trimmed
    QList<QStringList> lignes;   // data rows in file order, cells untouched, lengths may differ

    bool vide() const { return entetes.isEmpty() && lignes.isEmpty(); }
};

// A file that could not be read. The message names what failed for developers, never the content.
class ErreurImport : public QException {
public:
    explicit ErreurImport(QString message, qint64 ligneGuillemet = 0)
        : message_(std::move(message)), texte_(message_.toUtf8()), ligneGuillemet_(ligneGuillemet) {}
    const QString& message() const { return message_; }
    // The line (from 1) where a double quote that never closes opens; 0 for any other failure.
    qint64 ligneGuillemet() const { return ligneGuillemet_; }
    const char* what() const noexcept override { return texte_.constData(); }
    void raise() const override { throw *this; }
    ErreurImport* clone() const override { return new ErreurImport(*this); }

private:
    QString message_;
    QByteArray texte_;
    qint64 ligneGuillemet_ = 0;
};

// Bounds on what one import file may hold.
struct LimitesImport {
    qint64 tailleFichier = 64LL * 1024 * 1024;   // bytes read from disk
    qint64 taillePartie = 256LL * 1024 * 1024;   // inflated bytes of one workbook part
    qint64 tailleTotale = 512LL * 1024 * 1024;   // inflated bytes of all parts read
    qint64 lignes = 200000;                       // rows holding a value
    qint64 colonnes = 1024;                       // columns up to the last one used
    qint64 cellules = 4000000;                    // rows × columns once padded
    qint64 chainesPartagees = 2000000;            // entries of the shared-string table
    qint64 texteCellule = 32767;                  // characters of one cell (a spreadsheet's own cap)
    qint64 texteTotal = 64LL * 1024 * 1024;       // characters of all cells, shared strings expanded
};

// Raw rows of CSV bytes: strict UTF-8 (a leading byte-order mark dropped), ";" as separator when
// the text holds one anywhere, else ","; CR LF read as LF, a lone CR kept in its field.
QList<QStringList> lireCsvBrut(const QByteArray& octets, const LimitesImport& limites = {});
// Raw rows of the first sheet of an XLSX workbook, each padded to the last used column.
QList<QStringList> lireXlsxBrut(const QByteArray& octets, const LimitesImport& limites = {});
// Blank rows dropped; the first row left is the header row.
TableImport construireTableImport(const QList<QStringList>& lignesBrutes);

// The whole read, off the interface thread: ".xlsx" (any case) as a workbook, anything else as CSV.
QFuture<TableImport> lireTableDepuisFichier(const QString& chemin, LimitesImport limites = {});
// Same, on the calling thread (benchmarks and fuzzing).
TableImport lireTableDepuisFichierMaintenant(const QString& chemin, const LimitesImport& limites = {});

// Stops the reads under way and refuses later ones, for good. Called as the application shuts
// down, before it waits for its pool threads.
void arreterLecturesImport();
