// The patient form: a modal dialog in which the user creates a patient or edits one (last name,
// first name, date of birth, source). Quotes are not edited here.
#pragma once

#include "donnees/enregistrements.h"
#include "donnees/erreur_base.h"
#include "vues/kit/cadre_formulaire_dialogue.h"
#include "vues/kit/champs.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class BaseDeDonnees;

class FormulairePatient : public CadreFormulaireDialogue {
    Q_OBJECT
public:
    // `patient`: the patient to edit; none for a new patient. `fin` gets true after a save, false
    // for the cancel button or the close icon, none when dismissed by a click outside.
    FormulairePatient(BaseDeDonnees& base, std::optional<Patient> patient, Fin fin);
    ~FormulairePatient() override;

    bool edition() const { return patient_.has_value(); }
    ChampTexte* champNom() const;
    ChampTexte* champPrenom() const;
    ChampDate* champDateNaissance() const;
    ChampProvenance* champProvenance() const;
    QPushButton* boutonEnregistrer() const;
    // A save is writing: Save stays disabled until it ends, so one click writes one patient.
    bool ecritureEnCours() const { return ecriture_; }

private:
    struct Etat;
    static std::shared_ptr<Etat> construireEtat(const std::optional<Patient>& patient);
    FormulairePatient(BaseDeDonnees& base, std::optional<Patient> patient, Fin fin, std::shared_ptr<Etat> etat);
    void enregistrer();
    // `echec`: why the write was refused; none once it is done.
    void finEcriture(std::optional<ErreurBase::Cause> echec);

    QPointer<BaseDeDonnees> base_;
    std::optional<Patient> patient_;
    std::shared_ptr<Etat> etat_;
    bool ecriture_ = false;
};

// Shows the form over the window of `contexte` (see FormulairePatient for `fin`). The callers do
// not use the answer: what is saved reaches every screen through the live queries.
void ouvrirFormulairePatient(QWidget* contexte, BaseDeDonnees& base, const std::optional<Patient>& patient = std::nullopt,
                             CadreFormulaireDialogue::Fin fin = {});
