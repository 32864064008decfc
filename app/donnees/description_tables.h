// Each table of the practice file described once: its name and its columns in their stored order,
// each column known by its index. The reads' select lists and their readers' offsets (lecture) and
// the partial rows' columns (compagnons), through which the commands, the import and the restore
// insert, are made from here, so that a column is named in one place beside the schema that
// creates it (schema.cpp; a test holds the two equal on a new file).
//
//   q.entier(premiere + table_devis::montantDevis);  // a row read with lecture::colonnesDevis
//   sql(table_devis::montantDevis)                   // "montant_devis"
#pragma once

#include <array>

namespace table_patients {
inline constexpr const char* table = "table_patients";
enum Colonne : int { id, nom, prenom, dateNaissance, provenance, creeLe, modifieLe, nombreColonnes };
inline constexpr std::array<const char*, nombreColonnes> colonnes{
    "id", "nom", "prenom", "date_naissance", "provenance", "cree_le", "modifie_le"};
}  // namespace table_patients

namespace table_devis {
inline constexpr const char* table = "table_devis";
enum Colonne : int {
    id,
    patientId,
    dateRdv,
    montantDevis,
    coutElements,
    tempsEstimeMin,
    actes,
    correspondantId,
    dateRdvCorrespondant,
    dateRdvValidee,
    dateAccord,
    montantAccepte,
    commentaires,
    creeLe,
    modifieLe,
    nombreColonnes
};
inline constexpr std::array<const char*, nombreColonnes> colonnes{
    "id", "patient_id", "date_rdv", "montant_devis", "cout_elements", "temps_estime_min", "actes",
    "correspondant_id", "date_rdv_correspondant", "date_rdv_validee", "date_accord", "montant_accepte",
    "commentaires", "cree_le", "modifie_le"};
}  // namespace table_devis

namespace table_actes {
inline constexpr const char* table = "table_actes";
enum Colonne : int { id, libelle, nombreColonnes };
inline constexpr std::array<const char*, nombreColonnes> colonnes{"id", "libelle"};
}  // namespace table_actes

namespace table_correspondants {
inline constexpr const char* table = "table_correspondants";
enum Colonne : int { id, nom, creeLe, nombreColonnes };
inline constexpr std::array<const char*, nombreColonnes> colonnes{"id", "nom", "cree_le"};
}  // namespace table_correspondants

namespace table_paiements {
inline constexpr const char* table = "table_paiements";
enum Colonne : int { id, devisId, montant, datePrevue, datePaiement, commentaire, creeLe, nombreColonnes };
inline constexpr std::array<const char*, nombreColonnes> colonnes{
    "id", "devis_id", "montant", "date_prevue", "date_paiement", "commentaire", "cree_le"};
}  // namespace table_paiements

namespace table_frais {
inline constexpr const char* table = "table_frais";
enum Colonne : int { id, annee, mois, categorie, libelle, montant, creeLe, nombreColonnes };
inline constexpr std::array<const char*, nombreColonnes> colonnes{
    "id", "annee", "mois", "categorie", "libelle", "montant", "cree_le"};
}  // namespace table_frais

// The SQL name of a column: sql(table_devis::montantDevis) is "montant_devis".
constexpr const char* sql(table_patients::Colonne c) { return table_patients::colonnes[c]; }
constexpr const char* sql(table_devis::Colonne c) { return table_devis::colonnes[c]; }
constexpr const char* sql(table_actes::Colonne c) { return table_actes::colonnes[c]; }
constexpr const char* sql(table_correspondants::Colonne c) { return table_correspondants::colonnes[c]; }
constexpr const char* sql(table_paiements::Colonne c) { return table_paiements::colonnes[c]; }
constexpr const char* sql(table_frais::Colonne c) { return table_frais::colonnes[c]; }
