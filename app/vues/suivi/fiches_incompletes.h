// What is missing or doubtful in the records, by three criteria ticked at the top and saved in
// the settings: patients without a date of birth, patients without a source, quotes whose
// appointment date looks implausible. Each line opens the form that fixes it; a flagged date can
// also be kept as it is. The screen keeps nothing of its own: it follows the three settings and,
// while one of them is ticked, the patients with their quotes.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/suivi/fiches_incompletes_calculs.h"

#include <QWidget>
#include <functional>
#include <vector>

class CadreEcranListe;
class EchecLecture;
class QCheckBox;
class QLabel;
class Reglages;
class VueLignesSuivi;

// One criterion: a compact check box and its label in one tappable area.
class CaseCritere : public QWidget {
    Q_OBJECT
public:
    // Receives the value to set.
    CaseCritere(std::function<void(bool)> definir, QWidget* parent = nullptr);
    void actualiser(const QString& libelle, bool coche);
    QCheckBox* caseACocher() const { return case_; }
    bool coche() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void(bool)> definir_;
    QCheckBox* case_;
    QLabel* libelle_;
};

class VueFichesIncompletes : public QWidget {
    Q_OBJECT
public:
    using OuverturePatient = std::function<void(QWidget* contexte, BaseDeDonnees& base, const Patient& patient)>;
    using OuvertureDevis = std::function<void(QWidget* contexte, BaseDeDonnees& base, const Devis& devis)>;

    // `reglages`: the settings whose three criteria it follows (the application's by default).
    explicit VueFichesIncompletes(BaseDeDonnees& base, Reglages* reglages = nullptr, QWidget* parent = nullptr);

    // By default the patient form and the quote form.
    void definirOuverturePatient(OuverturePatient o) { ouverturePatient_ = std::move(o); }
    void definirOuvertureDevis(OuvertureDevis o) { ouvertureDevis_ = std::move(o); }

    CriteresFiches criteres() const;
    bool suitLesPatients() const;

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    VueLignesSuivi* liste() const { return liste_; }
    const std::vector<EntreeFiche>& entrees() const { return entrees_; }
    // A rebuild whose lines are still being computed.
    bool calculEnCours() const { return calcul_->enCours(); }
    CaseCritere* caseCritere(int i) const { return cases_.at(i); }
    void choisir(int ligne);
    // The keep-date button of a flagged quote's line.
    void garderDate(int ligne);

private:
    void surCriteres();
    void afficher(bool depuisLivraison = false);

    BaseDeDonnees& base_;
    Reglages& reglages_;
    OuverturePatient ouverturePatient_;
    OuvertureDevis ouvertureDevis_;
    bool livre_ = false;
    ListePartagee<GroupePatient> groupes_;
    std::vector<EntreeFiche> entrees_;
    CadreEcranListe* cadre_;
    QLabel* intitule_;
    QList<CaseCritere*> cases_;
    VueLignesSuivi* liste_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
};
