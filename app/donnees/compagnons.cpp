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
        QByteArray noms;
        QByteArray marques;
        for (const ColonneEcrite& c : colonnes) {
            if (!noms.isEmpty()) {
                noms += ", ";
                marques += ", ";
            }
            noms += '"';
            noms += c.colonne;
            noms += '"';
            marques += '?';
        }
        sql += " (" + noms + ") VALUES (" + marques + ")";
    }
    auto q = cx.requete(sql);
    int position = 1;
    for (const ColonneEcrite& c : colonnes) q.lier(position++, c.valeur);
    q.executer();
    return cx.dernierIdInsere();
}

qint64 mettreAJour(Connexion& cx, const char* table, qint64 id, const QList<ColonneEcrite>& colonnes) {
    if (colonnes.isEmpty()) return 0;
    QByteArray affectations;
    for (const ColonneEcrite& c : colonnes) {
        if (!affectations.isEmpty()) affectations += ", ";
        affectations += '"';
        affectations += c.colonne;
        affectations += "\" = ?";
    }
    auto q = cx.requete(QByteArray("UPDATE \"") + table + "\" SET " + affectations + " WHERE \"id\" = ?");
    int position = 1;
    for (const ColonneEcrite& c : colonnes) q.lier(position++, c.valeur);
    q.lier(position, id);
    return q.executer();
}

}  // namespace ecriture
