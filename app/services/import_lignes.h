// From the rows of an import table to import lines: the importable fields, the column mapping,
// reading each cell into its typed value, the keys by which a line already stored or already
// given by the same file is recognised, and the automatic mapping from the headers.
// Pure functions: no storage, no clock (the reference day is an argument), nothing raised.
#pragma once

#include "donnees/enregistrements.h"
#include "modeles/provenance.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

enum class ChampImport {
    nom, prenom, dateNaissance, provenance,
    dateRdv, montantDevis, coutElements, tempsEstime, actes, dateAccord, montantAccepte, commentaires
};
inline constexpr int kNombreChampsImport = 12;
inline constexpr std::array<ChampImport, kNombreChampsImport> valeursChampImport{
    ChampImport::nom,          ChampImport::prenom,     ChampImport::dateNaissance, ChampImport::provenance,
    ChampImport::dateRdv,      ChampImport::montantDevis, ChampImport::coutElements, ChampImport::tempsEstime,
    ChampImport::actes,        ChampImport::dateAccord, ChampImport::montantAccepte, ChampImport::commentaires};

// Column index (from 0) of each field, -1 when the field is not imported; indexed by field.
struct MappageImport {
    std::array<int, kNombreChampsImport> colonnes;
    MappageImport() { colonnes.fill(-1); }
    int& operator[](ChampImport c) { return colonnes[size_t(c)]; }
    int operator[](ChampImport c) const { return colonnes[size_t(c)]; }
};

// Every field mapped (to its own index): keys over all fields.
inline MappageImport toutImporte() {
    MappageImport m;
    for (int i = 0; i < kNombreChampsImport; ++i) m.colonnes[size_t(i)] = i;
    return m;
}

// Normalised text (sansAccents of the lower-cased cell) → Provenance name.
using RechercheProvenance = QHash<QString, QString>;
// Built from the labels of the active language: each value's label, then its lower-cased name.
RechercheProvenance construireRechercheProvenance(const std::function<QString(Provenance)>& libelle);

// A field's cell in a row, trimmed; empty when unmapped or beyond the row's end. The export's
// formula guard (a "'" before one of = + - @ tab CR) is taken off.
QString celluleImport(const QStringList& ligne, const MappageImport& mappage, ChampImport champ);

// A date at 00:00 local time (or the instant an ISO-8601 text names); none when no form reads it.
// Two-digit years are placed in the hundred years around `aujourdhui`.
std::optional<QDateTime> analyserDateImport(const QString& texte, const QDate& aujourdhui);

// An acts cell in the stored form: the export's ", " between labels read as ";". A ", " inside
// parentheses belongs to its label ("splint (thermoformed, against bruxism)").
QString actesImport(const QString& cellule);

QList<LigneImport> construireLignesImport(const QList<QStringList>& lignes, const MappageImport& mappage,
                                          const RechercheProvenance& provenances, const QDate& aujourdhui);

// --- Keys ----------------------------------------------------------------------------------------
QString normImport(const QString& texte);
QString sigDate(const std::optional<QDateTime>& date);
QString signaturePatient(const QString& nom, const QString& prenom, const std::optional<QDateTime>& dateNaissance,
                         const std::optional<QString>& provenance);
QString signatureDevis(const std::optional<QDateTime>& dateRdv, qint64 montantDevis, qint64 coutElements,
                       qint64 minutes, const QString& actes, const std::optional<QDateTime>& dateAccord,
                       const std::optional<qint64>& montantAccepte, const QString& commentaires);
QString signatureLigne(const LigneImport& ligne);
// The keys of every stored patient with its quotes, over the fields that `mappage` imports: a field
// the file does not hold (the export writes no birth date) counts as empty on both sides, so that
// a file matches the records it was written from.
QSet<QString> clesStockees(const ListePartagee<GroupePatient>& groupes, const MappageImport& mappage = toutImporte());

// The proposal from the headers: each field in order takes the first column not yet taken whose
// key holds one of its synonyms.
MappageImport detecterColonnes(const QStringList& entetes);
