// The program's own screens over a generated practice, started by the real start-up path.
// - Start-up: from the process start (a child process) to the first complete patient list.
// - Save: from a quote write's commit to the visible screen's own paint after it has rebuilt from
//   the deliveries that carry the write (and handed over its background computations), on every
//   screen in turn; the longest outermost event of the interface thread meanwhile (a stall).
// - Switch: from a tap on a section whose screen missed deliveries to its paint with them.
// - Floor of a save: from the commit to the screen's last delivery on the interface thread.
// - Memory: peak resident memory after the edits with every screen visited.
// The payment follow-up is measured when the payment switch is on (SORELVIN_MODE_V2=1).
// Each at the default size and at twice it, runs of the two sizes interleaved, with the growth.
// Goals: save <= 50 ms, switch <= 100 ms, stall <= 16 ms, start-up <= 400 ms, peak memory
// < 200 MB; growth <= 2.1x.
//
//   bench_ecrans [--patients N] [--devis N] [--fois N] [--editions N]
//   bench_ecrans --generer FICHIER [--patients N] [--devis N], then --ecrans FICHIER N or
//   --demarrage FICHIER (one child run, for a profiler)
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "commun/moteur_test.h"
#include "commun/programme.h"
#include "config.h"
#include "donnees/base_de_donnees.h"
#include "vues/cadre/application.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/racine.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace bench;

namespace {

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

// The screens measured, with the live queries of each that a quote write wakes.
enum Requete { patients = 1, tousDevis = 2, suiviPaiements = 4 };
struct EcranMesure {
    Section section;
    const char* nom;
    int requetes;
};
const std::vector<EcranMesure> kEcrans = {
    {Section::patients, "patients", patients},
    {Section::tousDevis, "tous les devis", tousDevis},
    {Section::devisRelancer, "devis à relancer", tousDevis},
    {Section::nouveauxPatients, "nouveaux patients", patients},
    {Section::anniversaires, "anniversaires", patients},
    {Section::fichesIncompletes, "fiches incomplètes", patients},
    {Section::relanceAdresses, "relance adresses", patients},
    {Section::tableauBord, "tableau de bord", patients | tousDevis},
    {Section::pilotage, "pilotage", tousDevis},
    {Section::rentabilite, "rentabilité", tousDevis},
    {Section::recap, "récap", tousDevis},
    {Section::analyse, "conseils", tousDevis},
    {Section::suiviPaiements, "paiements", suiviPaiements},
};

// The screens of this run: the payments only with the payment switch on.
std::vector<EcranMesure> ecransMesures() {
    std::vector<EcranMesure> e;
    for (const EcranMesure& m : kEcrans)
        if (m.section != Section::suiviPaiements || modeV2().valeur()) e.push_back(m);
    return e;
}

// Child: every screen in turn, shown (the switch) then edited under it (the save); the memory.
int ecrans(const QString& chemin, int editions) {
    int argc = 1;
    char nom[] = "bench_ecrans";
    char* argv[] = {nom, nullptr};
    ApplicationSondee application(argc, argv);
    test::MoteurTest mt;
    demarrerSur(mt, chemin);
    Racine* racine = racineDe(mt);
    BaseDeDonnees& base = racine->base();
    const std::vector<EcranMesure> liste = ecransMesures();
    const auto calme = [&] {
        calmer(base);
        attendre([] { return CalculArrierePlan::enAttente() == 0; });
        QCoreApplication::processEvents();
    };
    // Every screen visited once, with its first delivery.
    for (const EcranMesure& m : liste) {
        racine->choisirSection(m.section);
        calme();
    }

    std::atomic<qint64> commit{0};
    std::map<std::string, std::vector<double>> sauvegardes, planchers, bascules, arrets;
    int sansPeinture = 0;
    qint64 quoteId = 1;
    for (int i = 0; i < editions; ++i) {
        const EcranMesure& m = liste[size_t(i) % liste.size()];
        QWidget* ecran = racine->ecran(m.section);
        // The switch: from the tap to the screen painted with what it missed meanwhile.
        if (racine->section() != m.section) {
            application.surveiller(ecran);
            application.reconstructionsPar(&base);
            const qint64 debut = application.maintenant();
            racine->choisirSection(m.section);
            application.marquerReconstruction();
            calmer(base);
            const auto [fin, peint] = peintAJour(application, [] { return true; });
            bascules[m.nom].push_back(double(fin - debut) / 1e6);
            application.reconstructionsPar(nullptr);
            calme();
        }
        // The save: probes on the screen's own live queries (their deliveries come in the same
        // events as the screen's), then a write committed, then the screen painted after it rebuilt.
        int attendues = 0, recues = 0;
        qint64 derniereLivraison = 0;
        std::vector<Abonnement> sondes;
        auto sonde = [&](const auto&) {
            ++recues;
            derniereLivraison = application.maintenant();
            application.marquerReconstruction();
        };
        if (m.requetes & patients) {
            ++attendues;
            sondes.push_back(base.observerPatientsAvecDevis(nullptr, sonde));
        }
        if (m.requetes & tousDevis) {
            ++attendues;
            sondes.push_back(base.observerDevisAvecPatient(nullptr, sonde));
        }
        if (m.requetes & suiviPaiements) {
            ++attendues;
            sondes.push_back(base.observerSuiviPaiements(nullptr, sonde));
        }
        calme();
        recues = 0;
        application.surveiller(ecran);
        application.pire = 0;
        application.mesurer = true;
        const qint64 id = quoteId;
        quoteId += 37;
        sauvegarderDevis(base, application, id, i, commit);
        const auto [fin, peint] = peintAJour(application, [&] { return recues >= attendues; });
        if (!peint) ++sansPeinture;
        sauvegardes[m.nom].push_back(double(fin - commit.load()) / 1e6);
        // The floor: the screen's last delivery reaching the interface thread.
        planchers[m.nom].push_back(double(derniereLivraison - commit.load()) / 1e6);
        calme();
        application.mesurer = false;
        arrets[m.nom].push_back(application.pire);
    }
    for (const EcranMesure& m : liste) {
        auto imprimer = [&](const char* genre, const std::vector<double>& v) { imprimerMesures(genre, m.nom, v, 2); };
        imprimer("sauvegarde", sauvegardes[m.nom]);
        imprimer("plancher", planchers[m.nom]);
        imprimer("bascule", bascules[m.nom]);
        imprimer("arret", arrets[m.nom]);
    }
    std::printf("sans peinture|%d\nmemoire|%.1f\n", sansPeinture, picMemoireMo());
    std::fflush(stdout);
    return 0;
}

QStringList lancer(const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    p.waitForFinished(900000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
}

// Every run's samples, by figure and screen.
struct Figures {
    std::vector<double> demarrage;
    std::map<QString, std::map<QString, std::vector<double>>> valeurs;
    std::vector<double> memoire;
    int sansPeinture = 0;
    std::vector<double> de(const QString& genre, const QString& ecran) const {
        const auto g = valeurs.find(genre);
        if (g == valeurs.end()) return {};
        const auto e = g->second.find(ecran);
        return e == g->second.end() ? std::vector<double>{} : e->second;
    }
};

// A practice file of that size in `dossier`.
QString generer(const QTemporaryDir& dossier, const ParametresCabinet& parametres, const char* nom) {
    const QString chemin = dossier.filePath(QString::fromLatin1(nom));
    BaseDeDonnees base(chemin);
    const TailleCabinet t = genererCabinet(base, parametres);
    std::printf("  cabinet : %lld patients, %lld devis (charge %s)\n", t.patients, t.devis, qPrintable(chargeMachine()));
    return chemin;
}

// One start-up, then one screen run, each in a process of its own.
void mesurerUneFois(const QString& chemin, int editions, Figures& f) {
    f.demarrage.push_back(lancer({QStringLiteral("--demarrage"), chemin}).value(0).toDouble());
    for (const QString& ligne : lancer({QStringLiteral("--ecrans"), chemin, QString::number(editions)})) {
        const QStringList champs = ligne.split(u'|');
        if (champs.size() < 2) continue;
        if (champs[0] == QLatin1String("memoire")) f.memoire.push_back(champs[1].toDouble());
        else if (champs[0] == QLatin1String("sans peinture")) f.sansPeinture += champs[1].toInt();
        else
            for (qsizetype c = 2; c < champs.size(); ++c) f.valeurs[champs[0]][champs[1]].push_back(champs[c].toDouble());
    }
}

void afficher(const Figures& f) {
    auto but = [](double v, double limite) { return v <= limite ? "ok" : "> but !"; };
    std::printf("  démarrage -> liste complète   min %7.1f méd %7.1f ms  (<= 400) %s\n", meilleur(f.demarrage),
                mediane(f.demarrage), but(mediane(f.demarrage), 400));
    std::printf("  %-20s %21s %21s %21s %21s\n", "écran", "validation -> peint", "plancher: livraison", "bascule -> peint",
                "plus long événement");
    std::printf("  %-20s %21s %21s %21s %21s\n", "", "min / méd (<= 50)", "min / méd", "min / méd (<= 100)",
                "méd / pire (<= 16)");
    for (const auto& [ecran, v] : f.valeurs.count(QStringLiteral("sauvegarde")) ? f.valeurs.at(QStringLiteral("sauvegarde"))
                                                                                   : std::map<QString, std::vector<double>>{}) {
        const auto b = f.de(QStringLiteral("bascule"), ecran);
        const auto p = f.de(QStringLiteral("plancher"), ecran);
        const auto a = f.de(QStringLiteral("arret"), ecran);
        const double pireArret = a.empty() ? 0 : *std::max_element(a.begin(), a.end());
        std::printf("  %-20s %7.1f / %7.1f %-4s %7.1f / %7.1f      %7.1f / %7.1f %-4s %7.1f / %7.1f %-4s\n",
                    qPrintable(ecran), meilleur(v), mediane(v), mediane(v) <= 50 ? "ok" : "!", meilleur(p), mediane(p),
                    meilleur(b), mediane(b), mediane(b) <= 100 ? "ok" : "!", mediane(a), pireArret,
                    mediane(a) <= 16 ? "ok" : "!");
    }
    std::printf("  repeint sans changement visible : %d fois\n", f.sansPeinture);
    std::printf("  pic mémoire                    méd %7.1f Mo  (< 200) %s\n", mediane(f.memoire),
                but(mediane(f.memoire), 200));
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
    int editions = 104;
    const qsizetype e = application.arguments().indexOf(QStringLiteral("--editions"));
    if (e > 0 && e + 1 < application.arguments().size()) editions = application.arguments().at(e + 1).toInt();
    std::printf("Écrans du programme, %d exécutions de chaque taille entrelacées, %d éditions de devis (charge %s)\n",
                fois, editions, qPrintable(chargeMachine()));
    QTemporaryDir dossier;
    const QString petit = generer(dossier, parametres, "petit.sqlite");
    const QString grand = generer(dossier, parametres.doublee(), "grand.sqlite");
    Figures un, deux;
    for (int i = 0; i < fois; ++i) {
        mesurerUneFois(petit, editions, un);
        mesurerUneFois(grand, editions, deux);
    }
    std::printf("\nTaille par défaut\n");
    afficher(un);
    std::printf("\nDeux fois la taille\n");
    afficher(deux);
    std::printf("\nCroissance à deux fois la taille (médianes)\n");
    const auto croissance = [](const char* nom, double a, double b) {
        std::printf("  %-32s x%.2f %s\n", nom, b / a, b / a <= 2.1 ? "ok" : "> 2.1 !");
    };
    croissance("démarrage", mediane(un.demarrage), mediane(deux.demarrage));
    for (const QString& genre : {QStringLiteral("sauvegarde"), QStringLiteral("bascule")}) {
        if (!un.valeurs.count(genre)) continue;
        for (const auto& [ecran, v] : un.valeurs.at(genre))
            croissance(qPrintable(genre + QStringLiteral(" ") + ecran), mediane(v), mediane(deux.de(genre, ecran)));
    }
    croissance("pic mémoire", mediane(un.memoire), mediane(deux.memoire));
    std::printf("  charge à la fin : %s\n", qPrintable(chargeMachine()));
    return 0;
}
