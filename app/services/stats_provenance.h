// Patients per source and their accepted revenue, for the dashboard's card of patient sources.
#pragma once

#include "donnees/enregistrements.h"
#include "modeles/provenance.h"

#include <QList>
#include <optional>
#include <vector>

struct StatProvenance {
    std::optional<Provenance> provenance;  // none: not given, or a text that names no value
    qint64 nbPatients = 0;
    qint64 caAccepte = 0;  // cents: montantAccepte of their accepted and partial quotes
};

struct StatsProvenance {
    std::vector<StatProvenance> lignes;  // most patients first, ties in first-met order
    qint64 nbPatients = 0;               // every group given, with or without quotes
};

StatsProvenance calculerStatsProvenance(const ListePartagee<GroupePatient>& groupes);
