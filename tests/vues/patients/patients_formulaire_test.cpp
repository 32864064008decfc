// The patient form on a real database: validation, what a save writes for a new and an edited
// patient, one patient for a double click, and its answers.
#include "patients_outils_test.h"

#include "services/format.h"
#include "vues/patients/formulaire_patient.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace test_patients;

namespace {

// Opens the patient form over a test window, fills its fields, saves, and compares the form's
// answer with the rows in the file. The callback given at opening sets resultat and fini, and
// enregistrer waits for either that answer or the end of the write, so a refused save returns too.
// Rows are read and altered through brut, apart from the database object the form uses, which lets
// a test age a timestamp or delete a patient behind the form's back. An answer of true means
// saved, false cancelled, and an empty one discarded from outside.
class FormulairePatientTest : public ::testing::Test {
protected:
    void SetUp() override { langue("en"); }

    // Clears the previous answer first, because one test opens several forms in a row. The result
    // is null if the dialog found is not a patient form.
    FormulairePatient* ouvrir(const std::optional<Patient>& patient = std::nullopt) {
        resultat.reset();
        fini = false;
        ouvrirFormulairePatient(&f.fenetre, *b, patient, [this](std::optional<bool> r) {
            resultat = r;
            fini = true;
        });
        return qobject_cast<FormulairePatient*>(f.dialogue());
    }
    // fini is tested first so that a form which has answered is not asked anything more. When
    // validation refuses the fields no write is running, so the wait ends at once and the form is
    // still there to inspect.
    void enregistrer(FormulairePatient* form) {
        form->boutonEnregistrer()->click();
        test::attendre([&] { return fini || !form->ecritureEnCours(); });
        calmer(*b);
    }
    // Reads the patient through the observer, as a Patient ready to hand to the form. p is
    // declared before the subscription and so outlives it. If nothing is delivered, the test is
    // marked failed and a blank Patient is returned.
    Patient lire(qint64 id) {
        std::optional<Patient> p;
        auto abonnement = b->observerPatient(id, nullptr, [&](const Resultat<std::optional<Patient>>& r) {
            if (r.ok()) p = r.valeur();
        });
        calmer(*b);
        EXPECT_TRUE(p.has_value());
        return p.value_or(Patient{});
    }

    test::BaseTemporaire b;
    // Built from the path in b, so it must stay declared after it.
    test::Brut brut{b.chemin};
    Fenetre f{QSize(1000, 700)};
    std::optional<bool> resultat;
    // Needed beside resultat, since an empty resultat is also a valid answer.
    bool fini = false;
};

}  // namespace

// One pair of typed names with the errors or the stored names expected. The stored names are null
// in the refused cases, which return before reading them.
struct CasValidation {
    const char16_t* nom;
    const char16_t* prenom;
    bool erreurNom;
    bool erreurPrenom;
    const char16_t* nomStocke;
    const char16_t* prenomStocke;
};

// WithParamInterface adds the parameter to the existing fixture, so these cases share its helpers.
class ValidationFormulairePatient : public FormulairePatientTest, public ::testing::WithParamInterface<CasValidation> {};

TEST_P(ValidationFormulairePatient, ChampsRequisEtNomsRognes) {
    const CasValidation& c = GetParam();
    FormulairePatient* form = ouvrir();
    ASSERT_NE(form, nullptr);
    form->champNom()->edition()->setText(QString::fromUtf16(c.nom));
    form->champPrenom()->edition()->setText(QString::fromUtf16(c.prenom));
    EXPECT_TRUE(form->champNom()->erreur().isEmpty()) << "nothing is checked while typing";
    enregistrer(form);
    if (c.erreurNom || c.erreurPrenom) {
        ASSERT_FALSE(fini) << "the form stays open";
        // Both fields are compared in each refused case, so a valid field next to a wrong one must
        // show no error.
        EXPECT_EQ(form->champNom()->erreur(), c.erreurNom ? u"This field is required"_qs : QString());
        EXPECT_EQ(form->champPrenom()->erreur(), c.erreurPrenom ? u"This field is required"_qs : QString());
        EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
        return;
    }
    EXPECT_EQ(resultat, true);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 1);
    EXPECT_EQ(QString::fromStdString(brut.valeur("SELECT nom FROM table_patients")), QString::fromUtf16(c.nomStocke));
    EXPECT_EQ(QString::fromStdString(brut.valeur("SELECT prenom FROM table_patients")), QString::fromUtf16(c.prenomStocke));
}

// Blank means more than ordinary spaces: a no-break space followed by U+FEFF counts as empty, and
// a trailing U+202F is cut. Only the ends are trimmed, so "  de la Tour " is stored as "de la
// Tour". Case is stored as typed: "dupont" stays lower case.
INSTANTIATE_TEST_SUITE_P(
    Cas, ValidationFormulairePatient,
    ::testing::Values(CasValidation{u"   ", u"Jean", true, false, nullptr, nullptr},
                      CasValidation{u"Dupont", u"\u00A0\uFEFF", false, true, nullptr, nullptr},
                      CasValidation{u"", u"", true, true, nullptr, nullptr},
                      CasValidation{u"  de la Tour ", u" Anne-Marie\u202F", false, false, u"de la Tour", u"Anne-Marie"},
                      CasValidation{u"dupont", u"jean", false, false, u"dupont", u"jean"}));

TEST_F(FormulairePatientTest, NouveauPatientAvecDateEtProvenance) {
    FormulairePatient* form = ouvrir();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->edition());
    EXPECT_EQ(form->findChild<QLabel*>(u"titreDialogue"_qs)->text(), u"New patient"_qs);
    // Masked because other hints may be set as well. The hint only guides an input method and
    // doesn't change the text, so lower-case names still reach the file.
    EXPECT_EQ(form->champNom()->edition()->inputMethodHints() & Qt::ImhPreferUppercase, Qt::ImhPreferUppercase);
    // Without a date, the picker opens 18 years back.
    EXPECT_EQ(form->champDateNaissance()->jourOuverture(), dateDefautNaissance(QDate::currentDate()).date());
    EXPECT_EQ(form->champProvenance()->liste()->currentText(), u"Not specified"_qs);

    form->champNom()->edition()->setText(u"Martin"_qs);
    form->champPrenom()->edition()->setText(u"Léa"_qs);
    form->champDateNaissance()->ouvrirSelecteur();
    // The picker is a dialog of its own, so f.dialogue() now gives the picker and no longer the
    // form.
    auto* calendrier = f.dialogue()->findChild<QCalendarWidget*>();
    ASSERT_NE(calendrier, nullptr);
    calendrier->setSelectedDate(QDate(1990, 6, 15));
    f.dialogue()->findChild<QPushButton*>(u"validerDate"_qs)->click();
    EXPECT_EQ(form->champDateNaissance()->valeur(), dateLocale(1990, 6, 15));
    form->champProvenance()->liste()->setCurrentIndex(5);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so the
    // test sends it by hand.
    emit form->champProvenance()->liste()->activated(5);
    enregistrer(form);
    EXPECT_EQ(resultat, true);
    // The file holds a fixed key, not the label shown in the active language.
    EXPECT_EQ(brut.valeur("SELECT provenance FROM table_patients"), "siteWeb");
    // Birth dates are stored as whole seconds since the epoch.
    EXPECT_EQ(brut.entier("SELECT date_naissance FROM table_patients"), dateLocale(1990, 6, 15).toSecsSinceEpoch());
}

TEST_F(FormulairePatientTest, UnDoubleClicCreeUnSeulPatient) {
    FormulairePatient* form = ouvrir();
    form->champNom()->edition()->setText(u"Martin"_qs);
    form->champPrenom()->edition()->setText(u"Léa"_qs);
    // This local name hides the fixture's enregistrer, which would wait for the write to end; the
    // test has to act while it is still running.
    QPushButton* enregistrer = form->boutonEnregistrer();
    QTest::mouseClick(enregistrer, Qt::LeftButton);
    EXPECT_TRUE(form->ecritureEnCours());
    EXPECT_FALSE(enregistrer->isEnabled()) << "Save is disabled while the write runs";
    // A disabled button ignores these clicks, so no second write starts.
    QTest::mouseClick(enregistrer, Qt::LeftButton);
    QTest::mouseDClick(enregistrer, Qt::LeftButton);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    // Lets pending work finish before counting, so that a second patient written late would still
    // be seen.
    calmer(*b);
    EXPECT_EQ(resultat, true);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 1);
}

TEST_F(FormulairePatientTest, EditionProvenanceInconnueDateEffaceeEtHorodatage) {
    // This text matches no known source, which the form must cope with when it opens.
    const qint64 id = patient(*b, u"Durand"_qs, u"Paul"_qs, dateLocale(1970, 1, 2), u"bouche-a-oreille"_qs);
    // An old stamp makes the new one certain to differ, even when creation and save fall within
    // the same second. It is set before lire, so the form gets the row as altered.
    brut.exec("UPDATE table_patients SET modifie_le = 1000 WHERE id = " + std::to_string(id));
    FormulairePatient* form = ouvrir(lire(id));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->edition());
    EXPECT_EQ(form->findChild<QLabel*>(u"titreDialogue"_qs)->text(), u"Edit patient"_qs);
    EXPECT_EQ(form->champNom()->texte(), u"Durand"_qs);
    EXPECT_EQ(form->champProvenance()->valeur(), std::nullopt) << "a text that names no source shows none";
    ASSERT_TRUE(form->champDateNaissance()->valeur().has_value());
    form->champDateNaissance()->boutonEffacer()->click();
    EXPECT_FALSE(form->champDateNaissance()->valeur().has_value());
    enregistrer(form);
    EXPECT_EQ(resultat, true);
    // The unknown text is not carried over: the field showed no source, so saving writes NULL even
    // though the user never touched it.
    EXPECT_EQ(brut.valeur("SELECT provenance FROM table_patients"), "NULL");
    EXPECT_EQ(brut.valeur("SELECT date_naissance FROM table_patients"), "NULL");
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_patients"), 1000);
}

TEST_F(FormulairePatientTest, EditionSansChangementReecritEtHorodate) {
    const qint64 id = patient(*b, u"Durand"_qs, u"Paul"_qs, std::nullopt, u"internet"_qs);
    brut.exec("UPDATE table_patients SET modifie_le = 1000 WHERE id = " + std::to_string(id));
    FormulairePatient* form = ouvrir(lire(id));
    EXPECT_EQ(form->champProvenance()->valeur(), Provenance::internet);
    enregistrer(form);
    EXPECT_EQ(resultat, true);
    EXPECT_EQ(brut.valeur("SELECT provenance FROM table_patients"), "internet");
    EXPECT_EQ(brut.valeur("SELECT nom || ' ' || prenom FROM table_patients"), "Durand Paul");
    // A save with nothing changed still writes the row and moves its timestamp past 1000.
    EXPECT_GT(brut.entier("SELECT modifie_le FROM table_patients"), 1000);
}

// The patient was deleted elsewhere (another window, another program) while the form was open:
// the save says so and stays open with what was typed, and nothing is created in its place.
TEST_F(FormulairePatientTest, EditionDUnPatientSupprimeAilleurs) {
    const qint64 id = patient(*b, u"Durand"_qs, u"Paul"_qs, std::nullopt, std::nullopt);
    FormulairePatient* form = ouvrir(lire(id));
    ASSERT_NE(form, nullptr);
    // Deleted after the form received its copy of the patient, so the save targets an id that no
    // longer exists.
    brut.exec("DELETE FROM table_patients WHERE id = " + std::to_string(id));
    form->champNom()->edition()->setText(u"Durand-Lefèvre"_qs);
    enregistrer(form);
    EXPECT_FALSE(fini) << "closed as saved";
    // The message belongs to the form as a whole, not to one field.
    EXPECT_EQ(form->erreur(), AppLocalizations::actif().echecEcritureFicheDisparue());
    EXPECT_EQ(form->champNom()->texte(), u"Durand-Lefèvre"_qs);
    // The update must not fall back to an insert when it finds no row.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
}

TEST_F(FormulairePatientTest, AnnulerFermerEtClicExterieur) {
    FormulairePatient* form = ouvrir();
    form->findChild<QPushButton*>(u"annulerFormulaire"_qs)->click();
    // Cancel and the close button both answer false, unlike a form discarded from outside, which
    // answers with an empty value.
    EXPECT_EQ(resultat, false);
    form = ouvrir();
    form->findChild<QPushButton*>(u"fermerFormulaire"_qs)->click();
    EXPECT_EQ(resultat, false);
    form = ouvrir();
    form->champNom()->edition()->setText(u"Martin"_qs);
    // A name typed: the click outside asks first, and Discard throws the form away.
    form->surClicExterieur();
    EXPECT_FALSE(fini) << "a typed form closed without asking";
    // The question opens on top of the form, so both are open and the first in the list must be
    // the question. Its property is checked before its button is pressed.
    auto* question = qobject_cast<DialogueActions*>(Dialogue::ouverts(&f.fenetre).value(0));
    ASSERT_TRUE(question && question->property("dialogue").toString() == u"abandonnerSaisie"_qs);
    question->bouton(1)->click();
    EXPECT_TRUE(fini);
    // ouvrir had already emptied resultat, so this means something only together with fini being
    // true above.
    EXPECT_EQ(resultat, std::nullopt);
    calmer(*b);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
}

// Takes a language code as parameter, used both for the form's texts and for the name of the
// capture, such as formulaire_patient_fr.
class CaptureFormulairePatient : public FormulairePatientTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureFormulairePatient, NouveauAvecErreur) {
    langue(GetParam());
    FormulairePatient* form = ouvrir();
    // The last name is left empty so that the refused save puts its error line in the picture.
    form->champPrenom()->edition()->setText(u"Léa"_qs);
    enregistrer(form);
    const QImage image = capturer(&f.fenetre, QStringLiteral("formulaire_patient_%1").arg(QLatin1String(GetParam())));
    // A longer translation or the added error line must not push any text out of what is painted.
    EXPECT_EQ(peinture::textesNonPeints(&f.fenetre, image), QStringList());
    langue("en");
}

INSTANTIATE_TEST_SUITE_P(Langues, CaptureFormulairePatient, ::testing::Values("fr", "en"));
