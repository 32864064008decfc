// Opening benchmark: our opening of an existing practice, which checks the file's pages before it
// writes anything, beside raw SQLite doing the rest of the same work without any check, then each
// check alone; at the default size and at twice it.
//
//   bench_ouverture [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "commun/sqlite_brut.h"
#include "donnees/base_de_donnees.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace bench;

namespace {

struct Ouverture {
    double ouverture = 0, ouvertureBrute = 0, controleRapide = 0, controleComplet = 0;
    double ouvertureMediane = 0, ouvertureBruteMediane = 0, controleRapideMediane = 0, controleCompletMediane = 0;
    double tailleFichierMo = 0;
};

// The opening of an existing file, ours (which checks the file's pages before it writes) beside
// raw SQLite doing the rest of the same work without any check, then each check alone. Runs
// interleaved; the file is in the system's cache for all of them.
void mesurerOuverture(const QString& chemin, int fois, Ouverture& m) {
    std::vector<double> nous, brut, rapide, complet;
    for (int i = 0; i < fois; ++i) {
        {
            QElapsedTimer t;
            t.start();
            BaseDeDonnees base(chemin);
            auto f = base.executer([](Connexion&) {});
            attendre([&] { return f.isFinished(); });
            nous.push_back(ms(t));
        }
        {
            QElapsedTimer t;
            t.start();
            Brut b(chemin);
            b.lire("PRAGMA user_version");
            b.exec("BEGIN");
            b.exec("DELETE FROM table_devis WHERE patient_id NOT IN (SELECT id FROM table_patients)");
            b.lire("SELECT id, nom FROM table_correspondants ORDER BY id ASC");
            b.exec("COMMIT");
            brut.push_back(ms(t));
        }
        {
            Brut b(chemin);
            QElapsedTimer t;
            t.start();
            b.lire("PRAGMA quick_check(1)");
            rapide.push_back(ms(t));
        }
        {
            Brut b(chemin);
            QElapsedTimer t;
            t.start();
            b.lire("PRAGMA integrity_check(1)");
            complet.push_back(ms(t));
        }
    }
    m.ouverture = meilleur(nous);
    m.ouvertureMediane = mediane(nous);
    m.ouvertureBrute = meilleur(brut);
    m.ouvertureBruteMediane = mediane(brut);
    m.controleRapide = meilleur(rapide);
    m.controleRapideMediane = mediane(rapide);
    m.controleComplet = meilleur(complet);
    m.controleCompletMediane = mediane(complet);
    m.tailleFichierMo = double(QFileInfo(chemin).size()) / (1024.0 * 1024.0);
}

Ouverture mesurer(const ParametresCabinet& parametres, int fois) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        BaseDeDonnees base(chemin);
        const TailleCabinet taille = genererCabinet(base, parametres);
        std::printf("  cabinet : %lld patients, %lld devis\n", taille.patients, taille.devis);
    }
    Ouverture m;
    mesurerOuverture(chemin, fois, m);
    std::printf("  ouverture d'un fichier de %.1f Mo (min / médiane)\n", m.tailleFichierMo);
    std::printf("    la nôtre, contrôle rapide compris     %7.1f / %7.1f ms\n", m.ouverture, m.ouvertureMediane);
    std::printf("    brute, même travail sans contrôle     %7.1f / %7.1f ms\n", m.ouvertureBrute, m.ouvertureBruteMediane);
    std::printf("    PRAGMA quick_check seul               %7.1f / %7.1f ms\n", m.controleRapide, m.controleRapideMediane);
    std::printf("    PRAGMA integrity_check seul           %7.1f / %7.1f ms\n", m.controleComplet, m.controleCompletMediane);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 7;
    lireParametres(application.arguments(), parametres, fois);
    std::printf("Taille par défaut\n");
    const Ouverture un = mesurer(parametres, fois);
    const ParametresCabinet double_ = parametres.doublee();
    std::printf("\nDeux fois la taille\n");
    const Ouverture deux = mesurer(double_, fois);
    std::printf("\nCroissance de notre ouverture à deux fois la taille : x%.2f\n", deux.ouverture / un.ouverture);
    return 0;
}
