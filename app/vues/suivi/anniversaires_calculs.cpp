/*
 * Picks the patients born in the reference month, with the age they reach that year, and words
 * their subtitle.
 */
#include "vues/suivi/anniversaires_calculs.h"

#include "services/format.h"

#include <algorithm>

std::vector<Anniversaire> anniversairesDuMois(const ListePartagee<GroupePatient>& groupes, const QDate& reference) {
    std::vector<Anniversaire> liste;
    for (const GroupePatient& g : groupes) {
        const auto& naissance = g.patient.dateNaissance;
        if (!naissance || !naissance->isValid() || naissance->date().month() != reference.month()) continue;
        // Only years are subtracted: born 20 May 1980, reference 3 May 2024, the age is 44 before
        // the day itself.
        liste.push_back({g.patient, qint64(reference.year()) - naissance->date().year()});
    }
    // Dereferencing the dates relies on the filter above.
    std::stable_sort(liste.begin(), liste.end(), [](const Anniversaire& a, const Anniversaire& b) {
        return a.patient.dateNaissance->date().day() < b.patient.dateNaissance->date().day();
    });
    return liste;
}

QString sousTitreAnniversaire(const Anniversaire& a, const AppLocalizations& l) {
    return l.neLe(formaterDate(a.patient.dateNaissance)) + QStringLiteral(" · ") + l.ageAns(a.age);
}
