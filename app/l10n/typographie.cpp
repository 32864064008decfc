/*
 * Swaps the plain space before a French sign for a no-break one, character for character, so the
 * length of the text does not change.
 */
#include "l10n/typographie.h"

#include "l10n/langue.h"

namespace l10n {

QString espacesInsecables(const QString& texte, const QString& langue) {
    if (langue != QLatin1String("fr")) return texte;
    QString resultat = texte;
    // Starts at 1 because each sign looks at the character before it.
    for (qsizetype i = 1; i < resultat.size(); ++i) {
        const QChar signe = resultat.at(i);
        if ((signe == u'?' || signe == u'!' || signe == u':' || signe == u';') && resultat.at(i - 1) == u' ')
            resultat[i - 1] = QChar(0x00A0);
    }
    return resultat;
}

QString espacesInsecables(const QString& texte) { return espacesInsecables(texte, catalogueActif().langue()); }

}  // namespace l10n
