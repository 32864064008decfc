// Backing up and restoring as the user does it: confirmation, file chooser (the engine's fake),
// the file, the records and the one notification at the end.
#include "l10n/typographie.h"
#include "vues/outils_vues.h"

#include "donnees/sauvegarde_document.h"
#include "l10n/langue.h"
#include "services/sauvegarde.h"
#include "vues/kit/actions_sauvegarde.h"
#include "vues/cadre/cycle_application.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/notifications.h"
#include "vues/cadre/racine.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

namespace {

using test_vues::attendreFin;
using test_vues::attendreResultat;

enum { kNon = 0, kOui = 1 };

class ActionsSauvegarde : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        chargerReglages();
        catalogueActif().appliquer(QStringLiteral("fr"));
        base = std::make_unique<BaseDeDonnees>(cheminBase());
        ecran = std::make_unique<QWidget>();
        ecran->resize(900, 600);
        ecran->show();
        // A small practice: one patient with a quote, an act.
        attendreResultat(base->ajouterActe(QStringLiteral("Couronne")));
        const qint64 p = attendreResultat(base->creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jeanne"),
                                                             std::nullopt, QStringLiteral("internet")));
        TableDevisCompanion d;
        d.patientId = p;
        d.montantDevis = 150000;
        attendreResultat(base->creerDevis(d));
    }
    void TearDown() override {
        ecran.reset();
        base.reset();
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }

    DialogueActions* dialogue() const {
        const auto ouverts = Dialogue::ouverts(ecran.get());
        return ouverts.isEmpty() ? nullptr : qobject_cast<DialogueActions*>(ouverts.first());
    }
    void repondre(int action) {
        ASSERT_TRUE(test::attendre([&] { return dialogue() != nullptr; }));
        QTest::mouseClick(dialogue()->bouton(action), Qt::LeftButton);
    }
    QString notification() const { return texteNotificationCourante(ecran.get()); }
    QByteArray texteActuel() { return texteSauvegarde(attendreResultat(exporterSauvegarde(*base))); }
    QString fichier(const QString& nom) const { return dossier.filePath(nom); }
    static QByteArray lire(const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    static void ecrire(const QString& chemin, const QByteArray& contenu) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<QWidget> ecran;
};

// --- Backup ----------------------------------------------------------------------------------

TEST_F(ActionsSauvegarde, ExporterEcritLeFichierEtLeDit) {
    const QString chemin = fichier(QStringLiteral("sauvegarde.json"));
    mt.selecteur.reponses = {chemin};
    std::optional<bool> ecrit;
    exporterVersFichier(ecran.get(), *base, [&](bool e) { ecrit = e; }, QDate(2024, 3, 5));
    ASSERT_TRUE(test::attendre([&] { return ecrit.has_value(); }));
    EXPECT_TRUE(*ecrit);
    ASSERT_EQ(mt.selecteur.appels.size(), 1);
    const auto& appel = mt.selecteur.appels.first();
    EXPECT_EQ(appel.methode, QStringLiteral("enregistrer"));
    EXPECT_EQ(appel.arguments.value(QStringLiteral("titre")).toString(), QStringLiteral("Sauvegarder"));
    EXPECT_EQ(appel.arguments.value(QStringLiteral("nomPropose")).toString(),
              QStringLiteral("Sorelvin-sauvegarde-2024-03-05.json"));
    EXPECT_EQ(appel.arguments.value(QStringLiteral("extensions")).toStringList(), QStringList{QStringLiteral("json")});
    EXPECT_EQ(lire(chemin), texteActuel());
    EXPECT_EQ(notification(), QStringLiteral("Sauvegarde réussie."));
}

TEST_F(ActionsSauvegarde, ExporterAnnuleNeDitRien) {
    mt.selecteur.reponses = {QString()};
    std::optional<bool> ecrit;
    exporterVersFichier(ecran.get(), *base, [&](bool e) { ecrit = e; });
    ASSERT_TRUE(test::attendre([&] { return ecrit.has_value(); }));
    EXPECT_FALSE(*ecrit);
    EXPECT_TRUE(notification().isEmpty());
}

TEST_F(ActionsSauvegarde, ExporterEchecGardeLAncienneSauvegarde) {
    // The chosen place is a folder holding an earlier backup: the write fails and destroys nothing.
    const QString cible = fichier(QStringLiteral("dossier.json"));
    ASSERT_TRUE(QDir().mkpath(cible));
    ecrire(cible + QStringLiteral("/ancienne.json"), "ancienne");
    mt.selecteur.reponses = {cible};
    std::optional<bool> ecrit;
    exporterVersFichier(ecran.get(), *base, [&](bool e) { ecrit = e; });
    ASSERT_TRUE(test::attendre([&] { return ecrit.has_value(); }));
    EXPECT_FALSE(*ecrit);
    EXPECT_EQ(notification(), QStringLiteral("Échec de la sauvegarde."));
    EXPECT_EQ(lire(cible + QStringLiteral("/ancienne.json")), QByteArray("ancienne"));
}

TEST_F(ActionsSauvegarde, SauvegarderDemandeConfirmation) {
    // Cancelled: neither chooser nor message.
    bool fini = false;
    sauvegarderBase(ecran.get(), *base, [&] { fini = true; });
    ASSERT_TRUE(test::attendre([&] { return dialogue() != nullptr; }));
    EXPECT_EQ(dialogue()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Sauvegarder"));
    EXPECT_EQ(dialogue()->bouton(kNon)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(dialogue()->bouton(kOui)->text(), QStringLiteral("Continuer"));
    repondre(kNon);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_TRUE(mt.selecteur.appels.isEmpty());
    EXPECT_TRUE(notification().isEmpty());

    // A click outside closes it without an answer.
    fini = false;
    sauvegarderBase(ecran.get(), *base, [&] { fini = true; });
    ASSERT_TRUE(test::attendre([&] { return dialogue() != nullptr; }));
    dialogue()->surClicExterieur();
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_TRUE(mt.selecteur.appels.isEmpty());

    // Continue: the file is written.
    const QString chemin = fichier(QStringLiteral("s.json"));
    mt.selecteur.reponses = {chemin};
    fini = false;
    sauvegarderBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(lire(chemin), texteActuel());
    EXPECT_EQ(notification(), QStringLiteral("Sauvegarde réussie."));
}

TEST_F(ActionsSauvegarde, EcranFermeEnCoursArreteSansBruit) {
    mt.selecteur.reponses = {fichier(QStringLiteral("s.json"))};
    bool fini = false;
    sauvegarderBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ecran.reset();
    // The chooser's answer, the read of the practice and the file's writing would each have run.
    test_vues::toutTraite(*base);
    EXPECT_FALSE(fini);
    EXPECT_FALSE(QFile::exists(fichier(QStringLiteral("s.json"))));
}

// --- Restore ---------------------------------------------------------------------------------

TEST_F(ActionsSauvegarde, RestaurerRemplaceLesDonnees) {
    const QString chemin = fichier(QStringLiteral("r.json"));
    ecrire(chemin, R"({"app": "Sorelvin", "version": 1, "actes": ["Bridge"],
                      "patients": [{"nom": "Martin", "prenom": "Paul", "devis": [{"montantDevis": 9900}]}]})");
    mt.selecteur.reponses = {chemin};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    ASSERT_TRUE(test::attendre([&] { return dialogue() != nullptr; }));
    EXPECT_EQ(dialogue()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Restaurer"));
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    ASSERT_EQ(mt.selecteur.appels.size(), 1);
    EXPECT_EQ(mt.selecteur.appels.first().methode, QStringLiteral("ouvrir"));
    EXPECT_EQ(mt.selecteur.appels.first().arguments.value(QStringLiteral("extensions")).toStringList(),
              QStringList{QStringLiteral("json")});
    EXPECT_EQ(notification(), QStringLiteral("Restauration réussie."));
    const QList<Patient> patients = attendreResultat(base->listerPatients());
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients.first().nom, QStringLiteral("Martin"));
    const QList<Acte> actes = attendreResultat(base->listerActes());
    ASSERT_EQ(actes.size(), 1);
    EXPECT_EQ(actes.first().libelle, QStringLiteral("Bridge"));
}

struct CasFichierRefuse {
    const char* nom;
    const char* contenu;
};

class RestaurationRefuseeEcran : public ActionsSauvegarde, public ::testing::WithParamInterface<CasFichierRefuse> {};

// Whatever is wrong with the file, the user sees the failure message and the records stay.
TEST_P(RestaurationRefuseeEcran, EchecEtRienNeChange) {
    const QByteArray avant = texteActuel();
    const QString chemin = fichier(QStringLiteral("r.json"));
    ecrire(chemin, GetParam().contenu);
    mt.selecteur.reponses = {chemin};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(notification(), QStringLiteral("Échec de la restauration (fichier invalide ?)."));
    EXPECT_EQ(texteActuel(), avant);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, RestaurationRefuseeEcran,
    ::testing::Values(CasFichierRefuse{"PasDuJson", "pas une sauvegarde"},
                      CasFichierRefuse{"RacineTableau", "[]"},
                      CasFichierRefuse{"DateEnNombre", R"({"patients": [{"nom": "X", "dateNaissance": 1}]})"},
                      CasFichierRefuse{"MontantEnTexte", R"({"patients": [{"devis": [{"montantDevis": "12"}]}]})"},
                      CasFichierRefuse{"PatientPasObjet", R"({"patients": [null]})"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ActionsSauvegarde, RestaurerAnnuleNeFaitRien) {
    const QByteArray avant = texteActuel();
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kNon);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_TRUE(mt.selecteur.appels.isEmpty());

    fini = false;
    mt.selecteur.reponses = {QString()};  // the open dialog cancelled
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(mt.selecteur.appels.size(), 1);
    EXPECT_TRUE(notification().isEmpty());
    EXPECT_EQ(texteActuel(), avant);
}

TEST_F(ActionsSauvegarde, FichierIllisibleEchoue) {
    mt.selecteur.reponses = {fichier(QStringLiteral("absent.json"))};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(notification(), QStringLiteral("Échec de la restauration (fichier invalide ?)."));
}

// A file without instalments (written before they were kept) over a practice that has some.
class RestaurationSansPaiements : public ActionsSauvegarde {
protected:
    void SetUp() override {
        ActionsSauvegarde::SetUp();
        if (HasFatalFailure()) return;
        const qint64 p = attendreResultat(
            base->creerPatient(QStringLiteral("Durand"), QStringLiteral("Luc"), std::nullopt, std::nullopt));
        TableDevisCompanion d;
        d.patientId = p;
        d.montantDevis = 90000;
        const qint64 devis = attendreResultat(base->creerDevis(d));
        for (const qint64 montant : {30000, 30000, 30000})
            attendreResultat(base->ajouterPaiement(devis, montant, std::nullopt, std::nullopt));
        ecrire(ancien, R"({"app": "Sorelvin", "version": 1, "actes": ["Bridge"],
                          "patients": [{"nom": "Martin", "prenom": "Paul", "devis": [{"montantDevis": 9900}]}]})");
        ecrire(avecPaiements, R"({"app": "Sorelvin", "version": 1, "actes": ["Bridge"],
                                 "patients": [{"nom": "Martin", "prenom": "Paul", "devis": [{"montantDevis": 9900,
                                 "paiements": [{"montant": 4000, "datePrevue": null, "datePaiement": null,
                                                "commentaire": ""}]}]}]})");
    }
    qint64 paiements() {
        return attendreResultat(base->executer([](Connexion& cx) {
            auto q = cx.requete("SELECT COUNT(*) FROM table_paiements");
            return q.suivante() ? q.entier(0) : -1;
        }));
    }
    QString messageDialogue() const {
        auto* texte = dialogue() ? dialogue()->findChild<QLabel*>(QStringLiteral("messageDialogue")) : nullptr;
        return texte ? texte->text() : QString();
    }
    const QString ancien = fichier(QStringLiteral("ancien.json"));
    const QString avecPaiements = fichier(QStringLiteral("avec_paiements.json"));
};

// The second question names the count, after the file is read; cancelling it writes nothing.
TEST_F(RestaurationSansPaiements, DemandeAvecLeNombreEtAnnulerNeChangeRien) {
    const QByteArray avant = texteActuel();
    mt.selecteur.reponses = {ancien};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return messageDialogue().contains(QStringLiteral("supprimera")); }))
        << messageDialogue().toStdString();
    EXPECT_EQ(messageDialogue(),
              QStringLiteral("Ce fichier ne contient aucun paiement. La restauration supprimera 3 paiements "
                             "enregistrés. Continuer\u00a0?"));
    EXPECT_EQ(dialogue()->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Restaurer"));
    EXPECT_EQ(paiements(), 3);  // asked before anything is written
    repondre(kNon);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_TRUE(notification().isEmpty());
    EXPECT_EQ(texteActuel(), avant);
    EXPECT_EQ(paiements(), 3);
}

TEST_F(RestaurationSansPaiements, ConfirmerRestaure) {
    catalogueActif().appliquer(QStringLiteral("en"));
    mt.selecteur.reponses = {ancien};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return messageDialogue().contains(QStringLiteral("delete")); }));
    EXPECT_EQ(messageDialogue(),
              QStringLiteral("This file holds no payments. Restoring it will delete 3 recorded payments. Continue?"));
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(notification(), QStringLiteral("Restore successful."));
    EXPECT_EQ(paiements(), 0);
    const QList<Patient> patients = attendreResultat(base->listerPatients());
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients.first().nom, QStringLiteral("Martin"));
}

// A file that holds instalments, or a practice that has none, restores with the one question:
// `fini` comes with no second dialog answered.
TEST_F(RestaurationSansPaiements, SansPerteUneSeuleQuestion) {
    for (const bool viderAvant : {false, true}) {
        SCOPED_TRACE(viderAvant ? "practice without payments" : "file with payments");
        if (viderAvant)
            attendreFin(base->executer([](Connexion& cx) { cx.requete("DELETE FROM table_paiements").executer(); }));
        mt.selecteur.reponses = {viderAvant ? ancien : avecPaiements};
        bool fini = false;
        restaurerBase(ecran.get(), *base, [&] { fini = true; });
        repondre(kOui);
        ASSERT_TRUE(test::attendre([&] { return fini; })) << messageDialogue().toStdString();
        EXPECT_EQ(dialogue(), nullptr);
        EXPECT_EQ(notification(), QStringLiteral("Restauration réussie."));
        EXPECT_EQ(paiements(), viderAvant ? 0 : 1);
        ASSERT_EQ(attendreResultat(base->listerPatients()).size(), 1);
    }
}

// A file whose expense list is empty replaces the practice's expense lines by none; a file
// without "frais" leaves them. Each case: the file, the practice's expense lines, the second
// question (none: the restore goes on after the first) and the expense lines after it is confirmed.
struct CasPertes {
    const char* nom;
    const char* fichier;
    int fraisAvant;
    const char* question;
    qint64 fraisApres;
};

void PrintTo(const CasPertes& cas, std::ostream* os) { *os << cas.nom; }

class RestaurationPertes : public RestaurationSansPaiements, public ::testing::WithParamInterface<CasPertes> {
protected:
    qint64 frais() {
        return attendreResultat(base->executer([](Connexion& cx) {
            auto q = cx.requete("SELECT COUNT(*) FROM table_frais");
            return q.suivante() ? q.entier(0) : -1;
        }));
    }
};

constexpr const char* kUnPaiement = R"("patients": [{"nom": "Martin", "prenom": "Paul", "devis": [{"montantDevis": 9900,
    "paiements": [{"montant": 4000, "datePrevue": null, "datePaiement": null, "commentaire": ""}]}]}])";

TEST_P(RestaurationPertes, LaQuestionNommeChaqueCompte) {
    const CasPertes& cas = GetParam();
    for (int i = 0; i < cas.fraisAvant; ++i)
        attendreResultat(base->ajouterFrais(2024, 3, QStringLiteral("loyer"), QStringLiteral("Loyer"), 120000));
    QString texte = QString::fromUtf8(cas.fichier);
    texte.replace(QStringLiteral("UN_PAIEMENT"), QString::fromUtf8(kUnPaiement));
    const QString chemin = fichier(QStringLiteral("pertes.json"));
    ecrire(chemin, texte.toUtf8());
    mt.selecteur.reponses = {chemin};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    if (*cas.question) {
        ASSERT_TRUE(test::attendre([&] { return messageDialogue().contains(QStringLiteral("supprimera")); }))
            << messageDialogue().toStdString();
        // As laid out in French: the sign kept to its word.
        EXPECT_EQ(messageDialogue(), l10n::espacesInsecables(QString::fromUtf8(cas.question), QStringLiteral("fr")));
        EXPECT_EQ(frais(), cas.fraisAvant);  // asked before anything is written
        repondre(kOui);
    }
    ASSERT_TRUE(test::attendre([&] { return fini; })) << messageDialogue().toStdString();
    EXPECT_EQ(notification(), QStringLiteral("Restauration réussie."));
    EXPECT_EQ(frais(), cas.fraisApres);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, RestaurationPertes,
    ::testing::Values(
        CasPertes{"FraisVides", R"({UN_PAIEMENT, "frais": []})", 2,
                  "Ce fichier ne contient aucune ligne de frais. La restauration supprimera 2 lignes de frais "
                  "enregistrées. Continuer ?",
                  0},
        CasPertes{"UneLigneDeFrais", R"({UN_PAIEMENT, "frais": []})", 1,
                  "Ce fichier ne contient aucune ligne de frais. La restauration supprimera 1 ligne de frais "
                  "enregistrée. Continuer ?",
                  0},
        CasPertes{"PaiementsEtFrais", R"({"patients": [{"nom": "Martin"}], "frais": []})", 2,
                  "Ce fichier ne contient aucun paiement ni aucune ligne de frais. La restauration supprimera 3 "
                  "paiements enregistrés et 2 lignes de frais enregistrées. Continuer ?",
                  0},
        CasPertes{"SansFraisDansLeFichier", R"({UN_PAIEMENT})", 2, "", 2},
        CasPertes{"FichierAvecFrais",
                  R"({UN_PAIEMENT, "frais": [{"annee": 2024, "mois": 1, "categorie": "loyer", "libelle": "L",
                      "montant": 5}]})",
                  2, "", 1},
        CasPertes{"CabinetSansFrais", R"({UN_PAIEMENT, "frais": []})", 0, "", 0}),
    [](const auto& info) { return std::string(info.param.nom); });

// Cancelling the question keeps both; in English, both counts in their plural forms.
TEST_F(RestaurationPertes, AnnulerGardePaiementsEtFrais) {
    catalogueActif().appliquer(QStringLiteral("en"));
    attendreResultat(base->ajouterFrais(2024, 3, QStringLiteral("loyer"), QStringLiteral("Loyer"), 120000));
    const QByteArray avant = texteActuel();
    const QString chemin = fichier(QStringLiteral("vide.json"));
    ecrire(chemin, R"({"patients": [], "frais": []})");
    mt.selecteur.reponses = {chemin};
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    repondre(kOui);
    ASSERT_TRUE(test::attendre([&] { return messageDialogue().contains(QStringLiteral("delete")); }));
    EXPECT_EQ(messageDialogue(), QStringLiteral("This file holds no payments and no expense lines. Restoring it will "
                                                "delete 3 recorded payments and 1 recorded expense line. Continue?"));
    repondre(kNon);
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_TRUE(notification().isEmpty());
    EXPECT_EQ(texteActuel(), avant);
    EXPECT_EQ(paiements(), 3);
    EXPECT_EQ(frais(), 1);
}

// The ring turns in the window's corner while the restore is written, and goes at its end.
TEST_F(ActionsSauvegarde, AnneauPendantLaRestauration) {
    const QString chemin = fichier(QStringLiteral("r.json"));
    ecrire(chemin, R"({"patients": [{"nom": "Martin", "prenom": "Paul"}]})");
    mt.selecteur.reponses = {chemin};
    auto anneau = [&] { return ecran->findChild<QWidget*>(QStringLiteral("anneauRestauration")); };
    bool fini = false;
    restaurerBase(ecran.get(), *base, [&] { fini = true; });
    EXPECT_EQ(anneau(), nullptr) << "no ring while the first question waits";
    // The worker held: the counts and the restore wait behind it.
    auto verrou = std::make_shared<QSemaphore>(0);
    base->executer([verrou](Connexion&) {
        verrou->acquire();
        return 0;
    });
    repondre(kOui);
    EXPECT_TRUE(test::attendre([&] { return anneau() && anneau()->isVisible(); })) << "no sign of the restore";
    EXPECT_FALSE(fini);
    verrou->release();
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(notification(), QStringLiteral("Restauration réussie."));
    EXPECT_TRUE(test::attendre([&] { return anneau() == nullptr; })) << "the ring stays after the restore";
}

// --- The quit reminder's backup --------------------------------------------------------------

class RappelAvecSauvegarde : public ActionsSauvegarde {
protected:
    void SetUp() override {
        ActionsSauvegarde::SetUp();
        EcouteurCycle::brancher(mt.interface());
        racine = std::make_unique<Racine>(*base, std::nullopt,
                                          [](QWidget* contexte, BaseDeDonnees& b, std::function<void(bool)> fin) {
                                              exporterVersFichier(contexte, b, std::move(fin));
                                          });
        racine->resize(1200, 800);
        racine->show();
    }
    void TearDown() override {
        racine.reset();
        ActionsSauvegarde::TearDown();
    }
    void sauverEtFermer() {
        mt.moteur().demanderSortie();
        ASSERT_TRUE(test::attendre([&] { return !Dialogue::ouverts(racine.get()).isEmpty(); }));
        auto* rappel = qobject_cast<DialogueActions*>(Dialogue::ouverts(racine.get()).first());
        QTest::mouseClick(rappel->bouton(2), Qt::LeftButton);
    }
    std::unique_ptr<Racine> racine;
};

TEST_F(RappelAvecSauvegarde, SauvegardeEcritePuisQuitte) {
    const QString chemin = fichier(QStringLiteral("quitter.json"));
    mt.selecteur.reponses = {chemin};
    sauverEtFermer();
    ASSERT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
    EXPECT_EQ(lire(chemin), texteActuel());
    EXPECT_EQ(texteNotificationCourante(racine.get()), QStringLiteral("Sauvegarde réussie."));
}

TEST_F(RappelAvecSauvegarde, ChoixAnnuleResteOuvertSansMessage) {
    mt.selecteur.reponses = {QString()};
    sauverEtFermer();
    ASSERT_TRUE(test::attendre([&] { return !mt.moteur().sortieEnAttente(); }));
    EXPECT_EQ(mt.sorties, 0);
    EXPECT_TRUE(texteNotificationCourante(racine.get()).isEmpty());
}

}  // namespace
