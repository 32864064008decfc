// New patients per month: one line per month holding dated quotes, newest first, with the number
// of new patients, of quotes, and the amounts quoted and accepted. Read-only; rebuilt from each
// delivery of the patients with their quotes.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/suivi/nouveaux_patients_calculs.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class CadreEcranListe;
class EchecLecture;
class QHBoxLayout;
class QTableView;

class ModeleNouveauxPatients : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { mois, nouveaux, devis, propose, accepte, nbColonnes };
    using QAbstractTableModel::QAbstractTableModel;

    void definir(std::vector<MoisNouveauxPatients> lignes);
    const std::vector<MoisNouveauxPatients>& lignes() const { return lignes_; }
    void retraduire();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The titles the header row above the table paints, for a screen reader.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<MoisNouveauxPatients> lignes_;
};

class VueNouveauxPatients : public QWidget {
    Q_OBJECT
public:
    explicit VueNouveauxPatients(BaseDeDonnees& base, QWidget* parent = nullptr);

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    ModeleNouveauxPatients* modele() const { return modele_; }
    QTableView* table() const { return table_; }
    QWidget* entete() const { return entete_; }
    // A delivery whose months are still being computed.
    bool calculEnCours() const { return calcul_->enCours(); }

private:
    void retraduire();
    void afficher(bool depuisLivraison = false);
    void montrer(std::vector<MoisNouveauxPatients> lignes);

    BaseDeDonnees& base_;
    bool livre_ = false;
    ListePartagee<GroupePatient> groupes_;
    CadreEcranListe* cadre_;
    QWidget* entete_;
    QHBoxLayout* ligneEntete_;
    QTableView* table_;
    ModeleNouveauxPatients* modele_;
    std::vector<int> largeurs_;  // the cells' widths in the active language
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
};
