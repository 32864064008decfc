// The patients referred to a specialist who need a follow-up: not seen by the specialist yet, or
// seen and not back at the practice since.
#pragma once

#include "donnees/enregistrements.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

struct RelanceAdresse {
    Patient patient;
    QString nomCorrespondant;  // "" when the specialist is not in the given names
    std::optional<QDateTime> dateRdvCorrespondant;
    std::optional<QDateTime> prochainRdv;  // next practice appointment after the specialist's (or now)
};

// One row per referred quote kept, rows without a specialist date first, then by that date;
// equal rows keep their input order. `correspondants` maps a specialist id to its name.
std::vector<RelanceAdresse> calculerRelancesAdresses(const ListePartagee<GroupePatient>& groupes,
                                                     const QHash<qint64, QString>& correspondants,
                                                     const QDateTime& reference);
