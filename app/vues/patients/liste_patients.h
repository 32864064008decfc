// The screen of the section "patients": every patient with its quotes, grouped by patient or by
// appointment day, with a search on the names and, by day, two date bounds. From it the user
// creates patients and quotes, opens a patient's record page, edits and deletes quotes, deletes
// patients, moves a quote to another patient by dragging it onto that patient's header, and starts
// the import of a spreadsheet.
//
// The root window builds it once and keeps it alive: its search, grouping, bounds and scroll
// position stay while another section is shown, and it keeps following its live query.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/patients/liste_patients_lignes.h"

#include <QWidget>
#include <memory>
#include <optional>

class EnteteColonnesPatients;
class EchecLecture;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class VueListePatients;

class ListePatients : public QWidget {
    Q_OBJECT
public:
    explicit ListePatients(BaseDeDonnees& base, QWidget* parent = nullptr);
    ~ListePatients() override;

    // A delivery of the live query (public for the benchmark, which times the rebuild).
    void surLivraison(const Resultat<ListePartagee<GroupePatient>>& resultat);

    // What the body shows.
    enum class Etat { attente, accueil, liste };
    Etat etat() const;
    QString titre() const;
    QLineEdit* champRecherche() const { return recherche_; }
    QAbstractButton* interrupteurJour() const;
    QPushButton* boutonBorne(bool haute) const { return haute ? borneMax_ : borneMin_; }
    const BornesJours& bornes() const { return bornes_; }
    bool parJour() const { return parJour_; }
    // A delivery whose entries are still being computed.
    bool calculEnCours() const { return calcul_->enCours(); }
    VueListePatients* vue() const { return vue_; }
    EnteteColonnesPatients* enteteColonnes() const { return entete_; }
    // The centred text of the list area when there is no entry; empty while entries show.
    QString texteAucuneEntree() const;
    QPushButton* boutonNouveauPatient() const { return nouveauPatient_; }
    QPushButton* boutonNouveauDevis() const { return nouveauDevis_; }
    QPushButton* boutonDonnees() const { return menuDonnees_; }

    // The import's explanation, then the import (what both import entries do).
    void lancerImport();

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void reconstruire(bool garderDefilement);
    void montrer(ListePatientsCalculee calcul, bool garderDefilement);
    void actualiserTextes();
    void choisirBorne(bool haute);
    void definirBorne(bool haute, const std::optional<QDateTime>& borne);
    void supprimerPatient(const Patient& patient);
    void supprimerDevis(const Devis& devis);
    void ouvrirMenuDonnees();

    BaseDeDonnees& base_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
    // The last delivered list; none before the first delivery (or after a failed one).
    std::shared_ptr<const ListePartagee<GroupePatient>> donnees_;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // The running sorted names, updated from the patients each delivery changed.
    std::shared_ptr<SuiviListePatients> suivi_ = std::make_shared<SuiviListePatients>();

    QString texteRecherche_;
    bool parJour_ = false;
    BornesJours bornes_;

    QLabel* titre_;
    QPushButton* nouveauPatient_;
    QPushButton* nouveauDevis_;
    QPushButton* menuDonnees_;
    QStackedWidget* corps_;
    // Welcome state.
    QLabel* titreAccueil_;
    QLabel* messageAccueil_;
    QPushButton* accueilNouveauPatient_;
    QPushButton* accueilImporter_;
    // List.
    QLineEdit* recherche_;
    QAction* effacerRecherche_;
    QLabel* libelleJour_;
    QAbstractButton* interrupteur_;
    QWidget* lignesBornes_;
    QPushButton* borneMin_;
    QPushButton* borneMax_;
    EnteteColonnesPatients* entete_;
    QStackedWidget* zoneListe_;
    VueListePatients* vue_;
    QLabel* aucuneEntree_;
};
