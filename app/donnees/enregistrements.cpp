/*
 * Hashes records for Qt's hashed containers, folding the fields one after another into a value
 * that starts from the caller's seed. Each qHash takes the same fields as its record's defaulted
 * operator==, so equal records hash alike; a field left out of that equality must be left out here
 * too.
 */
#include "donnees/enregistrements.h"

namespace {

// Mixes one field into the running hash, in declared order.
template <typename T>
void melanger(size_t& h, const T& valeur) {
    h = QtPrivate::QHashCombine()(h, valeur);
}

template <typename T>
void melanger(size_t& h, const std::optional<T>& valeur) {
    // The presence flag goes in first: an absent montantAccepte mixes in false alone, an amount of
    // 0 mixes in true then 0, so the two feed the hash differently.
    melanger(h, valeur.has_value());
    if (valeur) melanger(h, *valeur);
}

template <typename... Champs>
size_t hacher(size_t seed, const Champs&... champs) {
    size_t h = seed;
    (melanger(h, champs), ...);
    return h;
}

}  // namespace

size_t qHash(const Patient& p, size_t seed) noexcept {
    return hacher(seed, p.id, p.nom, p.prenom, p.dateNaissance, p.provenance, p.creeLe, p.modifieLe);
}

size_t qHash(const Devis& d, size_t seed) noexcept {
    return hacher(seed, d.id, d.patientId, d.dateRdv, d.montantDevis, d.coutElements, d.tempsEstimeMin, d.actes,
                  d.correspondantId, d.dateRdvCorrespondant, d.dateRdvValidee, d.dateAccord, d.montantAccepte,
                  d.commentaires, d.creeLe, d.modifieLe);
}

size_t qHash(const Acte& a, size_t seed) noexcept {
    return hacher(seed, a.id, a.libelle);
}

size_t qHash(const Correspondant& c, size_t seed) noexcept {
    return hacher(seed, c.id, c.nom, c.creeLe);
}

size_t qHash(const Paiement& p, size_t seed) noexcept {
    return hacher(seed, p.id, p.devisId, p.montant, p.datePrevue, p.datePaiement, p.commentaire, p.creeLe);
}

size_t qHash(const Frais& f, size_t seed) noexcept {
    return hacher(seed, f.id, f.annee, f.mois, f.categorie, f.libelle, f.montant, f.creeLe);
}
