// The real program started again after what a desktop does to it: killed in the middle of a commit
// (the rollback journal left beside the practice, as a crash or a power cut leaves it), and started
// on a practice that was opened there before and has been moved away since.
#include "fenetre_reelle.h"

#include "donnees/outils_base.h"
#include "l10n/catalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace fenetre;

// Moves a file with the shell's own program, as a user's file manager would.
bool deplacer(const QString& de, const QString& vers) { return QProcess::execute(QStringLiteral("mv"), {de, vers}) == 0; }

class DemarrageReel : public FenetreReelle {
protected:
    const AppLocalizations l{QStringLiteral("en")};

    Accessible listePatients() { return programme->fenetre().trouver(roles::liste); }
    bool listeMontre(const QString& nom) {
        for (const Accessible& c : listePatients().cellulesAffichees(40))
            if (c.nom().contains(nom)) return true;
        return false;
    }
    bool etiquetteMontree(const QString& texte) {
        return !programme->fenetre()
                    .chercher([&](const Accessible& a) { return a.role() == roles::etiquette && a.nom() == texte; }, true)
                    .isEmpty();
    }
    // The start-up page of a practice that cannot be opened, in any of its causes.
    bool pageErreurMontree() { return etiquetteMontree(QStringLiteral("Error opening database")); }
};

// --- Killed in the middle of a commit -------------------------------------------------------------

enum class PointCoupure {
    journalPose,  // the journal is there, the practice file not written yet
    baseEcrite,   // the commit is writing over the practice file, its journal still there: a hot journal
    shellCoupe,   // the same left by the sqlite3 shell, killed in its own commit while the program was closed
};

struct CasCoupure {
    const char* nom;
    PointCoupure point;
};

class CoupureEnCommit : public DemarrageReel, public ::testing::WithParamInterface<CasCoupure> {};

// The file's header, the first page's first 100 bytes: its change counter moves once a commit
// writes over the file (pages spilled before the commit leave it as it was).
std::string entete(const QByteArray& chemin) {
    char octets[100];
    const int f = ::open(chemin.constData(), O_RDONLY);
    if (f < 0) return {};
    const ssize_t lus = ::pread(f, octets, sizeof octets, 0);
    ::close(f);
    return lus > 0 ? std::string(octets, size_t(lus)) : std::string();
}

// The environment that preloads the cut into a process: armed once `temoin` exists, at `point`.
QList<QPair<QString, QString>> environnementCoupure(const QString& temoin, PointCoupure point) {
    return {{QStringLiteral("LD_PRELOAD"), QStringLiteral(SORELVIN_COUPURE_BIBLIOTHEQUE)},
            {QStringLiteral("SORELVIN_COUPURE"), temoin},
            {QStringLiteral("SORELVIN_COUPURE_POINT"), point == PointCoupure::journalPose ? QStringLiteral("journal") : QStringLiteral("base")}};
}

// What the cut wrote in its file before the kill: the journal's path once it came at its point.
QByteArray lireTemoin(const QString& temoin) {
    QFile f(temoin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's import of a few thousand patients, one transaction, or the shell's large insert, is
// killed at the chosen point, by the process itself (a preloaded library): a kill from outside
// misses the few milliseconds between the file's sync and the journal's deletion on a busy machine.
// The next start opens the practice as SQLite's recovery leaves it, without any alarm, with every
// patient that was there before and the insert whole or not at all.
TEST_P(CoupureEnCommit, LeDemarrageSuivantOuvreLaPratiqueSansAlarme) {
    constexpr int kLignes = 5000;
    const PointCoupure point = GetParam().point;
    QTemporaryDir dossierTemoin;
    ASSERT_TRUE(dossierTemoin.isValid());
    const QString temoin = dossierTemoin.filePath(QStringLiteral("coupure"));
    const auto armer = [&] {
        QFile f(temoin);
        return f.open(QIODevice::WriteOnly);
    };
    OptionsProgramme options;
    options.rappelMasque = true;
    if (point != PointCoupure::shellCoupe) options.environnement = environnementCoupure(temoin, point);
    demarrer(options, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}, {QStringLiteral("Martin"), QStringLiteral("Paul")}});
    ASSERT_TRUE(attendre([&] { return listeMontre(QStringLiteral("Dupont")); }, 60000)) << "the patient list never showed";

    const QByteArray base = QFile::encodeName(programme->cheminBase());
    const QByteArray journal = base + "-journal";
    int lignes = kLignes;
    std::string avant;
    if (point == PointCoupure::shellCoupe) {
        demanderFermeture(programme->fenetrePrincipale());
        ASSERT_EQ(fin(), 0);
        // A cache of a few pages: the transaction spills onto the file long before its commit.
        lignes = 200000;
        avant = entete(base);
        ASSERT_TRUE(armer());
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [nom, valeur] : environnementCoupure(temoin, point)) env.insert(nom, valeur);
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sqlite3"), {programme->cheminBase()});
        ASSERT_TRUE(shell.waitForStarted());
        shell.write(QStringLiteral("PRAGMA cache_size = 10; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) INSERT INTO table_patients (nom, prenom) SELECT printf('Import%06d', i), 'Lot' "
                                   "FROM n; COMMIT;\n")
                        .arg(lignes)
                        .toUtf8());
        shell.closeWriteChannel();
        ASSERT_TRUE(shell.waitForFinished(120000)) << "the shell's insert did not end";
        EXPECT_EQ(shell.exitStatus(), QProcess::CrashExit) << "the shell ended on its own";
    } else {
        QByteArray csv = "Nom;Prénom;Date de naissance\n";
        for (int i = 1; i <= kLignes; ++i) csv += QStringLiteral("Import%1;Lot;01/02/1980\n").arg(i, 5, 10, QChar(u'0')).toUtf8();
        const Accessible mappage = ouvrirMappageImport(csv);
        ASSERT_TRUE(mappage.valide()) << "the import's column mapping did not open";
        const Accessible importer = mappage.trouver(roles::bouton, l.importer());
        ASSERT_TRUE(importer.valide());
        ASSERT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(journal))) << "a journal before the import";
        avant = entete(base);
        ASSERT_TRUE(armer());
        // Through the tree: a click may land while the card still settles, and the import never starts.
        EXPECT_TRUE(importer.agir());
        bool confirme = false;
        attendre([&] {
            if (!programme->enCours()) return true;
            confirmerImportUneFois(confirme);
            return !programme->enCours();
        }, 120000);
        ASSERT_TRUE(programme->attendreFin(15000).has_value()) << "the import ran on past its commit";
    }
    ASSERT_EQ(lireTemoin(temoin), journal) << "the commit ended before it was cut";
    ASSERT_TRUE(QFile::remove(temoin));  // the next start's recovery deletes the journal too
    ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(journal))) << "the kill must leave the journal beside the file";
    if (point == PointCoupure::journalPose) {
        ASSERT_EQ(entete(base), avant) << "the file was written before its journal was synced";
    } else {
        ASSERT_NE(entete(base), avant) << "the commit had written over the file before the kill";
    }

    ASSERT_TRUE(programme->demarrer()) << programme->sortieErreur().toStdString();
    attendre([&] { return listeMontre(QStringLiteral("Dupont")) || pageErreurMontree() || !programme->enCours(); }, 60000);
    EXPECT_FALSE(etiquetteMontree(l.erreurBaseModifiee())) << "the recovered file is blamed on another program";
    EXPECT_FALSE(pageErreurMontree()) << "an error page instead of the practice";
    EXPECT_TRUE(listeMontre(QStringLiteral("Dupont"))) << "the practice's list did not show";
    EXPECT_TRUE(attendreControle(roles::bouton, l.nouveauPatient()).valide());

    EXPECT_EQ(lire(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(lire(QStringLiteral("SELECT nom, prenom FROM table_patients WHERE prenom <> 'Lot' ORDER BY id")),
              (QStringList{QStringLiteral("Dupont|Jeanne"), QStringLiteral("Martin|Paul")}));
    const auto importes = lire(QStringLiteral("SELECT count(*) FROM table_patients WHERE prenom = 'Lot'"));
    ASSERT_TRUE(importes && importes->size() == 1);
    EXPECT_TRUE(importes->first() == QStringLiteral("0") || importes->first() == QString::number(lignes))
        << "the import is half there: " << importes->first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PointsDeCoupure, CoupureEnCommit,
                         ::testing::Values(CasCoupure{"journal_pose", PointCoupure::journalPose},
                                           CasCoupure{"base_ecrite", PointCoupure::baseEcrite},
                                           CasCoupure{"shell_coupe", PointCoupure::shellCoupe}),
                         [](const ::testing::TestParamInfo<CasCoupure>& i) { return std::string(i.param.nom); });

// --- A practice gone from its place at start ------------------------------------------------------

enum class Issue {
    remiseEnPlace,    // Try again while the file is away, then once it is back
    nouveauCabinet,   // the explicit choice of a new, empty practice
};

class PratiqueAbsente : public DemarrageReel, public ::testing::WithParamInterface<Issue> {};

// Opened once (the preferences keep the path), closed, moved away: the next start names the file
// gone and its path, and offers Try again and a new empty practice; it never makes one on its own.
TEST_P(PratiqueAbsente, LaPageNommeLeFichierEtNeLeRemplacePas) {
    OptionsProgramme options;
    options.rappelMasque = true;
    demarrer(options);
    ASSERT_TRUE(attendre([&] { return listeMontre(QStringLiteral("Dupont")); }, 60000)) << "the patient list never showed";
    demanderFermeture(programme->fenetrePrincipale());
    ASSERT_EQ(fin(), 0) << programme->sortieErreur().toStdString();
    QFile preferences(programme->maison() + QStringLiteral("/.config/Sorelvin/Sorelvin/preferences.ini"));
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    EXPECT_TRUE(preferences.readAll().contains("dernier_cabinet")) << "the opening left no trace in the preferences";

    const QString chemin = programme->cheminBase();
    const QString ailleurs = programme->maison() + QStringLiteral("/ailleurs.sqlite");
    ASSERT_TRUE(deplacer(chemin, ailleurs));

    ASSERT_TRUE(programme->demarrer()) << programme->sortieErreur().toStdString();
    Accessible reessayer;
    attendre([&] {
        reessayer = programme->fenetre().trouver(roles::bouton, l.reessayerOuverture());
        return reessayer.valide() || montre(roles::bouton, l.nouveauPatient()) || !programme->enCours();
    }, 60000);
    EXPECT_FALSE(montre(roles::bouton, l.nouveauPatient())) << "a practice opened at the path";
    EXPECT_FALSE(QFileInfo::exists(chemin)) << "a file was made at the path without being asked for";
    ASSERT_TRUE(reessayer.valide()) << "no Try again on the start-up page";
    EXPECT_TRUE(etiquetteMontree(l.erreurBaseIntrouvable())) << "the page does not say the file is gone";
    EXPECT_TRUE(etiquetteMontree(chemin)) << "the page does not name the path";
    const Accessible nouveau = programme->fenetre().trouver(roles::bouton, l.nouveauCabinetVide());
    ASSERT_TRUE(nouveau.valide()) << "no explicit choice of a new practice";

    if (GetParam() == Issue::remiseEnPlace) {
        cliquerSur(reessayer);
        EXPECT_TRUE(attendre([&] { return etiquetteMontree(l.reessaiToujoursAbsent()); })) << "the try does not say the file is still away";
        EXPECT_TRUE(montre(roles::bouton, l.reessayerOuverture())) << "the page went while the file is away";
        EXPECT_FALSE(QFileInfo::exists(chemin)) << "the try made a file at the path";

        ASSERT_TRUE(deplacer(ailleurs, chemin));
        Accessible encore;
        ASSERT_TRUE(attendre([&] { return (encore = programme->fenetre().trouver(roles::bouton, l.reessayerOuverture())).active(); }));
        cliquerSur(encore);
        EXPECT_TRUE(attendre([&] { return listeMontre(QStringLiteral("Dupont")); }, 60000)) << "the practice put back did not open";
        EXPECT_EQ(lire(QStringLiteral("SELECT nom, prenom FROM table_patients")), QStringList{QStringLiteral("Dupont|Jeanne")});
    } else {
        cliquerSur(nouveau);
        EXPECT_TRUE(attendreControle(roles::bouton, l.nouveauPatient(), 60000).valide()) << "the new practice did not open";
        EXPECT_FALSE(pageErreurMontree());
        EXPECT_TRUE(QFileInfo::exists(chemin)) << "no practice made at the path";
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM table_patients")), QStringList{QStringLiteral("0")});
        test::Brut ancien(ailleurs);
        EXPECT_EQ(ancien.lignes("SELECT nom, prenom FROM table_patients"), std::vector<std::string>{"Dupont|Jeanne"})
            << "the practice moved away was touched";
    }
}

INSTANTIATE_TEST_SUITE_P(Issues, PratiqueAbsente, ::testing::Values(Issue::remiseEnPlace, Issue::nouveauCabinet),
                         [](const ::testing::TestParamInfo<Issue>& i) {
                             return std::string(i.param == Issue::remiseEnPlace ? "remise_en_place" : "nouveau_cabinet");
                         });

}  // namespace
