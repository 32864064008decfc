// The live queries and one-shot reads of BaseDeDonnees: the full reads, and the ways to patch them.
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "donnees/lecture_en_deux_moities.h"
#include "donnees/rapiecage.h"
#include "modeles/actes.h"

#include <algorithm>

namespace {

using namespace lecture;

// The size of the previous result of a read on this worker: the next one is about as large. One
// per read, named by a tag of its own.
struct LecturePatients;
struct LectureDevis;
struct LectureSuiviPaiements;
template <typename Lecture>
qsizetype& taillePrecedente() {
    // Each tag gives its own instantiation and so its own variable, and each thread its own copy.
    // It starts at 0, so the first read reserves nothing. The reference lets the caller write the
    // new size back. The tags are never defined, as a template argument needs no complete type.
    static thread_local qsizetype taille = 0;
    return taille;
}

// A full read ordered by patient name, its rows made into groups by `grouper` (with a hash of
// each group's place): in two halves at once for a large practice, in one statement otherwise,
// sized as the previous read on this worker.
template <typename Element, typename Grouper>
ListePartagee<Element> lireParNom(Connexion& cx, const Jointure& jointure, const QByteArray& sql, qsizetype& taille,
                                  Grouper&& grouper) {
    // The list and the hash are made anew in each call, so the two halves, which run this on two
    // threads at once, share nothing through it.
    const auto lire = [&](Requete& q, qsizetype reserve) {
        QList<Element> groupes;
        groupes.reserve(reserve);
        QHash<qint64, qsizetype> place;
        place.reserve(reserve);
        grouper(q, groupes, place);
        return groupes;
    };
    QList<Element> premiere, seconde;
    // `p` picks the list to fill, so each thread writes only its own. Nothing is reserved, because
    // `taille` is the size of a whole read and not of a half. This path leaves `taille` as it was.
    if (lireEnDeuxMoities(cx, jointure, [&](Requete& q, bool p) { (p ? premiere : seconde) = lire(q, 0); })) {
        std::vector<typename ListePartagee<Element>::BlocPartage> blocs;
        // The order of these two calls keeps the result in name order: the blocks of the patients
        // before the middle name must come first. An empty half adds no block.
        rapiecage::decouper(std::move(premiere), blocs);
        rapiecage::decouper(std::move(seconde), blocs);
        return ListePartagee<Element>::depuisBlocs(std::move(blocs));
    }
    // After a false return either list may hold groups that must not be used. They are dropped
    // here, before the full read, so that their memory is not held during it.
    premiere = {};
    seconde = {};
    auto q = cx.requete(sql);
    QList<Element> groupes = lire(q, taille);
    // Taken before the next line moves the list away.
    taille = groupes.size();
    return rapiecage::enBlocs(std::move(groupes));
}

// A group per patient, in order of first row.
ListePartagee<GroupePatient> lirePatientsAvecDevis(Connexion& cx) {
    // The join and the statement must describe the same rows in the same columns, as one grouper
    // reads both.
    return lireParNom<GroupePatient>(cx, jointurePatientsAvecDevis(), sqlPatientsAvecDevis(), taillePrecedente<LecturePatients>(),
                                     grouperPatients);
}

// Not split in halves: its patch, rapiecage::devisAvecPatient, puts new rows in place by quote id,
// so this read must deliver them by ascending quote id and not by patient name.
ListePartagee<LigneDevis> lireDevisAvecPatient(Connexion& cx) {
    auto q = cx.requete(sqlDevisAvecPatient());
    QList<LigneDevis> lignes = lignesDevis(q, taillePrecedente<LectureDevis>());
    taillePrecedente<LectureDevis>() = lignes.size();
    return rapiecage::enBlocs(std::move(lignes));
}

// A group per quote.
ListePartagee<DevisAvecPaiements> lireSuiviPaiements(Connexion& cx) {
    return lireParNom<DevisAvecPaiements>(cx, jointureSuiviPaiements(), sqlSuiviPaiements(), taillePrecedente<LectureSuiviPaiements>(),
                                          grouperSuivi);
}

QList<Acte> lireActesTries(Connexion& cx) {
    auto q = cx.requete(sqlActes());
    QList<Acte> actes = tout<Acte>(q, acte);
    // Stable, so labels that comparerActes holds equal stay in the order the statement gave them.
    // The comparison must remain strict: with <= 0, equal labels would each come before the other,
    // which std::stable_sort does not allow.
    std::stable_sort(actes.begin(), actes.end(),
                     [](const Acte& x, const Acte& y) { return comparerActes(x.libelle, y.libelle) < 0; });
    return actes;
}

QList<Correspondant> lireCorrespondants(Connexion& cx) {
    auto q = cx.requete(sqlCorrespondants());
    return tout<Correspondant>(q, correspondant);
}

}  // namespace


ListePartagee<GroupePatient> lecture::patientsAvecDevis(Connexion& cx) {
    return lirePatientsAvecDevis(cx);
}

ListePartagee<LigneDevis> lecture::devisAvecPatient(Connexion& cx) {
    return lireDevisAvecPatient(cx);
}

ListePartagee<DevisAvecPaiements> lecture::suiviPaiements(Connexion& cx) {
    return lireSuiviPaiements(cx);
}

// The patch merges the patients it read again by nom, prenom, then id into the list the full read
// made. The two must therefore agree on order and grouping, or a changed patient would land in the
// wrong place.
Abonnement BaseDeDonnees::observerPatientsAvecDevis(QObject* contexte, Rappel<ListePartagee<GroupePatient>> rappel) {
    return observer<ListePartagee<GroupePatient>>(QStringLiteral("patientsAvecDevis"), tables::patients | tables::devis,
                                          lirePatientsAvecDevis, rapiecage::patientsAvecDevis, contexte,
                                          std::move(rappel));
}

Abonnement BaseDeDonnees::observerPatient(qint64 id, QObject* contexte, Rappel<std::optional<Patient>> rappel) {
    return observer<std::optional<Patient>>(
        QStringLiteral("patient:%1").arg(id), tables::patients,
        [id](Connexion& cx) -> std::optional<Patient> {
            auto q = cx.requete(sqlPatient());
            q.lier({id});
            // No row with this id gives an empty optional, which the observer can tell from a
            // patient whose fields are empty.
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

// Watches patients too, since each row carries its patient. If a patient with 5 quotes is touched
// along with one of those quotes, the patch reads 5 rows and then 1, drops the repeat and puts 5
// back.
Abonnement BaseDeDonnees::observerDevisAvecPatient(QObject* contexte, Rappel<ListePartagee<LigneDevis>> rappel) {
    return observer<ListePartagee<LigneDevis>>(QStringLiteral("devisAvecPatient"), tables::devis | tables::patients,
                                       lireDevisAvecPatient, rapiecage::devisAvecPatient, contexte, std::move(rappel));
}

// An element holds a patient, a quote and its payments, hence the three tables. The patch goes
// from a touched payment to its quote, then to the patient, and reads all of that patient's groups
// again.
Abonnement BaseDeDonnees::observerSuiviPaiements(QObject* contexte, Rappel<ListePartagee<DevisAvecPaiements>> rappel) {
    return observer<ListePartagee<DevisAvecPaiements>>(QStringLiteral("suiviPaiements"),
                                               tables::devis | tables::patients | tables::paiements,
                                               lireSuiviPaiements, rapiecage::suiviPaiements, contexte,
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
    // The name holds both numbers, parted by a colon: year 2024 and month 3 give frais:2024:3. The
    // second arg fills %2 because the first has already replaced %1.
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

QFuture<std::optional<Devis>> BaseDeDonnees::lireDevis(qint64 id) {
    // The id is captured by value, as the job may run after this method has returned.
    return executer([id](Connexion& cx) -> std::optional<Devis> {
        auto q = cx.requete(sqlDevis());
        q.lier({id});
        if (!q.suivante()) return std::nullopt;
        return devis(q, 0);
    });
}

QFuture<QList<Correspondant>> BaseDeDonnees::listerCorrespondants() {
    // The same read as observerCorrespondants, so both give the same rows in the same order.
    return executer(lireCorrespondants);
}

QFuture<QList<Acte>> BaseDeDonnees::listerActes() {
    // Keeps the order of the statement, without the sort by comparerActes that observerActes
    // applies.
    return executer([](Connexion& cx) {
        auto q = cx.requete(sqlActes());
        return tout<Acte>(q, acte);
    });
}

QFuture<qint64> BaseDeDonnees::compterDevisAvecActe(const QString& libelle) {
    // The label is copied into the job: a captured reference could outlive the caller's string.
    return executer([libelle](Connexion& cx) {
        // Reads every quote, because the acts are encoded in one text column and have to be
        // decoded before the label can be looked for. The cost grows with the number of quotes.
        auto q = cx.requete("SELECT actes FROM table_devis");
        qint64 n = 0;
        while (q.suivante())
            if (decoderActes(q.texte(0)).contains(libelle, Qt::CaseSensitive)) ++n;
        // Counts quotes, not occurrences: a quote that has the label twice adds 1. An empty table
        // gives 0.
        return n;
    });
}
