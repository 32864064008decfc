/*
 * Scales a figure to tenths and rounds it once to an integer, from which both the number and its
 * text are built, so the two agree.
 */
#include "vues/kit/extremes.h"

#include "services/calcul.h"

std::optional<QColor> couleurDe(Marque m) {
    if (m == Marque::aucune) return std::nullopt;
    return QColor::fromRgba(estHaut(m) ? kCouleurPlusHaut : kCouleurPlusBas);
}

double dixiemes(double valeur) { return double(calcul::arrondi(sansErreurBinaire(valeur * 10))) / 10.0; }

QString texteUneDecimale(double valeur) {
    const qint64 n = calcul::arrondi(sansErreurBinaire(valeur * 10));
    const qint64 entier = n / 10;
    const qint64 reste = n % 10;
    // The sign is read from n because the integer part can lose it: -0.5 gives n = -5, entier = 0
    // and reste = -5, hence "-0.5".
    const QString signe = n < 0 ? QStringLiteral("-") : QString();
    return signe + QString::number(entier < 0 ? -entier : entier) + u'.' + QString::number(reste < 0 ? -reste : reste);
}

QString sansUnite(const QString& titre) {
    const qsizetype i = titre.indexOf(QStringLiteral(" ("));
    return i > 0 ? titre.left(i) : titre;
}

QString texteMarque(const QString& texte, Marque m) { return estSurligne(m) ? texte + QStringLiteral(" *") : texte; }
