// The quote list on a real database: its states before and after the first delivery, the two
// presets, the controls (search, status, amounts, date bounds with their long press, header taps,
// reset), a row's tap and menu, the live update, the export hook and its pictures.
#include "vues/echec_lecture_outils.h"
#include "vues/ecritures_tirees.h"
#include "vues/listes_outils_test.h"

#include "services/format.h"
#include "vues/kit/champs.h"
#include "vues/devis/liste_devis.h"
#include "vues/kit/ecran_liste.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <algorithm>
#include <tuple>

namespace {

using namespace test_listes;

// The fixed "now" of the tests. Lefèvre's appointment on 8 March at 10:00 falls exactly seven days
// before it, so moving this value changes which quotes the follow-up preset shows and which day
// the date picker opens on.
const QDateTime kMaintenant = dateLocale(2024, 3, 15, 10, 0, 0);

// Each test gets a new instance of this fixture, so the clock and the recorded openings start
// afresh. A test usually fills the base, opens a list, then acts on its widgets and reads back the
// rows shown.
class ListeDevisTest : public EnvironnementListes {
protected:

    // The practice of most tests: four patients, six quotes.
    void remplir() {
        const qint64 dupont = patient(*base, u"Dupont"_qs, u"Jean"_qs);
        const qint64 lefevre = patient(*base, u"Lefèvre"_qs, u"Hélène"_qs);
        const qint64 martin = patient(*base, u"Martin"_qs, u"Paul"_qs);
        const qint64 durand = patient(*base, u"Durand"_qs, u"Zoé"_qs);
        // Amounts are in cents: 100000 is 1 000,00 €. Without an accepted amount the quote is
        // pending, and the line break in the comment is there to check that a cell shows it as a
        // space.
        devis(*base, dupont, {.rdv = dateLocale(2024, 3, 1, 9), .montant = 100000, .accepte = std::nullopt, .temps = 30, .commentaires = u"Rappeler\nen avril"_qs});
        devis(*base, lefevre, {.rdv = dateLocale(2024, 3, 8, 10), .montant = 80000, .accepte = std::nullopt, .temps = 45});
        // Pending with no appointment: it sorts last by date and stays out of the follow-up
        // preset.
        devis(*base, martin, {.rdv = std::nullopt, .montant = 50000});
        // Accepted in full: both amounts are 200000. The answer came 10 days after the
        // appointment.
        devis(*base, durand, {.rdv = dateLocale(2024, 2, 10), .montant = 200000, .accepte = 200000, .temps = 90, .accord = dateLocale(2024, 2, 20)});
        // An accepted amount of 0 means declined, which is not the same as no amount at all. The
        // tags in the comment must reach the cell as plain characters.
        devis(*base, durand, {.rdv = dateLocale(2024, 1, 5), .montant = 300000, .accepte = 0, .temps = 0, .accord = dateLocale(2024, 1, 6), .commentaires = u"<b>pas</b> de suite"_qs});
        // Partly accepted, 50000 of 150000, and answered the next day. In all, the six quotes add
        // up to 880000 cents and the accepted amounts to 250000, the figures the cards are checked
        // against.
        devis(*base, dupont, {.rdv = dateLocale(2024, 3, 14), .montant = 150000, .accepte = 50000, .temps = 60, .accord = dateLocale(2024, 3, 15)});
    }

    // Opens a list with its clock and its quote opening replaced, and by default returns only once
    // the first rows are delivered. Pass false for the last argument to look at the state before
    // that delivery.
    ListeDevis* ouvrir(PresetDevis preset, ListeDevis::Titre titre = {}, bool attendreLivraison = true) {
        auto* liste = new ListeDevis(*base, preset, std::move(titre));
        // The lambda reads the fixture's member at each call, so a test can move time forward
        // after the list is open.
        liste->definirHorloge([this] { return maintenant; });
        // Records the quote's id instead of opening an editor, so a tap can be checked through the
        // ids alone.
        liste->definirOuvertureDevis([this](QWidget*, BaseDeDonnees&, const Devis& d) { ouverts.push_back(d.id); });
        mettre(liste);
        if (attendreLivraison) {
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not
            // compile in a function that returns a pointer.
            EXPECT_TRUE(test::attendre([&] { return liste->livre(); }));
        }
        return liste;
    }

    // Family names in the order shown, duplicates included, so one comparison checks both the
    // filter and the sort.
    static std::vector<QString> patients(const ListeDevis& l) {
        std::vector<QString> noms;
        for (const LigneDevis& x : l.lignesAffichees()) noms.push_back(x.patient.nom);
        return noms;
    }
    // Goes through the model's display role, so it gives the formatted text of the cell and not
    // the stored value.
    static QString cellule(const ListeDevis& l, int ligne, int colonne) {
        return l.modele()->index(ligne, colonne).data().toString();
    }
    static void cliquerEntete(ListeDevis& l, int colonne) {
        QHeaderView* h = l.table()->horizontalHeader();
        // Aims 20 pixels inside the section's right edge: a section at x = 100 and 150 wide is
        // clicked at x = 230. The position is relative to the viewport, so it follows sideways
        // scrolling.
        const QPoint p(h->sectionViewportPosition(colonne) + h->sectionSize(colonne) - 20, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    }
    // Closes a line's menu and waits until it is gone (it deletes itself on close).
    static void fermerMenu(QMenu* menu) {
        // The QPointer turns null when the menu is destroyed, whereas the raw pointer would
        // dangle. Waiting for this also keeps a later findChild by the same name from returning
        // the old menu.
        QPointer<QMenu> m = menu;
        menu->close();
        EXPECT_TRUE(test::attendre([&] { return m.isNull(); }));
    }
    static void cliquerCellule(ListeDevis& l, int ligne, int colonne) {
        // visualRect is in viewport coordinates, which is why the click is sent to the viewport
        // and not to the table.
        const QRect r = l.table()->visualRect(l.modele()->index(ligne, colonne));
        QTest::mouseClick(l.table()->viewport(), Qt::LeftButton, {}, r.center() + QPoint(10, 0));
    }

    QDateTime maintenant = kMaintenant;
    std::vector<qint64> ouverts;
};

TEST_F(ListeDevisTest, IndicateurPuisLignesTrieesParRendezVousDecroissant) {
    remplir();
    // Does not wait for the delivery, so that the progress state and the empty rows can be seen
    // before the event loop runs.
    ListeDevis* liste = ouvrir(PresetDevis::tous, {}, false);
    EXPECT_EQ(liste->cadre()->etat(), CadreEcranListe::Etat::progression);
    EXPECT_TRUE(liste->lignesAffichees().isEmpty());
    ASSERT_TRUE(test::attendre([&] { return liste->livre(); }));
    EXPECT_EQ(liste->cadre()->etat(), CadreEcranListe::Etat::contenu);
    EXPECT_EQ(liste->titre(), u"Tous les devis"_qs);
    EXPECT_EQ(liste->libelleNombre()->text(), u"6 devis"_qs);
    // Latest appointment first, the undated quote last.
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Dupont"_qs, u"Lefèvre"_qs, u"Dupont"_qs, u"Durand"_qs,
                                                       u"Durand"_qs, u"Martin"_qs}));
    using C = ModeleListeDevis;
    // Row 0 is the quote of 14 March. Its amounts check the formatting: a narrow no-break space
    // between thousands and a no-break space before the euro sign.
    EXPECT_EQ(cellule(*liste, 0, C::patient), u"Dupont Jean"_qs);
    EXPECT_EQ(cellule(*liste, 0, C::dateRdv), u"14/03/2024"_qs);
    EXPECT_EQ(cellule(*liste, 0, C::montantDevis), u"1\u202F500,00\u00A0€"_qs);
    EXPECT_EQ(cellule(*liste, 0, C::temps), u"60 min"_qs);
    EXPECT_EQ(cellule(*liste, 0, C::montantAccepte), u"500,00\u00A0€"_qs);
    EXPECT_EQ(cellule(*liste, 0, C::dateAccord), u"15/03/2024"_qs);
    // Lefèvre's quote is pending: a missing accepted amount shows a dash, not 0,00 €.
    EXPECT_EQ(cellule(*liste, 1, C::montantAccepte), u"—"_qs);
    EXPECT_EQ(cellule(*liste, 2, C::commentaires), u"Rappeler en avril"_qs);
    // A time of 0 minutes shows a dash too, where row 0 shows "60 min".
    EXPECT_EQ(cellule(*liste, 4, C::temps), u"—"_qs);
    EXPECT_EQ(cellule(*liste, 4, C::commentaires), u"<b>pas</b> de suite"_qs);
    // A missing appointment leaves the cell empty, with no dash.
    EXPECT_EQ(cellule(*liste, 5, C::dateRdv), QString());
    EXPECT_FALSE(liste->libelleAucunResultat()->isVisible());

    const auto cartes = liste->cartes();
    ASSERT_EQ(cartes.size(), 6u);
    EXPECT_EQ(cartes[0].valeur, u"6"_qs);
    // 100000 + 80000 + 50000 + 200000 + 300000 + 150000 = 880000 cents. The pending quotes count
    // in this total.
    EXPECT_EQ(cartes[1].valeur, u"8\u202F800,00\u00A0€"_qs);
    // 200000 + 0 + 50000 = 250000 cents.
    EXPECT_EQ(cartes[2].valeur, u"2\u202F500,00\u00A0€"_qs);
    EXPECT_EQ(cartes[3].valeur, u"67 %"_qs);  // 2 of 3 answered
    EXPECT_EQ(cartes[4].valeur, u"28 %"_qs);  // 2 500 of 8 800
    // The median of the three delays: their mean would be 12 / 3 = 4.
    EXPECT_EQ(cartes[5].valeur, u"1"_qs);     // delays 10, 1, 1 days
}

TEST_F(ListeDevisTest, LivraisonVideLigneDuZeroEtStatistiquesANul) {
    // The base is left empty: a delivery with no rows still counts as delivered, otherwise the
    // wait in ouvrir would fail.
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    EXPECT_EQ(liste->libelleNombre()->text(), u"aucun devis"_qs);
    EXPECT_TRUE(liste->libelleAucunResultat()->isVisible());
    EXPECT_EQ(liste->libelleAucunResultat()->text(), u"Aucun résultat."_qs);
    // The header stays above the message.
    EXPECT_TRUE(liste->table()->horizontalHeader()->isVisible());
    EXPECT_EQ(liste->modele()->rowCount(), 0);
    std::vector<QString> valeurs;
    for (const auto& c : liste->cartes()) valeurs.push_back(c.valeur);
    // With nothing to divide by, the two rates show 0 %, while the delay, which has no value to
    // take, shows a dash.
    EXPECT_EQ(valeurs, (std::vector<QString>{u"0"_qs, u"0,00\u00A0€"_qs, u"0,00\u00A0€"_qs, u"0 %"_qs, u"0 %"_qs, u"—"_qs}));
}

TEST_F(ListeDevisTest, InstanceARelancerSansListeDeStatutsEtSeuilDeSeptJours) {
    remplir();
    // The title is given as a function of the catalogue, not as a text, so it can be worked out
    // again when the language changes.
    ListeDevis* liste = ouvrir(PresetDevis::aRelancer, [](const AppLocalizations& l) { return l.devisARelancer(); });
    EXPECT_EQ(liste->titre(), catalogueActif().catalogue().devisARelancer());
    // This preset fixes the status itself, so the status list is not created at all, rather than
    // created and hidden.
    EXPECT_EQ(liste->listeStatuts(), nullptr);
    EXPECT_EQ(liste->findChild<QWidget*>(u"champStatut"_qs), nullptr);
    // Lefèvre's appointment is exactly seven days old: not yet.
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Dupont"_qs}));
    // The clock is read again at each filtering: one second later, it is in.
    maintenant = kMaintenant.addSecs(1);
    // Changing the clock does not notify the list. Setting the search again, even to the same
    // empty text, runs the filter and so reads the new time.
    liste->definirRecherche(QString());
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Lefèvre"_qs, u"Dupont"_qs}));
    EXPECT_EQ(liste->libelleNombre()->text(), u"2 devis"_qs);
    // A bound set hides nothing more here; the undated pending quote never shows.
    liste->definirBorneFin(QDate(2024, 3, 5));
    // Lefèvre's 8 March is after the end bound of 5 March, Dupont's 1 March is before it.
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Dupont"_qs}));
}

TEST_F(ListeDevisTest, RechercheStatutEtMontantsDepuisLesChamps) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    // Matches "Lefèvre Hélène": the search ignores case and accents, and runs on from the family
    // name into the first name.
    QTest::keyClicks(liste->champRecherche(), u"lefevre h"_qs);
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Lefèvre"_qs}));
    EXPECT_EQ(liste->libelleNombre()->text(), u"1 devis"_qs);
    liste->champRecherche()->clear();
    EXPECT_EQ(liste->lignesAffichees().size(), 6);

    ASSERT_NE(liste->listeStatuts(), nullptr);
    QComboBox* statuts = liste->listeStatuts();
    // "Tous" at index 0, then the four statuses. The indexes used below depend on this order: 2 is
    // accepted, 4 is declined.
    ASSERT_EQ(statuts->count(), 5);
    EXPECT_EQ(statuts->itemText(0), u"Tous"_qs);
    EXPECT_EQ(statuts->itemText(2), catalogueActif().catalogue().statutAccepte());
    statuts->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to play that choice.
    emit statuts->activated(4);
    EXPECT_EQ(liste->filtres().statut, StatutDevis::refuse);
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Durand"_qs}));
    statuts->setCurrentIndex(0);
    emit statuts->activated(0);
    // "Tous" is held as no status, not as a status value of its own.
    EXPECT_EQ(liste->filtres().statut, std::nullopt);

    QTest::keyClicks(liste->champMontantMin()->edition(), u"1 000,00"_qs);
    // The text is read in euros, with its space and decimal comma, and kept in cents: "1 000,00"
    // gives 100000.
    EXPECT_EQ(liste->filtres().montantMin, 100000);
    QTest::keyClicks(liste->champMontantMax()->edition(), u"2000"_qs);
    EXPECT_EQ(liste->filtres().montantMax, 200000);
    // The quotes of 1 000, 1 500 and 2 000 €: both bounds are inclusive.
    EXPECT_EQ(liste->lignesAffichees().size(), 3);
    // Unreadable: no bound, nothing said.
    liste->champMontantMax()->edition()->setText(u"abc"_qs);
    EXPECT_EQ(liste->filtres().montantMax, std::nullopt);
    // With the upper bound gone, the quote of 3 000 € joins the other three.
    EXPECT_EQ(liste->lignesAffichees().size(), 4);
    // setText replaces what is in the field, where keyClicks would add to it. A maximum of 500
    // under the minimum of 1 000 leaves no row, which is an empty result and not an error: the
    // state stays on content.
    liste->champMontantMax()->edition()->setText(u"500"_qs);
    EXPECT_EQ(liste->cadre()->etat(), CadreEcranListe::Etat::contenu);
    EXPECT_TRUE(liste->libelleAucunResultat()->isVisible());
    EXPECT_EQ(liste->libelleNombre()->text(), u"aucun devis"_qs);
}

TEST_F(ListeDevisTest, ClicsSurLEnteteEtFlecheDuTri) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    cliquerEntete(*liste, ModeleListeDevis::montantDevis);
    // The second member is true for ascending. A first tap on an amount column sorts from the
    // largest down, and a second tap on the same column reverses it.
    EXPECT_EQ(liste->tri(), (TriDevis{ColonneDevis::montantDevis, false}));
    EXPECT_EQ(cellule(*liste, 0, ModeleListeDevis::montantDevis), u"3\u202F000,00\u00A0€"_qs);
    cliquerEntete(*liste, ModeleListeDevis::montantDevis);
    EXPECT_EQ(liste->tri(), (TriDevis{ColonneDevis::montantDevis, true}));
    EXPECT_EQ(cellule(*liste, 0, ModeleListeDevis::montantDevis), u"500,00\u00A0€"_qs);
    cliquerEntete(*liste, ModeleListeDevis::patient);
    // The patient column starts in ascending order, unlike the amounts.
    EXPECT_EQ(liste->tri(), (TriDevis{ColonneDevis::patient, true}));
    EXPECT_EQ(patients(*liste).front(), u"Dupont"_qs);
    EXPECT_EQ(patients(*liste).back(), u"Martin"_qs);
    // The comments are not sortable.
    cliquerEntete(*liste, ModeleListeDevis::commentaires);
    // The tap on the comments leaves the former sort in place, neither cleared nor reversed.
    EXPECT_EQ(liste->tri(), (TriDevis{ColonneDevis::patient, true}));
    // Accepted amount descending: accepted and partial, then declined, then pending.
    cliquerEntete(*liste, ModeleListeDevis::montantAccepte);
    std::vector<StatutDevis> statuts;
    for (const auto& l : liste->lignesAffichees()) statuts.push_back(l.devis.statut());
    using S = StatutDevis;
    // In cents: 200000, 50000, 0, then the three quotes with no accepted amount. A missing amount
    // ranks below the 0 of a declined quote.
    EXPECT_EQ(statuts, (std::vector<S>{S::accepte, S::partiel, S::refuse, S::enAttente, S::enAttente, S::enAttente}));
}

TEST_F(ListeDevisTest, ReinitialiserVideLesFiltresEtGardeLeTri) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    liste->trierSur(ColonneDevis::patient);
    QTest::keyClicks(liste->champRecherche(), u"dur"_qs);
    liste->definirStatut(StatutDevis::accepte);
    liste->definirBorneDebut(QDate(2024, 1, 1));
    liste->definirBorneFin(QDate(2024, 12, 31));
    QTest::keyClicks(liste->champMontantMin()->edition(), u"10"_qs);
    QTest::keyClicks(liste->champMontantMax()->edition(), u"9000"_qs);
    // "dur" keeps Durand's two quotes, and the accepted status leaves the one of 2 000 €. The
    // dates and the 10 to 9 000 € range let it through.
    EXPECT_EQ(liste->lignesAffichees().size(), 1);
    EXPECT_EQ(liste->boutonDebut()->text(), u"RDV à partir du 01/01/2024"_qs);

    QTest::mouseClick(liste->boutonReinitialiser(), Qt::LeftButton);
    // Compares the whole filter structure with a fresh one, so a filter added later and forgotten
    // by the reset would show here, provided the test sets it and the comparison covers it.
    EXPECT_EQ(liste->filtres(), FiltresDevis{});
    EXPECT_EQ(liste->tri(), (TriDevis{ColonneDevis::patient, true}));
    // The widgets are checked apart from the filters: a text left in a field would announce a
    // filter that no longer applies.
    EXPECT_TRUE(liste->champRecherche()->text().isEmpty());
    EXPECT_TRUE(liste->champMontantMin()->edition()->text().isEmpty());
    EXPECT_TRUE(liste->champMontantMax()->edition()->text().isEmpty());
    EXPECT_EQ(liste->listeStatuts()->currentIndex(), 0);
    EXPECT_EQ(liste->boutonDebut()->text(), u"RDV à partir du"_qs);
    EXPECT_EQ(liste->lignesAffichees().size(), 6);
    EXPECT_EQ(patients(*liste).front(), u"Dupont"_qs);
}

TEST_F(ListeDevisTest, BornesParLeSelecteurEtAppuiLongQuiEfface) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    // The picker opens on today (the screen's clock) while no bound is set.
    QTest::mouseClick(liste->boutonDebut(), Qt::LeftButton);
    ASSERT_NE(fenetre->dialogue(), nullptr);
    auto* calendrier = fenetre->dialogue()->findChild<QCalendarWidget*>(u"calendrierSelecteur"_qs);
    ASSERT_NE(calendrier, nullptr);
    EXPECT_EQ(calendrier->selectedDate(), QDate(2024, 3, 15));
    EXPECT_EQ(calendrier->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(calendrier->maximumDate(), QDate(2100, 1, 1));
    // Selecting a day in the calendar is not enough, the bound is set by the confirm button.
    calendrier->setSelectedDate(QDate(2024, 3, 8));
    QTest::mouseClick(fenetre->dialogue()->findChild<QPushButton*>(u"validerDate"_qs), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return liste->filtres().rdvDebut.has_value(); }));
    EXPECT_EQ(liste->filtres().rdvDebut, QDate(2024, 3, 8));
    EXPECT_EQ(liste->boutonDebut()->text(), u"RDV à partir du 08/03/2024"_qs);
    // 14 March and 8 March: the start bound includes its own day. The undated quote drops out as
    // soon as a bound is set.
    EXPECT_EQ(patients(*liste), (std::vector<QString>{u"Dupont"_qs, u"Lefèvre"_qs}));
    // The first dialogue has to be gone before the next tap, or the checks that follow could find
    // it instead of the new one.
    test::attendre([&] { return fenetre->dialogue() == nullptr; });

    // A cancelled picker changes nothing; it opened on the bound.
    QTest::mouseClick(liste->boutonDebut(), Qt::LeftButton);
    ASSERT_NE(fenetre->dialogue(), nullptr);
    // Looked up again, because the former pointer belongs to the dialogue that was closed.
    calendrier = fenetre->dialogue()->findChild<QCalendarWidget*>(u"calendrierSelecteur"_qs);
    EXPECT_EQ(calendrier->selectedDate(), QDate(2024, 3, 8));
    QTest::mouseClick(fenetre->dialogue()->findChild<QPushButton*>(u"annulerDate"_qs), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return fenetre->dialogue() == nullptr; }));
    EXPECT_EQ(liste->filtres().rdvDebut, QDate(2024, 3, 8));

    // A long press clears the bound without opening the picker.
    appuiLong(liste->boutonDebut());
    EXPECT_EQ(liste->filtres().rdvDebut, std::nullopt);
    EXPECT_EQ(liste->boutonDebut()->text(), u"RDV à partir du"_qs);
    // The release that ends a long press must not also count as a tap, which would open the
    // picker.
    EXPECT_EQ(fenetre->dialogue(), nullptr);
    EXPECT_EQ(liste->lignesAffichees().size(), 6);
}

TEST_F(ListeDevisTest, TapSurUneLigneEtMenuModifierSupprimer) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    // The id is noted before the tap, as the expected value must not depend on what the tap does.
    const qint64 premier = liste->lignesAffichees().front().devis.id;
    cliquerCellule(*liste, 0, ModeleListeDevis::patient);
    EXPECT_EQ(ouverts, (std::vector<qint64>{premier}));

    // The menu slot opens the menu instead.
    cliquerCellule(*liste, 1, ModeleListeDevis::menu);
    auto* menu = liste->findChild<QMenu*>(u"menuLigneDevis"_qs);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), u"Modifier"_qs);
    const qint64 second = liste->lignesAffichees().at(1).devis.id;
    // Triggers the action without a mouse click, so the menu does not close by itself and
    // fermerMenu has to do it.
    menu->actions()[0]->trigger();
    fermerMenu(menu);
    // Exactly two openings: the tap on the menu cell did not open the quote as a tap elsewhere on
    // the row does.
    EXPECT_EQ(ouverts, (std::vector<qint64>{premier, second}));

    // Delete: cancelled, then confirmed.
    cliquerCellule(*liste, 1, ModeleListeDevis::menu);
    menu = liste->findChild<QMenu*>(u"menuLigneDevis"_qs);
    ASSERT_NE(menu, nullptr);
    menu->actions()[1]->trigger();
    fermerMenu(menu);
    ASSERT_NE(fenetre->dialogue(), nullptr);
    // Button 0 cancels, button 1 confirms the deletion.
    QTest::mouseClick(fenetre->boutonDialogue(0), Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return fenetre->dialogue() == nullptr; }));
    calmer(*base);
    EXPECT_EQ(liste->lignesAffichees().size(), 6);

    // Takes the row number directly and asks for the same confirmation. Row 1 is still the quote
    // noted in second, since the cancelled deletion moved nothing.
    liste->supprimer(1);
    ASSERT_NE(fenetre->boutonDialogue(1), nullptr);
    EXPECT_EQ(fenetre->boutonDialogue(1)->text(), u"Supprimer"_qs);
    QTest::mouseClick(fenetre->boutonDialogue(1), Qt::LeftButton);
    // The row leaves the list only once the deletion has come back from the base, so the test
    // waits for the count.
    ASSERT_TRUE(test::attendre([&] { return liste->lignesAffichees().size() == 5; }));
    for (const auto& l : liste->lignesAffichees()) EXPECT_NE(l.devis.id, second);
}

TEST_F(ListeDevisTest, UneEcritureAilleursRafraichitEnGardantFiltresEtTri) {
    remplir();
    ListeDevis* tous = ouvrir(PresetDevis::tous);
    ListeDevis* relance = ouvrir(PresetDevis::aRelancer, [](const AppLocalizations& l) { return l.devisARelancer(); });
    relance->hide();  // hidden screens keep following
    tous->definirRecherche(u"dupont"_qs);
    tous->trierSur(ColonneDevis::montantDevis);
    EXPECT_EQ(tous->lignesAffichees().size(), 2);
    const qint64 id = patient(*base, u"Dupontel"_qs, u"Albert"_qs);
    // "Dupontel" matches the search "dupont", and 9 900 € puts it first by descending amount.
    // Pending since 1 February, it is also due for follow-up, so this one write must reach both
    // lists.
    devis(*base, id, {.rdv = dateLocale(2024, 2, 1), .montant = 990000});
    ASSERT_TRUE(test::attendre([&] { return tous->lignesAffichees().size() == 3; }));
    EXPECT_EQ(tous->lignesAffichees().front().patient.nom, u"Dupontel"_qs);
    EXPECT_EQ(tous->filtres().recherche, u"dupont"_qs);
    // From one row to two: Dupont's quote of 1 March and the new one. Lefèvre's is still exactly
    // seven days old and stays out.
    ASSERT_TRUE(test::attendre([&] { return relance->lignesAffichees().size() == 2; }));
}

// A save of one quote shown draws again its line (and at most a neighbour): the header and the
// page are neither laid out nor drawn again, and the window shows the line's new texts. At a practice's
// size, where a save moves the rows it changed instead of setting every row again.
TEST_F(ListeDevisTest, UneSauvegardeNeRedessineQueSaLigne) {
    test_vues::PratiqueSuivie pratique(*base, 400, 1600);
    ListeDevis* tous = ouvrir(PresetDevis::tous);
    QTableView* table = tous->table();
    const int rang = 1;
    // A copy, because the save replaces the rows shown and the id is still needed afterwards.
    const LigneDevis avant = tous->lignesAffichees()[rang];
    // Adds up the regions painted in the table's viewport and in its header's viewport. It watches
    // the viewports because that is where a scroll area's content is painted.
    struct Peintures : QObject {
        QRegion ligne, entete;
        QWidget *vue, *haut;
        Peintures(QWidget* v, QWidget* h) : vue(v), haut(h) {
            v->installEventFilter(this);
            h->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) (o == vue ? ligne : entete) += static_cast<QPaintEvent*>(e)->region();
            // Returning false lets the event go on to the widget; true would stop the painting
            // being measured.
            return false;
        }
    } peintures(table->viewport(), table->horizontalHeader()->viewport());
    test_ecrans::ecranMontre(table->viewport());
    // The paints of the opening are forgotten, so that only those caused by the save are counted.
    peintures.ligne = peintures.entete = QRegion();
    int entetes = 0, remises = 0;
    QObject::connect(tous->modele(), &QAbstractItemModel::headerDataChanged, tous, [&] { ++entetes; });
    QObject::connect(tous->modele(), &QAbstractItemModel::modelReset, tous, [&] { ++remises; });
    // A comment: the figures of the cards above stay, and so does where the table stands.
    TableDevisCompanion c;
    // Only the comment is set. Changing an amount would alter the cards above, and with them what
    // has to be drawn again.
    c.commentaires = u"Accepté au téléphone"_qs;
    attendreFutur(base->majDevis(avant.devis.id, c));
    // The write being finished does not mean the list has read it: the new text in the cell is
    // what tells.
    ASSERT_TRUE(test::attendre([&] { return cellule(*tous, rang, ModeleListeDevis::commentaires) == c.commentaires; }));
    const QImage apres = test_ecrans::ecranMontre(table->viewport());
    // A model reset would make the view draw the whole page again, and the measures below would
    // mean nothing.
    ASSERT_EQ(remises, 0);
    EXPECT_EQ(entetes, 0);
    EXPECT_TRUE(peintures.entete.isEmpty());
    const auto ligne = [&](int r) { return QRect(0, table->rowViewportPosition(r), table->viewport()->width(), table->rowHeight(r)); };
    // One pixel is taken off each side, so the check bears on the inside of the row and not on its
    // edges.
    EXPECT_TRUE(peintures.ligne.contains(ligne(rang).adjusted(1, 1, -1, -1)));
    // The lines around it that the save's rebuilt block may name, not the page.
    for (int r = rang + 2; r < rang + 10; ++r) EXPECT_FALSE(peintures.ligne.intersects(ligne(r))) << r;
    // Forces a full repaint and compares it with the picture taken after the save. If the partial
    // painting had missed something, the two would differ.
    table->viewport()->repaint();
    EXPECT_TRUE(apres == test_ecrans::ecranMontre(table->viewport())) << "the window does not show the line's new texts";
}

TEST_F(ListeDevisTest, UneLectureEchoueeGardeLesLignesDesDeuxListesEtReessayerRelit) {
    remplir();
    // Each time, every quote goes to another patient, which only a new read shows.
    for (const auto& [preset, extreme, nom] : {std::tuple(PresetDevis::tous, "MIN", u"Dupont"_qs),
                                               std::tuple(PresetDevis::aRelancer, "MAX", u"Durand"_qs)}) {
        ListeDevis* liste = ouvrir(preset);
        const std::vector<QString> avant = patients(*liste);
        // With no row at the start, "the rows are kept" would hold without proving anything.
        ASSERT_FALSE(avant.empty());
        // The first condition is that the rows from before are still there, the second that a new
        // read has replaced them. MIN(id) is Dupont, the first patient created, and MAX(id) is
        // Durand, the last. The second pass needs the other end: its list shows Dupont already, so
        // moving the quotes to Dupont again would not be seen.
        test_vues::verifierEchecLecture(
            *base, liste, "table_devis", [&] { return patients(*liste) == avant; },
            "UPDATE table_devis_cachee SET patient_id = (SELECT " + QByteArray(extreme) + "(id) FROM table_patients)",
            [&, nom = nom] {
                const std::vector<QString> apres = patients(*liste);
                // all_of is true on an empty list, hence the check that there are rows.
                return !apres.empty() && std::all_of(apres.begin(), apres.end(), [&](const QString& n) { return n == nom; });
            });
        liste->hide();
    }
}

TEST_F(ListeDevisTest, LExportRecoitLesLignesCommeALEcran) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    std::vector<std::pair<std::vector<qint64>, ListeDevis::FormatExport>> appels;
    ASSERT_EQ(liste->menuExport()->actions().size(), 2);
    // The hook gets the list's own widget, the rows as filtered and sorted, and the format chosen.
    // It replaces the export, so no file is written here.
    liste->definirExport([&](QWidget* ecran, const ListePartagee<LigneDevis>& lignes, ListeDevis::FormatExport f) {
        EXPECT_EQ(ecran, liste);
        std::vector<qint64> ids;
        for (const auto& l : lignes) ids.push_back(l.devis.id);
        appels.emplace_back(ids, f);
    });
    liste->definirStatut(StatutDevis::enAttente);
    liste->trierSur(ColonneDevis::montantDevis);
    std::vector<qint64> attendus;
    for (const auto& l : liste->lignesAffichees()) attendus.push_back(l.devis.id);
    // The three pending quotes: proof that the filter was applied before the ids are compared.
    ASSERT_EQ(attendus.size(), 3u);
    ASSERT_EQ(liste->menuExport()->actions().size(), 2);
    EXPECT_EQ(liste->menuExport()->actions()[0]->text(), catalogueActif().catalogue().exporterCsv());
    liste->menuExport()->actions()[0]->trigger();
    liste->menuExport()->actions()[1]->trigger();
    ASSERT_EQ(appels.size(), 2u);
    // Compares the ids in order, so the export must follow the sort as well as the filter.
    EXPECT_EQ(appels[0].first, attendus);
    EXPECT_EQ(appels[0].second, ListeDevis::FormatExport::csv);
    EXPECT_EQ(appels[1].second, ListeDevis::FormatExport::excel);
}

TEST_F(ListeDevisTest, ChangerDeLangueRetraduitTout) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::aRelancer, [](const AppLocalizations& l) { return l.devisARelancer(); });
    langue("en");
    EXPECT_EQ(liste->titre(), u"Quotes to follow up"_qs);
    // One quote only, which also checks the singular form: at the fixed time the preset holds just
    // Dupont's quote of 1 March.
    EXPECT_EQ(liste->libelleNombre()->text(), u"1 quote"_qs);
    EXPECT_EQ(liste->boutonDebut()->text(), u"Appointment from"_qs);
    EXPECT_EQ(liste->modele()->headerData(ModeleListeDevis::temps, Qt::Horizontal, Qt::DisplayRole).toString(), u"Time"_qs);
    EXPECT_EQ(liste->cartes()[1].libelle, u"Quoted amount"_qs);
}

// What a screen reader says for a widget.
QString nomAccessible(QWidget* w) { return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : QString(); }

// The controls that show no text of their own are named for a screen reader, and renamed with the
// language: the export icon, the search field and its glass, an amount field, a figure card.
TEST_F(ListeDevisTest, ControlesNommesPourUnLecteurDEcranDansLaLangue) {
    remplir();
    ListeDevis* liste = ouvrir(PresetDevis::tous);
    auto* recherche = liste->findChild<QLineEdit*>(QStringLiteral("champRecherche"));
    ASSERT_NE(recherche, nullptr);
    // Collects the names afresh at each call, so the same list can be compared before and after
    // the change of language.
    auto noms = [&] {
        QStringList n{nomAccessible(liste->findChild<QWidget*>(QStringLiteral("boutonExport"))), nomAccessible(recherche),
                      nomAccessible(liste->findChild<ChampTexte*>(QStringLiteral("champMontantMin"))->edition())};
        // The glass is a button that the field draws for its action.
        for (QWidget* bouton : recherche->findChildren<QWidget*>())
            if (QAccessible::queryAccessibleInterface(bouton)->role() == QAccessible::Button) n << nomAccessible(bouton);
        QWidget* carte = liste->findChildren<QWidget*>(QStringLiteral("carteStat")).value(1);
        // The card's name is its label and its description is the figure, so a screen reader can
        // give both.
        n << nomAccessible(carte) << QAccessible::queryAccessibleInterface(carte)->text(QAccessible::Description);
        return n;
    };
    EXPECT_EQ(noms(), (QStringList{u"Exporter"_qs, u"Rechercher"_qs, u"Montant min (€)"_qs, u"Rechercher"_qs,
                                   u"Montant des devis"_qs, liste->cartes()[1].valeur}));
    langue("en");
    EXPECT_EQ(noms(), (QStringList{u"Export"_qs, u"Search"_qs, u"Min amount (€)"_qs, u"Search"_qs, u"Quoted amount"_qs,
                                   liste->cartes()[1].valeur}));
}

// Takes the fixture's helpers and adds a language code as the parameter, so the same pictures are
// made once per language.
class CapturesListeDevis : public ListeDevisTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CapturesListeDevis, DeuxInstances) {
    langue(GetParam());
    remplir();
    // Replaces the window by a larger one before the list is opened, since the list has to be
    // placed in the window that is captured.
    fenetre = std::make_unique<Fenetre>(QSize(1240, 760));
    ListeDevis* tous = ouvrir(PresetDevis::tous);
    tous->trierSur(ColonneDevis::patient);
    capturer(fenetre->fenetre, QStringLiteral("liste_devis_%1").arg(GetParam()));
    // Narrow: the filters and the cards wrap, the table scrolls sideways.
    fenetre->fenetre.resize(820, 760);
    capturer(fenetre->fenetre, QStringLiteral("liste_devis_etroit_%1").arg(GetParam()));
    fenetre->fenetre.resize(1240, 760);
    // Both lists share the window, so the first is hidden before the second is captured.
    tous->hide();
    ListeDevis* relance = ouvrir(PresetDevis::aRelancer, [](const AppLocalizations& l) { return l.devisARelancer(); });
    relance->definirBorneDebut(QDate(2024, 2, 1));
    capturer(fenetre->fenetre, QStringLiteral("liste_devis_relancer_%1").arg(GetParam()));
    // No patient matches "personne", which gives the picture of a list emptied by its filters.
    relance->definirRecherche(u"personne"_qs);
    capturer(fenetre->fenetre, QStringLiteral("liste_devis_vide_%1").arg(GetParam()));
}

// The code goes into each picture's name too, which keeps one language from overwriting the
// pictures of the other.
INSTANTIATE_TEST_SUITE_P(Langues, CapturesListeDevis, ::testing::Values("fr", "en"));

}  // namespace
