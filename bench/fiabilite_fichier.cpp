// Reliability driver, not a benchmark (but for the timings of --disque-retire and --veille): what
// another program does to the practice file while the program reads it in full. On a generated practice, each try starts a full read (the start read:
// the first live queries; or the full re-read after another connection's write and an import)
// and, while it runs, cuts the file to half or to zero, copies another practice over it (as cp
// does: the same file emptied and written again; 2,000 patients and 8,000 quotes unless
// --autre-patients and --autre-devis say otherwise) or renames one onto its path. Then it asks for a
// write. Each try is a child process (this program with --essai), so that a signal or a hang ends
// only it. Counts per act and read:
//   crashes   the child ended on a signal or an abnormal exit (a hang past the limit counts too)
//   mixed     a delivered patient or quote list that is neither the old file's nor the new one's
//   written   the write after the act reported done (the file at the path had changed)
// The act comes at evenly spread moments of the read, measured once per read beforehand.
//
// Then bursts: 300 saves sent at once while, at a random moment of the burst (seeded), the file
// is cut to half or another practice is copied over it (copie-taille: the other practice, its
// change counter raised above ours, the file left exactly as long as it was). Counts per act:
//   unnoticed  tries where a save that began after the act had ended was reported done
//   after      the saves so reported, over all tries
//   refused    tries where a save was refused (the change was caught)
//   lost       saves so reported that the file at the path lacks afterwards
//   damaged    tries that leave the file failing its integrity check
//
// Then a copy between two saves: one save, the program idle, the other practice (its counter
// above ours; as it is, or left as long as ours) copied in place, a second save; the copy and the
// save at moments spread from 50 ms to 1.5 s. Counts: caught (the second save refused), missed
// (reported done), lost and damaged as above. --rafales-seulement runs only these last rows.
//
// With --disque-retire, and only that: the disk pulled out a moment after a save. The other
// practice (small) is put on an ext4 volume of a loop device; a child opens it, makes one save,
// and 0.3 s or 2 s after it was reported done shuts the volume down as a removal or a power cut
// does (EXT4_IOC_SHUTDOWN without flushing its journal: every later access fails with EIO, and
// what the volume had not made durable is gone), then asks for a second save. The volume is then
// mounted again, as at the next start, and read. Per delay and durability setting (the program's,
// and SQLite's default FULL for comparison), counts of tries:
//   done      the save was reported done
//   lost      reported done and not in the file at the next mount
//   damaged   the file fails its integrity check at the next mount
//   disk      the second save was refused as the disk's failure (not another program's change)
//   again     that refusal may pass (the screens offer Try again)
// Then the cost of a save, each setting on its own copy of the large practice, interleaved,
// min and median over 200 saves (--sonde-ms N sleeps N ms inside each measured save: the probe).
// Needs root (losetup, mount); where the machine does not allow it, says so.
//
// With --veille, and only that: another program's commit while this one is idle, on the large
// practice (--patients and --devis set its size) with the patient list and the quote list
// followed: the process's CPU over 10 idle seconds, the time from another connection's commit to
// both lists showing it (20 commits at spread moments), a save of our own alone against one right
// after another connection's one-row commit (20 each, interleaved), and the full re-read of both
// lists alone (a write of our own touching more rows than a patch takes), min and median.
//
//   fiabilite_fichier [--patients N] [--devis N] [--fois N] [--autre-patients N] [--autre-devis N]
//                     [--rafales-seulement] [--disque-retire [--sonde-ms N]] [--veille]
#include "commun/cabinet.h"
#include "donnees/base_de_donnees.h"

#include "commun/mesure.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QRandomGenerator>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <cstdio>
#include <thread>

using namespace bench;

namespace {

const QStringList kActes{QStringLiteral("aucun"), QStringLiteral("moitie"), QStringLiteral("zero"),
                         QStringLiteral("copie"), QStringLiteral("renommage")};
const QStringList kLectures{QStringLiteral("demarrage"), QStringLiteral("relecture")};

// What identifies a list: patients and the quotes of existing patients, counted and their ids added.
struct Signature {
    qint64 patients = -1, sommePatients = 0, devis = 0, sommeDevis = 0;
    bool operator==(const Signature&) const = default;
};

qint64 entierBrut(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

// The file's change counter: the header's four bytes at offset 24, big-endian.
qint64 compteur(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray o = f.read(28);
    if (o.size() < 28) return -1;
    return (qint64(quint8(o[24])) << 24) | (quint8(o[25]) << 16) | (quint8(o[26]) << 8) | quint8(o[27]);
}

Signature signatureFichier(const QString& chemin) {
    sqlite3* db = nullptr;
    Signature s;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        s.patients = entierBrut(db, "SELECT COUNT(*) FROM table_patients");
        s.sommePatients = entierBrut(db, "SELECT TOTAL(id) FROM table_patients");
        s.devis = entierBrut(db, "SELECT COUNT(*) FROM table_devis WHERE patient_id IN (SELECT id FROM table_patients)");
        s.sommeDevis = entierBrut(db, "SELECT TOTAL(id) FROM table_devis WHERE patient_id IN (SELECT id FROM table_patients)");
    }
    sqlite3_close(db);
    return s;
}

Signature signatureGroupes(const ListePartagee<GroupePatient>& l) {
    Signature s{0, 0, 0, 0};
    for (const GroupePatient& g : l) {
        ++s.patients;
        s.sommePatients += g.patient.id;
        s.devis += g.devis.size();
        for (const Devis& d : g.devis) s.sommeDevis += d.id;
    }
    return s;
}

// The quote list says nothing of patients without quotes: only its quotes are compared.
Signature signatureLignes(const ListePartagee<LigneDevis>& l) {
    Signature s{0, 0, 0, 0};
    for (const LigneDevis& ligne : l) {
        ++s.devis;
        s.sommeDevis += ligne.devis.id;
    }
    return s;
}

// What the other program does; `autre` is the practice it puts in place.
void agir(const QString& acte, const QString& chemin, const QString& autre) {
    const QByteArray c = chemin.toLocal8Bit();
    if (acte == QLatin1String("moitie")) {
        (void)::truncate(c.constData(), QFileInfo(chemin).size() / 2);
    } else if (acte == QLatin1String("zero")) {
        (void)::truncate(c.constData(), 0);
    } else if (acte == QLatin1String("copie") || acte == QLatin1String("copie-taille")) {
        // As cp does it: the same file emptied and written again; "copie-taille" leaves it exactly
        // as long as it was (the other practice, then zeros SQLite ignores past its pages).
        QFile source(autre);
        if (!source.open(QIODevice::ReadOnly)) return;
        const qint64 taille = QFileInfo(chemin).size();
        const int f = ::open(c.constData(), O_WRONLY | O_TRUNC);
        if (f < 0) return;
        qint64 ecrits = 0;
        for (QByteArray bloc; !(bloc = source.read(128 * 1024)).isEmpty();) {
            (void)!::write(f, bloc.constData(), size_t(bloc.size()));
            ecrits += bloc.size();
        }
        if (acte == QLatin1String("copie-taille") && ecrits < taille) (void)!::ftruncate(f, taille);
        ::close(f);
    } else if (acte == QLatin1String("renommage")) {
        (void)::rename(autre.toLocal8Bit().constData(), c.constData());
    }
}

// One try, in this process; prints one line for the parent.
int essai(const QStringList& a) {
    const QString acte = a[0], lecture = a[1], chemin = a[2], autre = a[3];
    const int delaiUs = a[4].toInt();
    const Signature ancienne{a[5].toLongLong(), a[6].toLongLong(), a[7].toLongLong(), a[8].toLongLong()};
    const Signature nouvelle = (acte == QLatin1String("copie") || acte == QLatin1String("renommage"))
                                   ? signatureFichier(autre) : Signature{};
    std::vector<Signature> admises{ancienne};
    if (nouvelle.patients >= 0) admises.push_back(nouvelle);

    BaseDeDonnees base(chemin);
    const auto calmer = [&base] {
        try {
            base.executer([](Connexion&) {}).waitForFinished();
        } catch (...) {  // a file lost fails every job: that is what is measured, not an end
        }
    };
    calmer();  // opened before anything is done to it
    int livraisons = 0, erreurs = 0, melanges = 0;
    const auto admise = [&](Signature s, bool seulementDevis) {
        for (Signature x : admises) {
            if (seulementDevis) x.patients = x.sommePatients = 0;
            if (x == s) return true;
        }
        return false;
    };
    Abonnement groupes = base.observerPatientsAvecDevis(nullptr, [&](const auto& r) {
        ++livraisons;
        if (!r.ok()) ++erreurs;
        else if (!admise(signatureGroupes(r.valeur()), false)) ++melanges;
    });
    Abonnement lignes = base.observerDevisAvecPatient(nullptr, [&](const auto& r) {
        ++livraisons;
        if (!r.ok()) ++erreurs;
        else if (!admise(signatureLignes(r.valeur()), true)) ++melanges;
    });
    const auto attendre = [](const std::function<bool()>& fini, int ms) {
        QElapsedTimer t;
        t.start();
        while (!fini() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return fini();
    };
    std::thread autreProgramme;
    QElapsedTimer duree;
    if (lecture == QLatin1String("relecture")) {
        attendre([&] { return livraisons >= 2; }, 120000);
        {
            // Another program writes through SQLite, as a second instance would.
            sqlite3* db = nullptr;
            sqlite3_open(chemin.toUtf8().constData(), &db);
            sqlite3_busy_timeout(db, 5000);
            sqlite3_exec(db, "INSERT INTO table_patients (nom, prenom) VALUES ('Autre', 'Connexion')", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // The file as that commit left it, which the lists show on their own (the idle look).
        admises.push_back(signatureFichier(chemin));
        attendre([&] { return livraisons >= 4; }, 120000);
        // An import: more rows than a patch takes, so both lists are read again in full.
        base.creerLignesImport(genererLignesImport(300, 7));
        base.executer([&](Connexion&) {
            // Between the import's commit and the re-read it wakes: the old file as it now is.
            admises.push_back(signatureFichier(chemin));
            duree.start();
            if (acte != QLatin1String("aucun"))
                autreProgramme = std::thread([=] { std::this_thread::sleep_for(std::chrono::microseconds(delaiUs)); agir(acte, chemin, autre); });
        });
        attendre([&] { return livraisons >= 6; }, 120000);
    } else {
        duree.start();
        if (acte != QLatin1String("aucun"))
            autreProgramme = std::thread([=] { std::this_thread::sleep_for(std::chrono::microseconds(delaiUs)); agir(acte, chemin, autre); });
        attendre([&] { return livraisons >= 2; }, 120000);
    }
    const qint64 dureeMs = duree.elapsed();
    // Whatever the act left running is delivered before the write is asked for. The act's thread
    // is started by a job, which has surely run once these have: only then is it looked at (the
    // lists may have shown the other connection's row, patched, before that job ran).
    for (int i = 0; i < 2; ++i) calmer();
    if (autreProgramme.joinable()) autreProgramme.join();
    QCoreApplication::processEvents();
    auto ecriture = base.creerPatient(QStringLiteral("Sonde"), QStringLiteral("Fiabilité"), std::nullopt, std::nullopt);
    attendre([&] { return ecriture.isFinished(); }, 30000);
    bool ecrite = false;
    try {
        ecriture.waitForFinished();
        ecrite = ecriture.isFinished() && ecriture.resultCount() == 1;
    } catch (...) {
    }
    std::printf("resultat %d %d %d %d %lld\n", livraisons, erreurs, melanges, ecrite ? 1 : 0, qint64(dureeMs));
    return 0;
}

struct Ligne {
    int essais = 0, plantages = 0, melanges = 0, ecritures = 0, erreurs = 0;
};

using Horloge = std::chrono::steady_clock;

// The file at the path as another reader, or the next start, reads it: how many
// of these patients (saves reported done) it lacks, and whether it fails its integrity check.
struct Constat {
    int perdues = 0;
    bool abime = false;
};

Constat constater(const QString& chemin, const QStringList& noms) {
    Constat c;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {int(noms.size()), true};
    }
    sqlite3_stmt* s = nullptr;
    c.abime = true;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        c.abime = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok";
    sqlite3_finalize(s);
    for (const QString& nom : noms) {
        const QByteArray n = nom.toUtf8();
        bool trouve = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM table_patients WHERE nom = ?", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            trouve = sqlite3_step(s) == SQLITE_ROW;
        }
        sqlite3_finalize(s);
        c.perdues += !trouve;
    }
    sqlite3_close(db);
    return c;
}

// One burst, in this process: 300 saves sent at once, the act `delaiUs` after the first is sent.
// Prints how many saves began after the act had ended and were reported done, how many were
// refused, and how long the burst took.
int rafale(const QStringList& a) {
    const QString acte = a[0], chemin = a[1], autre = a[2];
    const int delaiUs = a[3].toInt();
    constexpr int kSauvegardes = 300;
    BaseDeDonnees base(chemin);
    try {
        base.executer([](Connexion&) {}).waitForFinished();
    } catch (...) {
        std::printf("rafale -1 -1 0\n");
        return 0;
    }
    std::atomic<qint64> finActe{std::numeric_limits<qint64>::max()};
    const auto maintenant = [] { return Horloge::now().time_since_epoch().count(); };
    std::vector<qint64> debuts(kSauvegardes, 0);
    std::vector<QFuture<qint64>> futurs;
    futurs.reserve(kSauvegardes);
    QElapsedTimer duree;
    duree.start();
    std::thread autreProgramme;
    for (int i = 0; i < kSauvegardes; ++i) {
        futurs.push_back(base.executer([i, &debuts, maintenant](Connexion& cx) {
            debuts[size_t(i)] = maintenant();
            return cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Rafale')")
                .lier({QStringLiteral("Rafale %1").arg(i)})
                .executer();
        }));
        if (i == 0 && acte != QLatin1String("aucun"))
            autreProgramme = std::thread([&, acte, chemin, autre, delaiUs] {
                std::this_thread::sleep_for(std::chrono::microseconds(delaiUs));
                agir(acte, chemin, autre);
                finActe = maintenant();
            });
    }
    int apres = 0, refusees = 0;
    QStringList faitesApres;
    for (int i = 0; i < kSauvegardes; ++i) {
        bool faite = false;
        try {
            futurs[size_t(i)].waitForFinished();
            faite = futurs[size_t(i)].resultCount() == 1;
        } catch (...) {
        }
        if (!faite) ++refusees;
        else if (debuts[size_t(i)] > finActe.load()) {
            ++apres;
            faitesApres << QStringLiteral("Rafale %1").arg(i);
        }
    }
    const qint64 dureeMs = duree.elapsed();
    if (autreProgramme.joinable()) autreProgramme.join();
    // The act ended after the last save began: nothing began after it, whatever was reported.
    const Constat c = constater(chemin, faitesApres);
    std::printf("rafale %d %d %lld %d %d\n", apres, refusees, qint64(dureeMs), c.perdues, c.abime ? 1 : 0);
    return 0;
}

// One try of a copy between two saves, in this process: a save, the program idle, another
// complete practice copied in place over the file `delaiMs` after it, and a second save
// `delaiMs` after the copy. Prints whether the first and the second were reported done, whether
// a save reported done is missing from the file afterwards, and whether the file is damaged.
int entreSauvegardes(const QStringList& a) {
    const QString chemin = a[0], autre = a[1], acte = a[2];
    const int delaiMs = a[3].toInt();
    bool premiere = false, seconde = false;
    {
        BaseDeDonnees base(chemin);
        const auto sauver = [&](const QString& nom) {
            try {
                auto f = base.creerPatient(nom, QStringLiteral("Entre"), std::nullopt, std::nullopt);
                attendre([&] { return f.isFinished(); });
                f.waitForFinished();
                return f.resultCount() == 1;
            } catch (...) {
                return false;
            }
        };
        premiere = sauver(QStringLiteral("Avant la copie"));
        dormir(delaiMs);
        agir(acte, chemin, autre);
        dormir(delaiMs);
        seconde = sauver(QStringLiteral("Après la copie"));
    }
    const Constat c = constater(chemin, seconde ? QStringList{QStringLiteral("Après la copie")} : QStringList());
    std::printf("entre %d %d %d %d\n", premiere ? 1 : 0, seconde ? 1 : 0, c.perdues, c.abime ? 1 : 0);
    return 0;
}

// The ext4 shutdown of a volume (the ioctl xfs_io's "shutdown" sends), its journal not flushed:
// what a pulled disk or a power cut leaves.
constexpr unsigned long kArreterVolume = _IOR('X', 125, quint32);
constexpr quint32 kSansVidageJournal = 2;

// One try of the pulled disk, in this process: one save, the wait, the volume shut down, a save.
// Prints whether the first was reported done, the cause the second failed with (-1: done) and
// whether that failure may pass.
int disque(const QStringList& a) {
    const QString chemin = a[0], montage = a[1];
    const int delaiMs = a[2].toInt();
    BaseDeDonnees base(chemin);
    const auto sauver = [&](const QString& nom) {
        return base.creerPatient(nom, QStringLiteral("Disque"), std::nullopt, std::nullopt);
    };
    bool fait = false;
    try {
        if (a[3] == QLatin1String("full"))
            base.executer([](Connexion& cx) { cx.executer("PRAGMA synchronous = FULL"); }).waitForFinished();
        auto f = sauver(QStringLiteral("Sauvé avant le retrait"));
        f.waitForFinished();
        fait = f.resultCount() == 1;
    } catch (...) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delaiMs));
    const int fd = ::open(montage.toLocal8Bit().constData(), O_RDONLY);
    quint32 drapeaux = kSansVidageJournal;
    if (fd < 0 || ::ioctl(fd, kArreterVolume, &drapeaux) != 0) {
        std::printf("disque-impossible\n");
        return 0;
    }
    ::close(fd);
    int cause = -1, passagere = 0;
    try {
        sauver(QStringLiteral("Après le retrait")).waitForFinished();
    } catch (const ErreurBase& e) {
        cause = int(e.cause());
        passagere = e.passagere();
    } catch (...) {
        cause = int(ErreurBase::Cause::autre);
    }
    std::printf("disque %d %d %d\n", fait ? 1 : 0, cause, passagere);
    return 0;
}

bool commande(const QString& programme, const QStringList& arguments, QString* sortie = nullptr) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s: %s\n", qPrintable(programme), qPrintable(arguments.join(u' ')),
                     p.readAllStandardError().constData());
        return false;
    }
    if (sortie) *sortie = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return true;
}

// The loop-mounted ext4 volume of the pulled-disk rows; each try formats it afresh.
struct Volume {
    QString image, montage, peripherique;
    bool monter(bool formater) {
        if (!commande(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &peripherique))
            return false;
        if (formater && !commande(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), peripherique}))
            return detacher(), false;
        if (!commande(QStringLiteral("mount"), {peripherique, montage})) return detacher(), false;
        return true;
    }
    void demonter() {
        commande(QStringLiteral("umount"), {montage});
        detacher();
    }
    void detacher() {
        if (!peripherique.isEmpty()) commande(QStringLiteral("losetup"), {QStringLiteral("-d"), peripherique});
        peripherique.clear();
    }
};

int disqueRetire(const QStringList& arguments, int fois, const QString& petitMaitre, const QString& grandMaitre,
                 const QTemporaryDir& dossier) {
    int sondeMs = 0;
    for (int i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--sonde-ms")) sondeMs = arguments[i + 1].toInt();
    Volume v{dossier.filePath(QStringLiteral("volume.img")), dossier.filePath(QStringLiteral("volume")), {}};
    QDir().mkpath(v.montage);
    {
        QFile image(v.image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64(96) << 20)) return 1;
    }
    const bool possible = ::geteuid() == 0 && v.monter(true);
    if (possible) v.demonter();
    if (!possible) {
        std::printf("\npulled disk: not possible on this machine (needs root, a free loop device and ext4; "
                    "losetup -f --show, mkfs.ext4, mount were tried)\n");
    } else {
        std::printf("\n%-9s %-6s %6s %6s %6s %8s %6s %6s\n", "pulled", "sync", "tries", "done", "lost", "damaged", "disk",
                    "again");
        const QString fichier = v.montage + QStringLiteral("/suivi_patients.sqlite");
        for (const int delaiMs : {300, 2000}) {
            for (const QString& synchro : {QStringLiteral("extra"), QStringLiteral("full")}) {
                int essais = 0, faits = 0, perdus = 0, abimes = 0, nommes = 0, encore = 0;
                for (int i = 0; i < fois; ++i) {
                    if (!v.monter(true)) break;
                    QFile::copy(petitMaitre, fichier);
                    commande(QStringLiteral("sync"), {QStringLiteral("-f"), fichier});
                    QProcess p;
                    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                    p.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--disque"), fichier, v.montage, QString::number(delaiMs), synchro});
                    const bool fini = p.waitForFinished(120000);
                    const QList<QByteArray> mots = p.readAllStandardOutput().trimmed().split(' ');
                    v.demonter();
                    if (!fini || mots.size() != 4 || mots[0] != "disque") {
                        std::fprintf(stderr, "try %d: %s\n", i, mots.join(' ').constData());
                        continue;
                    }
                    ++essais;
                    const bool fait = mots[1] == "1";
                    faits += fait;
                    nommes += mots[2].toInt() == int(ErreurBase::Cause::erreurDisque);
                    encore += mots[3] == "1";
                    // The next start: the volume back, SQLite's recovery of what it finds.
                    if (!v.monter(false)) continue;
                    sqlite3* db = nullptr;
                    if (sqlite3_open_v2(fichier.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                        const qint64 gardes =
                            entierBrut(db, "SELECT COUNT(*) FROM table_patients WHERE nom = 'Sauvé avant le retrait'");
                        perdus += fait && gardes != 1;
                        sqlite3_stmt* s = nullptr;
                        bool sain = false;
                        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
                            sqlite3_step(s) == SQLITE_ROW)
                            sain = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
                        sqlite3_finalize(s);
                        abimes += !sain;
                    } else {
                        perdus += fait;
                        ++abimes;
                    }
                    sqlite3_close(db);
                    v.demonter();
                }
                std::printf("%-9s %-6s %6d %6d %6d %8d %6d %6d\n", qPrintable(QStringLiteral("%1 ms").arg(delaiMs)),
                            qPrintable(synchro), essais, faits, perdus, abimes, nommes, encore);
                std::fflush(stdout);
            }
        }
    }

    // The cost of a save with each setting, on the volume of this folder, interleaved.
    const QString a = dossier.filePath(QStringLiteral("cout_extra.sqlite"));
    const QString b = dossier.filePath(QStringLiteral("cout_full.sqlite"));
    QFile::copy(grandMaitre, a);
    QFile::copy(grandMaitre, b);
    BaseDeDonnees extra(a), full(b);
    extra.executer([](Connexion&) {}).waitForFinished();
    full.executer([](Connexion& cx) { cx.executer("PRAGMA synchronous = FULL"); }).waitForFinished();
    std::vector<double> tempsExtra, tempsFull;
    const auto mesurer = [sondeMs](BaseDeDonnees& base, int i) {
        QElapsedTimer t;
        t.start();
        base.executer([i, sondeMs](Connexion& cx) {
                if (sondeMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sondeMs));
                return cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'Coût')")
                    .lier({QStringLiteral("Sauvegarde %1").arg(i)})
                    .executer();
            })
            .waitForFinished();
        return ms(t);
    };
    for (int i = 0; i < 200; ++i) {
        tempsExtra.push_back(mesurer(extra, i));
        tempsFull.push_back(mesurer(full, i));
    }
    std::printf("\ncost of a save (ms, 200 interleaved, large practice)%s\n%-8s %8s %8s\n",
                sondeMs ? qPrintable(QStringLiteral(", probe +%1 ms").arg(sondeMs)) : "", "sync", "min", "median");
    std::printf("%-8s %8.2f %8.2f\n%-8s %8.2f %8.2f\n", "extra", meilleur(tempsExtra), mediane(tempsExtra), "full",
                meilleur(tempsFull), mediane(tempsFull));
    return 0;
}

double secondesCpu() {
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

int veille(const QString& maitre, const QTemporaryDir& dossier) {
    const QString chemin = dossier.filePath(QStringLiteral("veille.sqlite"));
    QFile::remove(chemin);
    QFile::copy(maitre, chemin);
    BaseDeDonnees base(chemin);
    qint64 patients = -1, lignes = -1;
    int livraisons = 0;
    auto a = base.observerPatientsAvecDevis(nullptr, [&](const Resultat<ListePartagee<GroupePatient>>& r) {
        if (r.ok()) patients = r.valeur().size();
        ++livraisons;
    });
    auto b = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) {
        if (r.ok()) lignes = r.valeur().size();
        ++livraisons;
    });
    attendre([&] { return patients >= 0 && lignes >= 0; });
    dormir(1000);
    const int livraisonsAvant = livraisons;
    const double cpu0 = secondesCpu();
    QElapsedTimer mur;
    mur.start();
    dormir(10000);
    const double cpu = secondesCpu() - cpu0, murS = ms(mur) / 1000.0;
    std::printf("idle: %.3f s CPU over %.1f s (%.2f %%), %d deliveries\n", cpu, murS, 100.0 * cpu / murS,
                livraisons - livraisonsAvant);

    sqlite3* autre = nullptr;
    sqlite3_open(chemin.toUtf8().constData(), &autre);
    sqlite3_busy_timeout(autre, 5000);
    std::vector<double> delais;
    QRandomGenerator hasard(99);
    for (int i = 0; i < 20; ++i) {
        dormir(int(hasard.bounded(700)) + 300);
        const qint64 attendus = patients + 1;
        const QByteArray sql = QStringLiteral("INSERT INTO table_patients (nom, prenom) VALUES ('Ailleurs %1', 'Veille')").arg(i).toUtf8();
        const int devisAvant = livraisons;
        sqlite3_exec(autre, sql.constData(), nullptr, nullptr, nullptr);
        QElapsedTimer t;
        t.start();
        attendre([&] { return patients == attendus && livraisons >= devisAvant + 2; });
        delais.push_back(ms(t));
    }
    sqlite3_close(autre);
    std::printf("another program's commit to both lists shown: min %.0f ms, median %.0f ms, max %.0f ms (%zu commits)\n",
                meilleur(delais), mediane(delais), *std::max_element(delais.begin(), delais.end()), delais.size());

    // A save of our own, alone or right after another program's one-row commit (before the idle
    // look finds it): from the call to both lists showing every new patient, interleaved.
    const auto [seules, apresAutre] = sauvegarderEnAlternance(base, chemin, 20, 99, [&] { return patients; }, [&](qint64 attendus) {
        return [&, attendus, avant = livraisons] { return patients == attendus && livraisons >= avant + 2; };
    });
    std::printf("save to both lists shown: alone min %.1f ms, median %.1f ms; after another program's commit min %.1f ms, "
                "median %.1f ms (x%.2f by median, %zu each)\n",
                meilleur(seules), mediane(seules), meilleur(apresAutre), mediane(apresAutre),
                mediane(apresAutre) / mediane(seules), seules.size());

    std::vector<double> relectures;
    for (int i = 0; i < 10; ++i) {
        const int avant = livraisons;
        base.executer([i](Connexion& cx) {
                return cx.requete("UPDATE table_patients SET prenom = ? WHERE id IN (SELECT id FROM table_patients LIMIT 400)")
                    .lier({QStringLiteral("Relu %1").arg(i)})
                    .executer();
            })
            .waitForFinished();
        QElapsedTimer t;
        t.start();
        attendre([&] { return livraisons >= avant + 2; });
        relectures.push_back(ms(t));
        dormir(200);
    }
    std::printf("full re-read of both lists (%lld patients, %lld quotes): min %.0f ms, median %.0f ms\n", patients, lignes,
                meilleur(relectures), mediane(relectures));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 11 && arguments[1] == QLatin1String("--essai")) return essai(arguments.mid(2));
    if (arguments.size() >= 6 && arguments[1] == QLatin1String("--rafale")) return rafale(arguments.mid(2));
    if (arguments.size() >= 6 && arguments[1] == QLatin1String("--disque")) return disque(arguments.mid(2));
    if (arguments.size() >= 6 && arguments[1] == QLatin1String("--entre")) return entreSauvegardes(arguments.mid(2));
    const bool rafalesSeulement = arguments.contains(QStringLiteral("--rafales-seulement"));

    ParametresCabinet parametres;
    int fois = 20;
    lireParametres(arguments, parametres, fois);
    if (!arguments.contains(QStringLiteral("--fois"))) fois = 20;
    ParametresCabinet autreParametres;
    autreParametres.patients = 2000;
    autreParametres.devis = 8000;
    autreParametres.graine = 77;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--autre-patients")) autreParametres.patients = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--autre-devis")) autreParametres.devis = arguments[i + 1].toInt();
    }

    QTemporaryDir dossier;
    const QString maitre = dossier.filePath(QStringLiteral("maitre.sqlite"));
    const QString autreMaitre = dossier.filePath(QStringLiteral("autre_maitre.sqlite"));
    { BaseDeDonnees b(maitre); genererCabinet(b, parametres); }
    { BaseDeDonnees b(autreMaitre); genererCabinet(b, autreParametres); }
    const Signature ancienne = signatureFichier(maitre);
    // The other practice as it is after more commits than ours will ever have made in a try: its
    // change counter above ours, as another copy of a practice in use may well be.
    const QString autreAvance = dossier.filePath(QStringLiteral("autre_avance.sqlite"));
    QFile::copy(autreMaitre, autreAvance);
    {
        sqlite3* db = nullptr;
        sqlite3_open(autreAvance.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        const qint64 cible = compteur(maitre) + 1000;
        for (int i = 0; compteur(autreAvance) <= cible && i < 100000; ++i)
            sqlite3_exec(db, qPrintable(QStringLiteral("PRAGMA user_version = %1").arg(i + 1)), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::printf("practice %d patients / %d quotes (%lld bytes); other practice %d / %d (%lld bytes); %d tries per row\n",
                parametres.patients, parametres.devis, qint64(QFileInfo(maitre).size()), autreParametres.patients,
                autreParametres.devis, qint64(QFileInfo(autreMaitre).size()), fois);

    if (arguments.contains(QStringLiteral("--veille"))) {
        // The large practice, then the small one: the second shows the look's own delay.
        veille(maitre, dossier);
        std::printf("\nother practice (%d patients):\n", autreParametres.patients);
        return veille(autreMaitre, dossier);
    }
    if (arguments.contains(QStringLiteral("--disque-retire")))
        return disqueRetire(arguments, arguments.contains(QStringLiteral("--fois")) ? fois : 10, autreMaitre, maitre, dossier);

    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString autre = dossier.filePath(QStringLiteral("autre.sqlite"));
    // Runs one try in a child, on fresh copies of both practices; answers the `nombres` figures of
    // its line that starts with `mot`, or nothing when it ended abnormally.
    const auto executer = [&](const QStringList& arguments, const QByteArray& mot, int nombres, QList<qint64>& sortie,
                              const QString& avance = {}) {
        for (const QString& f : {chemin, autre, chemin + QStringLiteral("-journal"), autre + QStringLiteral(".avance")})
            QFile::remove(f);
        QFile::copy(maitre, chemin);
        QFile::copy(autreMaitre, autre);
        if (!avance.isEmpty()) QFile::copy(avance, autre + QStringLiteral(".avance"));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), arguments);
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        const QList<QByteArray> mots = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || mots.size() != nombres + 1 || mots[0] != mot)
            return false;
        sortie.clear();
        for (int i = 1; i <= nombres; ++i) sortie.append(mots[i].toLongLong());
        return true;
    };
    const auto lancer = [&](const QString& acte, const QString& lecture, int delaiUs, QList<qint64>& sortie) {
        return executer({QStringLiteral("--essai"), acte, lecture, chemin, autre, QString::number(delaiUs),
                         QString::number(ancienne.patients), QString::number(ancienne.sommePatients),
                         QString::number(ancienne.devis), QString::number(ancienne.sommeDevis)},
                        "resultat", 5, sortie);
    };

    if (!rafalesSeulement) std::printf("\n%-12s %-10s %6s %8s %7s %8s %7s\n", "act", "read", "tries", "crashes", "mixed", "written", "errors");
    for (const QString& lecture : rafalesSeulement ? QStringList() : kLectures) {
        // How long the read takes here: the acts are spread over it.
        QList<qint64> mesure;
        qint64 dureeMs = 1;
        if (lancer(QStringLiteral("aucun"), lecture, 0, mesure)) dureeMs = std::max<qint64>(1, mesure[4]);
        for (const QString& acte : kActes.mid(1)) {
            Ligne l;
            for (int i = 0; i < fois; ++i) {
                const int delaiUs = int(dureeMs * 1000 * (2 * i + 1) / (2 * fois));
                QList<qint64> r;
                ++l.essais;
                if (!lancer(acte, lecture, delaiUs, r)) {
                    ++l.plantages;
                    continue;
                }
                l.erreurs += r[1] > 0;
                l.melanges += r[2] > 0;
                l.ecritures += r[3] > 0;
            }
            std::printf("%-12s %-10s %6d %8d %7d %8d %7d\n", qPrintable(acte), qPrintable(lecture), l.essais, l.plantages,
                        l.melanges, l.ecritures, l.erreurs);
            std::fflush(stdout);
        }
        std::printf("(%s read: %lld ms)\n", qPrintable(lecture), dureeMs);
    }

    // Bursts of saves, the act at a random moment of the burst.
    const auto lancerRafale = [&](const QString& acte, int delaiUs, QList<qint64>& sortie) {
        // The same-size copy puts the practice whose counter is above ours.
        if (acte == QLatin1String("copie-taille")) {
            return executer({QStringLiteral("--rafale"), acte, chemin, autre + QStringLiteral(".avance"), QString::number(delaiUs)},
                            "rafale", 5, sortie, autreAvance);
        }
        return executer({QStringLiteral("--rafale"), acte, chemin, autre, QString::number(delaiUs)}, "rafale", 5, sortie);
    };
    QList<qint64> mesure;
    qint64 dureeRafaleMs = 1;
    if (lancerRafale(QStringLiteral("aucun"), 0, mesure)) dureeRafaleMs = std::max<qint64>(1, mesure[2]);
    std::printf("\n%-12s %6s %8s %10s %8s %8s %6s %8s\n", "burst act", "tries", "crashes", "unnoticed", "after", "refused",
                "lost", "damaged");
    QRandomGenerator hasard(4242);
    for (const QString& acte : {QStringLiteral("moitie"), QStringLiteral("copie"), QStringLiteral("copie-taille")}) {
        int essais = 0, plantages = 0, inapercus = 0, apres = 0, refus = 0, perdues = 0, abimes = 0;
        for (int i = 0; i < fois; ++i) {
            const int delaiUs = int(hasard.bounded(qint64(dureeRafaleMs) * 1000));
            QList<qint64> r;
            ++essais;
            if (!lancerRafale(acte, delaiUs, r)) {
                ++plantages;
                continue;
            }
            inapercus += r[0] > 0;
            apres += int(r[0]);
            refus += r[1] > 0;
            perdues += int(r[3]);
            abimes += r[4] > 0;
        }
        std::printf("%-12s %6d %8d %10d %8d %8d %6d %8d\n", qPrintable(acte), essais, plantages, inapercus, apres, refus,
                    perdues, abimes);
        std::fflush(stdout);
    }
    std::printf("(burst of 300 saves: %lld ms)\n", dureeRafaleMs);

    // Another complete practice, its counter above ours, copied in place between two saves while
    // the program is idle; the copy and the second save at spread moments.
    std::printf("\n%-12s %6s %8s %6s %7s %6s %8s\n", "copy between", "tries", "crashes", "caught", "missed", "lost", "damaged");
    for (const QString& acte : {QStringLiteral("copie"), QStringLiteral("copie-taille")}) {
        int essais = 0, plantages = 0, pris = 0, manques = 0, perdues = 0, abimes = 0;
        for (int i = 0; i < fois; ++i) {
            QList<qint64> r;
            ++essais;
            const int delaiMs = 50 + 1450 * i / std::max(1, fois - 1);
            if (!executer({QStringLiteral("--entre"), chemin, autre + QStringLiteral(".avance"), acte, QString::number(delaiMs)},
                          "entre", 4, r, autreAvance) || r[0] != 1) {
                ++plantages;
                continue;
            }
            pris += r[1] == 0;
            manques += r[1] == 1;
            perdues += int(r[2]);
            abimes += r[3] > 0;
        }
        std::printf("%-12s %6d %8d %6d %7d %6d %8d\n", qPrintable(acte), essais, plantages, pris, manques, perdues, abimes);
        std::fflush(stdout);
    }
    return 0;
}
