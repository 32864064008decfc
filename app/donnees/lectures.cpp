// The live queries and one-shot reads of BaseDeDonnees.
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "modeles/actes.h"

#include <algorithm>

namespace {

using namespace lecture;

const QByteArray& sqlPatientsAvecDevis() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + ", " + colonnesDevis("d") +
                                  " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
                                  " ORDER BY p.nom ASC, p.prenom ASC";
    return sql;
}

const QByteArray& sqlTousLesDevis() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id";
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

// The size of the previous result of a read on this worker: the next one is about as large.
template <int>
qsizetype& tailleVue() {
    static thread_local qsizetype taille = 0;
    return taille;
}

QList<GroupePatient> lirePatientsAvecDevis(Connexion& cx) {
    auto q = cx.requete(sqlPatientsAvecDevis());
    QList<GroupePatient> groupes;
    groupes.reserve(tailleVue<1>());
    QHash<qint64, qsizetype> place;  // patient id -> its group, in order of first row
    place.reserve(tailleVue<1>());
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
    tailleVue<1>() = groupes.size();
    return groupes;
}

QList<LigneDevis> lireTousLesDevis(Connexion& cx) {
    auto q = cx.requete(sqlTousLesDevis());
    QList<LigneDevis> lignes;
    lignes.reserve(tailleVue<2>());
    // A patient with several quotes is read once; its copies share their texts.
    QHash<qint64, Patient> patients;
    constexpr int p = nombreColonnesDevis;
    while (q.suivante()) {
        const qint64 id = q.entier(p);
        auto it = patients.constFind(id);
        if (it == patients.constEnd()) it = patients.insert(id, patient(q, p));
        lignes.append(LigneDevis{devis(q, 0), *it});
    }
    tailleVue<2>() = lignes.size();
    return lignes;
}

QList<DevisAvecPaiements> lireSuiviPaiements(Connexion& cx) {
    auto q = cx.requete(sqlSuiviPaiements());
    QList<DevisAvecPaiements> groupes;
    groupes.reserve(tailleVue<3>());
    QHash<qint64, qsizetype> place;  // quote id -> its group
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
    tailleVue<3>() = groupes.size();
    return groupes;
}

QList<Acte> lireActesTries(Connexion& cx) {
    auto q = cx.requete("SELECT " + colonnesActe("a") + " FROM table_actes a");
    QList<Acte> actes = tout<Acte>(q, acte);
    std::stable_sort(actes.begin(), actes.end(),
                     [](const Acte& x, const Acte& y) { return comparerActes(x.libelle, y.libelle) < 0; });
    return actes;
}

QList<Correspondant> lireCorrespondants(Connexion& cx) {
    auto q = cx.requete("SELECT " + colonnesCorrespondant("c") + " FROM table_correspondants c ORDER BY c.nom ASC");
    return tout<Correspondant>(q, correspondant);
}

}  // namespace

Abonnement BaseDeDonnees::observerPatientsAvecDevis(QObject* contexte, Rappel<QList<GroupePatient>> rappel) {
    return observer<QList<GroupePatient>>(QStringLiteral("patientsAvecDevis"), tables::patients | tables::devis,
                                          lirePatientsAvecDevis, contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerPatient(qint64 id, QObject* contexte, Rappel<std::optional<Patient>> rappel) {
    return observer<std::optional<Patient>>(
        QStringLiteral("patient:%1").arg(id), tables::patients,
        [id](Connexion& cx) -> std::optional<Patient> {
            auto q = cx.requete("SELECT " + colonnesPatient("p") + " FROM table_patients p WHERE p.id = ?");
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
            auto q = cx.requete("SELECT " + colonnesDevis("d") +
                                " FROM table_devis d WHERE d.patient_id = ? ORDER BY d.date_rdv DESC");
            q.lier({patientId});
            return tout<Devis>(q, devis);
        },
        contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerTousLesDevis(QObject* contexte, Rappel<QList<LigneDevis>> rappel) {
    return observer<QList<LigneDevis>>(QStringLiteral("tousLesDevis"), tables::devis | tables::patients,
                                       lireTousLesDevis, contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerSuiviPaiements(QObject* contexte, Rappel<QList<DevisAvecPaiements>> rappel) {
    return observer<QList<DevisAvecPaiements>>(QStringLiteral("suiviPaiements"),
                                               tables::devis | tables::patients | tables::paiements,
                                               lireSuiviPaiements, contexte, std::move(rappel));
}

Abonnement BaseDeDonnees::observerPaiements(qint64 devisId, QObject* contexte, Rappel<QList<Paiement>> rappel) {
    return observer<QList<Paiement>>(
        QStringLiteral("paiements:%1").arg(devisId), tables::paiements,
        [devisId](Connexion& cx) {
            auto q = cx.requete("SELECT " + colonnesPaiement("pa") +
                                " FROM table_paiements pa WHERE pa.devis_id = ?"
                                " ORDER BY pa.date_prevue ASC, pa.cree_le ASC");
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
            auto q = cx.requete("SELECT " + colonnesFrais("f") +
                                " FROM table_frais f WHERE f.annee = ? AND f.mois = ?"
                                " ORDER BY f.categorie ASC, f.cree_le ASC");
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
        auto q = cx.requete("SELECT " + colonnesPatient("p") + " FROM table_patients p ORDER BY p.nom ASC, p.prenom ASC");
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
