// What the recap and profitability tables share about their figures: the one-decimal texts, the
// marks of a column's highest and lowest values, and the tooltip names of their columns. Pure.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

// Green for the highest value of a column, red for the lowest, whatever the column measures.
inline constexpr QRgb kCouleurPlusHaut = 0xFF388E3C;
inline constexpr QRgb kCouleurPlusBas = 0xFFD32F2F;

// How a cell stands out: coloured text for the extreme of its own table or year, a highlight
// (bold on a tinted background, followed by " *") for the extreme over the wider range.
enum class Marque { aucune, hautLocal, basLocal, hautGlobal, basGlobal };

inline bool estHaut(Marque m) { return m == Marque::hautLocal || m == Marque::hautGlobal; }
inline bool estSurligne(Marque m) { return m == Marque::hautGlobal || m == Marque::basGlobal; }
std::optional<QColor> couleurDe(Marque m);

// `valeur` to the nearest tenth, halves away from zero (and 0.575 * 100 is 57.5 here).
double dixiemes(double valeur);
// The same figure with exactly one decimal and a point as separator, in every language: "1.5".
QString texteUneDecimale(double valeur);

// A column title without its unit: cut before its first " (" when that starts after the first
// character ("Time (hours)" -> "Time"), else the whole title.
QString sansUnite(const QString& titre);

// The text of a cell as shown: a highlighted value is followed by " *".
QString texteMarque(const QString& texte, Marque m);

// The comparison values of a row, one per column; absent where a cell takes no part.
template <std::size_t N>
using Valeurs = std::array<std::optional<double>, N>;
