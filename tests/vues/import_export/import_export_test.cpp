// The import and export from the screens, on a real database with real files: the entry from the
// patient list, the mapping dialog, the preview, the duplicate question, storing in one
// transaction, refused files, and the quote export from the quote list.
#include "l10n/typographie.h"
#include "vues/listes_outils_test.h"

#include "commun/couleurs_test.h"
#include "services/export_devis.h"
#include "vues/cadre/ecrans_sections.h"
#include "vues/devis/liste_devis.h"
#include "vues/import_export/export_devis_ecran.h"
#include "vues/import_export/import_patients.h"
#include "vues/kit/champs.h"
#include "vues/kit/notifications.h"
#include "vues/kit/progression.h"
#include "vues/patients/liste_patients.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

namespace {

using namespace test_listes;

// Drives import and export through their widgets and checks the outcome in the notifications, the
// files and the database. A test writes a file into the temporary folder, queues its path as the
// file chooser's next answer, starts the import, and presses the buttons of the mapping dialog,
// the preview and the duplicate question in turn. Reading and storing end after the call that
// starts them, so the helpers wait for a dialog, a notification text or the end callback, which
// sets fini. A notification has to be removed before the one behind it can be checked.
class ImportExportTest : public EnvironnementListes {
protected:
    void SetUp() override {
        EnvironnementListes::SetUp();
        fenetre = std::make_unique<Fenetre>(QSize(1440, 900));
        ecran = mettre(new QWidget);
    }

    // Truncation lets one name be used again within a test. The QFile closes when it goes out of
    // scope, which writes out its buffer before the import opens the path.
    QString fichier(const QString& nom, const QByteArray& contenu) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
        return chemin;
    }

    // Starts the import of `chemin` and waits until it has opened its dialog or ended.
    DialogueMappage* importer(const QString& chemin) {
        // Queued before the import starts, because the chooser takes its answer from this list. An
        // empty path stands for a cancelled choice.
        mt.selecteur.reponses.push_back(chemin);
        fini = false;
        importerPatients(ecran, *base, [this] { fini = true; });
        // There are two ways out: the mapping dialog has opened, or the callback has run because
        // the import ended without one. In the second case the null returned is what the tests of
        // refused files expect.
        EXPECT_TRUE(test::attendre([&] { return fini || mappage(); }));
        return mappage();
    }
    // Searches the whole stack of open dialogs, since the mapping dialog can lie under the preview
    // or the duplicate question.
    DialogueMappage* mappage() const {
        for (Dialogue* d : Dialogue::ouverts(&fenetre->fenetre))
            if (auto* m = qobject_cast<DialogueMappage*>(d)) return m;
        return nullptr;
    }
    // Looks just at the window's current dialog and gives null when its name differs, without
    // failing, so it can serve as a condition to wait on.
    DialogueActions* dialogueNomme(const char* nom) const {
        auto* d = qobject_cast<DialogueActions*>(fenetre->dialogue());
        return d && d->objectName() == QLatin1String(nom) ? d : nullptr;
    }
    // When the wait runs out, the failure is recorded but the test goes on, and null is returned.
    DialogueActions* attendreDialogue(const char* nom) const {
        EXPECT_TRUE(test::attendre([&] { return dialogueNomme(nom) != nullptr; })) << nom;
        return dialogueNomme(nom);
    }
    // Import, preview validated: up to the first question or the end.
    void valider(DialogueMappage* m) {
        m->boutonImporter()->click();
        // In the preview, button 1 accepts and button 0 cancels.
        attendreDialogue("dialogueApercuImport")->bouton(1)->click();
    }
    QString notification() const { return texteNotificationCourante(&fenetre->fenetre); }
    qsizetype nombrePatients() { return attendreFutur(base->listerPatients()).size(); }
    // Compares the whole text of the current notification, so a summary with other counts lets the
    // wait run out instead of passing.
    bool attendreNotification(const QString& texte) {
        return test::attendre([&] { return notification() == texte; });
    }

    QWidget* ecran = nullptr;
    bool fini = false;
    // Expected texts come from the French localisation itself, so the tests pin the counts and
    // names put into a message and not its wording.
    const AppLocalizations l{QStringLiteral("fr")};
};

// Five columns, so a row with nothing but a name still carries four semicolons, as in
// Martin;Paul;;; further down. The accented letter is written as its UTF-8 bytes.
const QByteArray kEntete = "Nom;Pr\xC3\xA9nom;Date RDV;Montant devis;Commentaires\n";

// The second row repeats the first with other case, no accent, a trailing space and the amount
// written 1 234,50 € instead of 1234,50, and must still count as its twin. Refusing it leaves
// Dupont with one quote and Martin with none: 2 patients, 1 quote, 1 duplicate ignored.
TEST_F(ImportExportTest, DoublonNonAjouteEtResume) {
    DialogueMappage* m = importer(fichier("p.csv", kEntete + "Dupont;\xC3\x89lise;03/06/2024;1234,50;ok\n"
                                                             "DUPONT;elise ;03/06/2024;1 234,50 \xE2\x82\xAC;ok\n"
                                                             "Martin;Paul;;;\n"));
    ASSERT_NE(m, nullptr);
    // Mapped values are zero-based places in the header row: Nom is 0 and Montant devis is 3.
    EXPECT_EQ(m->mappage()[ChampImport::nom], 0);
    EXPECT_EQ(m->mappage()[ChampImport::montantDevis], 3);
    // The dialog may be deleted when the import ends. A QPointer turns null at that moment, so the
    // later check does not touch a dead object.
    QPointer<DialogueMappage> garde = m;
    valider(m);
    DialogueActions* question = attendreDialogue("dialogueDoublon");
    ASSERT_NE(question, nullptr);
    // As laid out: in French the signs keep to their word.
    EXPECT_EQ(question->findChild<QLabel*>("messageDialogue")->text(),
              l10n::espacesInsecables(l.importDoublonMessage("DUPONT elise"), l.localeName()));
    EXPECT_FALSE(question->findChild<QCheckBox*>()->isChecked());
    question->surClicExterieur();
    EXPECT_EQ(dialogueNomme("dialogueDoublon"), question) << "a click outside does not close the question";
    // In the duplicate question, button 0 refuses the row and button 1 adds it.
    question->bouton(0)->click();
    ASSERT_TRUE(attendreNotification(l.importResume(2, 1)));
    EXPECT_FALSE(garde && garde->estOuvert());
    EXPECT_TRUE(fini);
    EXPECT_EQ(nombrePatients(), 2);
    // The count of ignored duplicates is a second notification behind the summary, so the summary
    // has to go first.
    retirerNotificationCourante(&fenetre->fenetre);
    EXPECT_TRUE(attendreNotification(l.importDoublonsIgnores(1)));
}

// In the first run, rows two and three are twins of row one and a single answer covers both; C;D
// has no amount, hence 4 patients but 3 quotes. In the second run all four rows match what is
// stored, so one refusal gives 0 added, 4 ignored and still 4 patients.
TEST_F(ImportExportTest, AppliquerATousEtSecondImportDuMemeFichier) {
    const QString chemin = fichier("p.csv", kEntete + "A;B;;100;\nA;B;;100;\nA;B;;100;\nC;D;;;\n");
    // Box ticked with "add": one question, every later duplicate stored.
    valider(importer(chemin));
    DialogueActions* q = attendreDialogue("dialogueDoublon");
    q->findChild<QCheckBox*>()->setChecked(true);
    q->bouton(1)->click();
    ASSERT_TRUE(attendreNotification(l.importResume(4, 3)));
    EXPECT_EQ(nombrePatients(), 4);
    retirerNotificationCourante(&fenetre->fenetre);

    // The same file again: every row with a name is asked about; box ticked with "don't add".
    valider(importer(chemin));
    q = attendreDialogue("dialogueDoublon");
    q->findChild<QCheckBox*>()->setChecked(true);
    q->bouton(0)->click();
    ASSERT_TRUE(attendreNotification(l.importResume(0, 0)));
    retirerNotificationCourante(&fenetre->fenetre);
    EXPECT_TRUE(attendreNotification(l.importDoublonsIgnores(4)));
    EXPECT_EQ(nombrePatients(), 4);
}

TEST_F(ImportExportTest, ApercuDesQuatrePremieresLignesEtAnnulation) {
    QByteArray contenu = kEntete;
    // The date has no leading zeros and the last cell holds 200 letters, so that both the date's
    // rewriting and the limit on column width have something to act on.
    for (int i = 0; i < 10; ++i) contenu += "Nom" + QByteArray::number(i) + ";x;5/1/2024;10;" + QByteArray(200, 'c') + "\n";
    DialogueMappage* m = importer(fichier("dix.csv", contenu));
    ASSERT_NE(m, nullptr);
    m->boutonImporter()->click();
    DialogueActions* apercu = attendreDialogue("dialogueApercuImport");
    auto* table = apercu->findChild<QTableWidget*>("tableApercu");
    // The table stops at four rows, while the total below it still counts all ten.
    ASSERT_EQ(table->rowCount(), 4);
    ASSERT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), l.colNom());
    EXPECT_EQ(table->item(0, 2)->text(), "05/01/2024") << "dates as the import reads them";
    EXPECT_LE(table->columnWidth(4), 140) << "long cells are cut with an ellipsis";
    EXPECT_EQ(apercu->findChild<QLabel*>("totalApercu")->text(), l.importVerifTotal(10));
    apercu->bouton(0)->click();
    EXPECT_TRUE(m->estOuvert()) << "the mapping stays open after a cancelled preview";
    EXPECT_EQ(nombrePatients(), 0);
}

// With blank headers no column can be recognised, so the name starts out unmapped and the import
// is locked. The list holds four entries for three columns, because the choice of no column comes
// first: column index 1 is therefore the entry Colonne 2.
TEST_F(ImportExportTest, DialogueDeMappageEntetesVidesEtClicExterieur) {
    // Blank header cells (a header row of blanks alone would be dropped as a blank row).
    DialogueMappage* m = ouvrirDialogueImport(ecran, *base, TableImport{{"", "", ""}, {{"Dupont", "Jean", "x"}}},
                                              [this] { fini = true; });
    QComboBox* nom = m->liste(ChampImport::nom)->liste();
    ASSERT_EQ(nom->count(), 4);
    EXPECT_EQ(nom->itemText(0), l.importColonneNon());
    EXPECT_EQ(nom->itemText(3), "Colonne 3");
    EXPECT_TRUE(m->avertissementNom()->isVisible());
    EXPECT_FALSE(m->boutonImporter()->isEnabled());
    m->definirMappage(ChampImport::nom, 1);
    m->definirMappage(ChampImport::prenom, 1);
    EXPECT_TRUE(m->boutonImporter()->isEnabled()) << "two fields may share a column";
    EXPECT_FALSE(m->avertissementNom()->isVisible());
    EXPECT_EQ(m->liste(ChampImport::prenom)->liste()->currentText(), "Colonne 2");
    EXPECT_FALSE(fini);
    // Unlike the duplicate question, an idle mapping dialog closes on a click outside; the end
    // callback must run then too.
    m->surClicExterieur();
    EXPECT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(nombrePatients(), 0);
}

TEST_F(ImportExportTest, EchecDeLaBaseRienStockeEtLeDialogueResteUtilisable) {
    // The trigger makes SQLite abort each insert into the quote table. Being temporary, it belongs
    // to the connection that created it, so it has to be made through the base the import will
    // use.
    attendreFutur(base->executer([](Connexion& cx) {
        cx.requete("CREATE TEMP TRIGGER refus BEFORE INSERT ON table_devis BEGIN SELECT RAISE(ABORT, 'refus'); END").executer();
        return 0;
    }));
    // The first row has no amount and stores just a patient; the second brings the quote that
    // fails. A count of 0 patients afterwards shows that both rows shared one transaction.
    DialogueMappage* m = importer(fichier("p.csv", kEntete + "Sans;Devis;;;\nAvec;Devis;;100;\n"));
    valider(m);
    ASSERT_TRUE(attendreNotification(l.importEchec()));
    EXPECT_TRUE(m->estOuvert());
    EXPECT_FALSE(m->enCours());
    EXPECT_TRUE(m->boutonImporter()->isEnabled());
    EXPECT_EQ(nombrePatients(), 0) << "the patient stored before the failing quote is rolled back";
    m->boutonImporter()->click();
    EXPECT_NE(attendreDialogue("dialogueApercuImport"), nullptr) << "a second press runs the whole run again";
}

TEST_F(ImportExportTest, PendantLEnregistrementLeDialogueNeSeFermePas) {
    // Same names as the file's only row, so that accepting the preview raises the question.
    patient(*base, "A", "B", std::nullopt, std::nullopt);
    DialogueMappage* m = importer(fichier("p.csv", "Nom;Prenom\nA;B\n"));
    valider(m);
    DialogueActions* q = attendreDialogue("dialogueDoublon");
    // Hold the worker: the storing waits behind it.
    auto verrou = std::make_shared<QSemaphore>(0);
    // This task must be queued before the button is pressed, or the storing could run first. The
    // semaphore is shared, so it lives as long as the test or the queued task still holds it.
    base->executer([verrou](Connexion&) { verrou->acquire(); return 0; });
    q->bouton(1)->click();
    // Checked without a wait: the dialog locks itself within the click, before the storing has
    // begun.
    ASSERT_TRUE(m->enCours());
    EXPECT_FALSE(m->boutonAnnuler()->isEnabled());
    EXPECT_FALSE(m->boutonImporter()->isEnabled());
    EXPECT_FALSE(m->liste(ChampImport::nom)->isEnabled());
    m->surClicExterieur();
    m->surEchap();
    EXPECT_TRUE(m->estOuvert());
    verrou->release();
    // The twin was added on purpose, making 2 patients with the one stored at the start. The file
    // has no amount column, hence 0 quotes.
    ASSERT_TRUE(attendreNotification(l.importResume(1, 0)));
    EXPECT_EQ(nombrePatients(), 2);
}

// From the preview's answer to the summary the dialog's ring turns: while the practice's snapshot
// is read (held here behind the worker) and the lines are stored, not while a question waits.
TEST_F(ImportExportTest, AnneauDuReponseALApercuJusquAuResume) {
    patient(*base, "A", "B", std::nullopt, std::nullopt);
    DialogueMappage* m = importer(fichier("p.csv", "Nom;Prenom\nA;B\nC;D\n"));
    ASSERT_NE(m, nullptr);
    // Looks the ring up afresh at each use, as a child of the import button.
    auto anneau = [&] { return m->boutonImporter()->findChild<IndicateurProgression*>(); };
    ASSERT_NE(anneau(), nullptr);
    m->boutonImporter()->click();
    DialogueActions* apercu = attendreDialogue("dialogueApercuImport");
    auto verrou = std::make_shared<QSemaphore>(0);
    // Queued while the preview is open but not yet answered, so the reading that the answer starts
    // is bound to wait behind it.
    base->executer([verrou](Connexion&) {
        verrou->acquire();
        return 0;
    });
    apercu->bouton(1)->click();
    EXPECT_TRUE(m->enCours());
    EXPECT_TRUE(test::attendre([&] { return anneau()->isVisible(); })) << "no sign while the snapshot is read";
    EXPECT_FALSE(m->boutonImporter()->isEnabled());
    verrou->release();
    DialogueActions* q = attendreDialogue("dialogueDoublon");
    EXPECT_FALSE(m->enCours()) << "the ring turns while the question waits for the user";
    EXPECT_FALSE(anneau()->isVisible());
    // Once the import ends, the ring may be gone together with its dialog, so the last check
    // accepts either a deleted ring or a hidden one.
    QPointer<IndicateurProgression> garde = anneau();
    q->bouton(1)->click();
    // A;B is added although it is a duplicate and C;D because it is new: 2 patients, and no
    // quotes.
    ASSERT_TRUE(attendreNotification(l.importResume(2, 0)));
    EXPECT_TRUE(!garde || !garde->isVisible());
}

// The content is a function, so the bytes are produced when the test runs and not while the list
// of cases is being built; one case reads a file from the source tree.
struct CasFichierRefuse {
    const char* nom;
    const char* fichier;
    std::function<QByteArray()> contenu;
};

// A ZIP archive, which an xlsx file is, keeps its directory at the end. Cutting a real workbook
// after 2000 bytes leaves a correct beginning without that directory.
QByteArray classeurTronque() {
    QFile f(QStringLiteral(SORELVIN_SOURCE_DIR "/tests/services/fichiers/patients_calc.xlsx"));
    f.open(QIODevice::ReadOnly);
    return f.readAll().left(2000);
}

class FichierRefuse : public ImportExportTest, public ::testing::WithParamInterface<CasFichierRefuse> {};

TEST_P(FichierRefuse, EchecSansDialogueBaseInchangee) {
    // One patient is stored beforehand, so the final count of 1 shows that the refused file
    // neither added nor removed anybody.
    patient(*base, "Deja", "La");
    EXPECT_EQ(importer(fichier(GetParam().fichier, GetParam().contenu())), nullptr);
    EXPECT_TRUE(attendreNotification(l.importEchec()));
    EXPECT_TRUE(fini);
    EXPECT_EQ(nombrePatients(), 1);
}

// The length 16 is given for the first case because its bytes contain zeros, and a QByteArray
// built from a bare literal would stop at the first of them. In the Latin-1 case the lone byte E9
// followed by a plain letter is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cas, FichierRefuse,
    ::testing::Values(
        CasFichierRefuse{"xls_binaire", "ancien.xls",
                         [] { return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x3E\x00\x03\x00\xFE\xFF", 16); }},
        CasFichierRefuse{"csv_latin1", "p.csv", [] { return QByteArray("Nom;Pr\xE9nom\nL\xE9on;A\n"); }},
        CasFichierRefuse{"zip_tronque", "p.xlsx", classeurTronque},
        CasFichierRefuse{"xml_invalide", "p.xlsx", [] { return QByteArray("PK\x03\x04 pas vraiment"); }}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ImportExportTest, FichierSansDonneesEtChoixAnnule) {
    // Under the header there is just a blank line and a line of empty cells; neither counts as
    // data, so the file is reported as empty.
    EXPECT_EQ(importer(fichier("entete.csv", "Nom;Prenom\n\n;\n")), nullptr);
    EXPECT_TRUE(attendreNotification(l.importFichierVide()));
    retirerNotificationCourante(&fenetre->fenetre);
    EXPECT_EQ(importer(QString()), nullptr);  // the chooser cancelled
    EXPECT_TRUE(fini);
    // A cancelled choice ends the import without a word: the callback has run, but no notification
    // appears.
    EXPECT_EQ(notification(), QString());
    ASSERT_FALSE(mt.selecteur.appels.isEmpty());
    EXPECT_EQ(mt.selecteur.appels.back().methode, "ouvrir");
    EXPECT_EQ(mt.selecteur.appels.back().arguments.value("extensions").toStringList(), (QStringList{"csv", "xlsx", "xls"}));
}

// The run itself on its edge cases: rows without any name are neither asked about nor counted
// (even as each other's twins), a file of such rows stores nothing, and two rows of one person
// with different quotes are two lines, only the one already stored being asked about.
struct CasExecution {
    const char* nom;
    QByteArray lignes;   // under "Nom;Prenom;Montant devis"
    bool dupontStocke;   // Dupont Jean with a quote of 100,00 already stored
    int questions;       // each answered "don't add"
    // Expected patients and quotes stored, then duplicates refused. In these cases the refused
    // number equals the number of questions, because the box that applies an answer to the rest
    // stays unticked.
    qint64 patients, devis, ignores;
};

class ExecutionImport : public ImportExportTest, public ::testing::WithParamInterface<CasExecution> {};

TEST_P(ExecutionImport, QuestionsEtComptes) {
    const CasExecution& c = GetParam();
    // Amounts are stored in hundredths: 10000 here equals 100 in the file.
    if (c.dupontStocke) devis(*base, patient(*base, "Dupont", "Jean"), {.montant = 10000});
    // Taken after the optional Dupont is stored, so that the later comparison covers just what the
    // import adds.
    const qsizetype avant = nombrePatients();
    DialogueMappage* m = importer(fichier("p.csv", "Nom;Prenom;Montant devis\n" + c.lignes));
    ASSERT_NE(m, nullptr);
    valider(m);
    int questions = 0;
    const QString resume = l.importResume(c.patients, c.devis);
    // A file without duplicates goes straight to its summary, so waiting for a question alone
    // would run out.
    ASSERT_TRUE(test::attendre([&] { return dialogueNomme("dialogueDoublon") || notification() == resume; }));
    while (DialogueActions* q = dialogueNomme("dialogueDoublon")) {
        ++questions;
        q->bouton(0)->click();
        // Waits until this very dialog has gone or the summary is there; otherwise the loop could
        // find the answered question again and count it twice.
        ASSERT_TRUE(test::attendre([&] { return dialogueNomme("dialogueDoublon") != q || notification() == resume; }));
    }
    EXPECT_EQ(questions, c.questions);
    ASSERT_TRUE(attendreNotification(resume)) << notification().toStdString();
    EXPECT_EQ(nombrePatients(), avant + c.patients);
    retirerNotificationCourante(&fenetre->fenetre);
    // Without a refused row, no second notification may follow the summary.
    if (c.ignores > 0) EXPECT_TRUE(attendreNotification(l.importDoublonsIgnores(c.ignores)));
    else EXPECT_EQ(notification(), QString()) << notification().toStdString();
}

// In the first case, the two nameless rows drop out and the last A;B is a twin of the first: 1
// stored, 1 asked about. The bytes C2 A0 are a no-break space, which counts as blank. With
// Dupont's quote of 100 stored, the row of 100 is asked about and the row of 200 is stored as new;
// without it, both rows are new and nothing is asked.
INSTANTIATE_TEST_SUITE_P(
    Cas, ExecutionImport,
    ::testing::Values(CasExecution{"lignes_sans_nom", "A;B;100\n;;100\n ; ;100\nA;B;100\n", false, 1, 1, 1, 1},
                      CasExecution{"fichier_sans_aucun_nom", ";;100\n;;100\n\xC2\xA0;;200\n", false, 0, 0, 0, 0},
                      CasExecution{"une_personne_deux_devis", "Dupont;Jean;100\nDupont;Jean;200\n", true, 1, 1, 1, 1},
                      CasExecution{"une_personne_deux_devis_nouveaux", "Dupont;Jean;100\nDupont;Jean;200\n", false, 0, 2, 2, 0}),
    [](const auto& info) { return std::string(info.param.nom); });

// A quote opened in the last field and never closed: the line is named, no dialog, nothing stored.
TEST_F(ImportExportTest, GuillemetJamaisFermeNommeLaLigneRienNEstStocke) {
    QByteArray contenu = kEntete + "Dupont;Jean;;;\"ouvert\n";
    for (int i = 0; i < 999; ++i) contenu += "Nom" + QByteArray::number(i) + ";P;;;ok\n";
    EXPECT_EQ(importer(fichier("p.csv", contenu)), nullptr);
    EXPECT_TRUE(attendreNotification(l.importGuillemetNonFerme(2))) << notification().toStdString();
    EXPECT_TRUE(fini);
    EXPECT_EQ(nombrePatients(), 0);
}

// While the file is read (here a read held back until the test lets it go) the window
// keeps handling input: nothing covers it, a field of the screen takes the letters typed, a button
// answers, and a progress ring shows until the reading ends and the mapping dialog opens.
TEST_F(ImportExportTest, PendantLaLectureLaFenetreResteUtilisable) {
    auto* colonne = new QVBoxLayout(ecran);
    auto* champ = new QLineEdit(ecran);
    auto* bouton = new QPushButton(QStringLiteral("Nouveau patient"), ecran);
    int clics = 0;
    QObject::connect(bouton, &QPushButton::clicked, [&] { ++clics; });
    colonne->addWidget(champ);
    colonne->addWidget(bouton);
    fenetre->fenetre.activateWindow();
    // Typed letters reach a field only if it has the focus, which Qt gives within an active
    // window, hence the wait before anything else.
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &fenetre->fenetre; }));

    const QString chemin = fichier("lent.csv", kEntete + "Dupont;Jean;05/01/2024;100;\n");
    // The read waits behind every thread of the pool, each held until the test lets them go (in
    // any case, so that no thread is left waiting).
    QSemaphore verrou;
    // Asked for at run time, since the pool's size depends on the machine; one blocked task fewer
    // would leave a thread free to read the file at once.
    const int occupes = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < occupes; ++i) (void)QtConcurrent::run([&verrou] { verrou.acquire(); });
    // The permits must be given out once, though liberer runs both by hand and from the
    // destructor; fait sees to that. Declared after the semaphore, this object is destroyed before
    // it, so the release on an early exit still finds the semaphore alive.
    struct Liberation {
        QSemaphore& verrou;
        int n;
        bool fait = false;
        void liberer() {
            if (!fait) verrou.release(n);
            fait = true;
        }
        ~Liberation() { liberer(); }
    } liberation{verrou, occupes};

    mt.selecteur.reponses.push_back(chemin);
    // Called directly and not through importer, whose wait for a dialog or the end could not
    // succeed while the read is held back.
    importerPatients(ecran, *base, [this] { fini = true; });
    ASSERT_TRUE(test::attendre([&] { return !mt.selecteur.appels.isEmpty(); }));
    QWidget* anneau = nullptr;
    EXPECT_TRUE(test::attendre([&] {
        anneau = fenetre->fenetre.findChild<QWidget*>(QStringLiteral("lectureImport"));
        return anneau && anneau->isVisible();
    })) << "no progress shown while the file is read";
    EXPECT_TRUE(Dialogue::ouverts(&fenetre->fenetre).isEmpty()) << "a card covers the window while the file is read";

    champ->setFocus();
    // Keys and click are sent to the window and not to the widgets, so Qt routes them as it does
    // real input and anything lying over the field or the button would catch them. The button's
    // centre is therefore mapped to window coordinates.
    for (char c : {'a', 'b'}) QTest::keyClick(fenetre->fenetre.windowHandle(), c);
    EXPECT_EQ(champ->text(), QStringLiteral("ab"));
    const QPoint centre = bouton->mapTo(&fenetre->fenetre, bouton->rect().center());
    QTest::mouseClick(fenetre->fenetre.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(mappage(), nullptr) << "the file is still being read";

    liberation.liberer();
    ASSERT_TRUE(test::attendre([&] { return mappage() != nullptr; }));
    EXPECT_EQ(mappage()->lignes().size(), 1);
    // The ring has to be removed from the window, not merely hidden.
    EXPECT_TRUE(test::attendre([&] { return !fenetre->fenetre.findChild<QWidget*>(QStringLiteral("lectureImport")); }));
}

// The patient list's entry, as the program builds it: explanation, chooser, mapping, storing.
TEST_F(ImportExportTest, DepuisLaListeDesPatientsCommeLeProgramme) {
    // The cast is unchecked and holds because the section asked for is the patient list.
    auto* liste = mettre(static_cast<ListePatients*>(creerEcranSection(Section::patients, *base)));
    ecran->hide();
    mt.selecteur.reponses.push_back(
        fichier("p.xlsx", [] {
            QFile f(QStringLiteral(SORELVIN_SOURCE_DIR "/tests/services/fichiers/patients_calc.xlsx"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }()));
    ASSERT_TRUE(test::attendre([&] { return liste->isVisible(); }));
    liste->lancerImport();
    ASSERT_NE(fenetre->boutonDialogue(1), nullptr);
    // Button 1 of the explanation goes on to the file chooser, whose answer was queued above.
    fenetre->boutonDialogue(1)->click();
    ASSERT_TRUE(test::attendre([&] { return mappage() != nullptr; }));
    DialogueMappage* m = mappage();
    // The workbook has two date columns side by side, and each must go to its own field: birth
    // date at 2, appointment at 3.
    EXPECT_EQ(m->mappage()[ChampImport::dateNaissance], 2);
    EXPECT_EQ(m->mappage()[ChampImport::dateRdv], 3);
    valider(m);
    ASSERT_TRUE(attendreNotification(l.importResume(3, 3)));
    const QList<Patient> patients = attendreFutur(base->listerPatients());
    ASSERT_EQ(patients.size(), 3);
    // Place 1 relies on the order in which listerPatients returns the patients.
    EXPECT_EQ(patients[1].nom, "Dupont");
    ASSERT_TRUE(patients[1].dateNaissance.has_value());
    // Day and time are compared, so even a shift of one hour during conversion would show.
    EXPECT_EQ(*patients[1].dateNaissance, QDateTime(QDate(1980, 3, 15), QTime(0, 0))) << "the day the workbook shows";
}

// The quote list's export read back over the practice it came from, in both formats: every line
// is a duplicate (names with a formula guard, acts joined by ", ", patients with a birth date and
// a provenance the file does not hold), and nothing new is stored.
TEST_F(ImportExportTest, LExportReimporteSurSonCabinetNeDonneQueDesDoublons) {
    // The names begin with =, - and @, signs a spreadsheet may take for the start of a formula.
    // The export puts a guard before them, which must not keep the import from recognising the
    // same person.
    const qint64 a = patient(*base, "=Dupont", "-Jean", QDateTime(QDate(1980, 3, 15), QTime(0, 0)));
    const qint64 b = patient(*base, "Martin", "@Paul");
    // The remark holds quotes, a semicolon, a line feed and a carriage return, the characters that
    // force a CSV cell to be quoted. They have to come back well enough for the row to match its
    // stored quote.
    devis(*base, a, {.rdv = QDateTime(QDate(2024, 3, 5), QTime(0, 0)), .montant = 123456, .accepte = 100000, .temps = 90,
                     .accord = QDateTime(QDate(2024, 3, 20), QTime(0, 0)), .commentaires = "dit \"oui\";\npuis\rnon"});
    TableDevisCompanion c;
    c.patientId = b;
    c.montantDevis = 5000;
    // The second act has a comma in its own name. Joined by a comma and a space, the exported text
    // thus shows that pair twice for a single boundary between acts.
    c.actes = QStringLiteral("Couronne;Occlusal release splint (thermoformed, against bruxism)");
    c.commentaires = QStringLiteral("+33 6");
    attendreFutur(base->creerDevis(c));
    auto* liste = mettre(static_cast<ListeDevis*>(creerEcranSection(Section::tousDevis, *base)));
    ecran->hide();
    ASSERT_TRUE(test::attendre([&] { return liste->livre() && liste->lignesAffichees().size() == 2; }));
    const QList<LigneDevis> lignes = liste->lignesAffichees();
    const LibellesExport libelles = libellesExport(l);
    const QString csv = fichier("devis.csv", construireCsvDevis(lignes, libelles));
    const QString xlsx = dossier.filePath("devis.xlsx");
    ecrireXlsxDevis(xlsx, lignesExportDevis(lignes, libelles), libelles.colonnes);
    liste->hide();
    // Both rounds start from the same practice, because the first refuses its two rows and leaves
    // nothing behind.
    for (const QString& chemin : {csv, xlsx}) {
        SCOPED_TRACE(chemin.toStdString());
        ecran->show();
        DialogueMappage* m = importer(chemin);
        ASSERT_NE(m, nullptr);
        valider(m);
        DialogueActions* q = attendreDialogue("dialogueDoublon");
        ASSERT_NE(q, nullptr) << "the first line is a duplicate";
        // Ticked before refusing, so the one answer also covers the second row, which makes the 2
        // ignored.
        q->findChild<QCheckBox*>()->setChecked(true);
        q->bouton(0)->click();
        ASSERT_TRUE(attendreNotification(l.importResume(0, 0))) << notification().toStdString();
        retirerNotificationCourante(&fenetre->fenetre);
        EXPECT_TRUE(attendreNotification(l.importDoublonsIgnores(2)));
        // Both rounds end with the same texts. One left on screen would satisfy the next round's
        // wait before its import had finished.
        retirerNotificationCourante(&fenetre->fenetre);
    }
    EXPECT_EQ(nombrePatients(), 2);
}

// --- The look of the menus and the preview ------------------------------------------------------

// The kit's menus: items as tall as its other controls, and the item under the pointer on a light
// tint of the menu's own fill (the stock look: short items, the chosen one on a saturated band).
struct CasMenu {
    const char* nom;
    // Takes the fixture by its base type, since MenusDuKit is declared further down; the openers
    // cast back to it.
    std::function<QMenu*(ImportExportTest&)> ouvrir;
};

class MenusDuKit : public ImportExportTest, public ::testing::WithParamInterface<CasMenu> {
public:
    // Public because the openers are lambdas outside the class, which cannot reach protected
    // members.
    template <typename T>
    T* ecranSection(Section s) {
        // T has to be the type that is built for this section, since the cast is not checked.
        auto* e = mettre(static_cast<T*>(creerEcranSection(s, *base)));
        ecran->hide();
        EXPECT_TRUE(test::attendre([&] { return e->isVisible(); }));
        return e;
    }
};

TEST_P(MenusDuKit, ElementsHautsEtSurvolTeinte) {
    QMenu* menu = GetParam().ouvrir(*this);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::attendre([&] { return menu->isVisible(); }));
    QAction* premiere = menu->actions().value(0);
    ASSERT_NE(premiere, nullptr);
    // Makes the item active directly, which gives it the look it has under the pointer without
    // depending on where the mouse is.
    menu->setActiveAction(premiere);
    test::traiterEnAttente();
    const QRect element = menu->actionGeometry(premiere);
    EXPECT_GE(element.height(), 36) << "items of the stock height";
    const QImage image = menu->grab().toImage();
    // The fill of the item under the pointer, left of its text, against the menu's own fill.
    const QColor survol = image.pixelColor(element.left() + 3, element.center().y());
    // Three pixels above the bottom edge, in the strip below the last item, where nothing but the
    // menu's fill is drawn.
    const QColor fond = image.pixelColor(image.width() / 2, image.height() - 3);
    // Under 1.3 the two fills are nearly alike, as a light tint is; a saturated band would stand
    // out more.
    EXPECT_LT(test::contraste(survol, fond), 1.3) << "the item under the pointer is on a saturated band: "
                                            << survol.name().toStdString() << " on " << fond.name().toStdString();
    menu->close();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MenusDuKit,
    ::testing::Values(CasMenu{"donnees de la liste des patients",
                              [](ImportExportTest& t) -> QMenu* {
                                  auto* liste = static_cast<MenusDuKit&>(t).ecranSection<ListePatients>(Section::patients);
                                  liste->boutonDonnees()->click();
                                  QMenu* m = nullptr;
                                  // The assignment inside the condition is intended: it keeps the
                                  // menu found and ends the wait as soon as the pointer is not
                                  // null.
                                  test::attendre([&] { return (m = liste->findChild<QMenu*>(QStringLiteral("menuDonneesPatients"))); });
                                  return m;
                              }},
                      CasMenu{"export de la liste des devis",
                              [](ImportExportTest& t) -> QMenu* {
                                  auto* liste = static_cast<MenusDuKit&>(t).ecranSection<ListeDevis>(Section::tousDevis);
                                  // popup returns at once, whereas exec would run its own loop
                                  // until the menu closed and the test could not go on.
                                  liste->menuExport()->popup(liste->mapToGlobal(QPoint(100, 100)));
                                  return liste->menuExport();
                              }}),
    test_vues::ParNom());

// The preview table in the kit's look: a flat header (no bevel of the stock one) and no grid
// between the cells.
TEST_F(ImportExportTest, ApercuSansGrilleNiEnteteEnRelief) {
    DialogueMappage* m = importer(fichier("court.csv", kEntete + "Dupont;x;5/1/2024;10;ok\nMartin;y;6/1/2024;20;ok\n"));
    ASSERT_NE(m, nullptr);
    m->boutonImporter()->click();
    DialogueActions* apercu = attendreDialogue("dialogueApercuImport");
    auto* table = apercu->findChild<QTableWidget*>("tableApercu");
    ASSERT_NE(table, nullptr);
    test::traiterEnAttente();
    const QImage image = table->grab().toImage();
    // The picture covers the whole table, header included, while column and row positions count
    // from the viewport's corner; this offset turns one into the other.
    const QPoint vue = table->viewport()->mapTo(table, QPoint(0, 0));
    // Column 1 holds one letter at its start: its right end is blank, up to the next column.
    const int fin = vue.x() + table->columnViewportPosition(2) - 1;
    const int y = vue.y() + table->rowViewportPosition(0) + table->rowHeight(0) / 2;
    // The last pixel of column 1 is where a grid line would lie. It is compared with one six
    // pixels further in, which holds the plain cell fill.
    EXPECT_EQ(image.pixelColor(fin, y).name(), image.pixelColor(fin - 6, y).name()) << "a grid line between the cells";
    QHeaderView* entete = table->horizontalHeader();
    const QPoint e = entete->mapTo(table, QPoint(0, 0));
    // Four pixels before the section's right end, clear of both its edge and its title.
    const int x = e.x() + entete->sectionViewportPosition(1) + entete->sectionSize(1) - 4;
    // Compares a point near the top with one at mid height in the same column of pixels, since a
    // bevel changes the shade from top to bottom.
    EXPECT_EQ(image.pixelColor(x, e.y() + 3).name(), image.pixelColor(x, e.y() + entete->height() / 2).name())
        << "the header is shaded as a raised button";
    apercu->bouton(0)->click();
}

// --- Export ---------------------------------------------------------------------------------------

TEST_F(ImportExportTest, ExportDeLaListeDesDevisCommeALEcran) {
    const qint64 a = patient(*base, "Dupont", "Jean");
    const qint64 b = patient(*base, "Martin", "Paul");
    devis(*base, a, {.montant = 100000, .commentaires = "=1+1"});
    devis(*base, b, {.montant = 50000});
    // An accepted amount of 0 is still an answer, so this quote is no longer pending and the
    // filter below leaves two rows.
    devis(*base, b, {.montant = 70000, .accepte = 0});
    auto* liste = mettre(static_cast<ListeDevis*>(creerEcranSection(Section::tousDevis, *base)));
    ecran->hide();
    ASSERT_TRUE(test::attendre([&] { return liste->livre(); }));
    // Filter and sort are set before exporting, so that the file has to follow the rows on screen
    // and not the table in the database.
    liste->definirStatut(StatutDevis::enAttente);
    liste->trierSur(ColonneDevis::montantDevis);
    const QList<LigneDevis> affichees = liste->lignesAffichees();
    ASSERT_EQ(affichees.size(), 2);

    const QString csv = dossier.filePath("devis.csv");
    mt.selecteur.reponses.push_back(csv);
    // Action 0 writes CSV and action 1 the workbook; the test depends on that order in the menu.
    liste->menuExport()->actions()[0]->trigger();
    ASSERT_TRUE(attendreNotification(l.exportReussi()));
    EXPECT_EQ(mt.selecteur.appels.back().methode, "enregistrer");
    EXPECT_EQ(mt.selecteur.appels.back().arguments.value("nomPropose").toString(), "devis.csv");
    EXPECT_EQ(mt.selecteur.appels.back().arguments.value("titre").toString(), l.exporter());
    EXPECT_EQ(mt.selecteur.appels.back().arguments.value("extensions").toStringList(), QStringList{"csv"});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    // The file must match, byte for byte, what the builder makes of the rows on display, in their
    // order.
    EXPECT_EQ(octets, construireCsvDevis(affichees, libellesExport(l)));
    // The remark =1+1 gets a leading apostrophe, so that a spreadsheet shows it as text instead of
    // computing it.
    EXPECT_TRUE(octets.contains(";'=1+1")) << octets.toStdString();
    // Success is announced with the same text for both formats, so this one is removed before it
    // can pass for the next.
    retirerNotificationCourante(&fenetre->fenetre);

    const QString xlsx = dossier.filePath("devis.xlsx");
    mt.selecteur.reponses.push_back(xlsx);
    liste->menuExport()->actions()[1]->trigger();
    ASSERT_TRUE(attendreNotification(l.exportReussi()));
    EXPECT_EQ(mt.selecteur.appels.back().arguments.value("nomPropose").toString(), "devis.xlsx");
    // Read back with the import's own reader. Headings are kept apart from the rows, so row 0 is
    // the first quote.
    const TableImport relu = lireTableDepuisFichierMaintenant(xlsx);
    EXPECT_EQ(relu.lignes.size(), 2);
    EXPECT_EQ(relu.lignes[0][0], affichees[0].patient.nom);
    retirerNotificationCourante(&fenetre->fenetre);

    // Cancelled: nothing; an impossible place: the failure.
    const qsizetype demandes = mt.selecteur.appels.size();
    // No answer is queued this time, which the test's chooser treats as a cancelled choice.
    liste->menuExport()->actions()[0]->trigger();
    // The chooser answered "cancelled": what that answer would start is queued behind it.
    ASSERT_TRUE(test::attendre([&] { return mt.selecteur.appels.size() == demandes + 1; }));
    test::traiterEnAttente();
    EXPECT_EQ(notification(), QString());
    // The folder absent was not created, so the file cannot be opened for writing and the failure
    // has to be announced.
    mt.selecteur.reponses.push_back(dossier.filePath("absent/devis.xlsx"));
    liste->menuExport()->actions()[1]->trigger();
    EXPECT_TRUE(attendreNotification(l.exportEchec()));
}

}  // namespace
