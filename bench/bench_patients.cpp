// Patient list benchmark: after a delivery of observerPatientsAvecDevis at the generated size, the
// list's rebuild (its lines, the model reset) and its first paint, printed next to the live query's
// own time for the same delivery (from the write to the list arriving on the interface thread).
// Also the rebuilds that need no delivery: a keystroke in the search and the day grouping.
//
//   bench_patients [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <optional>
#include <vector>

using namespace bench;

namespace {

struct Temps {
    std::vector<double> requete, reconstruction, dessin;
};

}  // namespace

int main(int argc, char** argv) {
    ApplicationEcran application(argc, argv);

    ParametresCabinet parametres;
    int fois = 7;
    lireParametres(application.arguments(), parametres, fois);

    CabinetTemporaire cabinet(parametres);
    BaseDeDonnees& base = cabinet.base;
    const TailleCabinet& taille = cabinet.taille;
    std::printf("Liste des patients : %lld patients, %lld devis, médiane de %d mesures\n", taille.patients, taille.devis,
                fois);

    // The live query's own time, alone on it: from a write to the fresh list on this thread.
    std::vector<double> requetes;
    std::optional<Resultat<ListePartagee<GroupePatient>>> derniere;
    QElapsedTimer depuisEcriture;
    Abonnement espion = base.observerPatientsAvecDevis(nullptr, [&](const Resultat<ListePartagee<GroupePatient>>& r) {
        if (depuisEcriture.isValid()) requetes.push_back(ms(depuisEcriture));
        derniere = r;
    });
    attendre([&] { return derniere.has_value(); });
    for (int i = 0; i < fois; ++i) {
        const std::size_t avant = requetes.size();
        depuisEcriture.start();
        base.majPatient(1 + i, QStringLiteral("Bench%1").arg(i), QStringLiteral("Patient"), std::nullopt, std::nullopt);
        attendre([&] { return requetes.size() > avant; });
        depuisEcriture.invalidate();
        calmer(base);
    }
    espion.annuler();

    QWidget fenetre;
    fenetre.resize(1440, 900);
    auto* ecran = new ListePatients(base, &fenetre);
    ecran->setGeometry(fenetre.rect());
    fenetre.show();
    attendre([&] { return ecran->etat() == ListePatients::Etat::liste && !ecran->calculEnCours(); });
    fenetre.repaint();
    const qint64 lignes = ecran->vue()->modele()->rowCount();

    // The screen's part of the same delivery: its lines alone, then the whole rebuild (lines and
    // model reset) and the first paint.
    Temps t;
    t.requete = requetes;
    std::vector<double> lignesSeules;
    for (int i = 0; i < fois; ++i) {
        // The lines alone over blocks made anew, as after a full read.
        const ListePartagee<GroupePatient> neuves = blocsNeufs(derniere->valeur());
        QElapsedTimer c;
        c.start();
        const auto e = entreesParPatient(neuves, QString());
        lignesSeules.push_back(ms(c));
        c.restart();
        // The lines are computed off the interface thread: until they are shown.
        ecran->surLivraison(*derniere);
        attendre([&] { return !ecran->calculEnCours(); });
        t.reconstruction.push_back(ms(c));
        c.restart();
        fenetre.repaint();
        t.dessin.push_back(ms(c));
    }

    // Keystrokes and the grouping: the same rebuild from the list already delivered.
    std::vector<double> frappe, jour;
    const QStringList saisies{QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar"), QString()};
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer c;
        c.start();
        ecran->champRecherche()->setText(saisies[i % saisies.size()]);
        fenetre.repaint();
        frappe.push_back(ms(c));
    }
    ecran->champRecherche()->clear();
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer c;
        c.start();
        ecran->interrupteurJour()->click();
        fenetre.repaint();
        if (ecran->parJour()) jour.push_back(ms(c));
    }

    const double requete = mediane(t.requete);
    const double reconstruction = mediane(t.reconstruction);
    const double dessin = mediane(t.dessin);
    std::printf("  lignes de la liste par patient            %8lld\n", lignes);
    std::printf("  requête vivante (écriture -> livraison)   %8.1f ms\n", requete);
    std::printf("  liste : lignes seules                     %8.1f ms\n", mediane(lignesSeules));
    std::printf("  liste : lignes + remise à zéro du modèle  %8.1f ms\n", reconstruction);
    std::printf("  liste : premier dessin                    %8.1f ms\n", dessin);
    std::printf("  liste : total après la livraison          %8.1f ms   (%.2f x la requête)\n", reconstruction + dessin,
                requete > 0 ? (reconstruction + dessin) / requete : 0.0);
    std::printf("  frappe dans la recherche (avec dessin)    %8.1f ms\n", mediane(frappe));
    std::printf("  classement par jour (avec dessin)         %8.1f ms\n", mediane(jour));
    std::printf("  pic mémoire                               %8.1f Mo\n", picMemoireMo());
    return 0;
}
