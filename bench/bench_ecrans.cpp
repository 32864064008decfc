// The program's own screens over a generated practice, started by the real start-up path.
// - Start-up: from the process start (a child process) to the first complete patient list.
// - Commit to screen: from a quote write's commit to the visible screen repainted with it, for
//   the patient list and the quote list in turn; the longest single event of the interface
//   thread meanwhile (a stall).
// - Hidden screens: from showing a list section that missed deliveries to its repaint.
// - Memory: peak resident memory after 100 quote edits with every list screen visited.
// Each at the default size and at twice it, with the growth.
// Goals: commit to screen <= 50 ms, hidden screen <= 100 ms, stall <= 16 ms, start-up <= 400 ms,
// peak memory < 200 MB (and < 2.1x that at twice the size); growth <= 2.1x.
//
//   bench_ecrans [--patients N] [--devis N] [--fois N]
//   bench_ecrans --generer FICHIER [--patients N] [--devis N], then --ecrans FICHIER N or
//   --demarrage FICHIER (one child run, for a profiler)
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "commun/moteur_test.h"
#include "donnees/base_de_donnees.h"
#include "vues/cadre/application.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/racine.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

using namespace bench;

namespace {

QString charge() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).trimmed();
}

// Times every outermost event of the interface thread: the longest is the worst stall.
class ApplicationChronometree : public ApplicationEcran {
public:
    using ApplicationEcran::ApplicationEcran;
    bool notify(QObject* o, QEvent* e) override {
        if (profondeur_++ > 0) {
            const bool r = ApplicationEcran::notify(o, e);
            --profondeur_;
            return r;
        }
        QElapsedTimer t;
        t.start();
        const bool r = ApplicationEcran::notify(o, e);
        --profondeur_;
        if (mesurer) pire = std::max(pire, t.nsecsElapsed() / 1e6);
        return r;
    }
    bool mesurer = false;
    double pire = 0;

private:
    int profondeur_ = 0;
};

// The process's age in milliseconds, from the kernel's start time of this process.
double ageProcessusMs() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> champs = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double debut = champs.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double maintenant = uptime.readAll().split(' ').value(0).toDouble();
    return (maintenant - debut) * 1000.0;
}

Racine* racineDe(test::MoteurTest& mt) {
    auto* app = mt.moteur().vue()->findChild<ApplicationSuiviPatients*>();
    return app ? app->racine() : nullptr;
}

ListePatients* listeComplete(test::MoteurTest& mt) {
    Racine* r = racineDe(mt);
    if (!r) return nullptr;
    auto* liste = r->findChild<ListePatients*>();
    if (!liste || liste->etat() != ListePatients::Etat::liste || liste->vue()->modele()->rowCount() == 0) return nullptr;
    return liste;
}

// The program started on the file by the real start-up path, in the engine's 1440x900 window,
// once its first complete patient list is there.
QWidget* demarrerSur(test::MoteurTest& mt, const QString& chemin) {
    OptionsDemarrage options;
    options.cheminBase = chemin;
    demarrer(mt.interface(), options);
    QWidget* vue = mt.moteur().vue();
    vue->resize(1440, 900);
    vue->show();
    attendre([&] { return listeComplete(mt) != nullptr; });
    return vue;
}

// Child: start the program on the file and tell when the first complete patient list is painted.
int demarrage(const QString& chemin) {
    int argc = 1;
    char nom[] = "bench_ecrans";
    char* argv[] = {nom, nullptr};
    ApplicationEcran application(argc, argv);
    test::MoteurTest mt;
    demarrerSur(mt, chemin)->repaint();
    std::printf("%.1f\n", ageProcessusMs());
    std::fflush(stdout);
    return 0;
}

const std::vector<Section> kListes = {Section::patients,         Section::tousDevis,     Section::devisRelancer,
                                      Section::nouveauxPatients, Section::anniversaires, Section::fichesIncompletes,
                                      Section::relanceAdresses};

// Child: the screens, the edits and the memory.
int ecrans(const QString& chemin, int editions) {
    int argc = 1;
    char nom[] = "bench_ecrans";
    char* argv[] = {nom, nullptr};
    ApplicationChronometree application(argc, argv);
    test::MoteurTest mt;
    QWidget* vue = demarrerSur(mt, chemin);
    Racine* racine = racineDe(mt);
    BaseDeDonnees& base = racine->base();
    // Every list screen visited once, with its first delivery.
    for (Section s : kListes) {
        racine->choisirSection(s);
        calmer(base);
        vue->repaint();
    }

    // The spies subscribe after the screens: their callbacks run once the screen has rebuilt.
    QElapsedTimer horloge;
    horloge.start();
    std::atomic<qint64> commit{0};
    int livraisons = 0;
    double arrivee = 0;
    auto espion = [&](const auto&) {
        vue->repaint();
        arrivee = (horloge.nsecsElapsed() - commit.load()) / 1e6;
        ++livraisons;
    };
    std::map<Section, std::vector<double>> ecranVisible;
    std::vector<double> caches;
    std::vector<double> arrets;
    qint64 quoteId = 1;
    for (int i = 0; i < editions; ++i) {
        const Section visible = i % 2 ? Section::tousDevis : Section::patients;
        if (racine->section() != visible) {
            racine->choisirSection(visible);
            calmer(base);
            vue->repaint();
        }
        Abonnement a = visible == Section::patients
                           ? base.observerPatientsAvecDevis(nullptr, [&](const Resultat<ListePartagee<GroupePatient>>& r) { espion(r); })
                           : base.observerTousLesDevis(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) { espion(r); });
        calmer(base);
        const int avant = livraisons;
        application.pire = 0;
        application.mesurer = true;
        const qint64 id = quoteId;
        quoteId += 37;
        base.executer([&, id, i](Connexion& cx) {
            cx.requete("UPDATE table_devis SET commentaires = ?, montant_accepte = ?, modifie_le = ? WHERE id = ?")
                .lier({QStringLiteral("édité %1").arg(i), qint64(40000 + i), qint64(1700000000 + i), id})
                .executer();
            commit.store(horloge.nsecsElapsed());
        });
        attendre([&] { return livraisons > avant; });
        ecranVisible[visible].push_back(arrivee);
        calmer(base);
        application.mesurer = false;
        arrets.push_back(application.pire);
        a.annuler();
        // Now and then, a hidden list shown again after missing deliveries.
        if (i % 10 == 9) {
            const Section cachee = kListes[size_t((i / 10) % kListes.size())];
            if (cachee == Section::patients || cachee == Section::tousDevis) continue;
            QElapsedTimer t;
            t.start();
            racine->choisirSection(cachee);
            vue->repaint();
            caches.push_back(ms(t));
            calmer(base);
        }
    }
    for (Section s : kListes) {
        racine->choisirSection(s);
        calmer(base);
        vue->repaint();
    }
    std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.1f\n", meilleur(ecranVisible[Section::patients]),
                mediane(ecranVisible[Section::patients]), meilleur(ecranVisible[Section::tousDevis]),
                mediane(ecranVisible[Section::tousDevis]), meilleur(caches), mediane(caches), mediane(arrets),
                *std::max_element(arrets.begin(), arrets.end()), picMemoireMo());
    std::fflush(stdout);
    return 0;
}

QStringList lancer(const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    p.waitForFinished(600000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u' ');
}

struct Figures {
    std::vector<double> demarrage;
    std::vector<std::vector<double>> ecrans;
    double col(int i, bool med) const {
        std::vector<double> v;
        for (const auto& e : ecrans) v.push_back(e[size_t(i)]);
        return med ? mediane(v) : meilleur(v);
    }
};

Figures mesurer(const ParametresCabinet& parametres, int fois, int editions) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        BaseDeDonnees base(chemin);
        const TailleCabinet t = genererCabinet(base, parametres);
        std::printf("  cabinet : %lld patients, %lld devis (charge %s)\n", t.patients, t.devis, qPrintable(charge()));
    }
    Figures f;
    // Interleaved: a start-up, then a screen run, each in a process of its own.
    for (int i = 0; i < fois; ++i) {
        f.demarrage.push_back(lancer({QStringLiteral("--demarrage"), chemin}).value(0).toDouble());
        std::vector<double> e;
        for (const QString& v : lancer({QStringLiteral("--ecrans"), chemin, QString::number(editions)})) e.push_back(v.toDouble());
        if (e.size() == 9) f.ecrans.push_back(e);
    }
    return f;
}

void afficher(const Figures& f) {
    auto but = [](double v, double limite) { return v <= limite ? "ok" : "> but !"; };
    std::printf("  démarrage -> liste complète   min %7.1f méd %7.1f ms  (<= 400) %s\n", meilleur(f.demarrage),
                mediane(f.demarrage), but(mediane(f.demarrage), 400));
    if (f.ecrans.empty()) return;
    std::printf("  validation -> patients peints  min %7.1f méd %7.1f ms  (<= 50) %s\n", f.col(0, false), f.col(1, true),
                but(f.col(1, true), 50));
    std::printf("  validation -> devis peints     min %7.1f méd %7.1f ms  (<= 50) %s\n", f.col(2, false), f.col(3, true),
                but(f.col(3, true), 50));
    std::printf("  écran caché montré et peint    min %7.1f méd %7.1f ms  (<= 100) %s\n", f.col(4, false),
                f.col(5, true), but(f.col(5, true), 100));
    std::printf("  plus long événement / relivr.  méd %7.1f pire %7.1f ms  (<= 16) %s\n", f.col(6, true), f.col(7, true),
                but(f.col(7, true), 16));
    std::printf("  pic mémoire                    méd %7.1f Mo  (< 200) %s\n", f.col(8, true), but(f.col(8, true), 200));
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--demarrage") == 0) return demarrage(QString::fromLocal8Bit(argv[i + 1]));
        if (qstrcmp(argv[i], "--generer") == 0) {
            // A practice file left in place, to profile the child runs on.
            QCoreApplication application(argc, argv);
            ParametresCabinet parametres;
            int fois = 0;
            lireParametres(application.arguments(), parametres, fois);
            BaseDeDonnees base(QString::fromLocal8Bit(argv[i + 1]));
            genererCabinet(base, parametres);
            return 0;
        }
        if (qstrcmp(argv[i], "--ecrans") == 0 && i + 2 < argc)
            return ecrans(QString::fromLocal8Bit(argv[i + 1]), QByteArray(argv[i + 2]).toInt());
    }
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 3;
    lireParametres(application.arguments(), parametres, fois);
    const int editions = 100;
    std::printf("Écrans du programme, %d exécutions de chaque, %d éditions de devis (charge %s)\n\nTaille par défaut\n",
                fois, editions, qPrintable(charge()));
    const Figures un = mesurer(parametres, fois, editions);
    afficher(un);
    const ParametresCabinet double_ = parametres.doublee();
    std::printf("\nDeux fois la taille\n");
    const Figures deux = mesurer(double_, fois, editions);
    afficher(deux);
    std::printf("\nCroissance à deux fois la taille (médianes)\n");
    const auto croissance = [](const char* nom, double a, double b) {
        std::printf("  %-32s x%.2f %s\n", nom, b / a, b / a <= 2.1 ? "ok" : "> 2.1 !");
    };
    croissance("démarrage", mediane(un.demarrage), mediane(deux.demarrage));
    if (!un.ecrans.empty() && !deux.ecrans.empty()) {
        croissance("validation -> patients peints", un.col(1, true), deux.col(1, true));
        croissance("validation -> devis peints", un.col(3, true), deux.col(3, true));
        croissance("écran caché montré", un.col(5, true), deux.col(5, true));
        croissance("pic mémoire", un.col(8, true), deux.col(8, true));
    }
    std::printf("  charge à la fin : %s\n", qPrintable(charge()));
    return 0;
}
