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

private:
    static std::optional<qint64> milli(const std::optional<QDateTime>& d) {
        if (!d || !d->isValid()) return std::nullopt;
        return d->toMSecsSinceEpoch();
    }

    const Intervalle& intervalle_;
    std::optional<qint64> debut_, fin_;
    bool commeQDateTime_;
};

}  // namespace

QList<const Devis*> devisDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle) {
    const DansIntervalle dans(intervalle);
    QList<const Devis*> gardes;
    gardes.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (dans(l.devis.dateRdv)) gardes.append(&l.devis);
    return gardes;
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
