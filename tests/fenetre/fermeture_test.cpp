// Closing the real program the way a window manager's close button does (WM_DELETE_WINDOW), with
// the backup reminder on and off: the process ends with exit code 0 once the application answers
// exit, stays on a cancel (and asks again on the next close), and stays when the backup fails.
#include "fenetre_reelle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace {

using namespace fenetre;

using Fermeture = FenetreReelle;

enum Bouton { annuler, fermerSansSauvegarder, sauvegarderEtFermer };

TEST_F(Fermeture, RappelCoupeSortAussitot) {
    OptionsProgramme options;
    options.rappelMasque = true;
    demarrer(options);
    demanderFermeture(programme->fenetrePrincipale());
    EXPECT_EQ(fin(), 0) << programme->sortieErreur().toStdString();
}

TEST_F(Fermeture, FermerSansSauvegarderSortAvecLeCodeZero) {
    demarrer();
    const QList<QRect> boutons = demanderEtAttendreRappel();
    ASSERT_EQ(boutons.size(), 3) << "the reminder is on by default";
    cliquer(boutons[fermerSansSauvegarder].center());
    EXPECT_EQ(fin(), 0) << "the program must end once the answer is exit";
}

TEST_F(Fermeture, AnnulerResteOuvertEtLaFermetureSuivanteRedemande) {
    demarrer();
    QList<QRect> boutons = demanderEtAttendreRappel();
    ASSERT_EQ(boutons.size(), 3);
    cliquer(boutons[annuler].center());
    EXPECT_TRUE(resteOuvert());
    EXPECT_FALSE(rappelAffiche()) << "a cancel closes the reminder and nothing else";
    boutons = demanderEtAttendreRappel();
    ASSERT_EQ(boutons.size(), 3) << "a later close asks again";
    cliquer(boutons[fermerSansSauvegarder].center());
    EXPECT_EQ(fin(), 0);
}

// The chooser opens in Documents with the proposed name: Return writes the backup there, then the
// program ends. The backup is a complete document holding the practice's patient.
TEST_F(Fermeture, SauvegarderPuisFermerEcritUneSauvegardeLisible) {
    demarrer();
    const QList<QRect> boutons = demanderEtAttendreRappel();
    ASSERT_EQ(boutons.size(), 3);
    cliquer(boutons[sauvegarderEtFermer].center());
    const IdFenetre selecteur = attendreSelecteur();
    ASSERT_NE(selecteur, 0u) << "the file chooser never showed";
    donnerFocusClavier(selecteur);
    touches(QStringLiteral("Return"));
    EXPECT_EQ(fin(), 0);
    const QStringList ecrits = QDir(programme->maison() + QStringLiteral("/Documents"))
                                   .entryList({QStringLiteral("Sorelvin-sauvegarde-*.json")}, QDir::Files);
    ASSERT_EQ(ecrits.size(), 1) << "no backup in Documents";
    QFile fichier(programme->maison() + QStringLiteral("/Documents/") + ecrits.first());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray contenu = fichier.readAll();
    QJsonParseError erreur;
    QJsonDocument::fromJson(contenu, &erreur);
    EXPECT_EQ(erreur.error, QJsonParseError::NoError) << erreur.errorString().toStdString();
    EXPECT_TRUE(contenu.contains("Dupont"));
}

// A backup that cannot be written keeps the program open; the next close asks again.
TEST_F(Fermeture, SauvegardeEchoueeResteOuvert) {
    demarrer();
    QList<QRect> boutons = demanderEtAttendreRappel();
    ASSERT_EQ(boutons.size(), 3);
    cliquer(boutons[sauvegarderEtFermer].center());
    const IdFenetre selecteur = attendreSelecteur();
    ASSERT_NE(selecteur, 0u);
    donnerFocusClavier(selecteur);
    // The folder is taken away while the chooser is open (a removed stick, another program): a
    // file stands where it was, so the backup cannot be written there, whoever runs the test.
    const QString documents = programme->maison() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().rename(documents, programme->maison() + QStringLiteral("/Documents-deplace")));
    QFile bouchon(documents);
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(resteOuvert(3000)) << "a failed backup must keep the program open";
    EXPECT_TRUE(programme->autresFenetres().isEmpty());
    for (const QString& dossier : {QStringLiteral("/Documents-deplace"), QString()})
        EXPECT_TRUE(QDir(programme->maison() + dossier).entryList({QStringLiteral("Sorelvin-sauvegarde-*")}).isEmpty())
            << "the backup went elsewhere";
    boutons = demanderEtAttendreRappel();
    ASSERT_EQ(boutons.size(), 3);
    cliquer(boutons[fermerSansSauvegarder].center());
    EXPECT_EQ(fin(), 0);
}

// A practice file the program refuses: the start-up error page stands where the root would be, and
// a close ends the program at once, without a reminder.
TEST_F(Fermeture, SansRacineSortAussitot) {
    programme = std::make_unique<Programme>();
    QFile abime(programme->cheminBase());
    ASSERT_TRUE(abime.open(QIODevice::WriteOnly));
    abime.write(QByteArray("not a practice file, and no SQLite file either\n").repeated(200));
    abime.close();
    ASSERT_TRUE(programme->demarrer());
    demanderFermeture(programme->fenetrePrincipale());
    EXPECT_EQ(fin(), 0);
    QFile relu(programme->cheminBase());
    ASSERT_TRUE(relu.open(QIODevice::ReadOnly));
    EXPECT_TRUE(relu.readAll().startsWith("not a practice file")) << "a refused file is never written";
}

}  // namespace
