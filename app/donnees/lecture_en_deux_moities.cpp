#include "donnees/lecture_en_deux_moities.h"

#include "donnees/lecture.h"
#include "donnees/schema.h"

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace lecture {

namespace {

// The name that splits the patients in two, when there are enough of them and every name is a
// text: a NULL, a number or a blob would fall outside both halves' comparisons.
std::optional<QString> nomDuMilieu(Connexion& cx) {
    auto compte = cx.requete("SELECT count(*) FROM table_patients");
    if (!compte.suivante() || compte.entier(0) < 2 * kPatientsParMoitie) return std::nullopt;
    const qint64 n = compte.entier(0);
    for (const char* sql : {"SELECT typeof(nom) FROM table_patients ORDER BY nom ASC LIMIT 1",
                            "SELECT typeof(nom) FROM table_patients ORDER BY nom DESC LIMIT 1"}) {
        auto q = cx.requete(sql);
        if (!q.suivante() || q.texte(0) != QLatin1String("text")) return std::nullopt;
    }
    auto q = cx.requete("SELECT nom FROM table_patients ORDER BY nom ASC LIMIT 1 OFFSET ?");
    q.lier({n / 2});
    if (!q.suivante()) return std::nullopt;
    return q.texte(0);
}

// A read transaction, its view of the file fixed by a first read: until it ends, another
// program's write waits for it (or, with a write-ahead log, is not seen by it).
class VueFigee {
public:
    explicit VueFigee(Connexion& cx) : cx_(cx) {
        // Within the worker's pass, its read transaction already holds the view.
        if (cx_.dansUneTransaction()) return;
        propre_ = true;
        cx_.executer("BEGIN");
        try {
            auto q = cx_.requete("PRAGMA schema_version");
            q.suivante();
        } catch (...) {
            terminer();
            throw;
        }
    }
    ~VueFigee() { terminer(); }
    VueFigee(const VueFigee&) = delete;
    VueFigee& operator=(const VueFigee&) = delete;

private:
    void terminer() noexcept {
        if (!propre_) return;
        if (cx_.dansUneTransaction()) sqlite3_exec(cx_.poignee(), "COMMIT", nullptr, nullptr, nullptr);
        if (cx_.dansUneTransaction()) sqlite3_exec(cx_.poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Connexion& cx_;
    bool propre_ = false;  // the transaction is its own
};

// The other thread's heap keeps what its connection and its read's tables freed: given back
// rather than carried under every later peak. Walking every heap takes a while: on a thread of
// its own, which the next half read (or the worker's end) waits for.
void rendreLeTas() {
    static thread_local std::jthread rangement;
    rangement = std::jthread([] { malloc_trim(0); });
}

// The file's size as SQLite knows it: about what a half read takes in memory, its pages in the
// connection's cache and its records.
qint64 tailleFichier(Connexion& cx) {
    auto pages = cx.requete("PRAGMA page_count");
    auto taille = cx.requete("PRAGMA page_size");
    if (!pages.suivante() || !taille.suivante()) return 0;
    return pages.entier(0) * taille.entier(0);
}

// glibc grows the heap of a thread other than the first one page at a time, with a system call
// (mprotect) each: a half read made a few thousand of them, a tenth of its time. Taking the room
// in large pieces and giving it back at once leaves it ready, and the read then grows its heap
// without them. Nothing stays taken, and the pages given back are not kept in memory.
void preparerTas(qint64 octets) {
    constexpr qint64 morceau = 120 * 1024;  // below the size that malloc serves by a mapping of its own
    constexpr qint64 plafond = 48 * 1024 * 1024;
    std::vector<void*> pris;
    pris.reserve(size_t(std::min(octets, plafond) / morceau + 1));
    for (qint64 n = 0; n < std::min(octets, plafond); n += morceau) pris.push_back(std::malloc(size_t(morceau)));
    for (auto it = pris.rbegin(); it != pris.rend(); ++it) std::free(*it);
}

}  // namespace

bool lireEnDeuxMoities(Connexion& cx, const Jointure& jointure,
                       const std::function<void(Requete& q, bool premiere)>& lire) {
    // Inside a job's own transaction, the second connection would not see what it wrote. A read
    // transaction holds the shared lock: no commit comes between the two halves.
    if (sqlite3_txn_state(cx.poignee(), "main") == SQLITE_TXN_WRITE) return false;
    const std::optional<qint64> version = cx.versionDonnees();
    std::optional<VueFigee> vue(std::in_place, cx);
    const std::optional<QString> milieu = nomDuMilieu(cx);
    if (!milieu) return false;
    if (entreLesMoities) entreLesMoities();
    std::unique_ptr<Connexion> connexion;
    std::optional<VueFigee> vueAutre;
    try {
        // A file system that cannot tell counts as moved: the worker's connection reads alone.
        const auto fichier = Connexion::identite(cx.chemin());
        if (!fichier || cx.fichierDeplace().value_or(true)) return false;
        connexion = Connexion::ouvrirEnLecture(cx.chemin());
        schema::reglerLectures(*connexion);
        // Its half reads the quotes through their index, page by page all over the file: in
        // SQLite's small default cache each page would be read from the file again and again. The
        // cache goes with the connection, and the heap is trimmed after.
        connexion->executer("PRAGMA cache_size = -32768");
        vueAutre.emplace(*connexion);
        const auto apres = Connexion::identite(cx.chemin());
        if (connexion->fichierDeplace().value_or(true) || !apres || !apres->memeFichier(*fichier)) return false;
    } catch (const ErreurBase&) {
        return false;
    }
    const qint64 tas = tailleFichier(cx) * 3 / 2;
    preparerTas(tas);
    std::exception_ptr erreur;
    std::jthread autre([&] {
        preparerTas(tas);
        try {
            auto q = connexion->requete(moitieParNom(jointure, true));
            q.lier({*milieu});
            lire(q, true);
        } catch (...) {
            erreur = std::current_exception();
        }
    });
    {
        auto q = cx.requete(moitieParNom(jointure, false));
        q.lier({*milieu});
        lire(q, false);
    }
    autre.join();
    vueAutre.reset();
    connexion.reset();
    vue.reset();
    rendreLeTas();
    return !erreur && version && cx.versionDonnees() == version;
}

}  // namespace lecture
