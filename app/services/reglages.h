// The user's settings: eight observable values, loaded once at start from the preferences store
// and saved under their fixed keys on every change. One instance for the process, reglages().
#pragma once

#include "interface_moteur.h"
#include "modeles/tableaux.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace cles_preferences {
inline constexpr const char* kObjectifAnnuel = "objectif_annuel_centimes";
inline constexpr const char* kLangue = "langue";
inline constexpr const char* kRappelSauvegardeMasque = "rappel_sauvegarde_masque";
inline constexpr const char* kFichesCritereDateNaissance = "fiches_critere_date_naissance";
inline constexpr const char* kFichesCritereProvenance = "fiches_critere_provenance";
inline constexpr const char* kFichesCritereDateAberrante = "fiches_critere_date_aberrante";
inline constexpr const char* kTableauxRentaMasques = "rentabilite_tableaux_masques";
inline constexpr const char* kAfficherAnalysesPilotage = "pilotage_afficher_analyses";
// The practice file opened last: a practice missing there at start is named, not replaced.
inline constexpr const char* kDernierCabinet = "dernier_cabinet";
}  // namespace cles_preferences

// Everything runs on the interface thread. A setter changes the value at once (its listeners run
// before it returns, when the value differs), then hands the save to the store; saves reach the
// store in the order of the calls. Until charger() has delivered, every value is its default.
class Reglages : public QObject {
    Q_OBJECT
public:
    // Called once, later, on the interface thread: true when the store took (or delivered) the
    // values, false when it could not. A failed save keeps the new value.
    using Fin = std::function<void(bool reussi)>;

    static Reglages& instance();
    // Tests make their own; the application uses instance().
    explicit Reglages(QObject* parent = nullptr);

    // The engine whose preferences channel holds the values; set once at start, before charger().
    void definirMoteur(moteur::InterfaceMoteur* moteur) { moteur_ = moteur; }

    qint64 objectifAnnuel() const { return objectifAnnuel_; }  // cents
    // None: follow the system's languages. Held as stored, unchecked against the five.
    const std::optional<QString>& langue() const { return langue_; }
    bool rappelSauvegardeMasque() const { return rappelSauvegardeMasque_; }
    bool fichesCritereDateNaissance() const { return fichesCritereDateNaissance_; }
    bool fichesCritereProvenance() const { return fichesCritereProvenance_; }
    bool fichesCritereDateAberrante() const { return fichesCritereDateAberrante_; }
    // In the order they were hidden (after a load, in declaration order).
    const QList<TableauRenta>& tableauxRentaMasques() const { return tableauxRentaMasques_; }
    bool afficherAnalysesPilotage() const { return afficherAnalysesPilotage_; }
    // The path of the practice file opened last; none before the first opening.
    const std::optional<QString>& dernierCabinet() const { return dernierCabinet_; }

    // Reads every value from the store; an absent key (or one holding a value of another type)
    // gives the default.
    void charger(Fin fin = {});

    void definirObjectif(qint64 centimes, Fin fin = {});
    // None removes the saved language.
    void definirLangue(const std::optional<QString>& code, Fin fin = {});
    void definirRappelSauvegardeMasque(bool masque, Fin fin = {});
    void definirFichesCritereDateNaissance(bool actif, Fin fin = {});
    void definirFichesCritereProvenance(bool actif, Fin fin = {});
    void definirFichesCritereDateAberrante(bool actif, Fin fin = {});
    void definirTableauRentaVisible(TableauRenta tableau, bool visible, Fin fin = {});
    void definirAfficherAnalysesPilotage(bool afficher, Fin fin = {});
    // Saved only when it differs from the one held.
    void definirDernierCabinet(const QString& chemin, Fin fin = {});

    // For this run only (the capture marker file): the value changes and its listeners run, but
    // nothing is saved.
    void definirLanguePourCetteSession(const QString& code);
    void definirObjectifPourCetteSession(qint64 centimes);

signals:
    void objectifAnnuelChange(qint64 centimes);
    void langueChange(const std::optional<QString>& code);
    void rappelSauvegardeMasqueChange(bool masque);
    void fichesCritereDateNaissanceChange(bool actif);
    void fichesCritereProvenanceChange(bool actif);
    void fichesCritereDateAberranteChange(bool actif);
    // Any new set counts as a change, even an equal one.
    void tableauxRentaMasquesChange(const QList<TableauRenta>& masques);
    void afficherAnalysesPilotageChange(bool afficher);

private:
    void changerObjectif(qint64 valeur);
    void changerLangue(const std::optional<QString>& valeur);
    void changerTableaux(const QList<TableauRenta>& valeur);
    void changerDrapeau(bool Reglages::*champ, void (Reglages::*signal)(bool), bool valeur);
    void definirDrapeau(bool Reglages::*champ, void (Reglages::*signal)(bool), const char* cle, bool valeur, Fin fin);
    void enregistrer(const char* methode, const char* cle, const QVariant& valeur, Fin fin);
    void envoyer(const QString& methode, const QVariantMap& arguments, std::function<void(const QVariant&)> reponse);

    moteur::InterfaceMoteur* moteur_ = nullptr;

    qint64 objectifAnnuel_ = 0;
    std::optional<QString> langue_;
    bool rappelSauvegardeMasque_ = false;
    bool fichesCritereDateNaissance_ = true;
    bool fichesCritereProvenance_ = true;
    bool fichesCritereDateAberrante_ = true;
    QList<TableauRenta> tableauxRentaMasques_;
    bool afficherAnalysesPilotage_ = true;
    std::optional<QString> dernierCabinet_;
};

inline Reglages& reglages() { return Reglages::instance(); }
