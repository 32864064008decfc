// Analysis screens benchmark: at the generated size and at twice that size, each screen's rebuild
// after a delivery of observerDevisAvecPatient (recap, profitability, advice), printed beside the live
// query's own time for the same delivery (from a write to the fresh list on the interface thread);
// then the growth of devisRentables, of actesDesRentables (what the advice and steering read of
// it), bilanPaiement and agregerRecap at twice the size. Runs of the
// two sizes are interleaved; min and median of each.
//
//   bench_rentabilite [--patients N] [--devis N] [--fois N]
//   bench_rentabilite --seul NOM [--devis N]    one analysis in a loop for 20 s (for perf record):
//   devisRentables, agregerRecap, bilanPaiement or tablesRenta (every profitability table)
#include "commun/cabinet.h"
#include "commun/ecran.h"
#include "commun/mesure.h"
#include "donnees/base_de_donnees.h"
#include "services/bilan_paiement.h"
#include "services/recap.h"
#include "modeles/periodes.h"
#include "services/rentabilite.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/recap/vue_recap.h"
#include "vues/rentabilite/vue_rentabilite.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace bench;

namespace {

// One practice with its screens, shown in a window of the capture size, "now" late in its span.
struct Banc {
    std::unique_ptr<CabinetTemporaire> cabinet;
    ListePartagee<LigneDevis> lignes;
    ListePartagee<DevisAvecPaiements> suivi;
    QDateTime maintenant;
    std::unique_ptr<QWidget> fenetre;
    VueRecap* recap = nullptr;
    VueRentabilite* renta = nullptr;
    VueConseils* conseils = nullptr;
    int ecriture = 0;

    explicit Banc(const ParametresCabinet& p) {
        cabinet = std::make_unique<CabinetTemporaire>(p);
        maintenant = QDateTime(p.fin.addDays(-16), QTime(10, 0));
        lignes = premiereLivraison<LigneDevis>([&](auto r) { return cabinet->base.observerDevisAvecPatient(nullptr, r); });
        suivi = premiereLivraison<DevisAvecPaiements>([&](auto r) { return cabinet->base.observerSuiviPaiements(nullptr, r); });
    }
    qint64 nbDevis() const { return lignes.size(); }

    // The live query alone: a write to one quote, then its fresh list on this thread.
    double requete() {
        BaseDeDonnees& base = cabinet->base;
        std::optional<double> duree;
        QElapsedTimer depuis;
        bool premiere = true;
        Abonnement a = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) {
            if (premiere) {
                premiere = false;
                return;
            }
            duree = ms(depuis);
            if (r.ok()) lignes = r.valeur();
        });
        attendre([&] { return !premiere; });
        const LigneDevis& l = lignes.at(ecriture++ % lignes.size());
        TableDevisCompanion c;
        c.commentaires = QStringLiteral("bench %1").arg(ecriture);
        depuis.start();
        base.majDevis(l.devis.id, c);
        attendre([&] { return duree.has_value(); });
        a.annuler();
        calmer(base);
        return *duree;
    }

    void montrer() {
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(1440, 900);
        recap = new VueRecap(cabinet->base, fenetre.get());
        renta = new VueRentabilite(cabinet->base, fenetre.get());
        conseils = new VueConseils(cabinet->base, fenetre.get());
        const QDateTime m = maintenant;
        renta->definirHorloge([m] { return m; });
        conseils->definirHorloge([m] { return m; });
        for (QWidget* w : std::initializer_list<QWidget*>{recap, renta, conseils}) w->setGeometry(fenetre->rect());
        fenetre->show();
        calmer(cabinet->base);
        attendre([&] { return !recap->lignes().empty() && !renta->rentables().isEmpty() && conseils->contenu().synthese; });
    }
};

struct Serie {
    std::vector<double> d;
    void ajouter(double v) { d.push_back(v); }
    double min() const { return meilleur(d); }
    double med() const { return mediane(d); }
};

double chrono(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return ms(t);
}

struct Mesures {
    Serie requete, recap, renta, conseils, rentables, actes, bilan, agreger;
};

volatile qint64 puits = 0;

void mesurerUneFois(Banc& b, Mesures& m) {
    m.requete.ajouter(b.requete());
    m.recap.ajouter(chrono([&] { b.recap->reconstruire(); }));
    // Its tables are computed off the interface thread: until they are shown.
    m.renta.ajouter(chrono([&] {
        b.renta->reconstruire();
        attendre([&] { return !b.renta->calculEnCours(); });
    }));
    m.conseils.ajouter(chrono([&] { b.conseils->reconstruire(); }));
    m.rentables.ajouter(chrono([&] { puits = puits + devisRentables(b.lignes).size(); }));
    m.actes.ajouter(chrono([&] { puits = puits + qint64(actesDesRentables(b.lignes).size()); }));
    m.bilan.ajouter(chrono([&] {
        qint64 reste = 0;
        for (const DevisAvecPaiements& s : b.suivi) reste += bilanPaiement(s.devis.montantAccepte.value_or(0), s.paiements, b.maintenant).reste;
        puits = puits + reste;
    }));
    m.agreger.ajouter(chrono([&] { puits = puits + agregerRecap(b.lignes).total.nbDevis; }));
}

void ligne(const char* nom, const Serie& un, const Serie& deux, const Serie* requete1 = nullptr, const Serie* requete2 = nullptr) {
    const double croissance = un.med() > 0 ? deux.med() / un.med() : 0;
    std::printf("  %-28s %8.2f %8.2f | %8.2f %8.2f | x%.2f%s", nom, un.min(), un.med(), deux.min(), deux.med(), croissance,
                croissance <= 2.1 ? "" : " > 2.1 !");
    if (requete1 && requete2)
        std::printf("   rapport à la requête %.2f / %.2f%s", un.med() / requete1->med(), deux.med() / requete2->med(),
                    (un.med() <= requete1->med() && deux.med() <= requete2->med()) ? "" : "  > 1.0 !");
    std::printf("\n");
}

int seul(const QString& nom, const ParametresCabinet& p) {
    Banc b(p);
    std::printf("%s sur %lld devis, 20 s\n", qPrintable(nom), b.nbDevis());
    QElapsedTimer t;
    t.start();
    qint64 tours = 0;
    while (t.elapsed() < 20000) {
        if (nom == QLatin1String("devisRentables")) puits = puits + devisRentables(b.lignes).size();
        else if (nom == QLatin1String("agregerRecap")) puits = puits + agregerRecap(b.lignes).total.nbDevis;
        else if (nom == QLatin1String("tablesRenta"))
            puits = puits + tablesRenta(b.lignes, {}, b.maintenant, {"a", "b", "c", "d"}, "e", "fr").rentables.size();
        else if (nom == QLatin1String("bilanPaiement"))
            for (const DevisAvecPaiements& s : b.suivi) puits = puits + bilanPaiement(s.devis.montantAccepte.value_or(0), s.paiements, b.maintenant).reste;
        else return 1;
        ++tours;
    }
    std::printf("  %lld tours, %.3f ms par tour\n", tours, 20000.0 / double(tours));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ApplicationEcran application(argc, argv);
    ParametresCabinet parametres;
    int fois = 7;
    lireParametres(application.arguments(), parametres, fois);
    const QStringList args = application.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--seul")); i >= 0 && i + 1 < args.size()) return seul(args.at(i + 1), parametres);

    const ParametresCabinet double_ = parametres.doublee();
    Banc un(parametres), deux(double_);
    un.montrer();
    deux.montrer();
    std::printf("Écrans d'analyse après une livraison : %lld puis %lld devis, %d mesures alternées (ms : min, médiane)\n",
                un.nbDevis(), deux.nbDevis(), fois);
    Mesures m1, m2;
    for (int i = 0; i < fois; ++i) {
        mesurerUneFois(un, m1);
        mesurerUneFois(deux, m2);
    }
    std::printf("  %-28s %17s | %17s |\n", "", "40 000", "80 000");
    ligne("requête vivante", m1.requete, m2.requete);
    ligne("récapitulatif", m1.recap, m2.recap, &m1.requete, &m2.requete);
    ligne("rentabilité", m1.renta, m2.renta, &m1.requete, &m2.requete);
    ligne("analyse & tendances", m1.conseils, m2.conseils, &m1.requete, &m2.requete);
    ligne("devisRentables", m1.rentables, m2.rentables);
    ligne("actesDesRentables", m1.actes, m2.actes);
    ligne("bilanPaiement (chaque suivi)", m1.bilan, m2.bilan);
    ligne("agregerRecap", m1.agreger, m2.agreger);
    std::printf("  pic mémoire %.1f Mo\n", picMemoireMo());
    return 0;
}
