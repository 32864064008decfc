#include "services/format.h"

#include "donnees/enregistrements.h"
#include "modeles/outils.h"

#include <QStringList>
#include <limits>

namespace {

quint64 magnitude(qint64 valeur) {
    // Unsigned negation also covers the smallest qint64, whose magnitude has no signed form.
    return valeur < 0 ? quint64(0) - quint64(valeur) : quint64(valeur);
}

// The digits of `n` grouped by three from the right with U+202F.
QString grouperParTrois(quint64 n) { return grouperParTrois(QString::number(n), QChar(kEspaceFineInsecable)); }

QString deuxChiffres(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// Unicode white space as a typed amount may hold it: the trimming set (which adds U+FEFF) and
// every separator Qt knows.
bool estBlanc(QChar c) { return estEspaceRognable(c) || c.isSpace(); }

bool estChiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

namespace {

QString texteJour(const QDate& jour) {
    const int an = jour.year();
    QString annee = QString::number(an < 0 ? -qint64(an) : qint64(an)).rightJustified(4, QLatin1Char('0'));
    if (an < 0) annee.prepend(QLatin1Char('-'));
    return deuxChiffres(jour.day()) + QLatin1Char('/') + deuxChiffres(jour.month()) + QLatin1Char('/') + annee;
}

}  // namespace

QString formaterDate(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) return {};
    return texteJour(date->date());
}

QString formaterDate(const QDateTime& date) {
    return formaterDate(std::optional<QDateTime>(date));
}

QString grouperParTrois(QStringView chiffres, QChar espace) {
    qsizetype tete = chiffres.size() % 3;
    if (tete == 0) tete = 3;
    QString resultat;
    resultat.reserve(chiffres.size() + chiffres.size() / 3);
    resultat += chiffres.left(tete);
    for (qsizetype i = tete; i < chiffres.size(); i += 3) {
        resultat += espace;
        resultat += chiffres.mid(i, 3);
    }
    return resultat;
}

QString formaterDate(const DateHeure& date) {
    return formaterDate(std::optional<DateHeure>(date));
}

QString formaterDate(const std::optional<DateHeure>& date) {
    if (!date || !date->isValid()) return {};
    return texteJour(date->date());
}

QString formaterCentimes(qint64 centimes) {
    const quint64 m = magnitude(centimes);
    QString texte;
    if (centimes < 0) texte += QLatin1Char('-');
    texte += grouperParTrois(m / 100);
    texte += QLatin1Char(',');
    texte += deuxChiffres(int(m % 100));
    texte += QChar(kEspaceInsecable);
    texte += QChar(0x20AC);
    return texte;
}

QString formaterCentimesEntier(qint64 centimes) {
    const quint64 m = magnitude(centimes);
    // Halves away from zero on the magnitude; m + 50 cannot overflow (m <= 2^63).
    const quint64 euros = (m + 50) / 100;
    QString texte;
    if (centimes < 0) texte += QLatin1Char('-');
    texte += grouperParTrois(euros);
    texte += QChar(kEspaceInsecable);
    texte += QChar(0x20AC);
    return texte;
}

std::optional<qint64> parserMontantEnCentimes(const QString& texte) {
    const QString rogne = rogner(texte);
    if (rogne.isEmpty()) return std::nullopt;

    QString nombre;
    nombre.reserve(rogne.size());
    for (QChar c : rogne) {
        if (estBlanc(c) || c == QChar(0x20AC)) continue;
        nombre += (c == QLatin1Char(',')) ? QLatin1Char('.') : c;
    }

    // [+-] digits [. digits] [(e|E) [+-] digits], at least one digit in the mantissa.
    qsizetype i = 0;
    const qsizetype n = nombre.size();
    bool negatif = false;
    if (i < n && (nombre[i] == QLatin1Char('+') || nombre[i] == QLatin1Char('-'))) {
        negatif = nombre[i] == QLatin1Char('-');
        ++i;
    }
    QString chiffres;      // mantissa digits without leading zeros
    qint64 decimales = 0;  // digits after the point, dropped leading zeros included
    bool unChiffre = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = nombre[i];
        if (estChiffre(c)) {
            unChiffre = true;
            if (point) ++decimales;
            if (chiffres.isEmpty() && c == QLatin1Char('0')) continue;
            chiffres += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!unChiffre) return std::nullopt;
    qint64 exposant = 0;
    if (i < n && (nombre[i] == QLatin1Char('e') || nombre[i] == QLatin1Char('E'))) {
        ++i;
        bool exposantNegatif = false;
        if (i < n && (nombre[i] == QLatin1Char('+') || nombre[i] == QLatin1Char('-'))) {
            exposantNegatif = nombre[i] == QLatin1Char('-');
            ++i;
        }
        const qsizetype debutExposant = i;
        for (; i < n && estChiffre(nombre[i]); ++i) {
            // Saturate: beyond this every mantissa is decided (0 or out of range).
            if (exposant < 1'000'000'000) exposant = exposant * 10 + (nombre[i].unicode() - u'0');
        }
        if (i == debutExposant) return std::nullopt;
        if (exposantNegatif) exposant = -exposant;
    }
    if (i != n) return std::nullopt;

    if (chiffres.isEmpty()) return 0;  // "0", "-0,00", "0e999"

    // Exact decimal arithmetic: the value in cents is chiffres x 10^decalage.
    const qint64 decalage = exposant - decimales + 2;
    const quint64 limite = negatif ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 valeur = 0;
    qsizetype entiers;  // leading digits that form the whole cents (0 below a tenth of a cent)
    if (decalage >= 0) {
        entiers = chiffres.size();
    } else {
        const qint64 reste = qint64(chiffres.size()) + decalage;
        entiers = reste > 0 ? qsizetype(reste) : 0;
    }
    if (entiers > 19) return std::nullopt;  // at least 10^19 > 2^63
    for (qsizetype k = 0; k < entiers; ++k) valeur = valeur * 10 + quint64(chiffres[k].unicode() - u'0');
    if (decalage >= 0) {
        for (qint64 k = 0; k < decalage; ++k) {
            if (valeur > limite / 10) return std::nullopt;
            valeur *= 10;
        }
    } else if (entiers < chiffres.size() && qint64(entiers) == qint64(chiffres.size()) + decalage) {
        // The first dropped digit decides: 5 or more is at least one half, rounded away from zero.
        if (chiffres[entiers] >= QLatin1Char('5')) ++valeur;
    }
    if (valeur > limite) return std::nullopt;
    if (negatif) return valeur == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                                 : -qint64(valeur);
    return qint64(valeur);
}

QString enteteColonne(const QString& titre) {
    const QString rogne = rogner(titre);
    if (rogne.isEmpty()) return {};

    QStringList pieces;
    qsizetype i = 0;
    const qsizetype n = rogne.size();
    while (i < n) {
        while (i < n && estBlanc(rogne[i])) ++i;
        const qsizetype debut = i;
        while (i < n && !estBlanc(rogne[i])) ++i;
        if (i == debut) break;
        const QString mot = rogne.mid(debut, i - debut);
        // A short bracketed unit such as "(€)" stays with the word before it.
        if (!pieces.isEmpty() && mot.startsWith(QLatin1Char('(')) && mot.size() <= 3)
            pieces.last() += QLatin1Char(' ') + mot;
        else
            pieces.append(mot);
    }
    if (pieces.size() == 1) return pieces.first();
    const qsizetype k = pieces.size() / 2;
    return pieces.mid(0, k).join(QLatin1Char(' ')) + QLatin1Char('\n') + pieces.mid(k).join(QLatin1Char(' '));
}

QString nomAffiche(const Patient& patient) { return patient.nom + u' ' + patient.prenom; }

QDateTime dateDefautNaissance(const QDate& aujourdhui) {
    return QDateTime(decalerMois(aujourdhui, -18 * 12), QTime(0, 0));
}
