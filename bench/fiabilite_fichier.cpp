// Reliability driver, not a benchmark: what another program does to the practice file while the
// program reads it in full. On a generated practice, each try starts a full read (the start read:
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
// is cut to half or another practice is copied over it. Counts per act:
//   unnoticed  tries where a save that began after the act had ended was reported done
//   after      the saves so reported, over all tries
//   refused    tries where a save was refused (the change was caught)
//
//   fiabilite_fichier [--patients N] [--devis N] [--fois N] [--autre-patients N] [--autre-devis N]
//                     [--rafales-seulement]
#include "commun/cabinet.h"
#include "donnees/base_de_donnees.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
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
    } else if (acte == QLatin1String("copie")) {
        QFile source(autre);
        if (!source.open(QIODevice::ReadOnly)) return;
        const int f = ::open(c.constData(), O_WRONLY | O_TRUNC);
        if (f < 0) return;
        for (QByteArray bloc; !(bloc = source.read(128 * 1024)).isEmpty();) (void)!::write(f, bloc.constData(), size_t(bloc.size()));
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
    Abonnement lignes = base.observerTousLesDevis(nullptr, [&](const auto& r) {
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
        // An import: more rows than a patch takes, so both lists are read again in full.
        base.creerLignesImport(genererLignesImport(300, 7));
        base.executer([&](Connexion&) {
            // Between the import's commit and the re-read it wakes: the old file as it now is.
            admises.push_back(signatureFichier(chemin));
            duree.start();
            if (acte != QLatin1String("aucun"))
                autreProgramme = std::thread([=] { std::this_thread::sleep_for(std::chrono::microseconds(delaiUs)); agir(acte, chemin, autre); });
        });
        attendre([&] { return livraisons >= 4; }, 120000);
    } else {
        duree.start();
        if (acte != QLatin1String("aucun"))
            autreProgramme = std::thread([=] { std::this_thread::sleep_for(std::chrono::microseconds(delaiUs)); agir(acte, chemin, autre); });
        attendre([&] { return livraisons >= 2; }, 120000);
    }
    const qint64 dureeMs = duree.elapsed();
    if (autreProgramme.joinable()) autreProgramme.join();
    // Whatever the act left running is delivered before the write is asked for.
    for (int i = 0; i < 2; ++i) calmer();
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
    for (int i = 0; i < kSauvegardes; ++i) {
        bool faite = false;
        try {
            futurs[size_t(i)].waitForFinished();
            faite = futurs[size_t(i)].resultCount() == 1;
        } catch (...) {
        }
        if (!faite) ++refusees;
        else if (debuts[size_t(i)] > finActe.load()) ++apres;
    }
    const qint64 dureeMs = duree.elapsed();
    if (autreProgramme.joinable()) autreProgramme.join();
    // The act ended after the last save began: nothing began after it, whatever was reported.
    std::printf("rafale %d %d %lld\n", apres, refusees, qint64(dureeMs));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 11 && arguments[1] == QLatin1String("--essai")) return essai(arguments.mid(2));
    if (arguments.size() >= 6 && arguments[1] == QLatin1String("--rafale")) return rafale(arguments.mid(2));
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
    std::printf("practice %d patients / %d quotes (%lld bytes); other practice %d / %d (%lld bytes); %d tries per row\n",
                parametres.patients, parametres.devis, qint64(QFileInfo(maitre).size()), autreParametres.patients,
                autreParametres.devis, qint64(QFileInfo(autreMaitre).size()), fois);

    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString autre = dossier.filePath(QStringLiteral("autre.sqlite"));
    // Runs one try in a child, on fresh copies of both practices; answers the `nombres` figures of
    // its line that starts with `mot`, or nothing when it ended abnormally.
    const auto executer = [&](const QStringList& arguments, const QByteArray& mot, int nombres, QList<qint64>& sortie) {
        for (const QString& f : {chemin, autre, chemin + QStringLiteral("-journal")}) QFile::remove(f);
        QFile::copy(maitre, chemin);
        QFile::copy(autreMaitre, autre);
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
        return executer({QStringLiteral("--rafale"), acte, chemin, autre, QString::number(delaiUs)}, "rafale", 3, sortie);
    };
    QList<qint64> mesure;
    qint64 dureeRafaleMs = 1;
    if (lancerRafale(QStringLiteral("aucun"), 0, mesure)) dureeRafaleMs = std::max<qint64>(1, mesure[2]);
    std::printf("\n%-12s %6s %8s %10s %8s %8s\n", "burst act", "tries", "crashes", "unnoticed", "after", "refused");
    QRandomGenerator hasard(4242);
    for (const QString& acte : {QStringLiteral("moitie"), QStringLiteral("copie")}) {
        int essais = 0, plantages = 0, inapercus = 0, apres = 0, refus = 0;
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
        }
        std::printf("%-12s %6d %8d %10d %8d %8d\n", qPrintable(acte), essais, plantages, inapercus, apres, refus);
        std::fflush(stdout);
    }
    std::printf("(burst of 300 saves: %lld ms)\n", dureeRafaleMs);
    return 0;
}
