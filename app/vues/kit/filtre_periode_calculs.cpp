#include "vues/kit/filtre_periode_calculs.h"

#include "services/format.h"

namespace {
std::optional<QDateTime> aMinuit(const std::optional<QDate>& jour) {
    if (!jour) return std::nullopt;
    return QDateTime(*jour, QTime(0, 0));
}
}  // namespace

EtatPeriode choisirPeriode(EtatPeriode etat, Periode periode) {
    etat.periode = periode;
    return etat;
}

EtatPeriode definirDebutPeriode(EtatPeriode etat, std::optional<QDate> jour) {
    etat.debut = jour;
    return etat;
}

EtatPeriode definirFinPeriode(EtatPeriode etat, std::optional<QDate> jour) {
    etat.fin = jour;
    return etat;
}

bool datesPeriodeVisibles(const EtatPeriode& etat) { return etat.periode == Periode::personnalise; }

Intervalle intervallePeriode(const EtatPeriode& etat, const QDateTime& maintenant) {
    return intervalleDe(etat.periode, aMinuit(etat.debut), aMinuit(etat.fin), maintenant);
}

namespace {

// Of one block of lines: its earliest and latest appointments, whether one is missing and whether
// one is invalid.
struct DatesDuBloc {
    std::optional<qint64> min, max;  // milliseconds since the epoch
    bool sansDate = false;
    bool invalide = false;
};

DatesDuBloc datesDuBloc(const QList<LigneDevis>& lignes) {
    DatesDuBloc r;
    for (const LigneDevis& l : lignes) {
        const std::optional<DateHeure>& d = l.devis.dateRdv;
        if (!d) {
            r.sansDate = true;
        } else if (!d->isValid()) {
            r.invalide = true;
        } else {
            const qint64 ms = d->toMSecsSinceEpoch();
            r.min = r.min ? std::min(*r.min, ms) : ms;
            r.max = r.max ? std::max(*r.max, ms) : ms;
        }
    }
    return r;
}

// The interval's test on a quote's appointment, the bounds read once as instants: a local
// QDateTime per quote, only to be compared, cost more than the rest of the dashboard's pass.
class DansIntervalle {
public:
    explicit DansIntervalle(const Intervalle& i)
        : intervalle_(i), debut_(milli(i.debut)), fin_(milli(i.fin)),
          commeQDateTime_((i.debut && !i.debut->isValid()) || (i.fin && !i.fin->isValid())) {}

    bool operator()(const std::optional<DateHeure>& date) const {
        if (!intervalle_.debut && !intervalle_.fin) return true;
        if (!date) return false;
        // An invalid date or bound: the comparisons of QDateTime, whose order puts invalid first.
        if (commeQDateTime_ || !date->isValid()) return intervalle_.contient(date->versQDateTime());
        const qint64 ms = date->toMSecsSinceEpoch();
        return (!debut_ || ms >= *debut_) && (!fin_ || ms <= *fin_);
    }

    // Whether every line of a block is in (true), none is (false), or it takes a look at each.
    std::optional<bool> toutOuRien(const DatesDuBloc& dates) const;

private:
    static std::optional<qint64> milli(const std::optional<QDateTime>& d) {
        if (!d || !d->isValid()) return std::nullopt;
        return d->toMSecsSinceEpoch();
    }

    const Intervalle& intervalle_;
    std::optional<qint64> debut_, fin_;
    bool commeQDateTime_;
};

std::optional<bool> DansIntervalle::toutOuRien(const DatesDuBloc& dates) const {
    if (!intervalle_.debut && !intervalle_.fin) return true;
    if (commeQDateTime_ || dates.invalide) return std::nullopt;
    // With a bound, a missing date is never in.
    if (!dates.min || (debut_ && *dates.max < *debut_) || (fin_ && *dates.min > *fin_)) return false;
    if (!dates.sansDate && (!debut_ || *dates.min >= *debut_) && (!fin_ || *dates.max <= *fin_)) return true;
    return std::nullopt;
}

}  // namespace

std::vector<qsizetype> positionsDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle) {
    const DansIntervalle dans(intervalle);
    std::vector<qsizetype> positions;
    qsizetype debut = 0;
    for (const auto& bloc : lignes.blocs()) {
        const QList<LigneDevis>& elements = bloc->elements;
        const std::optional<bool> tout = dans.toutOuRien(bloc->derive<DatesDuBloc>(datesDuBloc));
        if (tout == true) {
            for (qsizetype i = 0; i < elements.size(); ++i) positions.push_back(debut + i);
        } else if (!tout.has_value()) {
            for (qsizetype i = 0; i < elements.size(); ++i)
                if (dans(elements[i].devis.dateRdv)) positions.push_back(debut + i);
        }
        debut += elements.size();
    }
    return positions;
}

ListePartagee<LigneDevis> lignesDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle) {
    if (!intervalle.debut && !intervalle.fin) return lignes;
    const DansIntervalle dans(intervalle);
    QList<LigneDevis> gardees;
    gardees.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (dans(l.devis.dateRdv)) gardees.append(l);
    return gardees;
}

QString texteBoutonDatePeriode(const QString& libelle, const std::optional<QDate>& jour) {
    if (!jour) return libelle;
    return libelle + u' ' + formaterDate(aMinuit(jour));
}
