// Patients per source and their accepted revenue, for the dashboard's card of patient sources.
#pragma once

#include "donnees/enregistrements.h"
#include "modeles/provenance.h"
#include "services/stats_courantes.h"

#include <QList>
#include <optional>
#include <vector>

struct StatProvenance {
    std::optional<Provenance> provenance;  // none: not given, or a text that names no value
    qint64 nbPatients = 0;
    qint64 caAccepte = 0;  // cents: montantAccepte of their accepted and partial quotes
    bool operator==(const StatProvenance&) const = default;
};

struct StatsProvenance {
    std::vector<StatProvenance> lignes;  // most patients first, ties in first-met order
    qint64 nbPatients = 0;               // every group given, with or without quotes
    bool operator==(const StatsProvenance&) const = default;
};

StatsProvenance calculerStatsProvenance(const ListePartagee<GroupePatient>& groupes);

// The same kept from one delivery of the groups to the next: the groups of the rebuilt blocks taken
// out as they were and put in as they are; a full pass for the first delivery, a full re-read, or a
// sum that cannot tell. The first-met order of the sources is looked up only for a tie, from the
// start of the list. One call at a time; `groupes` kept until the next.
class SuiviProvenance {
public:
    StatsProvenance calculer(const ListePartagee<GroupePatient>& groupes);

private:
    struct Source {
        qint64 nbPatients = 0;
        SommeCourante ca;
    };
    void compter(const GroupePatient& g, int sens);
    std::optional<StatsProvenance> stats(const ListePartagee<GroupePatient>& groupes) const;

    bool suivi_ = false;
    ListePartagee<GroupePatient> groupes_;
    std::array<Source, valeursProvenance.size() + 1> sources_{};  // the last one for none
};
