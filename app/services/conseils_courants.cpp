/*
 * Answers the advice from figures kept between calls. A call first takes a lock and, when the
 * window length or reference changes, drops the old figures and sets new bounds. The base class
 * then follows the lines, handing changes to compter with a sign of +1 or -1, and conseils copies
 * the totals into an Analyse for the shared generators. If the lines cannot be followed or the
 * budget refuses, genererConseils does the whole work instead.
 */
#include "services/conseils_courants.h"

#include <iterator>

using namespace conseils;

void ConseilsCourants::MedianeCourante::avancer() {
    if (++copie_ == milieu_->second) {
        ++milieu_;
        copie_ = 0;
    }
}

// Stepping back into a smaller value lands on its last copy, so that value's count must already be
// up to date.
void ConseilsCourants::MedianeCourante::reculer() {
    if (copie_ > 0) {
        --copie_;
        return;
    }
    --milieu_;
    copie_ = milieu_->second - 1;
}

// A value comes in after its equal copies and goes out as the last of them: the places before
// the mark move only for a value below it, or for the marked copy itself going out.
void ConseilsCourants::MedianeCourante::compter(qint64 valeur, int signe) {
    // The place (taille_ - 1) / 2 moves on when the size becomes odd. With 10 and 20 the mark is
    // on 10; adding 5 steps it back to 5 to keep place 0, then size 3 moves it on to 10.
    if (signe > 0) {
        const auto it = nombres_.try_emplace(valeur, 0).first;
        ++it->second;
        if (taille_ == 0) {
            milieu_ = it;
            copie_ = 0;
        } else if (valeur < milieu_->first) {
            reculer();
        }
        if (taille_++ % 2 == 0 && taille_ > 1) avancer();
        return;
    }
    const auto it = nombres_.find(valeur);
    if (it == nombres_.end()) return;
    // The mark leaves the outgoing copy before the erase, which would otherwise invalidate its
    // iterator. With 5, 5, 10 the mark is on the second 5; removing a 5 moves it to 10, then the
    // size falling from odd to even brings it back to the remaining 5.
    if (valeur < milieu_->first) {
        avancer();
    } else if (it == milieu_ && copie_ == it->second - 1) {
        ++milieu_;
        copie_ = 0;
    }
    if (--it->second == 0) nombres_.erase(it);
    if (taille_-- % 2 == 1 && taille_ > 0) reculer();
}

std::optional<double> ConseilsCourants::MedianeCourante::mediane() const {
    if (taille_ == 0) return std::nullopt;
    const qint64 bas = milieu_->first;
    if (taille_ % 2 == 1) return double(bas);
    const qint64 haut = copie_ + 1 < milieu_->second ? bas : std::next(milieu_)->first;
    return (double(bas) + double(haut)) / 2.0;
}

ConseilsPeriode ConseilsCourants::conseils(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                           const ListePartagee<LigneDevis>& lignes) {
    const std::lock_guard verrou(verrou_);
    // Equal date-times are the same instant but can carry different calendar dates in different
    // time zones, and the window bounds come from the date.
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
    // These windows hold no quote pointers, so the detail must be set here: detail() would
    // otherwise work it out from an empty list.
    Analyse analyse(mois, lignes.isEmpty());
    for (size_t k = 0; k < fen_.size(); ++k) {
        const FenetreCourante& f = fen_[k];
        analyse.fen[k] = Fenetre({}, f.nombre, Fenetre::Resume{f.sommes, f.delais.mediane()});
    }
    analyse.aRelancer = aRelancer_;
    analyse.sansNaissance = qsizetype(sansNaissance_.size());
    // The lines of window 0 counted in a row set, should the first of a row have gone out.
    const auto lignesDe0 = [this](bool rentables) {
        return [this, rentables](const auto& f) {
            pourChaqueLigne([&](const LigneDevis& l, std::span<const quint32> actes) {
                const Devis& d = l.devis;
                if (d.dateRdv && bornes_->indice(*d.dateRdv) == 0 && (!rentables || estRentable(d))) f(d, actes);
            });
        };
    };
    Analyse::Detail detail;
    // The most quoted act: the first of the highest count in first-met order.
    for (const LigneRenta& r : actes0_.rangs(lignesDe0(false)))
        if (!detail.acteFrequent || r.nbDevis > detail.acteFrequent->nb) detail.acteFrequent = StatActe{r.libelle, r.nbDevis};
    detail.aDesRentables = nbRentables0_ > 0;
    if (detail.aDesRentables) detail.actesRentables = rentables0_.rangs(lignesDe0(true));
    analyse.definirDetail(std::move(detail));
    return conseilsDe(textes, analyse);
}

void ConseilsCourants::vider() {
    fen_ = {};
    actes0_.vider();
    rentables0_.vider();
    nbRentables0_ = 0;
    budget_.vider();
    aRelancer_ = 0;
    sansNaissance_.clear();
}

// Follow-ups and birth dates are counted before the window test because they cover undated and
// older quotes too. A patient stays in the map until the last of their lines goes, so two lines
// still count as one patient.
void ConseilsCourants::compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) {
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
    if (const auto delai = d.delaiJours()) f.delais.compter(*delai, signe);
    if (k == 0) {
        actes0_.compter(d, actes, signe);
        if (estRentable(d)) {
            nbRentables0_ += signe;
            budget_.compter(d, qint64(actes.size()), signe);
            rentables0_.compter(d, actes, signe);
        }
    }
}
