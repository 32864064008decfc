// The period row: which quotes each period keeps, and the row itself with its chips, its date
// buttons, the picker and the long press; the custom dates outlive a change of period.
#include "vues/listes_outils_test.h"

#include "vues/kit/filtre_periode.h"

#include "commun/blocs_test.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using test::dateLocale;
using test_ecrans::Fenetre;

// Checks the period filter in three layers that share one fixed present, 15 March 2024 at 10:00,
// so no result depends on the day the tests run. A table and two block tests turn a period into an
// interval and filter quotes with it, as positions and as lines. A state test then chains the free
// functions that choose a period and set its dates, with no widget. The last tests drive the real
// row in a window by clicks and long presses, reading back its state, its texts and the number of
// change signals.
const QDateTime kMaintenant = dateLocale(2024, 3, 15, 10, 0, 0);

// One line of the table: a period state, the moment taken as now, and a single quote date with the
// expected verdict. An empty rdv is a quote without an appointment, which is not the same as an
// invalid date.
struct CasPeriode {
    const char* nom;
    EtatPeriode etat;
    QDateTime maintenant;
    std::optional<QDateTime> rdv;
    bool garde;
};

// The instantiation below registers these cases as Cas/PeriodeGarde, so the plain TESTs that also
// use the name PeriodeGarde form a suite of their own and do not need this fixture.
class PeriodeGarde : public ::testing::TestWithParam<CasPeriode> {};

// Filters a list of one quote, so each result has size 1 or 0. Positions and lines are two
// separate functions that must agree. The first size is unsigned and the second signed, hence 1u
// against 1.
TEST_P(PeriodeGarde, GardeOuEcarteLeDevis) {
    const CasPeriode& c = GetParam();
    LigneDevis l;
    l.devis.id = 7;
    l.devis.dateRdv = c.rdv;
    const Intervalle i = intervallePeriode(c.etat, c.maintenant);
    EXPECT_EQ(positionsDansIntervalle({l}, i).size(), c.garde ? 1u : 0u);
    EXPECT_EQ(lignesDansIntervalle({l}, i).size(), c.garde ? 1 : 0);
}

const QDate k1Mars{2024, 3, 1};
const QDate k10Mars{2024, 3, 10};

// Both bounds are inclusive and a chosen day means its midnight: with an end of 10 March, 10 March
// 00:00 stays and 09:00 the same day goes. The year in progress stops at now, so 10:00:01 is out
// when now is 10:00:00. A quote without a date passes only when neither bound is set. With the
// inverted range 10 to 1 March, 5 March fails both bounds.
INSTANTIATE_TEST_SUITE_P(
    Cas, PeriodeGarde,
    ::testing::Values(
        CasPeriode{"tout garde un devis sans date", {}, kMaintenant, std::nullopt, true},
        CasPeriode{"tout garde un devis futur", {}, kMaintenant, dateLocale(2031, 1, 1), true},
        CasPeriode{"perso sans dates garde un devis sans date", {Periode::personnalise}, kMaintenant, std::nullopt, true},
        CasPeriode{"perso avec un debut ecarte un devis sans date", {Periode::personnalise, k1Mars, {}}, kMaintenant,
                   std::nullopt, false},
        CasPeriode{"perso debut compte des minuit", {Periode::personnalise, k1Mars, {}}, kMaintenant,
                   dateLocale(2024, 3, 1, 0, 0), true},
        CasPeriode{"perso avant le debut", {Periode::personnalise, k1Mars, {}}, kMaintenant, dateLocale(2024, 2, 29, 23, 59),
                   false},
        CasPeriode{"perso fin a minuit compte", {Periode::personnalise, {}, k10Mars}, kMaintenant, dateLocale(2024, 3, 10),
                   true},
        CasPeriode{"perso fin plus tard le meme jour ecarte", {Periode::personnalise, {}, k10Mars}, kMaintenant,
                   dateLocale(2024, 3, 10, 9, 0), false},
        CasPeriode{"perso inverse ne garde rien", {Periode::personnalise, k10Mars, k1Mars}, kMaintenant,
                   dateLocale(2024, 3, 5), false},
        CasPeriode{"annee en cours depuis le 1er janvier", {Periode::anneeEnCours}, kMaintenant, dateLocale(2024, 1, 1), true},
        CasPeriode{"annee en cours ecarte decembre", {Periode::anneeEnCours}, kMaintenant, dateLocale(2023, 12, 31, 23, 59),
                   false},
        CasPeriode{"annee en cours ecarte plus tard aujourd hui", {Periode::anneeEnCours}, kMaintenant,
                   dateLocale(2024, 3, 15, 10, 0, 1), false},
        CasPeriode{"annee en cours ecarte un devis sans date", {Periode::anneeEnCours}, kMaintenant, std::nullopt, false},
        CasPeriode{"mois en cours depuis le 1er", {Periode::moisEnCours}, kMaintenant, dateLocale(2024, 3, 1), true},
        CasPeriode{"mois en cours ecarte fevrier", {Periode::moisEnCours}, kMaintenant, dateLocale(2024, 2, 29, 12, 0), false},
        CasPeriode{"le 1er janvier l annee commence a minuit", {Periode::anneeEnCours}, dateLocale(2024, 1, 1, 0, 30),
                   dateLocale(2024, 1, 1, 0, 10), true},
        CasPeriode{"le 1er du mois ecarte la veille", {Periode::moisEnCours}, dateLocale(2024, 4, 1, 8, 0),
                   dateLocale(2024, 3, 31, 23, 0), false}),
    test_vues::ParNom{});

// The period's test on the records' dates, read as instants, is the interval's own on every edge:
// bounds with milliseconds (a period that ends now), invalid bounds and dates, missing dates.
TEST(PeriodeGarde, CommeLIntervalleAuxBornes) {
    // The half second matters: the dates below include 10:00:00.000 and 10:00:01.000, on either
    // side of 10:00:00.500. A comparison that cut the bound to whole seconds would let 10:00:00
    // through as a start.
    const QDateTime borne = dateLocale(2024, 3, 15, 10, 0, 0).addMSecs(500);
    // An invalid QDateTime is a bound that is present, unlike nullopt, so both forms are listed at
    // each end. Seven intervals by six dates give 42 pairs.
    const std::vector<Intervalle> intervalles = {
        {borne, std::nullopt}, {std::nullopt, borne}, {borne, borne.addSecs(60)}, {QDateTime(), std::nullopt},
        {std::nullopt, QDateTime()}, {QDateTime(), borne}, {std::nullopt, std::nullopt}};
    const std::vector<std::optional<DateHeure>> dates = {
        std::nullopt, DateHeure(), DateHeure(borne.addMSecs(-500)), DateHeure(borne.addMSecs(500)),
        DateHeure(borne.addSecs(-3600)), DateHeure(borne.addSecs(3600))};
    for (size_t i = 0; i < intervalles.size(); ++i)
        for (size_t d = 0; d < dates.size(); ++d) {
            LigneDevis l;
            l.devis.dateRdv = dates[d];
            // Goes through the record's own conversion, so the expected answer is computed from
            // the date the record really holds. A missing date stays nullopt and an invalid one is
            // still passed on as a value.
            const std::optional<QDateTime> q = dates[d] ? std::optional(dates[d]->versQDateTime()) : std::nullopt;
            // The expectation comes from contient rather than from a literal: this test ties the
            // two filters to the interval, while the table above pins what the periods mean.
            const qsizetype attendu = intervalles[i].contient(q) ? 1 : 0;
            EXPECT_EQ(qsizetype(positionsDansIntervalle({l}, intervalles[i]).size()), attendu) << i << " " << d;
            EXPECT_EQ(lignesDansIntervalle({l}, intervalles[i]).size(), attendu) << i << " " << d;
        }
}

// Over blocks, the positions are those of the lines one by one: blocks wholly inside, wholly
// outside, across a bound, with a missing or an invalid date.
TEST(PeriodeGarde, PositionsSurDesBlocs) {
    // Builds one block from its dates. Block limits are chosen by hand here because the filter's
    // answer must not depend on where they fall.
    auto lignes = [](std::initializer_list<std::optional<DateHeure>> dates) {
        QList<LigneDevis> r;
        for (const auto& d : dates) {
            LigneDevis l;
            l.devis.dateRdv = d;
            r.append(l);
        }
        return test::bloc(std::move(r));
    };
    auto jour = [](int j) { return std::optional<DateHeure>(DateHeure(dateLocale(2024, 3, j, 12, 0))); };
    // Twelve lines in blocks of 2, 3, 3, 2 and 2, so positions run from 0 to 11 across the blocks.
    // From 5 to 10 March at midnight, the second block is kept whole (2, 3, 4) and the third only
    // in part: 9 March at noon is position 5, while the missing date at 6 and 12 March at 7 are
    // left out.
    const auto liste = ListePartagee<LigneDevis>::depuisBlocs(
        {lignes({jour(1), jour(2)}), lignes({jour(5), jour(6), jour(7)}), lignes({jour(9), std::nullopt, jour(12)}),
         lignes({jour(20), DateHeure()}), lignes({jour(25), jour(28)})});
    // The upper bound of 20 March at noon equals the date at position 8 exactly, which tests the
    // inclusive end inside a block that also holds an invalid date.
    for (const Intervalle& i : std::vector<Intervalle>{
             {}, {dateLocale(2024, 3, 5), dateLocale(2024, 3, 10)}, {dateLocale(2024, 3, 3), std::nullopt},
             {std::nullopt, dateLocale(2024, 3, 20, 12, 0)}, {dateLocale(2024, 4, 1), std::nullopt}}) {
        std::vector<qsizetype> attendues;
        for (qsizetype p = 0; p < liste.size(); ++p) {
            const auto& d = liste.at(p).devis.dateRdv;
            if (i.contient(d ? std::optional(d->versQDateTime()) : std::nullopt)) attendues.push_back(p);
        }
        EXPECT_EQ(positionsDansIntervalle(liste, i), attendues);
        EXPECT_EQ(positionsDansIntervalle(liste, i), attendues);  // the blocks' dates once kept
    }
}

// Each function returns a new state, so the calls can be nested. Choosing another period hides the
// dates without erasing them, and coming back to the custom period makes them count again, as the
// midnights of those days.
TEST(PeriodeEtat, UnePuceGardeLesDatesPersonnalisees) {
    EtatPeriode e = definirFinPeriode(definirDebutPeriode(choisirPeriode({}, Periode::personnalise), k1Mars), k10Mars);
    e = choisirPeriode(e, Periode::anneeEnCours);
    EXPECT_FALSE(datesPeriodeVisibles(e));
    EXPECT_EQ(e.debut, k1Mars);
    EXPECT_EQ(e.fin, k10Mars);
    e = choisirPeriode(e, Periode::personnalise);
    EXPECT_TRUE(datesPeriodeVisibles(e));
    EXPECT_EQ(intervallePeriode(e, kMaintenant), (Intervalle{dateLocale(2024, 3, 1), dateLocale(2024, 3, 10)}));
    EXPECT_EQ(texteBoutonDatePeriode(u"Du"_qs, std::nullopt), u"Du"_qs);
    EXPECT_EQ(texteBoutonDatePeriode(u"Du"_qs, k1Mars), u"Du 01/03/2024"_qs);
}

// --- The row ------------------------------------------------------------------------------------

class FiltrePeriodeTest : public test_vues::EnvironnementVues {
protected:
    // The language is set before the row is built, and the fixed clock gives the picker its
    // opening day. The row must be visible before a test starts, since a child widget reports
    // isVisible only when its ancestors are shown. If the wait fails, the assertion skips the test
    // body but TearDown still runs.
    void SetUp() override {
        EnvironnementVues::SetUp();
        test_ecrans::langue("fr");
        fenetre = std::make_unique<Fenetre>(QSize(1100, 400));
        filtre = fenetre->mettre(new FiltrePeriode);
        filtre->definirHorloge([] { return kMaintenant; });
        changements = std::make_unique<QSignalSpy>(filtre, &FiltrePeriode::change);
        ASSERT_TRUE(test::attendre([&] { return filtre->isVisible(); }));
        test::traiterEnAttente();
    }
    // The spy goes before the window that was handed the row it listens to. The fixture never
    // deletes filtre itself. The language is put back because it outlives this fixture.
    void TearDown() override {
        changements.reset();
        fenetre.reset();
        test_ecrans::langue("en");
        EnvironnementVues::TearDown();
    }
    // Asks the chips themselves, not the state, so a result of one period also proves that the
    // other chips are unchecked.
    std::vector<Periode> choisies() const {
        std::vector<Periode> v;
        for (Periode p : valeursPeriode)
            if (filtre->puce(p)->isChecked()) v.push_back(p);
        return v;
    }
    // Opens the picker of a date button and answers it: a day, or Cancel.
    void repondreSelecteur(QPushButton* bouton, std::optional<QDate> jour, QDate attenduALOuverture) {
        // The dialog is looked up as soon as the click returns, so the picker has to open without
        // blocking in an event loop of its own.
        QTest::mouseClick(bouton, Qt::LeftButton);
        Dialogue* d = fenetre->dialogue();
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_NE(d, nullptr);
        auto* calendrier = d->findChild<QCalendarWidget*>(u"calendrierSelecteur"_qs);
        ASSERT_NE(calendrier, nullptr);
        EXPECT_EQ(calendrier->selectedDate(), attenduALOuverture);
        if (jour) {
            // Selecting a day in the calendar is not yet an answer: the validate button has to be
            // clicked as well.
            calendrier->setSelectedDate(*jour);
            d->findChild<QPushButton*>(u"validerDate"_qs)->click();
        } else {
            d->findChild<QPushButton*>(u"annulerDate"_qs)->click();
        }
        // The dialog may close later than the click, so wait until it is gone before the next
        // click on the row.
        test::attendre([&] { return fenetre->dialogue() == nullptr; });
    }
    std::unique_ptr<Fenetre> fenetre;
    FiltrePeriode* filtre = nullptr;
    std::unique_ptr<QSignalSpy> changements;
};

TEST_F(FiltrePeriodeTest, QuatrePucesDansLOrdreToutChoisieAuDepart) {
    const AppLocalizations& l = catalogueActif().catalogue();
    const std::vector<QString> attendus{l.periodeTout(), l.periodeAnnee(), l.periodeMois(), l.periodePerso()};
    std::vector<QString> textes;
    for (Periode p : valeursPeriode) textes.push_back(filtre->puce(p)->text());
    EXPECT_EQ(textes, attendus);
    EXPECT_EQ(choisies(), std::vector<Periode>{Periode::tout});
    EXPECT_FALSE(filtre->boutonDebut()->isVisible());
    EXPECT_FALSE(filtre->boutonFin()->isVisible());
    // Left to right on one line, in the order of the periods.
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(filtre->puce(valeursPeriode[i - 1])->geometry().right(), filtre->puce(valeursPeriode[i])->x());
}

TEST_F(FiltrePeriodeTest, UnePuceChoisitSaPeriodeMemeDejaChoisie) {
    // The month comes twice in a row: a second click on a checked chip must leave it checked
    // rather than toggle it off, and must still signal. Four clicks therefore give four changes.
    for (Periode p : {Periode::moisEnCours, Periode::moisEnCours, Periode::anneeEnCours, Periode::tout}) {
        QTest::mouseClick(filtre->puce(p), Qt::LeftButton);
        EXPECT_EQ(filtre->etat().periode, p);
        EXPECT_EQ(choisies(), std::vector<Periode>{p});
    }
    EXPECT_EQ(changements->count(), 4);
}

TEST_F(FiltrePeriodeTest, DatesPersonnaliseesGardeesQuandOnChangeDePeriode) {
    QTest::mouseClick(filtre->puce(Periode::personnalise), Qt::LeftButton);
    ASSERT_TRUE(filtre->boutonDebut()->isVisible());
    EXPECT_EQ(filtre->boutonDebut()->text(), catalogueActif().catalogue().periodeApres());
    // Read while no date is set, so these are the bare labels that the dated texts below must
    // start with.
    const QString libelleDebut = filtre->boutonDebut()->text();
    const QString libelleFin = filtre->boutonFin()->text();
    EXPECT_GT(filtre->boutonFin()->x(), filtre->boutonDebut()->x());

    // Without a date the picker opens on today; a cancelled picker changes nothing.
    repondreSelecteur(filtre->boutonDebut(), std::nullopt, kMaintenant.date());
    EXPECT_EQ(filtre->etat().debut, std::nullopt);
    // Counted after the chip click and the cancelled picker, so the two validated days alone
    // account for the difference of 2.
    const int avant = changements->count();
    repondreSelecteur(filtre->boutonDebut(), QDate(2024, 2, 1), kMaintenant.date());
    // The end picker opens on today although the start is already 1 February: an empty bound does
    // not borrow the other one's date.
    repondreSelecteur(filtre->boutonFin(), QDate(2023, 6, 30), kMaintenant.date());
    EXPECT_EQ(changements->count(), avant + 2);
    // Nothing reorders an inverted range.
    EXPECT_EQ(filtre->etat().debut, QDate(2024, 2, 1));
    EXPECT_EQ(filtre->etat().fin, QDate(2023, 6, 30));
    EXPECT_EQ(filtre->boutonDebut()->text(), libelleDebut + u" 01/02/2024"_qs);
    EXPECT_EQ(filtre->boutonFin()->text(), libelleFin + u" 30/06/2023"_qs);
    // With a date, the picker opens on it.
    repondreSelecteur(filtre->boutonDebut(), std::nullopt, QDate(2024, 2, 1));

    QTest::mouseClick(filtre->puce(Periode::anneeEnCours), Qt::LeftButton);
    EXPECT_FALSE(filtre->boutonDebut()->isVisible());
    EXPECT_FALSE(filtre->boutonFin()->isVisible());
    QTest::mouseClick(filtre->puce(Periode::personnalise), Qt::LeftButton);
    EXPECT_TRUE(filtre->boutonDebut()->isVisible());
    EXPECT_EQ(filtre->boutonDebut()->text(), libelleDebut + u" 01/02/2024"_qs);
    EXPECT_EQ(filtre->etat(), (EtatPeriode{Periode::personnalise, QDate(2024, 2, 1), QDate(2023, 6, 30)}));
}

TEST_F(FiltrePeriodeTest, AppuiLongEffaceLaBorne) {
    filtre->definirEtat({Periode::personnalise, QDate(2024, 2, 1), QDate(2024, 3, 1)});
    // Taken after definirEtat, so the test holds whether or not setting the state signals a
    // change.
    const int avant = changements->count();
    test_listes::appuiLong(filtre->boutonFin());
    EXPECT_EQ(filtre->etat(), (EtatPeriode{Periode::personnalise, QDate(2024, 2, 1), std::nullopt}));
    // The release that ends a long press must not also count as a click, which would open the
    // picker.
    EXPECT_EQ(fenetre->dialogue(), nullptr);
    // The bound is already empty here, yet the press still signals, which is why two changes are
    // expected below.
    test_listes::appuiLong(filtre->boutonFin());
    EXPECT_EQ(filtre->etat().fin, std::nullopt);
    EXPECT_EQ(changements->count(), avant + 2);
    EXPECT_EQ(filtre->boutonFin()->text(), catalogueActif().catalogue().periodeAvant());
}

}  // namespace
