// Waiting from a screen without blocking it: a future's result, or the file chooser's answer,
// handed to a continuation on the interface thread only while the screen still exists; and the
// one way a screen shows that its live read failed (EchecLecture).
//
//   apres(base.listerActes(), this, [moi](QFuture<QList<Acte>> f) { if (auto actes = valeurDe(f); moi && actes) ...; });
#pragma once

#include "donnees/base_de_donnees.h"

#include <QFrame>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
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

// A failed live read, shown alike on every screen: what the screen shows stays as it was (its last
// figures, or its progress ring before a first result), and this line says that it could not be
// read again, with a Try again that subscribes again, which runs the failed query again. The line
// goes once every read it follows has delivered a result. The screen's callback sees results only.
//
//   echec_ = new EchecLecture(this);  // at the top of the screen's column
//   echec_->suivre<QList<Frais>>(abonnement_, [this](auto rappel) { return base_.observerFrais(a, m, this, rappel); },
//                                [this](const Resultat<QList<Frais>>& r) { lignes_ = r.valeur(); ... });
class EchecLecture : public QFrame {
public:
    // Put at `position` of `colonne`, or of the screen's own box layout when none is given.
    explicit EchecLecture(QWidget* ecran, QBoxLayout* colonne = nullptr, int position = 0);

    // Subscribes with `abonner` into `abonnement`, which must live as long as this line; following
    // the same subscription again (another month, another id) forgets its earlier failure.
    template <typename T>
    void suivre(Abonnement& abonnement, std::function<Abonnement(BaseDeDonnees::Rappel<T>)> abonner,
                BaseDeDonnees::Rappel<T> rappel) {
        QPointer<EchecLecture> moi = this;
        Abonnement* cible = &abonnement;
        BaseDeDonnees::Rappel<T> filtre = [moi, cible, rappel = std::move(rappel)](const Resultat<T>& r) {
            if (moi) moi->noter(cible, r.ok());
            if (r.ok()) rappel(r);
        };
        lectures_[cible] = Lecture{[cible, abonner = std::move(abonner), filtre] { *cible = abonner(filtre); }, false};
        actualiser();
        lectures_[cible].abonner();
    }

    // The subscription is cancelled: a failure of its is no longer shown.
    void oublier(Abonnement& abonnement);

    // A read followed here has failed and has not delivered a result since.
    bool enEchec() const;
    QPushButton* boutonReessayer() const { return reessayer_; }

private:
    struct Lecture {
        std::function<void()> abonner;
        bool enEchec = false;
    };
    void noter(const Abonnement* abonnement, bool ok);
    void reessayer();
    void actualiser();
    void traduire();

    std::map<const Abonnement*, Lecture> lectures_;
    QLabel* texte_;
    QPushButton* reessayer_;
};
