// Payment follow-up benchmark: after a delivery of observerSuiviPaiements, the screen's rebuild
// (summaries, order, total, model reset) and its first paint, beside the live query's own time
// for the same delivery (from the write to the result arriving on the interface thread). Runs
// interleaved (one write, its delivery, one rebuild), at the generated size and at twice that
// size, with the growth between the two.
//
//   bench_paiements [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "config.h"
#include "donnees/base_de_donnees.h"
#include "vues/paiements/paiements_calculs.h"
#include "vues/paiements/suivi_paiements.h"

#include <QElapsedTimer>
#include <cstdio>
#include <optional>
#include <vector>

using namespace bench;

namespace {

struct Mesures {
    qint64 devis = 0;
    qint64 lignes = 0;
    std::vector<double> requete, calculs, reconstruction;
};

Mesures mesurer(const ParametresCabinet& parametres, int fois) {
    CabinetTemporaire cabinet(parametres);
    BaseDeDonnees& base = cabinet.base;
    Mesures m;
    m.devis = cabinet.taille.devis;

    QWidget fenetre;
    fenetre.resize(1440, 900);
    auto* ecran = new VueSuiviPaiements(base, &fenetre);
    ecran->setGeometry(fenetre.rect());
    const QDateTime maintenant(parametres.fin, QTime(12, 0));
    ecran->definirHorloge([maintenant] { return maintenant; });
    fenetre.show();
    attendre([&] { return ecran->livre() && !ecran->calculEnCours(); });
    fenetre.repaint();
    m.lignes = ecran->modele()->rowCount();

    // A spy on the same live query, holding each delivery; the screen's own subscription is the
    // one the program runs, so the write below wakes both as it would in use.
    std::optional<Resultat<ListePartagee<DevisAvecPaiements>>> derniere;
    QElapsedTimer depuisEcriture;
    double requete = -1;
    Abonnement espion = base.observerSuiviPaiements(nullptr, [&](const Resultat<ListePartagee<DevisAvecPaiements>>& r) {
        if (depuisEcriture.isValid()) requete = ms(depuisEcriture);
        derniere = r;
    });
    attendre([&] { return derniere.has_value(); });
    const ListePartagee<DevisAvecPaiements>& premiere = derniere->valeur();
    const qint64 paiementId = premiere.front().paiements.isEmpty() ? 1 : premiere.front().paiements.front().id;
    calmer(base);

    for (int i = 0; i < fois; ++i) {
        requete = -1;
        depuisEcriture.start();
        base.marquerPaiement(paiementId, i % 2 ? std::nullopt : std::optional<QDateTime>(maintenant));
        attendre([&] { return requete >= 0; });
        depuisEcriture.invalidate();
        m.requete.push_back(requete);
        calmer(base);

        QElapsedTimer c;
        c.start();
        const auto lignes = lignesSuiviPaiements(derniere->valeur(), maintenant);
        totalResteDu(lignes);
        m.calculs.push_back(ms(c));
        c.restart();
        // The lines are computed off the interface thread: until they are shown.
        ecran->surLivraison(*derniere);
        attendre([&] { return !ecran->calculEnCours(); });
        fenetre.repaint();
        m.reconstruction.push_back(ms(c));
    }
    espion.annuler();
    return m;
}

void afficher(const char* titre, const Mesures& m) {
    std::printf("%s : %lld devis, %lld devis suivis\n", titre, m.devis, m.lignes);
    std::printf("  requête vivante (écriture -> livraison)   min %8.2f ms   médiane %8.2f ms\n", meilleur(m.requete),
                mediane(m.requete));
    std::printf("  lignes, ordre et total seuls              min %8.2f ms   médiane %8.2f ms\n", meilleur(m.calculs),
                mediane(m.calculs));
    std::printf("  reconstruction + premier dessin           min %8.2f ms   médiane %8.2f ms\n",
                meilleur(m.reconstruction), mediane(m.reconstruction));
    const double q = mediane(m.requete);
    std::printf("  rapport reconstruction / requête          %8.2f (médianes, objectif <= 1.0)\n",
                q > 0 ? mediane(m.reconstruction) / q : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    ApplicationEcran application(argc, argv);
    modeV2().definir(true);

    ParametresCabinet parametres;
    int fois = 9;
    lireParametres(application.arguments(), parametres, fois);
    const ParametresCabinet double_ = parametres.doublee();

    const Mesures simple = mesurer(parametres, fois);
    afficher("Suivi des paiements", simple);
    const Mesures grand = mesurer(double_, fois);
    afficher("Suivi des paiements, taille double", grand);
    const double avant = mediane(simple.reconstruction);
    std::printf("  croissance de la reconstruction           %8.2f x (médianes, objectif <= 2.1)\n",
                avant > 0 ? mediane(grand.reconstruction) / avant : 0.0);
    std::printf("  croissance (minimums)                     %8.2f x\n",
                meilleur(simple.reconstruction) > 0 ? meilleur(grand.reconstruction) / meilleur(simple.reconstruction) : 0.0);
    std::printf("  pic mémoire                               %8.1f Mo\n", picMemoireMo());
    return 0;
}
