// The row fingerprints read a practice file another program may have written: a file it does not
// recognise gives no answer (the caller reads everything again), never a crash or a read out of it.
#include "donnees/empreintes_lignes.h"
#include "donnees/schema.h"
#include "outils_base.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <set>
#include <string>
#include <utility>

using namespace test;

namespace {

constexpr int taillePage = 512;

// A practice of two patients and a quote, the second patient's name long enough to run over
// several overflow pages, which end the file: the last page's pointer to a next is never read, the
// one before it is.
void petitCabinet(const QString& chemin) {
    Brut b(chemin);
    b.exec("PRAGMA page_size = " + std::to_string(taillePage));
    for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
    b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Durand', 'Anne')");
    b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('" + std::string(2000, 'x') + "', 'Long')");
    b.exec("INSERT INTO table_devis (patient_id, commentaires) VALUES (1, 'Couronne')");
}

void ecrire(const QString& chemin, qint64 position, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(position));
    ASSERT_EQ(f.write(octets), octets.size());
}

QByteArray be(quint32 v, int octets) {
    QByteArray o;
    for (int i = octets - 1; i >= 0; --i) o.append(char((v >> (8 * i)) & 0xFF));
    return o;
}

// A connection as the worker holds one: each use of the fingerprints within a read transaction.
class Lecteur {
public:
    explicit Lecteur(const QString& chemin) { sqlite3_open(chemin.toUtf8().constData(), &base_); }
    ~Lecteur() { sqlite3_close(base_); }
    Lecteur(const Lecteur&) = delete;

    template <typename F>
    auto dansUneLecture(F&& f) {
        sqlite3_exec(base_, "BEGIN", nullptr, nullptr, nullptr);
        EXPECT_EQ(sqlite3_exec(base_, "PRAGMA schema_version", nullptr, nullptr, nullptr), SQLITE_OK);
        auto r = f(base_);
        sqlite3_exec(base_, "COMMIT", nullptr, nullptr, nullptr);
        return r;
    }

private:
    sqlite3* base_ = nullptr;
};

struct CasDommage {
    const char* nom;
    // The bytes and where they go, from the file's size (its last pages are the overflow chain's
    // last) and the patients' root page.
    std::pair<qint64, QByteArray> (*dommage)(qint64 taille, quint32 racinePatients);
};

void PrintTo(const CasDommage& cas, std::ostream* sortie) { *sortie << cas.nom; }

// The small practice on a file of its own, and its damage written when the test says.
class Dommage : public ::testing::TestWithParam<CasDommage> {
protected:
    void SetUp() override { petitCabinet(chemin); }
    void endommager() {
        const quint32 racine =
            quint32(Brut(chemin).entier("SELECT rootpage FROM sqlite_schema WHERE name = 'table_patients'"));
        const auto [position, octets] = GetParam().dommage(QFileInfo(chemin).size(), racine);
        ecrire(chemin, position, octets);
    }
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("cabinet.sqlite"));
};

TEST_P(Dommage, NoAnswerOnAFileItCannotWalk) {
    endommager();
    Lecteur lecteur(chemin);
    EmpreintesLignes empreintes;
    EXPECT_FALSE(lecteur.dansUneLecture([&](sqlite3* b) { return empreintes.prendre(b); }));
    EXPECT_FALSE(empreintes.valides());
}

// The same damage after a sound walk: the pages it changed are read again, not taken as they were.
TEST_P(Dommage, NoAnswerOnceTheFileItWalkedIsDamaged) {
    Lecteur lecteur(chemin);
    EmpreintesLignes empreintes;
    ASSERT_TRUE(lecteur.dansUneLecture([&](sqlite3* b) { return empreintes.prendre(b); }));
    endommager();
    EXPECT_FALSE(lecteur.dansUneLecture([&](sqlite3* b) { return empreintes.comparer(b); }).has_value());
    EXPECT_FALSE(empreintes.valides());
}

std::pair<qint64, QByteArray> boucle(qint64 taille, quint32) {
    return {taille - 2 * taillePage, be(quint32(taille / taillePage - 1), 4)};
}
std::pair<qint64, QByteArray> horsDuFichier(qint64 taille, quint32) {
    return {taille - 2 * taillePage, be(0x7FFFFFFF, 4)};
}
std::pair<qint64, QByteArray> cellulePassePage(qint64, quint32 racine) {
    return {qint64(racine - 1) * taillePage + 8, be(0xFFFF, 2)};
}
std::pair<qint64, QByteArray> tropDeCellules(qint64, quint32 racine) {
    return {qint64(racine - 1) * taillePage + 3, be(0xFFFF, 2)};
}

INSTANTIATE_TEST_SUITE_P(Empreintes, Dommage,
                         ::testing::Values(CasDommage{"overflow_chain_back_to_itself", boucle},
                                           CasDommage{"overflow_chain_out_of_the_file", horsDuFichier},
                                           CasDommage{"cell_past_the_page", cellulePassePage},
                                           CasDommage{"more_cells_than_the_page_holds", tropDeCellules}),
                         [](const auto& info) { return std::string(info.param.nom); });

// Another program's schema row without a type: SQLite takes the unique index of the acts' label,
// which has no SQL text, as it was. The tables are
// walked as before and another program's change to a row is still told.
TEST(Empreintes, SchemaRowWithoutATypeIsNoTable) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("cabinet.sqlite"));
    petitCabinet(chemin);
    {
        Brut b(chemin);
        b.exec("PRAGMA writable_schema = ON");
        b.exec("UPDATE sqlite_schema SET type = NULL WHERE name = 'sqlite_autoindex_table_actes_1'");
    }
    Lecteur lecteur(chemin);
    EmpreintesLignes empreintes;
    ASSERT_TRUE(lecteur.dansUneLecture([&](sqlite3* b) { return empreintes.prendre(b); }));
    Brut(chemin).exec("UPDATE table_patients SET prenom = 'Anna' WHERE id = 1");
    const auto d = lecteur.dansUneLecture([&](sqlite3* b) { return empreintes.comparer(b); });
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->tables, Tables(tables::patients));
    EXPECT_EQ(d->lignes.de(tables::patients), QSet<qint64>{1});
}

// Every row of the six tables by id, its values joined: what another program's commit changed is
// what differs between two of these.
using Contenu = std::map<std::string, std::map<std::string, std::string>>;
const char* const kTables[] = {"table_patients", "table_devis", "table_actes", "table_correspondants", "table_paiements",
                               "table_frais"};

Contenu contenu(Brut& b) {
    Contenu c;
    for (const char* t : kTables)
        for (const std::string& ligne : b.lignes(std::string("SELECT id, * FROM ") + t))
            c[t][ligne.substr(0, ligne.find('|'))] = ligne;
    return c;
}

// The rows of `avant` and `apres` that differ, as "table:id".
std::set<std::string> differences(const Contenu& avant, const Contenu& apres) {
    std::set<std::string> d;
    for (const char* t : kTables) {
        const auto& a = avant.count(t) ? avant.at(t) : std::map<std::string, std::string>{};
        const auto& b = apres.count(t) ? apres.at(t) : std::map<std::string, std::string>{};
        for (const auto& [id, ligne] : a)
            if (!b.count(id) || b.at(id) != ligne) d.insert(std::string(t) + ":" + id);
        for (const auto& [id, ligne] : b)
            if (!a.count(id)) d.insert(std::string(t) + ":" + id);
    }
    return d;
}

std::set<std::string> enTexte(const EmpreintesLignes::Differences& d) {
    std::set<std::string> s;
    for (int i = 0; i < 6; ++i)
        for (const qint64 id : d.lignes.de(Tables(1u << i))) s.insert(std::string(kTables[i]) + ":" + std::to_string(id));
    return s;
}

// Each commit of another program on the file at `chemin` compared with the walk before it: the
// rows told are exactly those whose values changed.
void commitsToldRowForRow(const QString& chemin, Brut& b, const std::vector<std::string>& commits) {
    Lecteur lecteur(chemin);
    EmpreintesLignes empreintes;
    ASSERT_TRUE(lecteur.dansUneLecture([&](sqlite3* base) { return empreintes.prendre(base); }));
    Contenu avant = contenu(b);
    for (const std::string& sql : commits) {
        SCOPED_TRACE(sql);
        b.exec(sql);
        const Contenu apres = contenu(b);
        const auto d = lecteur.dansUneLecture([&](sqlite3* base) { return empreintes.comparer(base); });
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(enTexte(*d), differences(avant, apres));
        avant = apres;
    }
}

// Another program's commits one after the other on a practice of many pages, each compared with
// the walk before it: the rows told are exactly those whose values changed, whether their page
// was the only one changed, split, merged, moved by a VACUUM, or held a long row whose overflow
// pages alone changed; the pages no commit touched are taken as the walk before found them.
TEST(Empreintes, GeneratedCommitsToldRowForRow) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("cabinet.sqlite"));
    Brut b(chemin);
    b.exec("PRAGMA page_size = 1024");
    for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
    b.exec("BEGIN");
    for (int i = 1; i <= 800; ++i) {
        b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Patient " + std::to_string(i) + "', 'Élodie')");
        b.exec("INSERT INTO table_devis (patient_id, montant_devis, commentaires) VALUES (" + std::to_string(i) + ", " +
               std::to_string(1000 + i) + ", '" + std::string(i % 97 == 0 ? 3000 : 10, 'c') + "')");
    }
    b.exec("COMMIT");
    const std::vector<std::string> commits = {
        "UPDATE table_devis SET montant_devis = 2001 WHERE id = 400",
        "UPDATE table_patients SET prenom = 'Anne' WHERE id IN (3, 500, 799)",
        "INSERT INTO table_patients (nom, prenom) VALUES ('Nouveau', 'x')",
        "DELETE FROM table_devis WHERE id BETWEEN 100 AND 160",
        "UPDATE table_devis SET commentaires = '" + std::string(2999, 'c') + "d' WHERE id = 97",
        "UPDATE table_patients SET nom = '" + std::string(900, 'n') + "' WHERE id = 250",
        "INSERT INTO table_paiements (devis_id, montant) VALUES (5, 10)",
        "VACUUM",
        "UPDATE table_devis SET montant_devis = 7 WHERE id = 800",
        "DELETE FROM table_patients WHERE id = 1",
        "INSERT INTO table_devis (id, patient_id, montant_devis) VALUES (130, 2, 5)",
        "UPDATE table_devis SET montant_devis = montant_devis WHERE id = 10",  // rewritten, unchanged
        "UPDATE table_paiements SET montant = 11",
    };
    commitsToldRowForRow(chemin, b, commits);
}

// A level of more pages than one thread reads: the pages of both halves, the first read on a
// thread of its own, told row for row as above, and a leaf of either half damaged after a sound
// walk gives no answer.
class GrandNiveau : public ::testing::Test {
protected:
    void SetUp() override {
        b.exec("PRAGMA page_size = 512");
        for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
        b.exec("BEGIN");
        for (int i = 1; i <= 300; ++i)
            b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Patient " + std::to_string(i) + "', 'Zoé')");
        b.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16000) "
               "INSERT INTO table_devis (patient_id, montant_devis) SELECT 1 + i % 300, 100000000 + i FROM n");
        b.exec("COMMIT");
        // The devis' leaves are one level of the walk, well past what one thread reads.
        ASSERT_GT(Brut(chemin).entier("SELECT count(*) FROM dbstat WHERE name = 'table_devis' AND pagetype = 'leaf'"),
                  1024);
    }
    // The leaf holding quote `id`, found through SQLite's own view of the pages.
    quint32 feuilleDuDevis(qint64 id) {
        const std::vector<std::string> pages = b.colonne(
            "SELECT pageno FROM dbstat WHERE name = 'table_devis' AND pagetype = 'leaf' ORDER BY path");
        const qint64 rang = b.entier("SELECT count(*) FROM table_devis WHERE id < " + std::to_string(id));
        const qint64 parFeuille = b.entier("SELECT max(ncell) FROM dbstat WHERE name = 'table_devis' AND pagetype = 'leaf'");
        // Rows fill the leaves in id order, the same count to a page but for the last ones.
        return quint32(std::stoul(pages.at(size_t(rang / parFeuille))));
    }
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("cabinet.sqlite"));
    Brut b{chemin};
};

TEST_F(GrandNiveau, BothHalvesToldRowForRow) {
    commitsToldRowForRow(chemin, b,
                         {
                             "UPDATE table_devis SET montant_devis = 7 WHERE id = 40",
                             "UPDATE table_devis SET montant_devis = 8 WHERE id = 15900",
                             "UPDATE table_devis SET montant_devis = 9 WHERE id IN (3, 8001, 15999)",
                             "DELETE FROM table_devis WHERE id BETWEEN 7990 AND 8010",
                             "INSERT INTO table_devis (id, patient_id, montant_devis) VALUES (8000, 2, 5)",
                             "UPDATE table_devis SET commentaires = '" + std::string(1500, 'c') + "' WHERE id = 20",
                             "UPDATE table_devis SET commentaires = '" + std::string(1499, 'c') + "d' WHERE id = 20",
                             "UPDATE table_patients SET prenom = 'Anne' WHERE id = 150",
                             "VACUUM",
                             "UPDATE table_devis SET montant_devis = 10 WHERE id = 15000",
                         });
}

// One byte of a row changed in the file itself, as no commit would: the walk hashing its pages on
// the processor's fast path and the walk hashing them on the plain one, each on the same file, tell
// that row and no other. The bytes changed lie in leaves of either half of the devis' level and at
// every part of a page, from its first block to its last, and one is changed back to what it was.
TEST_F(GrandNiveau, OneByteChangeToldAlikeOnBothPaths) {
    if (!empreinte_page::rapideDisponible()) GTEST_SKIP() << "no carry-less multiply on this processor";
    b.exec("UPDATE table_devis SET commentaires = 'Repere-A' WHERE id = 40");
    b.exec("UPDATE table_devis SET commentaires = 'Repere-B' WHERE id = 15900");
    const auto fichier = [&] {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Cas {
        std::string texte;  // found once in the file
        int position;       // of the byte changed in it
        char nouveau;
        Tables table;
        qint64 id;
    };
    std::vector<Cas> cas = {{"Repere-A", 7, 'Z', tables::devis, 40}, {"Repere-B", 7, 'Y', tables::devis, 15900}};
    // A patient's name whose last digit lies in each quarter of its page, and one in its last 16 bytes.
    {
        const QByteArray octets = fichier();
        std::set<int> parts;
        for (int id = 100; id < 300 && parts.size() < 5; ++id) {
            const std::string nom = "Patient " + std::to_string(id);
            const qsizetype ou = octets.indexOf(nom.c_str());
            ASSERT_GE(ou, 0);
            ASSERT_EQ(octets.lastIndexOf(nom.c_str()), ou);
            const int decalage = int((ou + qsizetype(nom.size()) - 1) % 512);
            if (parts.insert(decalage >= 496 ? 4 : decalage / 128).second)
                cas.push_back({nom, int(nom.size()) - 1, 'x', tables::patients, id});
        }
        ASSERT_EQ(parts.size(), 5u);
    }
    cas.push_back({"Repere-Z", 0, 'r', tables::devis, 40});
    cas.push_back({"repere-Z", 0, 'R', tables::devis, 40});
    Lecteur lecteur(chemin);
    EmpreintesLignes rapide(empreinte_page::Chemin::meilleur), simple(empreinte_page::Chemin::simple);
    for (EmpreintesLignes* e : {&rapide, &simple})
        ASSERT_TRUE(lecteur.dansUneLecture([&](sqlite3* base) { return e->prendre(base); }));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        const QByteArray octets = fichier();
        const qsizetype ou = octets.indexOf(c.texte.c_str());
        ASSERT_GE(ou, 0);
        ASSERT_EQ(octets.lastIndexOf(c.texte.c_str()), ou);
        ecrire(chemin, ou + c.position, QByteArray(1, c.nouveau));
        for (EmpreintesLignes* e : {&rapide, &simple}) {
            SCOPED_TRACE(e == &rapide ? "fast path" : "plain path");
            const auto d = lecteur.dansUneLecture([&](sqlite3* base) { return e->comparer(base); });
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->tables, c.table);
            EXPECT_EQ(d->lignes.de(c.table), QSet<qint64>{c.id});
        }
    }
}

TEST_F(GrandNiveau, LeafOfEitherHalfDamagedGivesNoAnswer) {
    for (const qint64 id : {qint64(30), qint64(15950)}) {
        SCOPED_TRACE(id);
        Lecteur lecteur(chemin);
        EmpreintesLignes empreintes;
        ASSERT_TRUE(lecteur.dansUneLecture([&](sqlite3* base) { return empreintes.prendre(base); }));
        const quint32 page = feuilleDuDevis(id);
        // Its first cell's offset past the page.
        ecrire(chemin, qint64(page - 1) * 512 + 8, be(0xFFFF, 2));
        EXPECT_FALSE(lecteur.dansUneLecture([&](sqlite3* base) { return empreintes.comparer(base); }).has_value());
        EXPECT_FALSE(empreintes.valides());
        b.exec("VACUUM");  // a sound file again for the next case
    }
}

}  // namespace
