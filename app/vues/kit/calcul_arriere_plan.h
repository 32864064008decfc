// What a screen derives from a delivery, computed off the interface thread: one background thread
// shared by every screen runs one computation at a time; for each screen the latest request wins
// (an older one not started yet is skipped, an older result is dropped), and the result is handed
// to the screen on the interface thread, unless the screen is gone by then. The screen keeps
// showing what it shows until its result arrives. A computation must only read what it was given.
// One that fails, with any exception, is not handed over: the screen (the parent widget) shows
// `calculEchec` in place of its figures, its progress rings stop, and its next result clears both.
//
//   calcul_.demander([lignes] { return calculerTableaux(lignes); },
//                    [this](Tableaux t) { montrer(std::move(t)); });
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

class CalculArrierePlan : public QObject {
public:
    explicit CalculArrierePlan(QObject* parent);
    ~CalculArrierePlan() override;

    template <typename Calcul, typename Appliquer>
    void demander(Calcul calcul, Appliquer appliquer) {
        using R = std::invoke_result_t<Calcul&>;
        const quint64 numero = ++demande_;
        derniere_->store(numero);
        lancer(numero, [calcul = std::move(calcul), appliquer = std::move(appliquer), numero,
                        derniere = derniere_]() mutable -> std::function<void()> {
            // A later request of the same screen replaces this one.
            if (derniere->load() != numero) return {};
            auto resultat = std::make_shared<R>(calcul());
            return [resultat, appliquer = std::move(appliquer)]() mutable { appliquer(std::move(*resultat)); };
        });
    }

    // The same, or at once when `enArrierePlan` is false (what the user changed shows without
    // waiting), dropping then what is on its way.
    template <typename Calcul, typename Appliquer>
    void demander(bool enArrierePlan, Calcul calcul, Appliquer appliquer) {
        if (enArrierePlan) {
            demander(std::move(calcul), std::move(appliquer));
            return;
        }
        abandonner();
        using R = std::invoke_result_t<Calcul&>;
        std::optional<R> resultat;
        try {
            resultat.emplace(calcul());
        } catch (...) {
            signalerEchec(std::current_exception());
            return;
        }
        effacerEchec();
        appliquer(std::move(*resultat));
    }

    // What is on its way is dropped: the screen has shown something newer by itself.
    void abandonner() {
        derniere_->store(++demande_);
        rendu_ = demande_;
    }

    // A request whose result has not been handed over yet.
    bool enCours() const { return rendu_ != demande_; }
    // Requests of every screen not handed over or dropped yet (tests, benchmarks).
    static int enAttente();
    // A request of a computation whose parent is `zone` or lies under it is on its way.
    static bool enCoursSous(const QObject* zone);
    // The latest request failed; its message stands until a later one is handed over.
    bool enEchec() const { return enEchec_; }

private:
    void lancer(quint64 numero, std::function<std::function<void()>()> travail);
    void signalerEchec(std::exception_ptr erreur);
    void effacerEchec();

    quint64 demande_ = 0;
    quint64 rendu_ = 0;
    std::shared_ptr<std::atomic<quint64>> derniere_ = std::make_shared<std::atomic<quint64>>(0);
    bool enEchec_ = false;
    QPointer<QWidget> panneauEchec_;
    QList<QPointer<QWidget>> anneauxArretes_;  // the screen's rings stopped by the failure
};
