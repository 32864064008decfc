// A dentist's day with the keyboard alone, in the real window: real key events only (xdotool), the
// focus followed through the focus events a screen reader hears, and after each step what the file
// holds. A patient, a quote with two acts and a status, a search, every section, an export, the
// language, the quit reminder; a dashboard figure, a profitability year and a quote moved to another
// patient; and Tab never held inside a table or a list.
#include "ecrans_reels.h"

#include "services/format.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {

using namespace fenetre;

class Clavier : public EcransReels {
protected:
    // From now on, the focus events the program sends.
    void ecouter() { journal = std::make_unique<JournalEvenements>(); }

    // The control that holds the focus as the last focus event named it: "<role> <name>".
    QString focusCourant() const {
        const QStringList& e = journal->evenements();
        for (auto it = e.crbegin(); it != e.crend(); ++it)
            if (it->startsWith(QStringLiteral("focus "))) return it->mid(6);
        return {};
    }

    // Presses `touche` and answers where the focus went (unchanged when no focus event came).
    QString presser(const QString& touche = QStringLiteral("Tab")) {
        const qsizetype avant = journal->evenements().size();
        touches(touche);
        attendre([&] {
            for (qsizetype i = avant; i < journal->evenements().size(); ++i)
                if (journal->evenements()[i].startsWith(QStringLiteral("focus "))) return true;
            return false;
        }, 4000);
        return focusCourant();
    }

    // Presses `touche` until the focus is on a control that `vise` accepts; the presses it took,
    // -1 when `maximum` presses did not get there.
    int jusqua(const std::function<bool(const QString&)>& vise, int maximum = 40, const QString& touche = QStringLiteral("Tab")) {
        if (vise(focusCourant())) return 0;
        for (int i = 1; i <= maximum; ++i)
            if (vise(presser(touche))) return i;
        return -1;
    }
    int jusqua(const QString& role, const QString& nom, int maximum = 40, const QString& touche = QStringLiteral("Tab")) {
        const QString vise = role + u' ' + nom;
        return jusqua([&](const QString& f) { return f == vise; }, maximum, touche);
    }
    static bool de(const QString& focus, const QString& role) { return focus.startsWith(role + u' '); }

    // The file's rows for `requete` (each its columns joined by '|') come to read `attendu`.
    bool fichierTient(const QString& requete, const QStringList& attendu) {
        return attendre([&] { return lire(requete) == attendu; });
    }
    QString dernierLu(const QString& requete) {
        const auto l = lire(requete);
        return l ? l->join(u'\n') : QStringLiteral("(unreadable)");
    }

    // Enters the side bar at its current item (the one Tab stop of the bar), then the section
    // `section` with the arrows and Enter.
    void ouvrirSection(const QString& courante, const QString& section) {
        if (!de(focusCourant(), roles::bouton) || !programme->fenetre().trouver(roles::bouton, courante).focalise()) {
            ASSERT_GE(jusqua(roles::bouton, courante, 60, QStringLiteral("shift+Tab")), 0) << "Shift+Tab never reached the side bar";
        }
        // Down first; a section above is reached with Up.
        if (jusqua(roles::bouton, section, 20, QStringLiteral("Down")) < 0) {
            ASSERT_GE(jusqua(roles::bouton, section, 20, QStringLiteral("Up")), 0) << "the arrows never reached " << section.toStdString();
        }
        touches(QStringLiteral("Return"));
        const Accessible element = programme->fenetre().trouver(roles::bouton, section);
        ASSERT_TRUE(attendre([&] { return element.selectionne(); })) << section.toStdString() << " did not open";
    }

    // From inside a table or a list: Tab, then Shift+Tab back in and out again, leave it within a few
    // presses (a table of many rows is no trap).
    void sortDe(const std::function<bool(const QString&)>& dedans, const char* quoi) {
        ASSERT_TRUE(dedans(focusCourant())) << quoi << " does not hold the focus: " << focusCourant().toStdString();
        EXPECT_GT(jusqua([&](const QString& f) { return !dedans(f); }, 4), 0) << "Tab stays in " << quoi;
        EXPECT_GT(jusqua(dedans, 4, QStringLiteral("shift+Tab")), 0) << "Shift+Tab does not come back to " << quoi;
        EXPECT_GT(jusqua([&](const QString& f) { return !dedans(f); }, 4, QStringLiteral("shift+Tab")), 0)
            << "Shift+Tab stays in " << quoi;
    }

    // The suggestion `nom` shown in a list over the dialog card `carte`.
    bool suggestionMontree(const Accessible& carte, const QString& nom) {
        return attendre([&] {
            for (const Accessible& liste : programme->fenetre().chercher([&](const Accessible& a) {
                     return a.role() == roles::liste && carte.etendue().contains(a.etendue().topLeft());
                 }))
                for (const Accessible& c : liste.cellulesAffichees(20))
                    if (c.nom() == nom) return true;
            return false;
        });
    }

    std::unique_ptr<JournalEvenements> journal;
};

bool dansUneListe(const QString& f) {
    return f.startsWith(QStringLiteral("list")) || f.startsWith(QStringLiteral("table")) || f.startsWith(QStringLiteral("tree"));
}

// A patient, then a quote for them with two acts and a status, then a search: Tab reaches the
// quote form's Save, and the focus comes back to the acts field from the act picker.
TEST_F(Clavier, UnPatientUnDevisEtUneRecherche) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}},
             QStringLiteral("INSERT INTO table_actes (libelle) VALUES ('Couronne'), ('Inlay');"));
    ASSERT_TRUE(listePatients().valide());
    ecouter();

    // A patient: New, the names, Enter.
    touches(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(attendreControle(roles::bouton, l.enregistrer()).valide()) << "New opened no form";
    ASSERT_TRUE(attendre([&] { return de(focusCourant(), roles::texte); })) << "the form's first field has no focus";
    taper(QStringLiteral("Martin"));
    touches(QStringLiteral("Tab"));
    taper(QStringLiteral("Luc"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(fichierTient(QStringLiteral("SELECT nom, prenom FROM table_patients ORDER BY nom"),
                             {QStringLiteral("Dupont|Jeanne"), QStringLiteral("Martin|Luc")}))
        << dernierLu(QStringLiteral("SELECT nom, prenom FROM table_patients")).toStdString();
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); }));

    // A quote: the top bar's New quote, the patient by the search's arrows, an amount.
    ASSERT_GE(jusqua(roles::bouton, l.nouveauDevis()), 0) << "Tab never reached New quote";
    touches(QStringLiteral("space"));
    const Accessible enregistrer = attendreControle(roles::bouton, l.enregistrer());
    ASSERT_TRUE(enregistrer.valide()) << "no quote form";
    const Accessible carte = carteDe(enregistrer);
    ASSERT_TRUE(attendre([&] { return de(focusCourant(), roles::texte); })) << "the patient search has no focus";
    taper(QStringLiteral("Mart"));
    ASSERT_TRUE(suggestionMontree(carte, QStringLiteral("Martin Luc")));
    touches(QStringLiteral("Down Return"));
    const QString montant = roles::texte + u' ' + l.montantDevis().section(QStringLiteral(" ("), 0, 0);
    ASSERT_GE(jusqua([&](const QString& f) { return f.startsWith(montant); }), 0) << "Tab never reached the amount";
    taper(QStringLiteral("2500"));

    // Two acts: the acts field opens the picker with Space; Space ticks the rows; Validate.
    ASSERT_GE(jusqua(roles::bouton, l.actes()), 0) << "Tab never reached the acts field (a button named by its block)";
    touches(QStringLiteral("space"));
    ASSERT_TRUE(attendreControle(roles::bouton, l.valider()).valide()) << "Space opened no act picker";
    ASSERT_TRUE(attendre([&] { return de(focusCourant(), roles::texte); })) << "the picker's search has no focus";
    ASSERT_GE(jusqua(dansUneListe, 3), 0) << "Tab did not reach the acts";
    // The list opens on its first act: Space ticks it, Down and Space the next.
    touches(QStringLiteral("space Down space"));
    ASSERT_GE(jusqua(roles::bouton, l.valider()), 0) << "Tab never reached Validate";
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.valider()); })) << "the picker stays open";
    EXPECT_TRUE(attendre([&] { return focusCourant() == roles::bouton + u' ' + l.actes(); }))
        << "after the picker the focus is on " << focusCourant().toStdString();
    const Accessible actes = carte.trouver(roles::bouton, l.actes());
    ASSERT_TRUE(actes.valide());
    EXPECT_TRUE(attendre([&] { return actes.description().contains(QStringLiteral("Couronne")) && actes.description().contains(QStringLiteral("Inlay")); }))
        << "the acts field says " << actes.description().toStdString();
    EXPECT_TRUE(carte.etendue().contains(actes.etendue().center())) << "the focused acts field lies outside the card";

    // A status, with the arrows on the closed drop-down; then Tab on to Save, and Enter.
    ASSERT_GE(jusqua(roles::listeDeroulante, l.statutEnAttente()), 0) << "Tab never reached the status";
    touches(QStringLiteral("Down"));
    ASSERT_TRUE(attendre([&] { return carte.trouver(roles::listeDeroulante, l.statutAccepteTotal()).valide(); }));
    const int versEnregistrer = jusqua(roles::bouton, l.enregistrer());
    ASSERT_GE(versEnregistrer, 0) << "40 Tabs never reached Save";
    touches(QStringLiteral("Return"));
    const QString requete = QStringLiteral(
        "SELECT d.montant_devis, d.actes, ifnull(d.montant_accepte, 'aucun') FROM table_devis d "
        "JOIN table_patients p ON p.id = d.patient_id WHERE p.nom = 'Martin'");
    EXPECT_TRUE(attendre([&] {
        const auto l = lire(requete);
        if (!l || l->size() != 1) return false;
        const QStringList c = l->first().split(u'|');
        if (c.size() != 3) return false;
        QStringList actesLus = c[1].split(u';');
        actesLus.sort();
        return c[0] == QStringLiteral("250000") && c[2] == QStringLiteral("250000") &&
               actesLus == QStringList{QStringLiteral("Couronne"), QStringLiteral("Inlay")};
    })) << dernierLu(requete).toStdString();
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); }));

    // A search: Find, then the list shows Martin alone.
    touches(QStringLiteral("ctrl+f"));
    ASSERT_TRUE(attendre([&] { return focusCourant() == roles::texte + u' ' + l.rechercher(); })) << "Find did not reach the search";
    taper(QStringLiteral("Mart"));
    EXPECT_TRUE(attendre([&] {
        const QStringList noms = nomsDesCellules(listePatients());
        return !noms.isEmpty() && noms.first().startsWith(QStringLiteral("Martin Luc")) &&
               std::none_of(noms.begin(), noms.end(), [](const QString& n) { return n.contains(QStringLiteral("Dupont")); });
    })) << nomsDesCellules(listePatients()).join(u'\n').toStdString();
}

// Every section with the side bar's arrows, an export of the quotes, the language, and the quit
// reminder, answered with keys.
TEST_F(Clavier, SectionsExportLangueEtRappel) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}},
             QStringLiteral("INSERT INTO table_devis (patient_id, montant_devis) SELECT id, 10000 FROM table_patients;"));
    ASSERT_TRUE(listePatients().valide());
    ecouter();

    // Every section: Down along the bar, Enter on each; the bar holds one Tab stop.
    ASSERT_GE(jusqua(roles::bouton, l.tousLesPatients()), 0) << "Tab never reached the side bar";
    QStringList vues{l.tousLesPatients()};
    for (int i = 0; i < 25; ++i) {
        const QString f = presser(QStringLiteral("Down"));
        const QString nom = f.mid(roles::bouton.size() + 1);
        if (!de(f, roles::bouton) || vues.contains(nom)) break;
        vues << nom;
        touches(QStringLiteral("Return"));
        const Accessible element = programme->fenetre().trouver(roles::bouton, nom);
        EXPECT_TRUE(attendre([&] { return element.selectionne(); })) << nom.toStdString() << " did not open";
        EXPECT_TRUE(attendre([&] { return element.focalise(); })) << "Enter took the focus off the side bar from " << nom.toStdString();
    }
    for (const QString& section : {l.tousLesDevis(), l.tableauBord(), l.rentabilite(), l.titreReglages(), l.titreAide()})
        EXPECT_TRUE(vues.contains(section)) << section.toStdString() << " never reached; reached: " << vues.join(u',').toStdString();

    // An export of the quotes to CSV: the Export button, its menu, the chooser's file name.
    ASSERT_GE(jusqua(roles::bouton, l.tousLesDevis(), 25, QStringLiteral("Up")), 0);
    touches(QStringLiteral("Return"));
    ASSERT_GE(jusqua(roles::bouton, l.exporter()), 0) << "Tab never reached Export";
    touches(QStringLiteral("space"));
    ASSERT_TRUE(attendre([&] { return programme->menuAffiche(); })) << "no export menu";
    touches(QStringLiteral("Down Return"));
    ASSERT_TRUE(attendreSelecteur().valide()) << "no file chooser";
    const QString chemin = programme->maison() + QStringLiteral("/Documents/devis_clavier.csv");
    touches(QStringLiteral("ctrl+a"));
    taper(chemin);
    touches(QStringLiteral("Return"));
    QFile fichier(chemin);
    EXPECT_TRUE(attendre([&] {
        if (!fichier.open(QIODevice::ReadOnly)) return false;
        const QByteArray texte = fichier.readAll();
        fichier.close();
        return texte.contains("Dupont");
    })) << "no export written at " << chemin.toStdString();
    ASSERT_TRUE(attendre([&] { return programme->autresFenetres().isEmpty(); }));

    // The language: back to the bar, Settings, the French chip with Space.
    ASSERT_TRUE(attendre([&] { return !focusCourant().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(ouvrirSection(l.tousLesDevis(), l.titreReglages()));
    ASSERT_GE(jusqua(roles::radio, QStringLiteral("Français")), 0) << "Tab never reached the French choice";
    touches(QStringLiteral("space"));
    const AppLocalizations fr(QStringLiteral("fr"));
    EXPECT_TRUE(attendre([&] { return montre(roles::bouton, fr.tousLesPatients()); })) << "Space did not choose French";
    QFile preferences(programme->maison() + QStringLiteral("/.config/Sorelvin/Sorelvin/preferences.ini"));
    EXPECT_TRUE(attendre([&] {
        if (!preferences.open(QIODevice::ReadOnly)) return false;
        const bool fait = preferences.readAll().contains("langue=fr");
        preferences.close();
        return fait;
    })) << "the language was not saved";

    // The quit reminder: Quit, Cancel reached with Tab keeps the program; Quit again, close
    // without a backup.
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(attendreControle(roles::bouton, fr.sauvegarderEtFermer()).valide()) << "Quit brought no reminder";
    ASSERT_GE(jusqua(roles::bouton, fr.annuler(), 8), 0) << "Tab never reached the reminder's Cancel";
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendre([&] { return !montre(roles::bouton, fr.sauvegarderEtFermer()); }));
    EXPECT_TRUE(resteOuvert());
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(attendreControle(roles::bouton, fr.sauvegarderEtFermer()).valide());
    ASSERT_GE(jusqua(roles::bouton, fr.fermerSansSauvegarder(), 8), 0);
    touches(QStringLiteral("Return"));
    EXPECT_EQ(fin(), std::optional<int>(0)) << "the program did not quit";
}

// What only a mouse could do: a quote moved to another patient from its row's menu, a dashboard
// figure reached, a profitability year opened; and neither the patient list nor the quote table
// holds Tab.
TEST_F(Clavier, DeplacementChiffreAnneeEtPasDePiege) {
    const qint64 an = QDate::currentDate().year() - 2;
    const qint64 rdv = QDateTime(QDate(int(an), 3, 10), QTime(9, 0)).toSecsSinceEpoch();
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}, {QStringLiteral("Martin"), QStringLiteral("Paul")}},
             QStringLiteral("INSERT INTO table_devis (patient_id, montant_devis, date_rdv, date_accord, montant_accepte, temps_estime_min) "
                            "SELECT id, 10000, %1, %1, 10000, 60 FROM table_patients WHERE nom = 'Dupont'; "
                            "INSERT INTO table_devis (patient_id, montant_devis) SELECT id, 20000 FROM table_patients;")
                 .arg(rdv));
    ASSERT_TRUE(listePatients().valide());
    ecouter();

    // The list, its first quote of Dupont reached with Down, its menu with the Menu key.
    ASSERT_GE(jusqua(dansUneListe), 0) << "Tab never reached the patient list";
    const QString cent = formaterCentimes(10000);
    ASSERT_GE(jusqua([&](const QString& f) { return f.contains(QStringLiteral("Dupont Jeanne")) && f.contains(cent); }, 8,
                     QStringLiteral("Down")),
              0)
        << "Down never reached Dupont's quote: " << focusCourant().toStdString();
    ASSERT_NO_FATAL_FAILURE(sortDe(dansUneListe, "the patient list"));
    ASSERT_GE(jusqua(dansUneListe), 0) << "Tab never came back to the patient list";
    ASSERT_GE(jusqua([&](const QString& f) { return f.contains(QStringLiteral("Dupont Jeanne")) && f.contains(cent); }, 8,
                     QStringLiteral("Down")),
              0);
    touches(QStringLiteral("Menu"));
    ASSERT_TRUE(attendre([&] { return programme->menuAffiche(); })) << "the Menu key opened no menu";
    touches(QStringLiteral("Down Down Return"));
    const Accessible titre = attendreControle(roles::etiquette, l.deplacerDevisTitre());
    ASSERT_TRUE(titre.valide()) << "Move quote opened no patient choice";
    ASSERT_TRUE(attendre([&] { return de(focusCourant(), roles::texte); })) << "its search has no focus";
    taper(QStringLiteral("Mar"));
    ASSERT_TRUE(suggestionMontree(carteDe(titre), QStringLiteral("Martin Paul")));
    touches(QStringLiteral("Down Return"));
    ASSERT_TRUE(attendreControle(roles::bouton, l.deplacer()).valide()) << "no move question";
    touches(QStringLiteral("Return"));
    const QString proprietaire =
        QStringLiteral("SELECT p.nom FROM table_devis d JOIN table_patients p ON p.id = d.patient_id WHERE d.montant_devis = 10000");
    EXPECT_TRUE(fichierTient(proprietaire, {QStringLiteral("Martin")})) << dernierLu(proprietaire).toStdString();
    EXPECT_TRUE(attendreControle(roles::etiquette, l.deplacerDevisFait(QStringLiteral("Martin Paul"))).valide()) << "no notification";
    const QString focusApresDeplacement = focusCourant();
    EXPECT_TRUE(dansUneListe(focusApresDeplacement)) << "after the move the focus is on " << focusApresDeplacement.toStdString();

    // The move undone with keys: Tab to the notification's Undo, Enter; the quote is Dupont's again
    // and the focus stays on a control of the window.
    QString avantAnnuler;
    ASSERT_GE(jusqua([&](const QString& f) {
                  if (f == roles::bouton + u' ' + l.annuler()) return true;
                  avantAnnuler = f;
                  return false;
              }),
              0)
        << "Tab never reached the notification's Undo";
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(fichierTient(proprietaire, {QStringLiteral("Dupont")})) << dernierLu(proprietaire).toStdString();
    EXPECT_TRUE(attendre([&] { return !montre(roles::bouton, l.annuler()); })) << "the Undo stays";
    // The keyboard goes back to where it was before it came to the notification.
    EXPECT_TRUE(attendre([&] { return focusCourant() == avantAnnuler; }))
        << "after the undo the focus is on \"" << focusCourant().toStdString() << "\", not on \"" << avantAnnuler.toStdString() << "\"";

    // A dashboard figure: a card that says its title and value, reached by Tab.
    ASSERT_NO_FATAL_FAILURE(ouvrirSection(l.tousLesPatients(), l.tableauBord()));
    const int versChiffre = jusqua([&](const QString& f) { return de(f, roles::etiquette) && f.size() > roles::etiquette.size() + 1; });
    ASSERT_GE(versChiffre, 0) << "Tab never reached a figure of the dashboard";
    const Accessible chiffre = programme->fenetre().trouver(roles::etiquette, focusCourant().mid(roles::etiquette.size() + 1));
    ASSERT_TRUE(chiffre.valide());
    EXPECT_FALSE(chiffre.description().isEmpty()) << "the figure " << chiffre.nom().toStdString() << " says no value";

    // A profitability year, opened with Space: the monthly summary shown first with its check box.
    ASSERT_NO_FATAL_FAILURE(ouvrirSection(l.tableauBord(), l.rentabilite()));
    ASSERT_GE(jusqua(roles::caseACocher, l.rentaCaseMois()), 0) << "Tab never reached the monthly summary's box";
    const Accessible caseMois = programme->fenetre().trouver(roles::caseACocher, l.rentaCaseMois());
    if (!caseMois.coche()) touches(QStringLiteral("space"));
    ASSERT_TRUE(attendre([&] { return caseMois.coche(); })) << "Space did not show the monthly summary";
    const QRegularExpression annee(QStringLiteral("^push button [0-9]{4}$"));
    ASSERT_GE(jusqua([&](const QString& f) { return annee.match(f).hasMatch(); }), 0)
        << "Tab never reached a year:\n" << journal->evenements().mid(journal->evenements().size() - 45).join(u'\n').toStdString();
    const Accessible ligneAnnee = programme->fenetre().trouver(roles::bouton, focusCourant().mid(roles::bouton.size() + 1));
    ASSERT_TRUE(ligneAnnee.valide());
    const bool ouverte = ligneAnnee.deplie();
    touches(QStringLiteral("space"));
    EXPECT_TRUE(attendre([&] { return ligneAnnee.deplie() != ouverte; })) << "Space did not open or close the year";

    // The quote table: Tab into it and out of it again.
    ASSERT_NO_FATAL_FAILURE(ouvrirSection(l.rentabilite(), l.tousLesDevis()));
    ASSERT_GE(jusqua(dansUneListe), 0) << "Tab never reached the quote table";
    ASSERT_NO_FATAL_FAILURE(sortDe(dansUneListe, "the quote table"));
}

// Every Tab stop shows that it has the focus: along the Tab order of the main sections, the picture
// of each stop (and a few pixels around it, where a ring may lie) while it holds the focus differs
// from the same place once Tab has moved on. A stop that scrolled away as the focus left is not
// judged; the rest are, one by one.
TEST_F(Clavier, ChaqueArretMontreSonFocus) {
    demarrer({}, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}, {QStringLiteral("Martin"), QStringLiteral("Paul")}},
             QStringLiteral("INSERT INTO table_actes (libelle) VALUES ('Couronne'); "
                            "INSERT INTO table_devis (patient_id, montant_devis, date_accord, montant_accepte) "
                            "SELECT id, 10000, CAST(strftime('%s', 'now') AS INTEGER), 10000 FROM table_patients;"));
    ASSERT_TRUE(listePatients().valide());
    ecouter();
    // The deepest node that says it has the focus, and where it lies with the frame drawn around it
    // (a field's outline is its holder's, a filler a few pixels larger).
    auto focusEtendue = [&] {
        const QList<Accessible> f = programme->fenetre().chercher([](const Accessible& a) { return a.focalise(); });
        if (f.isEmpty()) return QRect();
        QRect zone = f.last().etendue();
        Accessible a = f.last();
        for (int i = 0; i < 2; ++i) {
            a = a.parent();
            const QRect r = a.valide() ? a.etendue() : QRect();
            if (a.role() != QStringLiteral("filler") || !r.contains(zone) || r.width() > zone.width() + 40 || r.height() > zone.height() + 40)
                break;
            zone = r;
        }
        return zone;
    };
    // Pixels that changed clearly between two pictures of one place (a border turning from grey to
    // the primary colour counts, though its lightness may barely change).
    auto differents = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 40)
                    ++n;
        return n;
    };
    QStringList sansAnneau;
    int juges = 0;
    QString courante = l.tousLesPatients();
    for (const QString& section : {l.tousLesPatients(), l.tousLesDevis(), l.tableauBord(), l.rentabilite(), l.titreReglages()}) {
        if (section != courante) {
            ASSERT_NO_FATAL_FAILURE(ouvrirSection(courante, section));
        }
        courante = section;
        ASSERT_GE(jusqua(roles::bouton, section, 60, QStringLiteral("shift+Tab")), 0);
        // From the side bar, Tab along the section until it comes back to the bar.
        for (int i = 0; i < 40; ++i) {
            const QString arret = focusCourant();
            QRect zone;
            attendre([&] { return !(zone = focusEtendue()).isEmpty(); }, 3000);
            zone.adjust(-4, -4, 4, 4);
            const QImage avec = attendreCalme(zone);
            const QString suivant = presser();
            if (suivant == arret) break;
            // Still at the same place once the focus has left: judged.
            const QList<Accessible> memes = programme->fenetre().chercher([&](const Accessible& a) {
                return zone.contains(a.etendue()) && a.etendue().adjusted(-44, -44, 44, 44).contains(zone) &&
                       (a.role() + u' ' + a.nom()) == arret;
            }, true);
            if (!memes.isEmpty()) {
                ++juges;
                const QImage sans = attendreCalme(zone);
                if (differents(avec, sans) < 8) sansAnneau << section + QStringLiteral(" | ") + arret;
            }
            if (suivant == roles::bouton + u' ' + section) break;
        }
    }
    EXPECT_GT(juges, 40) << "too few Tab stops judged";
    EXPECT_TRUE(sansAnneau.isEmpty()) << sansAnneau.size() << " of " << juges << " Tab stops show no focus:\n"
                                      << sansAnneau.join(u'\n').toStdString();
}

}  // namespace
