// Expense categories (stored by value name in table_frais.categorie).
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class CategorieFrais { fixe, variable, divers };

inline constexpr std::array<CategorieFrais, 3> valeursCategorieFrais{CategorieFrais::fixe, CategorieFrais::variable,
                                                                    CategorieFrais::divers};

QString nomDe(CategorieFrais categorie);
constexpr int positionDe(CategorieFrais categorie) { return static_cast<int>(categorie); }

// The value whose name equals the text exactly (case counts, nothing trimmed); none otherwise.
std::optional<CategorieFrais> categorieFraisDepuis(const QString& texte);
