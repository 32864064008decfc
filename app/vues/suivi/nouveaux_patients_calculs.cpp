/*
 * Gathers the dated quotes of the patients into calendar months in a single pass, then copies the
 * months out from the latest back. The month label is worded separately, from a date and a
 * language.
 */
#include "vues/suivi/nouveaux_patients_calculs.h"

#include "l10n/langue.h"

#include <QLocale>
#include <map>
#include <optional>

namespace {

// Year and month as one sortable number.
int cleMois(const QDate& d) { return d.year() * 12 + (d.month() - 1); }

}  // namespace

std::vector<MoisNouveauxPatients> nouveauxPatientsParMois(const ListePartagee<GroupePatient>& groupes) {
    // Keyed by year * 12 + month - 1, so months sort across years: December 2024 gives 24299 and
    // January 2025 gives 24300.
    std::map<int, MoisNouveauxPatients> parMois;
    auto entree = [&](const QDate& jour) -> MoisNouveauxPatients& {
        auto [it, nouveau] = parMois.try_emplace(cleMois(jour));
        if (nouveau) it->second.mois = QDateTime(QDate(jour.year(), jour.month(), 1), QTime(0, 0));
        return it->second;
    };
    for (const GroupePatient& g : groupes) {
        std::optional<DateHeure> arrivee;
        for (const Devis& d : g.devis) {
            if (!d.dateRdv) continue;
            if (!arrivee || *d.dateRdv < *arrivee) arrivee = d.dateRdv;
            MoisNouveauxPatients& m = entree(d.dateRdv->date());
            m.nb += 1;
            m.propose += d.montantDevis;
            m.accepte += d.montantAccepte.value_or(0);
        }
        // The arrival date is one of the dates just counted, so its month already exists and no
        // line without quotes can appear.
        if (arrivee) entree(arrivee->date()).nouveaux += 1;
    }
    std::vector<MoisNouveauxPatients> lignes;
    lignes.reserve(std::size_t(parMois.size()));
    for (auto it = parMois.crbegin(); it != parMois.crend(); ++it) lignes.push_back(it->second);
    return lignes;
}

QString libelleMoisAnnee(const QDate& mois, const QString& langue) {
    QString motif = QStringLiteral("MMMM yyyy");
    // The quotes keep "de" literal instead of letting its d be read as a day: "Março de 2025".
    if (langue == QLatin1String("es") || langue == QLatin1String("pt")) motif = QStringLiteral("MMMM 'de' yyyy");
    QString texte = l10n::localeDe(langue).toString(mois, motif);
    if (!texte.isEmpty()) texte[0] = texte.at(0).toUpper();
    return texte;
}
