/*
 * Derives what the expenses screen displays from the values passed in, keeping no state. Amounts
 * remain whole centimes through the sums and become text only in the label functions.
 */
#include "vues/frais/frais_calculs.h"

#include "modeles/outils.h"
#include "services/calcul.h"
#include "services/format.h"

#include <QDate>
#include <QLocale>

MoisFrais decalerMois(MoisFrais depuis, int delta) {
    MoisFrais m = depuis;
    m.mois += delta;
    // Loops rather than a single correction, so shifts beyond a year work. Month 1 of 2025 with -1
    // becomes 0, then 12 of 2024; month 3 with +25 becomes 28, 16, then 4, two years later.
    while (m.mois < 1) {
        m.mois += 12;
        m.annee -= 1;
    }
    while (m.mois > 12) {
        m.mois -= 12;
        m.annee += 1;
    }
    return m;
}

QString libelleMoisFrais(MoisFrais mois, const QString& langue) {
    // Spanish and Portuguese put "de" between month and year. It is quoted in the pattern because
    // a bare "d" would be read as the day number.
    const bool avecDe = langue == QLatin1String("es") || langue == QLatin1String("pt");
    return QLocale(langue).toString(QDate(mois.annee, mois.mois, 1),
                                    avecDe ? QStringLiteral("MMMM 'de' yyyy") : QStringLiteral("MMMM yyyy"));
}

QList<Frais> lignesDeCategorie(const QList<Frais>& lignes, CategorieFrais categorie) {
    const QString nom = nomDe(categorie);
    QList<Frais> gardees;
    for (const Frais& f : lignes)
        if (f.categorie == nom) gardees.append(f);
    return gardees;
}

QString libelleCategorie(CategorieFrais categorie, const AppLocalizations& l) {
    switch (categorie) {
    case CategorieFrais::fixe: return l.fraisFixes();
    case CategorieFrais::variable: return l.fraisVariables();
    case CategorieFrais::divers: return l.fraisDivers();
    }
    // Reached only by a value outside the enumerators handled above.
    return l.fraisDivers();
}

QString libelleLigneFrais(const Frais& ligne) {
    return ligne.libelle.isEmpty() ? QStringLiteral("\u2014") : ligne.libelle;
}

QString texteSousTotal(qint64 centimes, const AppLocalizations& l) {
    return l.fraisSousTotal() + QStringLiteral(" : ") + formaterCentimes(centimes);
}

QString texteTotalMois(qint64 centimes, const AppLocalizations& l) {
    return l.fraisTotalMois() + QStringLiteral(" : ") + formaterCentimes(centimes);
}

ResultatLigne lireLigneFrais(const QString& libelle, const QString& montant) {
    return {rogner(libelle), parserMontantEnCentimes(montant).value_or(0)};
}

TotauxFrais totauxFrais(const QList<Frais>& lignes) {
    TotauxFrais t;
    for (const Frais& f : lignes) {
        const auto categorie = categorieFraisDepuis(f.categorie);
        if (!categorie) continue;
        switch (*categorie) {
        case CategorieFrais::fixe: calcul::ajouter(t.fixe, f.montant); break;
        case CategorieFrais::variable: calcul::ajouter(t.variable, f.montant); break;
        case CategorieFrais::divers: calcul::ajouter(t.divers, f.montant); break;
        }
    }
    // The total is built from the three category sums, not from the lines again, so a line skipped
    // above cannot appear in the total alone.
    t.total = calcul::plus(calcul::plus(t.fixe, t.variable), t.divers);
    return t;
}
