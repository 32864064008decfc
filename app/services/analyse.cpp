#include "services/analyse.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "services/calcul.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <unordered_map>

int trancheMontant(qint64 montantDevis) {
    if (montantDevis < 100000) return 0;
    if (montantDevis < 250000) return 1;
    if (montantDevis < 500000) return 2;
    return 3;
}

std::optional<double> mediane(const std::vector<qint64>& valeurs) {
    if (valeurs.empty()) return std::nullopt;
    // The middle values only, in linear time: a full sort would grow faster than the practice.
    std::vector<qint64> v = valeurs;
    const size_t milieu = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(milieu), v.end());
    if (v.size() % 2 == 1) return double(v[milieu]);
    // The lower middle is the largest of the values before the upper one.
    const qint64 bas = *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(milieu));
    // In reals, so the sum of two large values cannot overflow.
    return (double(bas) + double(v[milieu])) / 2.0;
}

namespace {
struct HachageVue {
    size_t operator()(QStringView v) const noexcept { return qHash(v); }
};

// `parcourir(f)` calls f(devis) for each of the `n` quotes, in order.
template <typename Parcours>
StatsTableau statistiques(qsizetype n, Parcours&& parcourir) {
    StatsTableau s;
    s.nbDevis = n;
    std::vector<qint64> delais;
    std::map<std::pair<int, int>, StatMois> mois;  // (year, month), kept in date order
    // Views into the quotes' act texts, which outlive this function's loop.
    std::unordered_map<QStringView, size_t, HachageVue> indexActe;

    parcourir([&](const Devis& d) {
        const int tranche = trancheMontant(d.montantDevis);
        calcul::ajouter(s.totalPropose, d.montantDevis);
        ++s.proposesParTranche[tranche];

        const StatutDevis statut = d.statut();
        const bool accepte = statut == StatutDevis::accepte || statut == StatutDevis::partiel;
        switch (statut) {
        case StatutDevis::accepte:
        case StatutDevis::partiel:
            ++s.acceptesParTranche[tranche];
            ++(statut == StatutDevis::accepte ? s.nbAcceptes : s.nbPartiels);
            calcul::ajouter(s.totalAccepte, *d.montantAccepte);
            break;
        case StatutDevis::refuse:
            ++s.refusesParTranche[tranche];
            ++s.nbRefuses;
            break;
        case StatutDevis::enAttente:
            ++s.nbEnAttente;
            break;
        }

        if (const auto delai = d.delaiJours()) delais.push_back(*delai);

        if (d.dateRdv && d.dateRdv->isValid()) {
            const QDate jour = d.dateRdv->date();
            auto [it, nouveau] = mois.try_emplace({jour.year(), jour.month()});
            if (nouveau) it->second.mois = QDateTime(QDate(jour.year(), jour.month(), 1), QTime(0, 0));
            calcul::ajouter(it->second.propose, d.montantDevis);
            if (accepte) calcul::ajouter(it->second.accepte, *d.montantAccepte);
        }

        // The labels as decoderActes gives them (split on ';', trimmed, empty ones dropped), read in
        // place: this loop runs over every quote of the period at each change of period.
        const QString& texte = d.actes;
        for (qsizetype debut = 0; debut <= texte.size();) {
            qsizetype fin = texte.indexOf(u';', debut);
            if (fin < 0) fin = texte.size();
            qsizetype a = debut, b = fin;
            while (a < b && estEspaceRognable(texte.at(a))) ++a;
            while (b > a && estEspaceRognable(texte.at(b - 1))) --b;
            if (b > a) {
                const auto [it, nouveau] = indexActe.try_emplace(QStringView(texte).mid(a, b - a), s.parActe.size());
                if (nouveau) s.parActe.push_back({it->first.toString(), 0});
                ++s.parActe[it->second].nb;
            }
            debut = fin + 1;
        }
    });

    s.parMois.reserve(mois.size());
    for (auto& [cle, ligne] : mois) s.parMois.push_back(std::move(ligne));
    std::stable_sort(s.parActe.begin(), s.parActe.end(),
                     [](const StatActe& a, const StatActe& b) { return a.nb > b.nb; });
    s.delaiMedian = mediane(delais);

    const qint64 repondus = s.nbAcceptes + s.nbPartiels + s.nbRefuses;
    if (repondus > 0) s.tauxAcceptation = double(s.nbAcceptes + s.nbPartiels) / double(repondus);
    if (s.totalPropose != 0) s.tauxMontant = double(s.totalAccepte) / double(s.totalPropose);
    return s;
}

}  // namespace

StatsTableau calculerStats(const QList<Devis>& devis) {
    return statistiques(devis.size(), [&](auto&& f) {
        for (const Devis& d : devis) f(d);
    });
}

StatsTableau calculerStats(const QList<const Devis*>& devis) {
    return statistiques(devis.size(), [&](auto&& f) { calcul::pourChaqueDevis(devis, f); });
}

StatsTableau calculerStats(const ListePartagee<LigneDevis>& lignes, const std::vector<qsizetype>& ordre) {
    return statistiques(qsizetype(ordre.size()), [&](auto&& f) {
        for (const qsizetype i : ordre) f(lignes.at(i).devis);
    });
}
