/*
 * Answers the profitability tables from counts kept between calls instead of summing every line
 * again. compter adds a line to those counts or takes it out, according to signe, and tables and
 * actes turn the counts into rows while holding verrou_. When suivre returns false or
 * budget_.sur() is false, both drop the counts and do the full pass with tablesRenta or
 * actesDesRentables. The last step of tables goes through finirTablesRenta, shared with the full
 * pass, so sorting, cutting and the window follow the same code.
 */
#include "services/rentabilite_courante.h"

#include "services/analyse.h"
#include "services/calcul.h"

#include <algorithm>
#include <iterator>

namespace {

// Rows of the bands met, in band order, equal labels sharing the first one's row.
template <std::size_t N>
std::vector<LigneRenta> rangsMet(const std::array<LigneRenta, N>& bandes, const QStringList& libelles) {
    std::vector<LigneRenta> rangs;
    for (std::size_t b = 0; b < N; ++b) {
        // A band whose quotes have all been counted out again is skipped like one never met;
        // finirTablesRenta adds back the empty amount bands but not the empty age bands.
        if (bandes[b].nbDevis == 0) continue;
        LigneRenta r = bandes[b];
        r.libelle = libelles.at(qsizetype(b));
        const auto meme = std::find_if(rangs.begin(), rangs.end(), [&](const LigneRenta& x) { return x.libelle == r.libelle; });
        if (meme == rangs.end()) {
            rangs.push_back(std::move(r));
            continue;
        }
        // Two bands given the same label, with 2 and 3 quotes, come out as one row of 5.
        meme->nbDevis += r.nbDevis;
        meme->minutes += r.minutes;
        meme->caAccepte += r.caAccepte;
        meme->cout += r.cout;
    }
    return rangs;
}

}  // namespace

TablesRenta TablesRentaCourantes::tables(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle,
                                         const QDateTime& reference, const QStringList& libellesTranches,
                                         const QString& libelleInconnu, const QString& locale) {
    const std::lock_guard verrou(verrou_);
    // Ages depend only on the reference's day, so 09:00 and 17:00 of one day share a key; invalid
    // references all become the null date.
    const Cle cle{intervalle, reference.isValid() ? reference.date() : QDate(), libellesTranches, libelleInconnu, locale};
    if (!cle_ || !(*cle_ == cle)) {
        oublier();
        cle_ = cle;
        // compter reads dans_, noms_ and reference_, so they must match the new key before any
        // line is counted.
        dans_.emplace(intervalle);
        for (int m = 1; m <= 12; ++m) noms_[size_t(m - 1)] = nomMois(m, locale);
        reference_ = reference;
    }
    if (!suivre(lignes) || !budget_.sur()) {
        oublier();
        return tablesRenta(lignes, intervalle, reference, libellesTranches, libelleInconnu, locale);
    }
    appliquerRentables();
    TablesRenta t;
    t.rentables = rentables_;
    std::vector<LigneRenta> actes = actes_.rangs([this](const auto& f) {
        pourChaqueLigne([&](const LigneDevis& l, std::span<const quint32> a) {
            // Must stay the same test as in compter, or the act rows would be built from other
            // lines than those counted.
            if ((*dans_)(l.devis.dateRdv) && estRentable(l.devis)) f(l.devis, a);
        });
    });
    QStringList ages;
    // The order must match the indices of bandeAgeRenta: four bands, then unknown at 4. value()
    // gives an empty label when the list is too short.
    for (int i = 0; i < 4; ++i) ages.append(libellesTranches.value(i));
    ages.append(libelleInconnu);
    std::optional<PeriodeDevis> periode;
    if (!dates_.empty()) periode = PeriodeDevis{dates_.begin()->first.versQDateTime(), dates_.rbegin()->first.versQDateTime()};
    finirTablesRenta(t, std::move(actes), rangsMet(tranches_, libellesTranchesMontant()), rangsMet(ages_, ages),
                     libellesTranches, libelleInconnu, mois_, periode);
    return t;
}

// Empties the counts but leaves the key and what was derived from it, which still apply when lines
// are counted again.
void TablesRentaCourantes::vider() {
    actes_.vider();
    budget_.vider();
    rentables_.clear();
    sortants_.clear();
    entrants_.clear();
    tranches_ = {};
    ages_ = {};
    mois_.clear();
    dates_.clear();
}

void TablesRentaCourantes::compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) {
    const Devis& d = ligne.devis;
    if (!(*dans_)(d.dateRdv) || !estRentable(d)) return;
    budget_.compter(d, qint64(actes.size()) + 4, signe);
    (signe > 0 ? entrants_ : sortants_).push_back(d.id);
    actes_.compter(d, actes, signe);
    suivi::compterDevis(tranches_[std::size_t(trancheMontant(d.montantDevis))], d, signe);
    suivi::compterDevis(ages_[bandeAgeRenta(ligne.patient.dateNaissance, reference_)], d, signe);
    // Without interval bounds, dans_ accepts an undated quote: it counts in the acts and bands,
    // but in neither the months nor the span.
    if (!d.dateRdv || !d.dateRdv->isValid()) return;
    int annee = 0, m = 0;
    d.dateRdv->date().getDate(&annee, &m, nullptr);
    auto [mois, nouveau] = mois_.try_emplace({annee, m});
    if (nouveau) mois->second.ligne.libelle = noms_[size_t(m - 1)];
    suivi::compterDevis(mois->second.ligne, d, signe);
    suivi::compter(mois->second.marge, calcul::moins(d.montantAccepte.value_or(0), d.coutElements), signe);
    // The margin is updated first because erasing invalidates the iterator. A month left at zero
    // quotes would otherwise still show as a row.
    if (mois->second.ligne.nbDevis == 0) mois_.erase(mois);
    auto date = dates_.try_emplace(*d.dateRdv, 0).first;
    date->second += signe;
    // Instants with no quote left are removed so that the map's two ends remain the span's bounds.
    if (date->second == 0) dates_.erase(date);
}

void TablesRentaCourantes::appliquerRentables() {
    // Each line is counted in once and out once, and ids are unique in a list: an id on both
    // sides stays where it is.
    std::sort(sortants_.begin(), sortants_.end());
    std::sort(entrants_.begin(), entrants_.end());
    std::vector<qint64> sortants, entrants;
    std::set_difference(sortants_.begin(), sortants_.end(), entrants_.begin(), entrants_.end(), std::back_inserter(sortants));
    std::set_difference(entrants_.begin(), entrants_.end(), sortants_.begin(), sortants_.end(), std::back_inserter(entrants));
    sortants_.clear();
    entrants_.clear();
    if (sortants.empty() && entrants.empty()) return;
    QList<qint64> r;
    r.reserve(rentables_.size() - qsizetype(sortants.size()) + qsizetype(entrants.size()));
    auto s = sortants.cbegin();
    auto e = entrants.cbegin();
    // A merge that relies on rentables_ being in ascending order: {2, 5, 9} with 5 leaving and 7
    // entering gives {2, 7, 9}.
    for (const qint64 id : std::as_const(rentables_)) {
        for (; e != entrants.cend() && *e < id; ++e) r.append(*e);
        while (s != sortants.cend() && *s < id) ++s;
        if (s != sortants.cend() && *s == id) continue;
        r.append(id);
    }
    for (; e != entrants.cend(); ++e) r.append(*e);
    rentables_ = std::move(r);
}

// Rows come back unsorted and uncut, as from actesDesRentables; no key is needed since estRentable
// depends on the quote alone.
std::vector<LigneRenta> ActesRentablesCourants::actes(const ListePartagee<LigneDevis>& lignes) {
    const std::lock_guard verrou(verrou_);
    if (!suivre(lignes) || !budget_.sur()) {
        oublier();
        return actesDesRentables(lignes);
    }
    return actes_.rangs([this](const auto& f) {
        pourChaqueLigne([&](const LigneDevis& l, std::span<const quint32> a) {
            if (estRentable(l.devis)) f(l.devis, a);
        });
    });
}

void ActesRentablesCourants::vider() {
    actes_.vider();
    budget_.vider();
}

void ActesRentablesCourants::compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) {
    if (!estRentable(ligne.devis)) return;
    budget_.compter(ligne.devis, qint64(actes.size()), signe);
    actes_.compter(ligne.devis, actes, signe);
}
