// The working values of the quote form and the pure rules on them: the values it opens with, the
// status and the partial-amount check, the patient chooser's search and its steps, and the quote
// row that the save writes. No widget here: the form's controls show these values and hand every
// change back.
#pragma once

#include "donnees/base_de_donnees.h"
#include "donnees/compagnons.h"
#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "modeles/provenance.h"
#include "modeles/statuts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The check of a partial accepted amount against the quote amount.
enum class ErreurPartiel { aucune, nonPositif, superieurOuEgal };

struct EtatFormulaireDevis {
    // What the caller gave.
    std::optional<Devis> devis;          // the quote edited, none for a new quote
    std::optional<qint64> patientImpose;  // the patient a new quote is for

    QString texteMontant;
    QString texteCout;
    QString texteTemps;
    QString textePartiel;
    QString texteCommentaires;
    std::optional<QDateTime> dateRdv;
    std::optional<QDateTime> dateAccord;
    std::optional<QDateTime> dateRdvCorrespondant;
    QStringList selectionActes;  // no repetition, in insertion order
    StatutDevis statut = StatutDevis::enAttente;
    std::optional<Provenance> provenance;
    std::optional<qint64> patientChoisi;
    std::optional<qint64> correspondantChoisi;
    bool modeNouveauCorrespondant = false;
    QString texteNouveauCorrespondant;
    QList<Patient> patients;
    QList<Correspondant> correspondants;
    bool chargement = true;
    bool modeNouveauPatient = false;
    QString recherche;  // the search field's text, trimmed
    QString texteNom;
    QString textePrenom;
    std::optional<QDateTime> dateNaissance;

    bool edition() const { return devis.has_value(); }
    // The patient cannot be changed: a quote is edited, or the caller fixed it.
    bool patientFige() const { return devis.has_value() || patientImpose.has_value(); }
};

// --- Opening -----------------------------------------------------------------------------------

// The values the form opens with: empty for a new quote (with the fixed patient chosen), the
// stored quote's otherwise.
EtatFormulaireDevis etatInitialDevis(const std::optional<Devis>& devis, std::optional<qint64> patientImpose);

// Both lists have arrived: stores them, takes the chosen patient's stored source (none when the
// patient is not in the list or its text names no source) and ends the loading.
void recevoirListes(EtatFormulaireDevis& etat, QList<Patient> patients, QList<Correspondant> correspondants);

// --- Amounts and status ------------------------------------------------------------------------

// A typed amount in cents; 0 when empty or unreadable.
qint64 centimesOuZero(const QString& texte);

// The partial amount against the quote amount (an empty or unreadable quote amount counts as 0).
ErreurPartiel verifierPartiel(const QString& texteMontant, const QString& textePartiel);
// The message under the partial amount field; empty for `aucune`.
QString messagePartiel(ErreurPartiel erreur, const QString& texteMontant, const AppLocalizations& l);

// The accepted amount the status stands for: none while pending, the quote amount when accepted,
// the typed partial amount when partial, 0 when declined.
std::optional<qint64> montantAccepteSelonStatut(StatutDevis statut, const QString& texteMontant,
                                                const QString& textePartiel);
// The agreement date to keep: none while pending, else the date as it stands.
std::optional<QDateTime> dateAccordSelonStatut(StatutDevis statut, const std::optional<QDateTime>& dateAccord);

// The estimated time in whole minutes: the trimmed text read as a whole decimal number; 0 when
// empty, not a whole number, negative or too large.
qint64 lireTempsEstime(const QString& texte);

// --- Specialist and quote row ------------------------------------------------------------------

// The name of a specialist to create or reuse: in new-specialist mode, the typed name trimmed, when
// it is not empty.
std::optional<QString> nomCorrespondantAEnregistrer(const EtatFormulaireDevis& etat);

// The quote row the save writes, for the patient and the specialist that its earlier steps gave.
TableDevisCompanion ligneDevisAEnregistrer(const EtatFormulaireDevis& etat, qint64 patientId,
                                           std::optional<qint64> correspondantId);

// What the save writes, as the form stands: the patient typed as new, or the fixed or chosen one
// with the provenance shown; the specialist typed as new, or the chosen one; the quote row.
DevisAEnregistrer devisAEnregistrer(const EtatFormulaireDevis& etat);

// --- Patient chooser ---------------------------------------------------------------------------

inline constexpr qsizetype kMaxSuggestionsPatients = 50;


// True when the accent-free lower-case last name or first name starts with `rechercheSansAccents`.
bool patientCorrespond(const Patient& patient, const QString& rechercheSansAccents);

// The patients offered for the search field's text, in list order, at most `limite`; none for a
// blank text.
QList<Patient> suggestionsPatients(const QList<Patient>& patients, const QString& texteChamp,
                                   qsizetype limite = kMaxSuggestionsPatients);

// The search holds a text, no patient is chosen, and no patient matches it.
bool aucunPatientTrouve(const EtatFormulaireDevis& etat);

// The patient of the loaded list with that id; none when it is not there.
std::optional<Patient> patientDeListe(const EtatFormulaireDevis& etat, std::optional<qint64> id);

// The user changed the search field: the search becomes its text trimmed; emptying it drops the
// chosen patient.
void modifierRecherche(EtatFormulaireDevis& etat, const QString& texteChamp);
// A suggestion was chosen: that patient, its stored source, an empty search.
void choisirPatient(EtatFormulaireDevis& etat, const Patient& patient);
// "New patient": the sub-form, no patient, no source, no birth date, an empty search.
void passerEnNouveauPatient(EtatFormulaireDevis& etat);
// "Create this patient": the same, with the search in upper case as the last name and no first name.
void creerPatientDepuisRecherche(EtatFormulaireDevis& etat);
// Back from the sub-form to the chooser, empty and without patient; the typed names stay.
void revenirAuChoixPatient(EtatFormulaireDevis& etat);
