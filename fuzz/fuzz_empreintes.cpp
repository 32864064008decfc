// The row fingerprints' walk of the practice file's pages: any file content ends in fingerprints or
// in no answer, within the file's own bounds. The bytes are a practice file on disk, opened, read
// and compared within one read transaction as the worker does, on both ways of hashing a page.
#include "donnees/empreintes_lignes.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One file for the whole run, rewritten for each input and removed at the end.
char modele[] = "/tmp/fuzz_empreintes_XXXXXX";

const std::string& chemin() {
    static const std::string c = [] {
        const int fd = mkstemp(modele);
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] {
            for (const char* suffixe : {"", "-journal", "-wal", "-shm"})
                std::remove((std::string(modele) + suffixe).c_str());
        });
        return std::string(modele);
    }();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const std::string& c = chemin();
    std::FILE* f = std::fopen(c.c_str(), "wb");
    if (!f) std::abort();
    if (taille && std::fwrite(donnees, 1, taille, f) != taille) std::abort();
    std::fclose(f);
    // A journal a previous input left would be played back into this one.
    std::remove((c + "-journal").c_str());
    std::remove((c + "-wal").c_str());

    sqlite3* base = nullptr;
    if (sqlite3_open_v2(c.c_str(), &base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_exec(base, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
        sqlite3_exec(base, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_exec(base, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
            // The walk hashing the pages on the plain path comes to the same end on the same bytes.
            EmpreintesLignes empreintes, simple(empreinte_page::Chemin::simple);
            if (empreintes.prendre(base) != simple.prendre(base)) std::abort();
            const auto d = empreintes.comparer(base), e = simple.comparer(base);
            if (d.has_value() != e.has_value()) std::abort();
            if (d && d->tables != e->tables) std::abort();
            for (Tables t = 1; d && t <= tables::frais; t <<= 1)
                if (d->lignes.de(t) != e->lignes.de(t)) std::abort();
        }
        sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(base);
    return 0;
}
