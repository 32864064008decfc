// Steering screen benchmark at two practice sizes (40,000 and 80,000 quotes by default): after a
// change to one quote, the live query that feeds the screen (from the write to the fresh list on
// the interface thread) and the screen's rebuild from that list (figures, sentences and widgets,
// then the paint), measured in turn on every run, with their shortest and median times.
//
//   bench_pilotage [--patients N] [--devis N] [--fois N]   (N quotes, then twice N)
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "services/reglages.h"
#include "vues/pilotage/pilotage_calculs.h"
#include "vues/pilotage/vue_pilotage.h"

#include <QElapsedTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>
#include <vector>

using namespace bench;

namespace {

struct Mesures {
    qint64 devis = 0;
    std::vector<double> requete, calculs, reconstruction, dessin;
};

Mesures mesurer(const ParametresCabinet& parametres, int fois) {
    CabinetTemporaire cabinet(parametres);
    BaseDeDonnees& base = cabinet.base;
    Mesures m;
    m.devis = cabinet.taille.devis;
    const QDateTime maintenant(parametres.fin.addMonths(-2), QTime(11, 0));

    QWidget fenetre;
    fenetre.resize(1440, 900);
    auto* colonne = new QVBoxLayout(&fenetre);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* ecran = new VuePilotage(base);
    ecran->definirHorloge([maintenant] { return maintenant; });
    colonne->addWidget(ecran);
    fenetre.show();
    attendre([&] { return ecran->livre() && !ecran->enAttente() && !ecran->calculEnCours(); });
    fenetre.repaint();

    // The live query on its own: the screen, hidden meanwhile, only keeps the list it is given.
    std::optional<Resultat<ListePartagee<LigneDevis>>> derniere;
    QElapsedTimer depuisEcriture;
    std::size_t livraisons = 0;
    Abonnement espion = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) {
        if (depuisEcriture.isValid()) m.requete.push_back(ms(depuisEcriture));
        derniere = r;
        ++livraisons;
    });
    attendre([&] { return derniere.has_value(); });
    calmer(base);

    for (int i = 0; i < fois; ++i) {
        ecran->hide();
        calmer(base);
        TableDevisCompanion c;
        c.montantDevis = 100000 + i;
        const std::size_t avant = livraisons;
        depuisEcriture.start();
        base.majDevis(1 + i, c);
        attendre([&] { return livraisons > avant; });
        depuisEcriture.invalidate();
        calmer(base);
        ecran->show();
        fenetre.repaint();

        // The screen's part of that delivery: the figures and sentences alone, then the whole
        // rebuild (figures, sentences, widgets) and its first paint.
        QElapsedTimer t;
        t.start();
        const EcranPilotage e = composerPilotage(AppLocalizations::actif(), derniere->valeur(), reglages().objectifAnnuel(),
                                                 true, maintenant);
        m.calculs.push_back(ms(t));
        t.restart();
        // The figures are computed off the interface thread: until they are shown.
        ecran->surLivraison(*derniere);
        attendre([&] { return !ecran->calculEnCours(); });
        m.reconstruction.push_back(ms(t));
        t.restart();
        fenetre.repaint();
        m.dessin.push_back(ms(t));
        if (e.cartesObjectif.empty()) std::printf("?");
    }
    espion.annuler();
    return m;
}

void imprimer(const char* nom, const std::vector<double>& d) {
    std::printf("    %-44s min %8.2f ms   médiane %8.2f ms\n", nom, meilleur(d), mediane(d));
}

std::vector<double> sommes(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> s;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) s.push_back(a[i] + b[i]);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    ApplicationEcran application(argc, argv);
    ParametresCabinet parametres;
    int fois = 9;
    lireParametres(application.arguments(), parametres, fois);
    // An objective well above the generated revenue: every block and every sentence is built.
    reglages().definirObjectifPourCetteSession(9000000000);

    std::vector<Mesures> tailles;
    for (const ParametresCabinet& p : {parametres, parametres.doublee()}) tailles.push_back(mesurer(p, fois));

    std::printf("Pilotage : reconstruction après une livraison de observerDevisAvecPatient, %d mesures alternées\n", fois);
    std::vector<double> medianes;
    for (const Mesures& m : tailles) {
        const std::vector<double> ecran = sommes(m.reconstruction, m.dessin);
        std::printf("  %lld devis\n", m.devis);
        imprimer("requête vivante (écriture -> livraison)", m.requete);
        imprimer("chiffres et phrases (composerPilotage)", m.calculs);
        imprimer("reconstruction de l'écran", m.reconstruction);
        imprimer("premier dessin", m.dessin);
        imprimer("reconstruction + dessin", ecran);
        const double q = mediane(m.requete);
        std::printf("    rapport écran / requête (médianes)            %8.2f   (objectif <= 1.0)\n", q > 0 ? mediane(ecran) / q : 0.0);
        medianes.push_back(mediane(ecran));
    }
    if (medianes.size() == 2 && medianes[0] > 0)
        std::printf("  croissance de l'écran, double taille (médianes)  %8.2f x (objectif <= 2.1)\n", medianes[1] / medianes[0]);
    std::printf("  pic mémoire                                    %8.1f Mo\n", picMemoireMo());
    return 0;
}
