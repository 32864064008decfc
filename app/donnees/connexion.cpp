#include "donnees/connexion.h"

#include "modeles/outils.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QFile>



#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

Tables tableDeNom(const char* table) {
    if (!table) return 0;
    if (std::strcmp(table, "table_patients") == 0) return tables::patients;
    if (std::strcmp(table, "table_devis") == 0) return tables::devis;
    if (std::strcmp(table, "table_actes") == 0) return tables::actes;
    if (std::strcmp(table, "table_correspondants") == 0) return tables::correspondants;
    if (std::strcmp(table, "table_paiements") == 0) return tables::paiements;
    if (std::strcmp(table, "table_frais") == 0) return tables::frais;
    return 0;
}

namespace {

// A DELETE without WHERE empties a table in one go and then reports no row to the update hook.
// Asking SQLite to ignore the DELETE authorisation keeps the delete but makes it go row by row, so
// that emptying a table wakes its live queries like any other delete.
int autorisation(void*, int action, const char* table, const char*, const char*, const char*) {
    if (action == SQLITE_DELETE && tableDeNom(table) != 0) return SQLITE_IGNORE;
    return SQLITE_OK;
}

}  // namespace

qint64 secondesDe(const QDateTime& dateHeure) {
    const qint64 ms = dateHeure.toMSecsSinceEpoch();
    qint64 s = ms / 1000;
    if (ms % 1000 < 0) --s;  // before 1970: 10:15:30.750 is still 10:15:30
    return s;
}

ValeurSql valeurDate(const QDateTime& dateHeure) {
    if (!dateHeure.isValid()) return std::monostate{};
    return secondesDe(dateHeure);
}

ValeurSql valeurDate(const std::optional<QDateTime>& dateHeure) {
    if (!dateHeure) return std::monostate{};
    return valeurDate(*dateHeure);
}

ValeurSql valeurTexte(const std::optional<QString>& texte) {
    if (!texte) return std::monostate{};
    return *texte;
}

ValeurSql valeurEntier(const std::optional<qint64>& entier) {
    if (!entier) return std::monostate{};
    return *entier;
}

// ---------------------------------------------------------------------------------------------

const QSet<qint64>& LignesTouchees::de(Tables table) const {
    return ids_[std::countr_zero(table) % 6];
}

void LignesTouchees::ajouter(Tables table, qint64 id) {
    if (trop_) return;
    if (++nombre_ > limite) {
        trop_ = true;
        for (auto& ids : ids_) ids = {};
        return;
    }
    ids_[std::countr_zero(table) % 6].insert(id);
}

void LignesTouchees::fusionner(const LignesTouchees& autre, Tables masque) {
    if (trop_) return;
    if (autre.trop_) {
        trop_ = true;
        for (auto& ids : ids_) ids = {};
        return;
    }
    for (int i = 0; i < 6; ++i) {
        if (!(masque & (1u << i))) continue;
        for (const qint64 id : autre.ids_[i]) {
            ajouter(1u << i, id);
            if (trop_) return;
        }
    }
}

void LignesTouchees::vider() {
    if (nombre_ == 0 && !trop_) return;
    for (auto& ids : ids_) ids.clear();
    nombre_ = 0;
    trop_ = false;
}

// ---------------------------------------------------------------------------------------------

Requete::Requete(Connexion* connexion, sqlite3_stmt* instruction, bool* enUsage)
    : connexion_(connexion), instruction_(instruction), enUsage_(enUsage) {}

Requete::Requete(Requete&& autre) noexcept
    : connexion_(autre.connexion_), instruction_(autre.instruction_), enUsage_(autre.enUsage_),
      commencee_(autre.commencee_), tablesAvant_(autre.tablesAvant_) {
    autre.instruction_ = nullptr;
    autre.enUsage_ = nullptr;
}

Requete::~Requete() {
    if (!instruction_) return;
    if (enUsage_) {
        sqlite3_reset(instruction_);
        sqlite3_clear_bindings(instruction_);
        *enUsage_ = false;
    } else {
        sqlite3_finalize(instruction_);
    }
}

void Requete::echouer(int code) const {
    connexion_->echouer(code);
}

Requete& Requete::lier(int position, const ValeurSql& valeur) {
    int code = SQLITE_OK;
    if (const auto* entier = std::get_if<qint64>(&valeur)) {
        code = sqlite3_bind_int64(instruction_, position, *entier);
    } else if (const auto* texte = std::get_if<QString>(&valeur)) {
        const QByteArray utf8 = texte->toUtf8();
        code = sqlite3_bind_text64(instruction_, position, utf8.constData(), sqlite3_uint64(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        code = sqlite3_bind_null(instruction_, position);
    }
    if (code != SQLITE_OK) echouer(code);
    return *this;
}

Requete& Requete::lier(std::initializer_list<ValeurSql> valeurs) {
    int position = 1;
    for (const ValeurSql& v : valeurs) lier(position++, v);
    return *this;
}

bool Requete::suivante() {
    if (!commencee_) {
        commencee_ = true;
        tablesAvant_ = connexion_->tablesModifiees_;
    }
    const int code = sqlite3_step(instruction_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) {
        // A statement of its own transaction has committed: the guard judges it.
        connexion_->jugerValidation();
        return false;
    }
    // SQLite undid whatever this statement had changed.
    connexion_->tablesModifiees_ = tablesAvant_;
    echouer(code);
}

qint64 Requete::executer() {
    while (suivante()) {
    }
    return connexion_->lignesModifiees();
}

bool Requete::estNul(int colonne) const {
    return sqlite3_column_type(instruction_, colonne) == SQLITE_NULL;
}

void Requete::nulInattendu(int colonne) const {
    throw ErreurBase(ErreurBase::Genre::valeurHorsLimites,
                     QStringLiteral("NULL dans la colonne obligatoire « %1 »")
                         .arg(QString::fromUtf8(sqlite3_column_name(instruction_, colonne))));
}

qint64 Requete::entier(int colonne) const {
    if (estNul(colonne)) nulInattendu(colonne);
    return sqlite3_column_int64(instruction_, colonne);
}

std::optional<qint64> Requete::entierOpt(int colonne) const {
    if (estNul(colonne)) return std::nullopt;
    return sqlite3_column_int64(instruction_, colonne);
}

int Requete::entierCourt(int colonne) const {
    const qint64 v = entier(colonne);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ErreurBase(ErreurBase::Genre::valeurHorsLimites,
                         QStringLiteral("Valeur hors limites dans la colonne « %1 »")
                             .arg(QString::fromUtf8(sqlite3_column_name(instruction_, colonne))));
    return int(v);
}

QString Requete::texte(int colonne) const {
    if (estNul(colonne)) nulInattendu(colonne);
    const auto* octets = reinterpret_cast<const char*>(sqlite3_column_text(instruction_, colonne));
    return depuisUtf8(QByteArrayView(octets, sqlite3_column_bytes(instruction_, colonne)));
}

std::optional<QString> Requete::texteOpt(int colonne) const {
    if (estNul(colonne)) return std::nullopt;
    return texte(colonne);
}

DateHeure Requete::dateHeure(int colonne) const {
    const DateHeure d = DateHeure::depuisSecondes(entier(colonne));
    if (!d.isValid())
        throw ErreurBase(ErreurBase::Genre::valeurHorsLimites,
                         QStringLiteral("Date hors limites dans la colonne « %1 »")
                             .arg(QString::fromUtf8(sqlite3_column_name(instruction_, colonne))));
    return d;
}

std::optional<DateHeure> Requete::dateHeureOpt(int colonne) const {
    if (estNul(colonne)) return std::nullopt;
    return dateHeure(colonne);
}

bool Requete::drapeau(int colonne) const {
    return entier(colonne) != 0;
}

// ---------------------------------------------------------------------------------------------

Connexion::Connexion(sqlite3* base, QString chemin) : base_(base), chemin_(std::move(chemin)) {
    sqlite3_update_hook(base_, &Connexion::crochetModification, this);
    sqlite3_set_authorizer(base_, &autorisation, nullptr);
    sqlite3_extended_result_codes(base_, 1);
}

namespace {

// SQLite's input/output and cannot-open codes also cover a write the system refused (an immutable
// file, a volume mounted read-only) or had no room for, and a file or journal it could not open
// on a volume gone: the system's own error (`systeme`) tells them apart. None: the code's cause.
std::optional<ErreurBase::Cause> causeSysteme(int code, int systeme, const QString& chemin) {
    const int primaire = code & 0xFF;
    if (primaire != SQLITE_IOERR && primaire != SQLITE_CANTOPEN) return std::nullopt;
    // The errno SQLite kept may be a later call's (its rollback, the journal's deletion): the file
    // itself says whether it may be written.
    if (::access(QFile::encodeName(chemin).constData(), W_OK) != 0 && (errno == EPERM || errno == EACCES || errno == EROFS))
        systeme = errno;
    if (systeme == EPERM || systeme == EACCES || systeme == EROFS) return ErreurBase::Cause::ecritureInterdite;
    if (systeme == ENOSPC || systeme == EDQUOT) return ErreurBase::Cause::disquePlein;
    if (systeme == EIO || systeme == ENXIO || systeme == ENODEV) return ErreurBase::Cause::erreurDisque;
    return std::nullopt;
}

// The file opened with `drapeaux`, or ErreurBase (ouverture). Each connection is used by one
// thread only: SQLite's per-call locking is not needed.
sqlite3* ouvrirFichier(const QString& chemin, int drapeaux) {
    sqlite3* base = nullptr;
    const int code = sqlite3_open_v2(chemin.toUtf8().constData(), &base, drapeaux | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const QString message = base ? QString::fromUtf8(sqlite3_errmsg(base)) : QString::fromUtf8(sqlite3_errstr(code));
        ErreurBase erreur(ErreurBase::Genre::ouverture, message, code, chemin);
        if (const auto cause = causeSysteme(code, base ? sqlite3_system_errno(base) : errno, chemin)) erreur.avecCause(*cause);
        sqlite3_close_v2(base);
        throw erreur;
    }
    // Another process (a copy, a backup tool, a second instance) may hold the file's lock for a
    // moment: wait for it rather than fail the opening or the write.
    sqlite3_busy_timeout(base, Connexion::delaiVerrouMs);
    // Never through a memory map, whatever SQLite was built with: a mapped page past the end of a
    // file another program cut, or on a volume gone, is a bus error, where a read is an error.
    sqlite3_exec(base, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    return base;
}

}  // namespace

std::unique_ptr<Connexion> Connexion::ouvrir(const QString& chemin, bool creer) {
    sqlite3* base = ouvrirFichier(chemin, SQLITE_OPEN_READWRITE | (creer ? SQLITE_OPEN_CREATE : 0));
    // SQLite falls back to read-only when the file cannot be written; the practice's file must be.
    if (sqlite3_db_readonly(base, "main") == 1) {
        sqlite3_close_v2(base);
        throw ErreurBase(ErreurBase::Genre::ouverture, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)),
                         SQLITE_READONLY, chemin);
    }
    std::unique_ptr<Connexion> cx(new Connexion(base, chemin));
    cx->prendreSonMode();
    cx->garderFichier();
    return cx;
}

std::unique_ptr<Connexion> Connexion::ouvrirEnLecture(const QString& chemin) {
    return std::unique_ptr<Connexion>(new Connexion(ouvrirFichier(chemin, SQLITE_OPEN_READONLY), chemin));
}

Connexion::~Connexion() {
    for (auto& [sql, emplacement] : instructions_) sqlite3_finalize(emplacement->instruction);
    instructions_.clear();
    sqlite3_finalize(versionDonnees_);
    sqlite3_close_v2(base_);
}

void Connexion::echouer(int code) const {
    throw erreurSqlite(code, QString::fromUtf8(sqlite3_errmsg(base_)));
}

std::optional<bool> Connexion::fichierDeplace() const {
    int deplace = 0;
    if (sqlite3_file_control(base_, "main", SQLITE_FCNTL_HAS_MOVED, &deplace) != SQLITE_OK) return std::nullopt;
    return deplace != 0;
}

void Connexion::prendreSonMode() {
    // A commit cut by a crash or a power cut left its journal: SQLite rolls it back at the first
    // read, which is SQLite's recovery and no change by another program; the guard's reference is
    // taken after it. A file that cannot be read (no database, another program's lock past the
    // wait) fails the opening here, untouched, as the version's read would.
    if (sqlite3_exec(base_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ErreurBase(ErreurBase::Genre::ouverture, QString::fromUtf8(sqlite3_errmsg(base_)),
                         sqlite3_extended_errcode(base_), chemin_);
    // The rollback journal whatever another tool left: a file left in WAL mode has its log
    // written back into it, so that the header follows each commit (the guard's judgement) and no
    // log of ours stays beside a file that another program may copy over. Another program holding
    // it open in WAL mode keeps it there: the opening waits, then fails as for a lock, to try again.
    const char* mode = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(base_, "PRAGMA journal_mode = DELETE", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const bool rendu = mode && std::strcmp(mode, "delete") == 0;
    const int code = sqlite3_extended_errcode(base_);
    sqlite3_finalize(s);
    if (!rendu) {
        // What a lock gives, else what SQLite said: the version's read says it again.
        const int c = (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED || code == SQLITE_OK ? SQLITE_BUSY : code;
        throw ErreurBase(ErreurBase::Genre::ouverture,
                         QStringLiteral("Un autre programme garde le fichier dans son propre mode de journal."), c, chemin_);
    }
    // FULL syncs the journal and the file but not the folder once the journal is deleted: a power
    // cut or a pulled disk soon after may bring the journal back, and the next opening then rolls
    // back a commit reported done. EXTRA syncs the folder too.
    sqlite3_exec(base_, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
}

void Connexion::garderFichier() {
    try {
        garde_ = std::make_unique<GardeFichier>(base_, chemin_);
    } catch (const ErreurBase& e) {
        erreurFichier_ = e;
        return;
    }
    sqlite3_commit_hook(base_, &Connexion::crochetValidation, this);
}

std::optional<ErreurBase> Connexion::fichierPerdu() const {
    if (erreurFichier_) return erreurFichier_;
    if (!garde_) return std::nullopt;
    if (auto e = garde_->verifierHorsVerrou()) {
        erreurFichier_ = e;
        return e;
    }
    return std::nullopt;
}

void Connexion::noterReference() {
    if (garde_) garde_->noterReference();
    ecritParAilleurs();
}

void Connexion::garderSonMode() {
    if (!garde_ || dansUneTransaction() || !garde_->enWal()) return;
    prendreSonMode();
    // The change of mode rewrote the header itself, the other tool's log brought into the file.
    garde_->noterReference();
}

std::optional<qint64> Connexion::versionDonnees() {
    // Straight through the C API: a file already lost must not fail the caller here.
    if (!versionDonnees_ && sqlite3_prepare_v3(base_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                                               &versionDonnees_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(versionDonnees_);
        versionDonnees_ = nullptr;
        return std::nullopt;
    }
    std::optional<qint64> version;
    if (sqlite3_step(versionDonnees_) == SQLITE_ROW) version = sqlite3_column_int64(versionDonnees_, 0);
    sqlite3_reset(versionDonnees_);
    return version;
}

bool Connexion::ecritParAilleurs() {
    const qint64 version = versionDonnees().value_or(derniereVersion_);
    const bool change = derniereVersion_ >= 0 && version != derniereVersion_;
    derniereVersion_ = version;
    return change;
}

int Connexion::crochetValidation(void* contexte) {
    auto* cx = static_cast<Connexion*>(contexte);
    // Only the path and the file's header are looked at here: SQLite must not be called back.
    cx->refusValidation_ = cx->garde_->avantValidation();
    if (!cx->refusValidation_) return 0;
    cx->erreurFichier_ = cx->refusValidation_;
    return 1;
}

void Connexion::debutEcriture() {
    if (!garde_) return;
    if (auto e = garde_->debutEcriture()) {
        erreurFichier_ = e;
        throw *e;
    }
}

void Connexion::jugerValidation() {
    if (!garde_ || !garde_->validationEnAttente()) return;
    if (dansUneTransaction()) return;  // not committed yet (a failed COMMIT keeps it open)
    if (auto e = garde_->apresValidation()) {
        erreurFichier_ = e;
        throw *e;
    }
}

ErreurBase Connexion::erreurSqlite(int code, QString message) const {
    if (garde_) {
        garde_->oublierValidation();
        if (!dansUneTransaction()) garde_->finEcriture();
    }
    if (code == SQLITE_CONSTRAINT_COMMITHOOK && refusValidation_) return *refusValidation_;
    // A file emptied or replaced makes SQLite fail in its own words (no such table, a damaged
    // page): what happened to the file is the cause.
    if (const auto perdu = fichierPerdu()) return *perdu;
    const int primaire = code & 0xFF;
    // A file that cannot be read (damaged, foreign, a failed read) is lost; a write that fails
    // (read-only, disk full, a lock) leaves it as it was, and the next may succeed.
    if (!erreurFichier_ && (primaire == SQLITE_CORRUPT || primaire == SQLITE_NOTADB || code == SQLITE_IOERR_READ ||
                            code == SQLITE_IOERR_SHORT_READ))
        erreurFichier_ = ErreurBase(ErreurBase::Genre::ouverture, QString::fromUtf8(sqlite3_errmsg(base_)), code, chemin_);
    ErreurBase erreur(ErreurBase::Genre::sqlite, std::move(message), code);
    if (const auto cause = causeSysteme(code, sqlite3_system_errno(base_), chemin_)) erreur.avecCause(*cause);
    return erreur;
}

void Connexion::executer(const char* sql) {
    const Tables avant = tablesModifiees_;
    char* message = nullptr;
    const int code = sqlite3_exec(base_, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        tablesModifiees_ = avant;
        const QString texte = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_free(message);
        throw erreurSqlite(sqlite3_extended_errcode(base_), texte);
    }
    jugerValidation();
}

Requete Connexion::requete(const QByteArray& sql) {
    auto& emplacement = instructions_[sql.toStdString()];
    if (!emplacement) emplacement = std::make_unique<Emplacement>();
    if (!emplacement->instruction) {
        sqlite3_stmt* instruction = nullptr;
        const int code = sqlite3_prepare_v3(base_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                            &instruction, nullptr);
        if (code != SQLITE_OK) {
            sqlite3_finalize(instruction);
            instructions_.erase(sql.toStdString());
            echouer(code);
        }
        emplacement->instruction = instruction;
    }
    if (!emplacement->enUsage) {
        emplacement->enUsage = true;
        return Requete(this, emplacement->instruction, &emplacement->enUsage);
    }
    // The same text is already being stepped (a read inside a read): a statement of its own.
    sqlite3_stmt* instruction = nullptr;
    const int code = sqlite3_prepare_v2(base_, sql.constData(), int(sql.size()), &instruction, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(instruction);
        echouer(code);
    }
    return Requete(this, instruction, nullptr);
}

qint64 Connexion::lignesModifiees() const {
    return sqlite3_changes64(base_);
}

qint64 Connexion::dernierIdInsere() const {
    return sqlite3_last_insert_rowid(base_);
}

bool Connexion::dansUneTransaction() const {
    return sqlite3_get_autocommit(base_) == 0;
}

void Connexion::annulerTransaction(Tables avant, bool exterieure) noexcept {
    // Some errors (disk full, I/O) make SQLite roll the whole transaction back by itself.
    if (dansUneTransaction()) {
        if (exterieure) {
            sqlite3_exec(base_, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(base_, "ROLLBACK TO sorelvin", nullptr, nullptr, nullptr);
            sqlite3_exec(base_, "RELEASE sorelvin", nullptr, nullptr, nullptr);
        }
    }
    if (exterieure && garde_) {
        garde_->oublierValidation();
        garde_->finEcriture();
    }
    tablesModifiees_ = avant;
}

void Connexion::crochetModification(void* contexte, int, const char*, const char* table, long long id) {
    auto* cx = static_cast<Connexion*>(contexte);
    const Tables bit = tableDeNom(table);
    if (bit == 0) return;
    cx->tablesModifiees_ |= bit;
    cx->lignesTouchees_.ajouter(bit, id);
}
