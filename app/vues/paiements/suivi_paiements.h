// The payment follow-up: every quote with an accepted amount, what is paid of it and what remains,
// late ones first, with the total balance due; a tap opens the quote's instalments. Shown only
// while modeV2 is on: otherwise the screen is empty and follows nothing.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/lignes_deplacees.h"
#include "vues/paiements/paiements_calculs.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CadreEcranListe;
class EchecLecture;
class QLabel;

// The delivered quotes in the follow-up's order, each with its summary.
class ModeleSuiviPaiements : public LignesDeplacees<QAbstractListModel> {
    Q_OBJECT
public:
    enum Roles { RoleSousTitre = Qt::UserRole + 1, RoleStatut };
    using LignesDeplacees::LignesDeplacees;

    // Replaces every line at once.
    void definir(std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis, ListePartagee<LigneSuiviPaiement> lignes);
    // The same from a computed result: when it follows the result shown now, only the lines it
    // replaced move (changed in place, removed or inserted); otherwise every line at once.
    void definir(std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis, SuiviPaiementsCalcule calcul);
    const ListePartagee<LigneSuiviPaiement>& lignes() const { return lignes_; }
    // The delivered quote of a row; null when there is none.
    const DevisAvecPaiements* devis(int ligne) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // The line of row `ligne` as the view reads it now.
    const LigneSuiviPaiement* lue(int ligne) const;
    std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis_;
    ListePartagee<LigneSuiviPaiement> lignes_;
    quint64 numero_ = 0;  // of the computed result shown; 0: none
    // While lines move: the previous result's.
    ListePartagee<LigneSuiviPaiement> lignesAvant_;
};

class DelegueSuiviPaiement : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kHauteur = 72;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VueSuiviPaiements : public QWidget {
    Q_OBJECT
public:
    using OuverturePaiements = std::function<void(QWidget* contexte, BaseDeDonnees& base, const Devis& devis,
                                                  const Patient& patient)>;

    explicit VueSuiviPaiements(BaseDeDonnees& base, QWidget* parent = nullptr);

    // The clock read at each rebuild (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);

    // Rebuilds from a delivery (the live query's callback; benchmarks call it directly).
    void surLivraison(const Resultat<ListePartagee<DevisAvecPaiements>>& resultat);

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    QListView* liste() const { return liste_; }
    ModeleSuiviPaiements* modele() const { return modele_; }
    QLabel* total() const { return total_; }
    bool suit() const { return abonnement_.actif(); }
    bool livre() const { return devis_ != nullptr; }
    // A delivery whose lines are still being computed.
    bool calculEnCours() const { return calcul_->enCours(); }
    void choisir(int ligne);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void surModeV2(bool actif);
    void afficher(bool depuisLivraison = false);
    void montrer(std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis, SuiviPaiementsCalcule calcul);

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    OuverturePaiements ouverture_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
    std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis_;
    bool aRefaire_ = false;
    CadreEcranListe* cadre_;
    QLabel* total_;
    QListView* liste_;
    ModeleSuiviPaiements* modele_;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // The running lines and total, updated from the quotes each delivery changed.
    std::shared_ptr<SuiviPaiementsCourant> suivi_ = std::make_shared<SuiviPaiementsCourant>();
};
