// The birthdays of the month, as pure functions of the delivered patient groups and the date of
// reference.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

struct Anniversaire {
    Patient patient;
    qint64 age = 0;  // reached this year: the reference year minus the birth year
};

// The patients born in the reference date's month, by day of the month (patients born on the
// same day keep their delivered order).
std::vector<Anniversaire> anniversairesDuMois(const ListePartagee<GroupePatient>& groupes, const QDate& reference);

// "Born on dd/MM/yyyy · n years".
QString sousTitreAnniversaire(const Anniversaire& anniversaire, const AppLocalizations& l);
