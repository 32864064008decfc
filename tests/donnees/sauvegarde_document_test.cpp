// The backup document: its dates, what it holds, and restores that replace everything or nothing.
#include "outils_base.h"

#include "donnees/sauvegarde_document.h"

#include <QCryptographicHash>
#include <QFile>

using namespace test;
using json = DocumentSauvegarde;

namespace {

// Every row of the six tables, each column quoted: any change anywhere shows.
std::vector<std::string> instantane(Brut& brut) {
    // Each column list is one string cut on the exact separator ", ". The long table_devis list is
    // made of two adjacent literals, so the second must start with the space that completes
    // "correspondant_id, date_rdv_correspondant". Without it the two names would stay joined in a
    // single quote() call. A column added to the schema has to be added here too, or a change in
    // it would go unnoticed.
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"table_patients", "id, nom, prenom, date_naissance, provenance, cree_le, modifie_le"},
        {"table_devis",
         "id, patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, correspondant_id,"
         " date_rdv_correspondant, date_rdv_validee, date_accord, montant_accepte, commentaires, cree_le, modifie_le"},
        {"table_actes", "id, libelle"},
        {"table_correspondants", "id, nom, cree_le"},
        {"table_paiements", "id, devis_id, montant, date_prevue, date_paiement, commentaire, cree_le"},
        {"table_frais", "id, annee, mois, categorie, libelle, montant, cree_le"},
    };
    std::vector<std::string> lignes;
    for (const auto& [table, colonnes] : tables) {
        std::string expression;
        // Builds, for table_actes, "quote(id) || ',' || quote(libelle)", which reads back as
        // 1,'Couronne'. In SQLite a NULL operand makes a whole || expression NULL, so an unquoted
        // NULL column would hide every other column of its row. quote() turns it into the text
        // NULL, which also keeps it distinct from an empty text, written ''.
        for (const QString& c : QString::fromStdString(colonnes).split(QStringLiteral(", "))) {
            if (!expression.empty()) expression += " || ',' || ";
            expression += "quote(" + c.toStdString() + ")";
        }
        // Sorting by id gives two snapshots the same row order, so comparing the vectors compares
        // the tables. The table name in front shows where a difference lies when a test fails.
        for (const std::string& l : brut.colonne("SELECT " + expression + " FROM " + table + " ORDER BY id"))
            lignes.push_back(table + ": " + l);
    }
    return lignes;
}

// A small practice: two acts, a specialist named by a quote and one named by none, a patient with
// two quotes, one without, instalments on both quotes and an expense.
void remplir(BaseDeDonnees& base) {
    // The acts go in against alphabetical order on purpose of the export test: "Détartrage" gets
    // the lower id, so a list sorted by label would put "Couronne" first and fail there.
    attendreFutur(base.ajouterActe(QStringLiteral("Détartrage")));
    attendreFutur(base.ajouterActe(QStringLiteral("Couronne")));
    const qint64 martin = attendreFutur(base.creerCorrespondant(QStringLiteral("Dr Martin")));
    attendreFutur(base.creerCorrespondant(QStringLiteral("Dr Oublié")));
    // In a fresh database this patient gets id 1. ContenuClesEtOrdre relies on it when it inserts
    // a raw quote with patient_id 1 and then looks for it under Dupont, so no patient may be
    // created before this one.
    const qint64 p1 = attendreFutur(base.creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jeanne"),
                                                      dateLocale(1980, 5, 17), QStringLiteral("doctolib")));
    // The first name holds double quotes, a line feed and a backslash, the characters JSON has to
    // escape, so a round trip through a document shows whether they survive. The birth date and
    // the provenance are both absent and must be exported as null.
    attendreFutur(base.creerPatient(QStringLiteral("Zoé"), QStringLiteral("\"Li\"\n\\"), std::nullopt, std::nullopt));
    const qint64 devis1 = attendreFutur(base.creerDevis(devisComplet(p1, martin)));
    // Apart from the patient, the fields are left unset to obtain the stored defaults: the quote's
    // amount comes out as 0, while the accepted amount and the specialist stay null.
    TableDevisCompanion vide;
    vide.patientId = p1;
    const qint64 devis2 = attendreFutur(base.creerDevis(vide));
    // The three instalments cover the date combinations: planned and not paid, paid and not
    // planned, and neither. Other tests count on there being exactly three, and on their creation
    // order, 50000, 25000 then 700.
    attendreFutur(base.ajouterPaiement(devis1, 50000, dateLocale(2024, 4, 1), std::nullopt));
    const qint64 paye = attendreFutur(base.ajouterPaiement(devis1, 25000, std::nullopt, dateLocale(2024, 5, 2, 9, 30)));
    // The companion carries just the new comment. The amount 25000 and the payment date must
    // survive the update, as the export test checks, and the quotes inside the text put JSON
    // escaping to work again.
    TablePaiementsCompanion commentaire;
    commentaire.commentaire = QStringLiteral("chèque \"n°2\"");
    attendreFutur(base.modifierPaiement(paye, commentaire));
    attendreFutur(base.ajouterPaiement(devis2, 700, std::nullopt, std::nullopt));
    attendreFutur(base.ajouterFrais(2024, 3, QStringLiteral("fixe"), QStringLiteral("Loyer"), 150000));
}

// Hashing the bytes complements instantane(): the snapshot compares the rows of six tables, while
// the digest also changes for a write that leaves those rows equal.
QByteArray empreinteFichier(const QString& chemin) {
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Checks a restore through the export, so what is compared is a document again, in the same shape
// as the one given in.
json restaurerEtLire(BaseDeDonnees& base, const json& document) {
    attendreFutur(restaurerSauvegarde(base, document));
    return attendreFutur(exporterSauvegarde(base));
}

// Smallest document with the header the restore accepts. It has no "frais" key, so restoring it
// leaves the expenses already in the database as they are.
json documentAvec(json patients, json actes = json::array()) {
    json d = json::object();
    d["app"] = "Sorelvin";
    d["version"] = 1;
    d["actes"] = std::move(actes);
    d["patients"] = std::move(patients);
    return d;
}

}  // namespace

// --- Dates -----------------------------------------------------------------------------------

TEST(DateSauvegarde, TexteLocalAvecMillisecondes) {
    EXPECT_EQ(texteDateSauvegarde(dateLocale(2024, 3, 15)), QStringLiteral("2024-03-15T00:00:00.000"));
    EXPECT_EQ(texteDateSauvegarde(dateLocale(2024, 7, 1, 14, 30, 5)), QStringLiteral("2024-07-01T14:30:05.000"));
    // Years below 1000 are padded to four digits. A year above 9999 takes a sign and six digits,
    // so 12345 becomes +012345, a form that lireDateSauvegarde must read back, as the LectureDate
    // cases check.
    EXPECT_EQ(texteDateSauvegarde(dateLocale(987, 1, 2)), QStringLiteral("0987-01-02T00:00:00.000"));
    EXPECT_EQ(texteDateSauvegarde(dateLocale(12345, 1, 2)), QStringLiteral("+012345-01-02T00:00:00.000"));
}

// One text and the moment it must give. An empty attendu means the text has to be refused, which
// differs from being read as some default date.
struct CasDate {
    const char* texte;
    std::optional<QDateTime> attendu;
};

class LectureDate : public ::testing::TestWithParam<CasDate> {};

TEST_P(LectureDate, CommeAttendu) {
    const CasDate& c = GetParam();
    const std::optional<QDateTime> lu = lireDateSauvegarde(QString::fromUtf8(c.texte));
    // An assertion that ends the test here keeps the next block from reading an empty attendu when
    // the parser wrongly accepts a text. Refused texts that were expected to be refused have
    // nothing more to compare.
    ASSERT_EQ(lu.has_value(), c.attendu.has_value()) << c.texte;
    if (lu) {
        // Comparing instants in milliseconds ignores how each QDateTime expresses its zone, and
        // still sees the half second of "10:20:30,5", which a comparison in seconds would lose.
        EXPECT_EQ(lu->toMSecsSinceEpoch(), c.attendu->toMSecsSinceEpoch()) << c.texte;
    }
}

// The expected values assume a local zone of Paris. With an offset, 10:00 at +05:00 is 05:00 UTC,
// hence 07:00 in July; 10:00 at -0130 is 11:30 UTC, hence 13:30. Digits past the millisecond are
// cut, so .123456 gives 123 ms. Among the refusals are days that do not exist, hour 24, minute 60,
// a one-digit month, a leading space, an impossible offset and a zone with no time before it.
INSTANTIATE_TEST_SUITE_P(
    Formes, LectureDate,
    ::testing::Values(
        CasDate{"2024-03-15T00:00:00.000", dateLocale(2024, 3, 15)}, CasDate{"2024-03-15", dateLocale(2024, 3, 15)},
        CasDate{"20240315", dateLocale(2024, 3, 15)},
        CasDate{"2024-03-15 10:20", dateLocale(2024, 3, 15, 10, 20)},
        CasDate{"2024-03-15T102030", dateLocale(2024, 3, 15, 10, 20, 30)},
        CasDate{"2024-03-15T10:20:30,5", dateLocale(2024, 3, 15, 10, 20, 30).addMSecs(500)},
        CasDate{"2024-03-15T10:20:30.123456", dateLocale(2024, 3, 15, 10, 20, 30).addMSecs(123)},
        // Paris is one hour ahead of UTC in March, two in July.
        CasDate{"2024-03-15T10:20:30Z", dateLocale(2024, 3, 15, 11, 20, 30)},
        CasDate{"2024-07-01T10:00:00+05:00", dateLocale(2024, 7, 1, 7, 0, 0)},
        CasDate{"2024-07-01T10:00:00 -0130", dateLocale(2024, 7, 1, 13, 30, 0)},
        CasDate{"+012345-01-02T00:00:00.000", dateLocale(12345, 1, 2)},
        // Paris skips from 02:00 to 03:00 on 31 March 2024: a time in the gap is still a date.
        CasDate{"2024-03-31T02:30:00.000", dateLocale(2024, 3, 31, 3, 30)},
        CasDate{"2024-03-31T02:00", dateLocale(2024, 3, 31, 3, 0)},
        CasDate{"2024-03-31T03:00", dateLocale(2024, 3, 31, 3, 0)},
        CasDate{"2024-03-31", dateLocale(2024, 3, 31)},
        CasDate{"15/03/2024", std::nullopt}, CasDate{"2024-3-15", std::nullopt}, CasDate{"", std::nullopt},
        CasDate{"2024-02-30", std::nullopt}, CasDate{"2024-03-15T24:00", std::nullopt},
        CasDate{"2024-03-15T10:60", std::nullopt}, CasDate{"2024-03-15Z", std::nullopt},
        CasDate{" 2024-03-15", std::nullopt}, CasDate{"2024-03-15T10:20:30+25:00", std::nullopt},
        CasDate{"demain", std::nullopt}));

// --- Export ----------------------------------------------------------------------------------

TEST(ExportSauvegarde, ContenuClesEtOrdre) {
    BaseTemporaire b;
    // Raw access to the same database by its path. It can write rows that the BaseDeDonnees calls
    // are not used for here, and read the tables without passing through the code under test.
    Brut brut(b.chemin);
    remplir(*b);
    // A quote whose specialist is gone, and one whose patient is gone (the opening clean-up would
    // remove it; until then it must not be written).
    brut.exec("INSERT INTO table_devis (patient_id, correspondant_id) VALUES (1, 999)");
    // The word 'orphelin' is a marker: the last check of this test searches the whole exported
    // text for it, so the quote would be found wherever it had been written.
    brut.exec("INSERT INTO table_devis (patient_id, commentaires) VALUES (999, 'orphelin')");

    const json doc = attendreFutur(exporterSauvegarde(*b));
    std::vector<std::string> cles;
    // Keys are gathered in the order the document holds them, and comparing vectors checks that
    // order as well as the names. The same is done below for a patient and for a quote.
    for (auto& [cle, v] : doc.items()) cles.push_back(cle);
    EXPECT_EQ(cles, (std::vector<std::string>{"app", "version", "actes", "patients", "frais"}));
    EXPECT_EQ(doc["app"], "Sorelvin");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["actes"], json::parse(R"(["Détartrage", "Couronne"])"));  // row id order
    // Two patients, although a quote also refers to patient 999: the export must not invent a
    // patient for it. The check stops the test because the indexes below need both entries.
    ASSERT_EQ(doc["patients"].size(), 2u);

    const json& dupont = doc["patients"][0];
    std::vector<std::string> clesPatient;
    for (auto& [cle, v] : dupont.items()) clesPatient.push_back(cle);
    EXPECT_EQ(clesPatient, (std::vector<std::string>{"nom", "prenom", "dateNaissance", "provenance", "devis"}));
    EXPECT_EQ(dupont["dateNaissance"], "1980-05-17T00:00:00.000");
    // Two quotes come from remplir, and the third is the raw one that names specialist 999.
    ASSERT_EQ(dupont["devis"].size(), 3u);
    std::vector<std::string> clesDevis;
    for (auto& [cle, v] : dupont["devis"][0].items()) clesDevis.push_back(cle);
    // No key carries a row id. A quote belongs to the patient it is nested in, its instalments are
    // nested in it, and the specialist is given by name, which is what lets a restore hand out new
    // ids.
    EXPECT_EQ(clesDevis, (std::vector<std::string>{"dateRdv", "montantDevis", "coutElements", "tempsEstimeMin",
                                                   "actes", "dateAccord", "montantAccepte", "commentaires",
                                                   "correspondant", "dateRdvCorrespondant", "dateRdvValidee",
                                                   "paiements"}));
    EXPECT_EQ(dupont["devis"][0]["correspondant"], "Dr Martin");
    EXPECT_EQ(dupont["devis"][0]["dateRdvCorrespondant"], "2024-07-01T14:30:00.000");
    // An accepted amount that was not given stays null. Written as 0, it could not be told from an
    // accepted amount of zero.
    EXPECT_TRUE(dupont["devis"][1]["montantAccepte"].is_null());
    EXPECT_TRUE(dupont["devis"][1]["correspondant"].is_null());
    EXPECT_TRUE(dupont["devis"][2]["correspondant"].is_null());  // id 999 names no specialist
    // Each quote holds its own instalments, in row id order.
    EXPECT_EQ(dupont["devis"][0]["paiements"], json::parse(R"([
        {"montant": 50000, "datePrevue": "2024-04-01T00:00:00.000", "datePaiement": null, "commentaire": ""},
        {"montant": 25000, "datePrevue": null, "datePaiement": "2024-05-02T09:30:00.000", "commentaire": "chèque \"n°2\""}
    ])"));
    // An instalment created without a comment is exported with an empty text, while its missing
    // dates are null.
    EXPECT_EQ(dupont["devis"][1]["paiements"],
              json::parse(R"([{"montant": 700, "datePrevue": null, "datePaiement": null, "commentaire": ""}])"));
    EXPECT_TRUE(dupont["devis"][2]["paiements"].empty());
    EXPECT_EQ(doc["frais"],
              json::parse(R"([{"annee": 2024, "mois": 3, "categorie": "fixe", "libelle": "Loyer", "montant": 150000}])"));

    const json& zoe = doc["patients"][1];
    EXPECT_TRUE(zoe["dateNaissance"].is_null());
    EXPECT_TRUE(zoe["provenance"].is_null());
    // The type is checked before emptiness because empty() is also true of a JSON null. A patient
    // without quotes must still get a list.
    EXPECT_TRUE(zoe["devis"].is_array());
    EXPECT_TRUE(zoe["devis"].empty());
    EXPECT_EQ(doc.dump().find("orphelin"), std::string::npos);
}

// --- Restore ---------------------------------------------------------------------------------

TEST(RestaurationSauvegarde, AllerRetourDonneLeMemeDocument) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    const json avant = attendreFutur(exporterSauvegarde(*b));
    // Read before the wipe, since afterwards the table has no highest id to offer. In this fresh
    // database it is 2.
    const long long dernierPatient = brut.entier("SELECT MAX(id) FROM table_patients");

    // Wipe, then restore the backup.
    attendreFutur(restaurerSauvegarde(*b, json::parse(R"({"patients": []})")));
    // Proves the wipe took effect, so the patients found after the next restore can come from
    // nowhere but the document.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_patients"), 0);
    const json apres = restaurerEtLire(*b, avant);
    // Comparing the indented texts is stricter than comparing values, as it also catches a change
    // in key order, and a failure shows readable lines.
    EXPECT_EQ(apres.dump(2), avant.dump(2));

    // New ids in file order; the specialist whom no quote names is gone.
    EXPECT_EQ(brut.colonne("SELECT id FROM table_patients ORDER BY id"),
              (std::vector<std::string>{std::to_string(dernierPatient + 1), std::to_string(dernierPatient + 2)}));
    // The document has no list of specialists, just a name inside each quote. "Dr Oublié"
    // therefore has no place in it and cannot come back.
    EXPECT_EQ(brut.colonne("SELECT nom FROM table_correspondants"), std::vector<std::string>{"Dr Martin"});
    // Every instalment is back under its own quote, and the expense once.
    EXPECT_EQ(brut.colonne("SELECT d.montant_devis || '|' || p.montant FROM table_paiements p"
                           " JOIN table_devis d ON d.id = p.devis_id ORDER BY p.id"),
              (std::vector<std::string>{"123456|50000", "123456|25000", "0|700"}));
    // The wiping document had no "frais" key, so the "Loyer" line was still there when the full
    // backup was restored. A count of 2 would mean that the restore added its lines to the old
    // ones instead of replacing them.
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais"), 1);
}

// Names stored untrimmed (by an older version) come back as one specialist per trimmed name; the
// trimming takes the no-break, ideographic and byte-order-mark spaces too, and nothing inside.
TEST(RestaurationSauvegarde, CorrespondantsEgauxUneFoisRognesRedeviennentUn) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    // Eight stored names give four specialists: the first four and the last all trim to "Dr Roy",
    // while the double inner space, the lower case and the zero-width space each keep a name
    // apart. The literals are cut after a byte such as \xA0 because a hexadecimal escape takes in
    // every hex digit that follows, and the D of "Dr" is one.
    const std::vector<std::string> stockes = {
        " Dr Roy",   "Dr Roy\t",      "\xC2\xA0" "Dr Roy\xE3\x80\x80", "\tDr Roy\xEF\xBB\xBF\n",
        "Dr  Roy",   "dr roy",        "\xE2\x80\x8B" "Dr Roy",  // a zero-width space is no white space
        "Dr Roy",
    };
    brut.exec("INSERT INTO table_patients (nom, prenom) VALUES ('P', 'Q')");
    for (const std::string& nom : stockes) {
        brut.exec("INSERT INTO table_correspondants (nom) VALUES ('" + nom + "')");
        // last_insert_rowid() belongs to the connection and gives its latest insert, so this
        // statement must run on the same Brut, directly after the specialist's insert. In between,
        // any other insert would link the quote to the wrong row.
        brut.exec("INSERT INTO table_devis (patient_id, correspondant_id) VALUES (1, last_insert_rowid())");
    }
    const json avant = attendreFutur(exporterSauvegarde(*b));
    ASSERT_EQ(avant["patients"][0]["devis"].size(), stockes.size());
    // The export leaves the stray spaces in place, so the merging seen further down is the work of
    // the restore.
    for (std::size_t i = 0; i < stockes.size(); ++i)  // written as stored
        EXPECT_EQ(avant["patients"][0]["devis"][i]["correspondant"], stockes[i]) << i;

    const json apres = restaurerEtLire(*b, avant);
    // Ids follow the first quote that uses each name, so the ten-character variants do not shift
    // the order: "Dr Roy" comes from the first quote, then the three names that differ from it.
    EXPECT_EQ(brut.colonne("SELECT nom FROM table_correspondants ORDER BY id"),
              (std::vector<std::string>{"Dr Roy", "Dr  Roy", "dr roy", "\xE2\x80\x8B" "Dr Roy"}));
    // Merging specialists must not lose or reorder quotes: there are still eight, and five of them
    // now share "Dr Roy".
    std::vector<std::string> noms;
    for (const json& d : apres["patients"][0]["devis"]) noms.push_back(d["correspondant"]);
    EXPECT_EQ(noms, (std::vector<std::string>{"Dr Roy", "Dr Roy", "Dr Roy", "Dr Roy", "Dr  Roy", "dr roy",
                                              "\xE2\x80\x8B" "Dr Roy", "Dr Roy"}));
}

TEST(RestaurationSauvegarde, PatientsVideVideLesCinqTables) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    attendreFutur(restaurerSauvegarde(*b, json::parse(R"({"patients": []})")));
    // Expenses are left out of this loop because they follow another rule, checked just after:
    // their table is replaced only when the document has a list for it.
    for (const char* table : {"table_patients", "table_devis", "table_actes", "table_correspondants", "table_paiements"})
        EXPECT_EQ(brut.entier(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM table_frais"), 1);  // the file has no "frais"
}

struct CasPaiementsRestaures {
    const char* nom;
    const char* document;
    // Each instalment as "its quote's comment|amount|planned|paid|comment" (local times, "-" for
    // none), in row id order.
    std::vector<std::string> paiements;
    // Expected content of the whole expense table after the restore, which includes lines already
    // there when the document has no "frais".
    std::vector<std::string> frais;  // "year|month|category|label|amount"
};

// GoogleTest picks up this overload to print the parameter in its messages, giving the case name
// instead of a dump of the object's bytes.
void PrintTo(const CasPaiementsRestaures& cas, std::ostream* sortie) { *sortie << cas.nom; }

class PaiementsRestaures : public ::testing::TestWithParam<CasPaiementsRestaures> {};

// Over a practice with instalments and an expense, a restore leaves each instalment under the quote
// the file gives it and no other: none is left pointing at a quote that is gone, and none comes to
// point at a quote made later.
TEST_P(PaiementsRestaures, ChacunSousSonDevis) {
    const CasPaiementsRestaures& cas = GetParam();
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    attendreFutur(restaurerSauvegarde(*b, json::parse(cas.document)));
    // The LEFT JOIN keeps an instalment whose quote is gone. Its row then turns NULL, because
    // d.commentaires is, and cannot match an expected line; an inner join would drop it without a
    // trace. Dates are stored as Unix seconds, and datetime() of a NULL is NULL, which IFNULL
    // writes as "-".
    const std::string lignePaiement =
        "SELECT d.commentaires || '|' || p.montant || '|' || IFNULL(datetime(p.date_prevue, 'unixepoch', 'localtime'), '-')"
        " || '|' || IFNULL(datetime(p.date_paiement, 'unixepoch', 'localtime'), '-') || '|' || p.commentaire"
        " FROM table_paiements p LEFT JOIN table_devis d ON d.id = p.devis_id ORDER BY p.id";
    EXPECT_EQ(brut.colonne(lignePaiement), cas.paiements);
    EXPECT_EQ(brut.colonne("SELECT annee || '|' || mois || '|' || categorie || '|' || libelle || '|' || montant"
                           " FROM table_frais ORDER BY id"),
              cas.frais);
    // A quote made afterwards starts with no instalment.
    const qint64 patient = attendreFutur(b->creerPatient(QStringLiteral("N"), QStringLiteral("N"), std::nullopt, std::nullopt));
    // The new quote's comment is its mark in the query above: an instalment that attached itself
    // to this quote would read "neuf|" followed by its amount.
    TableDevisCompanion neuf;
    neuf.patientId = patient;
    neuf.commentaires = QStringLiteral("neuf");
    attendreFutur(b->creerDevis(neuf));
    // Expects the same lines as before the new quote was made, so neither a stray instalment nor a
    // default one may appear.
    EXPECT_EQ(brut.colonne(lignePaiement), cas.paiements);
}

// Decimals are cut, 12.9 to 12 and 9.5 to 9. A null "paiements" gives no instalment, but an empty
// object gives one, with amount 0, no dates and an empty comment. For expenses, a missing key
// keeps the "Loyer" line, as in FichierAncien, whereas an empty list deletes it, as in FraisVide.
INSTANTIATE_TEST_SUITE_P(
    Cas, PaiementsRestaures,
    ::testing::Values(
        // Written before instalments and expenses were saved: the old instalments go with their
        // quotes, the expenses stay.
        CasPaiementsRestaures{"FichierAncien",
                              R"({"app": "Sorelvin", "version": 1, "actes": [],
                                  "patients": [{"nom": "A", "devis": [{"commentaires": "a"}]}]})",
                              {},
                              {"2024|3|fixe|Loyer|150000"}},
        CasPaiementsRestaures{"PaiementsEtFrais",
                              R"({"patients": [
                                   {"nom": "A", "devis": [
                                     {"commentaires": "a", "paiements": [
                                       {"montant": 50000, "datePrevue": "2024-04-01T00:00:00.000"},
                                       {"montant": 12.9, "datePaiement": "2024-05-02T09:30:00.000", "commentaire": "x"}]},
                                     {"commentaires": "b", "paiements": null},
                                     {"commentaires": "c", "paiements": [{}]}]},
                                   {"nom": "B", "devis": [{"commentaires": "d", "paiements": [{"montant": 3}]}]}],
                                  "frais": [{"annee": 2023, "mois": 12, "categorie": "variable", "montant": 9.5},
                                            {"annee": 2024, "mois": 1, "categorie": "fixe", "libelle": "Loyer",
                                             "montant": 1000, "inconnue": true}]})",
                              {"a|50000|2024-04-01 00:00:00|-|", "a|12|-|2024-05-02 09:30:00|x", "c|0|-|-|",
                               "d|3|-|-|"},
                              {"2023|12|variable||9", "2024|1|fixe|Loyer|1000"}},
        CasPaiementsRestaures{"FraisVide", R"({"patients": [], "frais": []})", {}, {}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(RestaurationSauvegarde, ValeursLuesCommeLeFormatLeDit) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    // "app" and unknown keys are not read, whatever they hold; nor is a "version" that is no number.
    const json doc = json::parse(R"({
      "app": 42, "version": {"majeure": "deux"}, "inconnue": [1, "x"],
      "actes": ["  Inlay  ", null, 12, true, "Inlay", "  Inlay  "],
      "patients": [
        {"nom": null, "prenom": 7, "dateNaissance": "15/03/2024", "provenance": "inconnue",
         "devis": [
           {"montantDevis": 1234.9, "coutElements": -3.7, "tempsEstimeMin": null, "montantAccepte": 10.5,
            "dateRdv": "2024-03-15", "correspondant": "  Dr Roy ", "dateRdvValidee": null},
           {"correspondant": "Dr Roy"},
           {"correspondant": "   "},
           {}
         ]},
        {"prenom": "Sans nom", "devis": null}
      ]})");
    attendreFutur(restaurerSauvegarde(*b, doc));

    // Labels are not trimmed; texts are taken as they are, other values written out; a repeated
    // label is stored once.
    EXPECT_EQ(brut.colonne("SELECT libelle FROM table_actes ORDER BY id"),
              (std::vector<std::string>{"  Inlay  ", "null", "12", "true", "Inlay"}));
    // A null or missing name becomes an empty text, and the number 7 is stored as "7". A birth
    // date given as unreadable text becomes NULL without failing the restore, unlike a date given
    // as a number, which is refused in the RestaurationRefusee cases.
    EXPECT_EQ(brut.colonne("SELECT quote(nom) || '|' || prenom || '|' || quote(date_naissance) || '|' || quote(provenance)"
                           " FROM table_patients ORDER BY id"),
              (std::vector<std::string>{"''|7|NULL|'inconnue'", "''|Sans nom|NULL|NULL"}));
    // Amounts are cut toward zero: 1234.9 gives 1234 and -3.7 gives -3, where rounding down would
    // give -4. A null or missing amount is 0, except the accepted one, which stays NULL. A
    // specialist made of spaces alone is empty once trimmed, so the third quote has none.
    EXPECT_EQ(brut.colonne("SELECT montant_devis || '|' || cout_elements || '|' || temps_estime_min || '|' ||"
                           " quote(montant_accepte) || '|' || quote(correspondant_id) || '|' || date_rdv_validee"
                           " FROM table_devis ORDER BY id"),
              (std::vector<std::string>{"1234|-3|0|10|1|0", "0|0|0|NULL|1|0", "0|0|0|NULL|NULL|0",
                                        "0|0|0|NULL|NULL|0"}));
    // Names equal once trimmed make one specialist.
    EXPECT_EQ(brut.colonne("SELECT id || '|' || nom FROM table_correspondants"), std::vector<std::string>{"1|Dr Roy"});
    // The date without a time is stored as local midnight, in seconds since the epoch.
    EXPECT_EQ(brut.entier("SELECT date_rdv FROM table_devis ORDER BY id LIMIT 1"),
              dateLocale(2024, 3, 15).toSecsSinceEpoch());
    // Restored rows take the time of the restore.
    EXPECT_GE(brut.entier("SELECT MIN(cree_le) FROM table_patients"), QDateTime::currentSecsSinceEpoch() - 60);
}

// A text is stored as the file writes it, a leading U+FEFF included: it is not the start of a file.
TEST(RestaurationSauvegarde, TexteCommenceParUnFEFFGardeTelQuel) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    attendreFutur(restaurerSauvegarde(
        *b, json::parse("{\"actes\": [\"\xEF\xBB\xBFInlay\", \"Inlay\"],"
                        " \"patients\": [{\"nom\": \"\xEF\xBB\xBF" "A\", \"devis\": [{\"commentaires\": \"\\ufeffB\"}]}]}")));
    // The mark is invisible in a message, so the bytes are compared in hexadecimal: EFBBBF, then
    // 496E6C6179 for "Inlay". Two rows also show that the labels with and without it are not taken
    // for duplicates.
    EXPECT_EQ(brut.colonne("SELECT hex(libelle) FROM table_actes ORDER BY id"),
              (std::vector<std::string>{"EFBBBF496E6C6179", "496E6C6179"}));
    EXPECT_EQ(brut.valeur("SELECT hex(nom) FROM table_patients"), "EFBBBF41");
    EXPECT_EQ(brut.valeur("SELECT hex(commentaires) FROM table_devis"), "EFBBBF42");
}

// Each document must be valid JSON, since the test parses it before calling the restore. A syntax
// error would throw there and test nothing of the refusal.
struct CasRefus {
    const char* nom;
    const char* document;
};

class RestaurationRefusee : public ::testing::TestWithParam<CasRefus> {};

// A bad value anywhere fails the whole restore and leaves every table as it was.
TEST_P(RestaurationRefusee, RienNeChange) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    const std::vector<std::string> avant = instantane(brut);
    const json doc = json::parse(GetParam().document);

    Collecte<ListePartagee<GroupePatient>> patients;
    suivre(patients, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    calmer(*b);
    // Counted after calmer(), so the first delivery that a new observer receives is already in the
    // number and is not mistaken for a wake-up caused by the restore.
    const int livraisons = patients.nombre();

    // Taken last, once the filling and the first observation have settled, so that the restore is
    // the one operation between the two digests.
    const QByteArray fichierAvant = empreinteFichier(b.chemin);
    const ErreurBase e = erreurDe(restaurerSauvegarde(*b, doc));
    EXPECT_EQ(e.genre(), ErreurBase::Genre::donneesInvalides) << e.message().toStdString();
    EXPECT_EQ(empreinteFichier(b.chemin), fichierAvant);
    // The message names the place, never a value from the file.
    EXPECT_EQ(e.message().indexOf(QStringLiteral("Secret")), -1);
    EXPECT_EQ(instantane(brut), avant);
    // Gives a late delivery the time to arrive before the count is compared; without it the check
    // could pass too early.
    calmer(*b);
    EXPECT_EQ(patients.nombre(), livraisons);  // a failed restore wakes nobody
}

// Several cases put the bad value after good ones, as in DateDevisEnNombre, where the first
// patient is fine. The large numbers test the ranges: 18446744073709551615 is 2^64 - 1, beyond a
// signed 64-bit integer, and 4294967296 is 2^32, which would become 0 if cut to 32 bits. An
// expense needs its month and its category, whereas a missing label or amount elsewhere takes a
// default.
INSTANTIATE_TEST_SUITE_P(
    Cas, RestaurationRefusee,
    ::testing::Values(
        CasRefus{"RacineTableau", R"([{"patients": []}])"},
        // Documents that are no backup of ours: restoring them would empty the practice.
        CasRefus{"ObjetVide", R"({})"},
        CasRefus{"Manifeste", R"({"version": "1.2", "url": "https://exemple.fr/Secret", "notes": "Secret"})"},
        CasRefus{"AutreProgramme", R"({"app": "Secret", "items": [{"nom": "Secret"}]})"},
        CasRefus{"PatientsNul", R"({"app": "Sorelvin", "version": 1, "actes": ["Secret"], "patients": null})"},
        CasRefus{"VersionSuivante", R"({"app": "Sorelvin", "version": 2, "actes": [], "patients": []})"},
        CasRefus{"VersionSuivanteDecimale", R"({"version": 1.5, "patients": []})"},
        CasRefus{"DateEnNombre", R"({"patients": [{"nom": "Secret", "dateNaissance": 20240315}]})"},
        CasRefus{"DateDevisEnNombre", R"({"patients": [{"nom": "A"}, {"nom": "Secret", "devis": [{"dateAccord": 1}]}]})"},
        CasRefus{"PatientPasObjet", R"({"patients": [{"nom": "A"}, "Secret"]})"},
        CasRefus{"PatientsPasTableau", R"({"patients": {"nom": "Secret"}})"},
        CasRefus{"ActesPasTableau", R"({"actes": "Secret", "patients": []})"},
        CasRefus{"DevisPasTableau", R"({"patients": [{"nom": "Secret", "devis": {}}]})"},
        CasRefus{"DevisPasObjet", R"({"patients": [{"nom": "Secret", "devis": [3]}]})"},
        CasRefus{"MontantEnTexte", R"({"patients": [{"devis": [{"montantDevis": "Secret"}]}]})"},
        CasRefus{"MontantBooleen", R"({"patients": [{"devis": [{"coutElements": true}]}]})"},
        CasRefus{"MontantTropGrand", R"({"patients": [{"devis": [{"montantAccepte": 1e300}]}]})"},
        CasRefus{"EntierTropGrand", R"({"patients": [{"devis": [{"tempsEstimeMin": 18446744073709551615}]}]})"},
        CasRefus{"ValideeEnNombre", R"({"patients": [{"devis": [{"dateRdvValidee": 1}]}]})"},
        CasRefus{"ProvenanceEnNombre", R"({"patients": [{"provenance": 3}]})"},
        CasRefus{"CorrespondantEnObjet", R"({"patients": [{"devis": [{"correspondant": {"nom": "Secret"}}]}]})"},
        CasRefus{"PaiementsPasTableau", R"({"patients": [{"devis": [{"paiements": {"montant": 1}}]}]})"},
        CasRefus{"PaiementPasObjet", R"({"patients": [{"devis": [{"paiements": [{}, "Secret"]}]}]})"},
        CasRefus{"PaiementMontantEnTexte", R"({"patients": [{"devis": [{"paiements": [{"montant": "Secret"}]}]}]})"},
        CasRefus{"PaiementDateEnNombre", R"({"patients": [{"devis": [{"paiements": [{"datePaiement": 20240315}]}]}]})"},
        CasRefus{"DeuxiemeDevisPaiementDateBooleenne",
                 R"({"patients": [{"devis": [{"paiements": [{"montant": 1}]}, {"paiements": [{"datePrevue": true}]}]}]})"},
        CasRefus{"FraisPasTableau", R"({"patients": [], "frais": {"annee": 2024}})"},
        CasRefus{"FraisPasObjet", R"({"patients": [], "frais": ["Secret"]})"},
        CasRefus{"FraisSansMois", R"({"patients": [], "frais": [{"annee": 2024, "categorie": "fixe"}]})"},
        CasRefus{"FraisAnneeHorsLimites",
                 R"({"patients": [], "frais": [{"annee": 4294967296, "mois": 1, "categorie": "fixe"}]})"},
        CasRefus{"FraisSansCategorie", R"({"patients": [], "frais": [{"annee": 2024, "mois": 1, "libelle": "Secret"}]})"},
        CasRefus{"FraisMontantEnTexte",
                 R"({"patients": [], "frais": [{"annee": 2024, "mois": 1, "categorie": "fixe", "montant": "Secret"}]})"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(RestaurationSauvegarde, EchecSqlEnCoursAnnuleTout) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    // A fault only the database sees, after the deletes and many inserts have run.
    brut.exec("CREATE TRIGGER refus BEFORE INSERT ON table_devis WHEN NEW.commentaires = 'boum'"
              " BEGIN SELECT RAISE(ABORT, 'refus'); END");
    const std::vector<std::string> avant = instantane(brut);
    json patients = json::array();
    // These quotes have no comment, so the trigger lets them through. Fifty patients are therefore
    // inserted before the one that fails.
    for (int i = 0; i < 50; ++i) patients.push_back(json::parse(R"({"nom": "P", "devis": [{}]})"));
    patients.push_back(json::parse(R"({"nom": "Q", "devis": [{"commentaires": "boum"}]})"));
    const ErreurBase e = erreurDe(restaurerSauvegarde(*b, documentAvec(patients, json::parse(R"(["X"])"))));
    // The document respects the format, so the error must be the database's and not
    // donneesInvalides: the failure came while writing, after the document had been read.
    EXPECT_EQ(e.genre(), ErreurBase::Genre::sqlite);
    // RAISE(ABORT) undoes the failing statement alone and keeps the earlier ones of the
    // transaction. Finding the old rows again thus shows that the restore itself rolled back its
    // deletes and inserts.
    EXPECT_EQ(instantane(brut), avant);
}

TEST(RestaurationSauvegarde, LesEcransVoientLesDonneesRestaurees) {
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    Collecte<ListePartagee<GroupePatient>> patients;
    Collecte<QList<Acte>> actes;
    suivre(patients, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    suivre(actes, [&](auto r) { return b->observerActes(nullptr, r); });
    // Lets both observers receive the old practice first, so that the later checks bear on a new
    // delivery and not on a first one.
    calmer(*b);
    attendreFutur(restaurerSauvegarde(
        *b, documentAvec(json::parse(R"([{"nom": "Neuf", "prenom": "N", "devis": [{"montantDevis": 5}]}])"),
                         json::parse(R"(["Bridge"])"))));
    calmer(*b);
    // The latest delivery must hold the restored patient alone, in place of the two from remplir.
    // The size is checked first because the next lines index the list.
    ASSERT_EQ(patients.dernier().size(), 1);
    EXPECT_EQ(patients.dernier()[0].patient.nom, QStringLiteral("Neuf"));
    ASSERT_EQ(patients.dernier()[0].devis.size(), 1);
    EXPECT_EQ(patients.dernier()[0].devis[0].montantDevis, 5);
    ASSERT_EQ(actes.dernier().size(), 1);
    EXPECT_EQ(actes.dernier()[0].libelle, QStringLiteral("Bridge"));
}

// What a restore would take without giving back: the practice's instalments (three, from
// remplir), only when the file holds none at all; an instalment anywhere in the file says nothing
// is lost without the user's knowing it.
TEST(RestaurationSauvegarde, PaiementsPerdusSeulementQuandLeFichierNEnAAucun) {
    // The count walks through odd documents without failing: a patient that is the number 7, null
    // quotes, or a list at the root all count as holding no instalment. In the fourth case a
    // single instalment, under the second patient, is enough to bring the answer from 3 to 0.
    const std::vector<std::pair<const char*, qint64>> cas = {
        {R"({"patients": [{"nom": "N", "devis": [{"montantDevis": 5}]}]})", 3},  // an earlier version's file
        {R"({"patients": []})", 3},
        {R"({"patients": [{"devis": [{"paiements": []}, {"paiements": null}]}, {"devis": null}, 7]})", 3},
        {R"({"patients": [{"devis": [{"paiements": []}]}, {"devis": [{}, {"paiements": [{"montant": 1}]}]}]})", 0},
        {R"([1, 2])", 3},
    };
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    const std::vector<std::string> avant = instantane(brut);
    // One database serves all the cases, which holds because counting leaves it unchanged; the
    // snapshot compared after the loop confirms it.
    for (const auto& [texte, attendus] : cas)
        EXPECT_EQ(attendreFutur(paiementsPerdusParRestauration(*b, std::make_shared<const json>(json::parse(texte)))),
                  attendus)
            << texte;
    EXPECT_EQ(instantane(brut), avant);  // counting writes nothing

    // The answer is a number of rows in the database, so a practice with a patient but no
    // instalment loses 0, even with a document that has none.
    BaseTemporaire sansPaiement;
    attendreFutur(sansPaiement->creerPatient(QStringLiteral("A"), QStringLiteral("B"), std::nullopt, std::nullopt));
    EXPECT_EQ(attendreFutur(paiementsPerdusParRestauration(
                  *sansPaiement, std::make_shared<const json>(json::parse(R"({"patients": []})")))),
              0);
}

// The expense lines (one, from remplir) a restore would take: only when the file's "frais" is an
// empty list; a file without it leaves them, one with lines gives lines back.
TEST(RestaurationSauvegarde, FraisPerdusSeulementQuandLaListeDuFichierEstVide) {
    // A null "frais" counts as a missing one. The fourth document's line has no category, which a
    // restore would refuse, yet the answer is still 0: the count depends on the list being empty
    // and does not check its lines.
    const std::vector<std::pair<const char*, qint64>> cas = {
        {R"({"patients": [], "frais": []})", 1},
        {R"({"patients": []})", 0},
        {R"({"patients": [], "frais": null})", 0},
        {R"({"patients": [], "frais": [{"annee": 2024, "mois": 1, "libelle": "L", "montant": 5}]})", 0},
        {R"({"patients": [], "frais": 3})", 0},  // refused by the restore anyway
        {R"([1, 2])", 0},
    };
    BaseTemporaire b;
    Brut brut(b.chemin);
    remplir(*b);
    const std::vector<std::string> avant = instantane(brut);
    for (const auto& [texte, attendus] : cas)
        EXPECT_EQ(attendreFutur(fraisPerdusParRestauration(*b, std::make_shared<const json>(json::parse(texte)))), attendus)
            << texte;
    EXPECT_EQ(instantane(brut), avant);  // counting writes nothing

    // The same empty list that costs one line above costs nothing here, as this database has no
    // expense to lose.
    BaseTemporaire sansFrais;
    EXPECT_EQ(attendreFutur(fraisPerdusParRestauration(
                  *sansFrais, std::make_shared<const json>(json::parse(R"({"patients": [], "frais": []})")))),
              0);
}

TEST(RestaurationSauvegarde, DocumentsDeCeProgrammeOuDUnPlusAncienAcceptes) {
    // "app" may be missing, and so may "version", for which null is the same as absent. The
    // decimal 1.0 equals 1 and is accepted, while 1.5 is among the refused cases.
    for (const char* texte : {R"({"app": "Sorelvin", "version": 1, "actes": ["A"], "patients": [{"nom": "N"}]})",
                              R"({"version": 1.0, "patients": [{"nom": "N"}]})",
                              R"({"version": null, "patients": [{"nom": "N"}]})",
                              R"({"patients": [{"nom": "N"}]})"}) {
        // Each text gets its own filled database, so the single patient found must come from this
        // document and must have replaced the two from remplir.
        BaseTemporaire b;
        remplir(*b);
        const json lu = restaurerEtLire(*b, json::parse(texte));
        ASSERT_EQ(lu["patients"].size(), 1u) << texte;
        EXPECT_EQ(lu["patients"][0]["nom"], "N") << texte;
    }
}

TEST(RestaurationSauvegarde, NombresBornes) {
    json actes = json::array();
    // The bound is inclusive, so the loop adds kMaxActesSauvegarde + 1 labels, one more than
    // allowed.
    for (qint64 i = 0; i <= kMaxActesSauvegarde; ++i) actes.push_back("a");
    // documentAvec receives its own copy of the list, so actes is still whole for the next step.
    // The limit is enforced while reading the document, with no database involved.
    EXPECT_THROW(lireContenuSauvegarde(documentAvec(json::array(), actes)), ErreurBase);
    actes.erase(actes.begin());
    // Exactly the maximum is accepted. All the labels are the same "a", so the size also shows
    // that reading keeps duplicates; they are reduced to one when the acts are stored.
    EXPECT_EQ(lireContenuSauvegarde(documentAvec(json::array(), actes)).actes.size(), kMaxActesSauvegarde);
}
