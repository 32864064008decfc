#include "vues/paiements/paiements_calculs.h"

#include "donnees/connexion.h"

#include "modeles/outils.h"
#include "services/calcul.h"
#include "services/changements_liste.h"
#include "services/format.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>

InfoStatut infoPaiement(StatutPaiement statut, const AppLocalizations& l) {
    switch (statut) {
    case StatutPaiement::enAttente: return {QColor::fromRgba(kCouleurPaiementEnAttente), l.paiementEnAttente()};
    case StatutPaiement::partiel: return {QColor::fromRgba(kCouleurPaiementPartiel), l.paiementPartiel()};
    case StatutPaiement::paye: return {QColor::fromRgba(kCouleurPaiementPaye), l.paiementPaye()};
    case StatutPaiement::enRetard: return {QColor::fromRgba(kCouleurPaiementEnRetard), l.paiementEnRetard()};
    }
    return {QColor::fromRgba(kCouleurPaiementEnAttente), l.paiementEnAttente()};
}

int rangStatutPaiement(StatutPaiement statut) {
    switch (statut) {
    case StatutPaiement::enRetard: return 0;
    case StatutPaiement::partiel: return 1;
    case StatutPaiement::enAttente: return 2;
    case StatutPaiement::paye: return 3;
    }
    return 4;
}

bool avantDansSuivi(const LigneSuiviPaiement& a, const LigneSuiviPaiement& b) {
    const int ra = rangStatutPaiement(a.bilan.statut);
    const int rb = rangStatutPaiement(b.bilan.statut);
    if (ra != rb) return ra < rb;
    return a.cleEcheance < b.cleEcheance;
}

namespace {

LigneSuiviPaiement ligneSuivi(const DevisAvecPaiements& d, qint64 ordre, const DateHeure& debutJour) {
    LigneSuiviPaiement ligne;
    ligne.devisId = d.devis.id;
    ligne.ordre = ordre;
    ligne.du = d.devis.montantAccepte.value_or(0);
    ligne.bilan = bilanPaiement(ligne.du, d.paiements, debutJour);
    ligne.cleEcheance = ligne.bilan.prochaineEcheance ? ligne.bilan.prochaineEcheance->toMSecsSinceEpoch()
                                                      : std::numeric_limits<qint64>::max();
    ligne.nom = nomPatientPaiements(d.patient);
    return ligne;
}

// The follow-up's order with equal lines in delivered order: strict, as the full pass's stable
// sort leaves them.
bool avantStrict(const LigneSuiviPaiement& a, const LigneSuiviPaiement& b) {
    if (avantDansSuivi(a, b)) return true;
    if (avantDansSuivi(b, a)) return false;
    return a.ordre < b.ordre;
}

// The followed lines' blocks: a save makes again the few it touches.
constexpr qsizetype kLignesParBloc = 128;

ListePartagee<LigneSuiviPaiement> enBlocsDeLignes(std::vector<LigneSuiviPaiement> lignes) {
    return enBlocs(QList<LigneSuiviPaiement>(std::make_move_iterator(lignes.begin()), std::make_move_iterator(lignes.end())),
                   kLignesParBloc);
}

}  // namespace

std::vector<LigneSuiviPaiement> lignesSuiviPaiements(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant) {
    std::vector<LigneSuiviPaiement> lignes;
    lignes.reserve(std::size_t(devis.size()));
    // Converted once: a local date and time costs a zone lookup.
    const DateHeure debutJour = debutJourReference(maintenant);
    qsizetype i = 0;
    for (const DevisAvecPaiements& d : devis) lignes.push_back(ligneSuivi(d, qint64(i++) * kEcartOrdre, debutJour));
    std::stable_sort(lignes.begin(), lignes.end(), avantDansSuivi);
    return lignes;
}

qint64 totalResteDu(const std::vector<LigneSuiviPaiement>& lignes) {
    qint64 total = 0;
    for (const LigneSuiviPaiement& l : lignes) calcul::ajouter(total, l.bilan.reste);
    return total;
}

SuiviPaiementsCalcule calculerSuiviPaiements(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant) {
    SuiviPaiementsCalcule c;
    std::vector<LigneSuiviPaiement> lignes = lignesSuiviPaiements(devis, maintenant);
    c.total = totalResteDu(lignes);
    c.lignes = enBlocsDeLignes(std::move(lignes));
    return c;
}

const DevisAvecPaiements* devisDeLigne(const ListePartagee<DevisAvecPaiements>& devis, qint64 devisId) {
    for (const auto& bloc : devis.blocs()) {
        // A block of a live query knows its quotes' ids: most answer "not here" at once.
        if (!bloc->ids.empty() && !bloc->contient(int(tables::devis), devisId)) continue;
        for (const DevisAvecPaiements& d : bloc->elements)
            if (d.devis.id == devisId) return &d;
    }
    return nullptr;
}

// The `ordre` of each quote of the delivered list, block by block in the delivered order: a block
// kept from one delivery to the next keeps its numbers, so that the lines of its quotes stay as
// they are. Kept in the blocks' order rather than by block, so that a save moves each kept block's
// numbers along and hashes or allocates only for the blocks it rebuilt.
struct SuiviPaiementsCourant::Numeros {
    std::vector<std::vector<qint64>> ordres;

    static std::unique_ptr<Numeros> complets(const ListePartagee<DevisAvecPaiements>& devis) {
        auto n = std::make_unique<Numeros>();
        n->ordres.reserve(std::size_t(devis.nombreBlocs()));
        qint64 i = 0;
        for (const auto& bloc : devis.blocs()) {
            std::vector<qint64>& o = n->ordres.emplace_back();
            o.reserve(std::size_t(bloc->elements.size()));
            for (qsizetype k = 0; k < bloc->elements.size(); ++k) o.push_back(i++ * kEcartOrdre);
        }
        return n;
    }
};

SuiviPaiementsCourant::SuiviPaiementsCourant() = default;
SuiviPaiementsCourant::~SuiviPaiementsCourant() = default;

namespace {

// The numbers of a run of `ids.size()` quotes strictly between `bas` and `haut`: a quote keeps its
// number `anciens` gives while they still rise and leave room for the quotes between, the others
// are spread evenly between those kept. Empty when the gap cannot hold them.
std::vector<qint64> numeroterEntre(qint64 bas, qint64 haut, const std::vector<qint64>& ids,
                                   const std::unordered_map<qint64, qint64>& anciens) {
    const std::size_t n = ids.size();
    std::vector<qint64> ordres(n);
    std::vector<std::size_t> gardes;  // the quotes keeping their number, in order
    qint64 dernier = bas;
    std::size_t depuis = 0;  // quotes since the last kept
    for (std::size_t k = 0; k < n; ++k) {
        const auto it = anciens.find(ids[k]);
        const bool garde = it != anciens.end() && __int128(it->second) - dernier > __int128(depuis) &&
                           __int128(haut) - it->second > __int128(n - k - 1);
        if (!garde) {
            ++depuis;
            continue;
        }
        ordres[k] = dernier = it->second;
        gardes.push_back(k);
        depuis = 0;
    }
    if (__int128(haut) - dernier <= __int128(depuis)) return {};
    // Between two kept quotes (or the bounds), the others evenly spread.
    qint64 gauche = bas;
    std::size_t premier = 0;
    const auto etaler = [&](std::size_t fin, qint64 droite) {
        const std::size_t m = fin - premier;
        const __int128 pas = (__int128(droite) - gauche) / __int128(m + 1);
        for (std::size_t j = 0; j < m; ++j) ordres[premier + j] = qint64(gauche + pas * __int128(j + 1));
    };
    for (const std::size_t k : gardes) {
        etaler(k, ordres[k]);
        gauche = ordres[k];
        premier = k + 1;
    }
    etaler(n, haut);
    return ordres;
}

}  // namespace

bool SuiviPaiementsCourant::suivre(const ListePartagee<DevisAvecPaiements>& devis, const DateHeure& debutJour) {
    using Bloc = ListePartagee<DevisAvecPaiements>::Bloc;
    if (!numeros_) return false;
    const BlocsChanges<DevisAvecPaiements> blocs = blocsChanges(devis_, devis);
    if (blocs.presqueTout(devis)) return false;
    auto& anciens = numeros_->ordres;
    const qsizetype nAvant = devis_.nombreBlocs();
    const qsizetype n = devis.nombreBlocs();
    if (qsizetype(anciens.size()) != nAvant) return false;

    // The previous delivery's blocks walked beside the new one's: each kept block takes its
    // numbers along, in the same order; the lines of the quotes that left are made as they were,
    // with the numbers they had.
    std::vector<LigneSuiviPaiement> sortants;
    std::unordered_map<qint64, qint64> ordresSortants;
    std::vector<std::vector<qint64>> nouveaux(static_cast<std::size_t>(n));
    qsizetype i = 0;
    std::size_t s = 0;
    const auto sortirJusquAuGarde = [&] {
        for (; i < nAvant && s < blocs.sortis.size() && devis_.bloc(i).get() == blocs.sortis[s]; ++i, ++s) {
            const Bloc* bloc = blocs.sortis[s];
            const std::vector<qint64>& o = anciens[std::size_t(i)];
            if (qsizetype(o.size()) != bloc->elements.size()) return false;
            for (qsizetype k = 0; k < bloc->elements.size(); ++k) {
                sortants.push_back(ligneSuivi(bloc->elements[k], o[std::size_t(k)], debutJour));
                ordresSortants.emplace(sortants.back().devisId, sortants.back().ordre);
            }
        }
        return true;
    };
    std::size_t e = 0;
    std::optional<qint64> precedent;  // the number of the last quote of the last kept block
    for (qsizetype b = 0; b < n; ++b) {
        if (e < blocs.placesEntres.size() && blocs.placesEntres[e] == b) {
            ++e;
            continue;
        }
        if (!sortirJusquAuGarde() || i >= nAvant || devis_.bloc(i).get() != devis.bloc(b).get()) return false;
        std::vector<qint64>& o = anciens[std::size_t(i++)];
        if (o.empty() || (precedent && o.front() <= *precedent)) return false;
        precedent = o.back();
        nouveaux[std::size_t(b)] = std::move(o);
    }
    if (!sortirJusquAuGarde() || i != nAvant || s != blocs.sortis.size() || e != blocs.placesEntres.size()) return false;

    // Each run of rebuilt blocks numbered between the kept blocks around it.
    std::vector<LigneSuiviPaiement> entrants;
    for (std::size_t r = 0; r < blocs.placesEntres.size();) {
        const qsizetype debut = blocs.placesEntres[r];
        qsizetype fin = debut;
        std::vector<qint64> ids;
        for (; r < blocs.placesEntres.size() && blocs.placesEntres[r] == fin; ++r, ++fin)
            for (const DevisAvecPaiements& d : devis.bloc(fin)->elements) ids.push_back(d.devis.id);
        const qint64 ecart = qint64(ids.size() + 1) * kEcartOrdre;
        const std::optional<qint64> avantRun =
            debut > 0 ? std::optional<qint64>(nouveaux[std::size_t(debut - 1)].back()) : std::nullopt;
        const std::optional<qint64> apresRun =
            fin < n ? std::optional<qint64>(nouveaux[std::size_t(fin)].front()) : std::nullopt;
        qint64 bas = 0, haut = 0;
        if (avantRun && apresRun) bas = *avantRun, haut = *apresRun;
        else if (avantRun) bas = *avantRun, haut = calcul::plus(*avantRun, ecart);
        else if (apresRun) bas = calcul::moins(*apresRun, ecart), haut = *apresRun;
        else bas = 0, haut = ecart;
        if (bas >= haut) return false;
        std::vector<qint64> ordres = numeroterEntre(bas, haut, ids, ordresSortants);
        if (ordres.empty() && !ids.empty()) return false;
        std::size_t k = 0;
        for (qsizetype b = debut; b < fin; ++b) {
            std::vector<qint64>& o = nouveaux[std::size_t(b)];
            for (const DevisAvecPaiements& d : devis.bloc(b)->elements) {
                o.push_back(ordres[k++]);
                entrants.push_back(ligneSuivi(d, o.back(), debutJour));
            }
        }
    }

    // A quote of a rebuilt block that shows the same, with the same number, keeps its line.
    std::sort(sortants.begin(), sortants.end(), avantStrict);
    std::sort(entrants.begin(), entrants.end(), avantStrict);
    {
        std::vector<LigneSuiviPaiement> s, e;
        auto i = sortants.begin(), j = entrants.begin();
        while (i != sortants.end() && j != entrants.end()) {
            if (avantStrict(*i, *j)) s.push_back(std::move(*i++));
            else if (avantStrict(*j, *i)) e.push_back(std::move(*j++));
            else if (*i == *j) ++i, ++j;
            else s.push_back(std::move(*i++)), e.push_back(std::move(*j++));
        }
        s.insert(s.end(), std::make_move_iterator(i), std::make_move_iterator(sortants.end()));
        e.insert(e.end(), std::make_move_iterator(j), std::make_move_iterator(entrants.end()));
        sortants = std::move(s);
        entrants = std::move(e);
    }

    // Their places: a line that left where its key finds it in the kept order; one that came after
    // the kept lines before it and the lines that came before it.
    const ListePartagee<LigneSuiviPaiement>& avant = calcul_.lignes;
    std::vector<qsizetype> sortis, entres;
    sortis.reserve(sortants.size());
    for (const LigneSuiviPaiement& l : sortants) {
        const auto it = std::lower_bound(avant.begin(), avant.end(), l, avantStrict);
        if (it == avant.end() || !(*it == l)) return false;
        sortis.push_back(it - avant.begin());
    }
    entres.reserve(entrants.size());
    std::size_t sortisAvant = 0;
    for (std::size_t j = 0; j < entrants.size(); ++j) {
        const LigneSuiviPaiement& l = entrants[j];
        while (sortisAvant < sortants.size() && avantStrict(sortants[sortisAvant], l)) ++sortisAvant;
        const qsizetype gardesAvant = (std::lower_bound(avant.begin(), avant.end(), l, avantStrict) - avant.begin()) - qsizetype(sortisAvant);
        entres.push_back(gardesAvant + qsizetype(j));
    }

    for (const LigneSuiviPaiement& l : sortants) total_.retirer(l.bilan.reste);
    for (const LigneSuiviPaiement& l : entrants) total_.ajouter(l.bilan.reste);
    calcul_.remplacements = remplacementsEntre(sortis, entres);
    calcul_.lignes = remplacer(avant, calcul_.remplacements,
                               QList<LigneSuiviPaiement>(std::make_move_iterator(entrants.begin()),
                                                         std::make_move_iterator(entrants.end())),
                               kLignesParBloc);
    calcul_.depuis = numero_;
    anciens = std::move(nouveaux);
    return true;
}

SuiviPaiementsCalcule SuiviPaiementsCourant::calculer(const ListePartagee<DevisAvecPaiements>& devis,
                                                      const QDateTime& maintenant) {
    std::lock_guard garde(verrou_);
    const DateHeure debutJour = debutJourReference(maintenant);
    const bool memeJour = suivi_ && debutJour.secondes() == debutJour_.secondes();
    precedentes_ = calcul_.lignes;
    if (!memeJour || !suivre(devis, debutJour)) {
        calcul_ = calculerSuiviPaiements(devis, maintenant);
        total_ = {};
        for (const LigneSuiviPaiement& l : calcul_.lignes) total_.ajouter(l.bilan.reste);
        numeros_ = Numeros::complets(devis);
    }
    calcul_.numero = ++numero_;
    suivi_ = true;
    devis_ = devis;
    debutJour_ = debutJour;
    if (const auto total = total_.total()) {
        calcul_.total = *total;
    } else {
        calcul_.total = 0;
        for (const LigneSuiviPaiement& l : calcul_.lignes) calcul::ajouter(calcul_.total, l.bilan.reste);
    }
    return calcul_;
}

QString nomPatientPaiements(const Patient& patient) { return rogner(nomAffiche(patient)); }

QString texteTotalResteDu(qint64 total, const AppLocalizations& l) {
    return l.paiementResteDuTotal() + QStringLiteral(" : ") + formaterCentimes(total);
}

QString sousTitreSuiviPaiement(qint64 du, const BilanPaiement& bilan, const AppLocalizations& l) {
    static const QString kSeparateur = QStringLiteral("  \u2022  ");
    static const QString kDeuxPoints = QStringLiteral(" : ");
    QString texte = l.paiementAccepte() + kDeuxPoints + formaterCentimes(du) + kSeparateur + l.paiementResteDu() +
                    kDeuxPoints + formaterCentimes(bilan.reste);
    if (bilan.prochaineEcheance)
        texte += kSeparateur + l.paiementProchaineEcheance() + kDeuxPoints + formaterDate(bilan.prochaineEcheance);
    return texte;
}

QString sousTitreEcheance(const Paiement& paiement, const AppLocalizations& l) {
    if (paiement.datePaiement) return l.paiementPayeLe() + u' ' + formaterDate(paiement.datePaiement);
    if (paiement.datePrevue) return l.paiementDatePrevue() + QStringLiteral(" : ") + formaterDate(paiement.datePrevue);
    return l.paiementSansDate();
}

MontantEcheance lireMontantEcheance(const QString& texte, const AppLocalizations& l) {
    MontantEcheance m;
    m.centimes = parserMontantEnCentimes(texte).value_or(0);
    if (m.centimes < 0) {
        m.centimes = 0;
        m.erreur = l.montantNegatif();
    }
    return m;
}
