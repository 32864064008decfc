// A fingerprint of every row of the practice's tables, read from the file's own pages, so that the
// rows another program's commit inserted, changed or deleted can be read again alone, as the
// update hook lets the program's own writes be.
//
// SQLite tells another connection's commit (PRAGMA data_version) but not what it changed, and no
// modification time tells it either: not every write stamps one, and two edits within a second
// share it. A row's content is one cell of its table's B-tree (with its overflow pages for a long
// text), so each cell's bytes are hashed, walking each table's tree from its root page as the file
// format lays it out: reading every row through SQL instead cost several times as much, on every
// commit of another program. The file is read through SQLite's own handle (closing a handle of
// our own would drop SQLite's locks).
//
// The caller holds a read transaction: no writer can commit while the file is read. Anything the
// walk does not recognise (another journal mode, a schema change, a page out of the file, keys out
// of order, a page reached twice) gives no answer, and the caller reads everything again.
//
//   BEGIN; ... if (const auto d = empreintes.comparer(base)) reveiller(d->tables, d->lignes); ...
//
// Costs one read of the file and a hash of each page; only the pages whose bytes changed since the
// last walk are parsed and their rows hashed, the others' rows taken as that walk left them. Holds
// two integers per row and two per page.
#pragma once

#include "donnees/connexion.h"

#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

class EmpreintesLignes {
public:
    struct Differences {
        Tables tables = 0;      // the tables with a row inserted, changed or deleted
        LignesTouchees lignes;  // those rows (trop() past LignesTouchees::limite)
    };

    bool valides() const { return valides_; }
    void oublier() { valides_ = false; }
    // The file now becomes the reference; false (and no reference) when it cannot be walked.
    bool prendre(sqlite3* base);
    // The rows that differ between the reference and the file now, which becomes the reference.
    // None when there was no reference or the file cannot be walked or compared.
    std::optional<Differences> comparer(sqlite3* base);

private:
    using Lignes = std::vector<std::pair<qint64, quint64>>;  // (row id, hash), by row id
    // A table leaf as a walk found it, for the next walk to take its rows as they were when its
    // bytes are the same: none of its rows runs onto overflow pages (those may change alone).
    struct Feuille {
        quint64 empreinte = 0;  // of the page's bytes
        quint32 debut = 0;      // its first row's index in its table's list
        quint16 nombre = 0;     // its rows
        qint8 table = -1;       // -1: no such leaf
    };
    struct Releve {
        quint64 schema = 0;  // the schema's definitions: a change of them is no row's
        Lignes tables[6];
        quint32 taillePage = 0, utile = 0;
        std::vector<Feuille> feuilles;  // by page number
    };
    // The file now; `precedent`'s unchanged leaves are not parsed again.
    static std::optional<Releve> relever(sqlite3* base, const Releve* precedent);

    Releve reference_;
    bool valides_ = false;
};
