#include "vues/kit/montant.h"

#include "modeles/outils.h"
#include "services/format.h"

#include <QLineEdit>

namespace {
bool estChiffre(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

QString grouperMilliers(const QString& chiffres) {
    qsizetype debut = 0;
    while (debut + 1 < chiffres.size() && chiffres.at(debut) == u'0' && estChiffre(chiffres.at(debut + 1))) ++debut;
    const qsizetype n = chiffres.size() - debut;
    QString resultat;
    resultat.reserve(n + n / 3);
    for (qsizetype i = debut; i < chiffres.size(); ++i) {
        if (i > debut && (chiffres.size() - i) % 3 == 0) resultat.append(u' ');
        resultat.append(chiffres.at(i));
    }
    return resultat;
}

ValeurEdition MontantAvecEspaces::formatEditUpdate(const ValeurEdition&, const ValeurEdition& nouveau) {
    const QString& t = nouveau.texte;
    if (t.isEmpty()) return nouveau;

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

    int position = nouveau.base < 0 ? int(t.size()) : nouveau.base;
    position = qBound(0, position, int(t.size()));

    int caret = 0;
    if (separateur >= 0 && position == separateur + 1) {
        // Just after the decimal separator (one just typed, or the last decimal just deleted):
        // stay after the comma, so the next digit typed is a decimal.
        caret = int(resultat.indexOf(u',')) + 1;
    } else {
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

QString texteMontantModifiable(qint64 centimes) {
    if (centimes == 0) return {};
    QString texte;
    for (QChar c : formaterCentimes(centimes))
        if (!estEspaceRognable(c) && !c.isSpace() && c != QChar(0x20AC)) texte += c;
    if (texte.endsWith(QLatin1String(",00"))) texte.chop(3);
    return texte;
}
