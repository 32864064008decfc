// The statistics of calculerStats kept as running totals: a quote taken out or put in costs its own
// figures, not the list's, so that a save reaches the screens at the cost of the rows it changed.
// The delays are kept as counts per whole day, so that the median walks the distinct delays (a few
// hundred days) and a change costs one lookup instead of moving the sorted delays; each act keeps its
// first-met rank (quote id, place in the quote's list), which is calculerStats' order of ties over
// quotes in id order.
//
// stats() gives exactly what calculerStats gives over the same quotes in id order, or nothing when
// a running figure cannot tell: a sum whose terms could saturate differently in another order, or
// an act's first quote taken out with no earlier one put back. A full pass is then due.
//
//   c.retirer(ancien); c.ajouter(nouveau); if (auto s = c.stats()) ... else full pass
#pragma once

#include "services/analyse.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// A sum of cents as calculerStats' saturating additions give it, whatever the order of its terms
// when they cannot overflow midway.
class SommeCourante {
public:
    void ajouter(qint64 v) {
        valeur_ += v;
        absolue_ += v < 0 ? -static_cast<__int128>(v) : static_cast<__int128>(v);
    }
    void retirer(qint64 v) {
        valeur_ -= v;
        absolue_ -= v < 0 ? -static_cast<__int128>(v) : static_cast<__int128>(v);
    }
    // Terms all positive saturate at the top in any order; mixed ones only when no partial sum can
    // overflow.
    std::optional<qint64> total() const;

private:
    __int128 valeur_ = 0;
    __int128 absolue_ = 0;
};

class StatsCourantes {
public:
    void ajouter(const Devis& d);
    // `d` as it was when added.
    void retirer(const Devis& d);
    // Once a change's quotes are all out and in: false when an act's first quote is no longer known
    // (a full pass is due).
    bool valider();
    std::optional<StatsTableau> stats() const;
    qint64 nombre() const { return nbDevis_; }

private:
    using Rang = std::pair<qint64, int>;  // quote id, place of the label in its list
    struct Acte {
        qint64 nb = 0;
        Rang premier;
        // Its first quote was taken out: the next one is known only if one put back comes first.
        std::optional<Rang> perdu;
        std::optional<Rang> candidat;
    };
    struct Mois {
        qint64 nb = 0;
        SommeCourante propose, accepte;
        QDateTime debut;  // made once: a local time costs a time-zone lookup
    };
    struct Hachage {
        using is_transparent = void;
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    struct Egal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    template <typename F>
    static void pourChaqueActeUnique(const Devis& d, F&& f);

    qint64 nbDevis_ = 0;
    qint64 nbEnAttente_ = 0, nbAcceptes_ = 0, nbPartiels_ = 0, nbRefuses_ = 0;
    std::array<qint64, 4> proposes_{}, acceptes_{}, refuses_{};
    SommeCourante totalPropose_, totalAccepte_;
    std::map<qint64, qint64> delais_;  // delay in days -> quotes with it
    qint64 nbDelais_ = 0;
    std::map<std::pair<int, int>, Mois> mois_;  // (year, month)
    std::unordered_map<QString, Acte, Hachage, Egal> actes_;
};
