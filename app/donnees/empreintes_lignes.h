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
// Costs one read of the tables' pages (the indexes' are not walked) and a hash of each leaf: the
// pages the last walk found in the trees in one pass on two threads, then only the pages new to
// them a level at a time; only the leaves whose bytes changed since the last walk are parsed and
// their rows hashed, the others' rows taken over as they were, and only the rows of the leaves
// between the first and the last that changed are compared. Holds two integers per row and about
// eight per page.
#pragma once

#include "donnees/connexion.h"
#include "donnees/empreinte_page.h"

#include <memory>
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

    // `simple`: the pages hashed without the processor's fast path, to the same fingerprints.
    explicit EmpreintesLignes(empreinte_page::Chemin chemin = empreinte_page::Chemin::meilleur);
    ~EmpreintesLignes();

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
        quint64 empreinte = 0;  // of the page's bytes (empreinte_page)
        qint64 premier = 0, dernier = 0;  // its first and last row ids, when it has rows
        quint32 nombre = 0;               // of its rows
        qint8 table = -1;       // -1: no such leaf
        bool deborde = false;   // a row of it runs onto overflow pages
        bool reprise = false;   // its bytes were the previous walk's: its rows were taken from it
    };
    struct Releve {
        quint64 schema = 0;  // the schema's definitions: a change of them is no row's
        std::vector<quint32> ordre[6];  // each table's leaves, in key order
        quint32 taillePage = 0, utile = 0;
        std::vector<Feuille> feuilles;  // by page number
        std::vector<Lignes> lignes;     // by page number: a leaf's rows
        std::vector<quint32> pages;     // every page of the trees, in file order
    };
    // The file now; the rows of `precedent`'s leaves whose bytes are the same are moved over, not
    // parsed again.
    std::optional<Releve> relever(sqlite3* base, Releve* precedent);

    // The thread that reads a share of a large pass, kept from one walk to the next.
    class Fil;

    empreinte_page::Chemin chemin_;
    std::unique_ptr<Fil> fil_;  // started by the first pass it reads for
    Releve reference_;
    bool valides_ = false;
};
