// Backup restore benchmark: decoding a generated backup with our bounded decoder beside the JSON
// library's ordinary parse (no bounds) of the same text, interleaved; then, in a run of its own
// (--pres-des-bornes), reading, checking and restoring a file close to the decoder's bounds, with
// the peak memory of the whole process (target < 1 GB); or (--restauration) restoring a decoded
// backup of N patients into a fresh file, K times, min and median: the inserts' own cost, to set
// beside another build's figure by running the two programs in turn.
//
//   bench_sauvegarde [--patients N] [--fois N] [--pres-des-bornes | --restauration]
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "donnees/sauvegarde_document.h"
#include "services/sauvegarde.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace bench;

namespace {

// A backup as the program writes it: four quotes per patient, every field set. Stops at `octets`.
QByteArray texteSauvegardeGenere(int patients, qint64 octets) {
    QRandomGenerator alea(20240101);
    QByteArray t;
    t.reserve(qMin<qint64>(octets, qint64(patients) * 2200) + 1024);
    t += "{\n  \"app\": \"Sorelvin\",\n  \"version\": 1,\n  \"actes\": [\n    \"Couronne\",\n    \"Détartrage\"\n  ],\n"
         "  \"patients\": [";
    for (int p = 0; p < patients && t.size() < octets; ++p) {
        t += p ? ",\n    {\n" : "\n    {\n";
        t += "      \"nom\": \"Nom" + QByteArray::number(alea.bounded(100000)) + "\",\n";
        t += "      \"prenom\": \"Prénom" + QByteArray::number(alea.bounded(1000)) + "\",\n";
        t += "      \"dateNaissance\": \"1980-05-17T00:00:00.000\",\n      \"provenance\": \"doctolib\",\n";
        t += "      \"devis\": [";
        for (int d = 0; d < 4; ++d) {
            t += d ? ",\n        {\n" : "\n        {\n";
            t += "          \"dateRdv\": \"2024-03-15T00:00:00.000\",\n";
            t += "          \"montantDevis\": " + QByteArray::number(alea.bounded(500000)) + ",\n";
            t += "          \"coutElements\": 20000,\n          \"tempsEstimeMin\": 90,\n";
            t += "          \"actes\": \"Couronne;Détartrage\",\n";
            t += "          \"dateAccord\": \"2024-03-20T00:00:00.000\",\n          \"montantAccepte\": 100000,\n";
            t += "          \"commentaires\": \"à rappeler en juin\",\n          \"correspondant\": \"Dr Martin\",\n";
            t += "          \"dateRdvCorrespondant\": null,\n          \"dateRdvValidee\": false\n        }";
        }
        t += "\n      ]\n    }";
    }
    t += "\n  ]\n}";
    return t;
}

int presDesBornes() {
    // As many patients as the decoded bound allows, less a margin.
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("sauvegarde.json"));
    int patients = 0;
    {
        // 54 values and their texts per patient, priced as the decoder prices them.
        const qint64 parPatient = 54 * kCoutValeurSauvegarde + 1850;
        patients = int(kTailleMaxDecodeeSauvegarde / parPatient * 97 / 100);
        const QByteArray texte = texteSauvegardeGenere(patients, kTailleMaxFichierSauvegarde - 1024);
        QFile f(fichier);
        f.open(QIODevice::WriteOnly);
        f.write(texte);
    }
    std::printf("fichier : %d patients, %.1f Mo\n", patients, double(QFileInfo(fichier).size()) / 1048576.0);
    QElapsedTimer t;
    t.start();
    auto lecture = lireFichierSauvegarde(fichier);
    attendre([&] { return lecture.isFinished(); });
    DocumentSauvegarde document;
    try {
        document = lecture.takeResult();
    } catch (const std::exception& e) {
        std::printf("lecture refusée : %s\n", e.what());
        return 1;
    }
    std::printf("lu et décodé en %.0f ms, pic %.0f Mo\n", ms(t), picMemoireMo());
    t.start();
    BaseDeDonnees base(dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
    auto restauration = restaurerSauvegarde(base, std::move(document));
    attendre([&] { return restauration.isFinished(); });
    try {
        restauration.waitForFinished();
    } catch (const std::exception& e) {
        std::printf("restauration refusée : %s\n", e.what());
        return 1;
    }
    const double pic = picMemoireMo();
    std::printf("restauré en %.0f ms\npic mémoire (VmHWM) : %.0f Mo %s\n", ms(t), pic, pic < 1024 ? "" : "  >= 1024 !");
    return 0;
}

// Each run restores into a new file of its own, opened and idle before the time starts; the
// document is decoded again outside the time, since a restore takes it.
int restaurations(int patients, int fois) {
    const QByteArray texte = texteSauvegardeGenere(patients, kTailleMaxFichierSauvegarde);
    std::printf("restauration de %d patients (%d devis), %.1f Mo\n", patients, patients * 4,
                double(texte.size()) / 1048576.0);
    std::vector<double> durees, processeur;
    for (int i = 0; i < fois; ++i) {
        QTemporaryDir dossier;
        BaseDeDonnees base(dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
        calmer(base);
        DocumentSauvegarde document = decoderTexteSauvegarde(texte);
        QElapsedTimer t;
        const double cpu = tempsProcesseurMs();
        t.start();
        auto restauration = restaurerSauvegarde(base, std::move(document));
        attendre([&] { return restauration.isFinished(); });
        durees.push_back(ms(t));
        processeur.push_back(tempsProcesseurMs() - cpu);
        try {
            restauration.waitForFinished();
        } catch (const std::exception& e) {
            std::printf("restauration refusée : %s\n", e.what());
            return 1;
        }
        calmer(base);
    }
    std::printf("  restauration         min %7.1f  médiane %7.1f ms\n", meilleur(durees), mediane(durees));
    std::printf("    temps processeur   min %7.1f  médiane %7.1f ms\n", meilleur(processeur), mediane(processeur));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    int patients = 60000;
    int fois = 5;
    bool restauration = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--pres-des-bornes") return presDesBornes();
        if (args[i] == "--restauration") restauration = true;
        if (i + 1 < args.size() && args[i] == "--patients") patients = args[i + 1].toInt();
        if (i + 1 < args.size() && args[i] == "--fois") fois = args[i + 1].toInt();
    }
    if (restauration) return restaurations(patients, fois);
    const QByteArray texte = texteSauvegardeGenere(patients, kTailleMaxFichierSauvegarde);
    std::printf("sauvegarde de %d patients, %.1f Mo\n", patients, double(texte.size()) / 1048576.0);
    std::vector<double> nous, ordinaire;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        { const DocumentSauvegarde d = decoderTexteSauvegarde(texte); }
        nous.push_back(ms(t));
        t.start();
        { const DocumentSauvegarde d = DocumentSauvegarde::parse(texte.cbegin(), texte.cend()); }
        ordinaire.push_back(ms(t));
    }
    std::printf("  décodage borné       min %7.1f  médiane %7.1f ms\n", meilleur(nous), mediane(nous));
    std::printf("  parse ordinaire      min %7.1f  médiane %7.1f ms   rapport %.2f (cible <= 1.5)\n", meilleur(ordinaire),
                mediane(ordinaire), meilleur(nous) / meilleur(ordinaire));
    QByteArray vides = "{\"patients\": [";
    while (vides.size() < 1024 * 1024) vides += "{},";
    vides += "{}]}";
    QElapsedTimer t;
    std::vector<double> d;
    for (int i = 0; i < fois; ++i) {
        t.start();
        decoderTexteSauvegarde(vides);
        d.push_back(ms(t));
    }
    std::printf("  1 Mo de {}            min %7.1f  médiane %7.1f ms (cible < 1000)\n", meilleur(d), mediane(d));
    return 0;
}
