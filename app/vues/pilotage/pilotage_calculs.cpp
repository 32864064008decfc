/*
 * Builds the content of a dashboard screen, as cards, comments, bar figures and an objective
 * analysis, from quote lines, a yearly objective and the current time. composerPilotage is the way
 * in: it first obtains the statistics, then derives every text, tone and condition from that one
 * result, so the parts agree with each other. Amounts are qint64 centimes, and an objective of 0
 * means that none is set. Wordings come in variants picked by a seed made from the figures, never
 * at random, so the same figures give the same text. The functions keep no state of their own;
 * only the optional PilotageCourant passed in lives beyond a call.
 */
#include "vues/pilotage/pilotage_calculs.h"

#include "modeles/outils.h"
#include "services/calcul.h"
#include "services/format.h"
#include "vues/kit/montant.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Genre = LigneAnalyse::Genre;

// Whole percent of a fraction (a rate, a progress).
qint64 pc(double fraction) { return calcul::pourcent(fraction); }

// The lowest qint64 has no positive counterpart and std::abs would overflow on it, so it becomes
// the highest value instead.
qint64 absolu(qint64 v) { return v == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : std::abs(v); }

// Whole division toward zero by 1000, as the seeds take amounts.
qint64 milliers(qint64 v) { return v / 1000; }

// The list must hold at least one text, since index 0 is read even when it is empty. All the
// variants are formatted before one is picked, and its index is returned with the text.
Phrase choisir(const QList<QString>& variantes, __int128 graine) {
    const int i = indiceVariante(graine, int(variantes.size()));
    return {variantes.at(i), i};
}

// For a text without variants: index 0, no seed needed.
Phrase seule(const QString& texte) { return {texte, 0}; }

QString montant(qint64 centimes) { return formaterCentimesEntier(centimes); }

QString annee(int a) { return QString::number(a); }

// The current month and December, in the catalogue's language, and the year: what the
// rest-of-year titles name.
struct Periode {
    QString debut, fin, annee;
};
// The month names follow the catalogue's locale, not the system's, so that they match the sentence
// they are put in. The first of December serves only to obtain that month's name.
Periode periodeRestante(const AppLocalizations& l, const QDate& aujourdhui) {
    const QLocale locale(l.localeName());
    return {locale.toString(aujourdhui, QStringLiteral("MMMM")),
            locale.toString(QDate(aujourdhui.year(), 12, 1), QStringLiteral("MMMM")), annee(aujourdhui.year())};
}

}  // namespace

// The sign is removed before the remainder, because % keeps the sign of its left side: -7 % 3 is
// -1, no valid index, while 7 % 3 gives 1. Seeds are 128 bits wide so that products such as a *
// 31, and the negation of the lowest qint64, cannot overflow. An n of 0 or less gives 0.
int indiceVariante(__int128 graine, int n) {
    if (n <= 0) return 0;
    const __int128 absolue = graine < 0 ? -graine : graine;
    return int(absolue % n);
}

// --- Small texts -------------------------------------------------------------------------------

QString textePourcent(double fraction) { return QString::number(pc(fraction)) + QStringLiteral(" %"); }

// Only the plus is added here, and zero takes it too; a negative amount goes to montant with its
// own sign.
QString texteSigne(qint64 centimes) { return (centimes >= 0 ? QStringLiteral("+") : QString()) + montant(centimes); }

// The sign is read after rounding, so -0.4 shows as 0 and not as -0. Grouping works on the digits
// alone and the minus is put back in front.
QString texteEurosParHeure(double euros) {
    const qint64 e = calcul::arrondi(sansErreurBinaire(euros));
    const QString chiffres = grouperMilliers(QString::number(absolu(e)));
    return e < 0 ? QStringLiteral("-") + chiffres : chiffres;
}

QString texteHeures(double heures) {
    if (heures < 10) {
        // 7.05 h is 7.0499… in binary: snapped first, it shows as 7,1.
        const qint64 dixiemes = calcul::arrondi(sansErreurBinaire(heures * 10));
        // The sign is written apart because whole division loses it: -0.5 h gives -5 tenths, and
        // -5 / 10 is 0. Working on 5 gives "0" and "5", then the minus in front makes -0,5.
        const qint64 a = absolu(dixiemes);
        return (dixiemes < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + u',' + QString::number(a % 10);
    }
    return QString::number(calcul::arrondi(sansErreurBinaire(heures)));
}

// --- The objective -----------------------------------------------------------------------------

qint64 objectifEffectif(qint64 reglage) { return reglage > 0 ? reglage : 0; }

// Fills the entry field from a stored objective: empty when there is none, otherwise whole euros
// with the cents dropped, 123456 centimes giving 1234 before grouping.
QString texteObjectifInitial(qint64 objectif) {
    if (objectif <= 0) return {};
    return grouperMilliers(QString::number(objectif / 100));
}

// Text that cannot be read and negative amounts both come back as 0, the value that stands for no
// objective.
qint64 objectifSaisi(const QString& texte) { return std::max<qint64>(0, parserMontantEnCentimes(texte).value_or(0)); }

// The band is 5 % of the objective on each side, bounds included, tested by multiplying the gap by
// 20 rather than dividing the objective, so nothing is rounded. For an objective of 10 000 000, a
// gap of 500 000 is auDessus and 499 999 is auNiveau. The 128-bit product cannot overflow. Callers
// are expected to have an objective above 0: with 0, a gap of 0 would count as auDessus.
PositionEcart positionEcart(qint64 ecart, qint64 objectif) {
    const __int128 vingtFois = __int128(ecart) * 20;
    if (vingtFois >= objectif) return PositionEcart::auDessus;
    if (vingtFois <= -__int128(objectif)) return PositionEcart::enDessous;
    return PositionEcart::auNiveau;
}

// Compares a progress with the share of the year gone by, both as fractions. Ten points ahead or
// behind give a colour, bounds included: 0.6 against 0.5 is green, 0.55 against 0.5 has no tone.
// Without an objective or a progress there is no tone either.
std::optional<QRgb> tonVsTemps(bool avecObjectif, const std::optional<double>& x, double avancementAnnee) {
    if (!avecObjectif || !x) return std::nullopt;
    // 0.6 - 0.5 is 0.0999… in binary: ten points are ten points.
    const double d = sansErreurBinaire(*x - avancementAnnee);
    if (d >= 0.10) return kVertBon;
    if (d <= -0.10) return kRougeMauvais;
    return std::nullopt;
}

// No objective means no band to compare with, so this is settled before positionEcart is called.
std::optional<QRgb> tonEcart(qint64 objectif, qint64 ecart) {
    if (objectif <= 0) return std::nullopt;
    switch (positionEcart(ecart, objectif)) {
    case PositionEcart::auDessus: return kVertBon;
    case PositionEcart::enDessous: return kRougeMauvais;
    case PositionEcart::auNiveau: return std::nullopt;
    }
    // Not reached for the three values above; it gives the function a result on every path.
    return std::nullopt;
}

// --- Comments ----------------------------------------------------------------------------------

bool objHorsDatteinte(const StatsPilotage& stats, const QDateTime& maintenant) {
    // When no simulation over the projection can be made, the objective is not reported as out of
    // reach.
    const auto sim = simulerObjectifSurProjection(stats, maintenant);
    return sim && sim->comboTempsHorsDePortee();
}

bool objTresExigeant(const StatsPilotage& s) {
    const qint64 o = s.objectif;
    // The test for at least 1 matters: with no best turnover, 1.5 times 0 would let any objective
    // pass as a record.
    const bool record = s.meilleurCa >= 1 && o >= calcul::arrondi(1.5 * double(s.meilleurCa)) &&
                        (s.projection <= 0 || s.projection < o);
    const bool doubleProjection = s.projection >= 1 && __int128(o) >= __int128(s.projection) * 2;
    return record || doubleProjection;
}

// composerPilotage passes whole percents: a is the progress, b the share of the year elapsed. The
// order is a priority: out of reach hides demanding, which hides the comparison. From 5 points up
// is ahead, -4 to 4 is on pace, -5 and below is late. With 52 and 50 the seed is 52 * 31 + 50 * 7
// = 1962, whose remainder by 3 is 0: the first on-pace text.
Phrase comObjectif(const AppLocalizations& l, qint64 a, qint64 b, bool hors, bool exig) {
    const __int128 graine = __int128(a) * 31 + __int128(b) * 7;
    const __int128 d = __int128(a) - b;
    if (hors) return choisir({l.comObjHorsDatteinte1(a, b), l.comObjHorsDatteinte2(a, b), l.comObjHorsDatteinte3(a, b)}, graine);
    if (exig) return choisir({l.comObjExigeant1(a, b), l.comObjExigeant2(a, b), l.comObjExigeant3(a, b)}, graine);
    if (d >= 5) return choisir({l.comObjAvance1(a, b), l.comObjAvance2(a, b), l.comObjAvance3(a, b)}, graine);
    if (d >= -4) return choisir({l.comObjRythme1(a, b), l.comObjRythme2(a, b), l.comObjRythme3(a, b)}, graine);
    return choisir({l.comObjRetard1(a, b), l.comObjRetard2(a, b), l.comObjRetard3(a, b)}, graine);
}

// Same seed and bands as comObjectif, applied to the progress of the margin; there is no
// out-of-reach case here.
Phrase comMarge(const AppLocalizations& l, qint64 a, qint64 b, bool exig) {
    const __int128 graine = __int128(a) * 31 + __int128(b) * 7;
    const __int128 d = __int128(a) - b;
    if (exig) return choisir({l.comMargeExigeant1(a, b), l.comMargeExigeant2(a, b), l.comMargeExigeant3(a, b)}, graine);
    if (d >= 5) return choisir({l.comMargeAvance1(a, b), l.comMargeAvance2(a, b), l.comMargeAvance3(a, b)}, graine);
    if (d >= -4) return choisir({l.comMargeRythme1(a, b), l.comMargeRythme2(a, b), l.comMargeRythme3(a, b)}, graine);
    return choisir({l.comMargeRetard1(a, b), l.comMargeRetard2(a, b), l.comMargeRetard3(a, b)}, graine);
}

// The seed takes thousands of centimes, so a change of a few cents seldom changes the wording. It
// uses the signed gap, while the texts receive its absolute value because the chosen band already
// gives the direction. positionEcart needs an objective above 0, which composerPilotage ensures by
// calling this only when one is set.
Phrase comPrevision(const AppLocalizations& l, qint64 projection, qint64 ecart, qint64 objectif, bool hors, bool exig) {
    const __int128 graine = __int128(milliers(projection)) + __int128(milliers(ecart)) * 7;
    const QString p = montant(projection);
    const QString g = montant(absolu(ecart));
    if (hors) return choisir({l.comPrevHorsDatteinte1(p, g), l.comPrevHorsDatteinte2(p, g), l.comPrevHorsDatteinte3(p, g)}, graine);
    if (exig) return choisir({l.comPrevExigeant1(p, g), l.comPrevExigeant2(p, g), l.comPrevExigeant3(p, g)}, graine);
    switch (positionEcart(ecart, objectif)) {
    case PositionEcart::auDessus: return choisir({l.comPrevDepasse1(p, g), l.comPrevDepasse2(p, g), l.comPrevDepasse3(g)}, graine);
    case PositionEcart::auNiveau: return choisir({l.comPrevNiveau1(p), l.comPrevNiveau2(), l.comPrevNiveau3(p)}, graine);
    case PositionEcart::enDessous: break;
    }
    return choisir({l.comPrevSous1(p, g), l.comPrevSous2(p, g), l.comPrevSous3(g)}, graine);
}

// Both amounts are monthly averages in centimes: rythme is the pace so far, besoin what each
// remaining month requires. As in the other comments, out of reach and demanding come before the
// comparison.
Phrase comReste(const AppLocalizations& l, qint64 rythme, qint64 besoin, bool hors, bool exig) {
    const __int128 graine = __int128(milliers(rythme)) + __int128(milliers(besoin)) * 7;
    const QString r = montant(rythme);
    const QString b = montant(besoin);
    if (hors) return choisir({l.comResteHorsDatteinte1(r, b), l.comResteHorsDatteinte2(r, b), l.comResteHorsDatteinte3(r, b)}, graine);
    if (exig) return choisir({l.comResteExigeant1(r, b), l.comResteExigeant2(r, b), l.comResteExigeant3(r, b)}, graine);
    if (rythme >= besoin) return choisir({l.comResteOk1(r, b), l.comResteOk2(r, b), l.comResteOk3(r, b)}, graine);
    // The bands are tested from the highest down, so each one only needs its lower bound. For a
    // need of 1 000 000: 900 000 is close, 700 000 is below, 699 999 is far.
    if (rythme >= calcul::arrondi(0.9 * double(besoin)))
        return choisir({l.comResteProche1(r, b), l.comResteProche2(r, b), l.comResteProche3(r, b)}, graine);
    if (rythme >= calcul::arrondi(0.7 * double(besoin)))
        return choisir({l.comResteSous1(r, b), l.comResteSous2(r, b), l.comResteSous3(r, b)}, graine);
    return choisir({l.comResteLoin1(r, b), l.comResteLoin2(r, b), l.comResteLoin3(r, b)}, graine);
}

// --- Levers ------------------------------------------------------------------------------------

std::vector<LigneAnalyse> leviersTauxSeul(const AppLocalizations& l, const SimulationObjectif& sim, qint64 a) {
    // Written as a negation so that a factor that is not a number is refused along with one of 1
    // or less. An empty result means there is nothing to propose.
    if (!(sim.facteur > 1) || !sim.taux) return {};
    const double t = *sim.taux;
    // The rate alone has to carry the whole growth, so it is multiplied by the factor, with 90 %
    // as its ceiling. A rate of 0.5 and a factor of 1.2 give 50 to 60, 10 points more; 0.8 and 1.2
    // would need 0.96, so the bullet stops at 90 and the note says that this does not suffice.
    const double cible = t * sim.facteur;
    const QString o = montant(sim.objectif);
    std::vector<LigneAnalyse> lignes;
    if (cible > 0.9) {
        lignes.push_back({Genre::titreLeviers, choisir({l.objLeviers(), l.objLeviers2(), l.objLeviers3()}, __int128(a) + 2)});
        lignes.push_back({Genre::puce, seule(l.objComboTaux(pc(t), 90, pc(0.9 - t)))});
        lignes.push_back({Genre::note, seule(l.objTauxInsuffisantSansTemps(o))});
    } else {
        lignes.push_back({Genre::titreLeviers, choisir({l.objOptionTitre1a(o), l.objOptionTitre1b(o)}, __int128(a) + 4)});
        lignes.push_back({Genre::puce, seule(l.objComboTaux(pc(t), pc(cible), pc(cible - t)))});
        lignes.push_back({Genre::note, seule(l.objTempsNonRenseigne())});
    }
    return lignes;
}

std::vector<LigneAnalyse> combinaisonLeviers(const AppLocalizations& l, const SimulationObjectif& sim, qint64 a,
                                             bool alerteRecord, const QDate& aujourdhui) {
    // The combination needs the rate, the hourly yield and the hours worked. If one is absent the
    // result is empty, which leviersSur uses as the signal to fall back on the rate alone.
    if (!(sim.facteur > 1) || !sim.taux || !sim.renta || !(sim.heuresParMois > 0)) return {};
    const double t = *sim.taux;
    const double r = *sim.renta;
    const double h = sim.heuresParMois;
    const double f = sim.facteur;
    const double fT = sim.comboFacteurTaux();
    const double fR = sim.comboFacteurRenta();
    // The three factors multiply to the whole growth, so time takes what the rate and the yield
    // leave. With f = 1.5, fT = 1.2 and fR = 1.1, fTemps is 1.5 / 1.32, about 1.136; for h = 100
    // that makes 818 more minutes a month, and jours comes to about 4.84.
    const double fTemps = f / (fT * fR);
    const double jours = fTemps * h * 12 / 282;
    const qint64 minutes = calcul::arrondi((fTemps * h - h) * 60);
    // The small margin above 1 keeps a floating-point residue from counting as a lever. Time is
    // judged on its rounded minutes, so less than half a minute does not count.
    const bool levierTaux = fT > 1.0001;
    const bool levierRenta = fR > 1.0001;
    const bool levierTemps = minutes > 0;
    const bool effort = jours > 7;
    const bool reste = sim.surReste;
    const QString o = montant(sim.objectif);
    const Periode periode = reste ? periodeRestante(l, aujourdhui) : Periode{};
    const __int128 graineTitre = __int128(a) + 4;

    // One lever on and no effort: each lever alone, when it can carry the whole growth.
    if (!effort && int(levierTaux) + int(levierRenta) + int(levierTemps) == 1) {
        // Here the bullets are alternatives, not parts of a sum: each must reach the objective
        // without the other. With t = 0.5 and f = 1.1, both fit: the rate goes to 55 % and the
        // yield rises by 10 %. With t = 0.6 and f = 1.2, only the rate fits, at 72 %, since 20 %
        // is above the yield's limit of 15 %.
        std::vector<LigneAnalyse> options;
        if (t * f <= 0.9) options.push_back({Genre::puce, seule(l.objComboTaux(pc(t), pc(t * f), pc(t * f - t)))});
        if (f - 1 > 0 && f - 1 <= 0.15)
            options.push_back({Genre::puce, seule(l.objComboRenta(texteEurosParHeure(r), texteEurosParHeure(r * f), pc(f - 1)))});
        // When neither lever can do it alone, nothing is returned here and the combination below
        // is used.
        if (!options.empty()) {
            Phrase titre;
            if (options.size() == 1)
                titre = reste ? seule(l.objOptionTitreRestant(o, periode.debut, periode.fin, periode.annee))
                              : choisir({l.objOptionTitre1a(o), l.objOptionTitre1b(o)}, graineTitre);
            else
                titre = reste ? seule(l.objOptionsTitreRestant(o, periode.debut, periode.fin, periode.annee))
                              : choisir({l.objOptionsTitre2a(o), l.objOptionsTitre2b(o)}, graineTitre);
            // The title goes in last because its singular or plural form depends on how many
            // options were kept.
            options.insert(options.begin(), LigneAnalyse{Genre::titreLeviers, titre});
            return options;
        }
    }

    // The combination; over the rest of the year each bullet says what its lever brings.
    const double base = double(sim.base);
    const qint64 gainTaux = calcul::arrondi((fT - 1) * base);
    const qint64 gainRenta = calcul::arrondi(sim.gainRentaCentimes());
    // The total is rounded once from the exact sum, and time receives the remainder, so the three
    // gains add up to it to the centime. Gains of 100.4, 200.4 and 300.4 give a total of 601,
    // shared as 100, 200 and 301; rounding each alone would give 600.
    const qint64 total = calcul::arrondi(base * (fT - 1) + sim.gainRentaCentimes() + sim.gainTempsCentimes());
    const qint64 gainTemps = calcul::moins(calcul::moins(total, gainTaux), gainRenta);
    std::vector<LigneAnalyse> lignes;
    // The gain is added only over the rest of the year, and only when the bullet has one to state.
    auto puce = [&](const QString& texte, std::optional<qint64> gain) {
        QString t2 = texte;
        if (reste && gain) t2 += u' ' + l.objApportLevier(montant(*gain));
        lignes.push_back({Genre::puce, seule(t2)});
    };
    if (levierTaux) {
        // The rate rises by 5 points at most, stops at 90 %, and goes no further than the growth
        // requires: 0.5 with f = 1.2 gives 0.55, with f = 1.04 it gives 0.52. The outer max keeps
        // the target from falling below a rate that is already over 90 %.
        const double cible = std::max(t, std::min({t + 0.05, 0.9, t * f}));
        puce(l.objComboTaux(pc(t), pc(cible), pc(cible - t)), gainTaux);
    } else if (t >= 0.9) {
        // The rate is not a lever here because it is already at 90 % or more; the bullet says so
        // instead of leaving it out, with a separate text once it rounds to 100.
        const qint64 p = pc(t);
        puce(p < 100 ? l.objComboTauxMax(p) : l.objComboTauxMaxAtteint(p), gainTaux);
    }
    if (levierRenta) puce(l.objComboRenta(texteEurosParHeure(r), texteEurosParHeure(sim.comboRenta().value_or(r)), pc(fR - 1)), gainRenta);
    // Tested from the heaviest load down. The two upper cases look at the resulting load, whatever
    // the minutes added; the lower ones at the minutes alone. From 30 minutes a month the bullet
    // gives hours, from 1 to 29 it only says that the effort is slight and states no gain, and at
    // 0 time is not mentioned.
    if (jours > 14) {
        puce(l.objComboTempsImpossible(texteHeures(jours)), gainTemps);
    } else if (jours > 7) {
        puce(l.objComboTempsHorsDePortee(texteHeures(jours)), gainTemps);
    } else if (minutes >= 30) {
        const qint64 heures = calcul::arrondi(sim.comboHeuresAnAjoutees());
        puce(reste ? l.objComboTempsRestant(heures, texteHeures(jours)) : l.objComboTemps(heures, texteHeures(jours)), gainTemps);
        if (sim.comboTempsSoutenu()) lignes.push_back({Genre::note, seule(l.objComboTempsSoutenu())});
    } else if (minutes >= 1) {
        puce(l.objComboTempsFaible(), std::nullopt);
    }
    if (lignes.empty()) return {};
    // The starting amount is deduced from the objective, so the three figures always agree: an
    // objective of 15 000 000 with a total gain of 3 000 000 shows 12 000 000 as the start.
    if (reste) lignes.push_back({Genre::total, seule(l.objDecompoTotal(montant(calcul::moins(a, total)), montant(total), montant(a)))});

    // An excessive load decides the title first, then whether time is one of the levers, and only
    // then whether the objective is a record. Over the rest of the year there is one wording per
    // case, because it names the period; otherwise most cases have variants.
    Phrase titre;
    if (effort)
        titre = reste ? seule(l.objComboTitreEffortRestant(o, periode.debut, periode.fin, periode.annee))
                      : choisir({l.objComboTitreEffort1(o), l.objComboTitreEffort2(o), l.objComboTitreEffort3(o)}, graineTitre);
    else if (levierTemps && !alerteRecord)
        titre = reste ? seule(l.objComboTitreRestant(o, periode.debut, periode.fin, periode.annee))
                      : choisir({l.objComboTitre(o), l.objComboTitre2(o), l.objComboTitre3(o)}, graineTitre);
    else if (levierTemps)
        titre = reste ? seule(l.objComboTitrePossibleRestant(o, periode.debut, periode.fin, periode.annee))
                      : seule(l.objComboTitrePossible(o));
    else
        titre = reste ? seule(l.objComboTitreSansTempsRestant(o, periode.debut, periode.fin, periode.annee))
                      : choisir({l.objComboTitreSansTemps(o), l.objComboTitreSansTemps2(o), l.objComboTitreSansTemps3(o)},
                                graineTitre);
    // The title is inserted once the bullets exist, so an analysis without bullets never shows a
    // title alone.
    lignes.insert(lignes.begin(), LigneAnalyse{Genre::titreLeviers, titre});
    return lignes;
}

// --- Objective analysis ------------------------------------------------------------------------

namespace {

// How the three levers moved since last year; empty when none can be said.
std::vector<LigneAnalyse> diagnostic(const AppLocalizations& l, const StatsPilotage& s) {
    std::vector<LigneAnalyse> lignes;
    auto puce = [&](const QString& texte) { lignes.push_back({Genre::diagnostic, seule(texte)}); };
    // The difference is taken between the rounded percents, so it matches the two figures shown:
    // 0.584 and 0.616 read 58 and 62, hence 4 points. One point either way counts as stable.
    if (s.tauxAnnee && s.tauxAnDernier) {
        const qint64 avant = pc(*s.tauxAnDernier);
        const qint64 apres = pc(*s.tauxAnnee);
        const qint64 d = apres - avant;
        if (d >= 2) puce(l.objDiagTauxHausse(avant, apres, d));
        else if (d <= -2) puce(l.objDiagTauxBaisse(avant, apres, -d));
        else puce(l.objDiagTauxStable(apres));
    }
    if (s.rentaHoraire && s.minutesAnDernier >= 1) {
        // Centimes to euros over minutes to hours: a margin of 5 000 000 for 60 000 minutes is 50
        // 000 euros over 1 000 hours, so 50 euros an hour.
        const double avant = (double(s.margeAnDernier) / 100.0) / (double(s.minutesAnDernier) / 60.0);
        // A margin of zero or less gives no base for a ratio, so the comparison is left out.
        // Otherwise 5 % is the threshold: 53 against 50 is a rise of 6 %.
        if (avant > 0) {
            const double x = *s.rentaHoraire / avant - 1;
            const qint64 p = pc(std::abs(x));
            if (x >= 0.05) puce(l.objDiagRentaHausse(texteEurosParHeure(avant), texteEurosParHeure(*s.rentaHoraire), p));
            else if (x > -0.05) puce(l.objDiagRentaStable(texteEurosParHeure(*s.rentaHoraire)));
            else puce(l.objDiagRentaBaisse(texteEurosParHeure(avant), texteEurosParHeure(*s.rentaHoraire), p));
        }
    }
    if (s.minutesAnnee > 0 && s.moisEcoules > 0 && s.minutesAnDernier >= 1) {
        // The year in progress is divided by the months elapsed and last year by 12, which makes a
        // partial year comparable: 30 000 minutes in 5 months is 100 h a month, against 83.3 h for
        // 60 000 minutes last year, a rise of 20 %.
        const double maintenant = double(s.minutesAnnee) / 60.0 / s.moisEcoules;
        const double avant = double(s.minutesAnDernier) / 60.0 / 12.0;
        if (avant > 0) {
            const double x = maintenant / avant - 1;
            const qint64 p = pc(std::abs(x));
            if (x >= 0.05) puce(l.objDiagTempsHausse(texteHeures(avant), texteHeures(maintenant), p));
            else if (x > -0.05) puce(l.objDiagTempsStable(texteHeures(maintenant)));
            else puce(l.objDiagTempsBaisse(texteHeures(avant), texteHeures(maintenant), p));
        }
    }
    return lignes;
}

void ajouter(std::vector<LigneAnalyse>& lignes, std::vector<LigneAnalyse> autres) {
    lignes.insert(lignes.end(), std::make_move_iterator(autres.begin()), std::make_move_iterator(autres.end()));
}

std::vector<LigneAnalyse> leviersSur(const AppLocalizations& l, const SimulationObjectif& sim, qint64 a, bool alerte,
                                     const QDate& aujourdhui) {
    // The levers together come first; the rate alone is proposed only when they give nothing.
    std::vector<LigneAnalyse> lignes = combinaisonLeviers(l, sim, a, alerte, aujourdhui);
    if (lignes.empty()) lignes = leviersTauxSeul(l, sim, a);
    return lignes;
}

}  // namespace

// a is the objective and b the projection for the year, both in centimes. The steps are: choose a
// reference amount, grade the objective against it, then add the lines in display order.
AnalyseObjectif analyserObjectif(const AppLocalizations& l, qint64 a, qint64 b, const StatsPilotage& s,
                                 const QDateTime& maintenant) {
    AnalyseObjectif analyse;
    const std::optional<SimulationObjectif> sim = simulerObjectif(s, maintenant);
    const qint64 l1 = s.caAnDernier;
    const bool enCours = s.avancementAnnee >= 0.25;
    // The projection becomes the reference only after a quarter of the year, and only if it tells
    // something new: at least 10 % away from last year's turnover, or no such turnover to compare
    // with. Against 100 000, a projection of 108 000 does not qualify and 112 000 does.
    const bool projectionParlante =
        enCours && b > 0 && (l1 <= 0 || std::abs(double(b) - double(l1)) / double(l1) >= 0.10);
    const bool avecAnDernier = projectionParlante && l1 > 0;
    const qint64 c = projectionParlante ? b : (sim ? sim->base : b);
    // Returning here leaves the lines empty and the verdict as it was built. It also ensures that
    // c is at least 1 for the division below and that sim can be dereferenced from now on.
    if (a < 1 || c < 1 || !sim) return analyse;

    // Each bound is included and belongs to the easier grade: an objective of 120 000 for a
    // reference of 100 000 has a ratio of 1.2, so ambitieux. Above 1.35 the initial value stays.
    const double ratio = double(a) / double(c);
    VerdictObjectif verdict = VerdictObjectif::tresAmbitieux;
    if (ratio <= 1.05) verdict = VerdictObjectif::viserPlusHaut;
    else if (ratio <= 1.15) verdict = VerdictObjectif::realiste;
    else if (ratio <= 1.25) verdict = VerdictObjectif::ambitieux;
    else if (ratio <= 1.35) verdict = VerdictObjectif::exigeant;
    analyse.verdict = verdict;

    std::optional<SimulationObjectif> simProj;
    // The simulation over the rest of the year has a purpose only when the projection falls short
    // of the objective. When it exists, it feeds the action and the verdict; sim remains the
    // source of the yearly comparison.
    if (enCours && b > 0 && b < a) simProj = simulerObjectifSurProjection(s, maintenant);
    const SimulationObjectif& u = simProj ? *simProj : *sim;
    // The record test of objTresExigeant, with one more condition: the year of the record must be
    // known, because the alert line reads it.
    const bool alerte = s.meilleurCa >= 1 && a >= calcul::arrondi(1.5 * double(s.meilleurCa)) && s.meilleureAnnee &&
                        (s.projection <= 0 || s.projection < a);

    std::optional<QString> action;
    const double gTaux = u.gainTauxCentimes(), gRenta = u.gainRentaCentimes(), gTemps = u.gainTempsCentimes();
    // The action names the lever with the largest gain. Equal gains go to time first, then to the
    // yield, then to the rate; with no positive gain there is no action, and the verdict uses a
    // text without one.
    if (gTaux > 0 || gRenta > 0 || gTemps > 0) {
        if (gTemps >= gTaux && gTemps >= gRenta) action = l.objActionTemps();
        else if (gRenta >= gTaux) action = l.objActionRenta();
        else action = l.objActionTaux();
    }

    std::vector<LigneAnalyse>& lignes = analyse.lignes;
    if (alerte) lignes.push_back({Genre::alerte, seule(l.objAlerteRecord(montant(s.meilleurCa), annee(*s.meilleureAnnee)))});

    Phrase phrase;
    switch (verdict) {
    case VerdictObjectif::viserPlusHaut:
        phrase = a <= c ? choisir({l.objVerdictViserHaut1(), l.objVerdictViserHaut2(), l.objVerdictViserHaut3()}, a)
                        : choisir({l.objTempsTresRealiste1(), l.objTempsTresRealiste2(), l.objTempsTresRealiste3()}, a);
        break;
    case VerdictObjectif::realiste:
        phrase = choisir({l.objVerdictRealiste1(), l.objVerdictRealiste2(), l.objVerdictRealiste3()}, a);
        break;
    case VerdictObjectif::ambitieux:
        phrase = choisir({l.objVerdictAmbitieux1(), l.objVerdictAmbitieux2(), l.objVerdictAmbitieux3()}, a);
        break;
    case VerdictObjectif::exigeant:
        phrase = action ? seule(l.objVerdictExigeantDyn(*action)) : seule(l.objVerdictExigeant2());
        break;
    case VerdictObjectif::tresAmbitieux:
        // From the most severe finding to the mildest: an unrealistic combination hides an
        // unreachable working time, which hides the suggested action.
        if (u.comboIrrealiste()) phrase = choisir({l.objObjectifImpossible1(), l.objObjectifImpossible2()}, a);
        else if (u.comboTempsHorsDePortee()) phrase = choisir({l.objTempsIrrealiste1(), l.objTempsIrrealiste2()}, a);
        else if (action) phrase = seule(l.objVerdictAudacieux(*action));
        else phrase = seule(l.objVerdictTresAmbitieux1());
        break;
    }
    lignes.push_back({Genre::verdict, phrase});

    if (verdict == VerdictObjectif::viserPlusHaut && a <= c) {
        // Steps of 500 euros above the larger of the objective and the reference.
        const double m = double(std::max(a, c));
        // Both ends are rounded down to a step: for 12 345 600, 5 % more is 12 962 880, lowered to
        // 12 950 000, and 10 % more is 13 580 160, lowered to 13 550 000.
        const qint64 bas = calcul::arrondi(std::floor(1.05 * m / 50000) * 50000);
        qint64 haut = calcul::arrondi(std::floor(1.10 * m / 50000) * 50000);
        // On small amounts both ends can fall on the same step: 400 000 gives 400 000 twice, so
        // the upper one moves to 450 000 and the range is never empty.
        if (haut <= bas) haut = calcul::plus(bas, 50000);
        lignes.push_back({Genre::suggestion, seule(l.objSuggestionHausse(montant(bas), montant(haut)))});
    }

    const int y = maintenant.date().year();
    if (avecAnDernier) {
        lignes.push_back({Genre::projection,
                          seule(b < a ? l.objProjectionRetard(annee(y), montant(b), montant(calcul::moins(a, b)))
                                      : l.objProjectionAvance(annee(y), montant(b), montant(calcul::moins(b, a))))});
    }

    {
        const qint64 p = pc(std::abs(sim->croissance));
        const QString ab = annee(sim->annee), cb = montant(sim->base), ay = annee(y), ob = montant(sim->objectif);
        // The lines of an analysis add different offsets to the same objective, from 1 here to 4
        // for the lever titles, so they do not all take the same variant number.
        const __int128 graine = __int128(a) + 1;
        if (sim->croissance >= 0)
            lignes.push_back({Genre::comparaison, choisir({l.objComparaisonHausse(ab, cb, ay, ob, p), l.objComparaisonHausse2(ab, cb, ay, ob, p),
                                                           l.objComparaisonHausse3(ab, cb, ay, ob, p)}, graine)});
        else
            lignes.push_back({Genre::comparaison, choisir({l.objComparaisonBaisse(ab, cb, ay, ob, p), l.objComparaisonBaisse2(ab, cb, ay, ob, p),
                                                           l.objComparaisonBaisse3(ab, cb, ay, ob, p)}, graine)});
        if (sim->refAnneeEnCours) lignes.push_back({Genre::noteAnneeEnCours, seule(l.objRefAnneeEnCours())});
    }

    const QDate aujourdhui = maintenant.date();
    // With a telling projection and a previous year, the levers follow the diagnosis, and only if
    // the projection is short of the objective. In the other case they depend on the time of year:
    // after the first quarter they start from the projection, before it from the full-year
    // simulation.
    if (avecAnDernier) {
        std::vector<LigneAnalyse> diag = diagnostic(l, s);
        if (!diag.empty()) {
            lignes.push_back({Genre::introDiagnostic, seule(l.objDiagIntro(annee(sim->annee), annee(y)))});
            ajouter(lignes, std::move(diag));
        }
        if (simProj) ajouter(lignes, leviersSur(l, *simProj, a, alerte, aujourdhui));
    } else if (sim->facteur > 1 && sim->taux) {
        if (enCours) {
            if (simProj) ajouter(lignes, leviersSur(l, *simProj, a, alerte, aujourdhui));
        } else if (!sim->renta) {
            ajouter(lignes, leviersTauxSeul(l, *sim, a));
        } else if (sim->heuresParMois > 0) {
            // The starting point quotes the rate, the yield and the hours, so it is written only
            // in this branch, where all three are known; the others propose the rate alone.
            lignes.push_back({Genre::introLeviers, choisir({l.objLeviers(), l.objLeviers2(), l.objLeviers3()}, __int128(a) + 2)});
            const QString ab = annee(sim->annee), renta = texteEurosParHeure(*sim->renta), heures = texteHeures(sim->heuresParMois);
            const qint64 taux = pc(*sim->taux);
            lignes.push_back({Genre::pointDepart, choisir({l.objSimulationBase(ab, taux, renta, heures), l.objSimulationBase2(ab, taux, renta, heures),
                                                           l.objSimulationBase3(ab, taux, renta, heures)}, __int128(a) + 3)});
            ajouter(lignes, combinaisonLeviers(l, *sim, a, alerte, aujourdhui));
        } else {
            ajouter(lignes, leviersTauxSeul(l, *sim, a));
        }
    }
    return analyse;
}

// --- The screen --------------------------------------------------------------------------------

EcranPilotage composerPilotage(const AppLocalizations& l, const ListePartagee<LigneDevis>& lignes, qint64 objectifReglage,
                               bool analyses, const QDateTime& maintenant) {
    return composerPilotage(l, lignes, objectifReglage, analyses, maintenant, actesDesRentables(lignes));
}

EcranPilotage composerPilotage(const AppLocalizations& l, const ListePartagee<LigneDevis>& lignes, qint64 objectifReglage,
                               bool analyses, const QDateTime& maintenant, std::vector<LigneRenta> actesRentables) {
    return composerPilotage(l, lignes, objectifReglage, analyses, maintenant, std::move(actesRentables), nullptr);
}

EcranPilotage composerPilotage(const AppLocalizations& l, const ListePartagee<LigneDevis>& lignes, qint64 objectifReglage,
                               bool analyses, const QDateTime& maintenant, std::vector<LigneRenta> actesRentables,
                               PilotageCourant* courant) {
    EcranPilotage e;
    const qint64 objectif = objectifEffectif(objectifReglage);
    // The statistics come from courant when one is given, otherwise from a full calculation with
    // the same arguments. actesRentables is moved in either branch, but only one of them runs, and
    // it must not be read afterwards.
    e.stats = courant ? courant->calculer(lignes, maintenant, objectif, std::move(actesRentables))
                      : calculerPilotage(lignes, maintenant, objectif, std::move(actesRentables));
    const StatsPilotage& s = e.stats;
    e.avecObjectif = objectif > 0;
    e.analyses = analyses;
    const bool avec = e.avecObjectif;
    const bool commenter = avec && analyses;
    const QString tiret = QStringLiteral("\u2014");
    // Evaluated once and handed to the comments below, so they agree on whether the objective is
    // out of reach or demanding. Both stay false when comments are not wanted.
    const bool hors = commenter && objHorsDatteinte(s, maintenant);
    const bool exig = commenter && objTresExigeant(s);

    if (commenter) e.analyse = analyserObjectif(l, objectif, s.projection, s, maintenant);

    // These six cards are present with or without an objective; those that depend on one show a
    // dash, so the row keeps its shape.
    e.cartesObjectif = {
        {QStringLiteral("carteObjectifAnnuel"), l.objectifAnnuel(), avec ? montant(objectif) : tiret, l.aideObjectifAnnuel(), {}},
        {QStringLiteral("carteRealiseAnnee"), l.realiseAnnee(), montant(s.caRealise), l.aideRealiseAnnee(), {}},
        {QStringLiteral("carteDevisAConvertir"), l.devisAConvertir(), montant(s.caAttendu), l.devisAConvertirAide(), {}},
        {QStringLiteral("carteResteAFaire"), l.resteAFaire(), avec ? montant(s.resteAFaire) : tiret, l.aideResteAFaire(), {}},
        {QStringLiteral("carteObjectifAtteint"), l.objectifAtteint(), avec ? textePourcent(s.avancement) : tiret,
         l.aideAvancementMontant(), tonVsTemps(avec, s.avancement, s.avancementAnnee)},
        {QStringLiteral("carteAvancementAnnee"), l.avancementAnnee(), textePourcent(s.avancementAnnee), l.avancementAnneeAide(), {}},
    };
    if (commenter) e.commentaireObjectif = comObjectif(l, pc(s.avancement), pc(s.avancementAnnee), hors, exig);
    // The second mark is cumulative: it adds the expected amount to the realised one, so 4 000 000
    // realised and 1 500 000 expected put it at 5 500 000.
    if (avec) e.barre = BarrePilotage{s.caRealise, calcul::plus(s.caRealise, s.caAttendu), objectif};

    if (avec && s.resteAFaire > 0) {
        // moisRestants and moisEcoules are never below 1/31; the guard only keeps a broken date
        // from dividing by zero.
        const qint64 besoin = s.moisRestants > 0 ? calcul::arrondi(double(s.resteAFaire) / s.moisRestants) : s.resteAFaire;
        // If 6 000 000 remains for 4 months the need is 1 500 000 a month; a caEstime of 8 000 000
        // over 8 months is a pace of 1 000 000, 67 % of that need, so comReste takes its last
        // band.
        const qint64 rythme = s.moisEcoules > 0 ? calcul::arrondi(double(s.caEstime) / s.moisEcoules) : 0;
        e.cartesReste = {
            {QStringLiteral("carteResteMoyenneMois"), l.resteMoyenneMois(), montant(besoin), l.aideResteMoyenneMois(), {}},
            {QStringLiteral("carteRythmeRealise"), l.rythmeRealise(), montant(rythme), l.aideRythmeRealise(), {}},
        };
        if (s.nbActesRentables)
            e.cartesReste.push_back({QStringLiteral("carteActeRentable"), l.resteActeRentable(), QString::number(*s.nbActesRentables),
                                     s.acteRentable ? s.acteRentable->libelle : QString(), {}});
        if (s.nbActesMoinsRentables)
            e.cartesReste.push_back({QStringLiteral("carteActeMoinsRentable"), l.resteActeMoins(),
                                     QString::number(*s.nbActesMoinsRentables),
                                     s.acteMoinsRentable ? s.acteMoinsRentable->libelle : QString(), {}});
        if (analyses) e.commentaireReste = comReste(l, rythme, besoin, hors, exig);
    }

    e.cartesPrevision = {
        {QStringLiteral("carteCaPotentiel"), l.caPotentiel(), montant(s.caPotentiel), l.aideCaPotentiel(), {}},
        {QStringLiteral("carteCaAttendu"), l.caAttendu(), montant(s.caAttendu), l.caAttenduAide(), {}},
        {QStringLiteral("carteCaAnnuelAttendu"), l.caAnnuelAttendu(formaterDate(s.horizon)), montant(s.caEstime),
         l.caAnnuelAttenduAide(), {}},
        {QStringLiteral("carteProjectionAnnee"), l.projectionAnnee(), montant(s.projection), l.projectionAnneeAide(), {}},
    };
    // These two cards are measured against the objective and are left out without one, rather than
    // shown with a dash.
    if (avec) {
        e.cartesPrevision.push_back(
            {QStringLiteral("cartePctAttendu"), l.pctAttendu(), textePourcent(s.ratioProjection), l.aidePctAttendu(), {}});
        e.cartesPrevision.push_back({QStringLiteral("carteEcartProjection"), l.ecartProjection(), texteSigne(s.ecartProjection),
                                     l.aideEcartProjection(), tonEcart(objectif, s.ecartProjection)});
    }
    if (commenter) e.commentairePrevision = comPrevision(l, s.projection, s.ecartProjection, objectif, hors, exig);

    if (s.nbHorsHorizon > 0) e.avertissementHorizon = l.anomaliesHorizon(s.nbHorsHorizon);

    // The margin group needs realised turnover or a margin objective; inside it, each optional
    // figure brings its card only when it is known.
    if (s.caRealise > 0 || s.objectifMarge) {
        e.cartesMarge.push_back({QStringLiteral("carteMargeNette"), l.margeNetteAnnee(), montant(s.margeRealisee), l.aideMargeNette(), {}});
        if (s.tauxMargeAnnee)
            e.cartesMarge.push_back({QStringLiteral("carteTauxMargeAnnee"), l.tauxMargeAnnee(), textePourcent(*s.tauxMargeAnnee),
                                     l.aideTauxMargeAnnee(), {}});
        if (s.tauxMargeAnDernier)
            e.cartesMarge.push_back({QStringLiteral("carteTauxMargeAnDernier"), l.tauxMargeAnDernier(),
                                     textePourcent(*s.tauxMargeAnDernier), l.aideTauxMargeAnDernier(), {}});
        if (s.objectifMarge)
            e.cartesMarge.push_back({QStringLiteral("carteObjectifMarge"), l.objectifMarge(), montant(*s.objectifMarge),
                                     l.objectifMargeAide(), {}});
        if (s.avancementMarge) {
            e.cartesMarge.push_back({QStringLiteral("carteAvancementMarge"), l.avancementMarge(), textePourcent(*s.avancementMarge),
                                     l.aideAvancementMarge(), tonVsTemps(avec, s.avancementMarge, s.avancementAnnee)});
            e.cartesMarge.push_back({QStringLiteral("carteAvancementAnneeMarge"), l.avancementAnnee(),
                                     textePourcent(s.avancementAnnee), l.avancementAnneeAide(), {}});
        }
        // rentaHoraire is in euros while montant expects centimes: 52.3 becomes 5230 before
        // formatting.
        e.cartesMarge.push_back({QStringLiteral("carteRentaMoyenne"), l.rentaMoyenne(),
                                 s.rentaHoraire ? montant(calcul::arrondi(*s.rentaHoraire * 100)) + QStringLiteral("/h") : tiret,
                                 l.aideRentaMoyenne(), {}});
        if (s.avancementMarge && analyses) e.commentaireMarge = comMarge(l, pc(*s.avancementMarge), pc(s.avancementAnnee), exig);
    }
    return e;
}

// A sixth of what remains of the width after 92, kept between 140 and 230: a body of 1000 gives
// about 151, one of 800 would give 118 and gets 140, one of 1600 would give 251 and gets 230.
double largeurCartes(double largeurCorps) { return std::clamp((largeurCorps - 92) / 6, 140.0, 230.0); }

// Without an objective both fractions are 0, which avoids the division. The marks stay inside the
// bar: 60 and 130 for an objective of 100 give 0.6 and 1.
std::pair<double, double> fractionsBarre(const BarrePilotage& b) {
    if (b.objectif <= 0) return {0, 0};
    return {std::clamp(double(b.realise) / double(b.objectif), 0.0, 1.0),
            std::clamp(double(b.estime) / double(b.objectif), 0.0, 1.0)};
}

PositionsEtiquettes positionsEtiquettes(double largeur, const BarrePilotage& barre, double w1, double w2) {
    const auto [v, e] = fractionsBarre(barre);
    // The rightmost start that keeps each label inside the line. It is never negative, even for a
    // label wider than the line, because std::clamp requires an upper bound no lower than the 0
    // used below; such a label simply starts at 0.
    const double max1 = std::clamp(largeur - w1, 0.0, std::max(0.0, largeur));
    const double max2 = std::clamp(largeur - w2, 0.0, std::max(0.0, largeur));
    PositionsEtiquettes p;
    // Each label is centred on its mark, then pushed back inside the line. With a width of 400,
    // marks at 0.5 and 0.6 and labels of 100 and 120, they start at 150 and 180; the second would
    // need 258 to leave the gap of 8, so the block below applies.
    p.premiere = std::clamp(v * largeur - w1 / 2, 0.0, max1);
    p.seconde = std::clamp(e * largeur - w2 / 2, 0.0, max2);
    if (p.seconde < p.premiere + w1 + 8) {
        // Too close: side by side, the first on the left, as near their places as the line allows.
        const double bloc = w1 + 8 + w2;
        // Limiting the first label makes room for the pair: the block is 228 wide, so the first
        // may start at 172 at most. It stays at 150, and the second moves to 258 and ends at 378.
        p.premiere = std::clamp(p.premiere, 0.0, std::max(0.0, largeur - bloc));
        p.seconde = p.premiere + w1 + 8;
        // A line too narrow for both: the second goes on a line of its own under the first.
        if (bloc > largeur) {
            // The places are computed again because the pair adjustment has moved both. On
            // separate lines they no longer compete, so each returns under its own mark, and
            // empilees tells the caller to stack them.
            p.premiere = std::clamp(v * largeur - w1 / 2, 0.0, max1);
            p.seconde = std::clamp(e * largeur - w2 / 2, 0.0, max2);
            p.empilees = true;
        }
    }
    return p;
}
