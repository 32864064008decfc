// Another program's commit on the practice while this one is idle, in the program started by its
// real start-up path, the patient list shown:
// - idle: the process's CPU over 10 s while nothing happens (the event loop asleep, no wake-ups of
//   the benchmark's own);
// - one row: the sqlite3 shell inserts one patient; from the shell's end (its commit is on disk)
//   to the patient list's delivery holding it (the floor), and to the list painted after it took
//   it in (what the dentist sees);
// - re-read: the shell changes 400 patients, more rows than a patch takes, so the lists are read
//   again in full; the same two figures.
// Each `--fois` times (20 unless said) at spread idle moments, one-row and re-read interleaved;
// min, median, mean and max. On a practice of 20,000 patients and 80,000 quotes unless --patients and
// --devis say otherwise.
//
//   bench_autre_programme [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "commun/moteur_test.h"
#include "commun/programme.h"
#include "donnees/base_de_donnees.h"
#include "vues/cadre/racine.h"
#include "vues/patients/liste_patients.h"

#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace bench;

namespace {

void imprimer(const char* nom, const std::vector<double>& v) {
    if (v.empty()) {
        std::printf("  %-34s none\n", nom);
        return;
    }
    // The mean beside them: the idle look's moment falls anywhere in its period, evenly, so the
    // mean is what a change of the path's own cost moves most surely.
    double somme = 0;
    for (double x : v) somme += x;
    std::printf("  %-34s min %7.1f  median %7.1f  mean %7.1f  max %7.1f  (%zu)\n", nom, meilleur(v), mediane(v),
                somme / double(v.size()), *std::max_element(v.begin(), v.end()), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    ApplicationSondee application(argc, argv);
    ParametresCabinet parametres;
    parametres.patients = 20000;
    parametres.devis = 80000;
    int fois = 20;
    lireParametres(application.arguments(), parametres, fois);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    { BaseDeDonnees b(chemin); genererCabinet(b, parametres); }

    test::MoteurTest mt;
    demarrerSur(mt, chemin);
    Racine* racine = racineDe(mt);
    BaseDeDonnees& base = racine->base();
    ListePatients* liste = listeComplete(mt);
    calmer(base);
    dormir(1000);

    const double cpu0 = tempsProcesseurMs();
    QElapsedTimer mur;
    mur.start();
    dormir(10000);
    const double cpu = tempsProcesseurMs() - cpu0, murMs = ms(mur);

    // A probe on the list's own live query: its deliveries come in the same events as the list's.
    qint64 patients = -1, marques = 0;
    qint64 livraison = 0;
    QString marque;
    Abonnement sonde = base.observerPatientsAvecDevis(nullptr, [&](const Resultat<ListePartagee<GroupePatient>>& r) {
        if (!r.ok()) return;
        patients = r.valeur().size();
        marques = 0;
        for (const GroupePatient& g : r.valeur()) marques += g.patient.prenom == marque;
        livraison = application.maintenant();
        application.marquerReconstruction();
    });
    attendre([&] { return patients >= 0; });
    calmer(base);

    // The shell, run from a thread of its own so that the interface thread stays idle meanwhile;
    // the instant it ended is the commit's.
    const auto shell = [&](const QString& sql, std::atomic<qint64>& fin) {
        return std::thread([&, sql] {
            QProcess::execute(QStringLiteral("sqlite3"), {chemin, sql});
            fin.store(application.maintenant());
        });
    };
    std::vector<double> livreUne, peintUne, livreRelue, peintRelue;
    int sansPeinture = 0, rates = 0;
    QRandomGenerator hasard(47);
    for (int i = 0; i < 2 * fois; ++i) {
        dormir(300 + int(hasard.bounded(700)));
        const bool relecture = i % 2 == 1;
        const qint64 attendus = relecture ? patients : patients + 1;
        marque = QStringLiteral("Externe %1").arg(i);
        const QString sql = relecture
                                ? QStringLiteral("UPDATE table_patients SET prenom = '%1' WHERE id IN (SELECT id FROM table_patients "
                                                 "ORDER BY id LIMIT 400);")
                                      .arg(marque)
                                : QStringLiteral("INSERT INTO table_patients (nom, prenom) VALUES ('Externe', '%1');").arg(marque);
        application.surveiller(liste);
        std::atomic<qint64> fin{0};
        const qint64 avant = livraison;
        std::thread t = shell(sql, fin);
        // Delivered once the list holds the change: the new patient, or the 400 renamed.
        const bool vu = attendrePendant([&] {
            return fin.load() != 0 && livraison != avant && patients == attendus && marques == (relecture ? 400 : 1);
        }, 10000);
        t.join();
        if (!vu) {
            ++rates;
            calmer(base);
            continue;
        }
        const auto [peinte, peint] = peintAJour(application, [] { return true; });
        sansPeinture += !peint;
        (relecture ? livreRelue : livreUne).push_back(double(livraison - fin.load()) / 1e6);
        (relecture ? peintRelue : peintUne).push_back(double(peinte - fin.load()) / 1e6);
        calmer(base);
    }

    std::printf("practice %d patients / %d quotes; load %s\n", parametres.patients, parametres.devis, qPrintable(chargeMachine()));
    std::printf("idle: %.1f ms CPU over %.1f s (%.3f %%)\n", cpu, murMs / 1000.0, 100.0 * cpu / murMs);
    std::printf("another program's commit (sqlite3 shell) to the patient list, ms:\n");
    imprimer("one row: delivered", livreUne);
    imprimer("one row: painted", peintUne);
    imprimer("400 rows, full re-read: delivered", livreRelue);
    imprimer("400 rows, full re-read: painted", peintRelue);
    std::printf("  not seen within 10 s: %d; delivered without a paint after: %d\n", rates, sansPeinture);
    return rates > 0 ? 1 : 0;
}
