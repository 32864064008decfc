// Where a patient came from; stored by value name in table_patients.provenance.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class Provenance { doctolib, recommandation, correspondant, internet, siteWeb, autre };

inline constexpr std::array<Provenance, 6> valeursProvenance{Provenance::doctolib,  Provenance::recommandation,
                                                            Provenance::correspondant, Provenance::internet,
                                                            Provenance::siteWeb,   Provenance::autre};

QString nomDe(Provenance provenance);
constexpr int positionDe(Provenance provenance) { return static_cast<int>(provenance); }

// The value whose name equals the code exactly (case counts, nothing trimmed); none otherwise.
std::optional<Provenance> provenanceDepuisCode(const std::optional<QString>& code);
