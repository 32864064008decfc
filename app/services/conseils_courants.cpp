#include "services/conseils_courants.h"

#include <algorithm>

using namespace conseils;

namespace {

// The median of sorted values, as mediane() gives it.
std::optional<double> medianeTriee(const std::vector<qint64>& v) {
    if (v.empty()) return std::nullopt;
    const size_t milieu = v.size() / 2;
    if (v.size() % 2 == 1) return double(v[milieu]);
    return (double(v[milieu - 1]) + double(v[milieu])) / 2.0;
}

}  // namespace

ConseilsPeriode ConseilsCourants::conseils(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                           const ListePartagee<LigneDevis>& lignes) {
    const std::lock_guard verrou(verrou_);
    if (mois != mois_ || reference != reference_ || reference.date() != reference_.date()) {
        oublier();
        mois_ = mois;
        reference_ = reference;
        bornes_.emplace(reference, mois, 4);
        relance_.emplace(reference);
    }
    if (!suivre(lignes) || !budget_.sur()) {
        oublier();
        return genererConseils(textes, mois, reference, lignes);
    }
    Analyse analyse(mois, lignes.isEmpty());
    for (size_t k = 0; k < fen_.size(); ++k) {
        const FenetreCourante& f = fen_[k];
        QList<const Devis*> devis;
        if (k == 0) {
            devis.reserve(qsizetype(devis0_.size()));
            for (const auto& e : devis0_) devis.append(e.second);
        }
        analyse.fen[k] = Fenetre(std::move(devis), f.nombre, Fenetre::Resume{f.sommes, medianeTriee(f.delais)});
    }
    analyse.aRelancer = aRelancer_;
    analyse.sansNaissance = qsizetype(sansNaissance_.size());
    return conseilsDe(textes, analyse);
}

void ConseilsCourants::vider() {
    fen_ = {};
    devis0_.clear();
    budget_.vider();
    aRelancer_ = 0;
    sansNaissance_.clear();
}

void ConseilsCourants::compter(const LigneDevis& ligne, std::span<const quint32>, int signe) {
    const Devis& d = ligne.devis;
    if (relance_->aRelancer(d)) aRelancer_ += signe;
    if (!ligne.patient.dateNaissance) {
        const auto it = sansNaissance_.try_emplace(ligne.patient.id, 0).first;
        it->second += signe;
        if (it->second == 0) sansNaissance_.erase(it);
    }
    const int k = d.dateRdv ? bornes_->indice(*d.dateRdv) : -1;
    if (k < 0) return;
    budget_.compter(d, 1, signe);
    FenetreCourante& f = fen_[size_t(k)];
    f.nombre += signe;
    partDesSommes(f.sommes, d, signe, [signe](qint64& total, qint64 valeur) { suivi::compter(total, valeur, signe); });
    if (const auto delai = d.delaiJours()) {
        if (signe > 0) f.delais.insert(std::upper_bound(f.delais.begin(), f.delais.end(), *delai), *delai);
        else f.delais.erase(std::lower_bound(f.delais.begin(), f.delais.end(), *delai));
    }
    if (k == 0) {
        if (signe > 0) devis0_.emplace(d.id, &d);
        else devis0_.erase(d.id);
    }
}
