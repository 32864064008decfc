/*
 * Takes the text apart by its shape, then checks that the day exists and is in range, both ends
 * included.
 */
#include "vues/kit/saisie_date.h"

#include "modeles/outils.h"

#include <QRegularExpression>

std::optional<QDate> lireDateSaisie(const QString& texte) {
    static const QRegularExpression forme(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QRegularExpressionMatch m = forme.match(rogner(texte));
    if (!m.hasMatch()) return std::nullopt;
    // Groups 3, 2, 1 because QDate takes the year first.
    const QDate jour(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!jour.isValid() || jour < kPremierJourSelectionnable || jour > kDernierJourSelectionnable) return std::nullopt;
    return jour;
}
