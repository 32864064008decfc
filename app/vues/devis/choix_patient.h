// The upper half of the quote form's patient block: the fixed patient, shown read-only; or the
// search over the practice's patients with its suggestions and its "no patient matches" line; or
// the small sub-form of a new patient (last name, first name, birth date) that the save creates.
// It works on the form's state and tells the form after every change it makes.
#pragma once

#include "vues/devis/formulaire_devis_etat.h"

#include <QDate>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <functional>

class ChampDate;
class ChampLecture;
class ChampTexte;
class CleFormulaire;
class QLabel;
class QPushButton;
class QStringListModel;

class ChoixPatient : public QWidget {
    Q_OBJECT
public:
    ChoixPatient(EtatFormulaireDevis& etat, std::function<void()> surChangement, QWidget* parent = nullptr);
    ~ChoixPatient() override;

    // Shows the state as it stands (after the lists have arrived, for instance).
    void actualiser();
    // Its checks, run with the rest of the form's when the save is pressed.
    void inscrire(CleFormulaire& cle);
    // Where the birth-date picker opens while no date is set (18 years before this day).
    void definirAujourdhui(const QDate& jour);

    ChampLecture* patientFixe() const { return patientFixe_; }
    ChampTexte* champRecherche() const { return champRecherche_; }
    QPushButton* boutonNouveauPatient() const { return boutonNouveau_; }
    QWidget* ligneAucunPatient() const { return aucunPatient_; }
    QLabel* texteAucunPatient() const { return texteAucunPatient_; }
    QPushButton* boutonCreerCePatient() const { return boutonCreer_; }
    QWidget* sousFormulaireNouveau() const { return nouveau_; }
    QPushButton* boutonRetourChoix() const { return boutonRetour_; }
    ChampTexte* champNom() const { return champNom_; }
    ChampTexte* champPrenom() const { return champPrenom_; }
    ChampDate* champNaissance() const { return champNaissance_; }
    // The raised list of suggestions; none before it was first needed.
    QListView* suggestions() const { return popup_; }
    bool suggestionsVisibles() const;
    const QList<Patient>& patientsSuggeres() const { return suggeres_; }
    void choisirSuggestion(int ligne);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void hideEvent(QHideEvent* e) override;

private:
    void surSaisie(const QString& texte);
    void montrerSuggestions();
    void cacherSuggestions();
    void placerSuggestions();
    void changer();

    EtatFormulaireDevis& etat_;
    std::function<void()> surChangement_;
    ChampLecture* patientFixe_;
    QWidget* choix_;
    ChampTexte* champRecherche_;
    QPushButton* boutonNouveau_;
    QWidget* aucunPatient_;
    QLabel* texteAucunPatient_;
    QPushButton* boutonCreer_;
    QWidget* nouveau_;
    QPushButton* boutonRetour_;
    ChampTexte* champNom_;
    ChampTexte* champPrenom_;
    ChampDate* champNaissance_;
    QPointer<QListView> popup_;
    QStringListModel* modeleSuggestions_;
    QList<Patient> suggeres_;
    QList<QPointer<QWidget>> ancetresSuivis_;
};
