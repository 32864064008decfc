// The App library's entry point, run as the engine runs it: the start-up ends on the application,
// in the capture file's language and section, over the practice file of the documents folder,
// and the window's quit requests reach the backup reminder.
#include "commun/moteur_test.h"
#include "interface_moteur.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>

extern "C" int sorelvin_app_main(moteur::InterfaceMoteur* moteur);
extern "C" const char* sorelvin_app_identite();

namespace {

// The library keeps its own copies of the process-wide objects: the test sees it only through the
// engine and the widgets it puts in the window.
QWidget* enfant(QWidget* parent, const char* nom) { return parent->findChild<QWidget*>(QString::fromLatin1(nom)); }

TEST(PointEntree, DemarrageCompletPuisRappel) {
    const QString capture = qEnvironmentVariable("HOME") + QStringLiteral("/.sorelvin_capture");
    {
        QFile f(capture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fr\nrentabilite\n");
    }
    test::MoteurTest mt;
    EXPECT_STREQ(sorelvin_app_identite(), SORELVIN_APP_IDENTITE_ATTENDUE);
    ASSERT_EQ(sorelvin_app_main(&mt.interface()), 0);
    EXPECT_EQ(sorelvin_app_main(nullptr), 1);

    QWidget* vue = mt.moteur().vue();
    vue->resize(1440, 900);
    vue->show();
    ASSERT_TRUE(test::attendre([&] { return enfant(vue, "applicationSuiviPatients") != nullptr; }, 15000));
    auto* pile = qobject_cast<QStackedWidget*>(enfant(vue, "pileSections"));
    ASSERT_NE(pile, nullptr);
    auto* titre = pile->currentWidget()->findChild<QLabel*>(QStringLiteral("titreSection"));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->text(), QStringLiteral("Rentabilité"));

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(QFile::exists(QDir(documents).filePath(QStringLiteral("suivi_patients.sqlite"))));
    // The start records where the practice is, once the file is open (not always before the root
    // shows on a loaded machine); the capture's language and section are not saved.
    ASSERT_TRUE(test::attendre([&] { return mt.preferences.ecritures > 0; }));
    test::traiterEnAttente();
    EXPECT_EQ(mt.preferences.ecritures, 1);
    EXPECT_EQ(mt.preferences.valeurs.keys(), QStringList{QStringLiteral("dernier_cabinet")})
        << "the capture overrides are not saved";

    mt.moteur().demanderSortie();
    ASSERT_TRUE(test::attendre([&] { return enfant(vue, "coucheModale") != nullptr; }));
    EXPECT_EQ(mt.sorties, 0);
    QFile::remove(capture);
}

}  // namespace
