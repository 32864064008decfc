// The program started by its real start-up path in the test engine's window, and the quote save
// that the screen benchmarks measure, shared by the benchmarks that run the whole program.
#pragma once

#include "commun/ecran.h"
#include "commun/moteur_test.h"
#include "donnees/base_de_donnees.h"

#include <QString>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

class ListePatients;
class Racine;

namespace bench {

// The application's root in the engine's window; none before the start-up made it.
Racine* racineDe(test::MoteurTest& mt);
// The patient list once it holds its rows; none before.
ListePatients* listeComplete(test::MoteurTest& mt);
// The program started on the file, its 1440x900 window shown; nothing waited for.
QWidget* lancerSur(test::MoteurTest& mt, const QString& chemin);
// The same, once its first complete patient list is there.
QWidget* demarrerSur(test::MoteurTest& mt, const QString& chemin);

// Runs the event loop until `condition` holds or `delaiMs` has passed; answers whether it holds.
bool attendrePendant(const std::function<bool()>& condition, int delaiMs);

// Once the screen's new data is all in (`livre`, and its background computations), the end of its
// last paint after that once the screen is settled (ApplicationSondee::attendreEcranPose: a first
// paint may be of the cards alone, the table's rows painted after its delayed layout); a rebuild
// that changed nothing on screen paints nothing, and its end counts then. Answers the instant on
// the probe's clock and whether the screen was painted.
std::pair<qint64, bool> peintAJour(ApplicationSondee& application, const std::function<bool()>& livre);

// The save measured, the i-th of a run: quote `id`'s comment, accepted amount and modification
// time changed in one statement; `commit` takes the probe's clock once it is committed.
void sauvegarderDevis(BaseDeDonnees& base, ApplicationSondee& application, qint64 id, int i, std::atomic<qint64>& commit);

// A child's figures for its parent: "genre|ecran|x|x|...", with `decimales` digits after the point.
void imprimerMesures(const char* genre, const char* ecran, const std::vector<double>& valeurs, int decimales);

}  // namespace bench
