// The state of a period row (the period and the two custom dates) and what it yields: the date
// interval that keeps or leaves out quotes, and the texts of its date buttons. Pure; the row and
// the screens that hold a state use these.
#pragma once

#include "donnees/enregistrements.h"
#include "modeles/periodes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// Kept by each screen for as long as it lives, never saved. The custom dates outlive a change of
// period: they are shown and applied again whenever `personnalise` is chosen again.
struct EtatPeriode {
    Periode periode = Periode::tout;
    std::optional<QDate> debut;  // custom start, a day taken at 00:00
    std::optional<QDate> fin;    // custom end, a day taken at 00:00 (later that day is outside)

    bool operator==(const EtatPeriode&) const = default;
};

// A chip: sets the period, whatever it was; the custom dates are left as they are.
EtatPeriode choisirPeriode(EtatPeriode etat, Periode periode);
// A date button: a chosen day, or none after a long press. The bounds are independent and never
// reordered.
EtatPeriode definirDebutPeriode(EtatPeriode etat, std::optional<QDate> jour);
EtatPeriode definirFinPeriode(EtatPeriode etat, std::optional<QDate> jour);

// The date buttons follow the chips only while the period is `personnalise`.
bool datesPeriodeVisibles(const EtatPeriode& etat);

// The interval of the state at `maintenant` (the custom days at 00:00).
Intervalle intervallePeriode(const EtatPeriode& etat, const QDateTime& maintenant);

// The positions in `lignes` of the quotes whose appointment the interval contains, ascending. A
// block whose dates all lie inside or all outside is answered from its earliest and latest dates,
// kept beside it, without reading its records.
std::vector<qsizetype> positionsDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle);
// The lines whose quote's appointment the interval contains, in the order given.
ListePartagee<LigneDevis> lignesDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle);

// A date button's text: its label alone without a date, else the label, a space and the date.
QString texteBoutonDatePeriode(const QString& libelle, const std::optional<QDate>& jour);
