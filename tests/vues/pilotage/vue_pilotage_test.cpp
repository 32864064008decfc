// The steering screen with real widgets over a real practice file: the wait for the first
// delivery, typing and saving the objective, the analyses switch, rebuilds after a write, while
// hidden and at another width, and the objective given for one run by the capture file.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"
#include "vues/echec_lecture_outils.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "vues/cadre/application.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/racine.h"
#include "vues/pilotage/pilotage_elements.h"
#include "vues/pilotage/vue_pilotage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

// GoogleTest finds this overload through QString's own namespace, the global one, so a failed
// comparison prints the text in quotes instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using test::attendre;
using test_vues::attendreResultat;

// The clock given to the screen by ouvrir(). Quote dates are offsets from it and stay in 2025: 200
// days back is 29 March, 30 days ahead is 14 November. An offset that crossed into another year
// would move a quote out of the yearly figures.
const QDateTime kMaintenant(QDate(2025, 10, 15), QTime(11, 0));

// Each test gets its own practice file with one patient. Tests write quotes with devis(), open the
// screen with ouvrir(), then read cards by object name.
class EcranPilotageTest : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        // Set before a screen is made, because several tests compare against English texts such as
        // "Target for 2025 :".
        test_ecrans::langue("en");
        chargerReglages();  // every setting at its default: the store is empty
        base = std::make_unique<BaseDeDonnees>(cheminBase());
        patient = attendreResultat(base->creerPatient(QStringLiteral("Martin"), QStringLiteral("Anne"), {}, {}));
    }
    void TearDown() override {
        // The window goes before the database, since the screen shown in it was built on *base.
        fenetre.reset();
        base.reset();
        EnvironnementVues::TearDown();
    }

    // Writes one quote and waits for its id, so the row is in the file on return. Amounts are in
    // cents: 250000 is 2 500 euros. Without an accepted amount the quote stays pending.
    qint64 devis(const QDateTime& rdv, qint64 montant, std::optional<qint64> accepte) {
        TableDevisCompanion c;
        c.patientId = patient;
        c.dateRdv = std::optional<QDateTime>(rdv);
        c.montantDevis = montant;
        c.coutElements = montant / 4;
        c.tempsEstimeMin = 90;
        c.montantAccepte = accepte;
        // The agreement falls three days after the appointment and is set just for accepted
        // quotes. An accepted quote must therefore be dated at least three days before kMaintenant
        // to keep its agreement out of the future.
        if (accepte) c.dateAccord = std::optional<QDateTime>(rdv.addDays(3));
        return attendreResultat(base->creerDevis(c));
    }

    VuePilotage* ouvrir(QSize taille = QSize(1440, 900)) {
        fenetre = std::make_unique<test_ecrans::Fenetre>(taille);
        auto* ecran = new VuePilotage(*base);
        // Set before the screen is put in the window, so that the first figures are already those
        // of October 2025.
        ecran->definirHorloge([] { return kMaintenant; });
        fenetre->mettre(ecran);
        // Waits for the delivery and for the computation that follows it; stopping at the delivery
        // could read cards not yet filled. It is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(attendre([&] { return ecran->livre() && !ecran->enAttente() && !ecran->calculEnCours(); }));
        return ecran;
    }
    // The figures are computed off the interface thread: until the last ones asked for are shown.
    static void calcule(VuePilotage* e) { ASSERT_TRUE(attendre([&] { return !e->calculEnCours(); })); }

    // Searched again at each call, so that a test does not keep a pointer across a rebuild. Gives
    // nullptr when the screen has no such card.
    static CarteIndicateur* carte(VuePilotage* e, const char* nom) {
        return e->corps()->findChild<CarteIndicateur*>(QString::fromLatin1(nom));
    }
    // A missing card gives a text that no expected figure equals: the comparison fails with a
    // clear message instead of crashing on a null pointer, and cannot be taken for the dash of an
    // empty figure.
    static QString valeur(VuePilotage* e, const char* nom) {
        CarteIndicateur* c = carte(e, nom);
        return c ? c->carte().valeur : QStringLiteral("(no card)");
    }
    static int nombre(VuePilotage* e, const char* nom) { return int(e->corps()->findChildren<QWidget*>(QString::fromLatin1(nom)).size()); }

    // Declared before the window: members are destroyed in reverse order, so the window would
    // still go first if TearDown had not run.
    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<test_ecrans::Fenetre> fenetre;
    qint64 patient = 0;
};

TEST_F(EcranPilotageTest, IndicateurJusquALaPremiereLivraison) {
    fenetre = std::make_unique<test_ecrans::Fenetre>();
    // Built by hand because ouvrir() returns after the wait, when the state checked next is
    // already over.
    auto* ecran = fenetre->mettre(new VuePilotage(*base));
    EXPECT_TRUE(ecran->enAttente()) << "nothing is known before the first delivery";
    EXPECT_EQ(ecran->titre(), AppLocalizations(QStringLiteral("en")).titrePilotage());
    ASSERT_TRUE(attendre([&] { return !ecran->enAttente(); }));
    // No quotes: the cards with zero amounts, dashes without an objective.
    EXPECT_EQ(valeur(ecran, "carteRealiseAnnee"), formaterCentimesEntier(0));
    EXPECT_EQ(valeur(ecran, "carteObjectifAnnuel"), QStringLiteral("\u2014"));
    EXPECT_EQ(nombre(ecran, "barreProgression"), 0);
}

TEST_F(EcranPilotageTest, UneLectureEchoueeGardeLesChiffresEtReessayerRelit) {
    devis(kMaintenant.addDays(-10), 250000, 250000);
    VuePilotage* ecran = ouvrir();
    const QString zero = formaterCentimesEntier(0);
    const QString realise = valeur(ecran, "carteRealiseAnnee");
    // The starting figure must differ from zero, or the two conditions passed below would be the
    // same and prove nothing.
    ASSERT_NE(realise, zero);
    // The first condition is the figure kept after the failed read, the second the one expected
    // after the retry. The DELETE empties the quotes in between, so a zero on the card can come
    // from a new read and not from figures kept in memory.
    test_vues::verifierEchecLecture(
        *base, ecran, "table_devis", [&] { return valeur(ecran, "carteRealiseAnnee") == realise; },
        "DELETE FROM " + test_vues::tableCachee("table_devis"),
        [&] { return !ecran->calculEnCours() && valeur(ecran, "carteRealiseAnnee") == zero; });
}

TEST_F(EcranPilotageTest, ObjectifEnregistreDepuisLeChamp) {
    mt.preferences.valeurs.insert(QStringLiteral("objectif_annuel_centimes"), qint64(1234567));
    // SetUp already loaded the settings from an empty store, so the value just inserted needs a
    // second load to be seen.
    chargerReglages();
    devis(kMaintenant.addDays(-30), 600000, 600000);
    VuePilotage* ecran = ouvrir();
    EXPECT_EQ(ecran->champObjectif()->text(), QStringLiteral("12 345")) << "whole euros, cents dropped, grouped";
    EXPECT_EQ(ecran->libelleObjectif()->text(), QStringLiteral("Target for 2025 :"));
    EXPECT_EQ(valeur(ecran, "carteObjectifAnnuel"), formaterCentimesEntier(1234567));

    QLineEdit* champ = ecran->champObjectif();
    champ->setFocus();
    // Selected so that the typed text replaces the 12 345 already there.
    champ->selectAll();
    QTest::keyClicks(champ, QStringLiteral("2000000,5"));
    EXPECT_EQ(champ->text(), QStringLiteral("2 000 000,5")) << "grouped while typing";
    EXPECT_EQ(reglages().objectifAnnuel(), 1234567) << "typing saves nothing";
    QTest::keyClick(champ, Qt::Key_Return);
    // The comma is the decimal mark and one digit after it counts tens of cents: 2000000,5 euros
    // is 200000050 cents.
    EXPECT_EQ(reglages().objectifAnnuel(), 200000050);
    EXPECT_FALSE(champ->hasFocus());
    calcule(ecran);
    EXPECT_EQ(valeur(ecran, "carteObjectifAnnuel"), formaterCentimesEntier(200000050)) << "rebuilt before the store answers";
    // The setting changes in memory at once but reaches the store later, hence a wait here and
    // none for the check on reglages().
    ASSERT_TRUE(attendre([&] { return mt.preferences.valeurs.value(QStringLiteral("objectif_annuel_centimes")).toLongLong() == 200000050; }));

    // Empty, unreadable or out of range: the objective is removed, the screen shows its plain state.
    for (const QString& saisie : {QString(), QStringLiteral("99999999999999999999")}) {
        champ->setText(saisie);
        // Read back from the field, which may have regrouped the digits, so the last check
        // compares with what was really displayed.
        const QString affiche = champ->text();
        QTest::mouseClick(ecran->boutonEnregistrer(), Qt::LeftButton);
        // Zero stands for no objective. The second input has twenty digits, more than a qint64 can
        // hold even before the conversion to cents.
        EXPECT_EQ(reglages().objectifAnnuel(), 0) << saisie.toStdString();
        calcule(ecran);
        EXPECT_EQ(valeur(ecran, "carteObjectifAnnuel"), QStringLiteral("\u2014"));
        EXPECT_EQ(valeur(ecran, "carteObjectifAtteint"), QStringLiteral("\u2014"));
        EXPECT_EQ(nombre(ecran, "barreProgression"), 0);
        EXPECT_EQ(nombre(ecran, "analyseObjectif") + nombre(ecran, "analyseSansDonnees") + nombre(ecran, "commentaire"), 0);
        EXPECT_EQ(carte(ecran, "carteEcartProjection"), nullptr);
        EXPECT_EQ(champ->text(), affiche) << "what was typed stays";
        // Puts an objective back for the next pass; otherwise the second input would find zero
        // already there and pass without removing anything.
        reglages().definirObjectif(500000);
    }
}

TEST_F(EcranPilotageTest, InterrupteurDesAnalyses) {
    reglages().definirObjectif(4000000);
    devis(kMaintenant.addDays(-200), 1000000, 1000000);
    devis(kMaintenant.addDays(-20), 500000, std::nullopt);
    VuePilotage* ecran = ouvrir();
    EXPECT_TRUE(ecran->caseAnalyses()->isChecked());
    // One of the two blocks must be present, whichever the data calls for, and not both.
    EXPECT_EQ(nombre(ecran, "analyseObjectif") + nombre(ecran, "analyseSansDonnees"), 1);
    EXPECT_GE(nombre(ecran, "commentaire"), 3);
    const int cartes = int(ecran->cartes().size());

    // A click anywhere on the row turns them off and saves it.
    QLabel* texte = nullptr;
    for (QLabel* l : ecran->ligneAnalyses()->findChildren<QLabel*>())
        if (l->text() == AppLocalizations(QStringLiteral("en")).afficherAnalyses()) texte = l;
    ASSERT_NE(texte, nullptr);
    // The click lands on the label, not on the box, to prove that the row itself switches the
    // setting.
    QTest::mouseClick(texte, Qt::LeftButton);
    EXPECT_FALSE(reglages().afficherAnalysesPilotage());
    EXPECT_FALSE(ecran->caseAnalyses()->isChecked());
    calcule(ecran);
    EXPECT_EQ(nombre(ecran, "analyseObjectif") + nombre(ecran, "analyseSansDonnees") + nombre(ecran, "commentaire"), 0);
    EXPECT_EQ(int(ecran->cartes().size()), cartes) << "the cards stay";
    // The bar depends on the objective, not on the analyses, so it remains.
    EXPECT_EQ(nombre(ecran, "barreProgression"), 1);
    // Compared with a QVariant holding false, because a missing key would also read as false
    // through toBool() and hide a write that did not happen.
    ASSERT_TRUE(attendre([&] { return mt.preferences.valeurs.value(QStringLiteral("pilotage_afficher_analyses")) == QVariant(false); }));

    // The box itself stores its new value.
    QTest::mouseClick(ecran->caseAnalyses(), Qt::LeftButton);
    EXPECT_TRUE(reglages().afficherAnalysesPilotage());
    calcule(ecran);
    EXPECT_GE(nombre(ecran, "commentaire"), 3);
}

TEST_F(EcranPilotageTest, ReconstruitApresUneEcritureEtQuandIlReapparait) {
    reglages().definirObjectif(10000000);
    devis(kMaintenant.addDays(-60), 2000000, 2000000);
    VuePilotage* ecran = ouvrir();
    EXPECT_EQ(valeur(ecran, "carteRealiseAnnee"), formaterCentimesEntier(2000000));
    // 2000000 of 10000000 cents. The second quote brings the total to 9000000, hence 90 %, ahead
    // of the share of the year gone, and the tint turns green.
    EXPECT_EQ(valeur(ecran, "carteObjectifAtteint"), QStringLiteral("20 %"));
    ASSERT_NE(carte(ecran, "carteObjectifAtteint"), nullptr);
    // 20 % of the amount with 79 % of the year gone: the blue-grey tint of a bad figure.
    EXPECT_EQ(carte(ecran, "carteObjectifAtteint")->teinte(), QColor::fromRgba(kTeinteBleuGris));

    devis(kMaintenant.addDays(-10), 7000000, 7000000);
    // Waits for the figure itself: calculEnCours() may still be false just after the write, before
    // the delivery has reached the screen.
    ASSERT_TRUE(attendre([&] { return valeur(ecran, "carteRealiseAnnee") == formaterCentimesEntier(9000000); }));
    EXPECT_EQ(valeur(ecran, "carteObjectifAtteint"), QStringLiteral("90 %"));
    EXPECT_EQ(carte(ecran, "carteObjectifAtteint")->teinte(), QColor::fromRgba(kTeinteVerte));

    // Hidden, it keeps its delivery and rebuilds only when shown again.
    ecran->hide();
    const int avant = ecran->reconstructions();
    // Two separate reasons to rebuild, a setting and a write, are given while the screen is
    // hidden; neither may raise the counter.
    reglages().definirObjectif(20000000);
    devis(kMaintenant.addDays(-5), 1000000, 1000000);
    // The write and what it would wake have run: no rebuild while hidden.
    test_vues::toutTraite(*base);
    EXPECT_EQ(ecran->reconstructions(), avant);
    ecran->show();
    calcule(ecran);
    EXPECT_EQ(valeur(ecran, "carteObjectifAnnuel"), formaterCentimesEntier(20000000));
    // The objective is checked right after the computation, but the amount is waited for, as the
    // delivery holding the last quote may come later: 9000000 plus 1000000.
    ASSERT_TRUE(attendre([&] { return valeur(ecran, "carteRealiseAnnee") == formaterCentimesEntier(10000000); }));
}

TEST_F(EcranPilotageTest, LargeurDesCartesEtAvertissementHorizon) {
    devis(kMaintenant.addDays(30), 300000, std::nullopt);  // pending, with a future appointment
    VuePilotage* ecran = ouvrir(QSize(1440, 900));
    // Taken from the viewport and not from the window, as this is the width the cards are laid out
    // in.
    const int corps = ecran->defilement()->viewport()->width();
    // Rounded down, then held between 140 and 230. A body of 1000 gives 908 / 6 = 151.3, so 151;
    // at 932 or less the cards stay at 140, from 1472 on at 230.
    const int attendue = int(std::floor(std::clamp((corps - 92) / 6.0, 140.0, 230.0)));
    EXPECT_EQ(ecran->largeurCarte(), attendue);
    for (CarteIndicateur* c : ecran->cartes()) EXPECT_EQ(c->width(), attendue);
    EXPECT_EQ(nombre(ecran, "avertissementHorizon"), 1) << "a future pending appointment, with no objective";

    // A body of at most 700 gives about 101, below the floor, so the cards stop at 140.
    fenetre->fenetre.resize(700, 900);
    ASSERT_TRUE(attendre([&] { return ecran->largeurCarte() == 140; }));
    for (CarteIndicateur* c : ecran->cartes()) EXPECT_EQ(c->width(), 140);
}

// The capture file's objective holds for the run and is shown, without being saved.
TEST_F(EcranPilotageTest, ObjectifDuFichierDeCapture) {
    // Closed first, because the start below opens the same file itself.
    base.reset();
    test_vues::ecrireCapture("en\npilotage\n2500000");
    // Different from the capture's 2500000, so the checks can tell which of the two is shown and
    // which is stored.
    mt.preferences.valeurs.insert(QStringLiteral("objectif_annuel_centimes"), qint64(777));
    OptionsDemarrage options;
    options.cheminBase = cheminBase();
    options.proprietaireBase = proprietaire.get();
    demarrer(mt.interface(), std::move(options));
    // Searched again at each call, since the application widget does not exist until the start has
    // got that far.
    auto application = [&] { return mt.moteur().vue()->findChild<ApplicationSuiviPatients*>(); };
    ASSERT_TRUE(attendre([&] { return application() != nullptr; }, 10000));
    EXPECT_EQ(application()->racine()->section(), Section::pilotage);
    auto* ecran = qobject_cast<VuePilotage*>(application()->racine()->ecran(Section::pilotage));
    ASSERT_NE(ecran, nullptr);
    EXPECT_EQ(ecran->champObjectif()->text(), QStringLiteral("25 000"));
    mt.moteur().vue()->resize(1440, 900);
    mt.moteur().vue()->show();
    ASSERT_TRUE(attendre([&] { return !ecran->enAttente(); }, 10000));
    EXPECT_EQ(valeur(ecran, "carteObjectifAnnuel"), formaterCentimesEntier(2500000));
    EXPECT_EQ(mt.preferences.valeurs.value(QStringLiteral("objectif_annuel_centimes")).toLongLong(), 777);
    // The one write of a start is the path of the practice opened.
    EXPECT_TRUE(attendre([&] {
        return mt.preferences.valeurs.value(QStringLiteral("dernier_cabinet")).toString() == cheminBase();
    }));
    // Counted after the path has arrived. A second write would mean that the capture's objective,
    // or another setting, had been saved.
    EXPECT_EQ(mt.preferences.ecritures, 1);
}

}  // namespace
