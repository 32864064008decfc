#include "services/rentabilite.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "modeles/periodes.h"
#include "services/analyse.h"
#include "services/calcul.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace {

void ajouterDevis(LigneRenta& ligne, const Devis& d) {
    ++ligne.nbDevis;
    calcul::ajouter(ligne.minutes, d.tempsEstimeMin);
    calcul::ajouter(ligne.caAccepte, d.montantAccepte.value_or(0));
    calcul::ajouter(ligne.cout, d.coutElements);
}

// Rows keyed by label, in the order their labels are first met.
struct Rangs {
    std::vector<LigneRenta> rangs;
    QHash<QString, size_t> index;
    size_t indice(const QString& libelle) {
        auto it = index.constFind(libelle);
        if (it == index.constEnd()) {
            it = index.insert(libelle, rangs.size());
            rangs.push_back(LigneRenta{libelle, 0, 0, 0, 0});
        }
        return *it;
    }
    void ajouter(const QString& libelle, const Devis& d) { ajouterDevis(rangs[indice(libelle)], d); }
};

// The act rows found by the labels of an acts text read in place: a practice's acts texts are
// mostly distinct, and splitting each into new strings cost more than the sums.
struct ActesVus {
    struct Hachage {
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    Rangs& rangs;
    // Keys view the rows' own labels, whose characters stay where they are when the rows move.
    std::unordered_map<QStringView, size_t, Hachage> parLibelle;
    template <typename Ajouter>
    void pour(const QString& actes, Ajouter&& ajouter) {
        // As decoderActes: the pieces between semicolons, trimmed, the empty ones left out.
        for (QStringView morceau : QStringView(actes).tokenize(u';')) {
            const QStringView libelle = rognerVue(morceau);
            if (libelle.isEmpty()) continue;
            auto it = parLibelle.find(libelle);
            if (it == parLibelle.end()) {
                const size_t i = rangs.indice(libelle.toString());
                it = parLibelle.emplace(QStringView(rangs.rangs[i].libelle), i).first;
            }
            ajouter(it->second);
        }
    }
};

// `cle(ligne, ajouter)` calls `ajouter(libelle)` once per label of the line (none, one, or
// several, repeats included).
template <typename Cle>
std::vector<LigneRenta> agreger(const ListePartagee<LigneDevis>& lignes, Cle&& cle) {
    Rangs r;
    for (const LigneDevis& l : lignes) cle(l, [&](const QString& libelle) { r.ajouter(libelle, l.devis); });
    return std::move(r.rangs);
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

bool estRentable(const Devis& d) {
    const StatutDevis statut = d.statut();
    return (statut == StatutDevis::accepte || statut == StatutDevis::partiel) && d.tempsEstimeMin >= 1;
}

QList<LigneDevis> devisRentables(const ListePartagee<LigneDevis>& lignes) {
    // One pass over the lines: at tens of thousands of 300-byte records the time goes into
    // reading and copying memory, so a counting pass first would cost as much as it saves.
    QList<LigneDevis> gardees;
    gardees.reserve(lignes.size());
    for (const LigneDevis& l : lignes)
        if (estRentable(l.devis)) gardees.emplaceBack(l);
    return gardees;
}

std::vector<LigneRenta> parHeureDecroissante(std::vector<LigneRenta> rangs, std::optional<qsizetype> limite) {
    std::stable_sort(rangs.begin(), rangs.end(), [](const LigneRenta& a, const LigneRenta& b) {
        return a.parHeure().value_or(-1.0) > b.parHeure().value_or(-1.0);
    });
    if (limite) couper(rangs, *limite);
    return rangs;
}

std::vector<LigneRenta> plusDeMinutes(std::vector<LigneRenta> rangs) {
    std::stable_sort(rangs.begin(), rangs.end(),
                     [](const LigneRenta& a, const LigneRenta& b) { return a.minutes > b.minutes; });
    couper(rangs, 12);
    return rangs;
}

namespace {

// Every band, in band order, an empty row for a band not met.
std::vector<LigneRenta> enTranches(std::vector<LigneRenta> rangs) {
    const QStringList& libelles = libellesTranchesMontant();
    for (const QString& libelle : libelles) {
        const bool present = std::any_of(rangs.begin(), rangs.end(), [&](const LigneRenta& r) { return r.libelle == libelle; });
        if (!present) rangs.push_back(LigneRenta{libelle, 0, 0, 0, 0});
    }
    trierSelon(rangs, libelles);
    return rangs;
}

const QString& libelleTranche(const Devis& d) { return libellesTranchesMontant().at(trancheMontant(d.montantDevis)); }

}  // namespace

std::vector<LigneRenta> rentaParActe(const ListePartagee<LigneDevis>& lignes, std::optional<qsizetype> limite) {
    return parHeureDecroissante(agreger(lignes, [](const LigneDevis& l, auto&& ajouter) { parActe(l, ajouter); }), limite);
}

namespace {
const Devis& devisDe(const LigneDevis& l) { return l.devis; }
const Devis& devisDe(const Devis* d) { return *d; }

template <typename Liste>
std::vector<LigneRenta> actesGardes(const Liste& liste) {
    Rangs r;
    ActesVus vus{r, {}};
    const auto garder = [&](const Devis& d) {
        if (estRentable(d)) vus.pour(d.actes, [&](size_t i) { ajouterDevis(r.rangs[i], d); });
    };
    if constexpr (std::is_same_v<Liste, QList<const Devis*>>)
        calcul::pourChaqueDevis(liste, garder);
    else
        for (const auto& element : liste) garder(devisDe(element));
    return std::move(r.rangs);
}

template <typename Liste>
bool gardeUn(const Liste& liste) {
    return std::any_of(liste.begin(), liste.end(), [](const auto& element) { return estRentable(devisDe(element)); });
}
}  // namespace

std::vector<LigneRenta> actesDesRentables(const ListePartagee<LigneDevis>& lignes) { return actesGardes(lignes); }
std::vector<LigneRenta> actesDesRentables(const QList<const Devis*>& devis) { return actesGardes(devis); }
bool aDesRentables(const ListePartagee<LigneDevis>& lignes) { return gardeUn(lignes); }
bool aDesRentables(const QList<const Devis*>& devis) { return gardeUn(devis); }

std::vector<LigneRenta> actesChronophages(const ListePartagee<LigneDevis>& lignes) {
    return plusDeMinutes(agreger(lignes, [](const LigneDevis& l, auto&& ajouter) { parActe(l, ajouter); }));
}

std::vector<LigneRenta> rentaParTranche(const ListePartagee<LigneDevis>& lignes) {
    return enTranches(agreger(lignes, [&](const LigneDevis& l, auto&& ajouter) { ajouter(libelleTranche(l.devis)); }));
}

namespace {

// Whole years from a birth day to a reference day, each given as year, month and day.
int anneesEntre(int na, int nm, int nj, int ra, int rm, int rj) {
    int age = ra - na;
    if (rm < nm || (rm == nm && rj < nj)) --age;
    return age;
}

std::optional<int> ageAu(const QDate& n, const QDateTime& reference) {
    if (!n.isValid() || !reference.isValid()) return std::nullopt;
    const QDate r = reference.date();
    return anneesEntre(n.year(), n.month(), n.day(), r.year(), r.month(), r.day());
}

// The age row of an age: the four bands, then the unknown one.
std::size_t bandeDeAge(std::optional<int> age) {
    if (!age) return 4;
    return *age <= 29 ? 0 : *age <= 49 ? 1 : *age <= 69 ? 2 : 3;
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

namespace {

// The four band labels, then the unknown one: the order of the age rows.
QStringList ordreAges(const QStringList& libellesTranches, const QString& libelleInconnu) {
    QStringList ordre;
    for (int i = 0; i < 4; ++i) ordre.append(libellesTranches.value(i));
    ordre.append(libelleInconnu);
    return ordre;
}

const QString& libelleAge(const LigneDevis& l, const QDateTime& reference, const QStringList& ordre) {
    return ordre.at(qsizetype(bandeDeAge(ageDe(l.patient.dateNaissance, reference))));
}

}  // namespace

std::vector<LigneRenta> rentaParAge(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference,
                                    const QStringList& libellesTranches, const QString& libelleInconnu) {
    const QStringList ordre = ordreAges(libellesTranches, libelleInconnu);
    std::vector<LigneRenta> rangs =
        agreger(lignes, [&](const LigneDevis& l, auto&& ajouter) { ajouter(libelleAge(l, reference, ordre)); });
    trierSelon(rangs, ordre);
    return rangs;
}

QString nomMois(int mois, const QString& locale) {
    QString nom = QLocale(locale).monthName(mois, QLocale::LongFormat);
    if (!nom.isEmpty()) nom[0] = nom[0].toUpper();
    return nom;
}

namespace {

// Years newest first, months newest first.
std::vector<AnneeRenta> anneesDe(const std::map<std::pair<int, int>, MoisCumule>& mois) {
    std::vector<AnneeRenta> a;
    for (auto it = mois.rbegin(); it != mois.rend(); ++it) {
        if (a.empty() || a.back().annee != it->first.first) a.push_back(AnneeRenta{it->first.first, {}});
        a.back().mois.push_back(it->second.ligne);
    }
    return a;
}

// The month rows by (year, month), labelled with the month's name; each also keeps the net margin
// of its quotes.
struct ParMois {
    std::array<QString, 12> noms;
    std::map<std::pair<int, int>, MoisCumule> mois;

    explicit ParMois(const QString& locale) {
        for (int m = 1; m <= 12; ++m) noms[m - 1] = nomMois(m, locale);
    }
    void ajouter(const Devis& d) {
        if (!d.dateRdv || !d.dateRdv->isValid()) return;
        int annee = 0, m = 0;
        d.dateRdv->date().getDate(&annee, &m, nullptr);
        auto [it, nouveau] = mois.try_emplace({annee, m});
        if (nouveau) it->second.ligne.libelle = noms[m - 1];
        ajouterDevis(it->second.ligne, d);
        const qint64 marge = calcul::moins(d.montantAccepte.value_or(0), d.coutElements);
        calcul::ajouter(it->second.marge, marge);
    }
    std::vector<AnneeRenta> annees() const { return anneesDe(mois); }
};

}  // namespace

std::vector<AnneeRenta> rentaParMoisGroupe(const ListePartagee<LigneDevis>& lignes, const QString& locale) {
    ParMois p(locale);
    for (const LigneDevis& l : lignes) p.ajouter(l.devis);
    return p.annees();
}


namespace {

struct Etendue {
    std::optional<DateHeure> debut, fin;
    void ajouter(const Devis& d) {
        if (!d.dateRdv || !d.dateRdv->isValid()) return;
        const DateHeure& x = *d.dateRdv;
        if (!debut || x < *debut) debut = x;
        if (!fin || x > *fin) fin = x;
    }
    std::optional<PeriodeDevis> periode() const {
        if (!debut) return std::nullopt;
        return PeriodeDevis{debut->versQDateTime(), fin->versQDateTime()};
    }
};

std::optional<FenetreAnnees> fenetreDe(const std::optional<PeriodeDevis>& periode);

}  // namespace

std::optional<FenetreAnnees> fenetreAnneesCompletes(const ListePartagee<LigneDevis>& lignes) {
    return fenetreDe(periodeDevis(lignes));
}

namespace {

std::optional<FenetreAnnees> fenetreDe(const std::optional<PeriodeDevis>& periode) {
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

}  // namespace

std::optional<PeriodeDevis> periodeDevis(const ListePartagee<LigneDevis>& lignes) {
    Etendue e;
    for (const LigneDevis& l : lignes) e.ajouter(l.devis);
    return e.periode();
}

std::vector<StatMoisCalendaire> moisLesPlusRentables(const ListePartagee<LigneDevis>& lignes) {
    const std::optional<FenetreAnnees> fenetre = fenetreAnneesCompletes(lignes);
    if (!fenetre) return {};
    std::vector<StatMoisCalendaire> mois(12);
    for (int m = 0; m < 12; ++m) mois[m] = StatMoisCalendaire{m + 1, 0, fenetre->nbAnnees};
    const DateHeure debut(fenetre->debut);
    // `fin` is the window's last day at 00:00: the whole of that day is in.
    const QDate dernierJour = fenetre->fin.date();
    for (const LigneDevis& l : lignes) {
        if (!l.devis.dateRdv || !l.devis.dateRdv->isValid()) continue;
        const DateHeure& d = *l.devis.dateRdv;
        if (d < debut || d.date() > dernierJour) continue;
        calcul::ajouter(mois[d.date().month() - 1].total,
                        calcul::moins(l.devis.montantAccepte.value_or(0), l.devis.coutElements));
    }
    return mois;
}

namespace {

// A row by band number, found by its label the first time (equal labels share one row).
template <std::size_t N>
struct ParBande {
    Rangs& rangs;
    std::array<std::optional<size_t>, N> indices{};
    size_t de(std::size_t bande, const QString& libelle) {
        if (!indices[bande]) indices[bande] = rangs.indice(libelle);
        return *indices[bande];
    }
};

// The band of `ordre` (see libelleAge) for a birth date, against a reference day's fields.
std::size_t bandeAge(const std::optional<DateHeure>& naissance, int annee, int mois, int jour) {
    if (!naissance || !naissance->isValid()) return bandeDeAge(std::nullopt);
    int a = 0, m = 0, j = 0;
    naissance->date().getDate(&a, &m, &j);
    return bandeDeAge(anneesEntre(a, m, j, annee, mois, jour));
}

}  // namespace

TablesRenta tablesRenta(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle, const QDateTime& reference,
                        const QStringList& libellesTranches, const QString& libelleInconnu, const QString& locale) {
    TablesRenta t;
    const QStringList ages = ordreAges(libellesTranches, libelleInconnu);
    Rangs actes, tranches, parAge;
    ActesVus actesVus{actes, {}};
    ParBande<4> parTranche{tranches};
    ParBande<5> parBandeAge{parAge};
    ParMois parMois(locale);
    Etendue etendue;
    const DansIntervalle dans(intervalle);
    // The reference day once: every age is taken against it.
    const bool avecReference = reference.isValid();
    int ra = 0, rm = 0, rj = 0;
    if (avecReference) reference.date().getDate(&ra, &rm, &rj);
    for (const LigneDevis& l : lignes) {
        if (!dans(l.devis.dateRdv) || !estRentable(l.devis)) continue;
        t.rentables.append(l.devis.id);
        actesVus.pour(l.devis.actes, [&](size_t i) { ajouterDevis(actes.rangs[i], l.devis); });
        const std::size_t tranche = std::size_t(trancheMontant(l.devis.montantDevis));
        ajouterDevis(tranches.rangs[parTranche.de(tranche, libellesTranchesMontant().at(qsizetype(tranche)))], l.devis);
        const std::size_t bande = avecReference ? bandeAge(l.patient.dateNaissance, ra, rm, rj) : bandeDeAge(std::nullopt);
        ajouterDevis(parAge.rangs[parBandeAge.de(bande, ages.at(qsizetype(bande)))], l.devis);
        parMois.ajouter(l.devis);
        etendue.ajouter(l.devis);
    }
    finirTablesRenta(t, std::move(actes.rangs), std::move(tranches.rangs), std::move(parAge.rangs), libellesTranches,
                     libelleInconnu, parMois.mois, etendue.periode());
    return t;
}

void finirTablesRenta(TablesRenta& t, std::vector<LigneRenta> actes, std::vector<LigneRenta> tranches,
                      std::vector<LigneRenta> ages, const QStringList& libellesTranches, const QString& libelleInconnu,
                      const std::map<std::pair<int, int>, MoisCumule>& mois, const std::optional<PeriodeDevis>& periode) {
    t.tranches = enTranches(std::move(tranches));
    t.chronophages = plusDeMinutes(actes);
    t.actes = parHeureDecroissante(std::move(actes), 12);
    t.ages = std::move(ages);
    trierSelon(t.ages, ordreAges(libellesTranches, libelleInconnu));
    t.mois = anneesDe(mois);
    t.fenetre = fenetreDe(periode);
    t.moisRentables.clear();
    if (!t.fenetre) return;
    // The window runs from a 1st to the whole of the last day of a month: whole months.
    t.moisRentables.resize(12);
    for (int m = 0; m < 12; ++m) t.moisRentables[m] = StatMoisCalendaire{m + 1, 0, t.fenetre->nbAnnees};
    const QDate debut = t.fenetre->debut.date(), fin = t.fenetre->fin.date();
    for (const auto& [cle, m] : mois) {
        const QDate premier(cle.first, cle.second, 1);
        if (premier < debut || premier > fin) continue;
        calcul::ajouter(t.moisRentables[cle.second - 1].total, m.marge);
    }
}

DansIntervalle::DansIntervalle(const Intervalle& intervalle)
    // The bounds as instants of the records: no zone lookup per line.
    : depuis_(intervalle.debut ? std::optional<DateHeure>(*intervalle.debut) : std::nullopt),
      jusqua_(intervalle.fin ? std::optional<DateHeure>(*intervalle.fin) : std::nullopt) {}

std::size_t bandeAgeRenta(const std::optional<DateHeure>& naissance, const QDateTime& reference) {
    if (!reference.isValid()) return bandeDeAge(std::nullopt);
    int ra = 0, rm = 0, rj = 0;
    reference.date().getDate(&ra, &rm, &rj);
    return bandeAge(naissance, ra, rm, rj);
}
