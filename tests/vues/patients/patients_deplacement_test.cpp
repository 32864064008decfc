// Moving a quote to another patient on a real database: the confirmation's texts, the three
// answers with what they write and notify, the undo, and the faults around them (a record that
// got a quote back before its deletion, an undo towards a deleted patient or of a deleted quote).
#include "patients_outils_test.h"

#include "vues/patients/deplacement_devis.h"
#include "vues/kit/notifications.h"

#include <QLabel>
#include <QPushButton>

using namespace test_patients;

// GoogleTest finds PrintTo through the argument's namespace, so both overloads stay at global
// scope beside Qt's types. Failures then show readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u" | "_qs).toStdString() << ']'; }

// --- The confirmation's texts ------------------------------------------------------------------

struct CasQuestion {
    const char* langue;
    bool dernier;
    const char16_t* message;
    QStringList actions;
    QStringList valeurs;
    int remplie;
};

class QuestionDeplacementTest : public ::testing::TestWithParam<CasQuestion> {};

TEST_P(QuestionDeplacementTest, TexteEtActions) {
    const CasQuestion& c = GetParam();
    const AppLocalizations l{QString::fromLatin1(c.langue)};
    const QuestionDeplacement q = questionDeplacement(l, u"Dupont Jean"_qs, u"Durand Paul"_qs, c.dernier);
    EXPECT_EQ(q.titre, l.deplacerDevisTitre());
    EXPECT_EQ(q.message, QString::fromUtf16(c.message));
    QStringList textes, valeurs;
    // -1 stands for no filled button yet. The check in the loop fails on a second one, and the
    // comparison after it fails if there is none.
    int remplie = -1;
    for (std::size_t i = 0; i < q.actions.size(); ++i) {
        textes << q.actions[i].texte;
        valeurs << q.actions[i].valeur.toString();
        if (q.actions[i].remplie) {
            EXPECT_EQ(remplie, -1) << "one filled button";
            remplie = int(i);
        }
    }
    EXPECT_EQ(textes, c.actions);
    EXPECT_EQ(valeurs, c.valeurs);
    EXPECT_EQ(remplie, c.remplie);
    // An invalid QVariant also converts to an empty string, so the list of values cannot tell "no
    // answer" from an empty answer; this check can.
    EXPECT_FALSE(q.actions[0].valeur.isValid()) << "cancel answers nothing";
}

// The generated suffixes, such as en_dernier and en_autres, must stay unique within the suite: a
// second French case needs another value of `dernier` or another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Cas, QuestionDeplacementTest,
    ::testing::Values(
        CasQuestion{"en", false, u"Move this quote from Dupont Jean to Durand Paul?", {u"Cancel"_qs, u"Move"_qs},
                    {QString(), u"deplacer"_qs}, 1},
        CasQuestion{"en", true,
                    u"Move this quote from Dupont Jean to Durand Paul?\n\nThis is the last quote of Dupont Jean. What "
                    u"should happen to their patient record?",
                    {u"Cancel"_qs, u"Move and keep the patient record (no quotes)"_qs, u"Move and delete the empty record"_qs},
                    {QString(), u"garder"_qs, u"supprimer"_qs}, 2},
        CasQuestion{"fr", false, u"Voulez-vous déplacer ce devis de Dupont Jean vers Durand Paul ?", {u"Annuler"_qs, u"Déplacer"_qs},
                    {QString(), u"deplacer"_qs}, 1}),
    [](const auto& info) { return std::string(info.param.langue) + (info.param.dernier ? "_dernier" : "_autres"); });

TEST(DernierDevis, SelonLeNombreListe) {
    DevisGlisse g;
    // 0 counts as last too: a source listed without quotes gets the same question as one listed
    // with a single quote.
    for (auto [n, dernier] : {std::pair{0, true}, {1, true}, {2, false}, {5, false}}) {
        g.nombreDevisSource = n;
        EXPECT_EQ(estDernierDevis(g), dernier) << n;
    }
}

// --- The outcomes on a real database -------------------------------------------------------------

namespace {

class DeplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests compare English texts, so the language is set before anything is shown.
        langue("en");
        source = patient(*b, u"Dupont"_qs, u"Jean"_qs);
        cible = patient(*b, u"Durand"_qs, u"Paul"_qs);
    }

    // Fills the id and the two names only, read from the file.
    Patient lirePatient(qint64 id) {
        Patient p;
        p.id = id;
        p.nom = QString::fromStdString(brut.valeur("SELECT nom FROM table_patients WHERE id = " + std::to_string(id)));
        p.prenom = QString::fromStdString(brut.valeur("SELECT prenom FROM table_patients WHERE id = " + std::to_string(id)));
        return p;
    }
    // The dragged entry as the list built it, with the number of quotes it listed.
    DevisGlisse glisse(qint64 devisId, qint64 nombre) {
        DevisGlisse g;
        g.devis.id = devisId;
        g.devis.patientId = source;
        g.source = lirePatient(source);
        g.nombreDevisSource = nombre;
        return g;
    }
    // Drops, answers the dialog with its action `index`, and waits for the writes.
    std::optional<IssueDeplacement> deplacer(const DevisGlisse& g, int index, QStringList* actions = nullptr) {
        std::optional<IssueDeplacement> issue;
        deplacerDevisVersPatient(&f.fenetre, *b, g, lirePatient(cible), [&](IssueDeplacement i) { issue = i; });
        auto* d = qobject_cast<DialogueActions*>(f.dialogue());
        if (!d) return issue;
        if (actions)
            for (int i = 0; d->bouton(i); ++i) *actions << d->bouton(i)->text();
        if (index < 0) d->surClicExterieur();
        else d->bouton(index)->click();
        // The callback writes into a local variable of this function, so its answer is awaited
        // before returning.
        test::attendre([&] { return issue.has_value(); });
        calmer(*b);
        return issue;
    }
    qint64 patientDuDevis(qint64 devisId) {
        return brut.entier("SELECT patient_id FROM table_devis WHERE id = " + std::to_string(devisId));
    }
    long long nombrePatients(qint64 id) {
        return brut.entier("SELECT COUNT(*) FROM table_patients WHERE id = " + std::to_string(id));
    }
    // Takes the first button that is not hidden within the window, so one left over from a
    // dismissed notification is passed over. Inside the loop `b` is a button and hides the
    // database member.
    QPushButton* actionNotification() {
        for (auto* b : f.fenetre.findChildren<QPushButton*>(u"actionNotification"_qs))
            if (b->isVisibleTo(&f.fenetre)) return b;
        return nullptr;
    }
    // Presses the notification's undo and waits for what it writes.
    void annuler() {
        QPushButton* action = actionNotification();
        ASSERT_NE(action, nullptr);
        action->click();
        // Several rounds, because work finished in one round may queue more, such as the
        // notification that follows a refused undo.
        for (int i = 0; i < 3; ++i) calmer(*b);
    }

    test::BaseTemporaire b;
    // Members are built in this order and destroyed in reverse: `brut` needs the path of `b`, and
    // the window goes away before the database it was given.
    test::Brut brut{b.chemin};
    Fenetre f;
    qint64 source = 0;
    qint64 cible = 0;
};

}  // namespace

TEST_F(DeplacementTest, PasLeDernierDeplaceNotifieEtAnnule) {
    const qint64 d1 = devis(*b, source);
    devis(*b, source);
    // An artificially old stamp: any real time is greater, so the check after the move does not
    // depend on two writes falling in different clock ticks.
    brut.exec("UPDATE table_devis SET modifie_le = 1000 WHERE id = " + std::to_string(d1));
    QStringList actions;
    EXPECT_EQ(deplacer(glisse(d1, 2), 1, &actions), IssueDeplacement::deplace);
    EXPECT_EQ(actions, (QStringList{u"Cancel"_qs, u"Move"_qs}));
    EXPECT_EQ(patientDuDevis(d1), cible);
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_devis WHERE id = " + std::to_string(d1)), 1000);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis WHERE patient_id = " + std::to_string(source)), 1);
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), u"Quote moved to Durand Paul."_qs);
    ASSERT_NE(actionNotification(), nullptr);
    // The notification's undo has the same label as the dialog's cancel, so a button must be
    // looked up by its object name and not by its text.
    EXPECT_EQ(actionNotification()->text(), u"Cancel"_qs);

    // Set back again so that the undo has to write a stamp of its own; otherwise the one left by
    // the move would satisfy the check.
    brut.exec("UPDATE table_devis SET modifie_le = 1000 WHERE id = " + std::to_string(d1));
    annuler();
    EXPECT_EQ(patientDuDevis(d1), source);
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_devis WHERE id = " + std::to_string(d1)), 1000);
    EXPECT_TRUE(texteNotificationCourante(&f.fenetre).isEmpty()) << "no further notification";
}

TEST_F(DeplacementTest, UnSecondDeplacementRemplaceLAnnulationEtSAnnuleSeul) {
    const qint64 d1 = devis(*b, source);
    const qint64 d2 = devis(*b, source);
    devis(*b, source);
    EXPECT_EQ(deplacer(glisse(d1, 3), 1), IssueDeplacement::deplace);
    // The source lists 2 quotes after the first move, which still leaves one behind, so position 1
    // remains the plain move.
    EXPECT_EQ(deplacer(glisse(d2, 2), 1), IssueDeplacement::deplace);
    // Both moves give the same text, so a single entry in the list proves that the first
    // notification was replaced and not stacked.
    EXPECT_EQ(textesNotificationsAffichees(&f.fenetre), QStringList{u"Quote moved to Durand Paul."_qs}) << "one undo at a time";
    annuler();
    EXPECT_EQ(patientDuDevis(d2), source) << "the undo takes back the second move";
    EXPECT_EQ(patientDuDevis(d1), cible) << "the first move stays";
    EXPECT_EQ(actionNotification(), nullptr);
}

TEST_F(DeplacementTest, DernierGarderLaFicheResteSansDevisEtAnnule) {
    const qint64 d = devis(*b, source);
    QStringList actions;
    // With three buttons, position 1 keeps the record. The outcome is the same `deplace` as for a
    // plain move, and the undo is still offered.
    EXPECT_EQ(deplacer(glisse(d, 1), 1, &actions), IssueDeplacement::deplace);
    EXPECT_EQ(actions.size(), 3);
    EXPECT_EQ(patientDuDevis(d), cible);
    EXPECT_EQ(nombrePatients(source), 1);
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), u"Quote moved to Durand Paul."_qs);
    annuler();
    EXPECT_EQ(patientDuDevis(d), source);
}

TEST_F(DeplacementTest, DernierSupprimerLaFicheVideSansAnnulation) {
    const qint64 d = devis(*b, source);
    // Position 2 is the filled button that deletes the emptied record; it has an outcome of its
    // own because nothing can be undone afterwards.
    EXPECT_EQ(deplacer(glisse(d, 1), 2), IssueDeplacement::ficheSupprimee);
    EXPECT_EQ(patientDuDevis(d), cible);
    EXPECT_EQ(nombrePatients(source), 0);
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), u"Quote moved to Durand Paul."_qs);
    EXPECT_EQ(actionNotification(), nullptr) << "no undo once the record is gone";
}

TEST_F(DeplacementTest, AnnulerOuFermerLeDialogueNEcritRien) {
    const qint64 d = devis(*b, source);
    EXPECT_EQ(deplacer(glisse(d, 1), 0), IssueDeplacement::rien);
    // A click outside must count as cancel, not as the filled button, which here would delete the
    // record.
    EXPECT_EQ(deplacer(glisse(d, 1), -1), IssueDeplacement::rien);
    EXPECT_EQ(patientDuDevis(d), source);
    EXPECT_TRUE(texteNotificationCourante(&f.fenetre).isEmpty());
}

TEST_F(DeplacementTest, VersLeMemePatientRienNiDialogue) {
    const qint64 d = devis(*b, source);
    std::optional<IssueDeplacement> issue;
    deplacerDevisVersPatient(&f.fenetre, *b, glisse(d, 1), lirePatient(source), [&](IssueDeplacement i) { issue = i; });
    // Checked without waiting: the answer comes before the call returns, as there is nothing to
    // ask or write.
    EXPECT_EQ(issue, IssueDeplacement::rien);
    EXPECT_EQ(f.dialogue(), nullptr);
}

// The list said "last quote", but the source has a quote again when its record would go: the
// record stays, with that quote.
TEST_F(DeplacementTest, SupprimerGardeLaFicheQuiAReprisUnDevis) {
    const qint64 d = devis(*b, source);
    std::optional<IssueDeplacement> issue;
    // Called directly and not through deplacer(), because the new quote has to be saved between
    // the opening of the dialog and the click.
    deplacerDevisVersPatient(&f.fenetre, *b, glisse(d, 1), lirePatient(cible), [&](IssueDeplacement i) { issue = i; });
    const qint64 nouveau = devis(*b, source);  // saved elsewhere while the dialog is open
    qobject_cast<DialogueActions*>(f.dialogue())->bouton(2)->click();
    ASSERT_TRUE(test::attendre([&] { return issue.has_value(); }));
    // The move itself still goes through; only the deletion is given up, and the outcome tells the
    // two apart.
    EXPECT_EQ(issue, IssueDeplacement::ficheGardee);
    EXPECT_EQ(nombrePatients(source), 1);
    EXPECT_EQ(patientDuDevis(nouveau), source);
    EXPECT_EQ(patientDuDevis(d), cible);
}

TEST_F(DeplacementTest, AnnulationRefuseeQuandLaSourceNExistePlus) {
    const qint64 d = devis(*b, source);
    ASSERT_EQ(deplacer(glisse(d, 1), 1), IssueDeplacement::deplace);
    // The notification is still on screen when the record disappears, so its undo has to check the
    // source at the moment it is pressed.
    attendreFutur(b->supprimerPatient(source));
    annuler();
    EXPECT_EQ(patientDuDevis(d), cible) << "the quote stays with a patient that exists";
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), u"The move cannot be undone: the record of Dupont Jean no longer exists."_qs);
}

TEST_F(DeplacementTest, AnnulationDUnDevisSupprimeNeChangeRien) {
    const qint64 d = devis(*b, source);
    devis(*b, source);
    ASSERT_EQ(deplacer(glisse(d, 2), 1), IssueDeplacement::deplace);
    attendreFutur(b->supprimerDevis(d));
    std::optional<bool> rendu;
    // Called directly, as the boolean answer is what tells that nothing was given back. The count
    // of 1 is the other quote: the undo must not create the deleted one again.
    annulerDeplacement(&f.fenetre, *b, d, source, u"Dupont Jean"_qs, [&](bool r) { rendu = r; });
    ASSERT_TRUE(test::attendre([&] { return rendu.has_value(); }));
    EXPECT_FALSE(*rendu);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis"), 1);
}

TEST_F(DeplacementTest, UnDevisSupprimeAvantLeDepotNEstPasAnnonceDeplace) {
    const qint64 d = devis(*b, source);
    devis(*b, source);
    // Built before the deletion, like an entry dragged from a list that has not been refreshed
    // yet.
    const DevisGlisse g = glisse(d, 2);
    attendreFutur(b->supprimerDevis(d));
    EXPECT_EQ(deplacer(g, 1), IssueDeplacement::echec);
    // Said to be gone, not moved, and nothing is created in its place.
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), AppLocalizations::actif().echecEcritureFicheDisparue());
    test::Brut brut{b.chemin};
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis"), 1);
}

// The move and the deletion of the emptied record are one write: when the deletion is refused,
// the quote has not moved either, and the notification says why.
TEST_F(DeplacementTest, SupprimerRefuseNeDeplaceRien) {
    const qint64 d = devis(*b, source);
    // Only the deletion is refused; moving the quote would succeed on its own. The quote found
    // back with its source therefore shows that the move was rolled back too.
    brut.exec("CREATE TRIGGER refus BEFORE DELETE ON table_patients BEGIN SELECT RAISE(ABORT, 'refusé'); END");
    EXPECT_EQ(deplacer(glisse(d, 1), 2), IssueDeplacement::echec);
    EXPECT_EQ(patientDuDevis(d), source);
    EXPECT_EQ(nombrePatients(source), 1);
    EXPECT_EQ(texteNotificationCourante(&f.fenetre), AppLocalizations::actif().echecEcriture());
}
