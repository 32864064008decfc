// Steering of the yearly objective: what the current year has realised and can still expect, the
// rates of this year and last year, the decision horizon and year-end projection, progress against
// the objective, and the simulations of what it would take to reach it. Pure functions.
#pragma once

#include "donnees/enregistrements.h"
#include "services/rentabilite.h"

#include <QDateTime>
#include <QList>
#include <memory>
#include <mutex>
#include <optional>

// Y is the year of the reference date; a quote belongs to the year of its dateRdv. "Accepted"
// means accepted or partially accepted.
struct StatsPilotage {
    qint64 caRealise = 0;                 // cents: montantAccepte of the accepted quotes of Y
    qint64 caPotentiel = 0;               // cents: montantDevis of every pending quote
    qint64 caAttendu = 0;                 // round(caPotentiel x tauxConversion)
    double tauxConversion = 0;            // accepted / answered over all quotes; 0 when none answered
    std::optional<double> tauxAnnee;      // the same over the quotes of Y
    qint64 margeRealisee = 0;             // cents: montantAccepte - coutElements over Y's accepted
    qint64 minutesAnnee = 0;              // tempsEstimeMin of Y's accepted quotes
    qint64 caAnDernier = 0;               // the same three for Y - 1
    qint64 margeAnDernier = 0;
    qint64 minutesAnDernier = 0;
    std::optional<double> tauxAnDernier;
    QDateTime horizon;                    // when the pending quotes are expected to be decided
    qint64 nbHorsHorizon = 0;             // pending quotes undated or dated after the reference
    std::optional<double> rentaHoraire;   // euros per hour; none when minutesAnnee < 1
    std::optional<double> tauxMargeAnnee;     // none when caRealise < 1
    std::optional<double> tauxMargeAnDernier;  // none when caAnDernier < 1
    double moisRestants = 0;              // 12 - m + (n - d + 1) / n
    double moisEcoules = 0;               // (m - 1) + d / n
    double avancementAnnee = 0;           // (whole days since 1 January 00:00, + 1) / days of Y
    qint64 meilleurCa = 0;                // best yearly accepted revenue before Y; 0 when none > 0
    std::optional<int> meilleureAnnee;
    qint64 objectif = 0;
    qint64 resteAFaire = 0;               // objectif - caEstime, held between 0 and objectif
    double avancement = 0;                // caEstime / objectif; 0 when objectif is 0
    qint64 caEstime = 0;                  // caRealise + caAttendu
    qint64 projection = 0;                // caEstime extended to the whole year through the horizon
    double ratioProjection = 0;           // projection / objectif; 0 when objectif is 0
    qint64 ecartProjection = 0;           // projection - objectif
    std::optional<qint64> objectifMarge;  // round(objectif x tauxMargeAnDernier)
    std::optional<double> avancementMarge;  // (expected + realised margin) / objectifMarge
    std::optional<LigneRenta> acteRentable;       // highest net margin per hour, all years
    std::optional<LigneRenta> acteMoinsRentable;  // lowest; none with fewer than 2 act rows
    std::optional<qint64> nbActesRentables;       // ceil(resteAFaire / caMoyen(acteRentable))
    std::optional<qint64> nbActesMoinsRentables;
};

// `reference` is the current local date-time; `objectif` the yearly objective in cents (0 or more).
StatsPilotage calculerPilotage(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference, qint64 objectif);
// The same, with the act rows of the accepted quotes with an estimated time given (actesDesRentables
// of the lines, in first-met order): what a screen keeps as running totals.
StatsPilotage calculerPilotage(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference, qint64 objectif,
                               std::vector<LigneRenta> actesRentables);

// The same kept as running sums over the deliveries of the all-quotes live query: the blocks a save
// rebuilt taken out and put in again, through the figures each block keeps with it, so that a save
// costs the blocks it touched, not the practice. Each call answers exactly what calculerPilotage
// answers; the first delivery and a full re-read add every block up again, and where the running
// sums cannot tell (sums near their limits, two past years tied for the best revenue) the full pass
// answers. Safe from any thread, one call at a time.
class PilotageCourant {
public:
    PilotageCourant();
    ~PilotageCourant();
    StatsPilotage calculer(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference, qint64 objectif,
                           std::vector<LigneRenta> actesRentables);
    // Calls that added every block up again or answered by the full pass (tests).
    int passesCompletes() const { return passes_; }

private:
    struct Sommes;
    int passes_ = 0;
    std::mutex verrou_;
    ListePartagee<LigneDevis> avant_;
    std::unique_ptr<Sommes> sommes_;
};

// Mean accepted amount per quote of the row, in cents; 0 without a row or without quotes.
double caMoyen(const std::optional<LigneRenta>& ligne);

// What it would take to reach the objective through three levers: acceptance rate, margin per hour
// and hours worked. The derived values are recomputed from the fields on each read.
struct SimulationObjectif {
    int annee = 0;                   // the year the base describes
    bool refAnneeEnCours = false;    // the base is the current year rather than last year
    qint64 base = 0;                 // cents
    qint64 objectif = 0;             // cents
    double croissance = 0;           // facteur - 1
    double facteur = 0;              // growth the base must undergo
    std::optional<double> taux;      // current acceptance rate
    std::optional<double> renta;     // current net margin per hour, euros
    double heuresParMois = 0;
    double nbMois = 0;
    bool surReste = false;           // covers the rest of the current year only

    // The rate may rise by at most 5 points and never above 90 %.
    double comboFacteurTaux() const;
    // Profitability may rise by at most 10 %.
    double comboFacteurRenta() const;
    // The rest of the growth goes on working time.
    double comboFacteurTemps() const;
    double comboHeures() const;
    // Hours per month to hours per day over 282 working days a year.
    double comboHeuresParJour() const;
    bool comboTempsSoutenu() const;       // above 6 hours a day
    bool comboTempsHorsDePortee() const;  // above 7
    bool comboIrrealiste() const;         // above 14
    double comboHeuresAnAjoutees() const;
    std::optional<double> comboRenta() const;
    double gainTauxCentimes() const;
    double gainRentaCentimes() const;
    double gainTempsCentimes() const;
};

// The whole year against last year's revenue, or this year's projection when last year has none.
// None when the objective or the base is below 1.
std::optional<SimulationObjectif> simulerObjectif(const StatsPilotage& stats, const QDateTime& reference);

// The rest of the current year: how much the activity beyond what is already estimated must grow.
// None when the objective is not above 0 or the projection adds nothing to caEstime.
std::optional<SimulationObjectif> simulerObjectifSurProjection(const StatsPilotage& stats, const QDateTime& reference);
