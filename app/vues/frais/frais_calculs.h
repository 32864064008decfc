// The month arithmetic, rows and texts of the expenses screen, as pure functions.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "modeles/categories.h"

#include <QList>
#include <QString>

struct MoisFrais {
    int annee = 0;
    int mois = 1;  // 1 to 12
    bool operator==(const MoisFrais&) const = default;
};

// The month `delta` months away, the year following across January and December.
MoisFrais decalerMois(MoisFrais depuis, int delta);

// The month and year as the language writes them: "March 2025", "mars 2025", "marzo de 2025".
QString libelleMoisFrais(MoisFrais mois, const QString& langue);

struct TotauxFrais {
    qint64 divers = 0;
    qint64 fixe = 0;
    qint64 total = 0;
    qint64 variable = 0;

    bool operator==(const TotauxFrais&) const = default;
};

// Each category's sum of montant and their total; a line whose category names no value counts in
// none of them. Sums that would leave the 64-bit range stop at its bound.
TotauxFrais totauxFrais(const QList<Frais>& lignes);

// The lines whose category text is exactly that category's name, in the delivered order.
QList<Frais> lignesDeCategorie(const QList<Frais>& lignes, CategorieFrais categorie);

// The card's title of a category.
QString libelleCategorie(CategorieFrais categorie, const AppLocalizations& l);
// A line's label, "—" when it is empty.
QString libelleLigneFrais(const Frais& ligne);
// "Subtotal : 1 234,00 €" and "Total for the month : …".
QString texteSousTotal(qint64 centimes, const AppLocalizations& l);
QString texteTotalMois(qint64 centimes, const AppLocalizations& l);

// What the line dialog answers on save: the label trimmed, the amount read (0 when unreadable).
struct ResultatLigne {
    QString libelle;
    qint64 montant = 0;
    bool operator==(const ResultatLigne&) const = default;
};
ResultatLigne lireLigneFrais(const QString& libelle, const QString& montant);
