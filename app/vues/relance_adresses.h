// The patients referred to a specialist whose follow-up is due (calculerRelancesAdresses): who
// the specialist is, when the specialist appointment was, when the next appointment at the
// practice is. A tap opens the patient's record page. Redrawn, with the current date and time, at
// each delivery of the specialists or of the patients with their quotes.
#pragma once

#include "donnees/base_de_donnees.h"
#include "services/relance_adresses.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

class CadreEcranListe;
class VueLignesSuivi;

class VueRelanceAdresses : public QWidget {
    Q_OBJECT
public:
    using OuvertureFiche = std::function<void(QWidget* contexte, BaseDeDonnees& base, qint64 patientId)>;

    explicit VueRelanceAdresses(BaseDeDonnees& base, QWidget* parent = nullptr);

    void definirHorloge(std::function<QDateTime()> horloge);
    // By default the patient record page (ouvrirFichePatient).
    void definirOuvertureFiche(OuvertureFiche ouverture) { ouverture_ = std::move(ouverture); }

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    VueLignesSuivi* liste() const { return liste_; }
    const std::vector<RelanceAdresse>& relances() const { return relances_; }
    void choisir(int ligne);

private:
    void afficher();

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    OuvertureFiche ouverture_;
    QHash<qint64, QString> noms_;
    bool livre_ = false;
    QList<GroupePatient> groupes_;
    std::vector<RelanceAdresse> relances_;
    CadreEcranListe* cadre_;
    VueLignesSuivi* liste_;
    Abonnement abonnementCorrespondants_;
    Abonnement abonnementPatients_;
};
