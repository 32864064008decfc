// The table of new patients per month, as pure functions of the delivered patient groups.
#pragma once

#include "donnees/enregistrements.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

// One calendar month that holds at least one dated quote.
struct MoisNouveauxPatients {
    QDateTime mois;        // first day of the month, 00:00 local time
    qint64 nouveaux = 0;   // patients whose earliest dated quote falls in this month
    qint64 nb = 0;         // dated quotes of the month
    qint64 propose = 0;    // cents: their montantDevis
    qint64 accepte = 0;    // cents: their montantAccepte, none adding 0

    bool operator==(const MoisNouveauxPatients&) const = default;
};

// A patient arrives in the month of its earliest appointment; patients without any dated quote
// arrive nowhere. Every dated quote counts in its own month. Newest month first; empty when no
// quote has an appointment date.
std::vector<MoisNouveauxPatients> nouveauxPatientsParMois(const ListePartagee<GroupePatient>& groupes);

// Month name and year as the language writes them (its "yMMMM" form), first letter upper-cased.
QString libelleMoisAnnee(const QDate& mois, const QString& langue);
