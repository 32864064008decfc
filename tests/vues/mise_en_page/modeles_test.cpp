// Qt's own consistency check of the screens' item models, on a large practice: every model behind
// a list or a table of the sections and of the act picker is watched by QAbstractItemModelTester
// while it fills, follows a search and a sort, and takes fresh deliveries after writes.
#include "vues/outils_vues.h"

#include "commun/cabinet.h"
#include "donnees/outils_base.h"
#include "l10n/langue.h"
#include "vues/cadre/application.h"
#include "vues/cadre/racine.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/sections.h"
#include "vues/kit/theme.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <cxxabi.h>
#include <map>
#include <memory>

namespace {

using test::attendre;
using test::attendreFutur;

// What the testers report (they write through the category "qt.modeltest"), while a test runs.
QStringList* rapports = nullptr;
QtMessageHandler gestionnairePrecedent = nullptr;
void recueillir(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (rapports && contexte.category && qstrcmp(contexte.category, "qt.modeltest") == 0) {
        rapports->append(message);
        return;
    }
    gestionnairePrecedent(type, contexte, message);
}

QString nomClasse(const QAbstractItemModel* m) {
    int etat = 0;
    char* nom = abi::__cxa_demangle(typeid(*m).name(), nullptr, nullptr, &etat);
    const QString resultat = QString::fromLatin1(etat == 0 ? nom : typeid(*m).name());
    std::free(nom);
    return resultat;
}

class ModelesGrandCabinet : public test_vues::EnvironnementVues {
protected:
    static void SetUpTestSuite() {
        bench::ParametresCabinet p;
        p.patients = 1500;
        p.devis = 5000;
        cabinet_ = new bench::CabinetTemporaire(p);
    }
    static void TearDownTestSuite() {
        delete cabinet_;
        cabinet_ = nullptr;
    }
    void SetUp() override {
        EnvironnementVues::SetUp();
        appliquerTheme(*qApp);
        chargerReglages();
        catalogueActif().appliquer(QStringLiteral("fr"));
        attendreFutur(cabinet_->base.semerActesSiVide(QStringLiteral("fr")));
        modeV2().definir(true);
        application = std::make_unique<ApplicationSuiviPatients>(cabinet_->base, std::nullopt);
        application->resize(1440, 900);
        application->show();
        gestionnairePrecedent = qInstallMessageHandler(recueillir);
        rapports = &trouves;
    }
    void TearDown() override {
        rapports = nullptr;
        qInstallMessageHandler(gestionnairePrecedent);
        application.reset();
        modeV2().definir(false);
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }

    // Puts a tester on every model of the program's own shown under `racine` (Qt's models, behind
    // drop-downs and the like, are Qt's to check). Each tester goes with its model.
    void surveiller(QWidget* racine) {
        for (QAbstractItemView* vue : racine->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* m = vue->model();
            const QString nom = m ? nomClasse(m) : QString();
            if (!m || !nom.startsWith(QLatin1String("Modele"))) continue;
            if (!m->findChild<QAbstractItemModelTester*>())
                new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::Warning, m);
            lignes[nom] = qMax(lignes[nom], m->rowCount());
        }
    }
    void montrer(Section s) {
        application->racine()->choisirSection(s);
        attendre([] { return CalculArrierePlan::enAttente() == 0; }, 20000);
        test::traiterEnAttente();
        surveiller(application->racine()->ecran(s));
    }
    void taper(QWidget* ecran, const char* nom, const QString& texte) {
        auto* champ = ecran->findChild<QLineEdit*>(QString::fromLatin1(nom));
        ASSERT_NE(champ, nullptr) << nom;
        champ->setText(texte);
        attendre([] { return CalculArrierePlan::enAttente() == 0; }, 20000);
        champ->clear();
        attendre([] { return CalculArrierePlan::enAttente() == 0; }, 20000);
    }

    static bench::CabinetTemporaire* cabinet_;
    std::unique_ptr<ApplicationSuiviPatients> application;
    QStringList trouves;
    std::map<QString, int> lignes;  // the most rows each model was seen holding
};

bench::CabinetTemporaire* ModelesGrandCabinet::cabinet_ = nullptr;

TEST_F(ModelesGrandCabinet, ChaqueModeleEstCoherent) {
    for (Section s : kSections) montrer(s);

    // Searches and sorts reset the lists; writes bring fresh deliveries to the screen in front.
    montrer(Section::patients);
    taper(application->racine()->ecran(Section::patients), "recherchePatients", QStringLiteral("ma"));
    montrer(Section::tousDevis);
    QWidget* devis = application->racine()->ecran(Section::tousDevis);
    taper(devis, "champRecherche", QStringLiteral("b"));
    for (QTableView* table : devis->findChildren<QTableView*>())
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            table->horizontalHeader()->sectionClicked(c);
            attendre([] { return CalculArrierePlan::enAttente() == 0; }, 20000);
        }
    BaseDeDonnees& base = cabinet_->base;
    const qint64 id = attendreFutur(base.creerPatient(QStringLiteral("AAA"), QStringLiteral("Zoé"), std::nullopt, std::nullopt));
    for (Section s : {Section::patients, Section::fichesIncompletes, Section::nouveauxPatients, Section::gestionActes}) montrer(s);
    attendreFutur(base.ajouterActe(QStringLiteral("Acte du testeur")));
    attendreFutur(base.supprimerPatient(id));
    montrer(Section::patients);

    // The act picker, over the quote form, with a search that also offers to add the text typed.
    QPointer<FormulaireDevis> f = ouvrirFormulaireDevis(application.get(), base, {}, {});
    ASSERT_TRUE(attendre([&] { return f && !f->enCours(); }));
    f->choisirActes();
    ASSERT_TRUE(attendre([&] { return Dialogue::ouverts(application.get()).size() >= 2; }));
    surveiller(application.get());
    if (auto* recherche = Dialogue::ouverts(application.get()).value(0)->findChild<QLineEdit*>(QStringLiteral("rechercheActe"))) {
        QTest::keyClicks(recherche, QStringLiteral("cou"));
        QTest::keyClicks(recherche, QStringLiteral("xyz"));
        recherche->clear();
    }
    test::traiterEnAttente();
    for (Section s : {Section::patients, Section::tousDevis}) {
        application->racine()->choisirSection(s);
        attendre([&] {
            surveiller(application.get());
            return lignes[QStringLiteral("ModeleListePatients")] >= 1500 && lignes[QStringLiteral("ModeleListeDevis")] >= 1000;
        }, 20000);
    }

    std::vector<std::string> attendus{"ModeleGestionActes", "ModeleLignesSuivi", "ModeleListeDevis", "ModeleListePatients",
                                      "ModeleNouveauxPatients", "ModeleSelecteurActes", "ModeleSuiviPaiements",
                                      "ModeleTableChiffres"};
    std::vector<std::string> vus;
    for (const auto& [nom, n] : lignes) vus.push_back(nom.toStdString());
    EXPECT_EQ(vus, attendus);
    // A large practice: thousands of rows in the lists of patients and quotes.
    EXPECT_GE(lignes[QStringLiteral("ModeleListePatients")], 1500);
    EXPECT_GE(lignes[QStringLiteral("ModeleListeDevis")], 1000);
    EXPECT_TRUE(trouves.isEmpty()) << trouves.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
