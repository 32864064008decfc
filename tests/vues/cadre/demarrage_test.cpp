// Start-up: the order of its steps, the capture marker file, the act list at start, and the error
// page when the settings or the practice file fail.
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "modeles/actes.h"
#include "vues/cadre/application.h"
#include "vues/cadre/barre_laterale.h"
#include "vues/cadre/demarrage.h"
#include "vues/cadre/page_erreur.h"
#include "vues/cadre/racine.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QSet>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

namespace {

using test_vues::attendreFin;
using test_vues::attendreResultat;

// --- The capture file's text ------------------------------------------------------------------

struct CasCapture {
    const char* nom;
    QByteArray contenu;
    OverridesCapture attendu;
};

class LectureCapture : public ::testing::TestWithParam<CasCapture> {};

TEST_P(LectureCapture, Valeurs) {
    const auto& c = GetParam();
    const OverridesCapture o = interpreterCapture(c.contenu);
    EXPECT_EQ(o.langue, c.attendu.langue) << c.nom;
    EXPECT_EQ(o.sectionDepart, c.attendu.sectionDepart) << c.nom;
    EXPECT_EQ(o.objectif, c.attendu.objectif) << c.nom;
}

const QString kFr = QStringLiteral("fr");
const QString kEn = QStringLiteral("en");

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureCapture,
    ::testing::Values(
        CasCapture{"language only", "en", {kEn, {}, {}}},
        CasCapture{"three lines", "fr\npatients\n12000000", {kFr, QStringLiteral("patients"), 12000000}},
        CasCapture{"blank lines at the top vanish", "\n\n  \nprovenance\n", {QStringLiteral("provenance"), {}, {}}},
        CasCapture{"blank second line", "fr\n   \n5000000", {kFr, {}, 5000000}},
        CasCapture{"decimal objective", "fr\npatients\n1500.50", {kFr, QStringLiteral("patients"), {}}},
        CasCapture{"zero objective", "fr\npatients\n0", {kFr, QStringLiteral("patients"), {}}},
        CasCapture{"negative objective", "fr\npatients\n-3", {kFr, QStringLiteral("patients"), {}}},
        CasCapture{"objective between blanks", "fr\npatients\n   250000   \nignored", {kFr, QStringLiteral("patients"), 250000}},
        CasCapture{"objective too large for 64 bits", "fr\npatients\n99999999999999999999", {kFr, QStringLiteral("patients"), {}}},
        CasCapture{"CRLF line ends", "en\r\nrentabilite\r\n42\r\n", {kEn, QStringLiteral("rentabilite"), 42}},
        CasCapture{"code used as written", " DE \n", {QStringLiteral("DE"), {}, {}}},
        CasCapture{"no-break spaces and BOM trimmed", "\xEF\xBB\xBF" "fr\xC2\xA0\n\xE2\x80\xAF" "aide", {kFr, QStringLiteral("aide"), {}}},
        CasCapture{"empty file", "", {}},
        CasCapture{"blank file", " \n\t\n", {}},
        CasCapture{"not UTF-8: nothing at all", "fr\npatients\n\xFF\xFE" "12", {}}),
    test_vues::ParNom());

TEST(FichierCapture, LuDepuisHome) {
    test_vues::effacerCapture();
    EXPECT_EQ(lireCapture(), OverridesCapture{});
    test_vues::ecrireCapture("it\nrecap\n7");
    EXPECT_EQ(lireCapture(), (OverridesCapture{QStringLiteral("it"), QStringLiteral("recap"), 7}));
    // A file that cannot be read counts as none.
    QFile::setPermissions(test_vues::cheminCaptureTest(), QFileDevice::WriteOwner);
    if (!QFile(test_vues::cheminCaptureTest()).open(QIODevice::ReadOnly)) {
        EXPECT_EQ(lireCapture(), OverridesCapture{});
    }
    QFile::setPermissions(test_vues::cheminCaptureTest(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    test_vues::effacerCapture();
}

TEST(FichierCapture, SansHomeRienNEstLu) {
    const QByteArray home = qgetenv("HOME");
    test_vues::ecrireCapture("en");
    qunsetenv("HOME");
    EXPECT_EQ(lireCapture(), OverridesCapture{});
    qputenv("HOME", home);
    test_vues::effacerCapture();
}

// --- The whole start-up ------------------------------------------------------------------------

class Demarrage : public test_vues::EnvironnementVues {
protected:
    ApplicationSuiviPatients* application() {
        return mt.moteur().vue()->findChild<ApplicationSuiviPatients*>();
    }
    PageErreurDemarrage* pageErreur() { return mt.moteur().vue()->findChild<PageErreurDemarrage*>(); }

    void lancer(OptionsDemarrage options = {}) {
        options.cheminBase = cheminBase();
        options.proprietaireBase = proprietaire.get();
        demarrer(mt.interface(), std::move(options));
    }
    bool attendreRacine() {
        return test::attendre([&] { return application() != nullptr || pageErreur() != nullptr; }, 10000);
    }

    // Fills the act table before start-up, through a database object of its own.
    void preparerActes(const QStringList& libelles) {
        BaseDeDonnees base(cheminBase());
        for (const QString& l : libelles) EXPECT_TRUE(attendreResultat(base.ajouterActe(l)));
    }

    QSet<QString> actesEnTable() {
        QSet<QString> ensemble;
        for (const Acte& a : attendreResultat(application()->base().listerActes())) ensemble.insert(a.libelle);
        return ensemble;
    }
};

QSet<QString> ensemble(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }
const QStringList kListePerso{QStringLiteral("Détartrage maison"), QStringLiteral("Bilan")};

enum class Actes { vide, francais, anglais, perso };

QStringList libellesDe(Actes a) {
    switch (a) {
    case Actes::vide: return {};
    case Actes::francais: return actesParDefautPour(QStringLiteral("fr"));
    case Actes::anglais: return actesParDefautPour(QStringLiteral("en"));
    case Actes::perso: return kListePerso;
    }
    return {};
}

struct CasDemarrage {
    const char* nom;
    std::optional<QByteArray> capture;
    std::optional<QString> langueEnregistree;
    Actes actesAvant;
    // Expected for the run
    std::optional<QString> langue;
    qint64 objectif;
    Section section;
    bool provenanceSeule;
    Actes actesApres;
    const char* langueTextes;
};

class SequenceDemarrage : public Demarrage, public ::testing::WithParamInterface<CasDemarrage> {};

TEST_P(SequenceDemarrage, Resultat) {
    const CasDemarrage& c = GetParam();
    if (c.capture) test_vues::ecrireCapture(*c.capture);
    if (c.langueEnregistree) mt.preferences.valeurs.insert(QStringLiteral("langue"), *c.langueEnregistree);
    mt.preferences.valeurs.insert(QStringLiteral("objectif_annuel_centimes"), qint64(777));
    const QVariantMap enregistrees = mt.preferences.valeurs;
    preparerActes(libellesDe(c.actesAvant));

    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(application(), nullptr) << c.nom;

    EXPECT_EQ(reglages().langue(), c.langue) << c.nom;
    EXPECT_EQ(reglages().objectifAnnuel(), c.objectif) << c.nom;
    EXPECT_EQ(application()->racine()->section(), c.section) << c.nom;
    EXPECT_EQ(application()->racine()->provenanceSeule(), c.provenanceSeule) << c.nom;
    EXPECT_EQ(actesEnTable(), ensemble(libellesDe(c.actesApres))) << c.nom;
    EXPECT_EQ(catalogueActif().langue(), QString::fromLatin1(c.langueTextes)) << c.nom;
    // Nothing of the capture file is saved: only the path of the practice opened.
    QVariantMap attendues = enregistrees;
    attendues.insert(QStringLiteral("dernier_cabinet"), cheminBase());
    EXPECT_TRUE(test::attendre([&] { return mt.preferences.valeurs == attendues; })) << c.nom;
    EXPECT_EQ(mt.preferences.ecritures, 1) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SequenceDemarrage,
    ::testing::Values(
        // The test system's locale is C: its code names none of the five, so the seeding takes the
        // French list while the texts fall back to English.
        CasDemarrage{"no file, nothing saved", {}, {}, Actes::vide, {}, 777, Section::patients, false, Actes::francais, "en"},
        CasDemarrage{"saved language seeds its list", {}, kFr, Actes::vide, kFr, 777, Section::patients, false, Actes::francais, "fr"},
        CasDemarrage{"capture en over saved fr: untouched French list follows",
                     QByteArray("en"), kFr, Actes::francais, kEn, 777, Section::patients, false, Actes::anglais, "en"},
        CasDemarrage{"capture en seeds the English list", QByteArray("en"), {}, Actes::vide, kEn, 777, Section::patients,
                     false, Actes::anglais, "en"},
        CasDemarrage{"three lines: section given, no resynchronisation", QByteArray("fr\npatients\n12000000"), {},
                     Actes::anglais, kFr, 12000000, Section::patients, false, Actes::anglais, "fr"},
        CasDemarrage{"blank second line resynchronises", QByteArray("fr\n\n5000000"), {}, Actes::anglais, kFr, 5000000,
                     Section::patients, false, Actes::francais, "fr"},
        CasDemarrage{"start section rentabilite", QByteArray("en\nrentabilite"), {}, Actes::vide, kEn, 777,
                     Section::rentabilite, false, Actes::anglais, "en"},
        CasDemarrage{"unknown start section opens the patients", QByteArray("en\nnulle-part\n0"), {}, Actes::francais, kEn,
                     777, Section::patients, false, Actes::francais, "en"},
        CasDemarrage{"provenance alone", QByteArray("fr\nprovenance"), {}, Actes::vide, kFr, 777, Section::tableauBord, true,
                     Actes::francais, "fr"},
        CasDemarrage{"blank lines first: provenance is a language", QByteArray("\n\nprovenance\n"), {}, Actes::anglais,
                     QStringLiteral("provenance"), 777, Section::patients, false, Actes::francais, "en"},
        CasDemarrage{"code outside the five: English texts, French acts", QByteArray("de"), {}, Actes::vide,
                     QStringLiteral("de"), 777, Section::patients, false, Actes::francais, "en"},
        CasDemarrage{"a changed act list is left alone", QByteArray("en"), {}, Actes::perso, kEn, 777, Section::patients,
                     false, Actes::perso, "en"},
        CasDemarrage{"CRLF", QByteArray("en\r\ntableauBord\r\n 250000 \r\n"), {}, Actes::vide, kEn, 250000,
                     Section::tableauBord, false, Actes::anglais, "en"}),
    test_vues::ParNom());

// Nothing is shown and the file is not touched before the settings have been read; the root
// comes only after the act list is in place.
TEST_F(Demarrage, OrdreDesEtapes) {
    moteur::Reponse reponseReglages;
    int lectures = 0;
    mt.moteur().enregistrerService(moteur::kCanalPreferences,
                                   [&](const QString& methode, const QVariant&, moteur::Reponse reponse) {
                                       if (methode == QLatin1String("lireTout")) {
                                           ++lectures;
                                           reponseReglages = std::move(reponse);
                                       } else {
                                           reponse(true);
                                       }
                                   });
    test_vues::ecrireCapture("en");
    lancer();
    ASSERT_TRUE(test::attendre([&] { return lectures == 1; }));
    // Held: no application yet, no database file.
    test::traiterEnAttente();
    EXPECT_EQ(application(), nullptr);
    EXPECT_EQ(pageErreur(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(cheminBase()));
    // The capture file is read after the settings: its language must win over the saved one.
    reponseReglages(QVariantMap{{QStringLiteral("langue"), QStringLiteral("fr")}});
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(application(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(cheminBase()));
    EXPECT_EQ(reglages().langue(), std::optional<QString>(kEn));
    // When it is shown, the act list is already there.
    EXPECT_EQ(actesEnTable(), ensemble(actesParDefautPour(kEn)));
}

TEST_F(Demarrage, ReglagesIlliblesDonnentLaPageErreur) {
    mt.moteur().enregistrerService(moteur::kCanalPreferences,
                                   [](const QString&, const QVariant&, moteur::Reponse reponse) { reponse(QVariant()); });
    QWidget* quittee = nullptr;
    OptionsDemarrage options;
    options.quitter = [&](QWidget* page) { quittee = page; };
    lancer(std::move(options));
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(pageErreur(), nullptr);
    EXPECT_EQ(application(), nullptr);
    EXPECT_FALSE(pageErreur()->titre().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cheminBase())) << "the practice file is not touched";
    auto* bouton = pageErreur()->findChild<QPushButton*>(QStringLiteral("quitterErreur"));
    ASSERT_NE(bouton, nullptr);
    bouton->click();
    EXPECT_EQ(quittee, pageErreur());
}

struct CasFichierIllisible {
    const char* nom;
    // Builds the unusable file; answers the path the page must name.
    std::function<void(const QString& chemin)> preparer;
    const char* cause;  // what the page says of it, in English
};

class FichierIllisible : public Demarrage, public ::testing::WithParamInterface<CasFichierIllisible> {};

TEST_P(FichierIllisible, PageErreurEtFichierIntact) {
    const auto& c = GetParam();
    c.preparer(cheminBase());
    QByteArray avant;
    if (QFileInfo(cheminBase()).isFile()) {
        QFile f(cheminBase());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        avant = f.readAll();
    }
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(pageErreur(), nullptr) << c.nom;
    EXPECT_EQ(application(), nullptr);
    EXPECT_TRUE(pageErreur()->detail().contains(cheminBase())) << pageErreur()->detail().toStdString();
    EXPECT_TRUE(pageErreur()->detail().contains(QString::fromUtf8(c.cause))) << pageErreur()->detail().toStdString();
    // Refusals that another try would not change offer none.
    EXPECT_EQ(pageErreur()->findChild<QPushButton*>(QStringLiteral("reessayerErreur")), nullptr);
    if (QFileInfo(cheminBase()).isFile()) {
        QFile f(cheminBase());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), avant) << "the file is left as it was";
    }
    // Quit requests are answered at once: there is no reminder without the root window.
    mt.moteur().demanderSortie();
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FichierIllisible,
    ::testing::Values(CasFichierIllisible{"not a database",
                                          [](const QString& chemin) {
                                              QFile f(chemin);
                                              ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                              f.write(QByteArray(4096, 'x'));
                                          },
                                          "This file is not a Sorelvin database. It has not been modified."},
                      CasFichierIllisible{"a folder in its place",
                                          [](const QString& chemin) { ASSERT_TRUE(QDir().mkpath(chemin)); },
                                          "This file cannot be opened for writing. Check that no other program is "
                                          "using it and that you are allowed to modify it."}),
    test_vues::ParNom());

// Causes the files above cannot give: the page names each in the active language, and shows the
// error's own words only when SQLite's code says nothing more precise.
struct CasCauseErreur {
    const char* nom;
    int code;
    const char* attendu;
    bool messageMontre;
};

class CauseErreur : public ::testing::TestWithParam<CasCauseErreur> {
protected:
    void TearDown() override { catalogueActif().appliquer(QStringLiteral("en")); }
};

TEST_P(CauseErreur, DansLaLangueActive) {
    catalogueActif().appliquer(QStringLiteral("fr"));
    const QString message = QStringLiteral("database disk image is malformed");
    PageErreurDemarrage page(PageErreurDemarrage::Cause::base, QStringLiteral("/x/suivi_patients.sqlite"), message,
                             GetParam().code, {});
    EXPECT_TRUE(page.detail().contains(QString::fromUtf8(GetParam().attendu))) << page.detail().toStdString();
    EXPECT_EQ(page.detail().contains(message), GetParam().messageMontre) << page.detail().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CauseErreur,
    ::testing::Values(CasCauseErreur{"endommage", 11, "Ce fichier est endommagé. Il n'a pas été modifié.", false},
                      CasCauseErreur{"occupe", 5, "Vérifiez qu'aucun autre programme ne l'utilise", false},
                      CasCauseErreur{"lecture seule", 8, "ne peut pas être ouvert en écriture", false},
                      // SQLITE_CANTOPEN_ISDIR and SQLITE_IOERR_SHORT_READ: the primary code counts.
                      CasCauseErreur{"code etendu", 14 | (2 << 8), "ne peut pas être ouvert en écriture", false},
                      CasCauseErreur{"autre", 10 | (2 << 8), "Ce fichier n'a pas pu être ouvert. Il n'a pas été modifié.", true},
                      CasCauseErreur{"sans code", 0, "Ce fichier n'a pas pu être ouvert.", true},
                      // SQLite's "database or disk is full" and "disk I/O error" are never shown alone.
                      CasCauseErreur{"disque plein", 13, "Le disque qui contient le fichier du cabinet est plein.", false},
                      CasCauseErreur{"erreur du disque", 10 | (3 << 8), "n'a pas pu être lu ou écrit. Vérifiez qu'il est bien branché", false},
                      CasCauseErreur{"volume absent", 14, "ne peut pas être ouvert en écriture", false}),
    test_vues::ParNom());

TEST_F(Demarrage, PageErreurDansLaLangueActive) {
    mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("fr"));
    QFile f(cheminBase());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(pageErreur(), nullptr);
    EXPECT_EQ(pageErreur()->titre(), QStringLiteral("Erreur lors de l'ouverture de la base de données"));
    auto* bouton = pageErreur()->findChild<QPushButton*>(QStringLiteral("quitterErreur"));
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->text(), QStringLiteral("Fermer"));
    // The cause in French, not SQLite's own English words.
    EXPECT_TRUE(pageErreur()->detail().contains(
        QStringLiteral("Ce fichier n'est pas une base de données Sorelvin. Il n'a pas été modifié.")))
        << pageErreur()->detail().toStdString();
    EXPECT_FALSE(pageErreur()->detail().contains(QStringLiteral("not a database")));
}

// Another program's database is refused in the words of the active language only: no technical
// sentence of the program's own.
TEST_F(Demarrage, FichierEtrangerEntierementDansLaLangueActive) {
    mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("en"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(cheminBase().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, texte TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(pageErreur(), nullptr);
    EXPECT_EQ(pageErreur()->titre().toStdString(), "Error opening database");
    EXPECT_EQ(pageErreur()->detail().toStdString(),
              (cheminBase() + QStringLiteral("\nThis file is not a Sorelvin database. It has not been modified."))
                  .toStdString());
}

// Which failures the page offers to try again: the ones that may pass by themselves or once the
// user has acted. A damaged, foreign or replaced file stays refused.
struct CasPassagere {
    const char* nom;
    ErreurBase::Cause cause;
    int code;
    bool passagere;
};

class Passagere : public ::testing::TestWithParam<CasPassagere> {};

TEST_P(Passagere, EssayerDeNouveau) {
    const CasPassagere& c = GetParam();
    EXPECT_EQ(PageErreurDemarrage::passagere(c.cause, c.code), c.passagere);
    PageErreurDemarrage page(PageErreurDemarrage::Cause::base, QStringLiteral("/x/suivi_patients.sqlite"), {}, c.code,
                             c.cause, {}, c.passagere ? std::function<void(QWidget*)>([](QWidget*) {}) : nullptr);
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("reessayerErreur")) != nullptr, c.passagere);
}

using C = ErreurBase::Cause;
INSTANTIATE_TEST_SUITE_P(
    Cas, Passagere,
    ::testing::Values(CasPassagere{"busy", C::fichierOccupe, SQLITE_BUSY, true},
                      CasPassagere{"locked", C::fichierOccupe, SQLITE_LOCKED, true},
                      CasPassagere{"io error on read", C::ecritureInterdite, SQLITE_IOERR_READ, true},
                      CasPassagere{"io error on write", C::ecritureInterdite, SQLITE_IOERR_WRITE, true},
                      CasPassagere{"read only", C::ecritureInterdite, SQLITE_READONLY, true},
                      CasPassagere{"disk full", C::disquePlein, SQLITE_FULL, true},
                      CasPassagere{"file gone", C::fichierDisparu, SQLITE_READONLY_DBMOVED, true},
                      CasPassagere{"file replaced", C::fichierModifie, SQLITE_READONLY_DBMOVED, false},
                      CasPassagere{"folder in its place", C::ecritureInterdite, SQLITE_CANTOPEN_ISDIR, false},
                      CasPassagere{"volume gone", C::ecritureInterdite, SQLITE_CANTOPEN, true},
                      CasPassagere{"device error", C::erreurDisque, SQLITE_IOERR_WRITE, true},
                      CasPassagere{"damaged", C::fichierEndommage, SQLITE_CORRUPT, false},
                      CasPassagere{"foreign", C::fichierEndommage, SQLITE_NOTADB, false},
                      CasPassagere{"no code", C::autre, 0, false}),
    test_vues::ParNom());

// What the page says of a file gone and of a file another program changed, in the active language.
TEST(PageErreur, FichierDisparuOuModifie) {
    catalogueActif().appliquer(QStringLiteral("en"));
    PageErreurDemarrage disparu(PageErreurDemarrage::Cause::base, QStringLiteral("/x/s.sqlite"), QStringLiteral("moved"),
                                SQLITE_READONLY_DBMOVED, C::fichierDisparu, {});
    EXPECT_EQ(disparu.detail().toStdString(),
              "/x/s.sqlite\nThe practice file is no longer where it was: it was deleted or moved. Put it back in its "
              "place, then try again.");
    PageErreurDemarrage modifie(PageErreurDemarrage::Cause::base, QStringLiteral("/x/s.sqlite"), QStringLiteral("moved"),
                                SQLITE_READONLY_DBMOVED, C::fichierModifie, {});
    EXPECT_EQ(modifie.detail().toStdString(),
              "/x/s.sqlite\nAnother program changed, shortened or replaced this file. Nothing more has been written to it.");
}

// The first start ever creates the practice at once and keeps its path; a practice opened before
// at that path and missing at the next start is named, a try finds it once it is put back, and
// only an explicit choice starts a new, empty practice there.
TEST_F(Demarrage, PremierDemarrageCreeLeCabinetEtRetientSonChemin) {
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(application(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(cheminBase()));
    EXPECT_TRUE(test::attendre([&] {
        return mt.preferences.valeurs.value(QStringLiteral("dernier_cabinet")).toString() == cheminBase();
    }));
}

class CabinetAbsent : public Demarrage {
protected:
    void SetUp() override {
        mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("en"));
        preparerActes({QStringLiteral("Bilan")});
        mt.preferences.valeurs.insert(QStringLiteral("dernier_cabinet"), cheminBase());
        ASSERT_TRUE(QFile::rename(cheminBase(), ailleurs));
        lancer();
        ASSERT_TRUE(attendreRacine());
        ASSERT_NE(pageErreur(), nullptr) << "an empty practice was started in place of the missing one";
        page = pageErreur();
        EXPECT_FALSE(QFileInfo::exists(cheminBase()));
        const QString detail = page->detail();
        EXPECT_TRUE(detail.startsWith(cheminBase() + u'\n')) << detail.toStdString();
        EXPECT_TRUE(detail.contains(QStringLiteral("The practice file is no longer where it was"))) << detail.toStdString();
        encore = page->findChild<QPushButton*>(QStringLiteral("reessayerErreur"));
        nouveau = page->findChild<QPushButton*>(QStringLiteral("nouveauCabinet"));
        ASSERT_NE(encore, nullptr);
        ASSERT_NE(nouveau, nullptr);
        EXPECT_EQ(nouveau->text(), QStringLiteral("New empty practice"));
    }

    QString ailleurs = cheminBase() + QStringLiteral(".ailleurs");
    QPointer<PageErreurDemarrage> page;
    QPushButton* encore = nullptr;
    QPushButton* nouveau = nullptr;
};

TEST_F(CabinetAbsent, EssayerDeNouveauUneFoisRemisEnPlace) {
    encore->click();
    ASSERT_TRUE(test::attendre([&] { return !page || !page->essaiEnCours(); }, 30000));
    ASSERT_EQ(pageErreur(), page.data());
    EXPECT_EQ(page->etatEssai().toStdString(), "There is still no file at this place.");
    EXPECT_FALSE(QFileInfo::exists(cheminBase()));
    ASSERT_TRUE(QFile::rename(ailleurs, cheminBase()));
    encore->click();
    ASSERT_TRUE(test::attendre([&] { return application() != nullptr; }, 30000));
    EXPECT_EQ(actesEnTable(), ensemble({QStringLiteral("Bilan")}));
}

TEST_F(CabinetAbsent, NouveauCabinetVideSurDemande) {
    nouveau->click();
    ASSERT_TRUE(test::attendre([&] { return application() != nullptr; }, 30000));
    EXPECT_TRUE(QFileInfo::exists(cheminBase()));
    EXPECT_EQ(actesEnTable(), ensemble(actesParDefautPour(kEn)));
    // The old practice is left where it is.
    EXPECT_TRUE(QFileInfo::exists(ailleurs));
}

// Another program holds the file past the wait while it is first opened: the page offers to try
// again. A try while it still holds it shows that it runs, then says in place that the file is
// still in use; once the lock is gone the next try opens the file and shows the application.
TEST_F(Demarrage, VerrouAuDemarrageEssayeDeNouveau) {
    mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("en"));
    preparerActes({QStringLiteral("Bilan")});
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open(cheminBase().toUtf8().constData(), &autre), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(autre, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(pageErreur(), nullptr);
    EXPECT_TRUE(pageErreur()->detail().contains(QStringLiteral("Check that no other program is using it")))
        << pageErreur()->detail().toStdString();
    auto* encore = pageErreur()->findChild<QPushButton*>(QStringLiteral("reessayerErreur"));
    ASSERT_NE(encore, nullptr);
    EXPECT_EQ(encore->text(), QStringLiteral("Try again"));
    EXPECT_NE(pageErreur()->findChild<QPushButton*>(QStringLiteral("quitterErreur")), nullptr);

    // Still locked: the button turns and waits, then the same page says so under it.
    QPointer<PageErreurDemarrage> page = pageErreur();
    QTest::mouseClick(encore, Qt::LeftButton);
    EXPECT_TRUE(page->essaiEnCours());
    EXPECT_FALSE(encore->isEnabled());
    auto* anneau = page->findChild<QWidget*>(QStringLiteral("essaiEnCours"));
    ASSERT_NE(anneau, nullptr);
    EXPECT_TRUE(anneau->isVisibleTo(page));
    ASSERT_TRUE(test::attendre([&] { return !page || !page->essaiEnCours(); }, 30000));
    ASSERT_TRUE(page) << "the page was drawn again instead of saying that the file is still in use";
    EXPECT_EQ(pageErreur(), page.data());
    EXPECT_EQ(page->etatEssai().toStdString(), "The file is still in use by another program. Close that program, then try again.");
    auto* etat = page->findChild<QLabel*>(QStringLiteral("etatEssai"));
    ASSERT_NE(etat, nullptr);
    EXPECT_TRUE(etat->isVisibleTo(page));
    EXPECT_FALSE(anneau->isVisibleTo(page));
    EXPECT_TRUE(encore->isEnabled());

    ASSERT_EQ(sqlite3_exec(autre, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(autre);
    encore->click();
    // Generous: on a loaded machine the try may still meet the lock wait of the try before.
    ASSERT_TRUE(test::attendre([&] { return application() != nullptr; }, 30000));
    EXPECT_EQ(actesEnTable(), ensemble({QStringLiteral("Bilan")}));
}

// A file that cannot be written at start (made immutable, as root would otherwise write through
// its permissions): the page offers to try again, and a try once the file is writable again opens
// the practice without a restart.
TEST_F(Demarrage, FichierNonModifiableEssayeDeNouveau) {
    mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("en"));
    preparerActes({QStringLiteral("Bilan")});
    const bool root = ::geteuid() == 0;
    const auto bloquer = [&](bool oui) {
        if (root)
            return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(oui ? "+i" : "-i"), cheminBase()}) == 0;
        return QFile::setPermissions(cheminBase(), oui ? QFileDevice::ReadOwner
                                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    if (!bloquer(true)) GTEST_SKIP() << "chattr cannot make the file immutable on this file system";
    lancer();
    const bool vu = attendreRacine();
    const bool page = pageErreur() != nullptr;
    auto* encore = page ? pageErreur()->findChild<QPushButton*>(QStringLiteral("reessayerErreur")) : nullptr;
    const QString detail = page ? pageErreur()->detail() : QString();
    if (!encore) bloquer(false);
    ASSERT_TRUE(vu);
    ASSERT_TRUE(page);
    EXPECT_TRUE(detail.contains(QStringLiteral("cannot be opened for writing"))) << detail.toStdString();
    ASSERT_NE(encore, nullptr);
    ASSERT_TRUE(bloquer(false));
    encore->click();
    ASSERT_TRUE(test::attendre([&] { return application() != nullptr; }, 30000))
        << (pageErreur() ? (pageErreur()->detail() + u'\n' + pageErreur()->etatEssai()).toStdString() : "");
    EXPECT_EQ(actesEnTable(), ensemble({QStringLiteral("Bilan")}));
}

// Another program cuts the file in use, or puts another practice in its place: the next write or
// full read ends on the error page, in the active language, and the program stays up.
enum class Acte { moitie, copie, renommage };
enum class Declencheur { ecriture, lecture };

struct CasPerte {
    const char* nom;
    Acte acte;
    Declencheur declencheur;
};

void PrintTo(const CasPerte& cas, std::ostream* sortie) { *sortie << cas.nom; }

class FichierPerdu : public Demarrage, public ::testing::WithParamInterface<CasPerte> {};

TEST_P(FichierPerdu, PageErreurEtProgrammeDebout) {
    const CasPerte& c = GetParam();
    mt.preferences.valeurs.insert(QStringLiteral("langue"), QStringLiteral("en"));
    const QString autre = QFileInfo(cheminBase()).absolutePath() + QStringLiteral("/autre.sqlite");
    { BaseDeDonnees b(autre); attendreResultat(b.listerActes()); }
    preparerActes(actesParDefautPour(kEn));
    {
        // A practice with more in it than the other, small one.
        BaseDeDonnees b(cheminBase());
        for (int i = 0; i < 200; ++i)
            attendreResultat(b.creerPatient(QStringLiteral("Patient %1 ").arg(i) + QString(200, u'x'), QStringLiteral("P"),
                                            std::nullopt, std::nullopt));
    }
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(application(), nullptr);
    BaseDeDonnees& base = application()->base();
    QPointer<ApplicationSuiviPatients> appli = application();
    const QByteArray chemin = cheminBase().toLocal8Bit();
    switch (c.acte) {
    case Acte::moitie: ASSERT_EQ(::truncate(chemin.constData(), QFileInfo(cheminBase()).size() / 2), 0); break;
    case Acte::copie: {
        QFile source(autre);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile f(cheminBase());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(source.readAll());
        break;
    }
    case Acte::renommage: ASSERT_EQ(std::rename(autre.toLocal8Bit().constData(), chemin.constData()), 0); break;
    }
    if (c.declencheur == Declencheur::ecriture) {
        auto futur = base.creerPatient(QStringLiteral("Nouveau"), QStringLiteral("N"), std::nullopt, std::nullopt);
        ASSERT_TRUE(test::attendre([&] { return futur.isFinished(); }));
        EXPECT_THROW(futur.waitForFinished(), ErreurBase);
    } else {
        // The quote list has not been read yet: shown, it reads in full.
        application()->racine()->choisirSection(Section::tousDevis);
    }
    ASSERT_TRUE(test::attendre([&] { return pageErreur() != nullptr; }, 10000));
    EXPECT_TRUE(test::attendre([&] { return appli.isNull(); }));
    EXPECT_EQ(pageErreur()->titre().toStdString(), "Error opening database");
    const QString detail = pageErreur()->detail();
    EXPECT_TRUE(detail.startsWith(cheminBase() + u'\n')) << detail.toStdString();
    // A cause the page knows, and none of the program's own French words.
    EXPECT_EQ(pageErreur()->findChild<QLabel*>(QStringLiteral("messageErreur")), nullptr) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("fichier"))) << detail.toStdString();
    EXPECT_EQ(pageErreur()->findChild<QPushButton*>(QStringLiteral("reessayerErreur")), nullptr);
    // Nothing further is written, and quit requests are answered at once.
    EXPECT_THROW(attendreResultat(base.creerPatient(QStringLiteral("Encore"), QStringLiteral("E"), std::nullopt, std::nullopt)),
                 ErreurBase);
    mt.moteur().demanderSortie();
    EXPECT_TRUE(test::attendre([&] { return mt.sorties == 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FichierPerdu,
    ::testing::Values(CasPerte{"cut to half, then a write", Acte::moitie, Declencheur::ecriture},
                      CasPerte{"cut to half, then a full read", Acte::moitie, Declencheur::lecture},
                      CasPerte{"copied over, then a write", Acte::copie, Declencheur::ecriture},
                      CasPerte{"copied over, then a full read", Acte::copie, Declencheur::lecture},
                      CasPerte{"renamed over, then a write", Acte::renommage, Declencheur::ecriture},
                      CasPerte{"renamed over, then a full read", Acte::renommage, Declencheur::lecture}),
    test_vues::ParNom());

// Only SORELVIN_MODE_V2=1 in the environment turns the switch on at start-up; the side bar then
// offers the payment follow-up and the expenses.
TEST_F(Demarrage, ModeV2DepuisLEnvironnement) {
    const std::vector<std::pair<const char*, bool>> cas{{nullptr, false}, {"0", false}, {"", false},
                                                        {"true", false}, {" 1", false}, {"1", true}};
    for (const auto& [valeur, actif] : cas) {
        modeV2().definir(false);
        if (valeur) qputenv(kVariableModeV2, valeur);
        else qunsetenv(kVariableModeV2);
        appliquerModeV2DepuisEnvironnement();
        EXPECT_EQ(modeV2().valeur(), actif) << (valeur ? valeur : "unset");
    }
    qputenv(kVariableModeV2, "1");
    modeV2().definir(false);
    lancer();
    ASSERT_TRUE(attendreRacine());
    ASSERT_NE(application(), nullptr);
    EXPECT_TRUE(modeV2().valeur());
    EXPECT_NE(application()->racine()->barreLaterale()->element(Section::frais), nullptr);
    qunsetenv(kVariableModeV2);
}

}  // namespace
