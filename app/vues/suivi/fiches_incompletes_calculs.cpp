#include "vues/suivi/fiches_incompletes_calculs.h"

#include "services/dates_aberrantes.h"

#include <algorithm>

namespace {

QString cleDe(const Patient& p) { return (p.nom + u' ' + p.prenom).toLower(); }

// Of one block of groups: its patients that lack a date of birth or a source, with their keys.
// Kept with the block, so that after a save only the new block is walked.
struct ManquesDuBloc {
    struct Manquant {
        qint32 groupe;  // in the block
        bool sansDate;
        bool sansProvenance;
        QString cle;
    };
    std::vector<Manquant> manquants;
};

ManquesDuBloc manquesDuBloc(const QList<GroupePatient>& groupes) {
    ManquesDuBloc r;
    for (qsizetype i = 0; i < groupes.size(); ++i) {
        const Patient& p = groupes[i].patient;
        if (!p.dateNaissance || !p.provenance)
            r.manquants.push_back({qint32(i), !p.dateNaissance, !p.provenance, cleDe(p)});
    }
    return r;
}

}  // namespace

QString EntreeFiche::cle() const { return cleDe(patient); }

int EntreeFiche::genre() const {
    if (devis) return 2;
    return manque == Manque::provenance ? 1 : 0;
}

std::vector<EntreeFiche> entreesFichesIncompletes(const ListePartagee<GroupePatient>& groupes, const CriteresFiches& criteres) {
    // Each entry's place first, with its key; the records are copied once, in the final order.
    struct Place {
        const Patient* patient;
        std::optional<Manque> manque;
        const Devis* devis;
        QString cle;
        int genre;
    };
    std::vector<Place> places;
    if (criteres.dateNaissance || criteres.provenance)
        for (const auto& bloc : groupes.blocs())
            for (const auto& m : bloc->derive<ManquesDuBloc>(manquesDuBloc).manquants) {
                const Patient* p = &bloc->elements[m.groupe].patient;
                if (criteres.dateNaissance && m.sansDate) places.push_back({p, Manque::dateNaissance, nullptr, m.cle, 0});
                if (criteres.provenance && m.sansProvenance) places.push_back({p, Manque::provenance, nullptr, m.cle, 1});
            }
    const QList<LigneDevis> dates = criteres.dateAberrante ? devisDatesAberrantesDesGroupes(groupes) : QList<LigneDevis>{};
    for (const LigneDevis& l : dates) places.push_back({&l.patient, std::nullopt, &l.devis, cleDe(l.patient), 2});
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.cle != b.cle) return a.cle < b.cle;
        return a.genre < b.genre;
    });
    std::vector<EntreeFiche> entrees;
    entrees.reserve(places.size());
    for (const Place& p : places)
        entrees.push_back({*p.patient, p.manque, p.devis ? std::optional<Devis>(*p.devis) : std::nullopt});
    return entrees;
}
