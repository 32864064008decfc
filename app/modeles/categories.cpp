#include "modeles/categories.h"

#include <limits>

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

namespace {

// Saturating sum: amounts are typed by the user and a total must never overflow.
qint64 ajouter(qint64 a, qint64 b) {
    qint64 somme = 0;
    if (!__builtin_add_overflow(a, b, &somme)) return somme;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace

TotauxFrais totauxFrais(const QList<Frais>& lignes) {
    TotauxFrais t;
    for (const Frais& f : lignes) {
        const auto categorie = categorieFraisDepuis(f.categorie);
        if (!categorie) continue;
        switch (*categorie) {
        case CategorieFrais::fixe: t.fixe = ajouter(t.fixe, f.montant); break;
        case CategorieFrais::variable: t.variable = ajouter(t.variable, f.montant); break;
        case CategorieFrais::divers: t.divers = ajouter(t.divers, f.montant); break;
        }
    }
    t.total = ajouter(ajouter(t.fixe, t.variable), t.divers);
    return t;
}
