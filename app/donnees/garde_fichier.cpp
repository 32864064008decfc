#include "donnees/garde_fichier.h"

#include <sqlite3.h>

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

quint32 lire4(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// How far `apres` is past `avant`, the counter wrapping round as SQLite's does.
qint32 ecart(quint32 avant, quint32 apres) {
    return qint32(apres - avant);
}

}  // namespace

std::optional<GardeFichier::Identite> GardeFichier::identite(const QString& chemin, int* erreur) {
    struct stat etat {};
    if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0) {
        if (erreur) *erreur = errno;
        return std::nullopt;
    }
    return Identite{quint64(etat.st_dev), quint64(etat.st_ino), qint64(etat.st_size), qint64(etat.st_blocks) * 512};
}

GardeFichier::GardeFichier(sqlite3* base, QString chemin) : chemin_(std::move(chemin)) {
    sqlite3_file_control(base, "main", SQLITE_FCNTL_FILE_POINTER, &fichier_);
    int erreur = 0;
    const std::optional<Identite> ouvert = identite(chemin_, &erreur);
    if (!ouvert && erreur != ENOENT && erreur != ENOTDIR) throw disque();
    int deplace = 0;
    // The path must still name the file SQLite opened a moment ago.
    if (!ouvert || (sqlite3_file_control(base, "main", SQLITE_FCNTL_HAS_MOVED, &deplace) == SQLITE_OK && deplace))
        throw modifie("remplacé");
    ouvert_ = *ouvert;
    noterReference();
}

GardeFichier::Entete GardeFichier::lire() const {
    Entete e;
    if (!fichier_ || !fichier_->pMethods) return e;
    sqlite3_int64 taille = -1;
    if (fichier_->pMethods->xFileSize(fichier_, &taille) == SQLITE_OK) e.tailleFichier = taille;
    else e.echec = true;
    // A short read fills the rest with zeros: no magic text then.
    const int code = fichier_->pMethods->xRead(fichier_, e.octets.data(), int(e.octets.size()), 0);
    if (code != SQLITE_OK) {
        e.echec = e.echec || code != SQLITE_IOERR_SHORT_READ;
        return e;
    }
    if (e.echec) return e;
    const unsigned char* o = e.octets.data();
    if (std::memcmp(o, "SQLite format 3", 16) != 0) return e;
    const quint32 page = (quint32(o[16]) << 8) | o[17];
    e.taillePage = page == 1 ? 65536 : page;
    if (e.taillePage < 512 || (e.taillePage & (e.taillePage - 1)) != 0) return e;
    e.lue = true;
    e.wal = o[18] == 2 || o[19] == 2;
    e.compteur = lire4(o + 24);
    e.pages = lire4(o + 28);
    e.valideePour = lire4(o + 92);
    return e;
}

void GardeFichier::noterReference() {
    reference_ = lire();
    if (const auto present = identite(chemin_)) occupeReference_ = present->occupe;
}

bool GardeFichier::troue(qint64 occupe) const {
    // Beyond what a few rewritten pages change on a compressing file system.
    return occupeReference_ > 0 && occupe < occupeReference_ - std::max<qint64>(256 * 1024, occupeReference_ / 8);
}

ErreurBase GardeFichier::modifie(const char* comment) const {
    return ErreurBase(ErreurBase::Genre::ouverture,
                      QStringLiteral("Le fichier a été %1 par un autre programme ; rien n'y a été écrit.")
                          .arg(QString::fromUtf8(comment)),
                      SQLITE_READONLY_DBMOVED, chemin_)
        .avecCause(ErreurBase::Cause::fichierModifie);
}

ErreurBase GardeFichier::illisible(const Entete& entete) const {
    if (entete.echec) return disque();
    return modifie(entete.tailleFichier < qint64(entete.octets.size()) ? "raccourci" : "remplacé");
}

ErreurBase GardeFichier::disque() const {
    return ErreurBase(ErreurBase::Genre::ouverture,
                      QStringLiteral("Le disque qui contient le fichier n'a pas pu être lu ; rien n'y a été écrit."),
                      SQLITE_IOERR_READ, chemin_)
        .avecCause(ErreurBase::Cause::erreurDisque);
}

std::optional<ErreurBase> GardeFichier::cheminChange(qint64* occupe) const {
    int erreur = 0;
    const std::optional<Identite> present = identite(chemin_, &erreur);
    if (present && occupe) *occupe = present->occupe;
    // The system could not tell (the volume gone): nothing says the file was moved.
    if (!present && erreur != ENOENT && erreur != ENOTDIR) return disque();
    if (!present)
        return ErreurBase(ErreurBase::Genre::ouverture,
                          QStringLiteral("Le fichier n'est plus à son emplacement (supprimé ou déplacé par un autre "
                                         "programme) ; rien n'y a été écrit."),
                          SQLITE_READONLY_DBMOVED, chemin_)
            .avecCause(ErreurBase::Cause::fichierDisparu);
    if (!present->memeFichier(ouvert_)) return modifie("remplacé");
    return std::nullopt;
}

std::optional<ErreurBase> GardeFichier::suiteLegitime(const Entete& reference, const Entete& maintenant) const {
    // Nothing known yet: a new file, still empty.
    if (!reference.lue) return maintenant.echec ? std::optional<ErreurBase>(disque()) : std::nullopt;
    if (!maintenant.lue) return illisible(maintenant);
    if (reference.wal || maintenant.wal) return std::nullopt;
    // Every SQLite commit moves the counter forward: a header changed without it, or moved back,
    // was written by something else.
    const qint32 d = ecart(reference.compteur, maintenant.compteur);
    if (d < 0 || (d == 0 && maintenant.octets != reference.octets)) return modifie("remplacé");
    // A commit leaves the file as long as its header says, in whole pages.
    if (maintenant.tailleFichier % maintenant.taillePage != 0) return modifie("modifié");
    if (maintenant.pagesValides() && maintenant.tailleFichier < maintenant.tailleAttendue()) return modifie("raccourci");
    return std::nullopt;
}

std::optional<ErreurBase> GardeFichier::verifierHorsVerrou() const {
    qint64 occupe = 0;
    if (auto e = cheminChange(&occupe)) return e;
    const Entete maintenant = lire();
    if (maintenant.echec) return disque();
    if (!reference_.lue) return std::nullopt;
    // Another program may be committing: only what none of them leaves at any moment counts.
    if (!maintenant.lue) return illisible(maintenant);
    if (reference_.wal || maintenant.wal) return std::nullopt;
    // A writer half-way through its commit shows its new counter, never an older one.
    if (ecart(reference_.compteur, maintenant.compteur) < 0) return modifie("remplacé");
    if (maintenant.compteur != reference_.compteur) return std::nullopt;
    if (maintenant.octets != reference_.octets) return modifie("remplacé");
    if (reference_.pagesValides() && maintenant.tailleFichier < reference_.tailleAttendue()) return modifie("raccourci");
    if (troue(occupe)) return modifie("raccourci");
    return std::nullopt;
}

std::optional<ErreurBase> GardeFichier::debutEcriture() {
    qint64 occupe = 0;
    if (auto e = cheminChange(&occupe)) return e;
    const Entete maintenant = lire();
    if (auto e = depuisReference(maintenant, occupe)) return e;
    debut_ = maintenant;
    return std::nullopt;
}

std::optional<ErreurBase> GardeFichier::depuisReference(const Entete& maintenant, qint64 occupe) {
    if (auto e = suiteLegitime(reference_, maintenant)) return e;
    // The lock held: no SQLite writer is half-way. Another program's commits since our last one
    // may have shortened the file (VACUUM): what it takes now is the measure.
    if (!reference_.lue || maintenant.compteur != reference_.compteur) {
        occupeReference_ = occupe;
        return std::nullopt;
    }
    if (troue(occupe)) return modifie("raccourci");
    return std::nullopt;
}

std::optional<ErreurBase> GardeFichier::avantValidation() {
    qint64 occupe = 0;
    if (auto e = cheminChange(&occupe)) return e;
    const Entete maintenant = lire();
    if (!debut_) {
        // A single statement's own transaction: its start was not seen.
        if (auto e = depuisReference(maintenant, occupe)) return e;
    } else {
        if (troue(occupe)) return modifie("raccourci");
        const Entete& depart = *debut_;
        if (maintenant.echec || (depart.lue && !maintenant.lue)) return illisible(maintenant);
        if (depart.lue && !depart.wal && !maintenant.wal) {
            // Under the lock only this connection writes; a page cache spilled to the file during
            // the transaction has moved the counter by one.
            const qint32 d = ecart(depart.compteur, maintenant.compteur);
            if (d < 0 || d > 1 || (d == 0 && maintenant.octets != depart.octets)) return modifie("modifié");
            if (depart.pagesValides() && maintenant.tailleFichier < depart.tailleAttendue()) return modifie("raccourci");
        }
    }
    valide_ = maintenant;
    enAttente_ = true;
    return std::nullopt;
}

std::optional<ErreurBase> GardeFichier::apresValidation() {
    enAttente_ = false;
    const std::optional<Entete> avant = valide_ ? valide_ : std::optional<Entete>(reference_);
    debut_.reset();
    valide_.reset();
    qint64 occupe = 0;
    if (auto e = cheminChange(&occupe)) return e;
    const Entete maintenant = lire();
    if (!maintenant.lue) return illisible(maintenant);
    if (avant->lue && !avant->wal && !maintenant.wal) {
        // The lock is let go: another program's commit may already follow ours, never precede it.
        const qint32 d = ecart(avant->compteur, maintenant.compteur);
        if (d < 0 || (d == 0 && maintenant.octets != avant->octets)) return modifie("modifié");
        if (d == 1 && maintenant.pagesValides() && maintenant.tailleFichier < maintenant.tailleAttendue())
            return modifie("raccourci");
        // Nor does it write past its pages: a file grown beyond them and beyond what it was under
        // the lock holds another one's pages.
        if (d == 1 && maintenant.pagesValides() &&
            maintenant.tailleFichier > std::max(maintenant.tailleAttendue(), avant->tailleFichier))
            return modifie("remplacé");
        // A commit that does not shorten the file (auto-vacuum would) only adds to its space: one
        // cut meanwhile and written again at its end has a hole.
        if (d == 1 && maintenant.pages >= avant->pages && troue(occupe)) return modifie("raccourci");
    }
    reference_ = maintenant;
    occupeReference_ = occupe;
    return std::nullopt;
}
