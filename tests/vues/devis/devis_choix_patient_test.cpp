// The patient chooser of the quote form with real patients: searching by the start of a name,
// choosing by click or keyboard (which brings the patient's source), the "no patient matches" line
// with its shortcut to a new patient, and the new-patient sub-form.
#include "vues/devis_outils.h"

#include "services/format.h"
#include "vues/devis/choix_patient.h"
#include "vues/devis/formulaire_devis.h"

#include <QLabel>
#include <QListView>

namespace {

using namespace test_devis;

class ChoixPatientTest : public EnvironnementDevis {
protected:
    // The patients are created before the form opens, because the form loads its list on opening.
    // They cover an accented capital in a last name, an accented first name, two people sharing a
    // first name, a source that is not recognised and a patient with no source.
    void SetUp() override {
        EnvironnementDevis::SetUp();
        creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("internet"));
        creerPatient(QStringLiteral("ÉLOI"), QStringLiteral("Marc"), QStringLiteral("nimporte"));
        creerPatient(QStringLiteral("Martin"), QStringLiteral("Éloïse"), QStringLiteral("doctolib"));
        creerPatient(QStringLiteral("Leclerc"), QStringLiteral("Jean"));
        formulaire = ouvrirFormulaireDevis(fenetre.get(), *base, {}, {});
        // The loading must be over before a test types, or the search would run on an incomplete
        // list.
        ASSERT_TRUE(attendre([&] { return !formulaire->enCours(); }));
        choix = formulaire->choixPatient();
        recherche = choix->champRecherche()->edition();
    }

    // Returns nothing while the list is hidden, whatever rows its model still holds, so the tests
    // compare what the user can see.
    QStringList suggestionsAffichees() const {
        QStringList textes;
        if (!choix->suggestionsVisibles()) return textes;
        auto* modele = choix->suggestions()->model();
        for (int i = 0; i < modele->rowCount(); ++i) textes << modele->index(i, 0).data().toString();
        return textes;
    }

    // The form can be destroyed by closing it; the QPointer then becomes null, which lets a test
    // ask whether the form is still there.
    QPointer<FormulaireDevis> formulaire;
    // This pointer and recherche lead into the form opened by SetUp and dangle once it is gone. A
    // test that opens another form must go through the new one, as CinquanteSuggestionsAuPlus
    // does.
    ChoixPatient* choix = nullptr;
    QLineEdit* recherche = nullptr;
};

TEST_F(ChoixPatientTest, SuggestionsParDebutDeNomOuDePrenom) {
    // Typed without accent or capital, "elo" finds both "Éloïse" as a first name and "ÉLOI" as a
    // last name.
    QTest::keyClicks(recherche, QStringLiteral("elo"));
    // In the order of the loaded list (the database's plain text order).
    EXPECT_EQ(suggestionsAffichees(), (QStringList{"Martin Éloïse", "ÉLOI Marc"}));
    // As wide as the field, hanging under it.
    const QRect champ(choix->champRecherche()->mapTo(choix->suggestions()->parentWidget(), QPoint(0, 0)),
                      choix->champRecherche()->size());
    EXPECT_EQ(choix->suggestions()->width(), champ.width());
    // QRect::bottom() is the last row of pixels inside the rectangle, so the list starts one below
    // it.
    EXPECT_EQ(choix->suggestions()->y(), champ.bottom() + 1);
    EXPECT_LE(choix->suggestions()->height(), 260);

    // "pont" occurs inside "Dupont" but starts neither name, so it counts as no match.
    saisir(recherche, QStringLiteral("pont"));
    EXPECT_TRUE(suggestionsAffichees().isEmpty());
    EXPECT_TRUE(choix->ligneAucunPatient()->isVisible());

    saisir(recherche, QStringLiteral("Jean"));
    EXPECT_EQ(suggestionsAffichees(), (QStringList{"Dupont Jean", "Leclerc Jean"}));
    EXPECT_FALSE(choix->ligneAucunPatient()->isVisible());

    // Spaces alone are no search: neither the suggestions nor the "no match" line appears.
    saisir(recherche, QStringLiteral("   "));
    EXPECT_TRUE(suggestionsAffichees().isEmpty());
    EXPECT_FALSE(choix->ligneAucunPatient()->isVisible());
}

TEST_F(ChoixPatientTest, ClicChoisitEtApporteLaProvenance) {
    // The source starts at another value, so finding internet afterwards shows that the patient
    // brought it.
    formulaire->champProvenance()->definirValeur(Provenance::autre);
    QTest::keyClicks(recherche, QStringLiteral("dup"));
    ASSERT_TRUE(choix->suggestionsVisibles());
    QListView* liste = choix->suggestions();
    // An item view takes its mouse events on the viewport, and visualRect is expressed in the
    // viewport's coordinates.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(0, 0)).center());
    EXPECT_FALSE(choix->suggestionsVisibles());
    EXPECT_EQ(recherche->text(), QStringLiteral("Dupont Jean"));
    ASSERT_TRUE(formulaire->etat().patientChoisi);
    EXPECT_EQ(formulaire->etat().provenance, Provenance::internet);
    EXPECT_EQ(formulaire->champProvenance()->valeur(), Provenance::internet);
    // The field shows the chosen name while the search held in the state is empty: writing that
    // name must not start a new search.
    EXPECT_TRUE(formulaire->etat().recherche.isEmpty());

    // Typing more keeps the patient and shows no "no match" line.
    QTest::keyClicks(recherche, QStringLiteral("zz"));
    EXPECT_TRUE(formulaire->etat().patientChoisi);
    EXPECT_FALSE(choix->ligneAucunPatient()->isVisible());
    // Emptying the field drops it, and the save then asks for a patient.
    saisir(recherche, QString());
    EXPECT_FALSE(formulaire->etat().patientChoisi);
    formulaire->boutonEnregistrer()->click();
    EXPECT_EQ(choix->champRecherche()->erreur(), QStringLiteral("This field is required"));
}

TEST_F(ChoixPatientTest, ClavierChoisitEtProvenanceInconnueDonneAucune) {
    formulaire->champProvenance()->definirValeur(Provenance::autre);
    QTest::keyClicks(recherche, QStringLiteral("elo"));
    QTest::keyClick(recherche, Qt::Key_Down);
    QTest::keyClick(recherche, Qt::Key_Down);
    QTest::keyClick(recherche, Qt::Key_Down);  // stays on the last
    QTest::keyClick(recherche, Qt::Key_Up);
    // Two suggestions are shown, rows 0 and 1. The three Down keys go to 0, to 1, then stay at 1;
    // Up returns to 0. One more Down selects "ÉLOI Marc", which Return then takes.
    EXPECT_EQ(choix->suggestions()->currentIndex().row(), 0);
    QTest::keyClick(recherche, Qt::Key_Down);
    QTest::keyClick(recherche, Qt::Key_Return);
    EXPECT_EQ(recherche->text(), QStringLiteral("ÉLOI Marc"));
    // "nimporte" names no source.
    EXPECT_FALSE(formulaire->champProvenance()->valeur());
    // Escape over the suggestions closes them, not the form.
    saisir(recherche, QStringLiteral("jean"));
    ASSERT_TRUE(choix->suggestionsVisibles());
    QTest::keyClick(recherche, Qt::Key_Escape);
    EXPECT_FALSE(choix->suggestionsVisibles());
    EXPECT_TRUE(formulaire);
    EXPECT_EQ(dialogue(), formulaire.data());
}

TEST_F(ChoixPatientTest, AucunPatientTrouvePuisCreerCePatient) {
    // The whole label "Dupont Jean" is no match, since the search compares the last name and the
    // first name separately, each from its start. The outer spaces are dropped before the text is
    // quoted in the message.
    QTest::keyClicks(recherche, QStringLiteral(" dupont jean "));
    ASSERT_TRUE(choix->ligneAucunPatient()->isVisible());
    EXPECT_EQ(choix->texteAucunPatient()->text(), QStringLiteral("No patient matches “dupont jean”."));
    choix->boutonCreerCePatient()->click();
    EXPECT_TRUE(formulaire->etat().modeNouveauPatient);
    EXPECT_TRUE(choix->sousFormulaireNouveau()->isVisible());
    EXPECT_FALSE(choix->champRecherche()->isVisible());
    // The shortcut puts the entire search, trimmed and in capitals, into the last name and leaves
    // the first name to be typed. Text typed straight into that field keeps its case.
    EXPECT_EQ(choix->champNom()->texte(), QStringLiteral("DUPONT JEAN"));
    EXPECT_TRUE(choix->champPrenom()->texte().isEmpty());
    EXPECT_FALSE(choix->champNaissance()->valeur());
    EXPECT_FALSE(formulaire->champProvenance()->valeur());
}

TEST_F(ChoixPatientTest, NouveauPatientPuisRetourAuChoix) {
    QTest::keyClicks(recherche, QStringLiteral("dup"));
    QTest::keyClick(recherche, Qt::Key_Down);
    QTest::keyClick(recherche, Qt::Key_Return);
    ASSERT_EQ(formulaire->champProvenance()->valeur(), Provenance::internet);

    choix->boutonNouveauPatient()->click();
    EXPECT_TRUE(choix->sousFormulaireNouveau()->isVisible());
    // Opening the sub-form drops the patient chosen before, along with the source that came with
    // him, so neither can be saved with the new patient.
    EXPECT_FALSE(formulaire->etat().patientChoisi);
    EXPECT_FALSE(formulaire->champProvenance()->valeur());
    QTest::keyClicks(choix->champNom()->edition(), QStringLiteral("Durand"));
    QTest::keyClicks(choix->champPrenom()->edition(), QStringLiteral("Lea"));
    EXPECT_EQ(formulaire->etat().texteNom, QStringLiteral("Durand"));  // as typed, not upper-cased

    // While empty, the birth-date picker opens 18 years before today.
    formulaire->definirAujourdhui(QDate(2024, 2, 29));
    // Eighteen years before 29 February 2024 is 29 February 2006, a day that does not exist and
    // runs on to 1 March.
    EXPECT_EQ(choix->champNaissance()->jourOuverture(), QDate(2006, 3, 1));
    choisirJour(choix->champNaissance(), QDate(1990, 6, 15));
    EXPECT_EQ(formulaire->etat().dateNaissance, minuit(1990, 6, 15));
    // Once a date is held, the picker opens on it and no longer on the day worked out from today.
    EXPECT_EQ(choix->champNaissance()->jourOuverture(), QDate(1990, 6, 15));

    choix->boutonRetourChoix()->click();
    EXPECT_FALSE(formulaire->etat().modeNouveauPatient);
    EXPECT_TRUE(choix->champRecherche()->isVisible());
    EXPECT_TRUE(recherche->text().isEmpty());
    EXPECT_FALSE(formulaire->etat().patientChoisi);
    EXPECT_FALSE(choix->ligneAucunPatient()->isVisible());
    EXPECT_FALSE(formulaire->champProvenance()->valeur());
    // The names stay for a later return.
    choix->boutonNouveauPatient()->click();
    EXPECT_EQ(choix->champNom()->texte(), QStringLiteral("Durand"));
    EXPECT_EQ(choix->champPrenom()->texte(), QStringLiteral("Lea"));
    // Unlike the two names, the birth date is not kept when going back to the choice.
    EXPECT_FALSE(choix->champNaissance()->valeur());
}

TEST_F(ChoixPatientTest, CinquanteSuggestionsAuPlus) {
    // The form opened by SetUp has already loaded its patients, so it is closed and a new one
    // opened after the eighty are added.
    formulaire->fermerAvec(false);
    ASSERT_TRUE(attendreSansDialogue());
    // The numbers are padded to two digits so that text order is also number order: the first
    // fifty of Durand00 to Durand79 are 00 to 49.
    for (int i = 0; i < 80; ++i) creerPatient(QStringLiteral("Durand%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("X"));
    formulaire = ouvrirFormulaireDevis(fenetre.get(), *base, {}, {});
    ASSERT_TRUE(attendre([&] { return !formulaire->enCours(); }));
    QTest::keyClicks(formulaire->choixPatient()->champRecherche()->edition(), QStringLiteral("dur"));
    const auto& suggeres = formulaire->choixPatient()->patientsSuggeres();
    ASSERT_EQ(suggeres.size(), 50);
    EXPECT_EQ(suggeres.front().nom, QStringLiteral("Durand00"));
    EXPECT_EQ(suggeres.back().nom, QStringLiteral("Durand49"));
    // At most 260 pixels high, and only whole rows: no half-cut name at the bottom.
    QListView* liste = formulaire->choixPatient()->suggestions();
    const int ligne = liste->sizeHintForRow(0);
    ASSERT_GT(ligne, 0);
    EXPECT_LE(liste->height(), 260);
    // The frame's two edges are taken off before dividing. With rows of 24 and a frame of 1, ten
    // rows make 242 pixels and leave no remainder, and an eleventh would reach 266, over the
    // limit.
    EXPECT_EQ((liste->height() - 2 * liste->frameWidth()) % ligne, 0) << liste->height() << " for rows of " << ligne;
    EXPECT_GT(liste->height() + ligne, 260) << "as many rows as fit";
    // As wide as the field's frame.
    EXPECT_EQ(liste->width(), formulaire->choixPatient()->champRecherche()->width());
}

}  // namespace
