// The quote export against files kept beside this test (tests/services/attendus): a small practice
// stored in a real file, read back as the quote list reads it, written by the export to CSV and to
// XLSX, and compared byte for byte; for the workbook, the parts that carry its content (the sheet,
// its shared strings, the workbook with the sheet's name) and the list of its parts.
//
// After a deliberate change of the export, rewrite the expected files with
//   SORELVIN_REECRIRE_ATTENDUS=1 build/tests/tests_services --gtest_filter='*ExportAttendu*'
// then read `git diff tests/services/attendus` line by line before committing: the files hold what
// a spreadsheet user must get (the headers of the catalogue, "dd/MM/yyyy", "1234567,89"), not
// merely what the code writes today.
#include "services/export_devis.h"

#include "donnees/outils_base.h"
#include "l10n/catalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <zip.h>

namespace {

using test::attendreFutur;
using test::dateLocale;

const QString kDossierAttendus = QStringLiteral(SORELVIN_SOURCE_DIR "/tests/services/attendus/");

bool reecrire() { return qEnvironmentVariableIntValue("SORELVIN_REECRIRE_ATTENDUS") == 1; }

TableDevisCompanion devis(qint64 patient, std::optional<QDateTime> rdv, qint64 montant, qint64 cout, qint64 minutes,
                          const QString& actes, std::optional<QDateTime> accord, std::optional<qint64> accepte,
                          const QString& commentaires) {
    TableDevisCompanion d;
    d.patientId = patient;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.coutElements = cout;
    d.tempsEstimeMin = minutes;
    d.actes = actes;
    d.dateAccord = accord;
    d.montantAccepte = accepte;
    d.commentaires = commentaires;
    return d;
}

// Long accented names, a name holding the separator and double quotes, 9-digit totals, every
// status (an accepted amount above the quoted one among them), a paid instalment, a leap day, the
// last days of a month and of a year, the night the clocks go forward, a comment on two lines and
// one a spreadsheet would run as a formula.
QList<LigneDevis> cabinetExporte(BaseDeDonnees& base) {
    const qint64 longue = attendreFutur(base.creerPatient(QStringLiteral("Lefèvre-Châteauneuf de Saint-Exupéry-Müller"),
                                                          QStringLiteral("Marie-Héloïse-Bénédicte"),
                                                          dateLocale(1961, 8, 31), QStringLiteral("internet")));
    const qint64 separateur = attendreFutur(base.creerPatient(QStringLiteral("Dupont; \"Bob\""),
                                                              QStringLiteral("Jean, dit \"Jeannot\""), std::nullopt, std::nullopt));
    const qint64 nordique = attendreFutur(base.creerPatient(QStringLiteral("Ørsted-Núñez"), QStringLiteral("Zoë"),
                                                            std::nullopt, QStringLiteral("bouche à oreille")));
    const qint64 accepte = attendreFutur(base.creerDevis(devis(longue, dateLocale(2024, 2, 29), 123456789, 2500000, 240,
                                                               QStringLiteral("Couronne;Implant"), dateLocale(2024, 3, 1),
                                                               123456789, QStringLiteral("Plan en deux temps\nrevoir en mars"))));
    attendreFutur(base.ajouterPaiement(accepte, 5000000, dateLocale(2024, 4, 30), dateLocale(2024, 3, 31, 23, 30)));
    attendreFutur(base.creerDevis(devis(separateur, std::nullopt, 150000, 0, 0, QString(), std::nullopt, std::nullopt, QString())));
    attendreFutur(base.creerDevis(devis(separateur, dateLocale(2025, 12, 31, 18), 50000, 1200, 30, QStringLiteral("Détartrage"),
                                        dateLocale(2026, 1, 1), 0, QStringLiteral("=1+1"))));
    attendreFutur(base.creerDevis(devis(nordique, dateLocale(2025, 3, 31), 999999999, 12345, 95, QStringLiteral("Implant"),
                                        dateLocale(2025, 3, 30, 3), 500000000, QStringLiteral("accord « partiel »; suite en juin"))));
    attendreFutur(base.creerDevis(devis(nordique, dateLocale(2026, 1, 1), 100, 0, 15, QString(), dateLocale(2026, 1, 31), 150,
                                        QStringLiteral(" espaces aux bouts "))));

    // The rows as the quote list is handed them, put in the order the quotes were made.
    ListePartagee<LigneDevis> livree;
    bool livre = false;
    Abonnement abonnement = base.observerDevisAvecPatient(nullptr, [&](const Resultat<ListePartagee<LigneDevis>>& r) {
        EXPECT_TRUE(r.ok());
        if (r.ok()) livree = r.valeur();
        livre = true;
    });
    EXPECT_TRUE(test::attendre([&] { return livre && livree.size() == 5; }));
    QList<LigneDevis> lignes;
    for (const LigneDevis& l : livree) lignes.append(l);
    std::sort(lignes.begin(), lignes.end(), [](const LigneDevis& a, const LigneDevis& b) { return a.devis.id < b.devis.id; });
    return lignes;
}

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares `obtenu` with the expected file `nom`, or rewrites that file when asked to. A
// difference is named by its first line.
void comparerAttendu(const QString& nom, const QByteArray& obtenu) {
    const QString chemin = kDossierAttendus + nom;
    if (reecrire()) {
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
        f.write(obtenu);
        return;
    }
    ASSERT_TRUE(QFileInfo::exists(chemin)) << chemin.toStdString() << " is missing: see the top of this file";
    const QByteArray attendu = lire(chemin);
    if (attendu == obtenu) return;
    const QList<QByteArray> a = attendu.split('\n'), o = obtenu.split('\n');
    qsizetype i = 0;
    while (i < a.size() && i < o.size() && a[i] == o[i]) ++i;
    ADD_FAILURE() << nom.toStdString() << " differs from line " << i + 1 << ":\n  expected: "
                  << a.value(i).toStdString() << "\n  written:  " << o.value(i).toStdString();
}

// An XML part with a line break between tags, for a readable diff: a "<" of the text is always
// written "&lt;", so "><" only stands between two tags and the split loses nothing.
QByteArray uneBaliseParLigne(QByteArray xml) { return xml.replace("><", ">\n<") + '\n'; }

struct CasExport {
    const char* langue;
    FormatExport format;
};

class ExportAttendu : public ::testing::TestWithParam<CasExport> {};

TEST_P(ExportAttendu, CommeLeFichierGarde) {
    test::BaseTemporaire base;
    const QList<LigneDevis> lignes = cabinetExporte(*base);
    ASSERT_EQ(lignes.size(), 5);
    const LibellesExport libelles = libellesExport(AppLocalizations(GetParam().langue));
    const QString langue = QString::fromLatin1(GetParam().langue);
    QTemporaryDir dossier;
    if (GetParam().format == FormatExport::csv) {
        const QString chemin = dossier.filePath(QStringLiteral("devis.csv"));
        ecrireFichierOctets(chemin, construireCsvDevis(lignes, libelles)).waitForFinished();
        comparerAttendu(QStringLiteral("devis_%1.csv").arg(langue), lire(chemin));
        return;
    }
    const QString chemin = dossier.filePath(QStringLiteral("devis.xlsx"));
    ecrireXlsxDevisEnArrierePlan(chemin, lignesExportDevis(lignes, libelles), libelles.colonnes).waitForFinished();
    int erreur = 0;
    zip_t* classeur = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, &erreur);
    ASSERT_NE(classeur, nullptr) << "libzip error " << erreur;
    // Every part but docProps/core.xml, which holds the time of writing, is compared whole.
    QByteArray parties;
    const QString prefixe = QStringLiteral("devis_%1_xlsx/").arg(langue);
    for (zip_int64_t i = 0; i < zip_get_num_entries(classeur, 0); ++i) {
        const char* nom = zip_get_name(classeur, zip_uint64_t(i), 0);
        ASSERT_NE(nom, nullptr);
        parties += QByteArray(nom) + '\n';
        if (qstrcmp(nom, "xl/worksheets/sheet1.xml") && qstrcmp(nom, "xl/sharedStrings.xml") && qstrcmp(nom, "xl/workbook.xml"))
            continue;
        zip_stat_t etat;
        ASSERT_EQ(zip_stat_index(classeur, zip_uint64_t(i), 0, &etat), 0);
        QByteArray contenu(qsizetype(etat.size), '\0');
        zip_file_t* f = zip_fopen_index(classeur, zip_uint64_t(i), 0);
        ASSERT_NE(f, nullptr) << nom;
        const zip_int64_t lu = zip_fread(f, contenu.data(), etat.size);
        zip_fclose(f);
        ASSERT_EQ(lu, zip_int64_t(etat.size)) << nom;
        comparerAttendu(prefixe + QString::fromUtf8(nom), uneBaliseParLigne(contenu));
    }
    zip_close(classeur);
    comparerAttendu(prefixe + QStringLiteral("parties.txt"), parties);
}

INSTANTIATE_TEST_SUITE_P(Cas, ExportAttendu,
                         ::testing::Values(CasExport{"fr", FormatExport::csv}, CasExport{"en", FormatExport::csv},
                                           CasExport{"fr", FormatExport::excel}),
                         [](const auto& info) {
                             return std::string(info.param.langue) + (info.param.format == FormatExport::csv ? "_csv" : "_xlsx");
                         });

}  // namespace
