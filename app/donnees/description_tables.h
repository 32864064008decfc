// Each table of the practice file described once: its name and its columns in their stored order,
// each column known by its index and declared with its SQL type, NULL rule, default and
// constraint. The tables a new file gets and the columns an upgrade adds (schema), the reads'
// select lists and their readers' offsets (lecture) and the partial rows' columns (compagnons),
// through which the commands, the import and the restore write, are all made from here.
//
//   q.entier(premiere + table_devis::montantDevis);  // a row read with lecture::colonnesDevis
//   sql(table_devis::montantDevis)                   // "montant_devis"
#pragma once

#include <array>
#include <cstddef>
#include <span>

// A column as its table declares it: "nom" TYPE [NOT] NULL [DEFAULT defaut] [contrainte].
struct DeclarationColonne {
    const char* nom;
    const char* type;
    bool nulle;
    const char* defaut = nullptr;      // none: no DEFAULT clause
    const char* contrainte = nullptr;  // none: no further clause
};

namespace description {

// The instant of the insert, in whole seconds: the default of every creation time stamp.
inline constexpr const char* maintenant = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";
inline constexpr DeclarationColonne cle{"id", "INTEGER", false, nullptr, "PRIMARY KEY AUTOINCREMENT"};

template <std::size_t N>
constexpr std::array<const char*, N> noms(const std::array<DeclarationColonne, N>& declarations) {
    std::array<const char*, N> n{};
    for (std::size_t i = 0; i < N; ++i) n[i] = declarations[i].nom;
    return n;
}

}  // namespace description

namespace table_patients {
inline constexpr const char* table = "table_patients";
enum Colonne : int { id, nom, prenom, dateNaissance, provenance, creeLe, modifieLe, nombreColonnes };
inline constexpr std::array<DeclarationColonne, nombreColonnes> declarations{{
    description::cle,
    {"nom", "TEXT", false},
    {"prenom", "TEXT", false},
    {"date_naissance", "INTEGER", true},
    {"provenance", "TEXT", true},
    {"cree_le", "INTEGER", false, description::maintenant},
    {"modifie_le", "INTEGER", false, description::maintenant},
}};
inline constexpr std::array<const char*, nombreColonnes> colonnes = description::noms(declarations);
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
inline constexpr std::array<DeclarationColonne, nombreColonnes> declarations{{
    description::cle,
    {"patient_id", "INTEGER", false},
    {"date_rdv", "INTEGER", true},
    {"montant_devis", "INTEGER", false, "0"},
    {"cout_elements", "INTEGER", false, "0"},
    {"temps_estime_min", "INTEGER", false, "0"},
    {"actes", "TEXT", false, "''"},
    {"correspondant_id", "INTEGER", true},
    {"date_rdv_correspondant", "INTEGER", true},
    {"date_rdv_validee", "INTEGER", false, "0", "CHECK (\"date_rdv_validee\" IN (0, 1))"},
    {"date_accord", "INTEGER", true},
    {"montant_accepte", "INTEGER", true},
    {"commentaires", "TEXT", false, "''"},
    {"cree_le", "INTEGER", false, description::maintenant},
    {"modifie_le", "INTEGER", false, description::maintenant},
}};
inline constexpr std::array<const char*, nombreColonnes> colonnes = description::noms(declarations);
}  // namespace table_devis

namespace table_actes {
inline constexpr const char* table = "table_actes";
enum Colonne : int { id, libelle, nombreColonnes };
inline constexpr std::array<DeclarationColonne, nombreColonnes> declarations{{
    description::cle,
    {"libelle", "TEXT", false, nullptr, "UNIQUE"},
}};
inline constexpr std::array<const char*, nombreColonnes> colonnes = description::noms(declarations);
}  // namespace table_actes

namespace table_correspondants {
inline constexpr const char* table = "table_correspondants";
enum Colonne : int { id, nom, creeLe, nombreColonnes };
inline constexpr std::array<DeclarationColonne, nombreColonnes> declarations{{
    description::cle,
    {"nom", "TEXT", false},
    {"cree_le", "INTEGER", false, description::maintenant},
}};
inline constexpr std::array<const char*, nombreColonnes> colonnes = description::noms(declarations);
}  // namespace table_correspondants

namespace table_paiements {
inline constexpr const char* table = "table_paiements";
enum Colonne : int { id, devisId, montant, datePrevue, datePaiement, commentaire, creeLe, nombreColonnes };
inline constexpr std::array<DeclarationColonne, nombreColonnes> declarations{{
    description::cle,
    {"devis_id", "INTEGER", false},
    {"montant", "INTEGER", false, "0"},
    {"date_prevue", "INTEGER", true},
    {"date_paiement", "INTEGER", true},
    {"commentaire", "TEXT", false, "''"},
    {"cree_le", "INTEGER", false, description::maintenant},
}};
inline constexpr std::array<const char*, nombreColonnes> colonnes = description::noms(declarations);
}  // namespace table_paiements

namespace table_frais {
inline constexpr const char* table = "table_frais";
enum Colonne : int { id, annee, mois, categorie, libelle, montant, creeLe, nombreColonnes };
inline constexpr std::array<DeclarationColonne, nombreColonnes> declarations{{
    description::cle,
    {"annee", "INTEGER", false},
    {"mois", "INTEGER", false},
    {"categorie", "TEXT", false},
    {"libelle", "TEXT", false, "''"},
    {"montant", "INTEGER", false, "0"},
    {"cree_le", "INTEGER", false, description::maintenant},
}};
inline constexpr std::array<const char*, nombreColonnes> colonnes = description::noms(declarations);
}  // namespace table_frais

// The six tables in the order a new file creates them.
struct DescriptionTable {
    const char* nom;
    std::span<const DeclarationColonne> colonnes;
};
inline constexpr std::array<DescriptionTable, 6> descriptionsTables{{
    {table_patients::table, table_patients::declarations},
    {table_devis::table, table_devis::declarations},
    {table_actes::table, table_actes::declarations},
    {table_correspondants::table, table_correspondants::declarations},
    {table_paiements::table, table_paiements::declarations},
    {table_frais::table, table_frais::declarations},
}};

// The SQL name of a column: sql(table_devis::montantDevis) is "montant_devis".
constexpr const char* sql(table_patients::Colonne c) { return table_patients::colonnes[c]; }
constexpr const char* sql(table_devis::Colonne c) { return table_devis::colonnes[c]; }
constexpr const char* sql(table_actes::Colonne c) { return table_actes::colonnes[c]; }
constexpr const char* sql(table_correspondants::Colonne c) { return table_correspondants::colonnes[c]; }
constexpr const char* sql(table_paiements::Colonne c) { return table_paiements::colonnes[c]; }
constexpr const char* sql(table_frais::Colonne c) { return table_frais::colonnes[c]; }
