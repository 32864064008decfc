// A quote save seen by every screen that shows quotes (the patient list, both quote lists, the
// dashboard, steering, profitability, recap, advice and the payment follow-up) in the program
// started by its real start-up path: from the write's commit to the end of the visible screen's own
// paints after it rebuilt from its own live queries' deliveries, once it is settled; the longest
// outermost interface event meanwhile, by its wall time and by the interface thread's CPU time in
// it (the program's own work, told from the time it waited for a core on a loaded machine), median
// and worst over the saves; the CPU time of the whole process per save (worker, background
// computation and interface together); the resident memory after the saves. The payment switch is
// on in every child. Each run is a child process; with `--autre PROGRAMME` (the same benchmark built from other
// code) the two programs' runs alternate on the same files, so that both see the same machine.
//
//   bench_totaux [--tailles 10000,20000,40000] [--fois N] [--sauvegardes N] [--autre PROGRAMME]
//               [--seuls ecran,ecran] [--garder DOSSIER (the practices made there once and kept)]
//   bench_totaux --ecrans FICHIER N [ecran,ecran] (one child run, for a profiler; with
//               BENCH_TOTAUX_DETAIL set, each save's costliest event is named on stderr)
//
// Each child writes values of its own (BENCH_TOTAUX_SEL, given by the parent, else the clock): a
// save that wrote again what a run before it wrote on the kept file would change nothing on screen.
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "commun/moteur_test.h"
#include "commun/programme.h"
#include "donnees/base_de_donnees.h"
#include "vues/cadre/application.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/racine.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

using namespace bench;

namespace {

// The live queries of a screen that a quote write wakes: its save is painted once all delivered.
enum Requete { patients = 1, tousDevis = 2, suiviPaiements = 4 };
struct Ecran {
    Section section;
    const char* nom;
    int requetes;
};
const std::vector<Ecran> kEcrans = {
    {Section::patients, "patients", patients},
    {Section::tousDevis, "tous_devis", tousDevis},
    {Section::devisRelancer, "a_relancer", tousDevis},
    {Section::tableauBord, "tableau_bord", patients | tousDevis},
    {Section::pilotage, "pilotage", tousDevis},
    {Section::rentabilite, "rentabilite", tousDevis},
    {Section::recap, "recap", tousDevis},
    {Section::analyse, "conseils", tousDevis},
    {Section::suiviPaiements, "paiements", suiviPaiements},
};

// The screens named in `noms` (comma-separated), all of them for none.
std::vector<Ecran> ecransNommes(const QString& noms) {
    const QStringList choisis = noms.split(u',', Qt::SkipEmptyParts);
    std::vector<Ecran> e;
    for (const Ecran& m : kEcrans)
        if (choisis.isEmpty() || choisis.contains(QLatin1String(m.nom))) e.push_back(m);
    return e;
}

// The values a save writes go round after this many (amounts from 4,000 to 14,000 euros).
constexpr int kSels = 10000;

double cpuProcessusMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double memoireMo() {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n'))
        if (ligne.startsWith("VmRSS:")) return ligne.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Child: each screen shown once, then `sauvegardes` quote writes, the screens in turn.
int ecrans(const QString& chemin, int sauvegardes, const std::vector<Ecran>& liste) {
    qputenv("SORELVIN_MODE_V2", "1");
    int argc = 1;
    char nom[] = "bench_totaux";
    char* argv[] = {nom, nullptr};
    ApplicationSondee application(argc, argv);
    test::MoteurTest mt;
    demarrerSur(mt, chemin);
    Racine* racine = racineDe(mt);
    BaseDeDonnees& base = racine->base();
    // A screen switched to while behind shows its delay ring until it has been current for a while;
    // its frames would be taken for the save's paint.
    const auto anneauTourne = [&] {
        const auto anneaux = racine->findChildren<QWidget*>(QStringLiteral("anneauRetard"));
        return std::any_of(anneaux.begin(), anneaux.end(), [](const QWidget* a) { return a->isVisible(); });
    };
    const auto calme = [&] {
        calmer(base);
        attendre([&] { return CalculArrierePlan::enAttente() == 0 && !anneauTourne(); });
        QCoreApplication::processEvents();
    };
    for (const Ecran& e : liste) {
        racine->choisirSection(e.section);
        calme();
    }
    std::map<std::string, std::vector<double>> sauvegarde, arret, arretCpu, cpu;
    const bool detail = qEnvironmentVariableIsSet("BENCH_TOTAUX_DETAIL");
    std::atomic<qint64> commit{0};
    qint64 quoteId = 1;
    bool selDonne = false;
    const int sel = qEnvironmentVariableIntValue("BENCH_TOTAUX_SEL", &selDonne);
    const int decalage = selDonne ? sel : int(QDateTime::currentSecsSinceEpoch() % kSels);
    for (int i = 0; i < sauvegardes; ++i) {
        const Ecran& e = liste[size_t(i) % liste.size()];
        if (racine->section() != e.section) {
            racine->choisirSection(e.section);
            calme();
        }
        // Probes on the screen's own live queries: their deliveries come in the same events as
        // the screen's.
        int attendues = 0, recues = 0;
        std::vector<Abonnement> sondes;
        const auto sonde = [&](const auto&) {
            ++recues;
            application.marquerReconstruction();
        };
        if (e.requetes & patients) {
            ++attendues;
            sondes.push_back(base.observerPatientsAvecDevis(nullptr, sonde));
        }
        if (e.requetes & tousDevis) {
            ++attendues;
            sondes.push_back(base.observerDevisAvecPatient(nullptr, sonde));
        }
        if (e.requetes & suiviPaiements) {
            ++attendues;
            sondes.push_back(base.observerSuiviPaiements(nullptr, sonde));
        }
        calme();
        recues = 0;
        application.surveiller(racine->ecran(e.section));
        application.pire = 0;
        application.pireCpu = 0;
        application.mesurer = true;
        const double cpuAvant = cpuProcessusMs();
        const qint64 id = quoteId;
        quoteId += 37;
        sauvegarderDevis(base, application, id, (decalage + i) % kSels, commit);
        const qint64 fin = peintAJour(application, [&] { return recues >= attendues; }).first;
        sauvegarde[e.nom].push_back(double(fin - commit.load()) / 1e6);
        calme();
        cpu[e.nom].push_back(cpuProcessusMs() - cpuAvant);
        application.mesurer = false;
        arret[e.nom].push_back(application.pire);
        arretCpu[e.nom].push_back(application.pireCpu);
        if (detail)
            std::fprintf(stderr, "%s sauvegarde %d : peint en %.2f ms ; %.2f ms (CPU %.2f ms, événement %d sur %s)\n",
                         e.nom, i, sauvegarde[e.nom].back(), application.pire, application.pireCpu,
                         int(application.typePireCpu), application.classePireCpu);
    }
    for (const Ecran& e : liste) {
        auto imprimer = [&](const char* genre, const std::vector<double>& v) { imprimerMesures(genre, e.nom, v, 3); };
        imprimer("sauvegarde", sauvegarde[e.nom]);
        imprimer("arret", arret[e.nom]);
        imprimer("arret_cpu", arretCpu[e.nom]);
        imprimer("cpu", cpu[e.nom]);
    }
    std::printf("memoire|%.1f\n", memoireMo());
    std::fflush(stdout);
    return 0;
}

QStringList lancer(const QString& programme, const QStringList& arguments, int sel) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_TOTAUX_SEL"), QString::number(sel));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programme, arguments);
    p.waitForFinished(1800000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
}

// Samples by figure and screen, of one program at one size.
using Figures = std::map<QString, std::map<QString, std::vector<double>>>;

void lire(const QStringList& lignes, Figures& f) {
    for (const QString& ligne : lignes) {
        const QStringList champs = ligne.split(u'|');
        if (champs.size() < 2) continue;
        if (champs[0] == QLatin1String("memoire")) f[champs[0]][QString()].push_back(champs[1].toDouble());
        else
            for (qsizetype c = 2; c < champs.size(); ++c) f[champs[0]][champs[1]].push_back(champs[c].toDouble());
    }
}

double pire(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 2 < argc; ++i)
        if (qstrcmp(argv[i], "--ecrans") == 0)
            return ecrans(QString::fromLocal8Bit(argv[i + 1]), QByteArray(argv[i + 2]).toInt(),
                          ecransNommes(i + 3 < argc ? QString::fromLocal8Bit(argv[i + 3]) : QString()));
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    auto option = [&](const char* nom, const QString& defaut) {
        const qsizetype i = args.indexOf(QLatin1String(nom));
        return i > 0 && i + 1 < args.size() ? args.at(i + 1) : defaut;
    };
    QList<int> tailles;
    for (const QString& t : option("--tailles", QStringLiteral("10000,20000,40000")).split(u',')) tailles.append(t.toInt());
    const int fois = option("--fois", QStringLiteral("3")).toInt();
    const int sauvegardes = option("--sauvegardes", QStringLiteral("48")).toInt();
    const QString seuls = option("--seuls", QString());
    const std::vector<Ecran> liste = ecransNommes(seuls);
    QStringList programmes = {QCoreApplication::applicationFilePath()};
    if (const QString autre = option("--autre", QString()); !autre.isEmpty()) programmes.prepend(autre);
    std::printf("Sauvegarde -> écran peint, %d écrans, %d sauvegardes par exécution, %d exécutions entrelacées "
                "(charge %s)\n",
                int(liste.size()), sauvegardes, fois, qPrintable(chargeMachine()));
    QTemporaryDir temporaire;
    const QString garder = option("--garder", QString());
    const QDir dossier(garder.isEmpty() ? temporaire.path() : garder);
    QStringList fichiers;
    for (int t : tailles) {
        ParametresCabinet p;
        p.patients = t;
        p.devis = 4 * t;
        const QString chemin = dossier.filePath(QStringLiteral("cabinet_%1.sqlite").arg(t));
        if (!QFile::exists(chemin)) {
            BaseDeDonnees base(chemin);
            genererCabinet(base, p);
        }
        fichiers.append(chemin);
    }
    // [program][size]
    std::vector<std::vector<Figures>> figures(size_t(programmes.size()), std::vector<Figures>(size_t(tailles.size())));
    // Values no run on these files wrote before: from the clock, a run's saves apart.
    int sel = int(QDateTime::currentSecsSinceEpoch() % kSels);
    for (int r = 0; r < fois; ++r)
        for (qsizetype t = 0; t < tailles.size(); ++t)
            for (qsizetype p = 0; p < programmes.size(); ++p) {
                lire(lancer(programmes[p], {QStringLiteral("--ecrans"), fichiers[t], QString::number(sauvegardes), seuls}, sel),
                     figures[size_t(p)][size_t(t)]);
                sel += sauvegardes;
            }
    std::printf("programmes : %s\n", qPrintable(programmes.join(QStringLiteral(" | "))));
    for (const Ecran& e : liste) {
        const QString ecran = QString::fromLatin1(e.nom);
        std::printf("\n%s\n  %-8s %-10s %25s %19s %23s %17s\n", e.nom, "patients", "programme", "sauvegarde->peint min/méd",
                    "événement méd/pire", "son CPU (fil) méd/pire", "CPU/sauv. méd");
        for (qsizetype t = 0; t < tailles.size(); ++t)
            for (qsizetype p = 0; p < programmes.size(); ++p) {
                Figures& f = figures[size_t(p)][size_t(t)];
                const auto& s = f[QStringLiteral("sauvegarde")][ecran];
                const auto& a = f[QStringLiteral("arret")][ecran];
                const auto& ac = f[QStringLiteral("arret_cpu")][ecran];
                const auto& c = f[QStringLiteral("cpu")][ecran];
                std::printf("  %-8d %-10s %11.2f / %8.2f ms %8.2f / %7.2f ms %12.2f / %7.2f ms %12.2f ms\n", tailles[t],
                            p + 1 == programmes.size() ? "celui-ci" : "autre", meilleur(s), mediane(s), mediane(a), pire(a),
                            mediane(ac), pire(ac), mediane(c));
            }
        for (qsizetype p = 0; p < programmes.size(); ++p) {
            const qsizetype a = tailles.indexOf(20000), b = tailles.indexOf(40000);
            if (a < 0 || b < 0) continue;
            const double x = mediane(figures[size_t(p)][size_t(a)][QStringLiteral("sauvegarde")][ecran]);
            const double y = mediane(figures[size_t(p)][size_t(b)][QStringLiteral("sauvegarde")][ecran]);
            std::printf("  croissance 20000 -> 40000 (%s) : x%.2f\n", p + 1 == programmes.size() ? "celui-ci" : "autre", y / x);
        }
    }
    std::printf("\nmémoire résidente après les sauvegardes (médiane, Mo)\n");
    for (qsizetype t = 0; t < tailles.size(); ++t)
        for (qsizetype p = 0; p < programmes.size(); ++p)
            std::printf("  %-8d %-10s %8.1f\n", tailles[t], p + 1 == programmes.size() ? "celui-ci" : "autre",
                        mediane(figures[size_t(p)][size_t(t)][QStringLiteral("memoire")][QString()]));
    std::printf("charge à la fin : %s\n", qPrintable(chargeMachine()));
    return 0;
}
