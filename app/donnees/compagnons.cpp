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

qint64 inserer(Connexion& cx, const char* table, const QList<ColonneEcrite>& colonnes) {
    QByteArray sql = QByteArray("INSERT INTO \"") + table + "\"";
    if (colonnes.isEmpty()) {
        sql += " DEFAULT VALUES";
    } else {
        QByteArrayList noms;
        QByteArrayList marques;
        for (const ColonneEcrite& c : colonnes) {
            noms.append('"' + c.colonne + '"');
            marques.append("?");
        }
        sql += " (" + noms.join(", ") + ") VALUES (" + marques.join(", ") + ")";
    }
    auto q = cx.requete(sql);
    int position = 1;
    for (const ColonneEcrite& c : colonnes) q.lier(position++, c.valeur);
    q.executer();
    return cx.dernierIdInsere();
}

qint64 mettreAJour(Connexion& cx, const char* table, qint64 id, const QList<ColonneEcrite>& colonnes) {
    if (colonnes.isEmpty()) return 0;
    QByteArrayList affectations;
    for (const ColonneEcrite& c : colonnes) affectations.append('"' + c.colonne + "\" = ?");
    auto q = cx.requete(QByteArray("UPDATE \"") + table + "\" SET " + affectations.join(", ") + " WHERE \"id\" = ?");
    int position = 1;
    for (const ColonneEcrite& c : colonnes) q.lier(position++, c.valeur);
    q.lier(position, id);
    return q.executer();
}

}  // namespace ecriture
