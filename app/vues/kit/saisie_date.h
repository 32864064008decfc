// A date typed into a date field, read as the program writes dates in every language: day, month
// and year separated by "/" (dd/MM/yyyy; one digit for the day or the month is taken too). A day
// that does not exist (31/02/2024) or lies outside what the date picker offers is refused, so that
// a typed date and a picked one are the same values.
//   std::optional<QDate> jour = lireDateSaisie(QStringLiteral("05/03/2024"));  // 5 March 2024
#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The days the date picker offers, and a typed date may be.
inline const QDate kPremierJourSelectionnable{1900, 1, 1};
inline const QDate kDernierJourSelectionnable{2100, 1, 1};

// The date, or none when the text is no date of the picker's range.
std::optional<QDate> lireDateSaisie(const QString& texte);
