// The period row of the analysis screens: four choice chips (all time, current year, current
// month, custom) and, while the period is custom, the two date buttons of its bounds. Each screen
// has its own row over its own state; a choice on one never changes another.
//
// The row holds the state it shows and tells every change through `change` (also a chip tapped
// while already chosen); the screen then rebuilds with intervallePeriode(etat(), now).
//   auto* filtre = new FiltrePeriode(this);
//   connect(filtre, &FiltrePeriode::change, this, [this] { reconstruire(); });
// A date button opens the date picker on its date (or on today); a chosen day becomes the bound
// at 00:00, a cancelled picker changes nothing, a long press clears the bound.
#pragma once

#include "vues/kit/filtre_periode_calculs.h"

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>

class QPushButton;

class FiltrePeriode : public QWidget {
    Q_OBJECT
public:
    explicit FiltrePeriode(QWidget* parent = nullptr);

    const EtatPeriode& etat() const { return etat_; }
    // Shows `etat` without telling it (a screen restoring its own state).
    void definirEtat(const EtatPeriode& etat);
    // Where "today" comes from for a picker opened on a button without a date; the clock by default.
    void definirHorloge(std::function<QDateTime()> horloge);

    // Tests and screenshots.
    QPushButton* puce(Periode periode) const { return puces_[std::size_t(positionDe(periode))]; }
    QPushButton* boutonDebut() const { return debut_; }
    QPushButton* boutonFin() const { return fin_; }

signals:
    // After every choice: a chip, a date chosen in a picker, a long press on a date button.
    void change(const EtatPeriode& etat);

private:
    void appliquer(const EtatPeriode& etat);
    void actualiser();
    void choisirBorne(bool debut);

    EtatPeriode etat_;
    std::function<QDateTime()> horloge_;
    std::array<QPushButton*, 4> puces_{};
    QPushButton* debut_;
    QPushButton* fin_;
};
