// Helpers of the database tests: a real file in a temporary folder, a raw SQLite connection to
// build fixtures and look at what was stored, and a collector of live-query deliveries.
#pragma once

#include "commun/moteur_test.h"
#include "donnees/base_de_donnees.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

// The file's bytes; empty when it cannot be read.
inline QByteArray lireOctets(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Waits for the future and answers its result; rethrows its failure.
template <typename T>
T attendreFutur(QFuture<T> futur, int delaiMs = 10000) {
    if (!attendre([&] { return futur.isFinished(); }, delaiMs)) throw std::runtime_error("délai dépassé");
    if constexpr (std::is_void_v<T>) {
        futur.waitForFinished();
    } else {
        return futur.result();
    }
}

// The error a future failed with; fails the test when it succeeded.
template <typename T>
ErreurBase erreurDe(QFuture<T> futur) {
    try {
        attendreFutur(futur);
    } catch (const ErreurBase& e) {
        return e;
    }
    ADD_FAILURE() << "le futur devait échouer";
    return ErreurBase(ErreurBase::Genre::sqlite, QString());
}

// Every job sent so far has run and every delivery it caused has reached its callback, another
// program's commit included.
inline void calmer(BaseDeDonnees& base) {
    attendreFutur(base.executer([](Connexion&) {}));
    // The live pass of the last write ran before that job. A job's future is done before the worker
    // looks for another program's commit and queues its pass, so that pass may come only after the
    // second job: the third runs after it, and the deliveries of both are queued here.
    attendreFutur(base.executer([](Connexion&) {}));
    attendreFutur(base.executer([](Connexion&) {}));
    QCoreApplication::processEvents();
}

// A raw connection on the same file, for fixtures and checks.
class Brut {
public:
    explicit Brut(const QString& chemin) {
        if (sqlite3_open(chemin.toUtf8().constData(), &db_) != SQLITE_OK) throw std::runtime_error("ouverture");
        // As another program would: it waits out the worker's short locks (a live read, the file's
        // size read after each write, once the job's future is done) instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Brut() { sqlite3_close(db_); }
    Brut(const Brut&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string texte = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(texte + " — " + sql);
        }
    }
    // The first column of every row, as text ("NULL" for NULL).
    std::vector<std::string> colonne(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " — " + sql);
        std::vector<std::string> valeurs;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            valeurs.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        sqlite3_finalize(s);
        return valeurs;
    }
    // Every row, its columns joined by '|' ("NULL" for NULL).
    std::vector<std::string> lignes(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " — " + sql);
        std::vector<std::string> resultat;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string ligne;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const auto* t = sqlite3_column_text(s, i);
                ligne += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            resultat.push_back(ligne);
        }
        sqlite3_finalize(s);
        return resultat;
    }
    std::string valeur(const std::string& sql) {
        const auto v = colonne(sql);
        return v.empty() ? std::string("<aucune ligne>") : v.front();
    }
    long long entier(const std::string& sql) { return std::stoll(valeur(sql)); }

private:
    sqlite3* db_ = nullptr;
};

// Collects the deliveries of one live query.
template <typename T>
struct Collecte {
    std::vector<Resultat<T>> livraisons;
    Abonnement abonnement;

    int nombre() const { return int(livraisons.size()); }
    const T& dernier() const { return livraisons.back().valeur(); }
};

// Subscribes `collecte` to a live query: `observer` is a member function pointer call wrapper.
template <typename T, typename Abonner>
void suivre(Collecte<T>& collecte, Abonner&& abonner) {
    collecte.abonnement = abonner([&collecte](const Resultat<T>& r) { collecte.livraisons.push_back(r); });
}

// A database on a fresh file of a temporary folder, opened (and act table seeded when asked).
struct BaseTemporaire {
    QTemporaryDir dossier;
    QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    std::unique_ptr<BaseDeDonnees> base = std::make_unique<BaseDeDonnees>(chemin);

    BaseTemporaire() { attendreFutur(base->executer([](Connexion&) {})); }
    BaseDeDonnees& operator*() { return *base; }
    BaseDeDonnees* operator->() { return base.get(); }
};

inline QDateTime dateLocale(int a, int m, int j, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(a, m, j), QTime(h, min, s), Qt::LocalTime);
}

// A quote with every field set, none to its default: what the backup tests write out and read back.
inline TableDevisCompanion devisComplet(qint64 patientId, qint64 correspondantId) {
    TableDevisCompanion d;
    d.patientId = patientId;
    d.dateRdv = dateLocale(2024, 3, 15);
    d.montantDevis = 123456;
    d.coutElements = 20000;
    d.tempsEstimeMin = 90;
    d.actes = QStringLiteral("Couronne;Détartrage");
    d.correspondantId = correspondantId;
    d.dateRdvCorrespondant = dateLocale(2024, 7, 1, 14, 30);
    d.dateRdvValidee = true;
    d.dateAccord = dateLocale(2024, 3, 20);
    d.montantAccepte = 100000;
    d.commentaires = QStringLiteral("à rappeler");
    return d;
}

}  // namespace test
