// The synthesis paragraph: activity of the current window, an overall verdict, details per group of
// indicators and a note on expected values.
#include "services/conseils.h"

#include "services/analyse.h"
#include "services/calcul.h"
#include "services/conseils_periodes.h"
#include "services/conseils_tirage.h"
#include "services/format.h"

#include <QStringList>
#include <cstdint>

using namespace conseils;

namespace {

// "A, B et C": the conjunction is the same in every language.
QString joindre(const QStringList& libelles) {
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    if (libelles.size() <= 1) return libelles.value(0);
    return libelles.mid(0, libelles.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ") + libelles.last();
}

}  // namespace

// Compares window 0 with the three before it, sorts the indicators into improved, declined and
// stable, and derives both the verdict and the detail sentences from those groups. Window 0 may be
// empty while older lines exist: the activity sentence is still written, with zeros.
std::optional<QString> conseils::synthese(const AppLocalizations& textes, const Analyse& analyse) {
    if (analyse.vide) return std::nullopt;
    const std::array<Fenetre, 4>& fen = analyse.fen;
    const Fenetre& w0 = fen[0];
    const Sommes& sommes = w0.resume().sommes;
    const qint64 nbDevis = w0.size();
    // Amount of the pending quotes, from the window's sums.
    const qint64 enAttente = sommes.enAttente;

    const QString activite =
        textes.syntheseActivite(QString::number(nbDevis), formaterCentimesEntier(sommes.propose),
                                formaterCentimesEntier(enAttente), QString::number(calcul::pourcent(sommes.taux())));

    // Each indicator against the mean of the three earlier windows.
    QStringList ameliores, degrades, stables;
    for (const Poste& poste : postesAnalyse(textes)) {
        const auto m0 = poste.mesure(w0);
        QList<double> precedentes;
        // A window without a value is left out of the mean rather than counted as zero: 1,000,
        // none and 2,000 give 1,500.
        for (int k = 1; k < 4; ++k)
            if (const auto v = poste.mesure(fen[k])) precedentes.append(*v);
        if (!m0 || precedentes.isEmpty()) continue;
        const double D = moyenne(precedentes);
        // A relative change needs a positive base. An expected margin can be zero or negative when
        // costs reach or exceed the amounts, and the indicator is then left out of all three
        // groups.
        if (poste.fmt == Fmt::pct && !(D > 0)) continue;
        // Stability is tested first, so a small move in either direction counts neither for nor
        // against the verdict.
        if (estStable(poste.fmt, *m0, D))
            stables.append(poste.phrase);
        else if (poste.plusHautMieux ? *m0 > D : *m0 < D)
            ameliores.append(poste.phrase);
        else
            degrades.append(poste.phrase);
    }
    const qint64 a = ameliores.size(), d = degrades.size(), s = stables.size();
    const qint64 t = a + d + s;

    // The verdict rests on improvements minus declines; stable indicators do not weigh in. Two
    // improved, one declined and one stable give +1, a positive trend; -1 and -2 are a decline, -3
    // and below a worrying one.
    QString verdict;
    if (t == 0)
        verdict = textes.syntheseTendanceInsuffisant();
    else if (a - d >= 3)
        verdict = textes.syntheseTendanceExcellente();
    else if (a - d >= 1)
        verdict = textes.syntheseTendancePositive();
    else if (a - d == 0)
        verdict = textes.syntheseTendanceStable();
    else if (a - d >= -2)
        verdict = textes.syntheseTendanceRepli(d);
    else
        verdict = textes.syntheseTendancePreoccupante();

    QString details;
    if (t > 0) {
        // The seed sums in unsigned 64-bit arithmetic (wrapping), so no input can overflow it.
        const std::uint64_t graine = std::uint64_t(nbDevis) + std::uint64_t(sommes.propose) +
                                     7 * std::uint64_t(a) + 13 * std::uint64_t(d) + 17 * std::uint64_t(s);
        // Wordings vary with the figures but not between calls on the same figures. 12 quotes,
        // 500,000 cents, 2 improved, 1 declined and 1 stable give the seed 12 + 500,000 + 14 + 13
        // + 17 = 500,056. Draws follow one another from this generator, so adding, dropping or
        // reordering one can change the wordings after it.
        GenerateurTirages tirages(static_cast<qint64>(graine));
        QStringList phrases;
        if (a >= 1) {
            const QString postes = joindre(ameliores);
            const auto r = tirages.tirerSous(3);
            phrases.append(r == 0 ? textes.detailAmel1(postes) : r == 1 ? textes.detailAmel2(postes) : textes.detailAmel3(postes));
        }
        if (d >= 1) {
            const QString postes = joindre(degrades);
            const auto r = tirages.tirerSous(3);
            phrases.append(r == 0 ? textes.detailDegr1(postes) : r == 1 ? textes.detailDegr2(postes) : textes.detailDegr3(postes));
        }
        if (s >= 1) {
            const QString postes = joindre(stables);
            const auto r = tirages.tirerSous(3);
            phrases.append(r == 0   ? textes.detailStable1(postes)
                           : r == 1 ? textes.detailStable2(postes)
                                    : textes.detailStable3(postes));
        }
        // The lead is drawn last although it opens the text; drawing it earlier would shift the
        // draws of the groups.
        const auto r = tirages.tirerSous(3);
        QString texte = r == 0 ? textes.detailLead1() : r == 1 ? textes.detailLead2() : textes.detailLead3();
        // The first phrase continues the lead and keeps its lower case; later ones start a
        // sentence of their own.
        for (qsizetype i = 0; i < phrases.size(); ++i)
            texte += i == 0 ? phrases.at(i) : QStringLiteral(" ") + majusculeInitiale(phrases.at(i));
        details = QStringLiteral(" ") + texte;
    }

    QString note;
    // A pending amount means window 0 has at least one quote, so caPrevu has a value here. With
    // nothing pending, the expected revenue would just be the accepted amount.
    if (enAttente >= 1) {
        const auto ca = caPrevu(w0);
        note = QStringLiteral(" ") + textes.syntheseCaPrevu(formaterCentimesEntier(ca ? calcul::arrondi(*ca) : 0));
    }
    // The details and the note bring their own leading space, so an absent one leaves no gap.
    return activite + QStringLiteral(" ") + verdict + details + note;
}

std::optional<QString> genererSynthese(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                       const ListePartagee<LigneDevis>& lignes) {
    // The synthesis reads neither follow-ups nor birth dates, so their count is switched off.
    return synthese(textes, Analyse(mois, reference, lignes, false));
}
