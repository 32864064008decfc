/*
 * Checks how quotes are turned into profitability tables: quotes that are accepted and timed are
 * kept, then added up by act, amount band, patient age and month. Amounts are in cents and times
 * in minutes, while a margin per hour is in euros. The first tests pin each function with figures
 * worked out by hand, including ties, limits and calendar edges. The last test then uses those
 * same functions as the reference for tablesRenta, which builds all the tables at once from
 * unfiltered lines, over generated data and several periods.
 */
#include "services/rentabilite.h"

#include "modeles/periodes.h"

#include "lignes_test.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using test::le;

// Keeps the row order, so comparing the labels also checks the sort.
QStringList libelles(const std::vector<LigneRenta>& rangs) {
    QStringList l;
    for (const auto& r : rangs) l.append(r.libelle);
    return l;
}

// A quote accepted in full: the same amount is proposed and accepted.
Devis accepte(qint64 montant, qint64 minutes, const QString& actes = {}, qint64 cout = 0) {
    return Devis{.montantDevis = montant, .coutElements = cout, .tempsEstimeMin = minutes, .actes = actes,
                 .montantAccepte = montant};
}

// The values are label, count, minutes, accepted amount and cost. The first case leaves 20000 -
// 5000 = 15000 cents, or 150 euros, over half an hour, hence 300 per hour. A cost without income
// gives a negative margin, and 0 minutes gives no value rather than a division by zero.
TEST(LigneRenta, MargeParHeure) {
    EXPECT_DOUBLE_EQ(*LigneRenta({QString(), 1, 30, 20000, 5000}).parHeure(), 300.0);
    EXPECT_DOUBLE_EQ(*LigneRenta({QString(), 1, 60, 0, 50}).parHeure(), -0.5);
    EXPECT_DOUBLE_EQ(*LigneRenta({QString(), 1, 90, 15000, 0}).parHeure(), 100.0);
    EXPECT_FALSE(LigneRenta({QString(), 1, 0, 20000, 5000}).parHeure());
}

TEST(DevisRentables, AcceptesAvecTempsSeulement) {
    const QList<LigneDevis> entree = test::lignes({
        Devis{.id = 1, .montantDevis = 100, .tempsEstimeMin = 30},                          // pending
        Devis{.id = 2, .montantDevis = 100, .tempsEstimeMin = 30, .montantAccepte = 0},     // declined
        Devis{.id = 3, .montantDevis = 100, .tempsEstimeMin = 0, .montantAccepte = 100},    // no time
        Devis{.id = 4, .montantDevis = 100, .tempsEstimeMin = 1, .montantAccepte = 100},    // accepted, 1 minute
        Devis{.id = 5, .montantDevis = 100, .tempsEstimeMin = 45, .montantAccepte = 40},    // partial
        Devis{.id = 6, .montantDevis = 100, .tempsEstimeMin = -5, .montantAccepte = 100},   // negative time
    });
    // Both the accepted amount and the time must be above zero. A partial acceptance is enough,
    // and the input order is kept.
    const QList<LigneDevis> gardees = devisRentables(entree);
    ASSERT_EQ(gardees.size(), 2);
    EXPECT_EQ(gardees[0].devis.id, 4);
    EXPECT_EQ(gardees[1].devis.id, 5);
}

// An act receives the quote's full time, amount and cost, not a share, so the rows add up to more
// than the quotes do. Couronne earns 50000 cents in 60 minutes, 500 euros per hour; Implant earns
// 90000 in 300 minutes, 180 per hour, and therefore comes second.
TEST(RentaParActe, ChaqueActeRecoitLeDevisEntier) {
    const QList<LigneDevis> entree = test::lignes({
        accepte(60000, 60, QStringLiteral("Couronne;Implant"), 10000),
        accepte(20000, 120, QStringLiteral("Implant;Implant")),  // listed twice: added twice
        accepte(5000, 30, QString()),                            // no act: in no row
    });
    const auto rangs = rentaParActe(entree);
    ASSERT_EQ(rangs.size(), 2u);
    EXPECT_EQ(rangs[0].libelle, QStringLiteral("Couronne"));
    EXPECT_EQ(rangs[0].nbDevis, 1);
    EXPECT_EQ(rangs[0].minutes, 60);
    EXPECT_EQ(rangs[0].caAccepte, 60000);
    EXPECT_EQ(rangs[0].cout, 10000);
    EXPECT_EQ(rangs[1].libelle, QStringLiteral("Implant"));
    // Counts mentions rather than distinct quotes: one from the first quote and two from the
    // second, which also brings its 120 minutes twice, so 60 + 120 + 120 = 300.
    EXPECT_EQ(rangs[1].nbDevis, 3);
    EXPECT_EQ(rangs[1].minutes, 300);
    EXPECT_EQ(rangs[1].caAccepte, 100000);
    EXPECT_EQ(rangs[1].cout, 10000);
}

// MoinsUnExact has no accepted amount, which counts as 0: minus 100 cents over one hour is exactly
// -1, the rank given to a row without a margin. Only a stable sort keeps those two in input order.
TEST(RentaParActe, SansTempsCompteMoinsUnEtEgalitesStables) {
    // Given straight to the function: rows with 0 minutes have no margin per hour.
    const QList<LigneDevis> entree = test::lignes({
        Devis{.tempsEstimeMin = 0, .actes = QStringLiteral("SansTemps"), .montantAccepte = 100000},
        Devis{.tempsEstimeMin = 60, .actes = QStringLiteral("Zero"), .montantAccepte = 0 /* declined */},
        Devis{.coutElements = 100, .tempsEstimeMin = 60, .actes = QStringLiteral("MoinsUnExact")},
        Devis{.coutElements = 50, .tempsEstimeMin = 60, .actes = QStringLiteral("MoinsDemi")},
        Devis{.montantDevis = 6000, .tempsEstimeMin = 60, .actes = QStringLiteral("Bon"), .montantAccepte = 6000},
    });
    // Zero: margin 0 per hour. MoinsDemi -0.5 sorts before the row without a value, which ties
    // with MoinsUnExact at -1 and keeps its first-met place before it.
    EXPECT_EQ(libelles(rentaParActe(entree, std::nullopt)),
              (QStringList{"Bon", "Zero", "MoinsDemi", "SansTemps", "MoinsUnExact"}));
}

// Two routes must agree: filtering with devisRentables and then grouping, or letting
// actesDesRentables skip the unprofitable quotes while it groups. The acts shared with skipped
// quotes would show any of their time or money leaking into a row.
TEST(RentaParActe, DesRentablesLuesSurPlaceCommeApresDevisRentables) {
    // Pending, declined and timeless quotes beside kept ones, with acts shared between them.
    const QList<LigneDevis> entree = test::lignes({
        Devis{.tempsEstimeMin = 0, .actes = QStringLiteral("Implant"), .montantAccepte = 100000},
        Devis{.tempsEstimeMin = 60, .actes = QStringLiteral("Implant;Zero"), .montantAccepte = 0},
        Devis{.coutElements = 100, .tempsEstimeMin = 60, .actes = QStringLiteral("Couronne")},
        accepte(60000, 60, QStringLiteral("Couronne;Implant"), 10000),
        accepte(20000, 120, QStringLiteral("Implant;Implant")),
        Devis{.montantDevis = 6000, .tempsEstimeMin = 45, .actes = QStringLiteral("Bon"), .montantAccepte = 3000},
    });
    // Comparing the labels first also proves equal sizes, which the indexing below relies on. A
    // failed ASSERT leaves only this lambda, so the later comparisons still run.
    const auto memes = [](const std::vector<LigneRenta>& obtenus, const std::vector<LigneRenta>& attendus) {
        ASSERT_EQ(libelles(obtenus), libelles(attendus));
        for (std::size_t i = 0; i < attendus.size(); ++i) {
            EXPECT_EQ(obtenus[i].nbDevis, attendus[i].nbDevis) << i;
            EXPECT_EQ(obtenus[i].minutes, attendus[i].minutes) << i;
            EXPECT_EQ(obtenus[i].caAccepte, attendus[i].caAccepte) << i;
            EXPECT_EQ(obtenus[i].cout, attendus[i].cout) << i;
        }
    };
    const QList<LigneDevis> gardees = devisRentables(entree);
    // Grouped once, then put in two different orders below: by margin per hour and by minutes.
    const std::vector<LigneRenta> actes = actesDesRentables(entree);
    memes(parHeureDecroissante(actes, std::nullopt), rentaParActe(gardees, std::nullopt));
    memes(parHeureDecroissante(actes, 2), rentaParActe(gardees, 2));
    memes(plusDeMinutes(actes), actesChronophages(gardees));
    EXPECT_TRUE(aDesRentables(entree));
    // The first three quotes are one without time, one declined and one pending, so none of them
    // qualifies.
    EXPECT_FALSE(aDesRentables(entree.mid(0, 3)));
    EXPECT_FALSE(aDesRentables(QList<LigneDevis>()));
    // The same over quotes held elsewhere, as the advice's windows hold them.
    QList<const Devis*> pointes;
    // The pointers refer to elements of entree, which is const and outlives this list, so they
    // stay valid.
    for (const LigneDevis& l : entree) pointes.append(&l.devis);
    // No sort is applied here: the order of the grouped rows must also be the same from pointers
    // as from lines.
    memes(actesDesRentables(pointes), actes);
    EXPECT_TRUE(aDesRentables(pointes));
    EXPECT_FALSE(aDesRentables(pointes.mid(0, 3)));
}

// With 60 minutes each, the margins fall from 140 euros per hour for Acte00 to 10 for Acte13, so
// the expected first and last rows are known. The default limit is 12, nullopt lifts it, and zero
// or a negative limit gives no row.
TEST(RentaParActe, Limite) {
    QList<Devis> devis;
    for (int i = 0; i < 14; ++i) devis.append(accepte(1000 * (14 - i), 60, QStringLiteral("Acte%1").arg(i, 2, 10, QChar('0'))));
    const QList<LigneDevis> entree = test::lignes(devis);
    EXPECT_EQ(rentaParActe(entree).size(), 12u);
    EXPECT_EQ(rentaParActe(entree).front().libelle, QStringLiteral("Acte00"));
    EXPECT_EQ(rentaParActe(entree, std::nullopt).size(), 14u);
    EXPECT_EQ(rentaParActe(entree, std::nullopt).back().libelle, QStringLiteral("Acte13"));
    EXPECT_EQ(rentaParActe(entree, 3).size(), 3u);
    EXPECT_TRUE(rentaParActe(entree, 0).empty());
    EXPECT_TRUE(rentaParActe(entree, -4).empty());
}

// Ties keep their input order, which decides who is cut: A0, A5 and A10 all have 0 minutes, and
// the last met falls out. Rows without time are ranked here because the input was not filtered
// first.
TEST(ActesChronophages, LesPlusLongsDabordDouzeAuPlus) {
    QList<Devis> devis;
    for (int i = 0; i < 13; ++i) devis.append(accepte(100, 10 * (i % 5), QStringLiteral("A%1").arg(i)));
    const auto rangs = actesChronophages(test::lignes(devis));
    ASSERT_EQ(rangs.size(), 12u);
    // Minutes 40 (A4, A9), 30 (A3, A8), 20 (A2, A7, A12), 10 (A1, A6, A11), 0 (A0, A5, A10): the cut drops A10.
    EXPECT_EQ(libelles(rangs), (QStringList{"A4", "A9", "A3", "A8", "A2", "A7", "A12", "A1", "A6", "A11", "A0", "A5"}));
}

TEST(RentaParTranche, QuatreRangsDansLOrdre) {
    const QStringList attendus = {QStringLiteral(u"0–1000 €"), QStringLiteral(u"1000–2500 €"),
                                  QStringLiteral(u"2500–5000 €"), QStringLiteral(u"> 5000 €")};
    EXPECT_EQ(libellesTranchesMontant(), attendus);
    // Pins characters that are easily mistaken on screen: an en dash rather than a hyphen, and an
    // ordinary space rather than a no-break one before the euro sign.
    EXPECT_EQ(attendus[0].at(1), QChar(0x2013));
    EXPECT_EQ(attendus[0].at(6), QChar(' '));

    // Unlike the tables by act or age, this one keeps its four rows even with no quote, all at
    // zero.
    const auto vide = rentaParTranche({});
    ASSERT_EQ(vide.size(), 4u);
    EXPECT_EQ(libelles(vide), attendus);
    for (const auto& r : vide) EXPECT_EQ(r.nbDevis + r.minutes + r.caAccepte + r.cout, 0);

    // Met out of band order; exactly 5000 euros goes to the last band.
    const auto rangs = rentaParTranche(test::lignes({accepte(500000, 10), accepte(99999, 20), accepte(100000, 30),
                                                     accepte(250000, 40), accepte(249999, 50), accepte(499999, 60)}));
    ASSERT_EQ(rangs.size(), 4u);
    EXPECT_EQ(libelles(rangs), attendus);
    // The lower bound belongs to the band: 99999 cents stays in the first, 100000 opens the second
    // and 250000 the third. The minutes show which quotes landed where: 20, then 30 + 50, then 40
    // + 60, then 10.
    EXPECT_EQ(rangs[0].minutes, 20);
    EXPECT_EQ(rangs[1].minutes, 80);
    EXPECT_EQ(rangs[2].minutes, 100);
    EXPECT_EQ(rangs[3].minutes, 10);
    EXPECT_EQ(rangs[3].caAccepte, 500000);
}

// The age grows at 00:00 on the birthday, not before: 49 at 23:59 on 9 June and 50 one minute
// later. Someone born on 29 February turns a year older on 1 March in a common year. A birth after
// the reference gives a negative age, and no birth date gives no age.
TEST(AgeDe, AnneesRevolues) {
    struct Cas {
        std::optional<QDateTime> naissance;
        QDateTime reference;
        std::optional<int> attendu;
    };
    const std::vector<Cas> cas = {
        {std::nullopt, le(2025, 6, 9), std::nullopt},
        {le(1975, 6, 10, 0, 0), le(2025, 6, 9, 23, 59), 49},
        {le(1975, 6, 10, 0, 0), le(2025, 6, 10, 0, 0), 50},
        {le(1975, 6, 10, 0, 0), le(2025, 5, 31), 49},
        {le(1975, 6, 10, 0, 0), le(2025, 7, 1), 50},
        {le(2000, 2, 29, 0, 0), le(2029, 2, 28), 28},
        {le(2000, 2, 29, 0, 0), le(2029, 3, 1), 29},
        {le(2000, 2, 29, 0, 0), le(2028, 2, 29), 28},
        {le(2030, 1, 1, 0, 0), le(2025, 1, 1), -5},
    };
    for (const auto& c : cas) EXPECT_EQ(ageDe(c.naissance, c.reference), c.attendu) << c.reference.toString(Qt::ISODate).toStdString();
}

// Bands come in the order of the labels whatever the input order, those without a quote are left
// out, and the unknown row closes the table although its quote is met first.
TEST(RentaParAge, TranchesRencontreesPuisAgeInconnu) {
    const QStringList tranches = {"-30", "30-50", "50-70", "70+"};
    Patient ne1975{.dateNaissance = le(1975, 6, 10, 0, 0)};
    Patient ne2000{.dateNaissance = le(2000, 1, 1, 0, 0)};
    Patient inconnu{};
    Patient ne1950{.dateNaissance = le(1950, 1, 1, 0, 0)};
    const QList<LigneDevis> entree = {
        test::ligne(accepte(1000, 10), inconnu),
        test::ligne(accepte(2000, 20), ne1975),
        test::ligne(accepte(4000, 40), ne1950),
        test::ligne(accepte(8000, 80), ne2000),
        test::ligne(accepte(16000, 160), inconnu),
    };
    // The day before the 50th birthday, the 1975 patient is in the second band.
    auto rangs = rentaParAge(entree, le(2025, 6, 9), tranches, QStringLiteral("?"));
    EXPECT_EQ(libelles(rangs), (QStringList{"-30", "30-50", "70+", "?"}));
    // The two quotes without a birth date share one row: 1000 + 16000 = 17000.
    EXPECT_EQ(rangs[3].nbDevis, 2);
    EXPECT_EQ(rangs[3].caAccepte, 17000);
    // One day later the 1975 patient is exactly 50 and moves to the third band, so a band's upper
    // bound belongs to the next one. The 20 minutes checked below identify that quote.
    rangs = rentaParAge(entree, le(2025, 6, 10), tranches, QStringLiteral("?"));
    EXPECT_EQ(libelles(rangs), (QStringList{"-30", "50-70", "70+", "?"}));
    EXPECT_EQ(rangs[1].minutes, 20);
    EXPECT_TRUE(rentaParAge({}, le(2025, 6, 10), tranches, QStringLiteral("?")).empty());
}

// Years and months both run from the latest to the earliest, and months without a quote get no
// row: February 2024 is absent. Quotes are not filtered here, so those without an accepted amount
// still add their time. Appointments at 23:30 on the last day stay in their own month.
TEST(RentaParMoisGroupe, AnneesEtMoisDuPlusRecent) {
    const QList<LigneDevis> entree = test::lignes({
        Devis{.dateRdv = le(2024, 1, 20), .tempsEstimeMin = 10, .montantAccepte = 100},
        Devis{.dateRdv = le(2023, 12, 31, 23, 30), .tempsEstimeMin = 20},
        Devis{.tempsEstimeMin = 999},  // undated: left out
        Devis{.dateRdv = le(2024, 3, 31, 23, 30), .tempsEstimeMin = 40},
        Devis{.dateRdv = le(2024, 1, 2), .tempsEstimeMin = 80, .montantAccepte = 5},
    });
    const auto annees = rentaParMoisGroupe(entree, QStringLiteral("fr"));
    ASSERT_EQ(annees.size(), 2u);
    EXPECT_EQ(annees[0].annee, 2024);
    EXPECT_EQ(libelles(annees[0].mois), (QStringList{"Mars", "Janvier"}));
    EXPECT_EQ(annees[0].mois[1].nbDevis, 2);
    // Both January quotes, dated the 20th and the 2nd, fall in one row: 10 + 80 minutes and 100 +
    // 5 cents.
    EXPECT_EQ(annees[0].mois[1].minutes, 90);
    EXPECT_EQ(annees[0].mois[1].caAccepte, 105);
    EXPECT_EQ(annees[1].annee, 2023);
    EXPECT_EQ(libelles(annees[1].mois), (QStringList{QStringLiteral(u"Décembre")}));

    EXPECT_EQ(libelles(rentaParMoisGroupe(entree, QStringLiteral("en"))[0].mois), (QStringList{"March", "January"}));
    EXPECT_EQ(libelles(rentaParMoisGroupe(entree, QStringLiteral("es"))[0].mois), (QStringList{"Marzo", "Enero"}));
    EXPECT_TRUE(rentaParMoisGroupe({}, QStringLiteral("fr")).empty());
}

// Undated quotes are ignored and the dated ones need no order. The bounds keep their time of day,
// and without any date there is no period.
TEST(PeriodeDevis, PremierEtDernierRendezVous) {
    EXPECT_FALSE(periodeDevis(test::lignes({Devis{}})));
    const auto p = periodeDevis(test::lignes({Devis{.dateRdv = le(2022, 5, 1)}, Devis{}, Devis{.dateRdv = le(2021, 3, 15, 8, 0)},
                                              Devis{.dateRdv = le(2023, 3, 3, 18, 0)}, Devis{.dateRdv = le(2022, 1, 1)}}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->debut, le(2021, 3, 15, 8, 0));
    EXPECT_EQ(p->fin, le(2023, 3, 3, 18, 0));
}

// The window opens on the first day of a month: the first appointment's month if it falls on the
// 1st, at whatever hour, otherwise the next month. It then takes as many whole years as end by the
// day of the last appointment. From 15 March 2021 to 3 March 2023 it opens on 1 April 2021; a
// second year would end on 31 March 2023, too late, so it closes on 31 March 2022.
TEST(FenetreAnneesCompletes, AnneesDeDouzeMoisCompletes) {
    struct Cas {
        QDateTime premier, dernier;
        std::optional<QDateTime> debut, fin;
        int nbAnnees;
    };
    const std::vector<Cas> cas = {
        {le(2021, 3, 15), le(2023, 3, 3), le(2021, 4, 1, 0, 0), le(2022, 3, 31, 0, 0), 1},
        {le(2021, 3, 1, 10, 0), le(2022, 2, 28, 0, 0), le(2021, 3, 1, 0, 0), le(2022, 2, 28, 0, 0), 1},
        {le(2021, 3, 1, 10, 0), le(2022, 2, 27, 23, 59), std::nullopt, std::nullopt, 0},
        {le(2021, 12, 2), le(2022, 12, 31, 0, 0), le(2022, 1, 1, 0, 0), le(2022, 12, 31, 0, 0), 1},
        {le(2021, 12, 2), le(2022, 12, 30, 23, 0), std::nullopt, std::nullopt, 0},
        {le(2020, 1, 1, 9, 0), le(2022, 1, 1), le(2020, 1, 1, 0, 0), le(2021, 12, 31, 0, 0), 2},
        // A leap-year window: March 2023 to February 2024 ends on the 29th.
        {le(2023, 3, 1), le(2024, 2, 29, 0, 0), le(2023, 3, 1, 0, 0), le(2024, 2, 29, 0, 0), 1},
        {le(2023, 3, 1), le(2024, 2, 28, 23, 0), std::nullopt, std::nullopt, 0},
        {le(2024, 5, 5), le(2024, 5, 5), std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cas) {
        // The latest appointment is given first, with an undated quote in between, so the result
        // cannot depend on sorted or fully dated input.
        const auto f = fenetreAnneesCompletes(test::lignes({Devis{.dateRdv = c.dernier}, Devis{}, Devis{.dateRdv = c.premier}}));
        const std::string nom = c.premier.toString(Qt::ISODate).toStdString() + " " + c.dernier.toString(Qt::ISODate).toStdString();
        // Both sides must agree on whether a window exists before either is dereferenced below.
        ASSERT_EQ(f.has_value(), c.debut.has_value()) << nom;
        if (!f) continue;
        EXPECT_EQ(f->debut, *c.debut) << nom;
        EXPECT_EQ(f->fin, *c.fin) << nom;
        EXPECT_EQ(f->nbAnnees, c.nbAnnees) << nom;
    }
    EXPECT_FALSE(fenetreAnneesCompletes({}));
}

// A half goes away from zero: 5 over 2 years gives 3 and -5 gives -3, where plain integer division
// would give 2 and -2. Zero years gives 0 instead of a division by zero.
TEST(StatMoisCalendaire, MoyenneArrondieLoinDeZero) {
    struct Cas {
        qint64 total;
        int nbAnnees;
        qint64 attendu;
    };
    const std::vector<Cas> cas = {{5, 2, 3}, {-5, 2, -3}, {7, 3, 2}, {8, 3, 3}, {-8, 3, -3}, {-7, 3, -2},
                                  {100, 1, 100}, {-1, 2, -1}, {1, 3, 0}, {42, 0, 0}};
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    for (const auto& c : cas) EXPECT_EQ((StatMoisCalendaire{1, c.total, c.nbAnnees}.moyenne()), c.attendu) << c.total << "/" << c.nbAnnees;
}

// A month's total is accepted amounts minus costs over the window's quotes. The closing bound is
// stored as midnight, yet appointments later on that last day count. When no complete year fits,
// as with a single quote, the result is empty rather than twelve zeros.
TEST(MoisLesPlusRentables, MargeParMoisDansLaFenetre) {
    EXPECT_TRUE(moisLesPlusRentables(test::lignes({Devis{.dateRdv = le(2024, 5, 5)}})).empty());

    // Window: 1 March 2021 00:00 to the whole of 28 February 2022, one year.
    const QList<LigneDevis> entree = test::lignes({
        Devis{.dateRdv = le(2021, 3, 1, 0, 0), .coutElements = 1000, .montantAccepte = 5000},   // first instant: in
        Devis{.dateRdv = le(2021, 3, 20), .montantAccepte = 2000},
        Devis{.dateRdv = le(2021, 10, 25, 2, 30), .coutElements = 300},                         // no amount: -300
        Devis{.dateRdv = le(2022, 2, 28, 0, 0), .montantAccepte = 700},                          // last day: in
        Devis{.dateRdv = le(2022, 2, 28, 10, 0), .montantAccepte = 20000},                       // later that day: in
        Devis{.dateRdv = le(2022, 2, 28, 23, 59), .montantAccepte = 3},                          // its last minute: in
        Devis{.dateRdv = le(2021, 2, 28, 23, 59), .montantAccepte = 99999},                      // before debut: out
        Devis{.dateRdv = le(2022, 3, 1, 0, 0), .montantAccepte = 88888},                         // next day: out
    });
    const auto mois = moisLesPlusRentables(entree);
    ASSERT_EQ(mois.size(), 12u);
    // The rows follow the calendar and all twelve are present, even those without a quote. Over a
    // single year the mean equals the total.
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(mois[m].mois, m + 1);
        EXPECT_EQ(mois[m].nbAnnees, 1);
        EXPECT_EQ(mois[m].moyenne(), mois[m].total);
    }
    // Index 2 is March: 5000 - 1000 + 2000 = 6000. February, below, adds its three quotes of the
    // last day: 700 + 20000 + 3 = 20703.
    EXPECT_EQ(mois[2].total, 6000);
    EXPECT_EQ(mois[9].total, -300);
    EXPECT_EQ(mois[1].total, 20703);
    EXPECT_EQ(mois[0].total, 0);
}

}  // namespace

namespace {

// A row as one comparable value.
using RangRenta = std::tuple<QString, qint64, qint64, qint64, qint64>;
// Lets EXPECT_EQ compare whole tables at once: row count, row order and all five values.
std::vector<RangRenta> rangs(const std::vector<LigneRenta>& r) {
    std::vector<RangRenta> v;
    for (const LigneRenta& l : r) v.emplace_back(l.libelle, l.nbDevis, l.minutes, l.caAccepte, l.cout);
    return v;
}

// Three and a half years of quotes of every kind: every status, with and without time, acts
// listed once, twice or not at all or among blanks and empty pieces, patients of every age band
// or without a birth date, undated ones, and appointments on the last day of a month at 00:00 and
// later that day (the edge of a complete-years window).
QList<LigneDevis> cabinetVarie() {
    QList<LigneDevis> lignes;
    // The fixed seed repeats the same sequence of draws on each run. Every draw moves it on, so
    // adding, removing or reordering one changes all the quotes generated after it.
    quint32 graine = 12345;
    const auto tirer = [&](quint32 n) {
        // The unsigned arithmetic wraps at 32 bits by definition. The upper half is used because
        // the low bits of such a generator repeat after short cycles.
        graine = graine * 1103515245u + 12345u;
        return (graine >> 16) % n;
    };
    const QStringList actes = {QStringLiteral("Couronne"), QStringLiteral("Implant;Implant"),
                               QStringLiteral("Détartrage;Couronne"), QString(),
                               QStringLiteral(" Couronne ;;\u00A0Facette\uFEFF;")};
    for (int i = 0; i < 400; ++i) {
        Devis d;
        d.id = i + 1;
        d.montantDevis = 10000 * qint64(1 + tirer(80));
        d.coutElements = 1000 * qint64(tirer(30));
        // Zero time comes up in two ways, from the first draw or from the second one giving 0.
        // Otherwise the time runs from 15 to 120 minutes.
        d.tempsEstimeMin = tirer(5) == 0 ? 0 : 15 * qint64(tirer(9));
        d.actes = actes.at(tirer(5));
        // Accepted in full, accepted by half, declined, or left without an answer by the default
        // case.
        switch (tirer(4)) {
        case 0: d.montantAccepte = d.montantDevis; break;
        case 1: d.montantAccepte = d.montantDevis / 2; break;
        case 2: d.montantAccepte = 0; break;
        default: break;
        }
        const QDate jour = QDate(2021, 1, 1).addDays(tirer(1300));
        // The order of the tests settles overlaps: quote 0 is undated although 0 is also a
        // multiple of 11 and 13, and quote 143, a multiple of both, gets midnight.
        if (i % 37 == 0) d.dateRdv = std::nullopt;
        else if (i % 11 == 0) d.dateRdv = QDateTime(QDate(jour.year(), jour.month(), jour.daysInMonth()), QTime(0, 0));
        else if (i % 13 == 0) d.dateRdv = QDateTime(QDate(jour.year(), jour.month(), jour.daysInMonth()), QTime(18, 30));
        else d.dateRdv = QDateTime(jour, QTime(8 + int(tirer(10)), 0));
        Patient p;
        // The day stops at 28 so that it exists in every month, which keeps every generated birth
        // date valid.
        if (tirer(6) != 0) p.dateNaissance = QDateTime(QDate(1940 + int(tirer(75)), 1 + int(tirer(12)), 1 + int(tirer(28))), QTime(0, 0));
        lignes.append(test::ligne(d, p));
    }
    // Whatever the window, its last day holds a profitable quote at 00:00 and one later that day.
    for (QDate fin(2021, 1, 31); fin.year() < 2025; fin = QDate(fin.addDays(1).year(), fin.addDays(1).month(), 1).addMonths(1).addDays(-1))
        for (const QTime heure : {QTime(0, 0), QTime(18, 30)}) {
            // The identifier continues from the list's size, 401 for the first of these, so it
            // stays unique; the comparison of kept quotes relies on identifiers.
            Devis d{.id = lignes.size() + 1, .montantDevis = 70000, .coutElements = 1000, .tempsEstimeMin = 30,
                    .montantAccepte = 70000};
            d.dateRdv = QDateTime(fin, heure);
            lignes.append(test::ligne(d));
        }
    return lignes;
}

}  // namespace

// The one pass gives, for every period, what each table's own function gives on the period's
// profitable lines.
TEST(TablesRenta, UnSeulPassageCommeChaqueTableau) {
    // For each period, the expected side narrows the lines step by step and calls one function per
    // table, while tablesRenta receives the complete list and the interval.
    const QList<LigneDevis> lignes = cabinetVarie();
    const QDateTime reference = le(2024, 6, 15);
    const QStringList ages = {QStringLiteral("<30"), QStringLiteral("30-49"), QStringLiteral("50-69"), QStringLiteral("70+")};
    const QString inconnu = QStringLiteral("?");
    const std::optional<QDateTime> aucune;
    // No bound, a start only, an end only, then both. The last period ends on a leap day given as
    // midnight.
    const Intervalle intervalles[] = {
        {aucune, aucune},
        {le(2022, 3, 1, 0), aucune},
        {aucune, le(2023, 6, 30, 0)},
        {le(2021, 7, 1, 0), le(2024, 2, 29, 0)},
    };
    for (const Intervalle& intervalle : intervalles) {
        QList<LigneDevis> periode;
        // contient also decides on undated quotes, which are handed to it as an empty optional.
        for (const LigneDevis& l : lignes)
            if (intervalle.contient(l.devis.dateRdv ? std::optional<QDateTime>(*l.devis.dateRdv) : std::nullopt))
                periode.append(l);
        const QList<LigneDevis> r = devisRentables(periode);
        const TablesRenta t = tablesRenta(lignes, intervalle, reference, ages, inconnu, QStringLiteral("fr"));
        // An absent bound becomes an invalid date-time, whose text is empty, so the unbounded
        // period is named "/".
        const QString cas = intervalle.debut.value_or(QDateTime()).toString() + u'/' + intervalle.fin.value_or(QDateTime()).toString();
        ASSERT_EQ(t.rentables.size(), r.size()) << qPrintable(cas);
        // The single pass returns identifiers instead of lines, in the order of the kept lines.
        for (qsizetype i = 0; i < r.size(); ++i) EXPECT_EQ(t.rentables[i], r[i].devis.id);
        EXPECT_EQ(rangs(t.tranches), rangs(rentaParTranche(r))) << qPrintable(cas);
        EXPECT_EQ(rangs(t.actes), rangs(rentaParActe(r))) << qPrintable(cas);
        EXPECT_EQ(rangs(t.chronophages), rangs(actesChronophages(r))) << qPrintable(cas);
        EXPECT_EQ(rangs(t.ages), rangs(rentaParAge(r, reference, ages, inconnu))) << qPrintable(cas);
        const std::vector<AnneeRenta> mois = rentaParMoisGroupe(r, QStringLiteral("fr"));
        ASSERT_EQ(t.mois.size(), mois.size()) << qPrintable(cas);
        for (size_t a = 0; a < mois.size(); ++a) {
            EXPECT_EQ(t.mois[a].annee, mois[a].annee);
            EXPECT_EQ(rangs(t.mois[a].mois), rangs(mois[a].mois));
        }
        // The window comes from the profitable lines of the period only; a pending or timeless
        // quote at either end must not widen it.
        const std::optional<FenetreAnnees> fenetre = fenetreAnneesCompletes(r);
        ASSERT_EQ(t.fenetre.has_value(), fenetre.has_value()) << qPrintable(cas);
        if (fenetre) {
            EXPECT_EQ(t.fenetre->debut, fenetre->debut);
            EXPECT_EQ(t.fenetre->fin, fenetre->fin);
            EXPECT_EQ(t.fenetre->nbAnnees, fenetre->nbAnnees);
        }
        const std::vector<StatMoisCalendaire> meilleurs = moisLesPlusRentables(r);
        // The expected list is empty when no complete year fits the period, so the sizes must
        // match before the rows are read.
        ASSERT_EQ(t.moisRentables.size(), meilleurs.size()) << qPrintable(cas);
        for (size_t m = 0; m < meilleurs.size(); ++m) {
            EXPECT_EQ(t.moisRentables[m].mois, meilleurs[m].mois);
            // Compares totals rather than rounded means, since rounding could hide a small
            // difference.
            EXPECT_EQ(t.moisRentables[m].total, meilleurs[m].total) << qPrintable(cas) << " mois " << m + 1;
            EXPECT_EQ(t.moisRentables[m].nbAnnees, meilleurs[m].nbAnnees);
        }
    }
}
