/*
 * Lists the patients whose specialist follow-up is due. Two database subscriptions fill noms_ and
 * groupes_, and each successful delivery leads to afficher, which recalculates relances_ and
 * redraws the list from it. Rows and relances_ keep the same order, so a row number is enough for
 * choisir to find the patient.
 */
#include "vues/relance_adresses.h"

#include "l10n/langue.h"
#include "vues/fiche_patient.h"
#include "vues/liste_devis_commun.h"
#include "vues/relance_adresses_calculs.h"

#include <QVBoxLayout>

VueRelanceAdresses::VueRelanceAdresses(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }),
      ouverture_([](QWidget* contexte, BaseDeDonnees& b, qint64 id) { ouvrirFichePatient(contexte, b, id); }) {
    setObjectName(QStringLiteral("vueRelanceAdresses"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);
    liste_ = new VueLignesSuivi(cadre_);
    liste_->setObjectName(QStringLiteral("listeRelances"));
    cadre_->definirContenu(liste_);
    connect(liste_, &VueLignesSuivi::ligneChoisie, this, &VueRelanceAdresses::choisir);

    cadre_->afficherProgression();
    // Before the first delivery this sets just the title and leaves the progress indicator in
    // place.
    afficher();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { afficher(); });
    // The names first; the patients are followed from the first delivery of the names on.
    abonnementCorrespondants_ = base_.observerCorrespondants(this, [this](const Resultat<QList<Correspondant>>& r) {
        // A failed delivery leaves the names and the list as they were.
        if (!r.ok()) return;
        noms_ = nomsCorrespondants(r.valeur());
        // The names can be delivered many times; this test keeps the patients to a single
        // subscription.
        if (!abonnementPatients_.actif()) {
            abonnementPatients_ = base_.observerPatientsAvecDevis(this, [this](const Resultat<QList<GroupePatient>>& p) {
                if (!p.ok()) return;
                groupes_ = p.valeur();
                livre_ = true;
                afficher();
            });
        }
        afficher();
    });
}

void VueRelanceAdresses::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    afficher();
}

void VueRelanceAdresses::afficher() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.titreRelanceAdresses());
    // Tells "not delivered yet" from "nothing due": without it the message for an empty list would
    // appear during loading.
    if (!livre_) return;
    relances_ = calculerRelancesAdresses(groupes_, noms_, horloge_());
    if (relances_.empty()) {
        liste_->definir({});
        cadre_->afficherMessage(l.relanceAucun());
        return;
    }
    std::vector<LigneSuivi> lignes;
    lignes.reserve(relances_.size());
    for (const RelanceAdresse& r : relances_) {
        LigneSuivi ligne;
        ligne.titre = r.patient.nom + u' ' + r.patient.prenom;
        ligne.sousTitre = sousTitreRelance(r, l);
        ligne.icone = QStringLiteral("enveloppe_fleche");
        lignes.push_back(std::move(ligne));
    }
    liste_->definir(std::move(lignes));
    cadre_->afficherContenu();
}

void VueRelanceAdresses::choisir(int ligne) {
    // Tests can call this directly, so a number outside the current list is ignored.
    if (ligne < 0 || ligne >= int(relances_.size())) return;
    if (ouverture_) ouverture_(this, base_, relances_[std::size_t(ligne)].patient.id);
}
