// A connection to the practice file over the SQLite C API, used only on the database worker.
//
// The connection keeps its prepared statements (one per SQL text), binds every value as a
// positional parameter, and records which of the practice's tables really had rows inserted,
// updated or deleted, so that the live queries that read them can run again once the write has
// committed. A statement or transaction that fails leaves no trace in that record. The connection
// that writes owns the file's guard (GardeFichier) and has it judge every commit.
#pragma once

#include "donnees/erreur_base.h"
#include "donnees/garde_fichier.h"
#include "modeles/date_heure.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// The six tables as bits, so that a live query names what it reads and a job what it changed.
using Tables = unsigned;
namespace tables {
inline constexpr Tables patients = 1u << 0;
inline constexpr Tables devis = 1u << 1;
inline constexpr Tables actes = 1u << 2;
inline constexpr Tables correspondants = 1u << 3;
inline constexpr Tables paiements = 1u << 4;
inline constexpr Tables frais = 1u << 5;
inline constexpr Tables tout = (1u << 6) - 1;
}  // namespace tables
// The bit of a table by its SQL name; 0 for a table that is none of the six.
Tables tableDeNom(const char* table);

// The row ids that the update hook reported per table, so that a live query can read again only
// the rows a job touched. Past `limite` rows it only remembers that there were too many.
class LignesTouchees {
public:
    static constexpr int limite = 256;

    const QSet<qint64>& de(Tables table) const;  // `table`: one bit
    bool trop() const { return trop_; }
    bool vide() const { return nombre_ == 0 && !trop_; }
    void ajouter(Tables table, qint64 id);
    // Adds the rows of `autre` in the tables of `masque`.
    void fusionner(const LignesTouchees& autre, Tables masque);
    void marquerTrop() { trop_ = true; }
    void vider();

private:
    QSet<qint64> ids_[6];
    int nombre_ = 0;
    bool trop_ = false;
};

// A bound value: NULL, an integer or a text. Dates are whole seconds, flags 0 or 1.
using ValeurSql = std::variant<std::monostate, qint64, QString>;

// Seconds since the epoch of an instant, the fraction of a second dropped (toward the past).
qint64 secondesDe(const QDateTime& dateHeure);
ValeurSql valeurDate(const QDateTime& dateHeure);  // an invalid date-time binds NULL
ValeurSql valeurDate(const std::optional<QDateTime>& dateHeure);
ValeurSql valeurTexte(const std::optional<QString>& texte);
ValeurSql valeurEntier(const std::optional<qint64>& entier);
inline ValeurSql valeurDrapeau(bool drapeau) { return qint64(drapeau ? 1 : 0); }

class Connexion;

// A prepared statement borrowed from the connection; reset and unbound when it goes away.
// Columns are numbered from 0, parameters from 1.
class Requete {
public:
    Requete(Requete&& autre) noexcept;
    Requete& operator=(Requete&&) = delete;
    ~Requete();

    Requete& lier(int position, const ValeurSql& valeur);
    Requete& lier(std::initializer_list<ValeurSql> valeurs);  // from position 1

    // Steps once: true when a row is there to read, false when done. Throws ErreurBase.
    bool suivante();
    // Steps to the end (a write); answers the rows the statement changed.
    qint64 executer();

    bool estNul(int colonne) const;
    qint64 entier(int colonne) const;  // NULL fails the read
    std::optional<qint64> entierOpt(int colonne) const;
    int entierCourt(int colonne) const;  // range-checked into int
    QString texte(int colonne) const;
    std::optional<QString> texteOpt(int colonne) const;
    // The second stored, as a record's instant: no QDateTime, no zone lookup.
    DateHeure dateHeure(int colonne) const;
    std::optional<DateHeure> dateHeureOpt(int colonne) const;
    bool drapeau(int colonne) const;  // every value but 0 is true

private:
    friend class Connexion;
    Requete(Connexion* connexion, sqlite3_stmt* instruction, bool* enUsage);
    [[noreturn]] void echouer(int code) const;
    [[noreturn]] void nulInattendu(int colonne) const;

    Connexion* connexion_;
    sqlite3_stmt* instruction_;
    bool* enUsage_;  // the cache slot's flag; null for a statement prepared for this use only
    bool commencee_ = false;
    Tables tablesAvant_ = 0;
};

class Connexion {
public:
    // How long a statement waits for another process's lock on the file before it fails: a
    // backup tool, an indexer or the sqlite3 shell reading for a few seconds is waited out, and a
    // save that fails still says so well before the start-up's own patience runs out.
    static constexpr int delaiVerrouMs = 6000;

    // Opens the file read-write, creating it when missing unless `creer` is false. Throws
    // ErreurBase (ouverture). SQLite's recovery of a commit cut short (a hot journal) is done
    // before the guard takes its reference, and the file is put in the program's journal mode
    // (the rollback journal, every commit synced with its folder: durable across a power cut).
    static std::unique_ptr<Connexion> ouvrir(const QString& chemin, bool creer = true);
    // Opens an existing file for reading only: a second connection that reads beside the first.
    static std::unique_ptr<Connexion> ouvrirEnLecture(const QString& chemin);
    ~Connexion();
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;

    // Direct execution of statement text without parameters (schema, pragmas, savepoints).
    void executer(const char* sql);
    Requete requete(const QByteArray& sql);

    qint64 lignesModifiees() const;  // rows changed by the last statement
    qint64 dernierIdInsere() const;
    bool dansUneTransaction() const;

    // Runs the function inside one transaction (a savepoint when one is already open): commits
    // when it returns, rolls back and rethrows when it throws. The outer one takes the write lock
    // at once: a read first and a write later would meet another process's lock without waiting.
    template <typename F>
    auto transaction(F&& fonction) -> decltype(fonction()) {
        const Tables avant = tablesModifiees_;
        const bool exterieure = !dansUneTransaction();
        const char* fin = exterieure ? "COMMIT" : "RELEASE sorelvin";
        executer(exterieure ? "BEGIN IMMEDIATE" : "SAVEPOINT sorelvin");
        try {
            if (exterieure) debutEcriture();
            if constexpr (std::is_void_v<decltype(fonction())>) {
                fonction();
                executer(fin);
            } else {
                auto resultat = fonction();
                executer(fin);
                return resultat;
            }
        } catch (...) {
            annulerTransaction(avant, exterieure);
            throw;
        }
    }

    // Tables whose rows were really changed by committed or still-open writes since the last reset.
    Tables tablesModifiees() const { return tablesModifiees_; }
    // Their rows. A failed statement may leave some behind: reading such a row again is harmless.
    const LignesTouchees& lignesTouchees() const { return lignesTouchees_; }
    void oublierTablesModifiees() {
        tablesModifiees_ = 0;
        lignesTouchees_.vider();
    }

    const QString& chemin() const { return chemin_; }
    sqlite3* poignee() const { return base_; }
    [[noreturn]] void echouer(int code) const;

    // The file a path names now, as the system knows it; none when the path names nothing.
    using Identite = GardeFichier::Identite;
    static std::optional<Identite> identite(const QString& chemin) { return GardeFichier::identite(chemin); }
    // Whether SQLite finds that the connection's file is no longer the one its path names
    // (renamed over, deleted); none when its file system cannot tell.
    std::optional<bool> fichierDeplace() const;

    // Whether the file can no longer be used: another program cut, replaced or removed it (the
    // guard's judgement, see GardeFichier), or a statement met a damaged or unreadable file
    // (SQLite's corrupt and not-a-database codes, a failed read). A write that finds the file
    // changed is rolled back, or, when the change came within its commit, fails all the same.
    std::optional<ErreurBase> fichierPerdu() const;
    // The header on disk becomes the guard's reference: once the file is opened and prepared.
    void noterReference();
    // Before each job: a file that another tool turned to WAL while the program runs is put back
    // in the program's journal mode, as at opening, so that its header keeps following each commit
    // (the guard's judgement) and no log of ours is written beside it. Throws ErreurBase as the
    // opening does when the other tool keeps it open in WAL (a lock: the next job tries again).
    void garderSonMode();
    // Whether another program committed to the file since the last call.
    bool ecritParAilleurs();
    // SQLite's PRAGMA data_version: it changes with every commit of another connection to the
    // file, this one's own excepted. None when it cannot be read (a file already lost).
    std::optional<qint64> versionDonnees();

private:
    friend class Requete;
    Connexion(sqlite3* base, QString chemin);
    void annulerTransaction(Tables avant, bool exterieure) noexcept;
    static void crochetModification(void* contexte, int operation, const char* base, const char* table, long long id);
    static int crochetValidation(void* contexte);
    void garderFichier();
    // The first read (SQLite rolls back a hot journal there), the journal mode and the durability.
    // Throws ErreurBase (ouverture) when the file cannot be read or another program keeps it in
    // its own journal mode.
    void prendreSonMode();
    // The guard's judgement of a commit that SQLite has just carried out; throws when it failed.
    void jugerValidation();
    void debutEcriture();
    // The error that a failed statement throws: why the file check refused the commit, when it
    // did, or why the file is no longer the practice; otherwise SQLite's, remembered first when it
    // says the file itself is lost.
    ErreurBase erreurSqlite(int code, QString message) const;

    struct Emplacement {
        sqlite3_stmt* instruction = nullptr;
        bool enUsage = false;
    };

    sqlite3* base_;
    QString chemin_;
    std::unordered_map<std::string, std::unique_ptr<Emplacement>> instructions_;
    Tables tablesModifiees_ = 0;
    LignesTouchees lignesTouchees_;
    std::unique_ptr<GardeFichier> garde_;  // none for a connection that only reads
    sqlite3_stmt* versionDonnees_ = nullptr;
    qint64 derniereVersion_ = -1;
    mutable std::optional<ErreurBase> refusValidation_;  // why the last commit was refused
    mutable std::optional<ErreurBase> erreurFichier_;    // the first error that lost the file
};
