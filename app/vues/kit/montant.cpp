/*
 * Turns what is typed or stored into one amount format: grouped integer digits, then an optional
 * comma with decimals. While the user edits, validate passes the field's text and caret through
 * formatEditUpdate and writes both results back, so the field is rewritten in place rather than
 * refused. Stored cents take the separate path of eurosDepuisCentimes, and both paths share
 * grouperMilliers so that they group alike.
 */
#include "vues/kit/montant.h"

#include "modeles/outils.h"
#include "services/format.h"

#include <QLineEdit>

namespace {
bool estChiffre(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

QString grouperMilliers(const QString& chiffres) {
    // The last digit is never skipped, so "000" gives "0"; an empty string does not enter the
    // loop.
    qsizetype debut = 0;
    while (debut + 1 < chiffres.size() && chiffres.at(debut) == u'0' && estChiffre(chiffres.at(debut + 1))) ++debut;
    return grouperParTrois(QStringView(chiffres).mid(debut), u' ');
}

ValeurEdition MontantAvecEspaces::formatEditUpdate(const ValeurEdition&, const ValeurEdition& nouveau) {
    const QString& t = nouveau.texte;
    if (t.isEmpty()) return nouveau;

    // Only the first separator counts: in "1.234,5" it is the point, so the digits 2, 3, 4, 5 are
    // decimals and the result is "1,23".
    qsizetype separateur = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i) == u'.' || t.at(i) == u',') {
            separateur = i;
            break;
        }

    QString entiers, decimales;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!estChiffre(t.at(i))) continue;
        if (separateur < 0 || i < separateur) entiers.append(t.at(i));
        else if (decimales.size() < 2) decimales.append(t.at(i));
    }
    QString resultat = grouperMilliers(entiers);
    if (separateur >= 0) resultat += u',' + decimales;

    // An unknown caret (-1) counts as the end of the text; the bound keeps the digit count below
    // from reading past it.
    int position = nouveau.base < 0 ? int(t.size()) : nouveau.base;
    position = qBound(0, position, int(t.size()));

    int caret = 0;
    if (separateur >= 0 && position == separateur + 1) {
        // Just after the decimal separator (one just typed, or the last decimal just deleted):
        // stay after the comma, so the next digit typed is a decimal.
        caret = int(resultat.indexOf(u',')) + 1;
    } else {
        // Grouping moves characters, so the caret is found again by counting digits: "1234" with
        // the caret at 4 has four digits before it, and the fourth in "1 234" puts it at 5. If
        // digits were dropped and the count is not reached, it stays at the end.
        int n = 0;
        for (int i = 0; i < position; ++i)
            if (estChiffre(t.at(i))) ++n;
        if (n > 0) {
            caret = int(resultat.size());
            int vus = 0;
            for (int i = 0; i < resultat.size(); ++i)
                if (estChiffre(resultat.at(i)) && ++vus == n) {
                    caret = i + 1;
                    break;
                }
        }
    }
    return {resultat, caret, caret};
}

QValidator::State MontantAvecEspaces::validate(QString& texte, int& position) const {
    const ValeurEdition v = formatEditUpdate({}, {texte, position, position});
    texte = v.texte;
    position = v.base;
    return Acceptable;
}

void appliquerMontantAvecEspaces(QLineEdit* champ) { champ->setValidator(new MontantAvecEspaces(champ)); }

QString eurosDepuisCentimes(qint64 centimes) {
    // Whole-number arithmetic: the magnitude of the smallest int64 still fits once unsigned.
    const bool negatif = centimes < 0;
    const quint64 absolu = negatif ? quint64(0) - quint64(centimes) : quint64(centimes);
    const QString entier = grouperMilliers(QString::number(absolu / 100));
    // Padded to two digits: 5 cents give "05", hence "0,05".
    const QString decimales = QStringLiteral("%1").arg(absolu % 100, 2, 10, QLatin1Char('0'));
    return (negatif ? QStringLiteral("-") : QString()) + entier + u',' + decimales;
}
