/*
 * Lists patient records with a missing field and quotes with a doubtful date, and opens the form
 * that corrects the chosen line. The settings hold the ticked criteria: a box writes its setting,
 * the setting's change signal leads to surCriteres, and that starts or drops the patient query
 * before redrawing. Each delivery fills groupes_, from which afficher has the entries and their
 * lines computed. entrees_ and the lines of liste_ are replaced together, because choisir and
 * garderDate use a line number as an index into entrees_.
 */
#include "vues/suivi/fiches_incompletes.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "services/reglages.h"
#include "vues/kit/attente.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/notifications.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QRgb kOrangeDateAberrante = 0xFFEF6C00;

// The line of an entry; `erreur` colours what is missing.
LigneSuivi ligneFiche(const EntreeFiche& e, const AppLocalizations& l, const QColor& erreur) {
    LigneSuivi ligne;
    ligne.titre = nomAffiche(e.patient);
    ligne.pastille = false;
    ligne.fin = LigneSuivi::Fin::crayon;
    // The quote is tested first because a flagged quote's entry carries no Manque; tested later,
    // it would fall into the last branch and be worded as a missing source.
    if (e.devis) {
        ligne.icone = QStringLiteral("calendrier_barre");
        ligne.couleurIcone = QColor::fromRgba(kOrangeDateAberrante);
        ligne.sousTitre = l.dateRdvAberrante(formaterDate(e.devis->dateRdv));
        ligne.fin = LigneSuivi::Fin::boutonEtCrayon;
        ligne.texteBouton = l.validerDate();
    } else if (e.manque == Manque::dateNaissance) {
        ligne.icone = QStringLiteral("gateau");
        ligne.couleurIcone = erreur;
        ligne.sousTitre = l.dateNaissanceManquante();
    } else {
        ligne.icone = QStringLiteral("question_cercle");
        ligne.couleurIcone = erreur;
        ligne.sousTitre = l.provenanceManquante();
    }
    return ligne;
}

}  // namespace

// --- Criterion -------------------------------------------------------------------------------------

CaseCritere::CaseCritere(std::function<void(bool)> definir, QWidget* parent)
    : QWidget(parent), definir_(std::move(definir)) {
    setCursor(Qt::PointingHandCursor);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(4, 4, 8, 4);
    ligne->setSpacing(4);
    case_ = new QCheckBox(this);
    libelle_ = etiquetteTexte(QString(), this);
    libelle_->setWordWrap(false);
    libelle_->setFont(styles::corps());
    ligne->addWidget(case_);
    ligne->addWidget(libelle_);
    // The label beside the box names it for a screen reader, in whatever language it shows.
    libelle_->setBuddy(case_);
    // The box reports its new value; a box without a state counts as unticked.
    connect(case_, &QCheckBox::clicked, this, [this](bool coche) {
        if (definir_) definir_(coche && case_->checkState() == Qt::Checked);
    });
}

// Brings the box in line with the setting. setChecked does not emit clicked, so a refresh never
// calls definir_ and cannot write the setting back.
void CaseCritere::actualiser(const QString& libelle, bool coche) {
    libelle_->setText(libelle);
    case_->setChecked(coche);
}

bool CaseCritere::coche() const { return case_->isChecked(); }

void CaseCritere::mousePressEvent(QMouseEvent* e) {
    // Taken here, so that the release comes back to the area.
    if (e->button() == Qt::LeftButton) e->accept();
    else QWidget::mousePressEvent(e);
}

void CaseCritere::mouseReleaseEvent(QMouseEvent* e) {
    // A tap anywhere else on the area sets the opposite of the value shown (which is the flag's).
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        // The box is not changed here: the new value goes to definir_, and the box follows when
        // actualiser is next called.
        if (definir_) definir_(!case_->isChecked());
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// --- Screen ----------------------------------------------------------------------------------------

VueFichesIncompletes::VueFichesIncompletes(BaseDeDonnees& base, Reglages* r, QWidget* parent)
    : QWidget(parent), base_(base), reglages_(r ? *r : reglages()),
      ouverturePatient_([](QWidget* c, BaseDeDonnees& b, const Patient& p) { ouvrirFormulairePatient(c, b, p); }),
      ouvertureDevis_([](QWidget* c, BaseDeDonnees& b, const Devis& d) {
          ouvrirFormulaireDevis(c, b, ParametresFormulaireDevis{d, std::nullopt});
      }) {
    setObjectName(QStringLiteral("vueFichesIncompletes"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);
    echec_ = new EchecLecture(this, colonne);

    auto* criteres = new QWidget(this);
    criteres->setObjectName(QStringLiteral("enteteCriteres"));
    auto* flux = new DispositionFlux(criteres, 8);
    flux->definirCentrageVertical(true);
    flux->setContentsMargins(24, 4, 24, 12);
    intitule_ = etiquetteTexte(QString(), criteres);
    intitule_->setWordWrap(false);
    intitule_->setFont(styles::corps());
    intitule_->setMinimumHeight(32);
    flux->addWidget(intitule_);
    // The callbacks capture the address of the settings object, not the view, so the settings must
    // outlive these boxes.
    Reglages* rg = &reglages_;
    // The order matters: afficher addresses these boxes by position, 0 for the birth date, 1 for
    // the source and 2 for the doubtful date.
    cases_ << new CaseCritere([rg](bool v) { rg->definirFichesCritereDateNaissance(v); }, criteres)
           << new CaseCritere([rg](bool v) { rg->definirFichesCritereProvenance(v); }, criteres)
           << new CaseCritere([rg](bool v) { rg->definirFichesCritereDateAberrante(v); }, criteres);
    for (CaseCritere* c : cases_) flux->addWidget(c);
    cadre_->haut()->addWidget(criteres);

    liste_ = new VueLignesSuivi(cadre_);
    liste_->setObjectName(QStringLiteral("listeFiches"));
    cadre_->definirContenu(liste_);
    connect(liste_, &VueLignesSuivi::ligneChoisie, this, &VueFichesIncompletes::choisir);
    connect(liste_, &VueLignesSuivi::boutonChoisi, this, &VueFichesIncompletes::garderDate);

    connect(&reglages_, &Reglages::fichesCritereDateNaissanceChange, this, [this] { surCriteres(); });
    connect(&reglages_, &Reglages::fichesCritereProvenanceChange, this, [this] { surCriteres(); });
    connect(&reglages_, &Reglages::fichesCritereDateAberranteChange, this, [this] { surCriteres(); });
    // A language change needs only a redraw, since neither the criteria nor the query depends on
    // it.
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { afficher(); });
    // This first call starts the query if a saved criterion is ticked, and draws the initial state
    // in either case.
    surCriteres();
}

CriteresFiches VueFichesIncompletes::criteres() const {
    return {reglages_.fichesCritereDateNaissance(), reglages_.fichesCritereProvenance(),
            reglages_.fichesCritereDateAberrante()};
}

bool VueFichesIncompletes::suitLesPatients() const { return abonnement_.actif(); }

void VueFichesIncompletes::surCriteres() {
    // The live query is followed only while a criterion is ticked.
    if (criteres().aucun()) {
        // The groups are dropped with the subscription, so ticking a criterion again shows
        // progress until a new delivery rather than lines built from old records.
        echec_->oublier(abonnement_);
        livre_ = false;
        groupes_ = {};
    } else if (!abonnement_.actif()) {
        // Reset before subscribing, so that a delivery arriving during the call could not have its
        // true overwritten.
        livre_ = false;
        echec_->suivre<ListePartagee<GroupePatient>>(abonnement_, [this](auto rappel) {
            return base_.observerPatientsAvecDevis(this, std::move(rappel));
        }, [this](const Resultat<ListePartagee<GroupePatient>>& r) {
            groupes_ = r.valeur();
            livre_ = true;
            afficher(true);
        });
    }
    afficher();
}

// Draws one of three states: no criterion ticked, waiting for the first delivery, or the lines.
// The title, heading and boxes are refreshed in all three, so they follow the language and
// settings even without data.
void VueFichesIncompletes::afficher(bool depuisLivraison) {
    const AppLocalizations& l = catalogueActif().catalogue();
    const CriteresFiches c = criteres();
    cadre_->definirTitre(l.titreFichesIncompletes());
    intitule_->setText(l.fichesIncompletesCriteres());
    cases_[0]->actualiser(l.fichesCritereSansDdn(), c.dateNaissance);
    cases_[1]->actualiser(l.fichesCritereSansProv(), c.provenance);
    cases_[2]->actualiser(l.dateRdvAberranteCritere(), c.dateAberrante);

    if (c.aucun()) {
        // A computation still pending would otherwise bring its lines back over this message once
        // finished.
        calcul_->abandonner();
        entrees_.clear();
        liste_->definir({});
        cadre_->afficherMessage(l.fichesIncompletesAucunCritere());
        return;
    }
    if (!livre_) {
        calcul_->abandonner();
        entrees_.clear();
        liste_->definir({});
        cadre_->afficherProgression();
        return;
    }
    // The entries, their order and their lines grow with the practice: after a delivery they are
    // computed off the interface thread, which only swaps the lines in.
    struct Calcule {
        std::vector<EntreeFiche> entrees;
        std::vector<LigneSuivi> lignes;
    };
    const SchemaCouleurs& s = schema();
    // Everything the job needs is captured by value, including the error colour and a copy of the
    // catalogue, because it may run off the interface thread while the view, language or groups
    // change.
    auto calculer = [groupes = groupes_, c, l = AppLocalizations(l), erreur = s.erreur] {
        Calcule r;
        r.entrees = entreesFichesIncompletes(groupes, c);
        r.lignes.reserve(r.entrees.size());
        for (const EntreeFiche& e : r.entrees) r.lignes.push_back(ligneFiche(e, l, erreur));
        return r;
    };
    auto montrer = [this, vide = l.graphVide()](Calcule r) {
        // The entries are stored before the lines are handed over, so that a line chosen from the
        // new list finds its own entry at the same index.
        entrees_ = std::move(r.entrees);
        if (entrees_.empty()) {
            liste_->definir({});
            cadre_->afficherMessage(vide);
            return;
        }
        liste_->definir(std::move(r.lignes));
        cadre_->afficherContenu();
    };
    // A criterion ticked or the language changed: shown at once.
    calcul_->demander(depuisLivraison, std::move(calculer), std::move(montrer));
}

void VueFichesIncompletes::choisir(int ligne) {
    // The line number comes from outside, so one that no longer fits entrees_, for instance after
    // the list was emptied, is ignored.
    if (ligne < 0 || ligne >= int(entrees_.size())) return;
    const EntreeFiche& e = entrees_[std::size_t(ligne)];
    // What the forms answer is not used: a fixed record leaves with the next delivery.
    if (e.devis) {
        if (ouvertureDevis_) ouvertureDevis_(this, base_, *e.devis);
    } else if (ouverturePatient_) {
        ouverturePatient_(this, base_, e.patient);
    }
}

// Asks for confirmation, then records the flagged date as valid. Lines without a quote are refused
// at once, since they have no date to keep.
void VueFichesIncompletes::garderDate(int ligne) {
    if (ligne < 0 || ligne >= int(entrees_.size()) || !entrees_[std::size_t(ligne)].devis) return;
    const Devis devis = *entrees_[std::size_t(ligne)].devis;
    const AppLocalizations& l = catalogueActif().catalogue();
    // The view may be destroyed while the dialogue is open or the write is under way; the pointer
    // then becomes null and both callbacks stop.
    QPointer<VueFichesIncompletes> moi = this;
    auto* dialogue = new DialogueActions(
        l.dateAberranteGarderTitre(), l.dateAberranteGarderMsg(formaterDate(devis.dateRdv)),
        {{l.annuler(), false, false, {}}, {l.garder(), true, true, {}}},
        [moi, id = devis.id](std::optional<QVariant> valeur) {
            // No, or a click outside: nothing.
            if (!moi || !valeur || !valeur->toBool()) return;
            const auto& entrees = moi->entrees_;
            // The quote is sought again by id, not by line number, because entrees_ may have been
            // rebuilt since the question was asked. If its entry has gone, nothing is written.
            const bool encoreAffichee = std::any_of(entrees.begin(), entrees.end(), [id](const EntreeFiche& e) {
                return e.devis && e.devis->id == id;
            });
            if (!encoreAffichee) return;
            // Taking the future itself, rather than its value, lets the continuation run after a
            // failure too, so causeEchec can tell the two outcomes apart. The view as context
            // makes it run in the view's thread.
            moi->base_.validerDateRdv(id).then(moi.data(), [moi](QFuture<qint64> f) {
                if (!moi) return;
                const std::optional<ErreurBase::Cause> echec = causeEchec(f);
                if (echec) signalerEchecEcriture(moi, *echec);
                else afficherNotification(moi, catalogueActif().catalogue().dateAberranteGardee());
            });
        });
    dialogue->setObjectName(QStringLiteral("dialogueGarderDate"));
    dialogue->afficher(this);
}
