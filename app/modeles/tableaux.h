// The profitability tables the user can show or hide, in the order the screen shows them; the
// hidden ones are saved by value name.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class TableauRenta { analyseMois, montant, acte, age, tempsActe, mois };

inline constexpr std::array<TableauRenta, 6> valeursTableauRenta{TableauRenta::analyseMois, TableauRenta::montant,
                                                                TableauRenta::acte,        TableauRenta::age,
                                                                TableauRenta::tempsActe,   TableauRenta::mois};

QString nomDe(TableauRenta tableau);
constexpr int positionDe(TableauRenta tableau) { return static_cast<int>(tableau); }

// The value whose name equals the text exactly; none otherwise.
std::optional<TableauRenta> tableauRentaDepuisNom(const QString& nom);
