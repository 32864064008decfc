/*
 * Turns specialists and follow-ups into what the list displays: a lookup of names by id, and one
 * line of text joining labels, name and dates.
 */
#include "vues/suivi/relance_adresses_calculs.h"

#include "services/format.h"

namespace {

// The dash keeps the place of a missing date, so the labels after it do not shift.
QString dateOuTiret(const std::optional<QDateTime>& date) {
    return date ? formaterDate(date) : QStringLiteral("—");
}

}  // namespace

QHash<qint64, QString> nomsCorrespondants(const QList<Correspondant>& correspondants) {
    QHash<qint64, QString> noms;
    noms.reserve(correspondants.size());
    // If an id came twice, the later name would replace the earlier one.
    for (const Correspondant& c : correspondants) noms.insert(c.id, c.nom);
    return noms;
}

QString sousTitreRelance(const RelanceAdresse& r, const AppLocalizations& l) {
    const QString separateur = QStringLiteral(" : ");
    const QString point = QStringLiteral(" · ");
    return l.relanceColCorrespondant() + separateur + r.nomCorrespondant + point + l.relanceColRdvCorrespondant() +
           separateur + dateOuTiret(r.dateRdvCorrespondant) + point + l.relanceColProchainRdv() + separateur +
           dateOuTiret(r.prochainRdv);
}
