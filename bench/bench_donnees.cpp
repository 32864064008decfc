// Database benchmark: our reads and the import against raw SQLite doing the same work through the
// C API on the same file. Prints, for the default practice and one twice its size, each ratio
// (target <= 2.0), the growth at twice the size (target <= 2.2x) and the peak memory (target
// < 150 MB at the default size); then the opening of the file with and without its integrity
// checks.
//
//   bench_donnees [--patients N] [--devis N] [--fois N] [--import N]
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "commun/sqlite_brut.h"
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace bench;

namespace {

QByteArray sqlTousLesDevis() {
    return "SELECT " + lecture::colonnesDevis("d") + ", " + lecture::colonnesPatient("p") +
           " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id";
}

QByteArray sqlPatientsAvecDevis() {
    return "SELECT " + lecture::colonnesPatient("p") + ", " + lecture::colonnesDevis("d") +
           " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
           " ORDER BY p.nom ASC, p.prenom ASC";
}

// Time from subscribing to the first delivery on this (the interface) thread.
template <typename Abonner>
double premiereLivraison(BaseDeDonnees& base, int fois, Abonner abonner) {
    std::vector<double> durees;
    for (int i = 0; i < fois; ++i) {
        bool recu = false;
        QElapsedTimer t;
        t.start();
        Abonnement a = abonner([&](const auto& r) {
            durees.push_back(ms(t));
            if (!r.ok()) std::fprintf(stderr, "échec : %s\n", r.erreur().what());
            recu = true;
        });
        attendre([&] { return recu; });
        a.annuler();
        calmer(base);
    }
    return meilleur(durees);
}

struct Mesures {
    double tousLesDevis = 0, tousLesDevisBrut = 0;
    double patientsAvecDevis = 0, patientsAvecDevisBrut = 0;
    double apresMaj = 0, apresMajBrut = 0;
    double import = 0, importBrut = 0;
    qint64 lignesTousLesDevis = 0;
    // Opening an existing practice; the checks alone on a raw connection.
    double ouverture = 0, ouvertureBrute = 0, controleRapide = 0, controleComplet = 0;
    double ouvertureMediane = 0, ouvertureBruteMediane = 0, controleRapideMediane = 0, controleCompletMediane = 0;
    double tailleFichierMo = 0;
};

// The opening of an existing file, ours (which checks the file's pages before it writes) beside
// raw SQLite doing the rest of the same work without any check, then each check alone. Runs
// interleaved; the file is in the system's cache for all of them.
void mesurerOuverture(const QString& chemin, int fois, Mesures& m) {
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

Mesures mesurer(const ParametresCabinet& parametres, int lignesImport, int fois) {
    Mesures m;
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        BaseDeDonnees base(chemin);
        QElapsedTimer t;
        t.start();
        const TailleCabinet taille = genererCabinet(base, parametres);
        std::printf("  cabinet : %lld patients, %lld devis, %lld paiements, %lld frais (généré en %.0f ms)\n",
                    taille.patients, taille.devis, taille.paiements, taille.frais, ms(t));

        Brut brut(chemin);
        m.tousLesDevis = premiereLivraison(base, fois, [&](auto rappel) {
            return base.observerTousLesDevis(nullptr, [&, rappel](const Resultat<QList<LigneDevis>>& r) {
                if (r.ok()) m.lignesTousLesDevis = r.valeur().size();
                rappel(r);
            });
        });
        m.tousLesDevisBrut = meilleurMs(fois, [&] { brut.lire(sqlTousLesDevis()); });
        m.patientsAvecDevis = premiereLivraison(base, fois, [&](auto rappel) { return base.observerPatientsAvecDevis(nullptr, rappel); });
        m.patientsAvecDevisBrut = meilleurMs(fois, [&] { brut.lire(sqlPatientsAvecDevis()); });

        // Re-delivery of the quote list after one quote changes.
        // Like a screen, the subscriber keeps the latest list until the next one arrives.
        int livraisons = 0;
        QElapsedTimer e;
        double arrivee = 0;
        QList<LigneDevis> gardee;
        Abonnement suivi = base.observerTousLesDevis(nullptr, [&](const Resultat<QList<LigneDevis>>& r) {
            arrivee = ms(e);
            ++livraisons;
            gardee = r.valeur();
        });
        attendre([&] { return livraisons == 1; });
        std::vector<double> durees;
        for (int i = 0; i < fois; ++i) {
            const int avant = livraisons;
            TableDevisCompanion c;
            c.commentaires = QStringLiteral("modifié %1").arg(i);
            e.start();
            base.majDevis(1 + i, c);
            attendre([&] { return livraisons > avant; });
            durees.push_back(arrivee);
        }
        m.apresMaj = meilleur(durees);
        m.apresMajBrut = meilleurMs(fois, [&] {
            brut.exec("UPDATE table_devis SET commentaires = 'brut', modifie_le = 1700000000 WHERE id = 7");
            brut.lire(sqlTousLesDevis());
        });
        suivi.annuler();
        std::printf("  pic mémoire après les lectures : %.1f Mo\n", picMemoireMo());
    }
    mesurerOuverture(chemin, fois, m);

    // The import, into a fresh practice each time.
    const QList<LigneImport> lignes = genererLignesImport(lignesImport, parametres.graine + 1);
    std::vector<double> nous, brut;
    for (int i = 0; i < fois; ++i) {
        QTemporaryDir d;
        const QString a = d.filePath(QStringLiteral("a.sqlite"));
        const QString b = d.filePath(QStringLiteral("b.sqlite"));
        {
            BaseDeDonnees base(a);
            calmer(base);
            QElapsedTimer t;
            t.start();
            auto f = base.creerLignesImport(lignes);
            attendre([&] { return f.isFinished(); });
            nous.push_back(ms(t));
        }
        {
            { BaseDeDonnees schema(b); calmer(schema); }
            Brut raw(b);
            QElapsedTimer t;
            t.start();
            insererBrut(raw, lignes);
            brut.push_back(ms(t));
        }
    }
    m.import = meilleur(nous);
    m.importBrut = meilleur(brut);
    return m;
}

void afficher(const char* nom, double nous, double brut) {
    std::printf("  %-38s %9.1f ms   brut %9.1f ms   rapport %5.2f %s\n", nom, nous, brut, nous / brut,
                nous / brut <= 2.0 ? "" : "  > 2.0 !");
}

void rapport(const Mesures& m) {
    afficher("observerTousLesDevis, 1re livraison", m.tousLesDevis, m.tousLesDevisBrut);
    afficher("observerPatientsAvecDevis, 1re livr.", m.patientsAvecDevis, m.patientsAvecDevisBrut);
    afficher("relivraison après un majDevis", m.apresMaj, m.apresMajBrut);
    afficher("creerLignesImport", m.import, m.importBrut);
    std::printf("  ouverture d'un fichier de %.1f Mo (min / médiane)\n", m.tailleFichierMo);
    std::printf("    la nôtre, contrôle rapide compris     %7.1f / %7.1f ms\n", m.ouverture, m.ouvertureMediane);
    std::printf("    brute, même travail sans contrôle     %7.1f / %7.1f ms\n", m.ouvertureBrute, m.ouvertureBruteMediane);
    std::printf("    PRAGMA quick_check seul               %7.1f / %7.1f ms\n", m.controleRapide, m.controleRapideMediane);
    std::printf("    PRAGMA integrity_check seul           %7.1f / %7.1f ms\n", m.controleComplet, m.controleCompletMediane);
}

void croissance(const char* nom, double petit, double grand) {
    std::printf("  %-38s x%.2f %s\n", nom, grand / petit, grand / petit <= 2.2 ? "" : "  > 2.2 !");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 5;
    int lignesImport = 10000;
    const QStringList args = application.arguments();
    lireParametres(args, parametres, fois);
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--import") lignesImport = args[i + 1].toInt();

    // Qt 6.4 makes one libc local-time conversion per distinct date-time read; without TZ, glibc
    // re-reads the zone file at each of them.
    const QByteArray tz = qgetenv("TZ");
    std::printf("TZ %s\n\nTaille par défaut\n", tz.isEmpty() ? "non défini" : tz.constData());
    const Mesures un = mesurer(parametres, lignesImport, fois);
    rapport(un);
    const double pic = picMemoireMo();
    std::printf("  pic mémoire (VmHWM) : %.1f Mo %s\n", pic, pic < 150 ? "" : "  >= 150 !");

    ParametresCabinet double_ = parametres;
    double_.patients *= 2;
    double_.devis *= 2;
    std::printf("\nDeux fois la taille\n");
    const Mesures deux = mesurer(double_, lignesImport * 2, fois);
    rapport(deux);

    std::printf("\nCroissance à deux fois la taille\n");
    croissance("observerTousLesDevis", un.tousLesDevis, deux.tousLesDevis);
    croissance("observerPatientsAvecDevis", un.patientsAvecDevis, deux.patientsAvecDevis);
    croissance("relivraison après un majDevis", un.apresMaj, deux.apresMaj);
    croissance("creerLignesImport", un.import, deux.import);
    return 0;
}
