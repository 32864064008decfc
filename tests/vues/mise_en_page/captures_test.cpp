// Pictures of the root window and the shared dialogs, in French and English at 1440 by 900, written
// under captures/ in the test's working folder to be looked at.
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "vues/cadre/application.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/notifications.h"
#include "vues/cadre/page_erreur.h"
#include "vues/cadre/racine.h"
#include "vues/cadre/rappel_sauvegarde.h"
#include "vues/kit/theme.h"

#include <QApplication>

#include <QDir>
#include <QVBoxLayout>

namespace {

// Each case runs once per language code. SetUp puts the settings and the shared catalogue in that
// language, the tests build their widgets from the catalogue, and enregistrer writes what is on
// view at that moment, so each scene must be cleared before the next one is shown.
class Captures : public test_vues::EnvironnementVues, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        appliquerTheme(*qApp);
        chargerReglages();
        langue = QString::fromLatin1(GetParam());
        // Comes after chargerReglages, so the language of the case is laid over the loaded
        // settings. The catalogue is switched separately on the next line.
        reglages().definirLanguePourCetteSession(langue);
        catalogueActif().appliquer(langue);
        QDir().mkpath(QStringLiteral("captures"));
    }
    void TearDown() override {
        // The catalogue outlives the test, so it goes back to English before the base class tears
        // down.
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }
    void enregistrer(QWidget& w, const QString& nom) {
        // The condition never holds, so this wait lasts its full limit and gives pending layouts
        // and paints time to run before the grab.
        test::attendre([] { return false; }, 150);
        // The name holds no size: "racine" in French gives captures/racine_fr.png. Two pictures
        // sharing a name and a language would overwrite each other.
        const QString chemin = QStringLiteral("captures/%1_%2.png").arg(nom, langue);
        // A failed save marks the test as failed but lets the remaining pictures be taken.
        EXPECT_TRUE(w.grab().save(chemin)) << chemin.toStdString();
    }
    QString langue;
};

TEST_P(Captures, RacineEtDialogues) {
    BaseDeDonnees base(cheminBase());
    ApplicationSuiviPatients application(base, std::nullopt);
    application.resize(1440, 900);
    application.show();
    enregistrer(application, QStringLiteral("racine"));

    modeV2().definir(true);
    application.racine()->choisirSection(Section::analyse);
    afficherNotification(&application, catalogueActif().catalogue().sauvegardeReussie());
    enregistrer(application, QStringLiteral("racine_v2"));
    // The notification and the mode are both undone here, or they would carry over into the dialog
    // pictures below.
    retirerNotificationCourante(&application);
    modeV2().definir(false);

    dialogueRappelSauvegarde(&application, [](const ResultatRappel&) {});
    enregistrer(application, QStringLiteral("rappel"));
    for (Dialogue* d : Dialogue::ouverts(&application)) d->surEchap();
    // Waits until no dialog is listed as open, so that this one does not show in the next picture.
    test::attendre([&] { return Dialogue::ouverts(&application).isEmpty(); });

    const AppLocalizations& l = catalogueActif().catalogue();
    confirmerSuppression(&application, l, l.supprimerPatientMsg(QStringLiteral("DUPONT Marie")), [](bool) {});
    enregistrer(application, QStringLiteral("confirmation"));
    for (Dialogue* d : Dialogue::ouverts(&application)) d->surEchap();
    test::attendre([&] { return Dialogue::ouverts(&application).isEmpty(); });

    // A form frame holding the shared fields.
    auto* nom = new ChampTexte(l.champNom());
    nom->definirTexte(QStringLiteral("Dupont"));
    auto* prenom = new ChampTexte(l.champPrenom());
    // Puts one field in its error state, next to a filled one and, below, a date left empty.
    prenom->definirErreur(l.champRequis());
    auto* naissance = new ChampDate(l.dateNaissance(), QDateTime(QDate(1984, 2, 29), QTime(0, 0)), {});
    auto* rdv = new ChampDate(l.dateRdv(), std::nullopt, {});
    auto* provenance = new ChampProvenance(Provenance::recommandation, {});
    auto* pastilles = new QWidget;
    auto* ligne = new QHBoxLayout(pastilles);
    // Goes through the whole list of statuses, so a status added to it gets its pill here too.
    for (StatutDevis s : valeursStatutDevis) {
        const InfoStatut info = infoStatut(s, l);
        ligne->addWidget(new PastilleStatut(info.libelle, info.couleur));
    }
    ligne->addStretch(1);
    auto* cadre = new CadreFormulaireDialogue(l.nouveauPatient(), {nom, prenom, naissance, rdv, provenance, pastilles},
                                              [] {}, [](std::optional<bool>) {});
    cadre->afficher(&application);
    enregistrer(application, QStringLiteral("formulaire"));
    cadre->fermerAvec(false);
    test::attendre([&] { return Dialogue::ouverts(&application).isEmpty(); });

    choisirDate(&application, QDate(2024, 3, 15), [](std::optional<QDate>) {});
    enregistrer(application, QStringLiteral("selecteur_date"));
    for (Dialogue* d : Dialogue::ouverts(&application)) d->surEchap();
    test::attendre([&] { return Dialogue::ouverts(&application).isEmpty(); });
}

// The page is its own top-level window and needs no database: the path and the message are only
// texts given to it.
TEST_P(Captures, PageErreur) {
    PageErreurDemarrage page(PageErreurDemarrage::Cause::base, QStringLiteral("/Users/cabinet/Documents/suivi_patients.sqlite"),
                             QStringLiteral("file is not a database"), {});
    page.resize(1440, 900);
    page.show();
    enregistrer(page, QStringLiteral("erreur"));
}

INSTANTIATE_TEST_SUITE_P(Langues, Captures, ::testing::Values("fr", "en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
