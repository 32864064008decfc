/*
 * Turns message keys into finished interface texts for one language. The constructor settles the
 * language and its text table; after that a named method either hands an l10n::Cle, with values
 * where needed, to composer(), or returns another method's text so that both places show the same
 * words. composer() fetches the raw text of the key and l10n::composerTexte combines it with the
 * values. Values travel by position, so the argument order in a method is a contract with the text
 * of its key in each language. Results are plain strings: text already handed out does not follow
 * a later change of language.
 */
#include "l10n/catalogue.h"

#include "l10n/langue.h"
#include "l10n/textes.h"

// A code that langueSupportee does not recognise falls back to "en", so construction needs no
// error path but the "en" table must exist. localeName_ holds what langueSupportee returned, which
// need not be spelled like the code passed in. The initialiser of textes_ reads localeName_, and
// members are initialised in the order the class declares them, so localeName_ must stay declared
// before textes_. Only the address of the table is kept: the object does not own it, and the table
// must outlive it and its copies.
AppLocalizations::AppLocalizations(const QString& code)
    : localeName_(l10n::langueSupportee(code).value_or(QStringLiteral("en"))),
      textes_(&l10n::tableTextes(localeName_)) {}

// Builds a new object by value on each call, running the language lookup again. Nothing in these
// methods moves an existing object to another table, so changing language means taking a new
// object from here and asking it for the texts again.
AppLocalizations lookupAppLocalizations(const QString& code) { return AppLocalizations(code); }

// The single road from key to text for the methods that name a key. valeurs fills the text in list
// order; compte is a number passed beside the values, so composerTexte can look at the quantity
// itself and not at its printed digits. nbResultats(3), for example, arrives here as the list
// {"3"} with compte 3.
QString AppLocalizations::composer(l10n::Cle cle, std::initializer_list<QString> valeurs, qint64 compte) const {
    // The list is handed over as a pointer and a length, and its strings live only until the
    // calling expression ends: composerTexte must build its result from them and keep no pointer.
    // size() is unsigned while Qt counts in the signed qsizetype, hence the explicit conversion.
    // With an empty list the length is 0 and the pointer must not be read.
    return l10n::composerTexte(textes_->texte(cle), valeurs.begin(), qsizetype(valeurs.size()), compte);
}

// Texts without values pass the key alone. Here and below, a method that calls composer() names
// the key spelled like itself; a line copied with the old key left in still compiles and simply
// shows the wrong words, so check both names when adding one.
QString AppLocalizations::titreApplication() const { return composer(l10n::Cle::titreApplication); }
QString AppLocalizations::tousLesPatients() const { return composer(l10n::Cle::tousLesPatients); }
// Borrows devis() instead of having a key: a new wording for devis() changes this section title
// too. To let the two differ, this method needs a key of its own in the tables.
QString AppLocalizations::sectionDevis() const { return devis(); }
QString AppLocalizations::tousLesDevis() const { return composer(l10n::Cle::tousLesDevis); }
QString AppLocalizations::devisARelancer() const { return composer(l10n::Cle::devisARelancer); }
QString AppLocalizations::sectionSuiviPatients() const { return composer(l10n::Cle::sectionSuiviPatients); }
QString AppLocalizations::titreNouveaux() const { return composer(l10n::Cle::titreNouveaux); }
QString AppLocalizations::titreAnniversaires() const { return composer(l10n::Cle::titreAnniversaires); }
QString AppLocalizations::titreFichesIncompletes() const { return composer(l10n::Cle::titreFichesIncompletes); }
QString AppLocalizations::titreRelanceAdresses() const { return composer(l10n::Cle::titreRelanceAdresses); }
QString AppLocalizations::titrePaiements() const { return composer(l10n::Cle::titrePaiements); }
QString AppLocalizations::sectionPilotage() const { return composer(l10n::Cle::sectionPilotage); }
QString AppLocalizations::titreAnalyse() const { return composer(l10n::Cle::titreAnalyse); }
QString AppLocalizations::titrePilotage() const { return composer(l10n::Cle::titrePilotage); }
QString AppLocalizations::sectionStatistiques() const { return composer(l10n::Cle::sectionStatistiques); }
QString AppLocalizations::recapTitre() const { return composer(l10n::Cle::recapTitre); }
QString AppLocalizations::tableauBord() const { return composer(l10n::Cle::tableauBord); }
QString AppLocalizations::rentabilite() const { return composer(l10n::Cle::rentabilite); }
QString AppLocalizations::titreComptabilite() const { return composer(l10n::Cle::titreComptabilite); }
QString AppLocalizations::titreFrais() const { return composer(l10n::Cle::titreFrais); }
QString AppLocalizations::sectionReglages() const { return composer(l10n::Cle::sectionReglages); }
QString AppLocalizations::titreGestionActes() const { return composer(l10n::Cle::titreGestionActes); }
// Same text as the section heading, by delegation. The lookup happens once, inside
// sectionReglages(), and there is no key for this method to look for in the tables.
QString AppLocalizations::titreReglages() const { return sectionReglages(); }
QString AppLocalizations::titreAide() const { return composer(l10n::Cle::titreAide); }
QString AppLocalizations::rappelSauvegardeTitre() const { return composer(l10n::Cle::rappelSauvegardeTitre); }
QString AppLocalizations::rappelSauvegardeCorps() const { return composer(l10n::Cle::rappelSauvegardeCorps); }
QString AppLocalizations::rappelSauvegardeNePlusAfficher() const {
    return composer(l10n::Cle::rappelSauvegardeNePlusAfficher);
}
QString AppLocalizations::fermerSansSauvegarder() const { return composer(l10n::Cle::fermerSansSauvegarder); }
QString AppLocalizations::sauvegarderEtFermer() const { return composer(l10n::Cle::sauvegarderEtFermer); }
QString AppLocalizations::langue() const { return composer(l10n::Cle::langue); }
QString AppLocalizations::langueSysteme() const { return composer(l10n::Cle::langueSysteme); }
QString AppLocalizations::sectionSauvegarde() const { return composer(l10n::Cle::sectionSauvegarde); }
QString AppLocalizations::sauvegarder() const { return composer(l10n::Cle::sauvegarder); }
QString AppLocalizations::restaurer() const { return composer(l10n::Cle::restaurer); }
QString AppLocalizations::reglageRappelSauvegarde() const { return composer(l10n::Cle::reglageRappelSauvegarde); }
QString AppLocalizations::majSection() const { return composer(l10n::Cle::majSection); }
// The list braces stay even for a single value, because composer() takes a list. The version
// arrives as finished text and is neither parsed nor reformatted here, so a prefix or suffix in
// the argument reaches the sentence as it is.
QString AppLocalizations::majVersionActuelle(const QString& numeroVersion) const {
    return composer(l10n::Cle::majVersionActuelle, {numeroVersion});
}
QString AppLocalizations::majVerifier() const { return composer(l10n::Cle::majVerifier); }
QString AppLocalizations::majAJour() const { return composer(l10n::Cle::majAJour); }
// Takes the same type as majVersionActuelle, so the compiler cannot notice the installed version
// being passed where the available one is meant. The caller must keep the two apart.
QString AppLocalizations::majDisponible(const QString& numeroVersion) const {
    return composer(l10n::Cle::majDisponible, {numeroVersion});
}
QString AppLocalizations::majTelecharger() const { return composer(l10n::Cle::majTelecharger); }
QString AppLocalizations::majErreur() const { return composer(l10n::Cle::majErreur); }
QString AppLocalizations::sauvegardeConseil() const { return composer(l10n::Cle::sauvegardeConseil); }
QString AppLocalizations::restaurerAvertissement() const { return composer(l10n::Cle::restaurerAvertissement); }
QString AppLocalizations::continuer() const { return composer(l10n::Cle::continuer); }
QString AppLocalizations::sauvegardeReussie() const { return composer(l10n::Cle::sauvegardeReussie); }
QString AppLocalizations::sauvegardeEchec() const { return composer(l10n::Cle::sauvegardeEchec); }
QString AppLocalizations::restaurationReussie() const { return composer(l10n::Cle::restaurationReussie); }
QString AppLocalizations::restaurationEchec() const { return composer(l10n::Cle::restaurationEchec); }
QString AppLocalizations::aideIntro() const { return composer(l10n::Cle::aideIntro); }
// The help topics from here to aideSauvegardeCorps come as a Titre and a Corps under separate
// keys, so a screen can style them apart. Nothing ties the two halves together but their names: a
// new topic needs both methods and both keys.
QString AppLocalizations::aideObjectifsTitre() const { return composer(l10n::Cle::aideObjectifsTitre); }
QString AppLocalizations::aideObjectifsCorps() const { return composer(l10n::Cle::aideObjectifsCorps); }
QString AppLocalizations::aidePriseEnMainTitre() const { return composer(l10n::Cle::aidePriseEnMainTitre); }
QString AppLocalizations::aidePriseEnMainCorps() const { return composer(l10n::Cle::aidePriseEnMainCorps); }
QString AppLocalizations::aidePatientTitre() const { return composer(l10n::Cle::aidePatientTitre); }
QString AppLocalizations::aidePatientCorps() const { return composer(l10n::Cle::aidePatientCorps); }
QString AppLocalizations::aideDevisTitre() const { return composer(l10n::Cle::aideDevisTitre); }
QString AppLocalizations::aideDevisCorps() const { return composer(l10n::Cle::aideDevisCorps); }
QString AppLocalizations::aideStatutsTitre() const { return composer(l10n::Cle::aideStatutsTitre); }
QString AppLocalizations::aideStatutsCorps() const { return composer(l10n::Cle::aideStatutsCorps); }
QString AppLocalizations::aideSectionsTitre() const { return composer(l10n::Cle::aideSectionsTitre); }
QString AppLocalizations::aideSectionsCorps() const { return composer(l10n::Cle::aideSectionsCorps); }
QString AppLocalizations::aideConseilsTitre() const { return composer(l10n::Cle::aideConseilsTitre); }
QString AppLocalizations::aideConseilsCorps() const { return composer(l10n::Cle::aideConseilsCorps); }
QString AppLocalizations::aideSauvegardeTitre() const { return composer(l10n::Cle::aideSauvegardeTitre); }
QString AppLocalizations::aideSauvegardeCorps() const { return composer(l10n::Cle::aideSauvegardeCorps); }
QString AppLocalizations::choisirDate() const { return composer(l10n::Cle::choisirDate); }
QString AppLocalizations::dateSaisieInvalide() const { return composer(l10n::Cle::dateSaisieInvalide); }
QString AppLocalizations::effacer() const { return composer(l10n::Cle::effacer); }
QString AppLocalizations::provenance() const { return composer(l10n::Cle::provenance); }
QString AppLocalizations::provenanceNonRenseignee() const { return composer(l10n::Cle::provenanceNonRenseignee); }
// The provenance labels depend on the language table in use, so the returned string is for
// display. Storing it or comparing it with stored data would stop matching once the language
// changes.
QString AppLocalizations::provenanceDoctolib() const { return composer(l10n::Cle::provenanceDoctolib); }
QString AppLocalizations::provenanceRecommandation() const { return composer(l10n::Cle::provenanceRecommandation); }
QString AppLocalizations::provenanceCorrespondant() const { return composer(l10n::Cle::provenanceCorrespondant); }
QString AppLocalizations::provenanceInternet() const { return composer(l10n::Cle::provenanceInternet); }
QString AppLocalizations::provenanceSiteWeb() const { return composer(l10n::Cle::provenanceSiteWeb); }
QString AppLocalizations::provenanceAutre() const { return composer(l10n::Cle::provenanceAutre); }
// Shares its words with the payment state of the same name: rewording paiementEnAttente() changes
// quotes and payments together.
QString AppLocalizations::statutEnAttente() const { return paiementEnAttente(); }
// Owns its key, and legAccepte() returns it as well, so a longer wording here also lengthens that
// chart legend.
QString AppLocalizations::statutAccepte() const { return composer(l10n::Cle::statutAccepte); }
// Follows paiementPartiel(), while statutAccepte() and statutRefuse() have keys of their own. The
// four statuses are therefore not all found under statut names in the tables.
QString AppLocalizations::statutPartiel() const { return paiementPartiel(); }
QString AppLocalizations::statutRefuse() const { return composer(l10n::Cle::statutRefuse); }
QString AppLocalizations::confirmerSuppression() const { return composer(l10n::Cle::confirmerSuppression); }
QString AppLocalizations::annuler() const { return composer(l10n::Cle::annuler); }
QString AppLocalizations::supprimer() const { return composer(l10n::Cle::supprimer); }
QString AppLocalizations::enregistrer() const { return composer(l10n::Cle::enregistrer); }
QString AppLocalizations::abandonnerSaisieTitre() const { return composer(l10n::Cle::abandonnerSaisieTitre); }
QString AppLocalizations::abandonnerSaisieMsg() const { return composer(l10n::Cle::abandonnerSaisieMsg); }
QString AppLocalizations::continuerSaisie() const { return composer(l10n::Cle::continuerSaisie); }
QString AppLocalizations::abandonnerSaisie() const { return composer(l10n::Cle::abandonnerSaisie); }
// The source of sectionDevis(). It must go on calling composer() itself: pointing it back at
// sectionDevis() would make the two call each other without end.
QString AppLocalizations::devis() const { return composer(l10n::Cle::devis); }
QString AppLocalizations::colMois() const { return composer(l10n::Cle::colMois); }
QString AppLocalizations::dateNaissance() const { return composer(l10n::Cle::dateNaissance); }
QString AppLocalizations::colDateRdv() const { return composer(l10n::Cle::colDateRdv); }
QString AppLocalizations::colMontantDevis() const { return composer(l10n::Cle::colMontantDevis); }
QString AppLocalizations::colCoutElements() const { return composer(l10n::Cle::colCoutElements); }
QString AppLocalizations::colDateAccord() const { return composer(l10n::Cle::colDateAccord); }
QString AppLocalizations::colMontantAccepte() const { return composer(l10n::Cle::colMontantAccepte); }
QString AppLocalizations::graphVide() const { return composer(l10n::Cle::graphVide); }
QString AppLocalizations::exporter() const { return composer(l10n::Cle::exporter); }
QString AppLocalizations::importer() const { return composer(l10n::Cle::importer); }
QString AppLocalizations::catCA() const { return composer(l10n::Cle::catCA); }
// One of three indicator labels here that reuse a label defined elsewhere, so that an indicator
// and the matching column or category read alike. The words are edited under colNbDevis, which
// colDevis() shows too.
QString AppLocalizations::kpiNbDevis() const { return colNbDevis(); }
QString AppLocalizations::kpiMontantPropose() const { return composer(l10n::Cle::kpiMontantPropose); }
// Shows the column heading colMontantAccepte(), not the similarly named montantAccepte(), which
// has a key of its own. Changing the latter leaves this indicator as it was.
QString AppLocalizations::kpiMontantAccepte() const { return colMontantAccepte(); }
// Its words come from catTaux(), the category name used by the analysis. The neighbour
// kpiTauxTransfo() has its own key, so the two rates can be worded independently.
QString AppLocalizations::kpiTauxAcceptation() const { return catTaux(); }
QString AppLocalizations::kpiTauxTransfo() const { return composer(l10n::Cle::kpiTauxTransfo); }
QString AppLocalizations::kpiDelaiMoyen() const { return composer(l10n::Cle::kpiDelaiMoyen); }
QString AppLocalizations::periodeApres() const { return composer(l10n::Cle::periodeApres); }
QString AppLocalizations::periodeAvant() const { return composer(l10n::Cle::periodeAvant); }
QString AppLocalizations::patients() const { return composer(l10n::Cle::patients); }
QString AppLocalizations::nouveauPatient() const { return composer(l10n::Cle::nouveauPatient); }
QString AppLocalizations::nouveauDevis() const { return composer(l10n::Cle::nouveauDevis); }
QString AppLocalizations::donnees() const { return composer(l10n::Cle::donnees); }
QString AppLocalizations::importerPatients() const { return composer(l10n::Cle::importerPatients); }
QString AppLocalizations::rechercher() const { return composer(l10n::Cle::rechercher); }
QString AppLocalizations::classerParDate() const { return composer(l10n::Cle::classerParDate); }
// Takes the heading of the import section for the column, so the import screen and the tables name
// it alike. Rewording importSectionPatient() must therefore still leave something short enough for
// a column heading.
QString AppLocalizations::colPatient() const { return importSectionPatient(); }
QString AppLocalizations::enteteDate() const { return composer(l10n::Cle::enteteDate); }
QString AppLocalizations::enteteMontant() const { return composer(l10n::Cle::enteteMontant); }
QString AppLocalizations::enteteTemps() const { return composer(l10n::Cle::enteteTemps); }
QString AppLocalizations::actes() const { return composer(l10n::Cle::actes); }
QString AppLocalizations::statut() const { return composer(l10n::Cle::statut); }
QString AppLocalizations::commentaires() const { return composer(l10n::Cle::commentaires); }
// Forwards n unchanged to nbResultats(), so it inherits the handling of the count as well as the
// words. The text is the general one for results: if it ever has to name quotes in particular, it
// needs its own key, with n passed both as digits and as count.
QString AppLocalizations::nbDevisPatient(qint64 n) const { return nbResultats(n); }
QString AppLocalizations::sansDate() const { return composer(l10n::Cle::sansDate); }
QString AppLocalizations::aucunResultat() const { return composer(l10n::Cle::aucunResultat); }
QString AppLocalizations::aucunPatient() const { return composer(l10n::Cle::aucunPatient); }
QString AppLocalizations::etatVidePatientsMessage() const { return composer(l10n::Cle::etatVidePatientsMessage); }
QString AppLocalizations::importExplication() const { return composer(l10n::Cle::importExplication); }
QString AppLocalizations::modifier() const { return composer(l10n::Cle::modifier); }
QString AppLocalizations::supprimerDevisMsg() const { return composer(l10n::Cle::supprimerDevisMsg); }
// The name is placed as received. An empty name is still one value, so the list has length 1 and
// the sentence is built around an empty string; a caller that may lack a name has to supply a
// substitute first.
QString AppLocalizations::supprimerPatientMsg(const QString& nomComplet) const {
    return composer(l10n::Cle::supprimerPatientMsg, {nomComplet});
}
QString AppLocalizations::deplacerDevisTitre() const { return composer(l10n::Cle::deplacerDevisTitre); }
// Source first, target second. Both are strings, so swapping them compiles and asks the user to
// confirm the move in the wrong direction. With A as source and B as target the list is {A, B}.
QString AppLocalizations::deplacerDevisConfirmer(const QString& patientSource, const QString& patientCible) const {
    return composer(l10n::Cle::deplacerDevisConfirmer, {patientSource, patientCible});
}
// Takes the source patient alone, unlike the confirmation above, which needs both. Passing the
// target here would compile and name the wrong person in a question that concerns the record being
// left.
QString AppLocalizations::deplacerDevisDernier(const QString& patientSource) const {
    return composer(l10n::Cle::deplacerDevisDernier, {patientSource});
}
QString AppLocalizations::deplacerGarderFiche() const { return composer(l10n::Cle::deplacerGarderFiche); }
QString AppLocalizations::deplacerSupprimerFiche() const { return composer(l10n::Cle::deplacerSupprimerFiche); }
QString AppLocalizations::deplacer() const { return composer(l10n::Cle::deplacer); }
// Here the single name is the target, the opposite of deplacerDevisDernier(). The two signatures
// look the same, so the parameter name is the only guide at the call.
QString AppLocalizations::deplacerDevisFait(const QString& patientCible) const {
    return composer(l10n::Cle::deplacerDevisFait, {patientCible});
}
QString AppLocalizations::informations() const { return composer(l10n::Cle::informations); }
QString AppLocalizations::aucunDevisPatient() const { return composer(l10n::Cle::aucunDevisPatient); }
QString AppLocalizations::modifierPatient() const { return composer(l10n::Cle::modifierPatient); }
// The form field and the table column share one wording. The key belongs to colNom(), as that of
// champPrenom() belongs to colPrenom(), so there is no champNom entry to edit in the tables.
QString AppLocalizations::champNom() const { return colNom(); }
QString AppLocalizations::champPrenom() const { return colPrenom(); }
QString AppLocalizations::champRequis() const { return composer(l10n::Cle::champRequis); }
QString AppLocalizations::modifierDevis() const { return composer(l10n::Cle::modifierDevis); }
QString AppLocalizations::selectionnerPatient() const { return composer(l10n::Cle::selectionnerPatient); }
// Receives the search as the caller has it, with no trimming or shortening here. Leading spaces or
// a very long entry therefore go on into the message unless the caller deals with them first.
QString AppLocalizations::aucunPatientTrouve(const QString& recherche) const {
    return composer(l10n::Cle::aucunPatientTrouve, {recherche});
}
QString AppLocalizations::creerCePatient() const { return composer(l10n::Cle::creerCePatient); }
QString AppLocalizations::blocRendezVous() const { return composer(l10n::Cle::blocRendezVous); }
QString AppLocalizations::dateRdv() const { return composer(l10n::Cle::dateRdv); }
QString AppLocalizations::montantDevis() const { return composer(l10n::Cle::montantDevis); }
QString AppLocalizations::coutElements() const { return composer(l10n::Cle::coutElements); }
QString AppLocalizations::aideCoutElements() const { return composer(l10n::Cle::aideCoutElements); }
QString AppLocalizations::tempsEstime() const { return composer(l10n::Cle::tempsEstime); }
QString AppLocalizations::aucunActe() const { return composer(l10n::Cle::aucunActe); }
QString AppLocalizations::blocStatut() const { return composer(l10n::Cle::blocStatut); }
QString AppLocalizations::statutAccepteTotal() const { return composer(l10n::Cle::statutAccepteTotal); }
QString AppLocalizations::statutAcceptePartiel() const { return composer(l10n::Cle::statutAcceptePartiel); }
QString AppLocalizations::montantAccepte() const { return composer(l10n::Cle::montantAccepte); }
QString AppLocalizations::dateAccord() const { return composer(l10n::Cle::dateAccord); }
QString AppLocalizations::montantPartielPositif() const { return composer(l10n::Cle::montantPartielPositif); }
// The limit arrives as finished text, so the caller chooses the currency sign, decimals and
// separators. It should format the amount as the form does, or the message will show the same sum
// in another style.
QString AppLocalizations::montantPartielInferieur(const QString& montant) const {
    return composer(l10n::Cle::montantPartielInferieur, {montant});
}
QString AppLocalizations::paiementGerer() const { return composer(l10n::Cle::paiementGerer); }
QString AppLocalizations::patientAdresse() const { return composer(l10n::Cle::patientAdresse); }
QString AppLocalizations::patientAdresseExplication() const { return composer(l10n::Cle::patientAdresseExplication); }
// Reuses the heading of the follow-up table as the field label. nomDuCorrespondant() is a separate
// text with its own key and does not change with it.
QString AppLocalizations::champCorrespondant() const { return relanceColCorrespondant(); }
QString AppLocalizations::choisirCorrespondant() const { return composer(l10n::Cle::choisirCorrespondant); }
QString AppLocalizations::nouveauCorrespondant() const { return composer(l10n::Cle::nouveauCorrespondant); }
QString AppLocalizations::nomDuCorrespondant() const { return composer(l10n::Cle::nomDuCorrespondant); }
QString AppLocalizations::retourCorrespondants() const { return composer(l10n::Cle::retourCorrespondants); }
QString AppLocalizations::dateRdvCorrespondant() const { return composer(l10n::Cle::dateRdvCorrespondant); }
QString AppLocalizations::exporterCsv() const { return composer(l10n::Cle::exporterCsv); }
QString AppLocalizations::exporterExcel() const { return composer(l10n::Cle::exporterExcel); }
QString AppLocalizations::reinitialiser() const { return composer(l10n::Cle::reinitialiser); }
QString AppLocalizations::tousStatuts() const { return composer(l10n::Cle::tousStatuts); }
QString AppLocalizations::montantMin() const { return composer(l10n::Cle::montantMin); }
QString AppLocalizations::montantMax() const { return composer(l10n::Cle::montantMax); }
// The model for the counted texts: n goes in twice, once as digits to be shown and once as the
// number itself. For n = 1 composer() receives {"1"} and 1, for n = 0 it receives {"0"} and 0;
// zero has no separate path here. Leaving out the last argument would still print the digits but
// withhold the quantity from composerTexte. nbDevisPatient() depends on this method too.
QString AppLocalizations::nbResultats(qint64 n) const {
    return composer(l10n::Cle::nbResultats, {QString::number(n)}, n);
}
QString AppLocalizations::choisirActes() const { return composer(l10n::Cle::choisirActes); }
QString AppLocalizations::rechercherActe() const { return composer(l10n::Cle::rechercherActe); }
// Quotes the act as typed, before it exists in any list. No comparison with existing acts takes
// place here, so the choice between this text and acteExiste() is the caller's.
QString AppLocalizations::ajouterActeTexte(const QString& texte) const {
    return composer(l10n::Cle::ajouterActeTexte, {texte});
}
QString AppLocalizations::valider() const { return composer(l10n::Cle::valider); }
QString AppLocalizations::ajouterUnActe() const { return composer(l10n::Cle::ajouterUnActe); }
QString AppLocalizations::acteExiste() const { return composer(l10n::Cle::acteExiste); }
QString AppLocalizations::renommageActeEchec() const { return composer(l10n::Cle::renommageActeEchec); }
// The count is digits and quantity at once, as in nbResultats(). QString::number writes plain
// digits without group separators: 1200 gives "1200" whatever the language of the table.
QString AppLocalizations::acteUtilise(qint64 n) const {
    return composer(l10n::Cle::acteUtilise, {QString::number(n)}, n);
}
QString AppLocalizations::paiementResteDuTotal() const { return composer(l10n::Cle::paiementResteDuTotal); }
QString AppLocalizations::paiementSansDevis() const { return composer(l10n::Cle::paiementSansDevis); }
QString AppLocalizations::paiementAccepte() const { return composer(l10n::Cle::paiementAccepte); }
QString AppLocalizations::paiementResteDu() const { return composer(l10n::Cle::paiementResteDu); }
QString AppLocalizations::paiementProchaineEcheance() const { return composer(l10n::Cle::paiementProchaineEcheance); }
QString AppLocalizations::paiementPaye() const { return composer(l10n::Cle::paiementPaye); }
QString AppLocalizations::paiementEnRetard() const { return composer(l10n::Cle::paiementEnRetard); }
// Also the text of statutPartiel(). Words that suit only a payment, such as a mention of an
// instalment, would then appear on quotes as well.
QString AppLocalizations::paiementPartiel() const { return composer(l10n::Cle::paiementPartiel); }
// Also the text of statutEnAttente(), so the wording has to fit both an expected payment and a
// quote awaiting an answer.
QString AppLocalizations::paiementEnAttente() const { return composer(l10n::Cle::paiementEnAttente); }
QString AppLocalizations::paiementAucun() const { return composer(l10n::Cle::paiementAucun); }
QString AppLocalizations::paiementAjouterEcheance() const { return composer(l10n::Cle::paiementAjouterEcheance); }
QString AppLocalizations::paiementEcheance() const { return composer(l10n::Cle::paiementEcheance); }
// Shares the amount label of the expenses screen. The key is fraisMontant, and a change made for
// expenses reaches payments.
QString AppLocalizations::paiementMontant() const { return fraisMontant(); }
QString AppLocalizations::paiementDatePrevue() const { return composer(l10n::Cle::paiementDatePrevue); }
QString AppLocalizations::paiementPayeLe() const { return composer(l10n::Cle::paiementPayeLe); }
QString AppLocalizations::paiementSansDate() const { return composer(l10n::Cle::paiementSansDate); }
QString AppLocalizations::paiementMarquerRegle() const { return composer(l10n::Cle::paiementMarquerRegle); }
QString AppLocalizations::paiementMarquerNonRegle() const { return composer(l10n::Cle::paiementMarquerNonRegle); }
QString AppLocalizations::colNouveaux() const { return composer(l10n::Cle::colNouveaux); }
QString AppLocalizations::colCaPropose() const { return composer(l10n::Cle::colCaPropose); }
QString AppLocalizations::colCaAccepte() const { return composer(l10n::Cle::colCaAccepte); }
// The date is text already formatted by the caller. No locale is applied here, so the date pattern
// has to be chosen to suit the same language as this object.
QString AppLocalizations::neLe(const QString& date) const { return composer(l10n::Cle::neLe, {date}); }
// The age is a quantity, so it is passed as count too: 1 gives {"1"} with count 1, and 42 gives
// {"42"} with count 42. A negative age would be printed with its minus sign, since nothing here
// limits the range.
QString AppLocalizations::ageAns(qint64 n) const { return composer(l10n::Cle::ageAns, {QString::number(n)}, n); }
QString AppLocalizations::fichesIncompletesCriteres() const { return composer(l10n::Cle::fichesIncompletesCriteres); }
QString AppLocalizations::fichesCritereSansDdn() const { return composer(l10n::Cle::fichesCritereSansDdn); }
QString AppLocalizations::fichesCritereSansProv() const { return composer(l10n::Cle::fichesCritereSansProv); }
QString AppLocalizations::dateRdvAberranteCritere() const { return composer(l10n::Cle::dateRdvAberranteCritere); }
QString AppLocalizations::fichesIncompletesAucunCritere() const {
    return composer(l10n::Cle::fichesIncompletesAucunCritere);
}
QString AppLocalizations::dateNaissanceManquante() const { return composer(l10n::Cle::dateNaissanceManquante); }
QString AppLocalizations::provenanceManquante() const { return composer(l10n::Cle::provenanceManquante); }
// Places the suspicious date in the text without judging it: what counts as aberrant is decided
// before the call. dateAberranteGarderMsg() takes a date in the same way, and the two should
// receive the same format so the user recognises the value.
QString AppLocalizations::dateRdvAberrante(const QString& date) const {
    return composer(l10n::Cle::dateRdvAberrante, {date});
}
QString AppLocalizations::validerDate() const { return composer(l10n::Cle::validerDate); }
QString AppLocalizations::dateAberranteGarderTitre() const { return composer(l10n::Cle::dateAberranteGarderTitre); }
QString AppLocalizations::dateAberranteGarderMsg(const QString& date) const {
    return composer(l10n::Cle::dateAberranteGarderMsg, {date});
}
QString AppLocalizations::garder() const { return composer(l10n::Cle::garder); }
QString AppLocalizations::dateAberranteGardee() const { return composer(l10n::Cle::dateAberranteGardee); }
QString AppLocalizations::relanceAucun() const { return composer(l10n::Cle::relanceAucun); }
// Owner of the wording that champCorrespondant() repeats in the form, so a change here must fit
// both a table heading and a field label.
QString AppLocalizations::relanceColCorrespondant() const { return composer(l10n::Cle::relanceColCorrespondant); }
QString AppLocalizations::relanceColRdvCorrespondant() const { return composer(l10n::Cle::relanceColRdvCorrespondant); }
QString AppLocalizations::relanceColProchainRdv() const { return composer(l10n::Cle::relanceColProchainRdv); }
QString AppLocalizations::importMappageTitre() const { return composer(l10n::Cle::importMappageTitre); }
QString AppLocalizations::importMappageIntro() const { return composer(l10n::Cle::importMappageIntro); }
QString AppLocalizations::importVotreTableau() const { return composer(l10n::Cle::importVotreTableau); }
// Also the heading returned by colPatient(). importSectionDevis() has no such second use in these
// methods and can be reworded alone.
QString AppLocalizations::importSectionPatient() const { return composer(l10n::Cle::importSectionPatient); }
QString AppLocalizations::importSectionDevis() const { return composer(l10n::Cle::importSectionDevis); }
QString AppLocalizations::importAssocieA() const { return composer(l10n::Cle::importAssocieA); }
QString AppLocalizations::importColonneNon() const { return composer(l10n::Cle::importColonneNon); }
QString AppLocalizations::importAstuceNomPrenom() const { return composer(l10n::Cle::importAstuceNomPrenom); }
QString AppLocalizations::importNomRequis() const { return composer(l10n::Cle::importNomRequis); }
// The key behind champNom(). Together with colPrenom() it feeds both the columns and the form
// fields, so an abbreviation made for a narrow column would show up in the form.
QString AppLocalizations::colNom() const { return composer(l10n::Cle::colNom); }
QString AppLocalizations::colPrenom() const { return composer(l10n::Cle::colPrenom); }
QString AppLocalizations::colTempsEstime() const { return composer(l10n::Cle::colTempsEstime); }
// This column and the two after it repeat the general labels actes(), statut() and commentaires().
// An import column thus bears the same name as the screen field, at the price that neither can be
// worded separately without a new key.
QString AppLocalizations::colActes() const { return actes(); }
QString AppLocalizations::colStatut() const { return statut(); }
QString AppLocalizations::colCommentaires() const { return commentaires(); }
QString AppLocalizations::importVerifTitre() const { return composer(l10n::Cle::importVerifTitre); }
QString AppLocalizations::importVerifIntro() const { return composer(l10n::Cle::importVerifIntro); }
// Counted text, with n as digits and as quantity. An empty import gives {"0"} and 0, and still
// returns a sentence; hiding it is up to the caller.
QString AppLocalizations::importVerifTotal(qint64 n) const {
    return composer(l10n::Cle::importVerifTotal, {QString::number(n)}, n);
}
QString AppLocalizations::importAnnulerImport() const { return composer(l10n::Cle::importAnnulerImport); }
QString AppLocalizations::importValiderImport() const { return composer(l10n::Cle::importValiderImport); }
QString AppLocalizations::importDoublonTitre() const { return composer(l10n::Cle::importDoublonTitre); }
// Names a single patient, so a run with several duplicates needs one call for each.
// importDoublonsIgnores() is the one that reports how many.
QString AppLocalizations::importDoublonMessage(const QString& nomComplet) const {
    return composer(l10n::Cle::importDoublonMessage, {nomComplet});
}
QString AppLocalizations::importDoublonAppliquerTous() const { return composer(l10n::Cle::importDoublonAppliquerTous); }
QString AppLocalizations::importDoublonNePasAjouter() const { return composer(l10n::Cle::importDoublonNePasAjouter); }
QString AppLocalizations::importDoublonAjouterDouble() const { return composer(l10n::Cle::importDoublonAjouterDouble); }
// Two numbers in one sentence, patients first, then quotes: importResume(12, 30) passes {"12",
// "30"}. composer() has room for a single count and neither number is given that role, so
// composerTexte sees both only as digits. Both are qint64, so swapped arguments compile and
// exchange the totals.
QString AppLocalizations::importResume(qint64 nbPatients, qint64 nbDevis) const {
    return composer(l10n::Cle::importResume, {QString::number(nbPatients), QString::number(nbDevis)});
}
// Follows the counted pattern and is kept apart from importResume(), which has no count to give.
// The caller can leave it out when nothing was skipped.
QString AppLocalizations::importDoublonsIgnores(qint64 n) const {
    return composer(l10n::Cle::importDoublonsIgnores, {QString::number(n)}, n);
}
QString AppLocalizations::importEchec() const { return composer(l10n::Cle::importEchec); }
QString AppLocalizations::importFichierVide() const { return composer(l10n::Cle::importFichierVide); }
QString AppLocalizations::exportReussi() const { return composer(l10n::Cle::exportReussi); }
QString AppLocalizations::exportEchec() const { return composer(l10n::Cle::exportEchec); }
// A year labels and does not count, so only its digits are passed and no quantity. QString::number
// adds no group separator, which matters here: 2030 stays "2030".
QString AppLocalizations::objectifAnnee(qint64 annee) const {
    return composer(l10n::Cle::objectifAnnee, {QString::number(annee)});
}
QString AppLocalizations::afficherAnalyses() const { return composer(l10n::Cle::afficherAnalyses); }
QString AppLocalizations::objectifAnnuel() const { return composer(l10n::Cle::objectifAnnuel); }
QString AppLocalizations::aideObjectifAnnuel() const { return composer(l10n::Cle::aideObjectifAnnuel); }
QString AppLocalizations::realiseAnnee() const { return composer(l10n::Cle::realiseAnnee); }
QString AppLocalizations::aideRealiseAnnee() const { return composer(l10n::Cle::aideRealiseAnnee); }
QString AppLocalizations::devisAConvertir() const { return composer(l10n::Cle::devisAConvertir); }
QString AppLocalizations::devisAConvertirAide() const { return composer(l10n::Cle::devisAConvertirAide); }
QString AppLocalizations::resteAFaire() const { return composer(l10n::Cle::resteAFaire); }
QString AppLocalizations::aideResteAFaire() const { return composer(l10n::Cle::aideResteAFaire); }
QString AppLocalizations::objectifAtteint() const { return composer(l10n::Cle::objectifAtteint); }
QString AppLocalizations::aideAvancementMontant() const { return composer(l10n::Cle::aideAvancementMontant); }
QString AppLocalizations::avancementAnnee() const { return composer(l10n::Cle::avancementAnnee); }
QString AppLocalizations::avancementAnneeAide() const { return composer(l10n::Cle::avancementAnneeAide); }
QString AppLocalizations::legendeProgression() const { return composer(l10n::Cle::legendeProgression); }
QString AppLocalizations::analyseReste() const { return composer(l10n::Cle::analyseReste); }
QString AppLocalizations::resteMoyenneMois() const { return composer(l10n::Cle::resteMoyenneMois); }
QString AppLocalizations::aideResteMoyenneMois() const { return composer(l10n::Cle::aideResteMoyenneMois); }
QString AppLocalizations::rythmeRealise() const { return composer(l10n::Cle::rythmeRealise); }
QString AppLocalizations::aideRythmeRealise() const { return composer(l10n::Cle::aideRythmeRealise); }
QString AppLocalizations::resteActeRentable() const { return composer(l10n::Cle::resteActeRentable); }
QString AppLocalizations::resteActeMoins() const { return composer(l10n::Cle::resteActeMoins); }
QString AppLocalizations::previsionnel() const { return composer(l10n::Cle::previsionnel); }
QString AppLocalizations::caPotentiel() const { return composer(l10n::Cle::caPotentiel); }
QString AppLocalizations::aideCaPotentiel() const { return composer(l10n::Cle::aideCaPotentiel); }
QString AppLocalizations::caAttendu() const { return composer(l10n::Cle::caAttendu); }
QString AppLocalizations::caAttenduAide() const { return composer(l10n::Cle::caAttenduAide); }
// The only forecast title in this group that takes a value. The date comes in as text, and
// caAnnuelAttenduAide() gives the matching help without it, so that help cannot mention the date.
QString AppLocalizations::caAnnuelAttendu(const QString& date) const {
    return composer(l10n::Cle::caAnnuelAttendu, {date});
}
QString AppLocalizations::caAnnuelAttenduAide() const { return composer(l10n::Cle::caAnnuelAttenduAide); }
QString AppLocalizations::projectionAnnee() const { return composer(l10n::Cle::projectionAnnee); }
QString AppLocalizations::projectionAnneeAide() const { return composer(l10n::Cle::projectionAnneeAide); }
QString AppLocalizations::pctAttendu() const { return composer(l10n::Cle::pctAttendu); }
QString AppLocalizations::aidePctAttendu() const { return composer(l10n::Cle::aidePctAttendu); }
QString AppLocalizations::ecartProjection() const { return composer(l10n::Cle::ecartProjection); }
QString AppLocalizations::aideEcartProjection() const { return composer(l10n::Cle::aideEcartProjection); }
// Passes the quantity along with the digits. Zero is handled like other numbers, so a caller that
// wants silence when there is nothing to report must test n before asking.
QString AppLocalizations::anomaliesHorizon(qint64 n) const {
    return composer(l10n::Cle::anomaliesHorizon, {QString::number(n)}, n);
}
QString AppLocalizations::analyseMarge() const { return composer(l10n::Cle::analyseMarge); }
QString AppLocalizations::margeNetteAnnee() const { return composer(l10n::Cle::margeNetteAnnee); }
QString AppLocalizations::aideMargeNette() const { return composer(l10n::Cle::aideMargeNette); }
QString AppLocalizations::tauxMargeAnnee() const { return composer(l10n::Cle::tauxMargeAnnee); }
QString AppLocalizations::aideTauxMargeAnnee() const { return composer(l10n::Cle::aideTauxMargeAnnee); }
QString AppLocalizations::tauxMargeAnDernier() const { return composer(l10n::Cle::tauxMargeAnDernier); }
QString AppLocalizations::aideTauxMargeAnDernier() const { return composer(l10n::Cle::aideTauxMargeAnDernier); }
QString AppLocalizations::objectifMarge() const { return composer(l10n::Cle::objectifMarge); }
QString AppLocalizations::objectifMargeAide() const { return composer(l10n::Cle::objectifMargeAide); }
QString AppLocalizations::avancementMarge() const { return composer(l10n::Cle::avancementMarge); }
QString AppLocalizations::aideAvancementMarge() const { return composer(l10n::Cle::aideAvancementMarge); }
QString AppLocalizations::rentaMoyenne() const { return composer(l10n::Cle::rentaMoyenne); }
QString AppLocalizations::aideRentaMoyenne() const { return composer(l10n::Cle::aideRentaMoyenne); }
QString AppLocalizations::objAnalyseTitre() const { return composer(l10n::Cle::objAnalyseTitre); }
QString AppLocalizations::objAnalyseSansDonnees() const { return composer(l10n::Cle::objAnalyseSansDonnees); }
// Names ending in 1, 2 and 3 are separate keys for one situation, and nothing here picks between
// them. The choice belongs to the caller, which should make it in a repeatable way if the text
// must not change at each redraw.
QString AppLocalizations::objVerdictViserHaut1() const { return composer(l10n::Cle::objVerdictViserHaut1); }
QString AppLocalizations::objVerdictViserHaut2() const { return composer(l10n::Cle::objVerdictViserHaut2); }
QString AppLocalizations::objVerdictViserHaut3() const { return composer(l10n::Cle::objVerdictViserHaut3); }
QString AppLocalizations::objTempsTresRealiste1() const { return composer(l10n::Cle::objTempsTresRealiste1); }
QString AppLocalizations::objTempsTresRealiste2() const { return composer(l10n::Cle::objTempsTresRealiste2); }
QString AppLocalizations::objTempsTresRealiste3() const { return composer(l10n::Cle::objTempsTresRealiste3); }
QString AppLocalizations::objVerdictRealiste1() const { return composer(l10n::Cle::objVerdictRealiste1); }
QString AppLocalizations::objVerdictRealiste2() const { return composer(l10n::Cle::objVerdictRealiste2); }
QString AppLocalizations::objVerdictRealiste3() const { return composer(l10n::Cle::objVerdictRealiste3); }
QString AppLocalizations::objVerdictAmbitieux1() const { return composer(l10n::Cle::objVerdictAmbitieux1); }
QString AppLocalizations::objVerdictAmbitieux2() const { return composer(l10n::Cle::objVerdictAmbitieux2); }
QString AppLocalizations::objVerdictAmbitieux3() const { return composer(l10n::Cle::objVerdictAmbitieux3); }
// This group differs from its neighbours: beside this fixed text its other member is
// objVerdictExigeantDyn(), which needs an argument. Code that cycles through variants 1 to 3
// cannot treat it like the others.
QString AppLocalizations::objVerdictExigeant2() const { return composer(l10n::Cle::objVerdictExigeant2); }
// Expects a piece of sentence already in the right language, since it is placed in the text
// without being translated. Building it from the same AppLocalizations object keeps both parts in
// one language.
QString AppLocalizations::objVerdictExigeantDyn(const QString& action) const {
    return composer(l10n::Cle::objVerdictExigeantDyn, {action});
}
QString AppLocalizations::objVerdictTresAmbitieux1() const { return composer(l10n::Cle::objVerdictTresAmbitieux1); }
// Takes an action like objVerdictExigeantDyn(), but under a different key. The same fragment may
// have to fit both sentences in each language, so its grammar should be checked against the two
// texts.
QString AppLocalizations::objVerdictAudacieux(const QString& action) const {
    return composer(l10n::Cle::objVerdictAudacieux, {action});
}
QString AppLocalizations::objTempsIrrealiste1() const { return composer(l10n::Cle::objTempsIrrealiste1); }
QString AppLocalizations::objTempsIrrealiste2() const { return composer(l10n::Cle::objTempsIrrealiste2); }
QString AppLocalizations::objObjectifImpossible1() const { return composer(l10n::Cle::objObjectifImpossible1); }
QString AppLocalizations::objObjectifImpossible2() const { return composer(l10n::Cle::objObjectifImpossible2); }
// Three short texts without values, returned alone. Where they are placed inside a longer
// sentence, their opening capital and final stop have to suit that sentence, because composer()
// receives them as ordinary values.
QString AppLocalizations::objActionTemps() const { return composer(l10n::Cle::objActionTemps); }
QString AppLocalizations::objActionRenta() const { return composer(l10n::Cle::objActionRenta); }
QString AppLocalizations::objActionTaux() const { return composer(l10n::Cle::objActionTaux); }
// The amount precedes the year, the reverse of the objComparaison methods, where the base year
// comes before its amount. Both are strings, so following the other order compiles and puts the
// year where the amount belongs.
QString AppLocalizations::objAlerteRecord(const QString& meilleurCa, const QString& meilleureAnnee) const {
    return composer(l10n::Cle::objAlerteRecord, {meilleurCa, meilleureAnnee});
}
// Lower bound first, then upper. The two are formatted strings, so their order cannot be checked
// here: ("110", "100") would be shown as a range running backwards.
QString AppLocalizations::objSuggestionHausse(const QString& bas, const QString& haut) const {
    return composer(l10n::Cle::objSuggestionHausse, {bas, haut});
}
// Year, projection and gap are all text. The direction is carried by the choice of key, Retard or
// Avance, so the gap is best passed without a sign; a minus in the argument would be shown as it
// stands.
QString AppLocalizations::objProjectionRetard(const QString& annee, const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::objProjectionRetard, {annee, projection, ecart});
}
// Same list as objProjectionRetard(), so a caller can prepare the three strings once and choose
// the method by the sign of the gap. What to do when the gap is exactly zero is left to that
// choice.
QString AppLocalizations::objProjectionAvance(const QString& annee, const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::objProjectionAvance, {annee, projection, ecart});
}
// The order is base year, its revenue, target year, target, then the percentage. The first four
// are strings and easily swapped; only pct has a type that the compiler can check. With bases A
// and 100 and targets B and 120, a pct of 20 gives {A, "100", B, "120", "20"}. The percentage is
// not recomputed here, so it must agree with the two amounts.
QString AppLocalizations::objComparaisonHausse(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const {
    return composer(l10n::Cle::objComparaisonHausse, {anneeBase, caBase, annee, objectif, QString::number(pct)});
}
// Takes exactly the arguments of the first variant. That lets a caller choose among the three
// without preparing the values again, so a change to one signature has to be made in all three.
QString AppLocalizations::objComparaisonHausse2(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const {
    return composer(l10n::Cle::objComparaisonHausse2, {anneeBase, caBase, annee, objectif, QString::number(pct)});
}
QString AppLocalizations::objComparaisonHausse3(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const {
    return composer(l10n::Cle::objComparaisonHausse3, {anneeBase, caBase, annee, objectif, QString::number(pct)});
}
// The fall has its own texts and does not reuse the rise with a negative number. pct is printed as
// received: 8 gives "8" and -8 gives "-8". Whether a sign belongs there depends on the wording, so
// the caller has to follow one convention for all three variants.
QString AppLocalizations::objComparaisonBaisse(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const {
    return composer(l10n::Cle::objComparaisonBaisse, {anneeBase, caBase, annee, objectif, QString::number(pct)});
}
QString AppLocalizations::objComparaisonBaisse2(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const {
    return composer(l10n::Cle::objComparaisonBaisse2, {anneeBase, caBase, annee, objectif, QString::number(pct)});
}
QString AppLocalizations::objComparaisonBaisse3(const QString& anneeBase, const QString& caBase, const QString& annee, const QString& objectif, qint64 pct) const {
    return composer(l10n::Cle::objComparaisonBaisse3, {anneeBase, caBase, annee, objectif, QString::number(pct)});
}
// A text without values in a group that is otherwise fed with years. It is an ordinary string, so
// it can be passed wherever one of those methods expects a year as text.
QString AppLocalizations::objRefAnneeEnCours() const { return composer(l10n::Cle::objRefAnneeEnCours); }
// Base year first, then the year compared with it, the order the objComparaison methods follow as
// well. It introduces the objDiag texts below, whose before and after values must refer to these
// same two years.
QString AppLocalizations::objDiagIntro(const QString& anneeBase, const QString& annee) const {
    return composer(l10n::Cle::objDiagIntro, {anneeBase, annee});
}
// Before, after, difference: objDiagTauxHausse(40, 52, 12) passes {"40", "52", "12"}. The
// difference is a separate argument and is not checked against the rates. Note the unit: from 40
// to 52 is 12 points, although it is a rise of 30 percent.
QString AppLocalizations::objDiagTauxHausse(qint64 tauxAvant, qint64 tauxApres, qint64 points) const {
    return composer(l10n::Cle::objDiagTauxHausse, {QString::number(tauxAvant), QString::number(tauxApres), QString::number(points)});
}
// Takes one rate because the stable case has no before and after to show. The tolerance that makes
// a small change count as stable is applied by the caller, and so is the choice of which of the
// two rates to print.
QString AppLocalizations::objDiagTauxStable(qint64 taux) const {
    return composer(l10n::Cle::objDiagTauxStable, {QString::number(taux)});
}
// Same order as the rise, before then after, and not larger then smaller in both cases by
// accident: objDiagTauxBaisse(52, 40, 12) passes {"52", "40", "12"}. Reusing the arguments sorted
// by size would be right here and wrong for the rise.
QString AppLocalizations::objDiagTauxBaisse(qint64 tauxAvant, qint64 tauxApres, qint64 points) const {
    return composer(l10n::Cle::objDiagTauxBaisse, {QString::number(tauxAvant), QString::number(tauxApres), QString::number(points)});
}
// Profitability comes as two formatted strings and the change as a whole percentage. The rate
// methods above take a difference in points in that third place, so a value prepared for one
// family is wrong in the other even though the types agree.
QString AppLocalizations::objDiagRentaHausse(const QString& rentaAvant, const QString& rentaApres, qint64 pct) const {
    return composer(l10n::Cle::objDiagRentaHausse, {rentaAvant, rentaApres, QString::number(pct)});
}
QString AppLocalizations::objDiagRentaStable(const QString& renta) const {
    return composer(l10n::Cle::objDiagRentaStable, {renta});
}
// pct has no room for decimals, so rounding happens before the call. A fall of 0.4 percent rounded
// to 0 would be announced as a fall of "0"; such a case belongs to objDiagRentaStable().
QString AppLocalizations::objDiagRentaBaisse(const QString& rentaAvant, const QString& rentaApres, qint64 pct) const {
    return composer(l10n::Cle::objDiagRentaBaisse, {rentaAvant, rentaApres, QString::number(pct)});
}
// Hours are strings here, so halves and units are settled by the caller. The percentage concerns
// the change between the two, for example 20 for a move from 100 to 120 hours.
QString AppLocalizations::objDiagTempsHausse(const QString& heuresAvant, const QString& heuresApres, qint64 pct) const {
    return composer(l10n::Cle::objDiagTempsHausse, {heuresAvant, heuresApres, QString::number(pct)});
}
QString AppLocalizations::objDiagTempsStable(const QString& heures) const {
    return composer(l10n::Cle::objDiagTempsStable, {heures});
}
// Keeps the before, after, percentage order of objDiagTempsHausse(). With 120 hours falling to 90
// the list is {"120", "90", "25"}: the percentage refers to the first value.
QString AppLocalizations::objDiagTempsBaisse(const QString& heuresAvant, const QString& heuresApres, qint64 pct) const {
    return composer(l10n::Cle::objDiagTempsBaisse, {heuresAvant, heuresApres, QString::number(pct)});
}
// Share of the target first, share of the year second, for this whole family. comObjAvance1(60,
// 50) passes {"60", "50"}. Both are qint64, so swapped arguments compile and turn a lead into a
// delay inside a sentence that still claims a lead. No threshold is tested here: the method called
// decides the verdict.
QString AppLocalizations::comObjAvance1(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjAvance1, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjAvance2(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjAvance2, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjAvance3(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjAvance3, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
// The on-pace texts also receive both percentages, even when they are equal. The tolerance around
// equality is not visible in the signature; 51 against 50 fits here or in the Avance group
// depending on the caller's limits.
QString AppLocalizations::comObjRythme1(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjRythme1, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjRythme2(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjRythme2, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjRythme3(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjRythme3, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
// Prints what it is given, so a delay text with 60 and 50 would contradict itself without any
// error. The tier and the two percentages must come from the same calculation, best made on the
// same rounded values.
QString AppLocalizations::comObjRetard1(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjRetard1, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjRetard2(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjRetard2, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjRetard3(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjRetard3, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
// Each tier has three variants with the same two parameters, which keeps the choice of tier apart
// from the choice of variant. A fourth variant would need a method, a key and a change in the code
// that chooses.
QString AppLocalizations::comObjExigeant1(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjExigeant1, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjExigeant2(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjExigeant2, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjExigeant3(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjExigeant3, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
// The last tier of the target family. Values above 100 or below 0 are not clamped here; 130 is
// printed as "130".
QString AppLocalizations::comObjHorsDatteinte1(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjHorsDatteinte1, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjHorsDatteinte2(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjHorsDatteinte2, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
QString AppLocalizations::comObjHorsDatteinte3(qint64 pctObjectif, qint64 pctAnnee) const {
    return composer(l10n::Cle::comObjHorsDatteinte3, {QString::number(pctObjectif), QString::number(pctAnnee)});
}
// The margin family repeats the shape of comObj, with the share of the margin target first. The
// parameter types are identical, so calling one family with the other's percentage goes unnoticed
// by the compiler.
QString AppLocalizations::comMargeAvance1(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeAvance1, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeAvance2(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeAvance2, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeAvance3(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeAvance3, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeRythme1(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeRythme1, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeRythme2(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeRythme2, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeRythme3(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeRythme3, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeRetard1(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeRetard1, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeRetard2(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeRetard2, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeRetard3(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeRetard3, {QString::number(pctMarge), QString::number(pctAnnee)});
}
// The margin family ends with this tier and has no counterpart to comObjHorsDatteinte. Code that
// maps a verdict to both families has to send that extra tier somewhere, for example to this one.
QString AppLocalizations::comMargeExigeant1(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeExigeant1, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeExigeant2(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeExigeant2, {QString::number(pctMarge), QString::number(pctAnnee)});
}
QString AppLocalizations::comMargeExigeant3(qint64 pctMarge, qint64 pctAnnee) const {
    return composer(l10n::Cle::comMargeExigeant3, {QString::number(pctMarge), QString::number(pctAnnee)});
}
// Projection then gap, both formatted. The gap is measured against the target, which is not in the
// list and so cannot appear in the text unless the wording of the gap already includes it.
QString AppLocalizations::comPrevDepasse1(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevDepasse1, {projection, ecart});
}
QString AppLocalizations::comPrevDepasse2(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevDepasse2, {projection, ecart});
}
// The third variant receives only the gap, while the first two receive the projection before it.
// With one string in the list, position one means the gap here and the projection there, so the
// variants cannot be called through a common signature.
QString AppLocalizations::comPrevDepasse3(const QString& ecart) const {
    return composer(l10n::Cle::comPrevDepasse3, {ecart});
}
// At target level there is no gap worth giving, so only the projection is passed. The middle
// variant takes nothing at all and the third takes the projection again.
QString AppLocalizations::comPrevNiveau1(const QString& projection) const {
    return composer(l10n::Cle::comPrevNiveau1, {projection});
}
// No value, unlike its two siblings. Adding one means changing the signature, the list and the
// text of this key in each language together.
QString AppLocalizations::comPrevNiveau2() const { return composer(l10n::Cle::comPrevNiveau2); }
QString AppLocalizations::comPrevNiveau3(const QString& projection) const {
    return composer(l10n::Cle::comPrevNiveau3, {projection});
}
QString AppLocalizations::comPrevSous1(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevSous1, {projection, ecart});
}
QString AppLocalizations::comPrevSous2(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevSous2, {projection, ecart});
}
// Gap alone, as in comPrevDepasse3(). The direction is in the wording, so the same unsigned amount
// can serve both methods.
QString AppLocalizations::comPrevSous3(const QString& ecart) const {
    return composer(l10n::Cle::comPrevSous3, {ecart});
}
// From this tier on the three variants agree again on projection and gap, so a caller has to treat
// Depasse, Niveau and Sous as the exceptions and not the reverse.
QString AppLocalizations::comPrevExigeant1(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevExigeant1, {projection, ecart});
}
QString AppLocalizations::comPrevExigeant2(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevExigeant2, {projection, ecart});
}
QString AppLocalizations::comPrevExigeant3(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevExigeant3, {projection, ecart});
}
QString AppLocalizations::comPrevHorsDatteinte1(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevHorsDatteinte1, {projection, ecart});
}
QString AppLocalizations::comPrevHorsDatteinte2(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevHorsDatteinte2, {projection, ecart});
}
QString AppLocalizations::comPrevHorsDatteinte3(const QString& projection, const QString& ecart) const {
    return composer(l10n::Cle::comPrevHorsDatteinte3, {projection, ecart});
}
// Pace achieved first, pace needed second, in every comReste method. Both are formatted strings:
// with 12 achieved and 10 needed the list is {"12", "10"}. Swapping them leaves a correct looking
// sentence with the opposite meaning.
QString AppLocalizations::comResteOk1(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteOk1, {rythme, besoin});
}
QString AppLocalizations::comResteOk2(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteOk2, {rythme, besoin});
}
QString AppLocalizations::comResteOk3(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteOk3, {rythme, besoin});
}
// Lies between Ok and Sous, and the signature is the same in all tiers, so the limits between them
// exist only in the caller. A change of threshold needs no change here.
QString AppLocalizations::comResteProche1(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteProche1, {rythme, besoin});
}
QString AppLocalizations::comResteProche2(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteProche2, {rythme, besoin});
}
QString AppLocalizations::comResteProche3(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteProche3, {rythme, besoin});
}
QString AppLocalizations::comResteSous1(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteSous1, {rythme, besoin});
}
QString AppLocalizations::comResteSous2(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteSous2, {rythme, besoin});
}
QString AppLocalizations::comResteSous3(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteSous3, {rythme, besoin});
}
// Compare on the numbers, before they are turned into text: two paces that differ slightly can
// give the same string once rounded, and the sentence would then oppose two equal figures.
QString AppLocalizations::comResteLoin1(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteLoin1, {rythme, besoin});
}
QString AppLocalizations::comResteLoin2(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteLoin2, {rythme, besoin});
}
QString AppLocalizations::comResteLoin3(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteLoin3, {rythme, besoin});
}
QString AppLocalizations::comResteExigeant1(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteExigeant1, {rythme, besoin});
}
QString AppLocalizations::comResteExigeant2(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteExigeant2, {rythme, besoin});
}
QString AppLocalizations::comResteExigeant3(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteExigeant3, {rythme, besoin});
}
// The most severe tier of this family. When no time is left to divide by, the needed pace has no
// finite value; this method would show whatever string it received, so that case has to be settled
// before the call.
QString AppLocalizations::comResteHorsDatteinte1(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteHorsDatteinte1, {rythme, besoin});
}
QString AppLocalizations::comResteHorsDatteinte2(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteHorsDatteinte2, {rythme, besoin});
}
QString AppLocalizations::comResteHorsDatteinte3(const QString& rythme, const QString& besoin) const {
    return composer(l10n::Cle::comResteHorsDatteinte3, {rythme, besoin});
}
QString AppLocalizations::objLeviers() const { return composer(l10n::Cle::objLeviers); }
QString AppLocalizations::objLeviers2() const { return composer(l10n::Cle::objLeviers2); }
QString AppLocalizations::objLeviers3() const { return composer(l10n::Cle::objLeviers3); }
// Mixes types: the rate is a whole number between strings, so a rate with decimals has to be
// rounded first. The list is base year, rate, profitability, hours, for example {A, "45", "200",
// "1000"}. Profitability and hours are neighbouring strings and can be swapped unnoticed.
QString AppLocalizations::objSimulationBase(const QString& anneeBase, qint64 taux, const QString& renta, const QString& heures) const {
    return composer(l10n::Cle::objSimulationBase, {anneeBase, QString::number(taux), renta, heures});
}
QString AppLocalizations::objSimulationBase2(const QString& anneeBase, qint64 taux, const QString& renta, const QString& heures) const {
    return composer(l10n::Cle::objSimulationBase2, {anneeBase, QString::number(taux), renta, heures});
}
QString AppLocalizations::objSimulationBase3(const QString& anneeBase, qint64 taux, const QString& renta, const QString& heures) const {
    return composer(l10n::Cle::objSimulationBase3, {anneeBase, QString::number(taux), renta, heures});
}
// Used without hours in the argument list, unlike objSimulationBase(). objTempsNonRenseigne()
// below is the fixed text about missing time and can accompany it.
QString AppLocalizations::objTauxInsuffisantSansTemps(const QString& objectif) const {
    return composer(l10n::Cle::objTauxInsuffisantSansTemps, {objectif});
}
QString AppLocalizations::objTempsNonRenseigne() const { return composer(l10n::Cle::objTempsNonRenseigne); }
// The endings a and b mark two texts with the same parameter. Singular objOptionTitre and plural
// objOptionsTitre are different methods separated by one letter; the number of options offered has
// to decide between them, since no count is passed.
QString AppLocalizations::objOptionTitre1a(const QString& objectif) const {
    return composer(l10n::Cle::objOptionTitre1a, {objectif});
}
QString AppLocalizations::objOptionTitre1b(const QString& objectif) const {
    return composer(l10n::Cle::objOptionTitre1b, {objectif});
}
// The remaining-period title adds first month, last month and year after the target. Month names
// come as text in the language of the caller's choosing, so they should be taken in localeName_'s
// language. Only one year is passed, so the period is expected to stay within it.
QString AppLocalizations::objOptionTitreRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const {
    return composer(l10n::Cle::objOptionTitreRestant, {objectif, moisDebut, moisFin, annee});
}
QString AppLocalizations::objOptionsTitre2a(const QString& objectif) const {
    return composer(l10n::Cle::objOptionsTitre2a, {objectif});
}
QString AppLocalizations::objOptionsTitre2b(const QString& objectif) const {
    return composer(l10n::Cle::objOptionsTitre2b, {objectif});
}
// Plural form of the title above, with the same four values in the same order. The caller can
// prepare them once and then choose by the number of options.
QString AppLocalizations::objOptionsTitreRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const {
    return composer(l10n::Cle::objOptionsTitreRestant, {objectif, moisDebut, moisFin, annee});
}
QString AppLocalizations::objComboTitre(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitre, {objectif});
}
QString AppLocalizations::objComboTitre2(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitre2, {objectif});
}
QString AppLocalizations::objComboTitre3(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitre3, {objectif});
}
// One text for the remaining period where the full-year title has three variants. A caller
// rotating variants must skip the rotation here.
QString AppLocalizations::objComboTitreRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const {
    return composer(l10n::Cle::objComboTitreRestant, {objectif, moisDebut, moisFin, annee});
}
// Has no numbered variants, unlike objComboTitre() before it and objComboTitreEffort1() after it.
// All of them take the target alone, so the compiler does not object when the wrong degree of
// confidence is announced.
QString AppLocalizations::objComboTitrePossible(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitrePossible, {objectif});
}
QString AppLocalizations::objComboTitrePossibleRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const {
    return composer(l10n::Cle::objComboTitrePossibleRestant, {objectif, moisDebut, moisFin, annee});
}
QString AppLocalizations::objComboTitreEffort1(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitreEffort1, {objectif});
}
QString AppLocalizations::objComboTitreEffort2(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitreEffort2, {objectif});
}
QString AppLocalizations::objComboTitreEffort3(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitreEffort3, {objectif});
}
// Same order as the other Restant titles: target, first month, last month, year. If the period
// shrinks to a single month, both month arguments hold the same name and the text will repeat it.
QString AppLocalizations::objComboTitreEffortRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const {
    return composer(l10n::Cle::objComboTitreEffortRestant, {objectif, moisDebut, moisFin, annee});
}
QString AppLocalizations::objComboTitreSansTemps(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitreSansTemps, {objectif});
}
QString AppLocalizations::objComboTitreSansTemps2(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitreSansTemps2, {objectif});
}
QString AppLocalizations::objComboTitreSansTemps3(const QString& objectif) const {
    return composer(l10n::Cle::objComboTitreSansTemps3, {objectif});
}
// Combines the two conditions, no working time known and only part of the year left. Each has its
// own title elsewhere; this one must be chosen when both hold, or the title leaves one of them
// unsaid.
QString AppLocalizations::objComboTitreSansTempsRestant(const QString& objectif, const QString& moisDebut, const QString& moisFin, const QString& annee) const {
    return composer(l10n::Cle::objComboTitreSansTempsRestant, {objectif, moisDebut, moisFin, annee});
}
// Current rate, rate to reach, difference: from 45 to 50 passes {"45", "50", "5"}. The third
// number is in points and is supplied, not calculated, so it should be taken from the two rounded
// rates or the line may not add up.
QString AppLocalizations::objComboTaux(qint64 taux, qint64 tauxCible, qint64 points) const {
    return composer(l10n::Cle::objComboTaux, {QString::number(taux), QString::number(tauxCible), QString::number(points)});
}
// Only the ceiling is given, without the current rate or a difference. It differs from
// objComboTauxMaxAtteint() in wording alone: the signatures match, so the caller must know whether
// the ceiling is still ahead or already reached.
QString AppLocalizations::objComboTauxMax(qint64 taux) const {
    return composer(l10n::Cle::objComboTauxMax, {QString::number(taux)});
}
QString AppLocalizations::objComboTauxMaxAtteint(qint64 taux) const {
    return composer(l10n::Cle::objComboTauxMaxAtteint, {QString::number(taux)});
}
// Two formatted amounts and a whole percentage, where objComboTaux() has points in the third
// place. From 200 to 220 the percentage is 10, giving {"200", "220", "10"}.
QString AppLocalizations::objComboRenta(const QString& renta, const QString& rentaCible, qint64 pct) const {
    return composer(l10n::Cle::objComboRenta, {renta, rentaCible, QString::number(pct)});
}
// Added hours are a whole number, hours per day a string, because the daily share is usually a
// fraction. 110 hours over 220 days gives 110 and a text such as "0.5"; the number of days used is
// not passed and cannot be shown.
QString AppLocalizations::objComboTemps(qint64 heuresAjoutees, const QString& heuresParJour) const {
    return composer(l10n::Cle::objComboTemps, {QString::number(heuresAjoutees), heuresParJour});
}
// Same values for the rest of the year. The same added hours weigh more per day when fewer days
// remain: 110 hours over 55 days is 2 a day, against half an hour over 220. The daily figure must
// therefore be recomputed when changing from one method to the other.
QString AppLocalizations::objComboTempsRestant(qint64 heuresAjoutees, const QString& heuresParJour) const {
    return composer(l10n::Cle::objComboTempsRestant, {QString::number(heuresAjoutees), heuresParJour});
}
QString AppLocalizations::objComboTempsSoutenu() const { return composer(l10n::Cle::objComboTempsSoutenu); }
QString AppLocalizations::objComboTempsFaible() const { return composer(l10n::Cle::objComboTempsFaible); }
// Receives only the daily figure, not the added hours. The parameter matches
// objComboTempsImpossible(), so the limit between difficult and impossible is settled before the
// call.
QString AppLocalizations::objComboTempsHorsDePortee(const QString& heuresParJour) const {
    return composer(l10n::Cle::objComboTempsHorsDePortee, {heuresParJour});
}
QString AppLocalizations::objComboTempsImpossible(const QString& heuresParJour) const {
    return composer(l10n::Cle::objComboTempsImpossible, {heuresParJour});
}
// The contribution of one lever as formatted text. The contributions shown this way should add up
// to the levers value of objDecompoTotal(), which is not verified here.
QString AppLocalizations::objApportLevier(const QString& apport) const {
    return composer(l10n::Cle::objApportLevier, {apport});
}
// The three amounts form a sum: what the current pace brings, what the levers add, and the total.
// With 80 and 20 the list is {"80", "20", "100"}. As they are strings nothing is added here, and
// amounts rounded one by one may miss the total by a unit.
QString AppLocalizations::objDecompoTotal(const QString& auRythme, const QString& leviers, const QString& total) const {
    return composer(l10n::Cle::objDecompoTotal, {auRythme, leviers, total});
}
QString AppLocalizations::periodeTout() const { return composer(l10n::Cle::periodeTout); }
QString AppLocalizations::periodeAnnee() const { return composer(l10n::Cle::periodeAnnee); }
QString AppLocalizations::periodeMois() const { return composer(l10n::Cle::periodeMois); }
QString AppLocalizations::periodePerso() const { return composer(l10n::Cle::periodePerso); }
QString AppLocalizations::graphSynthese() const { return composer(l10n::Cle::graphSynthese); }
QString AppLocalizations::graphParMois() const { return composer(l10n::Cle::graphParMois); }
QString AppLocalizations::graphParStatut() const { return composer(l10n::Cle::graphParStatut); }
QString AppLocalizations::graphParMontant() const { return composer(l10n::Cle::graphParMontant); }
QString AppLocalizations::graphTauxTranche() const { return composer(l10n::Cle::graphTauxTranche); }
QString AppLocalizations::graphParActe() const { return composer(l10n::Cle::graphParActe); }
QString AppLocalizations::graphParProvenance() const { return composer(l10n::Cle::graphParProvenance); }
// The year is a string here, while objectifAnnee(), tipPourAnnee() and totalAnnee() take a number.
// Check the signature before passing a year on.
QString AppLocalizations::graphSyntheseNote(const QString& annee) const {
    return composer(l10n::Cle::graphSyntheseNote, {annee});
}
QString AppLocalizations::graphSyntheseRentaMasquee() const { return composer(l10n::Cle::graphSyntheseRentaMasquee); }
// The number of years left out is a real quantity, so it goes in as digits and as count: one
// ignored year gives {"1"} and 1.
QString AppLocalizations::graphSyntheseAnneesIgnorees(qint64 n) const {
    return composer(l10n::Cle::graphSyntheseAnneesIgnorees, {QString::number(n)}, n);
}
QString AppLocalizations::legPropose() const { return composer(l10n::Cle::legPropose); }
// The legend repeats statutAccepte(), whereas legPropose() beside it has its own key. Changing the
// status wording therefore alters one of the two legend entries only.
QString AppLocalizations::legAccepte() const { return statutAccepte(); }
QString AppLocalizations::provenanceLegendeNb() const { return composer(l10n::Cle::provenanceLegendeNb); }
QString AppLocalizations::provenanceLegendeCa() const { return composer(l10n::Cle::provenanceLegendeCa); }
QString AppLocalizations::provenanceStatTous() const { return composer(l10n::Cle::provenanceStatTous); }
QString AppLocalizations::rentaAfficherTableaux() const { return composer(l10n::Cle::rentaAfficherTableaux); }
QString AppLocalizations::rentaCaseAnalyseMois() const { return composer(l10n::Cle::rentaCaseAnalyseMois); }
QString AppLocalizations::rentaCaseMontant() const { return composer(l10n::Cle::rentaCaseMontant); }
QString AppLocalizations::rentaCaseActe() const { return composer(l10n::Cle::rentaCaseActe); }
QString AppLocalizations::rentaCaseAge() const { return composer(l10n::Cle::rentaCaseAge); }
QString AppLocalizations::rentaCaseTempsActe() const { return composer(l10n::Cle::rentaCaseTempsActe); }
QString AppLocalizations::rentaCaseMois() const { return composer(l10n::Cle::rentaCaseMois); }
QString AppLocalizations::titreRentaMoisTop() const { return composer(l10n::Cle::titreRentaMoisTop); }
QString AppLocalizations::titreRentaTranche() const { return composer(l10n::Cle::titreRentaTranche); }
QString AppLocalizations::titreRentaActe() const { return composer(l10n::Cle::titreRentaActe); }
QString AppLocalizations::titreRentaAge() const { return composer(l10n::Cle::titreRentaAge); }
QString AppLocalizations::titreRentaChrono() const { return composer(l10n::Cle::titreRentaChrono); }
QString AppLocalizations::titreRentaMois() const { return composer(l10n::Cle::titreRentaMois); }
QString AppLocalizations::colNbDevis() const { return composer(l10n::Cle::colNbDevis); }
QString AppLocalizations::colHeures() const { return composer(l10n::Cle::colHeures); }
QString AppLocalizations::colMarge() const { return composer(l10n::Cle::colMarge); }
QString AppLocalizations::rentaNote() const { return composer(l10n::Cle::rentaNote); }
QString AppLocalizations::trancheAgeMoins30() const { return composer(l10n::Cle::trancheAgeMoins30); }
QString AppLocalizations::trancheAge3050() const { return composer(l10n::Cle::trancheAge3050); }
QString AppLocalizations::trancheAge5070() const { return composer(l10n::Cle::trancheAge5070); }
QString AppLocalizations::trancheAgePlus70() const { return composer(l10n::Cle::trancheAgePlus70); }
QString AppLocalizations::ageInconnu() const { return composer(l10n::Cle::ageInconnu); }
// Start then end, already formatted. A reversed period is not corrected, and an open end has no
// special case: an empty string would leave a hole in the text.
QString AppLocalizations::rentaPeriodeDu(const QString& debut, const QString& fin) const {
    return composer(l10n::Cle::rentaPeriodeDu, {debut, fin});
}
QString AppLocalizations::colCumul() const { return composer(l10n::Cle::colCumul); }
QString AppLocalizations::aideColCumul() const { return composer(l10n::Cle::aideColCumul); }
QString AppLocalizations::colMoyenneAn() const { return composer(l10n::Cle::colMoyenneAn); }
QString AppLocalizations::aideColMoyenneMois() const { return composer(l10n::Cle::aideColMoyenneMois); }
QString AppLocalizations::rentaTipCumulHaut() const { return composer(l10n::Cle::rentaTipCumulHaut); }
QString AppLocalizations::rentaTipCumulBas() const { return composer(l10n::Cle::rentaTipCumulBas); }
QString AppLocalizations::rentaTipMoyenneHaut() const { return composer(l10n::Cle::rentaTipMoyenneHaut); }
QString AppLocalizations::rentaTipMoyenneBas() const { return composer(l10n::Cle::rentaTipMoyenneBas); }
QString AppLocalizations::rentaMoisSansActivite() const { return composer(l10n::Cle::rentaMoisSansActivite); }
QString AppLocalizations::rentaPasAssezAnnees() const { return composer(l10n::Cle::rentaPasAssezAnnees); }
QString AppLocalizations::rentaMoisAstuce() const { return composer(l10n::Cle::rentaMoisAstuce); }
QString AppLocalizations::rentaMoisNote() const { return composer(l10n::Cle::rentaMoisNote); }
QString AppLocalizations::rentaMoisNote2() const { return composer(l10n::Cle::rentaMoisNote2); }
QString AppLocalizations::tipPlusEleve() const { return composer(l10n::Cle::tipPlusEleve); }
QString AppLocalizations::tipPlusBas() const { return composer(l10n::Cle::tipPlusBas); }
QString AppLocalizations::tipToutesAnnees() const { return composer(l10n::Cle::tipToutesAnnees); }
// Gives a fragment for one year; tipToutesAnnees() and tipDansTableau() are its fixed
// counterparts. Any of the three is a plain string and can serve as the portee argument of
// tipExtreme().
QString AppLocalizations::tipPourAnnee(qint64 annee) const {
    return composer(l10n::Cle::tipPourAnnee, {QString::number(annee)});
}
QString AppLocalizations::tipDansTableau() const { return composer(l10n::Cle::tipDansTableau); }
// Built from three ready pieces: column, extreme and scope. tipPlusEleve() and tipPlusBas() supply
// words for the second. Since they are inserted as separate strings, languages with agreement need
// pieces that fit whatever column is named.
QString AppLocalizations::tipExtreme(const QString& colonne, const QString& extreme, const QString& portee) const {
    return composer(l10n::Cle::tipExtreme, {colonne, extreme, portee});
}
// Takes no scope, unlike the two methods around it. A caller that switches between the three must
// drop that argument here, so they cannot share one call.
QString AppLocalizations::tipExtremeAnnuel(const QString& colonne, const QString& extreme) const {
    return composer(l10n::Cle::tipExtremeAnnuel, {colonne, extreme});
}
// Same three values in the same order as tipExtreme(), under another key. Choosing the wrong one
// gives a complete sentence about the wrong kind of period and no error.
QString AppLocalizations::tipExtremeMensuel(const QString& colonne, const QString& extreme, const QString& portee) const {
    return composer(l10n::Cle::tipExtremeMensuel, {colonne, extreme, portee});
}
// Reuses colNbDevis(), as kpiNbDevis() does, so three methods give this one label. Its help text,
// aideColDevis(), is separate and has to be revised by hand when the label changes meaning.
QString AppLocalizations::colDevis() const { return colNbDevis(); }
QString AppLocalizations::colEmis() const { return composer(l10n::Cle::colEmis); }
QString AppLocalizations::colFacture() const { return composer(l10n::Cle::colFacture); }
QString AppLocalizations::colAttente() const { return composer(l10n::Cle::colAttente); }
QString AppLocalizations::colPourcentage() const { return composer(l10n::Cle::colPourcentage); }
QString AppLocalizations::colPctAttente() const { return composer(l10n::Cle::colPctAttente); }
QString AppLocalizations::colMargeNette() const { return composer(l10n::Cle::colMargeNette); }
QString AppLocalizations::rentaHeure() const { return composer(l10n::Cle::rentaHeure); }
QString AppLocalizations::aideColDevis() const { return composer(l10n::Cle::aideColDevis); }
QString AppLocalizations::aideColEmis() const { return composer(l10n::Cle::aideColEmis); }
QString AppLocalizations::aideColFacture() const { return composer(l10n::Cle::aideColFacture); }
QString AppLocalizations::aideColAttente() const { return composer(l10n::Cle::aideColAttente); }
QString AppLocalizations::aideColPourcentage() const { return composer(l10n::Cle::aideColPourcentage); }
QString AppLocalizations::aideColPctAttente() const { return composer(l10n::Cle::aideColPctAttente); }
QString AppLocalizations::aideColMargeNette() const { return composer(l10n::Cle::aideColMargeNette); }
QString AppLocalizations::aideColRentaHeure() const { return composer(l10n::Cle::aideColRentaHeure); }
QString AppLocalizations::totalGeneral() const { return composer(l10n::Cle::totalGeneral); }
// The year goes in as digits without a count, for the same reason as in objectifAnnee(). The
// amount itself is not part of the label.
QString AppLocalizations::totalAnnee(qint64 annee) const {
    return composer(l10n::Cle::totalAnnee, {QString::number(annee)});
}
QString AppLocalizations::recapLegendeColonne() const { return composer(l10n::Cle::recapLegendeColonne); }
QString AppLocalizations::recapLegendeAsterisque() const { return composer(l10n::Cle::recapLegendeAsterisque); }
QString AppLocalizations::recapLegendeMois() const { return composer(l10n::Cle::recapLegendeMois); }
QString AppLocalizations::fraisCopierMoisPrecedent() const { return composer(l10n::Cle::fraisCopierMoisPrecedent); }
QString AppLocalizations::fraisRienACopier() const { return composer(l10n::Cle::fraisRienACopier); }
QString AppLocalizations::fraisFixes() const { return composer(l10n::Cle::fraisFixes); }
QString AppLocalizations::fraisVariables() const { return composer(l10n::Cle::fraisVariables); }
QString AppLocalizations::fraisDivers() const { return composer(l10n::Cle::fraisDivers); }
QString AppLocalizations::fraisSousTotal() const { return composer(l10n::Cle::fraisSousTotal); }
QString AppLocalizations::fraisAucun() const { return composer(l10n::Cle::fraisAucun); }
QString AppLocalizations::fraisAjouterLigne() const { return composer(l10n::Cle::fraisAjouterLigne); }
QString AppLocalizations::fraisTotalMois() const { return composer(l10n::Cle::fraisTotalMois); }
QString AppLocalizations::fraisLigne() const { return composer(l10n::Cle::fraisLigne); }
QString AppLocalizations::fraisLibelle() const { return composer(l10n::Cle::fraisLibelle); }
// Also returned by paiementMontant(), so a wording that mentions expenses would be wrong in the
// payments screen.
QString AppLocalizations::fraisMontant() const { return composer(l10n::Cle::fraisMontant); }
QString AppLocalizations::analyse1Mois() const { return composer(l10n::Cle::analyse1Mois); }
QString AppLocalizations::analyse3Mois() const { return composer(l10n::Cle::analyse3Mois); }
QString AppLocalizations::analyse12Mois() const { return composer(l10n::Cle::analyse12Mois); }
// Takes the two bounds as text, like rentaPeriodeDu(), but under a separate key, so the two
// screens may phrase a period differently. The order is start, then end.
QString AppLocalizations::analysePeriode(const QString& debut, const QString& fin) const {
    return composer(l10n::Cle::analysePeriode, {debut, fin});
}
QString AppLocalizations::analyseConfidentialite() const { return composer(l10n::Cle::analyseConfidentialite); }
QString AppLocalizations::analyseVide() const { return composer(l10n::Cle::analyseVide); }
QString AppLocalizations::catTendances() const { return composer(l10n::Cle::catTendances); }
QString AppLocalizations::evolSerieLegende() const { return composer(l10n::Cle::evolSerieLegende); }
QString AppLocalizations::trendPasAssez() const { return composer(l10n::Cle::trendPasAssez); }
// The wording is shared with kpiTauxAcceptation(). It has to read well both as a category title
// and as an indicator label.
QString AppLocalizations::catTaux() const { return composer(l10n::Cle::catTaux); }
QString AppLocalizations::catDelai() const { return composer(l10n::Cle::catDelai); }
// The category title is the general word from rentabilite(), so there is no catRenta entry in the
// tables, unlike catTaux, catDelai, catActes and catSuivi.
QString AppLocalizations::catRenta() const { return rentabilite(); }
QString AppLocalizations::catActes() const { return composer(l10n::Cle::catActes); }
QString AppLocalizations::catSuivi() const { return composer(l10n::Cle::catSuivi); }
QString AppLocalizations::conseilCaPeriode(const QString& montant) const {
    return composer(l10n::Cle::conseilCaPeriode, {montant});
}
QString AppLocalizations::conseilCaPrevuExplication() const { return composer(l10n::Cle::conseilCaPrevuExplication); }
// The rate is text here, while the objective methods take whole numbers, which allows decimals.
// Whether the percent sign belongs in the argument depends on the text of the key; passing it in
// both would print it twice.
QString AppLocalizations::conseilTauxNiveau(const QString& taux) const {
    return composer(l10n::Cle::conseilTauxNiveau, {taux});
}
QString AppLocalizations::conseilTauxBon() const { return composer(l10n::Cle::conseilTauxBon); }
QString AppLocalizations::conseilTauxFaible() const { return composer(l10n::Cle::conseilTauxFaible); }
// Days arrive as text, so a mean such as 12.5 can be shown. The cost is that no count is passed:
// composerTexte cannot see the quantity, and the wording must suit 1 as well as 12.
QString AppLocalizations::conseilDelaiMoyen(const QString& jours) const {
    return composer(l10n::Cle::conseilDelaiMoyen, {jours});
}
QString AppLocalizations::conseilDelaiLong(const QString& jours) const {
    return composer(l10n::Cle::conseilDelaiLong, {jours});
}
QString AppLocalizations::conseilMargeNette(const QString& montant) const {
    return composer(l10n::Cle::conseilMargeNette, {montant});
}
QString AppLocalizations::conseilMargeExplication() const { return composer(l10n::Cle::conseilMargeExplication); }
// Act first, amount second. The act name comes from the practice's own data and is not translated,
// so the sentence has to work around a name in any language.
QString AppLocalizations::conseilActeRentable(const QString& acte, const QString& montant) const {
    return composer(l10n::Cle::conseilActeRentable, {acte, montant});
}
QString AppLocalizations::conseilActeChrono(const QString& acte) const {
    return composer(l10n::Cle::conseilActeChrono, {acte});
}
// The number is a string and no count goes with it, unlike acteUtilise(), which passes both.
// Changing this sentence to vary with the number would need a numeric parameter and the third
// argument of composer().
QString AppLocalizations::conseilActeFrequent(const QString& acte, const QString& nombre) const {
    return composer(l10n::Cle::conseilActeFrequent, {acte, nombre});
}
// The second value is a path in the interface, not a file name to open. It should be assembled
// from the same menu texts this object returns, so that the advice names the menus as they appear
// on screen.
QString AppLocalizations::conseilRelances(const QString& nombre, const QString& chemin) const {
    return composer(l10n::Cle::conseilRelances, {nombre, chemin});
}
QString AppLocalizations::conseilFiches(const QString& nombre, const QString& chemin) const {
    return composer(l10n::Cle::conseilFiches, {nombre, chemin});
}
// Five strings in pairs: previous label and value, current label and value, then the variation.
// Previous comes first, so 100 then 120 reads as a rise. As all five have one type, a swap of the
// pairs reverses the comparison while the variation keeps its sign, and the sentence contradicts
// itself.
QString AppLocalizations::constatComparaison(const QString& libellePrecedent, const QString& valeurPrecedente, const QString& libelleActuel, const QString& valeurActuelle, const QString& variation) const {
    return composer(l10n::Cle::constatComparaison, {libellePrecedent, valeurPrecedente, libelleActuel, valeurActuelle, variation});
}
// The length of the window is a quantity: 1 gives {"1"} with count 1, and 3 gives {"3"} with count
// 3. The result is a label, and can be used as such in constatComparaison() with the one from
// constatFenetreActuelle() for the same length.
QString AppLocalizations::constatFenetrePrecedente(qint64 mois) const {
    return composer(l10n::Cle::constatFenetrePrecedente, {QString::number(mois)}, mois);
}
QString AppLocalizations::constatFenetreActuelle(qint64 mois) const {
    return composer(l10n::Cle::constatFenetreActuelle, {QString::number(mois)}, mois);
}
// Here n is passed only as digits, unlike the window labels above. composerTexte is not told the
// quantity, so the text in each language has to suit every n the caller may send.
QString AppLocalizations::constatMoyennePeriodes(qint64 n) const {
    return composer(l10n::Cle::constatMoyennePeriodes, {QString::number(n)});
}
QString AppLocalizations::evolMeilleur(qint64 n) const {
    return composer(l10n::Cle::evolMeilleur, {QString::number(n)});
}
QString AppLocalizations::evolPire(qint64 n) const { return composer(l10n::Cle::evolPire, {QString::number(n)}); }
// The rank is text because its form depends on the language, as with ordinals, and the caller
// prepares it; n is the number of periods and is written as plain digits. A rank greater than n
// would be printed without complaint.
QString AppLocalizations::evolRang(const QString& rang, qint64 n) const {
    return composer(l10n::Cle::evolRang, {rang, QString::number(n)});
}
QString AppLocalizations::evolStablePeriodes() const { return composer(l10n::Cle::evolStablePeriodes); }
QString AppLocalizations::evolContinueAmel() const { return composer(l10n::Cle::evolContinueAmel); }
QString AppLocalizations::evolAmelAccelere() const { return composer(l10n::Cle::evolAmelAccelere); }
QString AppLocalizations::evolAmelRalentit() const { return composer(l10n::Cle::evolAmelRalentit); }
QString AppLocalizations::evolContinueDegr() const { return composer(l10n::Cle::evolContinueDegr); }
QString AppLocalizations::evolDegrAccelere() const { return composer(l10n::Cle::evolDegrAccelere); }
QString AppLocalizations::evolDegrRalentit() const { return composer(l10n::Cle::evolDegrRalentit); }
// The three variants all take n and pass it as count, so they are interchangeable for a caller.
// Keep the third argument when adding another, or that variant alone would lose the quantity.
QString AppLocalizations::evolRemontee(qint64 n) const {
    return composer(l10n::Cle::evolRemontee, {QString::number(n)}, n);
}
QString AppLocalizations::evolRemontee2(qint64 n) const {
    return composer(l10n::Cle::evolRemontee2, {QString::number(n)}, n);
}
QString AppLocalizations::evolRemontee3(qint64 n) const {
    return composer(l10n::Cle::evolRemontee3, {QString::number(n)}, n);
}
// The first variant takes no number while the second and third do. Choosing a variant by index
// therefore needs a separate branch for this one.
QString AppLocalizations::evolRepliRecent() const { return composer(l10n::Cle::evolRepliRecent); }
// Counted like evolRemontee(): for n = 2 the list is {"2"} and the count 2. With n = 0 it would
// still announce a recent decline, so the caller must have found one first.
QString AppLocalizations::evolRepliRecent2(qint64 n) const {
    return composer(l10n::Cle::evolRepliRecent2, {QString::number(n)}, n);
}
QString AppLocalizations::evolRepliRecent3(qint64 n) const {
    return composer(l10n::Cle::evolRepliRecent3, {QString::number(n)}, n);
}
QString AppLocalizations::evolAccordeon() const { return composer(l10n::Cle::evolAccordeon); }
QString AppLocalizations::evolAccordeon2() const { return composer(l10n::Cle::evolAccordeon2); }
QString AppLocalizations::evolAccordeon3() const { return composer(l10n::Cle::evolAccordeon3); }
// The qualif texts are fragments as much as labels: evolVerdictPhrase() accepts one as its first
// value. The number of variants differs by level, three for Excellent and Bon and two for the
// others, so an index of 3 is valid only for the first two.
QString AppLocalizations::qualifExcellent1() const { return composer(l10n::Cle::qualifExcellent1); }
QString AppLocalizations::qualifExcellent2() const { return composer(l10n::Cle::qualifExcellent2); }
QString AppLocalizations::qualifExcellent3() const { return composer(l10n::Cle::qualifExcellent3); }
QString AppLocalizations::qualifBon1() const { return composer(l10n::Cle::qualifBon1); }
QString AppLocalizations::qualifBon2() const { return composer(l10n::Cle::qualifBon2); }
QString AppLocalizations::qualifBon3() const { return composer(l10n::Cle::qualifBon3); }
QString AppLocalizations::qualifStable1() const { return composer(l10n::Cle::qualifStable1); }
QString AppLocalizations::qualifStable2() const { return composer(l10n::Cle::qualifStable2); }
QString AppLocalizations::qualifVigilance1() const { return composer(l10n::Cle::qualifVigilance1); }
QString AppLocalizations::qualifVigilance2() const { return composer(l10n::Cle::qualifVigilance2); }
QString AppLocalizations::qualifPreoccupant1() const { return composer(l10n::Cle::qualifPreoccupant1); }
QString AppLocalizations::qualifPreoccupant2() const { return composer(l10n::Cle::qualifPreoccupant2); }
// Kept apart from the category titles such as catCA(), because inside a sentence the name may need
// an article or preposition that a title does not have. These are the forms to give to
// evolVerdictPhrase() as its poste.
QString AppLocalizations::posteDeCA() const { return composer(l10n::Cle::posteDeCA); }
QString AppLocalizations::posteDeTaux() const { return composer(l10n::Cle::posteDeTaux); }
QString AppLocalizations::posteDeRenta() const { return composer(l10n::Cle::posteDeRenta); }
QString AppLocalizations::posteDeDelai() const { return composer(l10n::Cle::posteDeDelai); }
QString AppLocalizations::raisonForte() const { return composer(l10n::Cle::raisonForte); }
// n is handed over as digits only, as in evolMeilleur(), raisonPire() and evolPire().
// raisonAuDessus() and raisonRecul() do pass the count, so the two habits should not be mixed up
// when copying a line.
QString AppLocalizations::raisonMeilleur(qint64 n) const {
    return composer(l10n::Cle::raisonMeilleur, {QString::number(n)});
}
QString AppLocalizations::raisonAmelContinue() const { return composer(l10n::Cle::raisonAmelContinue); }
QString AppLocalizations::raisonAuDessus(qint64 n) const {
    return composer(l10n::Cle::raisonAuDessus, {QString::number(n)}, n);
}
QString AppLocalizations::raisonPire(qint64 n) const { return composer(l10n::Cle::raisonPire, {QString::number(n)}); }
QString AppLocalizations::raisonDegrContinue() const { return composer(l10n::Cle::raisonDegrContinue); }
QString AppLocalizations::raisonRecul(qint64 n) const {
    return composer(l10n::Cle::raisonRecul, {QString::number(n)}, n);
}
QString AppLocalizations::raisonAccordeon() const { return composer(l10n::Cle::raisonAccordeon); }
// Assembles a verdict from three fragments: judgement, subject, reason. Each was already composed
// in this language, so a capital letter or a full stop inside one would land in the middle of the
// sentence.
QString AppLocalizations::evolVerdictPhrase(const QString& qualif, const QString& poste, const QString& raison) const {
    return composer(l10n::Cle::evolVerdictPhrase, {qualif, poste, raison});
}
// The form for when no reason can be given. Calling evolVerdictPhrase() with an empty reason would
// leave the words that introduce it with nothing after them; this key avoids that.
QString AppLocalizations::evolVerdictPhraseSimple(const QString& qualif, const QString& poste) const {
    return composer(l10n::Cle::evolVerdictPhraseSimple, {qualif, poste});
}
// All four values are text, including the number of quotes, so no count is passed. The order is
// number, proposed total, pending total, rate; the two totals are neighbours of one type and can
// be swapped unnoticed.
QString AppLocalizations::syntheseActivite(const QString& nbDevis, const QString& totalPropose, const QString& totalAttente, const QString& taux) const {
    return composer(l10n::Cle::syntheseActivite, {nbDevis, totalPropose, totalAttente, taux});
}
QString AppLocalizations::syntheseTendanceExcellente() const { return composer(l10n::Cle::syntheseTendanceExcellente); }
QString AppLocalizations::syntheseTendancePositive() const { return composer(l10n::Cle::syntheseTendancePositive); }
QString AppLocalizations::syntheseTendanceStable() const { return composer(l10n::Cle::syntheseTendanceStable); }
// The only one of the trend summaries that takes a number, and it passes it as count too. A caller
// mapping each trend to a method needs a special case for it.
QString AppLocalizations::syntheseTendanceRepli(qint64 n) const {
    return composer(l10n::Cle::syntheseTendanceRepli, {QString::number(n)}, n);
}
QString AppLocalizations::syntheseTendancePreoccupante() const {
    return composer(l10n::Cle::syntheseTendancePreoccupante);
}
QString AppLocalizations::syntheseTendanceInsuffisant() const {
    return composer(l10n::Cle::syntheseTendanceInsuffisant);
}
QString AppLocalizations::syntheseCaPrevu(const QString& montant) const {
    return composer(l10n::Cle::syntheseCaPrevu, {montant});
}
QString AppLocalizations::detailLead1() const { return composer(l10n::Cle::detailLead1); }
QString AppLocalizations::detailLead2() const { return composer(l10n::Cle::detailLead2); }
QString AppLocalizations::detailLead3() const { return composer(l10n::Cle::detailLead3); }
// The posts come as one string, already joined, because the list given to composer() has a fixed
// length for each key. With three posts the caller joins them first and passes one value, not
// three. Separator and final conjunction are therefore its responsibility, in the same language.
QString AppLocalizations::detailAmel1(const QString& postes) const {
    return composer(l10n::Cle::detailAmel1, {postes});
}
QString AppLocalizations::detailAmel2(const QString& postes) const {
    return composer(l10n::Cle::detailAmel2, {postes});
}
QString AppLocalizations::detailAmel3(const QString& postes) const {
    return composer(l10n::Cle::detailAmel3, {postes});
}
QString AppLocalizations::detailDegr1(const QString& postes) const {
    return composer(l10n::Cle::detailDegr1, {postes});
}
QString AppLocalizations::detailDegr2(const QString& postes) const {
    return composer(l10n::Cle::detailDegr2, {postes});
}
QString AppLocalizations::detailDegr3(const QString& postes) const {
    return composer(l10n::Cle::detailDegr3, {postes});
}
// Same single joined string as detailAmel1() and detailDegr1(). An empty group should be left out
// and not passed as an empty string, or the sentence would announce a list and name nothing.
QString AppLocalizations::detailStable1(const QString& postes) const {
    return composer(l10n::Cle::detailStable1, {postes});
}
QString AppLocalizations::detailStable2(const QString& postes) const {
    return composer(l10n::Cle::detailStable2, {postes});
}
QString AppLocalizations::detailStable3(const QString& postes) const {
    return composer(l10n::Cle::detailStable3, {postes});
}

QString AppLocalizations::actePointVirgule() const { return composer(l10n::Cle::actePointVirgule); }

// Tells that a move could not be undone and gives one name. Unlike deplacerDevisConfirmer() it has
// no second value, so it cannot say both where the quote is and where it should have gone.
QString AppLocalizations::annulationDeplacementImpossible(const QString& nom) const {
    return composer(l10n::Cle::annulationDeplacementImpossible, {nom});
}
QString AppLocalizations::montantNegatif() const { return composer(l10n::Cle::montantNegatif); }
// The line number locates an error and is no quantity, so only its digits go in: 17 gives {"17"}
// and no count. It is printed as received, so the caller must already count lines as the user
// does, from 1.
QString AppLocalizations::importGuillemetNonFerme(qint64 ligne) const {
    return composer(l10n::Cle::importGuillemetNonFerme, {QString::number(ligne)});
}
// The error texts from here on take no values: neither path nor system message can be shown
// through them. Separate keys for each cause let a caller give precise advice, and the mapping
// from a database error to one of them is made outside these methods.
QString AppLocalizations::erreurBaseNonReconnue() const { return composer(l10n::Cle::erreurBaseNonReconnue); }
QString AppLocalizations::erreurBaseEndommagee() const { return composer(l10n::Cle::erreurBaseEndommagee); }
QString AppLocalizations::erreurBaseInaccessible() const { return composer(l10n::Cle::erreurBaseInaccessible); }
QString AppLocalizations::erreurBaseIllisible() const { return composer(l10n::Cle::erreurBaseIllisible); }
QString AppLocalizations::erreurBaseDisparue() const { return composer(l10n::Cle::erreurBaseDisparue); }
QString AppLocalizations::erreurBaseModifiee() const { return composer(l10n::Cle::erreurBaseModifiee); }
QString AppLocalizations::erreurBaseDisque() const { return composer(l10n::Cle::erreurBaseDisque); }
QString AppLocalizations::erreurBaseDisquePlein() const { return composer(l10n::Cle::erreurBaseDisquePlein); }
QString AppLocalizations::erreurBaseIntrouvable() const { return composer(l10n::Cle::erreurBaseIntrouvable); }
QString AppLocalizations::nouveauCabinetVide() const { return composer(l10n::Cle::nouveauCabinetVide); }
QString AppLocalizations::reessaiToujoursOccupe() const { return composer(l10n::Cle::reessaiToujoursOccupe); }
QString AppLocalizations::reessaiToujoursAbsent() const { return composer(l10n::Cle::reessaiToujoursAbsent); }
QString AppLocalizations::reessaiToujoursImpossible() const { return composer(l10n::Cle::reessaiToujoursImpossible); }
// Write failures have their own series beside the erreurBase texts, even where the cause is the
// same, as with a full disk. The situation differs, one failing to use the file and the other
// failing to save, so a new cause may need an entry in both.
QString AppLocalizations::echecEcritureDisquePlein() const { return composer(l10n::Cle::echecEcritureDisquePlein); }
QString AppLocalizations::echecEcritureDisque() const { return composer(l10n::Cle::echecEcritureDisque); }
QString AppLocalizations::echecEcritureInterdite() const { return composer(l10n::Cle::echecEcritureInterdite); }
QString AppLocalizations::echecEcritureOccupe() const { return composer(l10n::Cle::echecEcritureOccupe); }
QString AppLocalizations::echecEcritureDisparu() const { return composer(l10n::Cle::echecEcritureDisparu); }
QString AppLocalizations::echecEcritureModifie() const { return composer(l10n::Cle::echecEcritureModifie); }
QString AppLocalizations::echecEcritureEndommage() const { return composer(l10n::Cle::echecEcritureEndommage); }
QString AppLocalizations::echecEcritureFicheDisparue() const { return composer(l10n::Cle::echecEcritureFicheDisparue); }
// The general text of the series, without a cause. It suits a failure that none of the specific
// methods before it describes.
QString AppLocalizations::echecEcriture() const { return composer(l10n::Cle::echecEcriture); }
// For the case where payments alone are concerned. n is given as digits and count; with both
// payments and expenses, restaurerPaiementsEtFraisSupprimes() is the one to use.
QString AppLocalizations::restaurerPaiementsSupprimes(qint64 n) const {
    return composer(l10n::Cle::restaurerPaiementsSupprimes, {QString::number(n)}, n);
}
QString AppLocalizations::restaurerFraisSupprimes(qint64 n) const {
    return composer(l10n::Cle::restaurerFraisSupprimes, {QString::number(n)}, n);
}
// Two quantities in one sentence exceed the single count that composer() can carry, so both arrive
// as finished pieces of text. restaurerNbPaiements() and restaurerNbFrais() each produce such a
// piece with its own count: for 1 and 4, one is composed with count 1 and the other with count 4,
// and the two strings are then passed here, payments first.
QString AppLocalizations::restaurerPaiementsEtFraisSupprimes(const QString& paiements, const QString& frais) const {
    return composer(l10n::Cle::restaurerPaiementsEtFraisSupprimes, {paiements, frais});
}
// Makes a piece to be placed in a longer sentence, where restaurerPaiementsSupprimes() makes a
// whole message from the same number. Confusing them compiles, since the signatures are identical.
QString AppLocalizations::restaurerNbPaiements(qint64 n) const {
    return composer(l10n::Cle::restaurerNbPaiements, {QString::number(n)}, n);
}
QString AppLocalizations::restaurerNbFrais(qint64 n) const {
    return composer(l10n::Cle::restaurerNbFrais, {QString::number(n)}, n);
}
QString AppLocalizations::calculEchec() const { return composer(l10n::Cle::calculEchec); }
QString AppLocalizations::lectureEchouee() const { return composer(l10n::Cle::lectureEchouee); }
QString AppLocalizations::reessayerLecture() const { return composer(l10n::Cle::reessayerLecture); }
QString AppLocalizations::reessayerOuverture() const { return composer(l10n::Cle::reessayerOuverture); }
QString AppLocalizations::moisPrecedent() const { return composer(l10n::Cle::moisPrecedent); }
QString AppLocalizations::moisSuivant() const { return composer(l10n::Cle::moisSuivant); }
QString AppLocalizations::plusDActions() const { return composer(l10n::Cle::plusDActions); }
QString AppLocalizations::nomActe() const { return composer(l10n::Cle::nomActe); }
