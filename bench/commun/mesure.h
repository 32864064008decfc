// Timing and memory figures of the benchmarks, and the waits between them.
#pragma once

#include "donnees/base_de_donnees.h"

#include <QString>
#include <cstdio>
#include <functional>
#include <vector>

class QElapsedTimer;

namespace bench {

// The time measured by `t` so far, in milliseconds.
double ms(const QElapsedTimer& t);

// The shortest of the durations (the least disturbed run); 0 for none.
double meilleur(const std::vector<double>& durees);
// The median of the durations; 0 for none.
double mediane(std::vector<double> durees);

// Runs `fois` times; answers the shortest duration in milliseconds.
double meilleurMs(int fois, const std::function<void()>& travail);
// Runs `fois` times; answers the median duration in milliseconds.
double medianeMs(int fois, const std::function<void()>& travail);

// Peak resident memory of the process so far (VmHWM), in megabytes; -1 when unknown.
double picMemoireMo();

// Runs the event loop until `condition` holds (benchmarks only: the program never does this).
void attendre(const std::function<bool()>& condition);

// Lets the database worker run dry: an empty job waited for twice over (what was queued behind
// the first, such as live queries run again, is done before the second), then the deliveries
// posted meanwhile.
void calmer(BaseDeDonnees& base);

// The first list a live query delivers (empty after a failure, which is printed), the query then
// stopped: `abonner` subscribes with the callback it is given.
template <typename T, typename Abonner>
QList<T> premiereLivraison(Abonner abonner) {
    QList<T> valeur;
    bool recu = false;
    Abonnement a = abonner([&](const Resultat<QList<T>>& r) {
        if (r.ok()) valeur = r.valeur();
        else std::fprintf(stderr, "échec : %s\n", r.erreur().what());
        recu = true;
    });
    attendre([&] { return recu; });
    a.annuler();
    return valeur;
}

}  // namespace bench
