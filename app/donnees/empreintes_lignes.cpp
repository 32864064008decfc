#include "donnees/empreintes_lignes.h"

#include <sqlite3.h>

#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <bit>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>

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

struct Cellule {
    qint64 id;
    quint64 empreinte;
    quint32 debordement;  // first overflow page, 0 when the row fits in its page
    quint64 reste;        // bytes of the row on its overflow pages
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

// A page of a tree as the walk reads it.
struct Noeud {
    Noeud(quint32 numero, qint8 table) : numero(numero), table(table) {}
    quint32 numero;
    qint8 table;  // read ahead: the table the previous walk found it in, -1 for none
    enum : quint8 { inconnu, feuille, interieur } type = inconnu;
    bool analysee = false;          // a leaf's cells parsed: it was not to be taken over
    quint64 empreinte = 0;          // of a leaf's bytes
    std::vector<quint32> enfants;   // of an interior page, in key order
    std::vector<Cellule> cellules;  // of a leaf not taken over from the previous walk
};

// Pages read at once, and the most pages of no interest between two that are read along.
constexpr quint32 parLecture = 32;
constexpr quint32 ecartLu = 3;
// From this many pages a read is shared by two threads: below, starting a thread costs about what
// it saves.
constexpr size_t pagesADeuxFils = 512;

// One read: pages [premiere, derniere] of the file, for the level's pages [debut, fin) in file
// order.
struct Lecture {
    quint32 premiere, derniere;
    size_t debut, fin;
};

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

// Woken for each pass rather than started for it, and kept off the caller's core: a thread started
// for a pass was often put on the core of the one starting it, where the two took turns while the
// other core stood idle, and one woken on the core it last ran on waited there as well when the
// caller had moved onto it.
class EmpreintesLignes::Fil {
public:
    Fil() : fil_([this](std::stop_token arret) { boucle(arret); }) {}
    ~Fil() {
        {
            const std::lock_guard verrou(m_);
            fil_.request_stop();
        }
        reveil_.notify_one();
    }
    // `tache` begun on the thread; the caller waits for it with attendre() before it goes out of scope.
    void lancer(const std::function<void()>& tache) {
        eviterCeCoeur();
        {
            const std::lock_guard verrou(m_);
            tache_ = &tache;
        }
        reveil_.notify_one();
    }
    void attendre() {
        std::unique_lock verrou(m_);
        fini_.wait(verrou, [this] { return !tache_; });
    }

private:
    // Not when that core is the only one the caller may run on.
    void eviterCeCoeur() {
        const int coeur = sched_getcpu();
        if (coeur < 0 || coeur == evite_ || coeur >= CPU_SETSIZE) return;
        cpu_set_t permis;
        if (sched_getaffinity(0, sizeof permis, &permis) != 0 || !CPU_ISSET(coeur, &permis) || CPU_COUNT(&permis) < 2)
            return;
        CPU_CLR(coeur, &permis);
        if (pthread_setaffinity_np(fil_.native_handle(), sizeof permis, &permis) == 0) evite_ = coeur;
    }

    void boucle(const std::stop_token& arret) {
        std::unique_lock verrou(m_);
        while (true) {
            reveil_.wait(verrou, [&] { return tache_ || arret.stop_requested(); });
            if (!tache_) return;
            verrou.unlock();
            (*tache_)();
            verrou.lock();
            tache_ = nullptr;
            fini_.notify_one();
        }
    }

    std::mutex m_;
    std::condition_variable reveil_, fini_;
    const std::function<void()>* tache_ = nullptr;
    int evite_ = -1;  // the core the thread is kept off
    std::jthread fil_;  // last: started once the rest is there, stopped first
};

EmpreintesLignes::EmpreintesLignes(empreinte_page::Chemin chemin) : chemin_(chemin) {}
EmpreintesLignes::~EmpreintesLignes() = default;

std::optional<EmpreintesLignes::Releve> EmpreintesLignes::relever(sqlite3* base, Releve* precedent) {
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

    // The six trees a level at a time, only the tables' pages hashed or parsed, not the indexes'.
    // Every page of the previous walk's trees is read first, in file order, in one pass shared by
    // two threads: one commit moves few pages, and the levels then mostly take their pages from
    // it, instead of a pass of their own each, the small ones on one thread. A page it found no
    // longer in a tree, or no longer a tree's page at all, is read again when a level reaches it.
    std::vector<quint8> vues(nombrePages + 1, 0);  // 1: a page of a tree, 2: an overflow page
    releve.feuilles.resize(nombrePages + 1);
    releve.lignes.resize(nombrePages + 1);
    // Taken as the previous walk found it: a leaf of the same table with the same bytes, no row of
    // which ran onto overflow pages.
    const auto reprise = [&](const Noeud& n) {
        if (!precedent || n.numero >= precedent->feuilles.size()) return false;
        const Feuille& avant = precedent->feuilles[n.numero];
        return avant.table >= 0 && avant.table == n.table && !avant.deborde && avant.empreinte == n.empreinte;
    };
    std::vector<quint32> rang, parPosition;
    std::vector<Lecture> lectures;
    // The pages of `noeuds` (each there once): read in file order, typed, hashed, and parsed unless
    // taken over. `tolerant`: a page not recognised is left unknown rather than end the walk.
    const auto lirePages = [&](std::vector<Noeud>& noeuds, bool tolerant) {
        parPosition.resize(noeuds.size());
        const bool enOrdre = std::is_sorted(noeuds.begin(), noeuds.end(),
                                            [](const Noeud& a, const Noeud& b) { return a.numero < b.numero; });
        if (enOrdre) {
            for (quint32 i = 0; i < noeuds.size(); ++i) parPosition[i] = i;
        } else {
            // By page number, not by a sort.
            rang.assign(nombrePages + 1, 0);
            for (quint32 i = 0; i < noeuds.size(); ++i) rang[noeuds[i].numero] = i + 1;
            parPosition.clear();
            for (quint32 numero = 1; numero <= nombrePages; ++numero)
                if (rang[numero]) parPosition.push_back(rang[numero] - 1);
        }
        // One read from a page to the last one within reach with no long gap before it.
        lectures.clear();
        for (size_t i = 0; i < parPosition.size();) {
            const quint32 premiere = noeuds[parPosition[i]].numero;
            size_t j = i + 1;
            while (j < parPosition.size() && noeuds[parPosition[j]].numero < premiere + parLecture &&
                   noeuds[parPosition[j]].numero - noeuds[parPosition[j - 1]].numero <= ecartLu)
                ++j;
            lectures.push_back({premiere, noeuds[parPosition[j - 1]].numero, i, j});
            i = j;
        }
        // Writes only the nodes of the read.
        const auto traiter = [&](const Lecture& lu, unsigned char* tampon) {
            if (!fichier.lire(tampon, qint64(lu.derniere - lu.premiere + 1) * taillePage,
                              qint64(lu.premiere - 1) * taillePage))
                return false;
            for (size_t i = lu.debut; i < lu.fin; ++i) {
                Noeud& n = noeuds[parPosition[i]];
                const unsigned char* p = tampon + size_t(n.numero - lu.premiere) * taillePage;
                const quint32 entete = n.numero == 1 ? 100 : 0;
                bool reconnue = false;
                if (p[entete] == pageFeuille) {
                    n.empreinte = empreinte_page::crc64(p, taillePage, chemin_);
                    n.type = Noeud::feuille;
                    n.analysee = !reprise(n);
                    reconnue = !n.analysee || lireFeuille(p, utile, entete, n.cellules);
                } else if (p[entete] == pageInterieure) {
                    n.type = Noeud::interieur;
                    reconnue = lireInterieure(p, utile, entete, n.enfants);
                }
                if (reconnue) continue;
                if (!tolerant) return false;
                n.type = Noeud::inconnu;
                n.cellules = {};
                n.enfants = {};
            }
            return true;
        };
        // Each thread takes the next read as it is done with one: one held up on its core does not
        // hold the other back.
        std::atomic<size_t> suivante{0};
        std::atomic<bool> echec{false};
        const auto travailler = [&] {
            try {
                std::vector<unsigned char> tampon(size_t(parLecture) * taillePage);
                for (size_t l = 0; !echec.load(std::memory_order_relaxed) && (l = suivante.fetch_add(1)) < lectures.size();)
                    if (!traiter(lectures[l], tampon.data())) echec = true;
            } catch (const std::bad_alloc&) {
                echec = true;
            }
        };
        // No thread to be had: every read here.
        if (parPosition.size() >= pagesADeuxFils && !fil_) {
            try {
                fil_ = std::make_unique<Fil>();
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        const std::function<void()> tache = travailler;
        const bool aDeux = parPosition.size() >= pagesADeuxFils && fil_;
        if (aDeux) fil_->lancer(tache);
        travailler();
        if (aDeux) fil_->attendre();
        return !echec.load();
    };
    std::vector<Noeud> avance;  // the previous walk's pages, by page number
    std::vector<quint32> rangAvance;
    if (precedent && !precedent->pages.empty()) {
        avance.reserve(precedent->pages.size());
        for (const quint32 numero : precedent->pages)
            if (numero <= nombrePages) avance.emplace_back(numero, precedent->feuilles[numero].table);
        if (!lirePages(avance, true)) return std::nullopt;
        rangAvance.assign(nombrePages + 1, 0);
        for (quint32 i = 0; i < avance.size(); ++i) rangAvance[avance[i].numero] = i + 1;
    }
    std::vector<Noeud> niveau, restants;
    std::vector<quint32> positions;
    for (int t = 0; t < 6; ++t)
        if (racines[t]) niveau.emplace_back(racines[t], qint8(t));
    std::vector<unsigned char> debordement(taillePage);
    // A leaf's rows, its overflow pages read then; false when it cannot be walked.
    const auto lignesDe = [&](Noeud& n) {
        Feuille& f = releve.feuilles[n.numero];
        f.empreinte = n.empreinte;
        f.table = n.table;
        if (reprise(n)) {
            const Feuille& avant = precedent->feuilles[n.numero];
            f.reprise = true;
            f.premier = avant.premier;
            f.dernier = avant.dernier;
            f.nombre = avant.nombre;
            releve.lignes[n.numero] = std::move(precedent->lignes[n.numero]);
            return true;
        }
        Lignes& lignes = releve.lignes[n.numero];
        lignes.reserve(n.cellules.size());
        for (const Cellule& c : n.cellules) {
            if (!lignes.empty() && c.id <= lignes.back().first) return false;
            quint64 empreinte = c.empreinte;
            quint64 reste = c.reste;
            for (quint32 d = c.debordement; reste > 0; d = be32(debordement.data())) {
                if (d < 1 || d > nombrePages || vues[d]) return false;
                vues[d] = 2;
                if (!fichier.lire(debordement.data(), taillePage, qint64(d - 1) * taillePage)) return false;
                const quint64 ici = std::min<quint64>(reste, utile - 4);
                empreinte = qHashBits(debordement.data() + 4, size_t(ici), size_t(empreinte));
                reste -= ici;
            }
            lignes.emplace_back(c.id, empreinte);
            // A row on overflow pages may change there alone: such a leaf is parsed every time.
            f.deborde = f.deborde || c.debordement != 0;
        }
        if (!lignes.empty()) {
            f.premier = lignes.front().first;
            f.dernier = lignes.back().first;
        }
        f.nombre = quint32(lignes.size());
        n.cellules = {};
        return true;
    };
    // Each table's last row id so far, its leaves taken in key order: every row once, in id order.
    std::optional<qint64> dernier[6];
    while (!niveau.empty()) {
        for (const Noeud& n : niveau) {
            if (n.numero < 1 || n.numero > nombrePages || vues[n.numero]) return std::nullopt;
            vues[n.numero] = 1;
        }
        // The pages read ahead as they were read; the others, and a leaf read ahead as another
        // table's whose rows were not parsed, read now.
        positions.clear();
        for (quint32 i = 0; i < niveau.size(); ++i) {
            Noeud& n = niveau[i];
            if (const quint32 r = rangAvance.empty() ? 0 : rangAvance[n.numero]; r && avance[r - 1].type != Noeud::inconnu) {
                Noeud& a = avance[r - 1];
                n.type = a.type;
                n.empreinte = a.empreinte;
                n.analysee = a.analysee;
                if (n.type == Noeud::interieur || n.analysee || reprise(n)) {
                    n.enfants = std::move(a.enfants);
                    n.cellules = std::move(a.cellules);
                    continue;
                }
                n.type = Noeud::inconnu;
            }
            positions.push_back(i);
        }
        if (positions.size() == niveau.size()) {
            if (!lirePages(niveau, false)) return std::nullopt;
        } else if (!positions.empty()) {
            restants.clear();
            for (const quint32 i : positions) restants.push_back(std::move(niveau[i]));
            if (!lirePages(restants, false)) return std::nullopt;
            for (size_t k = 0; k < positions.size(); ++k) niveau[positions[k]] = std::move(restants[k]);
        }
        // Every page of the trees is reached once: a level holds no more pages than the file.
        size_t enfants = 0;
        for (const Noeud& n : niveau) enfants += n.enfants.size();
        if (enfants > nombrePages) return std::nullopt;
        // The leaves' rows, their overflow pages read now; the next level in key order.
        std::vector<Noeud> suivant;
        suivant.reserve(enfants);
        for (Noeud& n : niveau) {
            if (n.type == Noeud::feuille) {
                if (!lignesDe(n)) return std::nullopt;
                // From the leaf's own record: a leaf taken over keeps its rows where they were.
                const Feuille& f = releve.feuilles[n.numero];
                if (f.nombre > 0) {
                    if (dernier[n.table] && f.premier <= *dernier[n.table]) return std::nullopt;
                    dernier[n.table] = f.dernier;
                }
                releve.ordre[n.table].push_back(n.numero);
            }
            for (const quint32 enfant : n.enfants) suivant.emplace_back(enfant, n.table);
        }
        niveau = std::move(suivant);
    }
    for (quint32 numero = 1; numero <= nombrePages; ++numero)
        if (vues[numero] == 1) releve.pages.push_back(numero);
    return releve;
}

bool EmpreintesLignes::prendre(sqlite3* base) {
    auto releve = relever(base, valides_ ? &reference_ : nullptr);
    valides_ = releve.has_value();
    if (releve) reference_ = std::move(*releve);
    return valides_;
}

std::optional<EmpreintesLignes::Differences> EmpreintesLignes::comparer(sqlite3* base) {
    const bool avaitReference = valides_;
    auto releve = relever(base, valides_ ? &reference_ : nullptr);
    valides_ = releve.has_value();
    if (!releve) return std::nullopt;
    std::swap(reference_, *releve);
    const Releve& avant = *releve;
    const Releve& apres = reference_;
    if (!avaitReference || avant.schema != apres.schema) return std::nullopt;
    // A leaf taken over holds the same rows before and now; its rows are the new walk's since.
    const auto lignesAvant = [&](quint32 numero) -> const Lignes& {
        return numero < apres.feuilles.size() && apres.feuilles[numero].reprise ? apres.lignes[numero]
                                                                                : avant.lignes[numero];
    };
    Differences d;
    for (int t = 0; t < 6; ++t) {
        const Tables bit = 1u << t;
        const std::vector<quint32>& a = avant.ordre[t];
        const std::vector<quint32>& b = apres.ordre[t];
        // Most leaves are the same pages with the same bytes: only the rows of the leaves between
        // the first and the last that differ are merged by id.
        const auto meme = [&](size_t i, size_t j) { return a[i] == b[j] && apres.feuilles[b[j]].reprise; };
        const size_t n = std::min(a.size(), b.size());
        size_t debut = 0, fin = 0;
        while (debut < n && meme(debut, debut)) ++debut;
        while (fin < n - debut && meme(a.size() - 1 - fin, b.size() - 1 - fin)) ++fin;
        // The rows of the leaves in between, one after the other.
        struct Curseur {
            std::vector<const Lignes*> feuilles;
            size_t feuille = 0, ligne = 0;
            bool fini() {
                while (feuille < feuilles.size() && ligne >= feuilles[feuille]->size()) {
                    ++feuille;
                    ligne = 0;
                }
                return feuille == feuilles.size();
            }
            const std::pair<qint64, quint64>& courante() const { return (*feuilles[feuille])[ligne]; }
        };
        Curseur i, j;
        for (size_t k = debut; k < a.size() - fin; ++k) i.feuilles.push_back(&lignesAvant(a[k]));
        for (size_t k = debut; k < b.size() - fin; ++k) j.feuilles.push_back(&apres.lignes[b[k]]);
        const auto toucher = [&](qint64 id) {
            d.tables |= bit;
            d.lignes.ajouter(bit, id);
        };
        while (true) {
            const bool finI = i.fini(), finJ = j.fini();
            if (finI && finJ) break;
            if (finJ || (!finI && i.courante().first < j.courante().first)) {
                toucher(i.courante().first);
                ++i.ligne;
            } else if (finI || j.courante().first < i.courante().first) {
                toucher(j.courante().first);
                ++j.ligne;
            } else {
                if (i.courante().second != j.courante().second) toucher(i.courante().first);
                ++i.ligne;
                ++j.ligne;
            }
        }
    }
    return d;
}
