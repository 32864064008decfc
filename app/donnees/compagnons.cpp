/*
 * Holds the parts of partial rows that need no template: the text of single values for error
 * messages, the exception for a row that fails its check, and the SQL of each statement. The
 * column order given to texte must be the order in which lierA binds, since the question marks are
 * matched by position.
 */
#include "donnees/compagnons.h"

namespace compagnons {

QString enTexte(qint64 v) { return QString::number(v); }
QString enTexte(int v) { return QString::number(v); }
QString enTexte(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString enTexte(const QString& v) { return v; }
QString enTexte(const QDateTime& v) { return v.isValid() ? v.toString(Qt::ISODateWithMs) : QStringLiteral("null"); }

}  // namespace compagnons

namespace ecriture {

void rejeter(const QString& ligne, const QStringList& fautifs) {
    throw ErreurBase(ErreurBase::Genre::donneesInvalides,
                     QStringLiteral("Données invalides : %1 ; champs en cause : %2").arg(ligne, fautifs.join(QStringLiteral(", "))));
}

QByteArray texte(Instruction instruction, const char* table, const QList<const char*>& colonnes) {
    QByteArray sql;
    if (instruction == Instruction::miseAJour) {
        sql = QByteArray("UPDATE \"") + table + "\" SET ";
        for (qsizetype i = 0; i < colonnes.size(); ++i) sql += QByteArray(i ? ", \"" : "\"") + colonnes[i] + "\" = ?";
        // The id's question mark comes last: with two columns the values take positions 1 and 2,
        // and lierA answers 3 for the id.
        return sql + " WHERE \"id\" = ?";
    }
    sql = QByteArray(instruction == Instruction::insertion ? "INSERT" : "INSERT OR IGNORE") + " INTO \"" + table + "\"";
    if (colonnes.isEmpty()) return sql + " DEFAULT VALUES";
    QByteArray noms, marques;
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        noms += QByteArray(i ? ", \"" : "\"") + colonnes[i] + '"';
        marques += i ? ", ?" : "?";
    }
    return sql + " (" + noms + ") VALUES (" + marques + ")";
}

}  // namespace ecriture
