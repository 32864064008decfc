// The database worker: lives on its own thread, holds the connection that writes (a full read of
// a large practice opens a second, read-only one for its other half: lecture_en_deux_moities.h),
// runs the jobs in the order they were sent, and keeps the registry of live queries with the
// tables each reads.
#pragma once

#include "donnees/base_de_donnees.h"
#include "donnees/empreintes_lignes.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QSet>
#include <functional>
#include <optional>

class Travailleur : public QObject {
public:
    Travailleur(BaseDeDonnees* base, QString chemin);

    // All of these run on the worker thread.
    void executer(const BaseDeDonnees::Travail& travail);
    void abonner(quint64 id, const QString& cle, Tables lues, BaseDeDonnees::LectureVivante lecture,
                 BaseDeDonnees::RapiecageVivant rapiecage, bool suspendu, bool devant);
    void desabonner(quint64 id);
    // A subscriber's state as the interface side last saw it.
    struct Etat {
        quint64 id;
        bool suspendu;  // its screen is hidden
        bool devant;    // its screen is the one in front
    };
    void definirSuspensions(const QList<Etat>& etats);
    // False: a file missing at the path is not created (a practice opened there before is gone).
    void permettreCreation(bool permise) { creationPermise_ = permise; }
    void fermer();

    // How often, while a live query is followed, the worker looks whether another program has
    // committed: its commit reaches the screens within about this, plus their read.
    static constexpr int intervalleVeilleMs = 400;

    // Tests: run on the worker just before each live query of a pass reads, outside any
    // transaction, so that another connection can commit there.
    static inline std::function<void()> avantLecture;

private:
    struct RequeteVivante {
        Tables lues = 0;
        BaseDeDonnees::LectureVivante lecture;
        BaseDeDonnees::RapiecageVivant rapiecage;  // may be empty: always read in full
        LignesTouchees touchees;                   // rows of `lues` touched since `dernier` was read
        QSet<quint64> abonnes;
        QSet<quint64> suspendus;  // of `abonnes`: those whose screen is hidden
        QSet<quint64> devant;     // of `abonnes`: those whose screen is in front
        bool perimee = true;
        std::shared_ptr<const void> dernier;  // the latest result; current while not perimee
        std::shared_ptr<const ErreurBase> derniereErreur;

        // Someone is shown: the query runs when stale; otherwise it waits.
        bool attendue() const { return abonnes.size() > suspendus.size(); }
    };

    void assurerOuverture();
    // The error as an opening failure on this file, its cause kept.
    ErreurBase enOuverture(const ErreurBase& e) const;
    // Whether the open file was found changed, damaged or unreadable; if so the run stops using it.
    bool verifierFichier();
    // After each job, and every intervalleVeilleMs while idle: the file still the practice, and
    // another program's commit since the last look brings a pass, which finds what it changed.
    void constaterEcrituresAilleurs();
    // At the head of a pass, in a read transaction of its own: the rows another program's commits
    // changed since the fingerprints were taken wake the live queries that read them, patched like
    // the program's own writes; everything is read again when that cannot be told.
    void rapprocherEmpreintes();
    void veiller();
    void reveiller(Tables modifiees, const LignesTouchees& touchees);
    // BEGIN and a first read on the connection; false when it is in a transaction or cannot read.
    bool commencerLecture(Connexion* cx);
    static void terminerLecture(Connexion* cx);
    void planifierRelecture();
    void relirePerimees();
    void relire(RequeteVivante& requete);
    void livrer(const QSet<quint64>& ids, const RequeteVivante& requete);

    BaseDeDonnees* base_;  // interface-thread object: only ever posted to
    QString chemin_;
    std::unique_ptr<Connexion> connexion_;
    // A damaged or foreign file, a failed upgrade, or a file found changed, gone or damaged once
    // open: the run stays without database.
    std::optional<ErreurBase> echecDefinitif_;
    // The run stopped using the file for a failure that may pass: the interface was told, and is
    // told again of a later loss once the file is opened again.
    bool perdu_ = false;
    QHash<QString, RequeteVivante> vivantes_;
    QHash<quint64, QString> cleDe_;
    bool relecturePrevue_ = false;
    bool creationPermise_ = true;
    QTimer* veille_ = nullptr;  // on the worker thread, made at the first subscription
    // Every row's fingerprint as the live results last read the file, but for `propres_`: the rows
    // of the program's own writes since, read again with the next commit of another program (it
    // may have put one back as the fingerprints hold it).
    EmpreintesLignes empreintes_;
    LignesTouchees propres_;
    bool ecritAilleurs_ = false;  // another program committed since the last pass
};
