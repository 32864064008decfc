// Helpers shared by the screen tests: a practice file in a temporary folder, the test engine, the
// capture marker file in the test's HOME, and waiting for a database answer.
#pragma once

#include "commun/moteur_test.h"
#include "config.h"
#include "donnees/base_de_donnees.h"
#include "services/reglages.h"
#include "vues/kit/calcul_arriere_plan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cctype>
#include <memory>
#include <string>

namespace test_vues {

// A case's description as a test name: letters and digits kept, every run of anything else one "_".
inline std::string identifiant(const std::string& texte) {
    std::string nom;
    for (unsigned char c : texte) {
        if (std::isalnum(c) && c < 128) nom += char(c);
        else if (!nom.empty() && nom.back() != '_') nom += '_';
    }
    while (!nom.empty() && nom.back() == '_') nom.pop_back();
    return nom.empty() ? std::string("vide") : nom;
}
// Names a parameterised case by its `nom` field.
struct ParNom {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return identifiant(info.param.nom);
    }
};

// Waits for a future of the database; fails the test on a time-out.
template <typename T>
T attendreResultat(QFuture<T> futur) {
    EXPECT_TRUE(test::attendre([&] { return futur.isFinished(); }, 10000));
    return futur.result();
}
inline void attendreFin(QFuture<void> futur) {
    EXPECT_TRUE(test::attendre([&] { return futur.isFinished(); }, 10000));
    futur.waitForFinished();
}

// Every stage a screen's chain may still run has run, for a test that checks that something does
// not happen: what is queued on the interface thread, the database's jobs and the deliveries they
// cause, the file work on Qt's shared pool, the screens' background computations, and what each
// of them queued in turn.
inline void toutTraite(BaseDeDonnees& base) {
    for (int tour = 0; tour < 3; ++tour) {
        EXPECT_TRUE(test::traiterEnAttente());
        // The live pass of a write runs after its job: a second job is behind it.
        attendreFin(base.executer([](Connexion&) {}));
        attendreFin(base.executer([](Connexion&) {}));
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(test::attendre([] { return CalculArrierePlan::enAttente() == 0; }));
    }
    EXPECT_TRUE(test::traiterEnAttente());
}

inline QString cheminCaptureTest() { return qEnvironmentVariable("HOME") + QStringLiteral("/.sorelvin_capture"); }

inline void ecrireCapture(const QByteArray& contenu) {
    QFile f(cheminCaptureTest());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
}

inline void effacerCapture() { QFile::remove(cheminCaptureTest()); }

// The process-wide objects the screens use, wired to a test engine and put back afterwards.
class EnvironnementVues : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        effacerCapture();
        definirMoteurApplication(&mt.interface());
        reglages().definirMoteur(&mt.interface());
        modeV2().definir(false);
    }
    void TearDown() override {
        effacerCapture();
        modeV2().definir(false);
        reglages().definirMoteur(nullptr);
        definirMoteurApplication(nullptr);
    }
    // Loads the settings from the fake store as it stands.
    void chargerReglages() {
        bool fini = false;
        reglages().charger([&](bool) { fini = true; });
        ASSERT_TRUE(test::attendre([&] { return fini; }));
    }

    QString cheminBase() const { return dossier.filePath(QStringLiteral("suivi_patients.sqlite")); }

    QTemporaryDir dossier;
    // Owns the database objects of the test; declared before the engine so it outlives the screens.
    std::unique_ptr<QObject> proprietaire = std::make_unique<QObject>();
    test::MoteurTest mt;
};

}  // namespace test_vues
