// Partial rows, their columns named by the tables' one description (description_tables.h):
// every insert (the commands', the import's and the restore's) and every update of a row by its
// id goes through one; the deletes, and the opening's merge of specialists, which picks its rows
// by another column, bind their few values themselves. Each entry is either absent (an update
// leaves the column alone, an insert lets the column default apply) or present with a value,
// which for a NULL column may be none (std::nullopt). `id` and `cree_le` are never part of a
// partial row: the database assigns both.
//
//   TableDevisCompanion c;
//   c.patientId = 12;
//   c.dateAccord = std::nullopt;   // present, clears the column
//   // c.montantAccepte left absent: kept on update, default on insert
#pragma once

#include "donnees/connexion.h"
#include "donnees/description_tables.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <concepts>
#include <optional>
#include <utility>

template <typename T>
class Champ {
public:
    Champ() = default;  // absent
    template <typename U>
        requires std::constructible_from<T, U&&> && (!std::same_as<std::remove_cvref_t<U>, Champ>)
    Champ(U&& valeur) : valeur_(std::in_place, std::forward<U>(valeur)) {}

    bool present() const { return valeur_.has_value(); }
    const T& valeur() const { return *valeur_; }
    bool operator==(const Champ&) const = default;

private:
    std::optional<T> valeur_;
};

// A present entry as written: the column (its name in the table's description) and its bound value.
struct ColonneEcrite {
    const char* colonne;
    ValeurSql valeur;
};

namespace compagnons {

inline ValeurSql versSql(qint64 v) { return v; }
inline ValeurSql versSql(int v) { return qint64(v); }
inline ValeurSql versSql(bool v) { return valeurDrapeau(v); }
inline ValeurSql versSql(const QString& v) { return v; }
inline ValeurSql versSql(const QDateTime& v) { return valeurDate(v); }
template <typename T>
ValeurSql versSql(const std::optional<T>& v) {
    if (!v) return std::monostate{};
    return versSql(*v);
}

QString enTexte(qint64 v);
QString enTexte(int v);
QString enTexte(bool v);
QString enTexte(const QString& v);
QString enTexte(const QDateTime& v);
template <typename T>
QString enTexte(const std::optional<T>& v) {
    return v ? enTexte(*v) : QStringLiteral("null");
}

template <typename T>
bool sansValeur(const T&) { return false; }
inline bool sansValeur(const QDateTime& v) { return !v.isValid(); }  // would bind NULL

}  // namespace compagnons

// The operations every partial row offers, over its `visiter(f)` that walks the entries in column
// order: f(champ, colonne, entree, requisAInsertion).
template <typename Derivee>
struct PartialRow {
    // The present entries, in column order.
    QList<ColonneEcrite> toColumns() const {
        QList<ColonneEcrite> colonnes;
        derivee().visiter([&](const char*, const char* colonne, const auto& entree, bool) {
            if (entree.present()) colonnes.append({colonne, compagnons::versSql(entree.valeur())});
        });
        return colonnes;
    }

    // The fields that fail the check: a present entry of a NOT NULL column without a value, and
    // when inserting, a required entry that is absent.
    QStringList validateIntegrity(bool insertion) const {
        QStringList fautifs;
        derivee().visiter([&](const char* champ, const char*, const auto& entree, bool requis) {
            if (entree.present() ? compagnons::sansValeur(entree.valeur()) : (insertion && requis))
                fautifs.append(QString::fromLatin1(champ));
        });
        return fautifs;
    }

    // Which entries are present, one bit each in column order: rows of one shape are written by
    // one statement.
    unsigned forme() const {
        unsigned f = 0, bit = 1;
        derivee().visiter([&](const char*, const char*, const auto& entree, bool) {
            if (entree.present()) f |= bit;
            bit <<= 1;
        });
        return f;
    }

    // The present entries' column names, in column order.
    QList<const char*> colonnesPresentes() const {
        QList<const char*> noms;
        derivee().visiter([&](const char*, const char* colonne, const auto& entree, bool) {
            if (entree.present()) noms.append(colonne);
        });
        return noms;
    }

    // Binds the present entries' values from position 1, in column order; answers the next position.
    int lierA(Requete& q) const {
        int position = 1;
        derivee().visiter([&](const char*, const char*, const auto& entree, bool) {
            if (entree.present()) q.lier(position++, compagnons::versSql(entree.valeur()));
        });
        return position;
    }

    // "TableFraisCompanion(annee: Value(2025), mois: absent, ...)": the only text form of a row.
    QString enTexte() const {
        QStringList entrees;
        derivee().visiter([&](const char* champ, const char*, const auto& entree, bool) {
            entrees.append(QString::fromLatin1(champ) + QStringLiteral(": ") +
                           (entree.present() ? QStringLiteral("Value(%1)").arg(compagnons::enTexte(entree.valeur()))
                                             : QStringLiteral("absent")));
        });
        return QString::fromLatin1(Derivee::classe) + u'(' + entrees.join(QStringLiteral(", ")) + u')';
    }

private:
    const Derivee& derivee() const { return static_cast<const Derivee&>(*this); }
};

struct TablePatientsCompanion : PartialRow<TablePatientsCompanion> {
    static constexpr const char* table = table_patients::table;
    static constexpr const char* classe = "TablePatientsCompanion";
    Champ<QString> nom;
    Champ<QString> prenom;
    Champ<std::optional<QDateTime>> dateNaissance;
    Champ<std::optional<QString>> provenance;
    Champ<QDateTime> modifieLe;

    template <typename F>
    void visiter(F&& f) const {
        f("nom", sql(table_patients::nom), nom, true);
        f("prenom", sql(table_patients::prenom), prenom, true);
        f("dateNaissance", sql(table_patients::dateNaissance), dateNaissance, false);
        f("provenance", sql(table_patients::provenance), provenance, false);
        f("modifieLe", sql(table_patients::modifieLe), modifieLe, false);
    }
    bool operator==(const TablePatientsCompanion&) const = default;
};

struct TableDevisCompanion : PartialRow<TableDevisCompanion> {
    static constexpr const char* table = table_devis::table;
    static constexpr const char* classe = "TableDevisCompanion";
    Champ<qint64> patientId;
    Champ<std::optional<QDateTime>> dateRdv;
    Champ<qint64> montantDevis;
    Champ<qint64> coutElements;
    Champ<qint64> tempsEstimeMin;
    Champ<QString> actes;
    Champ<std::optional<qint64>> correspondantId;
    Champ<std::optional<QDateTime>> dateRdvCorrespondant;
    Champ<bool> dateRdvValidee;
    Champ<std::optional<QDateTime>> dateAccord;
    Champ<std::optional<qint64>> montantAccepte;
    Champ<QString> commentaires;
    Champ<QDateTime> modifieLe;

    // A copy with every entry unchanged and modifieLe present with the given time.
    TableDevisCompanion copyWith(const QDateTime& nouveauModifieLe) const {
        TableDevisCompanion copie = *this;
        copie.modifieLe = nouveauModifieLe;
        return copie;
    }

    template <typename F>
    void visiter(F&& f) const {
        f("patientId", sql(table_devis::patientId), patientId, true);
        f("dateRdv", sql(table_devis::dateRdv), dateRdv, false);
        f("montantDevis", sql(table_devis::montantDevis), montantDevis, false);
        f("coutElements", sql(table_devis::coutElements), coutElements, false);
        f("tempsEstimeMin", sql(table_devis::tempsEstimeMin), tempsEstimeMin, false);
        f("actes", sql(table_devis::actes), actes, false);
        f("correspondantId", sql(table_devis::correspondantId), correspondantId, false);
        f("dateRdvCorrespondant", sql(table_devis::dateRdvCorrespondant), dateRdvCorrespondant, false);
        f("dateRdvValidee", sql(table_devis::dateRdvValidee), dateRdvValidee, false);
        f("dateAccord", sql(table_devis::dateAccord), dateAccord, false);
        f("montantAccepte", sql(table_devis::montantAccepte), montantAccepte, false);
        f("commentaires", sql(table_devis::commentaires), commentaires, false);
        f("modifieLe", sql(table_devis::modifieLe), modifieLe, false);
    }
    bool operator==(const TableDevisCompanion&) const = default;
};

struct TableActesCompanion : PartialRow<TableActesCompanion> {
    static constexpr const char* table = table_actes::table;
    static constexpr const char* classe = "TableActesCompanion";
    Champ<QString> libelle;

    template <typename F>
    void visiter(F&& f) const {
        f("libelle", sql(table_actes::libelle), libelle, true);
    }
    bool operator==(const TableActesCompanion&) const = default;
};

struct TableCorrespondantsCompanion : PartialRow<TableCorrespondantsCompanion> {
    static constexpr const char* table = table_correspondants::table;
    static constexpr const char* classe = "TableCorrespondantsCompanion";
    Champ<QString> nom;

    template <typename F>
    void visiter(F&& f) const {
        f("nom", sql(table_correspondants::nom), nom, true);
    }
    bool operator==(const TableCorrespondantsCompanion&) const = default;
};

struct TablePaiementsCompanion : PartialRow<TablePaiementsCompanion> {
    static constexpr const char* table = table_paiements::table;
    static constexpr const char* classe = "TablePaiementsCompanion";
    Champ<qint64> devisId;
    Champ<qint64> montant;
    Champ<std::optional<QDateTime>> datePrevue;
    Champ<std::optional<QDateTime>> datePaiement;
    Champ<QString> commentaire;

    template <typename F>
    void visiter(F&& f) const {
        f("devisId", sql(table_paiements::devisId), devisId, true);
        f("montant", sql(table_paiements::montant), montant, false);
        f("datePrevue", sql(table_paiements::datePrevue), datePrevue, false);
        f("datePaiement", sql(table_paiements::datePaiement), datePaiement, false);
        f("commentaire", sql(table_paiements::commentaire), commentaire, false);
    }
    bool operator==(const TablePaiementsCompanion&) const = default;
};

struct TableFraisCompanion : PartialRow<TableFraisCompanion> {
    static constexpr const char* table = table_frais::table;
    static constexpr const char* classe = "TableFraisCompanion";
    Champ<int> annee;
    Champ<int> mois;
    Champ<QString> categorie;
    Champ<QString> libelle;
    Champ<qint64> montant;

    template <typename F>
    void visiter(F&& f) const {
        f("annee", sql(table_frais::annee), annee, true);
        f("mois", sql(table_frais::mois), mois, true);
        f("categorie", sql(table_frais::categorie), categorie, true);
        f("libelle", sql(table_frais::libelle), libelle, false);
        f("montant", sql(table_frais::montant), montant, false);
    }
    bool operator==(const TableFraisCompanion&) const = default;
};

// The rows that the commands, the import and the restore insert alike.
inline TablePatientsCompanion lignePatient(const QString& nom, const QString& prenom,
                                           const std::optional<QDateTime>& dateNaissance,
                                           const std::optional<QString>& provenance) {
    TablePatientsCompanion ligne;
    ligne.nom = nom;
    ligne.prenom = prenom;
    ligne.dateNaissance = dateNaissance;
    ligne.provenance = provenance;
    return ligne;
}

// The quote of `patientId` holding what an import line and a backup's quote both carry; the
// specialist and the validation of the appointment are left to the caller.
template <typename Saisie>
TableDevisCompanion ligneDevis(qint64 patientId, const Saisie& s) {
    TableDevisCompanion ligne;
    ligne.patientId = patientId;
    ligne.dateRdv = s.dateRdv;
    ligne.montantDevis = s.montantDevis;
    ligne.coutElements = s.coutElements;
    ligne.tempsEstimeMin = s.tempsEstimeMin;
    ligne.actes = s.actes;
    ligne.dateAccord = s.dateAccord;
    ligne.montantAccepte = s.montantAccepte;
    ligne.commentaires = s.commentaires;
    return ligne;
}

inline TableActesCompanion ligneActe(const QString& libelle) {
    TableActesCompanion ligne;
    ligne.libelle = libelle;
    return ligne;
}

inline TablePaiementsCompanion lignePaiement(qint64 devisId, qint64 montant,
                                             const std::optional<QDateTime>& datePrevue,
                                             const std::optional<QDateTime>& datePaiement,
                                             const QString& commentaire) {
    TablePaiementsCompanion ligne;
    ligne.devisId = devisId;
    ligne.montant = montant;
    ligne.datePrevue = datePrevue;
    ligne.datePaiement = datePaiement;
    ligne.commentaire = commentaire;
    return ligne;
}

inline TableFraisCompanion ligneFrais(int annee, int mois, const QString& categorie, const QString& libelle,
                                      qint64 montant) {
    TableFraisCompanion ligne;
    ligne.annee = annee;
    ligne.mois = mois;
    ligne.categorie = categorie;
    ligne.libelle = libelle;
    ligne.montant = montant;
    return ligne;
}

// Worker side: the statements that write a partial row. Values are always bound parameters.
namespace ecriture {

[[noreturn]] void rejeter(const QString& ligne, const QStringList& fautifs);

enum class Instruction : unsigned { insertion, insertionSaufDoublon, miseAJour };
// `colonnes` empty: an insert of the defaults alone; an update then has nothing to write.
QByteArray texte(Instruction instruction, const char* table, const QList<const char*>& colonnes);

// The statement of a row's shape, made at its first use on this thread and kept: an import or a
// restore writes a hundred thousand rows in a handful of shapes, and the connection keeps each
// text prepared.
template <typename C>
const QByteArray& texteDe(Instruction instruction, const C& ligne) {
    static thread_local QHash<unsigned, QByteArray> textes;
    const unsigned cle = ligne.forme() << 2 | unsigned(instruction);
    auto it = textes.constFind(cle);
    if (it == textes.constEnd()) it = textes.insert(cle, texte(instruction, C::table, ligne.colonnesPresentes()));
    return *it;
}

template <typename C>
void controler(const C& ligne, bool insertion) {
    const QStringList fautifs = ligne.validateIntegrity(insertion);
    if (!fautifs.isEmpty()) rejeter(ligne.enTexte(), fautifs);
}

}  // namespace ecriture

// Inserts the row after its check; answers the new id.
template <typename C>
qint64 insererLigne(Connexion& cx, const C& ligne) {
    ecriture::controler(ligne, true);
    auto q = cx.requete(ecriture::texteDe(ecriture::Instruction::insertion, ligne));
    ligne.lierA(q);
    q.executer();
    return cx.dernierIdInsere();
}

// The same, unless a row already holds one of its unique values: then nothing is written and none
// is answered (the last inserted id would still name an older row).
template <typename C>
std::optional<qint64> insererLigneSaufDoublon(Connexion& cx, const C& ligne) {
    ecriture::controler(ligne, true);
    auto q = cx.requete(ecriture::texteDe(ecriture::Instruction::insertionSaufDoublon, ligne));
    ligne.lierA(q);
    if (q.executer() == 0) return std::nullopt;
    return cx.dernierIdInsere();
}

// Updates the row `id` with the present entries after their check; answers the rows changed (0
// without any present entry, nothing written).
template <typename C>
qint64 mettreAJourLigne(Connexion& cx, qint64 id, const C& ligne) {
    ecriture::controler(ligne, false);
    if (ligne.forme() == 0) return 0;
    auto q = cx.requete(ecriture::texteDe(ecriture::Instruction::miseAJour, ligne));
    q.lier(ligne.lierA(q), id);
    return q.executer();
}
