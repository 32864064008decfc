// What the follow-up screens listing patients share: the list frame, the clock read at each
// rebuild, the patients with their quotes as delivered, and a tap on a line opening that patient's
// record page.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/liste_devis_commun.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

class VueSuiviPatients : public QWidget {
    Q_OBJECT
public:
    // Opens the record page of a patient over the whole window of `contexte`.
    using OuvertureFiche = std::function<void(QWidget* contexte, BaseDeDonnees& base, qint64 patientId)>;

    // The clock read at each rebuild (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);
    // By default the patient record page (ouvrirFichePatient).
    void definirOuvertureFiche(OuvertureFiche ouverture) { ouverture_ = std::move(ouverture); }

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    VueLignesSuivi* liste() const { return liste_; }
    void choisir(int ligne);

protected:
    // The frame shows its progress until the screen first shows something; `nomListe` names the list.
    VueSuiviPatients(BaseDeDonnees& base, const QString& nomListe, QWidget* parent);

    // Rebuilds the screen; also at each change of language and of clock.
    virtual void afficher() = 0;

    // The patients with their quotes, kept in groupes_ at each delivery before a rebuild.
    Abonnement suivrePatients();

    // One line per entry (anything with a `patient`), titled with the patient's name; `vide` when
    // there is none. A tap on a line then opens that entry's patient.
    template <class Entree, class SousTitre>
    void montrerPatients(const std::vector<Entree>& entrees, const QString& icone, const QString& vide,
                         SousTitre sousTitre) {
        patients_.clear();
        if (entrees.empty()) {
            liste_->definir({});
            cadre_->afficherMessage(vide);
            return;
        }
        std::vector<LigneSuivi> lignes;
        lignes.reserve(entrees.size());
        for (const Entree& e : entrees) {
            LigneSuivi ligne;
            ligne.titre = e.patient.nom + u' ' + e.patient.prenom;
            ligne.sousTitre = sousTitre(e);
            ligne.icone = icone;
            lignes.push_back(std::move(ligne));
            patients_.push_back(e.patient.id);
        }
        liste_->definir(std::move(lignes));
        cadre_->afficherContenu();
    }

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    bool livre_ = false;
    ListePartagee<GroupePatient> groupes_;

private:
    OuvertureFiche ouverture_;
    std::vector<qint64> patients_;
    CadreEcranListe* cadre_;
    VueLignesSuivi* liste_;
};
