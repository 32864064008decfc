// The message catalogue of one language: one member per key, returning the text of the
// catalogue's language with the values inserted.
#pragma once

#include "l10n/cles.h"

#include <QString>
#include <initializer_list>

namespace l10n {
// Turns typed calls into finished texts of one language. A caller takes a catalogue, by code or
// for the active language, calls the member of a message and receives a QString of its own. Values
// come in as arguments; the private composer() takes a key, the values as a list of texts, and one
// count. An object's state is a language code and a pointer to a table it does not own, which is
// why the table's type is only named here. Picking among variants, formatting amounts and dates,
// and joining fragments stay with the caller, as no parameter covers them.
class TableTextes;
}

// A catalogue is a small immutable value (its language code and a pointer to that language's
// texts, which live for the whole process): copy it freely, read it from any thread.
// Values are inserted exactly as given, in one pass: a value that itself holds "%1" or "{x}" is
// never substituted again. Whole numbers and counts are written as plain decimal digits, with a
// leading "-" when negative and no grouping.
class AppLocalizations {
public:
    // The catalogue of `code`'s language ("en", "es", "fr", "it", "pt"; a region such as "fr-CA"
    // is ignored). Any other code gives the English catalogue.
    explicit AppLocalizations(const QString& code = QStringLiteral("en"));

    // The catalogue of the active language (see l10n/langue.h to follow its changes).
    static AppLocalizations actif();

    // The language code of this catalogue, one of the five.
    const QString& localeName() const { return localeName_; }

    // Window, side bar, settings, help, backup and restore, update check, shared controls
    QString titreApplication() const;
    // Without parameters, the result depends on nothing but the catalogue it is called on. After a
    // change of language a screen has to take a new catalogue and call again: neither a catalogue
    // already held nor the strings it returned will follow.
    QString tousLesPatients() const;
    // Where a note ties two members to the same text, a rewording has to reach both in each
    // language, or the note stops being true and two screens name one thing differently.
    QString sectionDevis() const;  // same text as devis()
    QString tousLesDevis() const;
    QString devisARelancer() const;
    QString sectionSuiviPatients() const;
    QString titreNouveaux() const;
    QString titreAnniversaires() const;
    QString titreFichesIncompletes() const;
    QString titreRelanceAdresses() const;
    QString titrePaiements() const;
    QString sectionPilotage() const;
    QString titreAnalyse() const;
    QString titrePilotage() const;
    QString sectionStatistiques() const;
    QString recapTitre() const;
    QString tableauBord() const;
    QString rentabilite() const;
    QString titreComptabilite() const;
    QString titreFrais() const;
    QString sectionReglages() const;
    QString titreGestionActes() const;
    QString titreReglages() const;  // same text as sectionReglages()
    QString titreAide() const;
    QString rappelSauvegardeTitre() const;
    QString rappelSauvegardeCorps() const;
    QString rappelSauvegardeNePlusAfficher() const;
    QString fermerSansSauvegarder() const;
    QString sauvegarderEtFermer() const;
    QString langue() const;
    QString langueSysteme() const;
    QString sectionSauvegarde() const;
    QString sauvegarder() const;
    QString restaurer() const;
    QString reglageRappelSauvegarde() const;
    QString majSection() const;
    // The version is text, not a number, so "1.10" stays "1.10" and does not collapse to 1.1. A
    // prefix such as "v" put in by the caller would show too.
    QString majVersionActuelle(const QString& numeroVersion) const;
    QString majVerifier() const;
    QString majAJour() const;
    QString majDisponible(const QString& numeroVersion) const;
    QString majTelecharger() const;
    QString majErreur() const;
    QString sauvegardeConseil() const;
    QString restaurerAvertissement() const;
    QString continuer() const;
    QString sauvegardeReussie() const;
    QString sauvegardeEchec() const;
    QString restaurationReussie() const;
    QString restaurationEchec() const;
    QString aideIntro() const;
    // From here to aideSauvegardeCorps() the help goes by pairs, a Titre and a Corps. Nothing in
    // this class lists the pairs, so a new section appears once a caller asks for both of its
    // members.
    QString aideObjectifsTitre() const;
    QString aideObjectifsCorps() const;
    QString aidePriseEnMainTitre() const;
    QString aidePriseEnMainCorps() const;
    QString aidePatientTitre() const;
    QString aidePatientCorps() const;
    QString aideDevisTitre() const;
    QString aideDevisCorps() const;
    QString aideStatutsTitre() const;
    QString aideStatutsCorps() const;
    QString aideSectionsTitre() const;
    QString aideSectionsCorps() const;
    QString aideConseilsTitre() const;
    QString aideConseilsCorps() const;
    QString aideSauvegardeTitre() const;
    QString aideSauvegardeCorps() const;
    QString choisirDate() const;
    QString dateSaisieInvalide() const;
    QString effacer() const;
    // The provenance labels change with the language, so they suit display and not storage or
    // comparison: a label saved in French would no longer match after a switch to Spanish. Keep a
    // language-free value in the data and map it to a label when showing it.
    QString provenance() const;
    QString provenanceNonRenseignee() const;
    QString provenanceDoctolib() const;
    QString provenanceRecommandation() const;
    QString provenanceCorrespondant() const;
    QString provenanceInternet() const;
    QString provenanceSiteWeb() const;
    QString provenanceAutre() const;
    // The waiting and partial states of a quote share their words with those of a payment. A
    // rewording that suits quotes alone would therefore break the match with paiementEnAttente()
    // or paiementPartiel().
    QString statutEnAttente() const;  // same text as paiementEnAttente()
    QString statutAccepte() const;
    QString statutPartiel() const;  // same text as paiementPartiel()
    QString statutRefuse() const;
    QString confirmerSuppression() const;
    QString annuler() const;
    QString supprimer() const;
    QString enregistrer() const;
    QString abandonnerSaisieTitre() const;
    QString abandonnerSaisieMsg() const;
    QString continuerSaisie() const;
    QString abandonnerSaisie() const;
    QString devis() const;
    QString colMois() const;
    QString dateNaissance() const;
    QString colDateRdv() const;
    QString colMontantDevis() const;
    QString colCoutElements() const;
    QString colDateAccord() const;
    QString colMontantAccepte() const;
    QString graphVide() const;
    QString exporter() const;
    QString importer() const;
    QString catCA() const;
    QString kpiNbDevis() const;  // same text as colNbDevis()
    QString kpiMontantPropose() const;
    QString kpiMontantAccepte() const;  // same text as colMontantAccepte()
    QString kpiTauxAcceptation() const;  // same text as catTaux()
    QString kpiTauxTransfo() const;
    QString kpiDelaiMoyen() const;
    QString periodeApres() const;
    QString periodeAvant() const;

    // Patient list and record, patient and quote forms, quote lists, acts, payments, follow-up lists
    QString patients() const;
    QString nouveauPatient() const;
    QString nouveauDevis() const;
    QString donnees() const;
    QString importerPatients() const;
    QString rechercher() const;
    QString classerParDate() const;
    QString colPatient() const;  // same text as importSectionPatient()
    QString enteteDate() const;
    QString enteteMontant() const;
    QString enteteTemps() const;
    QString actes() const;
    QString statut() const;
    QString commentaires() const;
    // Takes the number itself, not a formatted text: 1200 comes out as "1200", without a
    // separator, whatever grouping the amounts on the same screen use.
    QString nbDevisPatient(qint64 n) const;  // same text as nbResultats()
    QString sansDate() const;
    QString aucunResultat() const;
    QString aucunPatient() const;
    QString etatVidePatientsMessage() const;
    QString importExplication() const;
    QString modifier() const;
    QString supprimerDevisMsg() const;
    // The full name is one value, already joined by the caller, so the order of first name and
    // surname is settled before the call and is the same in the five languages.
    QString supprimerPatientMsg(const QString& nomComplet) const;
    QString deplacerDevisTitre() const;
    // Source first, target second. Both are plain strings, so swapped names still compile and the
    // question would announce the move in the wrong direction.
    QString deplacerDevisConfirmer(const QString& patientSource, const QString& patientCible) const;
    // Takes the patient the quote leaves, while deplacerDevisFait() takes the one who receives it.
    // The compiler cannot tell these names apart, so check which one is passed when touching the
    // move.
    QString deplacerDevisDernier(const QString& patientSource) const;
    QString deplacerGarderFiche() const;
    QString deplacerSupprimerFiche() const;
    QString deplacer() const;
    QString deplacerDevisFait(const QString& patientCible) const;
    QString informations() const;
    QString aucunDevisPatient() const;
    QString modifierPatient() const;
    QString champNom() const;  // same text as colNom()
    QString champPrenom() const;  // same text as colPrenom()
    QString champRequis() const;
    QString modifierDevis() const;
    QString selectionnerPatient() const;
    // Shows the search as passed, spaces included. If the caller trims or otherwise changes the
    // input before looking it up, pass the form that was really searched, so the message matches
    // the result.
    QString aucunPatientTrouve(const QString& recherche) const;
    QString creerCePatient() const;
    QString blocRendezVous() const;
    QString dateRdv() const;
    QString montantDevis() const;
    QString coutElements() const;
    QString aideCoutElements() const;
    QString tempsEstime() const;
    QString aucunActe() const;
    QString blocStatut() const;
    QString statutAccepteTotal() const;
    QString statutAcceptePartiel() const;
    QString montantAccepte() const;
    QString dateAccord() const;
    QString montantPartielPositif() const;
    // The limit arrives as text, after the comparison has been made elsewhere on numbers. Format
    // the same figure that was compared: with a limit of 1499.60, showing "1500" would let a user
    // type 1499.80 and be refused against a limit that seems to allow it.
    QString montantPartielInferieur(const QString& montant) const;
    QString paiementGerer() const;
    QString patientAdresse() const;
    QString patientAdresseExplication() const;
    QString champCorrespondant() const;  // same text as relanceColCorrespondant()
    QString choisirCorrespondant() const;
    QString nouveauCorrespondant() const;
    QString nomDuCorrespondant() const;
    QString retourCorrespondants() const;
    QString dateRdvCorrespondant() const;
    QString exporterCsv() const;
    QString exporterExcel() const;
    QString reinitialiser() const;
    QString tousStatuts() const;
    QString montantMin() const;
    QString montantMax() const;
    QString nbResultats(qint64 n) const;
    QString choisirActes() const;
    QString rechercherActe() const;
    QString ajouterActeTexte(const QString& texte) const;
    QString valider() const;
    QString ajouterUnActe() const;
    QString acteExiste() const;
    QString renommageActeEchec() const;
    // A count parameter accepts a double by silent conversion, which cuts the fraction. Pass a
    // true whole number here, such as the size of a list.
    QString acteUtilise(qint64 n) const;
    QString paiementResteDuTotal() const;
    QString paiementSansDevis() const;
    QString paiementAccepte() const;
    QString paiementResteDu() const;
    QString paiementProchaineEcheance() const;
    QString paiementPaye() const;
    QString paiementEnRetard() const;
    QString paiementPartiel() const;
    QString paiementEnAttente() const;
    QString paiementAucun() const;
    QString paiementAjouterEcheance() const;
    QString paiementEcheance() const;
    // The payment and expense forms share this text, so wording that speaks of payments alone
    // would part it from fraisMontant().
    QString paiementMontant() const;  // same text as fraisMontant()
    QString paiementDatePrevue() const;
    QString paiementPayeLe() const;
    QString paiementSansDate() const;
    QString paiementMarquerRegle() const;
    QString paiementMarquerNonRegle() const;
    QString colNouveaux() const;
    QString colCaPropose() const;
    QString colCaAccepte() const;
    // The date is already written when it gets here, so the order of day and month and any month
    // name are the caller's choice. Format it for the language that localeName() gives, or the
    // sentence mixes two conventions.
    QString neLe(const QString& date) const;
    // Expects completed years as a whole number. An age computed as 41.9 and passed as a double
    // becomes 41, cut and not rounded, which happens to suit an age but not the percentages
    // further down.
    QString ageAns(qint64 n) const;
    QString fichesIncompletesCriteres() const;
    QString fichesCritereSansDdn() const;
    QString fichesCritereSansProv() const;
    QString dateRdvAberranteCritere() const;
    QString fichesIncompletesAucunCritere() const;
    QString dateNaissanceManquante() const;
    QString provenanceManquante() const;
    // Carries the date of one appointment, unlike dateRdvAberranteCritere(), which has no
    // parameter and so cannot point at a particular record.
    QString dateRdvAberrante(const QString& date) const;
    QString validerDate() const;
    QString dateAberranteGarderTitre() const;
    QString dateAberranteGarderMsg(const QString& date) const;
    QString garder() const;
    QString dateAberranteGardee() const;
    QString relanceAucun() const;
    QString relanceColCorrespondant() const;
    QString relanceColRdvCorrespondant() const;
    QString relanceColProchainRdv() const;

    // Import and export
    QString importMappageTitre() const;
    QString importMappageIntro() const;
    QString importVotreTableau() const;
    QString importSectionPatient() const;
    QString importSectionDevis() const;
    QString importAssocieA() const;
    QString importColonneNon() const;
    QString importAstuceNomPrenom() const;
    QString importNomRequis() const;
    QString colNom() const;
    QString colPrenom() const;
    QString colTempsEstime() const;
    QString colActes() const;  // same text as actes()
    QString colStatut() const;  // same text as statut()
    QString colCommentaires() const;  // same text as commentaires()
    QString importVerifTitre() const;
    QString importVerifIntro() const;
    QString importVerifTotal(qint64 n) const;
    QString importAnnulerImport() const;
    QString importValiderImport() const;
    QString importDoublonTitre() const;
    QString importDoublonMessage(const QString& nomComplet) const;
    QString importDoublonAppliquerTous() const;
    QString importDoublonNePasAjouter() const;
    QString importDoublonAjouterDouble() const;
    // Patients first, quotes second; both are qint64, so a swap compiles and reports 3 patients
    // and 12 quotes as 12 and 3. One call of composer() carries a single compte, so two counts in
    // a sentence cannot both go through that parameter.
    QString importResume(qint64 nbPatients, qint64 nbDevis) const;
    // Skipped duplicates have a message of their own, with their own count, so a caller can add it
    // or leave it out without touching the summary from importResume().
    QString importDoublonsIgnores(qint64 n) const;
    QString importEchec() const;
    QString importFichierVide() const;
    QString exportReussi() const;
    QString exportEchec() const;

    // Objective steering screen
    QString objectifAnnee(qint64 annee) const;
    QString afficherAnalyses() const;
    QString objectifAnnuel() const;
    // The aide texts explain a figure in words, apart from the code that computes it. When a
    // calculation changes, its explanation has to be checked in the five languages, since nothing
    // ties the two together.
    QString aideObjectifAnnuel() const;
    QString realiseAnnee() const;
    QString aideRealiseAnnee() const;
    QString devisAConvertir() const;
    QString devisAConvertirAide() const;
    QString resteAFaire() const;
    QString aideResteAFaire() const;
    QString objectifAtteint() const;
    QString aideAvancementMontant() const;
    QString avancementAnnee() const;
    QString avancementAnneeAide() const;
    QString legendeProgression() const;
    QString analyseReste() const;
    QString resteMoyenneMois() const;
    QString aideResteMoyenneMois() const;
    QString rythmeRealise() const;
    QString aideRythmeRealise() const;
    QString resteActeRentable() const;
    QString resteActeMoins() const;
    QString previsionnel() const;
    QString caPotentiel() const;
    QString aideCaPotentiel() const;
    QString caAttendu() const;
    QString caAttenduAide() const;
    QString caAnnuelAttendu(const QString& date) const;
    QString caAnnuelAttenduAide() const;
    QString projectionAnnee() const;
    QString projectionAnneeAide() const;
    QString pctAttendu() const;
    QString aidePctAttendu() const;
    QString ecartProjection() const;
    QString aideEcartProjection() const;
    QString anomaliesHorizon(qint64 n) const;
    QString analyseMarge() const;
    QString margeNetteAnnee() const;
    QString aideMargeNette() const;
    QString tauxMargeAnnee() const;
    QString aideTauxMargeAnnee() const;
    QString tauxMargeAnDernier() const;
    QString aideTauxMargeAnDernier() const;
    QString objectifMarge() const;
    QString objectifMargeAide() const;
    QString avancementMarge() const;
    QString aideAvancementMarge() const;
    QString rentaMoyenne() const;
    QString aideRentaMoyenne() const;
    QString objAnalyseTitre() const;
    QString objAnalyseSansDonnees() const;
    // A number at the end of a name marks a separate member, and no parameter selects one, so the
    // choice is the caller's. Base it on something stable, such as the data shown; a random pick
    // at each repaint would make the text change under the reader's eyes.
    QString objVerdictViserHaut1() const;
    QString objVerdictViserHaut2() const;
    QString objVerdictViserHaut3() const;
    QString objTempsTresRealiste1() const;
    QString objTempsTresRealiste2() const;
    QString objTempsTresRealiste3() const;
    QString objVerdictRealiste1() const;
    QString objVerdictRealiste2() const;
    QString objVerdictRealiste3() const;
    QString objVerdictAmbitieux1() const;
    QString objVerdictAmbitieux2() const;
    QString objVerdictAmbitieux3() const;
    // This group is uneven: one fixed text numbered 2 and one text that takes an action. Code that
    // goes through variants cannot count on three members here, nor on one signature.
    QString objVerdictExigeant2() const;
    // The action is a fragment placed inside the sentence; the objAction members return such
    // texts. Take the fragment and the sentence from the same catalogue, or a French action may
    // land in an English sentence.
    QString objVerdictExigeantDyn(const QString& action) const;
    QString objVerdictTresAmbitieux1() const;
    QString objVerdictAudacieux(const QString& action) const;
    QString objTempsIrrealiste1() const;
    QString objTempsIrrealiste2() const;
    QString objObjectifImpossible1() const;
    QString objObjectifImpossible2() const;
    QString objActionTemps() const;
    QString objActionRenta() const;
    QString objActionTaux() const;
    // Amount first, then year, the reverse of the objComparaison members, where each year comes
    // before its amount. Both are strings, so copying the order from there compiles and puts the
    // year where the revenue belongs.
    QString objAlerteRecord(const QString& meilleurCa, const QString& meilleureAnnee) const;
    // Low end first, then high end. As both are texts, they cannot be put in order here; sort the
    // numbers before formatting them.
    QString objSuggestionHausse(const QString& bas, const QString& haut) const;
    // Same three values as objProjectionAvance(), so the caller decides between them from the sign
    // of the gap. The gap is inserted as written: for a projection of 185 000 against a target of
    // 200 000, "15 000" and "-15 000" give different sentences, and the choice of member already
    // tells the direction.
    QString objProjectionRetard(const QString& annee, const QString& projection, const QString& ecart) const;
    QString objProjectionAvance(const QString& annee, const QString& projection, const QString& ecart) const;
    // The values go base year, base revenue, new year, target, then the change in whole percent.
    // From 180 000 to 200 000 the change is 20 000 / 180 000 = 11.1 %, so pct is 11. The three
    // rising and three falling variants share this signature, which lets a caller keep them in one
    // table of member pointers.
    QString objComparaisonHausse(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const;
    QString objComparaisonHausse2(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const;
    QString objComparaisonHausse3(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const;
    // The change is measured on the base year: from 200 000 down to 180 000 it is 10 %, not the 11
    // % found by dividing by 180 000. A negative pct would keep its minus sign in the text, so
    // settle the sign with the wording in view.
    QString objComparaisonBaisse(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const;
    QString objComparaisonBaisse2(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const;
    QString objComparaisonBaisse3(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const;
    QString objRefAnneeEnCours() const;
    QString objDiagIntro(const QString& anneeBase, const QString& annee) const;
    // Points are the difference of two rates, not a relative change: from 55 to 60 is 5 points,
    // though it is a rise of 9 %. Round the rates first and subtract afterwards; 54.6 and 59.4
    // show as 55 and 59, where a difference rounded on its own would say 5 instead of 4.
    QString objDiagTauxHausse(qint64 tauxAvant, qint64 tauxApres, qint64 points) const;
    QString objDiagTauxStable(qint64 taux) const;
    QString objDiagTauxBaisse(qint64 tauxAvant, qint64 tauxApres, qint64 points) const;
    // Unlike the rates above, the change here is relative: from 200 to 230 an hour, pct is 30 /
    // 200 = 15. A starting value of zero has no such percentage, so the caller must rule it out
    // before dividing.
    QString objDiagRentaHausse(const QString& rentaAvant, const QString& rentaApres, qint64 pct) const;
    QString objDiagRentaStable(const QString& renta) const;
    QString objDiagRentaBaisse(const QString& rentaAvant, const QString& rentaApres, qint64 pct) const;
    // Hours are texts so that a value such as 6.5 keeps its fraction, while pct is whole and loses
    // anything after the point. Round pct before the call: 12.8 passed as a double is written as
    // 12.
    QString objDiagTempsHausse(const QString& heuresAvant, const QString& heuresApres, qint64 pct) const;
    QString objDiagTempsStable(const QString& heures) const;
    QString objDiagTempsBaisse(const QString& heuresAvant, const QString& heuresApres, qint64 pct) const;

    // Steering comments
    QString comObjAvance1(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjAvance2(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjAvance3(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjRythme1(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjRythme2(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjRythme3(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjRetard1(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjRetard2(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjRetard3(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjExigeant1(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjExigeant2(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjExigeant3(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjHorsDatteinte1(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjHorsDatteinte2(qint64 pctObjectif, qint64 pctAnnee) const;
    QString comObjHorsDatteinte3(qint64 pctObjectif, qint64 pctAnnee) const;
    // Same shape as the comObj members with the margin share in first place, but there are four
    // groups here against five: none is called HorsDatteinte. A caller that maps one scale of
    // levels to both sets has to choose what the last level shows for the margin.
    QString comMargeAvance1(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeAvance2(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeAvance3(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeRythme1(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeRythme2(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeRythme3(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeRetard1(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeRetard2(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeRetard3(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeExigeant1(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeExigeant2(qint64 pctMarge, qint64 pctAnnee) const;
    QString comMargeExigeant3(qint64 pctMarge, qint64 pctAnnee) const;
    QString comPrevDepasse1(const QString& projection, const QString& ecart) const;
    QString comPrevDepasse2(const QString& projection, const QString& ecart) const;
    // The gap is the sole value here, while the first two variants take the projection and then
    // the gap. Passing the projection by habit compiles and states it as the gap.
    QString comPrevDepasse3(const QString& ecart) const;
    QString comPrevNiveau1(const QString& projection) const;
    // Takes no value, whereas its two neighbours take the projection. The three therefore cannot
    // sit in one table of member pointers, and a caller needs a branch for each form.
    QString comPrevNiveau2() const;
    QString comPrevNiveau3(const QString& projection) const;
    QString comPrevSous1(const QString& projection, const QString& ecart) const;
    QString comPrevSous2(const QString& projection, const QString& ecart) const;
    QString comPrevSous3(const QString& ecart) const;
    // From here to the end of the comPrev members the signature is uniform again, projection then
    // gap, for the Exigeant and HorsDatteinte groups alike.
    QString comPrevExigeant1(const QString& projection, const QString& ecart) const;
    QString comPrevExigeant2(const QString& projection, const QString& ecart) const;
    QString comPrevExigeant3(const QString& projection, const QString& ecart) const;
    QString comPrevHorsDatteinte1(const QString& projection, const QString& ecart) const;
    QString comPrevHorsDatteinte2(const QString& projection, const QString& ecart) const;
    QString comPrevHorsDatteinte3(const QString& projection, const QString& ecart) const;
    // Achieved pace first, needed pace second, through the whole comReste set. Both are formatted
    // texts and cannot be compared here, so the level is chosen on the numbers beforehand. Write
    // them in the same unit and with the same rounding: paces of 14 960 and 15 040, both shown as
    // "15 000", would sit oddly in a text that says one is below the other.
    QString comResteOk1(const QString& rythme, const QString& besoin) const;
    QString comResteOk2(const QString& rythme, const QString& besoin) const;
    QString comResteOk3(const QString& rythme, const QString& besoin) const;
    QString comResteProche1(const QString& rythme, const QString& besoin) const;
    QString comResteProche2(const QString& rythme, const QString& besoin) const;
    QString comResteProche3(const QString& rythme, const QString& besoin) const;
    QString comResteSous1(const QString& rythme, const QString& besoin) const;
    QString comResteSous2(const QString& rythme, const QString& besoin) const;
    QString comResteSous3(const QString& rythme, const QString& besoin) const;
    QString comResteLoin1(const QString& rythme, const QString& besoin) const;
    QString comResteLoin2(const QString& rythme, const QString& besoin) const;
    QString comResteLoin3(const QString& rythme, const QString& besoin) const;
    QString comResteExigeant1(const QString& rythme, const QString& besoin) const;
    QString comResteExigeant2(const QString& rythme, const QString& besoin) const;
    QString comResteExigeant3(const QString& rythme, const QString& besoin) const;
    QString comResteHorsDatteinte1(const QString& rythme, const QString& besoin) const;
    QString comResteHorsDatteinte2(const QString& rythme, const QString& besoin) const;
    QString comResteHorsDatteinte3(const QString& rythme, const QString& besoin) const;

    // Steering levers
    QString objLeviers() const;
    QString objLeviers2() const;
    QString objLeviers3() const;
    // The rate is a whole number between texts: year, rate, profitability, hours. The mixed types
    // let the compiler catch a rate out of place, but not an exchange of the last two.
    QString objSimulationBase(const QString& anneeBase, qint64 taux, const QString& renta, const QString& heures) const;
    QString objSimulationBase2(const QString& anneeBase, qint64 taux, const QString& renta, const QString& heures) const;
    QString objSimulationBase3(const QString& anneeBase, qint64 taux, const QString& renta, const QString& heures) const;
    QString objTauxInsuffisantSansTemps(const QString& objectif) const;
    QString objTempsNonRenseigne() const;
    QString objOptionTitre1a(const QString& objectif) const;
    QString objOptionTitre1b(const QString& objectif) const;
    // The months are names already written by the caller, so they must be in this catalogue's
    // language. One year serves both ends, which limits the text to a span inside a single year,
    // such as September to December 2025.
    QString objOptionTitreRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const;
    QString objOptionsTitre2a(const QString& objectif) const;
    QString objOptionsTitre2b(const QString& objectif) const;
    QString objOptionsTitreRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const;
    QString objComboTitre(const QString& objectif) const;
    QString objComboTitre2(const QString& objectif) const;
    QString objComboTitre3(const QString& objectif) const;
    // Same four values in the same order as objOptionTitreRestant(), as in the other Restant
    // titles of this group. The titles without Restant take the objective alone, so moving from
    // one form to the other means supplying the period as well.
    QString objComboTitreRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const;
    QString objComboTitrePossible(const QString& objectif) const;
    QString objComboTitrePossibleRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const;
    QString objComboTitreEffort1(const QString& objectif) const;
    QString objComboTitreEffort2(const QString& objectif) const;
    QString objComboTitreEffort3(const QString& objectif) const;
    QString objComboTitreEffortRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const;
    QString objComboTitreSansTemps(const QString& objectif) const;
    QString objComboTitreSansTemps2(const QString& objectif) const;
    QString objComboTitreSansTemps3(const QString& objectif) const;
    QString objComboTitreSansTempsRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const;
    // Start, target, then the difference in points: 55, 60, 5. The difference is not worked out
    // from the first two, so a target capped by the caller needs its points computed again after
    // the cap.
    QString objComboTaux(qint64 taux, qint64 tauxCible, qint64 points) const;
    // This member and objComboTauxMaxAtteint() both take one rate, so nothing but the caller's
    // test separates them.
    QString objComboTauxMax(qint64 taux) const;
    QString objComboTauxMaxAtteint(qint64 taux) const;
    QString objComboRenta(const QString& renta, const QString& rentaCible, qint64 pct) const;
    // Added hours are whole, hours per day are text, because the daily figure is often below one:
    // 120 hours spread over 240 days make 0.5 a day, which a whole number would turn into 0.
    QString objComboTemps(qint64 heuresAjoutees, const QString& heuresParJour) const;
    QString objComboTempsRestant(qint64 heuresAjoutees, const QString& heuresParJour) const;
    QString objComboTempsSoutenu() const;
    QString objComboTempsFaible() const;
    // Has the same single value as objComboTempsImpossible(). The limit between the two lies in
    // the caller's code, so a change of limit there needs no change here unless the texts quote
    // it.
    QString objComboTempsHorsDePortee(const QString& heuresParJour) const;
    QString objComboTempsImpossible(const QString& heuresParJour) const;
    QString objApportLevier(const QString& apport) const;
    // The total is a text like its two parts and is not added up here. Make sure the three agree
    // after rounding: 80.4 and 20.4 show as 80 and 20, while their sum, 100.8, would show as 101.
    QString objDecompoTotal(const QString& auRythme, const QString& leviers, const QString& total) const;

    // Dashboard, profitability, recap and expenses
    QString periodeTout() const;
    QString periodeAnnee() const;
    QString periodeMois() const;
    QString periodePerso() const;
    QString graphSynthese() const;
    QString graphParMois() const;
    QString graphParStatut() const;
    QString graphParMontant() const;
    QString graphTauxTranche() const;
    QString graphParActe() const;
    QString graphParProvenance() const;
    QString graphSyntheseNote(const QString& annee) const;
    QString graphSyntheseRentaMasquee() const;
    QString graphSyntheseAnneesIgnorees(qint64 n) const;
    QString legPropose() const;
    QString legAccepte() const;  // same text as statutAccepte()
    QString provenanceLegendeNb() const;
    QString provenanceLegendeCa() const;
    QString provenanceStatTous() const;
    QString rentaAfficherTableaux() const;
    // Match the rentaCase labels with the titreRenta titles by their texts and not by their names:
    // rentaCaseTempsActe(), for one, has no title of the same ending.
    QString rentaCaseAnalyseMois() const;
    QString rentaCaseMontant() const;
    QString rentaCaseActe() const;
    QString rentaCaseAge() const;
    QString rentaCaseTempsActe() const;
    QString rentaCaseMois() const;
    QString titreRentaMoisTop() const;
    QString titreRentaTranche() const;
    QString titreRentaActe() const;
    QString titreRentaAge() const;
    QString titreRentaChrono() const;
    QString titreRentaMois() const;
    QString colNbDevis() const;
    QString colHeures() const;
    QString colMarge() const;
    QString rentaNote() const;
    // The bands are bare labels, with no age passed in. An age of exactly 30, 50 or 70 touches two
    // names, so the side it falls on is decided by the code that sorts the quotes, and that code
    // must put a patient without a usable age under ageInconnu().
    QString trancheAgeMoins30() const;
    QString trancheAge3050() const;
    QString trancheAge5070() const;
    QString trancheAgePlus70() const;
    QString ageInconnu() const;
    // Start first, end second, both as written dates. Their order is not checked by type, so a
    // reversed period would be printed as it comes.
    QString rentaPeriodeDu(const QString& debut, const QString& fin) const;
    QString colCumul() const;
    QString aideColCumul() const;
    QString colMoyenneAn() const;
    QString aideColMoyenneMois() const;
    QString rentaTipCumulHaut() const;
    QString rentaTipCumulBas() const;
    QString rentaTipMoyenneHaut() const;
    QString rentaTipMoyenneBas() const;
    QString rentaMoisSansActivite() const;
    QString rentaPasAssezAnnees() const;
    QString rentaMoisAstuce() const;
    QString rentaMoisNote() const;
    QString rentaMoisNote2() const;
    QString tipPlusEleve() const;
    QString tipPlusBas() const;
    QString tipToutesAnnees() const;
    QString tipPourAnnee(qint64 annee) const;
    QString tipDansTableau() const;
    // Builds a sentence from three other texts: a column, an extreme and a scope. The short tip
    // members above return pieces of this kind; get the pieces from the same catalogue as the
    // sentence.
    QString tipExtreme(const QString& colonne, const QString& extreme, const QString& portee) const;
    // Has no scope, unlike the forms on either side of it. A caller that switches between the
    // three has to drop the last value here.
    QString tipExtremeAnnuel(const QString& colonne, const QString& extreme) const;
    QString tipExtremeMensuel(const QString& colonne, const QString& extreme, const QString& portee) const;
    QString colDevis() const;  // same text as colNbDevis()
    QString colEmis() const;
    QString colFacture() const;
    QString colAttente() const;
    QString colPourcentage() const;
    QString colPctAttente() const;
    QString colMargeNette() const;
    QString rentaHeure() const;
    QString aideColDevis() const;
    QString aideColEmis() const;
    QString aideColFacture() const;
    QString aideColAttente() const;
    QString aideColPourcentage() const;
    QString aideColPctAttente() const;
    QString aideColMargeNette() const;
    QString aideColRentaHeure() const;
    QString totalGeneral() const;
    // The year is a number, as in tipPourAnnee(), so it comes out as plain digits. The label holds
    // no amount; that has to be shown beside it.
    QString totalAnnee(qint64 annee) const;
    QString recapLegendeColonne() const;
    QString recapLegendeAsterisque() const;
    QString recapLegendeMois() const;
    QString fraisCopierMoisPrecedent() const;
    QString fraisRienACopier() const;
    QString fraisFixes() const;
    QString fraisVariables() const;
    QString fraisDivers() const;
    QString fraisSousTotal() const;
    QString fraisAucun() const;
    QString fraisAjouterLigne() const;
    QString fraisTotalMois() const;
    QString fraisLigne() const;
    QString fraisLibelle() const;
    QString fraisMontant() const;

    // Advice
    QString analyse1Mois() const;
    QString analyse3Mois() const;
    QString analyse12Mois() const;
    QString analysePeriode(const QString& debut, const QString& fin) const;
    QString analyseConfidentialite() const;
    QString analyseVide() const;
    QString catTendances() const;
    QString evolSerieLegende() const;
    QString trendPasAssez() const;
    QString catTaux() const;
    QString catDelai() const;
    QString catRenta() const;  // same text as rentabilite()
    QString catActes() const;
    QString catSuivi() const;
    QString conseilCaPeriode(const QString& montant) const;
    QString conseilCaPrevuExplication() const;
    // The rate is text here, unlike the whole rates of the objDiag members, so "62.5" keeps its
    // decimal. Look at the catalogue text before adding a percent sign to the value, or it may
    // appear twice.
    QString conseilTauxNiveau(const QString& taux) const;
    QString conseilTauxBon() const;
    QString conseilTauxFaible() const;
    QString conseilDelaiMoyen(const QString& jours) const;
    QString conseilDelaiLong(const QString& jours) const;
    QString conseilMargeNette(const QString& montant) const;
    QString conseilMargeExplication() const;
    // The act's name is inserted as given and not translated, so it stays in the language it was
    // entered in even when the sentence around it changes.
    QString conseilActeRentable(const QString& acte, const QString& montant) const;
    QString conseilActeChrono(const QString& acte) const;
    // The count is text here, so its grouping is the caller's: "1 200" stays as it is, while
    // acteUtilise() would write 1200 as "1200". Decide on one form if both appear together.
    QString conseilActeFrequent(const QString& acte, const QString& nombre) const;
    // When chemin names screens, build it from this catalogue's own titles, so the path the user
    // reads matches the labels on display.
    QString conseilRelances(const QString& nombre, const QString& chemin) const;
    QString conseilFiches(const QString& nombre, const QString& chemin) const;
    // Five strings in a row: earlier label, its value, current label, its value, then the change.
    // The compiler accepts them in any order, so a shift by one place shows up on screen and
    // nowhere else.
    QString constatComparaison(const QString& libellePrecedent, const QString& valeurPrecedente, const QString& libelleActuel, const QString& valeurActuelle, const QString& variation) const;
    // Takes the length of the window in months, so one key serves several lengths. Its result and
    // that of constatFenetreActuelle() are texts that can serve as the two labels of
    // constatComparaison().
    QString constatFenetrePrecedente(qint64 mois) const;
    QString constatFenetreActuelle(qint64 mois) const;
    QString constatMoyennePeriodes(qint64 n) const;
    QString evolMeilleur(qint64 n) const;
    QString evolPire(qint64 n) const;
    // The rank is text because ordinals are written differently from one language to the next,
    // "2nd" in English and "2e" in French. Write it for this catalogue's language; the number of
    // periods stays a plain count.
    QString evolRang(const QString& rang, qint64 n) const;
    QString evolStablePeriodes() const;
    QString evolContinueAmel() const;
    QString evolAmelAccelere() const;
    QString evolAmelRalentit() const;
    QString evolContinueDegr() const;
    QString evolDegrAccelere() const;
    QString evolDegrRalentit() const;
    QString evolRemontee(qint64 n) const;
    QString evolRemontee2(qint64 n) const;
    QString evolRemontee3(qint64 n) const;
    // Takes no count, while its variants 2 and 3 do, so a caller cannot rotate the three through
    // one call form.
    QString evolRepliRecent() const;
    QString evolRepliRecent2(qint64 n) const;
    QString evolRepliRecent3(qint64 n) const;
    QString evolAccordeon() const;
    QString evolAccordeon2() const;
    QString evolAccordeon3() const;
    // The number of wordings varies by group: three for Excellent and Bon, two for Stable,
    // Vigilance and Preoccupant. A choice made with an index modulo 3 would ask for a third member
    // that the last three groups lack.
    QString qualifExcellent1() const;
    QString qualifExcellent2() const;
    QString qualifExcellent3() const;
    QString qualifBon1() const;
    QString qualifBon2() const;
    QString qualifBon3() const;
    QString qualifStable1() const;
    QString qualifStable2() const;
    QString qualifVigilance1() const;
    QString qualifVigilance2() const;
    QString qualifPreoccupant1() const;
    QString qualifPreoccupant2() const;
    QString posteDeCA() const;
    QString posteDeTaux() const;
    QString posteDeRenta() const;
    QString posteDeDelai() const;
    // Some reasons stand alone and others need a number of periods. Whichever is used, the result
    // is a finished fragment to hand to evolVerdictPhrase().
    QString raisonForte() const;
    QString raisonMeilleur(qint64 n) const;
    QString raisonAmelContinue() const;
    QString raisonAuDessus(qint64 n) const;
    QString raisonPire(qint64 n) const;
    QString raisonDegrContinue() const;
    QString raisonRecul(qint64 n) const;
    QString raisonAccordeon() const;
    // Joins finished fragments, for example qualifBon1(), posteDeTaux() and raisonMeilleur(4). The
    // inner calls run first and their results go in as plain values, so the 4 is already written
    // when the sentence is composed.
    QString evolVerdictPhrase(const QString& qualif, const QString& poste, const QString& raison) const;
    // Serves when there is no reason to give. An empty reason passed to evolVerdictPhrase() would
    // be inserted as nothing and leave the words around it hanging.
    QString evolVerdictPhraseSimple(const QString& qualif, const QString& poste) const;
    // The figures are all texts, the number of quotes included, so the caller formats the four.
    // Proposed total comes before the waiting total, and a swap of the two would compile.
    QString syntheseActivite(const QString& nbDevis, const QString& totalPropose, const QString& totalAttente, const QString& taux) const;
    QString syntheseTendanceExcellente() const;
    QString syntheseTendancePositive() const;
    QString syntheseTendanceStable() const;
    // Alone among the syntheseTendance members in taking a count, so a caller that picks the trend
    // from a table must treat this one apart.
    QString syntheseTendanceRepli(qint64 n) const;
    QString syntheseTendancePreoccupante() const;
    QString syntheseTendanceInsuffisant() const;
    QString syntheseCaPrevu(const QString& montant) const;
    QString detailLead1() const;
    QString detailLead2() const;
    QString detailLead3() const;
    // The items are already joined into one string, separators and final "and" included, so the
    // caller has to join them in the catalogue's language. Skip the sentence when the list is
    // empty, since an empty string would leave a gap.
    QString detailAmel1(const QString& postes) const;
    QString detailAmel2(const QString& postes) const;
    QString detailAmel3(const QString& postes) const;
    QString detailDegr1(const QString& postes) const;
    QString detailDegr2(const QString& postes) const;
    QString detailDegr3(const QString& postes) const;
    QString detailStable1(const QString& postes) const;
    QString detailStable2(const QString& postes) const;
    QString detailStable3(const QString& postes) const;
    QString actePointVirgule() const;
    QString annulationDeplacementImpossible(const QString& nom) const;
    QString montantNegatif() const;
    // The line number is written as passed. If the reader of the file counts from 0, add 1 before
    // the call, so that the message agrees with what a text editor shows.
    QString importGuillemetNonFerme(qint64 ligne) const;
    // The cause of a practice file that start-up cannot open.
    QString erreurBaseNonReconnue() const;
    // These causes carry no path and no system message. The code that opens the file turns its own
    // error into one of these members and shows any detail apart.
    QString erreurBaseEndommagee() const;
    QString erreurBaseInaccessible() const;
    QString erreurBaseIllisible() const;
    // What the error page says of a file that was there and is gone, or was changed by another program.
    QString erreurBaseDisparue() const;
    QString erreurBaseModifiee() const;
    // What the error page says of a disk that failed (removed, unreadable) or is full.
    QString erreurBaseDisque() const;
    QString erreurBaseDisquePlein() const;
    // At start, a practice opened before at this path is not there; the button that starts an empty one.
    QString erreurBaseIntrouvable() const;
    QString nouveauCabinetVide() const;
    // Under the error page's Try again, when a try fails again for the same cause.
    QString reessaiToujoursOccupe() const;
    QString reessaiToujoursAbsent() const;
    QString reessaiToujoursImpossible() const;
    // A refused write, by its cause (the last when the cause tells nothing the user can act on).
    QString echecEcritureDisquePlein() const;
    // One member per cause, with no error code as parameter, so the mapping lives in the caller. A
    // new cause needs a branch there as well as a text here.
    QString echecEcritureDisque() const;
    QString echecEcritureInterdite() const;
    QString echecEcritureOccupe() const;
    QString echecEcritureDisparu() const;
    QString echecEcritureModifie() const;
    QString echecEcritureEndommage() const;
    // A write to a record deleted meanwhile (elsewhere, by another program).
    QString echecEcritureFicheDisparue() const;
    QString echecEcriture() const;
    // The second question of a restore whose file holds no payments: n payments would go.
    QString restaurerPaiementsSupprimes(qint64 n) const;
    // The same when the file holds no expense line and the practice has n of them.
    QString restaurerFraisSupprimes(qint64 n) const;
    // When both would go: the two counts as restaurerNbPaiements and restaurerNbFrais write them.
    QString restaurerPaiementsEtFraisSupprimes(const QString& paiements, const QString& frais) const;
    // Writes one count with its noun, so each number in the joint question comes from a call with
    // its own n. For 3 payments and 1 expense line, the results for 3 and for 1 are passed to
    // restaurerPaiementsEtFraisSupprimes() in that order.
    QString restaurerNbPaiements(qint64 n) const;
    QString restaurerNbFrais(qint64 n) const;
    // Shown in place of a screen's figures when their computation failed.
    QString calculEchec() const;
    QString lectureEchouee() const;
    QString reessayerLecture() const;
    // The error page's button that opens the file again once another program has let it go.
    QString reessayerOuverture() const;
    // Names a screen reader says for controls that show no text: the month arrows, a row's menu
    // button, the field of the act being renamed.
    QString moisPrecedent() const;
    // These names are heard and not seen, so one left in the old language after a switch goes
    // unnoticed on screen. Set them again wherever the visible texts are refreshed.
    QString moisSuivant() const;
    QString plusDActions() const;
    QString nomActe() const;

private:
    // The values are texts, so whole numbers have to be converted before they enter the list. The
    // list holds positions and no names: the order in which a member passes its values has to
    // agree with the text in the five languages. The count travels apart as a number and defaults
    // to 0, as the list defaults to empty, so a plain text needs its key alone. The list's
    // elements last no longer than the call expression, so the list must not be kept.
    QString composer(l10n::Cle cle, std::initializer_list<QString> valeurs = {}, qint64 compte = 0) const;

    // Holds the language in use and not the code asked for: "fr-CA" gives "fr", and an unsupported
    // "de" gives "en". localeName() returns a reference to this member, so copy the result when
    // the catalogue is a temporary, as in actif().localeName(), because the reference ends with
    // it.
    QString localeName_;
    // Not owned: copying a catalogue copies the address, and destroying one must not free the
    // table. It has to stay paired with localeName_, or the code would announce one language while
    // the texts come in another.
    const l10n::TableTextes* textes_;
};

// The catalogue of `code`'s language; English for a code that is none of the five.
AppLocalizations lookupAppLocalizations(const QString& code);
