// Quote status and payment status: derived values, never stored.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

enum class StatutDevis { enAttente, accepte, partiel, refuse };
enum class StatutPaiement { enAttente, partiel, paye, enRetard };

inline constexpr std::array<StatutDevis, 4> valeursStatutDevis{StatutDevis::enAttente, StatutDevis::accepte,
                                                              StatutDevis::partiel, StatutDevis::refuse};
inline constexpr std::array<StatutPaiement, 4> valeursStatutPaiement{
    StatutPaiement::enAttente, StatutPaiement::partiel, StatutPaiement::paye, StatutPaiement::enRetard};

QString nomDe(StatutDevis statut);
QString nomDe(StatutPaiement statut);
constexpr int positionDe(StatutDevis statut) { return static_cast<int>(statut); }
constexpr int positionDe(StatutPaiement statut) { return static_cast<int>(statut); }

// The one rule every screen, analysis and export uses: no accepted amount is pending, 0 is
// declined, below the quoted amount is partial, otherwise accepted.
constexpr StatutDevis statutDevis(std::optional<qint64> montantAccepte, qint64 montantDevis) {
    if (!montantAccepte) return StatutDevis::enAttente;
    if (*montantAccepte == 0) return StatutDevis::refuse;
    if (*montantAccepte < montantDevis) return StatutDevis::partiel;
    return StatutDevis::accepte;
}

// Whole days from the appointment to the answer, truncated toward zero; none when either is missing.
std::optional<qint64> delaiJours(const std::optional<QDateTime>& dateRdv, const std::optional<QDateTime>& dateAccord);
