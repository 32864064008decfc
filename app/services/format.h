// How the whole program writes amounts, dates and patients' names, reads typed amounts and lays out
// column titles.
// Pure functions, QtCore only; money is whole cents, always written in the French currency format
// whatever the interface language.
#pragma once

#include "modeles/date_heure.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

struct Patient;

// The grouping separator of the French currency text (between groups of three digits).
inline constexpr char16_t kEspaceFineInsecable = u'\u202F';
// The separator before the euro sign.
inline constexpr char16_t kEspaceInsecable = u'\u00A0';

// "dd/MM/yyyy" with ASCII digits, the year on at least four digits; "" for no date (or an invalid
// one). The date's own calendar fields are written: no time-zone conversion, the time is ignored.
QString formaterDate(const std::optional<QDateTime>& date);
QString formaterDate(const std::optional<DateHeure>& date);
QString formaterDate(const QDateTime& date);
QString formaterDate(const DateHeure& date);

// A patient as titles, rows and messages show it: "nom prenom", exactly as stored (not trimmed, an
// empty first name leaves the space).
QString nomAffiche(const Patient& patient);

// Digits grouped by three from the right, `espace` between two groups: "1234567" -> "1 234 567".
// The one grouping of every amount shown or typed.
QString grouperParTrois(QStringView chiffres, QChar espace);

// Cents as euros with exactly two decimals: "1\u202F234,56\u00A0€", "-1,50\u00A0€".
QString formaterCentimes(qint64 centimes);

// Cents as whole euros, rounded halves away from zero: "1\u202F235\u00A0€". The sign is taken from
// the amount before rounding, so -40 cents give "-0\u00A0€".
QString formaterCentimesEntier(qint64 centimes);

// A typed or imported amount read as cents: white space of every kind and "€" dropped, "," read as
// the decimal point, an optional sign and exponent, then rounded to the cent halves away from zero
// (computed exactly on the decimal digits, so "1,005" gives 101). None when empty, unreadable
// ("1.234,50", "NaN", "Infinity") or outside the range of 64-bit cents.
std::optional<qint64> parserMontantEnCentimes(const QString& texte);

// A column title on at most two lines: its words (a short "(€)"-like word stays with the word
// before it), the first half rounded down on the first line and the rest on the second.
QString enteteColonne(const QString& titre);

// Where birth-date pickers open: the day 18 years before `aujourdhui` at 00:00 local time; a
// 29 February rolls over to 1 March in a year without one.
QDateTime dateDefautNaissance(const QDate& aujourdhui);
