// The quote export: amount texts, the exact bytes of the CSV file, the workbook read back by the
// import's own reader, and a failed workbook leaving an earlier file as it was.
#include "services/export_devis.h"

#include "l10n/catalogue.h"
#include "services/import_fichiers.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace {

// Amounts are signed cents. -5 must read "-0,05" although its whole part is 0, so the sign cannot
// come from the euros alone. The minimum of qint64 has no positive counterpart in that type, so an
// implementation that simply negates the amount would overflow on the last case.
TEST(EurosExport, DeuxDecimalesVirguleSansGroupement) {
    const std::vector<std::pair<qint64, QString>> cas{{150000, "1500,00"}, {5, "0,05"},       {0, "0,00"},
                                                      {123456, "1234,56"}, {-150, "-1,50"},   {-5, "-0,05"},
                                                      {std::numeric_limits<qint64>::min(), "-92233720368547758,08"}};
    for (const auto& [centimes, texte] : cas) EXPECT_EQ(eurosExport(centimes), texte) << centimes;
}

// Builds a row without a database: only the patient's two names are set, and whatever the caller
// leaves out of the quote keeps its default.
LigneDevis ligne(const QString& nom, const QString& prenom, Devis d) {
    Patient p;
    p.nom = nom;
    p.prenom = prenom;
    return LigneDevis{d, p};
}

// Two opposite rows. The first sets just the amount, so its optional columns must come out empty;
// the second fills them, with the characters that matter to a CSV: the separator in the acts, and
// double quotes, a separator and a line break in the comment. 100000 accepted out of 123456 makes
// it a partial agreement.
QList<LigneDevis> deuxDevis() {
    Devis enAttente;
    enAttente.montantDevis = 150000;
    Devis complet;
    complet.dateRdv = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    complet.montantDevis = 123456;
    complet.coutElements = 5;
    complet.tempsEstimeMin = 90;
    complet.actes = "Couronne;Implant";
    complet.dateAccord = QDateTime(QDate(2024, 3, 20), QTime(0, 0));
    complet.montantAccepte = 100000;
    complet.commentaires = "Dit \"oui\";\npuis non";
    return {ligne("Dupont", QString::fromUtf8("Élise"), enAttente), ligne(" de la Tour ", "Anne", complet)};
}

// Pins the layout to the byte: a UTF-8 byte order mark first, CRLF between rows but not after the
// last, and quotes only around a field that needs them. Acts stored as "Couronne;Implant" are
// written with a comma and so stay unquoted, whereas the comment is quoted, its inner quotes
// doubled and its bare line feed kept.
TEST(CsvDevis, OctetsExacts) {
    const LibellesExport l = libellesExport(AppLocalizations("fr"));
    // Columns 0 and 9 are indexed below, so a shorter list has to stop the test here.
    ASSERT_EQ(l.colonnes.size(), 11);
    // In the first row an unset cost gives "0,00" while an unset time gives an empty field. The
    // escape \x89 ends where it should because the "l" after it is not a hexadecimal digit.
    const QByteArray attendu =
        "\xEF\xBB\xBF" + l.colonnes.join(u';').toUtf8() + "\r\n" +
        "Dupont;\xC3\x89lise;;1500,00;0,00;;;;;" + l.enAttente.toUtf8() + ";\r\n" +
        " de la Tour ;Anne;05/03/2024;1234,56;0,05;90;Couronne, Implant;20/03/2024;1000,00;" + l.partiel.toUtf8() +
        ";\"Dit \"\"oui\"\";\npuis non\"";
    const QByteArray obtenu = construireCsvDevis(deuxDevis(), l);
    EXPECT_EQ(obtenu, attendu) << obtenu.toStdString();
    // The expected header above is joined from the same labels as the export, so it would follow a
    // swapped column; these two lines tie positions to the catalogue itself.
    EXPECT_EQ(l.colonnes[0], AppLocalizations("fr").colNom());
    EXPECT_EQ(l.colonnes[9], AppLocalizations("fr").colStatut());
}

// With no quotes the header is also the last line, hence no CRLF after it. The language changes
// the labels only: the English row below keeps the decimal comma and the day/month/year order.
TEST(CsvDevis, ListeVideDonneLEnTeteSeulEtAnglais) {
    const LibellesExport en = libellesExport(AppLocalizations("en"));
    const QByteArray vide = construireCsvDevis({}, en);
    EXPECT_EQ(vide, "\xEF\xBB\xBF" + en.colonnes.join(u';').toUtf8());
    EXPECT_FALSE(vide.endsWith("\r\n"));
    const QByteArray deux = construireCsvDevis(deuxDevis(), en);
    EXPECT_TRUE(deux.contains(";1234,56;0,05;90;Couronne, Implant;20/03/2024;1000,00;" + en.partiel.toUtf8() + ";"));
}

// For a quote of 1000 cents: no accepted amount is pending, 0 is refused, 999 is partial, and 1000
// or more is accepted. Column 8 keeps the first two apart as well, being empty for no answer and
// "0,00" for a refusal.
TEST(CsvDevis, StatutsDesMontants) {
    const LibellesExport l = libellesExport(AppLocalizations("fr"));
    const std::vector<std::pair<std::optional<qint64>, QString>> cas{
        {std::nullopt, l.enAttente}, {0, l.refuse}, {999, l.partiel}, {1000, l.accepte}, {5000, l.accepte}};
    for (const auto& [accepte, statut] : cas) {
        Devis d;
        d.montantDevis = 1000;
        d.montantAccepte = accepte;
        const QStringList r = lignesExportDevis({ligne("a", "b", d)}, l).at(0);
        EXPECT_EQ(r[9], statut);
        EXPECT_EQ(r[8], accepte ? eurosExport(*accepte) : QString());
    }
}

// A spreadsheet may run a cell that begins with one of these characters, so the text gets a
// leading apostrophe. Just the first character counts: "a=b" is left alone. The amount of -150
// cents must still read "-1,50" without an apostrophe, since it is a number and not typed text.
TEST(CsvDevis, TexteQuiCommenceCommeUneFormuleEstNeutralise) {
    const std::vector<std::pair<QString, QByteArray>> cas{{"=SOMME(A1)", "'=SOMME(A1)"}, {"+33 6", "'+33 6"},
                                                          {"-12", "'-12"},              {"@cmd", "'@cmd"},
                                                          {"\tx", "'\tx"},               {"\rx", "\"'\rx\""},
                                                          {"a=b", "a=b"},               {"", ""}};
    for (const auto& [texte, champ] : cas) {
        Devis d;
        d.montantDevis = -150;
        d.commentaires = texte;
        const QByteArray csv = construireCsvDevis({ligne(texte, "x", d)}, libellesExport(AppLocalizations("fr")));
        // The first CRLF ends the header, and the sole row has none after it, so the rest of the
        // file is that row. The lone carriage return of the "\rx" case does not match this search.
        const QByteArray derniere = csv.mid(csv.indexOf("\r\n") + 2);
        EXPECT_TRUE(derniere.startsWith(champ + ";x;;-1,50;")) << derniere.toStdString();
        EXPECT_TRUE(derniere.endsWith(";" + champ)) << derniere.toStdString();
    }
}

// Goes through the import's reader, so the workbook is checked as cells rather than as XML. The
// empty cells of the first row must come back as empty strings in their places, or the two lists
// would differ.
TEST(XlsxDevis, ReluParLeLecteurDImport) {
    QTemporaryDir dossier;
    const QString chemin = dossier.path() + "/devis.xlsx";
    const LibellesExport l = libellesExport(AppLocalizations("fr"));
    const QList<QStringList> lignes = lignesExportDevis(deuxDevis(), l);
    ecrireXlsxDevis(chemin, lignes, l.colonnes);
    const TableImport t = lireTableDepuisFichierMaintenant(chemin);
    EXPECT_EQ(t.entetes, l.colonnes);
    ASSERT_EQ(t.lignes.size(), 2);
    EXPECT_EQ(t.lignes[0], lignes[0]);
    EXPECT_EQ(t.lignes[1], lignes[1]) << "amounts keep their comma, dates their form, the comment its line break";
    EXPECT_EQ(t.lignes[1][3], "1234,56");
    // Hidden files are listed too, so a temporary file left by the save would show.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"devis.xlsx"});
}

// The export fails on its content, then on its destination. In the first case the earlier file
// must survive whole, which rules out truncating the target before the new workbook is complete.
TEST(XlsxDevis, EchecLaisseLAncienFichierIntact) {
    QTemporaryDir dossier;
    const QString chemin = dossier.path() + "/devis.xlsx";
    {
        // The enclosing block closes this file, which flushes "ancien" to disk before the export
        // runs.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    const LibellesExport l = libellesExport(AppLocalizations("fr"));
    Devis d;
    d.commentaires = QString(40000, u'x');  // longer than a cell holds
    EXPECT_THROW(ecrireXlsxDevis(chemin, lignesExportDevis({ligne("a", "b", d)}, l), l.colonnes), ErreurExport);
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ancien");
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"devis.xlsx"}) << "no temporary file left";
    // A missing parent folder is an error: the export does not create it.
    EXPECT_THROW(ecrireXlsxDevis(dossier.path() + "/absent/devis.xlsx", {}, l.colonnes), ErreurExport);
}

// The workbook's file is written as the CSV's: the same permissions for a new file, those of the
// file replaced otherwise, and a symbolic link at the target written through.
TEST(FichiersExport, ClasseurCommeLeCsvPermissionsEtLienSymbolique) {
    QTemporaryDir dossier;
    const LibellesExport l = libellesExport(AppLocalizations("fr"));
    const QList<QStringList> lignes = lignesExportDevis(deuxDevis(), l);
    // The CSV writer returns a future, so the wait is needed before the file is looked at; the
    // workbook writer called here works synchronously.
    const auto ecrireCsv = [&](const QString& chemin) { ecrireFichierOctets(chemin, construireCsvDevis(deuxDevis(), l)).waitForFinished(); };
    const auto ecrireXlsx = [&](const QString& chemin) { ecrireXlsxDevis(chemin, lignes, l.colonnes); };
    const auto mode = [](const QString& chemin) {
        struct stat st;
        // lstat describes the entry itself instead of following a link, and the mask drops the
        // file type bits. A failed call gives 0, which matches none of the expected modes.
        return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // The umask belongs to the whole process. Fixing it makes the expected mode independent of the
    // user's shell: 0666 without 022 is 0644. The old value is put back once the permissions are
    // checked.
    const mode_t masque = ::umask(022);
    ecrireCsv(dossier.path() + "/n.csv");
    ecrireXlsx(dossier.path() + "/n.xlsx");
    EXPECT_EQ(mode(dossier.path() + "/n.csv"), 0644u);
    EXPECT_EQ(mode(dossier.path() + "/n.xlsx"), mode(dossier.path() + "/n.csv")) << "a new file";
    for (const QString nom : {"e.csv", "e.xlsx"}) {
        QFile f(dossier.path() + "/" + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // 0640 differs from the 0644 a new file gets under this umask, so a replacement that
        // forgot to copy the mode would be seen.
        ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), 0640), 0);
    }
    ecrireCsv(dossier.path() + "/e.csv");
    ecrireXlsx(dossier.path() + "/e.xlsx");
    EXPECT_EQ(mode(dossier.path() + "/e.csv"), 0640u);
    EXPECT_EQ(mode(dossier.path() + "/e.xlsx"), 0640u) << "the file replaced keeps its permissions";
    ::umask(masque);

    // The targets sit in another folder than their links, so writing beside the link and renaming
    // over it would not pass.
    QDir(dossier.path()).mkdir("reel");
    for (const QString nom : {"devis.csv", "devis.xlsx"}) {
        const QString cible = dossier.path() + "/reel/" + nom;
        QFile f(cible);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
        f.close();
        ASSERT_TRUE(QFile::link(cible, dossier.path() + "/" + nom));
    }
    ecrireCsv(dossier.path() + "/devis.csv");
    ecrireXlsx(dossier.path() + "/devis.xlsx");
    for (const QString nom : {"devis.csv", "devis.xlsx"}) {
        // A rename onto the link's own path would turn it into a plain file and leave "ancien" in
        // the target.
        EXPECT_TRUE(QFileInfo(dossier.path() + "/" + nom).isSymLink()) << nom.toStdString();
        const TableImport t = lireTableDepuisFichierMaintenant(dossier.path() + "/reel/" + nom);
        EXPECT_EQ(t.lignes.size(), 2) << nom.toStdString() << ": the link's target holds the export";
    }
    EXPECT_EQ(QDir(dossier.path() + "/reel").entryList(QDir::Files | QDir::Hidden), (QStringList{"devis.csv", "devis.xlsx"}));
}

// In a process of its own, killed while it writes a large workbook: nothing is left beside the
// target, neither the workbook nor a temporary file. The child runs the test again from the top,
// so the folder has a fixed name that both processes know.
TEST(FichiersExportDeathTest, TueePendantLEcritureNeLaisseRien) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QDir dossier(QDir::tempPath() + "/sorelvin-export-tue-" + qEnvironmentVariable("USER"));
    // The parent alone clears the folder. Anything left from an earlier run would end the wait of
    // the killing thread at once, before the export had begun.
    if (!::testing::internal::InDeathTestChild()) dossier.removeRecursively();
    ASSERT_TRUE(dossier.mkpath("."));
    const QString chemin = dossier.filePath("devis.xlsx");
    EXPECT_EXIT(
        {
            const LibellesExport l = libellesExport(AppLocalizations("fr"));
            QList<QStringList> lignes;
            for (int i = 0; i < 200000; ++i) lignes.append(lignesExportDevis(deuxDevis(), l).at(i % 2));
            // Killed once the writing has begun: the save file's temporary file is in the folder
            // (looked for at a pace; the workbook takes far longer to write).
            std::thread tueur([dossier] {
                while (dossier.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) QThread::msleep(1);
                // SIGKILL ends the whole process, not just this thread, and cannot be caught, so
                // no destructor gets to tidy up.
                std::raise(SIGKILL);
            });
            ecrireXlsxDevis(chemin, lignes, l.colonnes);
            tueur.join();  // the export ended first: the kill still comes
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Killed before the workbook took its name, nothing is left; after, the whole workbook (a
    // loaded machine may run the rename before the kill). Never a part of one nor a temporary file.
    const QStringList reste = dossier.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!reste.isEmpty()) {
        EXPECT_EQ(reste, QStringList{"devis.xlsx"});
        int erreur = 0;
        // The index of a zip stands at its end, so a truncated workbook fails to open;
        // ZIP_CHECKCONS adds consistency checks on the entries.
        zip_t* classeur = zip_open(QFile::encodeName(chemin).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &erreur);
        EXPECT_NE(classeur, nullptr) << "a part of a workbook was left, libzip error " << erreur;
        if (classeur) zip_discard(classeur);
    }
    dossier.removeRecursively();
}

}  // namespace
