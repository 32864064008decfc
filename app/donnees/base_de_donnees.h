// The practice database: the only way the program reads or writes records.
//
// A write takes one of two routes from a screen to SQLite, one job on the worker either way:
//
//   screen: base.enregistrerDevis(...)  or  base.majPatient(...)
//     ─► poster: a job and its QPromise, queued to the worker thread
//   Travailleur::executer: the file still the practice (verifierFichier), opened (assurerOuverture)
//     ├► a command of several statements (one user action: enregistrerDevis, supprimerPatient,
//     │  creerLignesImport, a restore, ...): Connexion::transaction ─ BEGIN IMMEDIATE,
//     │  GardeFichier::debutEcriture; the statements; COMMIT. A failure, or a crash, before the
//     │  COMMIT leaves the file as it was.
//     └► a command of one statement (majPatient, creerDevis, ajouterPaiement, ...): no BEGIN; SQLite
//        wraps the statement in a transaction of its own, committed when it is done.
//     on both: the update hook notes the tables and rows changed; the commit hook runs
//     GardeFichier::avantValidation, and once the COMMIT or the statement is done, apresValidation
//   the promise finishes: its QFuture's continuation runs on the screen's thread, result or ErreurBase
//   Travailleur::reveiller: the live queries that read a changed table are stale; relirePerimees() runs
//     them (patched from the rows touched, or in full) ─► BaseDeDonnees::livrer on the interface
//     thread ─► each Abonnement's callback, held while its screen's zone is suspended
//
// One worker thread holds the SQLite connection that writes; every statement runs there, one job
// after the other, while the interface thread goes on. Commands and one-shot reads answer a QFuture
// whose result comes back to the interface thread through a context-guarded continuation:
//
//   base.creerPatient(nom, prenom, {}, {}).then(this, [this](qint64 id) { ... });
//
// Live queries answer an Abonnement owned by the screen: its callback runs on the interface thread
// with the current result, then with a fresh complete result each time a job has committed a
// change (rows really inserted, updated or deleted) to a table the query reads. Writes that follow
// each other closely may be delivered as one result; a failed write wakes nobody; a failing query
// delivers its error and stays live. Destroying the Abonnement, or its context object, stops it.
// The three joined queries build a fresh result from the previous one, reading again only the
// rows the jobs touched and sharing every other record; the other queries, and any job that
// touched more than LignesTouchees::limite rows, read in full.
//
// The file is opened by the first job: created when missing, its pages checked, upgraded in one
// transaction, cleaned up. When that fails, the job fails with an ErreurBase of genre `ouverture`
// carrying the file's path and the cause; a file that cannot be opened is never written to. A
// damaged file, or another program's, is refused untouched; a newer program's file is used as it
// stands, never upgraded, downgraded or cleaned up. An opening that met another program's lock
// for longer than the wait is tried again by the next job.
//
// Another program may write the file through SQLite (any journal mode, VACUUM included). Its
// commit is seen through PRAGMA data_version: after each job of the program's own, and, while the
// program is idle, by the worker's look every Travailleur::intervalleVeilleMs, so that it reaches
// the shown screens within a second. The rows it changed are told by their fingerprints in the file
// (EmpreintesLignes) and patched in as the program's own writes are; a change too large to tell
// (a restore, a schema change, a file in WAL mode) reads everything again (a hidden screen's when
// it is shown). A crash or a power cut within a commit is SQLite's to
// recover at the next opening, never an alarm; the file is written in the rollback journal, each
// commit synced with its folder, whatever journal mode another tool left in it. Another program
// may also cut the file, copy or rename another one over it, or delete it, or its volume may fail.
// No write is reported done into such a file: the connection's GardeFichier judges the file by its
// header and its identity at the path before and after each commit. Once a job or a read finds the
// file changed, gone, damaged or unreadable, the run stops using it: later jobs fail with that
// error and surFichierPerdu's callbacks are told. A failure that may pass (ErreurBase::passagere:
// a failed read, a lock, a failing disk) lets the next job open the file again, with every check
// of a first opening.
#pragma once

#include "donnees/compagnons.h"
#include "donnees/connexion.h"
#include "donnees/enregistrements.h"
#include "donnees/erreur_base.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class BaseDeDonnees;

// What one Save of the quote form writes, in one transaction (enregistrerDevis): the patient, a
// specialist typed as new, and the quote.
struct DevisAEnregistrer {
    struct NouveauPatient {
        QString nom;  // trimmed by the caller
        QString prenom;
        std::optional<QDateTime> dateNaissance;
    };
    // A patient typed as new, created by the save; none: `patientId`, an existing patient.
    std::optional<NouveauPatient> nouveauPatient;
    qint64 patientId = 0;
    // The patient's provenance, written whether or not it changed (none clears it).
    std::optional<QString> provenance;
    // A specialist typed as new: the one bearing the trimmed name, created when none does, in
    // place of the row's correspondantId.
    std::optional<QString> nouveauCorrespondant;
    std::optional<qint64> devisId;  // the quote edited; none: a new one
    TableDevisCompanion ligne;      // its patientId is the save's patient
};

// One delivery of a live query: its result, or the error of its statement.
template <typename T>
class Resultat {
public:
    explicit Resultat(std::shared_ptr<const T> valeur) : valeur_(std::move(valeur)) {}
    explicit Resultat(std::shared_ptr<const ErreurBase> erreur) : erreur_(std::move(erreur)) {}

    bool ok() const { return valeur_ != nullptr; }
    const T& valeur() const { return *valeur_; }         // only when ok()
    const ErreurBase& erreur() const { return *erreur_; }  // only when !ok()

private:
    std::shared_ptr<const T> valeur_;
    std::shared_ptr<const ErreurBase> erreur_;
};

// The subscription to a live query; the query stops when it is destroyed or cancelled.
class Abonnement {
public:
    Abonnement() = default;
    Abonnement(Abonnement&& autre) noexcept;
    Abonnement& operator=(Abonnement&& autre) noexcept;
    Abonnement(const Abonnement&) = delete;
    Abonnement& operator=(const Abonnement&) = delete;
    ~Abonnement();

    void annuler();
    bool actif() const;

private:
    friend class BaseDeDonnees;
    Abonnement(BaseDeDonnees* base, quint64 id) : base_(base), id_(id) {}
    QPointer<BaseDeDonnees> base_;
    quint64 id_ = 0;
};

class Travailleur;

class BaseDeDonnees : public QObject {
public:
    // The practice's file, "suivi_patients.sqlite" in the documents folder.
    explicit BaseDeDonnees(QObject* parent = nullptr);
    // An explicit file (tests, benchmarks).
    explicit BaseDeDonnees(const QString& chemin, QObject* parent = nullptr);
    ~BaseDeDonnees() override;

    static QString cheminParDefaut();
    const QString& chemin() const { return chemin_; }
    // True: a file missing at the path fails the opening (cause fichierDisparu) instead of being
    // created; for a practice opened there before. Applies from the next job sent.
    void exigerFichierExistant(bool exiger);

    // Called on the interface thread, while `contexte` (required) lives, when the file in use is
    // found cut, replaced, gone, damaged or unreadable (an ErreurBase of genre `ouverture`); at
    // once when it is lost now. Again for a later loss, once the file has been opened again.
    void surFichierPerdu(QObject* contexte, std::function<void(const ErreurBase&)> rappel);

    template <typename T>
    using Rappel = std::function<void(const Resultat<T>&)>;

    // --- Live queries ----------------------------------------------------------------------
    // Every patient with all its quotes, by nom then prenom (database text order).
    Abonnement observerPatientsAvecDevis(QObject* contexte, Rappel<ListePartagee<GroupePatient>> rappel);
    Abonnement observerPatient(qint64 id, QObject* contexte, Rappel<std::optional<Patient>> rappel);
    // Latest appointment first, quotes without appointment date last.
    Abonnement observerDevisDuPatient(qint64 patientId, QObject* contexte, Rappel<QList<Devis>> rappel);
    // Every quote whose patient exists, with that patient, in no defined order.
    Abonnement observerDevisAvecPatient(QObject* contexte, Rappel<ListePartagee<LigneDevis>> rappel);
    // Quotes with an accepted amount above 0, their patient and instalments, by patient name.
    Abonnement observerSuiviPaiements(QObject* contexte, Rappel<ListePartagee<DevisAvecPaiements>> rappel);
    // Instalments of a quote: without planned date first, then by planned date, then creation.
    Abonnement observerPaiements(qint64 devisId, QObject* contexte, Rappel<QList<Paiement>> rappel);
    Abonnement observerCorrespondants(QObject* contexte, Rappel<QList<Correspondant>> rappel);
    // Expense lines of one month, by category text then creation time.
    Abonnement observerFrais(int annee, int mois, QObject* contexte, Rappel<QList<Frais>> rappel);
    // Every act, sorted with comparerActes.
    Abonnement observerActes(QObject* contexte, Rappel<QList<Acte>> rappel);

    // Deliveries to subscribers whose context object is `zone` or lies under it (by QObject
    // parents) wait while the zone is suspended: each keeps only its latest result, delivered when
    // the zone resumes. A hidden screen thus keeps its state and rebuilds once, when shown. A live
    // query whose subscribers are all suspended is not run: it waits, stale, until one of them
    // resumes, and then delivers a fresh result. The zone resumed last is the one in front: after
    // a write, the queries of its subscribers run and deliver before the other shown ones.
    void suspendreLivraisons(QObject* zone, bool suspendre);
    bool livraisonsSuspendues(const QObject* contexte) const;
    // A subscriber under `zone` missed a write while suspended: it holds a delivery not handed
    // over yet, or waits for the fresh one that its stale query gives once it is resumed.
    bool livraisonsEnRetard(const QObject* zone) const;

    // While one is alive, new subscriptions wait on this side; they reach the worker together when
    // the last one goes, each knowing whether its context is suspended by then. Screens built and
    // then hidden in one go thus run no query of theirs.
    class Regroupement {
    public:
        explicit Regroupement(BaseDeDonnees& base);
        ~Regroupement();
        Regroupement(const Regroupement&) = delete;
        Regroupement& operator=(const Regroupement&) = delete;

    private:
        QPointer<BaseDeDonnees> base_;
    };

    // --- One-shot reads ----------------------------------------------------------------------
    QFuture<QList<Patient>> listerPatients();              // by nom, then prenom
    // The quote of that id as the file holds it; none when there is no such row.
    QFuture<std::optional<Devis>> lireDevis(qint64 id);
    QFuture<QList<Correspondant>> listerCorrespondants();  // by nom
    QFuture<QList<Acte>> listerActes();                    // row id order
    // Quotes whose decoded act list holds exactly that label (counted in memory).
    QFuture<qint64> compterDevisAvecActe(const QString& libelle);

    // --- Patients, quotes, specialists, import ---------------------------------------------
    QFuture<qint64> creerPatient(const QString& nom, const QString& prenom,
                                 const std::optional<QDateTime>& dateNaissance,
                                 const std::optional<QString>& provenance);
    QFuture<qint64> majPatient(qint64 id, const QString& nom, const QString& prenom,
                               const std::optional<QDateTime>& dateNaissance,
                               const std::optional<QString>& provenance);
    QFuture<qint64> majProvenancePatient(qint64 id, const std::optional<QString>& provenance);
    // A delete of one record that is already gone fails (cause ficheDisparue), like an edit of it.
    QFuture<void> supprimerPatient(qint64 id);  // with its quotes and their instalments
    // Deletes the patient only while it holds no quote, read again in the same statement: a quote
    // given to it meanwhile keeps it. True when it went.
    QFuture<bool> supprimerPatientSansDevis(qint64 id);
    QFuture<bool> patientExiste(qint64 id);
    QFuture<qint64> creerDevis(const TableDevisCompanion& ligne);
    QFuture<qint64> majDevis(qint64 id, const TableDevisCompanion& ligne);  // stamps modifieLe
    QFuture<qint64> deplacerDevis(qint64 devisId, qint64 patientId);
    // One transaction: the quote given to `patientId`, then its former patient deleted when it
    // holds no quote any more. True when the patient went. The quote gone fails (ficheDisparue),
    // and a failure of either step leaves both as they were.
    QFuture<bool> deplacerDevisEtSupprimerPatient(qint64 devisId, qint64 patientId, qint64 ancienPatientId);
    QFuture<qint64> validerDateRdv(qint64 id);  // modifieLe left as it is
    QFuture<void> supprimerDevis(qint64 id);    // with its instalments
    // The id of the specialist bearing the trimmed name (the smallest id), or of a new one.
    QFuture<qint64> creerCorrespondant(const QString& nom);
    // The quote form's Save, one transaction: the patient created, or its provenance written (the
    // save fails when that patient has gone), the specialist typed as new found or created, the
    // quote inserted or updated (modifieLe stamped). Answers the quote's id. The patient or the
    // quote edited gone meanwhile fails the save (ficheDisparue). A failure, or a crash
    // on the way, leaves the file as it was, so the same save can simply be made again.
    QFuture<qint64> enregistrerDevis(const DevisAEnregistrer& saisie);
    // One transaction: per line with a name, a new patient and, when it carries one, its quote.
    QFuture<ResultatImport> creerLignesImport(const QList<LigneImport>& lignes);

    // --- Payments and expenses ------------------------------------------------------------------
    QFuture<qint64> ajouterPaiement(qint64 devisId, qint64 montant, const std::optional<QDateTime>& datePrevue,
                                    const std::optional<QDateTime>& datePaiement);
    QFuture<qint64> modifierPaiement(qint64 id, const TablePaiementsCompanion& ligne);
    QFuture<qint64> marquerPaiement(qint64 id, const std::optional<QDateTime>& date);
    QFuture<qint64> supprimerPaiement(qint64 id);
    QFuture<qint64> ajouterFrais(int annee, int mois, const QString& categorie, const QString& libelle, qint64 montant);
    QFuture<qint64> modifierFrais(qint64 id, const TableFraisCompanion& ligne);
    QFuture<qint64> supprimerFrais(qint64 id);
    // Copies the previous month's lines into this month; answers how many.
    QFuture<qint64> copierFraisMoisPrecedent(int annee, int mois);

    // --- Acts -------------------------------------------------------------------------------
    QFuture<bool> ajouterActe(const QString& libelle);  // true when a row was really inserted
    QFuture<bool> renommerActe(qint64 id, const QString& libelle);
    QFuture<qint64> supprimerActe(qint64 id);
    // Inserts the language's default list when the act table is empty (one transaction).
    QFuture<void> semerActesSiVide(const QString& code);
    // Replaces an untouched default list by the language's one; true when replaced.
    QFuture<bool> resynchroniserActesParDefaut(const QString& code);

    // --- Clean-ups (run at every opening; each answers its count) ---------------------------
    QFuture<qint64> nettoyerDevisOrphelins();
    QFuture<qint64> nettoyerCorrespondantsDoublons();
    QFuture<qint64> nettoyerLibellesActes();

    // --- Jobs ---------------------------------------------------------------------------------
    // Runs a function on the worker with the open connection; its result or exception completes
    // the future. Every value from a user, a file or a backup must go in as a bound parameter.
    // Transactions go through Connexion::transaction; one left open by the job is rolled back.
    template <typename F>
    auto executer(F fonction) -> QFuture<std::invoke_result_t<F&, Connexion&>> {
        return poster<std::invoke_result_t<F&, Connexion&>>(std::move(fonction), false);
    }
    // Same, inside one transaction: all of it is written, or nothing (and nobody is woken).
    template <typename F>
    auto executerEnTransaction(F fonction) -> QFuture<std::invoke_result_t<F&, Connexion&>> {
        return poster<std::invoke_result_t<F&, Connexion&>>(std::move(fonction), true);
    }

    // A live query of one's own: `cle` identifies the statement and its arguments (subscribers of
    // one key share each run), `lues` the tables it reads. `lecture` runs on the worker.
    template <typename T>
    Abonnement observer(const QString& cle, Tables lues, std::function<T(Connexion&)> lecture, QObject* contexte,
                        Rappel<T> rappel) {
        return observer<T>(cle, lues, std::move(lecture), Rapiecage<T>{}, contexte, std::move(rappel));
    }

    // Same, with a way to bring the previous result up to date from the rows that the jobs since
    // its run touched. `rapiecage` runs on the worker and must give exactly what `lecture` would
    // give now, sharing the unchanged records; it answers nothing when it cannot (the full read
    // runs then, as it does when the jobs touched too many rows).
    template <typename T>
    using Rapiecage = std::function<std::optional<T>(Connexion&, const T& precedent, const LignesTouchees& touchees)>;
    template <typename T>
    Abonnement observer(const QString& cle, Tables lues, std::function<T(Connexion&)> lecture,
                        Rapiecage<T> rapiecage, QObject* contexte, Rappel<T> rappel) {
        LectureVivante l = [lecture = std::move(lecture)](Connexion& cx) -> std::shared_ptr<const void> {
            return std::make_shared<const T>(lecture(cx));
        };
        RapiecageVivant r;
        if (rapiecage)
            r = [rapiecage = std::move(rapiecage)](Connexion& cx, const std::shared_ptr<const void>& avant,
                                                   const LignesTouchees& touchees) -> std::shared_ptr<const void> {
                std::optional<T> nouveau = rapiecage(cx, *std::static_pointer_cast<const T>(avant), touchees);
                if (!nouveau) return nullptr;
                return std::make_shared<const T>(std::move(*nouveau));
            };
        Livraison livraison = [rappel = std::move(rappel)](const std::shared_ptr<const void>& valeur,
                                                            const std::shared_ptr<const ErreurBase>& erreur) {
            if (valeur)
                rappel(Resultat<T>(std::static_pointer_cast<const T>(valeur)));
            else
                rappel(Resultat<T>(erreur));
        };
        return abonner(cle, lues, std::move(l), std::move(r), contexte, std::move(livraison));
    }

private:
    friend class Abonnement;
    friend class Travailleur;

    using Travail = std::function<void(Connexion* connexion, std::exception_ptr erreurOuverture)>;
    using LectureVivante = std::function<std::shared_ptr<const void>(Connexion&)>;
    using RapiecageVivant = std::function<std::shared_ptr<const void>(Connexion&, const std::shared_ptr<const void>&,
                                                                      const LignesTouchees&)>;
    using Livraison =
        std::function<void(const std::shared_ptr<const void>&, const std::shared_ptr<const ErreurBase>&)>;

    template <typename R, typename F>
    QFuture<R> poster(F fonction, bool enTransaction) {
        auto promesse = std::make_shared<QPromise<R>>();
        QFuture<R> futur = promesse->future();
        promesse->start();
        envoyer([promesse, fonction = std::move(fonction), enTransaction](Connexion* cx,
                                                                          std::exception_ptr erreur) mutable {
            try {
                if (erreur) std::rethrow_exception(erreur);
                auto corps = [&]() -> R { return fonction(*cx); };
                if constexpr (std::is_void_v<R>) {
                    if (enTransaction) cx->transaction(corps); else corps();
                } else {
                    promesse->addResult(enTransaction ? cx->transaction(corps) : corps());
                }
            } catch (...) {
                promesse->setException(std::current_exception());
            }
            promesse->finish();
        });
        return futur;
    }

    void envoyer(Travail travail);
    Abonnement abonner(const QString& cle, Tables lues, LectureVivante lecture, RapiecageVivant rapiecage,
                       QObject* contexte, Livraison livraison);
    void desabonner(quint64 id);
    void livrer(const QList<quint64>& ids, const std::shared_ptr<const void>& valeur,
                const std::shared_ptr<const ErreurBase>& erreur);
    void signalerPerte(const ErreurBase& erreur);

    struct Abonne {
        Livraison livraison;
        QPointer<QObject> contexte;
        bool avecContexte = false;
        QMetaObject::Connection surDestruction;
        // The latest delivery held while its context is suspended.
        bool enAttente = false;
        std::shared_ptr<const void> valeurEnAttente;
        std::shared_ptr<const ErreurBase> erreurEnAttente;
        // Its query went stale while it was suspended: a fresh delivery comes once it resumes.
        bool enRetard = false;
        // Whether the worker counts it as suspended.
        bool envoye = false;  // the worker knows it (it may wait in a Regroupement)
        bool suspenduPourTravailleur = false;
        bool devantPourTravailleur = false;  // and as in the zone in front
    };
    struct AbonnementDiffere {
        quint64 id;
        QString cle;
        Tables lues;
        LectureVivante lecture;
        RapiecageVivant rapiecage;
    };

    bool suspendu(const Abonne& abonne) const;
    bool devant(const Abonne& abonne) const;
    void envoyerAbonnement(AbonnementDiffere a);
    void finirRegroupement();
    // Tells the worker which subscribers were suspended or resumed, or came into or left the zone
    // in front, since it was last told.
    void informerSuspensions();

    QString chemin_;
    QThread fil_;
    Travailleur* travailleur_ = nullptr;
    QHash<quint64, Abonne> abonnes_;
    QHash<const QObject*, QMetaObject::Connection> zonesSuspendues_;
    QPointer<QObject> zoneDevant_;
    quint64 prochainAbonne_ = 1;
    int regroupements_ = 0;
    std::vector<AbonnementDiffere> differes_;
    std::optional<ErreurBase> perte_;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const ErreurBase&)>>> surPerte_;
};
