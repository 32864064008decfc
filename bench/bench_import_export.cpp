// Spreadsheet import and quote export, end to end, beside their floors. For a CSV and an XLSX file
// of N lines (default 10,000): reading the file and building the import lines, storing them with
// creerLignesImport, and a raw prepared-insert loop in one transaction (targets: reading and
// building <= storing; storing <= 1.2x raw). Exporting M quotes (default 40,000) to CSV beside one
// buffered write of the same bytes (target <= 2x). Each figure again at twice the size (growth
// target <= 2.1x), runs interleaved, min and median. Then the peak memory of one XLSX import of N
// lines (target < 100 MB), measured from a reset peak.
//
//   bench_import_export [--lignes N] [--devis M] [--fois K]
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "commun/sqlite_brut.h"
#include "donnees/base_de_donnees.h"
#include "l10n/catalogue.h"
#include "services/export_devis.h"
#include "services/format.h"
#include "services/import_fichiers.h"
#include "services/import_lignes.h"

#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace bench;

namespace {

// Generated import lines become text rows, are written out as a CSV and an XLSX file, and are read
// back through the program's own import functions. The lines read from the CSV then feed both
// stocker and brut, so the two store identical data. mesurer gathers the samples of one size in
// Mesures, and main calls it for N and 2N and divides the minima. The fixed date keeps line
// building independent of the day of the run.
const QDate kAujourdhui(2025, 6, 15);
// The order is a contract: rangees fills its cells in this order and mappage ties import field i
// to column i, so a column moved here must move in rangees too.
const QStringList kEntetes{"Nom", "Prénom", "Date de naissance", "Provenance", "Date RDV", "Montant devis", "Coût",
                           "Temps estimé (min)", "Actes", "Date accord", "Montant accepté", "Commentaires"};

QString date(const std::optional<QDateTime>& d) { return formaterDate(d); }

// The lines as a user's spreadsheet holds them: French dates and amounts.
QList<QStringList> rangees(const QList<LigneImport>& lignes) {
    QList<QStringList> r;
    // A line without a quote leaves its amount, cost and time cells empty instead of writing
    // zeros, so the reader meets blanks as well as values.
    for (const LigneImport& l : lignes)
        r.append({l.nom, l.prenom, date(l.dateNaissance), l.provenance.value_or(QString()), date(l.dateRdv),
                  l.aDevis ? eurosExport(l.montantDevis) : QString(), l.aDevis ? eurosExport(l.coutElements) : QString(),
                  l.aDevis ? QString::number(l.tempsEstimeMin) : QString(), l.actes, date(l.dateAccord),
                  l.montantAccepte ? eurosExport(*l.montantAccepte) : QString(), l.commentaires});
    return r;
}

void ecrireCsv(const QString& chemin, const QList<QStringList>& r) {
    // The headings are joined without quoting, which holds only while none of them contains a
    // semicolon, a quote or a line break.
    QString texte = kEntetes.join(u';');
    for (const QStringList& l : r) {
        texte += u'\n';
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i) texte += u';';
            QString c = l[i];
            // A cell holding a separator, a quote or a line break is wrapped in quotes with its
            // inner quotes doubled: a"b;c is written as "a""b;c". Otherwise it would split into
            // extra columns or rows.
            if (c.contains(u';') || c.contains(u'"') || c.contains(u'\n')) c = QStringLiteral("\"") + c.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QStringLiteral("\"");
            texte += c;
        }
    }
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(texte.toUtf8());
}

void ecrireXlsx(const QString& chemin, const QList<QStringList>& r) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(chemin).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Every cell is written as a string, dates and amounts included, so the XLSX reader gets the
    // same text as the CSV reader.
    for (int c = 0; c < kEntetes.size(); ++c) worksheet_write_string(ws, 0, c, kEntetes[c].toUtf8().constData(), nullptr);
    for (int i = 0; i < r.size(); ++i)
        for (int c = 0; c < r[i].size(); ++c)
            if (!r[i][c].isEmpty()) worksheet_write_string(ws, i + 1, c, r[i][c].toUtf8().constData(), nullptr);
    // Closing is what assembles and writes the file, and it frees the workbook and its sheet;
    // neither pointer may be used afterwards.
    workbook_close(wb);
}

MappageImport mappage() {
    MappageImport m;
    for (int i = 0; i < kNombreChampsImport; ++i) m.colonnes[size_t(i)] = i;
    return m;
}

// The provenance lookup and the mapping are rebuilt on each call, so their cost counts in the read
// figures.
QList<LigneImport> lireEtConstruire(const QString& chemin) {
    const RechercheProvenance p = construireRechercheProvenance([](Provenance v) { return nomDe(v); });
    const TableImport t = lireTableDepuisFichierMaintenant(chemin);
    return construireLignesImport(t.lignes, mappage(), p, kAujourdhui);
}

// The wall time; `cpu`: the process's CPU time over the same span.
double stocker(const QList<LigneImport>& lignes, double& cpu) {
    // A new database for each call keeps one run from storing on top of the rows of the previous
    // one. Opening it and calming it come before the clock starts.
    QTemporaryDir d;
    BaseDeDonnees base(d.filePath("a.sqlite"));
    calmer(base);
    QElapsedTimer t;
    const double avant = tempsProcesseurMs();
    t.start();
    auto f = base.creerLignesImport(lignes);
    // creerLignesImport hands back a future, so the clock must run until it has finished, not
    // merely until the call returns. The CPU figure covers the whole process and can exceed the
    // wall time when several threads work.
    attendre([&] { return f.isFinished(); });
    cpu = tempsProcesseurMs() - avant;
    return ms(t);
}

double brut(const QList<LigneImport>& lignes, double& cpu) {
    QTemporaryDir d;
    const QString chemin = d.filePath("b.sqlite");
    { BaseDeDonnees schema(chemin); calmer(schema); }
    // The schema comes from BaseDeDonnees, whose connection is closed at the end of the block
    // above, so the raw connection has the file to itself. Both steps stay outside the timing.
    Brut b(chemin);
    QElapsedTimer t;
    const double avant = tempsProcesseurMs();
    t.start();
    insererBrut(b, lignes);
    cpu = tempsProcesseurMs() - avant;
    return ms(t);
}

QList<LigneDevis> devisExport(int nombre) {
    // Lines without a quote are skipped below, so more are generated than asked for: 40,000 quotes
    // start from 50,008 lines, which leaves room for 10,008 skips. If more were skipped the list
    // would be shorter, which is why the report prints its real size.
    const QList<LigneImport> lignes = genererLignesImport(nombre + nombre / 4 + 8, 77);
    QList<LigneDevis> r;
    for (const LigneImport& l : lignes) {
        if (!l.aDevis) continue;
        LigneDevis d;
        d.patient.nom = l.nom;
        d.patient.prenom = l.prenom;
        d.devis.dateRdv = l.dateRdv;
        d.devis.montantDevis = l.montantDevis;
        d.devis.coutElements = l.coutElements;
        d.devis.tempsEstimeMin = l.tempsEstimeMin;
        d.devis.actes = l.actes;
        d.devis.dateAccord = l.dateAccord;
        d.devis.montantAccepte = l.montantAccepte;
        d.devis.commentaires = l.commentaires;
        r.append(d);
        if (r.size() == nombre) break;
    }
    return r;
}

// Samples of one figure, in milliseconds. stocker and brut time themselves to leave out their
// set-up, so their results are pushed straight into v instead of going through mesurer.
struct Serie {
    std::vector<double> v;
    template <typename F>
    void mesurer(F f) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(ms(t));
    }
    double min() const { return meilleur(v); }
    double med() const { return mediane(v); }
};

struct Mesures {
    // export_ has its underscore because export is a C++ keyword. construction repeats the
    // text-building half of export_ on its own.
    Serie lectureCsv, lectureXlsx, stockage, brut, export_, construction, ecriture, ecritureSimple;
    Serie stockageCpu, brutCpu;  // CPU time of the process over the same spans
};

Mesures mesurer(int nLignes, int nDevis, int fois) {
    QTemporaryDir dossier;
    const QList<LigneImport> source = genererLignesImport(nLignes, 20250615);
    const QList<QStringList> r = rangees(source);
    const QString csv = dossier.filePath("import.csv"), xlsx = dossier.filePath("import.xlsx");
    ecrireCsv(csv, r);
    ecrireXlsx(xlsx, r);
    const QList<LigneImport> lignes = lireEtConstruire(csv);
    const QList<LigneDevis> devis = devisExport(nDevis);
    const LibellesExport libelles = libellesExport(AppLocalizations("fr"));
    // Built once before the loop, so both floor writes put down exactly the bytes the export
    // produces without paying for building them.
    const QByteArray octets = construireCsvDevis(devis, libelles);
    const QString sortie = dossier.filePath("devis.csv"), sortieBrute = dossier.filePath("brut.csv");

    Mesures m;
    // Each pass takes one sample of every figure, so a slow spell of the machine is spread over
    // all of them.
    for (int i = 0; i < fois; ++i) {
        m.lectureCsv.mesurer([&] { (void)lireEtConstruire(csv); });
        m.lectureXlsx.mesurer([&] { (void)lireEtConstruire(xlsx); });
        // emplace_back adds a zero to the CPU series and returns a reference to it, which stocker
        // fills in; the wall time it returns goes to the other series.
        m.stockage.v.push_back(stocker(lignes, m.stockageCpu.v.emplace_back()));
        m.brut.v.push_back(brut(lignes, m.brutCpu.v.emplace_back()));
        // The write is asynchronous, so waiting for it here is what brings it into the figure.
        m.export_.mesurer([&] { ecrireFichierOctets(sortie, construireCsvDevis(devis, libelles)).waitForFinished(); });
        m.construction.mesurer([&] { (void)construireCsvDevis(devis, libelles); });
        // The floor: the same bytes in one buffered write, replaced in place as the export does
        // (temporary file, flushed to disk, renamed).
        m.ecriture.mesurer([&] {
            QSaveFile f(sortieBrute);
            f.open(QIODevice::WriteOnly);
            f.write(octets);
            // Without commit, the destructor would discard the temporary file and leave the target
            // untouched.
            f.commit();
        });
        m.ecritureSimple.mesurer([&] {
            // The file closes when the lambda ends, still inside the timing. Set beside the
            // previous figure, this shows what the flush and the rename cost.
            QFile f(sortieBrute + ".simple");
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(octets);
        });
    }
    std::printf("  %d lines: CSV %.0f KB, XLSX %.0f KB; %d quotes exported, CSV %.0f KB\n", nLignes,
                QFileInfo(csv).size() / 1024.0, QFileInfo(xlsx).size() / 1024.0, int(devis.size()), octets.size() / 1024.0);
    auto ligne = [](const char* nom, const Serie& s) { std::printf("    %-34s min %8.1f ms  median %8.1f ms\n", nom, s.min(), s.med()); };
    ligne("CSV: read + build lines", m.lectureCsv);
    ligne("XLSX: read + build lines", m.lectureXlsx);
    ligne("store (creerLignesImport)", m.stockage);
    ligne("raw prepared inserts, 1 transaction", m.brut);
    ligne("  store, CPU time", m.stockageCpu);
    ligne("  raw inserts, CPU time", m.brutCpu);
    ligne("export to CSV (build + write)", m.export_);
    ligne("  of which building the text", m.construction);
    ligne("one buffered write, replaced in place", m.ecriture);
    ligne("one plain buffered write (no flush)", m.ecritureSimple);
    // Ratios use the minima, the samples least disturbed by other load: a read of 120 ms against a
    // store of 150 ms prints 0.80. The targets are only printed; missing one does not change the
    // exit code.
    std::printf("    ratios (min): CSV read/store %.2f (<= 1.0), XLSX read/store %.2f (<= 1.0), store/raw %.2f (<= 1.2),"
                " export/write %.2f (<= 2.0)\n",
                m.lectureCsv.min() / m.stockage.min(), m.lectureXlsx.min() / m.stockage.min(),
                m.stockage.min() / m.brut.min(), m.export_.min() / m.ecriture.min());
    return m;
}

void croissance(const char* nom, const Serie& a, const Serie& b) {
    // 200 ms growing to 410 ms prints x2.05; strictly linear work would give x2.00.
    std::printf("    %-34s x%.2f (<= 2.1)\n", nom, b.min() / a.min());
}

// Peak memory of one XLSX import (read, build, store) measured from a reset peak.
void picXlsx(int nLignes) {
    QTemporaryDir dossier;
    const QString xlsx = dossier.filePath("import.xlsx");
    // The generated lines and rows are temporaries that die with this statement, before the peak
    // is reset.
    ecrireXlsx(xlsx, rangees(genererLignesImport(nLignes, 20250615)));
    QTemporaryDir d;
    BaseDeDonnees base(d.filePath("a.sqlite"));
    calmer(base);
    {
        // On Linux, writing 5 here lowers the recorded peak to the current resident size. Where
        // the file cannot be opened, the peak still includes the preparation above.
        QFile remise("/proc/self/clear_refs");
        if (remise.open(QIODevice::WriteOnly)) remise.write("5");
    }
    const double avant = picMemoireMo();
    auto f = base.creerLignesImport(lireEtConstruire(xlsx));
    attendre([&] { return f.isFinished(); });
    std::printf("  XLSX import of %d lines: peak memory %.1f MB (< 100 MB; %.1f MB before it began)\n", nLignes,
                picMemoireMo(), avant);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int nLignes = 10000, nDevis = 40000, fois = 5;
    const QStringList args = app.arguments();
    // An option in last place has no value and is ignored, and text that is not a number becomes
    // 0.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--lignes") nLignes = args[i + 1].toInt();
        if (args[i] == "--devis") nDevis = args[i + 1].toInt();
        if (args[i] == "--fois") fois = args[i + 1].toInt();
    }
    // Runs first because a reset cannot go below what is resident at that moment, and memory kept
    // from the timed runs would raise the figure.
    picXlsx(nLignes);
    const Mesures un = mesurer(nLignes, nDevis, fois);
    const Mesures deux = mesurer(nLignes * 2, nDevis * 2, fois);
    std::printf("  growth at twice the size:\n");
    croissance("CSV: read + build lines", un.lectureCsv, deux.lectureCsv);
    croissance("XLSX: read + build lines", un.lectureXlsx, deux.lectureXlsx);
    croissance("store (creerLignesImport)", un.stockage, deux.stockage);
    croissance("export to CSV", un.export_, deux.export_);
    return 0;
}
