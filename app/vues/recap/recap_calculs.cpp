/*
 * Turns the aggregated totals into one flat list of lines, then derives from each line its cell
 * texts, its comparison values and its marks. The texts are made straight from the totals, while
 * the marks come from the rounded comparison values, so months are ranked at the precision used
 * for comparing, not to the cent. colorationsRecap returns its rows in the order of the lines and
 * relies on the months of one year standing next to each other, as construireRecap puts them.
 */
#include "vues/recap/recap_calculs.h"

#include "services/calcul.h"
#include "services/format.h"
#include "services/rentabilite.h"

namespace {

QString tiret() { return QStringLiteral("\u2014"); }

// A zero total gives the dash, which also avoids the division by zero.
QString pourcentage(qint64 part, qint64 total) {
    if (total == 0) return tiret();
    return texteUneDecimale(double(part) / double(total) * 100) + QStringLiteral(" %");
}

// Rounded before comparing, so near-equal shares tie: 1 of 3 and 333 of 1000 both count as 33.3.
std::optional<double> pourcentageCompare(qint64 part, qint64 total) {
    if (total == 0) return std::nullopt;
    return dixiemes(double(part) / double(total) * 100);
}

// Cents to whole euros, so 12345 compares as 123 and months that differ by a few cents can tie.
double euros(qint64 centimes) { return double(calcul::arrondi(double(centimes) / 100.0)); }

// Later wins a tie: a later year, or the same year and a later month.
bool plusRecent(const LigneRecap& a, const LigneRecap& b) { return a.annee != b.annee ? a.annee > b.annee : a.mois > b.mois; }

}  // namespace

// For example 90000 accepted, 30000 of cost and 120 minutes give 600 euros over 2 hours, so 300.
// The result is negative when the cost exceeds what was accepted.
std::optional<double> LigneRecap::parHeure() const {
    if (total.minutes == 0) return std::nullopt;
    return (double(calcul::moins(total.accepte, total.cout)) / 100.0) / (double(total.minutes) / 60.0);
}

// Keeps the order of recap.annees and of each year's months; nothing is sorted here. Without a
// year even the grand total is left out, so an empty list is how callers recognise an empty recap.
std::vector<LigneRecap> construireRecap(const AppLocalizations& l, const QString& locale, const RecapAgrege& recap) {
    std::vector<LigneRecap> lignes;
    if (recap.annees.empty()) return lignes;
    lignes.push_back({l.totalGeneral(), recap.total, TypeLigneRecap::general, 0, 0});
    for (const AnneeRecap& a : recap.annees) {
        lignes.push_back({l.totalAnnee(a.annee), a.total, TypeLigneRecap::annee, a.annee, 0});
        for (const MoisRecap& m : a.mois) lignes.push_back({nomMois(m.mois, locale), m.total, TypeLigneRecap::mois, a.annee, m.mois});
    }
    return lignes;
}

std::vector<LigneRecap> construireRecap(const AppLocalizations& l, const QString& locale, const ListePartagee<LigneDevis>& lignes) {
    return construireRecap(l, locale, agregerRecap(lignes));
}

std::array<QString, kColonnesRecap> textesRecap(const LigneRecap& ligne) {
    const TotalRecap& t = ligne.total;
    const std::optional<double> h = ligne.parHeure();
    return {ligne.libelle,
            QString::number(t.nbDevis),
            formaterCentimesEntier(t.propose),
            formaterCentimesEntier(t.accepte),
            formaterCentimesEntier(t.enAttente),
            pourcentage(t.accepte, t.propose),
            pourcentage(t.enAttente, t.propose),
            formaterCentimesEntier(calcul::moins(t.accepte, t.cout)),
            h ? formaterCentimesEntier(calcul::arrondi(*h * 100)) + QStringLiteral("/h") : tiret()};
}

// Column 0, the label, keeps no value; the percentages have none on a zero total, nor does the
// hourly margin without minutes.
Valeurs<kColonnesRecap> valeursRecap(const LigneRecap& ligne) {
    const TotalRecap& t = ligne.total;
    Valeurs<kColonnesRecap> v;
    v[1] = double(t.nbDevis);
    v[2] = euros(t.propose);
    v[3] = euros(t.accepte);
    v[4] = euros(t.enAttente);
    v[5] = pourcentageCompare(t.accepte, t.propose);
    v[6] = pourcentageCompare(t.enAttente, t.propose);
    v[7] = euros(calcul::moins(t.accepte, t.cout));
    if (const auto h = ligne.parHeure()) v[8] = double(calcul::arrondi(*h));
    return v;
}

// Works column by column in two passes. The highlights across all years are placed first, because
// the pass by year leaves a cell that already has a mark untouched.
std::vector<std::array<Marque, kColonnesRecap>> colorationsRecap(const std::vector<LigneRecap>& lignes) {
    std::vector<std::array<Marque, kColonnesRecap>> marques(lignes.size());
    for (auto& m : marques) m.fill(Marque::aucune);
    std::vector<Valeurs<kColonnesRecap>> vals;
    vals.reserve(lignes.size());
    for (const LigneRecap& l : lignes) vals.push_back(valeursRecap(l));

    for (int c = 1; c < kColonnesRecap; ++c) {
        // All years: one highest and one lowest line, the more recent winning a tie.
        std::optional<std::size_t> haut, bas;
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            // Total and year lines are sums of months and would win every amount column, so they
            // stay out, as do cells without a value.
            if (lignes[i].type != TypeLigneRecap::mois || !vals[i][c]) continue;
            const double v = *vals[i][c];
            if (!haut || v > *vals[*haut][c] || (v == *vals[*haut][c] && plusRecent(lignes[i], lignes[*haut]))) haut = i;
            if (!bas || v < *vals[*bas][c] || (v == *vals[*bas][c] && plusRecent(lignes[i], lignes[*bas]))) bas = i;
        }
        // With one month, or with equal values everywhere, nothing stands out and no mark is set.
        // With 500, 900 and 900, the more recent 900 gets the high mark and 500 the low one.
        if (haut && bas && *vals[*haut][c] != *vals[*bas][c]) {
            marques[*haut][c] = Marque::hautGlobal;
            marques[*bas][c] = Marque::basGlobal;
        }
        // Each year: every month equal to its year's extreme, ties included.
        std::size_t debut = 0;
        while (debut < lignes.size()) {
            if (lignes[debut].type != TypeLigneRecap::mois) {
                ++debut;
                continue;
            }
            std::size_t fin = debut;
            std::optional<double> mx, mn;
            // Extends the run from debut to the last month of the same year, gathering its
            // extremes on the way.
            while (fin < lignes.size() && lignes[fin].type == TypeLigneRecap::mois && lignes[fin].annee == lignes[debut].annee) {
                if (const auto v = vals[fin][c]) {
                    if (!mx || *v > *mx) mx = v;
                    if (!mn || *v < *mn) mn = v;
                }
                ++fin;
            }
            if (mx && mn && *mx != *mn)
                for (std::size_t i = debut; i < fin; ++i) {
                    // A highlighted month keeps its mark; another month of that year with the same
                    // value still gets the year's colour.
                    if (marques[i][c] != Marque::aucune || !vals[i][c]) continue;
                    if (*vals[i][c] == *mx) marques[i][c] = Marque::hautLocal;
                    else if (*vals[i][c] == *mn) marques[i][c] = Marque::basLocal;
                }
            // The line at debut always belongs to its own run, so fin is past it and the loop
            // advances.
            debut = fin;
        }
    }
    return marques;
}

QString nomColonneRecap(const AppLocalizations& l, int colonne) {
    switch (colonne) {
    case 1: return l.colDevis();
    case 2: return sansUnite(l.colEmis());
    case 3: return sansUnite(l.colFacture());
    case 4: return sansUnite(l.colAttente());
    case 5: return l.colPourcentage();
    case 6: return l.colPctAttente();
    case 7: return sansUnite(l.colMargeNette());
    case 8: return sansUnite(l.rentaHeure());
    default: return {};
    }
}

QString infobulleRecap(const AppLocalizations& l, const LigneRecap& ligne, int colonne, Marque marque) {
    if (marque == Marque::aucune) return {};
    return l.tipExtremeMensuel(nomColonneRecap(l, colonne), estHaut(marque) ? l.tipPlusEleve() : l.tipPlusBas(),
                               estSurligne(marque) ? l.tipToutesAnnees() : l.tipPourAnnee(ligne.annee));
}
