#include "services/pilotage.h"

#include "lignes_test.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using test::le;

TEST(CalculerPilotage, SansLigne) {
    const QDateTime maintenant = le(2026, 6, 15, 10, 0);
    const StatsPilotage s = calculerPilotage({}, maintenant, 0);
    EXPECT_EQ(s.caRealise, 0);
    EXPECT_EQ(s.caPotentiel, 0);
    EXPECT_EQ(s.caAttendu, 0);
    EXPECT_EQ(s.tauxConversion, 0);
    EXPECT_FALSE(s.tauxAnnee);
    EXPECT_FALSE(s.tauxAnDernier);
    EXPECT_FALSE(s.rentaHoraire);
    EXPECT_FALSE(s.tauxMargeAnnee);
    EXPECT_FALSE(s.tauxMargeAnDernier);
    EXPECT_FALSE(s.objectifMarge);
    EXPECT_FALSE(s.avancementMarge);
    EXPECT_EQ(s.horizon, le(2026, 6, 15, 0, 0));
    EXPECT_EQ(s.nbHorsHorizon, 0);
    EXPECT_EQ(s.projection, 0);
    EXPECT_EQ(s.meilleurCa, 0);
    EXPECT_FALSE(s.meilleureAnnee);
    EXPECT_FALSE(s.acteRentable);
    EXPECT_FALSE(s.acteMoinsRentable);
    EXPECT_FALSE(s.nbActesRentables);
    EXPECT_FALSE(s.nbActesMoinsRentables);
    EXPECT_EQ(s.resteAFaire, 0);
    EXPECT_EQ(s.avancement, 0);
    EXPECT_EQ(s.ratioProjection, 0);
    EXPECT_EQ(s.ecartProjection, 0);
}

// A practice seen on 15 June 2026 at 10:00 (summer time), with an objective of 10 000 euros.
class PilotageCabinet : public ::testing::Test {
protected:
    const QDateTime maintenant = le(2026, 6, 15, 10, 0);
    const qint64 objectif = 1000000;
    QList<LigneDevis> lignes = test::lignes({
        // This year: accepted (4-day delay), partial (2 days), declined (3 days).
        Devis{.dateRdv = le(2026, 2, 10, 9, 0), .montantDevis = 300000, .coutElements = 50000, .tempsEstimeMin = 120,
              .actes = QStringLiteral("Couronne;Implant"), .dateAccord = le(2026, 2, 14, 9, 0), .montantAccepte = 300000},
        Devis{.dateRdv = le(2026, 3, 5), .montantDevis = 200000, .coutElements = 20000, .tempsEstimeMin = 60,
              .actes = QStringLiteral("Couronne"), .dateAccord = le(2026, 3, 7), .montantAccepte = 100000},
        Devis{.dateRdv = le(2026, 4, 1), .montantDevis = 150000, .dateAccord = le(2026, 4, 4), .montantAccepte = 0},
        // Last year: accepted (1 day) and declined.
        Devis{.dateRdv = le(2025, 5, 10), .montantDevis = 400000, .coutElements = 100000, .tempsEstimeMin = 240,
              .actes = QStringLiteral("Implant"), .dateAccord = le(2025, 5, 11), .montantAccepte = 400000},
        Devis{.dateRdv = le(2025, 9, 1), .montantDevis = 100000, .montantAccepte = 0},
        // Two older years with the same revenue: the one met first wins.
        Devis{.dateRdv = le(2024, 1, 15), .montantDevis = 500000, .montantAccepte = 500000},
        Devis{.dateRdv = le(2023, 6, 1), .montantDevis = 500000, .montantAccepte = 500000},
        // Pending: yesterday, later today (after the reference), undated, earlier today.
        Devis{.dateRdv = le(2026, 6, 14, 10, 0), .montantDevis = 80000, .coutElements = 10000},
        Devis{.dateRdv = le(2026, 6, 15, 15, 0), .montantDevis = 40000},
        Devis{.montantDevis = 30000},
        Devis{.dateRdv = le(2026, 6, 15, 8, 0), .montantDevis = 20000, .coutElements = 5000},
        // Accepted without a year, and accepted next year: in the conversion rate only.
        Devis{.montantDevis = 10000, .montantAccepte = 10000},
        Devis{.dateRdv = le(2027, 1, 10), .montantDevis = 60000, .montantAccepte = 60000},
    });
};

TEST_F(PilotageCabinet, AnneeEnCoursEtAnDernier) {
    const StatsPilotage s = calculerPilotage(lignes, maintenant, objectif);
    EXPECT_EQ(s.caRealise, 400000);
    EXPECT_EQ(s.margeRealisee, 330000);
    EXPECT_EQ(s.minutesAnnee, 180);
    EXPECT_EQ(s.caAnDernier, 400000);
    EXPECT_EQ(s.margeAnDernier, 300000);
    EXPECT_EQ(s.minutesAnDernier, 240);
    EXPECT_DOUBLE_EQ(s.tauxConversion, 7.0 / 9.0);
    ASSERT_TRUE(s.tauxAnnee);
    EXPECT_DOUBLE_EQ(*s.tauxAnnee, 2.0 / 3.0);
    ASSERT_TRUE(s.tauxAnDernier);
    EXPECT_DOUBLE_EQ(*s.tauxAnDernier, 0.5);
    EXPECT_EQ(s.caPotentiel, 170000);
    EXPECT_EQ(s.caAttendu, 132222);  // round(170000 x 7/9)
    EXPECT_EQ(s.meilleurCa, 500000);
    EXPECT_EQ(s.meilleureAnnee, 2024);
    ASSERT_TRUE(s.rentaHoraire);
    EXPECT_DOUBLE_EQ(*s.rentaHoraire, 1100.0);
    EXPECT_DOUBLE_EQ(*s.tauxMargeAnnee, 0.825);
    EXPECT_DOUBLE_EQ(*s.tauxMargeAnDernier, 0.75);
}

TEST_F(PilotageCabinet, HorizonCalendrierEtProjection) {
    const StatsPilotage s = calculerPilotage(lignes, maintenant, objectif);
    // Delays 4, 2, 3, 1: median 2.5, rounded to 3 days; the latest past pending quote is this
    // morning at 8:00, plus 72 hours.
    EXPECT_EQ(s.horizon, le(2026, 6, 18, 8, 0));
    EXPECT_EQ(s.nbHorsHorizon, 2);
    EXPECT_DOUBLE_EQ(s.moisRestants, 6 + 16.0 / 30.0);
    EXPECT_DOUBLE_EQ(s.moisEcoules, 5.5);
    // 165 calendar days since 1 January, less the hour lost to summer time: still 165 whole days.
    EXPECT_DOUBLE_EQ(s.avancementAnnee, 166.0 / 365.0);
    EXPECT_EQ(s.caEstime, 532222);
    EXPECT_EQ(s.resteAFaire, 467778);
    EXPECT_DOUBLE_EQ(s.avancement, 0.532222);
    // 365 x 532222 / (168 + 1) = 1149473.55
    EXPECT_EQ(s.projection, 1149474);
    EXPECT_DOUBLE_EQ(s.ratioProjection, 1.149474);
    EXPECT_EQ(s.ecartProjection, 149474);
    EXPECT_EQ(s.objectifMarge, 750000);
    ASSERT_TRUE(s.avancementMarge);
    EXPECT_DOUBLE_EQ(*s.avancementMarge, (120556.0 + 330000.0) / 750000.0);  // round(155000 x 7/9) expected
}

TEST_F(PilotageCabinet, ActesRentablesDeToutesLesAnnees) {
    const StatsPilotage s = calculerPilotage(lignes, maintenant, objectif);
    ASSERT_TRUE(s.acteRentable);
    ASSERT_TRUE(s.acteMoinsRentable);
    EXPECT_EQ(s.acteRentable->libelle, QStringLiteral("Couronne"));  // 1100 euros per hour
    EXPECT_EQ(s.acteMoinsRentable->libelle, QStringLiteral("Implant"));  // 916.67, last year included
    EXPECT_EQ(s.acteMoinsRentable->nbDevis, 2);
    EXPECT_DOUBLE_EQ(caMoyen(s.acteRentable), 200000.0);
    EXPECT_EQ(s.nbActesRentables, 3);       // ceil(467778 / 200000)
    EXPECT_EQ(s.nbActesMoinsRentables, 2);  // ceil(467778 / 350000)
}

TEST_F(PilotageCabinet, ObjectifAtteintOuNulSansNombreDActes) {
    for (qint64 o : {qint64(0), qint64(500000), qint64(-100)}) {
        const StatsPilotage s = calculerPilotage(lignes, maintenant, o);
        EXPECT_EQ(s.resteAFaire, 0) << o;
        EXPECT_FALSE(s.nbActesRentables) << o;
        EXPECT_FALSE(s.nbActesMoinsRentables) << o;
    }
    EXPECT_EQ(calculerPilotage(lignes, maintenant, 0).avancement, 0);
    EXPECT_EQ(calculerPilotage(lignes, maintenant, 0).ecartProjection, 1149474);
}

TEST(CalculerPilotage, CalendrierAuxBornesDeLAnnee) {
    struct Cas {
        QDateTime maintenant;
        double avancementAnnee;
        double moisEcoules;
        double moisRestants;
    };
    const std::vector<Cas> cas = {
        {le(2026, 1, 1, 10, 0), 1.0 / 365, 1.0 / 31, 12},
        {le(2026, 12, 31, 23, 0), 1.0, 11 + 1.0, 1.0 / 31},
        {le(2024, 12, 31, 23, 0), 1.0, 11 + 1.0, 1.0 / 31},   // 366 days
        {le(2024, 2, 29, 12, 0), 60.0 / 366, 1 + 1.0, 10 + 1.0 / 29},
        // 1 July 00:00 is 180 whole days after 1 January 00:00 in Paris, not 181.
        {le(2026, 7, 1, 0, 0), 181.0 / 365, 6 + 1.0 / 31, 6.0},
        {le(2026, 3, 29, 3, 0), 88.0 / 365, 2 + 29.0 / 31, 9 + 3.0 / 31},
        {le(2026, 10, 25, 2, 30), 298.0 / 365, 9 + 25.0 / 31, 2 + 7.0 / 31},
    };
    for (const auto& c : cas) {
        const StatsPilotage s = calculerPilotage({}, c.maintenant, 0);
        const std::string nom = c.maintenant.toString(Qt::ISODate).toStdString();
        EXPECT_DOUBLE_EQ(s.avancementAnnee, c.avancementAnnee) << nom;
        EXPECT_DOUBLE_EQ(s.moisEcoules, c.moisEcoules) << nom;
        EXPECT_DOUBLE_EQ(s.moisRestants, c.moisRestants) << nom;
        EXPECT_DOUBLE_EQ(s.moisEcoules + s.moisRestants, 12 + 1.0 / c.maintenant.date().daysInMonth()) << nom;
    }
}

TEST(CalculerPilotage, ProjectionLePremierJanvier) {
    const QList<LigneDevis> lignes = test::lignes({Devis{.dateRdv = le(2026, 1, 1, 9, 0), .montantDevis = 1000, .montantAccepte = 1000}});
    const StatsPilotage s = calculerPilotage(lignes, le(2026, 1, 1, 10, 0), 0);
    EXPECT_EQ(s.horizon, le(2026, 1, 1, 0, 0));
    EXPECT_EQ(s.projection, 365 * 1000);
    const StatsPilotage bissextile = calculerPilotage(
        test::lignes({Devis{.dateRdv = le(2024, 1, 1, 9, 0), .montantDevis = 1000, .montantAccepte = 1000}}),
        le(2024, 1, 1, 10, 0), 0);
    EXPECT_EQ(bissextile.projection, 366 * 1000);
}

TEST(CalculerPilotage, HorizonSansDelaiConnu) {
    // No quote has both dates: D is 0 and the horizon is the latest past pending appointment.
    const QList<LigneDevis> lignes = test::lignes({
        Devis{.dateRdv = le(2026, 6, 10, 9, 0), .montantDevis = 100},
        Devis{.dateRdv = le(2026, 6, 20, 9, 0), .montantDevis = 100},  // after the reference
    });
    EXPECT_EQ(calculerPilotage(lignes, le(2026, 6, 15, 10, 0), 0).horizon, le(2026, 6, 15, 0, 0));
    EXPECT_EQ(calculerPilotage(lignes, le(2026, 6, 10, 9, 30), 0).horizon, le(2026, 6, 10, 9, 0));
    EXPECT_EQ(calculerPilotage(lignes, le(2026, 6, 10, 9, 30), 0).nbHorsHorizon, 1);
}

TEST(CalculerPilotage, RendezVousALInstantDeReference) {
    // "Later than the reference" is strict: a pending quote dated at the reference instant itself
    // sets the horizon (D is 0 here); one a second later is left out of it.
    const QDateTime maintenant = le(2026, 6, 15, 10, 0);
    struct Cas {
        QDateTime rdv;
        QDateTime horizon;
        qint64 horsHorizon;
    };
    const std::vector<Cas> cas = {
        {maintenant, maintenant, 0},
        {maintenant.addSecs(1), le(2026, 6, 15, 0, 0), 1},
        {le(2026, 6, 15, 0, 0), le(2026, 6, 15, 0, 0), 0},
    };
    for (const auto& c : cas) {
        const StatsPilotage s = calculerPilotage(test::lignes({Devis{.dateRdv = c.rdv, .montantDevis = 100}}), maintenant, 0);
        EXPECT_EQ(s.horizon, c.horizon) << c.rdv.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(s.nbHorsHorizon, c.horsHorizon) << c.rdv.toString(Qt::ISODate).toStdString();
    }
}

TEST(CalculerPilotage, DelaiTypeEnJoursDeVingtQuatreHeures) {
    // Delays 2 and 3 (median 2.5, rounded to 3); 3 x 24 hours after 27 March 12:00, across the
    // change to summer time, is 30 March 13:00 local time.
    const QList<LigneDevis> lignes = test::lignes({
        Devis{.dateRdv = le(2026, 1, 5), .dateAccord = le(2026, 1, 7), .montantAccepte = 0},
        Devis{.dateRdv = le(2026, 1, 5), .dateAccord = le(2026, 1, 8), .montantAccepte = 0},
        Devis{.dateRdv = le(2026, 3, 27, 12, 0), .montantDevis = 100},
    });
    EXPECT_EQ(calculerPilotage(lignes, le(2026, 3, 28, 9, 0), 0).horizon, le(2026, 3, 30, 13, 0));
}

TEST(CalculerPilotage, SansTempsEstimeLaMargeCompteQuandMeme) {
    const QList<LigneDevis> lignes = test::lignes({
        Devis{.dateRdv = le(2026, 2, 1), .montantDevis = 60000, .tempsEstimeMin = 60, .actes = QStringLiteral("A"),
              .montantAccepte = 60000},
        Devis{.dateRdv = le(2026, 3, 1), .montantDevis = 30000, .montantAccepte = 30000},
    });
    const StatsPilotage s = calculerPilotage(lignes, le(2026, 6, 1), 0);
    ASSERT_TRUE(s.rentaHoraire);
    EXPECT_DOUBLE_EQ(*s.rentaHoraire, 900.0);  // 900 euros of margin over 1 hour
    // A single act row: it is the most profitable, and there is no least profitable one.
    EXPECT_TRUE(s.acteRentable);
    EXPECT_FALSE(s.acteMoinsRentable);
}

TEST(CalculerPilotage, MontantsExtremesSansDebordement) {
    const qint64 max = std::numeric_limits<qint64>::max();
    const QList<LigneDevis> lignes = test::lignes({
        Devis{.dateRdv = le(2026, 2, 1), .montantDevis = max, .coutElements = -max, .tempsEstimeMin = 1,
              .actes = QStringLiteral("A"), .montantAccepte = max},
        Devis{.dateRdv = le(2026, 2, 1), .montantDevis = max, .montantAccepte = max},
        Devis{.montantDevis = max, .coutElements = std::numeric_limits<qint64>::min()},
    });
    const StatsPilotage s = calculerPilotage(lignes, le(2026, 12, 1), max);
    EXPECT_EQ(s.caRealise, max);
    EXPECT_EQ(s.margeRealisee, max);
    EXPECT_EQ(s.caEstime, max);
    EXPECT_GE(s.projection, 0);
    EXPECT_EQ(s.resteAFaire, 0);
}

TEST(CaMoyen, SansLigneOuSansDevis) {
    EXPECT_EQ(caMoyen(std::nullopt), 0);
    EXPECT_EQ(caMoyen(LigneRenta{QStringLiteral("A"), 0, 0, 0, 0}), 0);
    EXPECT_DOUBLE_EQ(caMoyen(LigneRenta{QStringLiteral("A"), 3, 10, 1000, 0}), 1000.0 / 3);
}

// The three levers on hand-picked fields.
TEST(SimulationObjectif, Leviers) {
    struct Cas {
        std::optional<double> taux;
        double facteur;
        double ft, fr, fte;
    };
    const std::vector<Cas> cas = {
        {0.5, 1.2, 1.1, 1.2 / 1.1, 1.0},
        {0.5, 2.0, 1.1, 1.1, 2.0 / 1.21},
        {0.92, 1.5, 1.0, 1.1, 1.5 / 1.1},  // above the 90 % ceiling: the rate stays
        {0.88, 1.5, 0.9 / 0.88, 1.1, 1.5 / (0.9 / 0.88 * 1.1)},  // capped at 90 %
        {0.5, 0.8, 1.0, 1.0, 0.8},  // objective below the base
        {std::nullopt, 1.3, 1.0, 1.1, 1.3 / 1.1},
        {0.0, 1.05, 1.0, 1.05, 1.0},
    };
    for (const auto& c : cas) {
        SimulationObjectif sim;
        sim.base = 100000;
        sim.taux = c.taux;
        sim.facteur = c.facteur;
        sim.heuresParMois = 100;
        sim.nbMois = 12;
        EXPECT_DOUBLE_EQ(sim.comboFacteurTaux(), c.ft) << c.facteur;
        EXPECT_DOUBLE_EQ(sim.comboFacteurRenta(), c.fr) << c.facteur;
        EXPECT_DOUBLE_EQ(sim.comboFacteurTemps(), c.fte) << c.facteur;
        // The three gains add up to base x (facteur - 1).
        EXPECT_NEAR(sim.gainTauxCentimes() + sim.gainRentaCentimes() + sim.gainTempsCentimes(), 100000 * (c.facteur - 1), 1e-6);
        EXPECT_NEAR(sim.comboHeuresAnAjoutees(), (100 * c.fte - 100) * 12, 1e-9);
    }
    SimulationObjectif sansTaux;
    sansTaux.base = 5000;
    sansTaux.facteur = 1.5;
    EXPECT_EQ(sansTaux.gainTauxCentimes(), 0);
    EXPECT_FALSE(sansTaux.comboRenta());
    sansTaux.renta = 200;
    EXPECT_DOUBLE_EQ(*sansTaux.comboRenta(), 220);
}

TEST(SimulationObjectif, SeuilsDHeuresParJour) {
    struct Cas {
        double heuresParMois;
        bool soutenu, horsDePortee, irrealiste;
    };
    // facteur 1.1 with no rate: renta takes it all, time stays at factor 1.
    const std::vector<Cas> cas = {
        {141, false, false, false},  // 6.0 hours a day exactly: not above 6
        {150, true, false, false},   // 6.38
        {164.5, true, false, false},  // 7.0 exactly
        {165, true, true, false},
        {329, true, true, false},    // 14.0 exactly
        {330, true, true, true},
    };
    for (const auto& c : cas) {
        SimulationObjectif sim;
        sim.facteur = 1.1;
        sim.heuresParMois = c.heuresParMois;
        EXPECT_DOUBLE_EQ(sim.comboFacteurTemps(), 1.0);
        EXPECT_DOUBLE_EQ(sim.comboHeuresParJour(), c.heuresParMois * 12 / 282) << c.heuresParMois;
        EXPECT_EQ(sim.comboTempsSoutenu(), c.soutenu) << c.heuresParMois;
        EXPECT_EQ(sim.comboTempsHorsDePortee(), c.horsDePortee) << c.heuresParMois;
        EXPECT_EQ(sim.comboIrrealiste(), c.irrealiste) << c.heuresParMois;
    }
}

TEST_F(PilotageCabinet, SimulationSurLAnDernier) {
    const StatsPilotage s = calculerPilotage(lignes, maintenant, objectif);
    const auto sim = simulerObjectif(s, maintenant);
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->annee, 2025);
    EXPECT_FALSE(sim->refAnneeEnCours);
    EXPECT_EQ(sim->base, 400000);
    EXPECT_EQ(sim->objectif, objectif);
    EXPECT_DOUBLE_EQ(sim->facteur, 2.5);
    EXPECT_DOUBLE_EQ(sim->croissance, 1.5);
    EXPECT_EQ(sim->taux, 0.5);
    ASSERT_TRUE(sim->renta);
    EXPECT_DOUBLE_EQ(*sim->renta, 750.0);  // 3000 euros over 4 hours
    EXPECT_DOUBLE_EQ(sim->heuresParMois, 240.0 / 60 / 12);
    EXPECT_EQ(sim->nbMois, 12);
    EXPECT_FALSE(sim->surReste);
    EXPECT_NEAR(sim->gainTauxCentimes() + sim->gainRentaCentimes() + sim->gainTempsCentimes(), 600000, 1e-6);
}

TEST_F(PilotageCabinet, SimulationSurLeResteDeLAnnee) {
    const StatsPilotage s = calculerPilotage(lignes, maintenant, objectif);
    const auto sim = simulerObjectifSurProjection(s, maintenant);
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->annee, 2026);
    EXPECT_TRUE(sim->refAnneeEnCours);
    EXPECT_TRUE(sim->surReste);
    EXPECT_EQ(sim->base, 1149474 - 532222);
    EXPECT_EQ(sim->objectif, objectif);
    EXPECT_DOUBLE_EQ(sim->facteur, 467778.0 / 617252.0);
    EXPECT_DOUBLE_EQ(sim->croissance, 467778.0 / 617252.0 - 1);
    EXPECT_DOUBLE_EQ(*sim->taux, 2.0 / 3.0);  // this year's rate first
    EXPECT_DOUBLE_EQ(*sim->renta, 1100.0);
    EXPECT_DOUBLE_EQ(sim->heuresParMois, 3.0 / 5.5);
    EXPECT_DOUBLE_EQ(sim->nbMois, 6 + 16.0 / 30.0);
    // The gains add up to the objective minus the projection.
    EXPECT_NEAR(sim->gainTauxCentimes() + sim->gainRentaCentimes() + sim->gainTempsCentimes(), 1000000.0 - 1149474.0, 1e-6);
}

TEST(SimulerObjectif, BaseDeLAnneeEnCoursEtCasSansSimulation) {
    const QDateTime maintenant = le(2026, 6, 15, 10, 0);
    // No revenue last year: the base is this year's projection and the rate the overall one.
    const QList<LigneDevis> lignes = test::lignes({
        Devis{.dateRdv = le(2026, 2, 1), .montantDevis = 50000, .tempsEstimeMin = 330, .montantAccepte = 50000},
        Devis{.dateRdv = le(2026, 2, 1), .montantDevis = 50000, .montantAccepte = 0},
        Devis{.dateRdv = le(2025, 2, 1), .montantDevis = 50000, .montantAccepte = 0},
    });
    const StatsPilotage s = calculerPilotage(lignes, maintenant, 200000);
    const auto sim = simulerObjectif(s, maintenant);
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->annee, 2026);
    EXPECT_TRUE(sim->refAnneeEnCours);
    EXPECT_EQ(sim->base, s.projection);
    EXPECT_DOUBLE_EQ(*sim->taux, 1.0 / 3.0);  // tauxConversion over all years, not tauxAnnee (1/2)
    EXPECT_DOUBLE_EQ(*sim->renta, 500.0 / 5.5);
    EXPECT_DOUBLE_EQ(sim->heuresParMois, 5.5 / 5.5);
    // No pending quote: the horizon is today 00:00, 164 whole days after 1 January (the hour lost
    // in March), so the projection is round(365 x 50000 / 165).
    EXPECT_EQ(s.projection, 110606);
    const auto reste = simulerObjectifSurProjection(s, maintenant);
    ASSERT_TRUE(reste);
    EXPECT_EQ(reste->base, 110606 - 50000);
    EXPECT_DOUBLE_EQ(*reste->taux, 0.5);  // this year's rate when there is one

    // Objective 0, or nothing to build on.
    EXPECT_FALSE(simulerObjectif(calculerPilotage(lignes, maintenant, 0), maintenant));
    EXPECT_FALSE(simulerObjectifSurProjection(calculerPilotage(lignes, maintenant, 0), maintenant));
    EXPECT_FALSE(simulerObjectif(calculerPilotage({}, maintenant, 200000), maintenant));
    // A projection that adds nothing to caEstime leaves nothing for the rest of the year.
    StatsPilotage egal;
    egal.objectif = 1000;
    egal.projection = 500;
    egal.caEstime = 500;
    EXPECT_FALSE(simulerObjectifSurProjection(egal, maintenant));
}

}  // namespace
