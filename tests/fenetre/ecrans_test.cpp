// What the user sees and types in the real window: the patient list of the practice at start-up,
// a quote typed through the keyboard and stored, the wheel over a closed drop-down of the quote
// form, and the file chooser's default button, measured on the screen.
#include "ecrans_reels.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace fenetre;

// The practice's three patients show as the list's three group headers; a quote typed field by
// field reaches the file with the chosen patient and its amounts.
TEST_F(EcransReels, ListeDesPatientsPuisDevisSaisiAuClavier) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")},
                  {QStringLiteral("Martin"), QStringLiteral("Paul")},
                  {QStringLiteral("Bernard"), QStringLiteral("Luc")}});
    QStringList noms;
    EXPECT_TRUE(attendre([&] {
        noms = nomsDesCellules(listePatients());
        return noms.size() >= 3;
    })) << "the patient list never showed its patients";
    for (const QString& patient : {QStringLiteral("Dupont Jeanne"), QStringLiteral("Martin Paul"), QStringLiteral("Bernard Luc")})
        EXPECT_EQ(noms.filter(patient).size(), 1) << "one group header per patient: " << patient.toStdString() << " in "
                                                  << noms.join(u',').toStdString();

    const Accessible enregistrer = ouvrirNouveauDevis();
    ASSERT_TRUE(enregistrer.valide()) << "the quote form did not open";
    choisirPatient(QStringLiteral("Mar"));
    saisir(l.montantDevis(), QStringLiteral("1234,5"));
    saisir(l.coutElements(), QStringLiteral("300"));
    saisir(l.tempsEstime(), QStringLiteral("45"));
    cliquerSur(enregistrer);
    std::optional<QStringList> lignes;
    EXPECT_TRUE(attendre([&] { return (lignes = devis()) && !lignes->isEmpty(); }));
    ASSERT_TRUE(lignes);
    EXPECT_EQ(*lignes, QStringList{QStringLiteral("%1|123450|30000|45|aucun").arg(ids[1])});
    EXPECT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); })) << "the form stays open after its save";
}

// A close right after the save, with the reminder off: the program ends at once, and the quote it
// was writing is in the file all the same.
TEST_F(EcransReels, FermerPendantLEnregistrementGardeLeDevis) {
    OptionsProgramme options;
    options.rappelMasque = true;
    demarrer(options);
    const Accessible enregistrer = ouvrirNouveauDevis();
    ASSERT_TRUE(enregistrer.valide());
    choisirPatient(QStringLiteral("Dup"));
    saisir(l.montantDevis(), QStringLiteral("980"));
    cliquerSur(enregistrer);
    demanderFermeture(programme->fenetrePrincipale());
    EXPECT_EQ(programme->attendreFin(15000), 0);
    EXPECT_EQ(devis(), QStringList{QStringLiteral("%1|98000|0|0|aucun").arg(ids[0])});
}

// The wheel turned over the closed status drop-down, which does not have the keyboard focus,
// scrolls the form; the quote is saved with the status it had ("Pending": no accepted amount).
TEST_F(EcransReels, MoletteSurLeStatutFermeNeLeChangePas) {
    demarrer();
    // Named copies, not a structured binding: clang 14's lambdas cannot capture one.
    const DevisOuvert ouvert = devisAvecStatutEnVue();
    const Accessible &enregistrer = ouvert.enregistrer, &carte = ouvert.carte, &statut = ouvert.statut;
    ASSERT_TRUE(enregistrer.valide());
    ASSERT_TRUE(statut.valide()) << "no status drop-down in view";
    ASSERT_FALSE(statut.focalise());
    const double avant = defilementFormulaire(carte);
    molette(statut.etendue().center(), 3);
    EXPECT_TRUE(attendre([&] { return defilementFormulaire(carte) > avant; })) << "the wheel must scroll the form";
    EXPECT_EQ(statut.nom(), l.statutEnAttente()) << "the status changed under the wheel";
    cliquerSur(enregistrer);
    std::optional<QStringList> lignes;
    EXPECT_TRUE(attendre([&] { return (lignes = devis()) && !lignes->isEmpty(); }));
    ASSERT_TRUE(lignes);
    EXPECT_EQ(*lignes, QStringList{QStringLiteral("%1|250000|0|0|aucun").arg(ids[0])}) << "the status changed under the wheel";
}

// Three instalments added one after the other in the open instalments dialog, as the user adds
// them: after each, every row lies in sight in the card, above its add button, and no scroll bar
// shows, since they fit in the window.
TEST_F(EcransReels, EcheancesAjouteesRestentEnVue) {
    OptionsProgramme options;
    options.modeV2 = true;
    options.sectionDepart = QStringLiteral("suiviPaiements");
    demarrer(options, {{QStringLiteral("Durand"), QStringLiteral("Marie")}},
             QStringLiteral("INSERT INTO table_devis (patient_id, montant_devis, montant_accepte, date_accord) "
                            "SELECT id, 300000, 300000, 1735732800 FROM table_patients;"));
    Accessible ligne;
    ASSERT_TRUE(attendre([&] {
        const Accessible liste = programme->fenetre().trouver(roles::liste);
        ligne = liste.valide() ? liste.cellulesAffichees(5).value(0) : Accessible();
        return ligne.valide() && !ligne.etendue().isEmpty();
    })) << "the payment follow-up shows no quote";
    cliquerSur(ligne);
    const Accessible ajouter = attendreControle(roles::bouton, l.paiementAjouterEcheance());
    ASSERT_TRUE(ajouter.valide()) << "the instalments dialog did not open";
    const Accessible carte = carteDe(ajouter);
    auto modifier = [&] {
        return carte.chercher([&](const Accessible& a) { return a.role() == roles::bouton && a.nom() == l.modifier(); });
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        cliquerSur(ajouter);
        ASSERT_TRUE(attendreControle(roles::bouton, l.enregistrer()).valide()) << "no instalment editor";
        saisir(l.paiementMontant(), QStringLiteral("1000"));
        touches(QStringLiteral("Return"));
        ASSERT_TRUE(attendre([&] { return modifier().size() == n; })) << "the dialog shows " << modifier().size() << " rows";
        // Each row whole above the add button, once the card has taken its new height.
        QString vu;
        EXPECT_TRUE(attendre([&] {
            vu.clear();
            const int bas = ajouter.etendue().top();
            for (const Accessible& b : modifier())
                if (b.etendue().bottom() >= bas || !carte.etendue().contains(b.etendue()))
                    vu += QStringLiteral("a row at %1-%2 under the add button at %3; ").arg(b.etendue().top()).arg(b.etendue().bottom()).arg(bas);
            const Accessible barre = carte.trouver(roles::defilement);
            if (barre.valide()) vu += QStringLiteral("a scroll bar shows");
            return vu.isEmpty();
        }, 5000)) << vu.toStdString();
    }
}

// The chooser of the patients' import, as the host opens it over the application: before a file is
// chosen its default button (Open) is disabled, and its text must still stand out from its fill.
TEST_F(EcransReels, BoutonParDefautDuSelecteurLisible) {
    demarrer();
    const Accessible selecteur = ouvrirSelecteurImport();
    ASSERT_TRUE(selecteur.valide()) << "the file chooser never showed";
    const Accessible ouvrir = selecteur.trouver(roles::bouton, QStringLiteral("Open"));
    ASSERT_TRUE(ouvrir.valide()) << "no Open button in the chooser";
    EXPECT_FALSE(ouvrir.active()) << "Open before a file is chosen";
    // What is painted: the button's text against its fill, on the screen.
    const QRect bouton = ouvrir.etendue().adjusted(3, 3, -3, -3);
    const QImage vue = attendreCalme(bouton);
    EXPECT_GE(contrasteTexte(vue, vue.rect()), 4.5) << "the default button's text is not readable on its fill";
}

// The chooser writes a file's date as the program does, day first, in English too, and shows its
// columns whole: the date of a file lies inside the list, not past its right edge.
TEST_F(EcransReels, SelecteurDatesDuProgrammeEtColonnesEntieres) {
    demarrer();
    QFile fichier(programme->maison() + QStringLiteral("/Documents/patients.csv"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("Nom;Prénom\n");
    ASSERT_TRUE(fichier.flush());
    ASSERT_TRUE(fichier.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(14, 35)), QFileDevice::FileModificationTime));
    fichier.close();
    const Accessible selecteur = ouvrirSelecteurImport();
    ASSERT_TRUE(selecteur.valide()) << "the file chooser never showed";
    const QString attendu = QStringLiteral("17/12/2026 14:35");
    // The chooser's list of files, and the cell of the file's date in it.
    Accessible liste, date;
    QStringList vus;
    attendre([&] {
        vus.clear();
        for (const Accessible& a : selecteur.chercher([](const Accessible& x) {
                 return x.role() == roles::arbreTable || x.role() == roles::arbre || x.role() == roles::table;
             }))
            for (const Accessible& cellule : a.cellulesAffichees(200)) {
                if (cellule.nom().contains(QStringLiteral("26"))) vus << cellule.nom();
                if (cellule.nom() == attendu) {
                    liste = a;
                    date = cellule;
                }
            }
        return date.valide();
    }, 10000);
    ASSERT_TRUE(date.valide()) << "no date written " << attendu.toStdString() << "; seen: " << vus.join(QStringLiteral(", ")).toStdString();
    const QRect zone = liste.etendue(), d = date.etendue();
    EXPECT_TRUE(attendre([&] {
        const QRect d2 = date.etendue();
        return d2.left() >= zone.left() && d2.right() <= liste.etendue().right();
    }, 5000)) << "the date column at " << d.left() << "-" << d.right() << " lies past the list's " << zone.left() << "-" << zone.right();
    // Every cell of the file's row whole: at least as wide as its text in the program's font (its
    // 14 px), which the tree gives whole where the screen shows it cut.
    QFont police = QApplication::font();
    police.setPixelSize(14);
    const QFontMetrics mesure(police);
    QStringList coupees;
    attendre([&] {
        coupees.clear();
        for (const Accessible& c : liste.cellulesAffichees(200)) {
            const QRect r = c.etendue();
            if (qAbs(r.center().y() - date.etendue().center().y()) > 2 || c.nom().isEmpty()) continue;
            if (r.width() < mesure.horizontalAdvance(c.nom()) || !liste.etendue().contains(r))
                coupees << QStringLiteral("%1 (%2 px for %3)").arg(c.nom()).arg(r.width()).arg(mesure.horizontalAdvance(c.nom()));
        }
        return coupees.isEmpty();
    }, 5000);
    EXPECT_TRUE(coupees.isEmpty()) << "cut: " << coupees.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
