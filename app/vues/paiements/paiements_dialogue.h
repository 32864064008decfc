// The instalments of one accepted quote: what is due, paid and left, each instalment with its
// dates, and the actions that mark an instalment paid or unpaid, edit, delete or add one. The
// dialog follows the quote's instalments; every change shows through that live query. Adding and
// editing go through the instalment editor, a smaller dialog that answers the amount and dates.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/dialogue.h"

#include <QDateTime>
#include <functional>
#include <optional>

class ChampDate;
class ChampMontant;
class EchecLecture;
class PastilleStatut;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// What the instalment editor answers on save.
struct ResultatEcheance {
    qint64 montant = 0;
    std::optional<QDateTime> datePrevue;
    std::optional<QDateTime> datePaiement;
    bool operator==(const ResultatEcheance&) const = default;
};

// Adds (`existant` none) or edits an instalment. Save answers the amount read from the field (0
// when empty or unreadable) and both dates; a negative amount is refused under the field and the
// editor stays open. Cancel, Escape and a click outside answer nothing. With a write set, Save
// runs it and the editor answers only once it is done; a refused write is said in the editor,
// which keeps what was typed.
class EditerEcheanceDialog : public Dialogue {
    Q_OBJECT
public:
    using Fin = std::function<void(std::optional<ResultatEcheance>)>;
    using Ecriture = std::function<QFuture<qint64>(const ResultatEcheance&)>;
    EditerEcheanceDialog(const std::optional<Paiement>& existant, Fin fin);
    void definirEcriture(Ecriture ecriture) { ecriture_ = std::move(ecriture); }

    ChampMontant* champMontant() const { return montant_; }
    ChampDate* champDatePrevue() const { return datePrevue_; }
    ChampDate* champDatePaiement() const { return datePaiement_; }
    QPushButton* boutonEnregistrer() const { return enregistrer_; }
    QPushButton* boutonAnnuler() const { return annuler_; }
    void enregistrer();

protected:
    void abandonner() override;

private:
    void terminer(std::optional<ResultatEcheance> resultat);
    ChampMontant* montant_;
    ChampDate* datePrevue_;
    ChampDate* datePaiement_;
    QPushButton* enregistrer_;
    QPushButton* annuler_;
    std::optional<QDateTime> prevue_;
    std::optional<QDateTime> paye_;
    QLabel* erreur_;
    Fin fin_;
    Ecriture ecriture_;
    bool termine_ = false;
};

class PaiementsDialog : public Dialogue {
    Q_OBJECT
public:
    PaiementsDialog(BaseDeDonnees& base, const Devis& devis, const std::optional<Patient>& patient);

    // The clock read at each drawing and when an instalment is marked paid (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);

    // Opens the editor for a new instalment (none) or for `existant`, then writes its answer.
    void ajouterOuEditer(const std::optional<Paiement>& existant);

    // Tests and screenshots.
    const QList<Paiement>& paiements() const { return paiements_; }
    PastilleStatut* pastille() const { return pastille_; }
    QString titre() const;
    QString texteAccepte() const;
    QString textePaye() const;
    QString texteReste() const;
    // The line widgets, in the delivered order (empty when none).
    QList<QWidget*> lignes() const;
    QPushButton* boutonAjouter() const { return ajouter_; }
    bool livre() const { return livre_; }

private:
    void redessiner();
    QWidget* ligne(const Paiement& p);

    BaseDeDonnees& base_;
    Devis devis_;
    qint64 du_;
    std::function<QDateTime()> horloge_;
    QList<Paiement> paiements_;
    bool livre_ = false;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;

    QLabel* titre_;
    PastilleStatut* pastille_;
    QLabel* accepte_;
    QLabel* paye_;
    QLabel* reste_;
    QStackedWidget* pile_;
    QLabel* aucun_;
    QWidget* liste_;
    QVBoxLayout* lignesListe_;
    QPushButton* ajouter_;
};

// Shows the instalments dialog of `devis` over the window that holds `contexte`.
PaiementsDialog* ouvrirPaiementsDialog(QWidget* contexte, BaseDeDonnees& base, const Devis& devis,
                                       const std::optional<Patient>& patient);
