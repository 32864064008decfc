// The dashboard on a real database: the progress indicator, the empty practice, the period row
// driving the cards and charts (never the synthesis or the sources), live deliveries, the month
// chart's scrolling, the by-source view alone, and pictures in five languages at two sizes with
// checks that no title or figure is cut and no cards overlap.
#include "vues/listes_outils_test.h"
#include "vues/mise_en_page.h"
#include "vues/echec_lecture_outils.h"

#include "modeles/actes.h"
#include "services/format.h"
#include "vues/cadre/ecrans_sections.h"
#include "vues/kit/filtre_periode.h"
#include "vues/tableau_bord/blocs_tableau_bord.h"
#include "vues/tableau_bord/tableau_bord.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace test_listes;

// The present moment for these tests: ouvrir gives it to the dashboard as its clock, so the
// current month, the current year and the projection don't depend on the day the tests run.
const QDateTime kMaintenant = dateLocale(2024, 10, 15, 10, 0, 0);

// A practice of several years drawn from a fixed seed: the same file whatever the day.
void genererCabinet(BaseDeDonnees& base, int nbLignes = 700) {
    // The draws form one sequence from this seed. Adding, removing or moving a call to tirer
    // changes what comes after it, and so the figures and pictures of the generated practice.
    quint64 graine = 20241015;
    auto tirer = [&](qint64 borne) {
        graine = graine * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits, since the low bits of such a generator repeat quickly, then
        // reduces them to 0 up to borne - 1. The bound must be positive, as zero would divide by
        // zero.
        return qint64((graine >> 33) % quint64(borne));
    };
    const QStringList& actes = actesParDefautPour(QStringLiteral("fr"));
    const QStringList noms{u"Martin"_qs, u"Bernard"_qs, u"Dubois"_qs, u"Thomas"_qs, u"Robert"_qs, u"Richard"_qs,
                           u"Petit"_qs, u"Durand"_qs, u"Leroy"_qs, u"Moreau"_qs};
    const QStringList provenances{u"doctolib"_qs, u"recommandation"_qs, u"correspondant"_qs, u"internet"_qs,
                                  u"siteWeb"_qs, u"autre"_qs};
    QList<LigneImport> lignes;
    for (int i = 0; i < nbLignes; ++i) {
        LigneImport l;
        l.nom = noms[int(tirer(noms.size()))];
        l.prenom = QStringLiteral("Patient %1").arg(i);
        // About eight patients in ten get a source; the others keep none. The second draw happens
        // only when the first one passes.
        if (tirer(10) < 8) l.provenance = provenances[int(tirer(provenances.size()))];
        l.aDevis = true;
        // Offsets run from 0 to 1379 days, so the last possible day is 14 October 2024, the eve of
        // kMaintenant, at an hour from 9 to 16. That spans 46 calendar months, which the month
        // chart's test relies on when it asks for more than 40.
        l.dateRdv = QDateTime(QDate(2021, 1, 4).addDays(tirer(1380)), QTime(9 + int(tirer(8)), 0));
        if (*l.dateRdv > kMaintenant) l.dateRdv = l.dateRdv->addYears(-1);
        const qint64 bande = tirer(4);
        // Amounts are in cents. The four bands are equally likely and meet without overlapping:
        // 200 to 999.99 €, 1,000 to 2,499.99 €, 2,500 to 4,999.99 € and 5,000 to 11,999.99 €.
        l.montantDevis = (bande == 0 ? 20000 + tirer(80000) : bande == 1 ? 100000 + tirer(150000)
                          : bande == 2 ? 250000 + tirer(250000) : 500000 + tirer(700000));
        l.coutElements = l.montantDevis / 4;
        l.tempsEstimeMin = 30 + tirer(8) * 15;
        l.actes = actes[int(tirer(actes.size()))] + u';' + actes[int(tirer(actes.size()))];
        // Of ten equally likely values, 0 to 3 accept the quote in full, 4 accepts half of it, 5
        // and 6 refuse it with an accepted amount of zero, and 7 to 9 leave the amount unset.
        // Unset and zero differ: the first is a quote still pending, the second an answer that
        // counts in the acceptance rate.
        const qint64 issue = tirer(10);
        if (issue < 5) {
            l.dateAccord = l.dateRdv->addDays(1 + tirer(30));
            l.montantAccepte = issue < 4 ? l.montantDevis : l.montantDevis / 2;
        } else if (issue < 7) {
            l.montantAccepte = 0;
        }
        lignes.append(l);
    }
    // The import runs asynchronously, so it is awaited here: a dashboard opened next reads the
    // whole practice and not a part of it.
    attendreFutur(base.creerLignesImport(lignes));
}

// Shared steps for the tests below: open a dashboard on the fixture's database with the fixed
// clock, then wait until its figures can be read. Data reaches the screen in two stages, the
// delivery of the rows and then the computation on them, and a test that reads after the first
// alone could see old figures.
class TableauBordTest : public EnvironnementListes {
protected:
    // The clock is set before control goes back to the event loop, ahead of the first delivery, so
    // the first figures already use kMaintenant.
    TableauBord* ouvrir(bool provenanceSeule = false) {
        auto* t = mettre(new TableauBord(*base, provenanceSeule));
        t->definirHorloge([] { return kMaintenant; });
        return t;
    }
    // The count is a running total since the dashboard was opened, so waiting for a further write
    // means passing the earlier total plus one. Pending events are handled before the wait on the
    // computation, because a delivery still in the queue could start another one. An ASSERT that
    // fails here leaves this helper, not the calling test.
    static void attendreLivraison(TableauBord* t, int livraisons = 1) {
        ASSERT_TRUE(test::attendre([&] { return t->livraisons() >= livraisons; }));
        calmer();
        calcule(t);
    }
    // The figures are computed off the interface thread: until the last ones asked for are shown.
    static void calcule(TableauBord* t) { ASSERT_TRUE(test::attendre([&] { return !t->calculEnCours(); })); }
    static void calmer() { test::traiterEnAttente(); }
    // The texts of the six indicator cards in display order. The tests below read 0 as the number
    // of quotes, 1 as the acceptance rate and 3 as the accepted amount.
    static std::vector<QString> valeurs(TableauBord* t) {
        std::vector<QString> v;
        for (int i = 0; i < 6; ++i) v.push_back(t->indicateurs()->valeur(i)->text());
        return v;
    }
};

TEST_F(TableauBordTest, ProgressionPuisCabinetVide) {
    TableauBord* t = ouvrir();
    EXPECT_TRUE(t->enAttente());
    EXPECT_EQ(t->titre(), u"Tableau de bord"_qs);
    attendreLivraison(t);
    EXPECT_FALSE(t->enAttente());
    // With no quotes, counts, rates and amounts read zero, but the last card shows a dash. The
    // amounts hold a no-break space before the euro sign, so a plain space would not compare
    // equal.
    EXPECT_EQ(valeurs(t), (std::vector<QString>{u"0"_qs, u"0 %"_qs, u"0\u00A0€"_qs, u"0\u00A0€"_qs, u"0 %"_qs, u"—"_qs}));
    // The list's type is spelled out because the blocks have different classes: a bare braced list
    // of their pointers would have no common type to deduce.
    for (BlocAvecVide* b : std::initializer_list<BlocAvecVide*>{t->synthese(), t->parMois(), t->parStatut(), t->parMontant(),
                                                                 t->tauxTranche(), t->actes(), t->provenance()}) {
        EXPECT_TRUE(b->estVide());
        EXPECT_EQ(b->texteVide()->text(), u"Pas de données"_qs);
    }
}

// Five quotes are placed so that each period keeps a different set. After each click the cards
// must change while the synthesis and the sources stay as they were on opening.
TEST_F(TableauBordTest, LaPeriodeChangeLesIndicateursJamaisLaSyntheseNiLesProvenances) {
    const qint64 a = patient(*base, u"Année"_qs, u"Courante"_qs);
    devis(*base, a, {.rdv = dateLocale(2024, 10, 2), .montant = 300000, .accepte = 300000, .temps = 60,
                     .accord = dateLocale(2024, 10, 4)});
    devis(*base, a, {.rdv = dateLocale(2024, 2, 2), .montant = 100000, .accepte = 0});
    // Later today: outside the current year and month, which end now.
    devis(*base, a, {.rdv = dateLocale(2024, 10, 15, 18, 0), .montant = 50000});
    const qint64 b = patient(*base, u"Année"_qs, u"Passée"_qs, std::nullopt, u"doctolib"_qs);
    devis(*base, b, {.rdv = dateLocale(2023, 5, 5), .montant = 200000, .accepte = 100000, .temps = 90,
                     .accord = dateLocale(2023, 5, 8)});
    // Without an appointment this quote belongs to no dated interval: it counts only when the
    // period has no bounds.
    devis(*base, b, {.rdv = std::nullopt, .montant = 80000});
    TableauBord* t = ouvrir();
    attendreLivraison(t);
    EXPECT_EQ(t->indicateurs()->valeur(0)->text(), u"5"_qs);
    // A copy, not a reference: it has to keep the opening values while the dashboard recomputes
    // its own.
    const DonneesSynthese synthese = t->synthese()->donnees();
    ASSERT_FALSE(synthese.vide);
    const auto provenance = t->provenance()->barres()->lignes();
    ASSERT_FALSE(provenance.empty());

    struct Attendu {
        Periode periode;
        QString nb, taux, accepte;
    };
    // The year keeps the quotes of 2 October and 2 February, one accepted of two, hence 50 %. The
    // month keeps the first alone. A custom period without dates equals the whole: two accepted of
    // the three answered gives 67 %, the two pending ones being left out, and 3,000 € plus 1,000 €
    // gives 4,000 €. The quote accepted for half its amount counts as accepted.
    for (const Attendu& c : {Attendu{Periode::anneeEnCours, u"2"_qs, u"50 %"_qs, u"3\u202F000\u00A0€"_qs},
                             Attendu{Periode::moisEnCours, u"1"_qs, u"100 %"_qs, u"3\u202F000\u00A0€"_qs},
                             Attendu{Periode::personnalise, u"5"_qs, u"67 %"_qs, u"4\u202F000\u00A0€"_qs},
                             Attendu{Periode::tout, u"5"_qs, u"67 %"_qs, u"4\u202F000\u00A0€"_qs}}) {
        QTest::mouseClick(t->filtre()->puce(c.periode), Qt::LeftButton);
        calcule(t);
        EXPECT_EQ(t->indicateurs()->valeur(0)->text(), c.nb) << nomDe(c.periode).toStdString();
        EXPECT_EQ(t->indicateurs()->valeur(1)->text(), c.taux) << nomDe(c.periode).toStdString();
        EXPECT_EQ(t->indicateurs()->valeur(3)->text(), c.accepte) << nomDe(c.periode).toStdString();
        EXPECT_EQ(t->synthese()->donnees().suite, synthese.suite);
        EXPECT_EQ(t->provenance()->barres()->lignes(), provenance);
    }
    // A custom start leaves out the quote without an appointment; an inverted range keeps nothing.
    t->filtre()->definirEtat({Periode::personnalise, QDate(2023, 1, 1), std::nullopt});
    t->reconstruire();
    calcule(t);
    // Four of the five: with no end date, the quote of later today is kept as well.
    EXPECT_EQ(t->indicateurs()->valeur(0)->text(), u"4"_qs);
    t->filtre()->definirEtat({Periode::personnalise, QDate(2024, 6, 1), QDate(2024, 1, 1)});
    t->reconstruire();
    calcule(t);
    EXPECT_EQ(valeurs(t), (std::vector<QString>{u"0"_qs, u"0 %"_qs, u"0\u00A0€"_qs, u"0\u00A0€"_qs, u"0 %"_qs, u"—"_qs}));
    EXPECT_TRUE(t->parMois()->estVide());
    EXPECT_FALSE(t->synthese()->estVide());
    EXPECT_FALSE(t->provenance()->estVide());
}

TEST_F(TableauBordTest, LaSyntheseSuitLHorlogeAChaqueConstruction) {
    const qint64 a = patient(*base, u"Horloge"_qs, u"Mobile"_qs);
    devis(*base, a, {.rdv = dateLocale(2023, 5, 5), .montant = 200000, .accepte = 200000, .temps = 90,
                     .accord = dateLocale(2023, 5, 8)});
    devis(*base, a, {.rdv = dateLocale(2024, 3, 2), .montant = 300000, .accepte = 300000, .temps = 60,
                     .accord = dateLocale(2024, 3, 4)});
    // The clock's lambda captures this variable by reference, so assigning to it moves the time of
    // the dashboard already open.
    QDateTime maintenant = kMaintenant;
    auto* t = mettre(new TableauBord(*base, false));
    t->definirHorloge([&maintenant] { return maintenant; });
    attendreLivraison(t);
    ASSERT_TRUE(t->synthese()->donnees().courante);
    // While the current year has quotes, the last point of suite carries its projected revenue. It
    // is taken at 15 October to be compared with the one at 20 December, for the same quotes.
    const qint64 projection = t->synthese()->donnees().suite.back().ca;
    // Later in the year the projection of 2024 is another; in the next year, 2024 is no longer current.
    struct Cas {
        QDateTime maintenant;
        bool courante;
    };
    for (const Cas& c : {Cas{dateLocale(2024, 12, 20, 10), true}, Cas{dateLocale(2025, 1, 20, 10), false}}) {
        maintenant = c.maintenant;
        // Moving the clock alone recomputes nothing; the change of period triggers the rebuild
        // that reads it.
        QTest::mouseClick(t->filtre()->puce(Periode::anneeEnCours), Qt::LeftButton);
        calcule(t);
        const DonneesSynthese& d = t->synthese()->donnees();
        EXPECT_EQ(d.courante, c.courante) << c.maintenant.toString(Qt::ISODate).toStdString();
        // Three series for the years, and three more when the current year is projected.
        EXPECT_EQ(d.series.size(), c.courante ? 6u : 3u);
        if (c.courante) {
            EXPECT_NE(d.suite.back().ca, projection);
        }
        // Back to the whole period, so that the click of the next turn is again a change.
        QTest::mouseClick(t->filtre()->puce(Periode::tout), Qt::LeftButton);
        calcule(t);
    }
}

TEST_F(TableauBordTest, UneEcritureLivreEtReconstruitMemeCache) {
    const qint64 a = patient(*base, u"Dupont"_qs, u"Marie"_qs);
    devis(*base, a, {.rdv = dateLocale(2024, 3, 1), .montant = 100000});
    TableauBord* t = ouvrir();
    attendreLivraison(t);
    EXPECT_EQ(t->indicateurs()->valeur(0)->text(), u"1"_qs);
    // The second quote is written while the screen is hidden: it must be delivered and computed
    // all the same, without waiting for the screen to be shown.
    t->hide();
    // Read before the write; read after it, the count could already include the new delivery and
    // the wait would then expect one too many.
    const int avant = t->livraisons();
    devis(*base, a, {.rdv = dateLocale(2024, 4, 1), .montant = 100000, .accepte = 100000});
    attendreLivraison(t, avant + 1);
    EXPECT_EQ(t->indicateurs()->valeur(0)->text(), u"2"_qs);
    EXPECT_EQ(t->stats().nbAcceptes, 1);
    // One section per status present: the pending quote and the accepted one.
    EXPECT_EQ(t->parStatut()->anneau()->sections().size(), 2u);
}

TEST_F(TableauBordTest, GraphiqueDesMoisLargeEtCommenceADroite) {
    genererCabinet(*base);
    TableauBord* t = ouvrir();
    attendreLivraison(t);
    const int mois = int(t->stats().parMois.size());
    // Enough months to make the chart wider than its viewport, without which the scrolling checks
    // below would mean nothing.
    ASSERT_GT(mois, 40);
    BlocParMois* m = t->parMois();
    EXPECT_EQ(m->barres()->width(), largeurGraphMois(mois));
    QScrollBar* barre = m->defilement()->horizontalScrollBar();
    EXPECT_GT(barre->maximum(), 0);
    // The scroll bar starts at its far end, on the latest months.
    EXPECT_EQ(barre->value(), barre->maximum());
    // The fixed axis lines up with the bars: same height, same scale.
    EXPECT_EQ(m->axe()->height(), m->barres()->height());
    EXPECT_EQ(m->axe()->zoneTrace().top(), m->barres()->zoneTrace().top());
    EXPECT_EQ(m->axe()->zoneTrace().bottom(), m->barres()->zoneTrace().bottom());
    // 48 wide, or wider when its labels need the room.
    EXPECT_EQ(m->axe()->width(), std::max(48, m->axe()->largeurGauche() + 4));
    // The synthesis's tooltip at the current year reads the projection.
    GraphiqueLignes* g = t->synthese()->graphique();
    const DonneesSynthese& d = t->synthese()->donnees();
    ASSERT_TRUE(d.courante);
    // The last index of suite is the current year, whose first tooltip line must be the projected
    // amount.
    g->toucher(g->position(double(d.suite.size() - 1), 100));
    ASSERT_FALSE(g->infobulle().empty());
    EXPECT_EQ(g->infobulle()[0].texte, formaterCentimesEntier(d.suite.back().ca));
}

TEST_F(TableauBordTest, SesDeuxLecturesEchoueesGardentLesChiffresEtReessayerLesRelit) {
    devis(*base, patient(*base, u"Dupont"_qs, u"Marie"_qs), {.rdv = dateLocale(2024, 3, 1), .montant = 100000});
    TableauBord* t = ouvrir();
    attendreLivraison(t);
    ASSERT_FALSE(t->provenance()->estVide());
    // The first condition describes the figures kept during the failure, the second those after
    // the retry. The table is emptied in between so that the two differ: figures merely left on
    // screen could not pass for figures read again.
    test_vues::verifierEchecLecture(
        *base, t, "table_patients",
        [&] { return t->indicateurs()->valeur(0)->text() == u"1"_qs && !t->provenance()->estVide(); },
        "DELETE FROM " + test_vues::tableCachee("table_patients"),
        [&] { return !t->calculEnCours() && t->indicateurs()->valeur(0)->text() == u"0"_qs && t->provenance()->estVide(); });
}

TEST_F(TableauBordTest, VueDesProvenancesSeule) {
    TableauBord* t = ouvrir(true);
    EXPECT_EQ(t->titre(), catalogueActif().catalogue().graphParProvenance());
    // In this mode the period row and the cards don't exist, so the helper valeurs can't be used
    // here.
    EXPECT_EQ(t->filtre(), nullptr);
    EXPECT_EQ(t->indicateurs(), nullptr);
    EXPECT_TRUE(t->provenance()->estVide());
    patient(*base, u"Sans"_qs, u"Devis"_qs, std::nullopt, u"recommandation"_qs);
    // A source absent from the generator's list still gets its own section in the ring.
    patient(*base, u"Autre"_qs, u"Source"_qs, std::nullopt, u"inconnue"_qs);
    // Each patient is a write of its own: the ring is not empty from the first one's delivery on.
    ASSERT_TRUE(test::attendre([&] { return t->provenance()->anneau()->sections().size() == 2u && !t->calculEnCours(); }));
    // Once the remaining events are handled the count is checked again, to show that two sections
    // is the settled state and not a passing one.
    calmer();
    EXPECT_EQ(t->provenance()->anneau()->sections().size(), 2u);
    // Patients without accepted revenue: the ring stays, the bars half says "No data".
    EXPECT_TRUE(t->provenance()->blocBarres()->estVide());
    EXPECT_EQ(t->provenance()->legende()->entrees().size(), 2u);
    // Filling the screen under the title with a margin of 24.
    const QRect zone(t->provenance()->mapTo(t, QPoint(0, 0)), t->provenance()->size());
    EXPECT_EQ(zone.left(), 24);
    // QRect::right() is the last column inside the rectangle, one less than left plus width, hence
    // the extra 1; the same holds for bottom() below.
    EXPECT_EQ(t->width() - zone.right() - 1, 24);
    EXPECT_EQ(t->height() - zone.bottom() - 1, 24);
}

TEST_F(TableauBordTest, ChangerDeLangueRetraduitToutEnGardantLaPeriode) {
    const qint64 a = patient(*base, u"Dupont"_qs, u"Marie"_qs);
    devis(*base, a, {.rdv = dateLocale(2024, 3, 1), .montant = 100000, .accepte = 100000});
    TableauBord* t = ouvrir();
    attendreLivraison(t);
    // A period other than the opening one is chosen first, so that a language change that rebuilt
    // the row from scratch would be noticed.
    QTest::mouseClick(t->filtre()->puce(Periode::anneeEnCours), Qt::LeftButton);
    langue("en");
    calcule(t);
    EXPECT_EQ(t->titre(), u"Dashboard"_qs);
    EXPECT_EQ(t->filtre()->puce(Periode::tout)->text(), u"All time"_qs);
    EXPECT_EQ(t->filtre()->etat().periode, Periode::anneeEnCours);
    EXPECT_EQ(t->indicateurs()->libelle(0)->text(), u"Number of quotes"_qs);
    EXPECT_EQ(t->parStatut()->legende()->entrees()[0].libelle, u"Pending"_qs);
    const auto cartes = t->findChildren<CarteGraphique*>();
    ASSERT_FALSE(cartes.isEmpty());
    EXPECT_EQ(cartes[0]->titre()->text(), u"Revenue, profitability and conversion rate"_qs);
}

TEST_F(TableauBordTest, LaRacineMontreLeTableauDeBord) {
    // The factory returns a plain QWidget, so the cast is what proves which screen was built.
    std::unique_ptr<QWidget> ecran(creerEcranSection(Section::tableauBord, *base));
    auto* t = qobject_cast<TableauBord*>(ecran.get());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->provenanceSeule());
    std::unique_ptr<QWidget> seule(creerVueProvenanceSeule(*base));
    ASSERT_NE(qobject_cast<TableauBord*>(seule.get()), nullptr);
    EXPECT_TRUE(qobject_cast<TableauBord*>(seule.get())->provenanceSeule());
}

// --- Pictures and layout -------------------------------------------------------------------------

struct CasCapture {
    std::string nom;
    const char* langue;
    QSize taille;
};

class TableauBordCaptures : public EnvironnementListes, public ::testing::WithParamInterface<CasCapture> {};

// The layout check of every screen, and the texts that the dashboard cuts to a number of lines.
void verifierSansCoupe(QWidget* racine, const std::string& ou) {
    // The whole window is checked, not just the widget passed in.
    const QStringList problemes = mise_en_page::problemes(racine->window());
    EXPECT_TRUE(problemes.isEmpty()) << ou << ":\n  " << problemes.join(QLatin1String("\n  ")).toStdString();
    for (TexteCoupe* t : racine->findChildren<TexteCoupe*>())
        if (t->isVisible()) { EXPECT_FALSE(t->estCoupe()) << ou << ": " << t->text().toStdString(); }
}

// Compares each pair of cards once. Positions are brought into the coordinates of repere, which
// must be an ancestor of the cards, since cards in different containers have unrelated local
// positions. Cards that merely touch pass: one covering columns 0 to 99 doesn't intersect one
// starting at 100.
void verifierSansChevauchement(const QList<QWidget*>& cartes, QWidget* repere, const std::string& ou) {
    for (int i = 0; i < cartes.size(); ++i)
        for (int j = i + 1; j < cartes.size(); ++j) {
            const QRect a(cartes[i]->mapTo(repere, QPoint()), cartes[i]->size());
            const QRect b(cartes[j]->mapTo(repere, QPoint()), cartes[j]->size());
            EXPECT_FALSE(a.intersects(b)) << ou << ": cards " << i << " and " << j;
        }
}

TEST_P(TableauBordCaptures, CinqLanguesDeuxTailles) {
    const CasCapture& c = GetParam();
    langue(c.langue);
    genererCabinet(*base);
    fenetre = std::make_unique<Fenetre>(c.taille);
    auto* t = mettre(new TableauBord(*base, false));
    t->definirHorloge([] { return kMaintenant; });
    // Quotes and patients are read separately, so a first delivery doesn't mean that the sources
    // have arrived; both are awaited, then the computation.
    ASSERT_TRUE(test::attendre([&] { return t->livraisons() > 0 && !t->provenance()->estVide() && !t->calculEnCours(); }));
    test::traiterEnAttente();
    // Animations are brought to their end, otherwise a picture could catch bars or curves halfway.
    for (GraphiqueAnime* g : t->findChildren<GraphiqueAnime*>()) g->terminerAnimation();
    const std::string ou = c.nom;
    EXPECT_FALSE(t->synthese()->estVide());
    EXPECT_FALSE(t->parMois()->estVide());
    EXPECT_FALSE(t->actes()->estVide());
    EXPECT_FALSE(t->provenance()->blocBarres()->estVide());
    verifierSansCoupe(t, ou);
    QList<QWidget*> cartes;
    for (QFrame* f : t->findChildren<QFrame*>(QStringLiteral("carteGraphique"))) cartes << f;
    for (QFrame* f : t->findChildren<QFrame*>(QStringLiteral("carteIndicateur"))) cartes << f;
    // Seven chart cards and six indicator cards. The cards are found by object name, so a renamed
    // one would otherwise drop out of the overlap check unnoticed.
    EXPECT_EQ(cartes.size(), 7 + 6);
    verifierSansChevauchement(cartes, t, ou);
    const QString code = QLatin1String(c.langue);
    mise_en_page::capturer(&fenetre->fenetre, QStringLiteral("tableau_bord"), code);
    // The whole scrolling content too, to look at every card at once.
    EXPECT_EQ(peinture::enregistrer(t->defilement()->widget(), QStringLiteral("%1/tableau_bord_entier_%2_%3.png")
                                                                   .arg(mise_en_page::dossierCaptures(), code)
                                                                   .arg(c.taille.width())),
              QStringList());

    // Custom period: the row shows its date buttons.
    t->filtre()->definirEtat({Periode::personnalise, QDate(2023, 1, 1), QDate(2024, 6, 30)});
    // The state was set directly on the row, not by a click, so the rebuild is asked for
    // explicitly.
    t->reconstruire();
    test::traiterEnAttente();
    ASSERT_TRUE(test::attendre([&] { return !t->calculEnCours(); }));
    verifierSansCoupe(t->filtre(), ou + " custom");
    mise_en_page::capturer(&fenetre->fenetre, QStringLiteral("tableau_bord_perso"), code);

    // The full dashboard is dropped first, leaving the window to the sources view alone.
    ecrans.clear();
    auto* seule = mettre(new TableauBord(*base, true));
    ASSERT_TRUE(test::attendre([&] { return !seule->provenance()->estVide(); }));
    test::traiterEnAttente();
    verifierSansCoupe(seule, ou + " provenance");
    mise_en_page::capturer(&fenetre->fenetre, QStringLiteral("provenance"), code);
}

// Five languages by two sizes give ten cases, named like "fr_1440". The language pointers refer to
// string literals, so they stay valid for the whole run.
std::vector<CasCapture> casCaptures() {
    std::vector<CasCapture> cas;
    for (const char* l : {"fr", "en", "es", "it", "pt"})
        for (QSize t : {QSize(1440, 900), QSize(1280, 720)})
            cas.push_back({std::string(l) + "_" + std::to_string(t.width()), l, t});
    return cas;
}
INSTANTIATE_TEST_SUITE_P(Langues, TableauBordCaptures, ::testing::ValuesIn(casCaptures()), test_vues::ParNom{});

}  // namespace
