// The rows that changed between two deliveries of one live query. A re-delivery shares every block
// a write did not touch, so the rows that left are those of the previous delivery's blocks absent
// from the new one, and the rows that came are those of the new one's blocks absent from the
// previous: the cost is the number of blocks plus the rows of the rebuilt ones. A rebuilt block's
// unchanged rows are both among the rows that left and among those that came.
//
//   const auto c = changementsEntre(avant, apres);
//   for (const T* e : c.sortants) retirer(*e);  then  for (const T* e : c.entrants) ajouter(*e);
#pragma once

#include "donnees/liste_partagee.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

template <typename T>
struct ChangementsListe {
    std::vector<const T*> sortants;  // in the previous delivery's order; live as long as it
    std::vector<const T*> entrants;  // in the new delivery's order; live as long as it
    qsizetype blocsNeufs = 0;        // blocks of the new delivery not in the previous one

    // Rebuilt so widely (a full re-read) that a full pass costs less than taking the rows one by one.
    bool presqueTout(const ListePartagee<T>& apres) const { return blocsNeufs * 4 > apres.nombreBlocs(); }
};

// The blocks behind those rows: the previous delivery's blocks that the new one does not share, and
// the new one's own. What follows whole blocks (a block's figures kept with it) reads these.
template <typename T>
struct BlocsChanges {
    std::vector<const typename ListePartagee<T>::Bloc*> sortis;  // in the previous delivery's order
    std::vector<const typename ListePartagee<T>::Bloc*> entres;  // in the new delivery's order
    std::vector<qsizetype> placesEntres;  // index of each entering block in the new delivery
    qsizetype lignesEntrees = 0;

    // Rebuilt so widely (a full re-read) that a full pass costs less than following the blocks.
    bool presqueTout(const ListePartagee<T>& apres) const { return qsizetype(entres.size()) * 4 > apres.nombreBlocs(); }
};

template <typename T>
BlocsChanges<T> blocsChanges(const ListePartagee<T>& avant, const ListePartagee<T>& apres) {
    using Bloc = typename ListePartagee<T>::Bloc;
    const auto& blocsAvant = avant.blocs();
    const auto& blocsApres = apres.blocs();
    // A block stands once in a list, so the blocks both lists hold at the same places from their
    // start and from their end are shared, and no other block of either is among them: only the
    // blocks between are compared, which a re-delivery keeps to the few it rebuilt.
    std::size_t debut = 0, finAvant = blocsAvant.size(), finApres = blocsApres.size();
    while (debut < finAvant && debut < finApres && blocsAvant[debut] == blocsApres[debut]) ++debut;
    while (finAvant > debut && finApres > debut && blocsAvant[finAvant - 1] == blocsApres[finApres - 1]) --finAvant, --finApres;
    std::vector<const Bloc*> a, b;
    a.reserve(finAvant - debut);
    b.reserve(finApres - debut);
    for (std::size_t i = debut; i < finAvant; ++i) a.push_back(blocsAvant[i].get());
    for (std::size_t i = debut; i < finApres; ++i) b.push_back(blocsApres[i].get());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    BlocsChanges<T> c;
    for (std::size_t i = debut; i < finAvant; ++i)
        if (!std::binary_search(b.begin(), b.end(), blocsAvant[i].get())) c.sortis.push_back(blocsAvant[i].get());
    for (std::size_t i = debut; i < finApres; ++i) {
        const Bloc* bloc = blocsApres[i].get();
        if (std::binary_search(a.begin(), a.end(), bloc)) continue;
        c.entres.push_back(bloc);
        c.placesEntres.push_back(qsizetype(i));
        c.lignesEntrees += bloc->elements.size();
    }
    return c;
}

template <typename T>
ChangementsListe<T> changementsEntre(const ListePartagee<T>& avant, const ListePartagee<T>& apres) {
    const BlocsChanges<T> blocs = blocsChanges(avant, apres);
    ChangementsListe<T> c;
    c.blocsNeufs = qsizetype(blocs.entres.size());
    for (const auto* bloc : blocs.sortis)
        for (const T& e : bloc->elements) c.sortants.push_back(&e);
    for (const auto* bloc : blocs.entres)
        for (const T& e : bloc->elements) c.entrants.push_back(&e);
    return c;
}

// The previous delivery's row numbers in the new one, for what keeps row numbers into a delivered
// list (a sorted order, the rows a filter kept): a row of a shared block keeps its place in its
// block, whose start may have moved.
struct Renumerotation {
    std::vector<qsizetype> nouveau;  // per previous row: its new number, -1 when its block was rebuilt
    std::vector<qsizetype> neufs;    // the new rows of the rebuilt blocks, ascending
    qsizetype blocsNeufs = 0;
    qsizetype blocs = 0;             // of the new delivery

    bool presqueTout() const { return blocsNeufs * 4 > blocs; }
};

template <typename T>
Renumerotation renumeroter(const ListePartagee<T>& avant, const ListePartagee<T>& apres) {
    using Bloc = typename ListePartagee<T>::Bloc;
    std::unordered_map<const Bloc*, qsizetype> debutsApres;
    debutsApres.reserve(apres.blocs().size());
    std::unordered_set<const Bloc*> dansAvant;
    dansAvant.reserve(avant.blocs().size());
    Renumerotation r;
    r.blocs = apres.nombreBlocs();
    qsizetype debut = 0;
    for (const auto& b : apres.blocs()) {
        debutsApres.emplace(b.get(), debut);
        debut += b->elements.size();
    }
    r.nouveau.assign(size_t(avant.size()), -1);
    debut = 0;
    for (const auto& b : avant.blocs()) {
        dansAvant.insert(b.get());
        const auto it = debutsApres.find(b.get());
        const qsizetype n = b->elements.size();
        if (it != debutsApres.end())
            for (qsizetype i = 0; i < n; ++i) r.nouveau[size_t(debut + i)] = it->second + i;
        debut += n;
    }
    debut = 0;
    for (const auto& b : apres.blocs()) {
        const qsizetype n = b->elements.size();
        if (!dansAvant.count(b.get())) {
            ++r.blocsNeufs;
            for (qsizetype i = 0; i < n; ++i) r.neufs.push_back(debut + i);
        }
        debut += n;
    }
    return r;
}

// Rows of an earlier sequence replaced by rows of a later one: its rows [debut, debut + retirees)
// by the later rows [place, place + ajoutees). A list model moves those rows only (the rows
// between two replacements are the same rows, in the same order, on both sides).
struct RemplacementEntrees {
    qsizetype debut = 0;
    qsizetype retirees = 0;
    qsizetype place = 0;
    qsizetype ajoutees = 0;
    bool operator==(const RemplacementEntrees&) const = default;
};

// The replacements from the positions that left the earlier sequence and those that came into the
// later one, both ascending: between them the kept rows stand in the same order. Those that left
// and came in the same gap between two kept rows make one replacement. Costs what changed.
inline std::vector<RemplacementEntrees> remplacementsEntre(const std::vector<qsizetype>& sortis,
                                                           const std::vector<qsizetype>& entres) {
    std::vector<RemplacementEntrees> r;
    std::size_t s = 0, e = 0;
    while (s < sortis.size() || e < entres.size()) {
        // The kept rows before a row that left or came: the gap it stands in.
        const qsizetype gs = s < sortis.size() ? sortis[s] - qsizetype(s) : std::numeric_limits<qsizetype>::max();
        const qsizetype ge = e < entres.size() ? entres[e] - qsizetype(e) : std::numeric_limits<qsizetype>::max();
        const qsizetype gap = std::min(gs, ge);
        RemplacementEntrees m;
        m.debut = gap + qsizetype(s);
        m.place = gap + qsizetype(e);
        while (s < sortis.size() && sortis[s] - qsizetype(s) == gap) ++s, ++m.retirees;
        while (e < entres.size() && entres[e] - qsizetype(e) == gap) ++e, ++m.ajoutees;
        r.push_back(m);
    }
    return r;
}

// std::merge of `entrants` (few) into `restes` (many), both sorted by `avant`: each entrant's place
// found by a binary search, and the rows between copied whole, so that the comparisons read the
// keys of a few rows rather than of every row (far apart in memory in a large list). `places`, when
// given, receives each entrant's position in the result, ascending.
template <typename T, typename Avant>
std::vector<T> inserer(const std::vector<T>& restes, const std::vector<T>& entrants, Avant&& avant,
                       std::vector<qsizetype>* places = nullptr) {
    std::vector<T> resultat;
    resultat.reserve(restes.size() + entrants.size());
    auto debut = restes.begin();
    for (const T& e : entrants) {
        // After the equal rows of `restes`, as std::merge puts them.
        const auto place = std::upper_bound(debut, restes.end(), e, avant);
        resultat.insert(resultat.end(), debut, place);
        if (places) places->push_back(qsizetype(resultat.size()));
        resultat.push_back(e);
        debut = place;
    }
    resultat.insert(resultat.end(), debut, restes.end());
    return resultat;
}

// A sorted order of previous row numbers carried into the new delivery: the rows gone or rebuilt
// left out, `entrants` (new row numbers) merged in at their places. `avant` is the strict order of
// two new row numbers, ties included (the unchanged rows keep their order among themselves).
// `remplacements`, when given, receives what turns the previous order into the new one.
template <typename Avant>
std::vector<qsizetype> reordonner(const std::vector<qsizetype>& ordre, const Renumerotation& r,
                                  std::vector<qsizetype> entrants, Avant&& avant,
                                  std::vector<RemplacementEntrees>* remplacements = nullptr) {
    std::vector<qsizetype> restes, sortis, entres;
    restes.reserve(ordre.size());
    for (std::size_t k = 0; k < ordre.size(); ++k)
        if (const qsizetype j = r.nouveau[size_t(ordre[k])]; j >= 0) restes.push_back(j);
        else if (remplacements) sortis.push_back(qsizetype(k));
    std::sort(entrants.begin(), entrants.end(), avant);
    std::vector<qsizetype> resultat = inserer(restes, entrants, avant, remplacements ? &entres : nullptr);
    if (remplacements) *remplacements = remplacementsEntre(sortis, entres);
    return resultat;
}

// A list cut into blocks of `taille` rows, for a result that later replacements patch block by block.
template <typename T>
ListePartagee<T> enBlocs(const QList<T>& elements, qsizetype taille) {
    std::vector<typename ListePartagee<T>::BlocPartage> blocs;
    blocs.reserve(std::size_t(elements.size() / taille + 1));
    for (qsizetype debut = 0; debut < elements.size(); debut += taille) {
        auto bloc = std::make_shared<typename ListePartagee<T>::Bloc>();
        bloc->elements = elements.mid(debut, taille);
        blocs.push_back(std::move(bloc));
    }
    return ListePartagee<T>::depuisBlocs(std::move(blocs));
}

// `avant` with its replacements made: the rows added by the k-th replacement are the next
// `ajoutees` rows of `ajoutes`. The blocks of `avant` that no replacement touches are shared, the
// others made again from their kept rows and the rows added among them (a small one together with
// its neighbours, so that blocks stay about `taille` rows): the cost follows the blocks, not the
// rows. Equal, row for row, to the replacements made on a plain copy.
template <typename T>
ListePartagee<T> remplacer(const ListePartagee<T>& avant, const std::vector<RemplacementEntrees>& remplacements,
                           const QList<T>& ajoutes, qsizetype taille) {
    std::vector<typename ListePartagee<T>::BlocPartage> blocs;
    blocs.reserve(std::size_t(avant.nombreBlocs() + 2));
    QList<T> courant;
    const auto vider = [&] {
        if (courant.isEmpty()) return;
        auto bloc = std::make_shared<typename ListePartagee<T>::Bloc>();
        bloc->elements = std::move(courant);
        blocs.push_back(std::move(bloc));
        courant = QList<T>();
    };
    qsizetype b = 0, debutBloc = 0;  // the block of `avant` being read, and its first row
    const auto garder = [&](qsizetype debut, qsizetype fin) {
        while (debut < fin) {
            while (debutBloc + avant.bloc(b)->elements.size() <= debut) debutBloc += avant.bloc(b++)->elements.size();
            const QList<T>& elements = avant.bloc(b)->elements;
            const qsizetype finBloc = debutBloc + elements.size();
            if (debut == debutBloc && finBloc <= fin) {
                if (courant.size() >= taille / 2) vider();
                if (courant.isEmpty()) blocs.push_back(avant.bloc(b));
                else courant.append(elements);
            } else {
                courant.append(elements.mid(debut - debutBloc, std::min(fin, finBloc) - debut));
            }
            if (courant.size() >= taille) vider();
            debut = std::min(fin, finBloc);
        }
    };
    qsizetype suite = 0, pris = 0;
    for (const RemplacementEntrees& r : remplacements) {
        garder(suite, r.debut);
        courant.append(ajoutes.mid(pris, r.ajoutees));
        pris += r.ajoutees;
        if (courant.size() >= taille) vider();
        suite = r.debut + r.retirees;
    }
    garder(suite, avant.size());
    vider();
    return ListePartagee<T>::depuisBlocs(std::move(blocs));
}
