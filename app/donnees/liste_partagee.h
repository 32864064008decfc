// An immutable list made of shared blocks: the result of a big live query. A fresh result made
// from the previous one rebuilds only the blocks that hold a changed row and shares every other
// block, so a re-delivery costs what changed, not the size of the practice. Copies are cheap and
// share everything; readers see a plain random-access sequence (size, at, [], iterators).
//
// A list made from a QList is one block that shares the QList's elements.
#pragma once

#include <QList>
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

template <typename T>
class ListePartagee {
public:
    // One block: never changed once made. `ids` are the (table, row id) pairs of the rows it
    // holds, sorted, for a patch to find the blocks a write touched without reading the others;
    // `filtre` has one bit per hash of those pairs, so that most blocks answer "not here" from one
    // word next to the block instead of a search through its ids.
    struct Bloc {
        QList<T> elements;
        std::vector<std::pair<int, qint64>> ids;
        std::array<quint64, 64> filtre{};

        static size_t bit(int table, qint64 id) {
            return size_t((quint64(id) * 0x9E3779B97F4A7C15ULL + quint64(table) * 0xC2B2AE3D27D4EB4FULL) >> 52);
        }
        bool peutContenir(int table, qint64 id) const {
            const size_t b = bit(table, id);
            return (filtre[b / 64] >> (b % 64)) & 1;
        }
        bool contient(int table, qint64 id) const {
            return peutContenir(table, id) &&
                   std::binary_search(ids.begin(), ids.end(), std::pair<int, qint64>(table, id));
        }
        // Once `ids` is filled: sorts them, drops repeats and sets the filter.
        void indexer() {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            filtre.fill(0);
            for (const auto& [table, id] : ids) {
                const size_t b = bit(table, id);
                filtre[b / 64] |= quint64(1) << (b % 64);
            }
        }

        // What a reader works out from this block's elements alone, `faire(elements)`: made on
        // first use and kept with the block, which never changes, so that a reader of a
        // re-delivered list works out only its new blocks. One value per type R, which the reader
        // keeps to itself; `faire` must not derive from the same block. Safe from any thread.
        template <typename R, typename Faire>
        const R& derive(Faire&& faire) const {
            const std::type_index type(typeid(R));
            std::lock_guard verrou(derives_.verrou);
            for (const auto& [t, valeur] : derives_.valeurs)
                if (t == type) return *static_cast<const R*>(valeur.get());
            auto valeur = std::make_shared<const R>(faire(std::as_const(elements)));
            const R& r = *valeur;
            derives_.valeurs.emplace_back(type, std::move(valeur));
            return r;
        }

    private:
        struct Derives {
            std::mutex verrou;
            std::vector<std::pair<std::type_index, std::shared_ptr<const void>>> valeurs;
        };
        mutable Derives derives_;
    };
    using BlocPartage = std::shared_ptr<const Bloc>;

private:
    struct Etat {
        std::vector<BlocPartage> blocs;
        std::vector<qsizetype> debuts;  // index of each block's first element
        qsizetype taille = 0;

        qsizetype blocDe(qsizetype i) const {
            if (debuts.size() == 1) return 0;
            return qsizetype(std::upper_bound(debuts.begin(), debuts.end(), i) - debuts.begin()) - 1;
        }
    };


public:
    using value_type = T;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = const T&;
    using const_reference = const T&;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;

        reference operator*() const { return *p_; }
        pointer operator->() const { return p_; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator& operator++() {
            ++i_;
            if (++p_ == fin_) placer(i_);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator avant = *this;
            ++*this;
            return avant;
        }
        const_iterator& operator--() {
            placer(i_ - 1);
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator avant = *this;
            --*this;
            return avant;
        }
        const_iterator& operator+=(difference_type n) {
            if (n) placer(i_ + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.i_ - b.i_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        friend class ListePartagee;
        const_iterator(const ListePartagee& liste, qsizetype i) : etat_(liste.etat_.get()) { placer(i); }

        void placer(qsizetype i) {
            i_ = i;
            p_ = fin_ = nullptr;
            if (!etat_ || i < 0 || i >= etat_->taille) return;
            const qsizetype b = etat_->blocDe(i);
            const QList<T>& elements = etat_->blocs[size_t(b)]->elements;
            p_ = elements.constData() + (i - etat_->debuts[size_t(b)]);
            fin_ = elements.constData() + elements.size();
        }

        const Etat* etat_ = nullptr;
        qsizetype i_ = 0;
        const T* p_ = nullptr;
        const T* fin_ = nullptr;
    };
    using iterator = const_iterator;

    ListePartagee() = default;
    ListePartagee(QList<T> elements) {  // NOLINT: a QList is a list of one block
        if (elements.isEmpty()) return;
        auto bloc = std::make_shared<Bloc>();
        bloc->elements = std::move(elements);
        std::vector<BlocPartage> blocs;
        blocs.push_back(std::move(bloc));
        *this = depuisBlocs(std::move(blocs));
    }
    ListePartagee(std::initializer_list<T> elements) : ListePartagee(QList<T>(elements)) {}

    // The blocks in order; empty ones are left out.
    static ListePartagee depuisBlocs(std::vector<BlocPartage> blocs) {
        ListePartagee liste;
        auto etat = std::make_shared<Etat>();
        etat->blocs.reserve(blocs.size());
        etat->debuts.reserve(blocs.size());
        for (BlocPartage& b : blocs) {
            if (!b || b->elements.isEmpty()) continue;
            etat->debuts.push_back(etat->taille);
            etat->taille += b->elements.size();
            etat->blocs.push_back(std::move(b));
        }
        if (etat->taille > 0) liste.etat_ = std::move(etat);
        return liste;
    }

    qsizetype size() const { return etat_ ? etat_->taille : 0; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }

    const T& at(qsizetype i) const {
        const qsizetype b = etat_->blocDe(i);
        return etat_->blocs[size_t(b)]->elements[i - etat_->debuts[size_t(b)]];
    }
    const T& operator[](qsizetype i) const { return at(i); }
    const T& first() const { return etat_->blocs.front()->elements.first(); }
    const T& last() const { return etat_->blocs.back()->elements.last(); }
    const T& front() const { return first(); }
    const T& back() const { return last(); }

    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // A plain copy of every element (tests, exports that need one sequence).
    QList<T> toList() const {
        if (nombreBlocs() == 1) return etat_->blocs.front()->elements;
        QList<T> l;
        l.reserve(size());
        for (const BlocPartage& b : blocs()) l.append(b->elements);
        return l;
    }

    qsizetype nombreBlocs() const { return etat_ ? qsizetype(etat_->blocs.size()) : 0; }
    const BlocPartage& bloc(qsizetype b) const { return etat_->blocs[size_t(b)]; }
    // The index of block `b`'s first element, and the block that holds element `i`: read from the
    // list's own table, without touching the blocks.
    qsizetype debutBloc(qsizetype b) const { return etat_->debuts[size_t(b)]; }
    qsizetype blocDe(qsizetype i) const { return etat_->blocDe(i); }
    const std::vector<BlocPartage>& blocs() const {
        static const std::vector<BlocPartage> aucun;
        return etat_ ? etat_->blocs : aucun;
    }

    friend bool operator==(const ListePartagee& a, const ListePartagee& b)
        requires requires(const T& x) { x == x; }
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::shared_ptr<const Etat> etat_;
};
