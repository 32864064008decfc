/*
 * Converts a stored quote into the texts and choices a form edits, then back into the data to
 * save. etatInitialDevis creates the state, recevoirListes completes it once the lists are there,
 * the patient chooser functions change it in place, and devisAEnregistrer reads it without
 * altering it. Amounts and times stay as typed text in between and are parsed when needed.
 * Unreadable ones are saved as 0, and verifierPartiel is the only function here that reports a bad
 * amount, so its result has to be looked at before saving.
 */
#include "vues/devis/formulaire_devis_etat.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "services/format.h"
#include "vues/kit/montant.h"

#include <limits>

// --- Opening -----------------------------------------------------------------------------------

EtatFormulaireDevis etatInitialDevis(const std::optional<Devis>& devis, std::optional<qint64> patientImpose) {
    EtatFormulaireDevis etat;
    etat.devis = devis;
    etat.patientImpose = patientImpose;
    if (!devis) {
        // The source is not known yet; recevoirListes takes it from the patient's record.
        etat.patientChoisi = patientImpose;
        return etat;
    }
    const Devis& d = *devis;
    etat.texteMontant = eurosDepuisCentimes(d.montantDevis);
    // A zero cost or time opens as an empty field, and an empty field is saved as 0, so the value
    // survives the round trip. The quote amount, by contrast, is shown even when it is 0.
    etat.texteCout = d.coutElements == 0 ? QString() : eurosDepuisCentimes(d.coutElements);
    etat.texteTemps = d.tempsEstimeMin == 0 ? QString() : QString::number(d.tempsEstimeMin);
    // The status is worked out from the accepted and quoted amounts, not copied from a field of
    // the quote.
    etat.statut = statutDevis(d.montantAccepte, d.montantDevis);
    // The dereference relies on statutDevis giving `partiel` only when there is an accepted
    // amount.
    etat.textePartiel = etat.statut == StatutDevis::partiel ? eurosDepuisCentimes(*d.montantAccepte) : QString();
    etat.texteCommentaires = d.commentaires;
    etat.dateRdv = d.dateRdv;
    etat.dateAccord = d.dateAccord;
    etat.dateRdvCorrespondant = d.dateRdvCorrespondant;
    // Keeps the first occurrence of each act: A, B, A becomes A, B.
    for (const QString& libelle : decoderActes(d.actes))
        if (!etat.selectionActes.contains(libelle)) etat.selectionActes.append(libelle);
    etat.patientChoisi = d.patientId;
    etat.correspondantChoisi = d.correspondantId;
    return etat;
}

void recevoirListes(EtatFormulaireDevis& etat, QList<Patient> patients, QList<Correspondant> correspondants) {
    // The lists must be stored first, because patientDeListe searches etat.patients.
    etat.patients = std::move(patients);
    etat.correspondants = std::move(correspondants);
    if (etat.patientChoisi) {
        const std::optional<Patient> patient = patientDeListe(etat, etat.patientChoisi);
        etat.provenance = patient ? provenanceDepuisCode(patient->provenance) : std::nullopt;
    }
    etat.chargement = false;
}

// --- Amounts and status ------------------------------------------------------------------------

qint64 centimesOuZero(const QString& texte) { return parserMontantEnCentimes(texte).value_or(0); }

// The bounds are strict. For a quote of 10000 cents, 9999 passes, 10000 gives superieurOuEgal, and
// 0 or an unreadable text gives nonPositif. With an empty quote amount, any positive partial
// amount is superieurOuEgal.
ErreurPartiel verifierPartiel(const QString& texteMontant, const QString& textePartiel) {
    const qint64 montant = centimesOuZero(texteMontant);
    const std::optional<qint64> partiel = parserMontantEnCentimes(textePartiel);
    if (!partiel || *partiel < 1) return ErreurPartiel::nonPositif;
    return *partiel < montant ? ErreurPartiel::aucune : ErreurPartiel::superieurOuEgal;
}

QString messagePartiel(ErreurPartiel erreur, const QString& texteMontant, const AppLocalizations& l) {
    switch (erreur) {
    case ErreurPartiel::aucune:
        return {};
    case ErreurPartiel::nonPositif:
        return l.montantPartielPositif();
    case ErreurPartiel::superieurOuEgal:
        return l.montantPartielInferieur(formaterCentimesEntier(centimesOuZero(texteMontant)));
    }
    return {};
}

std::optional<qint64> montantAccepteSelonStatut(StatutDevis statut, const QString& texteMontant,
                                                const QString& textePartiel) {
    // For a quote of 50000 cents and a typed partial of 20000, the result is none when pending,
    // 50000 when accepted, 20000 when partial and 0 when declined. The partial text is ignored for
    // the other statuses, so a leftover value there does no harm.
    switch (statut) {
    case StatutDevis::enAttente:
        return std::nullopt;
    case StatutDevis::accepte:
        return centimesOuZero(texteMontant);
    case StatutDevis::partiel:
        return centimesOuZero(textePartiel);
    case StatutDevis::refuse:
        // Zero and none differ: none stands for a quote still pending.
        return 0;
    }
    return std::nullopt;
}

std::optional<QDateTime> dateAccordSelonStatut(StatutDevis statut, const std::optional<QDateTime>& dateAccord) {
    // Only the saved value is dropped; the state keeps its date, which is used again if the status
    // leaves pending before the save.
    if (statut == StatutDevis::enAttente) return std::nullopt;
    return dateAccord;
}

// The whole text must be a number: " 45 " gives 45, while "45 min" and "-5" give 0.
qint64 lireTempsEstime(const QString& texte) {
    bool ok = false;
    const qint64 minutes = rogner(texte).toLongLong(&ok, 10);
    // A negative time, or one past the 64-bit range, would corrupt every sum of minutes.
    if (!ok || minutes < 0) return 0;
    return minutes;
}

// --- Specialist and quote row ------------------------------------------------------------------

std::optional<QString> nomCorrespondantAEnregistrer(const EtatFormulaireDevis& etat) {
    // The mode is tested first, so a name left in the field after leaving that mode creates
    // nobody.
    if (!etat.modeNouveauCorrespondant) return std::nullopt;
    const QString nom = rogner(etat.texteNouveauCorrespondant);
    if (nom.isEmpty()) return std::nullopt;
    return nom;
}

TableDevisCompanion ligneDevisAEnregistrer(const EtatFormulaireDevis& etat, qint64 patientId,
                                           std::optional<qint64> correspondantId) {
    TableDevisCompanion ligne;
    // Both ids come in as parameters because a new patient or specialist has none until it has
    // been saved.
    ligne.patientId = patientId;
    ligne.dateRdv = etat.dateRdv;
    ligne.montantDevis = centimesOuZero(etat.texteMontant);
    ligne.coutElements = centimesOuZero(etat.texteCout);
    ligne.tempsEstimeMin = lireTempsEstime(etat.texteTemps);
    ligne.actes = encoderActes(etat.selectionActes);
    ligne.correspondantId = correspondantId;
    ligne.dateRdvCorrespondant = etat.dateRdvCorrespondant;
    ligne.dateAccord = dateAccordSelonStatut(etat.statut, etat.dateAccord);
    ligne.montantAccepte = montantAccepteSelonStatut(etat.statut, etat.texteMontant, etat.textePartiel);
    ligne.commentaires = rogner(etat.texteCommentaires);
    return ligne;
}

DevisAEnregistrer devisAEnregistrer(const EtatFormulaireDevis& etat) {
    DevisAEnregistrer saisie;
    // A fixed patient wins over the new-patient mode, so an edited quote cannot be moved to a new
    // patient.
    if (!etat.patientFige() && etat.modeNouveauPatient)
        saisie.nouveauPatient = DevisAEnregistrer::NouveauPatient{rogner(etat.texteNom), rogner(etat.textePrenom),
                                                                  etat.dateNaissance};
    else
        saisie.patientId = etat.patientChoisi.value_or(0);
    if (etat.provenance) saisie.provenance = nomDe(*etat.provenance);
    saisie.nouveauCorrespondant = nomCorrespondantAEnregistrer(etat);
    // In new-specialist mode the earlier choice is dropped, even when the typed name is blank; the
    // quote then has no specialist.
    const std::optional<qint64> correspondant =
        etat.modeNouveauCorrespondant ? std::nullopt : etat.correspondantChoisi;
    saisie.ligne = ligneDevisAEnregistrer(etat, saisie.patientId, correspondant);
    // Set only when editing.
    if (etat.devis) saisie.devisId = etat.devis->id;
    return saisie;
}

// --- Patient chooser ---------------------------------------------------------------------------


bool patientCorrespond(const Patient& patient, const QString& rechercheSansAccents) {
    // Matches the start of either name only: "du" finds Dupont but not Leduc. The search must
    // already have gone through sansAccents, since only the patient's names are converted here.
    return sansAccents(patient.nom).startsWith(rechercheSansAccents) ||
           sansAccents(patient.prenom).startsWith(rechercheSansAccents);
}

QList<Patient> suggestionsPatients(const QList<Patient>& patients, const QString& texteChamp, qsizetype limite) {
    QList<Patient> resultat;
    const QString q = sansAccents(rogner(texteChamp));
    // Every name starts with an empty text, so without this test a blank field would offer the
    // whole list up to the limit.
    if (q.isEmpty()) return resultat;
    for (const Patient& p : patients) {
        if (resultat.size() >= limite) break;
        if (patientCorrespond(p, q)) resultat.append(p);
    }
    return resultat;
}

bool aucunPatientTrouve(const EtatFormulaireDevis& etat) {
    // etat.recherche is used as it stands, since modifierRecherche has already trimmed it.
    if (etat.recherche.isEmpty() || etat.patientChoisi) return false;
    const QString q = sansAccents(etat.recherche);
    for (const Patient& p : etat.patients)
        if (patientCorrespond(p, q)) return false;
    return true;
}

std::optional<Patient> patientDeListe(const EtatFormulaireDevis& etat, std::optional<qint64> id) {
    if (!id) return std::nullopt;
    for (const Patient& p : etat.patients)
        if (p.id == *id) return p;
    return std::nullopt;
}

void modifierRecherche(EtatFormulaireDevis& etat, const QString& texteChamp) {
    etat.recherche = rogner(texteChamp);
    // Typing further text leaves the chosen patient in place; only an emptied field drops it.
    if (etat.recherche.isEmpty()) etat.patientChoisi.reset();
}

void choisirPatient(EtatFormulaireDevis& etat, const Patient& patient) {
    etat.patientChoisi = patient.id;
    etat.recherche.clear();
    etat.provenance = provenanceDepuisCode(patient.provenance);
}

void passerEnNouveauPatient(EtatFormulaireDevis& etat) {
    // The name fields are left alone, which lets creerPatientDepuisRecherche fill them before
    // calling this.
    etat.modeNouveauPatient = true;
    etat.patientChoisi.reset();
    etat.provenance.reset();
    etat.dateNaissance.reset();
    etat.recherche.clear();
}

void creerPatientDepuisRecherche(EtatFormulaireDevis& etat) {
    // The search must be copied before passerEnNouveauPatient, which clears it. A search for
    // "dupont" opens the sub-form with DUPONT as the last name.
    etat.texteNom = etat.recherche.toUpper();
    etat.textePrenom.clear();
    passerEnNouveauPatient(etat);
}

void revenirAuChoixPatient(EtatFormulaireDevis& etat) {
    // With the mode off, devisAEnregistrer ignores the typed names and birth date still held in
    // the state.
    etat.modeNouveauPatient = false;
    etat.patientChoisi.reset();
    etat.recherche.clear();
}
