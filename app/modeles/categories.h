// Expense categories (stored by value name in table_frais.categorie) and the totals by category.
#pragma once

#include "donnees/enregistrements.h"

#include <QList>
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

struct TotauxFrais {
    qint64 divers = 0;
    qint64 fixe = 0;
    qint64 total = 0;
    qint64 variable = 0;

    bool operator==(const TotauxFrais&) const = default;
};

// Each category's sum of montant and their total; a line whose category names no value counts in
// none of them. Sums that would leave the 64-bit range stop at its bound.
TotauxFrais totauxFrais(const QList<Frais>& lignes);
