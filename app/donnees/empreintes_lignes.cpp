#include "donnees/empreintes_lignes.h"

#include <sqlite3.h>

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

quint32 be16(const unsigned char* p) {
    return (quint32(p[0]) << 8) | p[1];
}

quint32 be32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// A variable-length integer of the file format (at most 9 bytes); false when it runs past `fin`.
bool varint(const unsigned char*& p, const unsigned char* fin, quint64& v) {
    v = 0;
    for (int i = 0; i < 9; ++i, ++p) {
        if (p >= fin) return false;
        if (i == 8) {
            v = (v << 8) | *p++;
            return true;
        }
        v = (v << 7) | (*p & 0x7F);
        if (!(*p & 0x80)) {
            ++p;
            return true;
        }
    }
    return false;
}

constexpr unsigned char pageInterieure = 0x05;  // interior page of a table's tree
constexpr unsigned char pageFeuille = 0x0D;     // leaf page of a table's tree
constexpr unsigned char feuilleConnue = 0xFF;   // a leaf the previous walk found with these bytes

struct Cellule {
    qint64 id;
    quint64 empreinte;
    quint32 debordement;  // first overflow page, 0 when the row fits in its page
    quint64 reste;        // bytes of the row on its overflow pages
};

// What the walk needs of one page: for an interior page its children in key order, the right-most
// last; for a leaf its cells.
struct Page {
    unsigned char type = 0;
    quint64 empreinte = 0;  // of a leaf's bytes
    std::vector<quint32> enfants;
    std::vector<Cellule> cellules;
};

class Fichier {
public:
    explicit Fichier(sqlite3* base) {
        if (sqlite3_file_control(base, "main", SQLITE_FCNTL_FILE_POINTER, &fichier_) != SQLITE_OK) fichier_ = nullptr;
    }

    bool lire(void* tampon, qint64 octets, qint64 position) const {
        return fichier_ && fichier_->pMethods &&
               fichier_->pMethods->xRead(fichier_, tampon, int(octets), position) == SQLITE_OK;
    }
    std::optional<qint64> taille() const {
        sqlite3_int64 t = 0;
        if (!fichier_ || !fichier_->pMethods || fichier_->pMethods->xFileSize(fichier_, &t) != SQLITE_OK) return std::nullopt;
        return t;
    }

private:
    sqlite3_file* fichier_ = nullptr;
};

// The most cells a page of `utile` usable bytes holds: each takes at least 6 of them with its
// pointer, as SQLite's own check of a page has it.
quint32 celluleMax(quint32 utile) { return (utile - 8) / 6; }

// The cells of a table leaf (its bytes from `p`, `utile` of them usable, its header at `debut`).
bool lireFeuille(const unsigned char* p, quint32 utile, quint32 debut, std::vector<Cellule>& cellules) {
    const quint32 n = be16(p + debut + 3);
    // No page holds more cells than SQLite itself admits: a damaged count held at its word would
    // keep many times the file's size in memory.
    if (n > celluleMax(utile) || debut + 8 + 2 * quint64(n) > utile) return false;
    // The most a row keeps on its page, and the least when it overflows (the file format's rules).
    const quint64 maxLocal = utile - 35;
    const quint64 minLocal = (quint64(utile) - 12) * 32 / 255 - 23;
    const unsigned char* fin = p + utile;
    cellules.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        const quint32 decalage = be16(p + debut + 8 + 2 * i);
        if (decalage < debut + 8 || decalage >= utile) return false;
        const unsigned char* c = p + decalage;
        quint64 taille = 0, id = 0;
        if (!varint(c, fin, taille) || !varint(c, fin, id)) return false;
        quint64 local = taille;
        if (taille > maxLocal) {
            const quint64 k = minLocal + (taille - minLocal) % (utile - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        const bool deborde = local < taille;
        if (c + local + (deborde ? 4 : 0) > fin) return false;
        const quint64 empreinte = qHashBits(c, size_t(local), size_t(taille));
        cellules.push_back({qint64(id), empreinte, deborde ? be32(c + local) : 0u, taille - local});
    }
    return true;
}

bool lireInterieure(const unsigned char* p, quint32 utile, quint32 debut, std::vector<quint32>& enfants) {
    const quint32 n = be16(p + debut + 3);
    if (n > celluleMax(utile) || debut + 12 + 2 * quint64(n) > utile) return false;
    enfants.reserve(n + 1);
    for (quint32 i = 0; i < n; ++i) {
        const quint32 decalage = be16(p + debut + 12 + 2 * i);
        if (decalage < debut + 12 || decalage + 4 > utile) return false;
        enfants.push_back(be32(p + decalage));
    }
    enfants.push_back(be32(p + debut + 8));
    return true;
}

}  // namespace

std::optional<EmpreintesLignes::Releve> EmpreintesLignes::relever(sqlite3* base, const Releve* precedent) {
    const Fichier fichier(base);
    unsigned char entete[100];
    if (!fichier.lire(entete, sizeof entete, 0) || std::memcmp(entete, "SQLite format 3", 16) != 0) return std::nullopt;
    // A file in WAL mode holds its latest pages in the log, not here.
    if (entete[18] != 1 || entete[19] != 1) return std::nullopt;
    const quint32 taillePage = be16(entete + 16) == 1 ? 65536u : be16(entete + 16);
    if (taillePage < 512 || !std::has_single_bit(taillePage) || entete[20] >= taillePage - 480) return std::nullopt;
    const quint32 utile = taillePage - entete[20];
    const auto taille = fichier.taille();
    if (!taille) return std::nullopt;
    quint64 nombrePages = quint64(*taille) / taillePage;
    if (be32(entete + 24) == be32(entete + 92)) nombrePages = std::min<quint64>(nombrePages, be32(entete + 28));
    // Past a few hundred megabytes the practice is no practice this is made for: read everything.
    if (nombrePages == 0 || nombrePages * taillePage > (quint64(512) << 20)) return std::nullopt;

    Releve releve;
    releve.taillePage = taillePage;
    releve.utile = utile;
    // The previous walk's leaves hold for this one only when the pages are cut the same way.
    if (precedent && (precedent->taillePage != taillePage || precedent->utile != utile)) precedent = nullptr;
    const auto connue = [&](quint64 numero) -> const Feuille* {
        if (!precedent || numero >= precedent->feuilles.size() || precedent->feuilles[numero].table < 0) return nullptr;
        return &precedent->feuilles[numero];
    };

    // The tables' roots, as SQLite reads them within the caller's transaction, and the schema's
    // definitions (a VACUUM moves the roots and counts a schema change, but defines nothing anew).
    quint32 racines[6] = {};
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(base, "SELECT name, rootpage, type, sql FROM sqlite_schema ORDER BY type, name", -1, &s,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return std::nullopt;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (const int colonne : {0, 2, 3})
                releve.schema = qHashBits(sqlite3_column_blob(s, colonne), size_t(sqlite3_column_bytes(s, colonne)),
                                          size_t(releve.schema) + 1);
            // SQLite accepts a row without a type for an index without SQL text (a unique column's).
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            if (!type || std::strcmp(type, "table") != 0) continue;
            const Tables t = tableDeNom(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            const qint64 racine = sqlite3_column_int64(s, 1);
            if (!t) continue;
            if (racine < 1 || quint64(racine) > nombrePages) {
                sqlite3_finalize(s);
                return std::nullopt;
            }
            racines[std::countr_zero(t)] = quint32(racine);
        }
        if (sqlite3_finalize(s) != SQLITE_OK) return std::nullopt;
    }

    // Every page once, in file order, in large reads; the trees' pages kept by what they say.
    std::vector<Page> pages(nombrePages + 1);
    constexpr quint64 parLecture = 32;
    std::vector<unsigned char> tampon(parLecture * taillePage);
    for (quint64 premiere = 1; premiere <= nombrePages; premiere += parLecture) {
        const quint64 n = std::min(parLecture, nombrePages - premiere + 1);
        if (!fichier.lire(tampon.data(), qint64(n * taillePage), qint64((premiere - 1) * taillePage))) return std::nullopt;
        for (quint64 i = 0; i < n; ++i) {
            const unsigned char* p = tampon.data() + i * taillePage;
            const quint64 numero = premiere + i;
            const quint32 debut = numero == 1 ? 100 : 0;
            Page& page = pages[numero];
            // A page that is no tree's (overflow, free) may look like one: only the pages reached
            // from a root below are used, and a page read as a tree but not sound is simply unused.
            if (p[debut] == pageFeuille) {
                // A leaf whose bytes are the previous walk's holds the rows it held then.
                page.empreinte = qHashBits(p, taillePage, taillePage);
                if (const Feuille* f = connue(numero); f && f->empreinte == page.empreinte) page.type = feuilleConnue;
                else if (lireFeuille(p, utile, debut, page.cellules)) page.type = pageFeuille;
                else page.cellules = {};
            } else if (p[debut] == pageInterieure) {
                if (lireInterieure(p, utile, debut, page.enfants)) page.type = pageInterieure;
                else page.enfants = {};
            }
        }
    }
    tampon = {};

    // Each table's tree from its root, in key order; the overflow pages of long rows read then.
    std::vector<bool> vues(nombrePages + 1, false);
    std::vector<unsigned char> debordement(taillePage);
    releve.feuilles.resize(nombrePages + 1);
    for (int t = 0; t < 6; ++t) {
        if (!racines[t]) continue;
        Lignes& lignes = releve.tables[t];
        // About as many rows as the last walk found: the list is not grown (and copied) row by row.
        if (precedent) lignes.reserve(precedent->tables[t].size() + precedent->tables[t].size() / 16 + 64);
        std::vector<std::pair<quint32, size_t>> pile{{racines[t], 0}};
        while (!pile.empty()) {
            auto& [numero, suivant] = pile.back();
            if (suivant == 0) {
                if (numero < 1 || numero > nombrePages || vues[numero]) return std::nullopt;
                vues[numero] = true;
            }
            Page& page = pages[numero];
            if (page.type == feuilleConnue) {
                const Feuille& f = *connue(numero);
                const Lignes& avant = precedent->tables[t];
                if (f.table == t && quint64(f.debut) + f.nombre <= avant.size()) {
                    const auto premiere = avant.begin() + f.debut;
                    if (f.nombre > 0 && !lignes.empty() && premiere->first <= lignes.back().first) return std::nullopt;
                    releve.feuilles[numero] = {page.empreinte, quint32(lignes.size()), f.nombre, qint8(t)};
                    lignes.insert(lignes.end(), premiere, premiere + f.nombre);
                    pile.pop_back();
                    continue;
                }
                // Another table's leaf before, with the same bytes: parsed as any other.
                if (!fichier.lire(debordement.data(), taillePage, qint64(numero - 1) * taillePage) ||
                    !lireFeuille(debordement.data(), utile, numero == 1 ? 100 : 0, page.cellules))
                    return std::nullopt;
                page.type = pageFeuille;
            }
            if (page.type == pageFeuille) {
                const size_t premiere = lignes.size();
                bool deborde = false;
                for (const Cellule& c : page.cellules) {
                    if (!lignes.empty() && c.id <= lignes.back().first) return std::nullopt;
                    quint64 empreinte = c.empreinte;
                    quint64 reste = c.reste;
                    for (quint32 d = c.debordement; reste > 0; d = be32(debordement.data())) {
                        if (d < 1 || d > nombrePages || vues[d]) return std::nullopt;
                        vues[d] = true;
                        if (!fichier.lire(debordement.data(), taillePage, qint64(d - 1) * taillePage)) return std::nullopt;
                        const quint64 ici = std::min<quint64>(reste, utile - 4);
                        empreinte = qHashBits(debordement.data() + 4, size_t(ici), size_t(empreinte));
                        reste -= ici;
                    }
                    lignes.emplace_back(c.id, empreinte);
                    deborde = deborde || c.debordement != 0;
                }
                // A row on overflow pages may change there alone: such a leaf is parsed every time.
                if (!deborde)
                    releve.feuilles[numero] = {page.empreinte, quint32(premiere), quint16(page.cellules.size()), qint8(t)};
                pile.pop_back();
            } else if (page.type == pageInterieure) {
                if (suivant == page.enfants.size()) {
                    pile.pop_back();
                    continue;
                }
                const quint32 enfant = page.enfants[suivant++];
                pile.emplace_back(enfant, 0);
            } else {
                return std::nullopt;
            }
        }
    }
    return releve;
}

bool EmpreintesLignes::prendre(sqlite3* base) {
    auto releve = relever(base, valides_ ? &reference_ : nullptr);
    valides_ = releve.has_value();
    if (releve) reference_ = std::move(*releve);
    return valides_;
}

namespace {

// How many rows the two runs of `n` share from their start (`debut`) or from their end: compared
// a few pages of bytes at a time, then row by row where they part.
size_t communs(const std::pair<qint64, quint64>* a, const std::pair<qint64, quint64>* b, size_t n, bool debut) {
    static_assert(sizeof(std::pair<qint64, quint64>) == 16);
    constexpr size_t parMorceau = 256;
    size_t k = 0;
    const auto a0 = [&](size_t m) { return debut ? a + k : a + (n - k - m); };
    const auto b0 = [&](size_t m) { return debut ? b + k : b + (n - k - m); };
    while (k + parMorceau <= n && std::memcmp(a0(parMorceau), b0(parMorceau), parMorceau * 16) == 0) k += parMorceau;
    while (k < n && *a0(1) == *b0(1)) ++k;
    return k;
}

}  // namespace

std::optional<EmpreintesLignes::Differences> EmpreintesLignes::comparer(sqlite3* base) {
    const bool avaitReference = valides_;
    auto releve = relever(base, valides_ ? &reference_ : nullptr);
    valides_ = releve.has_value();
    if (!releve) return std::nullopt;
    std::swap(reference_, *releve);
    const Releve& avant = *releve;
    if (!avaitReference || avant.schema != reference_.schema) return std::nullopt;
    Differences d;
    for (int t = 0; t < 6; ++t) {
        const Tables bit = 1u << t;
        const Lignes& a = avant.tables[t];
        const Lignes& b = reference_.tables[t];
        // Most rows are the same, in the same places: only what lies between the first and the
        // last that differ is merged by id.
        const size_t debut = communs(a.data(), b.data(), std::min(a.size(), b.size()), true);
        const size_t reste = std::min(a.size(), b.size()) - debut;
        const size_t fin = communs(a.data() + (a.size() - reste), b.data() + (b.size() - reste), reste, false);
        auto i = a.begin() + qsizetype(debut);
        auto j = b.begin() + qsizetype(debut);
        const auto finA = a.end() - qsizetype(fin);
        const auto finB = b.end() - qsizetype(fin);
        const auto toucher = [&](qint64 id) {
            d.tables |= bit;
            d.lignes.ajouter(bit, id);
        };
        while (i != finA || j != finB) {
            if (j == finB || (i != finA && i->first < j->first)) {
                toucher((i++)->first);
            } else if (i == finA || j->first < i->first) {
                toucher((j++)->first);
            } else {
                if (i->second != j->second) toucher(i->first);
                ++i;
                ++j;
            }
        }
    }
    return d;
}
