/*
 * Sorts quotes into analysis windows, sums them up, and measures, writes and judges the four
 * indicators. An Analyse walks the lines once: BornesFenetres gives the window of an appointment,
 * and Fenetre adds the quote's amounts and delay to its running summary. The measures then read
 * that summary, without going back to the quotes. The remaining functions turn a measure, or the
 * change between two, into text, a rank key or a stable or strong verdict. Windows keep pointers
 * into the lines, which must outlive them.
 */
#include "services/conseils_periodes.h"

#include "modeles/outils.h"
#include "services/analyse.h"
#include "services/calcul.h"
#include "services/format.h"
#include "services/rentabilite.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace conseils {

namespace {

// Plain decimal digits of the magnitude, safe for the most negative value.
QString chiffresAbsolus(qint64 n) {
    // Negating in unsigned arithmetic wraps instead of overflowing: -5 becomes 2^64 - 5, and 0
    // minus that is 5.
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    return QString::number(magnitude);
}

}  // namespace

void Fenetre::ajouter(const Devis& d) {
    devis_.append(&d);
    ++nombre_;
    // A quote without a delay leaves the median as it was, so only a new delay marks it stale.
    if (const auto delai = d.delaiJours()) {
        delais_.push_back(*delai);
        medianeAJour_ = false;
    }
    partDesSommes(resume_.sommes, d, 1, [](qint64& total, qint64 valeur) { calcul::ajouter(total, valeur); });
}

// The median waits until it is asked for, so adding many quotes costs one computation. A window
// built from a ready summary starts up to date and keeps the median it was given.
const Fenetre::Resume& Fenetre::resume() const {
    if (!medianeAJour_) {
        resume_.delaiMedian = mediane(delais_);
        medianeAJour_ = true;
    }
    return resume_;
}

namespace {
// A quote still pending this long after its appointment is to be followed up (same rule as the
// list of quotes to follow up).
constexpr qint64 kDelaiRelanceSecondes = 7 * 24 * 3600;
}  // namespace

// jour_ is computed from limite_, which works because members are initialised in declaration
// order; limite_ must stay declared first. From 15 June 10:00 the limit is 8 June 10:00: an
// appointment that day at 09:59 is to be followed up, one at 10:00 is not.
LimiteRelance::LimiteRelance(const QDateTime& reference)
    : limite_(reference.toMSecsSinceEpoch() - kDelaiRelanceSecondes * 1000),
      jour_(QDateTime::fromMSecsSinceEpoch(limite_).date().toJulianDay()) {}

bool LimiteRelance::aRelancer(const Devis& d) const {
    // Any accepted amount, even zero, ends the follow-up, and without an appointment there is no
    // date to count from.
    if (d.montantAccepte || !d.dateRdv) return false;
    // Strictly before the limit instant. Local days follow one another in time, so a local
    // appointment on another day than the limit's is decided by its date, without converting it.
    const qint64 jour = d.dateRdv->jourJulien();
    if (jour != jour_) return jour < jour_;
    return d.dateRdv->toMSecsSinceEpoch() < limite_;
}

// The set counts a patient with several quotes once. Without `suivi` both follow-up figures stay
// at 0, so such an analysis must not feed the observations.
Analyse::Analyse(int mois_, const QDateTime& reference, const ListePartagee<LigneDevis>& lignes, bool suivi)
    : mois(mois_), vide(lignes.isEmpty()) {
    const LimiteRelance limite(reference);
    QSet<qint64> patientsSansNaissance;
    fen = fenetres<4>(lignes, reference, mois, [&](const LigneDevis& l, int) {
        if (!suivi) return;
        if (limite.aRelancer(l.devis)) ++aRelancer;
        if (!l.patient.dateNaissance) patientsSansNaissance.insert(l.patient.id);
    });
    sansNaissance = patientsSansNaissance.size();
}

// Kept after the first call, so quotes added to window 0 later would not show in it. A detail
// given through definirDetail is returned as it is.
const Analyse::Detail& Analyse::detail() const {
    if (!detail_) {
        Detail d;
        const QList<const Devis*>& devis = fen[0].devis();
        if (const StatsTableau s = calculerStats(devis); !s.parActe.empty()) d.acteFrequent = s.parActe.front();
        d.aDesRentables = aDesRentables(devis);
        if (d.aDesRentables) d.actesRentables = actesDesRentables(devis);
        detail_ = std::move(d);
    }
    return *detail_;
}

QString Poste::formatValeur(double x) const { return fmtAbs(fmt, x); }

// The delay is the one indicator where a lower value is better. Revenue and margin are amounts in
// cents, hence their relative changes.
std::array<Poste, 4> postesAnalyse(const AppLocalizations& textes) {
    return {{
        {textes.catCA(), textes.posteDeCA(), &caPrevu, true, Fmt::pct},
        {textes.catTaux(), textes.posteDeTaux(), &mTaux, true, Fmt::points},
        {textes.catRenta(), textes.posteDeRenta(), &margePrevu, true, Fmt::pct},
        {textes.catDelai(), textes.posteDeDelai(), &mDelai, false, Fmt::jours},
    }};
}

// The time of day is dropped, so window 0 ends at the midnight that opens the reference day. From
// 15 June 10:00 with 3 months it runs from 15 March to 14 June, and appointments on 15 June itself
// are left out.
QDateTime moinsMois(const QDateTime& date, int n) {
    return QDateTime(decalerMois(date.date(), -n), QTime(0, 0));
}

// n windows need n + 1 bounds, and the arrays hold five. Each bound is counted from the reference
// rather than from the previous bound, so overflowing days do not add up: from 31 May, one month
// back is 1 May and two months back is 31 March.
BornesFenetres::BornesFenetres(const QDateTime& reference, int m, int n) : n_(std::clamp(n, 0, 4)) {
    for (int k = 0; k <= n_; ++k) {
        const QDateTime borne = moinsMois(reference, m * k);
        jours_[k] = borne.date().toJulianDay();
        instants_[k] = borne.toMSecsSinceEpoch();
    }
}

int BornesFenetres::indice(const QDateTime& rdv) const {
    // Every bound is a local midnight, so for a local date-time comparing calendar days gives the
    // same answer as comparing instants, without a time-zone conversion per quote.
    const bool local = rdv.timeSpec() == Qt::LocalTime;
    const qint64 x = local ? rdv.date().toJulianDay() : rdv.toMSecsSinceEpoch();
    const std::array<qint64, 5>& bornes = local ? jours_ : instants_;
    // Bounds run from newest to oldest, so the first start at or before x gives the window. With
    // bounds 15 June, 15 March and 15 December, 20 January is before 15 March but after 15
    // December: window 1.
    if (x >= bornes[0] || x < bornes[n_]) return -1;
    for (int k = 0; k < n_; ++k)
        if (x >= bornes[k + 1]) return k;
    return -1;
}

int BornesFenetres::indice(const DateHeure& rdv) const {
    const qint64 x = rdv.jourJulien();
    if (x >= jours_[0] || x < jours_[n_]) return -1;
    for (int k = 0; k < n_; ++k)
        if (x >= jours_[k + 1]) return k;
    return -1;
}

QList<Devis> datesDe(const ListePartagee<LigneDevis>& lignes) {
    QList<Devis> resultat;
    resultat.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (l.devis.dateRdv) resultat.append(l.devis);
    return resultat;
}

QList<Devis> fenetre(const QList<Devis>& devis, const QDateTime& reference, int k, int m) {
    if (k < 0) return {};
    if (k >= 4) {
        // Only the four newest windows are ever analysed; a farther one is checked directly.
        const qint64 debut = moinsMois(reference, m * (k + 1)).toMSecsSinceEpoch();
        const qint64 fin = moinsMois(reference, m * k).toMSecsSinceEpoch();
        QList<Devis> resultat;
        for (const Devis& d : devis) {
            if (!d.dateRdv) continue;
            const qint64 t = d.dateRdv->toMSecsSinceEpoch();
            if (t >= debut && t < fin) resultat.append(d);
        }
        return resultat;
    }
    // k + 1 windows are enough, since the last bound is then the start of window k.
    const BornesFenetres bornes(reference, m, k + 1);
    QList<Devis> resultat;
    for (const Devis& d : devis)
        if (d.dateRdv && bornes.indice(*d.dateRdv) == k) resultat.append(d);
    return resultat;
}

// Pending amounts count in proportion to the acceptance rate. With 1,000,000 cents accepted,
// 400,000 pending, 3 quotes accepted and 1 refused, the rate is 0.75 and the result 1,300,000.
// While nothing has been answered the rate is 0 and pending quotes add nothing.
std::optional<double> caPrevu(const Fenetre& devis) {
    if (devis.isEmpty()) return std::nullopt;
    const Sommes& s = devis.resume().sommes;
    return double(s.accepteRealise) + double(s.enAttente) * s.taux();
}

std::optional<double> margePrevu(const Fenetre& devis) {
    if (devis.isEmpty()) return std::nullopt;
    const Sommes& s = devis.resume().sommes;
    return double(s.margeRealisee) + double(s.margeEnAttente) * s.taux();
}

// taux() gives 0 both when all answers are refusals and when there is none; the test keeps the
// second case apart as having no value.
std::optional<double> mTaux(const Fenetre& devis) {
    const Sommes& s = devis.resume().sommes;
    if (s.acceptes + s.refuses == 0) return std::nullopt;
    return s.taux();
}

std::optional<double> mDelai(const Fenetre& devis) { return devis.resume().delaiMedian; }

// An empty list would give 0 / 0, which is not a number, so callers check first.
double moyenne(const QList<double>& valeurs) {
    double somme = 0;
    for (double v : valeurs) somme += v;
    return somme / double(valeurs.size());
}

QString fmtAbs(Fmt fmt, double x) {
    switch (fmt) {
    case Fmt::pct:
        return formaterCentimesEntier(calcul::arrondi(x));
    case Fmt::points:
        return QString::number(calcul::pourcent(x)) + QStringLiteral(" %");
    case Fmt::jours:
        return QString::number(calcul::arrondi(x)) + QStringLiteral(" j");
    }
    return {};
}

// The difference is rounded, not the two values, so the written change can be one unit away from
// the difference between the values as displayed.
qint64 deltaArrondi(Fmt fmt, double actuel, double reference) {
    switch (fmt) {
    case Fmt::pct:
        if (reference == 0) return 0;
        return calcul::arrondi((actuel - reference) / reference * 100);
    case Fmt::points:
        return calcul::pourcent(actuel - reference);
    case Fmt::jours:
        return calcul::arrondi(actuel - reference);
    }
    return 0;
}

// The sign comes from the rounded change: a fall of 0.3 day is written "+0 j".
QString fmtDelta(Fmt fmt, double actuel, double reference) {
    const qint64 d = deltaArrondi(fmt, actuel, reference);
    // The minus sign U+2212, not the hyphen; a change of 0 reads "+0".
    const QString signe = d < 0 ? QStringLiteral(u"\u2212") : QStringLiteral("+");
    const QString unite = fmt == Fmt::pct ? QStringLiteral(" %") : fmt == Fmt::points ? QStringLiteral(" pts")
                                                                                        : QStringLiteral(" j");
    return signe + chiffresAbsolus(d) + unite;
}

// Windows that read the same must rank the same: 120,040 and 119,960 cents both give 1,200 euros
// and so tie.
qint64 cleAffichage(Fmt fmt, double x) {
    switch (fmt) {
    case Fmt::pct:
        return calcul::arrondi(x / 100);
    case Fmt::points:
        return calcul::pourcent(x);
    case Fmt::jours:
        return calcul::arrondi(x);
    }
    return 0;
}

std::optional<double> ecart(Fmt fmt, double actuel, double reference) {
    switch (fmt) {
    case Fmt::pct:
        if (reference == 0) return std::nullopt;
        return (actuel - reference) / reference * 100;
    case Fmt::points:
        return (actuel - reference) * 100;
    case Fmt::jours:
        return actuel - reference;
    }
    return std::nullopt;
}

// The comparison is strict, so a change of exactly 5 % is no longer stable. Between this threshold
// and that of estFort a change is neither: a delay 4 days longer, for instance. With no computable
// change both functions answer false.
bool estStable(Fmt fmt, double actuel, double reference) {
    const auto e = ecart(fmt, actuel, reference);
    if (!e) return false;
    const double seuil = fmt == Fmt::pct ? 5 : fmt == Fmt::points ? 3 : 2;
    return std::fabs(*e) < seuil;
}

bool estFort(Fmt fmt, double actuel, double reference) {
    const auto e = ecart(fmt, actuel, reference);
    if (!e) return false;
    const double seuil = fmt == Fmt::pct ? 15 : fmt == Fmt::points ? 8 : 5;
    return std::fabs(*e) >= seuil;
}

QString majusculeInitiale(const QString& texte) {
    if (texte.isEmpty()) return texte;
    // A first character outside the basic plane is two code units: upper-case them together.
    const qsizetype longueur = texte.at(0).isHighSurrogate() && texte.size() > 1 ? 2 : 1;
    // Upper-casing can lengthen the text ("ß" becomes "SS"), so the rest is cut by the length in
    // the original.
    return texte.left(longueur).toUpper() + texte.mid(longueur);
}

}  // namespace conseils
