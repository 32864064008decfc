// What the user sees and types in the real window: the patient list of the practice at start-up,
// a quote typed through the keyboard and stored, the wheel over a closed drop-down of the quote
// form, and the file chooser's default button, measured on the screen.
#include "fenetre_reelle.h"

#include "vues/kit/theme.h"

#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>

namespace {

using namespace fenetre;

class Ecrans : public FenetreReelle {
protected:
    QImage image() { return capture(zone()); }

    // The two tonal buttons of the patient list's top bar: new patient, new quote (waiting for the
    // list to show them).
    QList<QRect> boutonsBarre() {
        QList<QRect> boutons;
        attendre([&] {
            boutons.clear();
            for (const QRect& z : zonesDeCouleur(image(), schema().conteneurSecondaire.rgb(), 60, 24))
                if (z.top() < 80) boutons << z.translated(zone().topLeft());
            return boutons.size() == 2;
        });
        std::sort(boutons.begin(), boutons.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        return boutons;
    }

    // Without a window manager nothing activates the window: a click on the empty top bar does,
    // as a user's first click would.
    void activer(const QList<QRect>& barre) {
        cliquer(QPoint(barre.first().left() - 200, barre.first().center().y()));
        QThread::msleep(300);
    }

    // Opens the quote form from the top bar; answers its card's buttons (cancel, save).
    QList<QRect> ouvrirNouveauDevis() {
        const QList<QRect> barre = boutonsBarre();
        if (barre.size() != 2) return {};
        activer(barre);
        cliquer(barre[1].center());
        QList<QRect> boutons;
        attendre([&] { return (boutons = boutonsDialogue(image())).size() == 2; });
        attendreCalme(zone());
        boutons = boutonsDialogue(image());
        for (QRect& b : boutons) b.translate(zone().topLeft());
        return boutons;
    }

    // The patient search of the form has the keyboard: picks the first patient matching `debut`.
    void choisirPatient(const QString& debut) {
        taper(debut);
        QThread::msleep(600);
        touches(QStringLiteral("Down Return"));
    }

    std::optional<QStringList> devis() {
        return lireBase(programme->cheminBase(),
                        QStringLiteral("SELECT patient_id, montant_devis, cout_elements, temps_estime_min, "
                                       "ifnull(montant_accepte, 'aucun') FROM table_devis"));
    }
};

// The practice's three patients show as the list's three group headers; a quote typed field by
// field reaches the file with the chosen patient and its amounts.
TEST_F(Ecrans, ListeDesPatientsPuisDevisSaisiAuClavier) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")},
                  {QStringLiteral("Martin"), QStringLiteral("Paul")},
                  {QStringLiteral("Bernard"), QStringLiteral("Luc")}});
    ASSERT_EQ(boutonsBarre().size(), 2) << "the patient list never showed";
    const QImage depart = attendreCalme(zone());
    const QList<QRect> entetes = zonesDeCouleur(depart.copy(240, 150, depart.width() - 240, depart.height() - 150),
                                                schema().conteneurSurfaceHaut.rgb(), 600, 20, 2);
    EXPECT_EQ(entetes.size(), 3) << "one group header per patient of the practice";

    const QList<QRect> boutons = ouvrirNouveauDevis();
    ASSERT_EQ(boutons.size(), 2) << "the quote form did not open";
    choisirPatient(QStringLiteral("Mar"));
    // From the patient: the new-patient button, the source, the appointment date, then the amounts.
    touches(QStringLiteral("Tab Tab Tab Tab"));
    taper(QStringLiteral("1234,5"));
    touches(QStringLiteral("Tab"));
    taper(QStringLiteral("300"));
    touches(QStringLiteral("Tab"));
    taper(QStringLiteral("45"));
    cliquer(boutons.last().center());
    std::optional<QStringList> lignes;
    EXPECT_TRUE(attendre([&] { return (lignes = devis()) && !lignes->isEmpty(); }));
    ASSERT_TRUE(lignes);
    EXPECT_EQ(*lignes, QStringList{QStringLiteral("%1|123450|30000|45|aucun").arg(ids[1])});
    EXPECT_TRUE(attendre([&] { return boutonsDialogue(image()).isEmpty(); })) << "the form stays open after its save";
}

// A close right after the save, with the reminder off: the program ends at once, and the quote it
// was writing is in the file all the same.
TEST_F(Ecrans, FermerPendantLEnregistrementGardeLeDevis) {
    OptionsProgramme options;
    options.rappelMasque = true;
    demarrer(options);
    const QList<QRect> boutons = ouvrirNouveauDevis();
    ASSERT_EQ(boutons.size(), 2);
    choisirPatient(QStringLiteral("Dup"));
    touches(QStringLiteral("Tab Tab Tab Tab"));
    taper(QStringLiteral("980"));
    cliquer(boutons.last().center());
    demanderFermeture(programme->fenetrePrincipale());
    EXPECT_EQ(programme->attendreFin(15000), 0);
    EXPECT_EQ(devis(), QStringList{QStringLiteral("%1|98000|0|0|aucun").arg(ids[0])});
}

// The wheel turned over the closed status drop-down, which does not have the keyboard focus,
// scrolls the form; the quote is saved with the status it had ("Pending": no accepted amount).
TEST_F(Ecrans, MoletteSurLeStatutFermeNeLeChangePas) {
    demarrer();
    const QList<QRect> boutons = ouvrirNouveauDevis();
    ASSERT_EQ(boutons.size(), 2);
    choisirPatient(QStringLiteral("Dup"));
    touches(QStringLiteral("Tab Tab Tab Tab"));
    taper(QStringLiteral("2500"));
    // On to the status: cost, time, acts, status. Its frame then shows the focus colour.
    touches(QStringLiteral("Tab Tab Tab Tab"));
    const QImage avecFocus = attendreCalme(zone());
    QList<QRect> bords;
    for (const QRect& z : zonesDeCouleur(avecFocus, schema().primaire.rgb(), 200, 1, 1))
        if (z.height() <= 3) bords << z;
    ASSERT_GE(bords.size(), 2) << "no focused field";
    const QRect statut = QRect(bords[0].topLeft(), bords[1].bottomRight()).translated(zone().topLeft());
    ASSERT_GT(statut.height(), 20);
    // Back to the acts box above it, in view: the drop-down keeps its place and loses the focus.
    touches(QStringLiteral("shift+Tab"));
    const QImage sansFocus = attendreCalme(zone());
    EXPECT_NE((sansFocus.pixel(bords[0].center()) | 0xff000000u), schema().primaire.rgb() | 0xff000000u);
    molette(statut.center(), 3);
    const QImage apres = attendreCalme(zone());
    EXPECT_NE(apres, sansFocus) << "the wheel must scroll the form";
    cliquer(boutons.last().center());
    std::optional<QStringList> lignes;
    EXPECT_TRUE(attendre([&] { return (lignes = devis()) && !lignes->isEmpty(); }));
    ASSERT_TRUE(lignes);
    EXPECT_EQ(*lignes, QStringList{QStringLiteral("%1|250000|0|0|aucun").arg(ids[0])}) << "the status changed under the wheel";
}

// The chooser of the patients' import, as the host opens it over the application: before a file is
// chosen its default button (Open) is disabled, and its text must still stand out from its fill.
TEST_F(Ecrans, BoutonParDefautDuSelecteurLisible) {
    demarrer();
    const QList<QRect> barre = boutonsBarre();
    ASSERT_EQ(barre.size(), 2);
    activer(barre);
    // The data menu beside the top bar's buttons, then its import entry.
    const QPoint donnees(barre[1].right() + 60, barre[1].center().y());
    cliquer(donnees);
    QThread::msleep(500);
    cliquer(donnees + QPoint(-20, 49));
    QList<QRect> boutons;
    ASSERT_TRUE(attendre([&] { return (boutons = boutonsDialogue(image())).size() == 2; })) << "no import dialog";
    attendreCalme(zone());
    boutons = boutonsDialogue(image());
    cliquer(boutons.last().center() + zone().topLeft());
    IdFenetre selecteur = 0;
    ASSERT_TRUE(attendre([&] {
        const QList<IdFenetre> autres = programme->autresFenetres();
        if (!autres.isEmpty()) selecteur = autres.last();
        return selecteur != 0;
    })) << "the file chooser never showed";
    const QRect cadre = programme->cadre(selecteur);
    const QImage vue = attendreCalme(cadre);
    const QRect bouton = boutonParDefautSelecteur(vue);
    ASSERT_FALSE(bouton.isEmpty()) << "no button at the chooser's bottom right";
    EXPECT_GE(contrasteTexte(vue, bouton), 4.5) << "the default button's text is not readable on its fill";
}

}  // namespace
