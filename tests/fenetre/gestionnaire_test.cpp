// The real window under a real window manager, as a user meets it in a working week: its frame on
// the screen and its close button, the window shown when started with the window manager, the
// wheel over drop-downs that have the focus, Enter and Escape in the dialogs, notifications beside
// the figures and the side bar, a quote dragged across a large list and to a patient in its middle.
#include "ecrans_reels.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <iostream>

namespace {

using namespace fenetre;

class Gestionnaire : public EcransReels {
protected:
    // A practice of Aaron Anne and `n` patients "Patient00001 Test"..., each with one quote; the
    // list shown, and the row of Aaron's quote (the row under its header) once it shows.
    Accessible grandeListe(int n) {
        demarrer({}, {{QStringLiteral("Aaron"), QStringLiteral("Anne")}},
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO table_patients (nom, prenom) SELECT printf('Patient%05d', i), 'Test' FROM n; "
                                "INSERT INTO table_devis (patient_id, montant_devis) SELECT id, 10000 FROM table_patients;")
                     .arg(n));
        Accessible ligneDevis;
        // The list found again at each look: the one first shown may be replaced once the rows come.
        attendre([&] {
            const Accessible liste = listePatients();
            if (!liste.valide()) return false;
            const QList<Accessible> cellules = liste.cellulesAffichees(40);
            for (int i = int(cellules.size()) - 2; i >= 0; --i)
                if (cellules[i].nom().contains(QStringLiteral("Aaron Anne"))) ligneDevis = cellules[i + 1];
            return ligneDevis.valide();
        }, 90000);
        return ligneDevis;
    }
    // Opens the record page of the patient named `nom` with a click on its header in the list, and
    // waits for the page (its title, a label with the name).
    bool ouvrirFiche(const QString& nom) {
        Accessible entete;
        if (!attendre([&] {
                for (const Accessible& c : listePatients().cellulesAffichees())
                    if (c.nom().contains(nom)) entete = c;
                return entete.valide();
            }))
            return false;
        cliquerSur(entete);
        return attendre([&] { return programme->fenetre().trouver(roles::etiquette, nom).valide(); });
    }
    // From the quote list shown: its export button, the menu's first format, and the chooser's
    // proposed name taken with Return.
    void exporterLesDevis() {
        Accessible exporter;
        ASSERT_TRUE(attendre([&] {
            const QList<Accessible> b = programme->fenetre().chercher([&](const Accessible& a) {
                return a.role() == roles::bouton && (a.nom() == l.exporter() || a.description().contains(l.exporter()));
            });
            exporter = b.value(0);
            return exporter.valide();
        })) << "no export button on the quote list";
        cliquerSur(exporter);
        ASSERT_TRUE(attendre([&] { return programme->menuAffiche(); })) << "no export menu";
        touches(QStringLiteral("Down Return"));
        const Accessible selecteur = attendreSelecteur();
        ASSERT_TRUE(selecteur.valide());
        choisirDansSelecteur(selecteur, {});
    }
    // The lowest and highest patient numbers among the rows on screen (Qt's item views keep their
    // scroll bars out of the tree; the rows at a point are in it).
    std::pair<int, int> rangsAffiches(const Accessible& liste) {
        const QRect vue = liste.etendue();
        int bas = 100000, haut = 0;
        for (int y = vue.top() + 10; y < vue.bottom(); y += vue.height() / 8) {
            const QString nom = liste.enfantEn(QPoint(vue.center().x(), y)).nom();
            const qsizetype i = nom.indexOf(QStringLiteral("Patient"));
            if (i < 0) continue;
            const int numero = nom.mid(i + 7, 5).toInt();
            bas = qMin(bas, numero);
            haut = qMax(haut, numero);
        }
        return {bas, haut};
    }
};

// Without the capture marker the window takes the screen's visible area: framed by the window
// manager, its title bar lies on the screen, and a click on the frame's close button (drawn by
// openbox at the right end of the title bar) brings the quit reminder.
TEST_F(Gestionnaire, CadreDansLEcranEtBoutonFermer) {
    OptionsProgramme options;
    options.capture = false;
    demarrer(options);
    const QRect client = programme->cadre(programme->fenetrePrincipale());
    QRect cadre;
    // The frame settles once the window manager has placed the window.
    attendre([&] {
        cadre = programme->cadreGestionnaire(programme->fenetrePrincipale());
        return cadre.top() >= 0 && QRect(0, 0, kLargeurEcran, kHauteurEcran).contains(cadre);
    }, 5000);
    const int titre = programme->cadre(programme->fenetrePrincipale()).top() - cadre.top();
    ASSERT_GT(titre, 8) << "no title bar above the window";
    EXPECT_GE(cadre.top(), 0) << "the title bar opens above the screen";
    EXPECT_TRUE(QRect(0, 0, kLargeurEcran, kHauteurEcran).contains(cadre))
        << "frame " << cadre.x() << ',' << cadre.y() << ' ' << cadre.width() << 'x' << cadre.height() << " (client at "
        << client.x() << ',' << client.y() << ')';
    cliquer(QPoint(cadre.right() - titre / 2 - 2, cadre.top() + titre / 2));
    EXPECT_TRUE(attendreControle(roles::bouton, l.sauvegarderEtFermer()).valide()) << "the close button must bring the reminder";
}

// Started at the moment the window manager comes up, as at login, the window still reaches the
// screen: framed and viewable, its controls reached. A few starts, since the moment varies.
TEST_F(Gestionnaire, MontreeAuDemarrageDuGestionnaire) {
    for (int essai = 0; essai < 3; ++essai) {
        SCOPED_TRACE(essai);
        Bureau::instance().relancerGestionnaire();
        demarrer();
        ASSERT_TRUE(Bureau::instance().gestionnairePret()) << "openbox did not come back";
        EXPECT_TRUE(attendre([&] { return visibleALEcran(programme->fenetrePrincipale()); }, 15000))
            << "the window never reached the screen";
        EXPECT_TRUE(attendreControle(roles::bouton, l.nouveauPatient()).valide());
        programme.reset();
    }
}

// Enter presses the dialog's main button: the reminder's "Back up now and close" (the chooser
// opens), the patient dialog's Save from a field and with the focus on Save.
TEST_F(Gestionnaire, EntreePresseLeBoutonPrincipal) {
    demarrer();
    ASSERT_TRUE(demanderEtAttendreRappel().valide());
    touches(QStringLiteral("Return"));
    const Accessible selecteur = attendreSelecteur();
    EXPECT_TRUE(selecteur.valide()) << "Enter in the reminder must back up";
    if (selecteur.valide()) {
        touches(QStringLiteral("Escape"));
        attendre([&] { return programme->autresFenetres().isEmpty(); });
    } else {
        cliquerSur(boutonRappel(l.annuler()));
    }
    ASSERT_TRUE(attendre([&] { return !rappelAffiche(); }));

    struct Cas {
        const char* nom;
        bool focusSurEnregistrer;
    };
    for (const Cas& c : {Cas{"Durand", false}, Cas{"Petit", true}}) {
        SCOPED_TRACE(c.nom);
        const Accessible nouveau = attendreControle(roles::bouton, l.nouveauPatient());
        ASSERT_TRUE(nouveau.valide());
        ASSERT_TRUE(nouveau.agir());
        const Accessible enregistrer = attendreControle(roles::bouton, l.enregistrer());
        ASSERT_TRUE(enregistrer.valide());
        // The form's first focus is its first field, the last name; Tab leads to the first name.
        const Accessible carte = carteDe(enregistrer);
        const Accessible premier = carte.trouver(roles::texte);
        if (!attendre([&] { return premier.focalise(); }, 3000)) premier.donnerFocus();
        ASSERT_TRUE(attendre([&] { return premier.focalise(); })) << "the first field takes no focus";
        taper(QString::fromLatin1(c.nom));
        touches(QStringLiteral("Tab"));
        taper(QStringLiteral("Marc"));
        if (c.focusSurEnregistrer) {
            enregistrer.donnerFocus();
            ASSERT_TRUE(attendre([&] { return enregistrer.focalise(); }));
        }
        touches(QStringLiteral("Return"));
        EXPECT_TRUE(attendre([&] {
            const auto l = lire(QStringLiteral("SELECT nom, prenom FROM table_patients WHERE nom = '%1'").arg(QString::fromLatin1(c.nom)));
            return l && l->size() == 1;
        })) << "Enter did not save the patient";
        if (montre(roles::bouton, l.enregistrer())) touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); }));
    }
}

// Enter on a Cancel that holds the keyboard cancels. The delete confirmation opens on Cancel: Enter
// at once, or after Tab and Shift+Tab back to it, keeps the patient; Enter on Delete deletes.
TEST_F(Gestionnaire, EntreeSurAnnulerFocaliseAnnule) {
    demarrer();
    ASSERT_TRUE(ouvrirFiche(QStringLiteral("Dupont Jeanne"))) << "no patient in the list";
    const Accessible supprimer = attendreControle(roles::bouton, l.supprimer());
    ASSERT_TRUE(supprimer.valide()) << "the patient record did not open";
    auto patients = [&] { return lire(QStringLiteral("SELECT nom FROM table_patients")); };
    struct Cas {
        const char* nom;
        QString touches;  // before Enter
        bool supprime;
    };
    for (const Cas& c : {Cas{"as it opens", QString(), false}, Cas{"back on Cancel", QStringLiteral("Tab shift+Tab"), false},
                         Cas{"on Delete", QStringLiteral("Tab"), true}}) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(supprimer.agir());
        const Accessible annuler = attendreControle(roles::bouton, l.annuler());
        ASSERT_TRUE(annuler.valide()) << "no confirmation";
        ASSERT_TRUE(attendre([&] { return annuler.focalise(); })) << "the confirmation does not open on Cancel";
        if (!c.touches.isEmpty()) touches(c.touches);
        const Accessible vise = c.supprime ? carteDe(annuler).trouver(roles::bouton, l.supprimer()) : annuler;
        ASSERT_TRUE(attendre([&] { return vise.focalise(); })) << "Tab did not bring the focus there";
        touches(QStringLiteral("Return"));
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.annuler()); })) << "Enter left the confirmation open";
        if (c.supprime) {
            EXPECT_TRUE(attendre([&] { return patients() == QStringList(); })) << "Enter on Delete did not delete";
        } else {
            EXPECT_FALSE(attendre([&] { return patients() != QStringList{QStringLiteral("Dupont")}; }, 1500))
                << "Enter on Cancel deleted the patient";
        }
    }
}

// In the quit reminder, Enter on Cancel reached with Tab leaves the program running and opens no
// chooser.
TEST_F(Gestionnaire, EntreeSurAnnulerDuRappelResteOuvert) {
    demarrer();
    ASSERT_TRUE(demanderEtAttendreRappel().valide());
    const Accessible annuler = boutonRappel(l.annuler());
    ASSERT_TRUE(annuler.valide());
    for (int i = 0; i < 6 && !annuler.focalise(); ++i) {
        touches(QStringLiteral("Tab"));
        attendre([&] { return annuler.focalise(); }, 1000);
    }
    ASSERT_TRUE(annuler.focalise()) << "Tab never reached the reminder's Cancel";
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendre([&] { return !rappelAffiche(); })) << "Enter on Cancel left the reminder open";
    EXPECT_TRUE(resteOuvert()) << "Enter on Cancel quit the program";
    EXPECT_TRUE(programme->autresFenetres().isEmpty()) << "Enter on Cancel opened the backup chooser";
}

// Escape closes only what is open. On a patient form with a name typed it asks first: Escape then
// closes the question alone, Enter there keeps editing (its focused answer), and only Discard
// throws the form away, with nothing written. An untouched form closes at once.
TEST_F(Gestionnaire, EchapSurUnFormulaireRempli) {
    demarrer();
    const Accessible nouveau = attendreControle(roles::bouton, l.nouveauPatient());
    ASSERT_TRUE(nouveau.valide());
    ASSERT_TRUE(nouveau.agir());
    const Accessible enregistrer = attendreControle(roles::bouton, l.enregistrer());
    ASSERT_TRUE(enregistrer.valide());
    const Accessible premier = carteDe(enregistrer).trouver(roles::texte);
    if (!attendre([&] { return premier.focalise(); }, 3000)) premier.donnerFocus();
    ASSERT_TRUE(attendre([&] { return premier.focalise(); })) << "the first field takes no focus";
    taper(QStringLiteral("Durand"));
    ASSERT_TRUE(attendre([&] { return premier.texte() == QStringLiteral("Durand"); }));
    auto question = [&] { return montre(roles::bouton, l.continuerSaisie()); };
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendre(question)) << "Escape threw the typed form away without asking";
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendre([&] { return !question(); })) << "Escape left the question open";
    EXPECT_TRUE(resteOuvert(500) && montre(roles::bouton, l.enregistrer())) << "the second Escape closed the form too";
    EXPECT_EQ(premier.texte(), QStringLiteral("Durand"));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendre(question));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendre([&] { return !question(); })) << "Enter left the question open";
    EXPECT_TRUE(montre(roles::bouton, l.enregistrer())) << "Enter on the question's focused answer threw the form away";
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendre(question));
    cliquerSur(programme->fenetre().trouver(roles::bouton, l.abandonnerSaisie()));
    EXPECT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); })) << "Discard left the form open";
    EXPECT_EQ(lire(QStringLiteral("SELECT nom FROM table_patients ORDER BY nom")), QStringList{QStringLiteral("Dupont")});

    ASSERT_TRUE(nouveau.agir());
    ASSERT_TRUE(attendreControle(roles::bouton, l.enregistrer()).valide());
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); })) << "an untouched form did not close";
    EXPECT_FALSE(question()) << "an untouched form asked";
}

// A status picked with the mouse keeps the focus; the wheel over it then scrolls the form and
// leaves "Accepted in full", in the form and in the file.
TEST_F(Gestionnaire, MoletteSurUnStatutChoisiALaSouris) {
    demarrer();
    // Named copies, not a structured binding: clang 14's lambdas cannot capture one.
    const DevisOuvert ouvert = devisAvecStatutEnVue();
    const Accessible &enregistrer = ouvert.enregistrer, &carte = ouvert.carte, &statut = ouvert.statut;
    ASSERT_TRUE(enregistrer.valide());
    ASSERT_TRUE(statut.valide());
    cliquerSur(statut);
    // The open list is the drop-down's child: its entry is clicked where the tree places it.
    Accessible entree;
    ASSERT_TRUE(attendre([&] {
        for (const Accessible& liste : statut.enfants())
            for (const Accessible& c : liste.cellulesAffichees(10))
                if (c.nom() == l.statutAccepteTotal()) entree = c;
        return entree.valide() && !entree.etendue().isEmpty();
    })) << "the status list did not open";
    cliquerSur(entree);
    ASSERT_TRUE(attendre([&] { return statut.nom() == l.statutAccepteTotal(); }));
    const double avant = defilementFormulaire(carte);
    molette(statut.etendue().center(), 2);
    EXPECT_TRUE(attendre([&] { return defilementFormulaire(carte) != avant; }, 5000)) << "the wheel must scroll the form";
    EXPECT_EQ(statut.nom(), l.statutAccepteTotal()) << "the wheel changed the status";
    cliquerSur(enregistrer);
    std::optional<QStringList> lignes;
    EXPECT_TRUE(attendre([&] { return (lignes = devis()) && !lignes->isEmpty(); }));
    EXPECT_EQ(lignes.value_or(QStringList()), QStringList{QStringLiteral("%1|250000|0|0|250000").arg(ids[0])});
}

// The quote form opened from a patient record: the wheel over its source (the patient's
// provenance) scrolls the form, and Save leaves the patient's provenance as it was.
TEST_F(Gestionnaire, MoletteSurLaProvenanceDuFormulaireDepuisLaFiche) {
    demarrer();
    ASSERT_TRUE(ouvrirFiche(QStringLiteral("Dupont Jeanne"))) << "no patient in the list";
    // The record page's own new-quote button: the last one shown.
    Accessible nouveau;
    ASSERT_TRUE(attendre([&] {
        const QList<Accessible> b = programme->fenetre().chercher([&](const Accessible& a) {
            return a.role() == roles::bouton && a.nom() == l.nouveauDevis();
        });
        if (b.isEmpty() || !programme->fenetre().trouver(roles::etiquette, QStringLiteral("Dupont Jeanne")).valide()) return false;
        nouveau = b.last();
        return true;
    })) << "the patient record did not open";
    cliquerSur(nouveau);
    const Accessible enregistrer = attendreControle(roles::bouton, l.enregistrer());
    ASSERT_TRUE(enregistrer.valide());
    const Accessible carte = carteDe(enregistrer);
    const Accessible provenance = carte.trouver(roles::listeDeroulante, l.provenanceNonRenseignee());
    ASSERT_TRUE(provenance.valide()) << "no source drop-down";
    const double avant = defilementFormulaire(carte);
    molette(provenance.etendue().center(), 2);
    EXPECT_TRUE(attendre([&] { return defilementFormulaire(carte) != avant; }, 5000)) << "the wheel must scroll the form";
    EXPECT_EQ(provenance.nom(), l.provenanceNonRenseignee()) << "the wheel changed the source";
    saisir(l.montantDevis(), QStringLiteral("700"));
    cliquerSur(enregistrer);
    EXPECT_TRUE(attendre([&] { return (devis().value_or(QStringList())).size() == 1; })) << "the quote was not saved";
    EXPECT_EQ(lire(QStringLiteral("SELECT ifnull(provenance, 'aucune') FROM table_patients")), QStringList{QStringLiteral("aucune")});
}

// The import's column mapping opens with the focus on its first drop-down: the wheel over it
// scrolls the mapping and leaves "Nom" mapped to the last name, as the imported patient shows.
TEST_F(Gestionnaire, MoletteSurLeMappageDeLImport) {
    demarrer();
    const Accessible mappage = ouvrirMappageImport("Nom;Prénom;Date de naissance\nDurand;Marc;01/02/1980\n");
    ASSERT_TRUE(mappage.valide()) << "the column mapping did not open";
    const Accessible premiere = mappage.trouver(roles::listeDeroulante);
    ASSERT_EQ(premiere.nom(), QStringLiteral("Nom"));
    const double avant = defilementFormulaire(mappage);
    molette(premiere.etendue().center(), 2);
    EXPECT_TRUE(attendre([&] { return defilementFormulaire(mappage) != avant; }, 5000)) << "the wheel must scroll the mapping";
    EXPECT_EQ(premiere.nom(), QStringLiteral("Nom")) << "the wheel changed the mapping";
    // Through the tree: the wheel may leave the mapping still scrolling, and a click at the
    // button's place read meanwhile lands beside it.
    ASSERT_TRUE(mappage.trouver(roles::bouton, l.importer()).agir());
    // The file is looked at before the tree.
    bool confirme = false;
    EXPECT_TRUE(attendre([&] {
        const auto lignes = lire(QStringLiteral("SELECT nom, prenom FROM table_patients WHERE prenom = 'Marc'"));
        if (lignes && !lignes->isEmpty()) return true;
        confirmerImportUneFois(confirme);
        return false;
    }, 60000)) << "nothing imported";
    EXPECT_EQ(lire(QStringLiteral("SELECT nom, prenom FROM table_patients WHERE prenom = 'Marc'")),
              QStringList{QStringLiteral("Durand|Marc")});
}

// Dragging a quote toward the bottom edge of a list of 3,000 patients carries it far in a few
// seconds: the further past the edge, the faster the list scrolls.
TEST_F(Gestionnaire, GlisserUnDevisATraversUneGrandeListe) {
    const Accessible ligneDevis = grandeListe(3000);
    ASSERT_TRUE(ligneDevis.valide()) << "the large list never showed its first patient";
    const Accessible liste = listePatients();
    const QRect vue = liste.etendue();
    // How far the list shows.
    auto rang = [&] { return rangsAffiches(liste).second; };
    ASSERT_LT(rang(), 100) << "the list does not start at its top";
    glisser(ligneDevis.etendue().center(), QPoint(vue.center().x(), qMin(vue.bottom() + 40, kHauteurEcran - 2)));
    QElapsedTimer temps;
    temps.start();
    const bool loin = attendre([&] { return rang() >= 2500; }, 6000);
    const int atteint = rang();
    touches(QStringLiteral("Escape"));
    relacher();
    EXPECT_TRUE(loin) << "in " << temps.elapsed() << " ms the drag reached patient " << atteint << " of 3000";
}

// A quote carried from the top of 10,000 patients to one in the middle and dropped there, as a hand
// does it with real X input: pressed on the quote's row, carried far past the edge while the
// patient is far, back toward the edge as it nears, inside the list once its header shows, then
// onto that header and released. The hand stops in the list: the list stops with it, so the
// header stays under the pointer and the drop lands on the patient aimed at. Confirmed, the file
// holds the quote under that patient. The time from the press to the release is recorded (a
// measure, not a check: bench/glisser_devis.sh reads it over several runs).
TEST_F(Gestionnaire, GlisserUnDevisJusquAUnPatientDuMilieu) {
    const Accessible ligneDevis = grandeListe(10000);
    ASSERT_TRUE(ligneDevis.valide()) << "the large list never showed its first patient";
    const std::optional<QStringList> devisAaron = lire(QStringLiteral("SELECT id FROM table_devis WHERE patient_id = %1").arg(ids[0]));
    ASSERT_TRUE(devisAaron && devisAaron->size() == 1);
    const Accessible liste = listePatients();
    const QRect vue = liste.etendue();
    constexpr int kCible = 5000;
    const QString cible = QStringLiteral("Patient05000 Test");
    // What the eye reads: the number of the patient whose row is at the list's middle (Aaron's
    // rows, above the numbered ones, count as 0), none while no row answers there.
    auto auMilieu = [&]() -> std::optional<int> {
        const QString nom = liste.enfantEn(vue.center()).nom();
        if (nom.isEmpty()) return std::nullopt;
        const qsizetype i = nom.indexOf(QStringLiteral("Patient"));
        return i < 0 ? 0 : nom.mid(i + 7, 5).toInt();
    };
    // The pointer moved only where it is not already: xdotool's wait for the move would not end.
    QPoint dernier;
    auto bouger = [&dernier](QPoint p) {
        if (p == dernier) return;
        dernier = p;
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    // Past the bottom edge the pointer has what lies between the list and the screen's edge.
    const int placeBas = kHauteurEcran - 1 - vue.bottom(), placeHaut = vue.top();
    ASSERT_GT(placeBas, 8) << "no room under the list for the pointer";
    // The header aimed at, whole and away from the bands along the edges (where the list creeps).
    QRect entete;
    auto chercherEntete = [&] {
        for (int y = vue.top() + 50; y < vue.bottom() - 50; y += 20) {
            const Accessible c = liste.enfantEn(QPoint(vue.center().x(), y));
            if (!c.nom().contains(cible)) continue;
            const QRect r = c.etendue();
            if (r.top() < vue.top() + 44 || r.bottom() > vue.bottom() - 44) return false;
            entete = r;
            return true;
        }
        return false;
    };

    QElapsedTimer temps;
    temps.start();
    dernier = QPoint(vue.center().x(), vue.bottom() + placeBas - 2);
    glisser(ligneDevis.etendue().center(), dernier);
    const bool atteint = attendre([&] {
        const std::optional<int> milieu = auMilieu();
        if (!milieu) return false;
        const int ecart = qAbs(kCible - *milieu);  // patients between the middle and the one aimed at
        if (ecart <= 4 && chercherEntete()) return true;
        const int sens = *milieu < kCible ? 1 : -1;
        // Slowing in steps as the patient nears: the share of the room past the edge, or a point
        // inside the band along it once the patient is a screen or two away.
        const double part = ecart > 1500 ? 0.95 : ecart > 300 ? 0.7 : ecart > 60 ? 0.45 : ecart > 12 ? 0.15 : -1;
        const int y = sens > 0 ? vue.bottom() + (part > 0 ? int(part * placeBas) : -12)
                               : vue.top() - (part > 0 ? int(part * placeHaut) : -12);
        bouger(QPoint(vue.center().x(), y));
        return false;
    }, 60000);
    if (!atteint) {
        touches(QStringLiteral("Escape"));
        relacher();
    }
    ASSERT_TRUE(atteint) << "the patient aimed at never came into view; the list's middle shows " << auMilieu().value_or(-1);
    // Onto the header (aimed again if it moved meanwhile), and released once it lies still under
    // the pointer.
    bouger(entete.center());
    QRect avant;
    const bool immobile = attendre([&] {
        const QRect r = avant;
        if (!chercherEntete()) return false;
        avant = entete;
        if (!entete.contains(dernier)) {
            bouger(entete.center());
            return false;
        }
        return entete == r;
    }, 3000);
    relacher();
    const qint64 duree = temps.elapsed();
    ASSERT_TRUE(immobile) << "the list ran on once the hand stopped in it: the header at " << entete.top() << '-' << entete.bottom()
                          << ", the pointer at " << dernier.y();

    // The quote was Aaron's only one: the question offers to keep or delete the emptied record.
    const Accessible garder = attendreControle(roles::bouton, l.deplacerGarderFiche());
    ASSERT_TRUE(garder.valide()) << "the drop asked nothing";
    cliquerSur(garder);
    const QString requete = QStringLiteral("SELECT p.nom FROM table_devis d JOIN table_patients p ON p.id = d.patient_id WHERE d.id = %1")
                                .arg(devisAaron->first());
    EXPECT_TRUE(attendre([&] { return lire(requete) == QStringList{QStringLiteral("Patient05000")}; }))
        << "the quote belongs to " << lire(requete).value_or(QStringList()).join(u',').toStdString();
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM table_patients WHERE nom = 'Aaron'")), QStringList{QStringLiteral("1")});
    std::cout << "[ mesure ] a quote dropped on patient 5,000 of 10,000 in " << duree << " ms" << std::endl;
    RecordProperty("duree_ms", int(duree));
}

// A passing notification ("Export successful.") takes a strip at the bottom of the page while it
// shows, and gives it back once it has gone: the quote list reaches down as far as before.
TEST_F(Gestionnaire, UneNotificationPassageRendSaPlace) {
    OptionsProgramme options;
    options.sectionDepart = QStringLiteral("tousDevis");
    demarrer(options, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}},
             QStringLiteral("INSERT INTO table_devis (patient_id, montant_devis) SELECT id, 10000 FROM table_patients;"));
    Accessible table;
    ASSERT_TRUE(attendre([&] { return (table = programme->fenetre().trouver(roles::table)).valide() && table.lignesTable() == 1; }))
        << "the quote list never showed its quote";
    const int bas = table.etendue().bottom();
    exporterLesDevis();
    ASSERT_TRUE(attendreControle(roles::etiquette, l.exportReussi()).valide()) << "no export notification";
    EXPECT_TRUE(attendre([&] { return table.etendue().bottom() < bas; }, 5000)) << "the notification took no strip from the page";
    ASSERT_TRUE(attendre([&] { return !montre(roles::etiquette, l.exportReussi()); }, 15000)) << "the notification stays";
    EXPECT_TRUE(attendre([&] { return table.etendue().bottom() == bas; }, 5000))
        << "the list ends at " << table.etendue().bottom() << " once the notification has gone, not at " << bas;
}

// A quote moved leaves its staying notification (with its undo); over the quote list a short one
// ("Export successful.") joins it: neither covers a figure card nor the side bar's last entry.
TEST_F(Gestionnaire, NotificationsAcoteDesChiffresEtDeLaBarre) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}, {QStringLiteral("Martin"), QStringLiteral("Paul")}},
             QStringLiteral("INSERT INTO table_devis (patient_id, montant_devis) SELECT id, 10000 FROM table_patients; "
                            "INSERT INTO table_devis (patient_id, montant_devis) SELECT id, 20000 FROM table_patients WHERE nom = 'Dupont';"));
    // Dupont's first quote, the row below its header, dropped on Martin's header.
    Accessible devisDupont, enteteMartin;
    ASSERT_TRUE(attendre([&] {
        const QList<Accessible> cellules = listePatients().cellulesAffichees(20);
        // Every row is named for its patient: the header first, then its quotes.
        for (int i = int(cellules.size()) - 2; i >= 0; --i)
            if (cellules[i].nom().contains(QStringLiteral("Dupont Jeanne"))) devisDupont = cellules[i + 1];
        for (int i = int(cellules.size()) - 1; i >= 0; --i)
            if (cellules[i].nom().contains(QStringLiteral("Martin Paul"))) enteteMartin = cellules[i];
        return devisDupont.valide() && enteteMartin.valide();
    })) << "the patients' rows never showed";
    glisser(devisDupont.etendue().center(), enteteMartin.etendue().center());
    relacher();
    const Accessible deplacer = attendreControle(roles::bouton, l.deplacer());
    ASSERT_TRUE(deplacer.valide()) << "no move question";
    cliquerSur(deplacer);
    const QString deplace = l.deplacerDevisFait(QStringLiteral("Martin Paul"));
    ASSERT_TRUE(attendreControle(roles::etiquette, deplace).valide()) << "no staying notification";

    ASSERT_TRUE(programme->fenetre().trouver(roles::bouton, l.tousLesDevis()).agir());
    // What must stay in view, found before the export: the passing notification lasts a few
    // seconds, and a search of the whole tree under load takes about as long, so the wait below
    // only reads where each one is.
    QList<std::pair<QString, Accessible>> aVoir;
    for (const QString& titre : {l.colMontantAccepte(), l.catTaux()}) {
        Accessible carte;
        ASSERT_TRUE(attendre([&] { return (carte = programme->fenetre().trouver(roles::etiquette, titre).parent()).valide(); }))
            << "no card " << titre.toStdString();
        aVoir.push_back({titre, carte});
    }
    const Accessible aide = programme->fenetre().trouver(roles::bouton, l.titreAide());
    ASSERT_TRUE(aide.valide()) << "the side bar's last entry is not shown";
    aVoir.push_back({l.titreAide(), aide});
    const Accessible reste = programme->fenetre().trouver(roles::etiquette, deplace).parent();
    ASSERT_TRUE(reste.valide()) << "the staying notification went";
    exporterLesDevis();
    const Accessible reussi = attendreControle(roles::etiquette, l.exportReussi());
    ASSERT_TRUE(reussi.valide()) << "no export notification";

    // Read once the page has taken the second bar's strip (it lays itself out after the bar shows),
    // while the passing one still shows.
    QList<QRect> notifications;
    QList<std::pair<QString, QRect>> zones;
    bool passageMontre = false;
    auto rienDeCouvert = [&] {
        notifications = {reussi.parent().etendue(), reste.etendue()};
        zones.clear();
        for (const auto& [nom, a] : aVoir) zones.push_back({nom, a.etendue()});
        passageMontre = !notifications.first().isEmpty();
        for (const QRect& n : notifications)
            for (const auto& vu : zones)
                if (n.intersects(vu.second)) return false;
        return true;
    };
    attendre(rienDeCouvert);
    EXPECT_TRUE(passageMontre) << "the export notification went before the page was read";
    for (const QRect& n : notifications)
        for (const auto& [nom, zone] : zones)
            EXPECT_FALSE(n.intersects(zone)) << "a notification at " << n.y() << '-' << n.bottom() << " covers " << nom.toStdString()
                                             << " at " << zone.y() << '-' << zone.bottom();
    // Shown whole: inside every container up to the window (the side bar's scrolling clips it).
    for (Accessible a = aide.parent(); a.valide() && a.role() != QStringLiteral("application"); a = a.parent())
        EXPECT_TRUE(a.etendue().contains(aide.etendue()))
            << "Help at " << aide.etendue().y() << '-' << aide.etendue().bottom() << " is cut by its " << a.role().toStdString()
            << " at " << a.etendue().y() << '-' << a.etendue().bottom();
}

}  // namespace
