#include "moteur_test.h"

#include <QThread>

namespace test {

bool attendre(const std::function<bool()>& condition, int delaiMs) {
    QElapsedTimer minuteur;
    minuteur.start();
    while (!condition()) {
        if (minuteur.elapsed() > delaiMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::usleep(200);
    }
    return true;
}

bool aLeFocus(QWidget* widget, int delaiMs) {
    return attendre([widget] { return widget->hasFocus() || widget->window()->focusWidget() == widget; }, delaiMs);
}

moteur::Service FauxPreferences::service() {
    return [this](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        const QVariantMap args = arguments.toMap();
        const QString cle = args.value(QStringLiteral("cle")).toString();
        if (methode == QLatin1String("lireTout")) {
            reponse(valeurs);
            return;
        }
        ++ecritures;
        if (echouer) {
            reponse(false);
            return;
        }
        if (methode == QLatin1String("supprimer")) valeurs.remove(cle);
        else valeurs.insert(cle, args.value(QStringLiteral("valeur")));
        reponse(true);
    };
}

moteur::Service FauxSelecteurFichier::service() {
    return [this](const QString& methode, const QVariant& arguments, moteur::Reponse reponse) {
        appels.append({methode, arguments.toMap()});
        QString chemin;
        if (!reponses.empty()) {
            chemin = reponses.front();
            reponses.pop_front();
        }
        reponse(chemin.isEmpty() ? QVariant() : QVariant(chemin));
    };
}

moteur::Service FauxOuvreurUrl::service() {
    return [this](const QString&, const QVariant& arguments, moteur::Reponse reponse) {
        ouvertes << arguments.toMap().value(QStringLiteral("url")).toString();
        reponse(true);
    };
}

MoteurTest::MoteurTest() {
    moteur_.enregistrerService(moteur::kCanalPreferences, preferences.service());
    moteur_.enregistrerService(moteur::kCanalSelecteurFichier, selecteur.service());
    moteur_.enregistrerService(moteur::kCanalUrl, urls.service());
    moteur_.definirActionSortie([this] { ++sorties; });
}

}  // namespace test
