// A crash or a power cut within a commit leaves SQLite's rollback journal beside the file (a hot
// journal): the next opening rolls it back, and that is no alarm. Each row cuts a real import of
// the program at one point of its commit, in a child process, then opens the file as the next
// start does: it opens, holds everything reported done, and is sound.
#include "donnees/disque_simule.h"
#include "outils_base.h"

#include <QFile>
#include <QProcess>

using namespace test;

namespace {

constexpr int kSauvesAvant = 3;
constexpr int kImportes = 2000;

const char* const kVariableFichier = "SORELVIN_COUPURE_FICHIER";
const char* const kVariablePoint = "SORELVIN_COUPURE_POINT";

}  // namespace

// The child: a few saves reported done (each written on its output once done), then an import of
// many patients in one transaction, cut at the point asked for. Skipped unless started by the test.
TEST(CoupureEnfant, ImportCoupe) {
    if (!qEnvironmentVariableIsSet(kVariableFichier)) GTEST_SKIP() << "started by Coupures only";
    DisqueSimule::installer();
    BaseDeDonnees base(qEnvironmentVariable(kVariableFichier));
    for (int i = 0; i < kSauvesAvant; ++i) {
        attendreFutur(base.creerPatient(QStringLiteral("Sauvé %1").arg(i), QStringLiteral("Élodie"), std::nullopt, std::nullopt));
        std::printf("fait %d\n", i);
        std::fflush(stdout);
    }
    DisqueSimule::coupure = DisqueSimule::Coupure(qEnvironmentVariableIntValue(kVariablePoint));
    attendreFutur(base.executerEnTransaction([](Connexion& cx) {
        for (int i = 0; i < kImportes; ++i)
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Importé')")
                .lier({QStringLiteral("Importé %1 ").arg(i) + QString(80, u'é')})
                .executer();
    }));
    std::printf("importé\n");
    std::fflush(stdout);
}

namespace {

struct CasCoupure {
    const char* nom;
    DisqueSimule::Coupure point;
    bool journalChaud;   // the journal left is hot: SQLite rolls it back at the next opening
    bool importGarde;    // the import's commit was complete on disk
};

void PrintTo(const CasCoupure& cas, std::ostream* sortie) { *sortie << cas.nom; }

class Coupures : public ::testing::TestWithParam<CasCoupure> {};

TEST_P(Coupures, LaProchaineOuvertureOuvreSansAlarme) {
    const CasCoupure& cas = GetParam();
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));

    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariableFichier), chemin);
    env.insert(QString::fromLatin1(kVariablePoint), QString::number(int(cas.point)));
    // The child runs its one case whatever shard of the suite this process is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    enfant.setProcessEnvironment(env);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CoupureEnfant.ImportCoupe")});
    ASSERT_TRUE(enfant.waitForFinished(60000));
    const QString sortie = QString::fromUtf8(enfant.readAllStandardOutput());
    ASSERT_EQ(sortie.count(QStringLiteral("fait ")), kSauvesAvant) << sortie.toStdString();
    // Cut: the import was never reported done.
    ASSERT_FALSE(sortie.contains(QStringLiteral("importé"))) << sortie.toStdString();
    ASSERT_EQ(QFile::exists(chemin + QStringLiteral("-journal")), cas.journalChaud);

    // The next start.
    BaseDeDonnees base(chemin);
    QObject contexte;
    std::vector<ErreurBase> pertes;
    base.surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
    QList<Patient> patients;
    try {
        patients = attendreFutur(base.listerPatients());
    } catch (const ErreurBase& e) {
        FAIL() << "opening refused: " << e.what();
    }
    EXPECT_EQ(patients.size(), kSauvesAvant + (cas.importGarde ? kImportes : 0));
    for (int i = 0; i < kSauvesAvant; ++i)
        EXPECT_TRUE(std::any_of(patients.begin(), patients.end(),
                                [&](const Patient& p) { return p.nom == QStringLiteral("Sauvé %1").arg(i); }));
    // The file stays in use: a save is reported done and the screens read it.
    attendreFutur(base.creerPatient(QStringLiteral("Après"), QStringLiteral("Coupure"), std::nullopt, std::nullopt));
    EXPECT_EQ(attendreFutur(base.listerPatients()).size(), patients.size() + 1);
    calmer(base);
    EXPECT_TRUE(pertes.empty()) << pertes.front().what();
    EXPECT_FALSE(QFile::exists(chemin + QStringLiteral("-journal")));
    Brut brut(chemin);
    EXPECT_EQ(brut.valeur("PRAGMA integrity_check"), "ok");
}

using C = DisqueSimule::Coupure;
INSTANTIATE_TEST_SUITE_P(
    PointsDuCommit, Coupures,
    ::testing::Values(CasCoupure{"journal_ecrit_fichier_intact", C::avantPremierePage, true, false},
                      CasCoupure{"entete_ecrit", C::apresUnePage, true, false},
                      CasCoupure{"trois_pages_ecrites", C::apresTroisPages, true, false},
                      CasCoupure{"toutes_les_pages_journal_present", C::avantSuppressionJournal, true, false},
                      CasCoupure{"journal_supprime_reponse_perdue", C::apresSuppressionJournal, false, true}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace

// The disk that holds the practice pulled out during a save, then plugged in again: the save is
// refused as the disk's failure, which may pass (the screens offer to try again), never as another
// program's change, and once the disk is back the next save is done with nothing lost.
TEST(DisqueRetire, ErreurDuDisqueNommeeEtPassagere) {
    DisqueSimule::installer();
    BaseTemporaire b;
    QObject contexte;
    std::vector<ErreurBase> pertes;
    b->surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
    attendreFutur(b->creerPatient(QStringLiteral("Avant"), QStringLiteral("Panne"), std::nullopt, std::nullopt));
    calmer(*b);

    DisqueSimule::enPanne = true;
    const ErreurBase e = erreurDe(b->creerPatient(QStringLiteral("Pendant"), QStringLiteral("Panne"), std::nullopt, std::nullopt));
    const ErreurBase lecture = erreurDe(b->listerPatients());
    DisqueSimule::enPanne = false;
    for (const ErreurBase& erreur : {e, lecture}) {
        EXPECT_NE(erreur.cause(), ErreurBase::Cause::fichierModifie) << erreur.what();
        EXPECT_NE(erreur.cause(), ErreurBase::Cause::fichierDisparu) << erreur.what();
        EXPECT_TRUE(erreur.passagere()) << erreur.what();
    }
    for (const ErreurBase& perte : pertes) EXPECT_TRUE(perte.passagere()) << perte.what();

    attendreFutur(b->creerPatient(QStringLiteral("Après"), QStringLiteral("Panne"), std::nullopt, std::nullopt));
    const QList<Patient> patients = attendreFutur(b->listerPatients());
    ASSERT_EQ(patients.size(), 2);
    EXPECT_EQ(patients.at(0).nom, QStringLiteral("Après"));
    EXPECT_EQ(patients.at(1).nom, QStringLiteral("Avant"));
}
