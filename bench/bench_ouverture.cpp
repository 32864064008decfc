// Opening benchmark: our opening of an existing practice, which checks the file's pages before it
// writes anything, beside raw SQLite doing the rest of the same work without any check, then each
// check alone; at the default size and at twice it.
// Then the launch, each in a process of its own: the program started by the real start-up path
// until it is idle with its start screen complete, beside the sqlite3 shell printing the rows that
// screen reads; and when the window's frame with a progress indicator is first painted.
// With --contre, another build's bench_ouverture (an earlier commit) launches too, interleaved
// with ours and the shell on the same file: a before/after figure from one run.
// Goals: launch <= 1.5x the shell; frame and progress indicator painted <= 300 ms.
//
//   bench_ouverture [--patients N] [--devis N] [--fois N] [--contre AUTRE_BENCH] [--garder DOSSIER]
//   bench_ouverture --lancement FICHIER (one child run, for a profiler)
// --garder writes the practices to DOSSIER and keeps them there (for --lancement under a profiler).
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "commun/moteur_test.h"
#include "commun/programme.h"
#include "commun/sqlite_brut.h"
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "vues/cadre/application.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/racine.h"
#include "vues/kit/progression.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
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

// Notes the first paint of a progress indicator in the window.
class GuetteurPeinture : public QObject {
public:
    double premiere = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (premiere < 0 && e->type() == QEvent::Paint && qobject_cast<IndicateurProgression*>(o))
            premiere = ageProcessusMs();
        return false;
    }
};

// Child: the program started on the file until it is idle, its start screen complete; prints the
// age of the process then, and when the first progress indicator was painted.
int lancement(const QString& chemin) {
    int argc = 1;
    char nom[] = "bench_ouverture";
    char* argv[] = {nom, nullptr};
    ApplicationEcran application(argc, argv);
    GuetteurPeinture guetteur;
    application.installEventFilter(&guetteur);
    test::MoteurTest mt;
    QWidget* vue = lancerSur(mt, chemin);
    Racine* racine = nullptr;
    ListePatients* liste = nullptr;
    attendre([&] {
        auto* app = vue->findChild<ApplicationSuiviPatients*>();
        racine = app ? app->racine() : nullptr;
        liste = racine ? racine->findChild<ListePatients*>() : nullptr;
        return liste && liste->etat() != ListePatients::Etat::attente;
    });
    calmer(racine->base());
    vue->repaint();
    const double inactif = ageProcessusMs();
    std::printf("%.1f %.1f %lld\n", inactif, guetteur.premiere, qlonglong(liste->vue()->modele()->rowCount()));
    std::fflush(stdout);
    return 0;
}

struct Lancement {
    std::vector<double> nous, shell, peinture, autre, peintureAutre;
};

// Interleaved, the order turned at each run: our launch, the shell printing the start screen's rows
// (every patient with its quotes) and, when given, the other build's launch; each a fresh process
// on a file in the cache.
Lancement mesurerLancement(const QString& chemin, int fois, const QString& autre) {
    Lancement l;
    const QString sql = QString::fromUtf8(lecture::sqlPatientsAvecDevis());
    const int cotes = autre.isEmpty() ? 2 : 3;
    const auto lancer = [&](const QString& programme, std::vector<double>& inactif, std::vector<double>& peinture) {
        const QStringList v = lancerEnfant(programme, {QStringLiteral("--lancement"), chemin});
        if (v.size() < 2) return;
        inactif.push_back(v[0].toDouble());
        if (v[1].toDouble() >= 0) peinture.push_back(v[1].toDouble());
    };
    for (int i = 0; i < fois; ++i) {
        for (int k = 0; k < cotes; ++k) {
            switch ((i + k) % cotes) {
            case 0: lancer(QCoreApplication::applicationFilePath(), l.nous, l.peinture); break;
            case 1: {
                double d = 0;
                lancerEnfant(QStringLiteral("sqlite3"), {chemin, sql}, &d);
                l.shell.push_back(d);
                break;
            }
            default: lancer(autre, l.autre, l.peintureAutre); break;
            }
        }
    }
    return l;
}

void afficherLancement(const Lancement& l) {
    if (l.nous.empty() || l.shell.empty()) return;
    const double rapport = mediane(l.nous) / mediane(l.shell);
    std::printf("  lancement -> inactif, écran de départ complet  min %7.1f méd %7.1f ms | x%.2f / x%.2f le plancher (min / méd)\n",
                meilleur(l.nous), mediane(l.nous), meilleur(l.nous) / meilleur(l.shell), rapport);
    std::printf("  sqlite3 affichant ses lignes (plancher)        min %7.1f méd %7.1f ms | x%.2f %s (but <= 1.5)\n",
                meilleur(l.shell), mediane(l.shell), rapport, rapport <= 1.5 ? "ok" : "> but !");
    if (!l.autre.empty())
        std::printf("  l'autre construction (--contre)                min %7.1f méd %7.1f ms | x%.2f / x%.2f le plancher, "
                    "la nôtre x%.2f / x%.2f la sienne\n",
                    meilleur(l.autre), mediane(l.autre), meilleur(l.autre) / meilleur(l.shell),
                    mediane(l.autre) / mediane(l.shell), meilleur(l.nous) / meilleur(l.autre),
                    mediane(l.nous) / mediane(l.autre));
    if (!l.peinture.empty())
        std::printf("  cadre et indicateur de progression peints      min %7.1f méd %7.1f ms %s (but <= 300)\n",
                    meilleur(l.peinture), mediane(l.peinture), mediane(l.peinture) <= 300 ? "ok" : "> but !");
}

Ouverture mesurer(const ParametresCabinet& parametres, int fois, const QString& autre, const QString& garder) {
    QTemporaryDir temporaire;
    const QString chemin = garder.isEmpty()
                               ? temporaire.filePath(QStringLiteral("suivi_patients.sqlite"))
                               : QDir(garder).filePath(QStringLiteral("cabinet_%1.sqlite").arg(parametres.patients));
    if (!garder.isEmpty()) {
        QDir().mkpath(garder);
        QFile::remove(chemin);
        std::printf("  fichier gardé : %s\n", qPrintable(chemin));
    }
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
    std::printf("  lancement (charge %s)\n", qPrintable(chargeMachine()));
    afficherLancement(mesurerLancement(chemin, fois, autre));
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--lancement") == 0) return lancement(QString::fromLocal8Bit(argv[i + 1]));
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 7;
    lireParametres(application.arguments(), parametres, fois);
    QString autre, garder;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--contre")) autre = QFileInfo(arguments[i + 1]).absoluteFilePath();
        if (arguments[i] == QLatin1String("--garder")) garder = QFileInfo(arguments[i + 1]).absoluteFilePath();
    }
    std::printf("Taille par défaut\n");
    const Ouverture un = mesurer(parametres, fois, autre, garder);
    const ParametresCabinet double_ = parametres.doublee();
    std::printf("\nDeux fois la taille\n");
    const Ouverture deux = mesurer(double_, fois, autre, garder);
    std::printf("\nCroissance de notre ouverture à deux fois la taille : x%.2f\n", deux.ouverture / un.ouverture);
    return 0;
}
