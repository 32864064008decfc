#include "services/analyse.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "services/calcul.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <unordered_map>

int trancheMontant(qint64 montantDevis) {
    if (montantDevis < 100000) return 0;
    if (montantDevis < 250000) return 1;
    if (montantDevis < 500000) return 2;
    return 3;
}

std::optional<double> mediane(const std::vector<qint64>& valeurs) {
    if (valeurs.empty()) return std::nullopt;
    // The middle values only, in linear time: a full sort would grow faster than the practice.
    std::vector<qint64> v = valeurs;
    const size_t milieu = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(milieu), v.end());
    if (v.size() % 2 == 1) return double(v[milieu]);
    // The lower middle is the largest of the values before the upper one.
    const qint64 bas = *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(milieu));
    // In reals, so the sum of two large values cannot overflow.
    return (double(bas) + double(v[milieu])) / 2.0;
}

namespace {
struct HachageVue {
    size_t operator()(QStringView v) const noexcept { return qHash(v); }
};

// The statistics of a run of quotes as they add up; a run joins the one before it. Sums of
// amounts that are all positive come out the same however the runs were cut; a run that met a
// negative amount says so, and is then worked out in one walk instead.
class Cumul {
public:
    void ajouter(const Devis& d) {
        ++s_.nbDevis;
        const int tranche = trancheMontant(d.montantDevis);
        positif_ = positif_ && d.montantDevis >= 0;
        calcul::ajouter(s_.totalPropose, d.montantDevis);
        ++s_.proposesParTranche[tranche];

        const StatutDevis statut = d.statut();
        const bool accepte = statut == StatutDevis::accepte || statut == StatutDevis::partiel;
        switch (statut) {
        case StatutDevis::accepte:
        case StatutDevis::partiel:
            ++s_.acceptesParTranche[tranche];
            ++(statut == StatutDevis::accepte ? s_.nbAcceptes : s_.nbPartiels);
            positif_ = positif_ && *d.montantAccepte >= 0;
            calcul::ajouter(s_.totalAccepte, *d.montantAccepte);
            break;
        case StatutDevis::refuse:
            ++s_.refusesParTranche[tranche];
            ++s_.nbRefuses;
            break;
        case StatutDevis::enAttente:
            ++s_.nbEnAttente;
            break;
        }

        if (const auto delai = d.delaiJours()) delais_.push_back(*delai);

        if (d.dateRdv && d.dateRdv->isValid()) {
            const QDate jour = d.dateRdv->date();
            StatMois& m = mois(jour.year(), jour.month());
            calcul::ajouter(m.propose, d.montantDevis);
            if (accepte) calcul::ajouter(m.accepte, *d.montantAccepte);
        }

        // Read in place: this runs over every quote of the period at each change of period.
        pourChaqueActe(d.actes, [this](QStringView libelle) { compterActe(libelle, 1); });
    }

    // `autre`'s quotes come after this run's.
    void joindre(const Cumul& autre) {
        positif_ = positif_ && autre.positif_;
        const StatsTableau& o = autre.s_;
        s_.nbDevis += o.nbDevis;
        calcul::ajouter(s_.totalPropose, o.totalPropose);
        calcul::ajouter(s_.totalAccepte, o.totalAccepte);
        s_.nbEnAttente += o.nbEnAttente;
        s_.nbAcceptes += o.nbAcceptes;
        s_.nbPartiels += o.nbPartiels;
        s_.nbRefuses += o.nbRefuses;
        for (size_t t = 0; t < o.proposesParTranche.size(); ++t) {
            s_.proposesParTranche[t] += o.proposesParTranche[t];
            s_.acceptesParTranche[t] += o.acceptesParTranche[t];
            s_.refusesParTranche[t] += o.refusesParTranche[t];
        }
        delais_.insert(delais_.end(), autre.delais_.begin(), autre.delais_.end());
        // Both in date order: one walk through each, instead of a search for every month of
        // every run joined.
        auto ici = mois_.begin();
        for (const auto& [cle, m] : autre.mois_) {
            while (ici != mois_.end() && ici->first < cle) ++ici;
            if (ici == mois_.end() || cle < ici->first) ici = mois_.emplace_hint(ici, cle, m);
            else {
                calcul::ajouter(ici->second.propose, m.propose);
                calcul::ajouter(ici->second.accepte, m.accepte);
            }
        }
        // In the other run's first-met order: after this run's labels, as in one walk.
        for (const StatActe& a : o.parActe) compterActe(a.acte, a.nb);
    }

    bool positif() const { return positif_; }

    // Kept beside a block: the label index is only needed while quotes are added.
    void garder() {
        indexActe_ = {};
        delais_.shrink_to_fit();
        s_.parActe.shrink_to_fit();
    }

    StatsTableau finir() && {
        StatsTableau s = std::move(s_);
        s.parMois.reserve(mois_.size());
        for (auto& [cle, ligne] : mois_) s.parMois.push_back(std::move(ligne));
        std::stable_sort(s.parActe.begin(), s.parActe.end(),
                         [](const StatActe& a, const StatActe& b) { return a.nb > b.nb; });
        s.delaiMedian = mediane(delais_);

        const qint64 repondus = s.nbAcceptes + s.nbPartiels + s.nbRefuses;
        if (repondus > 0) s.tauxAcceptation = double(s.nbAcceptes + s.nbPartiels) / double(repondus);
        if (s.totalPropose != 0) s.tauxMontant = double(s.totalAccepte) / double(s.totalPropose);
        return s;
    }

private:
    StatMois& mois(int annee, int numero) {
        auto [it, nouveau] = mois_.try_emplace({annee, numero});
        if (nouveau) it->second.mois = QDateTime(QDate(annee, numero, 1), QTime(0, 0));
        return it->second;
    }

    // `libelle` must outlive the adding: a view into a quote's text or into a kept run's label.
    void compterActe(QStringView libelle, qint64 nb) {
        const auto [it, nouveau] = indexActe_.try_emplace(libelle, s_.parActe.size());
        if (nouveau) s_.parActe.push_back({libelle.toString(), 0});
        s_.parActe[it->second].nb += nb;
    }

    StatsTableau s_;  // counts and sums; the labels in first-met order
    std::vector<qint64> delais_;
    std::map<std::pair<int, int>, StatMois> mois_;  // (year, month), kept in date order
    std::unordered_map<QStringView, size_t, HachageVue> indexActe_;
    bool positif_ = true;  // no negative amount added
};

// `parcourir(f)` calls f(devis) for each quote, in order.
template <typename Parcours>
StatsTableau statistiques(Parcours&& parcourir) {
    Cumul c;
    parcourir([&](const Devis& d) { c.ajouter(d); });
    return std::move(c).finir();
}

// What a block of quote lines adds to the statistics, worked out once per block.
Cumul cumulDuBloc(const QList<LigneDevis>& lignes) {
    Cumul c;
    for (const LigneDevis& l : lignes) c.ajouter(l.devis);
    c.garder();
    return c;
}

}  // namespace

StatsTableau calculerStats(const QList<Devis>& devis) {
    return statistiques([&](auto&& f) {
        for (const Devis& d : devis) f(d);
    });
}

StatsTableau calculerStats(const QList<const Devis*>& devis) {
    return statistiques([&](auto&& f) { calcul::pourChaqueDevis(devis, f); });
}

StatsTableau calculerStats(const ListePartagee<LigneDevis>& lignes, const std::vector<qsizetype>& ordre) {
    // A block whose lines are all kept adds what it keeps beside it, so that after a save only the
    // rebuilt blocks are read; the lines of other blocks are added one by one.
    const bool croissant = std::adjacent_find(ordre.begin(), ordre.end(), std::greater_equal<>()) == ordre.end();
    if (croissant && (ordre.empty() || ordre.front() >= 0)) {
        Cumul c;
        auto i = ordre.begin();
        qsizetype debut = 0;
        for (const auto& bloc : lignes.blocs()) {
            const qsizetype fin = debut + bloc->elements.size();
            const auto premier = std::lower_bound(i, ordre.end(), debut);
            const auto apres = std::lower_bound(premier, ordre.end(), fin);
            if (apres - premier == fin - debut) {
                c.joindre(bloc->derive<Cumul>(cumulDuBloc));
            } else {
                for (auto j = premier; j != apres; ++j) c.ajouter(bloc->elements[*j - debut].devis);
            }
            i = apres;
            debut = fin;
        }
        if (c.positif() && i == ordre.end()) return std::move(c).finir();
    }
    return statistiques([&](auto&& f) {
        for (const qsizetype i : ordre) f(lignes.at(i).devis);
    });
}
