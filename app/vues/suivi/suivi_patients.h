// What the follow-up screens listing patients share: the list frame, the clock read at each
// rebuild, the patients with their quotes as delivered, and a tap on a line opening that patient's
// record page. What a rebuild derives from the delivery (the entries, their order and lines) is
// computed off the interface thread, which only swaps the lines in.
#pragma once

#include "donnees/base_de_donnees.h"
#include "services/format.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/ecran_liste.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <vector>

class EchecLecture;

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
    // A rebuild whose lines are still being computed.
    bool calculEnCours() const { return calcul_->enCours(); }
    void choisir(int ligne);

protected:
    // The frame shows its progress until the screen first shows something; `nomListe` names the list.
    VueSuiviPatients(BaseDeDonnees& base, const QString& nomListe, QWidget* parent);

    // Rebuilds the screen; also at each change of language and of clock.
    virtual void afficher() = 0;

    // Follows the patients with their quotes into `abonnement`, kept in groupes_ at each delivery
    // before a rebuild.
    void suivrePatients(Abonnement& abonnement);

    // The lines of the entries (anything with a `patient`), titled with the patient's name, and
    // the patient each line opens; pure, for the background computation.
    struct LignesPatients {
        std::vector<LigneSuivi> lignes;
        std::vector<qint64> patients;
    };
    template <class Entree, class SousTitre>
    static LignesPatients lignesPatients(const std::vector<Entree>& entrees, const QString& icone, SousTitre sousTitre) {
        LignesPatients r;
        r.lignes.reserve(entrees.size());
        r.patients.reserve(entrees.size());
        for (const Entree& e : entrees) {
            LigneSuivi ligne;
            ligne.titre = nomAffiche(e.patient);
            ligne.sousTitre = sousTitre(e);
            ligne.icone = icone;
            r.lignes.push_back(std::move(ligne));
            r.patients.push_back(e.patient.id);
        }
        return r;
    }

    // Shows the lines, or `vide` when there is none. A tap on a line then opens its patient.
    void montrerLignes(LignesPatients lignes, const QString& vide);

    // Computes the entries and their lines, off the interface thread when a delivery asks for
    // it, then keeps the entries (`garder`) and shows the lines, or `vide` when there is none.
    template <class Calcul, class SousTitre, class Garder>
    void calculerPuisMontrer(Calcul calcul, const QString& icone, const QString& vide, SousTitre sousTitre,
                             Garder garder) {
        using Entrees = std::invoke_result_t<Calcul&>;
        struct Calcule {
            Entrees entrees;
            LignesPatients lignes;
        };
        auto calculer = [calcul = std::move(calcul), icone, sousTitre = std::move(sousTitre)]() mutable {
            Calcule c;
            c.entrees = calcul();
            c.lignes = lignesPatients(c.entrees, icone, sousTitre);
            return c;
        };
        auto montrer = [this, vide, garder = std::move(garder)](Calcule c) mutable {
            garder(std::move(c.entrees));
            montrerLignes(std::move(c.lignes), vide);
        };
        // What the user changed (the clock, the language) shows at once.
        calcul_->demander(depuisLivraison_, std::move(calculer), std::move(montrer));
    }
    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    bool livre_ = false;
    ListePartagee<GroupePatient> groupes_;
    // The line shown when a read of the screen fails (EchecLecture, at the top of the screen).
    EchecLecture* echec_;

    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // Set while a delivery rebuilds the screen.
    bool depuisLivraison_ = false;

private:
    OuvertureFiche ouverture_;
    std::vector<qint64> patients_;
    CadreEcranListe* cadre_;
    VueLignesSuivi* liste_;
};
