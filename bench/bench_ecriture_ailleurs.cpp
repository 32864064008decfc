// A save of the program's own, alone or right after another program's one-row commit (before the
// idle look finds it), with the three joined live queries followed as the screens follow them
// (patients with their quotes, all quotes, the payment follow-up): from the call to every list
// showing the new patients. The two kinds alternate within each run; each run is a child process
// on its own copy of the practice, and with `--autre PROGRAMME` (the same benchmark built from
// other code) the two programs' runs alternate, so that both see the same machine. A --fichier
// not there yet is generated (with --patients and --devis) and kept.
//
//   bench_ecriture_ailleurs [--fichier F] [--patients N --devis N] [--fois N] [--sauvegardes N]
//                           [--autre PROGRAMME]
//   bench_ecriture_ailleurs --mesurer FICHIER N (one child run)
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <map>
#include <vector>

using namespace bench;

namespace {

void imprimer(const char* genre, const std::vector<double>& v) {
    std::printf("%s", genre);
    for (const double x : v) std::printf("|%.3f", x);
    std::printf("\n");
}

int mesurer(const QString& maitre, int sauvegardes) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("cabinet.sqlite"));
    QFile::copy(maitre, chemin);
    BaseDeDonnees base(chemin);
    qint64 patients = -1, suivis = -1;
    int livraisons[3] = {0, 0, 0};
    auto a = base.observerPatientsAvecDevis(nullptr, [&](const Resultat<ListePartagee<GroupePatient>>& r) {
        if (r.ok()) patients = r.valeur().size();
        ++livraisons[0];
    });
    auto b = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>&) { ++livraisons[1]; });
    auto c = base.observerSuiviPaiements(nullptr, [&](const Resultat<ListePartagee<DevisAvecPaiements>>& r) {
        if (r.ok()) suivis = r.valeur().size();
        ++livraisons[2];
    });
    attendre([&] { return patients >= 0 && livraisons[1] > 0 && suivis >= 0; });
    calmer(base);

    const auto [seules, apresAutre] = sauvegarderEnAlternance(
        base, chemin, sauvegardes, 7, [&] { return patients; },
        [&](qint64 attendus) {
            const int avant[3] = {livraisons[0], livraisons[1], livraisons[2]};
            return [&, attendus, a0 = avant[0], a1 = avant[1], a2 = avant[2]] {
                return patients == attendus && livraisons[0] > a0 && livraisons[1] > a1 && livraisons[2] > a2;
            };
        },
        [&] { calmer(base); });
    imprimer("seule", seules);
    imprimer("apres", apresAutre);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--mesurer")) return mesurer(args[2], args[3].toInt());
    auto option = [&](const char* nom, const QString& defaut) {
        const qsizetype i = args.indexOf(QLatin1String(nom));
        return i > 0 && i + 1 < args.size() ? args.at(i + 1) : defaut;
    };
    const int fois = option("--fois", QStringLiteral("3")).toInt();
    const int sauvegardes = option("--sauvegardes", QStringLiteral("20")).toInt();
    QTemporaryDir dossier;
    // A file named but not there yet is generated there and kept, for the next runs to share.
    QString fichier = option("--fichier", QString());
    if (fichier.isEmpty() || !QFile::exists(fichier)) {
        ParametresCabinet p;
        p.patients = option("--patients", QStringLiteral("20000")).toInt();
        p.devis = option("--devis", QString::number(4 * p.patients)).toInt();
        if (fichier.isEmpty()) fichier = dossier.filePath(QStringLiteral("cabinet.sqlite"));
        BaseDeDonnees base(fichier);
        genererCabinet(base, p);
    }
    QStringList programmes = {QCoreApplication::applicationFilePath()};
    if (const QString autre = option("--autre", QString()); !autre.isEmpty()) programmes.prepend(autre);
    std::printf("Sauvegarde -> trois listes à jour, seule ou après la validation d'une ligne par un autre programme; "
                "%d paires par exécution, %d exécutions entrelacées (charge %s)\n",
                sauvegardes, fois, qPrintable(chargeMachine()));
    // [program][kind]
    std::vector<std::map<QString, std::vector<double>>> figures(size_t(programmes.size()));
    for (int r = 0; r < fois; ++r)
        for (qsizetype p = 0; p < programmes.size(); ++p) {
            QProcess enfant;
            enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            enfant.start(programmes[p], {QStringLiteral("--mesurer"), fichier, QString::number(sauvegardes)});
            enfant.waitForFinished(1800000);
            for (const QString& ligne : QString::fromUtf8(enfant.readAllStandardOutput()).split(u'\n')) {
                const QStringList champs = ligne.trimmed().split(u'|');
                for (qsizetype c = 1; c < champs.size(); ++c) figures[size_t(p)][champs[0]].push_back(champs[c].toDouble());
            }
        }
    std::printf("%-10s %22s %22s %14s\n", "programme", "seule min/méd (ms)", "après min/méd (ms)", "rapport méd");
    for (qsizetype p = 0; p < programmes.size(); ++p) {
        auto& f = figures[size_t(p)];
        std::printf("%-10s %10.2f / %8.2f %10.2f / %8.2f %13.2fx\n", p + 1 == programmes.size() ? "celui-ci" : "autre",
                    meilleur(f[QStringLiteral("seule")]), mediane(f[QStringLiteral("seule")]),
                    meilleur(f[QStringLiteral("apres")]), mediane(f[QStringLiteral("apres")]),
                    mediane(f[QStringLiteral("apres")]) / mediane(f[QStringLiteral("seule")]));
    }
    std::printf("charge à la fin : %s\n", qPrintable(chargeMachine()));
    return 0;
}
