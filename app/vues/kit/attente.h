// Waiting from a screen without blocking it: a future's result, or the file chooser's answer,
// handed to a continuation on the interface thread only while the screen still exists.
//
//   apres(base.listerActes(), this, [moi](QFuture<QList<Acte>> f) { if (auto actes = valeurDe(f); moi && actes) ...; });
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

// Runs `suite` with the finished future on the interface thread, unless `contexte` is gone by
// then: the watcher goes with it, and so does the rest of the action. Results are read with
// result(), never takeResult(): taking resets the shared state, and a database job's promise that
// is released afterwards on the worker would then cancel the future and run its continuations again.
template <typename T, typename Suite>
void apres(QFuture<T> futur, QObject* contexte, Suite suite) {
    auto* veilleur = new QFutureWatcher<T>(contexte);
    QObject::connect(veilleur, &QFutureWatcherBase::finished, veilleur, [veilleur, suite = std::move(suite)]() mutable {
        veilleur->deleteLater();
        suite(veilleur->future());
    });
    veilleur->setFuture(std::move(futur));
}

// The value of a finished future's work, or none when it ended on an exception of any kind: the
// screens say no more of a failure than that it happened. Read with result(), as apres says.
template <typename T>
std::optional<T> valeurDe(QFuture<T>& futur) {
    try {
        return futur.result();
    } catch (...) {
        return std::nullopt;
    }
}

// Whether a finished future's work succeeded: false when it ended on an exception, of any kind.
template <typename T>
bool reussi(QFuture<T>& futur) {
    try {
        futur.waitForFinished();
        return true;
    } catch (...) {
        return false;
    }
}

enum class Choix { chemin, annule, impossible };

// Asks the file chooser through the engine ("ouvrir" or "enregistrer"). The answer comes later;
// without an engine it is "impossible", still later, so that every path completes the same way.
// Nothing runs once `ecran` is gone.
void choisirFichier(QWidget* ecran, const QString& methode, const QVariantMap& arguments,
                    std::function<void(Choix, const QString&)> fin);
