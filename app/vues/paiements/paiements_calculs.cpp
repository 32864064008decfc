#include "vues/paiements/paiements_calculs.h"

#include "modeles/outils.h"
#include "services/calcul.h"
#include "services/changements_liste.h"
#include "services/format.h"

#include <algorithm>
#include <iterator>
#include <limits>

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
LigneSuiviPaiement ligneSuivi(const DevisAvecPaiements& d, qsizetype index, const DateHeure& debutJour) {
    LigneSuiviPaiement ligne;
    ligne.index = index;
    ligne.bilan = bilanPaiement(d.devis.montantAccepte.value_or(0), d.paiements, debutJour);
    ligne.cleEcheance = ligne.bilan.prochaineEcheance ? ligne.bilan.prochaineEcheance->toMSecsSinceEpoch()
                                                      : std::numeric_limits<qint64>::max();
    return ligne;
}
}  // namespace

std::vector<LigneSuiviPaiement> lignesSuiviPaiements(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant) {
    std::vector<LigneSuiviPaiement> lignes;
    lignes.reserve(std::size_t(devis.size()));
    // Converted once: a local date and time costs a zone lookup.
    const DateHeure debutJour = debutJourReference(maintenant);
    for (qsizetype i = 0; i < devis.size(); ++i) {
        lignes.push_back(ligneSuivi(devis.at(i), i, debutJour));
    }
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
    c.lignes = lignesSuiviPaiements(devis, maintenant);
    c.total = totalResteDu(c.lignes);
    return c;
}

SuiviPaiementsCalcule SuiviPaiementsCourant::calculer(const ListePartagee<DevisAvecPaiements>& devis,
                                                      const QDateTime& maintenant) {
    std::lock_guard garde(verrou_);
    const DateHeure debutJour = debutJourReference(maintenant);
    const bool memeJour = suivi_ && debutJour.secondes() == debutJour_.secondes();
    const Renumerotation r = memeJour ? renumeroter(devis_, devis) : Renumerotation{};
    if (!memeJour || r.presqueTout()) {
        calcul_ = calculerSuiviPaiements(devis, maintenant);
        total_ = {};
        for (const LigneSuiviPaiement& l : calcul_.lignes) total_.ajouter(l.bilan.reste);
    } else {
        // The follow-up's order, ties in delivered order as the full pass's stable sort leaves them.
        const auto avant = [](const LigneSuiviPaiement& a, const LigneSuiviPaiement& b) {
            if (avantDansSuivi(a, b)) return true;
            if (avantDansSuivi(b, a)) return false;
            return a.index < b.index;
        };
        // Updated in place: a fresh copy of every line per delivery costs more in new pages than
        // the work on the changed quotes.
        std::vector<LigneSuiviPaiement>& lignes = calcul_.lignes;
        std::vector<qsizetype> sortis, entres;
        std::size_t gardees = 0;
        for (LigneSuiviPaiement& l : lignes) {
            const qsizetype j = r.nouveau[size_t(l.index)];
            if (j < 0) {
                total_.retirer(l.bilan.reste);
                sortis.push_back(qsizetype(&l - lignes.data()));
                continue;
            }
            l.index = j;
            if (&lignes[gardees] != &l) lignes[gardees] = std::move(l);
            ++gardees;
        }
        lignes.resize(gardees);
        std::vector<LigneSuiviPaiement> entrants;
        entrants.reserve(r.neufs.size());
        for (const qsizetype j : r.neufs) {
            entrants.push_back(ligneSuivi(devis.at(j), j, debutJour));
            total_.ajouter(entrants.back().bilan.reste);
        }
        std::sort(entrants.begin(), entrants.end(), avant);
        // Merged from the back into the grown vector; `avant` is strict (ties broken by index).
        std::size_t i = gardees, e = entrants.size(), place = gardees + entrants.size();
        lignes.resize(place);
        while (e > 0) {
            if (i > 0 && avant(entrants[e - 1], lignes[i - 1]))
                lignes[--place] = std::move(lignes[--i]);
            else {
                lignes[--place] = std::move(entrants[--e]);
                entres.push_back(qsizetype(place));
            }
        }
        std::reverse(entres.begin(), entres.end());
        calcul_.remplacements = remplacementsEntre(sortis, entres);
        calcul_.depuis = numero_;
    }
    calcul_.numero = ++numero_;
    suivi_ = true;
    devis_ = devis;
    debutJour_ = debutJour;
    if (const auto total = total_.total()) calcul_.total = *total;
    else calcul_.total = totalResteDu(calcul_.lignes);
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
