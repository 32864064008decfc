// The application's life cycle as the screens see it: every quit request the engine passes on
// goes to the one listener (the root window's); without a listener the answer is exit at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace moteur {
class InterfaceMoteur;
}

class EcouteurCycle : public QObject {
    Q_OBJECT
public:
    // Receives a quit request and answers it later: true to exit, false to cancel.
    using GestionnaireSortie = std::function<void(std::function<void(bool sortir)> repondre)>;

    // Becomes the listener (replacing any previous one) until it is destroyed.
    explicit EcouteurCycle(GestionnaireSortie surDemandeSortie, QObject* parent = nullptr);
    ~EcouteurCycle() override;

    void demandeSortie(std::function<void(bool)> repondre);

    // Routes the engine's quit requests here; done once by the start-up.
    static void brancher(moteur::InterfaceMoteur& moteur);
    // What a quit request gets now: the listener's answer, or exit.
    static void transmettre(std::function<void(bool)> repondre);
    static EcouteurCycle* courant();

private:
    GestionnaireSortie gestionnaire_;
};
