/*
 * Turns a list of quotes, a reference date and a revenue objective into steering figures: yearly
 * revenue, conversion rates, horizon, projection and margin, then into simulations of what
 * reaching the objective would take. A first stage fills a Parcours by one of three routes: quote
 * by quote, from figures kept with each block, or from running totals in PilotageCourant that
 * follow the blocks coming and going. The two faster routes return none when they cannot promise
 * the quote-by-quote result, and the caller then takes a slower one. statsDuParcours does the rest
 * for the three routes, so they cannot differ past that point. The two simulation functions start
 * from the finished StatsPilotage, and the combo methods split the required growth between rate,
 * hourly margin and time.
 */
#include "services/pilotage.h"

#include "modeles/outils.h"
#include "services/analyse.h"
#include "services/calcul.h"
#include "services/changements_liste.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

constexpr qint64 kMsParJour = 24LL * 60 * 60 * 1000;

// Accepted and declined counts of one scope.
struct Reponses {
    qint64 acceptes = 0;
    qint64 refuses = 0;

    // Pending quotes do not enter the rate. With no answer at all there is no rate, which stays
    // distinct from a rate of 0: 3 accepted and 1 declined give 0.75.
    std::optional<double> taux() const {
        if (acceptes + refuses == 0) return std::nullopt;
        return double(acceptes) / double(acceptes + refuses);
    }
};

// Revenue, margin and minutes of the accepted quotes of one year.
struct AnneeAcceptee {
    qint64 ca = 0;
    qint64 marge = 0;
    qint64 minutes = 0;

    // The accepted amount is dereferenced without a test, so this may be called only for a quote
    // that has one; the callers do so from the accepted and partial branches.
    void ajouter(const Devis& d) {
        calcul::ajouter(ca, *d.montantAccepte);
        calcul::ajouter(marge, calcul::moins(*d.montantAccepte, d.coutElements));
        calcul::ajouter(minutes, d.tempsEstimeMin);
    }
};

// A denominator of zero or below gives none rather than an infinite or sign-flipped ratio.
std::optional<double> rapport(qint64 numerateur, qint64 denominateur) {
    if (denominateur < 1) return std::nullopt;
    return double(numerateur) / double(denominateur);
}

// Converts cents and minutes before dividing: 30000 cents over 120 minutes give 150 per hour. Zero
// minutes are not tested here, so the caller must rule them out first.
std::optional<double> margeParHeure(qint64 marge, qint64 minutes) {
    return (double(marge) / 100.0) / (double(minutes) / 60.0);
}

// The negated test also catches NaN. 5400 minutes over 4.5 elapsed months are 90 hours, hence 20
// per month.
double heuresParMoisEcoule(const StatsPilotage& s) {
    if (!(s.moisEcoules > 0)) return 0;
    return double(s.minutesAnnee) / 60.0 / s.moisEcoules;
}

// Gives none when nothing is left to earn or when the act has no positive mean, which includes a
// missing act since caMoyen then returns 0.
std::optional<qint64> nbActesPour(qint64 resteAFaire, const std::optional<LigneRenta>& acte) {
    const double moyen = caMoyen(acte);
    if (!(moyen > 0) || resteAFaire <= 0) return std::nullopt;
    return calcul::plafond(double(resteAFaire) / moyen);
}

// What steering adds up over the quotes for the year Y of the reference and an instant `maintenant`.
struct Parcours {
    Reponses tous, reponsesY, reponsesY1;
    AnneeAcceptee anneeY, anneeY1;
    qint64 caPotentiel = 0;
    qint64 margeEnAttente = 0;
    qint64 nbHorsHorizon = 0;
    std::vector<std::pair<int, qint64>> caParAnnee;  // in the order the years are first met
    std::optional<DateHeure> dernierEnAttente;       // the latest pending appointment up to the reference
    std::optional<double> delaiMedian;
};

// One pass over every quote.
Parcours parcourir(const ListePartagee<LigneDevis>& lignes, int y, const DateHeure& maintenant) {
    Parcours p;
    // These names alias the fields of p by position, not by name: reordering the fields of
    // Parcours without this list would silently swap figures of the same type.
    auto& [tous, reponsesY, reponsesY1, anneeY, anneeY1, caPotentiel, margeEnAttente, nbHorsHorizon, caParAnnee, dernierEnAttente, delaiMedian] = p;
    // Holds positions in caParAnnee rather than pointers, because the vector may move its elements
    // as it grows.
    QHash<int, size_t> indexAnnee;
    std::vector<qint64> delais;

    for (const LigneDevis& l : lignes) {
        const Devis& d = l.devis;
        const bool date = d.dateRdv && d.dateRdv->isValid();
        // The 0 stands for no valid date and is never used as a year, since the branches below
        // test the date first.
        const int annee = date ? d.dateRdv->date().year() : 0;
        switch (d.statut()) {
        case StatutDevis::accepte:
        case StatutDevis::partiel:
            if (date) {
                auto it = indexAnnee.constFind(annee);
                if (it == indexAnnee.constEnd()) {
                    it = indexAnnee.insert(annee, caParAnnee.size());
                    caParAnnee.emplace_back(annee, 0);
                }
                calcul::ajouter(caParAnnee[*it].second, *d.montantAccepte);
                if (annee == y) {
                    anneeY.ajouter(d);
                    ++reponsesY.acceptes;
                } else if (annee == y - 1) {
                    anneeY1.ajouter(d);
                    ++reponsesY1.acceptes;
                }
            }
            // Undated quotes count in the overall rate even though they give no revenue to a year.
            ++tous.acceptes;
            break;
        case StatutDevis::refuse:
            ++tous.refuses;
            if (date && annee == y) ++reponsesY.refuses;
            else if (date && annee == y - 1) ++reponsesY1.refuses;
            break;
        case StatutDevis::enAttente:
            calcul::ajouter(caPotentiel, d.montantDevis);
            calcul::ajouter(margeEnAttente, calcul::moins(d.montantDevis, d.coutElements));
            // An appointment exactly at the reference instant is on the past side. Undated pending
            // quotes are counted with the future ones, as nothing places them before the horizon.
            if (!date || *d.dateRdv > maintenant) ++nbHorsHorizon;
            else if (!dernierEnAttente || *d.dateRdv > *dernierEnAttente) dernierEnAttente = d.dateRdv;
            break;
        }
        // The delay is collected whatever the status, so declined and pending quotes weigh on the
        // median too if they have one.
        if (const auto delai = d.delaiJours()) delais.push_back(*delai);
    }
    delaiMedian = mediane(delais);
    return p;
}

// What a block's quotes give whatever the reference, made once and kept with the block (which
// never changes): a save reads again only the blocks it touched, and each other block gives its
// sums by year, its pending appointments and its delays, sorted, without its quotes being read.
struct PilotageDuBloc {
    // Each year met is kept, not just the reference year and the one before, because the block's
    // figures must serve whatever reference is asked for later.
    struct Annee {
        int annee = 0;
        AnneeAcceptee acceptee;
        Reponses reponses;
    };
    std::vector<Annee> annees;
    std::vector<std::pair<int, qint64>> caParAnnee;  // first-met order
    Reponses tous;
    qint64 caPotentiel = 0;
    qint64 margeEnAttente = 0;
    qint64 enAttenteSansDate = 0;
    std::vector<DateHeure> datesEnAttente;  // sorted
    std::vector<qint64> delais;             // sorted
    // Sum of the absolute amounts, costs and minutes: within qint64, no sum of the practice saturates,
    // and the blocks' sums added together are the sums quote by quote.
    __int128 absolus = 0;
};

// Follows the same branches as parcourir, minus the comparisons with the reference. A change to
// how a status is counted must be made in both, or the figures would depend on the route taken.
PilotageDuBloc pilotageDuBloc(const QList<LigneDevis>& elements) {
    PilotageDuBloc b;
    // Widens before negating, since the opposite of the smallest qint64 does not fit in a qint64.
    const auto abs = [](qint64 v) { return v < 0 ? -__int128(v) : __int128(v); };
    for (const LigneDevis& l : elements) {
        const Devis& d = l.devis;
        // A margin is an amount minus a cost, so its size is at most the two absolute values added
        // here. That is why this one total bounds the revenue, margin and minutes sums, partial
        // sums included, whatever their order.
        b.absolus += abs(d.montantDevis) + abs(d.coutElements) + abs(d.tempsEstimeMin) + abs(d.montantAccepte.value_or(0));
        const bool date = d.dateRdv && d.dateRdv->isValid();
        const int annee = date ? d.dateRdv->date().year() : 0;
        // The returned reference points into b.annees and lasts until the next year is appended,
        // so it must be used at once and not kept across another call.
        auto deLAnnee = [&]() -> PilotageDuBloc::Annee& {
            for (auto& a : b.annees)
                if (a.annee == annee) return a;
            b.annees.push_back({annee, {}, {}});
            return b.annees.back();
        };
        switch (d.statut()) {
        case StatutDevis::accepte:
        case StatutDevis::partiel:
            if (date) {
                auto it = std::find_if(b.caParAnnee.begin(), b.caParAnnee.end(), [&](const auto& c) { return c.first == annee; });
                if (it == b.caParAnnee.end()) it = b.caParAnnee.insert(b.caParAnnee.end(), {annee, 0});
                calcul::ajouter(it->second, *d.montantAccepte);
                PilotageDuBloc::Annee& a = deLAnnee();
                a.acceptee.ajouter(d);
                ++a.reponses.acceptes;
            }
            ++b.tous.acceptes;
            break;
        case StatutDevis::refuse:
            ++b.tous.refuses;
            if (date) ++deLAnnee().reponses.refuses;
            break;
        case StatutDevis::enAttente:
            calcul::ajouter(b.caPotentiel, d.montantDevis);
            calcul::ajouter(b.margeEnAttente, calcul::moins(d.montantDevis, d.coutElements));
            // Dates are stored instead of compared, since the block does not know the reference
            // instant; the split between past and future is made by its readers.
            if (date) b.datesEnAttente.push_back(*d.dateRdv);
            else ++b.enAttenteSansDate;
            break;
        }
        if (const auto delai = d.delaiJours()) b.delais.push_back(*delai);
    }
    // Both sorts are required by the readers: parcourirParBlocs runs a binary search over the
    // dates, and kiemeDe uses the ends of the delays as bounds and searches between them.
    std::sort(b.datesEnAttente.begin(), b.datesEnAttente.end());
    std::sort(b.delais.begin(), b.delais.end());
    return b;
}

void ajouterAnnee(AnneeAcceptee& a, const AnneeAcceptee& b) {
    calcul::ajouter(a.ca, b.ca);
    calcul::ajouter(a.marge, b.marge);
    calcul::ajouter(a.minutes, b.minutes);
}

// The k-th smallest (from 0) of the values of sorted lists together, found by its value.
qint64 kiemeDe(const std::vector<const std::vector<qint64>*>& listes, qint64 k) {
    // Searches over the range of values instead of merging the lists. At least one value must
    // exist and k must be below their total number. For {1,4} and {2,9} with k = 2, the range 1 to
    // 9 tries 5 (3 values at or below), then 3 (2 values), then 4 (3 values) and ends on 4.
    qint64 bas = std::numeric_limits<qint64>::max(), haut = std::numeric_limits<qint64>::min();
    for (const auto* l : listes) {
        if (l->empty()) continue;
        bas = std::min(bas, l->front());
        haut = std::max(haut, l->back());
    }
    // The smallest value with more than k values at or below it.
    while (bas < haut) {
        // The 128-bit sum cannot overflow, and the shift rounds down even for negatives. Between
        // -3 and -2 it gives -3, so the range shrinks; a division rounding toward zero would give
        // -2 and could loop forever.
        const qint64 milieu = qint64((__int128(bas) + __int128(haut)) >> 1);
        qint64 n = 0;
        for (const auto* l : listes) n += qint64(std::upper_bound(l->begin(), l->end(), milieu) - l->begin());
        if (n > k) haut = milieu;
        else bas = milieu + 1;
    }
    return bas;
}

// The same sums from the blocks; none where a sum could saturate (the pass quote by quote then
// gives the figures, its saturation in its own order).
std::optional<Parcours> parcourirParBlocs(const ListePartagee<LigneDevis>& lignes, int y, const DateHeure& maintenant) {
    Parcours p;
    __int128 absolus = 0;
    std::vector<const std::vector<qint64>*> delais;
    qint64 nbDelais = 0;
    for (const auto& bloc : lignes.blocs()) {
        // The figures come from the block's own store after the first request, so an unchanged
        // block costs no reading of its quotes.
        const PilotageDuBloc& b = bloc->derive<PilotageDuBloc>(pilotageDuBloc);
        absolus += b.absolus;
        for (const auto& [annee, ca] : b.caParAnnee) {
            // The init capture is there because a structured binding cannot be captured directly
            // before C++20.
            auto it = std::find_if(p.caParAnnee.begin(), p.caParAnnee.end(), [annee = annee](const auto& c) { return c.first == annee; });
            // New years go to the end, keeping first-met order across blocks as well as inside
            // them. statsDuParcours settles equal best years by that order.
            if (it == p.caParAnnee.end()) it = p.caParAnnee.insert(p.caParAnnee.end(), {annee, 0});
            calcul::ajouter(it->second, ca);
        }
        for (const PilotageDuBloc::Annee& a : b.annees) {
            if (a.annee != y && a.annee != y - 1) continue;
            ajouterAnnee(a.annee == y ? p.anneeY : p.anneeY1, a.acceptee);
            Reponses& r = a.annee == y ? p.reponsesY : p.reponsesY1;
            r.acceptes += a.reponses.acceptes;
            r.refuses += a.reponses.refuses;
        }
        p.tous.acceptes += b.tous.acceptes;
        p.tous.refuses += b.tous.refuses;
        calcul::ajouter(p.caPotentiel, b.caPotentiel);
        calcul::ajouter(p.margeEnAttente, b.margeEnAttente);
        // upper_bound leaves dates equal to the reference on the past side, matching the strict
        // comparison in parcourir; the element just before it is the block's latest past
        // appointment.
        const auto apres = std::upper_bound(b.datesEnAttente.begin(), b.datesEnAttente.end(), maintenant);
        p.nbHorsHorizon += b.enAttenteSansDate + qint64(b.datesEnAttente.end() - apres);
        if (apres != b.datesEnAttente.begin() && (!p.dernierEnAttente || *(apres - 1) > *p.dernierEnAttente))
            p.dernierEnAttente = *(apres - 1);
        delais.push_back(&b.delais);
        nbDelais += qint64(b.delais.size());
    }
    // Tested after the loop because the bound concerns the whole list. Sums that saturated on the
    // way are discarded with p.
    if (absolus > std::numeric_limits<qint64>::max()) return std::nullopt;
    if (nbDelais > 0) {
        // An odd count takes the middle value, an even one the mean of the two middle values:
        // delays 2, 4, 7 and 10 give (4 + 7) / 2 = 5.5.
        const qint64 milieu = nbDelais / 2;
        const qint64 haut = kiemeDe(delais, milieu);
        p.delaiMedian = nbDelais % 2 == 1 ? double(haut) : (double(kiemeDe(delais, milieu - 1)) + double(haut)) / 2.0;
    }
    return p;
}

}  // namespace

// Returns 0 for a missing line or one without quotes, so callers test for a positive mean instead
// of handling an absent one.
double caMoyen(const std::optional<LigneRenta>& ligne) {
    if (!ligne || ligne->nbDevis <= 0) return 0;
    return double(ligne->caAccepte) / double(ligne->nbDevis);
}

// For callers that do not already hold the acts: computes them from the same quotes, then goes
// through the main overload.
StatsPilotage calculerPilotage(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference, qint64 objectif) {
    return calculerPilotage(lignes, reference, objectif, actesDesRentables(lignes));
}

namespace {

// Declared ahead because the two public routes below use it before its definition, which sits in
// the same unnamed namespace further down.
StatsPilotage statsDuParcours(const Parcours& p, const QDateTime& reference, qint64 objectif,
                              std::vector<LigneRenta> actesRentables);

}  // namespace

// Tries the block figures first and reads the quotes one by one only when a sum might saturate.
StatsPilotage calculerPilotage(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference, qint64 objectif,
                               std::vector<LigneRenta> actesRentables) {
    const int y = reference.date().year();
    const DateHeure maintenant(reference);
    const std::optional<Parcours> parBlocs = parcourirParBlocs(lignes, y, maintenant);
    return statsDuParcours(parBlocs ? *parBlocs : parcourir(lignes, y, maintenant), reference, objectif,
                           std::move(actesRentables));
}

// What steering adds up over every block, kept from one delivery to the next: the blocks that left
// taken out, those that came put in, each through the figures kept with it.
struct PilotageCourant::Sommes {
    // Held in 128 bits so that adding and removing stay exact; a saturating sum could not be
    // brought back by subtracting the block that pushed it over.
    struct Annee {
        __int128 ca = 0, marge = 0, minutes = 0;
        qint64 acceptes = 0, refuses = 0;
    };
    __int128 absolus = 0;
    qint64 acceptes = 0, refuses = 0;
    __int128 caPotentiel = 0, margeEnAttente = 0;
    qint64 enAttenteSansDate = 0;
    std::map<int, Annee> annees;
    std::map<DateHeure, qint64> datesEnAttente;  // with their counts
    std::map<qint64, qint64> delais;             // with their counts
    qint64 nbDelais = 0;

    // signe is +1 for a block that comes in and -1 for one that leaves. Removal cancels the
    // earlier addition exactly because both read the same stored figures, so each block must be
    // counted in once before it is counted out.
    void compter(const PilotageDuBloc& b, int signe) {
        absolus += signe * b.absolus;
        acceptes += signe * b.tous.acceptes;
        refuses += signe * b.tous.refuses;
        caPotentiel += signe * __int128(b.caPotentiel);
        margeEnAttente += signe * __int128(b.margeEnAttente);
        enAttenteSansDate += signe * b.enAttenteSansDate;
        for (const PilotageDuBloc::Annee& a : b.annees) {
            Annee& x = annees[a.annee];
            x.ca += signe * __int128(a.acceptee.ca);
            x.marge += signe * __int128(a.acceptee.marge);
            x.minutes += signe * __int128(a.acceptee.minutes);
            x.acceptes += signe * a.reponses.acceptes;
            x.refuses += signe * a.reponses.refuses;
            // A year without answers has no revenue left either, so it is dropped. This must stay
            // last in the loop body: x refers to the erased entry.
            if (x.acceptes == 0 && x.refuses == 0) annees.erase(a.annee);
        }
        const auto compterDans = [signe](auto& comptes, const auto& valeurs) {
            for (const auto& v : valeurs) {
                auto it = comptes.try_emplace(v, 0).first;
                // Values whose count returns to zero are removed, so that the neighbours found by
                // upper_bound and the walk in kieme meet only values still present.
                if ((it->second += signe) == 0) comptes.erase(it);
            }
        };
        compterDans(datesEnAttente, b.datesEnAttente);
        compterDans(delais, b.delais);
        nbDelais += signe * qint64(b.delais.size());
    }

    // The k-th smallest delay (from 0).
    qint64 kieme(qint64 k) const {
        // Skips whole groups of equal delays. With 3 counted twice and 5 once, k = 2 passes the
        // first group, becomes 0 and lands on 5.
        for (const auto& [delai, n] : delais) {
            if (k < n) return delai;
            k -= n;
        }
        // Reached only when k is not below the total count; the map must not be empty.
        return delais.rbegin()->first;
    }

    // The pass over every quote for year `y` and `maintenant`; none where a sum could saturate or
    // where two past years tie for the best revenue (the full pass's order of years then decides).
    std::optional<Parcours> parcours(int y, const DateHeure& maintenant) const {
        // Must come before the narrowing below: once the absolute total fits in a qint64, so do
        // the revenue, margin and minutes sums it bounds.
        if (absolus > std::numeric_limits<qint64>::max()) return std::nullopt;
        Parcours p;
        p.tous = {acceptes, refuses};
        p.caPotentiel = qint64(caPotentiel);
        p.margeEnAttente = qint64(margeEnAttente);
        // The map runs in year order, not first-met order, so ties among past years must be
        // detected here. If 2021 and 2023 both reach 500000, egaux is 2 and the result is none.
        qint64 meilleur = 0;
        int egaux = 0;
        for (const auto& [annee, a] : annees) {
            // Years with nothing but declined quotes are left out of the revenue list, as in the
            // other routes, yet still feed the declined counts below.
            if (a.acceptes > 0 && annee != 0) {
                p.caParAnnee.emplace_back(annee, qint64(a.ca));
                if (annee < y && qint64(a.ca) > 0) {
                    // A new best restarts the count at 1, so ties at a lower revenue than the
                    // final best do not force the full pass.
                    if (qint64(a.ca) > meilleur) meilleur = qint64(a.ca), egaux = 1;
                    else if (qint64(a.ca) == meilleur) ++egaux;
                }
            }
            if (annee != y && annee != y - 1) continue;
            AnneeAcceptee& cible = annee == y ? p.anneeY : p.anneeY1;
            cible.ca = qint64(a.ca);
            cible.marge = qint64(a.marge);
            cible.minutes = qint64(a.minutes);
            (annee == y ? p.reponsesY : p.reponsesY1) = {a.acceptes, a.refuses};
        }
        if (egaux > 1) return std::nullopt;
        // Dates equal to the reference stay on the past side here too. Future ones are added with
        // their counts, since several quotes may share one instant.
        const auto apres = datesEnAttente.upper_bound(maintenant);
        p.nbHorsHorizon = enAttenteSansDate;
        for (auto it = apres; it != datesEnAttente.end(); ++it) p.nbHorsHorizon += it->second;
        if (apres != datesEnAttente.begin()) p.dernierEnAttente = std::prev(apres)->first;
        if (nbDelais > 0) {
            const qint64 milieu = nbDelais / 2;
            const qint64 haut = kieme(milieu);
            p.delaiMedian = nbDelais % 2 == 1 ? double(haut) : (double(kieme(milieu - 1)) + double(haut)) / 2.0;
        }
        return p;
    }
};

// Constructor and destructor are defined here because destroying the owned Sommes needs its
// complete type, known only from this point.
PilotageCourant::PilotageCourant() = default;
PilotageCourant::~PilotageCourant() = default;

// Brings the running totals up to date with the new list, then derives the figures from them. The
// result depends on the arguments alone; the previous call only changes how much work is done.
StatsPilotage PilotageCourant::calculer(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference,
                                        qint64 objectif, std::vector<LigneRenta> actesRentables) {
    // Held to the end, because the totals, the list they describe and the pass counter must change
    // together when several threads call.
    const std::lock_guard verrou(verrou_);
    const auto pilotage = [](const auto* bloc) -> const PilotageDuBloc& { return bloc->template derive<PilotageDuBloc>(pilotageDuBloc); };
    const BlocsChanges<LigneDevis> blocs =
        sommes_ ? blocsChanges(avant_, lignes) : BlocsChanges<LigneDevis>{};
    // Without earlier totals, or when nearly all blocks changed, starting again from zero replaces
    // the removals and additions.
    if (!sommes_ || blocs.presqueTout(lignes)) {
        // Counts rebuilds here and fallbacks below, so a single call may raise it by two.
        ++passes_;
        sommes_ = std::make_unique<Sommes>();
        for (const auto& bloc : lignes.blocs()) sommes_->compter(pilotage(bloc.get()), +1);
    } else {
        for (const auto* bloc : blocs.sortis) sommes_->compter(pilotage(bloc), -1);
        for (const auto* bloc : blocs.entres) sommes_->compter(pilotage(bloc), +1);
    }
    // Replaced only after the departed blocks were counted out: the comparison was made against
    // the old list, and those blocks may live only through it.
    avant_ = lignes;
    const int y = reference.date().year();
    const DateHeure maintenant(reference);
    if (const std::optional<Parcours> p = sommes_->parcours(y, maintenant))
        return statsDuParcours(*p, reference, objectif, std::move(actesRentables));
    // The totals stay valid and are kept for the next call; just this result is computed from the
    // whole list.
    ++passes_;
    return calculerPilotage(lignes, reference, objectif, std::move(actesRentables));
}

namespace {

// Works from the collected sums and never reads a quote. The order matters in places: the expected
// revenue needs the conversion rate, and the projection needs the estimate and the horizon.
StatsPilotage statsDuParcours(const Parcours& p, const QDateTime& reference, qint64 objectif,
                              std::vector<LigneRenta> actesRentables) {
    StatsPilotage s;
    s.objectif = objectif;
    const QDate aujourdhui = reference.date();
    const int y = aujourdhui.year();
    const Reponses &tous = p.tous, &reponsesY = p.reponsesY, &reponsesY1 = p.reponsesY1;
    const AnneeAcceptee &anneeY = p.anneeY, &anneeY1 = p.anneeY1;
    const qint64 margeEnAttente = p.margeEnAttente;
    const auto& caParAnnee = p.caParAnnee;
    const std::optional<DateHeure>& dernierEnAttente = p.dernierEnAttente;
    s.caPotentiel = p.caPotentiel;
    s.nbHorsHorizon = p.nbHorsHorizon;

    s.caRealise = anneeY.ca;
    s.margeRealisee = anneeY.marge;
    s.minutesAnnee = anneeY.minutes;
    s.caAnDernier = anneeY1.ca;
    s.margeAnDernier = anneeY1.marge;
    s.minutesAnDernier = anneeY1.minutes;

    // Without an answer the overall rate becomes 0, hence no expected revenue. The yearly rates
    // stay absent instead, so a year without answers can be told from one where everything was
    // declined.
    s.tauxConversion = tous.taux().value_or(0);
    s.tauxAnnee = reponsesY.taux();
    s.tauxAnDernier = reponsesY1.taux();
    s.caAttendu = calcul::arrondi(double(s.caPotentiel) * s.tauxConversion);
    const qint64 margeAttendue = calcul::arrondi(double(margeEnAttente) * s.tauxConversion);

    // Best past year: strictly greater wins, so the first met keeps a tie and 0 never counts.
    for (const auto& [annee, ca] : caParAnnee) {
        if (annee >= y) continue;
        if (ca > s.meilleurCa) {
            s.meilleurCa = ca;
            s.meilleureAnnee = annee;
        }
    }

    // Horizon: the latest of today 00:00 and each past pending appointment plus the typical delay
    // in exact 24-hour days.
    const qint64 delaiType = calcul::arrondi(p.delaiMedian.value_or(0));
    s.horizon = QDateTime(aujourdhui, QTime(0, 0));
    qint64 decalageMs = 0;
    // A delay too long to express in milliseconds gives no candidate, and the horizon then stays
    // at today.
    const bool decalageValide = !__builtin_mul_overflow(delaiType, kMsParJour, &decalageMs);
    // Adding the same delay keeps the order of instants: only the latest appointment can win.
    if (dernierEnAttente && decalageValide) {
        // An appointment on 1 June at 10:00 with a typical delay of 14 days gives 15 June at
        // 10:00, which wins over midnight on 10 June.
        const QDateTime candidat = dernierEnAttente->versQDateTime().addMSecs(decalageMs);
        if (candidat.isValid() && candidat > s.horizon) s.horizon = candidat;
    }

    // Calendar.
    const int m = aujourdhui.month();
    const int jour = aujourdhui.day();
    const int n = aujourdhui.daysInMonth();
    const QDateTime debutAnnee(QDate(y, 1, 1), QTime(0, 0));
    const qint64 joursAn = joursEntre(debutAnnee, QDateTime(QDate(y + 1, 1, 1), QTime(0, 0)));
    // An invalid date has 0 days in its month, and the two divisions below would fail on it.
    if (n > 0) {
        // Today counts as both remaining and elapsed. On 10 April, 8 + 21/30 = 8.7 months remain
        // and 3 + 10/30 = 3.33 have elapsed, so the two add up to slightly more than 12.
        s.moisRestants = 12 - m + double(n - jour + 1) / n;
        s.moisEcoules = (m - 1) + double(jour) / n;
    }
    // The added day counts today as begun, so 1 January already shows some progress.
    if (joursAn > 0) s.avancementAnnee = double(joursEntre(debutAnnee, reference) + 1) / double(joursAn);

    // Objective. The clamp keeps its lower bound when a negative objective crosses the bounds.
    s.caEstime = calcul::plus(s.caRealise, s.caAttendu);
    // Expected revenue counts as already earned here: an objective of 100 with 70 realised and 40
    // expected leaves 0, not -10. The upper bound keeps a negative realised sum from asking for
    // more than the objective.
    s.resteAFaire = std::max<qint64>(0, std::min(calcul::moins(calcul::moins(objectif, s.caRealise), s.caAttendu), objectif));
    s.avancement = objectif != 0 ? double(s.caEstime) / double(objectif) : 0;
    // The horizon is never before today, hence never before 1 January: at least one day.
    const qint64 joursHorizon = std::max<qint64>(1, joursEntre(debutAnnee, s.horizon) + 1);
    // Stretches the estimate from the days up to the horizon to the whole year: 5000000 over 146
    // of 365 days projects to 12500000. The product is made in 128 bits because it may exceed a
    // qint64.
    const double produit = double(static_cast<__int128>(joursAn) * s.caEstime);
    s.projection = calcul::arrondi(produit / double(joursHorizon));
    s.ratioProjection = objectif != 0 ? double(s.projection) / double(objectif) : 0;
    s.ecartProjection = calcul::moins(s.projection, objectif);

    // Margin.
    if (s.minutesAnnee >= 1) s.rentaHoraire = margeParHeure(s.margeRealisee, s.minutesAnnee);
    s.tauxMargeAnnee = rapport(s.margeRealisee, s.caRealise);
    s.tauxMargeAnDernier = rapport(s.margeAnDernier, s.caAnDernier);
    // Applies last year's margin rate to the revenue objective: 10000000 at 0.6 gives 6000000.
    // Without revenue last year there is no rate, hence no margin objective.
    if (s.tauxMargeAnDernier) s.objectifMarge = calcul::arrondi(double(objectif) * *s.tauxMargeAnDernier);
    if (s.objectifMarge && *s.objectifMarge >= 1)
        s.avancementMarge = (double(margeAttendue) + double(s.margeRealisee)) / double(*s.objectifMarge);

    // Acts of all years.
    const std::vector<LigneRenta> actes = parHeureDecroissante(std::move(actesRentables), std::nullopt);
    if (!actes.empty()) s.acteRentable = actes.front();
    // Needs two acts, so that a lone act is not reported as both the best and the worst.
    if (actes.size() >= 2) s.acteMoinsRentable = actes.back();
    s.nbActesRentables = nbActesPour(s.resteAFaire, s.acteRentable);
    s.nbActesMoinsRentables = nbActesPour(s.resteAFaire, s.acteMoinsRentable);
    return s;
}

}  // namespace

double SimulationObjectif::comboFacteurTaux() const {
    if (!taux || !(*taux > 0)) return 1;
    const double t = *taux;
    const double cible = std::max(t, std::min({t + 0.05, 0.9, t * facteur}));
    return cible / t;
}

// Takes what the rate left over, held between 1 and 1.1. With a factor of 1.5 and 1.083 already
// covered, 1.385 remains and is cut to 1.1.
double SimulationObjectif::comboFacteurRenta() const {
    return std::max(1.0, std::min(facteur / comboFacteurTaux(), 1.1));
}

// Time absorbs the remainder without a cap, so the three multipliers give back the factor: 1.5 /
// (1.083 × 1.1) is about 1.259. A factor below 1 falls wholly on time, since the other two stay at
// 1 or more.
double SimulationObjectif::comboFacteurTemps() const { return facteur / (comboFacteurTaux() * comboFacteurRenta()); }

double SimulationObjectif::comboHeures() const { return heuresParMois * comboFacteurTemps(); }

double SimulationObjectif::comboHeuresParJour() const { return comboHeures() * 12.0 / 282.0; }

// The three thresholds are strict and nested: whatever passes 14 also passes 7 and 6. At 141 hours
// per month the daily figure is exactly 6, which does not count.
bool SimulationObjectif::comboTempsSoutenu() const { return comboHeuresParJour() > 6; }

bool SimulationObjectif::comboTempsHorsDePortee() const { return comboHeuresParJour() > 7; }

bool SimulationObjectif::comboIrrealiste() const { return comboHeuresParJour() > 14; }

double SimulationObjectif::comboHeuresAnAjoutees() const { return (comboHeures() - heuresParMois) * nbMois; }

std::optional<double> SimulationObjectif::comboRenta() const {
    if (!renta) return std::nullopt;
    return *renta * comboFacteurRenta();
}

// The three gains are taken in sequence, each on the base already raised by the previous ones, so
// they add up to base × (factor - 1). With base 100000 and factor 1.5: about 8333 + 10833 + 30833
// = 50000. Changing one formula alone breaks that total.
double SimulationObjectif::gainTauxCentimes() const { return double(base) * (comboFacteurTaux() - 1); }

double SimulationObjectif::gainRentaCentimes() const {
    return double(base) * comboFacteurTaux() * (comboFacteurRenta() - 1);
}

double SimulationObjectif::gainTempsCentimes() const {
    return double(base) * comboFacteurTaux() * comboFacteurRenta() * (comboFacteurTemps() - 1);
}

// Compares the objective with last year's revenue when there is some, otherwise with this year's
// projection. The rate, hourly margin and hours come from the same year as the base, apart from
// the rate of the current year, which is the overall one.
std::optional<SimulationObjectif> simulerObjectif(const StatsPilotage& stats, const QDateTime& reference) {
    const int y = reference.date().year();
    const bool anDernier = stats.caAnDernier > 0;
    const qint64 base = anDernier ? stats.caAnDernier : stats.projection;
    if (stats.objectif < 1 || base < 1) return std::nullopt;

    SimulationObjectif sim;
    if (anDernier) {
        sim.annee = y - 1;
        sim.refAnneeEnCours = false;
        sim.taux = stats.tauxAnDernier;
        // margeParHeure divides by the minutes, so a year without recorded time leaves the hourly
        // margin absent.
        if (stats.minutesAnDernier != 0) sim.renta = margeParHeure(stats.margeAnDernier, stats.minutesAnDernier);
        sim.heuresParMois = double(stats.minutesAnDernier) / 60.0 / 12.0;
    } else {
        sim.annee = y;
        sim.refAnneeEnCours = true;
        // A conversion of 0 may just mean no answer yet, so the rate is left absent and
        // comboFacteurTaux then returns 1.
        if (stats.tauxConversion > 0) sim.taux = stats.tauxConversion;
        sim.renta = stats.rentaHoraire;
        sim.heuresParMois = heuresParMoisEcoule(stats);
    }
    sim.base = base;
    sim.objectif = stats.objectif;
    // An objective of 12000000 on a base of 10000000 gives a factor of 1.2 and a growth of 0.2.
    sim.facteur = double(stats.objectif) / double(base);
    sim.croissance = (double(stats.objectif) - double(base)) / double(base);
    sim.nbMois = 12;
    sim.surReste = false;
    return sim;
}

// Bears only on what the projection still adds beyond the current estimate. With an objective of
// 120000, an estimate of 80000 and a projection of 100000, the base is 20000, the factor 40000 /
// 20000 = 2 and the growth 1. When the projection adds nothing there is no base to multiply, hence
// no simulation.
std::optional<SimulationObjectif> simulerObjectifSurProjection(const StatsPilotage& stats, const QDateTime& reference) {
    if (stats.objectif <= 0) return std::nullopt;
    const qint64 base = calcul::moins(stats.projection, stats.caEstime);
    if (base <= 0) return std::nullopt;

    SimulationObjectif sim;
    sim.annee = reference.date().year();
    sim.refAnneeEnCours = true;
    sim.base = base;
    sim.objectif = stats.objectif;
    sim.facteur = (double(stats.objectif) - double(stats.caEstime)) / double(base);
    sim.croissance = sim.facteur - 1;
    // This year's rate comes first, even when it is 0; the overall rate is used only when the year
    // has no answer.
    if (stats.tauxAnnee) sim.taux = stats.tauxAnnee;
    else if (stats.tauxConversion > 0) sim.taux = stats.tauxConversion;
    sim.renta = stats.rentaHoraire;
    sim.heuresParMois = heuresParMoisEcoule(stats);
    // Added hours are spread over the months left rather than 12, as the effort can no longer bear
    // on the elapsed ones.
    sim.nbMois = stats.moisRestants;
    sim.surReste = true;
    return sim;
}
