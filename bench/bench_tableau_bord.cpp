// Dashboard benchmark: after a delivery of every quote (observerDevisAvecPatient), the dashboard's
// rebuild (period filter, statistics, synthesis, cards and charts) and its paint, next to the live
// query's own time for the same delivery, at two sizes whose runs are interleaved; then a change of
// period at the first size. Minimum and median of each.
//
//   bench_tableau_bord [--patients N] [--devis N] [--fois N]   (the second size is twice the first)
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "vues/kit/filtre_periode.h"
#include "services/pilotage.h"
#include "vues/tableau_bord/tableau_bord.h"
#include "vues/tableau_bord/tableau_bord_calculs.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace bench;

namespace {

QDateTime maintenant() { return QDateTime(QDate(2024, 10, 15), QTime(10, 0)); }

// One practice, the live query followed by a spy and the dashboard in a shown window.
struct Banc {
    explicit Banc(const ParametresCabinet& p) : cabinet(p) {
        espion = cabinet.base.observerDevisAvecPatient(nullptr, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
            if (depuisEcriture.isValid()) requetes.push_back(ms(depuisEcriture));
            derniere = r;
        });
        attendre([this] { return derniere.has_value(); });
        fenetre.resize(1440, 900);
        ecran = new TableauBord(cabinet.base, false, &fenetre);
        // Within the generated years, so that the current year has quotes and a projection.
        ecran->definirHorloge([] { return maintenant(); });
        ecran->setGeometry(fenetre.rect());
        fenetre.show();
        attendre([this] { return ecran->livraisons() > 0 && !ecran->calculEnCours(); });
        fenetre.repaint();
    }
    // One write, its delivery to the spy, then the dashboard's rebuild and paint from that list.
    void tour(int i) {
        const std::size_t avant = requetes.size();
        depuisEcriture.start();
        cabinet.base.majPatient(1 + i, QStringLiteral("Bench%1").arg(i), QStringLiteral("Patient"), std::nullopt, std::nullopt);
        attendre([&] { return requetes.size() > avant; });
        depuisEcriture.invalidate();
        calmer(cabinet.base);
        QElapsedTimer c;
        c.start();
        // The figures are computed off the interface thread: until they are shown.
        ecran->livrerDevis(derniere->valeur());
        attendre([this] { return !ecran->calculEnCours(); });
        reconstructions.push_back(ms(c));
        c.restart();
        fenetre.repaint();
        dessins.push_back(ms(c));
    }

    CabinetTemporaire cabinet;
    Abonnement espion;
    std::optional<Resultat<ListePartagee<LigneDevis>>> derniere;
    QElapsedTimer depuisEcriture;
    QWidget fenetre;
    TableauBord* ecran = nullptr;
    std::vector<double> requetes, reconstructions, dessins;
};

void ligne(const char* nom, const std::vector<double>& a, const std::vector<double>& b) {
    std::printf("  %-36s %8.1f %8.1f   %8.1f %8.1f ms\n", nom, meilleur(a), mediane(a), meilleur(b), mediane(b));
}

}  // namespace

int main(int argc, char** argv) {
    ApplicationEcran application(argc, argv);
    ParametresCabinet petit;
    int fois = 9;
    lireParametres(application.arguments(), petit, fois);
    const ParametresCabinet grand = petit.doublee();

    auto a = std::make_unique<Banc>(petit);
    auto b = std::make_unique<Banc>(grand);
    std::printf("Tableau de bord : %lld puis %lld devis, %d mesures entrelacées (min, médiane)\n", a->cabinet.taille.devis,
                b->cabinet.taille.devis, fois);
    for (int i = 0; i < fois; ++i) {
        a->tour(i);
        b->tour(i);
    }

    // A change of period at the first size: each chip in turn, with the paint.
    std::vector<double> periode, periodeDessin;
    const Periode ordre[] = {Periode::anneeEnCours, Periode::moisEnCours, Periode::personnalise, Periode::tout};
    for (int i = 0; i < fois * 2; ++i) {
        QPushButton* puce = a->ecran->filtre()->puce(ordre[i % 4]);
        QElapsedTimer c;
        c.start();
        puce->click();
        attendre([&] { return !a->ecran->calculEnCours(); });
        periode.push_back(ms(c));
        a->fenetre.repaint();
        periodeDessin.push_back(ms(c));
    }

    // The parts of a rebuild at both sizes, from the same lists, interleaved.
    std::vector<double> filtre[2], stats[2], synthese[2], pilotage[2];
    for (int i = 0; i < fois; ++i)
        for (int k = 0; k < 2; ++k) {
            // As after a full read: nothing kept beside the blocks yet.
            const ListePartagee<LigneDevis> l = blocsNeufs((k == 0 ? a : b)->derniere->valeur());
            QElapsedTimer c;
            c.start();
            const std::vector<qsizetype> d = positionsDansIntervalle(l, intervallePeriode({}, maintenant()));
            filtre[k].push_back(ms(c));
            c.restart();
            const StatsTableau st = calculerStats(l, d);
            stats[k].push_back(ms(c));
            c.restart();
            const DonneesSynthese sy = donneesSynthese(l, maintenant());
            synthese[k].push_back(ms(c));
            c.restart();
            const StatsPilotage p = calculerPilotage(l, maintenant(), 0);
            pilotage[k].push_back(ms(c));
        }
    for (int k = 0; k < 2; ++k)
        std::printf("  parts (%s, médianes) : filtre %.1f, statistiques %.1f, synthèse %.1f (dont pilotage %.1f) ms\n",
                    k == 0 ? "petit" : "grand", mediane(filtre[k]), mediane(stats[k]), mediane(synthese[k]),
                    mediane(pilotage[k]));
    std::printf("  %-36s %17s   %17s\n", "", "petit", "grand");
    ligne("requête vivante (écriture->livraison)", a->requetes, b->requetes);
    ligne("reconstruction du tableau de bord", a->reconstructions, b->reconstructions);
    ligne("dessin", a->dessins, b->dessins);
    const double ra = mediane(a->reconstructions) / std::max(1e-9, mediane(a->requetes));
    const double rb = mediane(b->reconstructions) / std::max(1e-9, mediane(b->requetes));
    std::printf("  reconstruction / requête (médianes)    %8.2f            %8.2f   (but <= 1.0)\n", ra, rb);
    std::printf("  croissance de la reconstruction x2     %8.2f   (but <= 2.1)\n",
                mediane(b->reconstructions) / std::max(1e-9, mediane(a->reconstructions)));
    std::printf("  changement de période (petit)          %8.1f %8.1f ms (but < 16)\n", meilleur(periode), mediane(periode));
    std::printf("  changement de période avec dessin      %8.1f %8.1f ms\n", meilleur(periodeDessin), mediane(periodeDessin));
    std::printf("  pic mémoire                            %8.1f Mo\n", picMemoireMo());
    return 0;
}
