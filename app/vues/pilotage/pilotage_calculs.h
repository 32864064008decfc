// What the steering screen says, as pure functions of the figures: its cards, the comment under
// each group, the objective analysis with its verdict and the lever plans. No widget here; the
// screen only lays these out.
//
// Where the catalogue holds several wordings of one message, the one shown is picked by a seed
// computed from the figures, so the same figures always give the same sentence; each sentence
// carries the index of the wording it was picked from.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/pilotage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>
#include <optional>
#include <vector>

inline constexpr QRgb kVertBon = 0xFF388E3C;
inline constexpr QRgb kRougeMauvais = 0xFFD32F2F;
inline constexpr QRgb kTeinteVerte = 0xFF3BE86A;
inline constexpr QRgb kTeinteBleuGris = 0xFFA6B8DC;
inline constexpr QRgb kOrangeHorizon = 0xFFEF6C00;
inline constexpr QRgb kVertAnalyse = 0xFF12A642;
inline constexpr QRgb kAmbreAlerteIcone = 0xFFFF8F00;
inline constexpr QRgb kAmbreAlerteTexte = 0xFFFF6F00;

// A sentence and the index (from 0) of the wording it was picked from; 0 when there is only one.
struct Phrase {
    QString texte;
    int variante = 0;
    bool operator==(const Phrase&) const = default;
};

// The wording of a seed among n: |seed| mod n.
int indiceVariante(__int128 graine, int n);

// --- Small texts -------------------------------------------------------------------------------

// A fraction as a whole percent and " %" (a plain space): 0.425 -> "43 %".
QString textePourcent(double fraction);
// An amount in whole euros, "+" in front when it is 0 or more (the formatter writes the minus).
QString texteSigne(qint64 centimes);
// Euros per hour, rounded, digits grouped by three: 1234.6 -> "1 235".
QString texteEurosParHeure(double euros);
// Hours with a decimal comma: one decimal below 10, none from 10 up: 6.38 -> "6,4", 12.6 -> "13".
QString texteHeures(double heures);

// --- The objective -----------------------------------------------------------------------------

// The objective the screen works with: the saved one when above 0, else 0 (no objective). Whatever
// is stored, nothing below ever divides by an objective that is not above 0.
qint64 objectifEffectif(qint64 reglage);
// What the objective field shows when the screen is built: whole euros, grouped; empty without an
// objective.
QString texteObjectifInitial(qint64 objectif);
// The cents a typed objective saves: 0 for an empty, unreadable, negative or out-of-range text.
qint64 objectifSaisi(const QString& texte);

// Where the projection stands against the objective (above 0): at least 5 % of the objective over
// it, within 5 % on either side, or at least 5 % under. The card's colour and the comment both use
// this one exact comparison (20 x gap against the objective, in whole cents, no rounding).
enum class PositionEcart { auDessus, auNiveau, enDessous };
PositionEcart positionEcart(qint64 ecart, qint64 objectif);

// Card colours: none, good green or bad red.
// A progress `x` against the year's: green 10 points or more ahead, red 10 or more behind.
std::optional<QRgb> tonVsTemps(bool avecObjectif, const std::optional<double>& x, double avancementAnnee);
// The projection gap: green above, red below, none at level (or without an objective).
std::optional<QRgb> tonEcart(qint64 objectif, qint64 ecart);

// --- Comments ----------------------------------------------------------------------------------

// The objective cannot be reached this year without more than 7 hours of acts a day.
bool objHorsDatteinte(const StatsPilotage& stats, const QDateTime& maintenant);
// The objective is far above the best past year, or twice the projection.
bool objTresExigeant(const StatsPilotage& stats);

// a: progress of the amount (whole percent), b: progress of the year (whole percent).
Phrase comObjectif(const AppLocalizations& l, qint64 a, qint64 b, bool hors, bool exig);
// a: progress of the margin (whole percent), b: progress of the year.
Phrase comMarge(const AppLocalizations& l, qint64 a, qint64 b, bool exig);
// Cents; ecart = projection - objectif.
Phrase comPrevision(const AppLocalizations& l, qint64 projection, qint64 ecart, qint64 objectif, bool hors, bool exig);
// Cents: the monthly pace and the monthly need.
Phrase comReste(const AppLocalizations& l, qint64 rythme, qint64 besoin, bool hors, bool exig);

// --- Objective analysis and levers -------------------------------------------------------------

enum class VerdictObjectif { viserPlusHaut, realiste, ambitieux, exigeant, tresAmbitieux };

// One line of the analysis box, by the way it is shown.
struct LigneAnalyse {
    enum class Genre {
        alerte,           // record alert, amber, with a warning icon
        verdict,          // the verdict, with a flag icon
        suggestion,       // a higher objective, small italic muted
        projection,       // the projection against the objective, small
        comparaison,      // the objective against the reference year, small
        noteAnneeEnCours, // the reference is the current year, small italic muted
        introDiagnostic,  // small semi-bold
        diagnostic,       // a bullet
        introLeviers,     // small semi-bold
        pointDepart,      // the starting figures, small
        titreLeviers,     // small semi-bold
        puce,             // a lever bullet
        note,             // small italic, indented
        total,            // small semi-bold
    };
    Genre genre;
    Phrase phrase;
    bool operator==(const LigneAnalyse&) const = default;
};

struct AnalyseObjectif {
    std::optional<VerdictObjectif> verdict;  // none: not enough data, the box says so alone
    std::vector<LigneAnalyse> lignes;
};

// a: the objective (cents, above 0); b: the projection.
AnalyseObjectif analyserObjectif(const AppLocalizations& l, qint64 a, qint64 b, const StatsPilotage& stats,
                                 const QDateTime& maintenant);

// The lever plan when profitability and working time are known; empty when there is none.
// `aujourdhui` names the remaining months in the rest-of-year titles.
std::vector<LigneAnalyse> combinaisonLeviers(const AppLocalizations& l, const SimulationObjectif& sim, qint64 a,
                                             bool alerteRecord, const QDate& aujourdhui);
// The plan when only the acceptance rate can be quantified; empty when there is none.
std::vector<LigneAnalyse> leviersTauxSeul(const AppLocalizations& l, const SimulationObjectif& sim, qint64 a);

// --- The screen --------------------------------------------------------------------------------

struct CartePilotage {
    QString nom;     // object name of the card's widget
    QString titre;
    QString valeur;
    QString aide;    // may be an act label typed by the user: plain text
    std::optional<QRgb> couleur;
};

struct BarrePilotage {
    qint64 realise = 0;
    qint64 estime = 0;
    qint64 objectif = 0;
};

// Everything the screen shows below the objective row and the switch, in its order; an absent part
// is not shown.
struct EcranPilotage {
    StatsPilotage stats;
    bool avecObjectif = false;
    bool analyses = false;
    std::optional<AnalyseObjectif> analyse;
    std::vector<CartePilotage> cartesObjectif;
    std::optional<Phrase> commentaireObjectif;
    std::optional<BarrePilotage> barre;
    std::vector<CartePilotage> cartesReste;        // empty: no remaining-work block
    std::optional<Phrase> commentaireReste;
    std::vector<CartePilotage> cartesPrevision;
    std::optional<Phrase> commentairePrevision;
    std::optional<QString> avertissementHorizon;
    std::vector<CartePilotage> cartesMarge;        // empty: no margin block
    std::optional<Phrase> commentaireMarge;
};

// `objectif` as saved (any value); `analyses` the switch.
EcranPilotage composerPilotage(const AppLocalizations& l, const ListePartagee<LigneDevis>& lignes, qint64 objectif,
                               bool analyses, const QDateTime& maintenant);
// The same with the act rows of the accepted quotes given (see calculerPilotage).
EcranPilotage composerPilotage(const AppLocalizations& l, const ListePartagee<LigneDevis>& lignes, qint64 objectif,
                               bool analyses, const QDateTime& maintenant, std::vector<LigneRenta> actesRentables);
// The same with the figures kept by `courant` from one delivery to the next (null: the full pass).
EcranPilotage composerPilotage(const AppLocalizations& l, const ListePartagee<LigneDevis>& lignes, qint64 objectif,
                               bool analyses, const QDateTime& maintenant, std::vector<LigneRenta> actesRentables,
                               PilotageCourant* courant);

// The card width for the width W given to the body: six cards fill a wide line.
double largeurCartes(double largeurCorps);

// Left edges of the two amount labels above the progress bar, on a line `largeur` wide, for labels
// `largeur1` and `largeur2` wide as drawn. Each is centred on its fraction and kept on the line;
// when they would come closer than 8, they sit side by side, the first on the left; when the line
// cannot hold both, the second is stacked on a line below the first.
struct PositionsEtiquettes {
    double premiere = 0;
    double seconde = 0;
    bool empilees = false;
};
PositionsEtiquettes positionsEtiquettes(double largeur, const BarrePilotage& barre, double largeur1, double largeur2);
// The fractions of the bar: achieved (dark) and estimated (light), each from 0 to 1.
std::pair<double, double> fractionsBarre(const BarrePilotage& barre);
