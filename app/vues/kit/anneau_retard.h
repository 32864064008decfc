// A screen shown again after it missed writes shows old figures until its fresh deliveries have
// arrived and its background computations are done: meanwhile the kit's small progress ring turns
// in its top right corner, so that nobody takes them for current (reprendreEcran shows it).
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class BaseDeDonnees;

// The ring over `ecran`; it hides itself once the screen is current (or hidden again).
class AnneauRetard : public QWidget {
public:
    AnneauRetard(BaseDeDonnees& base, QWidget* ecran);
    void montrer();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void placer();
    void verifier();

    QPointer<BaseDeDonnees> base_;
    QTimer minuterie_;
    int calmes_ = 0;
};
