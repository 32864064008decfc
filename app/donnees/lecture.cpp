/*
 * Builds the SELECT statements of the reads and turns the rows they return into records, groups
 * and lines. A statement lists whole tables' columns one table after another, and a reader such as
 * `patient` or `devis` takes the index where its table starts, so the order of the lists in a
 * statement and the start indexes used on its rows must change together. The joined statements all
 * come from `Jointure` parts, which keeps a full read and its narrowed versions on the same
 * columns. The grouping functions expect a query with its parameters already bound and step it to
 * its end. The only state kept between reads is the constant statement texts and a per-thread set
 * of shared strings.
 */
#include "donnees/lecture.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace lecture {

namespace {

// With alias `p` and columns `id` and `nom`, the result is `p."id", p."nom"`. The quotes keep a
// column name that is also an SQL keyword valid.
template <size_t N>
QByteArray liste(const char* alias, const std::array<const char*, N>& colonnes) {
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
    // Sharing rests on QString's reference count: a hit returns the stored string, so the buffer
    // just read is freed with `texte`. Empty texts stay out of the set.
    QString partager(QString texte) {
        if (texte.isEmpty()) return texte;
        if (const auto it = textes_.constFind(texte); it != textes_.constEnd()) return *it;
        if (textes_.size() >= seuil_) balayer();
        textes_.insert(texte);
        return texte;
    }

private:
    void balayer() {
        // A detached string has a count of one, so only the set still holds it. A record in
        // another thread counts too, which keeps its text here. `erase` already returns the next
        // element, hence no step forward in that branch.
        for (auto it = textes_.begin(); it != textes_.end();) it = it->isDetached() ? textes_.erase(it) : std::next(it);
        // If 3000 texts survive, the next sweep waits for 6000; if 1000 survive, it waits for
        // 4096. The cost of walking the set is thus spread over many insertions.
        seuil_ = std::max<qsizetype>(kSeuilMinimal, 2 * textes_.size());
    }

    static constexpr qsizetype kSeuilMinimal = 4096;
    QSet<QString> textes_;
    qsizetype seuil_ = kSeuilMinimal;
};

QString texte(const Requete& q, int colonne) {
    // One set per thread, so no lock is needed; a text read by two threads exists once in each.
    static thread_local TextesPartages textes;
    return textes.partager(q.texte(colonne));
}

std::optional<QString> texteOpt(const Requete& q, int colonne) {
    // NULL must be tested first to stay distinct from an empty text, which comes back as a present
    // value.
    if (q.estNul(colonne)) return std::nullopt;
    return texte(q, colonne);
}

}  // namespace

QByteArray colonnesPatient(const char* a) { return liste(a, table_patients::colonnes); }
QByteArray colonnesDevis(const char* a) { return liste(a, table_devis::colonnes); }
QByteArray colonnesActe(const char* a) { return liste(a, table_actes::colonnes); }
QByteArray colonnesCorrespondant(const char* a) { return liste(a, table_correspondants::colonnes); }
QByteArray colonnesPaiement(const char* a) { return liste(a, table_paiements::colonnes); }
QByteArray colonnesFrais(const char* a) { return liste(a, table_frais::colonnes); }

Patient patient(const Requete& q, int c) {
    using namespace table_patients;
    // The bare names are column offsets from the table's namespace, while `p.nom` and the like are
    // the record's fields. `c` is 0 when the patient's columns come first and
    // `nombreColonnesDevis` when they follow a quote's.
    Patient p;
    p.id = q.entier(c + id);
    p.nom = q.texte(c + nom);
    p.prenom = q.texte(c + prenom);
    p.dateNaissance = q.dateHeureOpt(c + dateNaissance);
    p.provenance = texteOpt(q, c + provenance);
    p.creeLe = q.dateHeure(c + creeLe);
    p.modifieLe = q.dateHeure(c + modifieLe);
    return p;
}

namespace {

Devis faireDevis(const Requete& q, int c, bool textesPropres) {
    using namespace table_devis;
    // Only the two free texts, `actes` and `commentaires`, depend on the flag; every other field
    // is read the same way in both variants.
    const auto lire = [&](int colonne) { return textesPropres ? q.texte(colonne) : texte(q, colonne); };
    Devis d;
    d.id = q.entier(c + id);
    d.patientId = q.entier(c + patientId);
    d.dateRdv = q.dateHeureOpt(c + dateRdv);
    d.montantDevis = q.entier(c + montantDevis);
    d.coutElements = q.entier(c + coutElements);
    d.tempsEstimeMin = q.entier(c + tempsEstimeMin);
    d.actes = lire(c + actes);
    d.correspondantId = q.entierOpt(c + correspondantId);
    d.dateRdvCorrespondant = q.dateHeureOpt(c + dateRdvCorrespondant);
    d.dateRdvValidee = q.drapeau(c + dateRdvValidee);
    d.dateAccord = q.dateHeureOpt(c + dateAccord);
    // NULL stays apart from an accepted amount of 0. The payment follow-up drops both, since NULL
    // > 0 is not true in SQL.
    d.montantAccepte = q.entierOpt(c + montantAccepte);
    d.commentaires = lire(c + commentaires);
    d.creeLe = q.dateHeure(c + creeLe);
    d.modifieLe = q.dateHeure(c + modifieLe);
    return d;
}

}  // namespace

Devis devis(const Requete& q, int c) { return faireDevis(q, c, false); }
Devis devisTextesPropres(const Requete& q, int c) { return faireDevis(q, c, true); }

Acte acte(const Requete& q, int c) {
    using namespace table_actes;
    // Filled by position, so these values must stay in the order of the record's fields.
    return {q.entier(c + id), q.texte(c + libelle)};
}

Correspondant correspondant(const Requete& q, int c) {
    using namespace table_correspondants;
    return {q.entier(c + id), q.texte(c + nom), q.dateHeure(c + creeLe)};
}

Paiement paiement(const Requete& q, int c) {
    using namespace table_paiements;
    Paiement p;
    p.id = q.entier(c + id);
    p.devisId = q.entier(c + devisId);
    p.montant = q.entier(c + montant);
    p.datePrevue = q.dateHeureOpt(c + datePrevue);
    p.datePaiement = q.dateHeureOpt(c + datePaiement);
    p.commentaire = texte(q, c + commentaire);
    p.creeLe = q.dateHeure(c + creeLe);
    return p;
}

Frais frais(const Requete& q, int c) {
    using namespace table_frais;
    Frais f;
    f.id = q.entier(c + id);
    f.annee = q.entierCourt(c + annee);
    f.mois = q.entierCourt(c + mois);
    f.categorie = q.texte(c + categorie);
    f.libelle = q.texte(c + libelle);
    f.montant = q.entier(c + montant);
    f.creeLe = q.dateHeure(c + creeLe);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Statements

QByteArray Jointure::instruction(const QByteArray& autre, bool ordonnee) const {
    // Parameters stay as `?` in the text, to be bound by the caller; nothing here checks their
    // number.
    QByteArray sql = "SELECT " + colonnes + " FROM " + depuis;
    const QByteArrayList conditions = [&] {
        QByteArrayList c;
        for (const QByteArray& une : {condition, autre})
            if (!une.isEmpty()) c.append(une);
        return c;
    }();
    // The parts are joined without parentheses, so a part containing a top-level OR would bind
    // wrongly with its neighbour. For the payment follow-up and `p.id = ?` this gives `WHERE
    // d.montant_accepte > 0 AND p.id = ?`.
    if (!conditions.isEmpty()) sql += " WHERE " + conditions.join(" AND ");
    if (ordonnee && !ordre.isEmpty()) sql += " ORDER BY " + ordre;
    return sql;
}

// The outer join keeps a patient without any quote as one row whose quote columns are NULL, which
// `grouperPatients` relies on.
const Jointure& jointurePatientsAvecDevis() {
    static const Jointure j{colonnesPatient("p") + ", " + colonnesDevis("d"),
                            "table_patients p LEFT OUTER JOIN table_devis d ON d.patient_id = p.id", {},
                            "p.nom ASC, p.prenom ASC"};
    return j;
}

const Jointure& jointureDevisAvecPatient() {
    // Row id order: the order of the table itself, which a patched result can keep.
    static const Jointure j{colonnesDevis("d") + ", " + colonnesPatient("p"),
                            "table_devis d INNER JOIN table_patients p ON p.id = d.patient_id", {}, "d.id ASC"};
    return j;
}

// The condition bears on the quote, not on the instalment: a test on `pa` in the WHERE clause
// would drop the accepted quotes that have no instalment yet.
const Jointure& jointureSuiviPaiements() {
    static const Jointure j{colonnesDevis("d") + ", " + colonnesPatient("p") + ", " + colonnesPaiement("pa"),
                            "table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
                            " LEFT OUTER JOIN table_paiements pa ON pa.devis_id = d.id",
                            "d.montant_accepte > 0", "p.nom ASC, p.prenom ASC"};
    return j;
}

// Built at the first call, which C++ makes safe between threads, and the returned reference stays
// valid afterwards. The accessors below follow the same pattern.
const QByteArray& sqlPatientsAvecDevis() {
    static const QByteArray sql = jointurePatientsAvecDevis().instruction();
    return sql;
}

const QByteArray& sqlDevisAvecPatient() {
    static const QByteArray sql = jointureDevisAvecPatient().instruction();
    return sql;
}

const QByteArray& sqlSuiviPaiements() {
    static const QByteArray sql = jointureSuiviPaiements().instruction();
    return sql;
}

// Both halves must be bound to the same name. With names A, B, B, C split at B, the first half
// gives A and the second B, B, C: patients sharing a name are never separated, and the first half
// followed by the second keeps the order by name.
QByteArray moitieParNom(const Jointure& jointure, bool premiere) {
    return jointure.instruction(premiere ? "p.nom < ?" : "p.nom >= ?");
}

const QByteArray& sqlPatient() {
    static const QByteArray sql = "SELECT " + colonnesPatient("p") + " FROM table_patients p WHERE p.id = ?";
    return sql;
}

const QByteArray& sqlDevis() {
    static const QByteArray sql = "SELECT " + colonnesDevis("d") + " FROM table_devis d WHERE d.id = ?";
    return sql;
}

// SQLite sorts NULL as the smallest value, so in this descending order the quotes without an
// appointment date come last.
const QByteArray& sqlDevisDuPatient() {
    static const QByteArray sql =
        "SELECT " + colonnesDevis("d") + " FROM table_devis d WHERE d.patient_id = ? ORDER BY d.date_rdv DESC";
    return sql;
}

// Here the order is ascending, so instalments without a planned date come first; equal dates are
// settled by creation time.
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

// Two parameters, bound in this order: the year, then the month.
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

// No sort is needed, as one patient has one name. A patient without quotes still gives one row; no
// row at all means that the patient is gone.
const QByteArray& sqlPatientAvecDevisParPatient() {
    static const QByteArray sql = jointurePatientsAvecDevis().instruction("p.id = ?", false);
    return sql;
}

const QByteArray& sqlLigneDevisParDevis() {
    static const QByteArray sql = jointureDevisAvecPatient().instruction("d.id = ?", false);
    return sql;
}

const QByteArray& sqlLignesDevisParPatient() {
    static const QByteArray sql = jointureDevisAvecPatient().instruction("d.patient_id = ?", false);
    return sql;
}

// No row comes back when none of the patient's quotes has an accepted amount above 0, even though
// the patient exists.
const QByteArray& sqlSuiviParPatient() {
    static const QByteArray sql = jointureSuiviPaiements().instruction("p.id = ?", false);
    return sql;
}

// Gives the id to bind in the per-patient statements. Once the quote is deleted its patient can no
// longer be found this way.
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
    // An index rather than a reference, because appending to `groupes` may move its elements; -1
    // means no patient yet.
    qsizetype courant = -1;
    const auto ranger = [&] {
        if (courant < 0 || tampon.isEmpty()) return;
        QList<Devis>& liste = groupes[courant].devis;
        // The group may already hold quotes, when its patient comes back later in the rows or was
        // in `groupes` before the call.
        liste.reserve(liste.size() + tampon.size());
        for (Devis& dv : tampon) liste.append(std::move(dv));
        tampon.clear();
    };
    while (q.suivante()) {
        const qint64 id = q.entier(table_patients::id);
        if (courant < 0 || groupes.at(courant).patient.id != id) {
            // Must run before `courant` changes, or the gathered quotes would go to the next
            // patient.
            ranger();
            // Patients with the same name and first name tie in the statement's order, so their
            // rows may alternate. The lookup then finds the existing group instead of opening a
            // second one.
            auto it = place.constFind(id);
            if (it == place.constEnd()) {
                // The size before the append is the index the new group is about to take.
                it = place.insert(id, groupes.size());
                groupes.append(GroupePatient{patient(q, 0), {}});
            }
            courant = *it;
        }
        // A NULL quote id is the outer join's row for a patient without quotes: the group stays,
        // with an empty list.
        if (!q.estNul(d + table_devis::id)) tampon.append(devis(q, d));
    }
    // The loop stores quotes only when the patient changes, so the last patient's are still
    // waiting here.
    ranger();
}

namespace {

// The patient whose columns start at `c`, read once per read: a patient with several quotes
// comes in several rows, and its copies share their texts.
const Patient& patientPartage(QHash<qint64, Patient>& lus, const Requete& q, int c) {
    const qint64 id = q.entier(c + table_patients::id);
    auto it = lus.constFind(id);
    if (it == lus.constEnd()) it = lus.insert(id, patient(q, c));
    // The reference points into the hash and a later insertion may invalidate it; callers copy the
    // patient into their record at once.
    return *it;
}

}  // namespace

void grouperSuivi(Requete& q, QList<DevisAvecPaiements>& groupes, QHash<qint64, qsizetype>& place) {
    constexpr int p = nombreColonnesDevis;
    // With the 15 quote fields and 7 patient fields read above, the instalment columns start at
    // index 22.
    constexpr int pa = nombreColonnesDevis + nombreColonnesPatient;
    QHash<qint64, Patient> patients;
    while (q.suivante()) {
        const qint64 id = q.entier(table_devis::id);
        // The rows are ordered by patient name only, so those of a patient's different quotes may
        // be mixed. Each row therefore finds its group by quote id, not by comparison with the
        // previous row.
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, groupes.size());
            groupes.append(DevisAvecPaiements{devis(q, 0), patientPartage(patients, q, p), {}});
        }
        // A quote without instalments gives one row with a NULL instalment id, and keeps an empty
        // list.
        if (!q.estNul(pa + table_paiements::id)) groupes[*it].paiements.append(paiement(q, pa));
    }
}

QList<LigneDevis> lignesDevis(Requete& q, qsizetype reserve) {
    QList<LigneDevis> lignes;
    // Only a hint that avoids regrowth: with 0, or too small a number, the list grows as needed.
    lignes.reserve(reserve);
    QHash<qint64, Patient> patients;
    while (q.suivante())
        lignes.append(LigneDevis{devisTextesPropres(q, 0), patientPartage(patients, q, nombreColonnesDevis)});
    return lignes;
}

}  // namespace lecture
