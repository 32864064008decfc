/*
 * Names the quote and payment statuses and measures the delay between appointment and answer,
 * leaving the day count to joursEntre.
 */
#include "modeles/statuts.h"

#include "modeles/outils.h"

QString nomDe(StatutDevis statut) {
    switch (statut) {
    case StatutDevis::enAttente: return QStringLiteral("enAttente");
    case StatutDevis::accepte: return QStringLiteral("accepte");
    case StatutDevis::partiel: return QStringLiteral("partiel");
    case StatutDevis::refuse: return QStringLiteral("refuse");
    }
    return {};
}

QString nomDe(StatutPaiement statut) {
    switch (statut) {
    case StatutPaiement::enAttente: return QStringLiteral("enAttente");
    case StatutPaiement::partiel: return QStringLiteral("partiel");
    case StatutPaiement::paye: return QStringLiteral("paye");
    case StatutPaiement::enRetard: return QStringLiteral("enRetard");
    }
    return {};
}

std::optional<qint64> delaiJours(const std::optional<QDateTime>& dateRdv, const std::optional<QDateTime>& dateAccord) {
    // A date that is present but invalid counts as missing, because joursEntre subtracts the
    // instants without checking them.
    if (!dateRdv || !dateAccord || !dateRdv->isValid() || !dateAccord->isValid()) return std::nullopt;
    // The result is negative when the answer precedes the appointment by a whole day or more.
    return joursEntre(*dateRdv, *dateAccord);
}
