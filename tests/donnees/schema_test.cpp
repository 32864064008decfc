// Creation of a new file, upgrades of every older version, the opening clean-ups and the failures
// of opening: real files in a temporary folder, fixtures written with the old statements.
#include "donnees/description_tables.h"
#include "donnees/schema.h"
#include "modeles/actes.h"
#include "outils_base.h"

#include <QCryptographicHash>
#include <QFile>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace test;

namespace {

// SQLite takes an expression as a column default when it stands in parentheses, hence the outer
// pair. strftime('%s') answers text, so the CAST is what makes the stored value an integer count
// of seconds since 1970. The spelling is compared character by character with the program's own
// texts, so even a changed space fails the tests below.
const std::string maintenant = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

// The creation texts, written out in full.
std::vector<std::string> creationsAttendues() {
    // The order is part of the expectation: the texts are matched by position with
    // schema::instructionsCreation(), and then with the order in which a new file's tables were
    // created. Another test cuts "IF NOT EXISTS " and the final ";" out of these strings, so a
    // text added here must contain both.
    return {
        "CREATE TABLE IF NOT EXISTS \"table_patients\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"nom\" TEXT NOT NULL, \"prenom\" TEXT NOT NULL, \"date_naissance\" INTEGER NULL, \"provenance\" TEXT NULL, "
        "\"cree_le\" INTEGER NOT NULL DEFAULT " + maintenant + ", \"modifie_le\" INTEGER NOT NULL DEFAULT " + maintenant + ");",
        "CREATE TABLE IF NOT EXISTS \"table_devis\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"patient_id\" INTEGER NOT NULL, \"date_rdv\" INTEGER NULL, \"montant_devis\" INTEGER NOT NULL DEFAULT 0, "
        "\"cout_elements\" INTEGER NOT NULL DEFAULT 0, \"temps_estime_min\" INTEGER NOT NULL DEFAULT 0, "
        "\"actes\" TEXT NOT NULL DEFAULT '', \"correspondant_id\" INTEGER NULL, \"date_rdv_correspondant\" INTEGER NULL, "
        "\"date_rdv_validee\" INTEGER NOT NULL DEFAULT 0 CHECK (\"date_rdv_validee\" IN (0, 1)), "
        "\"date_accord\" INTEGER NULL, \"montant_accepte\" INTEGER NULL, \"commentaires\" TEXT NOT NULL DEFAULT '', "
        "\"cree_le\" INTEGER NOT NULL DEFAULT " + maintenant + ", \"modifie_le\" INTEGER NOT NULL DEFAULT " + maintenant + ");",
        "CREATE TABLE IF NOT EXISTS \"table_actes\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"libelle\" TEXT NOT NULL UNIQUE);",
        "CREATE TABLE IF NOT EXISTS \"table_correspondants\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"nom\" TEXT NOT NULL, \"cree_le\" INTEGER NOT NULL DEFAULT " + maintenant + ");",
        "CREATE TABLE IF NOT EXISTS \"table_paiements\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"devis_id\" INTEGER NOT NULL, \"montant\" INTEGER NOT NULL DEFAULT 0, \"date_prevue\" INTEGER NULL, "
        "\"date_paiement\" INTEGER NULL, \"commentaire\" TEXT NOT NULL DEFAULT '', "
        "\"cree_le\" INTEGER NOT NULL DEFAULT " + maintenant + ");",
        "CREATE TABLE IF NOT EXISTS \"table_frais\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"annee\" INTEGER NOT NULL, \"mois\" INTEGER NOT NULL, \"categorie\" TEXT NOT NULL, "
        "\"libelle\" TEXT NOT NULL DEFAULT '', \"montant\" INTEGER NOT NULL DEFAULT 0, "
        "\"cree_le\" INTEGER NOT NULL DEFAULT " + maintenant + ");",
    };
}

// Joins with commas and no spaces, so {"3", "8"} gives "3,8" and an empty list gives "". The comma
// depends on the text built so far being non-empty, which means an empty first element leaves no
// trace in the result.
std::string joindre(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

// Hashes the whole content of the file, so two equal results mean that no byte changed between the
// calls. A comparison of rows would miss a rewrite that leaves the data equal, such as a touched
// header or a moved page.
QByteArray empreinte(const QString& chemin) {
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Pins the creation texts themselves, with no database involved. An edit of a default, a
// constraint or a space shows up here first, before the tests that open real files.
TEST(Schema, TextesDeCreationExacts) {
    const auto attendus = creationsAttendues();
    // A fatal check, because the loop below indexes the program's list with positions of the
    // expected one and would run past its end if that list were shorter.
    ASSERT_EQ(schema::instructionsCreation().size(), qsizetype(attendus.size()));
    for (size_t i = 0; i < attendus.size(); ++i) EXPECT_EQ(schema::instructionsCreation()[qsizetype(i)].toStdString(), attendus[i]);
    // SQLite refuses to add a NOT NULL column to an existing table unless it has a non-null
    // default, so the added column must carry its DEFAULT 0 as well as the CHECK that limits it to
    // 0 and 1.
    EXPECT_EQ(schema::instructionAjoutColonne("table_devis", "date_rdv_validee").toStdString(),
              "ALTER TABLE \"table_devis\" ADD COLUMN \"date_rdv_validee\" INTEGER NOT NULL DEFAULT 0 "
              "CHECK (\"date_rdv_validee\" IN (0, 1));");
}

// Each table's one description, from which the reads and writes name their columns, is the table
// a new file gets: the same name, the same columns in the same order.
TEST(Schema, ChaqueDescriptionEstLaTableCreeeALOuverture) {
    // The database is made by the program and then read through a second, plain connection, so the
    // descriptions are compared with what SQLite holds and not with another constant of the
    // program.
    BaseTemporaire b;
    Brut brut(b.chemin);
    // Generic, so that one lambda turns the column list of each of the six tables into the same
    // vector type, whatever container the description uses.
    const auto noms = [](const auto& colonnes) { return std::vector<std::string>(colonnes.begin(), colonnes.end()); };
    const std::vector<std::pair<const char*, std::vector<std::string>>> descriptions = {
        {table_patients::table, noms(table_patients::colonnes)},
        {table_devis::table, noms(table_devis::colonnes)},
        {table_actes::table, noms(table_actes::colonnes)},
        {table_correspondants::table, noms(table_correspondants::colonnes)},
        {table_paiements::table, noms(table_paiements::colonnes)},
        {table_frais::table, noms(table_frais::colonnes)},
    };
    std::vector<std::string> tables;
    for (const auto& [table, colonnes] : descriptions) {
        tables.push_back(table);
        // cid is the position of the column in the table, so the comparison covers the order as
        // well as the names. A column added to the description but not to the creation text, or
        // the reverse, fails here with the table's name.
        EXPECT_EQ(brut.colonne(std::string("SELECT name FROM pragma_table_info('") + table + "') ORDER BY cid"), colonnes)
            << table;
    }
    EXPECT_EQ(brut.colonne("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'table_%' ORDER BY rowid"),
              tables);
}

// Follows a new file from a path whose folders do not exist yet to its version, its tables, its
// stored texts and its indexes, read back once the program has let go of the file.
TEST(Schema, NouveauFichierCreeLesSixTablesDansLOrdre) {
    QTemporaryDir dossier;
    // The folder is created when missing too.
    const QString chemin = dossier.filePath(QStringLiteral("Documents/sous/suivi_patients.sqlite"));
    {
        // Waiting for a job that does nothing is enough to know the opening is over, since a job
        // runs on an opened file. The block then destroys the object before the plain connection
        // reads the result.
        BaseDeDonnees base(chemin);
        attendreFutur(base.executer([](Connexion&) {}));
    }
    Brut brut(chemin);
    EXPECT_EQ(brut.entier("PRAGMA user_version"), 10);
    // Rowid order in sqlite_master is the order of creation. The LIKE pattern leaves out
    // sqlite_sequence, the table SQLite adds by itself for AUTOINCREMENT.
    const auto sql = brut.colonne("SELECT sql FROM sqlite_master WHERE type = 'table' AND name LIKE 'table_%' ORDER BY rowid");
    std::vector<std::string> attendus;
    for (std::string s : creationsAttendues()) {
        // SQLite stores a table's text without the IF NOT EXISTS clause. The 14 characters removed
        // are its three words and three spaces: 2 + 1 + 3 + 1 + 6 + 1.
        s.replace(s.find("IF NOT EXISTS "), 14, "");
        s.pop_back();  // SQLite keeps the text without its final ";"
        attendus.push_back(s);
    }
    EXPECT_EQ(sql, attendus);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_actes"), 0);  // filled by start-up
    // The UNIQUE constraint's index and those of the live queries.
    EXPECT_EQ(brut.colonne("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
              (std::vector<std::string>{"index_correspondants_nom", "index_devis_patient", "index_frais_mois",
                                        "index_paiements_devis", "index_patients_nom", "sqlite_autoindex_table_actes_1"}));
}

// ---------------------------------------------------------------------------------------------
// Upgrades: a fixture per version, made with the statements of that time.

void fixture(Brut& b, int version) {
    // Builds a file step by step: each condition adds what its version brought, so version 5 also
    // gets the steps of 2, 3 and 4. Versions 6 and 7 have no step, which makes their files equal
    // to a version 5 file but for the number. It expects an empty database and leaves exactly one
    // patient and one quote.
    const std::string t = maintenant;
    b.exec("CREATE TABLE \"table_patients\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"nom\" TEXT NOT NULL, "
           "\"prenom\" TEXT NOT NULL, \"date_naissance\" INTEGER NULL, \"cree_le\" INTEGER NOT NULL DEFAULT " + t +
           ", \"modifie_le\" INTEGER NOT NULL DEFAULT " + t + ");");
    b.exec("CREATE TABLE \"table_devis\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"patient_id\" INTEGER NOT NULL, "
           "\"date_rdv\" INTEGER NULL, \"montant_devis\" INTEGER NOT NULL DEFAULT 0, \"temps_estime_min\" INTEGER NOT NULL "
           "DEFAULT 0, \"actes\" TEXT NOT NULL DEFAULT '', \"date_accord\" INTEGER NULL, \"montant_accepte\" INTEGER NULL, "
           "\"commentaires\" TEXT NOT NULL DEFAULT '', \"cree_le\" INTEGER NOT NULL DEFAULT " + t +
           ", \"modifie_le\" INTEGER NOT NULL DEFAULT " + t + ");");
    if (version >= 2)
        b.exec("CREATE TABLE \"table_actes\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"libelle\" TEXT NOT NULL UNIQUE);");
    // Columns of later versions are added with ALTER TABLE, not written into the CREATE above,
    // because ALTER puts them after modifie_le. That is the column order real upgraded files have,
    // and the upgrade test checks it.
    if (version >= 3) b.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"cout_elements\" INTEGER NOT NULL DEFAULT 0;");
    if (version >= 4) b.exec("ALTER TABLE \"table_patients\" ADD COLUMN \"provenance\" TEXT NULL;");
    if (version >= 5) {
        b.exec("CREATE TABLE \"table_correspondants\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"nom\" TEXT NOT NULL, "
               "\"cree_le\" INTEGER NOT NULL DEFAULT " + t + ");");
        b.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"correspondant_id\" INTEGER NULL;");
        b.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"date_rdv_correspondant\" INTEGER NULL;");
    }
    if (version >= 8)
        b.exec("CREATE TABLE \"table_paiements\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"devis_id\" INTEGER NOT NULL, "
               "\"montant\" INTEGER NOT NULL DEFAULT 0, \"date_prevue\" INTEGER NULL, \"date_paiement\" INTEGER NULL, "
               "\"commentaire\" TEXT NOT NULL DEFAULT '', \"cree_le\" INTEGER NOT NULL DEFAULT " + t + ");");
    if (version >= 9)
        b.exec("CREATE TABLE \"table_frais\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"annee\" INTEGER NOT NULL, "
               "\"mois\" INTEGER NOT NULL, \"categorie\" TEXT NOT NULL, \"libelle\" TEXT NOT NULL DEFAULT '', \"montant\" "
               "INTEGER NOT NULL DEFAULT 0, \"cree_le\" INTEGER NOT NULL DEFAULT " + t + ");");

    // Data of that time.
    b.exec("INSERT INTO table_patients (nom, prenom, date_naissance, cree_le, modifie_le) VALUES ('Zola', 'Émile', 0, 100, 200)");
    // The quote holds two old labels, with a space after the separator, so the label clean-up has
    // something visible to do. The patient id 1 is the row just inserted, and modifie_le 400
    // differs from cree_le 300 so that a new stamp would show.
    b.exec("INSERT INTO table_devis (patient_id, date_rdv, montant_devis, temps_estime_min, actes, montant_accepte, "
           "commentaires, cree_le, modifie_le) VALUES (1, 86400, 150000, 90, 'Veenerlay; FMU', 150000, 'note', 300, 400)");
    // In a new table these labels get the ids 1 to 5 in this order, and the expectations of the
    // upgrade test name those ids. Having both 'FMU' and 'Full Mock Up' matters: the old label
    // cannot simply be renamed, since the new one is already there and the column is UNIQUE.
    if (version >= 2)
        b.exec("INSERT INTO table_actes (libelle) VALUES ('FMU'), ('Full Mock Up'), ('Clefs'), ('Flexite'), ('Implant')");
    if (version >= 5) {
        b.exec("INSERT INTO table_correspondants (nom) VALUES ('Dr Roux')");
        // No WHERE is needed, as the file holds a single quote. The value 1 is the id of the
        // specialist inserted on the line before.
        b.exec("UPDATE table_devis SET correspondant_id = 1");
    }
    if (version >= 8) b.exec("INSERT INTO table_paiements (devis_id, montant) VALUES (1, 50000)");
    if (version >= 9) b.exec("INSERT INTO table_frais (annee, mois, categorie, montant) VALUES (2024, 3, 'fixe', 900)");
    // The version is set apart from the tables, since SQLite does not derive it from them. It is
    // what tells the opening which upgrade steps are still to run.
    b.exec("PRAGMA user_version = " + std::to_string(version));
}

// The whole structure SQLite keeps for a file, as text: every object's stored creation text, then
// for each table its columns (hidden ones too), indexes with their columns, and foreign keys.
std::vector<std::string> structure(Brut& b) {
    // Starts with the version, so a change of number alone already makes two structures differ.
    std::vector<std::string> s = {"user_version " + b.valeur("PRAGMA user_version")};
    // Sorted by type and name, not by rowid: the text then does not depend on the order in which
    // objects were created.
    for (const std::string& ligne : b.lignes("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name"))
        s.push_back("objet " + ligne);
    for (const std::string& table : b.colonne("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        for (const std::string& ligne : b.lignes("SELECT * FROM pragma_table_xinfo('" + table + "')"))
            s.push_back(table + " colonne " + ligne);
        // The indexes are sorted by name for a stable text. This covers the automatic index of a
        // UNIQUE constraint too, for which sqlite_schema has no creation text to show.
        for (const std::string& ligne : b.lignes("SELECT * FROM pragma_index_list('" + table + "') ORDER BY name"))
            s.push_back(table + " index " + ligne);
        for (const std::string& index : b.colonne("SELECT name FROM pragma_index_list('" + table + "') ORDER BY name"))
            for (const std::string& c : b.lignes("SELECT * FROM pragma_index_xinfo('" + index + "')"))
                s.push_back(table + " index " + index + " colonne " + c);
        for (const std::string& ligne : b.lignes("SELECT * FROM pragma_foreign_key_list('" + table + "')"))
            s.push_back(table + " cle_etrangere " + ligne);
    }
    return s;
}

// The structure of a new file and of one upgraded from the first version, against the files kept
// in tests/donnees/attendus: a file made by this program must open in any earlier one, and every
// file of ours must stay as it was. After a deliberate change of the tables, rewrite them with
//   SORELVIN_REECRIRE_ATTENDUS=1 build/tests/tests_donnees --gtest_filter='*StructureDuFichier*'
// and read the diff line by line before committing.
class StructureDuFichier : public ::testing::TestWithParam<int> {};

// The parameter is the version the file starts from, with 0 meaning that no file exists before the
// opening. Both cases end in the same dump and comparison, each with its own expected text.
TEST_P(StructureDuFichier, EstCelleQueGardentLesAttendus) {
    const int version = GetParam();
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    // With version 0 this is skipped and the opening below has to create the file. Otherwise the
    // plain connection must be closed first, which the block takes care of.
    if (version > 0) {
        Brut b(chemin);
        fixture(b, version);
    }
    {
        BaseDeDonnees base(chemin);
        attendreFutur(base.executer([](Connexion&) {}));
    }
    Brut b(chemin);
    std::string obtenu;
    for (const std::string& ligne : structure(b)) obtenu += ligne + "\n";
    // The name follows the parameter: 0 gives structure_nouveau_fichier.txt and 1 gives
    // structure_depuis_version_1.txt. The path starts from the source folder, so the same files
    // are found wherever the tests are run from.
    const QString attendu = QStringLiteral(SORELVIN_SOURCE_DIR "/tests/donnees/attendus/structure_%1.txt")
                                .arg(version == 0 ? QStringLiteral("nouveau_fichier") : QStringLiteral("depuis_version_%1").arg(version));
    // In this mode the comparison below reads back what was just written, so it checks the writing
    // and not the structure. The end of the block closes the file, which puts the bytes on disk
    // before they are read again.
    if (qEnvironmentVariableIntValue("SORELVIN_REECRIRE_ATTENDUS") == 1) {
        QFile f(attendu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(obtenu.data(), qint64(obtenu.size()));
    }
    EXPECT_EQ(obtenu, lireOctets(attendu).toStdString());
}

// GoogleTest accepts only letters, digits and underscores in the name of a case, so the generator
// answers plain words.
INSTANTIATE_TEST_SUITE_P(Schema, StructureDuFichier, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? std::string("Nouveau") : "DepuisVersion1"; });

// The parameter is the version of the file before it is opened.
class MiseANiveau : public ::testing::TestWithParam<int> {};

// Opens a file of the given version and checks it twice: first through the program, to see that
// the old rows read correctly in the current form, then through a plain connection, to see the
// version, the columns and the labels as stored.
TEST_P(MiseANiveau, GardeLesDonneesEtAjouteLesColonnesALaFin) {
    const int version = GetParam();
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        Brut b(chemin);
        fixture(b, version);
    }
    {
        BaseDeDonnees base(chemin);
        // Waiting for this job separates a failed opening from a failed read: an error of the
        // upgrade comes out here, before the observer is set up.
        const auto lignes = attendreFutur(base.executer([](Connexion& cx) {
            // Read through the worker's own reads.
            return cx.requete("SELECT 1").suivante();
        }));
        EXPECT_TRUE(lignes);
        Collecte<ListePartagee<LigneDevis>> devis;
        suivre(devis, [&](auto r) { return base.observerDevisAvecPatient(nullptr, r); });
        calmer(base);
        // One delivery is expected: the upgrade is over before the first read and does not cause a
        // second one. The fatal checks protect the accesses to livraisons[0] and dernier()[0] that
        // follow.
        ASSERT_EQ(devis.nombre(), 1);
        ASSERT_TRUE(devis.livraisons[0].ok()) << devis.livraisons[0].erreur().what();
        ASSERT_EQ(devis.dernier().size(), 1);
        const Devis& d = devis.dernier()[0].devis;
        const Patient& p = devis.dernier()[0].patient;
        EXPECT_EQ(p.nom, QStringLiteral("Zola"));
        EXPECT_EQ(p.prenom, QString::fromUtf8("Émile"));
        EXPECT_EQ(p.creeLe.toSecsSinceEpoch(), 100);
        // Empty from every starting version: below 4 the upgrade adds the column, and from 4 on
        // the fixture's insert did not fill it.
        EXPECT_EQ(p.provenance, std::nullopt);
        EXPECT_EQ(d.montantDevis, 150000);
        EXPECT_EQ(d.tempsEstimeMin, 90);
        EXPECT_EQ(d.montantAccepte, 150000);
        // The columns added later show their defaults, here 0 and just below false, because the
        // rows are older than the columns or were inserted without them.
        EXPECT_EQ(d.coutElements, 0);
        EXPECT_FALSE(d.dateRdvValidee);
        EXPECT_EQ(d.modifieLe.toSecsSinceEpoch(), 400);  // the act clean-up does not stamp quotes
        // The link to the specialist exists from version 5, where the fixture sets it to 1. For
        // older files the column is new and reads as empty.
        EXPECT_EQ(d.correspondantId, version >= 5 ? std::optional<qint64>(1) : std::nullopt);
        // The legacy-label clean-up ran for files below version 7 only.
        EXPECT_EQ(d.actes, version < 7 ? QStringLiteral("Full Mock Up;Veneerlay") : QStringLiteral("Veenerlay; FMU"));
    }
    Brut b(chemin);
    EXPECT_EQ(b.entier("PRAGMA user_version"), 10);
    const auto colonnesDevis = b.colonne("SELECT name FROM pragma_table_info('table_devis')");
    // The last four columns stand in the order their versions added them: cout_elements at 3, the
    // two of the specialist at 5, date_rdv_validee at 10. The result is the same from every
    // starting version, but it is not the order of a new file, so code must name its columns and
    // not count them.
    const std::vector<std::string> anciennes = {"id", "patient_id", "date_rdv", "montant_devis", "temps_estime_min",
                                                "actes", "date_accord", "montant_accepte", "commentaires", "cree_le",
                                                "modifie_le", "cout_elements", "correspondant_id",
                                                "date_rdv_correspondant", "date_rdv_validee"};
    EXPECT_EQ(colonnesDevis, anciennes);
    EXPECT_EQ(joindre(b.colonne("SELECT name FROM pragma_table_info('table_patients')")),
              "id,nom,prenom,date_naissance,cree_le,modifie_le,provenance");
    EXPECT_EQ(joindre(b.colonne("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'table_%' ORDER BY name")),
              "table_actes,table_correspondants,table_devis,table_frais,table_paiements,table_patients");
    // From version 1 the table is created by the upgrade and stays empty, as nothing here asks for
    // the default acts. From 2 to 6, FMU (id 1) gives way to the existing Full Mock Up, Clefs is
    // renamed in place and keeps id 3, and Flexite (id 4) is deleted. From 7 on the five rows stay
    // as they were.
    const std::string actes = joindre(b.colonne("SELECT id || ':' || libelle FROM table_actes ORDER BY id"));
    if (version == 1) EXPECT_EQ(actes, "");
    else if (version < 7) EXPECT_EQ(actes, "2:Full Mock Up,3:" + std::string("Clés en silicone") + ",5:Implant");
    else EXPECT_EQ(actes, "1:FMU,2:Full Mock Up,3:Clefs,4:Flexite,5:Implant");
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_paiements"), version >= 8 ? 1 : 0);
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_frais"), version >= 9 ? 1 : 0);
}

// The upper bound of Range is excluded, so this runs the versions 1 to 9. A version 11 of the
// tables would need the bound raised to 11 and a step for version 10 in the fixture.
INSTANTIATE_TEST_SUITE_P(DeChaqueVersion, MiseANiveau, ::testing::Range(1, 10));

TEST(MiseANiveau, ColonneDejaAjouteeParUnEssaiInterrompu) {
    // A file whose earlier upgrade stopped halfway already has the version-10 column.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        // Version 9 is kept as the number while the column of version 10 is added by hand, so the
        // opening sees an upgrade still to do.
        Brut b(chemin);
        fixture(b, 9);
        b.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"date_rdv_validee\" INTEGER NOT NULL DEFAULT 0;");
    }
    BaseDeDonnees base(chemin);
    // Adding a column that already exists is an error in SQLite, so reaching the list of patients
    // shows that the upgrade looked at the columns first. The version must then be raised as if
    // the step had run.
    EXPECT_NO_THROW(attendreFutur(base.listerPatients()));
    Brut b(chemin);
    EXPECT_EQ(b.entier("PRAGMA user_version"), 10);
}

// Makes an upgrade fail after some of its steps and checks that the file comes back byte for byte,
// that the error names the file and the cause, and that the same object goes on refusing.
TEST(Ouverture, EchecDeMiseANiveauLaisseLeFichierIntact) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        Brut b(chemin);
        fixture(b, 3);
        // The act clean-up of the upgrade to version 6 must rewrite this quote; make that fail.
        b.exec("CREATE TRIGGER bloque BEFORE UPDATE OF actes ON table_devis BEGIN SELECT RAISE(ABORT, 'bloqué'); END;");
    }
    // Taken after the trigger was added and its connection closed: the trigger is part of the
    // state that must be preserved.
    const QByteArray avant = empreinte(chemin);
    BaseDeDonnees base(chemin);
    // The request itself plays no part in the failure: the error of the opening reaches whoever
    // asked first.
    const ErreurBase e = erreurDe(base.semerActesSiVide(QStringLiteral("fr")));
    EXPECT_EQ(e.genre(), ErreurBase::Genre::ouverture);
    EXPECT_EQ(e.chemin(), chemin);
    EXPECT_TRUE(e.message().contains(QString::fromUtf8("bloqué"))) << e.what();
    // Every later statement of the run fails with the same error.
    const ErreurBase ensuite = erreurDe(base.listerPatients());
    EXPECT_EQ(ensuite.genre(), ErreurBase::Genre::ouverture);
    EXPECT_EQ(ensuite.message(), e.message());
    EXPECT_EQ(empreinte(chemin), avant);
    Brut b(chemin);
    // The version and the columns show what was undone. The upgrade from 3 adds provenance to the
    // patients, and its absence here means that structural changes were rolled back along with the
    // rows.
    EXPECT_EQ(b.entier("PRAGMA user_version"), 3);
    EXPECT_EQ(joindre(b.colonne("SELECT name FROM pragma_table_info('table_patients')")),
              "id,nom,prenom,date_naissance,cree_le,modifie_le");
}

// Something that is not a database must be reported and left alone, not replaced by a new file.
// The same object is then used again once the obstacle is gone.
TEST(Ouverture, FichierQuiNEstPasUneBaseNEstJamaisEcrase) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        // 4096 times the letter x has the size of a common page but lacks the header every SQLite
        // file begins with, so SQLite reports that it is not a database.
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray avant = empreinte(chemin);
    BaseDeDonnees base(chemin);
    const ErreurBase e = erreurDe(base.semerActesSiVide(QStringLiteral("fr")));
    EXPECT_EQ(e.genre(), ErreurBase::Genre::ouverture);
    EXPECT_EQ(e.chemin(), chemin);
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_EQ(empreinte(chemin), avant);
    // The next statement tries again: once the file is a database, it works.
    QFile::remove(chemin);
    // The path is free now, so the same object creates a new practice and fills its acts. This
    // differs from a damaged database, which stays refused for the life of the object.
    EXPECT_NO_THROW(attendreFutur(base.semerActesSiVide(QStringLiteral("fr"))));
    EXPECT_EQ(attendreFutur(base.listerActes()).size(), nombreActesParDefaut);
}

// ---------------------------------------------------------------------------------------------
// Files the opening must not write to: damaged, foreign, or of a newer version.

void ecrireOctets(const QString& chemin, const QByteArray& octets) {
    // Replaces the whole content. A failed ASSERT here leaves this function only, so the caller
    // goes on with the file as it was.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// Reads a number stored with its highest byte first, as SQLite does in its file format. The bytes
// 0x10 0x00 give 0x1000, that is 4096. The cast to quint8 keeps bytes above 0x7F from being
// extended with their sign, and at most four bytes fit in the result.
quint32 grosBoutiste(const QByteArray& o, qsizetype position, int octets) {
    quint32 v = 0;
    for (int i = 0; i < octets; ++i) v = (v << 8) | quint8(o[position + i]);
    return v;
}

// A current practice whose patient and quote tables span several pages each, every quote with its
// patient: the opening has nothing to clean up while the file is sound.
void cabinetSurPlusieursPages(const QString& chemin) {
    // The file is at the current version and has no orphan, so an opening finds neither an upgrade
    // nor a clean-up to do. The callers then spoil one precise thing and know that whatever
    // follows comes from it.
    Brut b(chemin);
    for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
    b.exec("BEGIN");
    for (int i = 1; i <= 300; ++i) {
        // The ids follow the loop, from 1 to 300, which lets the quotes below use i as their
        // patient. The 60 and 80 filler characters are there to make the rows long enough to
        // spread over several pages.
        b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Patient " + std::to_string(i) + " " +
               std::string(60, 'x') + "', 'P')");
        // Two quotes per patient, 600 in all: the clean-up test below deletes one patient and
        // expects 598.
        for (int j = 0; j < 2; ++j)
            b.exec("INSERT INTO table_devis (patient_id, commentaires) VALUES (" + std::to_string(i) + ", '" +
                   std::string(80, 'c') + "')");
    }
    b.exec("COMMIT");
    b.exec("PRAGMA user_version = 10");
}

// Byte offsets, in the file, of the child-page pointers of a table's root page (an interior page).
std::vector<qsizetype> pointeursEnfants(const QString& chemin, const char* table) {
    // Walks SQLite's file format by hand: root page number from the schema, page size from the
    // file header, then the cells of the root page. Each offset returned points at a four-byte
    // child page number that can be read or overwritten.
    qsizetype racine = 0;
    {
        Brut b(chemin);
        racine = qsizetype(b.entier(std::string("SELECT rootpage FROM sqlite_schema WHERE name = '") + table + "'"));
    }
    const QByteArray o = lireOctets(chemin);
    // The file header holds the page size in two bytes at offset 16.
    const qsizetype taille = grosBoutiste(o, 16, 2);
    // Page numbers start at 1, so with pages of 4096 bytes page 3 begins at 8192. A table's root
    // is never page 1, which belongs to the schema, so the 100-byte file header does not shift
    // these offsets.
    const qsizetype page = (racine - 1) * taille;
    // 0x05 marks an interior page of a table. A table small enough for a single page has a leaf as
    // its root, with no children to return, and that is why the practice must have so many rows.
    EXPECT_EQ(quint8(o[page]), 0x05) << "the root of " << table << " should be an interior page";
    std::vector<qsizetype> pointeurs;
    // The page header has its number of cells at offset 3. For an interior page it is 12 bytes
    // long, so the array of two-byte cell offsets starts at 12.
    const int cellules = int(grosBoutiste(o, page + 3, 2));
    // Each entry of the array is an offset from the start of the page, and the cell it leads to
    // begins with the number of its left child.
    for (int i = 0; i < cellules; ++i) pointeurs.push_back(page + grosBoutiste(o, page + 12 + 2 * i, 2));
    pointeurs.push_back(page + 8);  // the right-most child
    return pointeurs;
}

// Answers the page number of the child at this rank, 0 being the left-most. The rank must exist:
// the root pages used here have at least two children.
quint32 enfant(const QString& chemin, const char* table, int rang) {
    return grosBoutiste(lireOctets(chemin), pointeursEnfants(chemin, table)[size_t(rang)], 4);
}

// A practice on several pages with garbage over the cells of one patient page: read as it is,
// some patients vanish, and a clean-up would delete their quotes.
void cabinetAPageEndommagee(const QString& chemin) {
    // Starts from a sound file and changes bytes without SQLite knowing, so the damage is found
    // only by a check of the content.
    cabinetSurPlusieursPages(chemin);
    QByteArray o = lireOctets(chemin);
    const qsizetype taille = grosBoutiste(o, 16, 2);
    const qsizetype page = qsizetype(enfant(chemin, "table_patients", 1) - 1) * taille;
    // Cells are stored from the end of a page toward its start, so bytes near the end belong to
    // rows while the page header and the cell offsets stay readable. With 4096-byte pages this
    // covers the bytes 3896 to 3995. The replacement has the same length, so the other pages do
    // not move.
    o.replace(page + taille - 200, 100, QByteArray(100, '\xff'));
    ecrireOctets(chemin, o);
}

// An index whose entries no longer match what its table holds: the page structure is sound, only
// the full check sees it.
void indexEnDesaccord(Brut& b) {
    b.exec("CREATE INDEX idx_patients ON table_patients(nom)");
    // The two columns differ in both rows, otherwise an index on one would also be right for the
    // other.
    b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Martin', 'Luc'), ('Petit', 'Ana')");
    b.exec("PRAGMA writable_schema = ON");
    // Only the description changes. The entries written above still hold nom, while a connection
    // that reads the schema afterwards expects prenom in them. SQLite refuses such an UPDATE
    // unless writable_schema is on.
    b.exec("UPDATE sqlite_schema SET sql = 'CREATE INDEX idx_patients ON table_patients(prenom)' WHERE name = 'idx_patients'");
    b.exec("PRAGMA writable_schema = OFF");
}

// What the opening should do with the file: refuse it, open it and leave its bytes as they are, or
// treat it as a new practice and write the tables. Only the last one allows the file to change.
enum class Attendu { echec, ouvertSansEcriture, nouveauCabinet };

// One file to open: how to make it and what should come of it. The name also becomes the name of
// the test case, so it is limited to letters and digits.
struct CasFichierIntouchable {
    const char* nom;
    std::function<void(const QString&)> preparer;
    Attendu attendu;
    const char* message = nullptr;  // part of the refusal's message, when it matters
};

// GoogleTest finds this function by the type of the parameter and uses it in its messages. Without
// it, the case would be shown as raw bytes.
void PrintTo(const CasFichierIntouchable& cas, std::ostream* sortie) { *sortie << cas.nom; }

class FichierIntouchable : public ::testing::TestWithParam<CasFichierIntouchable> {};

// Hashes the prepared file, opens it through the program, makes one or two requests, closes it and
// hashes it again. The outcome of the requests and the state of the file are judged apart, because
// a refusal that still wrote something would be a failure.
TEST_P(FichierIntouchable, OuvertureNEcritRien) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    GetParam().preparer(chemin);
    const QByteArray avant = empreinte(chemin);
    {
        BaseDeDonnees base(chemin);
        // This request writes when the act table is empty. A case that expects an open file
        // without changes must therefore contain at least one act, or the request itself would
        // alter the file.
        auto premier = base.semerActesSiVide(QStringLiteral("fr"));
        switch (GetParam().attendu) {
        case Attendu::echec: {
            const ErreurBase e = erreurDe(premier);
            EXPECT_EQ(e.genre(), ErreurBase::Genre::ouverture);
            EXPECT_EQ(e.chemin(), chemin);
            EXPECT_FALSE(e.message().isEmpty());
            if (GetParam().message) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.message().toStdString();
            }
            // A second request, of another kind, is refused at the opening too: the first error
            // did not leave the object half open.
            EXPECT_EQ(erreurDe(base.listerPatients()).genre(), ErreurBase::Genre::ouverture);
            break;
        }
        case Attendu::ouvertSansEcriture:
            // The act table is not empty: the first job writes nothing of its own.
            EXPECT_NO_THROW(attendreFutur(premier));
            EXPECT_NO_THROW(attendreFutur(base.listerPatients()));
            break;
        case Attendu::nouveauCabinet:
            EXPECT_NO_THROW(attendreFutur(premier));
            break;
        }
    }
    // The program's object is gone by now, so what is read here is the file as it was left after
    // closing. For a new practice the six tables must be there even if some existed before.
    if (GetParam().attendu == Attendu::nouveauCabinet) {
        Brut b(chemin);
        EXPECT_EQ(b.entier("PRAGMA user_version"), 10);
        EXPECT_EQ(b.entier("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name LIKE 'table_%'"), 6);
    } else {
        EXPECT_EQ(empreinte(chemin), avant);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FichierIntouchable,
    ::testing::Values(
        CasFichierIntouchable{"PageEndommagee", cabinetAPageEndommagee, Attendu::echec},
        // The patient tree points at one of the quote pages instead of its own page.
        CasFichierIntouchable{"PageDUneAutreTable",
                              [](const QString& chemin) {
                                  cabinetSurPlusieursPages(chemin);
                                  // The quote page's number and the place of the pointer are both
                                  // read while the file is sound. The page then put in the patient
                                  // tree is a valid one, so only a check of who owns each page can
                                  // notice it.
                                  const quint32 pageDevis = enfant(chemin, "table_devis", 1);
                                  const qsizetype pointeur = pointeursEnfants(chemin, "table_patients")[1];
                                  QByteArray o = lireOctets(chemin);
                                  // Writes the four bytes with the highest first: i = 0 shifts by
                                  // 24 bits and i = 3 by none, so page 300 (0x12C) becomes 00 00
                                  // 01 2C.
                                  for (int i = 0; i < 4; ++i) o[pointeur + i] = char(pageDevis >> (8 * (3 - i)));
                                  ecrireOctets(chemin, o);
                              },
                              Attendu::echec},
        // Rows are about to be deleted (an orphan quote) from a file with a broken index.
        CasFichierIntouchable{"IndexEnDesaccordAvantNettoyage",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
                                  b.exec("INSERT INTO table_actes (libelle) VALUES ('FMU')");
                                  // No patient 99 exists, so the opening has a row to delete. That
                                  // is what makes it check the indexes before writing.
                                  b.exec("INSERT INTO table_devis (patient_id) VALUES (99)");
                                  b.exec("PRAGMA user_version = 10");
                                  // Comes last, since it needs table_patients to exist and changes
                                  // how the schema describes it.
                                  indexEnDesaccord(b);
                              },
                              Attendu::echec},
        // An upgrade rewrites rows: the same check first.
        CasFichierIntouchable{"IndexEnDesaccordAvantMiseANiveau",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  // Version 9 leaves one upgrade step to do, so here it is the
                                  // upgrade and not an orphan that calls for the full check.
                                  fixture(b, 9);
                                  indexEnDesaccord(b);
                              },
                              Attendu::echec},
        // A newer program's file, with an orphan quote and two specialists of one name.
        CasFichierIntouchable{"VersionPlusRecente",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
                                  b.exec("INSERT INTO table_actes (libelle) VALUES ('FMU')");
                                  // The orphan quote here and the doubled specialist below would
                                  // both be cleaned up in a file of the current version. They must
                                  // survive, as the number 99 is above the version this program
                                  // knows.
                                  b.exec("INSERT INTO table_devis (patient_id, actes) VALUES (99, 'FMU')");
                                  b.exec("INSERT INTO table_correspondants (nom) VALUES ('Dr A'), (' Dr A')");
                                  b.exec("PRAGMA user_version = 99");
                              },
                              Attendu::ouvertSansEcriture},
        // Another program's database: version 0, tables of its own.
        CasFichierIntouchable{"FichierEtranger",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  // The version is not set, so it stays at SQLite's initial 0, the
                                  // same as in a file that was just created. The tables have to
                                  // tell the two apart.
                                  b.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, texte TEXT)");
                                  b.exec("INSERT INTO notes (texte) VALUES ('à garder')");
                              },
                              Attendu::echec, "autre programme"},
        // Version 0 and only our table names, but their own columns and rows.
        CasFichierIntouchable{"NosNomsAutresColonnes",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  // The names match ours but the columns do not, so a check by
                                  // name would take this file for an unfinished creation and add
                                  // tables to it.
                                  b.exec("CREATE TABLE table_patients (id INTEGER PRIMARY KEY, titre TEXT, auteur TEXT)");
                                  b.exec("INSERT INTO table_patients (titre, auteur) VALUES ('Nana', 'Zola')");
                                  b.exec("CREATE TABLE table_devis (id INTEGER PRIMARY KEY, montant REAL)");
                                  b.exec("INSERT INTO table_devis (montant) VALUES (12.5)");
                              },
                              Attendu::echec, "autre programme"},
        // Five tables as we make them; the sixth lacks a column.
        CasFichierIntouchable{"UneTableSansUneColonne",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  // The first five texts are those of patients, devis, actes,
                                  // correspondants and paiements, which leaves table_frais to be
                                  // made by hand.
                                  for (const QByteArray& c : schema::instructionsCreation().mid(0, 5)) b.exec(c.toStdString());
                                  // The column left out is libelle. One difference in one table is
                                  // enough to make the file count as another program's.
                                  b.exec("CREATE TABLE table_frais (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                                         "annee INTEGER NOT NULL, mois INTEGER NOT NULL, categorie TEXT NOT NULL, "
                                         "montant INTEGER NOT NULL DEFAULT 0, cree_le INTEGER NOT NULL DEFAULT 0)");
                              },
                              Attendu::echec, "autre programme"},
        // A creation cut short before the version was written: our tables, whole, and nothing else.
        CasFichierIntouchable{"CreationInterrompue",
                              [](const QString& chemin) {
                                  Brut b(chemin);
                                  // The first three tables are created and the version is still 0.
                                  // The opening may finish the work here, since what is present
                                  // agrees with its own creation texts.
                                  for (const QByteArray& c : schema::instructionsCreation().mid(0, 3)) b.exec(c.toStdString());
                              },
                              Attendu::nouveauCabinet},
        CasFichierIntouchable{"FichierVide", [](const QString& chemin) { ecrireOctets(chemin, {}); },
                              Attendu::nouveauCabinet}),
    [](const auto& info) { return std::string(info.param.nom); });

// Goes further than the case above by writing through the program: a file of a newer version is
// open for normal use, while the opening's own corrections and the version number leave it alone.
TEST(Ouverture, VersionPlusRecenteGardeSesLignesEtSaVersion) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        Brut b(chemin);
        for (const QByteArray& c : schema::instructionsCreation()) b.exec(c.toStdString());
        b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('A', 'B')");
        b.exec("INSERT INTO table_devis (patient_id, actes) VALUES (99, 'FMU')");  // orphan
        b.exec("INSERT INTO table_correspondants (nom) VALUES ('Dr A'), (' Dr A')");
        b.exec("PRAGMA user_version = 12");
    }
    {
        BaseDeDonnees base(chemin);
        // The records are usable: read and written as they stand.
        EXPECT_EQ(attendreFutur(base.listerPatients()).size(), 1);
        // A write asked for by the user is allowed, unlike the clean-ups. It explains the count of
        // 2 patients at the end, next to 1 quote and 2 specialists that were left as they were.
        attendreFutur(base.creerPatient(QStringLiteral("C"), QStringLiteral("D"), std::nullopt, std::nullopt));
    }
    Brut b(chemin);
    EXPECT_EQ(b.entier("PRAGMA user_version"), 12);
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_devis"), 1);
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_correspondants"), 2);
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_patients"), 2);
}

TEST(Ouverture, FichierSainAvecDesLignesANettoyerEstNettoye) {
    // The same practice as the damaged cases, sound and with one orphan: the check passes and the
    // clean-up runs.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    // With patient 7 removed by the plain connection, its two quotes are orphans.
    cabinetSurPlusieursPages(chemin);
    { Brut b(chemin); b.exec("DELETE FROM table_patients WHERE id = 7"); }
    { BaseDeDonnees base(chemin); calmer(base); }
    Brut b(chemin);
    // 600 quotes less the two of patient 7.
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_devis"), 598);
    EXPECT_EQ(b.valeur("PRAGMA integrity_check"), "ok");
}

// Another process's lock on the file, taken with `prise` and held for a moment from a thread and a
// connection of its own.
class VerrouBref {
public:
    // Returns once the other connection has tried to take its lock, so the line after the
    // construction runs with the lock held. The thread then sleeps for dureeMs and commits,
    // without any signal from the test.
    VerrouBref(const QString& chemin, std::string prise, int dureeMs) {
        std::promise<void> pris;
        std::future<void> fait = pris.get_future();
        // The thread keeps a pointer to this object, which must therefore outlive it: the
        // destructor waits for it. The path and the statement are copied into the thread as
        // strings of its own.
        fil_ = std::thread([this, chemin = chemin.toStdString(), prise = std::move(prise), dureeMs, &pris] {
            sqlite3* db = nullptr;
            sqlite3_open(chemin.c_str(), &db);
            sqlite3_busy_timeout(db, 5000);  // its commit may wait for our reader
            // A failure is recorded before the promise is fulfilled, so the constructor is
            // released in both cases and the error comes out through liberer().
            if (sqlite3_exec(db, prise.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) erreur_ = sqlite3_errmsg(db);
            pris.set_value();
            // How long the other process holds its lock is the case itself.
            std::this_thread::sleep_for(std::chrono::milliseconds(dureeMs));
            // Skipped if the lock was not obtained, which keeps the first error from being
            // replaced by that of a commit without a transaction.
            if (erreur_.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                erreur_ = sqlite3_errmsg(db);
            sqlite3_close(db);
        });
        // Without this wait the test could reach the file before the lock and pass without having
        // met it.
        fait.wait();
    }
    // Destroying a std::thread that was not joined ends the program, so a test that leaves early
    // still has to wait here.
    ~VerrouBref() { liberer(); }
    // Waits for the lock to be let go; answers the holder's error, if any.
    std::string liberer() {
        // joinable() lets this be called twice, by the test and then by the destructor. Reading
        // erreur_ needs no mutex, as the thread that writes it has ended by then.
        if (fil_.joinable()) fil_.join();
        return erreur_;
    }

private:
    std::thread fil_;
    std::string erreur_;
};

// A lock and the write that must get through it. `prise` has to leave a transaction open, since
// the holder ends with a COMMIT.
struct CasVerrou {
    const char* nom;
    const char* prise;
    bool ouverteAvant;  // the practice is open before the lock is taken
    std::function<QFuture<void>(BaseDeDonnees&)> ecriture;
};

void PrintTo(const CasVerrou& cas, std::ostream* sortie) { *sortie << cas.nom; }

class VerrouPasse : public ::testing::TestWithParam<CasVerrou> {};

// A lock held for a moment by another process delays an opening or a write; it does not fail it.
TEST_P(VerrouPasse, OuvertureEtEcritureAttendent) {
    const CasVerrou& cas = GetParam();
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    { BaseDeDonnees base(chemin); calmer(base); }
    std::optional<BaseDeDonnees> base;
    // Two situations share the test: an object already open when the lock comes, where the write
    // waits, and one made under the lock, where the opening waits.
    if (cas.ouverteAvant) {
        base.emplace(chemin);
        calmer(*base);
    }
    // Held for 300 ms, in competition with the program's own wait. The lock ends by itself, so the
    // write below needs nothing from the test to go on.
    VerrouBref verrou(chemin, cas.prise, 300);
    if (!base) base.emplace(chemin);
    EXPECT_NO_THROW(attendreFutur(cas.ecriture(*base)));
    // An empty answer proves that the lock was really taken and committed. Otherwise the write
    // could have succeeded simply because nothing stood in its way.
    EXPECT_EQ(verrou.liberer(), "");
    base.reset();
    // Exactly one patient: the write was neither lost nor done twice by a new attempt after the
    // wait.
    EXPECT_EQ(Brut(chemin).entier("SELECT COUNT(*) FROM table_patients"), 1);
}

// Drops the new id so that the write fits the QFuture<void> shared by the cases.
QFuture<void> creerUnPatient(BaseDeDonnees& base) {
    return base.creerPatient(QStringLiteral("A"), QStringLiteral("B"), std::nullopt, std::nullopt).then([](qint64) {});
}

INSTANTIATE_TEST_SUITE_P(
    Cas, VerrouPasse,
    ::testing::Values(
        CasVerrou{"OuvertureSousVerrouExclusif", "BEGIN EXCLUSIVE", false, creerUnPatient},
        CasVerrou{"EcritureSousVerrouExclusif", "BEGIN EXCLUSIVE", true, creerUnPatient},
        // The other process is writing: our transaction reads first, then writes.
        CasVerrou{"TransactionSousVerrouDEcriture",
                  "BEGIN IMMEDIATE; INSERT INTO table_actes (libelle) VALUES ('Autre');", true,
                  [](BaseDeDonnees& base) {
                      // Reading before writing is the hard order in SQLite: a transaction that
                      // began as a reader can be refused with SQLITE_BUSY at once when it wants to
                      // write, without the usual wait. The call to suivante() matters, because a
                      // statement takes its read lock when it is stepped, not when it is prepared.
                      return base.executerEnTransaction([](Connexion& cx) {
                          auto q = cx.requete("SELECT COUNT(*) FROM table_patients");
                          q.suivante();
                          cx.requete("INSERT INTO table_patients (nom, prenom) VALUES ('A', 'B')").executer();
                      });
                  }}),
    [](const auto& info) { return std::string(info.param.nom); });

// A lock held past the wait fails the opening, but only that request: once the other program
// lets go, the next one opens the file. A damaged file, in contrast, stays refused for the run.
struct CasVerrouLong {
    // As in the shorter cases, `prise` must leave a transaction open for the holder to commit.
    const char* nom;
    const char* prise;
};

void PrintTo(const CasVerrouLong& cas, std::ostream* sortie) { *sortie << cas.nom; }

class VerrouLong : public ::testing::TestWithParam<CasVerrouLong> {};

// The file is busy for longer than the program is ready to wait. The first request fails with an
// opening error, and the same object must work again once the lock is gone.
TEST_P(VerrouLong, OuvertureEssayeeDeNouveauApresLeVerrou) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    { BaseDeDonnees base(chemin); calmer(base); }
    // Made before the lock is taken, yet the request below is expected to fail at the opening: the
    // test relies on the opening being left to the first request.
    BaseDeDonnees base(chemin);
    {
        // 600 ms more than the program's own wait, so that the wait runs out while the lock is
        // still held.
        VerrouBref verrou(chemin, GetParam().prise, Connexion::delaiVerrouMs + 600);
        const ErreurBase e = erreurDe(base.listerPatients());
        EXPECT_EQ(e.genre(), ErreurBase::Genre::ouverture);
        // SQLite's extended codes keep the main code in their low byte. SQLITE_BUSY_SNAPSHOT is
        // 517, and 517 & 0xFF is 5, the value of SQLITE_BUSY.
        EXPECT_EQ(e.codeSqlite() & 0xFF, SQLITE_BUSY) << e.what();
        // Waits for the holder to finish, so the lock is gone before the next request is made.
        EXPECT_EQ(verrou.liberer(), "");
    }
    EXPECT_NO_THROW(attendreFutur(creerUnPatient(base)));
    EXPECT_EQ(attendreFutur(base.listerPatients()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, VerrouLong,
    ::testing::Values(CasVerrouLong{"Exclusif", "BEGIN EXCLUSIVE"},
                      // Another program is writing: the file reads, the opening's own transaction waits.
                      CasVerrouLong{"Ecriture", "BEGIN IMMEDIATE; INSERT INTO table_actes (libelle) VALUES ('Autre');"}),
    [](const auto& info) { return std::string(info.param.nom); });

// The counterpart of the long lock: damage does not pass with time, so the first refusal holds for
// later requests on the same object, even for a write.
TEST(Ouverture, FichierEndommageResteRefuse) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    cabinetAPageEndommagee(chemin);
    const QByteArray o = lireOctets(chemin);
    BaseDeDonnees base(chemin);
    const ErreurBase e = erreurDe(base.listerPatients());
    // The low byte again gives the main code, whichever kind of corruption SQLite reports.
    EXPECT_EQ(e.codeSqlite() & 0xFF, SQLITE_CORRUPT) << e.what();
    // Not tried again: the same refusal, the file untouched.
    const ErreurBase ensuite = erreurDe(creerUnPatient(base));
    EXPECT_EQ(ensuite.genre(), ErreurBase::Genre::ouverture);
    EXPECT_EQ(ensuite.message(), e.message());
    EXPECT_EQ(lireOctets(chemin), o);
}

TEST(Ouverture, CheminImpossible) {
    QTemporaryDir dossier;
    QFile f(dossier.filePath(QStringLiteral("fichier")));
    f.open(QIODevice::WriteOnly);
    f.close();
    // A folder that is a file: neither the folder nor the database can be made.
    BaseDeDonnees base(dossier.filePath(QStringLiteral("fichier/suivi_patients.sqlite")));
    const ErreurBase e = erreurDe(base.listerPatients());
    EXPECT_EQ(e.genre(), ErreurBase::Genre::ouverture);
    // The error carries the path the object was given, although nothing could be created there.
    EXPECT_EQ(e.chemin(), base.chemin());
}

TEST(Ouverture, FichierEnLectureSeule) {
    // Permission bits do not stop root from writing, so the refusal expected below would not come.
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    { BaseDeDonnees base(chemin); calmer(base); }
    // The file is first created and closed normally, so the missing right to write is the one
    // thing that sets it apart from a file that opens.
    QFile::setPermissions(chemin, QFileDevice::ReadOwner);
    BaseDeDonnees base(chemin);
    // The request only reads, and still fails: a file that cannot be written is refused at the
    // opening, not at the first write.
    EXPECT_EQ(erreurDe(base.listerPatients()).genre(), ErreurBase::Genre::ouverture);
}

// ---------------------------------------------------------------------------------------------
// Opening clean-ups

TEST(Nettoyage, DevisOrphelinsSupprimesPaiementsGardes) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    { BaseDeDonnees base(chemin); calmer(base); }
    {
        Brut b(chemin);
        b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('A', 'a')");
        // The quotes get the ids 1, 2 and 3. Patient 1 exists and patient 2 does not, so the last
        // two are orphans.
        b.exec("INSERT INTO table_devis (patient_id) VALUES (1), (2), (2)");
        // The payment belongs to quote 2, which the opening deletes. It must remain all the same,
        // with a devis_id that leads nowhere.
        b.exec("INSERT INTO table_paiements (devis_id, montant) VALUES (2, 10)");
    }
    { BaseDeDonnees base(chemin); calmer(base); }
    Brut b(chemin);
    EXPECT_EQ(b.colonne("SELECT id FROM table_devis"), std::vector<std::string>{"1"});
    EXPECT_EQ(b.entier("SELECT COUNT(*) FROM table_paiements"), 1);
}

TEST(Nettoyage, CorrespondantsDoublonsFusionnes) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    { BaseDeDonnees base(chemin); calmer(base); }
    {
        Brut b(chemin);
        b.exec("INSERT INTO table_patients (nom, prenom) VALUES ('A', 'a')");
        // Ids 3, 7, 9 bear one name (7 with spaces around it); 8 differs only in case.
        b.exec("INSERT INTO table_correspondants (id, nom) VALUES (3, 'Dr Roux'), (7, ' Dr Roux '), (8, 'dr roux'), (9, 'Dr Roux')");
        // Each quote has its own modifie_le, so the check can tell which one moved and whether the
        // merge stamped it.
        b.exec("INSERT INTO table_devis (patient_id, correspondant_id, modifie_le) VALUES (1, 7, 111), (1, 9, 222), (1, 8, 333), (1, 3, 444)");
    }
    BaseDeDonnees base(chemin);
    calmer(base);
    EXPECT_EQ(attendreFutur(base.nettoyerCorrespondantsDoublons()), 0);  // already merged at opening
    Brut b(chemin);
    // The lowest id of a group is the one that stays, so 7 and 9 merge into 3. 8 keeps its own row
    // because upper and lower case count as different.
    EXPECT_EQ(joindre(b.colonne("SELECT id FROM table_correspondants ORDER BY id")), "3,8");
    // The quotes of 7 and 9 now point at 3, with their dates 111 and 222 unchanged. The quotes
    // that pointed at 8 and 3 are as before.
    EXPECT_EQ(joindre(b.colonne("SELECT correspondant_id || '@' || modifie_le FROM table_devis ORDER BY id")),
              "3@111,3@222,8@333,3@444");
    // The name ends with a real tab. SQL's trim() removes only spaces unless told otherwise, so
    // this row checks that the comparison strips other white space too.
    b.exec("INSERT INTO table_correspondants (nom) VALUES ('Dr Roux\t')");
    EXPECT_EQ(attendreFutur(base.nettoyerCorrespondantsDoublons()), 1);
}

TEST(Nettoyage, FusionRendLeNombreDeSpecialistesFusionnes) {
    // The rows are inserted after the program created the file, so the clean-up of the opening has
    // already passed and the direct call finds the doubles and reports them.
    BaseTemporaire b;
    Brut brut(b.chemin);
    brut.exec("INSERT INTO table_patients (nom, prenom) VALUES ('A', 'a')");
    // 7 and 9 bear the name of 3 once trimmed; 10 differs only in case, 11 only by an accent.
    brut.exec("INSERT INTO table_correspondants (id, nom) VALUES (3, 'Dr Roux'), (7, ' Dr Roux '), (9, 'Dr Roux'), "
              "(10, 'DR ROUX'), (11, 'Dr Rôux')");
    brut.exec("INSERT INTO table_devis (patient_id, correspondant_id, modifie_le) VALUES (1, 9, 50), (1, 7, 60), (1, 10, 70)");
    // The result counts the specialists that disappear, here 7 and 9, not the quotes moved to
    // another one.
    EXPECT_EQ(attendreFutur(b->nettoyerCorrespondantsDoublons()), 2);
    EXPECT_EQ(joindre(brut.colonne("SELECT id FROM table_correspondants ORDER BY id")), "3,10,11");
    EXPECT_EQ(joindre(brut.colonne("SELECT correspondant_id || '@' || modifie_le FROM table_devis ORDER BY id")),
              "3@50,3@60,10@70");
    EXPECT_EQ(attendreFutur(b->nettoyerCorrespondantsDoublons()), 0);
}

TEST(Nettoyage, NettoyageQuiEchoueNeLaisseRien) {
    // Each clean-up is its own transaction: a failure part-way undoes what it had done already.
    struct Cas {
        // A clean-up and the trigger that makes it fail. Both triggers block a deletion, which the
        // rows below make necessary in each case.
        const char* nom;
        const char* declencheur;
        std::function<QFuture<qint64>(BaseDeDonnees&)> nettoyage;
    };
    const std::vector<Cas> cas = {
        {"fusion", "CREATE TRIGGER t BEFORE DELETE ON table_correspondants BEGIN SELECT RAISE(ABORT, 'non'); END;",
         [](BaseDeDonnees& b) { return b.nettoyerCorrespondantsDoublons(); }},
        {"libellés", "CREATE TRIGGER t BEFORE DELETE ON table_actes BEGIN SELECT RAISE(ABORT, 'non'); END;",
         [](BaseDeDonnees& b) { return b.nettoyerLibellesActes(); }},
    };
    // A new database for each case, as the trigger of the previous one would otherwise remain and
    // hinder this one.
    for (const Cas& c : cas) {
        BaseTemporaire b;
        Brut brut(b.chemin);
        brut.exec("INSERT INTO table_patients (nom, prenom) VALUES ('A', 'a')");
        brut.exec("INSERT INTO table_correspondants (id, nom) VALUES (3, 'Dr Roux'), (7, 'Dr Roux')");
        brut.exec("INSERT INTO table_devis (patient_id, correspondant_id, actes) VALUES (1, 7, 'FMU')");
        // FMU has to be deleted and not renamed, because its replacement is already in the table.
        // That deletion sets off the trigger.
        brut.exec("INSERT INTO table_actes (libelle) VALUES ('Full Mock Up'), ('FMU')");
        brut.exec(c.declencheur);
        erreurDe(c.nettoyage(*b));
        // One text for both columns of the quote: 7 shows that the merge did not move it, FMU that
        // its label was not rewritten. The two lists after it check that no row of either table
        // went away.
        EXPECT_EQ(brut.valeur("SELECT correspondant_id || '|' || actes FROM table_devis"), "7|FMU") << c.nom;
        EXPECT_EQ(joindre(brut.colonne("SELECT id FROM table_correspondants ORDER BY id")), "3,7") << c.nom;
        EXPECT_EQ(joindre(brut.colonne("SELECT libelle FROM table_actes ORDER BY id")), "Full Mock Up,FMU") << c.nom;
    }
}

TEST(Nettoyage, LibellesActesHerites) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    // The text of a quote before the clean-up and the one expected after it.
    struct Cas {
        const char* avant;
        const char* apres;
    };
    const std::vector<Cas> cas = {
        {"FMU;Veenerlay", "Full Mock Up;Veneerlay"},
        {"Sutures;Implant", "Implant;Sutures"},  // not in written form: rewritten
        {" Implant ;;Sutures;", "Implant;Sutures"},
        {"Implant;Sutures", "Implant;Sutures"},  // already right: untouched
        {"Flexite", "Flexite"},                  // quotes keep the retired label
        {"", ""},
    };
    // last_insert_rowid() ties each quote to the patient inserted just before it, and the quotes
    // get the ids 1 to 6 in the order of the list. The date 5 is a mark that a new stamp would
    // erase.
    for (const Cas& c : cas)
        brut.exec(std::string("INSERT INTO table_patients (nom, prenom) VALUES ('x', 'y');") +
                  "INSERT INTO table_devis (patient_id, actes, modifie_le) VALUES (last_insert_rowid(), '" + c.avant + "', 5)");
    // The explicit ids let the check below tell a renamed row, which keeps its id, from one
    // deleted and inserted again.
    brut.exec("INSERT INTO table_actes (id, libelle) VALUES (1, 'FMU'), (2, 'Full Mock Up'), (3, 'Clefs'), (4, 'Flexite'), (5, 'PLO')");
    // Three quotes rewritten, FMU deleted, Clefs and PLO renamed, Flexite deleted.
    EXPECT_EQ(attendreFutur(b->nettoyerLibellesActes()), 3 + 4);
    // The quote at position i has the id i + 1. The first three texts change, and the last three
    // are already in their final form, which gives the 3 in the count above.
    for (size_t i = 0; i < cas.size(); ++i)
        EXPECT_EQ(brut.valeur("SELECT actes FROM table_devis WHERE id = " + std::to_string(i + 1)), cas[i].apres) << cas[i].avant;
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_devis WHERE modifie_le <> 5"), 0);
    // Clefs keeps id 3 and PLO keeps id 5 under their full names, while the ids 1 and 4 are gone.
    // Rows changed in the quotes and in the acts add up in the result of the clean-up.
    EXPECT_EQ(joindre(brut.colonne("SELECT id || ':' || libelle FROM table_actes ORDER BY id")),
              "2:Full Mock Up,3:Clés en silicone,5:Plan de libération occlusale (gouttière thermoformée contre le bruxisme)");
    EXPECT_EQ(attendreFutur(b->nettoyerLibellesActes()), 0);  // twice in a row: nothing more
}

TEST(Stockage, DatesEnSecondesEntieres) {
    BaseTemporaire b;
    // The 750 ms must disappear: rounding to the nearest second would give 31 where 30 is
    // expected.
    const QDateTime precise = dateLocale(2024, 3, 15, 10, 15, 30).addMSecs(750);
    const qint64 id = attendreFutur(b->creerPatient("A", "B", precise, std::nullopt));
    const auto patients = attendreFutur(b->listerPatients());
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients[0].id, id);
    EXPECT_EQ(patients[0].dateNaissance, dateLocale(2024, 3, 15, 10, 15, 30));
    // Before 1970 the fraction is dropped too, toward the past: the time of day read back is the one stored.
    const QDateTime ancienne = dateLocale(1950, 6, 1, 8, 0, 1).addMSecs(250);
    attendreFutur(b->majPatient(id, "A", "B", ancienne, std::nullopt));
    EXPECT_EQ(attendreFutur(b->listerPatients())[0].dateNaissance, dateLocale(1950, 6, 1, 8, 0, 1));
    Brut brut(b.chemin);
    // A date before 1970 is negative and C++ division rounds toward zero, hence the - 1. For -1750
    // ms the division gives -1 and the result is -2, the whole second before it. This holds
    // because the date has a fraction; on a whole second it would be one too low.
    EXPECT_EQ(brut.entier("SELECT date_naissance FROM table_patients"), ancienne.toMSecsSinceEpoch() / 1000 - 1);
}

TEST(Stockage, ValeursIllisiblesFontEchouerLaLecture) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    // SQLite integers have 64 bits, so this year is stored without complaint although it does not
    // fit in 32.
    brut.exec("INSERT INTO table_frais (annee, mois, categorie) VALUES (99999999999, 1, 'fixe')");
    // The largest 64-bit number, as seconds: it cannot be turned into milliseconds without
    // overflowing. The reading must report it and not show some other date.
    brut.exec("INSERT INTO table_patients (nom, prenom, date_naissance) VALUES ('A', 'B', 9223372036854775807)");
    Collecte<QList<Frais>> frais;
    suivre(frais, [&](auto r) { return b->observerFrais(99999999999 % 1000, 1, nullptr, r); });
    EXPECT_EQ(erreurDe(b->listerPatients()).genre(), ErreurBase::Genre::valeurHorsLimites);
    // Goes through the column access itself: entierCourt has to fail on a value too large for it,
    // not cut it to its low bits.
    auto lecture = b->executer([](Connexion& cx) {
        auto q = cx.requete("SELECT annee FROM table_frais");
        q.suivante();
        return q.entierCourt(0);
    });
    EXPECT_EQ(erreurDe(lecture).genre(), ErreurBase::Genre::valeurHorsLimites);
}

TEST(LignesPartielles, ControleAvantEcriture) {
    BaseTemporaire b;
    // An entry that is not assigned is absent, which is different from one assigned without a
    // value. Here the required category is absent.
    TableFraisCompanion sansCategorie;
    sansCategorie.annee = 2025;
    sansCategorie.mois = 3;
    const ErreurBase e = erreurDe(b->executer([sansCategorie](Connexion& cx) { return insererLigne(cx, sansCategorie); }));
    EXPECT_EQ(e.genre(), ErreurBase::Genre::donneesInvalides);
    // The message shows the row as it was given, entry by entry, with absent ones marked. It ends
    // with the name of the entry at fault, which the next line checks.
    EXPECT_TRUE(e.message().contains("TableFraisCompanion(annee: Value(2025), mois: Value(3), categorie: absent")) << e.what();
    EXPECT_TRUE(e.message().endsWith("categorie")) << e.what();

    TablePatientsCompanion patient;
    patient.nom = QStringLiteral("A");
    patient.prenom = QStringLiteral("B");
    patient.modifieLe = QDateTime();  // present without a value in a NOT NULL column
    EXPECT_EQ(erreurDe(b->executer([patient](Connexion& cx) { return insererLigne(cx, patient); })).genre(),
              ErreurBase::Genre::donneesInvalides);
    // The names answered are those of the C++ members, modifieLe and not modifie_le.
    EXPECT_EQ(patient.validateIntegrity(true), QStringList{"modifieLe"});

    TableDevisCompanion devis;
    // With true, as for an insert, a required entry that is absent is an error. With false, as for
    // an update, it is not, since the row already has a value.
    EXPECT_EQ(devis.validateIntegrity(true), QStringList{"patientId"});
    EXPECT_TRUE(devis.validateIntegrity(false).isEmpty());
    devis.dateAccord = std::nullopt;  // present, clears the column
    devis.montantDevis = 5;
    // dateAccord was assigned first and still comes second: the columns follow the order of the
    // table, not that of the assignments. The fatal check protects the two indexes used below.
    ASSERT_EQ(devis.toColumns().size(), 2);
    EXPECT_STREQ(devis.toColumns()[0].colonne, "montant_devis");
    EXPECT_STREQ(devis.toColumns()[1].colonne, "date_accord");
    // monostate stands for NULL, so an entry present without a value is written and clears the
    // column, where an absent one would not appear in the list.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(devis.toColumns()[1].valeur));

    Brut brut(b.chemin);
    // Both counts are zero together: the invalid rows were stopped before anything was stored.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais") + brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
}

// Rows of several shapes written in turn on one connection, each by the statement of its own shape:
// a present entry is written, an absent one keeps its default (insert) or its value (update), and
// an insert that may skip a repeated label is not the one that must fail on it.
TEST(LignesPartielles, ChaqueFormeEcritSesColonnes) {
    BaseTemporaire b;
    const qint64 patient = attendreFutur(b->creerPatient(QStringLiteral("Nom"), QStringLiteral("Prénom"), std::nullopt, std::nullopt));
    // The row to insert, given as the entries that are present, and the text expected when it is
    // read back. An empty optional leaves its entry absent.
    struct Cas {
        std::optional<qint64> montant;
        std::optional<QString> commentaires;
        bool valide;
        std::string stocke;  // montant_devis|commentaires|date_rdv_validee after the insert
    };
    // The first shape comes back in fourth place, after others on the same connection. A number or
    // a text left over from an earlier row would show there in place of the defaults.
    const std::vector<Cas> cas = {
        {std::nullopt, std::nullopt, false, "0||0"},
        {123456789, std::nullopt, false, "123456789||0"},
        {std::nullopt, QStringLiteral("à rappeler"), true, "0|à rappeler|1"},
        {std::nullopt, std::nullopt, false, "0||0"},
        {7, QStringLiteral("é"), false, "7|é|0"},
    };
    std::vector<qint64> ids;
    for (const Cas& c : cas) {
        TableDevisCompanion ligne;
        ligne.patientId = patient;
        // Assigned only if the case has a value: assigning anything, even nothing, would make the
        // entry present and change the shape of the row.
        if (c.montant) ligne.montantDevis = *c.montant;
        if (c.commentaires) ligne.commentaires = *c.commentaires;
        if (c.valide) ligne.dateRdvValidee = true;
        ids.push_back(attendreFutur(b->executer([ligne](Connexion& cx) { return insererLigne(cx, ligne); })));
    }
    Brut brut(b.chemin);
    const std::string lecture = "SELECT montant_devis, commentaires, date_rdv_validee FROM table_devis ORDER BY id";
    std::vector<std::string> attendus;
    for (const Cas& c : cas) attendus.push_back(c.stocke);
    EXPECT_EQ(brut.lignes(lecture), attendus);

    // Updates in the shapes of the inserts above, in another order.
    for (size_t i = cas.size(); i-- > 0;) {
        // i is compared before it is lowered, so the loop goes from 4 down to 0 without an
        // unsigned index passing below zero. patientId is left absent, which an update allows.
        TableDevisCompanion ligne;
        if (cas[i].montant) ligne.montantDevis = *cas[i].montant + 1;
        if (cas[i].commentaires) ligne.commentaires = *cas[i].commentaires + QStringLiteral(" !");
        if (cas[i].valide) ligne.dateRdvValidee = false;
        // forme() is 0 when no entry is present. There is then nothing to set and the update
        // reports 0 rows, where the other shapes report the one they changed.
        EXPECT_EQ(attendreFutur(b->executer([&, ligne](Connexion& cx) { return mettreAJourLigne(cx, ids[i], ligne); })),
                  ligne.forme() == 0 ? 0 : 1);
    }
    // Traced from the inserts: 123456789 + 1 and 7 + 1 in the second and fifth rows, " !" added to
    // the two comments, and the third row's flag back from 1 to 0. The first and fourth rows had
    // empty updates and keep their defaults.
    EXPECT_EQ(brut.lignes(lecture), (std::vector<std::string>{"0||0", "123456790||0", "0|à rappeler !|0", "0||0", "8|é !|0"}));

    // Answers the new id, or nothing if the label is already in the table.
    const auto saufDoublon = [&](const char* libelle) {
        return attendreFutur(b->executer([libelle](Connexion& cx) {
            return insererLigneSaufDoublon(cx, ligneActe(QString::fromUtf8(libelle)));
        }));
    };
    const std::optional<qint64> couronne = saufDoublon("Couronne");
    ASSERT_TRUE(couronne);
    EXPECT_EQ(saufDoublon("Couronne"), std::nullopt);
    const std::optional<qint64> implant = saufDoublon("Implant");
    ASSERT_TRUE(implant);
    // Guards against the id of an earlier insert being reported again: the skipped Couronne
    // between the two must not disturb what the next insert answers.
    EXPECT_NE(*implant, *couronne);
    EXPECT_EQ(erreurDe(b->executer([](Connexion& cx) { return insererLigne(cx, ligneActe(QStringLiteral("Couronne"))); })).genre(),
              ErreurBase::Genre::sqlite);
    // The label refused twice, once skipped and once as an error, is there a single time, and the
    // order shows that Implant came after it.
    EXPECT_EQ(brut.colonne("SELECT libelle FROM table_actes ORDER BY id"), (std::vector<std::string>{"Couronne", "Implant"}));
}

}  // namespace
