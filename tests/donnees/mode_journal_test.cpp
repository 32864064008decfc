// The program writes the practice in its own journal mode (the rollback journal, each commit
// synced with its folder), whatever another tool left in the file: a file left in WAL mode is put
// back at opening, so a copy over it is caught as over any other and none of the program's pages
// are left beside it for SQLite to write into what was copied.
#include "outils_base.h"

#include <QFile>
#include <QFileInfo>

using namespace test;

namespace {

// The file's format bytes (offsets 18 and 19): 1 for the rollback journal, 2 for WAL.
std::pair<int, int> formatDe(const QString& chemin) {
    const QByteArray entete = lireOctets(chemin).left(20);
    if (entete.size() < 20) return {-1, -1};
    return {int(entete[18]), int(entete[19])};
}

void ajouterPatients(BaseDeDonnees& base, int nombre) {
    attendreFutur(base.executerEnTransaction([nombre](Connexion& cx) {
        for (int i = 0; i < nombre; ++i)
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Anaïs')")
                .lier({QStringLiteral("Patient %1 ").arg(i) + QString(150, u'è')})
                .executer();
    }));
}

QFuture<qint64> sauver(BaseDeDonnees& base, const QString& nom) {
    return base.creerPatient(nom, QStringLiteral("P"), std::nullopt, std::nullopt);
}

// As cp does it: the same file, emptied and written again with another practice. The saves that
// follow are refused and the loss is told; nothing of the program's is written into the copy,
// then or when it lets the file go.
void copierParDessusRepere(std::unique_ptr<BaseDeDonnees>& base, const QString& chemin, const QString& autre,
                           const std::vector<ErreurBase>& pertes) {
    const QByteArray copie = lireOctets(autre);
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(copie);
    }
    for (int i = 0; i < 3; ++i) erreurDe(sauver(*base, QStringLiteral("Après la copie %1").arg(i)));
    EXPECT_TRUE(attendre([&] { return !pertes.empty(); }));
    base.reset();
    EXPECT_TRUE(lireOctets(chemin) == copie);
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("-journal")));
}

}  // namespace

TEST(ModeJournal, SynchroniseChaqueValidationAvecSonDossier) {
    BaseTemporaire b;
    // 3: EXTRA, the folder synced after the journal's deletion; 2 (FULL) leaves that deletion
    // to a power cut, which brings the journal back and undoes a commit reported done.
    EXPECT_EQ(attendreFutur(b->executer([](Connexion& cx) {
                  auto q = cx.requete("PRAGMA synchronous");
                  q.suivante();
                  return q.entier(0);
              })),
              3);
    EXPECT_EQ(attendreFutur(b->executer([](Connexion& cx) {
                  auto q = cx.requete("PRAGMA journal_mode");
                  q.suivante();
                  return q.texte(0);
              })),
              QStringLiteral("delete"));
}

TEST(ModeJournal, FichierLaisseEnWalRemisDansLeModeDuProgramme) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        BaseDeDonnees base(chemin);
        ajouterPatients(base, 300);
    }
    {
        Brut shell(chemin);
        EXPECT_EQ(shell.valeur("PRAGMA journal_mode = WAL"), "wal");
        shell.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Du shell', 'WAL')");
    }
    ASSERT_EQ(formatDe(chemin), std::make_pair(2, 2));

    BaseDeDonnees base(chemin);
    // What the other tool wrote is there, none of it lost by the change of mode.
    EXPECT_EQ(attendreFutur(base.listerPatients()).size(), 301);
    attendreFutur(sauver(base, QStringLiteral("Sauvé")));
    EXPECT_EQ(formatDe(chemin), std::make_pair(1, 1));
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("-shm")));
}

TEST(ModeJournal, CopieSurUnFichierLaisseEnWalReperee) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString autre = dossier.filePath(QStringLiteral("autre.sqlite"));
    {
        BaseDeDonnees a(autre);
        attendreFutur(sauver(a, QStringLiteral("Autre cabinet")));
    }
    {
        BaseDeDonnees base(chemin);
        ajouterPatients(base, 300);
    }
    {
        Brut shell(chemin);
        EXPECT_EQ(shell.valeur("PRAGMA journal_mode = WAL"), "wal");
    }

    auto base = std::make_unique<BaseDeDonnees>(chemin);
    QObject contexte;
    std::vector<ErreurBase> pertes;
    base->surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
    attendreFutur(sauver(*base, QStringLiteral("Avant la copie")));
    copierParDessusRepere(base, chemin, autre, pertes);
}

// Another tool turns WAL on while the program runs (the sqlite3 shell, then closed): the next save
// puts the file back in the program's mode, what the tool wrote reaches the list, and a copy over
// the file afterwards is caught with nothing of the program's written into it.
TEST(ModeJournal, WalMisEnCoursDeRouteRemisPuisCopieReperee) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString autre = dossier.filePath(QStringLiteral("autre.sqlite"));
    {
        BaseDeDonnees a(autre);
        attendreFutur(sauver(a, QStringLiteral("Autre cabinet")));
    }
    auto base = std::make_unique<BaseDeDonnees>(chemin);
    ajouterPatients(*base, 300);
    Collecte<ListePartagee<GroupePatient>> patients;
    suivre(patients, [&](auto rappel) { return base->observerPatientsAvecDevis(nullptr, rappel); });
    QObject contexte;
    std::vector<ErreurBase> pertes;
    base->surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
    calmer(*base);
    {
        Brut shell(chemin);
        EXPECT_EQ(shell.valeur("PRAGMA journal_mode = WAL"), "wal");
        shell.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Du shell', 'WAL')");
    }
    attendreFutur(sauver(*base, QStringLiteral("Après le WAL")));
    EXPECT_EQ(formatDe(chemin), std::make_pair(1, 1));
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("-wal")));
    EXPECT_TRUE(attendre([&] { return patients.livraisons.back().ok() && patients.dernier().size() == 302; }));
    copierParDessusRepere(base, chemin, autre, pertes);
}
