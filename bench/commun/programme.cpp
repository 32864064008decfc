/*
 * Starts the application in the test engine's window, then lets a benchmark save a quote and learn
 * when the screen has caught up. The look-ups answer null until their object is ready, which makes
 * them usable as conditions polled by attendre. sauvegarderDevis only queues its job and stamps
 * the commit instant; peintAJour gives the matching paint instant on the same clock, so the two
 * can be subtracted.
 */
#include "commun/programme.h"

#include "vues/cadre/application.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/racine.h"
#include "commun/mesure.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/liste_patients_vue.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace bench {

Racine* racineDe(test::MoteurTest& mt) {
    auto* app = mt.moteur().vue()->findChild<ApplicationSuiviPatients*>();
    return app ? app->racine() : nullptr;
}

ListePatients* listeComplete(test::MoteurTest& mt) {
    Racine* r = racineDe(mt);
    if (!r) return nullptr;
    auto* liste = r->findChild<ListePatients*>();
    // The state alone is not enough: a list still without rows counts as not ready. demarrerSur
    // has no time limit, so its file must hold at least one patient to show.
    if (!liste || liste->etat() != ListePatients::Etat::liste || liste->vue()->modele()->rowCount() == 0) return nullptr;
    return liste;
}

QWidget* lancerSur(test::MoteurTest& mt, const QString& chemin) {
    OptionsDemarrage options;
    options.cheminBase = chemin;
    demarrer(mt.interface(), options);
    QWidget* vue = mt.moteur().vue();
    vue->resize(1440, 900);
    vue->show();
    return vue;
}

QWidget* demarrerSur(test::MoteurTest& mt, const QString& chemin) {
    QWidget* vue = lancerSur(mt, chemin);
    attendre([&] { return listeComplete(mt) != nullptr; });
    return vue;
}

bool attendrePendant(const std::function<bool()>& condition, int delaiMs) {
    QElapsedTimer t;
    t.start();
    attendre([&] { return condition() || t.elapsed() > delaiMs; });
    // Asked once more after the wait, so a condition that comes true just as the limit passes
    // still counts.
    return condition();
}

std::pair<qint64, bool> peintAJour(ApplicationSondee& application, const std::function<bool()>& livre) {
    attendre([&] { return livre() && CalculArrierePlan::enAttente() == 0; });
    // A paint is an event, so the wait needs no waking timer: on a save that changes nothing on
    // screen, one every millisecond for half a second cost ~20 ms of CPU counted as the save's.
    QTimer limite;
    // The timer's expiry is also the event that wakes the loop below when no paint comes.
    limite.setSingleShot(true);
    limite.start(500);
    while (application.peintureApresReconstruction() == 0 && limite.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const bool peint = application.peintureApresReconstruction() != 0;
    // The paints that complete the first one count: the screen is painted once it is settled.
    if (peint) application.attendreEcranPose(application.derniereReconstruction() + 500000000);
    // The paint instant is read again here because the wait for a settled screen may have let
    // later paints move it.
    return {peint ? application.peintureApresReconstruction() : application.derniereReconstruction(), peint};
}

void sauvegarderDevis(BaseDeDonnees& base, ApplicationSondee& application, qint64 id, int i, std::atomic<qint64>& commit) {
    // The job holds `application` and `commit` by reference, so both must outlive it. `i` makes
    // each save write new values: 3 gives an amount of 400300 and a time of 1700000003.
    base.executer([&application, &commit, id, i](Connexion& cx) {
        cx.requete("UPDATE table_devis SET commentaires = ?, montant_accepte = ?, modifie_le = ? WHERE id = ?")
            .lier({QStringLiteral("édité %1").arg(i), qint64(400000 + 100 * i), qint64(1700000000 + i), id})
            .executer();
        commit.store(application.maintenant());
    });
}

void imprimerMesures(const char* genre, const char* ecran, const std::vector<double>& valeurs, int decimales) {
    std::printf("%s|%s", genre, ecran);
    for (double x : valeurs) std::printf("|%.*f", decimales, x);
    std::printf("\n");
}

}  // namespace bench
