// Analytics benchmark: every analysis a screen runs on rebuild, over the generated practice at the
// default size and at twice that size, runs of the two sizes interleaved. Prints the best time of
// each, nanoseconds per quote, and the growth at twice the size (target <= 2.1x).
//
//   bench_analyse [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "services/analyse.h"
#include "services/bilan_paiement.h"
#include "services/dates_aberrantes.h"
#include "services/format.h"
#include "services/pilotage.h"
#include "services/recap.h"
#include "services/relance_adresses.h"
#include "services/rentabilite.h"
#include "services/stats_provenance.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace bench;

namespace {

// What the screens hold after the first deliveries of their live queries.
struct Donnees {
    ListePartagee<LigneDevis> lignes;
    QList<Devis> devis;
    ListePartagee<GroupePatient> groupes;
    ListePartagee<DevisAvecPaiements> suivi;
    QHash<qint64, QString> correspondants;
};

Donnees charger(const ParametresCabinet& parametres, QTemporaryDir& dossier) {
    Donnees d;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
    const TailleCabinet taille = genererCabinet(base, parametres);
    std::printf("  cabinet : %lld patients, %lld devis, %lld paiements, %lld correspondants\n", taille.patients,
                taille.devis, taille.paiements, taille.correspondants);
    d.lignes = premiereLivraison<LigneDevis>([&](auto r) { return base.observerDevisAvecPatient(nullptr, r); });
    d.groupes = premiereLivraison<GroupePatient>([&](auto r) { return base.observerPatientsAvecDevis(nullptr, r); });
    d.suivi = premiereLivraison<DevisAvecPaiements>([&](auto r) { return base.observerSuiviPaiements(nullptr, r); });
    for (const Correspondant& c : premiereLivraison<Correspondant>([&](auto r) { return base.observerCorrespondants(nullptr, r); }))
        d.correspondants.insert(c.id, c.nom);
    for (const LigneDevis& l : d.lignes) d.devis.append(l.devis);
    return d;
}

struct Analyse {
    std::string nom;
    std::function<qint64(const Donnees&)> travail;  // answers something so nothing is optimised away
    // For an analysis that keeps what it works out with the blocks: each run reads blocks made
    // anew, as after a full read, so that a run does not find what the one before it kept.
    bool blocsNeufs = false;
};

Donnees donneesNeuves(const Donnees& d) {
    Donnees r = d;
    r.lignes = blocsNeufs(d.lignes);
    r.groupes = blocsNeufs(d.groupes);
    return r;
}

std::vector<Analyse> analyses(const QDateTime& maintenant) {
    const QStringList ages = {"-30", "30-50", "50-70", "70+"};
    return {
        {"calculerStats", [](const Donnees& d) { return calculerStats(d.devis).nbDevis; }},
        {"calculerPilotage", [=](const Donnees& d) { return calculerPilotage(d.lignes, maintenant, 15000000).projection; }},
        {"pilotage + 2 simulations",
         [=](const Donnees& d) {
             const StatsPilotage s = calculerPilotage(d.lignes, maintenant, 15000000);
             return qint64(simulerObjectif(s, maintenant).has_value() + simulerObjectifSurProjection(s, maintenant).has_value());
         }},
        {"devisRentables", [](const Donnees& d) { return qint64(devisRentables(d.lignes).size()); }},
        {"rentaParActe(devisRentables)", [](const Donnees& d) { return qint64(rentaParActe(devisRentables(d.lignes)).size()); }},
        {"actesChronophages", [](const Donnees& d) { return qint64(actesChronophages(d.lignes).size()); }},
        {"rentaParTranche", [](const Donnees& d) { return rentaParTranche(d.lignes)[0].nbDevis; }},
        {"rentaParAge", [=](const Donnees& d) { return qint64(rentaParAge(d.lignes, maintenant, ages, "?").size()); }},
        {"rentaParMoisGroupe", [](const Donnees& d) { return qint64(rentaParMoisGroupe(d.lignes, "fr").size()); }},
        {"moisLesPlusRentables", [](const Donnees& d) { return qint64(moisLesPlusRentables(d.lignes).size()); }},
        {"écran rentabilité (filtre + 7 tables)",
         [=](const Donnees& d) {
             const QList<LigneDevis> r = devisRentables(d.lignes);
             return qint64(rentaParActe(r).size() + actesChronophages(r).size() + rentaParTranche(r).size() +
                           rentaParAge(r, maintenant, ages, "?").size() + rentaParMoisGroupe(r, "fr").size() +
                           moisLesPlusRentables(r).size() + fenetreAnneesCompletes(r).has_value());
         }},
        {"agregerRecap", [](const Donnees& d) { return agregerRecap(d.lignes).total.nbDevis; }},
        {"calculerStatsProvenance", [](const Donnees& d) { return calculerStatsProvenance(d.groupes).nbPatients; }},
        {"devisDatesAberrantes", [](const Donnees& d) { return qint64(devisDatesAberrantes(d.lignes).size()); }, true},
        {"devisDatesAberrantesDesGroupes",
         [](const Donnees& d) { return qint64(devisDatesAberrantesDesGroupes(d.groupes).size()); }, true},
        {"bilanPaiement (chaque devis suivi)",
         [=](const Donnees& d) {
             qint64 reste = 0;
             for (const DevisAvecPaiements& s : d.suivi)
                 reste += bilanPaiement(s.devis.montantAccepte.value_or(0), s.paiements, maintenant).reste;
             return reste;
         }},
        {"calculerRelancesAdresses",
         [=](const Donnees& d) { return qint64(calculerRelancesAdresses(d.groupes, d.correspondants, maintenant).size()); }},
        {"formater + relire chaque montant",
         [](const Donnees& d) {
             qint64 somme = 0;
             for (const Devis& v : d.devis) {
                 somme += parserMontantEnCentimes(formaterCentimes(v.montantDevis)).value_or(0);
                 somme += formaterCentimesEntier(v.montantAccepte.value_or(0)).size();
                 somme += formaterDate(v.dateRdv).size();
             }
             return somme;
         }},
    };
}

// Runs of the two sizes are interleaved, run after run, so that a change of load on the machine,
// or of its clock, weighs on both alike; each figure is the best of its runs. Short analyses run
// more often: the best of many runs is the least disturbed by the other processes sharing the caches.
void mesurer(const Donnees& un, const Donnees& deux, const QDateTime& maintenant, int fois, std::vector<double>& msUn,
             std::vector<double>& msDeux) {
    volatile qint64 puits = 0;
    for (const Analyse& a : analyses(maintenant)) {
        // One run: its data made ready first, outside the time.
        auto run = [&](const Donnees& d) {
            if (!a.blocsNeufs) return meilleurMs(1, [&] { puits = puits + a.travail(d); });
            const Donnees neuves = donneesNeuves(d);
            return meilleurMs(1, [&] { puits = puits + a.travail(neuves); });
        };
        const double essai = run(deux);
        const int repetitions = std::max(fois, int(std::min(200.0, 300.0 / std::max(essai, 0.01))));
        double a1 = 1e300, a2 = 1e300;
        for (int r = 0; r < repetitions; ++r) {
            a1 = std::min(a1, run(un));
            a2 = std::min(a2, run(deux));
        }
        msUn.push_back(a1);
        msDeux.push_back(a2);
    }
}

void rapport(const std::vector<double>& ms, const QDateTime& maintenant, qint64 nbDevis) {
    const std::vector<Analyse> noms = analyses(maintenant);
    for (size_t i = 0; i < noms.size(); ++i)
        std::printf("  %-36s %9.2f ms  %8.0f ns/devis\n", noms[i].nom.c_str(), ms[i], ms[i] * 1e6 / double(nbDevis));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 5;
    lireParametres(application.arguments(), parametres, fois);
    // Late in the generated span, as a screen would see it on a working day.
    const QDateTime maintenant(parametres.fin.addDays(-16), QTime(10, 0));

    std::printf("Taille par défaut\n");
    QTemporaryDir dossierUn, dossierDeux;
    const Donnees un = charger(parametres, dossierUn);
    std::printf("Deux fois la taille\n");
    const Donnees deux = charger(parametres.doublee(), dossierDeux);
    std::printf("  pic mémoire (VmHWM), les deux chargés : %.1f Mo\n", picMemoireMo());

    std::vector<double> msUn, msDeux;
    mesurer(un, deux, maintenant, fois, msUn, msDeux);
    std::printf("\nTaille par défaut\n");
    rapport(msUn, maintenant, un.lignes.size());
    std::printf("\nDeux fois la taille\n");
    rapport(msDeux, maintenant, deux.lignes.size());

    std::printf("\nCroissance à deux fois la taille (%lld -> %lld devis)\n", qint64(un.lignes.size()),
                qint64(deux.lignes.size()));
    const std::vector<Analyse> noms = analyses(maintenant);
    for (size_t i = 0; i < noms.size(); ++i) {
        const double r = msDeux[i] / msUn[i];
        std::printf("  %-36s x%.2f %s\n", noms[i].nom.c_str(), r, r <= 2.1 ? "" : "  > 2.1 !");
    }
    return 0;
}
