// Figures kept as running totals over the deliveries of the all-quotes live query. A delivery made
// from the previous one shares every block the write did not touch: the blocks of the previous
// list that the new one no longer holds are the rows that went out (or were made again), its blocks
// that the previous one did not hold are the rows that came in. A follower takes the first out and
// the second in, so that a save costs the blocks it touched, not the practice; the first delivery,
// a full re-read (nothing shared) or a change of what the figures depend on runs a full pass.
//
// Each quote's acts are read once into label numbers kept with its block (a block never changes);
// the numbers come from one table of the process that only grows, so that they mean the same to
// every follower and every block.
//
// The delivered lists are in quote id order (the live query reads in row id order and its patches
// keep it): the first-met order of the act rows is the order of (quote id, place in its text). A
// list that breaks it is followed by no running figure (suivre answers false), and the caller
// makes its figures by the ordinary full pass.
//
// A follower may be called from any thread, one call at a time (its owner's calls hold `verrou_`).
#pragma once

#include "donnees/enregistrements.h"
#include "services/changements_liste.h"
#include "services/rentabilite.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace suivi {

// The label numbers of each line of a block, in the order of its acts text (repeats kept).
struct ActesDuBloc {
    std::vector<quint32> numeros;
    std::vector<quint32> debuts;  // line i's numbers are [debuts[i], debuts[i + 1])
    std::span<const quint32> de(qsizetype ligne) const {
        if (debuts.empty()) return {};
        return std::span<const quint32>(numeros).subspan(debuts[size_t(ligne)], debuts[size_t(ligne) + 1] - debuts[size_t(ligne)]);
    }
};
const ActesDuBloc& actesDuBloc(const ListePartagee<LigneDevis>::Bloc& bloc);
// The label of a number.
QString libelleActe(quint32 numero);

// A follower of the deliveries: `compter` is called with +1 for each line that comes in and -1 for
// each line that goes out (the same line as it came in), `vider` before a full pass.
class SuiviDevis {
public:
    // Without acts, `compter` is given none (a follower that does not read them).
    explicit SuiviDevis(bool avecActes = true) : avecActes_(avecActes) {}
    virtual ~SuiviDevis() = default;
    // Brings the figures to `lignes`; false when they cannot follow it (see above).
    bool suivre(const ListePartagee<LigneDevis>& lignes);
    // The next delivery runs a full pass (what the figures depend on changed).
    void oublier() { avant_.reset(); }
    // Full passes run so far (tests).
    int passesCompletes() const { return passes_; }
    // The list followed before the last one, kept for the caller to let go where the walk through
    // its blocks that ending it costs holds up nothing (once its result is on its way).
    std::optional<ListePartagee<LigneDevis>> lacherPrecedente() {
        const std::lock_guard verrou(verrou_);
        return std::exchange(precedente_, std::nullopt);
    }

protected:
    std::mutex verrou_;
    virtual void vider() = 0;
    virtual void compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) = 0;
    // Every line of the list followed, with its act numbers.
    template <typename F>
    void pourChaqueLigne(F&& f) const {
        if (!avant_) return;
        for (const auto& bloc : avant_->blocs()) {
            const ActesDuBloc& actes = actesDuBloc(*bloc);
            for (qsizetype i = 0; i < bloc->elements.size(); ++i) f(bloc->elements[i], actes.de(i));
        }
    }

private:
    bool toutCompter(const ListePartagee<LigneDevis>& lignes);
    std::optional<ListePartagee<LigneDevis>> avant_, precedente_;
    bool avecActes_;
    int passes_ = 0;
};

// `valeur` counted `signe` times into a running sum, wrapping around rather than saturating: a
// follower checks with Budget that no sum can come near the limits (where the full pass's
// saturating sums would depend on their order) before it answers its sums.
inline void compter(qint64& total, qint64 valeur, int signe) {
    qint64 fois = 0;
    __builtin_mul_overflow(valeur, qint64(signe), &fois);
    __builtin_add_overflow(total, fois, &total);
}
// The sums of a row of a quote counted `signe` times.
void compterDevis(LigneRenta& ligne, const Devis& d, int signe);

// An upper bound (over the amounts, costs, minutes and margins of the lines counted) of every absolute partial sum of the figures: while it stays within qint64, the
// plain running sums are exactly the saturating ones of the full pass.
class Budget {
public:
    // A line counted in `fois` sums.
    void compter(const Devis& d, qint64 fois, int signe);
    bool sur() const { return total_ <= std::numeric_limits<qint64>::max(); }
    void vider() { total_ = 0; }

private:
    __int128 total_ = 0;
};

// The act rows of the lines counted: each act receives its whole quote (a label listed twice counts
// twice), rows in first-met order.
class ActesCourants {
public:
    void compter(const Devis& d, std::span<const quint32> actes, int signe);
    void vider() { rangs_.clear(); }
    // The rows in first-met order; `lignesComptees(f)` calls f(devis, actes) for every line counted,
    // when the first line of a row went out and the next one must be found.
    template <typename LignesComptees>
    std::vector<LigneRenta> rangs(LignesComptees&& lignesComptees) {
        if (std::any_of(rangs_.begin(), rangs_.end(), [](const Rang& r) { return r.ligne.nbDevis > 0 && r.perimee; })) {
            for (Rang& r : rangs_) r.trouvee.reset();
            lignesComptees([this](const Devis& d, std::span<const quint32> actes) { chercherPremieres(d, actes); });
            for (Rang& r : rangs_)
                if (r.perimee && r.trouvee) {
                    r.premiere = *r.trouvee;
                    r.perimee = false;
                }
        }
        return enOrdre();
    }

private:
    using Place = std::pair<qint64, qsizetype>;  // quote id, place of the label in its acts
    struct Rang {
        LigneRenta ligne;
        Place premiere{};
        // The first line went out: every line left comes after `borne`, but which is first is unknown.
        bool perimee = false;
        Place borne{};
        std::optional<Place> trouvee;
    };
    void chercherPremieres(const Devis& d, std::span<const quint32> actes);
    std::vector<LigneRenta> enOrdre() const;
    std::vector<Rang> rangs_;  // by label number
};

}  // namespace suivi
