// Statistics over a list of quotes: counts per status, totals, acceptance rates, the median delay,
// counts per amount band, totals per appointment month and counts per act. One pass, pure.
#pragma once

#include "donnees/enregistrements.h"
#include "modeles/outils.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// One appointment month.
struct StatMois {
    QDateTime mois;      // first day of the month, 00:00 local time
    qint64 propose = 0;  // cents: montantDevis of the month's quotes
    qint64 accepte = 0;  // cents: montantAccepte of the month's accepted and partial quotes
    bool operator==(const StatMois&) const = default;
};

// One act label and how many times it occurs in the quotes' act lists.
struct StatActe {
    QString acte;
    qint64 nb = 0;
    bool operator==(const StatActe&) const = default;
};

struct StatsTableau {
    qint64 nbDevis = 0;
    qint64 totalPropose = 0;           // cents, every quote
    qint64 totalAccepte = 0;           // cents, accepted and partial quotes
    double tauxAcceptation = 0;        // (accepted + partial) / answered, by count
    double tauxMontant = 0;            // totalAccepte / totalPropose; above 1 when more was accepted
    std::optional<double> delaiMedian;  // days, over the quotes with both dates
    qint64 nbEnAttente = 0;
    qint64 nbAcceptes = 0;
    qint64 nbPartiels = 0;
    qint64 nbRefuses = 0;
    std::array<qint64, 4> proposesParTranche{};  // per amount band (trancheMontant)
    std::array<qint64, 4> acceptesParTranche{};  // accepted or partial
    std::array<qint64, 4> refusesParTranche{};
    std::vector<StatMois> parMois;  // oldest first
    std::vector<StatActe> parActe;  // most frequent first, ties in first-met order
    bool operator==(const StatsTableau&) const = default;
};

// The amount band of a quoted amount: 0 below 1000 €, 1 below 2500 €, 2 below 5000 €, 3 from
// 5000 € up.
int trancheMontant(qint64 montantDevis);

StatsTableau calculerStats(const QList<Devis>& devis);
// Same over the quotes of the lines at the given positions, in that order, without copying them.
StatsTableau calculerStats(const ListePartagee<LigneDevis>& lignes, const std::vector<qsizetype>& ordre);
// Same over quotes held elsewhere, in that order, without copying them.
StatsTableau calculerStats(const QList<const Devis*>& devis);

// Calls f(label) for each act label of a quote's stored list as decoderActes gives them (split on
// ';', trimmed, empty ones dropped), as views into `texte` read in place: the statistics walk every
// quote's acts.
template <typename F>
void pourChaqueActe(const QString& texte, F&& f) {
    for (qsizetype debut = 0; debut <= texte.size();) {
        qsizetype fin = texte.indexOf(u';', debut);
        if (fin < 0) fin = texte.size();
        qsizetype a = debut, b = fin;
        while (a < b && estEspaceRognable(texte.at(a))) ++a;
        while (b > a && estEspaceRognable(texte.at(b - 1))) --b;
        if (b > a) f(QStringView(texte).mid(a, b - a));
        debut = fin + 1;
    }
}

// None for an empty list; otherwise the middle value of the sorted copy, or the mean of the two
// middle values for an even count (3 and 4 give 3.5).
std::optional<double> mediane(const std::vector<qint64>& valeurs);
