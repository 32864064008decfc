#include "services_natifs.h"

#include "commun/couleurs_test.h"
#include "commun/moteur_test.h"
#include "l10n/langue.h"
#include "vues/kit/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

namespace {

QVariant appeler(moteur::Moteur& m, const QString& canal, const QString& methode, const QVariantMap& args = {}) {
    QVariant resultat;
    bool fini = false;
    m.canal(canal).invoquer(methode, args, [&](const QVariant& r) {
        resultat = r;
        fini = true;
    });
    EXPECT_TRUE(test::attendre([&] { return fini; }));
    return resultat;
}

TEST(ServicePreferences, EcritRelitEtSupprimeDansLeFichier) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("preferences.ini"));
    {
        moteur::Moteur m;
        m.enregistrerService(moteur::kCanalPreferences, hote::servicePreferences(chemin));
        const QString p = moteur::kCanalPreferences;
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirEntier"), {{"cle", "objectif_annuel_centimes"}, {"valeur", qint64(12345678901)}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirBooleen"), {{"cle", "rappel_sauvegarde_masque"}, {"valeur", true}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirTexte"), {{"cle", "langue"}, {"valeur", "it"}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirListe"), {{"cle", "rentabilite_tableaux_masques"}, {"valeur", QStringList{"acte", "age"}}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("supprimer"), {{"cle", "langue"}}).toBool());
        EXPECT_FALSE(appeler(m, p, QStringLiteral("definirTexte"), {{"valeur", "sans cle"}}).toBool());
    }
    // A new store over the same file sees what the first wrote.
    moteur::Moteur m;
    m.enregistrerService(moteur::kCanalPreferences, hote::servicePreferences(chemin));
    const QVariantMap tout = appeler(m, moteur::kCanalPreferences, QStringLiteral("lireTout")).toMap();
    EXPECT_EQ(tout.value("objectif_annuel_centimes").toLongLong(), 12345678901LL);
    EXPECT_TRUE(tout.value("rappel_sauvegarde_masque").toBool());
    EXPECT_FALSE(tout.contains("langue"));
    EXPECT_EQ(tout.value("rentabilite_tableaux_masques").toStringList(), (QStringList{"acte", "age"}));
}

TEST(ServiceUrl, MethodeInconnueRefusee) {
    moteur::Moteur m;
    m.enregistrerService(moteur::kCanalUrl, hote::serviceUrl());
    EXPECT_FALSE(appeler(m, moteur::kCanalUrl, QStringLiteral("effacer")).toBool());
}

}  // namespace

namespace {

// The host's chooser opens a real (non-native, offscreen) dialog without a nested event loop.
TEST(ServiceSelecteurFichier, FiltreEtReponses) {
    QWidget fenetre;
    moteur::Moteur m;
    m.enregistrerService(moteur::kCanalSelecteurFichier, hote::serviceSelecteurFichier(&fenetre));
    QVariant resultat = 1;
    bool fini = false;
    m.canal(moteur::kCanalSelecteurFichier)
        .invoquer(QStringLiteral("enregistrer"),
                  QVariantMap{{"titre", "Sauvegarder"}, {"nomPropose", "Sorelvin-sauvegarde-2026-12-15.json"},
                              {"extensions", QStringList{"json"}}},
                  [&](const QVariant& r) {
                      resultat = r;
                      fini = true;
                  });
    QFileDialog* dialogue = nullptr;
    ASSERT_TRUE(test::attendre([&] { return (dialogue = fenetre.findChild<QFileDialog*>()) != nullptr; }));
    EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Sauvegarder"));
    EXPECT_EQ(dialogue->nameFilters(), QStringList{QStringLiteral("*.json")});
    EXPECT_EQ(dialogue->defaultSuffix(), QStringLiteral("json"));
    dialogue->reject();
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_FALSE(resultat.isValid()) << "a cancelled chooser answers nothing";
}

}  // namespace

namespace {

// How readable a button's text is as drawn: its fill (the commonest colour inside its border)
// against the pixel of its text that stands out most from it.
double contrasteTexte(QPushButton* bouton) {
    const QImage image = bouton->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect interieur = image.rect().adjusted(4, 4, -4, -4);
    std::map<QRgb, int> nombres;
    for (int y = interieur.top(); y <= interieur.bottom(); ++y)
        for (int x = interieur.left(); x <= interieur.right(); ++x) ++nombres[image.pixel(x, y)];
    const QColor fond = std::max_element(nombres.begin(), nombres.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double meilleur = 1;
    for (const auto& [couleur, n] : nombres) meilleur = std::max(meilleur, test::contraste(fond, QColor(couleur)));
    return meilleur;
}

// The host's file chooser asked for through the engine's channel, as the application asks, over a
// shown window; `fini` once it has answered.
struct SelecteurDemande {
    QWidget fenetre;
    moteur::Moteur m;
    bool fini = false;
    QFileDialog* dialogue = nullptr;

    // True once the chooser shows.
    bool ouvrir(const QString& methode, const QVariantMap& arguments) {
        fenetre.resize(1000, 700);
        fenetre.show();
        m.enregistrerService(moteur::kCanalSelecteurFichier, hote::serviceSelecteurFichier(&fenetre));
        m.canal(moteur::kCanalSelecteurFichier).invoquer(methode, arguments, [this](const QVariant&) { fini = true; });
        return test::attendre([&] { return (dialogue = fenetre.findChild<QFileDialog*>()) && dialogue->isVisible(); });
    }
};

struct CasSelecteurTheme {
    const char* nom;
    const char* methode;
    QVariantMap arguments;
};

class SelecteurDansLeTheme : public ::testing::TestWithParam<CasSelecteurTheme> {};

// The chooser is a window of its own: the look the application gives itself (Fusion, its palette,
// its style sheets) must not leave its buttons unreadable, and it opens in the Documents folder,
// not in whatever folder the program was started from.
TEST_P(SelecteurDansLeTheme, BoutonsLisiblesEtDossierDocuments) {
    const CasSelecteurTheme& c = GetParam();
    appliquerTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    QFile present(documents + QStringLiteral("/patients.csv"));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    // Enough files for the list to scroll: its scroll bar shows, and with it any style the
    // application gives scroll bars.
    for (int i = 0; i < 60; ++i) {
        QFile f(documents + QStringLiteral("/devis-%1.xlsx").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_NE(QDir::currentPath(), documents);

    SelecteurDemande selecteur;
    ASSERT_TRUE(selecteur.ouvrir(QString::fromLatin1(c.methode), c.arguments));
    QFileDialog* dialogue = selecteur.dialogue;
    EXPECT_EQ(QDir(dialogue->directory()).canonicalPath(), QDir(documents).canonicalPath());

    // Before a file is chosen in the open mode, the default button is disabled: dimmed, but its
    // text still readable (Fusion draws a translucent fill as a dark one).
    if (dialogue->acceptMode() == QFileDialog::AcceptOpen) {
        test::traiterEnAttente();
        for (QPushButton* b : dialogue->findChildren<QPushButton*>())
            if (b->isVisible() && b->isDefault()) EXPECT_GE(contrasteTexte(b), 4.5) << b->text().toStdString() << " (default, disabled)";
    }
    // A file typed in the open mode, so that its accept button is enabled as well.
    if (dialogue->acceptMode() == QFileDialog::AcceptOpen)
        if (auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) QTest::keyClicks(nom, QStringLiteral("patients.csv"));
    auto* boutons = dialogue->findChild<QDialogButtonBox*>();
    ASSERT_NE(boutons, nullptr);
    auto accepter = [&]() -> QAbstractButton* {
        for (QAbstractButton* b : boutons->buttons())
            if (boutons->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isEnabled()) return b;
        return nullptr;
    };
    ASSERT_TRUE(test::attendre([&] { return accepter() != nullptr; })) << "no button to accept with";
    test::traiterEnAttente();
    for (QAbstractButton* b : boutons->buttons()) {
        auto* bouton = qobject_cast<QPushButton*>(b);
        if (!bouton || !bouton->isVisible() || !bouton->isEnabled()) continue;
        EXPECT_GE(contrasteTexte(bouton), 4.5) << bouton->text().toStdString() << (bouton->isDefault() ? " (default)" : "");
    }
    // Nothing of the application's own style sheets (its scroll bars, its menus) inside it.
    for (QWidget* w : dialogue->findChildren<QWidget*>())
        EXPECT_TRUE(w->styleSheet().isEmpty()) << w->metaObject()->className() << " has " << w->styleSheet().left(60).toStdString();
    dialogue->reject();
    ASSERT_TRUE(test::attendre([&] { return selecteur.fini; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SelecteurDansLeTheme,
    ::testing::Values(CasSelecteurTheme{"ouvrir", "ouvrir", {{"extensions", QStringList{"csv", "xlsx", "xls"}}}},
                      CasSelecteurTheme{"enregistrer", "enregistrer",
                                        {{"titre", "Exporter"}, {"nomPropose", "devis.xlsx"}, {"extensions", QStringList{"xlsx"}}}}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace

namespace {

struct AccesEntete : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};

class SelecteurEnLangue : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { catalogueActif().appliquer(QStringLiteral("en")); }
};

// The chooser speaks the application's language: a file's size is written in its locale (not
// "1 bytes"), its date as the program writes dates, and every column title is whole.
TEST_P(SelecteurEnLangue, TaillesDatesEtTitres) {
    const QString code = QString::fromLatin1(GetParam());
    catalogueActif().appliquer(code);
    const QLocale locale = l10n::localeDe(code);
    QTemporaryDir dossier;
    QFile fichier(dossier.filePath(QStringLiteral("patients.csv")));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("x");
    fichier.close();
    const QDateTime modifie = QFileInfo(fichier).lastModified();

    SelecteurDemande selecteur;
    ASSERT_TRUE(selecteur.ouvrir(QStringLiteral("ouvrir"), QVariantMap{{"extensions", QStringList{"csv"}}}));
    QFileDialog* dialogue = selecteur.dialogue;
    dialogue->setViewMode(QFileDialog::Detail);
    dialogue->setDirectory(dossier.path());
    auto* vue = dialogue->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(vue, nullptr);
    QModelIndex ligne;
    ASSERT_TRUE(test::attendre([&] {
        const QModelIndex racine = vue->rootIndex();
        for (int i = 0; i < vue->model()->rowCount(racine); ++i)
            if (vue->model()->index(i, 0, racine).data().toString() == QLatin1String("patients.csv"))
                ligne = vue->model()->index(i, 0, racine);
        return ligne.isValid();
    }));
    EXPECT_EQ(ligne.siblingAtColumn(1).data().toString().toStdString(), locale.formattedDataSize(1).toStdString());
    // Dates day first, as the program writes them in every language.
    EXPECT_EQ(ligne.siblingAtColumn(3).data().toString().toStdString(),
              modifie.toString(QStringLiteral("dd/MM/yyyy HH:mm")).toStdString());

    QHeaderView* entete = vue->header();
    const auto mesure = &AccesEntete::sectionSizeFromContents;
    for (int colonne = 0; colonne < entete->count(); ++colonne) {
        if (entete->isSectionHidden(colonne)) continue;
        const QString titre = vue->model()->headerData(colonne, Qt::Horizontal).toString();
        EXPECT_GE(entete->sectionSize(colonne), (entete->*mesure)(colonne).width()) << "title cut: " << titre.toStdString();
    }
    // Every column in sight, unless the dialog already takes all the screen leaves it.
    const int borne = dialogue->screen()->availableGeometry().width() - 40;
    if (dialogue->width() < borne) EXPECT_LE(entete->length(), vue->viewport()->width()) << "a column is out of sight";
    dialogue->reject();
    ASSERT_TRUE(test::attendre([&] { return selecteur.fini; }));
}

INSTANTIATE_TEST_SUITE_P(Langues, SelecteurEnLangue, ::testing::Values("fr", "en", "es", "it", "pt"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
