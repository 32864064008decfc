/*
 * Turns quote statistics and quote lists into ready-to-draw data: card texts, bars, ring sections,
 * line series, legends and tooltip lines. The period charts and the source view start from totals
 * already computed. The multi-year chart goes from quotes to sums per year, then to one point per
 * year, then to series indexed on 100; the one-shot pass and the running totals differ in how they
 * build the sums and share the later steps. The tracker at the end compares each delivered list
 * with the previous one, adjusts its totals under a lock, and computes in full where a total is
 * not available. Charts, legends and tooltips agree through shared colours and positions, so these
 * have to change together.
 */
#include "vues/tableau_bord/tableau_bord_calculs.h"

#include "services/calcul.h"
#include "services/changements_liste.h"
#include "services/format.h"
#include "services/pilotage.h"
#include "vues/kit/champs.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

QString pourcentTexte(double fraction) { return QString::number(calcul::pourcent(fraction)) + QStringLiteral(" %"); }

// A partly accepted quote counts as accepted. The one-shot synthesis and the running totals both
// use this test, which keeps their sums comparable.
bool estAccepte(const Devis& d) {
    const StatutDevis s = d.statut();
    return s == StatutDevis::accepte || s == StatutDevis::partiel;
}

SectionAnneau section(double valeur, QRgb couleur, const QString& titre, int taille = 13) {
    return SectionAnneau{valeur, QColor::fromRgba(couleur), titre, taille};
}

}  // namespace

double pasAgreable(double d) {
    // Starting at 1 keeps the step from going below 1: d = 0.3 gives r = 0.3, hence 1. For d =
    // 230, f stops at 100, r is 2.3, h is 5 and the step is 500.
    double f = 1;
    while (d >= 10 * f) f *= 10;
    const double r = d / f;
    const double h = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
    return h * f;
}

QString libelleCompact(double euros) {
    // Testing the absolute value gives negative amounts the same form: -2500 becomes "-2,5k".
    // Exactly 1000 becomes "1,0k".
    if (std::abs(euros) >= 1000) return QString::number(euros / 1000, 'f', 1).replace(u'.', u',') + u'k';
    return QString::number(euros, 'f', 0);
}

std::vector<Indicateur> indicateursTableau(const StatsTableau& s, const AppLocalizations& l) {
    const QString delai = s.delaiMedian ? QString::number(calcul::arrondi(sansErreurBinaire(*s.delaiMedian)))
                                        : QStringLiteral("—");
    return {
        {l.kpiNbDevis(), QString::number(s.nbDevis)},
        {l.kpiTauxAcceptation(), pourcentTexte(s.tauxAcceptation)},
        {l.kpiMontantPropose(), formaterCentimesEntier(s.totalPropose)},
        {l.kpiMontantAccepte(), formaterCentimesEntier(s.totalAccepte)},
        {l.kpiTauxTransfo(), pourcentTexte(s.tauxMontant)},
        {l.kpiDelaiMoyen(), delai},
    };
}

// --- Period charts ---------------------------------------------------------------------------------

const std::array<QString, 4>& libellesTranches() {
    // Built once and returned by reference. The position of a label is the band's index in the
    // per-band counts of StatsTableau, so the order cannot change alone.
    static const std::array<QString, 4> libelles{QStringLiteral("0–1000 €"), QStringLiteral("1000–2500 €"),
                                                 QStringLiteral("2500–5000 €"), QStringLiteral("> 5000 €")};
    return libelles;
}

const std::array<QColor, 4>& couleursTranches() {
    // Same order as the labels: the legend and both band rings look a colour up by the band's
    // index.
    static const std::array<QColor, 4> couleurs{QColor::fromRgba(0xFF26A69A), QColor::fromRgba(0xFF5C6BC0),
                                                QColor::fromRgba(0xFFFFB300), QColor::fromRgba(0xFFEF5350)};
    return couleurs;
}

std::vector<EntreeLegende> legendeTranches() {
    std::vector<EntreeLegende> e;
    for (std::size_t i = 0; i < 4; ++i) e.push_back({couleursTranches()[i], libellesTranches()[i]});
    return e;
}

// 3 months would give 216 and are widened to 220; 10 months give 720; from 50 months on the width
// stays at 3600.
int largeurGraphMois(int nbMois) { return std::clamp(kLargeurMois * nbMois, kLargeurMoisMin, kLargeurMoisMax); }

DonneesParMois donneesParMois(const StatsTableau& s) {
    DonneesParMois d;
    // Without a month the result keeps its defaults, so `vide` stays true and there is no axis to
    // read.
    if (s.parMois.empty()) return d;
    d.vide = false;
    double m = 0;
    // The tallest bar of either kind, in euros, since both kinds share one axis.
    for (const StatMois& mois : s.parMois) m = std::max({m, mois.propose / 100.0, mois.accepte / 100.0});
    // Kept when no month has an amount above zero: the axis then runs from 0 to 1, which avoids a
    // step of 0 and the division by it below.
    double pas = 1, haut = 1;
    if (m > 0) {
        pas = pasAgreable(m / 4);
        // Rounds the top up to a whole number of steps. With m = 2300, m / 4 = 575 gives a step of
        // 1000 and a top of 3000. The step is at least m / 4, so there are at most four. The 1e-9
        // keeps a ratio a hair above a whole number from adding an empty step.
        haut = std::ceil(m / pas - 1e-9) * pas;
    }
    d.axe = {0, haut, pas};
    d.largeur = largeurGraphMois(int(s.parMois.size()));
    for (const StatMois& mois : s.parMois) {
        d.groupes.push_back(GroupeBarres{{{mois.propose / 100.0, QColor::fromRgba(0xFF1E88E5)},
                                          {mois.accepte / 100.0, QColor::fromRgba(0xFF43A047)}}});
        d.mois.push_back(mois.mois.date().toString(QStringLiteral("MM/yy")));
    }
    // Here the tolerance works the other way: a quotient just below a whole number must not lose
    // the top label. Each label is i * pas, so no rounding error builds up from one to the next.
    const int n = int(std::floor(haut / pas + 1e-9));
    for (int i = 0; i <= n; ++i) d.libellesAxe.push_back(libelleCompact(i * pas));
    return d;
}

std::vector<SectionAnneau> sectionsStatuts(const StatsTableau& s) {
    // The colours repeat those of legendeStatuts, which is the only link between a section and its
    // name; change them in both places.
    const std::array<std::pair<qint64, QRgb>, 4> statuts{{{s.nbEnAttente, 0xFFFB8C00},
                                                         {s.nbAcceptes, 0xFF43A047},
                                                         {s.nbPartiels, 0xFF1E88E5},
                                                         {s.nbRefuses, 0xFFE53935}}};
    std::vector<SectionAnneau> sections;
    // A status without quotes gets no section, and four zero counts give an empty list.
    for (const auto& [nb, couleur] : statuts)
        if (nb > 0) sections.push_back(section(double(nb), couleur, QString::number(nb)));
    return sections;
}

// Lists the four statuses whatever their counts, so an entry can appear here without a section in
// the ring.
std::vector<EntreeLegende> legendeStatuts(const AppLocalizations& l) {
    return {{QColor::fromRgba(0xFFFB8C00), l.statutEnAttente()},
            {QColor::fromRgba(0xFF43A047), l.statutAccepte()},
            {QColor::fromRgba(0xFF1E88E5), l.statutPartiel()},
            {QColor::fromRgba(0xFFE53935), l.statutRefuse()}};
}

std::vector<SectionAnneau> sectionsMontants(const StatsTableau& s) {
    std::vector<SectionAnneau> sections;
    // The colour follows the band's index and not the section's rank, so a band keeps its colour
    // when the ones before it are empty.
    for (std::size_t i = 0; i < 4; ++i)
        if (const qint64 nb = s.proposesParTranche[i]; nb > 0)
            sections.push_back(SectionAnneau{double(nb), couleursTranches()[i], QString::number(nb), 13});
    return sections;
}

std::vector<SectionAnneau> sectionsTauxTranches(const StatsTableau& s) {
    std::vector<SectionAnneau> sections;
    for (std::size_t i = 0; i < 4; ++i) {
        const qint64 a = s.acceptesParTranche[i];
        const qint64 b = s.refusesParTranche[i];
        // A band with no answered quote has no rate; skipping it also avoids dividing by zero. A
        // band with refusals alone stays, with a value of 0.
        if (a + b <= 0) continue;
        const double taux = double(a) / double(a + b);
        // The section's size is the rate itself, not a number of quotes: 3 accepted and 1 refused
        // give 0.75, whether the band is busy or not. The sections therefore need not add up to 1.
        sections.push_back(SectionAnneau{taux, couleursTranches()[i], pourcentTexte(taux), 12});
    }
    return sections;
}

// Nothing is sorted here: the order, and the first act as the longest bar, come from the order of
// `parActe`.
std::vector<LigneGraphBarre> lignesActes(const StatsTableau& s) {
    std::vector<LigneGraphBarre> lignes;
    qint64 premier = 0;
    for (const StatActe& a : s.parActe) {
        if (a.nb <= 0) continue;
        if (lignes.empty()) premier = a.nb;
        // The lower bound keeps a rare act visible: 3 against a first count of 200 is 0.015, drawn
        // as 0.02. `premier` comes from a count above zero, so the division is defined.
        lignes.push_back({a.acte, QString::number(a.nb), std::clamp(double(a.nb) / double(premier), 0.02, 1.0),
                          QColor::fromRgba(0xFF1E88E5)});
        if (int(lignes.size()) == kActesMax) break;
    }
    return lignes;
}

// --- Multi-year synthesis --------------------------------------------------------------------------

namespace {

// Amounts in cents, time in minutes. SyntheseCourante::donnees fills this by position, so
// reordering the fields would silently swap sums of the same type.
struct SommesAnnee {
    qint64 accepte = 0;
    qint64 marge = 0;
    qint64 proposeRepondu = 0;
    qint64 temps = 0;
};

// The index series of one indicator over the run: value / base × 100, base the first value above
// 0; empty without one.
std::vector<QPointF> indices(const std::vector<std::optional<double>>& valeurs) {
    std::optional<double> base;
    for (const auto& v : valeurs)
        if (v && *v > 0) {
            base = *v;
            break;
        }
    std::vector<QPointF> spots;
    if (!base) return spots;
    // x is the year's position in the run, even when other years have no value: {none, 50, 75}
    // gives (1, 100) and (2, 150). A zero before the base year still gives a point, at 0.
    for (std::size_t x = 0; x < valeurs.size(); ++x)
        if (valeurs[x]) spots.emplace_back(double(x), *valeurs[x] * 100 / *base);
    return spots;
}

// Both bounds are included, so a point lying on the cut belongs to the solid and to the dashed
// part and the two lines meet there.
std::vector<QPointF> entre(const std::vector<QPointF>& spots, double de, double a) {
    std::vector<QPointF> r;
    for (const QPointF& p : spots)
        if (p.x() >= de && p.x() <= a) r.push_back(p);
    return r;
}

// The points from each year's sums; the current year's revenue is its projection.
std::vector<PointSynth> pointsSynthese(const std::map<int, SommesAnnee>& annees, const ListePartagee<LigneDevis>& lignes,
                                       const QDateTime& maintenant) {
    std::vector<PointSynth> points;
    if (annees.empty()) return points;
    const int anneeCourante = maintenant.date().year();
    std::optional<qint64> projection;
    // Worked out just when the current year is in the map. The loop below reads `*projection` for
    // that same year, so the value is present whenever it is dereferenced.
    if (annees.count(anneeCourante)) projection = calculerPilotage(lignes, maintenant, 0).projection;
    for (const auto& [annee, s] : annees) {
        PointSynth p;
        p.annee = annee;
        p.ca = annee == anneeCourante ? *projection : s.accepte;
        // The rate uses the amounts accepted so far, even for the current year, where `ca` is a
        // projection. Without an answered amount it stays empty rather than 0.
        if (s.proposeRepondu >= 1) p.taux = double(s.accepte) / double(s.proposeRepondu);
        // Cents become euros and minutes become hours: a margin of 90000 over 180 minutes is 900 /
        // 3 = 300 euros per hour. No recorded time leaves the value empty.
        if (s.temps >= 1) p.renta = (double(s.marge) / 100) / (double(s.temps) / 60);
        points.push_back(p);
    }
    return points;
}

// `compterAcceptes()` gives the accepted quotes and those of them without a working time; asked
// only when a run of years is drawn.
template <typename CompterAcceptes>
DonneesSynthese depuisPoints(const std::vector<PointSynth>& points, const QDateTime& maintenant,
                             CompterAcceptes&& compterAcceptes) {
    DonneesSynthese d;
    if (points.size() < 2) return d;
    const int anneeCourante = maintenant.date().year();

    std::vector<PointSynth> gardes;
    for (const PointSynth& p : points)
        if (p.annee <= anneeCourante) gardes.push_back(p);
    // Walks back from the latest year kept while each year directly follows the one before. With
    // 2018, 2020, 2021 and 2022 it stops at index 1: the run is 2020 to 2022 and one point is
    // ignored. The first test in the condition accepts the last year without reading past the end.
    std::size_t debut = gardes.size();
    while (debut > 0 && (debut == gardes.size() || gardes[debut - 1].annee == gardes[debut].annee - 1)) --debut;
    d.suite.assign(gardes.begin() + std::ptrdiff_t(debut), gardes.end());
    d.anneesIgnorees = int(points.size() - d.suite.size());
    // One year makes no line. The run and the number of ignored years are already filled in, while
    // `vide` stays true.
    if (d.suite.size() < 2) return d;

    const auto [acceptes, sansTemps] = compterAcceptes();
    // Strictly above a tenth: 1 quote without a time out of 10 still shows profitability, 2 out of
    // 10 hide it. The first condition avoids dividing by zero.
    d.rentaMasquee = acceptes >= 1 && double(sansTemps) / double(acceptes) > 0.1;

    std::vector<std::optional<double>> ca, renta, taux;
    for (const PointSynth& p : d.suite) {
        ca.push_back(double(p.ca));
        renta.push_back(p.renta);
        taux.push_back(p.taux);
    }
    const std::vector<QPointF> sCa = indices(ca);
    const std::vector<QPointF> sRenta = d.rentaMasquee ? std::vector<QPointF>{} : indices(renta);
    const std::vector<QPointF> sTaux = indices(taux);

    // Revenue and rate set the axis; profitability does so only if neither of them has a point.
    std::vector<double> valeurs;
    for (const auto* s : {&sCa, &sTaux})
        for (const QPointF& p : *s) valeurs.push_back(p.y());
    if (valeurs.empty())
        for (const QPointF& p : sRenta) valeurs.push_back(p.y());
    if (valeurs.empty()) return d;
    // Brings 100, the level of each base year, inside the axis even if the values all lie on one
    // side of it.
    const double lo = std::min(*std::min_element(valeurs.begin(), valeurs.end()), 100.0);
    const double hi = std::max(*std::max_element(valeurs.begin(), valeurs.end()), 100.0);
    // A minimum span keeps small variations from filling the chart. With all values at 100 the
    // step is 2 and the axis runs from 98 to 102.
    const double etendue = std::max(hi - lo, 8.0);
    const double pas = pasAgreable(etendue / 4);
    // Ratios of amounts carry binary noise: 135.00000000001 must not add a step.
    constexpr double bruit = 1e-9;
    // Leaves at least about half a step beyond the extremes before rounding outwards. From 100 to
    // 135 the step is 10: 95 goes down to 90, and 140 stays at 140.
    d.axe = {std::floor((lo - pas / 2) / pas + bruit) * pas, std::ceil((hi + pas / 2) / pas - bruit) * pas, pas};

    const int n = int(d.suite.size());
    d.courante = d.suite.back().annee == anneeCourante;
    // Position of the last solid point. With four years ending in the current one it is 2: solid
    // from 0 to 2, dashed from 2 to 3.
    const double coupure = d.courante ? n - 2 : n - 1;
    const std::array<std::pair<const std::vector<QPointF>*, QRgb>, 3> trois{
        {{&sCa, kCouleurCa}, {&sRenta, kCouleurRenta}, {&sTaux, kCouleurTaux}}};
    // A series is added even when it has no points, as for hidden profitability. Leaving it out
    // would shift the positions from which infobulleSynthese recognises the indicator.
    for (const auto& [spots, couleur] : trois)
        d.series.push_back(SerieLignes{QColor::fromRgba(couleur), false, entre(*spots, 0, coupure)});
    if (d.courante)
        for (const auto& [spots, couleur] : trois)
            d.series.push_back(SerieLignes{QColor::fromRgba(couleur), true, entre(*spots, coupure, n - 1)});
    d.vide = false;
    return d;
}

}  // namespace

std::vector<PointSynth> serieSynthese(const ListePartagee<LigneDevis>& lignes, const QDateTime& maintenant) {
    std::map<int, SommesAnnee> annees;
    for (const LigneDevis& l : lignes) {
        const Devis& d = l.devis;
        // An undated quote belongs to no year and stays out of these sums.
        if (!d.dateRdv) continue;
        // Creates the year even if its quotes are all pending, so such a year still gets a point
        // and does not break the run.
        SommesAnnee& s = annees[d.dateRdv->date().year()];
        const StatutDevis statut = d.statut();
        if (estAccepte(d)) {
            const qint64 accepte = d.montantAccepte.value_or(0);
            calcul::ajouter(s.accepte, accepte);
            calcul::ajouter(s.marge, calcul::moins(accepte, d.coutElements));
            calcul::ajouter(s.temps, d.tempsEstimeMin);
        }
        // Refused quotes weigh on the rate through this sum; pending ones do not. A partly
        // accepted quote adds its full quoted amount here and its accepted part above.
        if (statut != StatutDevis::enAttente) calcul::ajouter(s.proposeRepondu, d.montantDevis);
    }
    return pointsSynthese(annees, lignes, maintenant);
}

DonneesSynthese donneesSynthese(const ListePartagee<LigneDevis>& lignes, const QDateTime& maintenant) {
    // The counter runs over the whole list, undated quotes included, unlike the yearly sums.
    // SyntheseCourante::compter has to follow the same rule for both paths to agree.
    return depuisPoints(serieSynthese(lignes, maintenant), maintenant, [&] {
        qint64 acceptes = 0, sansTemps = 0;
        for (const LigneDevis& l : lignes)
            if (estAccepte(l.devis)) {
                ++acceptes;
                if (l.devis.tempsEstimeMin < 1) ++sansTemps;
            }
        return std::pair(acceptes, sansTemps);
    });
}

std::vector<LigneInfobulle> infobulleSynthese(const DonneesSynthese& d, const std::vector<PointTouche>& touches) {
    std::vector<LigneInfobulle> lignes;
    const int n = int(d.suite.size());
    for (const PointTouche& t : touches) {
        if (t.serie < 0 || t.serie >= int(d.series.size())) continue;
        const SerieLignes& serie = d.series[std::size_t(t.serie)];
        if (t.indice < 0 || t.indice >= int(serie.points.size())) continue;
        // The year comes from the point's x, not from its index in the series: a series skips
        // years without a value, and a dashed one starts at the cut.
        const int x = int(std::lround(serie.points[std::size_t(t.indice)].x()));
        if (x < 0 || x >= n) continue;
        const bool anneeCourante = d.courante && x == n - 1;
        // The point at the cut is in two series. Past years are read from the solid one and the
        // current year from the dashed one, so with four years x = 2 gives no second line from the
        // dashed series.
        if (serie.pointillee != anneeCourante) continue;
        const PointSynth& p = d.suite[std::size_t(x)];
        QString texte;
        // Series 0 to 2 are solid and 3 to 5 dashed in the same order, so series 4 is
        // profitability just like series 1. The text shows the year's real figure, not the index
        // drawn.
        switch (t.serie % 3) {
        case 0: texte = formaterCentimesEntier(p.ca); break;
        case 1:
            if (!p.renta) continue;
            texte = QString::number(calcul::arrondi(*p.renta)) + QStringLiteral(" €/h");
            break;
        default:
            if (!p.taux) continue;
            texte = pourcentTexte(*p.taux);
            break;
        }
        lignes.push_back({texte, serie.couleur});
    }
    return lignes;
}

std::vector<EntreeLegende> legendeSynthese(bool rentaMasquee, const AppLocalizations& l) {
    std::vector<EntreeLegende> e{{QColor::fromRgba(kCouleurCa), l.catCA()}};
    // The hidden indicator still has its empty series in the data; only its legend entry goes.
    if (!rentaMasquee) e.push_back({QColor::fromRgba(kCouleurRenta), l.rentabilite()});
    e.push_back({QColor::fromRgba(kCouleurTaux), l.kpiTauxTransfo()});
    return e;
}

// --- Patient sources -------------------------------------------------------------------------------

QColor couleurProvenance(const std::optional<Provenance>& p) {
    if (!p) return QColor::fromRgba(0xFFB0BEC5);
    switch (*p) {
    case Provenance::doctolib: return QColor::fromRgba(0xFF1E88E5);
    case Provenance::recommandation: return QColor::fromRgba(0xFF43A047);
    case Provenance::correspondant: return QColor::fromRgba(0xFF8E24AA);
    case Provenance::internet: return QColor::fromRgba(0xFFFB8C00);
    case Provenance::siteWeb: return QColor::fromRgba(0xFF00ACC1);
    case Provenance::autre: return QColor::fromRgba(0xFF6D4C41);
    }
    // Reached for a value outside the cases above, which gets the same colour as a missing source.
    return QColor::fromRgba(0xFFB0BEC5);
}

QString libelleProvenanceOuNon(const AppLocalizations& l, const std::optional<Provenance>& p) {
    return p ? libelleProvenance(l, *p) : l.provenanceNonRenseignee();
}

DonneesProvenance donneesProvenance(const StatsProvenance& s, const AppLocalizations& l) {
    DonneesProvenance d;
    if (s.nbPatients == 0) return d;
    d.vide = false;
    // Shares are taken over the sum of the rows, not over `nbPatients`. A row that gets a section
    // has at least one patient, so the total is above zero when it divides.
    qint64 total = 0, maxCa = 0;
    for (const StatProvenance& r : s.lignes) {
        total += r.nbPatients;
        maxCa = std::max(maxCa, r.caAccepte);
    }
    for (const StatProvenance& r : s.lignes) {
        d.legende.push_back({couleurProvenance(r.provenance), libelleProvenanceOuNon(l, r.provenance)});
        if (r.nbPatients > 0)
            d.sections.push_back(SectionAnneau{double(r.nbPatients), couleurProvenance(r.provenance),
                                               pourcentTexte(double(r.nbPatients) / double(total)), 13});
    }
    d.barresVides = maxCa == 0;
    // Leaves the patient sections and the legend in place: only the revenue half is empty. Past
    // this point `maxCa` is not zero.
    if (d.barresVides) return d;
    // Sorts a copy, since the sections and the legend keep the order of the rows. The stable sort
    // leaves sources with equal revenue in that order too.
    std::vector<StatProvenance> parCa = s.lignes;
    std::stable_sort(parCa.begin(), parCa.end(),
                     [](const StatProvenance& a, const StatProvenance& b) { return a.caAccepte > b.caAccepte; });
    for (const StatProvenance& r : parCa) {
        // No revenue means no bar, while a small one stays visible: 5000 against a largest of
        // 1000000 is 0.005, drawn as 0.02.
        const double part = r.caAccepte == 0 ? 0.0 : std::clamp(double(r.caAccepte) / double(maxCa), 0.02, 1.0);
        d.barres.push_back({libelleProvenanceOuNon(l, r.provenance), formaterCentimesEntier(r.caAccepte), part,
                            couleurProvenance(r.provenance)});
    }
    return d;
}

FiguresTableauBord calculerTableauBord(const DemandeTableauBord& d) {
    FiguresTableauBord f;
    f.stats = calculerStats(d.lignes, positionsDansIntervalle(d.lignes, d.intervalle));
    // The synthesis takes the whole list: the chosen interval limits the statistics alone.
    if (d.synthese) f.synthese = donneesSynthese(d.lignes, d.maintenant);
    return f;
}

void SyntheseCourante::compter(const Devis& d, int sens) {
    // The share of accepted quotes without a working time counts the undated ones too.
    if (estAccepte(d)) {
        // `sens` is +1 or -1, so adding and removing follow the same path. A removal has to
        // receive the quote as it was when added, or the totals drift.
        acceptes_ += sens;
        if (d.tempsEstimeMin < 1) sansTemps_ += sens;
    }
    if (!d.dateRdv) return;
    const auto somme = [sens](SommeCourante& s, qint64 v) {
        if (sens > 0) s.ajouter(v);
        else s.retirer(v);
    };
    const auto it = annees_.try_emplace(d.dateRdv->date().year()).first;
    Annee& a = it->second;
    // Counts the year's dated quotes whatever their status, which tells when the year has none
    // left.
    a.nb += sens;
    if (estAccepte(d)) {
        const qint64 accepte = d.montantAccepte.value_or(0);
        somme(a.accepte, accepte);
        somme(a.marge, calcul::moins(accepte, d.coutElements));
        somme(a.temps, d.tempsEstimeMin);
    }
    if (d.statut() != StatutDevis::enAttente) somme(a.proposeRepondu, d.montantDevis);
    // A year without quotes must disappear: left at zero, it would still give a point and could
    // bridge a gap that serieSynthese would see.
    if (a.nb == 0) annees_.erase(it);
}

std::optional<DonneesSynthese> SyntheseCourante::donnees(const ListePartagee<LigneDevis>& lignes,
                                                         const QDateTime& maintenant) const {
    std::map<int, SommesAnnee> annees;
    for (const auto& [annee, a] : annees_) {
        const auto accepte = a.accepte.total(), marge = a.marge.total(), propose = a.proposeRepondu.total(),
                   temps = a.temps.total();
        // One unavailable total gives up the whole answer; SuiviTableauBord::calculer then
        // computes the synthesis from the list.
        if (!accepte || !marge || !propose || !temps) return std::nullopt;
        // `annees_` is read in ascending order, so each year belongs at the end and the hint is
        // exact.
        annees.emplace_hint(annees.end(), annee, SommesAnnee{*accepte, *marge, *propose, *temps});
    }
    return depuisPoints(pointsSynthese(annees, lignes, maintenant), maintenant,
                        [this] { return std::pair(acceptes_, sansTemps_); });
}

void SuiviTableauBord::relireStats(const DemandeTableauBord& d) {
    // Starts again from empty totals, then records the interval they stand for, which the next
    // call compares with its own.
    stats_ = {};
    for (const qsizetype i : positionsDansIntervalle(d.lignes, d.intervalle)) stats_.ajouter(d.lignes.at(i).devis);
    intervalle_ = d.intervalle;
}

FiguresTableauBord SuiviTableauBord::calculer(const DemandeTableauBord& d) {
    // Held for the whole call, because the comparison, the totals and the kept list have to move
    // together.
    std::lock_guard garde(verrou_);
    // Without bounds undated quotes are included; with a bound they are left out. This has to
    // select the same quotes as positionsDansIntervalle, which relireStats uses to fill the totals
    // that are adjusted here.
    const auto dans = [&](const Devis& devis) {
        if (!d.intervalle.debut && !d.intervalle.fin) return true;
        return devis.dateRdv && d.intervalle.contient(devis.dateRdv->versQDateTime());
    };
    const auto changements = changementsEntre(lignes_, d.lignes);
    // When nearly everything changed, or on the first call, the totals are rebuilt rather than
    // adjusted.
    if (!suivi_ || changements.presqueTout(d.lignes)) {
        synthese_ = {};
        for (const LigneDevis& l : d.lignes) synthese_.ajouter(l.devis);
        relireStats(d);
    } else {
        for (const LigneDevis* l : changements.sortants) synthese_.retirer(l->devis);
        for (const LigneDevis* l : changements.entrants) synthese_.ajouter(l->devis);
        // The synthesis does not depend on the interval, so it is adjusted in both cases and a new
        // interval re-reads the statistics alone.
        if (!(intervalle_ == d.intervalle)) {
            relireStats(d);
        } else {
            for (const LigneDevis* l : changements.sortants)
                if (dans(l->devis)) stats_.retirer(l->devis);
            for (const LigneDevis* l : changements.entrants)
                if (dans(l->devis)) stats_.ajouter(l->devis);
            if (!stats_.valider()) relireStats(d);
        }
    }
    suivi_ = true;
    // Replaced once the outgoing quotes, held as pointers, have been used. The next call compares
    // against this list, so it must be the one the totals now describe.
    lignes_ = d.lignes;

    FiguresTableauBord f;
    if (auto s = stats_.stats()) f.stats = std::move(*s);
    else f.stats = calculerStats(d.lignes, positionsDansIntervalle(d.lignes, d.intervalle));
    // The running sums are kept up to date even when the synthesis is not asked for, so a later
    // request can use them directly.
    if (d.synthese) {
        if (auto s = synthese_.donnees(d.lignes, d.maintenant)) f.synthese = std::move(*s);
        else f.synthese = donneesSynthese(d.lignes, d.maintenant);
    }
    return f;
}
