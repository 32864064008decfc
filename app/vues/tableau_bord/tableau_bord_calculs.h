// What the dashboard draws, computed from the delivered quotes: the indicator cards, the data of
// the five period charts, of the multi-year synthesis chart and of the by-source view. Pure: the
// screen only hands the results to the kit's charts.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "modeles/provenance.h"
#include "services/analyse.h"
#include "services/stats_courantes.h"
#include "services/stats_provenance.h"
#include "vues/kit/filtre_periode_calculs.h"
#include "vues/kit/graphiques_donnees.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// --- Shared rules ----------------------------------------------------------------------------------

// A step for axis labels near d (d > 0): 1, 2, 5 or 10 times the largest power of ten not above d
// (at least 1), the smallest of those that is at least d.
double pasAgreable(double d);
// An amount in euros for an axis: "2,5k" from 1000 up (one decimal, a comma), else "750".
QString libelleCompact(double euros);

// --- Indicator cards -------------------------------------------------------------------------------

struct Indicateur {
    QString libelle;
    QString valeur;
    bool operator==(const Indicateur&) const = default;
};
// The six cards, in their order: count, acceptance rate, quoted, accepted, conversion by amount,
// median delay ("—" without one).
std::vector<Indicateur> indicateursTableau(const StatsTableau& s, const AppLocalizations& l);

// --- Period charts ---------------------------------------------------------------------------------

// The amount bands: fixed labels (the same in every language) and colours.
const std::array<QString, 4>& libellesTranches();
const std::array<QColor, 4>& couleursTranches();
std::vector<EntreeLegende> legendeTranches();

inline constexpr int kLargeurMois = 72;
inline constexpr int kLargeurMoisMin = 220;
inline constexpr int kLargeurMoisMax = 3600;
// 72 per month, at least 220 and at most 3600.
int largeurGraphMois(int nbMois);

struct DonneesParMois {
    bool vide = true;
    AxeGraphique axe;                   // 0 to top, in euros
    int largeur = 0;                    // of the bar chart
    std::vector<GroupeBarres> groupes;  // oldest month first: quoted, then accepted, in euros
    std::vector<QString> mois;          // "MM/yy" of each group
    std::vector<QString> libellesAxe;   // compact labels from 0 to top, one per step
};
DonneesParMois donneesParMois(const StatsTableau& s);

// Empty: the chart shows "No data".
std::vector<SectionAnneau> sectionsStatuts(const StatsTableau& s);
std::vector<EntreeLegende> legendeStatuts(const AppLocalizations& l);
std::vector<SectionAnneau> sectionsMontants(const StatsTableau& s);
std::vector<SectionAnneau> sectionsTauxTranches(const StatsTableau& s);

// One line of a list of bars: label, figure, the bar's share of its width (0: no bar).
struct LigneGraphBarre {
    QString libelle;
    QString valeur;
    double part = 0;
    QColor couleur;
    bool operator==(const LigneGraphBarre&) const = default;
};
inline constexpr int kActesMax = 12;
// The acts quoted at least once, most frequent first, at most 12; bars relative to the first,
// between 0.02 and 1.
std::vector<LigneGraphBarre> lignesActes(const StatsTableau& s);

// --- Multi-year synthesis --------------------------------------------------------------------------

struct PointSynth {
    int annee = 0;
    qint64 ca = 0;                // cents; the projection of the whole year for the current year
    std::optional<double> taux;   // accepted / quoted of the answered quotes
    std::optional<double> renta;  // net margin per hour, euros
    bool operator==(const PointSynth&) const = default;
};
// One point per year holding dated quotes, oldest first.
std::vector<PointSynth> serieSynthese(const ListePartagee<LigneDevis>& lignes, const QDateTime& maintenant);

struct DonneesSynthese {
    bool vide = true;
    std::vector<PointSynth> suite;  // the run of consecutive years drawn, oldest first
    int anneesIgnorees = 0;         // points left out: future years and years before a gap
    bool rentaMasquee = false;      // more than 10 % of the accepted quotes lack a working time
    bool courante = false;          // the run ends with the current year (its last segment dashed)
    // Revenue, profitability, rate solid; then, when current, the same three dashed. A series'
    // position modulo 3 names its indicator.
    std::vector<SerieLignes> series;
    AxeGraphique axe;
    bool operator==(const DonneesSynthese&) const = default;
};
DonneesSynthese donneesSynthese(const ListePartagee<LigneDevis>& lignes, const QDateTime& maintenant);
// The tooltip of the touched spots: each year's own values, once per indicator.
std::vector<LigneInfobulle> infobulleSynthese(const DonneesSynthese& d, const std::vector<PointTouche>& touches);
std::vector<EntreeLegende> legendeSynthese(bool rentaMasquee, const AppLocalizations& l);

inline constexpr QRgb kCouleurCa = 0xFF43A047;
inline constexpr QRgb kCouleurRenta = 0xFF8E24AA;
inline constexpr QRgb kCouleurTaux = 0xFFFB8C00;
inline constexpr QRgb kCouleurAvertissement = 0xFFEF6C00;

// --- Patient sources -------------------------------------------------------------------------------

QColor couleurProvenance(const std::optional<Provenance>& p);
QString libelleProvenanceOuNon(const AppLocalizations& l, const std::optional<Provenance>& p);

struct DonneesProvenance {
    bool vide = true;                    // no patient: only "No data"
    std::vector<SectionAnneau> sections;  // patient shares, in the rows' order
    bool barresVides = true;             // no accepted revenue: "No data" in the right half
    std::vector<LigneGraphBarre> barres;      // by revenue, largest first
    std::vector<EntreeLegende> legende;  // in the rows' order (most patients first)
};
DonneesProvenance donneesProvenance(const StatsProvenance& s, const AppLocalizations& l);

// --- What grows with the practice, off the interface thread ----------------------------------------

// The statistics of the period's quotes and, with `synthese`, the multi-year chart's data.
struct DemandeTableauBord {
    ListePartagee<LigneDevis> lignes;
    Intervalle intervalle;
    QDateTime maintenant;
    bool synthese = false;
};
struct FiguresTableauBord {
    StatsTableau stats;
    std::optional<DonneesSynthese> synthese;
    bool operator==(const FiguresTableauBord&) const = default;
};
FiguresTableauBord calculerTableauBord(const DemandeTableauBord& demande);

// The multi-year chart's sums kept as running totals, like StatsCourantes; the current year's
// projection is still worked out from the whole list when that year holds quotes.
class SyntheseCourante {
public:
    void ajouter(const Devis& d) { compter(d, +1); }
    void retirer(const Devis& d) { compter(d, -1); }
    // What donneesSynthese gives for the quotes added, or nothing when a sum cannot tell.
    std::optional<DonneesSynthese> donnees(const ListePartagee<LigneDevis>& lignes, const QDateTime& maintenant) const;

private:
    void compter(const Devis& d, int sens);
    struct Annee {
        qint64 nb = 0;
        SommeCourante accepte, marge, proposeRepondu, temps;
    };
    std::map<int, Annee> annees_;
    qint64 acceptes_ = 0, sansTemps_ = 0;
};

// The dashboard's figures followed from one delivery to the next: the quotes of the rebuilt blocks
// taken out as they were and put in as they are, so that a save costs what it changed. A full pass
// for the first delivery, a full re-read, a new interval, or a figure that the running totals
// cannot tell. Safe from any thread, one call at a time.
class SuiviTableauBord {
public:
    FiguresTableauBord calculer(const DemandeTableauBord& demande);

private:
    void relireStats(const DemandeTableauBord& demande);

    std::mutex verrou_;
    bool suivi_ = false;
    ListePartagee<LigneDevis> lignes_;
    Intervalle intervalle_;
    StatsCourantes stats_;
    SyntheseCourante synthese_;
};
