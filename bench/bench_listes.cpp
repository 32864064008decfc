// Quote list benchmark at the generated size: the keys computed once per delivery, then the filter
// and sort of each keystroke or header tap, the statistics of the rows kept, and the whole
// screen's redraw (filter, sort, model reset, statistics bar) and paint.
//
//   bench_listes [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "services/analyse.h"
#include "vues/devis/liste_devis.h"
#include "vues/devis/liste_devis_calculs.h"

#include <cstdio>
#include <vector>
#include <optional>

using namespace bench;

namespace {

struct Cas {
    const char* nom;
    PresetDevis preset;
    FiltresDevis filtres;
    TriDevis tri;
};

}  // namespace

int main(int argc, char** argv) {
    ApplicationEcran application(argc, argv);

    ParametresCabinet parametres;
    int fois = 9;
    lireParametres(application.arguments(), parametres, fois);

    CabinetTemporaire cabinet(parametres);
    BaseDeDonnees& base = cabinet.base;
    const TailleCabinet& taille = cabinet.taille;

    std::optional<ListePartagee<LigneDevis>> lignes;
    Abonnement abonnement = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) {
        if (r.ok()) lignes = r.valeur();
    });
    attendre([&] { return lignes.has_value(); });
    abonnement.annuler();
    std::printf("Liste des devis : %lld patients, %lld devis livrés, médiane de %d mesures\n", taille.patients,
                qint64(lignes->size()), fois);

    const QDateTime maintenant(parametres.fin, QTime(12, 0));
    ClesLignes cles;
    std::printf("  clés d'une livraison (indexerLignes)        %8.2f ms\n",
                medianeMs(fois, [&] { cles = indexerLignes(*lignes); }));

    FiltresDevis recherche;
    recherche.recherche = QStringLiteral("mar");
    FiltresDevis statutMontant;
    statutMontant.statut = StatutDevis::accepte;
    statutMontant.montantMin = 100000;
    statutMontant.montantMax = 500000;
    FiltresDevis bornes;
    bornes.rdvDebut = parametres.fin.addYears(-2);
    bornes.rdvFin = parametres.fin.addMonths(-6);
    const std::vector<Cas> cas{
        {"tous, par rendez-vous décroissant", PresetDevis::tous, {}, {}},
        {"tous, par patient croissant", PresetDevis::tous, {}, {ColonneDevis::patient, true}},
        {"tous, par montant accepté décroissant", PresetDevis::tous, {}, {ColonneDevis::montantAccepte, false}},
        {"tous, recherche « mar »", PresetDevis::tous, recherche, {}},
        {"tous, statut et montants", PresetDevis::tous, statutMontant, {ColonneDevis::montantDevis, false}},
        {"tous, bornes de rendez-vous", PresetDevis::tous, bornes, {ColonneDevis::dateAccord, true}},
        {"à relancer", PresetDevis::aRelancer, {}, {}},
    };
    std::printf("  filtre et tri (appliquerListeDevis), puis statistiques des lignes gardées :\n");
    for (const Cas& c : cas) {
        std::vector<qsizetype> ordre;
        const double tri = medianeMs(fois, [&] { ordre = appliquerListeDevis(cles, c.preset, c.filtres, c.tri, maintenant); });
        // Over blocks made anew, as after a full read: not what a block kept from the run before.
        const double stats = medianeMsPrepare(fois, [&] { return blocsNeufs(*lignes); },
                                              [&](const ListePartagee<LigneDevis>& l) { calculerStats(l, ordre); });
        std::printf("    %-40s %6zu lignes %8.2f ms + %8.2f ms\n", c.nom, ordre.size(), tri, stats);
    }

    // The screen itself, fed by the live query, in a window of the desktop size.
    QWidget fenetre;
    fenetre.resize(1440, 900);
    auto* liste = new ListeDevis(base, PresetDevis::tous, {}, &fenetre);
    liste->resize(fenetre.size());
    liste->definirHorloge([&] { return maintenant; });
    fenetre.show();
    attendre([&] { return liste->livre(); });
    QCoreApplication::processEvents();
    std::printf("  écran : une frappe dans la recherche         %8.2f ms\n", medianeMs(fois, [&] {
                    liste->definirRecherche(QStringLiteral("ma"));
                    liste->definirRecherche(QString());
                }) / 2);
    std::printf("  écran : un clic d'en-tête                    %8.2f ms\n",
                medianeMs(fois, [&] { liste->trierSur(ColonneDevis::montantDevis); }));
    std::printf("  écran : dessin de la liste                   %8.2f ms\n", medianeMs(fois, [&] { liste->grab(); }));
    std::printf("  mémoire (pic)                                %8.1f Mo\n", picMemoireMo());
    return 0;
}
