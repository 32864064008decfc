// The practice advice: plain sentences on the current analysis window (observations), one trend
// block per indicator over the last four windows, and a one-paragraph synthesis.
//
// Pure functions of (catalogue, window length in months, reference instant, every quote line):
// no clock, no storage, no state. The same arguments always give the same texts, in the
// catalogue's language; amounts are written in whole euros in the French currency format.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The tone of an advice line, which chooses its mark on screen.
enum class TonConseil { positif, attention, info };

// One advice line.
struct Conseil {
    QString libelle;  // category label; consecutive lines with the same label share a card
    TonConseil ton = TonConseil::info;
    QString texte;    // the sentence, fully composed

    bool operator==(const Conseil&) const = default;
};

// One window's value in a trend block.
struct ValeurPeriode {
    QString texte;  // as displayed, or "—" when the window has no value
    int sens = 0;   // +1 best window, -1 worst, 0 otherwise (and for every window when all are equal)

    bool operator==(const ValeurPeriode&) const = default;
};

// The trend of one indicator.
struct BlocTendance {
    QString libelle;                               // the indicator's label
    QList<Conseil> conseils;                       // headline first; empty when nothing can be said
    std::optional<QList<ValeurPeriode>> valeurs;   // the four windows, oldest first; none with fewer
                                                   // than two values
};

// The observations on window 0 (the `mois` months before the reference day), each indicator
// compared with window 1, then the most quoted act and the follow-up reminders over every line.
// Never empty: the revenue and acceptance-rate lines are always there.
QList<Conseil> genererConstats(const AppLocalizations& textes, int mois, const QDateTime& reference,
                               const ListePartagee<LigneDevis>& lignes);

// Exactly four blocks, in the order revenue, acceptance rate, margin, acceptance delay.
QList<BlocTendance> genererTendances(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                     const ListePartagee<LigneDevis>& lignes);

// The synthesis paragraph; none when `lignes` is empty.
std::optional<QString> genererSynthese(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                       const ListePartagee<LigneDevis>& lignes);

// The three at once, as the advice screen shows them: one pass over the lines, and one summary per
// window and one table of statistics for all three. The observations and trends are empty when
// there is no quote line.
struct ConseilsPeriode {
    QList<Conseil> constats;
    QList<BlocTendance> tendances;
    std::optional<QString> synthese;
};
ConseilsPeriode genererConseils(const AppLocalizations& textes, int mois, const QDateTime& reference,
                                const ListePartagee<LigneDevis>& lignes);
