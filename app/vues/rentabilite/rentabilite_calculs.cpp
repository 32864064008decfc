/*
 * Turns profitability figures into cell texts, comparison values and highlight marks. textesRenta,
 * valRenta and titresRenta describe the same seven columns in the same order, so a change to one
 * must be made in the others. valRenta gives rounded values, from which marquesRenta and
 * bornesGlobales find the extremes. The calendar months have their own path, lignesMoisRentables,
 * which compares amounts in centimes.
 */
#include "vues/rentabilite/rentabilite_calculs.h"

#include "services/calcul.h"
#include "services/format.h"

namespace {
// Rounds to whole euros so that a difference of a few centimes does not create an extreme: 12310
// and 12320 both give 123.
double euros(qint64 centimes) { return double(calcul::arrondi(double(centimes) / 100.0)); }

// Widens both bounds column by column. An empty bound takes the first value it meets, and an empty
// value changes nothing.
void etendre(ValeursRenta& max, ValeursRenta& min, const ValeursRenta& v) {
    for (int c = 0; c < kColonnesRenta; ++c) {
        if (!v[c]) continue;
        if (!max[c] || *v[c] > *max[c]) max[c] = v[c];
        if (!min[c] || *v[c] < *min[c]) min[c] = v[c];
    }
}
}  // namespace

QString texteHeures(qint64 minutes) { return texteUneDecimale(double(minutes) / 60.0); }

QString texteParHeure(const std::optional<double>& parHeure) {
    if (!parHeure) return QStringLiteral("\u2014");
    // The rate is in euros and the formatter takes centimes: 85.5 is passed as 8550.
    return formaterCentimesEntier(calcul::arrondi(*parHeure * 100)) + QStringLiteral("/h");
}

std::array<QString, kColonnesRenta> textesRenta(const LigneRenta& l) {
    if (l.nbDevis == 0) {
        const QString t = QStringLiteral("-");
        return {l.libelle, QStringLiteral("0"), t, t, t, t, t};
    }
    return {l.libelle,
            QString::number(l.nbDevis),
            texteHeures(l.minutes),
            formaterCentimesEntier(l.caAccepte),
            formaterCentimesEntier(l.cout),
            formaterCentimesEntier(calcul::moins(l.caAccepte, l.cout)),
            texteParHeure(l.parHeure())};
}

ValeursRenta valRenta(const LigneRenta& l) {
    ValeursRenta v;
    // A line without quotes keeps every value empty, so it is never marked and its zeros cannot
    // become the minimum.
    if (l.nbDevis == 0) return v;
    // Index 0 is the label; it stays empty, and the comparisons skip it.
    v[1] = double(l.nbDevis);
    v[2] = dixiemes(double(l.minutes) / 60.0);
    v[3] = euros(l.caAccepte);
    v[4] = euros(l.cout);
    v[5] = euros(calcul::moins(l.caAccepte, l.cout));
    if (const auto h = l.parHeure()) v[6] = double(calcul::arrondi(*h));
    return v;
}

BornesRenta bornesGlobales(const std::vector<AnneeRenta>& annees) {
    BornesRenta b;
    for (const AnneeRenta& a : annees)
        for (const LigneRenta& l : a.mois) etendre(b.max, b.min, valRenta(l));
    return b;
}

std::vector<std::array<Marque, kColonnesRenta>> marquesRenta(const std::vector<ValeursRenta>& valeurs,
                                                             const std::optional<BornesRenta>& globales) {
    // Marks each value that equals an extreme, ties included; an extreme over all years wins over
    // one within the table. With 100, 300 and 200 in a column and global bounds of 100 and 500,
    // 100 gets basGlobal, 300 gets hautLocal and 200 nothing.
    std::vector<std::array<Marque, kColonnesRenta>> marques(valeurs.size());
    for (auto& m : marques) m.fill(Marque::aucune);
    ValeursRenta mx, mn;
    for (const ValeursRenta& v : valeurs) etendre(mx, mn, v);
    for (int c = 0; c < kColonnesRenta; ++c) {
        // Equal bounds mean that there is nothing to compare, so no mark is given.
        const bool large = globales && globales->max[c] && globales->min[c] && *globales->max[c] != *globales->min[c];
        const bool local = mx[c] && mn[c] && *mx[c] != *mn[c];
        for (std::size_t i = 0; i < valeurs.size(); ++i) {
            if (!valeurs[i][c]) continue;
            // Exact comparison works because the bounds are copies of values; global bounds must
            // therefore be rounded as valRenta does.
            const double v = *valeurs[i][c];
            if (large && v == *globales->max[c]) marques[i][c] = Marque::hautGlobal;
            else if (large && v == *globales->min[c]) marques[i][c] = Marque::basGlobal;
            else if (local && v == *mx[c]) marques[i][c] = Marque::hautLocal;
            else if (local && v == *mn[c]) marques[i][c] = Marque::basLocal;
        }
    }
    return marques;
}

std::array<QString, kColonnesRenta> titresRenta(const AppLocalizations& l) {
    return {QStringLiteral(" "), l.colNbDevis(), l.colHeures(), l.colMontantAccepte(), l.colCoutElements(), l.colMarge(),
            l.rentaHeure()};
}

QString infobulleRenta(const AppLocalizations& l, int colonne, Marque marque, const std::optional<QString>& porteeLocale,
                       const std::optional<QString>& porteeGlobale) {
    if (marque == Marque::aucune) return {};
    const QString portee = estSurligne(marque) ? porteeGlobale.value_or(l.tipToutesAnnees())
                                               : porteeLocale.value_or(l.tipDansTableau());
    // colonne indexes the titles without a check and must be between 0 and kColonnesRenta - 1.
    return l.tipExtreme(sansUnite(titresRenta(l)[std::size_t(colonne)]), estHaut(marque) ? l.tipPlusEleve() : l.tipPlusBas(),
                        portee);
}

std::vector<LigneMoisRentable> lignesMoisRentables(const std::vector<StatMoisCalendaire>& stats, const QString& locale) {
    std::vector<LigneMoisRentable> lignes;
    std::optional<qint64> tmax, tmin, amax, amin;
    for (const StatMoisCalendaire& s : stats) {
        // Months without a total stay out of the extremes: for 0, 500 and 900 the minimum is 500.
        if (s.total == 0) continue;
        const qint64 m = s.moyenne();
        if (!tmax || s.total > *tmax) tmax = s.total;
        if (!tmin || s.total < *tmin) tmin = s.total;
        if (!amax || m > *amax) amax = m;
        if (!amin || m < *amin) amin = m;
    }
    for (const StatMoisCalendaire& s : stats) {
        LigneMoisRentable l;
        l.nom = nomMois(s.mois, locale);
        if (s.total == 0) {
            l.total = l.moyenne = QStringLiteral("-");
            l.sansActivite = true;
        } else {
            const qint64 m = s.moyenne();
            l.total = formaterCentimesEntier(s.total);
            l.moyenne = formaterCentimesEntier(m);
            // The bounds are set here, since this month took part in the first loop. With a single
            // active month they are equal and nothing is marked.
            if (*tmax != *tmin) l.marqueTotal = s.total == *tmax ? Marque::hautLocal : s.total == *tmin ? Marque::basLocal : Marque::aucune;
            if (*amax != *amin) l.marqueMoyenne = m == *amax ? Marque::hautLocal : m == *amin ? Marque::basLocal : Marque::aucune;
        }
        lignes.push_back(l);
    }
    return lignes;
}

// The result follows the order of valeursTableauRenta, whatever the order of masques.
QList<TableauRenta> tableauxVisibles(const QList<TableauRenta>& masques) {
    QList<TableauRenta> visibles;
    for (TableauRenta t : valeursTableauRenta)
        if (!masques.contains(t)) visibles.append(t);
    return visibles;
}
