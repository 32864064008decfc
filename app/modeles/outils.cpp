/*
 * Stateless helpers for text, numbers and dates. Copying and viewing trims share one character
 * test, and the date-and-time month step leaves its calendar arithmetic to the date-only one.
 * Input without a usable result gives an empty optional or an invalid date, which callers must
 * check.
 */
#include "modeles/outils.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>

bool estEspaceRognable(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x0085 || u == 0x00A0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

QStringView rognerVue(QStringView texte) {
    // In a text made only of white space, debut reaches fin, the second loop never runs and the
    // view is empty.
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && estEspaceRognable(texte.at(debut))) ++debut;
    while (fin > debut && estEspaceRognable(texte.at(fin - 1))) --fin;
    return texte.sliced(debut, fin - debut);
}

QString rogner(const QString& texte) {
    const QStringView vue = rognerVue(texte);
    if (vue.size() == texte.size()) return texte;  // shared, not copied
    return vue.toString();
}

QString depuisUtf8(QByteArrayView octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return utf8(octets);
}

QString sansAccents(const QString& texte) {
    // The two strings pair up by position: a letter added to one needs its counterpart at the same
    // index in the other.
    static const QString accents = QStringLiteral(u"àâäáãçéèêëíìîïñóòôöõúùûüýÿ");
    static const QString simples = QStringLiteral(u"aaaaaceeeeiiiinooooouuuuyy");
    QString resultat = texte.toLower();
    for (QChar& c : resultat) {
        const qsizetype i = accents.indexOf(c);
        if (i >= 0) c = simples.at(i);
    }
    return resultat;
}

std::optional<qint64> arrondiEntier(double valeur) {
    if (!std::isfinite(valeur)) return std::nullopt;
    const double arrondi = std::round(valeur);  // halves away from zero
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limite = 9223372036854775808.0;
    // The lower limit itself fits in a qint64, hence the strict test on that side; casting an
    // out-of-range double would be undefined behaviour.
    if (arrondi >= limite || arrondi < -limite) return std::nullopt;
    return static_cast<qint64>(arrondi);
}

double sansErreurBinaire(double valeur) {
    // From 1e12 up, neighbouring doubles lie further apart than a millionth, so there is nothing
    // to snap.
    if (!std::isfinite(valeur) || std::fabs(valeur) >= 1e12) return valeur;
    return std::round(valeur * 1e6) / 1e6;
}

QDate decalerMois(const QDate& date, int n) {
    if (!date.isValid()) return {};
    const qint64 total = qint64(date.year()) * 12 + (date.month() - 1) + n;
    // Rounds down, not toward zero, so that the month stays within 1 to 12 for negative totals
    // too: -1 gives year -1, month 12.
    const int annee = int(total >= 0 ? total / 12 : (total - 11) / 12);
    const int mois = int(total - qint64(annee) * 12) + 1;
    // First of the target month, then the day carried forward: overflow moves into the next month.
    const QDate premier(annee, mois, 1);
    if (!premier.isValid()) return {};
    return premier.addDays(date.day() - 1);
}

QDateTime decalerMois(const QDateTime& dateHeure, int n) {
    if (!dateHeure.isValid()) return {};
    return QDateTime(decalerMois(dateHeure.date(), n), dateHeure.time(), dateHeure.timeSpec());
}

qint64 joursEntre(const QDateTime& de, const QDateTime& a) {
    constexpr qint64 msParJour = 24LL * 60 * 60 * 1000;
    return (a.toMSecsSinceEpoch() - de.toMSecsSinceEpoch()) / msParJour;  // C++ truncates toward zero
}
