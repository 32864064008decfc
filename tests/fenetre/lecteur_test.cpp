// What a screen reader meets in the real program, read through its accessibility tree as Orca
// reads it: long lists that give the rows on screen (not tens of thousands of children) with the
// whole row count and the focused row, rows that say what their line shows, tables with their
// headers, drop-downs with their labels.
#include "ecrans_reels.h"

#include "services/format.h"
#include "vues/import_export/import_calculs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

namespace {

using namespace fenetre;

// 3,000 patients after Dupont, each with one quote of 100 € and no date.
const QString kGrandePratique = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "INSERT INTO table_patients (nom, prenom) SELECT printf('Patient%05d', i), 'Test' FROM n; "
    "INSERT INTO table_devis (patient_id, montant_devis, actes) SELECT id, 10000, 'Couronne' FROM table_patients;");

class Lecteur : public EcransReels {
protected:
    // The child of `liste` that has the focus, and its index; invalid when none has it.
    static std::pair<Accessible, int> enfantFocalise(const Accessible& liste) {
        const QList<Accessible> enfants = liste.enfants();
        for (int i = 0; i < enfants.size(); ++i)
            if (enfants[i].focalise()) return {enfants[i], i};
        return {};
    }
};

// The patient list of 3,001 patients: a few dozen children, the rows on screen, each saying all
// its line shows; the table interface counts every row and places the focused one, at the top and
// after End.
TEST_F(Lecteur, LaListeDesPatientsDonneSesLignesAffichees) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}}, kGrandePratique);
    const Accessible liste = listePatients();
    ASSERT_TRUE(liste.valide());
    // A header and a quote row per patient.
    ASSERT_TRUE(attendre([&] { return liste.lignesTable() == 6002; }, 60000)) << "rows counted: " << liste.lignesTable();
    EXPECT_GT(liste.nombreEnfants(), 3);
    EXPECT_LT(liste.nombreEnfants(), 60) << "every row is a child";

    const QStringList noms = nomsDesCellules(liste);
    ASSERT_GE(noms.size(), 2);
    EXPECT_TRUE(noms[0].startsWith(QStringLiteral("Dupont Jeanne"))) << noms[0].toStdString();
    // The quote row: its patient, date, amount, acts and status, as its line shows them.
    for (const QString& attendu : {QStringLiteral("Dupont Jeanne"), l.sansDate(), formaterCentimes(10000),
                                   QStringLiteral("Couronne"), l.statutEnAttente()})
        EXPECT_TRUE(noms[1].contains(attendu)) << noms[1].toStdString() << " does not say " << attendu.toStdString();

    ASSERT_TRUE(liste.donnerFocus());
    ASSERT_TRUE(attendre([&] { return liste.focalise() || enfantFocalise(liste).first.valide(); }));
    touches(QStringLiteral("Down"));
    std::pair<Accessible, int> focalise;
    ASSERT_TRUE(attendre([&] { return (focalise = enfantFocalise(liste)).first.valide(); })) << "no row has the focus";
    EXPECT_EQ(liste.ligneDeLEnfant(focalise.second), 1);
    EXPECT_TRUE(focalise.first.nom().startsWith(QStringLiteral("Dupont Jeanne"))) << focalise.first.nom().toStdString();

    touches(QStringLiteral("End"));
    ASSERT_TRUE(attendre([&] {
        focalise = enfantFocalise(liste);
        return focalise.first.valide() && liste.ligneDeLEnfant(focalise.second) == 6001;
    })) << "the last row is not the focused child";
    EXPECT_TRUE(focalise.first.nom().contains(QStringLiteral("Patient03000 Test"))) << focalise.first.nom().toStdString();
    EXPECT_LT(liste.nombreEnfants(), 60);
}

// The quote list of 3,001 quotes: the cells of the rows on screen, every row counted, each
// column's header from the model.
TEST_F(Lecteur, LaListeDesDevisDonneSesLignesEtSesEntetes) {
    OptionsProgramme options;
    options.sectionDepart = QStringLiteral("tousDevis");
    demarrer(options, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}}, kGrandePratique);
    Accessible table;
    ASSERT_TRUE(attendre([&] {
        table = programme->fenetre().trouver(roles::table);
        return table.valide() && table.lignesTable() == 3001;
    }, 60000)) << "rows counted: " << table.lignesTable();
    EXPECT_GT(table.nombreEnfants(), 0);
    EXPECT_LT(table.nombreEnfants(), 400) << "every cell is a child";
    const QStringList titres{l.colPatient(), l.colDateRdv(), l.colMontantDevis(), l.enteteTemps(),
                             l.colMontantAccepte(), l.colDateAccord(), l.commentaires()};
    for (int c = 0; c < titres.size(); ++c)
        EXPECT_EQ(table.enteteColonne(c), titres[c].simplified()) << "column " << c;
}

// Every drop-down of the quote form and of the import's column mapping is labelled by its field,
// not read by its chosen entry alone.
TEST_F(Lecteur, ChaqueListeDeroulanteASonEtiquette) {
    demarrer();
    auto sansEtiquette = [](const Accessible& racine) {
        QStringList trouvees;
        for (const Accessible& a : racine.chercher([](const Accessible& a) { return a.role() == roles::listeDeroulante; }))
            if (a.etiquettes().join(QString()).trimmed().isEmpty()) trouvees << a.nom();
        return trouvees;
    };
    const Accessible enregistrer = ouvrirNouveauDevis();
    ASSERT_TRUE(enregistrer.valide());
    const Accessible carte = carteDe(enregistrer);
    const QList<Accessible> listes = carte.chercher([](const Accessible& a) { return a.role() == roles::listeDeroulante; });
    ASSERT_FALSE(listes.isEmpty());
    EXPECT_EQ(sansEtiquette(carte), QStringList()) << "drop-downs read by their value alone";
    const Accessible provenance = carte.trouver(roles::listeDeroulante, l.provenanceNonRenseignee());
    ASSERT_TRUE(provenance.valide());
    EXPECT_EQ(provenance.etiquettes(), QStringList{l.provenance()});
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); }));

    const Accessible mappage = ouvrirMappageImport("Nom;Prénom;Date de naissance\nDurand;Marc;01/02/1980\n");
    ASSERT_TRUE(mappage.valide());
    EXPECT_EQ(sansEtiquette(mappage), QStringList()) << "mapping drop-downs read by their column alone";
    const Accessible premiere = mappage.trouver(roles::listeDeroulante);
    ASSERT_TRUE(premiere.valide());
    EXPECT_EQ(premiere.nom(), QStringLiteral("Nom"));
    EXPECT_EQ(premiere.etiquettes(), QStringList{libelleChampImport(l, ChampImport::nom)});
}

// Tab through the patient list's screen from its start: the search field (a field named by its
// hint, never written to yet) is announced by its focus before any move of its caret, so that a
// screen reader says it.
TEST_F(Lecteur, LeChampDeRechercheEstAnnonceParSonFocus) {
    demarrer();
    ASSERT_TRUE(listePatients().valide());
    JournalEvenements journal;
    const QString recherche = roles::texte + u' ' + l.rechercher();
    bool atteint = false;
    for (int i = 0; i < 40 && !atteint; ++i) {
        const qsizetype avant = journal.evenements().size();
        touches(QStringLiteral("Tab"));
        attendre([&] { return journal.evenements().size() > avant; }, 5000);
        const QStringList recus = journal.evenements().mid(avant);
        atteint = std::any_of(recus.begin(), recus.end(), [&](const QString& e) { return e.endsWith(recherche); });
    }
    ASSERT_TRUE(atteint) << "40 Tabs never reached the search field:\n" << journal.evenements().join(u'\n').toStdString();
    QStringList duChamp;
    for (const QString& e : journal.evenements())
        if (e.endsWith(recherche)) duChamp << e.section(u' ', 0, 0);
    ASSERT_FALSE(duChamp.isEmpty());
    EXPECT_EQ(duChamp.first(), QStringLiteral("focus")) << duChamp.join(u',').toStdString();
}

// The birth date of the patient form: a button named by its label, saying its date (none yet),
// whose press through the tree opens the picker as a tap does.
TEST_F(Lecteur, UnChampDeDateEstUnBoutonQuiDitSaDate) {
    demarrer();
    ASSERT_TRUE(attendreControle(roles::bouton, l.nouveauPatient()).agir());
    const Accessible enregistrer = attendreControle(roles::bouton, l.enregistrer());
    ASSERT_TRUE(enregistrer.valide());
    const Accessible date = carteDe(enregistrer).trouver(roles::bouton, l.dateNaissance());
    ASSERT_TRUE(date.valide()) << "the birth date is no button";
    EXPECT_EQ(date.description(), l.choisirDate());
    ASSERT_TRUE(date.agir());
    EXPECT_TRUE(attendre([&] { return montre(roles::bouton, QStringLiteral("OK")); })) << "the picker did not open";
}

// The side bar is one Tab stop, its selected section, which says it is selected; the arrows move
// along its items, and Enter opens the one reached.
TEST_F(Lecteur, LaBarreLateraleEstUnArretAvecSesFleches) {
    demarrer();
    const Accessible tous = attendreControle(roles::bouton, l.tousLesPatients());
    ASSERT_TRUE(tous.valide());
    EXPECT_TRUE(tous.selectionne());
    EXPECT_FALSE(programme->fenetre().trouver(roles::bouton, l.tousLesDevis()).selectionne());
    ASSERT_TRUE(tous.donnerFocus());
    ASSERT_TRUE(attendre([&] { return tous.focalise(); }));
    touches(QStringLiteral("Down"));
    const Accessible devis = programme->fenetre().trouver(roles::bouton, l.tousLesDevis());
    ASSERT_TRUE(attendre([&] { return devis.focalise(); })) << "Down did not reach the next item";
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendre([&] { return devis.selectionne() && !tous.selectionne(); })) << "Enter did not open the section";
    // Tab leaves the bar at once: the next stop is outside it.
    touches(QStringLiteral("Tab"));
    EXPECT_TRUE(attendre([&] {
        const QList<Accessible> focalises = programme->fenetre().chercher([](const Accessible& a) { return a.focalise(); });
        return !focalises.isEmpty() && focalises.first().etendue().left() >= devis.etendue().right();
    })) << "Tab stayed in the side bar";
}

// A language chip of the settings is a radio-like choice whose press through the tree runs what
// a click does: the texts change language.
TEST_F(Lecteur, UnePuceDeChoixAgitCommeUnClic) {
    demarrer();
    ASSERT_TRUE(attendreControle(roles::bouton, l.titreReglages()).agir());
    const Accessible francais = attendreControle(roles::radio, QStringLiteral("Français"));
    ASSERT_TRUE(francais.valide()) << "the language chips are no radio buttons";
    EXPECT_FALSE(francais.coche());
    ASSERT_TRUE(francais.agir());
    const AppLocalizations fr(QStringLiteral("fr"));
    EXPECT_TRUE(attendre([&] { return montre(roles::bouton, fr.tousLesPatients()); })) << "the press did not choose French";
    EXPECT_TRUE(attendre([&] { return francais.coche(); }));
    // And it is the setting, as a click makes it.
    QFile preferences(programme->maison() + QStringLiteral("/.config/Sorelvin/Sorelvin/preferences.ini"));
    EXPECT_TRUE(attendre([&] {
        if (!preferences.open(QIODevice::ReadOnly)) return false;
        const QByteArray texte = preferences.readAll();
        preferences.close();
        return texte.contains("langue=fr");
    })) << "the language was not saved";
}

// A help topic's header says whether it is open; opened, its text is read.
TEST_F(Lecteur, UneRubriqueDAideDitSiElleEstOuverte) {
    demarrer();
    ASSERT_TRUE(attendreControle(roles::bouton, l.titreAide()).agir());
    Accessible entete;
    ASSERT_TRUE(attendre([&] {
        const QList<Accessible> b = programme->fenetre().chercher([](const Accessible& a) {
            return a.role() == roles::bouton && !a.nom().isEmpty() && !a.deplie();
        });
        for (const Accessible& a : b)
            if (a.etendue().left() > 300) {  // past the side bar
                entete = a;
                return true;
            }
        return false;
    })) << "no closed help topic";
    const QString titre = entete.nom();
    ASSERT_TRUE(entete.agir());
    EXPECT_TRUE(attendre([&] { return entete.deplie(); })) << titre.toStdString() << " does not say it is open";
}

// The desktop's standard shortcuts where the action exists, with real keys: Find puts the focus
// in the patient search, New opens the patient form, Delete on a patient's row asks to delete it
// (and Cancel keeps it in the file), Quit asks as the close button does.
TEST_F(Lecteur, LesRaccourcisStandardsDuBureau) {
    demarrer();
    ASSERT_TRUE(listePatients().valide());
    touches(QStringLiteral("ctrl+f"));
    const Accessible recherche = attendreControle(roles::texte, l.rechercher());
    EXPECT_TRUE(attendre([&] { return recherche.focalise(); })) << "Find did not reach the search";

    touches(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(attendreControle(roles::bouton, l.enregistrer()).valide()) << "New opened no patient form";
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); }));

    const Accessible liste = listePatients();
    ASSERT_TRUE(liste.donnerFocus());
    ASSERT_TRUE(attendre([&] { return enfantFocalise(liste).first.valide(); })) << "no row has the focus";
    touches(QStringLiteral("Delete"));
    const Accessible annuler = attendreControle(roles::bouton, l.annuler());
    ASSERT_TRUE(annuler.valide()) << "Delete asked nothing";
    ASSERT_TRUE(montre(roles::bouton, l.supprimer()));
    cliquerSur(annuler);
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.supprimer()); }));
    EXPECT_EQ(lire(QStringLiteral("SELECT nom FROM table_patients")), QStringList{QStringLiteral("Dupont")});

    touches(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(attendre([&] { return rappelAffiche(); })) << "Quit did not ask as the close button does";
}

}  // namespace
