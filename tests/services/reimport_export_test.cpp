// The program's own export read back by its import, in every language and both formats: every
// field that the export writes comes back, and over the practice it came from every line is a
// duplicate.
#include "services/export_devis.h"
#include "services/import_fichiers.h"
#include "services/import_lignes.h"

#include "l10n/catalogue.h"
#include "modeles/actes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Birth date and provenance are filled in although the re-import test expects neither column to be
// found, so both hold data that the exported file must not show.
Patient patient(const QString& nom, const QString& prenom) {
    Patient p;
    p.nom = nom;
    p.prenom = prenom;
    p.dateNaissance = QDateTime(QDate(1980, 3, 15), QTime(0, 0));  // not exported
    p.provenance = QStringLiteral("internet");
    return p;
}

// An empty optional leaves its date unset. The accepted amount is passed through untouched, so
// that none, 0 and a positive sum stay three distinct cases. Dates sit at midnight because the
// test compares whole date-times with what the import returns.
Devis devis(std::optional<QDate> rdv, qint64 montant, qint64 cout, qint64 minutes, const QString& actes,
            std::optional<QDate> accord, std::optional<qint64> accepte, const QString& commentaires) {
    Devis d;
    if (rdv) d.dateRdv = QDateTime(*rdv, QTime(0, 0));
    d.montantDevis = montant;
    d.coutElements = cout;
    d.tempsEstimeMin = minutes;
    d.actes = actes;
    if (accord) d.dateAccord = QDateTime(*accord, QTime(0, 0));
    d.montantAccepte = accepte;
    d.commentaires = commentaires;
    return d;
}

// Texts a spreadsheet would run as formulas, separators, quotes, line breaks, a literal escape of
// the workbook format, acts whose label holds ", ", amounts of every status.
QList<GroupePatient> cabinet() {
    // value(0) yields an empty string instead of failing when no English label contains "bruxism",
    // so a reworded catalogue would quietly remove the ", " label from this data.
    const QString attelle = actesParDefautPour("en").filter("bruxism").value(0);
    return {
        {patient("=SUM(A1)", "+33 6"),
         {devis(QDate(2024, 3, 5), 123456, 5, 90, encoderActes(QStringList{"Couronne", "Implant"}), QDate(2024, 3, 20), 100000,
                "-dit \"oui\";\npuis non\nfin"),
          devis(std::nullopt, 150000, 0, 0, QString(), std::nullopt, std::nullopt, "@appel")}},
        {patient("-Martin", "@Paul"),
         {devis(QDate(2023, 12, 31), 0, 0, 45, encoderActes(QStringList{attelle, "Implant"}), QDate(2024, 1, 2), 0,
                "ligne\rseule _x000D_ litt\u00e9rale")}},
        {patient(QString::fromUtf8("\u00c9lo\u00efse"), "de la Tour"),
         {devis(QDate(2025, 2, 28), 99, 1000, 15, "Implant", std::nullopt, 99, "=1+1"),
          devis(QDate(2025, 2, 28), 100, 1000, 15, "Implant", std::nullopt, 50, "\tindent\u00e9")}},
    };
}

// Keeps group order, then quote order: the test pairs source[i] with the i-th imported line, so
// the order must match that of the exported rows.
QList<LigneDevis> lignesDevis(const QList<GroupePatient>& groupes) {
    QList<LigneDevis> lignes;
    for (const GroupePatient& g : groupes)
        for (const Devis& d : g.devis) lignes.append(LigneDevis{d, g.patient});
    return lignes;
}

// The pointer is kept without a copy; the instances below pass string literals, which live as long
// as the program.
struct CasReimport {
    const char* langue;
    FormatExport format;
};

class Reimport : public ::testing::TestWithParam<CasReimport> {};

// Exports the sample lines to a temporary file, reads the table back, detects its columns from the
// headers alone, then rebuilds the lines and compares them one by one with the source.
TEST_P(Reimport, ChaqueChampRevientEtChaqueLigneEstUnDoublon) {
    const AppLocalizations l(GetParam().langue);
    const LibellesExport libelles = libellesExport(l);
    const QList<GroupePatient> groupes = cabinet();
    const QList<LigneDevis> source = lignesDevis(groupes);
    QTemporaryDir dossier;
    const bool excel = GetParam().format == FormatExport::excel;
    const QString chemin = dossier.path() + (excel ? "/devis.xlsx" : "/devis.csv");
    if (excel) {
        ecrireXlsxDevis(chemin, lignesExportDevis(source, libelles), libelles.colonnes);
    } else {
        // The file object lives only in this block: its destructor flushes and closes it before
        // the table is read below.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(construireCsvDevis(source, libelles));
    }

    const TableImport table = lireTableDepuisFichierMaintenant(chemin);
    const MappageImport mappage = detecterColonnes(table.entetes);
    // A negative index means that no header matched the field. Both directions are checked: a
    // missing column fails, and so does a column found for one of the two fields left out.
    for (ChampImport c : valeursChampImport) {
        const bool ecrit = c != ChampImport::dateNaissance && c != ChampImport::provenance;
        EXPECT_EQ(mappage[c] >= 0, ecrit) << "field " << int(c) << ": " << table.entetes.join(" | ").toStdString();
    }
    const QList<LigneImport> lignes = construireLignesImport(table.lignes, mappage, {}, QDate(2026, 1, 15));
    // Stops here on a different count, since the loop indexes source with positions taken from
    // lignes.
    ASSERT_EQ(lignes.size(), source.size());
    // The stored keys are computed under the mapping just detected, so they can be compared with
    // signatures of lines that lack the two absent columns.
    const QSet<QString> stockees = clesStockees(groupes, mappage);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const LigneImport& li = lignes[i];
        const Patient& p = source[i].patient;
        const Devis& d = source[i].devis;
        SCOPED_TRACE(i);
        // Names and comments are compared after rogner, whereas the acts below must come back
        // exactly as encoded.
        EXPECT_EQ(li.nom, rogner(p.nom));
        EXPECT_EQ(li.prenom, rogner(p.prenom));
        EXPECT_TRUE(li.aDevis);
        EXPECT_EQ(li.dateRdv, d.dateRdv ? std::optional<QDateTime>(*d.dateRdv) : std::nullopt);
        EXPECT_EQ(li.montantDevis, d.montantDevis);
        EXPECT_EQ(li.coutElements, d.coutElements);
        EXPECT_EQ(li.tempsEstimeMin, d.tempsEstimeMin);
        EXPECT_EQ(li.actes, d.actes);
        EXPECT_EQ(li.dateAccord, d.dateAccord ? std::optional<QDateTime>(*d.dateAccord) : std::nullopt);
        // Tells apart no answer, a refusal and an acceptance: an amount of 0 must come back as 0,
        // not as an empty value.
        EXPECT_EQ(li.montantAccepte, d.montantAccepte);
        EXPECT_EQ(li.commentaires, rogner(d.commentaires));
        EXPECT_TRUE(stockees.contains(signatureLigne(li))) << signatureLigne(li).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, Reimport,
                         ::testing::Values(CasReimport{"fr", FormatExport::csv}, CasReimport{"fr", FormatExport::excel},
                                           CasReimport{"en", FormatExport::csv}, CasReimport{"en", FormatExport::excel},
                                           CasReimport{"es", FormatExport::csv}, CasReimport{"es", FormatExport::excel},
                                           CasReimport{"it", FormatExport::csv}, CasReimport{"it", FormatExport::excel},
                                           CasReimport{"pt", FormatExport::csv}, CasReimport{"pt", FormatExport::excel}),
                         [](const auto& info) {
                             // Gives names such as "fr_csv". GoogleTest needs them unique and made
                             // of letters, digits and underscores.
                             return std::string(info.param.langue) + (info.param.format == FormatExport::csv ? "_csv" : "_xlsx");
                         });

// The guard comes off only before a character it guards; the acts' ", " is read as the stored ";"
// except inside a label's parentheses.
TEST(Reimport, GardeDeFormuleEtSeparateurDesActes) {
    // Only the name is mapped, to column 0, so each one-cell row below goes through the ordinary
    // cell reading.
    MappageImport m;
    m[ChampImport::nom] = 0;
    // Trimming happens on both sides of the guard's removal: " '=x " must lose its space before
    // the quote is recognised, and "'\tx" loses the tab that the quote was guarding. "''=x" stays
    // whole because its first quote precedes another quote.
    const std::vector<std::pair<QString, QString>> cellules{
        {"'=x", "=x"}, {"'+1", "+1"}, {"'-1", "-1"}, {"'@a", "@a"}, {"'\tx", "x"}, {"'\rx", "x"},
        {" '=x ", "=x"}, {"'x", "'x"}, {"''=x", "''=x"}, {"'", "'"}, {"a'=", "a'="}};
    for (const auto& [cellule, attendu] : cellules) EXPECT_EQ(celluleImport({cellule}, m, ChampImport::nom), attendu) << cellule.toStdString();
    // In "A (x, y), B" only the second comma separates acts. "A,B" stays one act because the
    // separator needs the space after the comma.
    const std::vector<std::pair<QString, QString>> actes{{"Couronne, Implant", "Couronne;Implant"},
                                                          {"A (x, y), B", "A (x, y);B"},
                                                          {"A;B", "A;B"},
                                                          {"A,B", "A,B"},
                                                          {"", ""}};
    for (const auto& [cellule, attendu] : actes) EXPECT_EQ(actesImport(cellule), attendu) << cellule.toStdString();
}

}  // namespace
