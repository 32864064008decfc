/*
 * Gives each expense category its name and finds the category again by comparing a text with those
 * same names, so writing and reading cannot drift apart.
 */
#include "modeles/categories.h"


QString nomDe(CategorieFrais categorie) {
    switch (categorie) {
    case CategorieFrais::fixe: return QStringLiteral("fixe");
    case CategorieFrais::variable: return QStringLiteral("variable");
    case CategorieFrais::divers: return QStringLiteral("divers");
    }
    return {};
}

std::optional<CategorieFrais> categorieFraisDepuis(const QString& texte) {
    for (const CategorieFrais c : valeursCategorieFrais)
        if (nomDe(c) == texte) return c;
    return std::nullopt;
}
