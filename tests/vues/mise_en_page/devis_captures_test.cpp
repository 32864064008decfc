// Pictures of the quote form, the act picker and the act management screen in French and English,
// written under captures/ in the test's working folder to be looked at.
#include "vues/devis_outils.h"

#include "services/reglages.h"
#include "vues/devis/choix_patient.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/formulaire_devis_champs.h"
#include "vues/actes/gestion_actes.h"
#include "vues/actes/selecteur_actes.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace test_devis;

// Stages the quote form, the act picker and the act list in chosen states and saves each state as
// an image. SetUp prepares the theme, the language and the acts; the two cases then drive the
// widgets with keys and clicks and call enregistrer at each state worth seeing. The assertions
// guard the path to those states and the writing of the files, while the look of the images is
// left to a reader. Both cases share the inherited window and base, so a dialog is closed before
// the next one opens.
class CapturesDevis : public EnvironnementDevis, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EnvironnementDevis::SetUp();
        appliquerTheme(*qApp);
        langue = QString::fromLatin1(GetParam());
        catalogueActif().appliquer(langue);
        QDir().mkpath(QStringLiteral("captures"));
        fenetre->resize(1200, 860);
        // Waits until the acts are written in the case's language, since the cases read them
        // straight away.
        attendreFutur(base->semerActesSiVide(langue));
    }
    // The active catalogue outlives the case, so English is put back for whatever runs next in the
    // same process.
    void TearDown() override {
        EnvironnementDevis::TearDown();
        catalogueActif().appliquer(QStringLiteral("en"));
    }
    void enregistrer(QWidget& w, const QString& nom) {
        laisserPasser(200);
        // For "devis_formulaire" in French this gives captures/devis_formulaire_fr.png. Saving
        // does not create folders, hence the mkpath in SetUp.
        const QString chemin = QStringLiteral("captures/%1_%2.png").arg(nom, langue);
        EXPECT_TRUE(w.grab().save(chemin)) << chemin.toStdString();
    }
    QString langue;
};

TEST_P(CapturesDevis, Formulaire) {
    const QList<Acte> liste = attendreFutur(base->listerActes());
    ASSERT_GT(liste.size(), 5);
    // Ranks 0 and 5 need the six acts asserted above. The fourth label is a literal rather than
    // one read from the list.
    const QStringList actes{liste[0].libelle, liste[5].libelle, liste.last().libelle, QStringLiteral("Ancien libellé")};
    const qint64 patient = creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("recommandation"));
    creerPatient(QStringLiteral("DURAND"), QStringLiteral("Paul"));
    creerPatient(QStringLiteral("DUBOIS"), QStringLiteral("Léa"));
    const qint64 dr = attendreFutur(base->creerCorrespondant(QStringLiteral("Dr Martin")));
    // This quote is only handed to the form as a value and is not written to the base. Its
    // accepted amount, 120000, stays below the 245000 quoted.
    Devis d;
    d.id = 1;
    d.patientId = patient;
    d.dateRdv = minuit(2024, 3, 12);
    d.montantDevis = 245000;
    d.coutElements = 38000;
    d.tempsEstimeMin = 90;
    d.actes = actes.join(u';');
    d.correspondantId = dr;
    d.dateRdvCorrespondant = minuit(2024, 4, 2);
    d.dateAccord = minuit(2024, 3, 20);
    d.montantAccepte = 120000;
    d.commentaires = QStringLiteral("Rappeler après la cicatrisation.");
    modeV2().definir(true);
    QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(fenetre.get(), *base, {.devis = d}, {});
    ASSERT_TRUE(attendre([&] { return !f->enCours(); }));
    enregistrer(*fenetre, QStringLiteral("devis_formulaire"));
    auto* zone = f->findChild<QScrollArea*>(QStringLiteral("zoneChamps"));
    // Brings the acts' block near the top with 8 pixels left above it: a block at 400 puts the bar
    // at 392.
    zone->verticalScrollBar()->setValue(f->champActes()->parentWidget()->y() - 8);
    enregistrer(*fenetre, QStringLiteral("devis_formulaire_milieu"));
    zone->verticalScrollBar()->setValue(zone->verticalScrollBar()->maximum());
    enregistrer(*fenetre, QStringLiteral("devis_formulaire_bas"));
    f->fermerAvec(false);
    ASSERT_TRUE(attendreSansDialogue());
    modeV2().definir(false);

    // A new quote: the search with its suggestions, then the new-patient sub-form and a failed check.
    f = ouvrirFormulaireDevis(fenetre.get(), *base, {}, {});
    ASSERT_TRUE(attendre([&] { return !f->enCours(); }));
    // The three patients created above begin with "DU", so these two letters leave several
    // candidates; "lefort", entered next, matches none of them.
    QTest::keyClicks(f->choixPatient()->champRecherche()->edition(), QStringLiteral("du"));
    enregistrer(*fenetre, QStringLiteral("devis_recherche"));
    saisir(f->choixPatient()->champRecherche()->edition(), QStringLiteral("lefort"));
    enregistrer(*fenetre, QStringLiteral("devis_aucun_patient"));
    f->choixPatient()->boutonNouveauPatient()->click();
    choisirEntree(f->champStatut()->liste(), positionDe(StatutDevis::partiel));
    QTest::keyClicks(f->champMontant()->edition(), QStringLiteral("1500"));
    // 2000 accepted exceeds the 1500 quoted, which gives the save below something to refuse. The
    // form must stay open, as f is used again for the picker.
    QTest::keyClicks(f->champPartiel()->edition(), QStringLiteral("2000"));
    f->boutonNouveauCorrespondant()->click();
    f->boutonEnregistrer()->click();
    enregistrer(*fenetre, QStringLiteral("devis_nouveau_patient"));
    f->choisirActes();
    auto* selecteur = dialogueDe<SelecteurActes>();
    ASSERT_NE(selecteur, nullptr);
    ASSERT_TRUE(attendre([&] { return selecteur->liste()->model()->rowCount() > 0; }));
    QTest::keyClicks(selecteur->champRecherche(), QStringLiteral("cer"));
    // Row 1 is the second line left by the filter, so "cer" must keep at least two acts.
    // visualRect is in viewport coordinates, hence the click on the viewport.
    QTest::mouseClick(selecteur->liste()->viewport(), Qt::LeftButton, {},
                      selecteur->liste()->visualRect(selecteur->liste()->model()->index(1, 0)).center());
    enregistrer(*fenetre, QStringLiteral("devis_selecteur_actes"));
}

TEST_P(CapturesDevis, GestionActes) {
    // A local child of the window: it is destroyed at the end of the case, before the fixture's
    // window.
    VueGestionActes vue(*base, fenetre.get());
    vue.resize(fenetre->size());
    vue.show();
    ASSERT_TRUE(attendre([&] { return vue.etatListe() == QLatin1String("liste"); }));
    QTest::keyClicks(vue.champAjout()->edition(), QStringLiteral("Inlay;Onlay"));
    enregistrer(*fenetre, QStringLiteral("gestion_actes"));
    saisir(vue.champAjout()->edition(), QString());
    QTest::mouseClick(vue.liste()->viewport(), Qt::LeftButton, {}, vue.zoneSupprimer(0).center());
    // The delete dialog is waited for, while the rename dialog further down is expected as soon as
    // its click returns.
    ASSERT_TRUE(attendre([&] { return dialogue() != nullptr; }));
    enregistrer(*fenetre, QStringLiteral("gestion_actes_supprimer"));
    dialogue()->surEchap();
    ASSERT_TRUE(attendreSansDialogue());
    QTest::mouseClick(vue.liste()->viewport(), Qt::LeftButton, {}, vue.zoneModifier(1).center());
    ASSERT_NE(dialogue(), nullptr);
    // The key goes to whichever widget has the focus, so the dialog must have given it to its name
    // field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(";"));
    enregistrer(*fenetre, QStringLiteral("gestion_actes_renommer"));
}

INSTANTIATE_TEST_SUITE_P(Langues, CapturesDevis, ::testing::Values("fr", "en"));

}  // namespace
