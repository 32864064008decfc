/*
 * Builds the fields of the patient form, checks them and writes the result as a new patient or
 * over an existing one. The fields and their values live in a shared state made before the dialog
 * itself, because the frame's constructor needs the list of fields. Saving validates, starts the
 * write and returns. The end of the write comes back through a continuation, which closes the form
 * or shows the cause and lets the user try again.
 */
#include "vues/patients/formulaire_patient.h"

#include "donnees/base_de_donnees.h"
#include "modeles/outils.h"
#include "modeles/provenance.h"
#include "services/format.h"
#include "vues/kit/echec_ecriture.h"

#include <QLineEdit>
#include <QPushButton>

// The values the form edits, set once when it opens; the fields show them and report changes.
struct FormulairePatient::Etat {
    ChampTexte* nom = nullptr;
    ChampTexte* prenom = nullptr;
    ChampDate* date = nullptr;
    ChampProvenance* provenance = nullptr;
    std::optional<QDateTime> dateNaissance;
    std::optional<Provenance> valeurProvenance;
    CleFormulaire cle;

    QList<QWidget*> champs() const { return {nom, prenom, date, provenance}; }
};

// Delegates so that the state exists before the base class is built. The patient is copied rather
// than moved here: construireEtat reads it in the same argument list, whose evaluation order is
// not fixed.
FormulairePatient::FormulairePatient(BaseDeDonnees& base, std::optional<Patient> patient, Fin fin)
    : FormulairePatient(base, patient, std::move(fin), construireEtat(patient)) {}

FormulairePatient::FormulairePatient(BaseDeDonnees& base, std::optional<Patient> patient, Fin fin,
                                     std::shared_ptr<Etat> etat)
    : CadreFormulaireDialogue(patient ? AppLocalizations::actif().modifierPatient() : AppLocalizations::actif().nouveauPatient(),
                              etat->champs(), [this] { enregistrer(); }, std::move(fin)),
      base_(&base), patient_(std::move(patient)), etat_(std::move(etat)) {
    setObjectName(QStringLiteral("formulairePatient"));
}

FormulairePatient::~FormulairePatient() = default;

ChampTexte* FormulairePatient::champNom() const { return etat_->nom; }
ChampTexte* FormulairePatient::champPrenom() const { return etat_->prenom; }
ChampDate* FormulairePatient::champDateNaissance() const { return etat_->date; }
ChampProvenance* FormulairePatient::champProvenance() const { return etat_->provenance; }
// The button is looked up by object name on each call and may be null, so the callers test it.
QPushButton* FormulairePatient::boutonEnregistrer() const {
    return findChild<QPushButton*>(QStringLiteral("enregistrerFormulaire"));
}

std::shared_ptr<FormulairePatient::Etat> FormulairePatient::construireEtat(const std::optional<Patient>& patient) {
    const AppLocalizations l = AppLocalizations::actif();
    auto etat = std::make_shared<FormulairePatient::Etat>();
    // The field callbacks hold the state weakly: the form owns it, and a callback that fires after
    // the form has let it go does nothing.
    std::weak_ptr<FormulairePatient::Etat> faible = etat;
    // An empty string means valid. The text is trimmed first, so a name made of spaces is refused.
    const auto requis = [l](const QString& valeur) { return rogner(valeur).isEmpty() ? l.champRequis() : QString(); };

    etat->nom = new ChampTexte(l.champNom());
    etat->nom->setObjectName(QStringLiteral("champNom"));
    // A hint to the input method only: the name is stored in the case it was typed in.
    etat->nom->edition()->setInputMethodHints(Qt::ImhPreferUppercase);
    etat->nom->definirVerification(requis);
    etat->prenom = new ChampTexte(l.champPrenom());
    etat->prenom->setObjectName(QStringLiteral("champPrenom"));
    etat->prenom->definirVerification(requis);
    if (patient) {
        etat->nom->definirTexte(patient->nom);
        etat->prenom->definirTexte(patient->prenom);
        etat->dateNaissance = patient->dateNaissance;
        // A stored text that names no source shows none, and none is what a save writes.
        etat->valeurProvenance = provenanceDepuisCode(patient->provenance);
    }

    etat->date = new ChampDate(
        l.dateNaissance(), etat->dateNaissance,
        [faible](const std::optional<QDateTime>& date) {
            // The new date goes to the state, which enregistrer reads, and back to the field,
            // which has to show it.
            if (auto e = faible.lock()) {
                e->dateNaissance = date;
                e->date->definirValeur(date);
            }
        },
        dateDefautNaissance(QDate::currentDate()));
    etat->date->setObjectName(QStringLiteral("champDateNaissance"));
    etat->provenance = new ChampProvenance(etat->valeurProvenance, [faible](std::optional<Provenance> p) {
        if (auto e = faible.lock()) {
            e->valeurProvenance = p;
            e->provenance->definirValeur(p);
        }
    });

    // Room for long names: the frame takes the width its fields ask for, up to its limit.
    for (QWidget* champ : etat->champs()) champ->setMinimumWidth(420);

    // The source is not registered, so valider does not cover it and a patient can be saved
    // without one.
    etat->cle.ajouter(etat->nom, etat->nom);
    etat->cle.ajouter(etat->prenom, etat->prenom);
    etat->cle.ajouter(etat->date, etat->date);
    return etat;
}

void FormulairePatient::enregistrer() {
    // One save at a time: a second click while the first one writes does nothing.
    if (ecriture_ || !base_) return;
    // Leaves before ecriture_ is set, so the user can correct the fields and press Save again.
    if (!etat_->cle.valider()) return;
    const QString nom = rogner(etat_->nom->texte());
    const QString prenom = rogner(etat_->prenom->texte());
    const std::optional<QDateTime> date = etat_->dateNaissance;
    const std::optional<QString> provenance =
        etat_->valeurProvenance ? std::optional<QString>(nomDe(*etat_->valeurProvenance)) : std::nullopt;

    ecriture_ = true;
    if (QPushButton* b = boutonEnregistrer()) b->setEnabled(false);
    QFuture<qint64> ecriture = patient_ ? base_->majPatient(patient_->id, nom, prenom, date, provenance)
                                        : base_->creerPatient(nom, prenom, date, provenance);
    const bool miseAJour = patient_.has_value();
    // Taking the future rather than its value makes the continuation run for a failed write too.
    // With the form as context it runs in the form's thread, and not at all once the form is
    // destroyed.
    ecriture.then(this, [this, miseAJour](QFuture<qint64> f) { finEcriture(miseAJour ? causeMiseAJour(f) : causeEchec(f)); });
}

void FormulairePatient::finEcriture(std::optional<ErreurBase::Cause> echec) {
    ecriture_ = false;
    if (!echec) {
        fermerAvec(true);
        return;
    }
    // A refused write leaves the form open as it was and says why; Save can be pressed again.
    definirErreur(texteEchecEcriture(AppLocalizations::actif(), *echec));
    // Only a failure enables the button again; after a success the form is closing.
    if (QPushButton* b = boutonEnregistrer()) b->setEnabled(true);
}

void ouvrirFormulairePatient(QWidget* contexte, BaseDeDonnees& base, const std::optional<Patient>& patient,
                             CadreFormulaireDialogue::Fin fin) {
    (new FormulairePatient(base, patient, std::move(fin)))->afficher(contexte);
}
