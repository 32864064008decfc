#include "services/rentabilite.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "services/analyse.h"
#include "services/calcul.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <map>

namespace {

void ajouterDevis(LigneRenta& ligne, const Devis& d) {
    ++ligne.nbDevis;
    calcul::ajouter(ligne.minutes, d.tempsEstimeMin);
    calcul::ajouter(ligne.caAccepte, d.montantAccepte.value_or(0));
    calcul::ajouter(ligne.cout, d.coutElements);
}

// Rows keyed by label, in the order their labels are first met. `cle(ligne, ajouter)` calls
// `ajouter(libelle)` once per label of the line (none, one, or several, repeats included).
template <typename Cle>
std::vector<LigneRenta> agreger(const ListePartagee<LigneDevis>& lignes, Cle&& cle) {
    std::vector<LigneRenta> rangs;
    QHash<QString, size_t> index;
    for (const LigneDevis& l : lignes) {
        cle(l, [&](const QString& libelle) {
            auto it = index.constFind(libelle);
            if (it == index.constEnd()) {
                it = index.insert(libelle, rangs.size());
                rangs.push_back(LigneRenta{libelle, 0, 0, 0, 0});
            }
            ajouterDevis(rangs[*it], l.devis);
        });
    }
    return rangs;
}

template <typename Ajouter>
void parActe(const LigneDevis& l, Ajouter&& ajouter) {
    for (const QString& libelle : decoderActes(l.devis.actes)) ajouter(libelle);
}

// Orders rows by the position of their label in `ordre` (an unknown label last), keeping ties.
void trierSelon(std::vector<LigneRenta>& rangs, const QStringList& ordre) {
    auto position = [&](const LigneRenta& r) {
        const qsizetype i = ordre.indexOf(r.libelle);
        return i < 0 ? ordre.size() : i;
    };
    std::stable_sort(rangs.begin(), rangs.end(),
                     [&](const LigneRenta& a, const LigneRenta& b) { return position(a) < position(b); });
}

void couper(std::vector<LigneRenta>& rangs, qsizetype limite) {
    if (limite < 0) limite = 0;
    if (size_t(limite) < rangs.size()) rangs.resize(size_t(limite));
}

QDateTime aMinuit(const QDate& jour) { return QDateTime(jour, QTime(0, 0)); }

}  // namespace

std::optional<double> LigneRenta::parHeure() const {
    if (minutes == 0) return std::nullopt;
    return ((double(caAccepte) - double(cout)) / 100.0) / (double(minutes) / 60.0);
}

qint64 StatMoisCalendaire::moyenne() const {
    if (nbAnnees <= 0) return 0;
    const qint64 quotient = total / nbAnnees;
    const qint64 reste = total % nbAnnees;  // same sign as total
    // Halves away from zero: |reste| at least half of nbAnnees moves one step outward.
    if (2 * (reste < 0 ? -reste : reste) >= nbAnnees) return total < 0 ? quotient - 1 : quotient + 1;
    return quotient;
}

const QStringList& libellesTranchesMontant() {
    static const QStringList libelles = {QStringLiteral(u"0\u20131000 \u20AC"), QStringLiteral(u"1000\u20132500 \u20AC"),
                                         QStringLiteral(u"2500\u20135000 \u20AC"), QStringLiteral(u"> 5000 \u20AC")};
    return libelles;
}

namespace {
bool estRentable(const Devis& d) {
    const StatutDevis statut = d.statut();
    return (statut == StatutDevis::accepte || statut == StatutDevis::partiel) && d.tempsEstimeMin >= 1;
}
}  // namespace

QList<LigneDevis> devisRentables(const ListePartagee<LigneDevis>& lignes) {
    // One pass over the lines: at tens of thousands of 300-byte records the time goes into
    // reading and copying memory, so a counting pass first would cost as much as it saves.
    QList<LigneDevis> gardees;
    gardees.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (estRentable(l.devis)) gardees.emplaceBack(l);
    return gardees;
}

std::vector<LigneRenta> rentaParActe(const ListePartagee<LigneDevis>& lignes, std::optional<qsizetype> limite) {
    std::vector<LigneRenta> rangs = agreger(lignes, [](const LigneDevis& l, auto&& ajouter) { parActe(l, ajouter); });
    std::stable_sort(rangs.begin(), rangs.end(), [](const LigneRenta& a, const LigneRenta& b) {
        return a.parHeure().value_or(-1.0) > b.parHeure().value_or(-1.0);
    });
    if (limite) couper(rangs, *limite);
    return rangs;
}

std::vector<LigneRenta> actesChronophages(const ListePartagee<LigneDevis>& lignes) {
    std::vector<LigneRenta> rangs = agreger(lignes, [](const LigneDevis& l, auto&& ajouter) { parActe(l, ajouter); });
    std::stable_sort(rangs.begin(), rangs.end(),
                     [](const LigneRenta& a, const LigneRenta& b) { return a.minutes > b.minutes; });
    couper(rangs, 12);
    return rangs;
}

std::vector<LigneRenta> rentaParTranche(const ListePartagee<LigneDevis>& lignes) {
    const QStringList& libelles = libellesTranchesMontant();
    std::vector<LigneRenta> rangs = agreger(lignes, [&](const LigneDevis& l, auto&& ajouter) {
        ajouter(libelles.at(trancheMontant(l.devis.montantDevis)));
    });
    for (const QString& libelle : libelles) {
        const bool present = std::any_of(rangs.begin(), rangs.end(), [&](const LigneRenta& r) { return r.libelle == libelle; });
        if (!present) rangs.push_back(LigneRenta{libelle, 0, 0, 0, 0});
    }
    trierSelon(rangs, libelles);
    return rangs;
}

namespace {

std::optional<int> ageAu(const QDate& n, const QDateTime& reference) {
    if (!n.isValid() || !reference.isValid()) return std::nullopt;
    const QDate r = reference.date();
    int age = r.year() - n.year();
    if (r.month() < n.month() || (r.month() == n.month() && r.day() < n.day())) --age;
    return age;
}

}  // namespace

std::optional<int> ageDe(const std::optional<QDateTime>& naissance, const QDateTime& reference) {
    if (!naissance || !naissance->isValid()) return std::nullopt;
    return ageAu(naissance->date(), reference);
}

std::optional<int> ageDe(const std::optional<DateHeure>& naissance, const QDateTime& reference) {
    if (!naissance || !naissance->isValid()) return std::nullopt;
    return ageAu(naissance->date(), reference);
}

std::vector<LigneRenta> rentaParAge(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference,
                                    const QStringList& libellesTranches, const QString& libelleInconnu) {
    QStringList ordre;
    for (int i = 0; i < 4; ++i) ordre.append(libellesTranches.value(i));
    ordre.append(libelleInconnu);
    std::vector<LigneRenta> rangs = agreger(lignes, [&](const LigneDevis& l, auto&& ajouter) {
        const std::optional<int> age = ageDe(l.patient.dateNaissance, reference);
        if (!age) return ajouter(ordre.at(4));
        const int tranche = *age <= 29 ? 0 : *age <= 49 ? 1 : *age <= 69 ? 2 : 3;
        ajouter(ordre.at(tranche));
    });
    trierSelon(rangs, ordre);
    return rangs;
}

QString nomMois(int mois, const QString& locale) {
    QString nom = QLocale(locale).monthName(mois, QLocale::LongFormat);
    if (!nom.isEmpty()) nom[0] = nom[0].toUpper();
    return nom;
}

std::vector<AnneeRenta> rentaParMoisGroupe(const ListePartagee<LigneDevis>& lignes, const QString& locale) {
    std::array<QString, 12> noms;
    for (int m = 1; m <= 12; ++m) noms[m - 1] = nomMois(m, locale);

    std::map<std::pair<int, int>, LigneRenta> rangs;  // (year, month)
    for (const LigneDevis& l : lignes) {
        if (!l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        const QDate jour = l.devis.dateRdv->date();
        auto [it, nouveau] = rangs.try_emplace({jour.year(), jour.month()});
        if (nouveau) it->second.libelle = noms[jour.month() - 1];
        ajouterDevis(it->second, l.devis);
    }

    std::vector<AnneeRenta> annees;
    for (auto it = rangs.rbegin(); it != rangs.rend(); ++it) {
        if (annees.empty() || annees.back().annee != it->first.first) annees.push_back(AnneeRenta{it->first.first, {}});
        annees.back().mois.push_back(it->second);
    }
    return annees;
}

std::optional<PeriodeDevis> periodeDevis(const ListePartagee<LigneDevis>& lignes) {
    std::optional<PeriodeDevis> periode;
    std::optional<DateHeure> debut, fin;
    for (const LigneDevis& l : lignes) {
        if (!l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        const DateHeure& d = *l.devis.dateRdv;
        if (!debut || d < *debut) debut = d;
        if (!fin || d > *fin) fin = d;
    }
    if (debut) periode = PeriodeDevis{debut->versQDateTime(), fin->versQDateTime()};
    return periode;
}

std::optional<FenetreAnnees> fenetreAnneesCompletes(const ListePartagee<LigneDevis>& lignes) {
    const std::optional<PeriodeDevis> periode = periodeDevis(lignes);
    if (!periode) return std::nullopt;
    const QDate premier = periode->debut.date();
    const QDate premierDuMois(premier.year(), premier.month(), 1);
    const QDate debut = premier.day() == 1 ? premierDuMois : decalerMois(premierDuMois, 1);

    // Window year k ends the day before the start shifted by 12(k + 1) months.
    auto finAnnee = [&](int k) { return aMinuit(decalerMois(debut, 12 * (k + 1)).addDays(-1)); };
    int nbAnnees = 0;
    while (true) {
        const QDateTime fin = finAnnee(nbAnnees);
        if (!fin.isValid() || fin > periode->fin) break;
        ++nbAnnees;
    }
    if (nbAnnees == 0) return std::nullopt;
    return FenetreAnnees{aMinuit(debut), finAnnee(nbAnnees - 1), nbAnnees};
}

std::vector<StatMoisCalendaire> moisLesPlusRentables(const ListePartagee<LigneDevis>& lignes) {
    const std::optional<FenetreAnnees> fenetre = fenetreAnneesCompletes(lignes);
    if (!fenetre) return {};
    std::vector<StatMoisCalendaire> mois(12);
    for (int m = 0; m < 12; ++m) mois[m] = StatMoisCalendaire{m + 1, 0, fenetre->nbAnnees};
    const DateHeure debut(fenetre->debut), fin(fenetre->fin);
    for (const LigneDevis& l : lignes) {
        if (!l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        const DateHeure& d = *l.devis.dateRdv;
        if (d < debut || d > fin) continue;
        calcul::ajouter(mois[d.date().month() - 1].total,
                        calcul::moins(l.devis.montantAccepte.value_or(0), l.devis.coutElements));
    }
    return mois;
}
