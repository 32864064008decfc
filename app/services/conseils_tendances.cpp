// The trends: each indicator's current window judged against the three windows before it.
#include "services/conseils.h"

#include "services/conseils_periodes.h"

#include <cmath>

using namespace conseils;

namespace {

// Wordings of one family used so far in the call: each use takes the next of the three.
struct Rotation {
    // The three counters rise separately and are reduced modulo 3 where they are read, so the
    // fourth use of a family returns to its first wording.
    int remontee = 0;
    int repli = 0;
    int accordeon = 0;
};

// Direction of one step of the course, +1 improving, -1 worsening, 0 flat: at least 1 %, 1 point
// or 1 day either way.
int directionPas(const Poste& poste, double depuis, double vers) {
    const double d = vers - depuis;
    double variation = 0;
    int direction = 0;
    switch (poste.fmt) {
    case Fmt::pct:
        // A zero start admits no percentage, so the sign of the new value decides alone: 0 to 0 is
        // flat, and even a tiny positive value counts as a rise.
        if (depuis == 0) {
            direction = vers > 0 ? 1 : vers < 0 ? -1 : 0;
            break;
        }
        // Relative to the magnitude: the margin can be negative, and a rise from -100 to -50 is a
        // rise, not a fall.
        variation = d / std::fabs(depuis) * 100;
        // From 200 to 203 the variation is 1.5, giving 1; from 200 to 201 it is 0.5, giving 0.
        direction = variation >= 1 ? 1 : variation <= -1 ? -1 : 0;
        break;
    case Fmt::points:
        // The values are fractions here, so 0.40 to 0.42 makes 2 points.
        variation = d * 100;
        direction = variation >= 1 ? 1 : variation <= -1 ? -1 : 0;
        break;
    case Fmt::jours:
        direction = d >= 1 ? 1 : d <= -1 ? -1 : 0;
        break;
    }
    // Up to here the sign tells up or down; where lower is better it is turned over, so a delay
    // going from 30 to 25 days returns 1.
    return poste.plusHautMieux ? direction : -direction;
}

// Builds one indicator's block in stages: comparison with the mean, rank, course, then a headline
// drawn from the flags those three leave behind, and last the series of values. A stage lacking
// measures leaves its flags false, which adds nothing to the score.
BlocTendance blocDe(const AppLocalizations& textes, int mois, int indice, const Poste& poste,
                    const std::array<Fenetre, 4>& fen, Rotation& rotation) {
    std::array<std::optional<double>, 4> m;
    // Index 0 is the current window and 3 the oldest. A window without a measure stays empty at
    // its own index, so positions keep their meaning in time.
    for (int k = 0; k < 4; ++k) m[k] = poste.mesure(fen[k]);
    auto mieuxQue = [&](double a, double b) { return poste.plusHautMieux ? a > b : a < b; };
    const Fmt fmt = poste.fmt;

    QList<Conseil> lignes;
    auto ajouter = [&](TonConseil ton, const QString& texte) { lignes.append(Conseil{poste.libelle, ton, texte}); };

    // Comparison with the mean of the earlier windows.
    QList<double> precedentes;
    for (int k = 1; k < 4; ++k)
        if (m[k]) precedentes.append(*m[k]);
    const qint64 u = precedentes.size();
    bool compare = false, stable = false, mieux = false, fort = false;
    if (m[0] && u >= 1) {
        const double D = moyenne(precedentes);
        // A percentage against a zero or negative mean would mislead, so the comparison is dropped
        // and `compare` stays false for the headline too.
        if (fmt != Fmt::pct || D > 0) {
            compare = true;
            stable = estStable(fmt, *m[0], D);
            mieux = mieuxQue(*m[0], D);
            fort = estFort(fmt, *m[0], D);
            // A difference that rounds to zero gets no line of its own, but the flags set just
            // above still count in the headline's score.
            if (deltaArrondi(fmt, *m[0], D) != 0) {
                const TonConseil ton = stable ? TonConseil::info : mieux ? TonConseil::positif : TonConseil::attention;
                const QString libellePrecedent =
                    u == 1 ? textes.constatFenetrePrecedente(mois) : textes.constatMoyennePeriodes(u);
                ajouter(ton, textes.constatComparaison(libellePrecedent, fmtAbs(fmt, D), textes.constatFenetreActuelle(mois),
                                                       fmtAbs(fmt, *m[0]), fmtDelta(fmt, *m[0], D)));
            }
        }
    }

    // Rank of the current window, on the values as displayed.
    qint64 n = 0;
    for (const auto& v : m)
        if (v) ++n;
    bool meilleur = false, pire = false;
    // Number of earlier windows strictly better than the current one. It stays 0 with fewer than
    // three measures, and the course reads it again below.
    qint64 B = 0;
    if (m[0] && n >= 3) {
        const qint64 cleActuelle = cleAffichage(fmt, *m[0]);
        qint64 W = 0;
        for (int k = 1; k < 4; ++k) {
            if (!m[k]) continue;
            const qint64 cle = cleAffichage(fmt, *m[k]);
            // A tie counts on neither side. With a current key of 12 against 15, 12 and 9, higher
            // being better, B and W are both 1 and the rank is second; if all keys are equal, no
            // rank line is written.
            if (cle == cleActuelle) continue;
            if (poste.plusHautMieux ? cle > cleActuelle : cle < cleActuelle)
                ++B;
            else
                ++W;
        }
        if (B == 0 && W >= 1) {
            ajouter(TonConseil::positif, textes.evolMeilleur(n));
            meilleur = true;
        } else if (B >= 1 && W == 0) {
            ajouter(TonConseil::attention, textes.evolPire(n));
            pire = true;
        } else if (B >= 1 && W >= 1) {
            // These two rank words stay French in every language.
            const QString rang = B + 1 == 2 ? QStringLiteral(u"deuxième") : QStringLiteral(u"troisième");
            ajouter(TonConseil::info, textes.evolRang(rang, n));
        }
    }

    // Course over the four windows, oldest first.
    bool ameliorationContinue = false, degradationContinue = false, instable = false;
    // The steps join neighbouring windows, so a single missing measure rules out the whole course.
    if (m[0] && m[1] && m[2] && m[3]) {
        const std::array<double, 4> s{*m[3], *m[2], *m[1], *m[0]};
        int I = 0, K = 0;
        std::array<int, 3> directions{};
        std::array<double, 3> a{};
        for (int j = 0; j < 3; ++j) {
            directions[j] = directionPas(poste, s[j], s[j + 1]);
            // Step sizes are compared in the indicator's raw unit, not in percent: 100, 110, 130,
            // 170 gives 10, 20, 40, which is accelerating.
            a[j] = std::fabs(s[j + 1] - s[j]);
            if (directions[j] > 0) ++I;
            if (directions[j] < 0) ++K;
        }
        const bool accelere = a[0] < a[1] && a[1] < a[2];
        const bool ralentit = a[0] > a[1] && a[1] > a[2];
        if (I == 0 && K == 0) {
            ajouter(TonConseil::info, textes.evolStablePeriodes());
        } else if (K == 0) {
            // Flat steps are tolerated as long as none worsens: 100, 100, 110, 110 is still a
            // continuous improvement.
            ajouter(TonConseil::positif, textes.evolContinueAmel());
            ameliorationContinue = true;
            // Pace is judged only when all three steps improve; otherwise a change too small to
            // count as a step could pass for the start of an acceleration.
            if (I == 3 && accelere)
                ajouter(TonConseil::positif, textes.evolAmelAccelere());
            else if (I == 3 && ralentit)
                ajouter(TonConseil::info, textes.evolAmelRalentit());
        } else if (I == 0) {
            ajouter(TonConseil::attention, textes.evolContinueDegr());
            degradationContinue = true;
            if (K == 3 && accelere)
                ajouter(TonConseil::attention, textes.evolDegrAccelere());
            else if (K == 3 && ralentit)
                ajouter(TonConseil::info, textes.evolDegrRalentit());
        } else {
            const int dernier = directions[2];
            // How many of the two middle windows fell below the oldest one, in quality. For 100,
            // 80, 90, 120 with higher better, M is 2 and the current window is beaten by none, so
            // this is a recovery.
            const qint64 M = (mieuxQue(s[0], s[1]) ? 1 : 0) + (mieuxQue(s[0], s[2]) ? 1 : 0);
            if (dernier == 1 && B == 0 && M >= 1) {
                const int r = rotation.remontee++ % 3;
                ajouter(TonConseil::positif, r == 0   ? textes.evolRemontee(M)
                                             : r == 1 ? textes.evolRemontee2(M)
                                                      : textes.evolRemontee3(M));
            } else if (dernier == -1 && B >= 1) {
                // The last step worsens and an earlier window was better: 100, 120, 130, 110 gives
                // B = 2 with higher better. The first of the three wordings carries no count.
                const int r = rotation.repli++ % 3;
                ajouter(TonConseil::attention, r == 0   ? textes.evolRepliRecent()
                                               : r == 1 ? textes.evolRepliRecent2(B)
                                                        : textes.evolRepliRecent3(B));
                instable = true;
            } else {
                // Takes the remaining mixed courses, such as 100, 80, 90, 95, where the last step
                // improves but the oldest window is still ahead.
                const int r = rotation.accordeon++ % 3;
                ajouter(TonConseil::info, r == 0   ? textes.evolAccordeon()
                                          : r == 1 ? textes.evolAccordeon2()
                                                   : textes.evolAccordeon3());
                instable = true;
            }
        }
    }

    // Headline, in front of the other lines.
    if (!lignes.isEmpty()) {
        // Ranges from -4 to 4: up to 2 for the gap to the mean, 1 for the rank and 1 for the
        // course. A strong gap above the mean, a best rank and a continuous improvement make 4.
        int score = 0;
        if (compare && !stable) score += mieux ? (fort ? 2 : 1) : (fort ? -2 : -1);
        score += meilleur ? 1 : pire ? -1 : 0;
        score += ameliorationContinue ? 1 : degradationContinue ? -1 : 0;

        QStringList qualificatifs;
        // The two lowest verdicts keep this tone; the others replace it.
        TonConseil ton = TonConseil::attention;
        if (score >= 2) {
            qualificatifs = {textes.qualifExcellent1(), textes.qualifExcellent2(), textes.qualifExcellent3()};
            ton = TonConseil::positif;
        } else if (score == 1) {
            qualificatifs = {textes.qualifBon1(), textes.qualifBon2(), textes.qualifBon3()};
            ton = TonConseil::positif;
        } else if (score == 0 && !instable) {
            qualificatifs = {textes.qualifStable1(), textes.qualifStable2()};
            ton = TonConseil::info;
        } else if (score >= -1) {
            qualificatifs = {textes.qualifVigilance1(), textes.qualifVigilance2()};
        } else {
            qualificatifs = {textes.qualifPreoccupant1(), textes.qualifPreoccupant2()};
        }
        // The indicator's position picks the synonym, so neighbouring blocks with the same verdict
        // read differently: position 3 takes the first of three words, or the second of two.
        const QString qualificatif = majusculeInitiale(qualificatifs.at(indice % qualificatifs.size()));

        std::optional<QString> raison;
        // The first matching reason wins, so the order ranks them. Each reason agrees with the
        // sign of the score, even when another finding pulled the other way.
        if (score >= 1) {
            if (meilleur)
                raison = textes.raisonMeilleur(n);
            else if (compare && mieux && fort)
                raison = textes.raisonForte();
            else if (ameliorationContinue)
                raison = textes.raisonAmelContinue();
            else if (compare && mieux)
                raison = textes.raisonAuDessus(u);
        } else if (score <= -1) {
            if (pire)
                raison = textes.raisonPire(n);
            else if (degradationContinue)
                raison = textes.raisonDegrContinue();
            else if (compare && !stable && !mieux)
                raison = textes.raisonRecul(u);
            else if (instable)
                raison = textes.raisonAccordeon();
        } else if (instable) {
            raison = textes.raisonAccordeon();
        }
        // A zero score on a course that is not unstable has no reason to give and takes the simple
        // sentence.
        const QString titre = raison ? textes.evolVerdictPhrase(qualificatif, poste.phrase, *raison)
                                     : textes.evolVerdictPhraseSimple(qualificatif, poste.phrase);
        lignes.prepend(Conseil{poste.libelle, ton, titre});
    }

    // The values per window, best and worst marked on their displayed keys.
    std::optional<QList<ValeurPeriode>> valeurs;
    // With a single measure there is nothing to compare, and the block carries no series.
    if (n >= 2) {
        std::optional<qint64> meilleureCle, pireCle;
        for (const auto& v : m) {
            if (!v) continue;
            const qint64 cle = cleAffichage(fmt, *v);
            if (!meilleureCle || (poste.plusHautMieux ? cle > *meilleureCle : cle < *meilleureCle)) meilleureCle = cle;
            if (!pireCle || (poste.plusHautMieux ? cle < *pireCle : cle > *pireCle)) pireCle = cle;
        }
        QList<ValeurPeriode> serie;
        for (int k = 3; k >= 0; --k) {
            // A missing window keeps its place as a dash, so the series has four entries, oldest
            // first.
            if (!m[k]) {
                serie.append(ValeurPeriode{QStringLiteral(u"\u2014"), 0});
                continue;
            }
            const qint64 cle = cleAffichage(fmt, *m[k]);
            // Equal extremes mean every displayed value is the same, so nothing is marked. Ties
            // share a mark: keys 12, 12 and 9 give 1, 1 and -1 when higher is better.
            const int sens = meilleureCle == pireCle ? 0 : cle == *meilleureCle ? 1 : cle == *pireCle ? -1 : 0;
            serie.append(ValeurPeriode{poste.formatValeur(*m[k]), sens});
        }
        valeurs = serie;
    }
    return BlocTendance{poste.libelle, lignes, valeurs};
}

}  // namespace

QList<BlocTendance> conseils::tendances(const AppLocalizations& textes, const Analyse& analyse) {
    // One rotation serves all four indicators, so two of them with the same kind of course get
    // different wordings. Being local, it restarts at each call, and the same data gives the same
    // text.
    Rotation rotation;
    QList<BlocTendance> blocs;
    const std::array<Poste, 4> postes = postesAnalyse(textes);
    // The order of the indicators matters: it sets the headline's synonym and who takes the next
    // wording from the rotation.
    for (int i = 0; i < 4; ++i) blocs.append(blocDe(textes, analyse.mois, i, postes[i], analyse.fen, rotation));
    return blocs;
}

QList<BlocTendance> genererTendances(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                     const ListePartagee<LigneDevis>& lignes) {
    // Builds the analysis for this call alone; a caller that already holds one can use the
    // overload above and avoid building it again.
    return tendances(textes, Analyse(mois, reference, lignes, false));
}
