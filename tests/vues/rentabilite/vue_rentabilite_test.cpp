// The profitability screen with real widgets over a real practice file and the settings store.
#include "vues/analyses_outils_test.h"

#include "services/reglages.h"
#include "vues/kit/filtre_periode.h"
#include "vues/kit/ecran_liste.h"
#include "vues/echec_lecture_outils.h"
#include "vues/kit/table_chiffres.h"
#include "vues/rentabilite/vue_rentabilite.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using namespace test_analyses;

// Puts the real screen over a real database and reads the results back from its table models. The
// figures are computed in the background, so a test must wait after each change before it reads a
// cell.
class VueRentabiliteTest : public test_listes::EnvironnementListes {
protected:
    void SetUp() override {
        EnvironnementListes::SetUp();
        chargerReglages();
    }
    // The clock is fixed before the wait, so that "this year" and "this month" do not depend on
    // the day the test runs. The date is captured by value because the view keeps the clock after
    // this call. Both conditions are needed: the content may already be up while the tables are
    // still being computed.
    VueRentabilite* ouvrir(QDateTime quand = maintenant()) {
        auto* v = mettre(new VueRentabilite(*base));
        v->definirHorloge([quand] { return quand; });
        EXPECT_TRUE(test::attendre([&] { return v->cadre()->etat() == CadreEcranListe::Etat::contenu && !v->calculEnCours(); }));
        return v;
    }
    // The tables are computed off the interface thread: until the last ones asked for are shown.
    static void calcule(VueRentabilite* v) { ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours(); })); }
    // Null for a missing card and also for a card that shows a message instead of figures, so a
    // null result alone does not tell the two apart.
    static TableChiffres* table(QWidget* carte) { return carte ? carte->findChild<TableChiffres*>() : nullptr; }
    // The cells of one column as displayed, from top to bottom, including any " *" of a
    // highlighted value. The table must not be null.
    static QStringList colonne(TableChiffres* t, int c) {
        QStringList l;
        for (int r = 0; r < t->modele()->rowCount(); ++r) l << t->modele()->index(r, c).data().toString();
        return l;
    }
};

TEST_F(VueRentabiliteTest, SansDevisRentableLesTranchesRestentEtLesAutresDisentPasDeDonnees) {
    // The only quote has no value where the other tests give a second amount, and that keeps it
    // out of every profitability figure.
    ecrireDevis(*base, attendreFutur(base->creerPatient("A", "B", std::nullopt, std::nullopt)),
                {QDate(2024, 3, 1), 1000, std::nullopt, 0, 30, {QStringLiteral("Couronne")}});
    VueRentabilite* v = ouvrir();
    TableChiffres* tranches = table(v->carte(TableauRenta::montant));
    ASSERT_TRUE(tranches);
    // The amount bands are fixed, so all four rows remain, with a count of 0 and dashes in the
    // columns after it.
    EXPECT_EQ(colonne(tranches, 1), QStringList(4, QStringLiteral("0")));
    for (int c = 2; c < kColonnesRenta; ++c) EXPECT_EQ(colonne(tranches, c), QStringList(4, QStringLiteral("-")));
    // Rows without quotes have no values to compare, so four equal zeros do not give a highest or
    // a lowest.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < kColonnesRenta; ++c)
            EXPECT_EQ(tranches->modele()->index(r, c).data(ModeleTableChiffres::RoleMarque).toInt(), int(Marque::aucune));
    // These tables get their rows from the quotes themselves. With none, the card stays but holds
    // a label in place of the table.
    for (TableauRenta t : {TableauRenta::acte, TableauRenta::age, TableauRenta::tempsActe, TableauRenta::mois}) {
        ASSERT_TRUE(v->carte(t));
        EXPECT_FALSE(table(v->carte(t)));
        EXPECT_TRUE(v->carte(t)->findChild<QLabel*>(QStringLiteral("graphVide")));
    }
    // The best months need at least one complete year, so this card has its own message.
    EXPECT_TRUE(v->carte(TableauRenta::analyseMois)->findChild<QLabel*>(QStringLiteral("rentaPasAssezAnnees")));
}

TEST_F(VueRentabiliteTest, TablesDuCabinetAvecLeursExtremes) {
    remplirCabinet(*base);
    VueRentabilite* v = ouvrir();
    // Acts by margin per hour: the undated quote counts under "All time".
    TableChiffres* actes = table(v->carte(TableauRenta::acte));
    ASSERT_TRUE(actes);
    EXPECT_EQ(colonne(actes, 0), (QStringList{"Implant", "Couronne", "Facette", "Détartrage"}));
    // Time per act, most minutes first.
    EXPECT_EQ(colonne(table(v->carte(TableauRenta::tempsActe)), 0).first(), QStringLiteral("Couronne"));
    // Best months: one complete year from April 2023 (the first quote is on 14 March).
    QWidget* meilleurs = v->carte(TableauRenta::analyseMois);
    // March 2023 is incomplete because the quotes start on the 14th, so the window opens on 1
    // April and closes twelve months later, on 31 March 2024.
    EXPECT_EQ(meilleurs->findChild<QLabel*>(QStringLiteral("fenetreMois"))->text(),
              catalogueActif().catalogue().rentaPeriodeDu(QStringLiteral("01/04/2023"), QStringLiteral("31/03/2024")));
    TableChiffres* mois = table(meilleurs);
    // There is a row for each calendar month, even an idle one, so row 4 is May, row 7 August and
    // row 11 December. Column 1 is the total and column 2 the average.
    ASSERT_EQ(mois->modele()->rowCount(), 12);
    const AppLocalizations& l = catalogueActif().catalogue();
    // December 2023 earned most, May 2023 least; August had no profitable quote.
    EXPECT_EQ(mois->modele()->index(11, 1).data(ModeleTableChiffres::RoleMarque).toInt(), int(Marque::hautLocal));
    EXPECT_EQ(mois->modele()->index(11, 1).data(Qt::ToolTipRole).toString(), l.rentaTipCumulHaut());
    EXPECT_EQ(mois->modele()->index(4, 2).data(Qt::ToolTipRole).toString(), l.rentaTipMoyenneBas());
    EXPECT_EQ(mois->modele()->index(7, 1).data().toString(), QStringLiteral("-"));
    EXPECT_EQ(mois->modele()->index(7, 2).data(Qt::ToolTipRole).toString(), l.rentaMoisSansActivite());
    // The star belongs to highlighted values only; an idle month has a tooltip but no star.
    EXPECT_FALSE(mois->modele()->index(7, 2).data().toString().endsWith(QStringLiteral(" *")));
    // The patient without birth date comes last, under the unknown age.
    EXPECT_EQ(colonne(table(v->carte(TableauRenta::age)), 0).last(), catalogueActif().catalogue().ageInconnu());
}

TEST_F(VueRentabiliteTest, AnneeEnCoursOuverteLesAutresFermeesEtLeurEtatSurvitALaLivraison) {
    remplirCabinet(*base);
    VueRentabilite* v = ouvrir();
    QList<AnneePliante*> annees = v->anneesPliantes();
    // The years come newest first, and only the current one starts open.
    ASSERT_EQ(annees.size(), 2);
    EXPECT_EQ(annees[0]->annee(), 2024);
    EXPECT_TRUE(annees[0]->ouvert());
    EXPECT_FALSE(annees[1]->ouvert());
    EXPECT_TRUE(v->carte(TableauRenta::mois)->findChild<QLabel*>(QStringLiteral("rentaMoisAstuce")));
    // Opens 2023 by hand, against its starting state, so that finding it open after the delivery
    // proves the state was kept.
    QTest::mouseClick(annees[1]->ligneTitre(), Qt::LeftButton);
    EXPECT_TRUE(annees[1]->ouvert());
    EXPECT_TRUE(annees[1]->contenu()->isVisible());
    // Nothing asks the view to refresh: writing the quote must be enough to bring new figures.
    ecrireDevis(*base, attendreFutur(base->creerPatient("N", "P", std::nullopt, std::nullopt)),
                {QDate(2024, 6, 19), 1000, 1000, 0, 10, {QStringLiteral("Couronne")}});
    // June 2024 now holds two profitable quotes.
    EXPECT_TRUE(test::attendre([&] {
        // The fold-outs are looked up again on each try, since a delivery may replace them. The
        // count is compared by its beginning because a highlighted cell reads "2 *".
        TableChiffres* t = v->anneesPliantes().isEmpty() ? nullptr : table(v->anneesPliantes().first());
        return t && t->modele()->index(0, 1).data().toString().startsWith(QStringLiteral("2"));
    }, 20000));
    annees = v->anneesPliantes();
    EXPECT_TRUE(annees[0]->ouvert());
    EXPECT_TRUE(annees[1]->ouvert());
    // The yearly tables: a value that is an all-years extreme is highlighted with " *".
    TableChiffres* t2023 = table(annees[1]);
    // Without this flag the test would pass even if no cell were highlighted, as the checks inside
    // the loop would never run.
    bool surligne = false;
    for (int r = 0; r < t2023->modele()->rowCount(); ++r)
        for (int c = 1; c < kColonnesRenta; ++c) {
            const QModelIndex i = t2023->modele()->index(r, c);
            if (estSurligne(Marque(i.data(ModeleTableChiffres::RoleMarque).toInt()))) {
                surligne = true;
                EXPECT_TRUE(i.data().toString().endsWith(QStringLiteral(" *")));
                EXPECT_TRUE(i.data(Qt::ToolTipRole).toString().contains(catalogueActif().catalogue().tipToutesAnnees()));
            }
        }
    EXPECT_TRUE(surligne);
}

// A delivery that leaves the same cards puts its figures into the widgets in place; new years or
// a change of the shown tables lay the cards out again, the fold-outs as they were.
TEST_F(VueRentabiliteTest, LesChiffresNeufsVontDansLesTablesEnPlaceEtUneNouvelleFormeReconstruit) {
    remplirCabinet(*base);
    VueRentabilite* v = ouvrir();
    // Adds up the count column. A cell that is not a plain number, such as a dash, adds zero.
    const auto somme = [](TableChiffres* t) {
        qint64 n = 0;
        for (const QString& s : colonne(t, 1)) n += s.toLongLong();
        return n;
    };
    TableChiffres* tranches = table(v->carte(TableauRenta::montant));
    TableChiffres* actes = table(v->carte(TableauRenta::acte));
    TableChiffres* meilleurs = table(v->carte(TableauRenta::analyseMois));
    ASSERT_TRUE(tranches && actes && meilleurs);
    EXPECT_EQ(somme(tranches), 13);
    // Kept to show below that the table grows with its new row instead of hiding it behind a
    // scroll bar.
    const int hauteurActes = actes->height();
    QList<AnneePliante*> annees = v->anneesPliantes();
    ASSERT_EQ(annees.size(), 2);
    // 2023 starts closed, so having it open shows whether the new figures and the later layouts
    // keep the user's choice.
    QTest::mouseClick(annees[1]->ligneTitre(), Qt::LeftButton);
    TableChiffres* t2024 = table(annees[0]);
    TableChiffres* t2023 = table(annees[1]);
    ASSERT_TRUE(t2024 && t2023);
    const QString cumulDecembre = meilleurs->modele()->index(11, 1).data().toString();

    // December 2023 gains a quote with a new act: one more row in the acts table.
    const qint64 p = attendreFutur(base->creerPatient("N", "P", std::nullopt, std::nullopt));
    ecrireDevis(*base, p, {QDate(2023, 12, 5), 500000, 500000, 0, 60, {QStringLiteral("Inlay")}});
    // The end of the computation is not enough, as it may also be true before the new one has
    // begun. The total going from 13 to 14 proves that the new quote has arrived.
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours() && somme(table(v->carte(TableauRenta::montant))) == 14; }, 20000));
    // The same pointers as before mean that the widgets were kept and only their contents changed.
    EXPECT_EQ(table(v->carte(TableauRenta::montant)), tranches);
    EXPECT_EQ(table(v->carte(TableauRenta::acte)), actes);
    EXPECT_EQ(colonne(actes, 0).first(), QStringLiteral("Inlay"));
    // The four acts of the practice and the new one, which comes first because the table is sorted
    // by margin per hour.
    EXPECT_EQ(actes->modele()->rowCount(), 5);
    EXPECT_GT(actes->height(), hauteurActes);
    EXPECT_EQ(table(v->carte(TableauRenta::analyseMois)), meilleurs);
    EXPECT_NE(meilleurs->modele()->index(11, 1).data().toString(), cumulDecembre);
    EXPECT_EQ(v->anneesPliantes(), annees);
    EXPECT_TRUE(annees[0]->ouvert());
    EXPECT_TRUE(annees[1]->ouvert());
    EXPECT_EQ(table(annees[1]), t2023);
    // December is now the first row of 2023 with two quotes; the count may be followed by a star,
    // hence the test on its beginning.
    EXPECT_EQ(colonne(t2023, 0).first(), nomMois(12, catalogueActif().langue()));
    EXPECT_TRUE(colonne(t2023, 1).first().startsWith(QStringLiteral("2")));

    // A quote in 2022: a third year, closed, the others as they were.
    ecrireDevis(*base, p, {QDate(2022, 11, 5), 100000, 100000, 0, 60, {QStringLiteral("Couronne")}});
    // A third year changes the set of cards, so the cards are laid out again and the fold-outs
    // have to be fetched anew.
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours() && v->anneesPliantes().size() == 3; }, 20000));
    annees = v->anneesPliantes();
    EXPECT_EQ(annees[2]->annee(), 2022);
    EXPECT_TRUE(annees[0]->ouvert());
    EXPECT_TRUE(annees[1]->ouvert());
    // A year seen for the first time starts closed unless it is the current one, while the two
    // others get back the state they had.
    EXPECT_FALSE(annees[2]->ouvert());
    EXPECT_EQ(somme(table(v->carte(TableauRenta::montant))), 15);

    // Hiding a table lays out the others again, with the same figures.
    tranches = table(v->carte(TableauRenta::montant));
    reglages().definirTableauRentaVisible(TableauRenta::acte, false);
    // The card disappears within the call that changes the setting, so no wait is needed here.
    EXPECT_FALSE(v->carte(TableauRenta::acte));
    ASSERT_TRUE(table(v->carte(TableauRenta::montant)));
    EXPECT_NE(table(v->carte(TableauRenta::montant)), tranches);
    EXPECT_EQ(somme(table(v->carte(TableauRenta::montant))), 15);
    EXPECT_TRUE(v->anneesPliantes()[1]->ouvert());
}

// The first condition says what must stay on screen while the read fails: the acts table with its
// old figures. The delete then empties the data, so the last condition, an acts card without a
// table, can come true only if the retry really reads again.
TEST_F(VueRentabiliteTest, UneLectureEchoueeGardeLesTablesEtReessayerRelit) {
    remplirCabinet(*base);
    VueRentabilite* v = ouvrir();
    test_vues::verifierEchecLecture(
        *base, v, "table_devis", [&] { return table(v->carte(TableauRenta::acte)) != nullptr; },
        "DELETE FROM " + test_vues::tableCachee("table_devis"),
        [&] { return !v->calculEnCours() && v->carte(TableauRenta::acte) && !table(v->carte(TableauRenta::acte)); });
}

TEST_F(VueRentabiliteTest, DecocherUnTableauLeMasqueEtLeChoixEstEnregistre) {
    remplirCabinet(*base);
    VueRentabilite* v = ouvrir();
    QCheckBox* c = v->caseTableau(TableauRenta::acte);
    EXPECT_TRUE(c->isChecked());
    // The click lands near the left edge, at mid-height, where the box is drawn; the one further
    // down lands at the right end of the label. Both must toggle, so the whole width of the
    // control reacts.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    EXPECT_FALSE(c->isChecked());
    EXPECT_FALSE(v->carte(TableauRenta::acte));
    // The settings keep the hidden tables, not the shown ones, so unchecking adds an entry to the
    // list.
    EXPECT_EQ(reglages().tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::acte});
    // Saved in the store: a new load brings it back.
    EXPECT_TRUE(test::attendre([&] { return mt.preferences.valeurs.value(cles_preferences::kTableauxRentaMasques).toStringList() == QStringList{"acte"}; }));
    // A click on the label toggles it back.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() - 4, c->height() / 2));
    EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(v->carte(TableauRenta::acte));
}

TEST_F(VueRentabiliteTest, PeriodeBorneeSansLesDevisNonDatesEtMoisEnCoursSansAnneeComplete) {
    remplirCabinet(*base);
    VueRentabilite* v = ouvrir();
    // Looks the table up on each call, because a change of period may lay the cards out again.
    const auto nbDevis = [&] {
        qint64 n = 0;
        for (const QString& s : colonne(table(v->carte(TableauRenta::montant)), 1)) n += s.toLongLong();
        return n;
    };
    FiltrePeriode* filtre = v->filtrePeriode();
    EXPECT_EQ(nbDevis(), 13);  // accepted or partial with minutes, the undated one included
    QTest::mouseClick(filtre->puce(Periode::anneeEnCours), Qt::LeftButton);
    // This wait ends at once if nothing is being computed, so it relies on the click having
    // started the computation before it returned.
    calcule(v);
    EXPECT_EQ(nbDevis(), 7);
    QTest::mouseClick(filtre->puce(Periode::moisEnCours), Qt::LeftButton);
    calcule(v);
    EXPECT_EQ(nbDevis(), 1);
    // A period of one month holds no complete year, so the best months fall back to their message,
    // and the hint above the yearly tables is gone too.
    EXPECT_TRUE(v->carte(TableauRenta::analyseMois)->findChild<QLabel*>(QStringLiteral("rentaPasAssezAnnees")));
    EXPECT_FALSE(v->carte(TableauRenta::mois)->findChild<QLabel*>(QStringLiteral("rentaMoisAstuce")));
    QTest::mouseClick(filtre->puce(Periode::personnalise), Qt::LeftButton);
    calcule(v);
    // Choosing a custom period without giving a start or an end limits nothing: all 13 quotes are
    // back, the undated one included.
    EXPECT_EQ(nbDevis(), 13);
    // A custom start: the quotes from that day on, none without an appointment date.
    filtre->definirEtat(definirDebutPeriode(filtre->etat(), QDate(2024, 3, 1)));
    // The state was set on the filter directly, without a click, so the view is told to rebuild
    // before the wait.
    v->reconstruire();
    calcule(v);
    EXPECT_EQ(nbDevis(), 5);
}

// Only a label that had to be cut gets a tooltip, with its full text; for a short one the model
// returns no tooltip at all, not an empty string.
TEST_F(VueRentabiliteTest, UnLongLibelleDActeEstCoupeAvecSonInfobulle) {
    const QString long_ = QStringLiteral("Reconstitution corono-radiculaire avec inlay-core céramique");
    const qint64 p = attendreFutur(base->creerPatient("A", "B", std::nullopt, std::nullopt));
    ecrireDevis(*base, p, {QDate(2024, 3, 1), 1000, 1000, 0, 30, {long_}});
    ecrireDevis(*base, p, {QDate(2024, 3, 2), 1000, 1000, 0, 30, {QStringLiteral("Court")}});
    VueRentabilite* v = ouvrir();
    TableChiffres* actes = table(v->carte(TableauRenta::acte));
    ASSERT_TRUE(actes);
    // Both acts have the same figures, so the rows are told apart by their label and no order is
    // assumed.
    for (int r = 0; r < 2; ++r) {
        const QModelIndex i = actes->modele()->index(r, 0);
        if (i.data().toString() == long_) EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), long_);
        else EXPECT_FALSE(i.data(Qt::ToolTipRole).isValid());
    }
}

}  // namespace
