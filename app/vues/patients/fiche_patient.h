// The record page of one patient: name, date of birth and quotes, with the actions to edit or
// delete the patient, to add a quote for the patient and to edit or delete each quote. It is
// shown as a page over the whole window (side bar included) with a back control, follows the
// patient and the patient's quotes, and closes itself when the patient no longer exists.
#pragma once

#include "donnees/base_de_donnees.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class EchecLecture;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class FichePatient : public QWidget {
    Q_OBJECT
public:
    FichePatient(BaseDeDonnees& base, qint64 patientId, QWidget* parent = nullptr);

    qint64 patientId() const { return patientId_; }
    // What the back control does: the page goes, the caller beneath shows as it was.
    void fermer();

    // Tests and screenshots.
    QString titre() const;
    QLabel* ligneDateNaissance() const { return dateNaissance_; }
    // The quote lines shown, in order (none while the list says aucunDevisPatient).
    QList<QWidget*> lignesDevis() const { return lignes_; }
    QPushButton* boutonModifier() const { return modifier_; }
    QPushButton* boutonSupprimer() const { return supprimer_; }
    QPushButton* boutonNouveauDevis() const { return nouveauDevis_; }
    QPushButton* boutonRetour() const { return retour_; }
    bool attente() const;
    // Opens the menu of a quote line (what its three dots do).
    void ouvrirMenuDevis(int ligne);

signals:
    void fermee();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;
    bool focusNextPrevChild(bool suivant) override;

private:
    friend FichePatient* ouvrirFichePatient(QWidget*, BaseDeDonnees&, qint64);
    void suivreFenetre(QWidget* fenetre);
    void nommerRetour();
    void surPatient(const Resultat<std::optional<Patient>>& r);
    void surDevis(const Resultat<QList<Devis>>& r);
    void afficherPatient();
    void afficherDevis();
    void placerBoutonFlottant();
    void supprimerPatient();
    void supprimerDevis(const Devis& devis);
    void ouvrirDevis(const Devis& devis);

    BaseDeDonnees& base_;
    qint64 patientId_;
    bool livre_ = false;
    std::optional<Patient> patient_;
    QList<Devis> devis_;
    bool fermee_ = false;

    QPushButton* retour_;
    QLabel* titre_;
    QPushButton* modifier_;
    QPushButton* supprimer_;
    QStackedWidget* corps_;
    QLabel* enteteInfos_;
    QLabel* dateNaissance_;
    QLabel* enteteDevis_;
    QVBoxLayout* liste_;
    QLabel* aucunDevis_;
    QList<QWidget*> lignes_;
    QPushButton* nouveauDevis_;
    QPointer<QWidget> fenetre_;

    Abonnement abonnementPatient_;
    Abonnement abonnementDevis_;
    EchecLecture* echec_ = nullptr;
};

// Opens the record page of that patient over the whole window of `contexte`.
FichePatient* ouvrirFichePatient(QWidget* contexte, BaseDeDonnees& base, qint64 patientId);
