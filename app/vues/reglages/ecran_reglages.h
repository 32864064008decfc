// The settings screen: the language, backup and restore, the quit-time reminder switch and the
// update check. It keeps no state of its own beyond the last update check: the chips and the
// switch show the settings as they are and follow them when they change elsewhere.
#pragma once

#include "services/mises_a_jour.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class BaseDeDonnees;
class IndicateurProgression;
class Interrupteur;
class QLabel;
class QPushButton;
class QVBoxLayout;

// Starts one update check and calls `fin` once, later, with its result. The screen uses
// verifierMiseAJour unless it is given another (tests).
using VerificationMaj = std::function<void(std::function<void(const ResultatMaj&)> fin)>;

// The update block: heading, installed version, the check button and the last result. The
// result stays until the next check and is drawn in the current language.
class SectionMaj : public QWidget {
    Q_OBJECT
public:
    explicit SectionMaj(VerificationMaj verification = {}, QWidget* parent = nullptr);

    bool enCours() const { return enCours_; }
    const std::optional<ResultatMaj>& resultat() const { return resultat_; }
    QPushButton* boutonVerifier() const { return bouton_; }
    // What the check button does.
    void verifier();

private:
    void actualiser();
    void afficherResultat();

    VerificationMaj verification_;
    bool enCours_ = false;
    std::optional<ResultatMaj> resultat_;
    QLabel* titre_;
    QLabel* version_;
    QPushButton* bouton_;
    QLabel* iconeBouton_;
    IndicateurProgression* progression_;
    QLabel* texteBouton_;
    QWidget* zoneResultat_;
    QVBoxLayout* dispositionResultat_;
};

class VueReglages : public QWidget {
    Q_OBJECT
public:
    explicit VueReglages(BaseDeDonnees& base, QWidget* parent = nullptr, VerificationMaj verification = {});

    BaseDeDonnees& base() const { return base_; }
    SectionMaj* sectionMaj() const { return sectionMaj_; }

    // A tap on a language chip (none: the system's): saves the choice, then brings an untouched
    // default act list in line with the effective language. `fin` runs once both are done.
    void choisirLangue(const std::optional<QString>& code, std::function<void()> fin = {});

private:
    void actualiserTextes();
    void actualiserPuces();

    BaseDeDonnees& base_;
    QLabel* titre_;
    QLabel* titreLangue_;
    std::vector<std::pair<std::optional<QString>, QPushButton*>> puces_;
    QLabel* titreSauvegarde_;
    QPushButton* sauvegarder_;
    QPushButton* restaurer_;
    QLabel* texteRappel_;
    Interrupteur* rappel_;
    SectionMaj* sectionMaj_;
};
