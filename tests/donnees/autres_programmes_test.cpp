// Other programs at work on the open practice file, done by the real tools (the sqlite3 shell, cp,
// mv, rm, touch, chmod, truncate, chattr): what SQLite itself allows never stops the program and
// the screens then show what the file holds; a file cut, replaced or gone is caught before a later
// write is reported done, and that write says why. The file is reached directly or through a link.
#include "outils_base.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <thread>

using namespace test;

namespace {

// Runs a real program to its end; answers its standard output, fails the test on a bad exit.
QString lancer(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << programme.toStdString() << " ne finit pas";
        return {};
    }
    const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << programme.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
        << p.readAllStandardError().toStdString();
    return sortie;
}

QString shell(const QString& fichier, const QString& sql) {
    return lancer(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), fichier, sql});
}

qint64 patientsDans(const QString& fichier) {
    return shell(fichier, QStringLiteral("SELECT COUNT(*) FROM table_patients")).trimmed().toLongLong();
}

QFuture<qint64> sauver(BaseDeDonnees& base, const QString& nom = QStringLiteral("Sauvé")) {
    return base.creerPatient(nom, QStringLiteral("P"), std::nullopt, std::nullopt);
}

// The practice, at `Cabinet/cabinet_2024.sqlite`; the program reaches it at `Documents/...`, the
// file itself or a link to it.
struct Cabinet {
    explicit Cabinet(bool viaLien) {
        QDir(dossier.path()).mkpath(QStringLiteral("Documents"));
        QDir(dossier.path()).mkpath(QStringLiteral("Cabinet"));
        if (viaLien) {
            cible = dossier.filePath(QStringLiteral("Cabinet/cabinet_2024.sqlite"));
            EXPECT_TRUE(QFile::link(cible, chemin));
        } else {
            cible = chemin;
        }
        base = std::make_unique<BaseDeDonnees>(chemin);
        // A few hundred patients with long names, and quotes: room for VACUUM to shorten the file.
        attendreFutur(base->executerEnTransaction([](Connexion& cx) {
            for (int i = 0; i < 300; ++i) {
                cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'P')")
                    .lier({QStringLiteral("Patient %1 ").arg(i) + QString(200, u'x')})
                    .executer();
                cx.requete("INSERT INTO table_devis (patient_id, commentaires) VALUES (?, ?)")
                    .lier({cx.dernierIdInsere(), QString(100, u'c')})
                    .executer();
            }
        }));
        // Some of our own saves since it was made: a file with a history.
        for (int i = 0; i < 5; ++i) attendreFutur(sauver(*base, QStringLiteral("Avant %1").arg(i)));
        suivre(patients, [&](auto rappel) { return base->observerPatientsAvecDevis(nullptr, rappel); });
        base->surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
        calmer(*base);
    }

    qint64 montres() const { return patients.livraisons.back().ok() ? patients.dernier().size() : -1; }

    QTemporaryDir dossier;
    QString chemin = dossier.filePath(QStringLiteral("Documents/suivi_patients.sqlite"));
    QString cible;
    std::unique_ptr<BaseDeDonnees> base;
    Collecte<ListePartagee<GroupePatient>> patients;
    QObject contexte;
    std::vector<ErreurBase> pertes;
};

// --- What SQLite allows ---------------------------------------------------------------------

struct CasOrdinaire {
    const char* nom;
    // What the other program does to the file (`f`), with a folder of its own (`ailleurs`).
    std::function<void(const QString& f, const QString& ailleurs)> agir;
    int patientsAjoutes;  // what the file holds more after it
};

void PrintTo(const CasOrdinaire& cas, std::ostream* sortie) { *sortie << cas.nom; }

class ActionOrdinaire : public ::testing::TestWithParam<std::tuple<CasOrdinaire, bool>> {};

TEST_P(ActionOrdinaire, NiAlarmeNiSauvegardePerdue) {
    const CasOrdinaire& cas = std::get<0>(GetParam());
    const bool viaLien = std::get<1>(GetParam());
    Cabinet c(viaLien);
    const qint64 avant = c.montres();
    ASSERT_EQ(avant, 305);
    QTemporaryDir ailleurs;
    cas.agir(c.cible, ailleurs.path());
    // The next save is done, and the screens show what the file holds: the other program's rows too.
    EXPECT_NO_THROW(attendreFutur(sauver(*c.base)));
    calmer(*c.base);
    EXPECT_TRUE(attendre([&] { return c.montres() == avant + cas.patientsAjoutes + 1; }))
        << c.montres() << " montrés, " << avant + cas.patientsAjoutes + 1 << " attendus";
    EXPECT_NO_THROW(attendreFutur(sauver(*c.base, QStringLiteral("Encore"))));
    calmer(*c.base);
    EXPECT_TRUE(c.pertes.empty()) << c.pertes.front().what();
    c.base.reset();
    EXPECT_EQ(patientsDans(c.cible), avant + cas.patientsAjoutes + 2);
    EXPECT_EQ(shell(c.cible, QStringLiteral("PRAGMA integrity_check")).trimmed(), QStringLiteral("ok"));
}

const CasOrdinaire kOrdinaires[] = {
    {"InsertionJournal",
     [](const QString& f, const QString&) { shell(f, QStringLiteral("INSERT INTO table_patients (nom, prenom) VALUES ('Shell', 'S');")); },
     1},
    {"InsertionWal",
     [](const QString& f, const QString&) {
         shell(f, QStringLiteral("PRAGMA journal_mode=WAL; INSERT INTO table_patients (nom, prenom) VALUES ('Wal', 'W');"));
     },
     1},
    {"InsertionJournalEnMemoire",
     [](const QString& f, const QString&) {
         shell(f, QStringLiteral("PRAGMA journal_mode=MEMORY; INSERT INTO table_patients (nom, prenom) VALUES ('M', 'M'); "
                                 "INSERT INTO table_patients (nom, prenom) VALUES ('M2', 'M');"));
     },
     2},
    {"InsertionSansJournal",
     [](const QString& f, const QString&) {
         shell(f, QStringLiteral("PRAGMA journal_mode=OFF; INSERT INTO table_patients (nom, prenom) VALUES ('Off', 'O');"));
     },
     1},
    {"SuppressionPuisVacuum",
     [](const QString& f, const QString&) {
         const qint64 taille = QFileInfo(f).size();
         shell(f, QStringLiteral("DELETE FROM table_devis; DELETE FROM table_patients WHERE id <= 200; VACUUM;"));
         EXPECT_LT(QFileInfo(f).size(), taille / 2) << "VACUUM shortens the file";
     },
     -200},
    {"ToucheDate",
     [](const QString& f, const QString&) {
         lancer(QStringLiteral("touch"), {QStringLiteral("-m"), QStringLiteral("-d"), QStringLiteral("2001-02-03 04:05"), f});
         lancer(QStringLiteral("touch"), {f});
     },
     0},
    {"Droits",
     [](const QString& f, const QString&) {
         lancer(QStringLiteral("chmod"), {QStringLiteral("600"), f});
         lancer(QStringLiteral("chmod"), {QStringLiteral("644"), f});
     },
     0},
    {"Sauvegarde",
     [](const QString& f, const QString& ailleurs) { shell(f, QStringLiteral(".backup '%1/copie.sqlite'").arg(ailleurs)); },
     0},
    {"Verification",
     [](const QString& f, const QString&) { EXPECT_EQ(shell(f, QStringLiteral("PRAGMA integrity_check")).trimmed(), "ok"); },
     0},
    {"CopieAilleurs",
     [](const QString& f, const QString& ailleurs) { lancer(QStringLiteral("cp"), {f, ailleurs + QStringLiteral("/copie.sqlite")}); },
     0},
};

INSTANTIATE_TEST_SUITE_P(Cas, ActionOrdinaire, ::testing::Combine(::testing::ValuesIn(kOrdinaires), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nom) + (std::get<1>(info.param) ? "ParLien" : "");
                         });

// --- What SQLite does not allow -----------------------------------------------------------------

enum class Changement { coupeMoitie, coupeZero, copie, copieGrande, renommageDessus, suppression, deplacement, lienRedirige };

struct CasChangement {
    const char* nom;
    Changement changement;
    ErreurBase::Cause cause;
};

void PrintTo(const CasChangement& cas, std::ostream* sortie) { *sortie << cas.nom; }

// Another practice, younger than ours: fewer commits, and `patients` of them.
QString autrePractique(const QString& dossier, int patients) {
    const QString chemin = dossier + QStringLiteral("/autre.sqlite");
    BaseDeDonnees autre(chemin);
    attendreFutur(autre.executerEnTransaction([patients](Connexion& cx) {
        for (int i = 0; i < patients; ++i)
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Autre')")
                .lier({QStringLiteral("Autre %1 ").arg(i) + QString(200, u'a')})
                .executer();
    }));
    return chemin;
}

// What the other program does to the practice at `cible` (the program's path is `chemin`).
void changer(Changement changement, const QString& chemin, const QString& cible, const QString& ailleurs) {
    switch (changement) {
    case Changement::coupeMoitie:
        lancer(QStringLiteral("truncate"), {QStringLiteral("-s"), QString::number(QFileInfo(cible).size() / 2), cible});
        break;
    case Changement::coupeZero: lancer(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("0"), cible}); break;
    case Changement::copie: lancer(QStringLiteral("cp"), {autrePractique(ailleurs, 300), cible}); break;
    case Changement::copieGrande: lancer(QStringLiteral("cp"), {autrePractique(ailleurs, 3000), cible}); break;
    case Changement::renommageDessus: lancer(QStringLiteral("mv"), {autrePractique(ailleurs, 300), cible}); break;
    case Changement::suppression: lancer(QStringLiteral("rm"), {cible}); break;
    case Changement::deplacement: lancer(QStringLiteral("mv"), {cible, ailleurs + QStringLiteral("/parti.sqlite")}); break;
    case Changement::lienRedirige:
        lancer(QStringLiteral("ln"), {QStringLiteral("-sfn"), autrePractique(ailleurs, 300), chemin});
        break;
    }
}

class ChangementReel : public ::testing::TestWithParam<std::tuple<CasChangement, bool, bool>> {
protected:
    void SetUp() override {
        if (std::get<0>(GetParam()).changement == Changement::lienRedirige && !std::get<1>(GetParam()))
            GTEST_SKIP() << "only a link can be made to name another file";
    }
};

// Caught whether it comes between two saves or in the middle of a long write.
TEST_P(ChangementReel, AucuneEcritureRapporteeFaite) {
    const auto& [cas, viaLien, pendant] = GetParam();
    Cabinet c(viaLien);
    QTemporaryDir ailleurs;
    const QString chemin = c.chemin, cible = c.cible, dossierAutre = ailleurs.path();
    const Changement changement = cas.changement;
    QFuture<qint64> ecriture;
    if (pendant) {
        // An import-sized write: 20,000 lines, the change halfway through.
        ecriture = c.base->executerEnTransaction([=](Connexion& cx) -> qint64 {
            for (int i = 0; i < 20000; ++i) {
                if (i == 10000) changer(changement, chemin, cible, dossierAutre);
                cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Import')")
                    .lier({QStringLiteral("Import %1").arg(i)})
                    .executer();
            }
            return 20000;
        });
    } else {
        changer(changement, chemin, cible, dossierAutre);
        ecriture = sauver(*c.base);
    }
    const ErreurBase e = erreurDe(ecriture);
    EXPECT_EQ(e.cause(), cas.cause) << e.what();
    // Nothing later is reported done either, and the interface is told, once.
    const ErreurBase suivante = erreurDe(sauver(*c.base, QStringLiteral("Après")));
    EXPECT_EQ(suivante.cause(), cas.cause) << suivante.what();
    ASSERT_TRUE(attendre([&] { return !c.pertes.empty(); }));
    // The worker told of the loss before it failed the second save: a second telling is queued.
    test::traiterEnAttente();
    EXPECT_EQ(c.pertes.size(), 1u);
    EXPECT_EQ(c.pertes.front().cause(), cas.cause) << c.pertes.front().what();
    EXPECT_EQ(c.pertes.front().genre(), ErreurBase::Genre::ouverture);
    c.base.reset();
    // What the other program left is as it left it: no row of ours went into it.
    if (changement == Changement::copie || changement == Changement::renommageDessus) {
        EXPECT_EQ(patientsDans(cible), 300);
    } else if (changement == Changement::copieGrande) {
        EXPECT_EQ(patientsDans(cible), 3000);
    } else if (changement == Changement::lienRedirige) {
        EXPECT_EQ(patientsDans(chemin), 300);
    } else if (changement == Changement::deplacement) {
        // Moved away whole: the practice as it was before the refused write.
        EXPECT_EQ(patientsDans(dossierAutre + QStringLiteral("/parti.sqlite")), 305);
    }
    EXPECT_FALSE(QFileInfo::exists(cible + QStringLiteral("-journal")) &&
                 changement != Changement::suppression && changement != Changement::deplacement);
}

const CasChangement kChangements[] = {
    {"CoupeDeMoitie", Changement::coupeMoitie, ErreurBase::Cause::fichierModifie},
    {"CoupeAZero", Changement::coupeZero, ErreurBase::Cause::fichierModifie},
    {"CopieParDessus", Changement::copie, ErreurBase::Cause::fichierModifie},
    {"CopiePlusGrandeParDessus", Changement::copieGrande, ErreurBase::Cause::fichierModifie},
    {"RenommageParDessus", Changement::renommageDessus, ErreurBase::Cause::fichierModifie},
    {"Suppression", Changement::suppression, ErreurBase::Cause::fichierDisparu},
    {"Deplacement", Changement::deplacement, ErreurBase::Cause::fichierDisparu},
    {"LienRedirige", Changement::lienRedirige, ErreurBase::Cause::fichierModifie},
};

INSTANTIATE_TEST_SUITE_P(Cas, ChangementReel,
                         ::testing::Combine(::testing::ValuesIn(kChangements), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nom) + (std::get<1>(info.param) ? "ParLien" : "") +
                                    (std::get<2>(info.param) ? "PendantImport" : "EntreSauvegardes");
                         });

// --- Waits and errors that pass ---------------------------------------------------------------------

// The sqlite3 shell reads for 4 s while the dentist saves: the save waits and is done.
TEST(AutresProgrammes, LectureDeQuatreSecondesAttendue) {
    Cabinet c(false);
    QProcess lecteur;
    lecteur.setProcessChannelMode(QProcess::MergedChannels);
    lecteur.start(QStringLiteral("sqlite3"), {c.chemin});
    ASSERT_TRUE(lecteur.waitForStarted());
    lecteur.write("BEGIN; SELECT count(*) FROM table_devis;\n");
    ASSERT_TRUE(attendre([&] { return lecteur.bytesAvailable() > 0 || lecteur.waitForReadyRead(50); }, 5000));
    QElapsedTimer t;
    t.start();
    auto ecriture = sauver(*c.base);
    // The reader's four seconds are the case itself, not a wait for something.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    lecteur.write("COMMIT;\n.quit\n");
    EXPECT_NO_THROW(attendreFutur(ecriture));
    EXPECT_GE(t.elapsed(), 3900) << "the reader held its lock";
    lecteur.waitForFinished();
    c.base.reset();
    EXPECT_EQ(patientsDans(c.chemin), 306);
}

// An immutable file refuses a save; once writable again the next save is done, without a restart.
TEST(AutresProgrammes, FichierImmuablePuisRendu) {
    Cabinet c(false);
    QProcess essai;
    essai.start(QStringLiteral("chattr"), {QStringLiteral("+i"), c.chemin});
    essai.waitForFinished();
    if (essai.exitCode() != 0 || essai.exitStatus() != QProcess::NormalExit)
        GTEST_SKIP() << "chattr +i is not available here: " << essai.readAllStandardError().toStdString();
    const ErreurBase e = erreurDe(sauver(*c.base));
    lancer(QStringLiteral("chattr"), {QStringLiteral("-i"), c.chemin});
    EXPECT_EQ(e.cause(), ErreurBase::Cause::ecritureInterdite) << e.what();
    EXPECT_TRUE(e.passagere());
    EXPECT_NO_THROW(attendreFutur(sauver(*c.base, QStringLiteral("Ensuite"))));
    calmer(*c.base);
    EXPECT_TRUE(attendre([&] { return c.montres() == 306; })) << c.montres();
    c.base.reset();
    EXPECT_EQ(patientsDans(c.chemin), 306);
}

// Another program turned auto-vacuum on: the program's own deletions now shorten the file, which
// is no cut.
TEST(AutresProgrammes, SuppressionsRaccourcissantLeFichier) {
    Cabinet c(false);
    // Large enough that what the deletion frees is no rounding of the volume's accounting.
    attendreFutur(c.base->executerEnTransaction([](Connexion& cx) {
        for (int i = 0; i < 4000; ++i)
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Plus')").lier({QString(300, u'p')}).executer();
    }));
    shell(c.chemin, QStringLiteral("PRAGMA auto_vacuum = FULL; VACUUM;"));
    const qint64 taille = QFileInfo(c.chemin).size();
    EXPECT_NO_THROW(attendreFutur(c.base->executerEnTransaction([](Connexion& cx) {
        cx.requete("DELETE FROM table_devis").executer();
        return cx.requete("DELETE FROM table_patients WHERE id > 10").executer();
    })));
    EXPECT_LT(QFileInfo(c.chemin).size(), taille / 2);
    EXPECT_NO_THROW(attendreFutur(sauver(*c.base)));
    calmer(*c.base);
    EXPECT_TRUE(c.pertes.empty()) << c.pertes.front().what();
    EXPECT_TRUE(attendre([&] { return c.montres() == 11; })) << c.montres();
}

// What the start-up's error page offers to try again: only what may pass with nothing repaired.
TEST(AutresProgrammes, PassageresSeulementCeQuiPasse) {
    const struct {
        int code;
        ErreurBase::Cause cause;
        bool passagere;
    } cas[] = {
        {SQLITE_BUSY, ErreurBase::Cause::fichierOccupe, true},
        {SQLITE_LOCKED, ErreurBase::Cause::fichierOccupe, true},
        {SQLITE_FULL, ErreurBase::Cause::disquePlein, true},
        {SQLITE_READONLY, ErreurBase::Cause::ecritureInterdite, true},
        // The disk's failure (pulled out, failing), named as such.
        {SQLITE_IOERR_WRITE, ErreurBase::Cause::erreurDisque, true},
        {SQLITE_IOERR_READ, ErreurBase::Cause::erreurDisque, true},
        {SQLITE_IOERR_FSYNC, ErreurBase::Cause::erreurDisque, true},
        {SQLITE_CANTOPEN, ErreurBase::Cause::ecritureInterdite, true},
        {SQLITE_CORRUPT, ErreurBase::Cause::fichierEndommage, false},
        {SQLITE_NOTADB, ErreurBase::Cause::fichierEndommage, false},
        {SQLITE_READONLY_DBMOVED, ErreurBase::Cause::fichierDisparu, false},
        {SQLITE_CONSTRAINT_UNIQUE, ErreurBase::Cause::autre, false},
    };
    for (const auto& c : cas) {
        const ErreurBase e(ErreurBase::Genre::ouverture, QStringLiteral("x"), c.code);
        EXPECT_EQ(e.cause(), c.cause) << c.code;
        EXPECT_EQ(e.passagere(), c.passagere) << c.code;
    }
    // A file changed under the program is not tried again, whatever SQLite's code said.
    EXPECT_FALSE(ErreurBase(ErreurBase::Genre::ouverture, QStringLiteral("x"), SQLITE_IOERR_SHORT_READ)
                     .avecCause(ErreurBase::Cause::fichierModifie)
                     .passagere());
}

}  // namespace
