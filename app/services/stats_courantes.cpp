/*
 * Books each quote into counters, sums and maps, and books the same figures out when it leaves, so
 * the adding and removing paths have to branch alike on status, amount bracket, delay, month and
 * label. For a change, retirer runs on the old quotes, ajouter on the new ones, then valider
 * settles the labels whose first quote left, and stats assembles the result. As long as one label
 * stays unsettled or one sum is ambiguous, stats answers nothing.
 */
#include "services/stats_courantes.h"

#include <algorithm>
#include <limits>

std::optional<qint64> SommeCourante::total() const {
    constexpr qint64 haut = std::numeric_limits<qint64>::max();
    // The two sums are equal only when no term is negative; clamping at the end then gives what
    // clamping at each step would.
    if (valeur_ == absolue_) return valeur_ > haut ? haut : qint64(valeur_);
    // No partial sum can exceed the sum of the absolute values, so no order of the terms reaches
    // the limit. Beyond it order matters: with haut, 1 and -1, clamping gives haut - 1 if 1 is
    // added before -1, but haut if -1 comes first.
    if (absolue_ <= haut) return qint64(valeur_);
    return std::nullopt;
}

// f(label, place, occurrences) once per distinct label of the quote, at its first place.
template <typename F>
void StatsCourantes::pourChaqueActeUnique(const Devis& d, F&& f) {
    // A quote listing A, B, A yields f(A, 0, 2) then f(B, 1, 1). The linear search suits short
    // lists, and places runs parallel to vus.
    std::vector<std::pair<QStringView, qint64>> vus;
    std::vector<int> places;
    int place = 0;
    pourChaqueActe(d.actes, [&](QStringView libelle) {
        const auto it = std::find_if(vus.begin(), vus.end(), [&](const auto& v) { return v.first == libelle; });
        if (it == vus.end()) {
            vus.emplace_back(libelle, 1);
            places.push_back(place);
        } else {
            ++it->second;
        }
        ++place;
    });
    for (size_t i = 0; i < vus.size(); ++i) f(vus[i].first, places[i], vus[i].second);
}

void StatsCourantes::ajouter(const Devis& d) {
    ++nbDevis_;
    const int tranche = trancheMontant(d.montantDevis);
    totalPropose_.ajouter(d.montantDevis);
    ++proposes_[size_t(tranche)];
    const StatutDevis statut = d.statut();
    const bool accepte = statut == StatutDevis::accepte || statut == StatutDevis::partiel;
    switch (statut) {
    case StatutDevis::accepte:
    case StatutDevis::partiel:
        ++acceptes_[size_t(tranche)];
        ++(statut == StatutDevis::accepte ? nbAcceptes_ : nbPartiels_);
        // Relies on an accepted or partial status implying that montantAccepte is set; the month's
        // sum below does too.
        totalAccepte_.ajouter(*d.montantAccepte);
        break;
    case StatutDevis::refuse:
        ++refuses_[size_t(tranche)];
        ++nbRefuses_;
        break;
    case StatutDevis::enAttente: ++nbEnAttente_; break;
    }
    if (const auto delai = d.delaiJours()) {
        ++delais_[*delai];
        ++nbDelais_;
    }
    if (d.dateRdv && d.dateRdv->isValid()) {
        const QDate jour = d.dateRdv->date();
        Mois& m = mois_[{jour.year(), jour.month()}];
        // The start of the month is computed only by the quote that opens the entry; later ones
        // just raise the count.
        if (m.nb++ == 0) m.debut = QDateTime(QDate(jour.year(), jour.month(), 1), QTime(0, 0));
        m.propose.ajouter(d.montantDevis);
        if (accepte) m.accepte.ajouter(*d.montantAccepte);
    }
    pourChaqueActeUnique(d, [&](QStringView libelle, int place, qint64 nb) {
        const Rang rang{d.id, place};
        auto it = actes_.find(libelle);
        // No counted quote holds this label, so this one's rank is the first by definition, and
        // nothing is marked lost.
        if (it == actes_.end()) {
            actes_.emplace(libelle.toString(), Acte{nb, rang, std::nullopt, std::nullopt});
            return;
        }
        Acte& a = it->second;
        a.nb += nb;
        // While the first quote is lost, premier is stale and must not take part in the minimum;
        // the lowest rank put back is gathered apart until valider decides.
        if (a.perdu) a.candidat = a.candidat ? std::min(*a.candidat, rang) : rang;
        else a.premier = std::min(a.premier, rang);
    });
}

// Has to see the same status, amounts, date and labels as ajouter did, or the totals drift without
// any sign of it.
void StatsCourantes::retirer(const Devis& d) {
    --nbDevis_;
    const int tranche = trancheMontant(d.montantDevis);
    totalPropose_.retirer(d.montantDevis);
    --proposes_[size_t(tranche)];
    const StatutDevis statut = d.statut();
    const bool accepte = statut == StatutDevis::accepte || statut == StatutDevis::partiel;
    switch (statut) {
    case StatutDevis::accepte:
    case StatutDevis::partiel:
        --acceptes_[size_t(tranche)];
        --(statut == StatutDevis::accepte ? nbAcceptes_ : nbPartiels_);
        totalAccepte_.retirer(*d.montantAccepte);
        break;
    case StatutDevis::refuse:
        --refuses_[size_t(tranche)];
        --nbRefuses_;
        break;
    case StatutDevis::enAttente: --nbEnAttente_; break;
    }
    if (const auto delai = d.delaiJours()) {
        const auto it = delais_.find(*delai);
        if (it != delais_.end()) {
            --nbDelais_;
            // Emptied delays are dropped, so the median's walk meets only delays that some quote
            // still has.
            if (--it->second == 0) delais_.erase(it);
        }
    }
    if (d.dateRdv && d.dateRdv->isValid()) {
        const QDate jour = d.dateRdv->date();
        const auto it = mois_.find({jour.year(), jour.month()});
        if (it != mois_.end()) {
            it->second.propose.retirer(d.montantDevis);
            if (accepte) it->second.accepte.retirer(*d.montantAccepte);
            // An emptied month must go, or stats would list it with zero sums.
            if (--it->second.nb == 0) mois_.erase(it);
        }
    }
    pourChaqueActeUnique(d, [&](QStringView libelle, int, qint64 nb) {
        const auto it = actes_.find(libelle);
        if (it == actes_.end()) return;
        Acte& a = it->second;
        // Once the last occurrence is gone the whole entry goes, along with any lost mark: a later
        // quote with this label starts afresh.
        if ((a.nb -= nb) <= 0) {
            actes_.erase(it);
            return;
        }
        // Comparing the id is enough, as a quote has one rank per label. A mark already set is
        // kept: with removals done before additions, every quote still counted comes after that
        // first loss, so it remains the bound to compare with.
        if (!a.perdu && a.premier.first == d.id) {
            a.perdu = a.premier;
            a.candidat.reset();
        }
    });
}

bool StatsCourantes::valider() {
    bool connu = true;
    for (auto& [libelle, a] : actes_) {
        if (!a.perdu) continue;
        // Every quote left with the label came after the one taken out: a quote put back no later
        // than it is the first one now.
        if (a.candidat && a.candidat->first <= a.perdu->first) {
            // If quote 7 held the label first at place 2 and comes back with it at place 0, the
            // candidate (7, 0) passes and becomes the first rank.
            a.premier = *a.candidat;
            a.perdu.reset();
            a.candidat.reset();
        } else {
            // If quote 7 loses the label and quote 9 gains it, an untouched quote 8 may hold it
            // too, which the totals can't tell. The loop still goes on, to settle the other
            // labels.
            connu = false;
        }
    }
    return connu;
}

std::optional<StatsTableau> StatsCourantes::stats() const {
    StatsTableau s;
    const auto propose = totalPropose_.total();
    const auto accepte = totalAccepte_.total();
    if (!propose || !accepte) return std::nullopt;
    s.nbDevis = nbDevis_;
    s.totalPropose = *propose;
    s.totalAccepte = *accepte;
    s.nbEnAttente = nbEnAttente_;
    s.nbAcceptes = nbAcceptes_;
    s.nbPartiels = nbPartiels_;
    s.nbRefuses = nbRefuses_;
    s.proposesParTranche = proposes_;
    s.acceptesParTranche = acceptes_;
    s.refusesParTranche = refuses_;
    s.parMois.reserve(mois_.size());
    for (const auto& [cle, m] : mois_) {
        const auto p = m.propose.total();
        const auto a = m.accepte.total();
        if (!p || !a) return std::nullopt;
        s.parMois.push_back({m.debut, *p, *a});
    }
    std::vector<std::pair<const QString*, const Acte*>> actes;
    actes.reserve(actes_.size());
    for (const auto& [libelle, a] : actes_) {
        // A lost mark blocks the answer even if a suitable candidate is waiting, hence the need to
        // call valider first.
        if (a.perdu) return std::nullopt;
        actes.emplace_back(&libelle, &a);
    }
    // Most frequent first, ties by first rank. With distinct quote ids no two labels share a rank,
    // so the order is complete and an unstable sort is enough.
    std::sort(actes.begin(), actes.end(), [](const auto& x, const auto& y) {
        if (x.second->nb != y.second->nb) return x.second->nb > y.second->nb;
        return x.second->premier < y.second->premier;
    });
    s.parActe.reserve(actes.size());
    for (const auto& [libelle, a] : actes) s.parActe.push_back({*libelle, a->nb});
    if (nbDelais_ > 0) {
        // The middle one (and the one below it for an even count), walking the distinct delays.
        const qint64 milieu = nbDelais_ / 2;
        std::optional<qint64> bas, haut;
        qint64 vus = 0;
        // For delays 2, 2, 5, 9, milieu is 2: bas is set at 2 (vus = 2 > 1), haut at 5 (vus = 3 >
        // 2), giving 3.5. bas is always set by the time haut is, since its threshold is one lower.
        for (const auto& [delai, nb] : delais_) {
            vus += nb;
            if (!bas && vus > milieu - 1) bas = delai;
            if (vus > milieu) {
                haut = delai;
                break;
            }
        }
        s.delaiMedian = nbDelais_ % 2 == 1 ? double(*haut) : (double(*bas) + double(*haut)) / 2.0;
    }
    // Pending quotes stay out of the rate: 3 accepted, 1 partial and 1 refused give 0.8, however
    // many still wait. With no answer yet, the rate keeps its initial value.
    const qint64 repondus = s.nbAcceptes + s.nbPartiels + s.nbRefuses;
    if (repondus > 0) s.tauxAcceptation = double(s.nbAcceptes + s.nbPartiels) / double(repondus);
    if (s.totalPropose != 0) s.tauxMontant = double(s.totalAccepte) / double(s.totalPropose);
    return s;
}
