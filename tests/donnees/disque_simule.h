// A disk that the tests can pull out or cut the power of, under SQLite: a file system layer (VFS)
// over the system's own, made the default one, so that the program's connections use it unchanged.
//
//   - `enPanne`: every read, write, sync, size, lock and opening of a file fails as on a volume
//     removed (EIO), until it is set back; the files stay as they were.
//   - `coupure`: the process ends at once (as killed, or cut off) at a chosen point of the next
//     commit to a main database file, leaving its rollback journal beside it as a power cut does.
//
//   test::DisqueSimule::installer();
//   test::DisqueSimule::enPanne = true;
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace test {

class DisqueSimule {
public:
    // Where a commit of the rollback journal is cut: its journal written and synced, then the
    // database's pages written one after the other, then the journal deleted.
    enum class Coupure {
        aucune,
        avantPremierePage,  // the journal is on disk, the file untouched
        apresUnePage,       // the first page (the header, its change counter moved) written
        apresTroisPages,
        avantSuppressionJournal,  // every page written, the journal still there
        apresSuppressionJournal   // committed: only the answer was not given
    };

    static inline std::atomic<bool> enPanne{false};
    static inline std::atomic<Coupure> coupure{Coupure::aucune};

    static void installer() {
        static bool fait = [] {
            systeme_ = sqlite3_vfs_find(nullptr);
            vfs_ = *systeme_;
            vfs_.zName = "disque_simule";
            vfs_.szOsFile = int(sizeof(Fichier)) + systeme_->szOsFile;
            vfs_.xOpen = &ouvrir;
            vfs_.xDelete = &supprimer;
            vfs_.xAccess = &acceder;
            sqlite3_vfs_register(&vfs_, 1);
            return true;
        }();
        (void)fait;
    }

private:
    struct Fichier {
        sqlite3_file base;  // pMethods: ours
        sqlite3_file* reel;
        bool principal;
    };

    static sqlite3_file* reel(sqlite3_file* f) { return reinterpret_cast<Fichier*>(f)->reel; }
    static bool panne() {
        if (!enPanne) return false;
        errno = EIO;
        return true;
    }
    [[noreturn]] static void couper() { ::_exit(0); }

    static int ouvrir(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* sortie) {
        auto* fichier = reinterpret_cast<Fichier*>(f);
        fichier->base.pMethods = nullptr;
        if (panne()) return SQLITE_CANTOPEN;
        fichier->reel = reinterpret_cast<sqlite3_file*>(fichier + 1);
        fichier->principal = (drapeaux & SQLITE_OPEN_MAIN_DB) != 0;
        const int code = systeme_->xOpen(systeme_, nom, fichier->reel, drapeaux, sortie);
        if (code != SQLITE_OK) return code;
        static const sqlite3_io_methods methodes = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return reel(f)->pMethods->xClose(reel(f)); };
            m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
                if (panne()) return SQLITE_IOERR_READ;
                return reel(f)->pMethods->xRead(reel(f), p, n, o);
            };
            m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                if (panne()) return SQLITE_IOERR_WRITE;
                auto* fichier = reinterpret_cast<Fichier*>(f);
                const Coupure c = coupure;
                if (fichier->principal && c != Coupure::aucune) {
                    // Pages counted from the moment the cut is asked for.
                    if (c == Coupure::avantPremierePage) couper();
                    const int code = reel(f)->pMethods->xWrite(reel(f), p, n, o);
                    const int ecrites = ++pagesEcrites_;
                    if ((c == Coupure::apresUnePage && ecrites == 1) || (c == Coupure::apresTroisPages && ecrites == 3))
                        couper();
                    return code;
                }
                return reel(f)->pMethods->xWrite(reel(f), p, n, o);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 t) {
                if (panne()) return SQLITE_IOERR_TRUNCATE;
                return reel(f)->pMethods->xTruncate(reel(f), t);
            };
            m.xSync = [](sqlite3_file* f, int d) {
                if (panne()) return SQLITE_IOERR_FSYNC;
                return reel(f)->pMethods->xSync(reel(f), d);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* t) {
                if (panne()) return SQLITE_IOERR_FSTAT;
                return reel(f)->pMethods->xFileSize(reel(f), t);
            };
            m.xLock = [](sqlite3_file* f, int n) {
                if (panne()) return SQLITE_IOERR_LOCK;
                return reel(f)->pMethods->xLock(reel(f), n);
            };
            m.xUnlock = [](sqlite3_file* f, int n) { return reel(f)->pMethods->xUnlock(reel(f), n); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
                if (panne()) return SQLITE_IOERR_CHECKRESERVEDLOCK;
                return reel(f)->pMethods->xCheckReservedLock(reel(f), r);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* a) {
                // SQLite asks for the file it writes: the real one, whose handle the guard reads.
                return reel(f)->pMethods->xFileControl(reel(f), op, a);
            };
            m.xSectorSize = [](sqlite3_file* f) { return reel(f)->pMethods->xSectorSize(reel(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) { return reel(f)->pMethods->xDeviceCharacteristics(reel(f)); };
            m.xShmMap = [](sqlite3_file* f, int i, int t, int e, void volatile** p) {
                if (panne()) return SQLITE_IOERR_SHMMAP;
                return reel(f)->pMethods->xShmMap(reel(f), i, t, e, p);
            };
            m.xShmLock = [](sqlite3_file* f, int o, int n, int d) { return reel(f)->pMethods->xShmLock(reel(f), o, n, d); };
            m.xShmBarrier = [](sqlite3_file* f) { reel(f)->pMethods->xShmBarrier(reel(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int d) { return reel(f)->pMethods->xShmUnmap(reel(f), d); };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                *p = nullptr;
                (void)f, (void)o, (void)n;
                return SQLITE_OK;
            };
            m.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
            return m;
        }();
        fichier->base.pMethods = &methodes;
        return SQLITE_OK;
    }

    static int supprimer(sqlite3_vfs*, const char* nom, int syncDossier) {
        if (panne()) return SQLITE_IOERR_DELETE;
        const bool journal = std::strlen(nom) > 8 && std::strcmp(nom + std::strlen(nom) - 8, "-journal") == 0;
        if (journal && coupure == Coupure::avantSuppressionJournal) couper();
        const int code = systeme_->xDelete(systeme_, nom, syncDossier);
        if (journal && coupure == Coupure::apresSuppressionJournal) couper();
        return code;
    }

    static int acceder(sqlite3_vfs*, const char* nom, int drapeaux, int* resultat) {
        if (panne()) return SQLITE_IOERR_ACCESS;
        return systeme_->xAccess(systeme_, nom, drapeaux, resultat);
    }

    static inline std::atomic<int> pagesEcrites_{0};
    static inline sqlite3_vfs* systeme_ = nullptr;
    static inline sqlite3_vfs vfs_{};
};

}  // namespace test
