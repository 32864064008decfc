// Advice benchmark: the three generators over every quote of the generated practice, each on its
// own and all three at once as the advice screen asks for them on each delivery, for the default practice (40 000 quotes) and one twice its
// size. Prints each generator's time per window length and the growth at twice the size
// (target <= 2.1x).
//
//   bench_conseils [--patients N] [--devis N] [--fois N]
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "l10n/catalogue.h"
#include "services/conseils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>

using namespace bench;

namespace {

constexpr std::array<int, 3> kMois{1, 3, 12};

struct Mesures {
    qint64 lignes = 0;
    // [window length][generator]: observations, trends, synthesis, all three.
    std::array<std::array<double, 4>, kMois.size()> ms{};
    qsizetype volume = 0;  // sentences written, so that nothing is optimised away
};

ListePartagee<LigneDevis> tousLesDevis(const ParametresCabinet& parametres) {
    QTemporaryDir dossier;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
    QElapsedTimer t;
    t.start();
    const TailleCabinet taille = genererCabinet(base, parametres);
    std::printf("  cabinet : %lld patients, %lld devis (généré en %.0f ms)\n", taille.patients, taille.devis,
                ms(t));
    ListePartagee<LigneDevis> lignes;
    bool recu = false;
    Abonnement a = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) {
        if (r.ok()) lignes = r.valeur();
        recu = true;
    });
    attendre([&] { return recu; });
    a.annuler();
    return lignes;
}

// Both sizes are timed turn about, run after run, so that a change of load on the machine weighs on
// both alike; each figure is the best of its runs.
void mesurer(const ListePartagee<LigneDevis>& petit, const ListePartagee<LigneDevis>& grand, const QDate& fin, int fois, Mesures& a,
             Mesures& b) {
    const AppLocalizations textes(QStringLiteral("fr"));
    // The last day of the generated years, at noon: a month end, where windows carry the day over.
    const QDateTime reference(fin, QTime(12, 0));
    a.lignes = petit.size();
    b.lignes = grand.size();
    for (size_t i = 0; i < kMois.size(); ++i) {
        const int mois = kMois[i];
        // Generator g: 0 observations, 1 trends, 2 synthesis, each on its own; 3 all three at once,
        // as the screen asks for them.
        auto executer = [&](int g, const ListePartagee<LigneDevis>& lignes, Mesures& m) {
            if (g == 0) m.volume += genererConstats(textes, mois, reference, lignes).size();
            if (g == 1) m.volume += genererTendances(textes, mois, reference, lignes).size();
            if (g == 2) m.volume += genererSynthese(textes, mois, reference, lignes)->size();
            if (g == 3) {
                const ConseilsPeriode c = genererConseils(textes, mois, reference, lignes);
                m.volume += c.constats.size() + c.tendances.size() + c.synthese->size();
            }
        };
        for (int g = 0; g < 4; ++g) {
            a.ms[i][g] = b.ms[i][g] = 1e300;
            for (int r = 0; r < fois; ++r) {
                a.ms[i][g] = std::min(a.ms[i][g], meilleurMs(1, [&] { executer(g, petit, a); }));
                b.ms[i][g] = std::min(b.ms[i][g], meilleurMs(1, [&] { executer(g, grand, b); }));
            }
        }
    }
}

const char* const kNoms[4] = {"genererConstats", "genererTendances", "genererSynthese", "les trois"};

void rapport(const Mesures& m) {
    std::printf("  %lld lignes\n", m.lignes);
    for (size_t i = 0; i < kMois.size(); ++i)
        for (int g = 0; g < 4; ++g) std::printf("  %-18s %2d mois %9.1f ms\n", kNoms[g], kMois[i], m.ms[i][g]);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 9;
    lireParametres(application.arguments(), parametres, fois);

    const ParametresCabinet double_ = parametres.doublee();
    std::printf("Taille par défaut\n");
    const ListePartagee<LigneDevis> petit = tousLesDevis(parametres);
    std::printf("Deux fois la taille\n");
    const ListePartagee<LigneDevis> grand = tousLesDevis(double_);

    Mesures un, deux;
    mesurer(petit, grand, parametres.fin, fois, un, deux);
    std::printf("\nTaille par défaut\n");
    rapport(un);
    std::printf("\nDeux fois la taille\n");
    rapport(deux);

    std::printf("\nCroissance à deux fois la taille\n");
    for (size_t i = 0; i < kMois.size(); ++i) {
        for (int g = 0; g < 4; ++g) {
            const double r = deux.ms[i][g] / un.ms[i][g];
            std::printf("  %-18s %2d mois x%.2f %s\n", kNoms[g], kMois[i], r, r <= 2.1 ? "" : "  > 2.1 !");
        }
    }
    std::printf("\n(%lld phrases)\n", qint64(un.volume + deux.volume));
    return 0;
}
