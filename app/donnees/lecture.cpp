#include "donnees/lecture.h"

#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>

namespace lecture {

namespace {

QByteArray liste(const char* alias, std::initializer_list<const char*> colonnes) {
    QByteArrayList l;
    for (const char* c : colonnes) l.append(QByteArray(alias) + ".\"" + c + '"');
    return l.join(", ");
}

// The texts of the quotes and instalments this thread reads, and the patients' origins, one copy
// of each: the joined reads hold the same quotes several times over, and every record holding a
// text shares that one copy instead of its own. A text that no record holds any more leaves at
// the next sweep, once the set has doubled since the last one. A patient's names are shared
// within each read instead, and the all-quotes read keeps its quotes' texts as read.
class TextesPartages {
public:
    QString partager(QString texte) {
        if (texte.isEmpty()) return texte;
        if (const auto it = textes_.constFind(texte); it != textes_.constEnd()) return *it;
        if (textes_.size() >= seuil_) balayer();
        textes_.insert(texte);
        return texte;
    }

private:
    void balayer() {
        for (auto it = textes_.begin(); it != textes_.end();) it = it->isDetached() ? textes_.erase(it) : std::next(it);
        seuil_ = std::max<qsizetype>(kSeuilMinimal, 2 * textes_.size());
    }

    static constexpr qsizetype kSeuilMinimal = 4096;
    QSet<QString> textes_;
    qsizetype seuil_ = kSeuilMinimal;
};

QString texte(const Requete& q, int colonne) {
    static thread_local TextesPartages textes;
    return textes.partager(q.texte(colonne));
}

std::optional<QString> texteOpt(const Requete& q, int colonne) {
    if (q.estNul(colonne)) return std::nullopt;
    return texte(q, colonne);
}

}  // namespace

QByteArray colonnesPatient(const char* a) {
    return liste(a, {"id", "nom", "prenom", "date_naissance", "provenance", "cree_le", "modifie_le"});
}

QByteArray colonnesDevis(const char* a) {
    return liste(a, {"id", "patient_id", "date_rdv", "montant_devis", "cout_elements", "temps_estime_min", "actes",
                     "correspondant_id", "date_rdv_correspondant", "date_rdv_validee", "date_accord",
                     "montant_accepte", "commentaires", "cree_le", "modifie_le"});
}

QByteArray colonnesActe(const char* a) {
    return liste(a, {"id", "libelle"});
}

QByteArray colonnesCorrespondant(const char* a) {
    return liste(a, {"id", "nom", "cree_le"});
}

QByteArray colonnesPaiement(const char* a) {
    return liste(a, {"id", "devis_id", "montant", "date_prevue", "date_paiement", "commentaire", "cree_le"});
}

QByteArray colonnesFrais(const char* a) {
    return liste(a, {"id", "annee", "mois", "categorie", "libelle", "montant", "cree_le"});
}

Patient patient(const Requete& q, int c) {
    Patient p;
    p.id = q.entier(c);
    p.nom = q.texte(c + 1);
    p.prenom = q.texte(c + 2);
    p.dateNaissance = q.dateHeureOpt(c + 3);
    p.provenance = texteOpt(q, c + 4);
    p.creeLe = q.dateHeure(c + 5);
    p.modifieLe = q.dateHeure(c + 6);
    return p;
}

namespace {

Devis faireDevis(const Requete& q, int c, bool textesPropres) {
    const auto lire = [&](int colonne) { return textesPropres ? q.texte(colonne) : texte(q, colonne); };
    Devis d;
    d.id = q.entier(c);
    d.patientId = q.entier(c + 1);
    d.dateRdv = q.dateHeureOpt(c + 2);
    d.montantDevis = q.entier(c + 3);
    d.coutElements = q.entier(c + 4);
    d.tempsEstimeMin = q.entier(c + 5);
    d.actes = lire(c + 6);
    d.correspondantId = q.entierOpt(c + 7);
    d.dateRdvCorrespondant = q.dateHeureOpt(c + 8);
    d.dateRdvValidee = q.drapeau(c + 9);
    d.dateAccord = q.dateHeureOpt(c + 10);
    d.montantAccepte = q.entierOpt(c + 11);
    d.commentaires = lire(c + 12);
    d.creeLe = q.dateHeure(c + 13);
    d.modifieLe = q.dateHeure(c + 14);
    return d;
}

}  // namespace

Devis devis(const Requete& q, int c) { return faireDevis(q, c, false); }
Devis devisTextesPropres(const Requete& q, int c) { return faireDevis(q, c, true); }

Acte acte(const Requete& q, int c) {
    return {q.entier(c), q.texte(c + 1)};
}

Correspondant correspondant(const Requete& q, int c) {
    return {q.entier(c), q.texte(c + 1), q.dateHeure(c + 2)};
}

Paiement paiement(const Requete& q, int c) {
    Paiement p;
    p.id = q.entier(c);
    p.devisId = q.entier(c + 1);
    p.montant = q.entier(c + 2);
    p.datePrevue = q.dateHeureOpt(c + 3);
    p.datePaiement = q.dateHeureOpt(c + 4);
    p.commentaire = texte(q, c + 5);
    p.creeLe = q.dateHeure(c + 6);
    return p;
}

Frais frais(const Requete& q, int c) {
    Frais f;
    f.id = q.entier(c);
    f.annee = q.entierCourt(c + 1);
    f.mois = q.entierCourt(c + 2);
    f.categorie = q.texte(c + 3);
    f.libelle = q.texte(c + 4);
    f.montant = q.entier(c + 5);
    f.creeLe = q.dateHeure(c + 6);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Statements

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

QByteArray moitieParNom(const QByteArray& sql, bool premiere) {
    const qsizetype ordre = sql.lastIndexOf(" ORDER BY ");
    const QByteArray tete = sql.left(ordre);
    const QByteArray condition = premiere ? "p.nom < ?" : "p.nom >= ?";
    return tete + (tete.contains(" WHERE ") ? " AND " : " WHERE ") + condition + sql.mid(ordre);
}

const QByteArray& sqlPatient() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + " FROM table_patients p WHERE p.id = ?";
    return sql;
}

const QByteArray& sqlDevis() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + " FROM table_devis d WHERE d.id = ?";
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

const QByteArray& sqlActes() {
    static const QByteArray sql = "SELECT " + colonnesActe("a") + " FROM table_actes a";
    return sql;
}

const QByteArray& sqlPatientAvecDevisParPatient() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + ", " + colonnesDevis("d") +
                                  " FROM table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id"
                                  " WHERE p.id = ?";
    return sql;
}

const QByteArray& sqlLigneDevisParDevis() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " WHERE d.id = ?";
    return sql;
}

const QByteArray& sqlLignesDevisParPatient() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " WHERE d.patient_id = ?";
    return sql;
}

const QByteArray& sqlSuiviParPatient() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + ", " + colonnesPatient("p") + ", " +
                                  colonnesPaiement("pa") +
                                  " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                                  " LEFT OUTER JOIN table_paiements pa ON pa.devis_id = d.id"
                                  " WHERE d.montant_accepte > 0 AND p.id = ?";
    return sql;
}

const QByteArray& sqlPatientDuDevis() {
    static const QByteArray sql = "SELECT patient_id FROM table_devis WHERE id = ?";
    return sql;
}

const QByteArray& sqlDevisDuPaiement() {
    static const QByteArray sql = "SELECT devis_id FROM table_paiements WHERE id = ?";
    return sql;
}

// ---------------------------------------------------------------------------------------------
// Rows into result rows

void grouperPatients(Requete& q, QList<GroupePatient>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int d = nombreColonnesPatient;
    // A patient's rows come one after the other: its quotes are gathered here and go to its group
    // in one list of the right size, instead of a list grown (and moved) row by row.
    QList<Devis> tampon;
    qsizetype courant = -1;
    const auto ranger = [&] {
        if (courant < 0 || tampon.isEmpty()) return;
        QList<Devis>& liste = groupes[courant].devis;
        liste.reserve(liste.size() + tampon.size());
        for (Devis& dv : tampon) liste.append(std::move(dv));
        tampon.clear();
    };
    while (q.suivante()) {
        const qint64 id = q.entier(0);
        if (courant < 0 || groupes.at(courant).patient.id != id) {
            ranger();
            auto it = place.constFind(id);
            if (it == place.constEnd()) {
                it = place.insert(id, groupes.size());
                groupes.append(GroupePatient{patient(q, 0), {}});
            }
            courant = *it;
        }
        if (!q.estNul(d)) tampon.append(devis(q, d));
    }
    ranger();
}

namespace {

// The patient whose columns start at `c`, read once per read: a patient with several quotes
// comes in several rows, and its copies share their texts.
const Patient& patientPartage(QHash<qint64, Patient>& lus, const Requete& q, int c) {
    const qint64 id = q.entier(c);
    auto it = lus.constFind(id);
    if (it == lus.constEnd()) it = lus.insert(id, patient(q, c));
    return *it;
}

}  // namespace

void grouperSuivi(Requete& q, QList<DevisAvecPaiements>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int p = nombreColonnesDevis;
    constexpr int pa = nombreColonnesDevis + nombreColonnesPatient;
    QHash<qint64, Patient> patients;
    while (q.suivante()) {
        const qint64 id = q.entier(0);
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, groupes.size());
            groupes.append(DevisAvecPaiements{devis(q, 0), patientPartage(patients, q, p), {}});
        }
        if (!q.estNul(pa)) groupes[*it].paiements.append(paiement(q, pa));
    }
}

QList<LigneDevis> lignesDevis(Requete& q, qsizetype reserve) {
    QList<LigneDevis> lignes;
    lignes.reserve(reserve);
    QHash<qint64, Patient> patients;
    while (q.suivante())
        lignes.append(LigneDevis{devisTextesPropres(q, 0), patientPartage(patients, q, nombreColonnesDevis)});
    return lignes;
}

}  // namespace lecture
