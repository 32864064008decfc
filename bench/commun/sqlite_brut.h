// Raw SQLite through its C API: the floor the database benchmarks compare our work with.
#pragma once

#include "donnees/enregistrements.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace bench {

// Each object owns its connection from constructor to destructor, so hand it on by reference, as
// insererBrut takes it; a copy would close the same handle again.
struct Brut {
    sqlite3* db = nullptr;
    explicit Brut(const QString& chemin) { sqlite3_open(chemin.toUtf8().constData(), &db); }
    ~Brut() { sqlite3_close(db); }

    // Prepare, step every row and read every column, as a record builder would.
    qint64 lire(const QByteArray& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr);
        // Every integer and text read feeds the answer, so the reads cannot be optimised away. A
        // row of 5, "Ab" and NULL adds 5, then 2 bytes plus 65 for 'A', then nothing: 72.
        qint64 somme = 0;
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: somme += sqlite3_column_int64(s, c); break;
                case SQLITE_TEXT: {
                    const unsigned char* t = sqlite3_column_text(s, c);
                    somme += sqlite3_column_bytes(s, c) + (t ? t[0] : 0);
                    break;
                }
                default: break;
                }
            }
        }
        // sqlite3_close refuses to close a connection that still has an unfinalized statement.
        sqlite3_finalize(s);
        return somme;
    }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};


// The import's inserts as a prepared-statement loop in one transaction, on any raw connection
// (its `db` and `exec`).
template <typename Connexion>
void insererBrut(Connexion& b, const QList<LigneImport>& lignes) {
    // One transaction around the loop spares a commit for each insert.
    b.exec("BEGIN");
    sqlite3_stmt* p = nullptr;
    sqlite3_stmt* d = nullptr;
    sqlite3_prepare_v2(b.db, "INSERT INTO table_patients (nom, prenom, date_naissance, provenance) VALUES (?, ?, ?, ?)",
                       -1, &p, nullptr);
    sqlite3_prepare_v2(b.db,
                       "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min,"
                       " actes, date_accord, montant_accepte, commentaires) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &d, nullptr);
    auto texte = [](sqlite3_stmt* s, int i, const QString& v) {
        const QByteArray u = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once: `u` is gone when this lambda
        // returns, before the statement is stepped.
        sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    auto date = [](sqlite3_stmt* s, int i, const std::optional<QDateTime>& v) {
        if (v) sqlite3_bind_int64(s, i, v->toSecsSinceEpoch()); else sqlite3_bind_null(s, i);
    };
    for (const LigneImport& l : lignes) {
        texte(p, 1, l.nom.trimmed());
        texte(p, 2, l.prenom.trimmed());
        date(p, 3, l.dateNaissance);
        // The explicit null matters because sqlite3_reset keeps bindings: without it, a line with
        // no provenance would be stored with the previous line's.
        if (l.provenance) texte(p, 4, *l.provenance); else sqlite3_bind_null(p, 4);
        sqlite3_step(p);
        // A stepped statement must be reset before it accepts the next line's bindings.
        sqlite3_reset(p);
        if (!l.aDevis) continue;
        // Read between the two inserts: here the last rowid is the patient's, but once `d` is
        // stepped it becomes the quote's.
        sqlite3_bind_int64(d, 1, sqlite3_last_insert_rowid(b.db));
        date(d, 2, l.dateRdv);
        sqlite3_bind_int64(d, 3, l.montantDevis);
        sqlite3_bind_int64(d, 4, l.coutElements);
        sqlite3_bind_int64(d, 5, l.tempsEstimeMin);
        texte(d, 6, l.actes);
        date(d, 7, l.dateAccord);
        if (l.montantAccepte) sqlite3_bind_int64(d, 8, *l.montantAccepte); else sqlite3_bind_null(d, 8);
        texte(d, 9, l.commentaires);
        sqlite3_step(d);
        sqlite3_reset(d);
    }
    // Both statements are finalized whatever the list held; an empty one simply commits an empty
    // transaction.
    sqlite3_finalize(p);
    sqlite3_finalize(d);
    b.exec("COMMIT");
}

}  // namespace bench
