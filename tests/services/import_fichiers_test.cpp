// Reading import files: CSV through the platform's CSV reader, XLSX workbooks (made by hand, by
// libxlsxwriter and by a real spreadsheet program), the table built from the rows, and every
// malformed or oversized input refused.
#include "services/import_fichiers.h"

#include "services/classeurs_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using Lignes = QList<QStringList>;

// The macro has to expand to a string literal: it is joined to the folder name at compile time,
// inside QStringLiteral. Files are therefore found from the source tree, whatever the current
// directory of the test run.
QString fixture(const char* nom) { return QStringLiteral(SORELVIN_SOURCE_DIR "/tests/services/fichiers/") + QString::fromUtf8(nom); }

// One input and the exact rows it must give. The name becomes the suffix of the test's name, so it
// must be unique within the suite and hold only ASCII letters, digits and underscores, which is
// what GoogleTest accepts.
struct CasCsv {
    const char* nom;
    QByteArray octets;
    Lignes attendu;
};

class LectureCsv : public ::testing::TestWithParam<CasCsv> {};

// Compares the whole list, so a row too many, a missing trailing field or a changed space fails as
// surely as a wrong value.
TEST_P(LectureCsv, DonneLesLignesAttendues) {
    EXPECT_EQ(lireCsvBrut(GetParam().octets), GetParam().attendu);
}

// In "point_virgule_partout_gagne" the semicolon of the first line sets the separator for all
// lines, so "d,e" stays one field. Its last line opens a quote, which protects "x;y"; the next
// quote is followed by a comma, not a separator, so it stays in the text: x;y",z. In the last case
// the literal is cut in two before "b" because b is a hexadecimal digit and would otherwise be
// read as part of the escape \xBF.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureCsv,
    ::testing::Values(
        CasCsv{"virgule", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        CasCsv{"point_virgule_partout_gagne", "a,b;c\nd,e\n\"x;y\",z", {{"a,b", "c"}, {"d,e"}, {"x;y\",z"}}},
        CasCsv{"crlf_comme_lf", "a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}},
        CasCsv{"cr_seul_reste_dans_le_champ", "a;b\rc;d", {{"a", "b\rc", "d"}}},
        CasCsv{"separateur_entre_guillemets", "\"x;y\";z", {{"x;y", "z"}}},
        CasCsv{"saut_de_ligne_entre_guillemets", "\"l1\nl2\";z\nw;v", {{"l1\nl2", "z"}, {"w", "v"}}},
        CasCsv{"cr_lf_entre_guillemets_devient_lf", "\"l1\r\nl2\";z", {{"l1\nl2", "z"}}},
        CasCsv{"guillemets_doubles", "\"il dit \"\"oui\"\"\";b", {{"il dit \"oui\"", "b"}}},
        CasCsv{"espaces_et_tabulations_gardes", " a ;\tb\t", {{" a ", "\tb\t"}}},
        CasCsv{"marque_d_ordre_retiree", "\xEF\xBB\xBFNom;Pr\xC3\xA9nom", {{"Nom", QString::fromUtf8("Prénom")}}},
        CasCsv{"derniere_ligne_sans_fin", "a;b\nc;d", {{"a", "b"}, {"c", "d"}}},
        CasCsv{"fin_de_ligne_finale_sans_ligne_vide", "a;b\n", {{"a", "b"}}},
        CasCsv{"champs_vides", ";;\nx;;", {{"", "", ""}, {"x", "", ""}}},
        CasCsv{"u_feff_interne_garde", "a;\xEF\xBB\xBF" "b", {{"a", QString(QChar(0xFEFF)) + "b"}}}),
    [](const auto& info) { return std::string(info.param.nom); });

// Quotes have a meaning only at the start of a field. In a"b and c"d" they are plain text. In
// "e"f" the first is dropped, the second stays because f follows it, and the third closes the
// field because a separator follows, which leaves e"f.
TEST(LectureCsvIndulgente, GuillemetsMalFormesNeFontPasEchouer) {
    EXPECT_EQ(lireCsvBrut("a\"b;c\"d\"\n\"e\"f\";g"), (Lignes{{"a\"b", "c\"d\""}, {"e\"f", "g"}}));
    // The closing quote is the very last byte of the input: the end of the text must count as a
    // valid end of field, not as a quote left open.
    EXPECT_NO_THROW(lireCsvBrut("a;\"b\""));
}

// A last field that opens a quote never closed swallows every later line: the read fails and
// names the line where the quote opens, whatever came before it (quoted line breaks, blank lines).
struct CasGuillemet {
    const char* nom;
    QByteArray octets;
    // Counted from 1 in lines of the text, not in rows: a quoted field that spans two lines moves
    // the count by two, and blank lines count too.
    qint64 ligne;
};

class GuillemetJamaisFerme : public ::testing::TestWithParam<CasGuillemet> {};

TEST_P(GuillemetJamaisFerme, EchoueEnNommantLaLigne) {
    // EXPECT_THROW would only check the type of the exception; catching it by hand gives access to
    // the line number it carries.
    try {
        lireCsvBrut(GetParam().octets);
        ADD_FAILURE() << "read as rows";
    } catch (const ErreurImport& e) {
        EXPECT_EQ(e.ligneGuillemet(), GetParam().ligne);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, GuillemetJamaisFerme,
    ::testing::Values(CasGuillemet{"premier_champ", "\"jamais ferm\xC3\xA9;x\ny;z", 1},
                      CasGuillemet{"derniere_ligne_sans_autre_guillemet", "Nom;Prenom\na;\"b", 2},
                      CasGuillemet{"ligne_deux", "Nom;Prenom\n\"Dupont;Jean\nMartin;Paul\n", 2},
                      CasGuillemet{"crlf", "Nom;Prenom\r\nA;B\r\nC;\"D\r\nE;F\r\n", 3},
                      CasGuillemet{"apres_un_champ_cite_sur_deux_lignes", "a;b\n\"x\ny\";z\nc;\"ouvert\nd;e", 4},
                      CasGuillemet{"apres_des_lignes_vides", "\n\nNom\n\n\"x", 5},
                      CasGuillemet{"guillemet_suivi_de_texte", "Nom\n\"e\"f;g\nh", 2}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(GuillemetJamaisFerme, FichierDeMilleLignes) {
    QTemporaryDir dossier;
    QByteArray contenu = "Nom;Prenom;Commentaires\nDupont;Jean;\"ouvert\n";
    for (int i = 0; i < 999; ++i) contenu += "Nom" + QByteArray::number(i) + ";P;ok\n";
    QFile f(dossier.path() + "/p.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    // Closing flushes the buffered bytes; the reader opens the file by its name and would
    // otherwise see only a part of them.
    f.close();
    try {
        lireTableDepuisFichierMaintenant(f.fileName());
        ADD_FAILURE() << "read as rows";
    } catch (const ErreurImport& e) {
        EXPECT_EQ(e.ligneGuillemet(), 2);
    }
}

TEST(LectureCsvRefusee, TexteNonUtf8EtXlsBinaire) {
    // The byte E9 is é in Latin-1, but in UTF-8 it announces a sequence of three bytes; the letter
    // n that follows cannot continue it, so the text is invalid.
    EXPECT_THROW(lireCsvBrut("Nom;Pr\xE9nom\nCaf\xE9;x"), ErreurImport) << "Latin-1";
    // The length is given because the header holds zero bytes: built from the bare literal, the
    // array would stop at the first one, after eight bytes.
    EXPECT_THROW(lireCsvBrut(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x3E\x00\x03\x00\xFE\xFF", 16)),
                 ErreurImport)
        << "an OLE2 .xls header";
    // C3 announces a sequence of two bytes and the input ends there. A decoder that waits for more
    // data would not report it unless the end of the input is checked too.
    EXPECT_THROW(lireCsvBrut("a;\xC3"), ErreurImport) << "truncated sequence at the end";
}

// Failure details are UTF-8 text, for developers.
TEST(LectureRefusee, MessagesEnUtf8) {
    // Gives the text of the failure, or an empty string if the read succeeds; an unexpected
    // success thus shows up as a mismatch in the comparisons below.
    const auto message = [](const QByteArray& octets) {
        try {
            lireXlsxBrut(octets);
        } catch (const ErreurImport& e) {
            return e.message();
        }
        return QString();
    };
    // The last argument of archiveZip asks for parts marked as encrypted. The accented letter of
    // the expected text checks that the message is decoded as UTF-8.
    EXPECT_EQ(message(test::archiveZip({{"xl/workbook.xml", test::classeurXml("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")}}, true)),
              QString::fromUtf8("partie chiffrée"));
    // The input starts with the signature of a ZIP entry but no archive follows, so it gets past a
    // check of the first bytes alone and must fail when the archive is opened.
    EXPECT_EQ(message("PK\x03\x04 pas vraiment"), QString::fromUtf8("archive endommagée"));
}

// Bounds are inclusive: three rows pass under a bound of 3 and a fourth is refused. The limits are
// reset to their defaults between the checks so that each refusal comes from the one bound just
// set.
TEST(LectureCsvBornee, TropDeLignesOuDeCellules) {
    LimitesImport limites;
    limites.lignes = 3;
    EXPECT_NO_THROW(lireCsvBrut("a\nb\nc", limites));
    EXPECT_THROW(lireCsvBrut("a\nb\nc\nd", limites), ErreurImport);
    limites = {};
    limites.colonnes = 4;
    EXPECT_THROW(lireCsvBrut("a;b;c;d;e", limites), ErreurImport);
    limites = {};
    // The bound on the file size also holds for bytes already in memory: nine bytes against eight.
    limites.tailleFichier = 8;
    EXPECT_THROW(lireCsvBrut("123456789", limites), ErreurImport);
}

// Cells are bounded once shared strings are expanded: one cell's length, and all cells' together
// (a short string used by many cells counts once per cell).
struct CasBorne {
    const char* nom;
    std::function<QList<QStringList>(const LimitesImport&)> lire;
    // Changes one field of the default limits, so that the outcome of the case depends on that
    // bound alone.
    std::function<void(LimitesImport&)> borne;
    bool refuse;
};

class TexteBorne : public ::testing::TestWithParam<CasBorne> {};

// Each bound is tried from both sides where it matters: a text exactly at the limit must be read,
// and one unit more must be refused.
TEST_P(TexteBorne, CelluleOuTotalAuDelaDeLaBorneRefuse) {
    LimitesImport limites;
    GetParam().borne(limites);
    if (GetParam().refuse) EXPECT_THROW(GetParam().lire(limites), ErreurImport);
    else EXPECT_NO_THROW(GetParam().lire(limites));
}

// Wraps bare row elements into a complete workbook. Cells of type "s" point into the shared
// strings that test::classeur supplies: index 0 is "Nom" and index 1 is "Couronne".
QList<QStringList> lireClasseur(const QByteArray& feuille, const LimitesImport& limites) {
    return lireXlsxBrut(test::classeur(feuille), limites);
}
// Five cells all use shared string 0, "Nom". Stored once, it is 3 characters; expanded, 5 × 3 =
// 15, hence the total bounds of 15 (accepted) and 14 (refused) in the cases below.
const QByteArray kCinqFoisNom = "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c>"
                                "<c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>";

// "chaine_partagee_au_dela" points at "Couronne", 8 characters against a bound of 7. The two cases
// of a total keep the default bound per cell, which three letters do not reach, so only the sum
// can refuse them.
INSTANTIATE_TEST_SUITE_P(
    Cas, TexteBorne,
    ::testing::Values(
        CasBorne{"csv_a_la_borne", [](const LimitesImport& l) { return lireCsvBrut("a;0123456789", l); },
                 [](LimitesImport& l) { l.texteCellule = 10; }, false},
        CasBorne{"csv_au_dela", [](const LimitesImport& l) { return lireCsvBrut("a;0123456789x", l); },
                 [](LimitesImport& l) { l.texteCellule = 10; }, true},
        CasBorne{"csv_multioctets_au_dela", [](const LimitesImport& l) { return lireCsvBrut("\xC3\xA9\xC3\xA9\xC3\xA9", l); },
                 [](LimitesImport& l) { l.texteCellule = 2; }, true},
        CasBorne{"chaine_partagee_au_dela",
                 [](const LimitesImport& l) { return lireClasseur("<row r=\"1\"><c t=\"s\"><v>1</v></c></row>", l); },
                 [](LimitesImport& l) { l.texteCellule = 7; }, true},
        CasBorne{"chaine_en_ligne_au_dela",
                 [](const LimitesImport& l) { return lireClasseur("<row r=\"1\"><c t=\"inlineStr\"><is><t>123456</t></is></c></row>", l); },
                 [](LimitesImport& l) { l.texteCellule = 5; }, true},
        CasBorne{"echappements_comptes_une_fois_decodes",
                 [](const LimitesImport& l) {
                     // The escape is 7 characters in the file and a single one once decoded. The
                     // raw text is 10 × 7 + 2 = 72 characters, the decoded one 10 + 2 = 12,
                     // exactly the bound: measuring before decoding would wrongly refuse it.
                     return lireClasseur("<row r=\"1\"><c t=\"inlineStr\"><is><t>" + QByteArray("_x000D_").repeated(10) +
                                             "ab</t></is></c></row>", l);
                 },
                 [](LimitesImport& l) { l.texteCellule = 12; }, false},
        CasBorne{"valeur_au_dela",
                 [](const LimitesImport& l) { return lireClasseur("<row r=\"1\"><c t=\"str\"><v>123456</v></c></row>", l); },
                 [](LimitesImport& l) { l.texteCellule = 5; }, true},
        CasBorne{"total_developpe_a_la_borne", [](const LimitesImport& l) { return lireClasseur(kCinqFoisNom, l); },
                 [](LimitesImport& l) { l.texteTotal = 15; }, false},
        CasBorne{"total_developpe_au_dela", [](const LimitesImport& l) { return lireClasseur(kCinqFoisNom, l); },
                 [](LimitesImport& l) { l.texteTotal = 14; }, true}),
    [](const auto& info) { return std::string(info.param.nom); });

// A small workbook whose one shared string, 20 million characters with spaces at both ends, fills
// two columns of 2,000 rows: refused as a cell too long, with the program's own bounds.
TEST(TexteBorne, ChainePartageeEnormeReutiliseeRefusee) {
    QByteArray lignes;
    for (int r = 1; r <= 2000; ++r) {
        const QByteArray n = QByteArray::number(r);
        lignes += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c><c r=\"B" + n + "\" t=\"s\"><v>0</v></c></row>";
    }
    // The attribute xml:space="preserve" keeps the spaces at both ends significant, so the reader
    // cannot drop them as mere layout.
    const QByteArray chaines = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<si><t xml:space=\"preserve\"> " + QByteArray(20'000'000, 'x') + " </t></si></sst>";
    const QByteArray octets = test::archiveZip({{"xl/workbook.xml", test::classeurXml("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")},
                                                {"xl/_rels/workbook.xml.rels", test::relationsXml()},
                                                {"xl/worksheets/sheet1.xml", test::feuilleXml(lignes)},
                                                {"xl/sharedStrings.xml", chaines}});
    // Checks the premise: the repeated letter compresses so well that the archive stays under 100
    // KiB, so nothing in the size of the file gives away what it expands to.
    EXPECT_LT(octets.size(), 100 * 1024);
    QTemporaryDir dossier;
    QFile f(dossier.path() + "/bombe.xlsx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();
    try {
        lireTableDepuisFichierMaintenant(f.fileName());
        ADD_FAILURE() << "read";
    } catch (const ErreurImport& e) {
        // The message is compared because several bounds could refuse such a workbook; this one
        // proves that the length of the single cell stopped the read.
        EXPECT_EQ(e.message(), "cellule trop longue");
    }
}

TEST(TableImport, LignesBlanchesRetireesEntetesRognees) {
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    // The first row is blank and must not become the headers: those come from the first row with
    // some content. The no-break space, the narrow no-break space (U+202F) and U+FEFF all count as
    // blank, so the fifth row goes too. The row with a lone semicolon has content and stays.
    const Lignes entree{{"", " "},
                        {" Nom ", u("\xC2\xA0Pr\xC3\xA9nom\t")},
                        {";", ""},
                        {" Dupont ", QString(QChar(0xFEFF))},
                        {u("\xE2\x80\xAF"), QString(QChar(0xFEFF))},
                        {"Martin"}};
    const TableImport t = construireTableImport(entree);
    EXPECT_EQ(t.entetes, (QStringList{"Nom", QString::fromUtf8("Prénom")}));
    ASSERT_EQ(t.lignes.size(), 3);
    EXPECT_EQ(t.lignes[0], (QStringList{";", ""}));
    EXPECT_EQ(t.lignes[1][0], " Dupont ") << "data cells keep their spaces";
    // A row shorter than the headers is kept as it is, without padding: code that uses the table
    // has to check a row's size before it indexes a column.
    EXPECT_EQ(t.lignes[2], QStringList{"Martin"});

    // With only blank or empty rows there is no header to find, and the result is an empty table
    // rather than an error.
    EXPECT_TRUE(construireTableImport({{"  "}, {}}).vide());
    // A header row alone is a valid table with no data rows, distinct from the empty table above.
    const TableImport seule = construireTableImport({{"Nom", "Prénom"}});
    EXPECT_EQ(seule.entetes.size(), 2);
    EXPECT_TRUE(seule.lignes.isEmpty());
}

// --- Workbooks ---------------------------------------------------------------------------------

struct CasCellule {
    const char* nom;
    QByteArray cellule;  // the <c> element of B1 (A1 holds a marker)
    // Empty means that the cell has no value: the row must then end at A1 instead of carrying an
    // empty text in B1.
    QString attendu;
    // Chooses the workbook's date system: the same day has a serial number smaller by 1,462 when
    // days are counted from 1904.
    bool date1904 = false;
};

class CelluleXlsx : public ::testing::TestWithParam<CasCellule> {};

// A1 is always filled, so the row exists even when B1 has no value, and the size of the row tells
// the two situations apart: 1 without a value, 2 with one.
TEST_P(CelluleXlsx, DonneSonTexte) {
    const QByteArray feuille = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>" + GetParam().cellule + "</row>";
    const Lignes lignes = lireXlsxBrut(test::classeur(feuille, GetParam().date1904));
    // Fatal checks, since the lines below index into the lists and would go out of range after a
    // mere EXPECT.
    ASSERT_EQ(lignes.size(), 1);
    ASSERT_EQ(lignes[0].size(), GetParam().attendu.isEmpty() ? 1 : 2);
    if (!GetParam().attendu.isEmpty()) { EXPECT_EQ(lignes[0][1], GetParam().attendu); }
}

// The style index "s" alone turns a number into a date: 43832 is 2020-01-02 with style 1 and would
// be a plain number without it. The fraction is the time of day: 0.75 × 24 h = 18:00. Stored
// fractions are inexact: .3958333333 of a day is 34,199.9999971 s and must round to 34,200 s,
// 09:30:00, not be cut to 09:29:59. In the 1904 system, 42370 + 1462 = 43832, the same day. In
// "_x005F_x000D_" the first escape yields "_" and the result, "_x000D_", must not be decoded
// again.
INSTANTIATE_TEST_SUITE_P(
    Cas, CelluleXlsx,
    ::testing::Values(
        CasCellule{"chaine_partagee", "<c r=\"B1\" t=\"s\"><v>0</v></c>", "Nom"},
        CasCellule{"chaine_partagee_riche_sans_phonetique", "<c r=\"B1\" t=\"s\"><v>1</v></c>", "Couronne"},
        CasCellule{"chaine_partagee_espaces_gardes", "<c r=\"B1\" t=\"s\"><v>2</v></c>", QString::fromUtf8(" à l'écart ")},
        CasCellule{"chaine_en_ligne_riche", "<c r=\"B1\" t=\"inlineStr\"><is><r><t>Im</t></r><r><t>plant</t></r></is></c>", "Implant"},
        CasCellule{"vrai", "<c r=\"B1\" t=\"b\"><v>1</v></c>", "true"},
        CasCellule{"faux", "<c r=\"B1\" t=\"b\"><v>0</v></c>", "false"},
        CasCellule{"entier", "<c r=\"B1\"><v>42</v></c>", "42"},
        CasCellule{"zeros_apres_la_virgule", "<c r=\"B1\" t=\"n\"><v>42.000</v></c>", "42"},
        CasCellule{"negatif", "<c r=\"B1\"><v>-3</v></c>", "-3"},
        CasCellule{"decimal_le_plus_court", "<c r=\"B1\"><v>1234.50</v></c>", "1234.5"},
        CasCellule{"decimal_binaire", "<c r=\"B1\"><v>0.1</v></c>", "0.1"},
        CasCellule{"petit_nombre_sans_exposant", "<c r=\"B1\"><v>1E-7</v></c>", "0.0000001"},
        CasCellule{"montant_en_euros_n_est_pas_une_date", "<c r=\"B1\" s=\"6\"><v>12.5</v></c>", "12.5"},
        CasCellule{"lettres_entre_guillemets_ne_font_pas_une_date", "<c r=\"B1\" s=\"7\"><v>5</v></c>", "5"},
        CasCellule{"date_integree", "<c r=\"B1\" s=\"1\"><v>43832</v></c>", "2020-01-02T00:00:00.000"},
        CasCellule{"date_heure_integree", "<c r=\"B1\" s=\"2\"><v>43832.5</v></c>", "2020-01-02T12:00:00.000"},
        CasCellule{"heure_integree", "<c r=\"B1\" s=\"3\"><v>0.75</v></c>", "18:00:00"},
        CasCellule{"heure_arrondie_a_la_seconde", "<c r=\"B1\" s=\"3\"><v>0.604166666666667</v></c>", "14:30:00"},
        CasCellule{"date_format_perso_avec_langue", "<c r=\"B1\" s=\"4\"><v>45292</v></c>", "2024-01-01T00:00:00.000"},
        CasCellule{"date_heure_format_perso", "<c r=\"B1\" s=\"5\"><v>45446.3958333333</v></c>", "2024-06-03T09:30:00.000"},
        CasCellule{"date_systeme_1904", "<c r=\"B1\" s=\"1\"><v>42370</v></c>", "2020-01-02T00:00:00.000", true},
        CasCellule{"texte_de_formule", "<c r=\"B1\" t=\"str\"><f>A1&amp;\"y\"</f><v>xy</v></c>", "xy"},
        CasCellule{"erreur", "<c r=\"B1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "#DIV/0!"},
        CasCellule{"cellule_sans_valeur", "<c r=\"B1\" s=\"1\"/>", ""},
        // Escapes of the file format: "_xHHHH_" is one UTF-16 unit, "_x005F_" a literal "_".
        CasCellule{"echappement_partage", "<c r=\"B1\" t=\"s\"><v>3</v></c>", "l1\rl2"},
        CasCellule{"echappement_en_ligne_minuscules",
                   "<c r=\"B1\" t=\"inlineStr\"><is><t>a_x000d__x000A_b_x00e9_</t></is></c>", QString::fromUtf8("a\r\nbé")},
        CasCellule{"echappement_litteral", "<c r=\"B1\" t=\"inlineStr\"><is><t>_x005F_x000D_ et _x005F_</t></is></c>",
                   "_x000D_ et _"},
        CasCellule{"pas_un_echappement", "<c r=\"B1\" t=\"inlineStr\"><is><t>_x00G1_ _x12_ _x0041</t></is></c>",
                   "_x00G1_ _x12_ _x0041"},
        CasCellule{"echappement_texte_de_formule", "<c r=\"B1\" t=\"str\"><f>A1</f><v>x_x000D_y</v></c>", "x\ry"}),
    [](const auto& info) { return std::string(info.param.nom); });

// Rows 1, 3 and 4 are absent from the sheet and give no rows. The cell in C2 sets the width to
// three columns, and the other rows are padded to it. The last row carries no references, so its
// cells take columns A and B by position.
TEST(LectureXlsx, LignesCreusesCompleteesJusquALaDerniereColonne) {
    const Lignes l = lireXlsxBrut(test::classeur("<row r=\"2\"><c r=\"C2\"><v>1</v></c></row>"
                                                 "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
                                                 "<row><c><v>7</v></c><c><v>8</v></c></row>"));
    EXPECT_EQ(l, (Lignes{{"", "", "1"}, {"a", "", ""}, {"7", "8", ""}}));
}

// The order of the sheet elements in the workbook decides, neither the sheetId nor the name of the
// part: rId2 leads to sheet2.xml, whose text is "deux".
TEST(LectureXlsx, PremiereFeuilleDansLOrdreDuClasseur) {
    // The workbook lists sheet 2's relation first: that sheet is the one read.
    const QByteArray octets = test::archiveZip(
        {{"xl/workbook.xml", test::classeurXml("<sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")},
         {"xl/_rels/workbook.xml.rels", test::relationsXml()},
         {"xl/worksheets/sheet1.xml", test::feuilleXml("<row><c t=\"inlineStr\"><is><t>un</t></is></c></row>")},
         {"xl/worksheets/sheet2.xml", test::feuilleXml("<row><c t=\"inlineStr\"><is><t>deux</t></is></c></row>")}});
    EXPECT_EQ(lireXlsxBrut(octets), (Lignes{{"deux"}}));
}

TEST(LectureXlsx, ClasseurDeLibxlsxwriter) {
    QTemporaryDir dossier;
    // Kept in a named variable so that the pointer passed to workbook_new stays valid; a temporary
    // would be gone at the end of the statement.
    const QByteArray chemin = QFile::encodeName(dossier.path() + "/t.xlsx");
    lxw_workbook* wb = workbook_new(chemin.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* date = workbook_add_format(wb);
    // The file stores a date as a bare number. This format is what lets the reader recognise it
    // and return 2024-03-15 instead of a serial number.
    format_set_num_format(date, "dd/mm/yyyy");
    worksheet_write_string(ws, 0, 0, "Nom", nullptr);
    worksheet_write_string(ws, 0, 1, "Date RDV", nullptr);
    worksheet_write_string(ws, 1, 0, "Dupont", nullptr);
    lxw_datetime jour = {2024, 3, 15, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 1, &jour, date);
    worksheet_write_number(ws, 1, 2, 1234.5, nullptr);
    worksheet_write_boolean(ws, 1, 3, 1, nullptr);
    // The file is written only when the workbook is closed, and the call frees it as well, so wb,
    // ws and date must not be used after this line.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const TableImport t = lireTableDepuisFichierMaintenant(dossier.path() + "/t.xlsx");
    // The data row reaches column D while the header row stops at B: the reader pads rows to the
    // widest one, which gives two headers with empty names.
    EXPECT_EQ(t.entetes, (QStringList{"Nom", "Date RDV", "", ""}));
    ASSERT_EQ(t.lignes.size(), 1);
    EXPECT_EQ(t.lignes[0], (QStringList{"Dupont", "2024-03-15T00:00:00.000", "1234.5", "true"}));
}

// Files saved by a spreadsheet program.
TEST(FichiersDUnTableur, ClasseurAvecDatesHeuresEtChainesPartagees) {
    const TableImport t = lireTableDepuisFichierMaintenant(fixture("patients_calc.xlsx"));
    EXPECT_EQ(t.entetes, (QStringList{"Nom", QString::fromUtf8("Prénom"), "Date de naissance", "Date RDV", "Montant devis",
                                      QString::fromUtf8("Temps estimé (min)"), "Heure", "Actes", "Suivi", "Commentaires"}));
    ASSERT_EQ(t.lignes.size(), 3) << "the empty row is dropped";
    EXPECT_EQ(t.lignes[0], (QStringList{"Dupont", QString::fromUtf8("Élise"), "1980-03-15T00:00:00.000",
                                        "2024-06-03T09:30:00.000", "1234.5", "45", "14:30:00",
                                        QString::fromUtf8("Couronne céramique"), "1", "Rappeler"}));
    EXPECT_EQ(t.lignes[1], (QStringList{"Martin", "Paul", "2001-12-31T00:00:00.000", "2024-06-04T00:00:00.000", "42",
                                        "0", "08:05:00", "Implant", "0", "Rappeler"}));
    EXPECT_EQ(t.lignes[2], (QStringList{"Bernard", QString::fromUtf8("Zoé"), "", "", "-12.25", "", "", "", "",
                                        "  espaces  "}));
}

// The date comes out as the same text as in the default system: the 1904 base is resolved during
// the read, and callers never have to know about it.
TEST(FichiersDUnTableur, Classeur1904) {
    const TableImport t = lireTableDepuisFichierMaintenant(fixture("date1904_calc.xlsx"));
    ASSERT_EQ(t.lignes.size(), 1);
    EXPECT_EQ(t.lignes[0], (QStringList{"Durand", "2020-01-02T00:00:00.000"}));
}

// An empty first sheet is a valid result: the read gives an empty table and does not throw.
TEST(FichiersDUnTableur, PremiereFeuilleVideDonneUneTableVide) {
    EXPECT_TRUE(lireTableDepuisFichierMaintenant(fixture("premiere_feuille_vide_calc.xlsx")).vide());
}

// One field holds quotes and a comma, another a line break, so the quoting has to be undone alike
// for both separators before the two tables can be equal.
TEST(FichiersDUnTableur, CsvPointVirguleEtVirguleDonnentLaMemeTable) {
    const TableImport pv = lireTableDepuisFichierMaintenant(fixture("point_virgule_calc.csv"));
    const TableImport v = lireTableDepuisFichierMaintenant(fixture("virgule_calc.csv"));
    EXPECT_EQ(pv.entetes, (QStringList{"Nom", QString::fromUtf8("Prénom"), "Commentaires"}));
    EXPECT_EQ(pv.lignes, (Lignes{{"Dupont", QString::fromUtf8("Élise"), "Dit \"oui\", puis non"}, {"Martin", "Paul", "deux\nlignes"}}));
    EXPECT_EQ(v.entetes, pv.entetes);
    EXPECT_EQ(v.lignes, pv.lignes);
}

// The name of the file, without regard to case, decides how it is read, not its content. Text
// under the name .xls is therefore read as CSV, while a real workbook under that name fails.
TEST(FichierSelonSonNom, ExtensionXlsxEnMajusculesEtXlsLuEnTexte) {
    QTemporaryDir dossier;
    QFile::copy(fixture("date1904_calc.xlsx"), dossier.path() + "/CLASSEUR.XLSX");
    EXPECT_EQ(lireTableDepuisFichierMaintenant(dossier.path() + "/CLASSEUR.XLSX").entetes,
              (QStringList{"Nom", "Date de naissance"}));
    QFile f(dossier.path() + "/texte.xls");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Nom;Prenom\nA;B\n");
    f.close();
    EXPECT_EQ(lireTableDepuisFichierMaintenant(dossier.path() + "/texte.xls").lignes, (Lignes{{"A", "B"}}));
    QFile::copy(fixture("date1904_calc.xlsx"), dossier.path() + "/classeur.xls");
    EXPECT_THROW(lireTableDepuisFichierMaintenant(dossier.path() + "/classeur.xls"), ErreurImport)
        << "a workbook named .xls is read as text, which is not UTF-8";
    // A file that does not exist raises the same type of error as a malformed one, so callers have
    // a single exception to handle.
    EXPECT_THROW(lireTableDepuisFichierMaintenant(dossier.path() + "/absent.csv"), ErreurImport);
}

// --- Refused workbooks --------------------------------------------------------------------------

struct CasRefus {
    const char* nom;
    // A function rather than bytes, so that fixtures are read and archives built when the case
    // runs, not while the tests are being registered.
    std::function<QByteArray()> octets;
    LimitesImport limites;
};

// Starts from the default limits and lets a table entry change just the field under test, in a
// single expression.
LimitesImport avec(std::function<void(LimitesImport&)> f) {
    LimitesImport l;
    f(l);
    return l;
}

QByteArray lireFixture(const char* nom) {
    QFile f(fixture(nom));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The central directory's declared size of every entry set to nearly 4 GiB.
QByteArray tailleDeclareeEnorme() {
    QByteArray o = lireFixture("patients_calc.xlsx");
    for (qsizetype i = o.indexOf("PK\x01\x02"); i >= 0; i = o.indexOf("PK\x01\x02", i + 4)) {
        o[i + 24] = char(0xF0);
        o[i + 25] = char(0xFF);
        o[i + 26] = char(0xFF);
        o[i + 27] = char(0x7F);
    }
    return o;
}

// Takes the whole XML of the sheet, unlike test::classeur, which takes only rows: this is how a
// case can supply its own prologue or broken markup.
QByteArray classeurAvecFeuille(const QByteArray& feuille) {
    return test::archiveZip({{"xl/workbook.xml", test::classeurXml("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")},
                             {"xl/_rels/workbook.xml.rels", test::relationsXml()},
                             {"xl/worksheets/sheet1.xml", feuille}});
}

class ClasseurRefuse : public ::testing::TestWithParam<CasRefus> {};

// The limits of a case are the defaults unless it sets one, so cases with empty braces must be
// refused by the reader's normal settings.
TEST_P(ClasseurRefuse, EchoueSansRienRendre) {
    EXPECT_THROW(lireXlsxBrut(GetParam().octets(), GetParam().limites), ErreurImport);
}

// Half of an archive lacks the central directory, which a ZIP file keeps at its end. The column
// XFD is number 16,384, too far for the default limits. In "lignes_creuses_non_etendues", ALL is
// column 1 × 676 + 12 × 26 + 12 = 1000, so two rows make a grid of 2,000 cells against a bound of
// 1,500, although only two cells are stored.
INSTANTIATE_TEST_SUITE_P(
    Cas, ClasseurRefuse,
    ::testing::Values(
        CasRefus{"pas_une_archive", [] { return QByteArray("Nom;Prenom\n"); }, {}},
        CasRefus{"archive_tronquee", [] { const QByteArray o = lireFixture("patients_calc.xlsx"); return o.left(o.size() / 2); }, {}},
        CasRefus{"taille_declaree_enorme", tailleDeclareeEnorme, {}},
        CasRefus{"xml_invalide", [] { return classeurAvecFeuille(test::feuilleXml("<row><c><v>1</v></row>")); }, {}},
        CasRefus{"declaration_de_type",
                 [] {
                     // The entity b expands to 5 × 10 = 50 characters only, far too few for a
                     // bound on text to matter: what must be refused is the document type
                     // declaration itself.
                     return classeurAvecFeuille(
                         "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                         "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>");
                 },
                 {}},
        CasRefus{"parties_chiffrees",
                 [] {
                     // Apart from the encryption flag passed at the end, the workbook is complete
                     // and its sheet is merely empty, so the flag is the only reason to refuse it.
                     return test::archiveZip({{"xl/workbook.xml", test::classeurXml("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")},
                                              {"xl/_rels/workbook.xml.rels", test::relationsXml()},
                                              {"xl/worksheets/sheet1.xml", test::feuilleXml("")}},
                                             true);
                 },
                 {}},
        CasRefus{"sans_feuille", [] { return test::archiveZip({{"xl/workbook.xml", test::classeurXml("")}}); }, {}},
        CasRefus{"sans_classeur", [] { return test::archiveZip({{"a.txt", "x"}}); }, {}},
        CasRefus{"colonne_au_dela_de_la_borne", [] { return test::classeur("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>"); }, {}},
        CasRefus{"reference_invalide", [] { return test::classeur("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"); }, {}},
        CasRefus{"partie_plus_grande_que_la_borne", [] { return test::classeur(""); },
                 avec([](LimitesImport& l) { l.taillePartie = 200; })},
        CasRefus{"total_decompresse_au_dela_de_la_borne", [] { return test::classeur(""); },
                 avec([](LimitesImport& l) { l.tailleTotale = 800; })},
        CasRefus{"trop_de_chaines_partagees", [] { return test::classeur(""); },
                 avec([](LimitesImport& l) { l.chainesPartagees = 2; })},
        CasRefus{"trop_de_lignes",
                 [] { return test::classeur("<row r=\"1\"><c><v>1</v></c></row><row r=\"9\"><c><v>1</v></c></row><row r=\"99\"><c><v>1</v></c></row>"); },
                 avec([](LimitesImport& l) { l.lignes = 2; })},
        // Two cells far apart would pad to a grid of 1000 × 2: refused before any padding.
        CasRefus{"lignes_creuses_non_etendues",
                 [] { return test::classeur("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"ALL2\"><v>1</v></c></row>"); },
                 avec([](LimitesImport& l) { l.cellules = 1500; })},
        CasRefus{"fichier_trop_grand", [] { return test::classeur(""); }, avec([](LimitesImport& l) { l.tailleFichier = 100; })}),
    [](const auto& info) { return std::string(info.param.nom); });

// --- What is opened, and for how long --------------------------------------------------------

// Only a regular file is read: a FIFO (whose opening would wait for a writer forever), a folder or
// a device fails at once; a symbolic link to a regular file is read.
TEST(FichierOrdinaire, FifoDossierEtPeripheriqueRefusesLienSuivi) {
    QTemporaryDir dossier;
    const QString fifo = dossier.path() + "/tube.csv";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Read in the background: if the opening did block, a direct call would hang the whole test
    // run, whereas the future can be polled and given up on.
    QFuture<TableImport> lecture = lireTableDepuisFichier(fifo);
    // QFuture has no wait with a limit: polled at a pace, five seconds at most.
    for (int i = 0; i < 500 && !lecture.isFinished(); ++i) QThread::msleep(10);
    // Recorded before the unblocking below, which would let the read finish and hide the fact that
    // it had been waiting.
    const bool fini = lecture.isFinished();
    if (!fini) {
        // Let the blocked read go before failing: a reader and writer end make its opening return.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR);
        ::close(fd);
        // The reading thread must be done with the pipe before the test ends and its temporary
        // folder is removed.
        lecture.waitForFinished();
    }
    EXPECT_TRUE(fini) << "the read of a FIFO waited for a writer";
    // Waiting on the future rethrows here the exception raised in the reading thread.
    EXPECT_THROW(lecture.waitForFinished(), ErreurImport);

    // The folder bears the .csv extension, so it is its nature and not its name that makes the
    // read fail.
    QDir(dossier.path()).mkdir("dossier.csv");
    EXPECT_THROW(lireTableDepuisFichierMaintenant(dossier.path() + "/dossier.csv"), ErreurImport);
    // Reading this device would never reach an end of file, so the refusal has to come before the
    // content is read.
    EXPECT_THROW(lireTableDepuisFichierMaintenant("/dev/zero"), ErreurImport);

    QFile f(dossier.path() + "/vrai.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Nom\nDupont\n");
    f.close();
    ASSERT_TRUE(QFile::link(f.fileName(), dossier.path() + "/lien.csv"));
    EXPECT_EQ(lireTableDepuisFichierMaintenant(dossier.path() + "/lien.csv").lignes, (Lignes{{"Dupont"}}));
}

// Waits for the end of the read and returns the message of its failure, or an empty string when it
// succeeded, so a completed read cannot be mistaken for an interrupted one.
QString echecDe(QFuture<TableImport> lecture) {
    try {
        lecture.waitForFinished();
    } catch (const ErreurImport& e) {
        return e.message();
    }
    return QString();
}

// In a process of its own: the stop is for good. A large CSV text, then a workbook whose sheet
// inflates to 250 MB of empty cells: either read lets go as soon as the application shuts down.
TEST(LectureImportDeathTest, ArretDeLApplicationInterromptLaLectureEnCours) {
    // The "threadsafe" style starts the test program afresh for each child instead of only forking
    // it. A plain fork copies the calling thread alone, and the background read needs working
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Never returns: each path ends the child process, and the exit code is its only result. 0
    // means interrupted as expected, 1 another outcome, and 2 that the input file could not be
    // written.
    const auto lireEtArreter = [](const QString& nom, const QByteArray& octets) {
        QTemporaryDir dossier;
        QFile f(dossier.path() + "/" + nom);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size()) std::_Exit(2);
        f.close();
        auto lecture = lireTableDepuisFichier(f.fileName());
        // Not a wait for an event: both outcomes below pass. The pause only lets the stop fall in
        // the middle of the read most times.
        QThread::msleep(50);
        // Acts on all reads of the process and cannot be undone, which is why it is called only in
        // a child: in the main process, every later test that reads a file would fail.
        arreterLecturesImport();
        // Stopped in the middle, or refused before it began: either way the read let go.
        std::_Exit(echecDe(lecture) == QStringLiteral("lecture interrompue") ? 0 : 1);
    };
    // The text is built inside the statement, so only the child pays for it. Each row is 49 bytes
    // long, which gives about 1.28 million rows in 60 MiB, enough for the read to last beyond the
    // pause.
    EXPECT_EXIT(
        {
            QByteArray csv;
            csv.reserve(60 * 1024 * 1024);
            const QByteArray ligne = "Dupont;Jean;\"un commentaire; assez long\";1234,50\n";
            while (csv.size() + ligne.size() < 60 * 1024 * 1024) csv += ligne;
            lireEtArreter("grand.csv", csv);
        },
        ::testing::ExitedWithCode(0), "");
    // Each row is 5 + 1000 × 4 + 6 = 4,011 bytes, so the sheet holds some 65,000 rows and 65
    // million cells without a value. The stop therefore has to be noticed while the sheet is being
    // inflated or parsed, even though no cell ever yields a text.
    EXPECT_EXIT(
        {
            QByteArray lignes;
            // Cells without a value: no bound on rows, cells or texts is reached before the end.
            QByteArray rangee = "<row>";
            for (int i = 0; i < 1000; ++i) rangee += "<c/>";
            rangee += "</row>";
            while (lignes.size() < 250 * 1024 * 1024) lignes += rangee;
            lireEtArreter("bombe.xlsx",
                          test::archiveZip({{"xl/workbook.xml", test::classeurXml("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")},
                                            {"xl/_rels/workbook.xml.rels", test::relationsXml()},
                                            {"xl/worksheets/sheet1.xml", test::feuilleXml(lignes)}}));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
