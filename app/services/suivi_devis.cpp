/*
 * Keeps running sums in step with successive deliveries of a shared list of quotes. suivre
 * compares the new list with the one held in avant_, checks the id order around the new blocks,
 * then has the derived class subtract the blocks that left and add those that came; otherwise
 * toutCompter starts again from vider. ActesCourants keeps one row per label number and sorts the
 * rows only when asked, while Budget bounds what the sums could reach. The label table is shared
 * by the process and guarded by its own mutex.
 */
#include "services/suivi_devis.h"

#include "modeles/outils.h"
#include "services/analyse.h"
#include "services/calcul.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace suivi {

namespace {

// The process's act labels and their numbers; never shrinks (a practice has a few hundred labels).
struct NumerosActes {
    struct Hachage {
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    std::mutex verrou;
    std::deque<QString> libelles;  // keys view these texts, which stay where they are
    std::unordered_map<QStringView, quint32, Hachage> numeros;

    quint32 numero(QStringView libelle) {
        if (const auto it = numeros.find(libelle); it != numeros.end()) return it->second;
        libelles.push_back(libelle.toString());
        // The number is the label's index in libelles, which is what lets libelleActe go back from
        // number to text.
        const quint32 n = quint32(libelles.size() - 1);
        numeros.emplace(QStringView(libelles.back()), n);
        return n;
    }
};

NumerosActes& numerosActes() {
    static NumerosActes n;
    return n;
}

ActesDuBloc lireActes(const QList<LigneDevis>& elements) {
    ActesDuBloc a;
    a.debuts.reserve(size_t(elements.size()) + 1);
    a.debuts.push_back(0);
    NumerosActes& n = numerosActes();
    std::lock_guard verrou(n.verrou);
    for (const LigneDevis& l : elements) {
        pourChaqueActe(l.devis.actes, [&](QStringView libelle) { a.numeros.push_back(n.numero(libelle)); });
        a.debuts.push_back(quint32(a.numeros.size()));
    }
    return a;
}

}  // namespace

const ActesDuBloc& actesDuBloc(const ListePartagee<LigneDevis>::Bloc& bloc) { return bloc.derive<ActesDuBloc>(lireActes); }

QString libelleActe(quint32 numero) {
    NumerosActes& n = numerosActes();
    std::lock_guard verrou(n.verrou);
    return n.libelles.at(numero);
}

bool SuiviDevis::toutCompter(const ListePartagee<LigneDevis>& lignes) {
    ++passes_;
    vider();
    // Forgotten before counting: if the ids turn out not to rise strictly, the half-made sums
    // belong to no list and the next suivre must start over.
    avant_.reset();
    qint64 precedent = std::numeric_limits<qint64>::min();
    static const ActesDuBloc sansActes;
    for (const auto& bloc : lignes.blocs()) {
        const ActesDuBloc& actes = avecActes_ ? actesDuBloc(*bloc) : sansActes;
        for (qsizetype i = 0; i < bloc->elements.size(); ++i) {
            const LigneDevis& l = bloc->elements[i];
            if (l.devis.id <= precedent) return false;
            precedent = l.devis.id;
            compter(l, actes.de(i), +1);
        }
    }
    avant_ = lignes;
    return true;
}

bool SuiviDevis::suivre(const ListePartagee<LigneDevis>& lignes) {
    static const ActesDuBloc sansActes;
    if (!avant_) return toutCompter(lignes);
    // Example for the test below: in a list of 100 lines, 50 entered lines are still followed
    // block by block, 51 lead to a full pass.
    const BlocsChanges<LigneDevis> c = blocsChanges(*avant_, lignes);
    // A full re-read shares nothing: one pass costs less than taking everything out first.
    if (2 * c.lignesEntrees > lignes.size()) return toutCompter(lignes);
    // The new blocks keep the id order with their neighbours.
    for (qsizetype k = 0; k < qsizetype(c.entres.size()); ++k) {
        const QList<LigneDevis>& e = c.entres[size_t(k)]->elements;
        const qsizetype place = c.placesEntres[size_t(k)];
        for (qsizetype i = 1; i < e.size(); ++i)
            if (e[i].devis.id <= e[i - 1].devis.id) return toutCompter(lignes);
        if (place > 0 && lignes.bloc(place - 1)->elements.last().devis.id >= e.first().devis.id) return toutCompter(lignes);
        if (place + 1 < lignes.nombreBlocs() && lignes.bloc(place + 1)->elements.first().devis.id <= e.last().devis.id)
            return toutCompter(lignes);
    }
    // avant_ is replaced only at the end, so the blocks going out are still held while they are
    // subtracted. Taking out before putting in also lets a rewritten quote regain its first place
    // in ActesCourants.
    for (const auto* bloc : c.sortis) {
        const ActesDuBloc& actes = avecActes_ ? actesDuBloc(*bloc) : sansActes;
        for (qsizetype i = 0; i < bloc->elements.size(); ++i) compter(bloc->elements[i], actes.de(i), -1);
    }
    for (const auto* bloc : c.entres) {
        const ActesDuBloc& actes = avecActes_ ? actesDuBloc(*bloc) : sansActes;
        for (qsizetype i = 0; i < bloc->elements.size(); ++i) compter(bloc->elements[i], actes.de(i), +1);
    }
    precedente_ = std::exchange(avant_, lignes);
    return true;
}

void compterDevis(LigneRenta& ligne, const Devis& d, int signe) {
    ligne.nbDevis += signe;
    compter(ligne.minutes, d.tempsEstimeMin, signe);
    compter(ligne.caAccepte, d.montantAccepte.value_or(0), signe);
    compter(ligne.cout, d.coutElements, signe);
}

void Budget::compter(const Devis& d, qint64 fois, int signe) {
    // Widened before the sign changes, since the lowest qint64 has no positive counterpart in 64
    // bits.
    const auto abs = [](qint64 v) { return v < 0 ? -__int128(v) : __int128(v); };
    const qint64 accepte = d.montantAccepte.value_or(0);
    const __int128 un = abs(d.montantDevis) + abs(d.tempsEstimeMin) + abs(accepte) + abs(d.coutElements) +
                        abs(calcul::moins(accepte, d.coutElements));
    total_ += __int128(signe) * __int128(fois) * un;
}

void ActesCourants::compter(const Devis& d, std::span<const quint32> actes, int signe) {
    for (size_t p = 0; p < actes.size(); ++p) {
        const quint32 n = actes[p];
        if (n >= rangs_.size()) rangs_.resize(size_t(n) + 1);
        Rang& r = rangs_[n];
        // Only a label's first occurrence in the quote can set the row's place; a repeat still
        // adds the quote's sums again below.
        const bool premiereFois = std::find(actes.begin(), actes.begin() + qsizetype(p), n) == actes.begin() + qsizetype(p);
        const Place place{d.id, qsizetype(p)};
        if (premiereFois && signe > 0) {
            if (r.ligne.nbDevis == 0) {
                r.premiere = place;
                r.perimee = false;
            } else if (r.perimee) {
                // Every line left lies after borne, so one arriving at or before it is surely the
                // first. If (5, 0) went out, quote 5 coming back settles the row, whereas quote 9
                // leaves it unknown until rangs searches.
                if (place <= r.borne) {
                    r.premiere = place;
                    r.perimee = false;
                }
            } else if (place < r.premiere) {
                r.premiere = place;
            }
        } else if (premiereFois && signe < 0 && !r.perimee && place == r.premiere) {
            r.perimee = true;
            r.borne = place;
        }
        compterDevis(r.ligne, d, signe);
        if (r.ligne.nbDevis == 0) r.perimee = false;
    }
}

// Keeps the smallest place seen for each row in doubt, so the visiting order does not matter. It
// indexes rangs_ without growing it: the lines given must have been counted already.
void ActesCourants::chercherPremieres(const Devis& d, std::span<const quint32> actes) {
    for (size_t p = 0; p < actes.size(); ++p) {
        Rang& r = rangs_[actes[p]];
        if (!r.perimee) continue;
        const Place place{d.id, qsizetype(p)};
        if (!r.trouvee || place < *r.trouvee) r.trouvee = place;
    }
}

// Sorting relies on premiere, so rangs settles the rows in doubt before calling this. Labels are
// filled in on the copies only.
std::vector<LigneRenta> ActesCourants::enOrdre() const {
    std::vector<quint32> presents;
    for (quint32 n = 0; n < rangs_.size(); ++n)
        if (rangs_[n].ligne.nbDevis > 0) presents.push_back(n);
    std::sort(presents.begin(), presents.end(), [this](quint32 a, quint32 b) { return rangs_[a].premiere < rangs_[b].premiere; });
    std::vector<LigneRenta> lignes;
    lignes.reserve(presents.size());
    for (quint32 n : presents) {
        lignes.push_back(rangs_[n].ligne);
        lignes.back().libelle = libelleActe(n);
    }
    return lignes;
}

}  // namespace suivi
