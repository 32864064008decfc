// The monthly expenses: one card per category (fixed, variable, miscellaneous) with the month's
// lines and their subtotal, the month's total, moving between months, adding, editing and
// deleting lines, and copying the previous month's lines. Every write shows through the live query
// of the month shown. Shown only while modeV2 is on: otherwise the screen is empty.
#pragma once

#include "donnees/base_de_donnees.h"
#include "modeles/categories.h"
#include "vues/frais/frais_calculs.h"
#include "vues/kit/dialogue.h"

#include <QWidget>
#include <functional>
#include <optional>

class ChampMontant;
class ChampTexte;
class EchecLecture;
class QLabel;
class QVBoxLayout;

// Adds or edits one expense line: its label and amount. Save answers them (label trimmed, amount 0
// when unreadable); Cancel, Escape and a click outside answer nothing.
// With a write set, Save runs it and the editor answers only once it is done; a refused write is
// said in the editor, which keeps what was typed.
class EditerLigneDialog : public Dialogue {
    Q_OBJECT
public:
    using Fin = std::function<void(std::optional<ResultatLigne>)>;
    using Ecriture = std::function<QFuture<qint64>(const ResultatLigne&)>;
    EditerLigneDialog(const std::optional<Frais>& existant, Fin fin);
    void definirEcriture(Ecriture ecriture) { ecriture_ = std::move(ecriture); }

    ChampTexte* champLibelle() const { return libelle_; }
    ChampMontant* champMontant() const { return montant_; }
    QPushButton* boutonEnregistrer() const { return enregistrer_; }
    QPushButton* boutonAnnuler() const { return annuler_; }

protected:
    void abandonner() override;

private:
    void terminer(std::optional<ResultatLigne> resultat);
    ChampTexte* libelle_;
    ChampMontant* montant_;
    QPushButton* enregistrer_;
    QPushButton* annuler_;
    QLabel* erreur_;
    Fin fin_;
    Ecriture ecriture_;
    bool termine_ = false;
};

class VueFrais : public QWidget {
    Q_OBJECT
public:
    explicit VueFrais(BaseDeDonnees& base, QWidget* parent = nullptr);

    MoisFrais mois() const { return mois_; }
    // Shows another month (tests start from a fixed one); the month buttons move by one.
    void definirMois(MoisFrais mois);
    void decaler(int delta);
    void copierMoisPrecedent();
    void ajouterOuEditer(CategorieFrais categorie, const std::optional<Frais>& existant);

    // Tests and screenshots.
    QWidget* contenu() const { return contenuV2_; }
    QString titreMois() const;
    QString texteTotal() const;
    const QList<Frais>& lignes() const { return lignes_; }
    bool livre() const { return livre_; }
    QPushButton* boutonCopier() const { return copier_; }
    QPushButton* boutonPrecedent() const { return precedent_; }
    QPushButton* boutonSuivant() const { return suivant_; }
    // The card of a category (its lines are children named "ligneFrais").
    QWidget* carte(CategorieFrais categorie) const;

private:
    void surModeV2(bool actif);
    void suivre();
    void retraduire();
    void redessiner();
    QWidget* construireCarte(CategorieFrais categorie, const QList<Frais>& lignes, qint64 sousTotal);

    BaseDeDonnees& base_;
    MoisFrais mois_;
    QList<Frais> lignes_;
    bool livre_ = false;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;

    QWidget* contenuV2_;
    QLabel* titre_;
    QPushButton* copier_;
    QPushButton* precedent_;
    QPushButton* suivant_;
    QLabel* libelleMois_;
    QVBoxLayout* cartes_;
    QLabel* total_;
    QWidget* cartesParCategorie_[3] = {};
};
