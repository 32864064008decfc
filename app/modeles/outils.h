// Small helpers shared by every layer, written once: trimming, accent folding, rounding, month
// steps and whole days.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// True for the white-space characters that trimming removes (QString::trimmed misses U+FEFF and
// treats a few others differently).
bool estEspaceRognable(QChar c);

// Removes leading and trailing white space of the set above; nothing inside is touched.
QString rogner(const QString& texte);
// Same, as a view into `texte`: nothing is copied, whatever the text's length.
QStringView rognerVue(QStringView texte);

// UTF-8 decoded as written: QString::fromUtf8 would drop a leading U+FEFF, which is part of the text.
QString depuisUtf8(QByteArrayView octets);

// Lower case (language-independent), then the 26 accented letters "àâäáãçéèêëíìîïñóòôöõúùûüýÿ"
// replaced by "aaaaaceeeeiiiinooooouuuuyy". Used by searches, sorting and duplicate keys.
QString sansAccents(const QString& texte);

// Nearest whole number, halves away from zero; none for NaN, infinities and values outside int64.
std::optional<qint64> arrondiEntier(double valeur);

// `valeur` snapped to the nearest millionth, for values such as a percentage of two counts: 23 of
// 40 is 57.5 %, but 0.575 * 100 is 57.49999… in binary and would round down.
double sansErreurBinaire(double valeur);

// The date n months later (n may be negative), keeping the day and carrying an overflowing day into
// the next month: 31 March minus 1 month is "31 February", i.e. 2 or 3 March.
QDate decalerMois(const QDate& date, int n);
// Same, keeping the time of day.
QDateTime decalerMois(const QDateTime& dateHeure, int n);

// Whole days from `de` to `a`: elapsed time divided by 24 hours, truncated toward zero (negative
// when `a` is earlier). A day that loses an hour to daylight saving is not a whole day.
qint64 joursEntre(const QDateTime& de, const QDateTime& a);
