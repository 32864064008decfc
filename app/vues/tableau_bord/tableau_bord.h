// The dashboard: the period row, the multi-year synthesis chart, six indicator cards, the five
// charts of the chosen period and the patient sources. It follows every quote with its patient
// (and the patients with their quotes for the sources) and recomputes everything from the latest
// delivery at each delivery and at each change of period, with a fresh "now", off the interface
// thread (what is shown stays until the new figures come); it writes nothing.
// The period and the custom dates live as long as the screen and are never saved.
//
// With `provenanceSeule` it shows only the patient sources, filling the screen under their title
// (the start section "provenance").
#pragma once

#include "donnees/base_de_donnees.h"
#include "l10n/catalogue.h"
#include "modeles/periodes.h"
#include "services/analyse.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/tableau_bord/tableau_bord_calculs.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class BlocActes;
class BlocAnneau;
class BlocParMois;
class BlocSynthese;
class CarteGraphique;
class CartesIndicateurs;
class ContenuProvenance;
class EchecLecture;
class FiltrePeriode;
class QLabel;
class QScrollArea;
class QStackedWidget;

class TableauBord : public QWidget {
    Q_OBJECT
public:
    TableauBord(BaseDeDonnees& base, bool provenanceSeule, QWidget* parent = nullptr);

    // Where "now" comes from; the clock by default (tests pin it).
    void definirHorloge(std::function<QDateTime()> horloge);
    // Recomputes everything from the latest deliveries (a change of period does this).
    void reconstruire();
    // What a delivery of every quote does: keeps the list and rebuilds from it.
    void livrerDevis(const ListePartagee<LigneDevis>& lignes);

    // Tests, pictures and benchmarks.
    bool provenanceSeule() const { return provenanceSeule_; }
    QString titre() const;
    bool enAttente() const;  // the progress indicator, until the quotes are delivered
    FiltrePeriode* filtre() const { return filtre_; }
    CartesIndicateurs* indicateurs() const { return indicateurs_; }
    BlocSynthese* synthese() const { return synthese_; }
    BlocParMois* parMois() const { return parMois_; }
    BlocAnneau* parStatut() const { return parStatut_; }
    BlocAnneau* parMontant() const { return parMontant_; }
    BlocAnneau* tauxTranche() const { return tauxTranche_; }
    BlocActes* actes() const { return actes_; }
    ContenuProvenance* provenance() const { return provenance_; }
    QScrollArea* defilement() const { return defilement_; }
    const StatsTableau& stats() const { return stats_; }
    int livraisons() const { return livraisons_; }
    // Figures asked for and not shown yet.
    bool calculEnCours() const { return calculDevis_->enCours() || calculProvenance_->enCours(); }

private:
    void construireTableau(QWidget* corps);
    // The period's cards and charts, and the multi-year chart: no period changes it, but its
    // current year and projection follow the clock at each build.
    // `transition`: the charts follow the change (the user's); a delivery's refresh shows at once.
    void reconstruirePeriode(const QDateTime& maintenant, bool transition = true);
    void montrerPeriode(const FiguresTableauBord& figures);
    void reconstruireProvenance();
    void retraduire();

    BaseDeDonnees& base_;
    bool provenanceSeule_;
    std::function<QDateTime()> horloge_;
    bool livre_ = false;
    int livraisons_ = 0;
    ListePartagee<LigneDevis> lignes_;
    ListePartagee<GroupePatient> groupes_;
    StatsTableau stats_;
    // The statistics of the intervals that do not follow the clock (all time, custom), for the
    // latest delivery: going back to one of them is instant. Emptied at each delivery.
    std::vector<std::pair<Intervalle, StatsTableau>> statsFixes_;
    CalculArrierePlan* calculDevis_ = new CalculArrierePlan(this);
    // The running figures, updated off the interface thread from the rows each delivery changed.
    std::shared_ptr<SuiviTableauBord> suivi_ = std::make_shared<SuiviTableauBord>();
    std::shared_ptr<SuiviProvenance> suiviProvenance_ = std::make_shared<SuiviProvenance>();
    CalculArrierePlan* calculProvenance_ = new CalculArrierePlan(this);
    StatsProvenance statsProvenance_;
    bool provenanceCalculee_ = false;

    QLabel* titre_ = nullptr;
    QStackedWidget* pile_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    FiltrePeriode* filtre_ = nullptr;
    CartesIndicateurs* indicateurs_ = nullptr;
    BlocSynthese* synthese_ = nullptr;
    BlocParMois* parMois_ = nullptr;
    BlocAnneau* parStatut_ = nullptr;
    BlocAnneau* parMontant_ = nullptr;
    BlocAnneau* tauxTranche_ = nullptr;
    BlocActes* actes_ = nullptr;
    ContenuProvenance* provenance_ = nullptr;
    std::vector<std::pair<CarteGraphique*, QString (AppLocalizations::*)() const>> cartes_;
    Abonnement abonnementDevis_;
    Abonnement abonnementPatients_;
    EchecLecture* echec_ = nullptr;
};
