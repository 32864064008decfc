// The payment follow-up and the instalments dialog on a real database, with the switch on: order,
// totals and statuses as the dentist sees them, the instalment editor's values and refusals, and
// pictures of both in the five languages at two window sizes.
#include "vues/devis_outils.h"
#include "vues/echec_lecture_outils.h"
#include "vues/listes_outils_test.h"

#include "vues/kit/champs.h"
#include "vues/kit/ecran_liste.h"
#include "vues/paiements/paiements_dialogue.h"
#include "vues/paiements/suivi_paiements.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace test_listes;
using test::Brut;

// The clock that the views and dialogs of these tests are given. Every late or not-late
// expectation hangs on it: an unpaid instalment planned for 14/03/2025 is late, one for 01/04/2025
// is not. The 10:00 also matters, since a payment marked from the dialog must keep its time of
// day.
const QDateTime kMaintenant = dateLocale(2025, 3, 15, 10, 0, 0);

// Tests write quotes and instalments through the database, then read what the view or dialog shows
// after its asynchronous reading, so nearly every check sits behind test::attendre. Amounts are
// whole cents: 100000 is shown as 1 000,00 €.
class SuiviPaiementsTest : public EnvironnementListes {
protected:
    void SetUp() override {
        EnvironnementListes::SetUp();
        // On for each test by default; a test about the switched-off state must turn it off before
        // it calls vue().
        modeV2().definir(true);
    }
    // The fixed clock replaces the real one as soon as the view exists, so that statuses do not
    // change with the day the tests are run.
    VueSuiviPaiements* vue() {
        auto* v = mettre(new VueSuiviPaiements(*base));
        v->definirHorloge([] { return kMaintenant; });
        return v;
    }
    // Follows the model's row order, so comparing the result with a list checks the sorting as
    // well as the names.
    static std::vector<QString> titres(VueSuiviPaiements* v) {
        std::vector<QString> t;
        for (int i = 0; i < v->modele()->rowCount(); ++i) t.push_back(v->modele()->index(i).data().toString());
        return t;
    }
    // Same row order as titres(), so position i in both lists is the same patient.
    static std::vector<StatutPaiement> statuts(VueSuiviPaiements* v) {
        std::vector<StatutPaiement> t;
        for (const auto& l : v->modele()->lignes()) t.push_back(l.bilan.statut);
        return t;
    }
    // Writes straight to the database, past the editor and its refusals, which is how a test can
    // store an amount such as -500. Leaving out `paye` makes the instalment unpaid. The returned
    // id is that of the new row.
    qint64 paiement(qint64 devisId, qint64 montant, std::optional<QDateTime> prevue, std::optional<QDateTime> paye = {}) {
        return attendreFutur(base->ajouterPaiement(devisId, montant, prevue, paye));
    }
    // This and editeur() look at the same front dialog and give null when it is of the other kind.
    // While the editor is open over the instalments, keep the PaiementsDialog pointer from
    // ouvrir() instead of calling this.
    PaiementsDialog* dialogue() { return qobject_cast<PaiementsDialog*>(fenetre->dialogue()); }
    EditerEcheanceDialog* editeur() { return qobject_cast<EditerEcheanceDialog*>(fenetre->dialogue()); }
    // Opens the dialog without going through the list. A window is made only if the test has none,
    // so a test that needs a given size must set `fenetre` first. Without a patient, the title
    // falls back to the screen's name.
    PaiementsDialog* ouvrir(qint64 devisId, std::optional<Patient> patient) {
        if (!fenetre) fenetre = std::make_unique<Fenetre>();
        Devis d;
        d.id = devisId;
        // The quote handed to the dialog carries only its id and this accepted amount, read back
        // from the file so that the caller need not repeat it; an unknown id gives 0.
        d.montantAccepte = attendreFutur(base->executer([devisId](Connexion& cx) {
            auto q = cx.requete("SELECT montant_accepte FROM table_devis WHERE id = ?");
            q.lier({devisId});
            return q.suivante() ? q.entier(0) : qint64(0);
        }));
        PaiementsDialog* p = ouvrirPaiementsDialog(&fenetre->fenetre, *base, d, patient);
        p->definirHorloge([] { return kMaintenant; });
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only be used in a
        // function returning void. A dialog that never delivers is therefore reported here, but
        // the test goes on.
        EXPECT_TRUE(test::attendre([&] { return p->livre(); }));
        return p;
    }
    // Counts in the file itself, so a line missing from the dialog but still stored is noticed.
    long long nombrePaiements() { return Brut(base->chemin()).entier("SELECT COUNT(*) FROM table_paiements"); }
};

TEST_F(SuiviPaiementsTest, InterrupteurEteintEcranVide) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    devis(*base, p, {.montant = 100000, .accepte = 100000});
    // Switched off before the view is built, to check that a view born in this state neither shows
    // nor reads anything.
    modeV2().definir(false);
    auto* v = vue();
    // Nothing is expected to happen, so there is no condition to wait for: the pending work is
    // left to finish, then the absence of a reading is checked.
    calmer(*base);
    EXPECT_FALSE(v->cadre()->isVisible());
    EXPECT_FALSE(v->suit());
    EXPECT_FALSE(v->livre());

    modeV2().definir(true);
    // Visibility follows the switch at once and is checked without waiting; only the content has
    // to wait for the database.
    EXPECT_TRUE(v->cadre()->isVisible());
    EXPECT_EQ(v->cadre()->titre(), u"Suivi paiements"_qs);
    ASSERT_TRUE(test::attendre([&] { return v->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    EXPECT_EQ(titres(v), std::vector<QString>{u"Durand Marie"_qs});

    modeV2().definir(false);
    EXPECT_FALSE(v->cadre()->isVisible());
    // Hiding is not enough: the view must also stop following the database when the switch goes
    // off.
    EXPECT_FALSE(v->suit());
}

TEST_F(SuiviPaiementsTest, SansDevisAccepteMessage) {
    const qint64 p = patient(*base, u"Refus"_qs, u"Paul"_qs);
    // An accepted amount of 0 and no accepted amount are two different stored states, and both
    // must keep the quote out of the follow-up.
    devis(*base, p, {.montant = 100000, .accepte = 0});  // declined
    devis(*base, p, {.montant = 100000});                // pending
    auto* v = vue();
    // Checked before any wait, while the first reading has not come back: the empty message must
    // not appear before the answer is known.
    EXPECT_EQ(v->cadre()->etat(), CadreEcranListe::Etat::progression);
    ASSERT_TRUE(test::attendre([&] { return v->cadre()->etat() == CadreEcranListe::Etat::message; }));
    EXPECT_EQ(v->cadre()->message(), u"Aucun devis accepté à suivre."_qs);
}

TEST_F(SuiviPaiementsTest, OrdreStatutsTotalEtRedessinApresEcriture) {
    // The names run from A to É in the order of insertion, while the expected order is É, C, D, B,
    // A. A list sorted by name, or left in insertion order, would fail.
    const qint64 a = patient(*base, u"Arnaud"_qs, u"Paye"_qs);
    const qint64 b = patient(*base, u"Bernard"_qs, u"Attente"_qs);
    const qint64 c = patient(*base, u"Colin"_qs, u"Retard"_qs);
    const qint64 d = patient(*base, u"Dubois"_qs, u"Partiel"_qs);
    const qint64 e = patient(*base, u"Émile"_qs, u"RetardAncien"_qs);
    const qint64 da = devis(*base, a, {.montant = 100000, .accepte = 100000});
    // The quoted and accepted amounts differ on purpose: the 1 500 euros left show that the
    // accepted amount is the one that counts.
    devis(*base, b, {.montant = 200000, .accepte = 150000});
    const qint64 dc = devis(*base, c, {.montant = 80000, .accepte = 80000});
    const qint64 dd = devis(*base, d, {.montant = 50000, .accepte = 50000});
    const qint64 de = devis(*base, e, {.montant = 30000, .accepte = 30000});
    paiement(da, 100000, dateLocale(2025, 1, 10), dateLocale(2025, 1, 10));
    // Colin has paid 300 of 800 euros and has an instalment one day overdue. He must come out late
    // and not partial: lateness wins over a part payment.
    paiement(dc, 30000, dateLocale(2025, 2, 1), dateLocale(2025, 2, 1));
    paiement(dc, 50000, dateLocale(2025, 3, 14));  // yesterday, unpaid
    // A payment with no planned date still counts as paid: 500 - 200 leaves 300 euros, hence
    // partial.
    paiement(dd, 20000, std::nullopt, dateLocale(2025, 3, 1));
    paiement(de, 30000, dateLocale(2025, 1, 5));

    auto* v = vue();
    ASSERT_TRUE(test::attendre([&] { return v->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    // Late patients come first, the one overdue since 5 January before the one overdue since 14
    // March, then partial, pending and paid.
    EXPECT_EQ(titres(v), (std::vector<QString>{u"Émile RetardAncien"_qs, u"Colin Retard"_qs, u"Dubois Partiel"_qs,
                                               u"Bernard Attente"_qs, u"Arnaud Paye"_qs}));
    EXPECT_EQ(statuts(v), (std::vector<StatutPaiement>{StatutPaiement::enRetard, StatutPaiement::enRetard,
                                                       StatutPaiement::partiel, StatutPaiement::enAttente,
                                                       StatutPaiement::paye}));
    // 300 + 500 + 300 + 1 500 + 0 euros.
    EXPECT_EQ(v->total()->text(), u"Reste dû total : 2\u202F600,00\u00A0€"_qs);
    // The next instalment is the earliest unpaid one even when its date has passed, and what is
    // left is 800 - 300 = 500 euros.
    EXPECT_EQ(v->modele()->index(1).data(ModeleSuiviPaiements::RoleSousTitre).toString(),
              u"Accepté : 800,00\u00A0€  •  Reste dû : 500,00\u00A0€  •  Prochaine échéance : 14/03/2025"_qs);
    // Bernard has no instalment at all, so the subtitle ends after the amount left, with no empty
    // date part.
    EXPECT_EQ(v->modele()->index(3).data(ModeleSuiviPaiements::RoleSousTitre).toString(),
              u"Accepté : 1\u202F500,00\u00A0€  •  Reste dû : 1\u202F500,00\u00A0€"_qs);

    // Paying Colin's late instalment: paid in full, to the end; the total falls by 500 euros.
    const qint64 retard = attendreFutur(base->executer([dc](Connexion& cx) {
        auto q = cx.requete("SELECT id FROM table_paiements WHERE devis_id = ? AND date_paiement IS NULL");
        q.lier({dc});
        q.suivante();
        return q.entier(0);
    }));
    attendreFutur(base->marquerPaiement(retard, kMaintenant));
    // No reload is asked for: the view has to notice the write by itself. 2 600 - 500 gives 2 100
    // euros, and waiting on the total ensures that the order below is read after the redraw.
    ASSERT_TRUE(test::attendre([&] { return v->total()->text() == u"Reste dû total : 2\u202F100,00\u00A0€"_qs; }));
    EXPECT_EQ(titres(v).front(), u"Émile RetardAncien"_qs);
    // Two patients are now paid in full. Only the last status is checked, not which of the two
    // comes last.
    EXPECT_EQ(statuts(v).back(), StatutPaiement::paye);
}

TEST_F(SuiviPaiementsTest, UnTapOuvreLesEcheancesDuPatient) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    devis(*base, p, {.montant = 100000, .accepte = 90000});
    auto* v = vue();
    ASSERT_TRUE(test::attendre([&] { return v->modele()->rowCount() == 1; }));
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the list widget.
    QTest::mouseClick(v->liste()->viewport(), Qt::LeftButton, {}, v->liste()->visualRect(v->modele()->index(0)).center());
    ASSERT_TRUE(test::attendre([&] { return dialogue() != nullptr; }));
    // The name shows that the view passes the patient along; without one the dialog would be
    // titled "Suivi paiements". The 900 euros are the accepted amount, not the 1 000 quoted.
    EXPECT_EQ(dialogue()->titre(), u"Durand Marie"_qs);
    EXPECT_EQ(dialogue()->texteAccepte(), u"Accepté : 900,00\u00A0€"_qs);
}

TEST_F(SuiviPaiementsTest, DialogueAjouterMarquerModifierSupprimer) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 100000, .accepte = 100000});
    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    EXPECT_EQ(dlg->titre(), u"Suivi paiements"_qs);
    EXPECT_TRUE(dlg->lignes().isEmpty());
    EXPECT_TRUE(dlg->findChild<QLabel*>(QStringLiteral("aucunPaiement"))->isVisible());
    EXPECT_EQ(dlg->pastille()->text(), u"En attente"_qs);
    EXPECT_EQ(dlg->texteReste(), u"Reste dû : 1\u202F000,00\u00A0€"_qs);

    // Add 1 000 euros, typed as a user types it.
    dlg->boutonAjouter()->click();
    ASSERT_NE(editeur(), nullptr);
    EXPECT_EQ(editeur()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), u"Ajouter une échéance"_qs);
    EXPECT_TRUE(editeur()->champMontant()->edition()->hasFocus());
    QTest::keyClicks(editeur()->champMontant()->edition(), QStringLiteral("1000"));
    // Digits are grouped while they are typed, but no decimals are added; those appear only when a
    // stored amount is opened, as further down.
    EXPECT_EQ(editeur()->champMontant()->texte(), u"1 000"_qs);
    editeur()->boutonEnregistrer()->click();
    // The line appears once the write has gone through and the dialog has read the instalments
    // again, hence the wait on the number of lines.
    ASSERT_TRUE(test::attendre([&] { return dlg->lignes().size() == 1; }));
    QWidget* ligne = dlg->lignes().front();
    EXPECT_EQ(ligne->findChild<QLabel*>(QStringLiteral("montant"))->text(), u"1\u202F000,00\u00A0€"_qs);
    EXPECT_EQ(ligne->findChild<QLabel*>(QStringLiteral("sousTitre"))->text(), u"Sans date prévue"_qs);

    // Marked paid with the time of day, then unpaid again.
    ligne->findChild<QPushButton*>(QStringLiteral("marquer"))->click();
    ASSERT_TRUE(test::attendre([&] { return dlg->pastille()->text() == u"Payé"_qs; }));
    // The dialog's clock gives the payment date, and the whole date and time is stored, not just
    // the day.
    EXPECT_EQ(dlg->paiements().front().datePaiement, kMaintenant);
    EXPECT_EQ(dlg->texteReste(), u"Reste dû : 0,00\u00A0€"_qs);
    EXPECT_EQ(dlg->textePaye(), u"Payé : 1\u202F000,00\u00A0€"_qs);
    // The line is fetched again rather than taken from `ligne`: a redraw after a write may replace
    // the widgets, and an old pointer would then dangle. The same holds for each step below.
    EXPECT_EQ(dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("marquer"))->toolTip(),
              infobulleTexteBrut(u"Marquer non réglé"_qs));
    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("marquer"))->click();
    ASSERT_TRUE(test::attendre([&] { return dlg->pastille()->text() == u"En attente"_qs; }));

    // Edited: opens with "1 000,00"; with only a planned date picked, saving writes that date and the
    // amount the text shows.
    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    ASSERT_NE(editeur(), nullptr);
    EXPECT_EQ(editeur()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), u"Échéance"_qs);
    EXPECT_EQ(editeur()->champMontant()->texte(), u"1 000,00"_qs);
    test_devis::choisirJour(editeur()->champDatePrevue(), QDate(2025, 4, 10));
    // Picking a day must leave the editor as the front dialog, since the next line goes through it
    // to save.
    ASSERT_NE(editeur(), nullptr);
    editeur()->boutonEnregistrer()->click();
    ASSERT_TRUE(test::attendre([&] { return dlg->paiements().front().datePrevue == dateLocale(2025, 4, 10); }));
    // "1 000,00" goes back as 100000 cents, so opening and saving does not alter the amount, and
    // no payment date is invented. IFNULL is needed because in SQLite joining text with NULL gives
    // NULL for the whole value.
    EXPECT_EQ(Brut(base->chemin()).valeur("SELECT montant || '|' || IFNULL(date_paiement, 'aucune') FROM table_paiements"),
              "100000|aucune");

    // An empty amount saves 0.
    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    // Emptying the field is a valid entry and not an error: the save goes through and stores 0,
    // unlike a negative amount, which is refused.
    editeur()->champMontant()->edition()->clear();
    editeur()->boutonEnregistrer()->click();
    ASSERT_TRUE(test::attendre([&] { return !dlg->paiements().isEmpty() && dlg->paiements().front().montant == 0; }));

    // Deleted at once.
    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("supprimer"))->click();
    ASSERT_TRUE(test::attendre([&] { return dlg->lignes().isEmpty(); }));
    EXPECT_EQ(nombrePaiements(), 0);
}

TEST_F(SuiviPaiementsTest, EditeurDatesEtOrdreDesEcheances) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 300000, .accepte = 300000});
    // Inserted as April, March, undated, and expected as undated, March, April, so the order
    // cannot come from the insertion.
    paiement(d, 100000, dateLocale(2025, 4, 1));
    paiement(d, 50000, dateLocale(2025, 3, 1));  // before today, unpaid: late
    paiement(d, 25000, std::nullopt);
    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    ASSERT_EQ(dlg->lignes().size(), 3);
    auto sousTitre = [&](int i) { return dlg->lignes().at(i)->findChild<QLabel*>(QStringLiteral("sousTitre"))->text(); };
    EXPECT_EQ(sousTitre(0), u"Sans date prévue"_qs);
    EXPECT_EQ(sousTitre(1), u"Date prévue : 01/03/2025"_qs);
    EXPECT_EQ(sousTitre(2), u"Date prévue : 01/04/2025"_qs);
    // One overdue instalment is enough to make the whole quote late, although the two others are
    // not.
    EXPECT_EQ(dlg->pastille()->text(), u"En retard"_qs);

    // The editor writes exactly the amount and both dates; a cleared date clears the stored one.
    dlg->lignes().at(1)->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    ASSERT_NE(editeur(), nullptr);
    EXPECT_EQ(editeur()->champMontant()->texte(), u"500,00"_qs);
    EXPECT_EQ(editeur()->champDatePrevue()->valeur(), dateLocale(2025, 3, 1));
    // Clearing must reach the file as NULL. If the editor left an empty date out of its write, the
    // old 1 March would stay and the quote would remain late.
    editeur()->champDatePrevue()->boutonEffacer()->click();
    EXPECT_FALSE(editeur()->champDatePrevue()->valeur().has_value());
    editeur()->boutonEnregistrer()->click();
    // With its date gone the instalment can no longer be overdue, the other dated one is due in
    // April and nothing is paid, so the status falls back to pending.
    ASSERT_TRUE(test::attendre([&] { return dlg->pastille()->text() == u"En attente"_qs; }));
    EXPECT_EQ(Brut(base->chemin()).entier("SELECT COUNT(*) FROM table_paiements WHERE date_prevue IS NULL AND montant = 50000"), 1);

    // Cancel and Escape answer nothing.
    dlg->boutonAjouter()->click();
    editeur()->boutonAnnuler()->click();
    dlg->boutonAjouter()->click();
    QTest::keyClick(editeur()->champMontant()->edition(), Qt::Key_Escape);
    calmer(*base);
    EXPECT_EQ(nombrePaiements(), 3);
    // Escape must close the editor alone: the instalments dialog under it is still open and in
    // front again.
    EXPECT_EQ(fenetre->dialogue(), dlg);
}

TEST_F(SuiviPaiementsTest, MontantNegatifRefuseSansEcrire) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 100000, .accepte = 100000});
    // A negative amount can only come from the file itself; it opens as stored and is not saved back.
    const qint64 id = paiement(d, -500, std::nullopt);
    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    EditerEcheanceDialog* ed = editeur();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->champMontant()->texte(), u"-5,00"_qs);
    // A payment date is set as well, so that a save which dropped the bad amount but wrote the
    // rest would show up in the file.
    ed->champDatePaiement()->definirValeur(kMaintenant);
    ed->boutonEnregistrer()->click();
    // A refusal writes nothing that could be waited for; letting the database settle first makes
    // the unchanged row below meaningful.
    calmer(*base);
    EXPECT_EQ(editeur(), ed);
    EXPECT_EQ(ed->champMontant()->erreur(), u"Le montant ne peut pas être négatif."_qs);
    EXPECT_EQ(Brut(base->chemin()).valeur("SELECT montant || '|' || IFNULL(date_paiement, 'aucune') FROM table_paiements WHERE id = " +
                                          std::to_string(id)),
              "-500|aucune");
    // Typing cannot bring the sign back: the rule keeps digits only.
    ed->champMontant()->edition()->selectAll();
    QTest::keyClicks(ed->champMontant()->edition(), QStringLiteral("-12,5"));
    // The minus sign is dropped and the comma kept. The error goes away as soon as the text
    // changes, without another save, and "12,5" is then stored as 1250 cents.
    EXPECT_EQ(ed->champMontant()->texte(), u"12,5"_qs);
    EXPECT_TRUE(ed->champMontant()->erreur().isEmpty());
    ed->boutonEnregistrer()->click();
    ASSERT_TRUE(test::attendre([&] { return !dlg->paiements().isEmpty() && dlg->paiements().front().montant == 1250; }));
}

TEST_F(SuiviPaiementsTest, UneLectureEchoueeGardeLeSuiviEtLesEcheancesEtReessayerRelit) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 100000, .accepte = 100000});
    paiement(d, 50000, std::nullopt);
    auto* v = vue();
    ASSERT_TRUE(test::attendre([&] { return titres(v).size() == 1; }));
    const QString avant = titres(v).front();
    // The first condition must hold after the failed reading, the second after the retry. The name
    // is changed in between, so "Dupuis" can only come from a new reading and not from old rows
    // drawn again.
    test_vues::verifierEchecLecture(
        *base, v, "table_patients", [&] { return titres(v) == std::vector<QString>{avant}; },
        "UPDATE table_patients_cachee SET nom = 'Dupuis'",
        [&] { return titres(v).size() == 1 && titres(v).front().contains(u"Dupuis"_qs); });

    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    ASSERT_EQ(dlg->paiements().size(), 1);
    // A failed reading must not pass for an empty answer: the instalment stays listed until a
    // reading that succeeds finds none.
    test_vues::verifierEchecLecture(
        *base, dlg, "table_paiements", [&] { return dlg->paiements().size() == 1; }, "DELETE FROM table_paiements_cachee",
        [&] { return dlg->paiements().isEmpty(); });
}

// An instalment the file refuses to change: the editor stays open with what was typed and says
// why; the same Save stores it once the file takes writes again.
TEST_F(SuiviPaiementsTest, ModificationRefuseeGardeLaSaisie) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 100000, .accepte = 100000});
    const qint64 id = paiement(d, 50000, std::nullopt);
    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    // Only updates are refused: the instalment is already stored and readings still work, so the
    // dialog opens normally and the fault comes at Save.
    Brut(base->chemin()).exec("CREATE TRIGGER refus BEFORE UPDATE ON table_paiements BEGIN SELECT RAISE(ABORT, 'refus'); END;");
    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    // A QPointer turns null when its widget is destroyed, so the test can ask whether the editor
    // has closed without touching freed memory.
    QPointer<EditerEcheanceDialog> ed = editeur();
    ASSERT_TRUE(ed);
    ed->champMontant()->edition()->selectAll();
    QTest::keyClicks(ed->champMontant()->edition(), QStringLiteral("600"));
    QPointer<QLabel> ligne = ed->findChild<QLabel*>(QStringLiteral("erreurEcriture"));
    ASSERT_TRUE(ligne);
    ed->boutonEnregistrer()->click();
    // Ends on either outcome, so an editor that closes wrongly is reported at once by the next
    // assertion. `!ed` comes first because the error label goes away with the editor.
    ASSERT_TRUE(test::attendre([&] { return !ed || ligne->isVisible(); }));
    ASSERT_TRUE(ed) << "the editor closed on a refused write";
    EXPECT_EQ(ligne->text(), u"La modification n'a pas pu être enregistrée."_qs);
    EXPECT_EQ(ed->champMontant()->texte(), u"600"_qs);
    // Save must be usable again after the refusal; the second click below relies on it and types
    // nothing anew.
    EXPECT_TRUE(ed->boutonEnregistrer()->isEnabled());

    Brut(base->chemin()).exec("DROP TRIGGER refus;");
    ed->boutonEnregistrer()->click();
    // The editor closes by itself only once the write is accepted, and the 600 typed before the
    // refusal is what gets stored, as 60000 cents.
    ASSERT_TRUE(test::attendre([&] { return !ed; }));
    EXPECT_EQ(Brut(base->chemin()).entier("SELECT montant FROM table_paiements WHERE id = " + std::to_string(id)), 60000);
}

TEST_F(SuiviPaiementsTest, DialogueBorneDefileAuDelaDeSaHauteur) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 1200000, .accepte = 1200000});
    // Fourteen lines are more than the card can show. The month runs from January to December,
    // then January and February again for i = 12 and 13; only the number of lines matters, not the
    // sum.
    for (int i = 0; i < 14; ++i) paiement(d, 100000, dateLocale(2025, 1 + i % 12, 5));
    // A window well above the card's limits, so that the 620 by 520 bound comes from the dialog
    // itself and not from lack of room.
    fenetre = std::make_unique<Fenetre>(QSize(1440, 900));
    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    ASSERT_TRUE(test::attendre([&] { return dlg->lignes().size() == 14; }));
    // Sizes are final only after the pending layout events have run, so they are processed before
    // measuring.
    test::traiterEnAttente();
    EXPECT_LE(dlg->height(), 620);
    EXPECT_LE(dlg->width(), 520);
    // The add button stays inside the card, under a list that scrolls.
    const QRect bouton(dlg->boutonAjouter()->mapTo(dlg, QPoint(0, 0)), dlg->boutonAjouter()->size());
    EXPECT_TRUE(dlg->rect().contains(bouton));
    auto* zone = dlg->findChild<QScrollArea*>(QStringLiteral("listePaiements"));
    ASSERT_NE(zone, nullptr);
    // A scroll bar maximum above 0 means that the content is taller than the visible area.
    EXPECT_GT(zone->verticalScrollBar()->maximum(), 0);
}

// Instalments added while the dialog is open: the card grows with its list, every line in sight
// and no scroll bar, as long as the lines fit in its height.
TEST_F(SuiviPaiementsTest, DialogueGranditAvecLesEcheancesAjoutees) {
    const qint64 p = patient(*base, u"Durand"_qs, u"Marie"_qs);
    const qint64 d = devis(*base, p, {.montant = 300000, .accepte = 300000});
    fenetre = std::make_unique<Fenetre>(QSize(1024, 700));
    PaiementsDialog* dlg = ouvrir(d, std::nullopt);
    auto* zone = dlg->findChild<QScrollArea*>(QStringLiteral("listePaiements"));
    ASSERT_NE(zone, nullptr);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Added as the user adds one: the editor, an amount typed, Save.
        dlg->boutonAjouter()->click();
        ASSERT_NE(editeur(), nullptr);
        QTest::keyClicks(editeur()->champMontant()->edition(), QStringLiteral("1000"));
        editeur()->boutonEnregistrer()->click();
        // Counting on from n checks that each save adds exactly one line before the next editor is
        // opened.
        ASSERT_TRUE(test::attendre([&] { return dlg->lignes().size() == n; }));
        // Each line lies whole inside the list's visible area.
        EXPECT_TRUE(test::attendre([&] {
            const QRect vue = zone->viewport()->rect();
            // Positions are mapped into the viewport, so a line cut at the top or bottom edge
            // fails even though its widget counts as visible.
            for (QWidget* ligne : dlg->lignes())
                if (!vue.contains(QRect(ligne->mapTo(zone->viewport(), QPoint(0, 0)), ligne->size()))) return false;
            return zone->verticalScrollBar()->maximum() == 0;
        }, 2000)) << "the list shows " << zone->viewport()->height() << " px of its " << zone->widget()->height() << " px";
    }
    EXPECT_LE(dlg->height(), 620);
}

// --- Pictures ---------------------------------------------------------------------------------

class ImagesPaiements : public SuiviPaiementsTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagesPaiements, SuiviEtDialogueLisibles) {
    const CasImage c = GetParam();
    langue(c.langue);
    fenetre = std::make_unique<Fenetre>(c.taille);
    const char* noms[][2] = {{"Durand", "Marie"}, {"Lefèvre", "Jean-Christophe"}, {"Nguyen", "Thi Thanh"},
                             {"Martin", "Lucie"}, {"Rossi", "Giovanni"},          {"Moreau", "Élodie"}};
    // The remainders spread the statuses: patients 0, 2 and 4 have an unpaid instalment from 1, 3
    // and 5 March and are late, 3 has paid 400 euros and is partial, 1 has nothing and is pending,
    // 5 has paid all of its 3 850 euros. One picture thus shows all four.
    for (int i = 0; i < 6; ++i) {
        const qint64 p = patient(*base, QString::fromUtf8(noms[i][0]), QString::fromUtf8(noms[i][1]));
        const qint64 d = devis(*base, p, {.montant = 120000 + i * 53000, .accepte = 120000 + i * 53000});
        if (i % 3 == 0) paiement(d, 40000, dateLocale(2025, 2, 10 + i), dateLocale(2025, 2, 10 + i));
        if (i % 2 == 0) paiement(d, 30000, dateLocale(2025, 3, 1 + i));
        if (i == 3) paiement(d, 100000, dateLocale(2025, 4, 2));
        if (i == 5) paiement(d, 120000 + i * 53000, std::nullopt, dateLocale(2025, 1, 3));
    }
    auto* v = vue();
    ASSERT_TRUE(test::attendre([&] { return v->modele()->rowCount() == 6; }));
    // Every subtitle fits the line at this size.
    const QFontMetrics ms(police(14, 400));
    // Measured on the translated text, as a subtitle that fits in one language may be too long in
    // another.
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(ms.horizontalAdvance(v->modele()->index(i).data(ModeleSuiviPaiements::RoleSousTitre).toString()),
                  v->liste()->viewport()->width() - 160)
            << i;
    capturer(fenetre->fenetre, QStringLiteral("suivi_paiements_") + c.suffixe());

    // Late patients lead the list, so row 0 has at least one instalment and the dialog has a line
    // to edit further down.
    v->choisir(0);
    ASSERT_TRUE(test::attendre([&] { return dialogue() != nullptr; }));
    auto* dlg = dialogue();
    // The view opened this dialog, not ouvrir(), so the clock has to be fixed here.
    dlg->definirHorloge([] { return kMaintenant; });
    ASSERT_TRUE(test::attendre([&] { return dlg->livre() && !dlg->paiements().isEmpty(); }));
    capturer(fenetre->fenetre, QStringLiteral("paiements_") + c.suffixe());
    EXPECT_LE(dlg->width(), 520);
    EXPECT_LE(dlg->height(), 620);
    // A label narrower than its size hint would have its text cut, which a picture alone would not
    // turn into a failure.
    for (QLabel* e : {dlg->findChild<QLabel*>(QStringLiteral("accepte")), dlg->findChild<QLabel*>(QStringLiteral("paye")),
                      dlg->findChild<QLabel*>(QStringLiteral("reste"))})
        EXPECT_GE(e->width(), e->sizeHint().width()) << e->text().toStdString();
    EXPECT_GE(dlg->boutonAjouter()->width(), dlg->boutonAjouter()->sizeHint().width());

    dlg->lignes().front()->findChild<QPushButton*>(QStringLiteral("modifier"))->click();
    ASSERT_NE(editeur(), nullptr);
    capturer(fenetre->fenetre, QStringLiteral("echeance_") + c.suffixe());
    EXPECT_GE(editeur()->boutonEnregistrer()->width(), editeur()->boutonEnregistrer()->sizeHint().width());
}

INSTANTIATE_TEST_SUITE_P(CinqLangues, ImagesPaiements, ::testing::ValuesIn(casImagesCinqLangues()), NomCasImage());

}  // namespace
