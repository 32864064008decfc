// What the three advice generators share: the analysis windows, the four indicators and their
// measures, and how a value and a change are written and judged. Internal to the advice; declared
// here so that the generators' files and their tests can reach it.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/analyse.h"
#include "services/calcul.h"
#include "services/conseils.h"
#include "services/rentabilite.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace conseils {

// How an indicator is shown and how its change is measured.
enum class Fmt {
    pct,     // amounts in cents; a change is relative, in percent
    points,  // rates from 0 to 1; a change is a difference in percentage points
    jours,   // delays in days; a change is a difference in days
};

// Sums of one pass over the quotes, in whole cents (saturating), for the expected values.
struct Sommes {
    qint64 propose = 0;   // montantDevis of every quote
    qint64 acceptes = 0;  // accepted and partial quotes
    qint64 refuses = 0;
    qint64 accepteRealise = 0;  // montantAccepte of the accepted and partial quotes
    qint64 margeRealisee = 0;   // montantAccepte - coutElements of the same
    qint64 enAttente = 0;       // montantDevis of the pending quotes
    qint64 margeEnAttente = 0;  // montantDevis - coutElements of the same

    double taux() const {
        const qint64 repondus = acceptes + refuses;
        return repondus == 0 ? 0.0 : double(acceptes) / double(repondus);
    }
};

// A quote's share of the sums, `signe` times: each amount goes through `ajouter(total, valeur)`.
template <typename Ajouter>
void partDesSommes(Sommes& s, const Devis& d, int signe, Ajouter&& ajouter) {
    ajouter(s.propose, d.montantDevis);
    switch (d.statut()) {
    case StatutDevis::accepte:
    case StatutDevis::partiel:
        s.acceptes += signe;
        ajouter(s.accepteRealise, *d.montantAccepte);
        ajouter(s.margeRealisee, calcul::moins(*d.montantAccepte, d.coutElements));
        break;
    case StatutDevis::refuse:
        s.refuses += signe;
        break;
    case StatutDevis::enAttente:
        ajouter(s.enAttente, d.montantDevis);
        ajouter(s.margeEnAttente, calcul::moins(d.montantDevis, d.coutElements));
        break;
    }
}

// The quotes of one analysis window, pointing into the lines the generator was given (valid for the
// duration of the call; no copy of the large lists), and what the four measures read of them.
class Fenetre {
public:
    struct Resume {
        Sommes sommes;
        std::optional<double> delaiMedian;  // days
    };

    Fenetre() = default;
    // A window from running figures: its `nombre` quotes' summary, and the quotes themselves where a
    // generator reads them (window 0 of an analysis not given its detail), else none.
    Fenetre(QList<const Devis*> devis, qsizetype nombre, const Resume& resume)
        : devis_(std::move(devis)), nombre_(nombre), resume_(resume) {}

    // Adds a quote and its share of the sums. The windows are made in one pass over the lines, with
    // each record at hand: the measures walking a large practice's windows afterwards would read
    // records lying far apart in memory once more, more of them missing the caches at twice the size.
    void ajouter(const Devis& d);

    const QList<const Devis*>& devis() const { return devis_; }
    qsizetype size() const { return nombre_; }
    bool isEmpty() const { return nombre_ == 0; }

    // The median delay is worked out on the first call after a quote was added.
    const Resume& resume() const;

private:
    QList<const Devis*> devis_;
    qsizetype nombre_ = 0;
    std::vector<qint64> delais_;
    mutable Resume resume_;
    mutable bool medianeAJour_ = true;
};

using Mesure = std::optional<double> (*)(const Fenetre&);

// One analysed indicator.
struct Poste {
    QString libelle;  // its label (also the title of its trend card)
    QString phrase;   // how sentences name it ("in revenue", "du chiffre d'affaires", ...)
    Mesure mesure;
    bool plusHautMieux;
    Fmt fmt;

    QString formatValeur(double x) const;
};

// The four indicators, always in this order: revenue, acceptance rate, margin, acceptance delay.
// Their index picks wordings in the trends.
std::array<Poste, 4> postesAnalyse(const AppLocalizations& textes);

// The calendar date of `date` moved back by n months, at 00:00 local time; an overflowing day runs
// on into the next month (31 March minus 1 month is 2 or 3 March).
QDateTime moinsMois(const QDateTime& date, int n);

// The quotes of the lines that have an appointment date, in line order.
QList<Devis> datesDe(const ListePartagee<LigneDevis>& lignes);

// The quotes of window k (0 is the current one) of m months: from moinsMois(reference, m(k+1))
// included to moinsMois(reference, mk) excluded, by appointment instant, in their given order.
QList<Devis> fenetre(const QList<Devis>& devis, const QDateTime& reference, int k, int m);

// Which window an appointment falls in, for windows 0 to n-1 (n at most 4) of m months.
class BornesFenetres {
public:
    BornesFenetres(const QDateTime& reference, int m, int n);
    // k for window k, -1 outside every window.
    int indice(const QDateTime& rdv) const;
    int indice(const DateHeure& rdv) const;  // by its local day

private:
    int n_;
    // Bounds newest first: [k] is the end of window k, [k + 1] its start; as local calendar days
    // (every bound is a local midnight) and as instants.
    std::array<qint64, 5> jours_{};
    std::array<qint64, 5> instants_{};
};

// Windows 0 to N-1 of the lines' quotes in one pass (same rule as fenetre). `chaqueLigne(l, k)` is
// called on every line of that pass with its window, -1 for none, for what else a generator counts
// over all lines: a second walk through a large practice's lines reads them from memory once more.
template <int N, typename ChaqueLigne>
std::array<Fenetre, N> fenetres(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference, int m,
                                ChaqueLigne&& chaqueLigne) {
    static_assert(N >= 1 && N <= 4);
    const BornesFenetres bornes(reference, m, N);
    std::array<Fenetre, N> resultat;
    for (const LigneDevis& l : lignes) {
        const int k = l.devis.dateRdv ? bornes.indice(*l.devis.dateRdv) : -1;
        if (k >= 0) resultat[k].ajouter(l.devis);
        chaqueLigne(l, k);
    }
    return resultat;
}

// Which quotes are to be followed up at a reference instant: pending a week after their appointment.
class LimiteRelance {
public:
    explicit LimiteRelance(const QDateTime& reference);
    bool aRelancer(const Devis& d) const;

private:
    qint64 limite_;  // ms since the epoch
    qint64 jour_;    // its local day
};

// What the three generators read of the lines, worked out once when the advice screen asks for all
// three: the four windows, the follow-ups counted over every line in the same pass, and window 0's
// statistics. Each pass over a large practice's lines reads them from memory again, and the
// second and third generator would find them in the caches at one size and not at twice it.
class Analyse {
public:
    // `suivi`: also count the follow-ups (only the observations write them).
    Analyse(int mois, const QDateTime& reference, const ListePartagee<LigneDevis>& lignes, bool suivi = true);
    // Figures set by the caller (kept running over the deliveries).
    Analyse(int mois_, bool vide_) : mois(mois_), vide(vide_) {}

    int mois;
    bool vide;  // no line at all
    std::array<Fenetre, 4> fen;
    qint64 aRelancer = 0;          // pending a week after their appointment, over every line
    qsizetype sansNaissance = 0;   // patients without a birth date, over every line

    // What the observations read of window 0's quotes beyond its summary.
    struct Detail {
        std::optional<StatActe> acteFrequent;    // the most quoted act, ties in first-met order
        bool aDesRentables = false;              // a quote that devisRentables keeps
        std::vector<LigneRenta> actesRentables;  // actesDesRentables of those quotes (when there is one)
    };
    // Worked out from window 0's quotes on first use, unless the caller gave it.
    const Detail& detail() const;
    void definirDetail(Detail detail) { detail_ = std::move(detail); }

private:
    mutable std::optional<Detail> detail_;
};

// The three generators on one analysis.
ConseilsPeriode conseilsDe(const AppLocalizations& textes, const Analyse& analyse);
QList<Conseil> constats(const AppLocalizations& textes, const Analyse& analyse);
QList<BlocTendance> tendances(const AppLocalizations& textes, const Analyse& analyse);
std::optional<QString> synthese(const AppLocalizations& textes, const Analyse& analyse);

// The measures; none when they cannot be computed.
std::optional<double> caPrevu(const Fenetre& devis);     // expected revenue, cents
std::optional<double> mTaux(const Fenetre& devis);       // acceptance rate, 0 to 1
std::optional<double> margePrevu(const Fenetre& devis);  // expected margin, cents
std::optional<double> mDelai(const Fenetre& devis);      // median acceptance delay, days

// Sum divided by count of a non-empty list.
double moyenne(const QList<double>& valeurs);

// A value as shown: whole euros, whole percent ("63 %") or whole days ("13 j").
QString fmtAbs(Fmt fmt, double x);
// A change with its sign ("+" or U+2212) and unit (" %", " pts", " j").
QString fmtDelta(Fmt fmt, double actuel, double reference);
// The value in the whole units it is shown in; ranks compare these.
qint64 cleAffichage(Fmt fmt, double x);
// The whole change that fmtDelta writes; 0 for a relative change from 0.
qint64 deltaArrondi(Fmt fmt, double actuel, double reference);

// The change from `reference` to `actuel` in the unit of the thresholds: percent of the reference
// (pct), percentage points, or days. None for a relative change from 0.
std::optional<double> ecart(Fmt fmt, double actuel, double reference);
// The change stays under the stable threshold (5 %, 3 points, 2 days), on unrounded values.
bool estStable(Fmt fmt, double actuel, double reference);
// The change reaches the strong threshold (15 %, 8 points, 5 days).
bool estFort(Fmt fmt, double actuel, double reference);

// The text with its first character in upper case.
QString majusculeInitiale(const QString& texte);

}  // namespace conseils
