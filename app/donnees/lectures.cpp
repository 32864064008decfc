// The live queries and one-shot reads of BaseDeDonnees.
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "donnees/schema.h"
#include "modeles/actes.h"

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <thread>

namespace lecture {

const QByteArray& sqlPatientsAvecDevis() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + ", " + colonnesDevis("d") +
                                  " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
                                  " ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

const QByteArray& sqlTousLesDevis() {
    // Row id order: the order of the table itself, which a patched result can keep.
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " ORDER BY d.id ASC";
    return sql;
}

const QByteArray& sqlSuiviPaiements() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") + ", " +
                                  colonnesPaiement("pa") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " LEFT OUTER JOIN table_paiements pa ON pa.devis_id = d.id"
                                  " WHERE d.montant_accepte > 0 ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

QByteArray moitieParNom(const QByteArray& sql, bool premiere) {
    const qsizetype ordre = sql.lastIndexOf(" ORDER BY ");
    const QByteArray tete = sql.left(ordre);
    const QByteArray condition = premiere ? "p.nom < ?" : "p.nom >= ?";
    return tete + (tete.contains(" WHERE ") ? " AND " : " WHERE ") + condition + sql.mid(ordre);
}

const QByteArray& sqlPatient() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + " FROM table_patients p WHERE p.id = ?";
    return sql;
}

const QByteArray& sqlDevisDuPatient() {
    static const QByteArray sql =
        "SELECT " + colonnesDevis("d") + " FROM table_devis d WHERE d.patient_id = ? ORDER BY d.date_rdv DESC";
    return sql;
}

const QByteArray& sqlPaiements() {
    static const QByteArray sql = "SELECT " + colonnesPaiement("pa") +
                                  " FROM table_paiements pa WHERE pa.devis_id = ?"
                                  " ORDER BY pa.date_prevue ASC, pa.cree_le ASC";
    return sql;
}

const QByteArray& sqlCorrespondants() {
    static const QByteArray sql =
        "SELECT " + colonnesCorrespondant("c") + " FROM table_correspondants c ORDER BY c.nom ASC";
    return sql;
}

const QByteArray& sqlFrais() {
    static const QByteArray sql = "SELECT " + colonnesFrais("f") +
                                  " FROM table_frais f WHERE f.annee = ? AND f.mois = ?"
                                  " ORDER BY f.categorie ASC, f.cree_le ASC";
    return sql;
}

const QByteArray& sqlListerPatients() {
    static const QByteArray sql =
        "SELECT " + colonnesPatient("p") + " FROM table_patients p ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

int comparerTexteSqlite(QStringView a, QStringView b) {
    // UTF-16 code units order like code points except that surrogates (supplementary planes)
    // must come after U+E000..U+FFFF.
    const auto rang = [](char16_t c) -> unsigned { return c < 0xD800 ? c : (c >= 0xE000 ? c - 0x800u : c + 0x2000u); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return rang(x) < rang(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace lecture

namespace {

using namespace lecture;

// The size of the previous result of a read on this worker: the next one is about as large.
template <int>
qsizetype& tailleVue() {
    static thread_local qsizetype taille = 0;
    return taille;
}

// Records per block of a big result: a write rebuilds the blocks it touched, each about this size.
constexpr qsizetype tailleBloc = 128;

template <typename T>
using BlocPartage = typename ListePartagee<T>::BlocPartage;
using Ids = std::vector<std::pair<int, qint64>>;

void ajouterIds(const LigneDevis& l, Ids& ids) {
    ids.emplace_back(tables::devis, l.devis.id);
    ids.emplace_back(tables::patients, l.patient.id);
}

void ajouterIds(const GroupePatient& g, Ids& ids) {
    ids.emplace_back(tables::patients, g.patient.id);
    for (const Devis& d : g.devis) ids.emplace_back(tables::devis, d.id);
}

void ajouterIds(const DevisAvecPaiements& g, Ids& ids) {
    ids.emplace_back(tables::patients, g.patient.id);
    ids.emplace_back(tables::devis, g.devis.id);
    for (const Paiement& p : g.paiements) ids.emplace_back(tables::paiements, p.id);
}

template <typename T>
BlocPartage<T> faireBloc(QList<T>&& elements) {
    auto bloc = std::make_shared<typename ListePartagee<T>::Bloc>();
    bloc->elements = std::move(elements);
    for (const T& e : std::as_const(bloc->elements)) ajouterIds(e, bloc->ids);
    bloc->indexer();
    return bloc;
}

// Records in their order, cut into blocks; a run short enough stays one block.
template <typename T>
void decouper(QList<T>&& elements, std::vector<BlocPartage<T>>& blocs) {
    if (elements.isEmpty()) return;
    if (elements.size() <= 2 * tailleBloc) {
        blocs.push_back(faireBloc(std::move(elements)));
        return;
    }
    for (qsizetype debut = 0; debut < elements.size(); debut += tailleBloc) {
        const qsizetype fin = std::min(elements.size(), debut + tailleBloc);
        QList<T> morceau;
        morceau.reserve(fin - debut);
        for (qsizetype i = debut; i < fin; ++i) morceau.append(std::move(elements[i]));
        blocs.push_back(faireBloc(std::move(morceau)));
    }
}

template <typename T>
ListePartagee<T> enBlocs(QList<T>&& elements) {
    std::vector<BlocPartage<T>> blocs;
    decouper(std::move(elements), blocs);
    return ListePartagee<T>::depuisBlocs(std::move(blocs));
}

// Rows looked for in the blocks of a previous result: (table, row id) pairs, sorted as a block
// holds its own, made once per patch so that each block costs a few probes of its ids.
using Cherches = std::vector<std::pair<int, qint64>>;

Cherches cherches(std::initializer_list<std::pair<Tables, const QSet<qint64>*>> tables) {
    Cherches c;
    for (const auto& [table, ids] : tables)
        for (const qint64 id : *ids) c.emplace_back(int(table), id);
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
}

// True when the block holds one of the rows looked for.
template <typename Bloc>
bool tient(const Bloc& bloc, const Cherches& c) {
    if (c.empty()) return false;
    if (c.size() * 8 < bloc.ids.size()) {
        for (const auto& [table, id] : c)
            if (bloc.contient(table, id)) return true;
        return false;
    }
    if (bloc.ids.empty() || c.back() < bloc.ids.front() || bloc.ids.back() < c.front()) return false;
    auto a = bloc.ids.begin();
    auto b = c.begin();
    while (a != bloc.ids.end() && b != c.end()) {
        if (*a < *b)
            ++a;
        else if (*b < *a)
            ++b;
        else
            return true;
    }
    return false;
}

// The previous list without the elements `retire` drops, with `nouveaux` (sorted by `avant`) put
// in their places. Only the blocks that `touche` says may hold a dropped element, or that receive
// a new one, are made anew; every other block is the previous one, shared.
template <typename T, typename Touche, typename Retire, typename Avant>
ListePartagee<T> rapiecer(const ListePartagee<T>& liste, Touche&& touche, Retire&& retire, std::vector<T>&& nouveaux,
                          Avant&& avant) {
    std::vector<BlocPartage<T>> blocs;
    blocs.reserve(size_t(liste.nombreBlocs()) + 1);
    const qsizetype n = liste.nombreBlocs();
    // A new element goes into the last block whose first element is not after it (the first block
    // when it comes before all): found by halving, not by comparing with every block.
    std::vector<qsizetype> cibles;
    cibles.reserve(nouveaux.size());
    if (n > 0) {
        const auto& tous = liste.blocs();
        for (const T& e : nouveaux) {
            const auto apres = std::upper_bound(tous.begin() + 1, tous.end(), e, [&](const T& x, const auto& bloc) {
                return avant(x, bloc->elements.first());
            });
            cibles.push_back(qsizetype(apres - tous.begin()) - 1);
        }
    }
    auto suivant = nouveaux.begin();
    for (qsizetype b = 0; b < n; ++b) {
        const auto& bloc = *liste.bloc(b);
        auto limite = suivant;
        while (limite != nouveaux.end() && cibles[size_t(limite - nouveaux.begin())] == b) ++limite;
        if (limite == suivant && !touche(bloc)) {
            blocs.push_back(liste.bloc(b));
            continue;
        }
        QList<T> elements;
        elements.reserve(bloc.elements.size() + qsizetype(limite - suivant));
        for (const T& e : bloc.elements) {
            if (retire(e)) continue;
            while (suivant != limite && avant(*suivant, e)) elements.append(std::move(*suivant++));
            elements.append(e);
        }
        for (; suivant != limite; ++suivant) elements.append(std::move(*suivant));
        decouper(std::move(elements), blocs);
    }
    if (suivant != nouveaux.end()) {  // the previous list was empty
        QList<T> elements(std::make_move_iterator(suivant), std::make_move_iterator(nouveaux.end()));
        decouper(std::move(elements), blocs);
    }
    return ListePartagee<T>::depuisBlocs(std::move(blocs));
}

// The order of the name index: nom, prenom, then row id for equal names.
bool avantParNom(const Patient& a, const Patient& b) {
    if (const int c = comparerTexteSqlite(a.nom, b.nom)) return c < 0;
    if (const int c = comparerTexteSqlite(a.prenom, b.prenom)) return c < 0;
    return a.id < b.id;
}

template <typename Element>
bool avantParPatient(const Element& a, const Element& b) {
    return avantParNom(a.patient, b.patient);
}

// The previous result without the elements of the `retires` patients, with `nouveaux` (each
// patient's elements together) put in their places by patient name.
template <typename Element>
ListePartagee<Element> fusionnerParPatient(const ListePartagee<Element>& avant, const QSet<qint64>& retires,
                                           QList<Element>&& lus) {
    std::vector<Element> nouveaux(std::make_move_iterator(lus.begin()), std::make_move_iterator(lus.end()));
    std::stable_sort(nouveaux.begin(), nouveaux.end(), avantParPatient<Element>);
    const Cherches c = cherches({{tables::patients, &retires}});
    return rapiecer(
        avant, [&](const auto& bloc) { return tient(bloc, c); },
        [&](const Element& e) { return retires.contains(e.patient.id); }, std::move(nouveaux), avantParPatient<Element>);
}

// The elements of the previous result, in the blocks that hold one of the rows `ids` of `table`.
template <typename Element, typename F>
void pourElementsTenant(const ListePartagee<Element>& liste, Tables table, const QSet<qint64>& ids, F&& f) {
    if (ids.isEmpty()) return;
    const Cherches c = cherches({{table, &ids}});
    for (const auto& bloc : liste.blocs())
        if (tient(*bloc, c))
            for (const Element& e : bloc->elements) f(e);
}

// The patients that own the given quotes now.
void ajouterProprietaires(Connexion& cx, const QSet<qint64>& devis, QSet<qint64>& patients) {
    for (const qint64 id : devis) {
        auto q = cx.requete("SELECT patient_id FROM table_devis WHERE id = ?");
        q.lier({id});
        if (q.suivante()) patients.insert(q.entier(0));
    }
}

// Groups rows (patient columns first, then quote columns) into one group per patient.
void grouperPatients(Requete& q, QList<GroupePatient>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int d = nombreColonnesPatient;
    // A patient's rows come one after the other: its quotes are gathered here and go to its group
    // in one list of the right size, instead of a list grown (and moved) row by row.
    QList<Devis> tampon;
    qsizetype courant = -1;
    const auto ranger = [&] {
        if (courant < 0 || tampon.isEmpty()) return;
        QList<Devis>& liste = groupes[courant].devis;
        liste.reserve(liste.size() + tampon.size());
        for (Devis& dv : tampon) liste.append(std::move(dv));
        tampon.clear();
    };
    while (q.suivante()) {
        const qint64 id = q.entier(0);
        if (courant < 0 || groupes.at(courant).patient.id != id) {
            ranger();
            auto it = place.constFind(id);
            if (it == place.constEnd()) {
                it = place.insert(id, groupes.size());
                groupes.append(GroupePatient{patient(q, 0), {}});
            }
            courant = *it;
        }
        if (!q.estNul(d)) tampon.append(devis(q, d));
    }
    ranger();
}

// A full read of a large practice, ordered by patient name, runs as two halves at once: the
// patients before the middle name on a second connection of a thread of its own, the others
// here. Most of such a read is SQLite's own work, and the start screen waits on it alone.
constexpr qint64 kPatientsParMoitie = 1000;  // below twice this, one read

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

// Changes with every commit of another connection to the file, this one's own excepted.
qint64 versionDonnees(Connexion& cx) {
    auto q = cx.requete("PRAGMA data_version");
    q.suivante();
    return q.entier(0);
}

// A read transaction, its view of the file fixed by a first read: until it ends, another
// program's write waits for it (or, with a write-ahead log, is not seen by it).
class VueFigee {
public:
    explicit VueFigee(Connexion& cx) : cx_(cx) {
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
        if (cx_.dansUneTransaction()) sqlite3_exec(cx_.poignee(), "COMMIT", nullptr, nullptr, nullptr);
        if (cx_.dansUneTransaction()) sqlite3_exec(cx_.poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Connexion& cx_;
};

// The other thread's heap keeps what its connection and its read's tables freed: given back
// rather than carried under every later peak. Walking every heap takes a while: on a thread of
// its own, which the next half read (or the worker's end) waits for.
void rendreLeTas() {
    static thread_local std::jthread rangement;
    rangement = std::jthread([] { malloc_trim(0); });
}

// The two halves of `sql`, each read by `lire(requete)` into a list, in order; none when the
// practice is too small to split, when the two connections might not read one file in one
// state, or when another program wrote to the file during the read.
//
// Both halves read the same file at the same moment: the second connection is opened, and each
// connection's view fixed, before either half reads, and the second is checked to have the first
// one's file. A file renamed over the path since the worker opened it, or in between, leaves the
// read to the worker's connection alone.
template <typename Element, typename Lire>
std::optional<ListePartagee<Element>> lireEnDeuxMoities(Connexion& cx, const QByteArray& sql, Lire&& lire) {
    // Inside a job's own transaction, the second connection would not see what it wrote.
    if (cx.dansUneTransaction()) return std::nullopt;
    const qint64 version = versionDonnees(cx);
    std::optional<VueFigee> vue(std::in_place, cx);
    const std::optional<QString> milieu = nomDuMilieu(cx);
    if (!milieu) return std::nullopt;
    if (entreLesMoities) entreLesMoities();
    std::unique_ptr<Connexion> connexion;
    std::optional<VueFigee> vueAutre;
    try {
        // A file system that cannot tell counts as moved: the worker's connection reads alone.
        const auto fichier = Connexion::identite(cx.chemin());
        if (!fichier || cx.fichierDeplace().value_or(true)) return std::nullopt;
        connexion = Connexion::ouvrirEnLecture(cx.chemin());
        schema::reglerLectures(*connexion);
        // Its half reads the quotes through their index, page by page all over the file: in
        // SQLite's small default cache each page would be read from the file again and again. The
        // cache goes with the connection, and the heap is trimmed after.
        connexion->executer("PRAGMA cache_size = -32768");
        vueAutre.emplace(*connexion);
        const auto apres = Connexion::identite(cx.chemin());
        if (connexion->fichierDeplace().value_or(true) || !apres || !apres->memeFichier(*fichier)) return std::nullopt;
    } catch (const ErreurBase&) {
        return std::nullopt;
    }
    QList<Element> premiere;
    std::exception_ptr erreur;
    std::jthread autre([&] {
        try {
            auto q = connexion->requete(moitieParNom(sql, true));
            q.lier({*milieu});
            premiere = lire(q);
        } catch (...) {
            erreur = std::current_exception();
        }
    });
    QList<Element> seconde;
    {
        auto q = cx.requete(moitieParNom(sql, false));
        q.lier({*milieu});
        seconde = lire(q);
    }
    autre.join();
    vueAutre.reset();
    connexion.reset();
    vue.reset();
    rendreLeTas();
    if (erreur || versionDonnees(cx) != version) return std::nullopt;
    std::vector<BlocPartage<Element>> blocs;
    decouper(std::move(premiere), blocs);
    decouper(std::move(seconde), blocs);
    return ListePartagee<Element>::depuisBlocs(std::move(blocs));
}

// A full read ordered by patient name, its rows made into groups by `grouper` (with a hash of
// each group's place): in two halves at once for a large practice, in one statement otherwise,
// sized as the previous read on this worker.
template <typename Element, typename Grouper>
ListePartagee<Element> lireParNom(Connexion& cx, const QByteArray& sql, qsizetype& taille, Grouper&& grouper) {
    const auto lire = [&](Requete& q, qsizetype reserve) {
        QList<Element> groupes;
        groupes.reserve(reserve);
        QHash<qint64, qsizetype> place;
        place.reserve(reserve);
        grouper(q, groupes, place);
        return groupes;
    };
    if (auto moities = lireEnDeuxMoities<Element>(cx, sql, [&](Requete& q) { return lire(q, 0); }))
        return *std::move(moities);
    auto q = cx.requete(sql);
    QList<Element> groupes = lire(q, taille);
    taille = groupes.size();
    return enBlocs(std::move(groupes));
}

// A group per patient, in order of first row.
ListePartagee<GroupePatient> lirePatientsAvecDevis(Connexion& cx) {
    return lireParNom<GroupePatient>(cx, sqlPatientsAvecDevis(), tailleVue<1>(), grouperPatients);
}

// A patient touched, or owning (before or now) a touched quote, has its group read again.
std::optional<ListePartagee<GroupePatient>> rapiecerPatientsAvecDevis(Connexion& cx,
                                                                      const ListePartagee<GroupePatient>& avant,
                                                                      const LignesTouchees& touchees) {
    QSet<qint64> relus = touchees.de(tables::patients);
    const QSet<qint64>& devisTouches = touchees.de(tables::devis);
    pourElementsTenant(avant, tables::devis, devisTouches, [&](const GroupePatient& g) {
        for (const Devis& d : g.devis)
            if (devisTouches.contains(d.id)) relus.insert(g.patient.id);
    });
    ajouterProprietaires(cx, devisTouches, relus);
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + ", " + colonnesDevis("d") +
                                  " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
                                  " WHERE p.id = ?";
    QList<GroupePatient> groupes;
    QHash<qint64, qsizetype> place;
    for (const qint64 id : relus) {
        auto q = cx.requete(sql);
        q.lier({id});
        grouperPatients(q, groupes, place);
    }
    return fusionnerParPatient(avant, relus, std::move(groupes));
}

// The patient whose columns start at `c`, read once per read: a patient with several quotes
// comes in several rows, and its copies share their texts.
const Patient& patientPartage(QHash<qint64, Patient>& lus, const Requete& q, int c) {
    const qint64 id = q.entier(c);
    auto it = lus.constFind(id);
    if (it == lus.constEnd()) it = lus.insert(id, patient(q, c));
    return *it;
}

QList<LigneDevis> lireLignesDevis(Requete& q, qsizetype reserve = 0) {
    QList<LigneDevis> lignes;
    lignes.reserve(reserve);
    QHash<qint64, Patient> patients;
    while (q.suivante())
        lignes.append(LigneDevis{devisTextesPropres(q, 0), patientPartage(patients, q, nombreColonnesDevis)});
    return lignes;
}

ListePartagee<LigneDevis> lireTousLesDevis(Connexion& cx) {
    auto q = cx.requete(sqlTousLesDevis());
    QList<LigneDevis> lignes = lireLignesDevis(q, tailleVue<2>());
    tailleVue<2>() = lignes.size();
    return enBlocs(std::move(lignes));
}

// Touched quotes are read again by id, touched patients with all their quotes; the rest is the
// previous list, in quote id order.
std::optional<ListePartagee<LigneDevis>> rapiecerTousLesDevis(Connexion& cx, const ListePartagee<LigneDevis>& avant,
                                                              const LignesTouchees& touchees) {
    const QSet<qint64>& devisTouches = touchees.de(tables::devis);
    const QSet<qint64>& patientsTouches = touchees.de(tables::patients);
    static const QByteArray parDevis = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                       " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                       " WHERE d.id = ?";
    static const QByteArray parPatient = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                         " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                         " WHERE d.patient_id = ?";
    std::vector<LigneDevis> nouvelles;
    const auto lire = [&](const QByteArray& sql, qint64 id) {
        auto q = cx.requete(sql);
        q.lier({id});
        for (LigneDevis& l : lireLignesDevis(q)) nouvelles.push_back(std::move(l));
    };
    for (const qint64 id : patientsTouches) lire(parPatient, id);
    for (const qint64 id : devisTouches) lire(parDevis, id);
    const auto avantParId = [](const LigneDevis& a, const LigneDevis& b) { return a.devis.id < b.devis.id; };
    std::sort(nouvelles.begin(), nouvelles.end(), avantParId);
    // A quote of a touched patient that was touched itself is read twice: keep one.
    nouvelles.erase(std::unique(nouvelles.begin(), nouvelles.end(),
                                [](const LigneDevis& a, const LigneDevis& b) { return a.devis.id == b.devis.id; }),
                    nouvelles.end());
    const Cherches c = cherches({{tables::devis, &devisTouches}, {tables::patients, &patientsTouches}});
    return rapiecer(
        avant, [&](const auto& bloc) { return tient(bloc, c); },
        [&](const LigneDevis& l) { return devisTouches.contains(l.devis.id) || patientsTouches.contains(l.patient.id); },
        std::move(nouvelles), avantParId);
}

void grouperSuivi(Requete& q, QList<DevisAvecPaiements>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int p = nombreColonnesDevis;
    constexpr int pa = nombreColonnesDevis + nombreColonnesPatient;
    QHash<qint64, Patient> patients;
    while (q.suivante()) {
        const qint64 id = q.entier(0);
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, groupes.size());
            groupes.append(DevisAvecPaiements{devis(q, 0), patientPartage(patients, q, p), {}});
        }
        if (!q.estNul(pa)) groupes[*it].paiements.append(paiement(q, pa));
    }
}

// A group per quote.
ListePartagee<DevisAvecPaiements> lireSuiviPaiements(Connexion& cx) {
    return lireParNom<DevisAvecPaiements>(cx, sqlSuiviPaiements(), tailleVue<3>(), grouperSuivi);
}

// The unit read again is a patient: touched, or owning (before or now) a touched quote or the
// quote of a touched instalment.
std::optional<ListePartagee<DevisAvecPaiements>> rapiecerSuiviPaiements(Connexion& cx,
                                                                        const ListePartagee<DevisAvecPaiements>& avant,
                                                                        const LignesTouchees& touchees) {
    QSet<qint64> relus = touchees.de(tables::patients);
    QSet<qint64> devisTouches = touchees.de(tables::devis);
    const QSet<qint64>& paiementsTouches = touchees.de(tables::paiements);
    for (const qint64 id : paiementsTouches) {
        auto q = cx.requete("SELECT devis_id FROM table_paiements WHERE id = ?");
        q.lier({id});
        if (q.suivante()) devisTouches.insert(q.entier(0));
    }
    const auto retenir = [&](const DevisAvecPaiements& g) {
        bool touche = devisTouches.contains(g.devis.id);
        for (qsizetype i = 0; !touche && i < g.paiements.size(); ++i) touche = paiementsTouches.contains(g.paiements[i].id);
        if (touche) relus.insert(g.patient.id);
    };
    pourElementsTenant(avant, tables::devis, devisTouches, retenir);
    pourElementsTenant(avant, tables::paiements, paiementsTouches, retenir);
    ajouterProprietaires(cx, devisTouches, relus);
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") + ", " +
                                  colonnesPaiement("pa") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " LEFT OUTER JOIN table_paiements pa ON pa.devis_id = d.id"
                                  " WHERE d.montant_accepte > 0 AND p.id = ?";
    QList<DevisAvecPaiements> groupes;
    QHash<qint64, qsizetype> place;
    for (const qint64 id : relus) {
        auto q = cx.requete(sql);
        q.lier({id});
        grouperSuivi(q, groupes, place);
    }
    return fusionnerParPatient(avant, relus, std::move(groupes));
}

QList<Acte> lireActesTries(Connexion& cx) {
    auto q = cx.requete("SELECT " + colonnesActe("a") + " FROM table_actes a");
    QList<Acte> actes = tout<Acte>(q, acte);
    std::stable_sort(actes.begin(), actes.end(),
                     [](const Acte& x, const Acte& y) { return comparerActes(x.libelle, y.libelle) < 0; });
    return actes;
}

QList<Correspondant> lireCorrespondants(Connexion& cx) {
    auto q = cx.requete(sqlCorrespondants());
    return tout<Correspondant>(q, correspondant);
}

}  // namespace

ListePartagee<GroupePatient> lecture::patientsAvecDevis(Connexion& cx) {
    return lirePatientsAvecDevis(cx);
}

ListePartagee<LigneDevis> lecture::tousLesDevis(Connexion& cx) {
    return lireTousLesDevis(cx);
}

ListePartagee<DevisAvecPaiements> lecture::suiviPaiements(Connexion& cx) {
    return lireSuiviPaiements(cx);
}

Abonnement BaseDeDonnees::observerPatientsAvecDevis(QObject* contexte, Rappel<ListePartagee<GroupePatient>> rappel) {
    return observer<ListePartagee<GroupePatient>>(QStringLiteral("patientsAvecDevis"), tables::patients | tables::devis,
                                          lirePatientsAvecDevis, rapiecerPatientsAvecDevis, contexte,
                                          std::move(rappel));
}

Abonnement BaseDeDonnees::observerPatient(qint64 id, QObject* contexte, Rappel<std::optional<Patient>> rappel) {
    return observer<std::optional<Patient>>(
        QStringLiteral("patient:%1").arg(id), tables::patients,
        [id](Connexion& cx) -> std::optional<Patient> {
            auto q = cx.requete(sqlPatient());
            q.lier({id});
            if (!q.suivante()) return std::nullopt;
            return patient(q, 0);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerDevisDuPatient(qint64 patientId, QObject* contexte, Rappel<QList<Devis>> rappel) {
    return observer<QList<Devis>>(
        QStringLiteral("devisDuPatient:%1").arg(patientId), tables::devis,
        [patientId](Connexion& cx) {
            auto q = cx.requete(sqlDevisDuPatient());
            q.lier({patientId});
            return tout<Devis>(q, devis);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerTousLesDevis(QObject* contexte, Rappel<ListePartagee<LigneDevis>> rappel) {
    return observer<ListePartagee<LigneDevis>>(QStringLiteral("tousLesDevis"), tables::devis | tables::patients,
                                       lireTousLesDevis, rapiecerTousLesDevis, contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerSuiviPaiements(QObject* contexte, Rappel<ListePartagee<DevisAvecPaiements>> rappel) {
    return observer<ListePartagee<DevisAvecPaiements>>(QStringLiteral("suiviPaiements"),
                                               tables::devis | tables::patients | tables::paiements,
                                               lireSuiviPaiements, rapiecerSuiviPaiements, contexte,
                                               std::move(rappel));
}

Abonnement BaseDeDonnees::observerPaiements(qint64 devisId, QObject* contexte, Rappel<QList<Paiement>> rappel) {
    return observer<QList<Paiement>>(
        QStringLiteral("paiements:%1").arg(devisId), tables::paiements,
        [devisId](Connexion& cx) {
            auto q = cx.requete(sqlPaiements());
            q.lier({devisId});
            return tout<Paiement>(q, paiement);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerCorrespondants(QObject* contexte, Rappel<QList<Correspondant>> rappel) {
    return observer<QList<Correspondant>>(QStringLiteral("correspondants"), tables::correspondants, lireCorrespondants,
                                          contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerFrais(int annee, int mois, QObject* contexte, Rappel<QList<Frais>> rappel) {
    return observer<QList<Frais>>(
        QStringLiteral("frais:%1:%2").arg(annee).arg(mois), tables::frais,
        [annee, mois](Connexion& cx) {
            auto q = cx.requete(sqlFrais());
            q.lier({qint64(annee), qint64(mois)});
            return tout<Frais>(q, frais);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerActes(QObject* contexte, Rappel<QList<Acte>> rappel) {
    return observer<QList<Acte>>(QStringLiteral("actes"), tables::actes, lireActesTries, contexte, std::move(rappel));
}

QFuture<QList<Patient>> BaseDeDonnees::listerPatients() {
    return executer([](Connexion& cx) {
        auto q = cx.requete(sqlListerPatients());
        return tout<Patient>(q, patient);
    });
}

QFuture<QList<Correspondant>> BaseDeDonnees::listerCorrespondants() {
    return executer(lireCorrespondants);
}

QFuture<QList<Acte>> BaseDeDonnees::listerActes() {
    return executer([](Connexion& cx) {
        auto q = cx.requete("SELECT " + colonnesActe("a") + " FROM table_actes a");
        return tout<Acte>(q, acte);
    });
}

QFuture<qint64> BaseDeDonnees::compterDevisAvecActe(const QString& libelle) {
    return executer([libelle](Connexion& cx) {
        auto q = cx.requete("SELECT actes FROM table_devis");
        qint64 n = 0;
        while (q.suivante())
            if (decoderActes(q.texte(0)).contains(libelle, Qt::CaseSensitive)) ++n;
        return n;
    });
}
