/*
 * Holds the common part of the patient follow-up screens: it builds the frame and its list, keeps
 * the delivered patients, and shows the lines a derived screen computed. A delivery, a language
 * change or a new clock leads to the derived afficher, whose result comes back through
 * montrerLignes.
 */
#include "vues/suivi/suivi_patients.h"

#include "l10n/langue.h"
#include "vues/kit/attente.h"
#include "vues/patients/fiche_patient.h"

#include <QVBoxLayout>

VueSuiviPatients::VueSuiviPatients(BaseDeDonnees& base, const QString& nomListe, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }),
      ouverture_([](QWidget* contexte, BaseDeDonnees& b, qint64 id) { ouvrirFichePatient(contexte, b, id); }) {
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);
    echec_ = new EchecLecture(this, colonne);
    liste_ = new VueLignesSuivi(cadre_);
    liste_->setObjectName(nomListe);
    cadre_->definirContenu(liste_);
    connect(liste_, &VueLignesSuivi::ligneChoisie, this, &VueSuiviPatients::choisir);
    cadre_->afficherProgression();
    // The lambda defers the virtual call until the signal, when the derived screen is built;
    // called directly here, afficher would still be pure.
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { afficher(); });
}

void VueSuiviPatients::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    afficher();
}

void VueSuiviPatients::suivrePatients(Abonnement& abonnement) {
    echec_->suivre<ListePartagee<GroupePatient>>(abonnement, [this](auto rappel) {
        return base_.observerPatientsAvecDevis(this, std::move(rappel));
    }, [this](const Resultat<ListePartagee<GroupePatient>>& r) {
        groupes_ = r.valeur();
        livre_ = true;
        // Raised just for this call, so that a later redraw for the clock or the language is not
        // taken for a delivery.
        depuisLivraison_ = true;
        afficher();
        depuisLivraison_ = false;
    });
}

void VueSuiviPatients::montrerLignes(LignesPatients lignes, const QString& vide) {
    // Same order as the lines: choisir uses the line number as an index here.
    patients_ = std::move(lignes.patients);
    if (lignes.lignes.empty()) {
        liste_->definir({});
        cadre_->afficherMessage(vide);
        return;
    }
    liste_->definir(std::move(lignes.lignes));
    cadre_->afficherContenu();
}

void VueSuiviPatients::choisir(int ligne) {
    if (ligne < 0 || ligne >= int(patients_.size())) return;
    if (ouverture_) ouverture_(this, base_, patients_[std::size_t(ligne)]);
}
