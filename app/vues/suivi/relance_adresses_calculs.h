// The texts of the referred-patients list, as pure functions.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/relance_adresses.h"

#include <QHash>
#include <QList>
#include <QString>

// Specialist id to name, from a delivery of the specialists.
QHash<qint64, QString> nomsCorrespondants(const QList<Correspondant>& correspondants);

// "Specialist : name · Specialist appt. : date · Next appointment : date", "—" for a missing date.
QString sousTitreRelance(const RelanceAdresse& relance, const AppLocalizations& l);
