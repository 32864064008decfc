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

QList<const Devis*> devisDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle) {
    QList<const Devis*> gardes;
    gardes.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (intervalle.contient(l.devis.dateRdv)) gardes.append(&l.devis);
    return gardes;
}

ListePartagee<LigneDevis> lignesDansIntervalle(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle) {
    if (!intervalle.debut && !intervalle.fin) return lignes;
    QList<LigneDevis> gardees;
    gardees.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (intervalle.contient(l.devis.dateRdv)) gardees.append(l);
    return gardees;
}

QString texteBoutonDatePeriode(const QString& libelle, const std::optional<QDate>& jour) {
    if (!jour) return libelle;
    return libelle + u' ' + formaterDate(aMinuit(jour));
}
