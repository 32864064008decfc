/*
 * Names each patient origin and reads a stored name back by trying every listed value, so a value
 * left out of valeursProvenance could be written but never read.
 */
#include "modeles/provenance.h"

QString nomDe(Provenance provenance) {
    switch (provenance) {
    case Provenance::doctolib: return QStringLiteral("doctolib");
    case Provenance::recommandation: return QStringLiteral("recommandation");
    case Provenance::correspondant: return QStringLiteral("correspondant");
    case Provenance::internet: return QStringLiteral("internet");
    case Provenance::siteWeb: return QStringLiteral("siteWeb");
    case Provenance::autre: return QStringLiteral("autre");
    }
    return {};
}

std::optional<Provenance> provenanceDepuisCode(const std::optional<QString>& code) {
    // A missing code and an unknown one give the same empty result.
    if (!code) return std::nullopt;
    for (const Provenance p : valeursProvenance)
        if (nomDe(p) == *code) return p;
    return std::nullopt;
}
