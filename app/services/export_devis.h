// The quote list written to a file: eleven columns of the quotes as shown, with headers and status
// labels in the active language, as CSV text or as an XLSX workbook of text cells. Building the
// content is pure; writing runs off the interface thread and replaces a file only once the new one
// is complete, so a failed export leaves an earlier file as it was.
#pragma once

#include "donnees/enregistrements.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

class AppLocalizations;

enum class FormatExport { csv, excel };

struct LibellesExport {
    QStringList colonnes;  // the eleven headers, in column order
    QString enAttente, accepte, partiel, refuse;
};

class ErreurExport : public QException {
public:
    explicit ErreurExport(QString message) : message_(std::move(message)), texte_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return texte_.constData(); }
    void raise() const override { throw *this; }
    ErreurExport* clone() const override { return new ErreurExport(*this); }

private:
    QString message_;
    QByteArray texte_;
};

// The first characters that make a spreadsheet read a text as a formula: = + - @ tab CR. The
// export writes such a text of the user's with a leading "'", which the import takes off.
bool estDebutDeFormule(QChar c);

LibellesExport libellesExport(const AppLocalizations& l);
// "1500,00", "0,05", "-1,50": two decimals, a comma, no grouping, no currency sign.
QString eurosExport(qint64 centimes);
// One row of eleven texts per quote, in order.
QList<QStringList> lignesExportDevis(const ListePartagee<LigneDevis>& lignes, const LibellesExport& libelles);
// The whole CSV file: byte-order mark, ";" between fields, CR LF between rows, no final line end.
// Text typed by the user that a spreadsheet would run as a formula gets a leading "'".
QByteArray construireCsvDevis(const ListePartagee<LigneDevis>& lignes, const LibellesExport& libelles);

// Writes bytes to `chemin` off the interface thread: into a temporary file beside it that a killed
// program does not leave behind, flushed to disk, then put in place in one step; a symbolic link
// is written through, and the file keeps the permissions of the one it replaces. Fails with
// ErreurExport.
QFuture<void> ecrireFichierOctets(const QString& chemin, QByteArray octets);
// Writes the workbook (sheet "Sheet1", the headers on row 1, one text cell per value) to `chemin`
// in the same way. Fails with ErreurExport, also when a text is longer than a cell can hold.
void ecrireXlsxDevis(const QString& chemin, const QList<QStringList>& lignes, const QStringList& entetes);
QFuture<void> ecrireXlsxDevisEnArrierePlan(const QString& chemin, QList<QStringList> lignes, QStringList entetes);
