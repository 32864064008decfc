#include "vues/patients/liste_patients_lignes.h"

#include "l10n/langue.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "services/changements_liste.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

QString requeteRecherche(const QString& texteRecherche) { return sansAccents(rogner(texteRecherche)); }

bool correspondRecherche(const Patient& patient, const QString& requete) {
    if (requete.isEmpty()) return true;
    return sansAccents(patient.nom).startsWith(requete) || sansAccents(patient.prenom).startsWith(requete);
}

qint64 compterPatients(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche) {
    const QString requete = requeteRecherche(texteRecherche);
    if (requete.isEmpty()) return groupes.size();
    qint64 n = 0;
    for (const GroupePatient& g : groupes)
        if (correspondRecherche(g.patient, requete)) ++n;
    return n;
}

namespace {

// Undated quotes sort as if dated 1 January 1900 at 00:00 local time, after the dated ones.
qint64 instantTri(const Devis& d) {
    static const qint64 sansDate = QDateTime(QDate(1900, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    return d.dateRdv && d.dateRdv->isValid() ? d.dateRdv->toMSecsSinceEpoch() : sansDate;
}

bool estDate(const Devis& d) { return d.dateRdv && d.dateRdv->isValid(); }

// Of one block of groups: each patient's display name, sort key and the order of its quotes, made
// once per block so that a rebuild after a save reads the records of the rebuilt block only.
struct NomsDuBloc {
    struct Nom {
        QString libelle;  // nomAffiche
        QString cle;      // the same in lower case
        qsizetype premier = 0;  // its quotes' positions from there in `ordres`, latest first
    };
    std::vector<Nom> noms;  // one per group, in the block's order
    std::vector<qint32> ordres;
};

NomsDuBloc nomsDuBloc(const QList<GroupePatient>& groupes) {
    NomsDuBloc r;
    r.noms.reserve(size_t(groupes.size()));
    std::vector<std::pair<qint64, qint32>> devis;
    for (const GroupePatient& g : groupes) {
        QString libelle = nomAffiche(g.patient);
        QString cle = libelle.toLower();
        r.noms.push_back({std::move(libelle), std::move(cle), qsizetype(r.ordres.size())});
        devis.clear();
        for (qsizetype i = 0; i < g.devis.size(); ++i) devis.emplace_back(instantTri(g.devis[i]), qint32(i));
        std::stable_sort(devis.begin(), devis.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [instant, i] : devis) r.ordres.push_back(i);
    }
    return r;
}

}  // namespace

namespace {

using BlocGroupes = ListePartagee<GroupePatient>::Bloc;

// A passing patient in the list's order: its name keys and quote order, made once per block.
struct ClePatient {
    const NomsDuBloc::Nom* nom = nullptr;
    const qint32* ordre = nullptr;  // its quotes' positions, latest first
    const GroupePatient* groupe = nullptr;
    // Its block of the delivered list and its place there: a block a re-delivery shares keeps
    // its rows in the same order, so a kept patient needs no renumbering.
    const BlocGroupes* bloc = nullptr;
    qsizetype rang = 0;
    // Its header and quote lines, kept here so that a walk over the sorted patients reads this
    // vector only, not each patient's record far away in memory.
    qsizetype lignes = 0;
};

// Where each block of a delivered list starts, by block: what tells apart two patients of equal
// names, read only for such ties.
class DebutsBlocs {
public:
    DebutsBlocs() = default;
    explicit DebutsBlocs(const ListePartagee<GroupePatient>& groupes) {
        debuts_.reserve(groupes.blocs().size());
        qsizetype debut = 0;
        for (const auto& b : groupes.blocs()) {
            debuts_.emplace_back(b.get(), debut);
            debut += b->elements.size();
        }
        std::sort(debuts_.begin(), debuts_.end());
    }
    // The block's first row; -1 for a block not in the list.
    qsizetype debut(const BlocGroupes* bloc) const {
        const auto it = std::lower_bound(debuts_.begin(), debuts_.end(), std::pair<const BlocGroupes*, qsizetype>(bloc, -1));
        return it != debuts_.end() && it->first == bloc ? it->second : -1;
    }

private:
    std::vector<std::pair<const BlocGroupes*, qsizetype>> debuts_;
};

// Code unit by code unit: accents are not folded here, so "é" sorts after "z". Equal names keep
// the delivered order (of the list `debuts` describes).
struct AvantParNom {
    const DebutsBlocs* debuts;
    bool operator()(const ClePatient& a, const ClePatient& b) const {
        const int c = QString::compare(a.nom->cle, b.nom->cle);
        if (c != 0) return c < 0;
        if (a.bloc == b.bloc) return a.rang < b.rang;
        return debuts->debut(a.bloc) < debuts->debut(b.bloc);
    }
};

// The patients of one block that pass the query, appended in the block's order.
void clesDuBloc(const BlocGroupes& bloc, const QString& requete, std::vector<ClePatient>& patients) {
    const NomsDuBloc& noms = bloc.derive<NomsDuBloc>(nomsDuBloc);
    for (qsizetype i = 0; i < bloc.elements.size(); ++i) {
        const GroupePatient& g = bloc.elements[i];
        if (!correspondRecherche(g.patient, requete)) continue;
        const NomsDuBloc::Nom& nom = noms.noms[size_t(i)];
        patients.push_back({&nom, noms.ordres.data() + nom.premier, &g, &bloc, i, 1 + qMax<qsizetype>(1, g.devis.size())});
    }
}

// What `faire(bloc, its first row, cles)` appends for each block of `groupes`, or only for the
// blocks rebuilt since the previous delivery (`r`).
template <typename Cle, typename Faire>
std::vector<Cle> clesDesBlocs(const ListePartagee<GroupePatient>& groupes, const Renumerotation* r, Faire&& faire) {
    std::vector<Cle> cles;
    if (!r) cles.reserve(std::size_t(groupes.size()));
    qsizetype debut = 0;
    for (const auto& bloc : groupes.blocs()) {
        if (!r || std::binary_search(r->neufs.begin(), r->neufs.end(), debut)) faire(bloc, debut, cles);
        debut += bloc->elements.size();
    }
    return cles;
}

std::vector<ClePatient> clesPatients(const ListePartagee<GroupePatient>& groupes, const QString& requete,
                                     const DebutsBlocs& debuts) {
    std::vector<ClePatient> patients = clesDesBlocs<ClePatient>(
        groupes, nullptr, [&](const auto& bloc, qsizetype, auto& cles) { clesDuBloc(*bloc, requete, cles); });
    std::sort(patients.begin(), patients.end(), AvantParNom{&debuts});
    return patients;
}

// The first of [debut, fin) where `vrai` holds (it holds from there to the end), looked for from
// `debut` by doubling steps, then halving: a few reads when it stands near `debut`, as the next
// of a run of sorted rows that mostly stand together does.
template <typename Vrai>
qsizetype premierVrai(qsizetype debut, qsizetype fin, Vrai&& vrai) {
    qsizetype bas = debut, haut = debut, pas = 1;
    while (haut < fin && !vrai(haut)) {
        bas = haut + 1;
        haut = std::min(fin, bas + pas);
        pas *= 2;
    }
    while (bas < haut) {
        const qsizetype m = bas + (haut - bas) / 2;
        if (vrai(m)) haut = m;
        else bas = m + 1;
    }
    return bas;
}

// The lines of a patient: its header and its quotes, or one empty line.
qsizetype lignesDe(const ClePatient& c) { return c.lignes; }

// The entries of patients [debut, fin) appended to `entrees`.
template <typename Iterateur>
void ajouterEntrees(QList<EntreePatients>& entrees, Iterateur debut, Iterateur fin) {
    for (; debut != fin; ++debut) {
        const ClePatient& c = *debut;
        const GroupePatient& g = *c.groupe;
        const qint64 nombre = g.devis.size();
        EntreePatients entete;
        entete.genre = GenreEntree::entete;
        entete.libelle = c.nom->libelle;
        entete.nombre = nombre;
        entete.patient = &g.patient;
        entrees.append(std::move(entete));
        if (g.devis.isEmpty()) {
            entrees.append(EntreePatients{});
            continue;
        }
        for (qsizetype k = 0; k < nombre; ++k) {
            EntreePatients ligne;
            ligne.genre = GenreEntree::devis;
            ligne.nombre = nombre;
            ligne.patient = &g.patient;
            ligne.devis = g.devis.constData() + c.ordre[k];
            entrees.append(std::move(ligne));
        }
    }
}

QList<EntreePatients> entreesDe(const std::vector<ClePatient>& patients) {
    qsizetype lignes = 0;
    for (const ClePatient& c : patients) lignes += lignesDe(c);
    QList<EntreePatients> entrees;
    entrees.reserve(lignes);
    ajouterEntrees(entrees, patients.begin(), patients.end());
    return entrees;
}

}  // namespace

namespace {

// A quote of the day grouping: its day, its patient's names (kept with its block) and its place in
// the delivery, which orders equal days and names as the delivery does.
struct PriseJour {
    qint64 jour;  // Julian day of the local calendar day; lowest for the undated group
    const NomsDuBloc::Nom* nom;
    const Devis* devis;
    qsizetype groupe;  // in the delivered list
    qsizetype rang;    // in its group's quotes
};
constexpr qint64 kSansDate = std::numeric_limits<qint64>::min();

// Latest day first, the undated group last; within a day, by lower-case display name, then in
// delivered order.
bool avantParJour(const PriseJour& a, const PriseJour& b) {
    if (a.jour != b.jour) return a.jour > b.jour;
    const int c = QString::compare(a.nom->cle, b.nom->cle);
    if (c != 0) return c < 0;
    return a.groupe != b.groupe ? a.groupe < b.groupe : a.rang < b.rang;
}

// What keeps a quote in the day grouping: the search on its patient, the bounds on its day.
struct FiltreJours {
    QString requete;
    bool sansBorne = true;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
};
FiltreJours filtreJours(const QString& texteRecherche, const BornesJours& bornes) {
    FiltreJours f;
    f.requete = requeteRecherche(texteRecherche);
    f.sansBorne = !bornes.min && !bornes.max;
    // Bounds are whole local days, as in the quote list: "until" keeps every hour of its day.
    if (bornes.min) f.min = bornes.min->date().toJulianDay();
    if (bornes.max) f.max = bornes.max->date().toJulianDay();
    return f;
}

// The kept quotes of one block's groups, appended in delivered order.
void prisesDuBloc(const typename ListePartagee<GroupePatient>::BlocPartage& bloc, qsizetype debut, const FiltreJours& f,
                  std::vector<PriseJour>& prises) {
    const NomsDuBloc& noms = bloc->derive<NomsDuBloc>(nomsDuBloc);
    for (qsizetype i = 0; i < bloc->elements.size(); ++i) {
        const GroupePatient& g = bloc->elements[i];
        if (g.devis.isEmpty() || !correspondRecherche(g.patient, f.requete)) continue;
        for (qsizetype k = 0; k < g.devis.size(); ++k) {
            const Devis& d = g.devis[k];
            const bool date = estDate(d);
            if (!f.sansBorne) {
                if (!date) continue;
                const qint64 jour = d.dateRdv->date().toJulianDay();
                if (jour < f.min || jour > f.max) continue;
            }
            prises.push_back({date ? d.dateRdv->jourJulien() : kSansDate, &noms.noms[size_t(i)], &d, debut + i, k});
        }
    }
}

EntreePatients enteteJour(qint64 jour, qint64 nombre, const AppLocalizations& l) {
    EntreePatients entete;
    entete.genre = GenreEntree::entete;
    entete.libelle = libelleJour(jour == kSansDate ? std::nullopt : std::optional<QDate>(QDate::fromJulianDay(jour)), l);
    entete.nombre = nombre;
    return entete;
}

EntreePatients ligneJour(const PriseJour& p) {
    EntreePatients ligne;
    ligne.genre = GenreEntree::devis;
    ligne.devis = p.devis;
    ligne.nomAffiche = p.nom->libelle;
    return ligne;
}

// The entries of sorted quotes: each day's header, then its quotes.
QList<EntreePatients> entreesDesJours(const std::vector<PriseJour>& prises, const AppLocalizations& l) {
    QList<EntreePatients> entrees;
    std::size_t i = 0;
    while (i < prises.size()) {
        std::size_t fin = i;
        while (fin < prises.size() && prises[fin].jour == prises[i].jour) ++fin;
        entrees.append(enteteJour(prises[i].jour, qint64(fin - i), l));
        for (; i < fin; ++i) entrees.append(ligneJour(prises[i]));
    }
    return entrees;
}

std::vector<PriseJour> prisesTriees(const ListePartagee<GroupePatient>& groupes, const FiltreJours& f,
                                    const Renumerotation* r = nullptr) {
    std::vector<PriseJour> prises = clesDesBlocs<PriseJour>(
        groupes, r, [&](const auto& bloc, qsizetype debut, auto& cles) { prisesDuBloc(bloc, debut, f, cles); });
    std::sort(prises.begin(), prises.end(), avantParJour);
    return prises;
}

}  // namespace

QList<EntreePatients> entreesParPatient(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche) {
    return entreesDe(clesPatients(groupes, requeteRecherche(texteRecherche), DebutsBlocs(groupes)));
}

QList<EntreePatients> entreesParJour(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                     const BornesJours& bornes, const AppLocalizations& l) {
    return entreesDesJours(prisesTriees(groupes, filtreJours(texteRecherche, bornes)), l);
}

ListePatientsCalculee calculerListePatients(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                            bool parJour, const BornesJours& bornes, const AppLocalizations& l) {
    ListePatientsCalculee c;
    c.nombre = compterPatients(groupes, texteRecherche);
    if (!groupes.isEmpty())
        c.entrees = parJour ? entreesParJour(groupes, texteRecherche, bornes, l) : entreesParPatient(groupes, texteRecherche);
    return c;
}

QString motifLibelleJour(const QString& langue) {
    // Weekday, day, month name and year as each language writes a full date.
    if (langue == QLatin1String("fr") || langue == QLatin1String("it")) return QStringLiteral("dddd d MMMM yyyy");
    if (langue == QLatin1String("es") || langue == QLatin1String("pt"))
        return QStringLiteral("dddd, d 'de' MMMM 'de' yyyy");
    return QStringLiteral("dddd, MMMM d, yyyy");
}

QString libelleJour(const std::optional<QDate>& jour, const AppLocalizations& l) {
    if (!jour || !jour->isValid()) return l.sansDate();
    const QString langue = l.localeName();
    QString texte = l10n::localeDe(langue).toString(*jour, motifLibelleJour(langue));
    if (!texte.isEmpty()) texte[0] = texte[0].toUpper();
    return texte;
}

QString texteAucuneEntree(const QString& texteRecherche, const AppLocalizations& l) {
    return texteRecherche.isEmpty() ? l.aucunPatient() : l.aucunResultat();
}

namespace {
// The entries' blocks and the sorted patients' blocks: a save makes again the few it touches.
constexpr qsizetype kLignesParBloc = 256;
constexpr qsizetype kPatientsParBloc = 128;

// The entry lines of one block of sorted patients, worked out once per block.
struct LignesDuBloc {
    qsizetype n = 0;
};
LignesDuBloc lignesDuBloc(const QList<ClePatient>& patients) {
    LignesDuBloc l;
    for (const ClePatient& c : patients) l.n += lignesDe(c);
    return l;
}

// The entry rows before each of ascending ranks of the sorted patients: the lines of the whole
// blocks before it, then of the patients before it in its block.
class LignesAvant {
public:
    explicit LignesAvant(const ListePartagee<ClePatient>& patients) : patients_(patients) {}
    qsizetype operator()(qsizetype rang) {
        for (; b_ < patients_.nombreBlocs() && debut_ + patients_.bloc(b_)->elements.size() <= rang; ++b_) {
            lignes_ += patients_.bloc(b_)->template derive<LignesDuBloc>(lignesDuBloc).n;
            debut_ += patients_.bloc(b_)->elements.size();
        }
        qsizetype n = lignes_;
        if (b_ < patients_.nombreBlocs()) {
            const QList<ClePatient>& bloc = patients_.bloc(b_)->elements;
            for (qsizetype i = 0; i < rang - debut_; ++i) n += lignesDe(bloc[i]);
        }
        return n;
    }

private:
    const ListePartagee<ClePatient>& patients_;
    qsizetype b_ = 0, debut_ = 0, lignes_ = 0;  // the block reached, its first rank and the rows before it
};
}  // namespace

struct SuiviListePatients::Etat {
    ListePartagee<GroupePatient> groupes;
    QString requete;
    DebutsBlocs debuts;                  // of `groupes`
    ListePartagee<ClePatient> patients;  // sorted; pointing into `groupes`
    ListePartagee<EntreePatients> entrees;  // of `patients`
    // The entries before, held until the next call so that the list model, letting them go, does
    // not free them on the interface thread.
    ListePartagee<EntreePatients> precedentes;
};

struct SuiviListePatients::EtatJours {
    ListePartagee<GroupePatient> groupes;
    QString requete;
    BornesJours bornes;
    QString langue;
    std::vector<PriseJour> prises;                  // sorted; pointing into `groupes`
    std::vector<std::pair<qint64, qint64>> jours;   // each day of `prises` and its quotes, latest first
    ListePartagee<EntreePatients> entrees;          // of `prises`
    ListePartagee<EntreePatients> precedentes;      // as above
};

SuiviListePatients::SuiviListePatients() = default;
SuiviListePatients::~SuiviListePatients() = default;

ListePatientsCalculee SuiviListePatients::calculer(const ListePartagee<GroupePatient>& groupes,
                                                   const QString& texteRecherche, bool parJour,
                                                   const BornesJours& bornes, const AppLocalizations& l) {
    std::lock_guard garde(verrou_);
    if (groupes.isEmpty()) {
        etat_.reset();
        jours_.reset();
        return calculerListePatients(groupes, texteRecherche, parJour, bornes, l);
    }
    if (parJour) {
        etat_.reset();
        return calculerParJour(groupes, texteRecherche, bornes, l);
    }
    jours_.reset();
    const QString requete = requeteRecherche(texteRecherche);
    ListePatientsCalculee c;
    if (!etat_ || etat_->requete != requete || !suivreParPatient(groupes, c)) {
        c = {};
        DebutsBlocs debuts(groupes);
        const std::vector<ClePatient> patients = clesPatients(groupes, requete, debuts);
        etat_ = std::make_unique<Etat>();
        etat_->groupes = groupes;
        etat_->debuts = std::move(debuts);
        etat_->requete = requete;
        etat_->entrees = enBlocs(entreesDe(patients), kLignesParBloc);
        etat_->patients = enBlocs(QList<ClePatient>(patients.begin(), patients.end()), kPatientsParBloc);
    }
    c.numero = ++numero_;
    c.nombre = qint64(etat_->patients.size());
    c.entrees = etat_->entrees;
    return c;
}

bool SuiviListePatients::suivreParPatient(const ListePartagee<GroupePatient>& groupes, ListePatientsCalculee& c) {
    Etat& e = *etat_;
    const BlocsChanges<GroupePatient> blocs = blocsChanges(e.groupes, groupes);
    if (blocs.presqueTout(groupes)) return false;
    // Equal names keep the delivered order: the kept blocks must stand in the same order in both.
    {
        std::vector<const BlocGroupes*> sortis(blocs.sortis), entres(blocs.entres);
        std::sort(sortis.begin(), sortis.end());
        std::sort(entres.begin(), entres.end());
        const auto& a = e.groupes.blocs();
        const auto& b = groupes.blocs();
        for (std::size_t i = 0, j = 0;; ++i, ++j) {
            while (i < a.size() && std::binary_search(sortis.begin(), sortis.end(), a[i].get())) ++i;
            while (j < b.size() && std::binary_search(entres.begin(), entres.end(), b[j].get())) ++j;
            if (i == a.size() || j == b.size()) {
                if (i != a.size() || j != b.size()) return false;
                break;
            }
            if (a[i] != b[j]) return false;
        }
    }
    DebutsBlocs debutsApres(groupes);

    // The patients that left, those of the previous delivery's rebuilt blocks, found by their
    // keys among the sorted ones, in order.
    std::vector<ClePatient> sortants;
    for (const BlocGroupes* bloc : blocs.sortis) clesDuBloc(*bloc, e.requete, sortants);
    const AvantParNom avant{&e.debuts};
    std::sort(sortants.begin(), sortants.end(), avant);
    std::vector<qsizetype> sortis;
    sortis.reserve(sortants.size());
    qsizetype depuis = 0;
    for (const ClePatient& s : sortants) {
        depuis = premierVrai(depuis, e.patients.size(), [&](qsizetype k) { return !avant(e.patients.at(k), s); });
        if (depuis == e.patients.size() || e.patients.at(depuis).groupe != s.groupe) return false;
        sortis.push_back(depuis++);
    }

    // The patients that came, in order, each after the kept patients before it and the patients
    // that came before it. The k-th kept patient is row k of the previous order once the rows
    // before it that left are skipped: `ecarts` holds, per row that left, the kept rows before it.
    std::vector<ClePatient> entrants;
    for (const BlocGroupes* bloc : blocs.entres) clesDuBloc(*bloc, e.requete, entrants);
    const AvantParNom apres{&debutsApres};
    std::sort(entrants.begin(), entrants.end(), apres);
    std::vector<qsizetype> ecarts(sortis.size());
    for (std::size_t i = 0; i < sortis.size(); ++i) ecarts[i] = sortis[i] - qsizetype(i);
    const auto garde = [&](qsizetype k) -> const ClePatient& {
        return e.patients.at(k + (std::upper_bound(ecarts.begin(), ecarts.end(), k) - ecarts.begin()));
    };
    const qsizetype gardes = e.patients.size() - qsizetype(sortis.size());
    std::vector<qsizetype> entres;
    entres.reserve(entrants.size());
    qsizetype bas = 0;
    for (std::size_t j = 0; j < entrants.size(); ++j) {
        bas = premierVrai(bas, gardes, [&](qsizetype k) { return apres(entrants[j], garde(k)); });
        entres.push_back(bas + qsizetype(j));
    }

    // The same replacements in entry rows: between two of them the kept patients' lines are the
    // same on both sides.
    const std::vector<RemplacementEntrees> parPatient = remplacementsEntre(sortis, entres);
    LignesAvant lignesAvant(e.patients);
    QList<EntreePatients> ajoutees;
    qsizetype decalage = 0;
    auto suivant = entrants.cbegin();
    for (const RemplacementEntrees& r : parPatient) {
        const qsizetype debut = lignesAvant(r.debut);
        const qsizetype retirees = lignesAvant(r.debut + r.retirees) - debut;
        const qsizetype deja = ajoutees.size();
        ajouterEntrees(ajoutees, suivant, suivant + r.ajoutees);
        suivant += r.ajoutees;
        c.remplacements.push_back({debut, retirees, debut + decalage, ajoutees.size() - deja});
        decalage += ajoutees.size() - deja - retirees;
    }
    e.patients = remplacer(e.patients, parPatient, QList<ClePatient>(entrants.begin(), entrants.end()), kPatientsParBloc);
    e.groupes = groupes;
    e.debuts = std::move(debutsApres);
    e.precedentes = std::exchange(e.entrees, remplacer(e.entrees, c.remplacements, ajoutees, kLignesParBloc));
    c.depuis = numero_;
    return true;
}

ListePatientsCalculee SuiviListePatients::calculerParJour(const ListePartagee<GroupePatient>& groupes,
                                                          const QString& texteRecherche, const BornesJours& bornes,
                                                          const AppLocalizations& l) {
    const FiltreJours f = filtreJours(texteRecherche, bornes);
    const bool memes = jours_ && jours_->requete == f.requete && jours_->bornes == bornes && jours_->langue == l.localeName();
    const Renumerotation r = memes ? renumeroter(jours_->groupes, groupes) : Renumerotation{};
    ListePatientsCalculee c;
    c.nombre = compterPatients(groupes, texteRecherche);
    const auto joursDe = [](const std::vector<PriseJour>& prises) {
        std::vector<std::pair<qint64, qint64>> jours;
        for (const PriseJour& p : prises)
            if (jours.empty() || jours.back().first != p.jour) jours.emplace_back(p.jour, 1);
            else ++jours.back().second;
        return jours;
    };
    if (!memes || r.presqueTout()) {
        jours_ = std::make_unique<EtatJours>();
        jours_->groupes = groupes;
        jours_->requete = f.requete;
        jours_->bornes = bornes;
        jours_->langue = l.localeName();
        jours_->prises = prisesTriees(groupes, f);
        jours_->jours = joursDe(jours_->prises);
        jours_->entrees = enBlocs(entreesDesJours(jours_->prises, l), kLignesParBloc);
    } else {
        EtatJours& e = *jours_;
        // The quotes out: those of the rebuilt blocks' groups; the kept ones renumbered.
        std::vector<PriseJour> restes;
        restes.reserve(e.prises.size());
        std::vector<qsizetype> sortisPrises, entresPrises;
        for (std::size_t k = 0; k < e.prises.size(); ++k) {
            PriseJour p = e.prises[k];
            if (const qsizetype j = r.nouveau[size_t(p.groupe)]; j >= 0) {
                p.groupe = j;
                restes.push_back(p);
            } else {
                sortisPrises.push_back(qsizetype(k));
            }
        }
        // The quotes in: those of the rebuilt blocks that the search and the bounds keep.
        const std::vector<PriseJour> entrants = prisesTriees(groupes, f, &r);
        std::vector<PriseJour> prises = inserer(restes, entrants, avantParJour, &entresPrises);
        // The days whose count changed, and the days after.
        std::map<qint64, qint64> ecarts;
        for (const qsizetype k : sortisPrises) --ecarts[e.prises[size_t(k)].jour];
        for (const qsizetype q : entresPrises) ++ecarts[prises[size_t(q)].jour];
        std::vector<std::pair<qint64, qint64>> jours;
        jours.reserve(e.jours.size() + ecarts.size());
        {
            auto x = ecarts.rbegin();
            for (const auto& [jour, nombre] : e.jours) {
                for (; x != ecarts.rend() && x->first > jour; ++x) jours.emplace_back(x->first, x->second);
                qint64 n = nombre;
                if (x != ecarts.rend() && x->first == jour) n += (x++)->second;
                if (n > 0) jours.emplace_back(jour, n);
            }
            for (; x != ecarts.rend(); ++x) jours.emplace_back(x->first, x->second);
        }
        // A day's place among the days (latest first) and the place of its header: its quotes
        // before it, and one header per day before it.
        struct Places {
            std::vector<qint64> debuts;
            explicit Places(const std::vector<std::pair<qint64, qint64>>& jours) {
                qint64 n = 0;
                for (std::size_t t = 0; t < jours.size(); ++t) {
                    debuts.push_back(n + qint64(t));
                    n += jours[t].second;
                }
            }
        };
        const auto rang = [](const std::vector<std::pair<qint64, qint64>>& js, qint64 jour) {
            const auto it = std::lower_bound(js.begin(), js.end(), jour, [](const auto& a, qint64 j) { return a.first > j; });
            return it != js.end() && it->first == jour ? qsizetype(it - js.begin()) : qsizetype(-1);
        };
        const Places avant(e.jours), apres(jours);
        std::vector<qsizetype> sortis;
        std::vector<std::pair<qsizetype, EntreePatients>> entres;
        for (const qsizetype k : sortisPrises) sortis.push_back(k + rang(e.jours, e.prises[size_t(k)].jour) + 1);
        for (const qsizetype q : entresPrises)
            entres.emplace_back(q + rang(jours, prises[size_t(q)].jour) + 1, ligneJour(prises[size_t(q)]));
        for (const auto& [jour, ecart] : ecarts) {
            if (ecart == 0) continue;
            if (const qsizetype t = rang(e.jours, jour); t >= 0) sortis.push_back(avant.debuts[size_t(t)]);
            if (const qsizetype t = rang(jours, jour); t >= 0)
                entres.emplace_back(apres.debuts[size_t(t)], enteteJour(jour, jours[size_t(t)].second, l));
        }
        std::sort(sortis.begin(), sortis.end());
        std::sort(entres.begin(), entres.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<qsizetype> places;
        QList<EntreePatients> ajoutees;
        for (auto& [place, entree] : entres) {
            places.push_back(place);
            ajoutees.append(std::move(entree));
        }
        c.remplacements = remplacementsEntre(sortis, places);
        e.prises = std::move(prises);
        e.jours = std::move(jours);
        e.groupes = groupes;
        e.precedentes = std::exchange(e.entrees, remplacer(e.entrees, c.remplacements, ajoutees, kLignesParBloc));
        c.depuis = numero_;
    }
    c.numero = ++numero_;
    c.entrees = jours_->entrees;
    return c;
}

namespace {

QString libelleStatutLu(StatutDevis statut, const AppLocalizations& l) {
    switch (statut) {
    case StatutDevis::enAttente:
        return l.statutEnAttente();
    case StatutDevis::accepte:
        return l.statutAccepte();
    case StatutDevis::partiel:
        return l.statutPartiel();
    case StatutDevis::refuse:
        return l.statutRefuse();
    }
    return {};
}

}  // namespace

QString texteLuEntree(const EntreePatients& e, const QDate& aujourdhui, const AppLocalizations& l) {
    QStringList parties;
    switch (e.genre) {
    case GenreEntree::entete:
        parties << e.libelle;
        if (e.patient && e.patient->dateNaissance && e.patient->dateNaissance->isValid()) {
            const QDate n = e.patient->dateNaissance->date();
            int age = aujourdhui.year() - n.year();
            if (aujourdhui.month() < n.month() || (aujourdhui.month() == n.month() && aujourdhui.day() < n.day())) --age;
            parties << l.neLe(formaterDate(*e.patient->dateNaissance));
            if (age >= 0) parties << l.ageAns(age);
        }
        if (e.nombre > 0) parties << l.nbDevisPatient(e.nombre);
        break;
    case GenreEntree::devis: {
        parties << (e.patient ? nomAffiche(*e.patient) : e.nomAffiche);
        if (!e.devis) break;
        const Devis& d = *e.devis;
        parties << (d.dateRdv && d.dateRdv->isValid() ? formaterDate(*d.dateRdv) : l.sansDate());
        parties << formaterCentimes(d.montantDevis);
        if (d.tempsEstimeMin > 0) parties << QString::number(d.tempsEstimeMin) + QStringLiteral(" min");
        if (const QString actes = libellesActes(d.actes); !actes.isEmpty()) parties << actes;
        parties << libelleStatutLu(d.statut(), l);
        if (const QString c = d.commentaires.simplified(); !c.isEmpty()) parties << c;
        break;
    }
    case GenreEntree::vide:
        parties << l.nbDevisPatient(0);
        break;
    }
    return parties.join(QStringLiteral(", "));
}
