// The observations on the current analysis window, and the three generators on one analysis.
#include "services/conseils.h"

#include "services/analyse.h"
#include "services/calcul.h"
#include "services/conseils_periodes.h"
#include "services/format.h"
#include "services/rentabilite.h"

using namespace conseils;

namespace {

// The place where the user finds a list: side-bar section, then list.
QString chemin(const QString& section, const QString& liste) { return section + QStringLiteral(" › ") + liste; }

}  // namespace

// Appends the observations theme by theme: revenue, acceptance rate, delay, margin, acts,
// follow-up. Within a theme the level of the current window w0 comes first, then the remarks it
// calls for; the first four themes end with the comparison against the previous window w1.
QList<Conseil> conseils::constats(const AppLocalizations& textes, const Analyse& analyse) {
    const int mois = analyse.mois;
    const Fenetre& w0 = analyse.fen[0];
    const Fenetre& w1 = analyse.fen[1];

    const Fenetre::Resume& resume = w0.resume();
    const Analyse::Detail& detail = analyse.detail();
    // Amount of the pending quotes, from the window's sums.
    const qint64 enAttente = resume.sommes.enAttente;
    const double tauxAcceptation = resume.sommes.taux();
    const qint64 nbDevis = w0.size();

    QList<Conseil> resultat;
    auto ajouter = [&](const QString& libelle, TonConseil ton, const QString& texte) {
        resultat.append(Conseil{libelle, ton, texte});
    };

    // The comparison of one indicator with the previous window, when there is a change to report.
    auto vsPrec = [&](const QString& libelle, Mesure mesure, bool plusHautMieux, Fmt fmt) {
        // A measure may have no value for a window; without both values there is nothing to
        // compare.
        const auto a = mesure(w0);
        const auto b = mesure(w1);
        if (!a || !b) return;
        // A relative change needs a positive base, so a previous value of zero or less gives no
        // percentage line. Points and days are plain differences and skip this test.
        if (fmt == Fmt::pct && !(*b > 0)) return;
        if (deltaArrondi(fmt, *a, *b) == 0) return;
        const bool mieux = plusHautMieux ? *a > *b : *a < *b;
        // Stability is tested before direction: a change that is reported but counts as stable
        // stays neutral, whichever way it went.
        const TonConseil ton = estStable(fmt, *a, *b) ? TonConseil::info
                               : mieux               ? TonConseil::positif
                                                     : TonConseil::attention;
        ajouter(libelle, ton,
                textes.constatComparaison(textes.constatFenetrePrecedente(mois), fmtAbs(fmt, *b),
                                          textes.constatFenetreActuelle(mois), fmtAbs(fmt, *a),
                                          fmtDelta(fmt, *a, *b)));
    };

    // Revenue.
    const QString catCA = textes.catCA();
    const auto ca = caPrevu(w0);
    // Without a forecast, the accepted amount already realised stands in, so the revenue line is
    // written in every case.
    ajouter(catCA, TonConseil::info,
            textes.conseilCaPeriode(formaterCentimesEntier(ca ? calcul::arrondi(*ca) : resume.sommes.accepteRealise)));
    if (enAttente > 0) ajouter(catCA, TonConseil::info, textes.conseilCaPrevuExplication());
    vsPrec(catCA, &caPrevu, true, Fmt::pct);

    // Acceptance rate.
    const QString catTaux = textes.catTaux();
    ajouter(catTaux, TonConseil::info,
            textes.conseilTauxNiveau(QString::number(calcul::pourcent(tauxAcceptation))));
    // Both remarks need at least 5 quotes, and a rate from 0.5 up to but not including 0.7 gets
    // neither. The raw rate is compared, not the displayed percent: 0.697 is shown as 70 yet earns
    // no favourable remark.
    if (nbDevis >= 5 && tauxAcceptation >= 0.7)
        ajouter(catTaux, TonConseil::positif, textes.conseilTauxBon());
    if (nbDevis >= 5 && tauxAcceptation < 0.5)
        ajouter(catTaux, TonConseil::attention, textes.conseilTauxFaible());
    vsPrec(catTaux, &mTaux, true, Fmt::points);

    // Acceptance delay.
    const QString catDelai = textes.catDelai();
    if (resume.delaiMedian) {
        // The limit applies to the rounded days, the same number the text shows: a median of 21.4
        // gives 21 and no warning, 21.5 gives 22 and the warning.
        const qint64 q = calcul::arrondi(*resume.delaiMedian);
        ajouter(catDelai, TonConseil::info, textes.conseilDelaiMoyen(QString::number(q)));
        if (q > 21) ajouter(catDelai, TonConseil::attention, textes.conseilDelaiLong(QString::number(q)));
    }
    // False because a shorter delay is the better one: going from 20 days to 12 counts as an
    // improvement.
    vsPrec(catDelai, &mDelai, false, Fmt::jours);

    // Margin, with the most profitable and the most time-consuming acts of the window.
    const QString catRenta = textes.catRenta();
    if (detail.aDesRentables) {
        const std::vector<LigneRenta>& actes = detail.actesRentables;
        const auto marge = margePrevu(w0);
        ajouter(catRenta, TonConseil::info,
                textes.conseilMargeNette(formaterCentimesEntier(marge ? calcul::arrondi(*marge) : 0)));
        if (enAttente > 0) ajouter(catRenta, TonConseil::info, textes.conseilMargeExplication());
        // The rows come by decreasing hourly figure, and the loop stops at the first that has one,
        // so at most one act is named. The factor 100 turns that figure into the cents the
        // formatter takes: 85.5 becomes 8550.
        for (const LigneRenta& rang : parHeureDecroissante(actes)) {
            if (const auto parHeure = rang.parHeure()) {
                ajouter(catRenta, TonConseil::positif,
                        textes.conseilActeRentable(rang.libelle, formaterCentimesEntier(calcul::arrondi(*parHeure * 100))));
                break;
            }
        }
        const std::vector<LigneRenta> chronophages = plusDeMinutes(actes);
        if (!chronophages.empty())
            ajouter(catRenta, TonConseil::info, textes.conseilActeChrono(chronophages.front().libelle));
    }
    // Outside the block above: the comparison depends only on both windows having a margin
    // forecast.
    vsPrec(catRenta, &margePrevu, true, Fmt::pct);

    // The most quoted act.
    if (detail.acteFrequent) {
        const StatActe& premier = *detail.acteFrequent;
        ajouter(textes.catActes(), TonConseil::info,
                textes.conseilActeFrequent(premier.acte, QString::number(premier.nb)));
    }

    const QString catSuivi = textes.catSuivi();
    if (analyse.aRelancer > 0)
        ajouter(catSuivi, TonConseil::attention,
                textes.conseilRelances(QString::number(analyse.aRelancer), chemin(textes.sectionDevis(), textes.devisARelancer())));
    if (analyse.sansNaissance > 0)
        ajouter(catSuivi, TonConseil::attention,
                textes.conseilFiches(QString::number(analyse.sansNaissance),
                                     chemin(textes.sectionSuiviPatients(), textes.titreFichesIncompletes())));
    return resultat;
}

// Calls constats without testing `vide`, so the revenue and rate levels are written even for an
// empty analysis. The temporary Analyse lives until the call returns, and the result holds its own
// list.
QList<Conseil> genererConstats(const AppLocalizations& textes, int mois, const QDateTime& reference,
                               const ListePartagee<LigneDevis>& lignes) {
    return constats(textes, Analyse(mois, reference, lignes));
}

// One Analyse serves the three generators, so the lines are analysed once and all the texts rest
// on the same figures.
ConseilsPeriode genererConseils(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                const ListePartagee<LigneDevis>& lignes) {
    return conseilsDe(textes, Analyse(mois, reference, lignes));
}

// For an empty analysis the observations and trends stay empty lists, but the synthesis is still
// requested and has to cope with that case.
ConseilsPeriode conseils::conseilsDe(const AppLocalizations& textes, const Analyse& analyse) {
    ConseilsPeriode resultat;
    if (!analyse.vide) {
        resultat.constats = constats(textes, analyse);
        resultat.tendances = tendances(textes, analyse);
    }
    resultat.synthese = synthese(textes, analyse);
    return resultat;
}
