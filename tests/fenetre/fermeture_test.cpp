// Closing the real program the way a window manager's close button does (WM_DELETE_WINDOW), with
// the backup reminder on and off: the process ends with exit code 0 once the application answers
// exit, stays on a cancel (and asks again on the next close), and stays when the backup fails.
#include "fenetre_reelle.h"

#include "l10n/catalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

using namespace fenetre;

class Fermeture : public FenetreReelle {
protected:
    const AppLocalizations l{QStringLiteral("en")};

    // The chooser the backup opens, its proposed name taken with Return.
    void accepterSelecteur() {
        const Accessible selecteur = attendreSelecteur();
        ASSERT_TRUE(selecteur.valide()) << "the file chooser never showed";
        choisirDansSelecteur(selecteur, {});
    }
};

TEST_F(Fermeture, RappelCoupeSortAussitot) {
    OptionsProgramme options;
    options.rappelMasque = true;
    demarrer(options);
    demanderFermeture(programme->fenetrePrincipale());
    EXPECT_EQ(fin(), 0) << programme->sortieErreur().toStdString();
}

TEST_F(Fermeture, FermerSansSauvegarderSortAvecLeCodeZero) {
    demarrer();
    ASSERT_TRUE(demanderEtAttendreRappel().valide()) << "the reminder is on by default";
    cliquerSur(boutonRappel(l.fermerSansSauvegarder()));
    EXPECT_EQ(fin(), 0) << "the program must end once the answer is exit";
}

TEST_F(Fermeture, AnnulerResteOuvertEtLaFermetureSuivanteRedemande) {
    demarrer();
    ASSERT_TRUE(demanderEtAttendreRappel().valide());
    cliquerSur(boutonRappel(l.annuler()));
    EXPECT_TRUE(attendre([&] { return !rappelAffiche(); })) << "a cancel closes the reminder";
    EXPECT_TRUE(resteOuvert()) << "and nothing else";
    ASSERT_TRUE(demanderEtAttendreRappel().valide()) << "a later close asks again";
    cliquerSur(boutonRappel(l.fermerSansSauvegarder()));
    EXPECT_EQ(fin(), 0);
}

// The chooser opens in Documents with the proposed name: Return writes the backup there, then the
// program ends. The backup is a complete document holding the practice's patient.
TEST_F(Fermeture, SauvegarderPuisFermerEcritUneSauvegardeLisible) {
    demarrer();
    const Accessible sauvegarder = demanderEtAttendreRappel();
    ASSERT_TRUE(sauvegarder.valide());
    cliquerSur(sauvegarder);
    accepterSelecteur();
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

// A backup onto a file that is there asks first, in a question whose safe answer comes first and
// holds the keyboard: Enter keeps the old file, byte for byte, and the chooser stays; its other
// answer, reached with Tab, replaces the file with the backup, and the program ends.
TEST_F(Fermeture, RemplacerUnFichierDemandeEtEntreeLeGarde) {
    demarrer();
    const Accessible sauvegarder = demanderEtAttendreRappel();
    ASSERT_TRUE(sauvegarder.valide());
    cliquerSur(sauvegarder);
    const Accessible selecteur = attendreSelecteur();
    ASSERT_TRUE(selecteur.valide()) << "the file chooser never showed";
    // The file name field holds the proposed name, and the keyboard: a file of that name is put
    // where the chooser opened.
    Accessible champ;
    ASSERT_TRUE(attendre([&] {
        const QList<Accessible> f = selecteur.chercher(
            [](const Accessible& a) { return a.role() == roles::texte && a.texte().endsWith(QStringLiteral(".json")); }, true);
        champ = f.value(0);
        return champ.valide();
    })) << "no proposed name in the chooser";
    if (!attendre([&] { return champ.focalise(); }, 3000)) champ.donnerFocus();
    ASSERT_TRUE(attendre([&] { return champ.focalise(); })) << "the file name field takes no focus";
    const QString chemin = programme->maison() + QStringLiteral("/Documents/") + champ.texte();
    const QByteArray ancien("{\"an older backup\": true}\n");
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly) && fichier.write(ancien) == ancien.size());
    fichier.close();
    auto contenu = [&] {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The question: a window of its own over the chooser, with its two answers.
    Accessible non, oui;
    auto question = [&] {
        non = oui = Accessible();
        for (const Accessible& f : programme->autresFenetres()) {
            const Accessible o = f.trouver(roles::bouton, QStringLiteral("Yes")), n = f.trouver(roles::bouton, QStringLiteral("No"));
            if (o.valide() && n.valide()) oui = o, non = n;
        }
        return oui.valide();
    };

    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendre(question)) << "replacing a file asked nothing";
    EXPECT_LT(non.etendue().center().x(), oui.etendue().center().x()) << "the safe answer is not first";
    ASSERT_TRUE(attendre([&] { return non.focalise(); })) << "the question does not open on its safe answer";
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendre([&] { return !question(); })) << "Enter left the question open";
    EXPECT_TRUE(selecteur.affiche()) << "keeping the file closed the chooser";
    EXPECT_TRUE(resteOuvert(1000));
    EXPECT_EQ(contenu(), ancien) << "Enter on the safe answer replaced the file";

    ASSERT_TRUE(attendre([&] { return champ.focalise(); })) << "the chooser's field did not take the keyboard back";
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendre(question));
    ASSERT_TRUE(attendre([&] { return non.focalise(); }));
    touches(QStringLiteral("Tab"));
    ASSERT_TRUE(attendre([&] { return oui.focalise(); })) << "Tab does not reach the other answer";
    touches(QStringLiteral("Return"));
    EXPECT_EQ(fin(), 0);
    EXPECT_TRUE(contenu().contains("Dupont")) << "the backup did not replace the file";
}

// A backup that cannot be written keeps the program open; the next close asks again.
TEST_F(Fermeture, SauvegardeEchoueeResteOuvert) {
    demarrer();
    const Accessible sauvegarder = demanderEtAttendreRappel();
    ASSERT_TRUE(sauvegarder.valide());
    cliquerSur(sauvegarder);
    const Accessible selecteur = attendreSelecteur();
    ASSERT_TRUE(selecteur.valide());
    // The backup is asked for inside a folder where a file stands (a stick taken away and a file
    // left at its place), so it cannot be written there, whoever runs the test. The practice's own
    // folder stays: taking it away would rightly lose the practice file.
    const QString cle = programme->maison() + QStringLiteral("/Cle");
    QFile bouchon(cle);
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    choisirDansSelecteur(selecteur, cle + QStringLiteral("/sauvegarde.json"));
    EXPECT_TRUE(attendre([&] { return programme->autresFenetres().isEmpty(); })) << "the chooser stays";
    EXPECT_TRUE(resteOuvert(3000)) << "a failed backup must keep the program open";
    for (const QString& dossier : {QStringLiteral("/Documents"), QString()})
        EXPECT_TRUE(QDir(programme->maison() + dossier)
                        .entryList({QStringLiteral("Sorelvin-sauvegarde-*"), QStringLiteral("sauvegarde*")})
                        .isEmpty())
            << "the backup went elsewhere";
    ASSERT_TRUE(demanderEtAttendreRappel().valide());
    cliquerSur(boutonRappel(l.fermerSansSauvegarder()));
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
    // The error page, with its Close button, in the main window: the close asked once it shows.
    ASSERT_TRUE(attendreControle(roles::bouton, QStringLiteral("Close"), 60000).valide()) << "no error page";
    demanderFermeture(programme->fenetrePrincipale());
    EXPECT_EQ(fin(), 0);
    QFile relu(programme->cheminBase());
    ASSERT_TRUE(relu.open(QIODevice::ReadOnly));
    EXPECT_TRUE(relu.readAll().startsWith("not a practice file")) << "a refused file is never written";
}

}  // namespace
