#include "donnees/rapiecage.h"

#include "donnees/lecture.h"

#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace rapiecage {

using namespace lecture;

namespace {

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

}  // namespace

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

template void decouper(QList<GroupePatient>&&, std::vector<BlocPartage<GroupePatient>>&);
template void decouper(QList<LigneDevis>&&, std::vector<BlocPartage<LigneDevis>>&);
template void decouper(QList<DevisAvecPaiements>&&, std::vector<BlocPartage<DevisAvecPaiements>>&);
template ListePartagee<GroupePatient> enBlocs(QList<GroupePatient>&&);
template ListePartagee<LigneDevis> enBlocs(QList<LigneDevis>&&);
template ListePartagee<DevisAvecPaiements> enBlocs(QList<DevisAvecPaiements>&&);

namespace {

// Text order of SQLite's default collation (UTF-8 bytes, that is code points) on UTF-16 texts.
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
        auto q = cx.requete(sqlPatientDuDevis());
        q.lier({id});
        if (q.suivante()) patients.insert(q.entier(0));
    }
}

// The patients `relus` read again, each through `sql` (that patient's rows) grouped by `grouper`,
// in their places in the previous result.
template <typename Element, typename Grouper>
ListePartagee<Element> relirePatients(Connexion& cx, const ListePartagee<Element>& avant, const QSet<qint64>& relus,
                                      const QByteArray& sql, Grouper grouper) {
    QList<Element> groupes;
    QHash<qint64, qsizetype> place;
    for (const qint64 id : relus) {
        auto q = cx.requete(sql);
        q.lier({id});
        grouper(q, groupes, place);
    }
    return fusionnerParPatient(avant, relus, std::move(groupes));
}

}  // namespace

std::optional<ListePartagee<GroupePatient>> patientsAvecDevis(Connexion& cx, const ListePartagee<GroupePatient>& avant,
                                                              const LignesTouchees& touchees) {
    QSet<qint64> relus = touchees.de(tables::patients);
    const QSet<qint64>& devisTouches = touchees.de(tables::devis);
    pourElementsTenant(avant, tables::devis, devisTouches, [&](const GroupePatient& g) {
        for (const Devis& d : g.devis)
            if (devisTouches.contains(d.id)) relus.insert(g.patient.id);
    });
    ajouterProprietaires(cx, devisTouches, relus);
    return relirePatients(cx, avant, relus, sqlPatientAvecDevisParPatient(), grouperPatients);
}

std::optional<ListePartagee<LigneDevis>> devisAvecPatient(Connexion& cx, const ListePartagee<LigneDevis>& avant,
                                                      const LignesTouchees& touchees) {
    const QSet<qint64>& devisTouches = touchees.de(tables::devis);
    const QSet<qint64>& patientsTouches = touchees.de(tables::patients);
    std::vector<LigneDevis> nouvelles;
    const auto lire = [&](const QByteArray& sql, qint64 id) {
        auto q = cx.requete(sql);
        q.lier({id});
        for (LigneDevis& l : lignesDevis(q)) nouvelles.push_back(std::move(l));
    };
    for (const qint64 id : patientsTouches) lire(sqlLignesDevisParPatient(), id);
    for (const qint64 id : devisTouches) lire(sqlLigneDevisParDevis(), id);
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

std::optional<ListePartagee<DevisAvecPaiements>> suiviPaiements(Connexion& cx,
                                                                const ListePartagee<DevisAvecPaiements>& avant,
                                                                const LignesTouchees& touchees) {
    QSet<qint64> relus = touchees.de(tables::patients);
    QSet<qint64> devisTouches = touchees.de(tables::devis);
    const QSet<qint64>& paiementsTouches = touchees.de(tables::paiements);
    for (const qint64 id : paiementsTouches) {
        auto q = cx.requete(sqlDevisDuPaiement());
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
    return relirePatients(cx, avant, relus, sqlSuiviParPatient(), grouperSuivi);
}

}  // namespace rapiecage
