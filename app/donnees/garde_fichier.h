// Whether the file a connection writes is still the practice it opened, judged by what the file
// holds and by SQLite's own rules, never by its size or its modification events.
//
// Every SQLite writer, whatever its journal, updates the database header at each commit: the
// change counter (offset 24) and, beside it, the page count (28) and the counter it is valid for
// (92). Another program's legitimate commit therefore moves the counter forward; a copy, a cut or
// another file renamed onto the path does not follow that rule, or changes the file while this
// connection holds the write lock, when no SQLite writer can. The guard reads the header through
// SQLite's own file handle (the file SQLite writes, whatever the path names now):
//   - after each of this connection's commits, and at opening, the header becomes the reference;
//   - at the start of a write transaction (the write lock held), the header may only have moved
//     forward from it, consistent with the file's size;
//   - just before the commit, still under the lock, the header must be as it was at the start, the
//     file no shorter, and the path (a link resolved) must still name the file opened;
//   - just after the commit, the counter must have moved past the one the commit started from, and
//     the file must be neither shorter nor longer than its pages, nor have lost much of its space
//     on the volume: a file cut while SQLite commits is written again at its end by that commit,
//     which leaves the cut part a hole.
// Between transactions nothing is judged from the header but what no writer leaves even half-way
// through its commit: a file emptied, a counter moved back, a header changed without its counter,
// a file shorter or emptier than its unchanged header says, and another file or none at the path.
//
// What escapes it, as it escapes SQLite: a complete copy of another valid database, landing
// between two transactions, whose counter is above ours looks like another program's commits; a
// copy landing within SQLite's own writes that leaves the file as long as our pages. A file in WAL
// mode is judged by its identity only: its header does not follow each commit there; the
// connection puts a file left so back in the rollback journal at opening, so only another
// program turning WAL on while this one runs leaves it so. A header that cannot be read because
// the volume failed (EIO) is the disk's failure, not another program's change.
#pragma once

#include "donnees/erreur_base.h"

#include <QString>
#include <array>
#include <optional>

struct sqlite3;
struct sqlite3_file;

class GardeFichier {
public:
    // The file a path names now, as the system knows it (a link followed); none when the path
    // names nothing, or when the system could not tell (`erreur`: its errno, EIO for a volume gone).
    struct Identite {
        quint64 peripherique = 0;
        quint64 inode = 0;
        qint64 taille = 0;
        qint64 occupe = 0;  // bytes the file takes on its volume (st_blocks)
        // The same file (device and inode), whatever its size.
        bool memeFichier(const Identite& autre) const { return peripherique == autre.peripherique && inode == autre.inode; }
    };
    static std::optional<Identite> identite(const QString& chemin, int* erreur = nullptr);

    // Notes the file that `base` (the main database) has just opened at `chemin`. Fails with
    // ErreurBase when the path already names another file.
    GardeFichier(sqlite3* base, QString chemin);

    // The header now on disk becomes the reference: at opening, and after a commit judged sound.
    void noterReference();

    // Without the write lock: whether what the file is now is something no SQLite writer leaves.
    std::optional<ErreurBase> verifierHorsVerrou() const;
    // The write lock just taken (a transaction's start): judges the header against the reference
    // and keeps it as the transaction's starting point.
    std::optional<ErreurBase> debutEcriture();
    // Inside SQLite's commit hook, the lock still held. Calls nothing of SQLite's connection.
    std::optional<ErreurBase> avantValidation();
    // The commit done: judges what it left. The header becomes the reference when sound.
    std::optional<ErreurBase> apresValidation();
    // The transaction rolled back: its starting point is forgotten.
    void finEcriture() { debut_.reset(); }

    // Whether the header on disk says WAL: another tool turned it on while the program runs.
    bool enWal() const { return lire().wal; }

    // Whether a commit passed the hook and waits for its judgement after the commit.
    bool validationEnAttente() const { return enAttente_; }
    void oublierValidation() { enAttente_ = false; }

private:
    struct Entete {
        bool lue = false;  // 100 bytes read, SQLite's magic text at their head
        bool echec = false;  // the volume failed the read or the size: nothing is known of the file
        quint32 compteur = 0, pages = 0, valideePour = 0;
        quint32 taillePage = 0;
        bool wal = false;
        qint64 tailleFichier = -1;
        std::array<unsigned char, 100> octets{};

        bool pagesValides() const { return compteur == valideePour && pages > 0; }
        qint64 tailleAttendue() const { return qint64(pages) * taillePage; }
    };
    Entete lire() const;
    // Whether the path still names the file opened; its space on the volume in `occupe`.
    std::optional<ErreurBase> cheminChange(qint64* occupe = nullptr) const;
    // Whether the file lost much of its space on the volume while its header did not change: cut,
    // then written again at its end by SQLite's own commit, which leaves the cut part a hole.
    bool troue(qint64 occupe) const;
    // Whether `maintenant` may follow `reference` by other programs' commits alone.
    std::optional<ErreurBase> suiteLegitime(const Entete& reference, const Entete& maintenant) const;
    // The judgement of a header read under the lock against the reference: a legitimate sequel
    // of it, and no hole punched since.
    std::optional<ErreurBase> depuisReference(const Entete& maintenant, qint64 occupe);
    ErreurBase modifie(const char* comment) const;
    // A header that could not be read: the disk's failure when the read failed, otherwise a file
    // cut below its header or overwritten by something that is no database.
    ErreurBase illisible(const Entete& entete) const;
    ErreurBase disque() const;

    sqlite3_file* fichier_ = nullptr;
    QString chemin_;
    Identite ouvert_;
    Entete reference_;
    qint64 occupeReference_ = 0;
    std::optional<Entete> debut_;   // the transaction's start, the lock held
    std::optional<Entete> valide_;  // read in the commit hook
    bool enAttente_ = false;
};
