// The patients whose birthday falls in the current month, by day, with the age they reach this
// year; a tap opens the patient's record page. Read-only; rebuilt from each delivery.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/anniversaires_calculs.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

class CadreEcranListe;
class VueLignesSuivi;

class VueAnniversaires : public QWidget {
    Q_OBJECT
public:
    // Opens the record page of a patient over the whole window of `contexte`.
    using OuvertureFiche = std::function<void(QWidget* contexte, BaseDeDonnees& base, qint64 patientId)>;

    explicit VueAnniversaires(BaseDeDonnees& base, QWidget* parent = nullptr);

    // The clock read at each rebuild (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);
    // By default the patient record page (ouvrirFichePatient).
    void definirOuvertureFiche(OuvertureFiche ouverture) { ouverture_ = std::move(ouverture); }

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    VueLignesSuivi* liste() const { return liste_; }
    const std::vector<Anniversaire>& anniversaires() const { return anniversaires_; }
    void choisir(int ligne);

private:
    void afficher();

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    OuvertureFiche ouverture_;
    bool livre_ = false;
    QList<GroupePatient> groupes_;
    std::vector<Anniversaire> anniversaires_;
    CadreEcranListe* cadre_;
    VueLignesSuivi* liste_;
    Abonnement abonnement_;
};
