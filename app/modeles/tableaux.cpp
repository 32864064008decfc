/*
 * Converts profitability tables to names and back, the lookup reusing the names given by nomDe.
 */
#include "modeles/tableaux.h"

QString nomDe(TableauRenta tableau) {
    switch (tableau) {
    // These names are what gets saved: after changing one, a choice saved under the old name is no
    // longer recognised.
    case TableauRenta::analyseMois: return QStringLiteral("analyseMois");
    case TableauRenta::montant: return QStringLiteral("montant");
    case TableauRenta::acte: return QStringLiteral("acte");
    case TableauRenta::age: return QStringLiteral("age");
    case TableauRenta::tempsActe: return QStringLiteral("tempsActe");
    case TableauRenta::mois: return QStringLiteral("mois");
    }
    return {};
}

std::optional<TableauRenta> tableauRentaDepuisNom(const QString& nom) {
    for (const TableauRenta t : valeursTableauRenta)
        if (nomDe(t) == nom) return t;
    return std::nullopt;
}
