// The quote form: the modal dialog in which a treatment quote is created or edited. It works in
// one of three modes, fixed by what the caller passes: a new quote whose patient is chosen (or
// typed as new) in the form, a new quote for a fixed patient, or the edit of a stored quote.
//
// It reads the patients and the specialists once when it opens; its save writes the patient, the
// specialist when one is typed, and the quote in one command (one transaction), then closes.
// Every screen learns of the change through its live queries; callers need not use the result.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/cadre_formulaire_dialogue.h"
#include "vues/kit/champs.h"
#include "vues/devis/formulaire_devis_etat.h"

#include <QDate>
#include <functional>
#include <optional>

class BlocFormulaire;
class ChampActes;
class ChampLecture;
class ChampListe;
class ChampMultiligne;
class ChoixPatient;
class QPushButton;

struct ParametresFormulaireDevis {
    // The quote to edit; none for a new quote.
    std::optional<Devis> devis = std::nullopt;
    // The patient a new quote is for; none to let the user choose.
    std::optional<qint64> patientImpose = std::nullopt;
};

// The instalments dialog of a quote, opened by the form's payments block (shown only while modeV2
// is on, for an edited quote whose stored accepted amount is above 0). It receives the quote as it
// was when the form opened and the chosen patient of the loaded list (none when not there). Until
// one is set the block's button does nothing.
using OuverturePaiementsDevis = std::function<void(QWidget* contexte, BaseDeDonnees& base, const Devis& devis,
                                                   const std::optional<Patient>& patient)>;
void definirOuverturePaiementsDevis(OuverturePaiementsDevis ouverture);

class FormulaireDevis : public CadreFormulaireDialogue {
    Q_OBJECT
public:
    FormulaireDevis(BaseDeDonnees& base, ParametresFormulaireDevis parametres, Fin fin);
    ~FormulaireDevis() override;

    const EtatFormulaireDevis& etat() const { return etat_; }
    bool edition() const { return etat_.edition(); }
    bool enregistrementEnCours() const { return enregistrementEnCours_; }
    // The birth-date picker of a new patient opens 18 years before this day (today by default).
    void definirAujourdhui(const QDate& jour);

    // The save action: checks every field, then writes everything at once and closes with true.
    void enregistrer();

    // Controls, for the callers' tests.
    ChoixPatient* choixPatient() const { return choixPatient_; }
    ChampProvenance* champProvenance() const { return champProvenance_; }
    ChampDate* champDateRdv() const { return champDateRdv_; }
    ChampTexte* champMontant() const { return champMontant_; }
    ChampTexte* champCout() const { return champCout_; }
    ChampTexte* champTemps() const { return champTemps_; }
    ChampActes* champActes() const { return champActes_; }
    ChampListe* champStatut() const { return champStatut_; }
    ChampLecture* champMontantAccepte() const { return champMontantAccepte_; }
    ChampTexte* champPartiel() const { return champPartiel_; }
    ChampDate* champDateAccord() const { return champDateAccord_; }
    BlocFormulaire* blocPaiements() const { return blocPaiements_; }
    QPushButton* boutonPaiements() const { return boutonPaiements_; }
    ChampListe* champCorrespondant() const { return champCorrespondant_; }
    QPushButton* boutonNouveauCorrespondant() const { return boutonNouveauCorrespondant_; }
    QPushButton* boutonRetourCorrespondants() const { return boutonRetourCorrespondants_; }
    ChampTexte* champNomCorrespondant() const { return champNomCorrespondant_; }
    ChampDate* champDateRdvCorrespondant() const { return champDateRdvCorrespondant_; }
    ChampMultiligne* champCommentaires() const { return champCommentaires_; }
    QPushButton* boutonEnregistrer() const;
    // The act picker opened from the acts field (what a click on it does).
    void choisirActes();

    // While the lists load (or when they cannot be read) Escape and a click outside still dismiss it.
    void surEchap() override;
    void surClicExterieur() override;

protected:
    bool focusNextPrevChild(bool suivant) override;

private:
    void construire();
    // Tab follows what shows: the fields, then Cancel and Save.
    void ordonnerTabulation();
    void chargerListes();
    void terminerChargement(const QList<Patient>& patients, const QList<Correspondant>& specialistes);
    // The fields show etat_ again (the stored quote read when the form opened).
    void remplirChamps();
    // The keyboard to the first field typed in (never a drop-down).
    void focaliserPremierTexte();
    void actualiser();
    void choisirStatut(StatutDevis statut);
    void remplirCorrespondants();
    void finEchec(ErreurBase::Cause cause);

    BaseDeDonnees& base_;
    EtatFormulaireDevis etat_;
    CleFormulaire cle_;
    bool enregistrementEnCours_ = false;

    ChoixPatient* choixPatient_ = nullptr;
    ChampProvenance* champProvenance_ = nullptr;
    ChampDate* champDateRdv_ = nullptr;
    ChampTexte* champMontant_ = nullptr;
    ChampTexte* champCout_ = nullptr;
    ChampTexte* champTemps_ = nullptr;
    ChampActes* champActes_ = nullptr;
    ChampListe* champStatut_ = nullptr;
    ChampLecture* champMontantAccepte_ = nullptr;
    ChampTexte* champPartiel_ = nullptr;
    ChampDate* champDateAccord_ = nullptr;
    BlocFormulaire* blocPaiements_ = nullptr;
    QPushButton* boutonPaiements_ = nullptr;
    QWidget* modeListeCorrespondant_ = nullptr;
    QWidget* modeNouveauCorrespondant_ = nullptr;
    ChampListe* champCorrespondant_ = nullptr;
    QPushButton* boutonNouveauCorrespondant_ = nullptr;
    QPushButton* boutonRetourCorrespondants_ = nullptr;
    ChampTexte* champNomCorrespondant_ = nullptr;
    ChampDate* champDateRdvCorrespondant_ = nullptr;
    ChampMultiligne* champCommentaires_ = nullptr;
};

// Shows the quote form over the window of `contexte`. `fin` receives true after a save, false for
// the cancel button or the close icon, none when the dialog is dismissed by a click outside.
FormulaireDevis* ouvrirFormulaireDevis(QWidget* contexte, BaseDeDonnees& base, ParametresFormulaireDevis parametres = {},
                                       CadreFormulaireDialogue::Fin fin = {});
