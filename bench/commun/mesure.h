// Timing and memory figures of the benchmarks, and the waits between them.
#pragma once

#include "donnees/base_de_donnees.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <type_traits>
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

// Same, with `preparer()` run before each run, outside the time: what the run reads.
template <typename Preparer, typename Travail>
double medianeMsPrepare(int fois, Preparer&& preparer, Travail&& travail) {
    std::vector<double> durees;
    for (int i = 0; i < fois; ++i) {
        auto donnees = preparer();
        QElapsedTimer t;
        t.start();
        travail(donnees);
        durees.push_back(ms(t));
    }
    return mediane(std::move(durees));
}

// Peak resident memory of the process so far (VmHWM), in megabytes; -1 when unknown.
double picMemoireMo();

// The process's age in milliseconds, from the kernel's start time of this process.
double ageProcessusMs();
// The CPU time of all the process's threads so far, in milliseconds: beside a wall time, what a
// step cost on a loaded machine, where waiting for a core does not count.
double tempsProcesseurMs();
// Runs this or another program as a child to its end; answers the words it printed (and its
// wall time in `duree`).
QStringList lancerEnfant(const QString& programme, const QStringList& arguments, double* duree = nullptr);
// The machine's load, as /proc/loadavg gives it.
QString chargeMachine();

// Runs the event loop until `condition` holds (benchmarks only: the program never does this).
void attendre(const std::function<bool()>& condition);
// Sleeps `ms` in the event loop without waking on its own, as the program does while idle: unlike
// attendre, it leaves the idle CPU the program's own.
void dormir(int ms);

// Lets the database worker run dry: an empty job waited for twice over (what was queued behind
// the first, such as live queries run again, is done before the second), then the deliveries
// posted meanwhile.
void calmer(BaseDeDonnees& base);

// Saves of our own (a new patient each), alternately alone and right after another program's
// one-row commit made through its own connection before the idle look finds it, each timed from
// the call until `vu(patients attendus)`'s condition holds. `vu` is called before the save, so
// that its condition can keep what was delivered until then; `apres` runs after each save,
// outside the time.
struct SauvegardesAlternees {
    std::vector<double> seules, apresAutre;
};
SauvegardesAlternees sauvegarderEnAlternance(BaseDeDonnees& base, const QString& chemin, int paires, quint32 graine,
                                             const std::function<qint64()>& patients,
                                             const std::function<std::function<bool()>(qint64)>& vu,
                                             const std::function<void()>& apres = {});

// The list type a live query of records T delivers: shared blocks for the three joined reads.
template <typename T>
struct ListeLivreeDe {
    using type = QList<T>;
};
template <typename T>
    requires std::is_same_v<T, LigneDevis> || std::is_same_v<T, GroupePatient> || std::is_same_v<T, DevisAvecPaiements>
struct ListeLivreeDe<T> {
    using type = ListePartagee<T>;
};
template <typename T>
using ListeLivree = typename ListeLivreeDe<T>::type;

// The same elements in blocks made anew, with nothing derived from them yet, as after a full read:
// a run of an analysis that keeps what it works out beside the blocks does not find what the run
// before it kept.
template <typename T>
ListePartagee<T> blocsNeufs(const ListePartagee<T>& liste) {
    std::vector<typename ListePartagee<T>::BlocPartage> blocs;
    for (const auto& b : liste.blocs()) {
        auto neuf = std::make_shared<typename ListePartagee<T>::Bloc>();
        neuf->elements = b->elements;
        blocs.push_back(std::move(neuf));
    }
    return ListePartagee<T>::depuisBlocs(std::move(blocs));
}

// The first list a live query delivers (empty after a failure, which is printed), the query then
// stopped: `abonner` subscribes with the callback it is given.
template <typename T, typename Abonner>
ListeLivree<T> premiereLivraison(Abonner abonner) {
    ListeLivree<T> valeur;
    bool recu = false;
    Abonnement a = abonner([&](const Resultat<ListeLivree<T>>& r) {
        if (r.ok()) valeur = r.valeur();
        else std::fprintf(stderr, "échec : %s\n", r.erreur().what());
        recu = true;
    });
    attendre([&] { return recu; });
    a.annuler();
    return valeur;
}

}  // namespace bench
