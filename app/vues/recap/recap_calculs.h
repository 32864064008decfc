// The lines of the yearly recap and their colours: the grand total, each year newest first with
// its months newest first; per column, the best and worst month of all years (highlighted) and of
// their own year (coloured text). Pure.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/recap.h"
#include "vues/kit/extremes.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

inline constexpr int kColonnesRecap = 9;

enum class TypeLigneRecap { general, annee, mois };

struct LigneRecap {
    QString libelle;
    TotalRecap total;
    TypeLigneRecap type = TypeLigneRecap::general;
    int annee = 0;  // 0 on the total line
    int mois = 0;   // 1 to 12 on month lines, else 0

    // Net margin per hour in euros; none without minutes.
    std::optional<double> parHeure() const;
};

// Empty when no quote has an appointment date.
std::vector<LigneRecap> construireRecap(const AppLocalizations& l, const QString& locale, const ListePartagee<LigneDevis>& lignes);
std::vector<LigneRecap> construireRecap(const AppLocalizations& l, const QString& locale, const RecapAgrege& recap);

// The texts of the nine columns.
std::array<QString, kColonnesRecap> textesRecap(const LigneRecap& ligne);
// The comparison values: whole euros, percentages to a tenth, none where a cell shows "—".
Valeurs<kColonnesRecap> valeursRecap(const LigneRecap& ligne);

// One row of marks per line; only month lines are ever marked.
std::vector<std::array<Marque, kColonnesRecap>> colorationsRecap(const std::vector<LigneRecap>& lignes);

// The name of a column in tooltips (none for the label column).
QString nomColonneRecap(const AppLocalizations& l, int colonne);
// The tooltip of a marked cell of `ligne`; empty without mark.
QString infobulleRecap(const AppLocalizations& l, const LigneRecap& ligne, int colonne, Marque marque);
