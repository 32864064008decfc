#include "vues/patients/liste_patients_lignes.h"

#include "l10n/langue.h"

#include "modeles/actes.h"
#include "modeles/outils.h"
#include "services/changements_liste.h"

#include <QLocale>
#include <algorithm>
#include <limits>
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

// A passing patient in the list's order: its name keys and quote order, made once per block.
struct ClePatient {
    const NomsDuBloc::Nom* nom;
    const qint32* ordre;  // its quotes' positions, latest first
    const GroupePatient* groupe;
    qsizetype index;  // in the delivered list
};

// Code unit by code unit: accents are not folded here, so "é" sorts after "z". Equal names keep
// the delivered order.
bool avantParNom(const ClePatient& a, const ClePatient& b) {
    const int c = QString::compare(a.nom->cle, b.nom->cle);
    return c != 0 ? c < 0 : a.index < b.index;
}

// The patients of one block that pass the query, appended in the block's order.
void clesDuBloc(const typename ListePartagee<GroupePatient>::BlocPartage& bloc, qsizetype debut, const QString& requete,
                std::vector<ClePatient>& patients) {
    const NomsDuBloc& noms = bloc->derive<NomsDuBloc>(nomsDuBloc);
    for (qsizetype i = 0; i < bloc->elements.size(); ++i) {
        const GroupePatient& g = bloc->elements[i];
        if (!correspondRecherche(g.patient, requete)) continue;
        const NomsDuBloc::Nom& nom = noms.noms[size_t(i)];
        patients.push_back({&nom, noms.ordres.data() + nom.premier, &g, debut + i});
    }
}

std::vector<ClePatient> clesPatients(const ListePartagee<GroupePatient>& groupes, const QString& requete) {
    std::vector<ClePatient> patients;
    patients.reserve(std::size_t(groupes.size()));
    qsizetype debut = 0;
    for (const auto& bloc : groupes.blocs()) {
        clesDuBloc(bloc, debut, requete, patients);
        debut += bloc->elements.size();
    }
    std::sort(patients.begin(), patients.end(), avantParNom);
    return patients;
}

// The lines of a patient: its header and its quotes, or one empty line.
qsizetype lignesDe(const ClePatient& c) { return 1 + qMax<qsizetype>(1, c.groupe->devis.size()); }

// The entries of patients [debut, fin) appended to `entrees`.
void ajouterEntrees(QList<EntreePatients>& entrees, std::vector<ClePatient>::const_iterator debut,
                    std::vector<ClePatient>::const_iterator fin) {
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

QList<EntreePatients> entreesParPatient(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche) {
    return entreesDe(clesPatients(groupes, requeteRecherche(texteRecherche)));
}

QList<EntreePatients> entreesParJour(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                     const BornesJours& bornes, const AppLocalizations& l) {
    const QString requete = requeteRecherche(texteRecherche);
    const bool sansBorne = !bornes.min && !bornes.max;
    // Bounds are whole local days, as in the quote list: "until" keeps every hour of its day.
    const qint64 min = bornes.min ? bornes.min->date().toJulianDay() : std::numeric_limits<qint64>::min();
    const qint64 max = bornes.max ? bornes.max->date().toJulianDay() : std::numeric_limits<qint64>::max();

    struct Prise {
        qint64 jour;  // Julian day of the local calendar day; lowest for the undated group
        QString nom;
        QString cle;
        const Devis* devis;
    };
    constexpr qint64 kSansDate = std::numeric_limits<qint64>::min();
    std::vector<Prise> prises;
    for (const GroupePatient& g : groupes) {
        if (g.devis.isEmpty() || !correspondRecherche(g.patient, requete)) continue;
        QString nom;
        QString cle;
        for (const Devis& d : g.devis) {
            const bool date = estDate(d);
            if (!sansBorne) {
                if (!date) continue;
                const qint64 jour = d.dateRdv->date().toJulianDay();
                if (jour < min || jour > max) continue;
            }
            if (nom.isNull()) {
                nom = nomAffiche(g.patient);
                cle = nom.toLower();
            }
            prises.push_back({date ? d.dateRdv->jourJulien() : kSansDate, nom, cle, &d});
        }
    }
    // Latest day first, the undated group last; within a day, by lower-case display name.
    std::stable_sort(prises.begin(), prises.end(), [](const Prise& a, const Prise& b) {
        if (a.jour != b.jour) return a.jour > b.jour;
        return QString::compare(a.cle, b.cle) < 0;
    });

    QList<EntreePatients> entrees;
    std::size_t i = 0;
    while (i < prises.size()) {
        std::size_t fin = i;
        while (fin < prises.size() && prises[fin].jour == prises[i].jour) ++fin;
        EntreePatients entete;
        entete.genre = GenreEntree::entete;
        entete.libelle = libelleJour(prises[i].jour == kSansDate ? std::nullopt
                                                                 : std::optional<QDate>(QDate::fromJulianDay(prises[i].jour)),
                                     l);
        entete.nombre = qint64(fin - i);
        entrees.append(std::move(entete));
        for (; i < fin; ++i) {
            EntreePatients ligne;
            ligne.genre = GenreEntree::devis;
            ligne.devis = prises[i].devis;
            ligne.nomAffiche = prises[i].nom;
            entrees.append(std::move(ligne));
        }
    }
    return entrees;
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
// The entries' blocks: a save makes again the few it touches.
constexpr qsizetype kLignesParBloc = 256;
}  // namespace

struct SuiviListePatients::Etat {
    ListePartagee<GroupePatient> groupes;
    QString requete;
    std::vector<ClePatient> patients;  // sorted; pointing into `groupes`
    ListePartagee<EntreePatients> entrees;  // of `patients`
    // The entries before, held until the next call so that the list model, letting them go, does
    // not free them on the interface thread.
    ListePartagee<EntreePatients> precedentes;
    quint64 numero = 0;
};

SuiviListePatients::SuiviListePatients() = default;
SuiviListePatients::~SuiviListePatients() = default;

ListePatientsCalculee SuiviListePatients::calculer(const ListePartagee<GroupePatient>& groupes,
                                                   const QString& texteRecherche, bool parJour,
                                                   const BornesJours& bornes, const AppLocalizations& l) {
    std::lock_guard garde(verrou_);
    if (parJour || groupes.isEmpty()) {
        etat_.reset();
        return calculerListePatients(groupes, texteRecherche, parJour, bornes, l);
    }
    const QString requete = requeteRecherche(texteRecherche);
    const Renumerotation r =
        etat_ && etat_->requete == requete ? renumeroter(etat_->groupes, groupes) : Renumerotation{};
    ListePatientsCalculee c;
    if (!etat_ || etat_->requete != requete || r.presqueTout()) {
        const quint64 numero = etat_ ? etat_->numero : 0;
        etat_ = std::make_unique<Etat>(Etat{groupes, requete, clesPatients(groupes, requete), {}, {}, numero});
        etat_->entrees = enBlocs(entreesDe(etat_->patients), kLignesParBloc);
    } else {
        std::vector<ClePatient> restes;
        restes.reserve(etat_->patients.size());
        for (ClePatient p : etat_->patients)
            if (const qsizetype j = r.nouveau[size_t(p.index)]; j >= 0) {
                p.index = j;
                restes.push_back(p);
            }
        std::vector<ClePatient> entrants;
        qsizetype debut = 0;
        for (const auto& bloc : groupes.blocs()) {
            if (std::binary_search(r.neufs.begin(), r.neufs.end(), debut)) clesDuBloc(bloc, debut, requete, entrants);
            debut += bloc->elements.size();
        }
        std::sort(entrants.begin(), entrants.end(), avantParNom);
        std::vector<ClePatient> patients = inserer(restes, entrants, avantParNom);
        // The kept patients are in the same order before and after: between two of them, the
        // entries of the patients that left give way to those of the patients that came.
        const auto garde = [&](const ClePatient& p) { return r.nouveau[size_t(p.index)] >= 0; };
        const auto entrant = [&](const ClePatient& p) { return std::binary_search(r.neufs.begin(), r.neufs.end(), p.index); };
        QList<EntreePatients> ajoutees;
        ListePartagee<EntreePatients> entrees;
        auto i = etat_->patients.cbegin();
        auto k = patients.cbegin();
        qsizetype a = 0;  // row of patient i before
        qsizetype n = 0;  // row of patient k after
        while (i != etat_->patients.cend() || k != patients.cend()) {
            const qsizetype a0 = a, n0 = n, q0 = ajoutees.size();
            for (; i != etat_->patients.cend() && !garde(*i); ++i) a += lignesDe(*i);
            const auto k0 = k;
            while (k != patients.cend() && entrant(*k)) ++k;
            ajouterEntrees(ajoutees, k0, k);
            n += ajoutees.size() - q0;
            if (a > a0 || n > n0) c.remplacements.push_back({a0, a - a0, n0, n - n0});
            // The same kept patient on both sides, with the same lines.
            const qsizetype debutGarde = a;
            while (i != etat_->patients.cend() && k != patients.cend() && garde(*i) && !entrant(*k)) {
                a += lignesDe(*i);
                ++i;
                ++k;
            }
            n += a - debutGarde;
            if (a == a0 && n == n0) {
                // Not the same kept patients on both sides: cannot be, but a full pass is sound.
                c.remplacements.clear();
                entrees = enBlocs(entreesDe(patients), kLignesParBloc);
                c.remplacements.push_back({0, etat_->entrees.size(), 0, entrees.size()});
                break;
            }
        }
        if (entrees.isEmpty()) entrees = remplacer(etat_->entrees, c.remplacements, ajoutees, kLignesParBloc);
        etat_->patients = std::move(patients);
        etat_->groupes = groupes;
        etat_->precedentes = std::exchange(etat_->entrees, std::move(entrees));
        c.depuis = etat_->numero;
    }
    c.numero = ++etat_->numero;
    c.nombre = qint64(etat_->patients.size());
    c.entrees = etat_->entrees;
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
