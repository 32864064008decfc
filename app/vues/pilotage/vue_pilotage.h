// The steering screen: the yearly objective, typed and saved here, and the current year against
// it: what is achieved and expected, what remains and at what monthly pace, the year-end
// projection and the margin, with a two-layer progress bar; while the analyses are on, the
// objective analysis and a comment under each group of cards.
//
// It follows every quote (observerDevisAvecPatient), the objective and the analyses switch; the body
// is rebuilt from the full list, with the current date and time, at each change and each time
// the screen is shown (a hidden screen keeps its latest delivery); its figures are computed off the
// interface thread, the previous body staying until they come. It writes two settings only.
#pragma once

#include "donnees/base_de_donnees.h"
#include "services/rentabilite_courante.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/pilotage/pilotage_calculs.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CarteIndicateur;
class EchecLecture;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class VuePilotage : public QWidget {
    Q_OBJECT
public:
    explicit VuePilotage(BaseDeDonnees& base, QWidget* parent = nullptr);

    // The clock read at each rebuild (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);

    // Runs one delivery of the live query (what the subscription does; benchmarks call it).
    void surLivraison(const Resultat<ListePartagee<LigneDevis>>& resultat);

    // Tests and screenshots.
    bool livre() const { return lignes_ != nullptr; }
    bool enAttente() const;  // the progress indicator before the first delivery
    QString titre() const;
    QLineEdit* champObjectif() const { return champ_; }
    QPushButton* boutonEnregistrer() const { return enregistrer_; }
    QCheckBox* caseAnalyses() const { return case_; }
    QWidget* ligneAnalyses() const { return ligneAnalyses_; }
    QLabel* libelleObjectif() const { return libelleObjectif_; }
    QWidget* corps() const { return blocs_; }
    QScrollArea* defilement() const { return defilement_; }
    const std::optional<EcranPilotage>& ecran() const { return ecran_; }
    QList<CarteIndicateur*> cartes() const;
    int largeurCarte() const { return largeurCarte_; }
    int reconstructions() const { return reconstructions_; }
    // Figures asked for and not shown yet.
    bool calculEnCours() const { return calcul_->enCours(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void enregistrerObjectif();
    void reconstruire();
    void montrer(EcranPilotage ecran);
    void ajusterCartes();

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    std::shared_ptr<const ListePartagee<LigneDevis>> lignes_;
    std::optional<EcranPilotage> ecran_;
    bool aReconstruire_ = false;
    int largeurCarte_ = 210;
    int reconstructions_ = 0;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // The act rows as running totals, brought up to each delivery by the background computation.
    std::shared_ptr<ActesRentablesCourants> actesCourants_ = std::make_shared<ActesRentablesCourants>();
    std::shared_ptr<PilotageCourant> pilotageCourant_ = std::make_shared<PilotageCourant>();

    QLabel* titre_ = nullptr;
    QStackedWidget* pile_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    QVBoxLayout* liste_ = nullptr;
    QLabel* libelleObjectif_ = nullptr;
    QLineEdit* champ_ = nullptr;
    QPushButton* enregistrer_ = nullptr;
    QWidget* ligneAnalyses_ = nullptr;
    QCheckBox* case_ = nullptr;
    QLabel* texteAnalyses_ = nullptr;
    QWidget* blocs_ = nullptr;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
};
