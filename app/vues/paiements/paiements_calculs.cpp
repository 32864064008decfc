#include "vues/paiements/paiements_calculs.h"

#include "modeles/outils.h"
#include "services/calcul.h"
#include "services/format.h"

#include <algorithm>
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

std::vector<LigneSuiviPaiement> lignesSuiviPaiements(const ListePartagee<DevisAvecPaiements>& devis, const QDateTime& maintenant) {
    std::vector<LigneSuiviPaiement> lignes;
    lignes.reserve(std::size_t(devis.size()));
    // Converted once: a local date and time costs a zone lookup.
    const DateHeure debutJour = debutJourReference(maintenant);
    for (qsizetype i = 0; i < devis.size(); ++i) {
        const DevisAvecPaiements& d = devis.at(i);
        LigneSuiviPaiement ligne;
        ligne.index = i;
        ligne.bilan = bilanPaiement(d.devis.montantAccepte.value_or(0), d.paiements, debutJour);
        ligne.cleEcheance = ligne.bilan.prochaineEcheance ? ligne.bilan.prochaineEcheance->toMSecsSinceEpoch()
                                                          : std::numeric_limits<qint64>::max();
        lignes.push_back(std::move(ligne));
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
