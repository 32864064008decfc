#include "donnees/schema.h"

#include "donnees/compagnons.h"
#include "donnees/description_tables.h"

#include "modeles/actes.h"
#include "modeles/outils.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <vector>

namespace schema {

namespace {

const DescriptionTable& table(const QByteArray& nom) {
    for (const DescriptionTable& t : descriptionsTables)
        if (nom == t.nom) return t;
    throw ErreurBase(ErreurBase::Genre::sqlite, QStringLiteral("Table inconnue : %1").arg(QString::fromUtf8(nom)));
}

QByteArray definitionColonne(const DeclarationColonne& c) {
    QByteArray d = QByteArray("\"") + c.nom + "\" " + c.type + (c.nulle ? " NULL" : " NOT NULL");
    if (c.defaut) d += QByteArray(" DEFAULT ") + c.defaut;
    if (c.contrainte) d += QByteArray(" ") + c.contrainte;
    return d;
}

QByteArray creation(const DescriptionTable& t) {
    QByteArrayList colonnes;
    for (const DeclarationColonne& c : t.colonnes) colonnes.append(definitionColonne(c));
    return QByteArray("CREATE TABLE IF NOT EXISTS \"") + t.nom + "\" (" + colonnes.join(", ") + ");";
}

bool colonneExiste(Connexion& cx, const QByteArray& table, const QByteArray& colonne) {
    auto q = cx.requete("SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    q.lier({QString::fromUtf8(table), QString::fromUtf8(colonne)});
    return q.suivante();
}

void creerTable(Connexion& cx, const QByteArray& nom) {
    cx.executer(instructionCreation(nom).constData());
}

// A file left halfway by an earlier upgrade may already have the column: adding it again would fail.
void ajouterColonne(Connexion& cx, const QByteArray& table, const QByteArray& colonne) {
    if (colonneExiste(cx, table, colonne)) return;
    cx.executer(instructionAjoutColonne(table, colonne).constData());
}

}  // namespace

const QList<QByteArray>& nomsTables() {
    static const QList<QByteArray> noms = [] {
        QList<QByteArray> l;
        for (const DescriptionTable& t : descriptionsTables) l.append(t.nom);
        return l;
    }();
    return noms;
}

const QList<QByteArray>& instructionsCreation() {
    static const QList<QByteArray> instructions = [] {
        QList<QByteArray> l;
        for (const DescriptionTable& t : descriptionsTables) l.append(creation(t));
        return l;
    }();
    return instructions;
}

QByteArray instructionCreation(const QByteArray& nom) {
    return creation(table(nom));
}

QByteArray instructionAjoutColonne(const QByteArray& nomTable, const QByteArray& colonne) {
    for (const DeclarationColonne& c : table(nomTable).colonnes)
        if (colonne == c.nom)
            return QByteArray("ALTER TABLE \"") + nomTable + "\" ADD COLUMN " + definitionColonne(c) + ";";
    throw ErreurBase(ErreurBase::Genre::sqlite,
                     QStringLiteral("Colonne inconnue : %1.%2").arg(QString::fromUtf8(nomTable), QString::fromUtf8(colonne)));
}

int versionStockee(Connexion& cx) {
    auto q = cx.requete("PRAGMA user_version");
    if (!q.suivante()) return 0;
    return int(q.entier(0));
}

const QList<QByteArray>& instructionsIndex() {
    // Quotes by patient then appointment: the patient join, a patient's quotes latest first.
    // Patients by name: the name order of the grouped reads without a sort. Instalments by quote,
    // then planned date and creation; expenses by month, then category and creation.
    static const QList<QByteArray> instructions = {
        "CREATE INDEX IF NOT EXISTS \"index_devis_patient\" ON \"table_devis\" (\"patient_id\", \"date_rdv\");",
        "CREATE INDEX IF NOT EXISTS \"index_patients_nom\" ON \"table_patients\" (\"nom\", \"prenom\");",
        "CREATE INDEX IF NOT EXISTS \"index_paiements_devis\" ON \"table_paiements\" (\"devis_id\", \"date_prevue\", "
        "\"cree_le\");",
        "CREATE INDEX IF NOT EXISTS \"index_frais_mois\" ON \"table_frais\" (\"annee\", \"mois\", \"categorie\", "
        "\"cree_le\");",
        "CREATE INDEX IF NOT EXISTS \"index_correspondants_nom\" ON \"table_correspondants\" (\"nom\");",
    };
    return instructions;
}

void creerIndexRequetes(Connexion& cx) {
    for (const QByteArray& instruction : instructionsIndex()) cx.executer(instruction.constData());
}

void mettreANiveau(Connexion& cx, int v) {
    if (v < 2) creerTable(cx, table_actes::table);
    if (v < 3) ajouterColonne(cx, table_devis::table, sql(table_devis::coutElements));
    if (v < 4) ajouterColonne(cx, table_patients::table, sql(table_patients::provenance));
    if (v < 5) {
        creerTable(cx, table_correspondants::table);
        ajouterColonne(cx, table_devis::table, sql(table_devis::correspondantId));
        ajouterColonne(cx, table_devis::table, sql(table_devis::dateRdvCorrespondant));
    }
    if (v < 6) nettoyerLibellesActes(cx);
    if (v < 7) nettoyerLibellesActes(cx);
    if (v < 8) creerTable(cx, table_paiements::table);
    if (v < 9) creerTable(cx, table_frais::table);
    if (v < 10) ajouterColonne(cx, table_devis::table, sql(table_devis::dateRdvValidee));
}

namespace {

// Whether the table has our columns, in our order, with our types, NULL rules and key: a version-0
// file of ours holds only tables that the creation step made whole.
bool colonnesConformes(Connexion& cx, const QByteArray& nomTable) {
    const DescriptionTable& attendue = table(nomTable);
    auto q = cx.requete("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid");
    q.lier({QString::fromUtf8(nomTable)});
    std::size_t i = 0;
    while (q.suivante()) {
        if (i >= attendue.colonnes.size()) return false;
        const DeclarationColonne& c = attendue.colonnes[i++];
        const bool cle = c.contrainte && qstrncmp(c.contrainte, "PRIMARY KEY", 11) == 0;
        if (q.texte(0) != QLatin1String(c.nom) || q.texte(1).compare(QLatin1String(c.type), Qt::CaseInsensitive) != 0 ||
            (q.entier(2) != 0) == c.nulle || (q.entier(3) != 0) != cle)
            return false;
    }
    return i == attendue.colonnes.size();
}

}  // namespace

bool fichierVierge(Connexion& cx) {
    // SQLite's own objects (sqlite_sequence, automatic indexes) come with our tables.
    QList<QByteArray> tables;
    {
        auto q = cx.requete("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (q.suivante()) {
            const QByteArray nom = q.texte(1).toUtf8();
            if (q.texte(0) != QLatin1String("table") || !nomsTables().contains(nom)) return false;
            tables.append(nom);
        }
    }
    // Our names alone are not enough: another program may use them for other columns.
    for (const QByteArray& nom : tables)
        if (!colonnesConformes(cx, nom)) return false;
    return true;
}

void verifierIntegrite(Connexion& cx, bool complete) {
    // The first rows name the faults; one is enough to refuse the file.
    auto q = cx.requete(complete ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
    const QString resultat = q.suivante() ? q.texte(0) : QString();
    if (resultat != QLatin1String("ok"))
        throw ErreurBase(ErreurBase::Genre::ouverture,
                         QStringLiteral("Le fichier est endommagé (%1) ; il n'a pas été modifié.").arg(resultat),
                         SQLITE_CORRUPT);
}

bool devisOrphelinsPresents(Connexion& cx) {
    auto q = cx.requete("SELECT EXISTS (SELECT 1 FROM table_devis WHERE patient_id NOT IN (SELECT id FROM table_patients))");
    return q.suivante() && q.entier(0) != 0;
}

bool correspondantsDoublonsPresents(Connexion& cx) {
    QSet<QString> vus;
    auto q = cx.requete("SELECT nom FROM table_correspondants");
    while (q.suivante()) {
        const QString cle = rogner(q.texte(0));
        if (vus.contains(cle)) return true;
        vus.insert(cle);
    }
    return false;
}

void reglerLectures(Connexion& cx) {
    // Let the sorts of the joined reads work in memory.
    cx.executer("PRAGMA temp_store = MEMORY");
    // The reads have the indexes they need: an index built for one run is work thrown away.
    cx.executer("PRAGMA automatic_index = OFF");
}

EtatOuverture preparer(Connexion& cx) {
    // Outside any transaction: the pragma is a no-op inside one. No table declares a foreign key.
    cx.executer("PRAGMA foreign_keys = ON");
    reglerLectures(cx);
    EtatOuverture etat;
    cx.transaction([&] {
        etat.versionStockee = versionStockee(cx);
        const int stockee = etat.versionStockee;
        // Every structural fault is refused, even in a file this opening would not write to: the
        // program's own writes come later.
        verifierIntegrite(cx, false);
        if (stockee > version) {
            etat.plusRecente = true;
            return;
        }
        // SQLite's code for a file that is no database: the error page names the cause from it.
        if (stockee == 0 && !fichierVierge(cx))
            throw ErreurBase(ErreurBase::Genre::ouverture,
                             QStringLiteral("Ce fichier appartient à un autre programme (ses tables ne sont pas "
                                            "celles de Sorelvin) ; il n'a pas été modifié."),
                             SQLITE_NOTADB);
        // Rows are about to be deleted or rewritten: the indexes must agree with their tables too.
        const bool suppressions =
            stockee != version || devisOrphelinsPresents(cx) || correspondantsDoublonsPresents(cx);
        if (suppressions && stockee != 0) verifierIntegrite(cx, true);
        etat.peutEcrire = true;

        if (stockee == 0) {
            for (const QByteArray& instruction : instructionsCreation()) cx.executer(instruction.constData());
        } else if (stockee != version) {
            mettreANiveau(cx, stockee);
        }
        // The reads have their indexes; only here, where the opening may write (a newer
        // program's file has returned above).
        creerIndexRequetes(cx);
        // A current file with nothing to clean up is not scanned a second time.
        if (suppressions) {
            nettoyerDevisOrphelins(cx);
            nettoyerCorrespondantsDoublons(cx);
        }
        if (stockee != version) cx.executer("PRAGMA user_version = 10;");
    });
    // The rows that patched reads and writes touch stay in the page cache rather than being read
    // from the file again. Only from here: the check above reads every page once, and a large cache
    // would keep each of them.
    cx.executer("PRAGMA cache_size = -32768");
    return etat;
}

qint64 nettoyerDevisOrphelins(Connexion& cx) {
    return cx.requete("DELETE FROM table_devis WHERE patient_id NOT IN (SELECT id FROM table_patients)").executer();
}

qint64 nettoyerCorrespondantsDoublons(Connexion& cx) {
    std::vector<std::pair<qint64, QString>> lignes;
    {
        auto q = cx.requete("SELECT id, nom FROM table_correspondants ORDER BY id ASC");
        while (q.suivante()) lignes.emplace_back(q.entier(0), q.texte(1));
    }
    return cx.transaction([&] {
        QHash<QString, qint64> survivants;
        qint64 fusionnes = 0;
        for (const auto& [id, nom] : lignes) {
            const QString cle = rogner(nom);
            const auto trouve = survivants.constFind(cle);
            if (trouve == survivants.constEnd()) {
                survivants.insert(cle, id);
                continue;
            }
            cx.requete("UPDATE table_devis SET correspondant_id = ? WHERE correspondant_id = ?")
                .lier({*trouve, id})
                .executer();
            cx.requete("DELETE FROM table_correspondants WHERE id = ?").lier({id}).executer();
            ++fusionnes;
        }
        return fusionnes;
    });
}

qint64 nettoyerLibellesActes(Connexion& cx) {
    return cx.transaction([&] {
        qint64 changements = 0;
        // Only these two columns: the quote table may not have its later columns yet.
        std::vector<std::pair<qint64, QString>> devis;
        {
            auto q = cx.requete("SELECT id, actes FROM table_devis");
            while (q.suivante()) devis.emplace_back(q.entier(0), q.texte(1));
        }
        for (const auto& [id, actes] : devis) {
            const QString corrige = corrigerActesStockes(actes);
            if (corrige == actes) continue;
            TableDevisCompanion ligne;
            ligne.actes = corrige;
            mettreAJourLigne(cx, id, ligne);
            ++changements;
        }
        std::vector<std::pair<qint64, QString>> actes;
        {
            auto q = cx.requete("SELECT id, libelle FROM table_actes");
            while (q.suivante()) actes.emplace_back(q.entier(0), q.texte(1));
        }
        for (const CorrectionActe& c : correctionsTableActes(actes)) {
            if (c.nouveauLibelle)
                mettreAJourLigne(cx, c.id, ligneActe(*c.nouveauLibelle));
            else
                cx.requete("DELETE FROM table_actes WHERE id = ?").lier({c.id}).executer();
            ++changements;
        }
        return changements;
    });
}

}  // namespace schema
