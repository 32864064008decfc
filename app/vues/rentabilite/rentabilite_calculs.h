// The profitability screen's tables as pure functions: the seven texts and comparison values of a
// row, the colouring of a table against its own range and, for the yearly tables of the monthly
// recap, the range of all years; the best-months lines; the tooltips.
#pragma once

#include "l10n/catalogue.h"
#include "modeles/tableaux.h"
#include "services/rentabilite.h"
#include "vues/kit/extremes.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

inline constexpr int kColonnesRenta = 7;
using ValeursRenta = Valeurs<kColonnesRenta>;

// "1.5" for 90 minutes.
QString texteHeures(qint64 minutes);
// "—" without a margin per hour, else the margin per hour in whole euros followed by "/h".
QString texteParHeure(const std::optional<double>& parHeure);

// The seven texts of a row; a row without quotes shows its label, "0" and five "-".
std::array<QString, kColonnesRenta> textesRenta(const LigneRenta& ligne);
// Its comparison values; none at all for a row without quotes.
ValeursRenta valRenta(const LigneRenta& ligne);

// The highest and lowest comparison value of each column over every row of every year.
struct BornesRenta {
    ValeursRenta max;
    ValeursRenta min;
};
BornesRenta bornesGlobales(const std::vector<AnneeRenta>& annees);

// The marks of a table's cells, column by column: the wider range first (when given, with both
// bounds present and different), then the table's own; ties are all marked.
std::vector<std::array<Marque, kColonnesRenta>> marquesRenta(const std::vector<ValeursRenta>& valeurs,
                                                             const std::optional<BornesRenta>& globales = std::nullopt);

// The seven header titles.
std::array<QString, kColonnesRenta> titresRenta(const AppLocalizations& l);
// The tooltip of a marked cell: the column title without unit, which extreme, and over which range
// (`porteeLocale` for coloured text, `porteeGlobale` for a highlight; defaults "in this table" and
// "across all years").
QString infobulleRenta(const AppLocalizations& l, int colonne, Marque marque, const std::optional<QString>& porteeLocale,
                       const std::optional<QString>& porteeGlobale);

// --- Best months ----------------------------------------------------------------------------------

struct LigneMoisRentable {
    QString nom;
    QString total;     // "-" for a month without activity
    QString moyenne;
    Marque marqueTotal = Marque::aucune;    // only local marks: coloured text
    Marque marqueMoyenne = Marque::aucune;
    bool sansActivite = false;              // its total is 0
};
// Twelve lines, January first; empty when `stats` is.
std::vector<LigneMoisRentable> lignesMoisRentables(const std::vector<StatMoisCalendaire>& stats, const QString& locale);

// The tables that are shown: every table but the hidden ones, in their order.
QList<TableauRenta> tableauxVisibles(const QList<TableauRenta>& masques);
