/*
 * Turns each delivery of patients with their quotes into a month's list of birthdays. The
 * subscription fills groupes_, and afficher derives both anniversaires_ and the displayed rows
 * from it, so a row number indexes both. A language change or a new clock runs afficher again on
 * the groups last delivered, without a new query.
 */
#include "vues/anniversaires.h"

#include "l10n/langue.h"
#include "vues/fiche_patient.h"
#include "vues/liste_devis_commun.h"

#include <QVBoxLayout>

VueAnniversaires::VueAnniversaires(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }),
      ouverture_([](QWidget* contexte, BaseDeDonnees& b, qint64 id) { ouvrirFichePatient(contexte, b, id); }) {
    setObjectName(QStringLiteral("vueAnniversaires"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);
    liste_ = new VueLignesSuivi(cadre_);
    liste_->setObjectName(QStringLiteral("listeAnniversaires"));
    cadre_->definirContenu(liste_);
    connect(liste_, &VueLignesSuivi::ligneChoisie, this, &VueAnniversaires::choisir);

    cadre_->afficherProgression();
    // Nothing is delivered yet, so this first call sets the title and leaves the progress display
    // up.
    afficher();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { afficher(); });
    abonnement_ = base_.observerPatientsAvecDevis(this, [this](const Resultat<QList<GroupePatient>>& r) {
        // A failed read keeps what is on display: the last good list, or the progress display
        // before any delivery.
        if (!r.ok()) return;
        groupes_ = r.valeur();
        livre_ = true;
        afficher();
    });
}

void VueAnniversaires::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    afficher();
}

void VueAnniversaires::afficher() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.titreAnniversaires());
    if (!livre_) return;
    anniversaires_ = anniversairesDuMois(groupes_, horloge_().date());
    if (anniversaires_.empty()) {
        liste_->definir({});
        cadre_->afficherMessage(l.graphVide());
        return;
    }
    std::vector<LigneSuivi> lignes;
    lignes.reserve(anniversaires_.size());
    for (const Anniversaire& a : anniversaires_) {
        LigneSuivi ligne;
        ligne.titre = a.patient.nom + u' ' + a.patient.prenom;
        ligne.sousTitre = sousTitreAnniversaire(a, l);
        ligne.icone = QStringLiteral("gateau");
        lignes.push_back(std::move(ligne));
    }
    liste_->definir(std::move(lignes));
    cadre_->afficherContenu();
}

void VueAnniversaires::choisir(int ligne) {
    // The rows are built in the order of anniversaires_, so the row number finds the patient; a
    // number outside the list is ignored.
    if (ligne < 0 || ligne >= int(anniversaires_.size())) return;
    if (ouverture_) ouverture_(this, base_, anniversaires_[std::size_t(ligne)].patient.id);
}
