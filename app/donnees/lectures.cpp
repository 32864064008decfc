// The live queries and one-shot reads of BaseDeDonnees.
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "modeles/actes.h"

#include <algorithm>

namespace lecture {

const QByteArray& sqlPatientsAvecDevis() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + ", " + colonnesDevis("d") +
                                  " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
                                  " ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

const QByteArray& sqlTousLesDevis() {
    // Row id order: the order of the table itself, which a patched result can keep.
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " ORDER BY d.id ASC";
    return sql;
}

const QByteArray& sqlSuiviPaiements() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") + ", " +
                                  colonnesPaiement("pa") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " LEFT OUTER JOIN table_paiements pa ON pa.devis_id = d.id"
                                  " WHERE d.montant_accepte > 0 ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

const QByteArray& sqlPatient() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + " FROM table_patients p WHERE p.id = ?";
    return sql;
}

const QByteArray& sqlDevisDuPatient() {
    static const QByteArray sql =
        "SELECT " + colonnesDevis("d") + " FROM table_devis d WHERE d.patient_id = ? ORDER BY d.date_rdv DESC";
    return sql;
}

const QByteArray& sqlPaiements() {
    static const QByteArray sql = "SELECT " + colonnesPaiement("pa") +
                                  " FROM table_paiements pa WHERE pa.devis_id = ?"
                                  " ORDER BY pa.date_prevue ASC, pa.cree_le ASC";
    return sql;
}

const QByteArray& sqlCorrespondants() {
    static const QByteArray sql =
        "SELECT " + colonnesCorrespondant("c") + " FROM table_correspondants c ORDER BY c.nom ASC";
    return sql;
}

const QByteArray& sqlFrais() {
    static const QByteArray sql = "SELECT " + colonnesFrais("f") +
                                  " FROM table_frais f WHERE f.annee = ? AND f.mois = ?"
                                  " ORDER BY f.categorie ASC, f.cree_le ASC";
    return sql;
}

const QByteArray& sqlListerPatients() {
    static const QByteArray sql =
        "SELECT " + colonnesPatient("p") + " FROM table_patients p ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

int comparerTexteSqlite(QStringView a, QStringView b) {
    // UTF-16 code units order like code points except that surrogates (supplementary planes)
    // must come after U+E000..U+FFFF.
    const auto rang = [](char16_t c) -> unsigned { return c < 0xD800 ? c : (c >= 0xE000 ? c - 0x800u : c + 0x2000u); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return rang(x) < rang(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace lecture

namespace {

using namespace lecture;

// The size of the previous result of a read on this worker: the next one is about as large.
template <int>
qsizetype& tailleVue() {
    static thread_local qsizetype taille = 0;
    return taille;
}

// The order of the name index: nom, prenom, then row id for equal names.
bool avantParNom(const Patient& a, const Patient& b) {
    if (const int c = comparerTexteSqlite(a.nom, b.nom)) return c < 0;
    if (const int c = comparerTexteSqlite(a.prenom, b.prenom)) return c < 0;
    return a.id < b.id;
}

// The previous result without the elements of the `retires` patients, with `nouveaux` (already
// in their order, each patient's elements together) put in their places by patient name. Every
// other element is the previous one, shared.
template <typename Element>
QList<Element> fusionnerParPatient(const QList<Element>& avant, const QSet<qint64>& retires,
                                   std::vector<Element>&& nouveaux) {
    std::stable_sort(nouveaux.begin(), nouveaux.end(),
                     [](const Element& a, const Element& b) { return avantParNom(a.patient, b.patient); });
    QList<Element> resultat;
    resultat.reserve(avant.size() + qsizetype(nouveaux.size()));
    auto suivant = nouveaux.begin();
    for (const Element& e : avant) {
        if (retires.contains(e.patient.id)) continue;
        while (suivant != nouveaux.end() && avantParNom(suivant->patient, e.patient))
            resultat.append(std::move(*suivant++));
        resultat.append(e);
    }
    for (; suivant != nouveaux.end(); ++suivant) resultat.append(std::move(*suivant));
    return resultat;
}

// The patients that own the given quotes now.
void ajouterProprietaires(Connexion& cx, const QSet<qint64>& devis, QSet<qint64>& patients) {
    for (const qint64 id : devis) {
        auto q = cx.requete("SELECT patient_id FROM table_devis WHERE id = ?");
        q.lier({id});
        if (q.suivante()) patients.insert(q.entier(0));
    }
}

// Groups rows (patient columns first, then quote columns) into one group per patient.
void grouperPatients(Requete& q, QList<GroupePatient>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int d = nombreColonnesPatient;
    while (q.suivante()) {
        const qint64 id = q.entier(0);
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, groupes.size());
            groupes.append(GroupePatient{patient(q, 0), {}});
        }
        if (!q.estNul(d)) groupes[*it].devis.append(devis(q, d));
    }
}

QList<GroupePatient> lirePatientsAvecDevis(Connexion& cx) {
    auto q = cx.requete(sqlPatientsAvecDevis());
    QList<GroupePatient> groupes;
    groupes.reserve(tailleVue<1>());
    QHash<qint64, qsizetype> place;  // patient id -> its group, in order of first row
    place.reserve(tailleVue<1>());
    grouperPatients(q, groupes, place);
    tailleVue<1>() = groupes.size();
    return groupes;
}

// A patient touched, or owning (before or now) a touched quote, has its group read again.
std::optional<QList<GroupePatient>> rapiecerPatientsAvecDevis(Connexion& cx, const QList<GroupePatient>& avant,
                                                              const LignesTouchees& touchees) {
    QSet<qint64> relus = touchees.de(tables::patients);
    const QSet<qint64>& devisTouches = touchees.de(tables::devis);
    if (!devisTouches.isEmpty()) {
        for (const GroupePatient& g : avant)
            for (const Devis& d : g.devis)
                if (devisTouches.contains(d.id)) relus.insert(g.patient.id);
        ajouterProprietaires(cx, devisTouches, relus);
    }
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + ", " + colonnesDevis("d") +
                                  " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
                                  " WHERE p.id = ?";
    QList<GroupePatient> groupes;
    QHash<qint64, qsizetype> place;
    for (const qint64 id : relus) {
        auto q = cx.requete(sql);
        q.lier({id});
        grouperPatients(q, groupes, place);
    }
    std::vector<GroupePatient> nouveaux(std::make_move_iterator(groupes.begin()), std::make_move_iterator(groupes.end()));
    return fusionnerParPatient(avant, relus, std::move(nouveaux));
}

QList<LigneDevis> lireLignesDevis(Requete& q) {
    QList<LigneDevis> lignes;
    // A patient with several quotes is read once; its copies share their texts.
    QHash<qint64, Patient> patients;
    constexpr int p = nombreColonnesDevis;
    while (q.suivante()) {
        const qint64 id = q.entier(p);
        auto it = patients.constFind(id);
        if (it == patients.constEnd()) it = patients.insert(id, patient(q, p));
        lignes.append(LigneDevis{devis(q, 0), *it});
    }
    return lignes;
}

QList<LigneDevis> lireTousLesDevis(Connexion& cx) {
    auto q = cx.requete(sqlTousLesDevis());
    QList<LigneDevis> lignes;
    lignes.reserve(tailleVue<2>());
    lignes = lireLignesDevis(q);
    tailleVue<2>() = lignes.size();
    return lignes;
}

// Touched quotes are read again by id, touched patients with all their quotes; the rest is the
// previous list, in quote id order.
std::optional<QList<LigneDevis>> rapiecerTousLesDevis(Connexion& cx, const QList<LigneDevis>& avant,
                                                      const LignesTouchees& touchees) {
    const QSet<qint64>& devisTouches = touchees.de(tables::devis);
    const QSet<qint64>& patientsTouches = touchees.de(tables::patients);
    static const QByteArray parDevis = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                       " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                       " WHERE d.id = ?";
    static const QByteArray parPatient = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                         " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                         " WHERE d.patient_id = ?";
    std::vector<LigneDevis> nouvelles;
    const auto lire = [&](const QByteArray& sql, qint64 id) {
        auto q = cx.requete(sql);
        q.lier({id});
        for (LigneDevis& l : lireLignesDevis(q)) nouvelles.push_back(std::move(l));
    };
    for (const qint64 id : patientsTouches) lire(parPatient, id);
    for (const qint64 id : devisTouches) lire(parDevis, id);
    std::sort(nouvelles.begin(), nouvelles.end(),
              [](const LigneDevis& a, const LigneDevis& b) { return a.devis.id < b.devis.id; });
    // A quote of a touched patient that was touched itself is read twice: keep one.
    nouvelles.erase(std::unique(nouvelles.begin(), nouvelles.end(),
                                [](const LigneDevis& a, const LigneDevis& b) { return a.devis.id == b.devis.id; }),
                    nouvelles.end());
    QList<LigneDevis> resultat;
    resultat.reserve(avant.size() + qsizetype(nouvelles.size()));
    auto suivante = nouvelles.begin();
    for (const LigneDevis& l : avant) {
        if (devisTouches.contains(l.devis.id) || patientsTouches.contains(l.patient.id)) continue;
        while (suivante != nouvelles.end() && suivante->devis.id < l.devis.id) resultat.append(std::move(*suivante++));
        resultat.append(l);
    }
    for (; suivante != nouvelles.end(); ++suivante) resultat.append(std::move(*suivante));
    return resultat;
}

void grouperSuivi(Requete& q, QList<DevisAvecPaiements>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int p = nombreColonnesDevis;
    constexpr int pa = nombreColonnesDevis + nombreColonnesPatient;
    while (q.suivante()) {
        const qint64 id = q.entier(0);
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, groupes.size());
            groupes.append(DevisAvecPaiements{devis(q, 0), patient(q, p), {}});
        }
        if (!q.estNul(pa)) groupes[*it].paiements.append(paiement(q, pa));
    }
}

QList<DevisAvecPaiements> lireSuiviPaiements(Connexion& cx) {
    auto q = cx.requete(sqlSuiviPaiements());
    QList<DevisAvecPaiements> groupes;
    groupes.reserve(tailleVue<3>());
    QHash<qint64, qsizetype> place;  // quote id -> its group
    grouperSuivi(q, groupes, place);
    tailleVue<3>() = groupes.size();
    return groupes;
}

// The unit read again is a patient: touched, or owning (before or now) a touched quote or the
// quote of a touched instalment.
std::optional<QList<DevisAvecPaiements>> rapiecerSuiviPaiements(Connexion& cx, const QList<DevisAvecPaiements>& avant,
                                                                const LignesTouchees& touchees) {
    QSet<qint64> relus = touchees.de(tables::patients);
    QSet<qint64> devisTouches = touchees.de(tables::devis);
    const QSet<qint64>& paiementsTouches = touchees.de(tables::paiements);
    for (const qint64 id : paiementsTouches) {
        auto q = cx.requete("SELECT devis_id FROM table_paiements WHERE id = ?");
        q.lier({id});
        if (q.suivante()) devisTouches.insert(q.entier(0));
    }
    for (const DevisAvecPaiements& g : avant) {
        bool touche = devisTouches.contains(g.devis.id);
        for (qsizetype i = 0; !touche && i < g.paiements.size(); ++i) touche = paiementsTouches.contains(g.paiements[i].id);
        if (touche) relus.insert(g.patient.id);
    }
    ajouterProprietaires(cx, devisTouches, relus);
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") + ", " +
                                  colonnesPaiement("pa") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " LEFT OUTER JOIN table_paiements pa ON pa.devis_id = d.id"
                                  " WHERE d.montant_accepte > 0 AND p.id = ?";
    QList<DevisAvecPaiements> groupes;
    QHash<qint64, qsizetype> place;
    for (const qint64 id : relus) {
        auto q = cx.requete(sql);
        q.lier({id});
        grouperSuivi(q, groupes, place);
    }
    std::vector<DevisAvecPaiements> nouveaux(std::make_move_iterator(groupes.begin()),
                                             std::make_move_iterator(groupes.end()));
    return fusionnerParPatient(avant, relus, std::move(nouveaux));
}

QList<Acte> lireActesTries(Connexion& cx) {
    auto q = cx.requete("SELECT " + colonnesActe("a") + " FROM table_actes a");
    QList<Acte> actes = tout<Acte>(q, acte);
    std::stable_sort(actes.begin(), actes.end(),
                     [](const Acte& x, const Acte& y) { return comparerActes(x.libelle, y.libelle) < 0; });
    return actes;
}

QList<Correspondant> lireCorrespondants(Connexion& cx) {
    auto q = cx.requete(sqlCorrespondants());
    return tout<Correspondant>(q, correspondant);
}

}  // namespace

QList<GroupePatient> lecture::patientsAvecDevis(Connexion& cx) {
    return lirePatientsAvecDevis(cx);
}

QList<LigneDevis> lecture::tousLesDevis(Connexion& cx) {
    return lireTousLesDevis(cx);
}

QList<DevisAvecPaiements> lecture::suiviPaiements(Connexion& cx) {
    return lireSuiviPaiements(cx);
}

Abonnement BaseDeDonnees::observerPatientsAvecDevis(QObject* contexte, Rappel<QList<GroupePatient>> rappel) {
    return observer<QList<GroupePatient>>(QStringLiteral("patientsAvecDevis"), tables::patients | tables::devis,
                                          lirePatientsAvecDevis, rapiecerPatientsAvecDevis, contexte,
                                          std::move(rappel));
}

Abonnement BaseDeDonnees::observerPatient(qint64 id, QObject* contexte, Rappel<std::optional<Patient>> rappel) {
    return observer<std::optional<Patient>>(
        QStringLiteral("patient:%1").arg(id), tables::patients,
        [id](Connexion& cx) -> std::optional<Patient> {
            auto q = cx.requete(sqlPatient());
            q.lier({id});
            if (!q.suivante()) return std::nullopt;
            return patient(q, 0);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerDevisDuPatient(qint64 patientId, QObject* contexte, Rappel<QList<Devis>> rappel) {
    return observer<QList<Devis>>(
        QStringLiteral("devisDuPatient:%1").arg(patientId), tables::devis,
        [patientId](Connexion& cx) {
            auto q = cx.requete(sqlDevisDuPatient());
            q.lier({patientId});
            return tout<Devis>(q, devis);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerTousLesDevis(QObject* contexte, Rappel<QList<LigneDevis>> rappel) {
    return observer<QList<LigneDevis>>(QStringLiteral("tousLesDevis"), tables::devis | tables::patients,
                                       lireTousLesDevis, rapiecerTousLesDevis, contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerSuiviPaiements(QObject* contexte, Rappel<QList<DevisAvecPaiements>> rappel) {
    return observer<QList<DevisAvecPaiements>>(QStringLiteral("suiviPaiements"),
                                               tables::devis | tables::patients | tables::paiements,
                                               lireSuiviPaiements, rapiecerSuiviPaiements, contexte,
                                               std::move(rappel));
}

Abonnement BaseDeDonnees::observerPaiements(qint64 devisId, QObject* contexte, Rappel<QList<Paiement>> rappel) {
    return observer<QList<Paiement>>(
        QStringLiteral("paiements:%1").arg(devisId), tables::paiements,
        [devisId](Connexion& cx) {
            auto q = cx.requete(sqlPaiements());
            q.lier({devisId});
            return tout<Paiement>(q, paiement);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerCorrespondants(QObject* contexte, Rappel<QList<Correspondant>> rappel) {
    return observer<QList<Correspondant>>(QStringLiteral("correspondants"), tables::correspondants, lireCorrespondants,
                                          contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerFrais(int annee, int mois, QObject* contexte, Rappel<QList<Frais>> rappel) {
    return observer<QList<Frais>>(
        QStringLiteral("frais:%1:%2").arg(annee).arg(mois), tables::frais,
        [annee, mois](Connexion& cx) {
            auto q = cx.requete(sqlFrais());
            q.lier({qint64(annee), qint64(mois)});
            return tout<Frais>(q, frais);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerActes(QObject* contexte, Rappel<QList<Acte>> rappel) {
    return observer<QList<Acte>>(QStringLiteral("actes"), tables::actes, lireActesTries, contexte, std::move(rappel));
}

QFuture<QList<Patient>> BaseDeDonnees::listerPatients() {
    return executer([](Connexion& cx) {
        auto q = cx.requete(sqlListerPatients());
        return tout<Patient>(q, patient);
    });
}

QFuture<QList<Correspondant>> BaseDeDonnees::listerCorrespondants() {
    return executer(lireCorrespondants);
}

QFuture<QList<Acte>> BaseDeDonnees::listerActes() {
    return executer([](Connexion& cx) {
        auto q = cx.requete("SELECT " + colonnesActe("a") + " FROM table_actes a");
        return tout<Acte>(q, acte);
    });
}

QFuture<qint64> BaseDeDonnees::compterDevisAvecActe(const QString& libelle) {
    return executer([libelle](Connexion& cx) {
        auto q = cx.requete("SELECT actes FROM table_devis");
        qint64 n = 0;
        while (q.suivante())
            if (decoderActes(q.texte(0)).contains(libelle, Qt::CaseSensitive)) ++n;
        return n;
    });
}
