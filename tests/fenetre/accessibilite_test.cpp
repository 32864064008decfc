// What a screen reader finds in the real program: every section of the side bar, pressed through
// its accessible action, and the dialogs (the patient and quote forms, the question before a typed
// form is dropped, the delete confirmation, the quit reminder, the import's column mapping); every
// shown control a user can operate must carry a name; every Tab stop is a control, every field
// says its label, every dialog is a dialog named by its title that hides the screen it covers,
// takes the focus and gives it back, every chart has a text and every table its headers.
// SORELVIN_ARBRE=<file> also writes the whole shown tree there, for a developer to read.
#include "fenetre_reelle.h"

#include "l10n/catalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

using namespace fenetre;

// The roles of controls a user operates.
const QSet<QString> kRolesControles{roles::bouton,     roles::bascule, roles::caseACocher, roles::radio,
                                    roles::texte,      roles::listeDeroulante, roles::compteur, roles::curseur,
                                    roles::onglet,     roles::liste,   roles::table,       roles::arbre,
                                    roles::arbreTable, QStringLiteral("entry"), QStringLiteral("password text"),
                                    QStringLiteral("list box"), QStringLiteral("spin box")};

// One shown control without a name, with what tells a developer which one it is.
struct SansNom {
    QString ou;  // the section or dialog
    QString role;
    QString parent;       // the nearest ancestor that has a name
    QString voisin;       // the nearest label before it among its siblings
    QString suivant;      // and the first one after it
    QString description;  // the tooltip, when Qt gives it
    QString attributs;
    QRect etendue;
    QString ligne() const {
        return QStringLiteral("%1 | %2 | at %3,%4 %5x%6 | in \"%7\" | label before: \"%8\" | label after: \"%9\" | tooltip: \"%10\"")
                   .arg(ou, role)
                   .arg(etendue.x())
                   .arg(etendue.y())
                   .arg(etendue.width())
                   .arg(etendue.height())
                   .arg(parent, voisin, suivant, description) +
               (attributs.isEmpty() ? QString() : QStringLiteral(" | ") + attributs);
    }
};

// The side bar's items of mode V2, in their order.
QStringList sectionsV2(const AppLocalizations& l) {
    return {l.tousLesPatients(), l.tousLesDevis(),  l.devisARelancer(),     l.titreNouveaux(),
            l.titreAnniversaires(), l.titreFichesIncompletes(), l.titreRelanceAdresses(),
            l.titrePaiements(),  l.titreAnalyse(),  l.titrePilotage(),      l.recapTitre(),
            l.tableauBord(),     l.rentabilite(),   l.titreFrais(),         l.titreGestionActes(),
            l.titreReglages(),   l.titreAide()};
}

class Accessibilite : public FenetreReelle {
protected:
    // The shown controls under `racine` without a name. Only pieces a user can operate count:
    // a list or table is one control (its rows are the model's).
    QList<SansNom> controlesSansNom(const QString& ou, const Accessible& racine) {
        QList<SansNom> trouves;
        std::function<void(const Accessible&, const QString&)> visiter = [&](const Accessible& noeud, const QString& nomParent) {
            QString etiquettePrecedente;
            const int premier = int(trouves.size());
            for (const Accessible& enfant : noeud.enfants()) {
                if (!enfant.affiche()) continue;
                const QString role = enfant.role();
                const QString nom = enfant.nom().trimmed();
                if (role == roles::etiquette && !nom.isEmpty()) {
                    etiquettePrecedente = nom;
                    for (int i = premier; i < trouves.size(); ++i)
                        if (trouves[i].suivant.isEmpty()) trouves[i].suivant = nom;
                }
                if (kRolesControles.contains(role) && nom.isEmpty())
                    trouves << SansNom{ou, role, nomParent, etiquettePrecedente, {}, enfant.description(),
                                       enfant.attributs().join(u' '), enfant.etendue()};
                if (role != roles::liste && role != roles::table && role != roles::arbre && role != roles::arbreTable &&
                    role != roles::listeDeroulante)
                    visiter(enfant, nom.isEmpty() ? nomParent : nom);
            }
        };
        visiter(racine, racine.nom());
        return trouves;
    }

    // The tree as shown, one node a line, indented, for SORELVIN_ARBRE.
    void ecrireArbre(const QString& ou, const Accessible& racine) {
        const QString chemin = qEnvironmentVariable("SORELVIN_ARBRE");
        if (chemin.isEmpty()) return;
        QFile f(chemin);
        if (!f.open(QIODevice::Append | QIODevice::Text)) return;
        QTextStream sortie(&f);
        sortie << "=== " << ou << "\n";
        std::function<void(const Accessible&, int)> visiter = [&](const Accessible& n, int profondeur) {
            for (const Accessible& e : n.enfants()) {
                if (!e.affiche()) continue;
                const QRect r = e.etendue();
                sortie << QString(profondeur * 2, u' ') << e.role() << " \"" << e.nom() << "\" [" << e.description() << "] "
                       << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << " {" << e.actions().join(u',')
                       << "} " << e.attributs().join(u' ') << " children=" << e.nombreEnfants() << "\n";
                if (e.role() != roles::liste && e.role() != roles::table && e.role() != roles::arbre && e.role() != roles::arbreTable)
                    visiter(e, profondeur + 1);
            }
        };
        visiter(racine, 0);
    }

    // What the tree shows now, as a comparable summary (roles, names and places of the controls).
    QStringList empreinte(const Accessible& racine) {
        QStringList e;
        for (const Accessible& a : racine.chercher([](const Accessible& a) { return kRolesControles.contains(a.role()) || a.role() == roles::etiquette; }))
            e << a.role() + a.nom() + QString::number(a.etendue().y());
        return e;
    }

    // Waits until two reads of the tree agree and differ from `avant` (the screen has changed and
    // settled); answers the last read.
    QStringList attendreStable(const QStringList& avant) {
        QStringList precedente, courante;
        attendre([&] {
            precedente = courante;
            courante = empreinte(programme->fenetre());
            return courante == precedente && courante != avant && !courante.isEmpty();
        }, 30000);
        return courante;
    }

    // SORELVIN_SANS_NOM=<file>: the controls without a name, one a line, for whoever names them.
    static void ecrireListe(const QList<SansNom>& tous) {
        QFile liste(qEnvironmentVariable("SORELVIN_SANS_NOM"));
        if (liste.fileName().isEmpty() || !liste.open(QIODevice::WriteOnly | QIODevice::Text)) return;
        QTextStream sortie(&liste);
        for (const SansNom& s : tous) sortie << s.ligne() << "\n";
    }

    // From the patient list: the data menu, its import, the chooser, then an empty file chosen
    // (the program says so in a notification). False when a step does not show.
    bool importerFichierVide(const AppLocalizations& l) {
        const QString chemin = programme->maison() + QStringLiteral("/Documents/vide.csv");
        QFile vide(chemin);
        if (!vide.open(QIODevice::WriteOnly)) return false;
        vide.close();
        const Accessible donnees = attendreControle(roles::bouton, l.donnees());
        if (!donnees.agir() || !attendre([&] { return programme->menuAffiche(); })) return false;
        touches(QStringLiteral("Down Return"));
        const Accessible importer = attendreControle(roles::bouton, l.importer());
        if (!importer.valide()) return false;
        cliquerSur(importer);
        const Accessible selecteur = attendreSelecteur();
        if (!selecteur.valide()) return false;
        choisirDansSelecteur(selecteur, chemin);
        return true;
    }

    void releve(const QString& ou, const Accessible& racine, QList<SansNom>& tous) {
        ecrireArbre(ou, racine);
        tous << controlesSansNom(ou, racine);
    }
};

TEST_F(Accessibilite, ChaqueControleAfficheAUnNom) {
    OptionsProgramme options;
    options.modeV2 = true;
    demarrer(options, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}, {QStringLiteral("Martin"), QStringLiteral("Paul")}});
    const AppLocalizations l(QStringLiteral("en"));
    QList<SansNom> tous;
    QStringList vue = attendreStable({});

    // The side bar: every item, in its order; each press shows its section.
    const QStringList sections = sectionsV2(l);
    int pressees = 0;
    for (const QString& section : sections) {
        // The patient list is shown first: it is read before anything is pressed.
        if (section != sections.first()) {
            const Accessible element = programme->fenetre().trouver(roles::bouton, section);
            EXPECT_TRUE(element.valide()) << "no side bar item " << section.toStdString();
            if (!element.valide()) continue;
            EXPECT_TRUE(element.agir()) << "the item cannot be pressed through the tree: " << section.toStdString();
            vue = attendreStable(vue);
        }
        ++pressees;
        releve(section, programme->fenetre(), tous);
    }
    EXPECT_EQ(pressees, 17) << "every side bar item of mode V2 reached";

    // The main dialogs, from the patient list.
    Accessible element = programme->fenetre().trouver(roles::bouton, l.tousLesPatients());
    ASSERT_TRUE(element.agir());
    Accessible nouveauPatient = attendreControle(roles::bouton, l.nouveauPatient());
    ASSERT_TRUE(nouveauPatient.valide());
    // A dialog is read alone: the screen under its barrier is the section's, read above.
    for (const auto& [bouton, ou] : {std::pair{l.nouveauPatient(), QStringLiteral("new patient dialog")},
                                     std::pair{l.nouveauDevis(), QStringLiteral("new quote dialog")}}) {
        vue = attendreStable({});
        ASSERT_TRUE(programme->fenetre().trouver(roles::bouton, bouton).agir()) << bouton.toStdString();
        const Accessible enregistrer = attendreControle(roles::bouton, l.enregistrer());
        ASSERT_TRUE(enregistrer.valide()) << ou.toStdString() << " did not open";
        vue = attendreStable(vue);
        releve(ou, carteDe(enregistrer), tous);
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); })) << ou.toStdString() << " stays open";
    }

    const Accessible sauvegarder = demanderEtAttendreRappel();
    ASSERT_TRUE(sauvegarder.valide()) << "no quit reminder";
    attendreStable({});
    releve(QStringLiteral("quit reminder"), carteDe(sauvegarder), tous);
    cliquerSur(boutonRappel(l.annuler()));
    ASSERT_TRUE(attendre([&] { return !rappelAffiche(); }));

    ecrireListe(tous);
    const Accessible mappage = ouvrirMappageImport("Nom;Prénom;Date de naissance\nDurand;Marc;01/02/1980\n");
    ASSERT_TRUE(mappage.valide()) << "the import's column mapping did not open";
    attendreStable({});
    releve(QStringLiteral("import mapping"), mappage, tous);

    ecrireListe(tous);
    QStringList lignes;
    for (const SansNom& s : tous) lignes << s.ligne();
    EXPECT_TRUE(tous.isEmpty()) << tous.size() << " shown controls without a name:\n" << lignes.join(u'\n').toStdString();
}


// What the walk finds wrong in one place, one line each.
struct Constats {
    QStringList remplisseurs;       // Tab stops that are no control (a filler, a panel, a frame)
    QStringList sansNom;            // Tab stops without a name
    QStringList champsSansEtiquette;  // fields without the label they show (labelled-by)
    QStringList graphiquesSansTexte;  // charts without a description
    QStringList entetes;            // table columns whose header is empty or Qt's number
    QStringList dialogues;          // dialogs that do not act as dialogs
    int controles = 0;              // Tab stops seen
    int tables = 0;
    int graphiques = 0;
    QStringList dialoguesVus;     // the dialogs checked, by where they were met
};

// The fields whose label a reader says before them; a drop-down among them is otherwise read by
// its value alone.
const QSet<QString> kRolesChamps{roles::texte, roles::listeDeroulante, roles::compteur, QStringLiteral("entry"),
                                 QStringLiteral("password text"), QStringLiteral("spin box")};
// Tab stops that are figures rather than controls: a chart with its text, a figure card.
const QSet<QString> kRolesFigures{roles::graphique, roles::etiquette};

QString sansEspacesInsecables(QString t) { return t.replace(QChar(0xa0), u' ').replace(QChar(0x202f), u' ').simplified(); }

// The parameters of a walk: the language and the practice's size.
struct Cas {
    const char* langue;
    bool grande;
};

// 2,000 patients after the two of the fixture, born over eighty years, each with a quote in the
// last ten years, a third of them accepted: every table, chart and list of the program has rows.
const QString kGrandePratique = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
    "INSERT INTO table_patients (nom, prenom, date_naissance, provenance) "
    "SELECT printf('Patiénté%05d', i), 'Éloïse', CAST(strftime('%s', 'now') AS INTEGER) - (i % 80 + 2) * 31557600, "
    "CASE i % 3 WHEN 0 THEN 'Internet' ELSE NULL END FROM n; "
    "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, date_accord, montant_accepte) "
    "SELECT id, CAST(strftime('%s', 'now') AS INTEGER) - (id * 1579 % 3650) * 86400, 150000 + id * 37 % 900000, "
    "id * 11 % 40000, 30 + id % 120, 'Couronne;Inlay', "
    "CASE id % 3 WHEN 0 THEN CAST(strftime('%s', 'now') AS INTEGER) - (id * 1579 % 3650) * 86400 + 604800 ELSE NULL END, "
    "CASE id % 3 WHEN 0 THEN 150000 + id * 37 % 900000 ELSE NULL END FROM table_patients;");

// Without them a few dialogs have nothing to open on: an accepted quote for each of the two
// patients (the payments, the move), and the acts of the catalogue.
const QString kPetitePratique = QStringLiteral(
    "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, actes, date_accord, montant_accepte) "
    "SELECT id, CAST(strftime('%s', 'now') AS INTEGER) - 30 * 86400, 150000, 'Couronne', "
    "CAST(strftime('%s', 'now') AS INTEGER) - 20 * 86400, 150000 FROM table_patients;");
const QString kActes = QStringLiteral("INSERT INTO table_actes (libelle) VALUES ('Couronne'), ('Inlay'); ");

class ParcoursAccessible : public Accessibilite, public ::testing::WithParamInterface<Cas> {
protected:
    const AppLocalizations l{QString::fromLatin1(GetParam().langue)};

    // Every shown node under `racine` as a reader meets it, lists, tables and drop-downs as one
    // node each.
    void constater(const QString& ou, const Accessible& racine, Constats& c) {
        ecrireArbre(ou, racine);
        std::function<void(const Accessible&)> visiter = [&](const Accessible& noeud) {
            for (const Accessible& a : noeud.enfants()) {
                if (!a.affiche()) continue;
                const QString role = a.role();
                const QString nom = a.nom().trimmed();
                const QString ici = ou + QStringLiteral(" | ") + role + QStringLiteral(" \"") + nom + u'"';
                if (a.focalisable()) {
                    ++c.controles;
                    if (!kRolesControles.contains(role) && !(kRolesFigures.contains(role) && !nom.isEmpty()))
                        c.remplisseurs << ici;
                    else if (nom.isEmpty())
                        c.sansNom << ici;
                    if (kRolesChamps.contains(role) && a.etiquettes().join(QString()).trimmed().isEmpty())
                        c.champsSansEtiquette << ici;
                }
                if (role == roles::graphique) {
                    ++c.graphiques;
                    if (a.description().trimmed().isEmpty()) c.graphiquesSansTexte << ici;
                }
                if (role == roles::table || role == roles::arbreTable) {
                    ++c.tables;
                    for (int col = 0; col < a.colonnesTable(); ++col) {
                        const QString entete = a.enteteColonne(col).trimmed();
                        if (entete.isEmpty() || entete == QString::number(col + 1))
                            c.entetes << ici + QStringLiteral(" column %1: \"%2\"").arg(col).arg(entete);
                    }
                }
                if (role != roles::liste && role != roles::table && role != roles::arbre && role != roles::arbreTable &&
                    role != roles::listeDeroulante)
                    visiter(a);
            }
        };
        visiter(racine);
    }

    // The node that has the focus in the main window (a list or table counts as itself), as a
    // comparable text; empty when none.
    QString focalise() {
        const QList<Accessible> f = programme->fenetre().chercher([](const Accessible& a) { return a.focalise(); }, true);
        if (f.isEmpty()) return {};
        const QRect r = f.first().etendue();
        return f.first().role() + u' ' + f.first().nom() + QStringLiteral(" at %1,%2").arg(r.x()).arg(r.y());
    }

    // A dialog just opened over the section `section`, holding `controle`: a modal dialog named
    // by `titre` (by its title label when none is given), the screen under it not showing, the
    // focus on one of its controls. Answers the card.
    Accessible dialogueOuvert(const QString& ou, const Accessible& controle, const QString& titre, const QString& section,
                              Constats& c, const QString& sure = {}) {
        const Accessible carte = carteDe(controle);
        c.dialoguesVus << ou;
        if (!carte.valide()) {
            c.dialogues << ou + QStringLiteral(": no ancestor of the dialog role");
            return {};
        }
        verifierDialogue(ou, carte, titre, [&] { return montre(roles::bouton, section); }, c, sure);
        return carte;
    }

    // The control a dialog must open on: `sure` (its safe answer) when named, else its first field
    // in the tree's order (a list counts), else its main button (the last of its row).
    static Accessible premierControle(const Accessible& carte, const QString& sure) {
        const QList<Accessible> arrets = carte.chercher([](const Accessible& a) { return a.focalisable(); });
        for (const Accessible& a : arrets)
            if (!sure.isEmpty() ? a.role() == roles::bouton && a.nom() == sure
                                : kRolesChamps.contains(a.role()) || a.role() == roles::liste || a.role() == roles::table)
                return a;
        for (auto it = arrets.crbegin(); it != arrets.crend(); ++it)
            if (sure.isEmpty() && it->role() == roles::bouton) return *it;
        return {};
    }
    // Shown to a reader walking the tree: it and every node above it show.
    static bool montreDansLArbre(const Accessible& a) {
        if (!a.valide()) return false;
        for (Accessible n = a; n.valide(); n = n.parent())
            if (!n.affiche() && n.role() != QStringLiteral("frame") && n.role() != QStringLiteral("application")) return false;
        return true;
    }
    static QString decrire(const Accessible& a) {
        if (!a.valide()) return QStringLiteral("nothing");
        const QRect r = a.etendue();
        return a.role() + QStringLiteral(" \"") + a.nom() + QStringLiteral("\" at %1,%2").arg(r.x()).arg(r.y());
    }

    // `carte` shown over what `dessousMontre` looks for (a control of the screen or dialog it
    // covers): a modal dialog named by `titre` (by a title label it shows when none is given), what
    // it covers no longer showing, the focus on its first control.
    void verifierDialogue(const QString& ou, const Accessible& carte, const QString& titre,
                          const std::function<bool()>& dessousMontre, Constats& c, const QString& sure = {}) {
        const QString nom = sansEspacesInsecables(carte.nom());
        if (!titre.isEmpty() && nom != sansEspacesInsecables(titre))
            c.dialogues << ou + QStringLiteral(": named \"%1\", not by its title \"%2\"").arg(nom, titre);
        if (titre.isEmpty() && (nom.isEmpty() || carte.chercher([&](const Accessible& a) {
                                                     return a.role() == roles::etiquette && sansEspacesInsecables(a.nom()) == nom;
                                                 }, true).isEmpty()))
            c.dialogues << ou + QStringLiteral(": named \"%1\", which is no title it shows").arg(nom);
        if (!carte.modal()) c.dialogues << ou + QStringLiteral(": not modal");
        if (dessousMontre()) c.dialogues << ou + QStringLiteral(": what it covers still shows");
        // The deepest node that says it has the focus (a holder whose focus goes to a field says so too).
        Accessible focus;
        if (!attendre([&] {
                const QList<Accessible> f = carte.chercher([](const Accessible& a) { return a.focalise(); });
                focus = f.isEmpty() ? Accessible() : f.last();
                return focus.valide();
            }, 5000))
            c.dialogues << ou + QStringLiteral(": no control of it has the focus");
        else if (const Accessible premier = premierControle(carte, sure); !(focus == premier) && decrire(focus) != decrire(premier))
            c.dialogues << ou + QStringLiteral(": opens on %1, not on its first control %2").arg(decrire(focus), decrire(premier));
    }

    // A dialog opened with `ouverture` keys on `ouvreur` (given the focus first through the tree,
    // when valid), found by its title `titre` once it shows; checked over `dessous` and walked.
    // Answers its card and what had the focus before (invalid card when it did not open).
    struct Ouvert {
        Accessible carte;
        QString avant;
    };
    // Without a title, the first dialog that shows is taken, and named by a title label it shows.
    // `entre` runs between the opener's focus and the keys (a menu to open first).
    Ouvert ouvrirParTouches(const QString& ou, const Accessible& ouvreur, const QString& ouverture, const QString& titre,
                            const Accessible& dessous, Constats& c, const std::function<bool()>& entre = {},
                            const QString& sure = {}) {
        Ouvert o;
        if (!dessous.valide()) c.dialogues << ou + QStringLiteral(": nothing of what it covers was found before");
        if (ouvreur.valide() && (!ouvreur.donnerFocus() || !attendre([&] { return ouvreur.focalise(); }))) {
            c.dialogues << ou + QStringLiteral(": its opener %1 takes no focus").arg(decrire(ouvreur));
            return o;
        }
        o.avant = focalise();
        if (entre && !entre()) {
            c.dialogues << ou + QStringLiteral(": the way to it did not show");
            return o;
        }
        touches(ouverture);
        const QString vise = sansEspacesInsecables(titre);
        attendre([&] {
            const QList<Accessible> d = programme->fenetre().chercher(
                [&](const Accessible& a) {
                    return a.role() == roles::dialogue && (vise.isEmpty() || sansEspacesInsecables(a.nom()) == vise);
                }, true);
            o.carte = d.value(0);
            return o.carte.valide();
        });
        c.dialoguesVus << ou;
        if (!o.carte.valide()) {
            // Told apart: it did not open, or it opened without its title as its name (the walk
            // goes on with it).
            const Accessible autre = montreDansLArbre(dessous) ? Accessible() : programme->fenetre().trouver(roles::dialogue);
            c.dialogues << ou + QStringLiteral(": no dialog named \"%1\" showed after %2 on %3%4")
                                    .arg(titre, ouverture, o.avant,
                                         autre.valide() ? QStringLiteral(", but one named \"%1\"").arg(autre.nom()) : QString());
            if (!autre.valide()) return o;
            o.carte = autre;
        }
        attendreStable({});
        verifierDialogue(ou, o.carte, titre, [&] { return montreDansLArbre(dessous); }, c, sure);
        constater(ou, o.carte, c);
        return o;
    }

    // Closes the dialog with `fermeture` keys: the card goes and the focus comes back to its opener.
    void fermerParTouches(const QString& ou, const Ouvert& o, const QString& fermeture, Constats& c) {
        if (!o.carte.valide()) return;
        touches(fermeture);
        if (!attendre([&] { return !o.carte.affiche(); })) {
            c.dialogues << ou + QStringLiteral(": %1 did not close it").arg(fermeture);
            return;
        }
        focusRendu(ou, o.avant, c);
    }

    // A form opened from the patient list with its button `bouton` (Space on it), checked as a
    // dialog and walked; what had the focus before. Its save button is invalid when it did not open.
    struct Formulaire {
        QString avant;
        Accessible enregistrer, carte;
    };
    Formulaire ouvrirFormulaire(const QString& ou, const QString& bouton, Constats& c) {
        Formulaire f;
        // Pressed with the keyboard, so that it is what the focus must come back to.
        const Accessible b = programme->fenetre().trouver(roles::bouton, bouton);
        if (!b.donnerFocus() || !attendre([&] { return b.focalise(); })) return f;
        f.avant = focalise();
        touches(QStringLiteral("space"));
        f.enregistrer = attendreControle(roles::bouton, l.enregistrer());
        if (!f.enregistrer.valide()) return f;
        attendreStable({});
        f.carte = dialogueOuvert(ou, f.enregistrer, {}, l.tousLesPatients(), c);
        constater(ou, f.carte, c);
        return f;
    }

    // After a dialog closed: the focus is back where it was when it opened.
    void focusRendu(const QString& ou, const QString& avant, Constats& c) {
        QString apres;
        // The same control, wherever a scroll has moved it up or down.
        const auto sansHauteur = [](const QString& f) { return f.section(u',', 0, 0); };
        if (!attendre([&] { return sansHauteur(apres = focalise()) == sansHauteur(avant); }, 5000))
            c.dialogues << ou + QStringLiteral(": the focus went to \"%1\", not back to \"%2\"").arg(apres, avant);
    }

    // The section pressed in the side bar; its list once it holds rows, settled (invalid otherwise).
    Accessible listeDeLaSection(const QString& section) {
        Accessible liste;
        if (!programme->fenetre().trouver(roles::bouton, section).agir() ||
            !attendre([&] { return (liste = programme->fenetre().trouver(roles::liste)).valide() && liste.nombreEnfants() > 0; }))
            return {};
        attendreStable({});
        return liste;
    }

    static bool ligneFocalisee(const Accessible& liste) {
        const QList<Accessible> enfants = liste.enfants();
        return std::any_of(enfants.begin(), enfants.end(), [](const Accessible& e) { return e.focalise(); });
    }

    static void attendu(const QStringList& constats, const char* quoi) {
        EXPECT_TRUE(constats.isEmpty()) << constats.size() << " " << quoi << ":\n" << constats.join(u'\n').toStdString();
    }
};

TEST_P(ParcoursAccessible, ChaqueArretEstUnControleEtChaqueDialogueUnDialogue) {
    OptionsProgramme options;
    options.modeV2 = true;
    options.langue = QString::fromLatin1(GetParam().langue);
    demarrer(options, {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}, {QStringLiteral("Martin"), QStringLiteral("Paul")}},
             kActes + (GetParam().grande ? kGrandePratique : kPetitePratique));
    Constats c;
    // A step that stops the walk still tells what the dialogs before it showed.
    struct Rapport {
        const Constats& c;
        ~Rapport() {
            if (::testing::Test::HasFatalFailure() && !c.dialogues.isEmpty())
                ADD_FAILURE() << "before the walk stopped:\n" << c.dialogues.join(u'\n').toStdString();
        }
    } rapport{c};
    QStringList vue = attendreStable({});

    const QStringList sections = sectionsV2(l);
    for (const QString& section : sections) {
        if (section != sections.first()) {
            const Accessible element = programme->fenetre().trouver(roles::bouton, section);
            ASSERT_TRUE(element.valide()) << "no side bar item " << section.toStdString();
            ASSERT_TRUE(element.agir()) << section.toStdString();
            vue = attendreStable(vue);
        }
        constater(section, programme->fenetre(), c);
    }
    EXPECT_GT(c.graphiques, 0) << "the dashboard's charts were not met";
    EXPECT_GT(c.tables, 0) << "no table was met";

    ASSERT_TRUE(programme->fenetre().trouver(roles::bouton, l.tousLesPatients()).agir());
    ASSERT_TRUE(attendreControle(roles::bouton, l.nouveauPatient()).valide());
    attendreStable({});

    // The patient form, then the question before what was typed there is dropped.
    {
        const Formulaire f = ouvrirFormulaire(QStringLiteral("patient form"), l.nouveauPatient(), c);
        ASSERT_TRUE(f.enregistrer.valide()) << "the patient form did not open";
        const Accessible& carte = f.carte;
        taper(QStringLiteral("Durand"));
        touches(QStringLiteral("Escape"));
        const Accessible garder = attendreControle(roles::bouton, l.continuerSaisie());
        ASSERT_TRUE(garder.valide()) << "Escape on a typed form asked nothing";
        const Accessible question =
            dialogueOuvert(QStringLiteral("drop the typed form?"), garder, l.abandonnerSaisieTitre(), l.tousLesPatients(), c,
                           l.continuerSaisie());
        if (montre(roles::bouton, l.enregistrer()))
            c.dialogues << QStringLiteral("drop the typed form?: the form beneath still shows");
        constater(QStringLiteral("drop the typed form?"), question, c);
        touches(QStringLiteral("Return"));  // on the safe answer: keep typing
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.continuerSaisie()) && montre(roles::bouton, l.enregistrer()); }));
        if (!attendre([&] { return !carte.chercher([](const Accessible& a) { return a.focalise(); }, true).isEmpty(); }, 5000))
            c.dialogues << QStringLiteral("drop the typed form?: the focus did not come back to the form");
        ASSERT_TRUE(carteDe(f.enregistrer).trouver(roles::bouton, l.annuler()).agir());
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); })) << "the patient form stays open";
        focusRendu(QStringLiteral("patient form"), f.avant, c);
    }

    // The quote form.
    {
        const Formulaire f = ouvrirFormulaire(QStringLiteral("quote form"), l.nouveauDevis(), c);
        ASSERT_TRUE(f.enregistrer.valide()) << "the quote form did not open";
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.enregistrer()); })) << "the quote form stays open";
        focusRendu(QStringLiteral("quote form"), f.avant, c);
    }

    // The delete confirmation, from a focused row of the patient list with the Delete key.
    {
        const Accessible liste = programme->fenetre().trouver(roles::liste);
        ASSERT_TRUE(liste.donnerFocus());
        ASSERT_TRUE(attendre([&] { return ligneFocalisee(liste); })) << "no row has the focus";
        const QString avant = focalise();
        touches(QStringLiteral("Delete"));
        const Accessible supprimer = attendreControle(roles::bouton, l.supprimer());
        ASSERT_TRUE(supprimer.valide()) << "Delete asked nothing";
        attendreStable({});
        const Accessible carte =
            dialogueOuvert(QStringLiteral("delete confirmation"), supprimer, {}, l.tousLesPatients(), c, l.annuler());
        constater(QStringLiteral("delete confirmation"), carte, c);
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.supprimer()); }));
        focusRendu(QStringLiteral("delete confirmation"), avant, c);
    }

    // The quit reminder.
    {
        const Accessible sauvegarder = demanderEtAttendreRappel();
        ASSERT_TRUE(sauvegarder.valide()) << "no quit reminder";
        attendreStable({});
        const Accessible carte = dialogueOuvert(QStringLiteral("quit reminder"), sauvegarder, {}, l.tousLesPatients(), c);
        constater(QStringLiteral("quit reminder"), carte, c);
        cliquerSur(boutonRappel(l.annuler()));
        ASSERT_TRUE(attendre([&] { return !rappelAffiche(); }));
    }

    // The import's column mapping.
    {
        const Accessible mappage = ouvrirMappageImport("Nom;Prénom;Date de naissance\nDurand;Marc;01/02/1980\nDurand;Marc;01/02/1980\n");
        ASSERT_TRUE(mappage.valide()) << "the import's column mapping did not open";
        attendreStable({});
        const Accessible premiere = mappage.trouver(roles::listeDeroulante);
        dialogueOuvert(QStringLiteral("import mapping"), premiere.valide() ? premiere : mappage.enfants().value(0),
                       l.importMappageTitre(), l.tousLesPatients(), c);
        constater(QStringLiteral("import mapping"), mappage, c);
    }

    // The mapping's Import: the preview, Escape back to the mapping; again, and its validation
    // meets the file's second Durand Marc, which is asked about.
    {
        const Accessible mappage = carteDe(programme->fenetre().trouver(roles::listeDeroulante));
        const Accessible importer = mappage.trouver(roles::bouton, l.importer());
        ASSERT_TRUE(importer.valide()) << "no Import in the mapping";
        const Accessible premiere = mappage.trouver(roles::listeDeroulante);
        Ouvert apercu = ouvrirParTouches(QStringLiteral("import preview"), importer, QStringLiteral("space"), l.importVerifTitre(),
                                         premiere, c);
        ASSERT_TRUE(apercu.carte.valide());
        fermerParTouches(QStringLiteral("import preview"), apercu, QStringLiteral("Escape"), c);
        apercu = ouvrirParTouches(QStringLiteral("import preview"), importer, QStringLiteral("space"), l.importVerifTitre(), premiere, c);
        ASSERT_TRUE(apercu.carte.valide());
        const Accessible valider = apercu.carte.trouver(roles::bouton, l.importValiderImport());
        const Ouvert doublon =
            ouvrirParTouches(QStringLiteral("import duplicate"), valider, QStringLiteral("space"), l.importDoublonTitre(), premiere, c);
        ASSERT_TRUE(doublon.carte.valide());
        // Its opener, the preview, is gone: the mapping's import goes on and the mapping closes.
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendre([&] { return !doublon.carte.affiche() && !mappage.affiche(); }, 30000)) << "the import did not end";
    }

    // The import's explanation, from the data menu.
    {
        const Accessible donnees = attendreControle(roles::bouton, l.donnees());
        const Ouvert o = ouvrirParTouches(QStringLiteral("import explanation"), donnees, QStringLiteral("Down Return"),
                                          l.importerPatients(), donnees, c, [&] {
                                              touches(QStringLiteral("space"));
                                              return attendre([&] { return programme->menuAffiche(); });
                                          });
        fermerParTouches(QStringLiteral("import explanation"), o, QStringLiteral("Escape"), c);
    }

    // The date picker, from the patient form's birth date.
    {
        const Ouvert form = ouvrirParTouches(QStringLiteral("patient form (again)"), programme->fenetre().trouver(roles::bouton, l.nouveauPatient()),
                                             QStringLiteral("space"), {}, programme->fenetre().trouver(roles::bouton, l.tousLesPatients()), c);
        ASSERT_TRUE(form.carte.valide());
        c.dialoguesVus.removeLast();
        const Accessible date = form.carte.trouverCommencant(roles::bouton, l.dateNaissance());
        ASSERT_TRUE(date.valide()) << "no birth date button in the patient form";
        const Accessible enregistrer = form.carte.trouver(roles::bouton, l.enregistrer());
        const Ouvert o = ouvrirParTouches(QStringLiteral("date picker"), date, QStringLiteral("space"), l.choisirDate(), enregistrer, c);
        fermerParTouches(QStringLiteral("date picker"), o, QStringLiteral("Escape"), c);
        fermerParTouches(QStringLiteral("patient form (again)"), form, QStringLiteral("Escape"), c);
    }

    // The act picker, from the quote form's acts field.
    {
        const Ouvert form = ouvrirParTouches(QStringLiteral("quote form (again)"), programme->fenetre().trouver(roles::bouton, l.nouveauDevis()),
                                             QStringLiteral("space"), {}, programme->fenetre().trouver(roles::bouton, l.tousLesPatients()), c);
        ASSERT_TRUE(form.carte.valide());
        c.dialoguesVus.removeLast();
        // Below the card's fold: Tab brings it into view.
        Accessible actes;
        for (int i = 0; i < 30 && !(actes = form.carte.trouver(roles::bouton, l.actes())).valide(); ++i) {
            const QString avant = focalise();
            touches(QStringLiteral("Tab"));
            attendre([&] { return focalise() != avant; }, 3000);
        }
        EXPECT_TRUE(actes.valide()) << "no acts button in the quote form";
        const Accessible enregistrer = form.carte.trouver(roles::bouton, l.enregistrer());
        if (actes.valide()) {
            const Ouvert o = ouvrirParTouches(QStringLiteral("act picker"), actes, QStringLiteral("space"), l.choisirActes(), enregistrer, c);
            fermerParTouches(QStringLiteral("act picker"), o, QStringLiteral("Escape"), c);
        }
        fermerParTouches(QStringLiteral("quote form (again)"), form, QStringLiteral("Escape"), c);
    }

    // The patient choice of a quote's move, from a quote row's menu; then the move's question.
    {
        const Accessible liste = programme->fenetre().trouver(roles::liste);
        ASSERT_TRUE(liste.donnerFocus());
        ASSERT_TRUE(attendre([&] { return ligneFocalisee(liste); })) << "no row has the focus";
        const QString montant = QStringLiteral("€");
        auto ligneDevis = [&] {
            for (const Accessible& e : liste.enfants())
                if (e.focalise()) return e.nom().contains(montant);
            return false;
        };
        for (int i = 0; i < 4 && !ligneDevis(); ++i) {
            const QString avant = focalise();
            touches(QStringLiteral("Down"));
            attendre([&] { return focalise() != avant || ligneDevis(); }, 3000);
        }
        ASSERT_TRUE(ligneDevis()) << "Down reached no quote row";
        // The other patient of the fixture is the one it moves to.
        QString cible = QStringLiteral("Martin Paul");
        for (const Accessible& e : liste.enfants())
            if (e.focalise() && e.nom().startsWith(cible)) cible = QStringLiteral("Dupont Jeanne");
        const Ouvert choix = ouvrirParTouches(QStringLiteral("patient choice"), {}, QStringLiteral("Down Down Return"),
                                              l.deplacerDevisTitre(), liste, c, [&] {
                                                  touches(QStringLiteral("Menu"));
                                                  return attendre([&] { return programme->menuAffiche(); });
                                              });
        ASSERT_TRUE(choix.carte.valide());
        fermerParTouches(QStringLiteral("patient choice"), choix, QStringLiteral("Escape"), c);
        // Again, a patient chosen: the question, whose opener (the choice) is gone, gives the focus
        // back to the row.
        touches(QStringLiteral("Menu"));
        ASSERT_TRUE(attendre([&] { return programme->menuAffiche(); }));
        touches(QStringLiteral("Down Down Return"));
        const Accessible titre = attendreControle(roles::etiquette, l.deplacerDevisTitre());
        ASSERT_TRUE(titre.valide());
        taper(cible.section(u' ', 0, 0));
        ASSERT_TRUE(attendre([&] {
            for (const Accessible& l : carteDe(titre).chercher([](const Accessible& a) { return a.role() == roles::liste; }))
                for (const Accessible& cellule : l.cellulesAffichees(5))
                    if (cellule.nom().startsWith(cible)) return true;
            return false;
        })) << cible.toStdString() << " not suggested";
        touches(QStringLiteral("Down Return"));
        // The patient's one quote: the question offers to delete the record left empty, and then
        // opens on its safe answer.
        Accessible deplacer;
        ASSERT_TRUE(attendre([&] {
            return (deplacer = programme->fenetre().trouver(roles::bouton, l.deplacer())).valide() ||
                   (deplacer = programme->fenetre().trouver(roles::bouton, l.deplacerSupprimerFiche())).valide();
        })) << "no move question";
        const bool supprimeFiche = deplacer.nom() == l.deplacerSupprimerFiche();
        attendreStable({});
        dialogueOuvert(QStringLiteral("move question"), deplacer, l.deplacerDevisTitre(), l.tousLesPatients(), c,
                       supprimeFiche ? l.annuler() : QString());
        constater(QStringLiteral("move question"), carteDe(deplacer), c);
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendre([&] { return !deplacer.affiche(); }));
        focusRendu(QStringLiteral("move question"), choix.avant, c);
    }

    // The backup's and the restore's confirmations, from the settings.
    {
        ASSERT_TRUE(programme->fenetre().trouver(roles::bouton, l.titreReglages()).agir());
        for (const auto& [bouton, ou] : {std::pair{l.sauvegarder(), QStringLiteral("backup confirmation")},
                                         std::pair{l.restaurer(), QStringLiteral("restore confirmation")}}) {
            const Accessible b = attendreControle(roles::bouton, bouton);
            ASSERT_TRUE(b.valide()) << bouton.toStdString();
            attendreStable({});
            const Ouvert o = ouvrirParTouches(ou, b, QStringLiteral("space"), bouton, b, c);
            fermerParTouches(ou, o, QStringLiteral("Escape"), c);
        }
    }

    // A line of the expenses.
    {
        ASSERT_TRUE(programme->fenetre().trouver(roles::bouton, l.titreFrais()).agir());
        const Accessible ajouter = attendreControle(roles::bouton, l.fraisAjouterLigne());
        ASSERT_TRUE(ajouter.valide());
        attendreStable({});
        const Ouvert o = ouvrirParTouches(QStringLiteral("expense line"), ajouter, QStringLiteral("space"), l.fraisAjouterLigne(), ajouter, c);
        fermerParTouches(QStringLiteral("expense line"), o, QStringLiteral("Escape"), c);
    }

    // A quote's payments, from the payment tracking's list with Enter; a payment added there.
    {
        const Accessible liste = listeDeLaSection(l.titrePaiements());
        ASSERT_TRUE(liste.valide()) << "no payment tracking list";
        // Down first: a list given the focus through the tree may hold no current row yet.
        const Ouvert paiements = ouvrirParTouches(QStringLiteral("payments"), liste, QStringLiteral("Down Return"), {}, liste, c);
        ASSERT_TRUE(paiements.carte.valide());
        const Accessible ajouter = paiements.carte.trouver(roles::bouton, l.paiementAjouterEcheance());
        ASSERT_TRUE(ajouter.valide()) << "no way to add a payment";
        const Ouvert o =
            ouvrirParTouches(QStringLiteral("payment"), ajouter, QStringLiteral("space"), l.paiementAjouterEcheance(), ajouter, c);
        fermerParTouches(QStringLiteral("payment"), o, QStringLiteral("Escape"), c);
        fermerParTouches(QStringLiteral("payments"), paiements, QStringLiteral("Escape"), c);
    }

    // An act renamed (Enter on its row) and deleted (Delete), in the acts' management.
    {
        const Accessible liste = listeDeLaSection(l.titreGestionActes());
        ASSERT_TRUE(liste.valide()) << "no list of acts";
        Ouvert o = ouvrirParTouches(QStringLiteral("act rename"), liste, QStringLiteral("Return"), l.modifier(), liste, c);
        fermerParTouches(QStringLiteral("act rename"), o, QStringLiteral("Escape"), c);
        o = ouvrirParTouches(QStringLiteral("act delete confirmation"), liste, QStringLiteral("Delete"), l.confirmerSuppression(),
                             liste, c, {}, l.annuler());
        fermerParTouches(QStringLiteral("act delete confirmation"), o, QStringLiteral("Escape"), c);
    }

    EXPECT_EQ(c.dialoguesVus, (QStringList{QStringLiteral("patient form"), QStringLiteral("drop the typed form?"),
                                           QStringLiteral("quote form"), QStringLiteral("delete confirmation"),
                                           QStringLiteral("quit reminder"), QStringLiteral("import mapping"),
                                           QStringLiteral("import preview"), QStringLiteral("import preview"),
                                           QStringLiteral("import duplicate"), QStringLiteral("import explanation"),
                                           QStringLiteral("date picker"), QStringLiteral("act picker"),
                                           QStringLiteral("patient choice"), QStringLiteral("move question"),
                                           QStringLiteral("backup confirmation"), QStringLiteral("restore confirmation"),
                                           QStringLiteral("expense line"), QStringLiteral("payments"), QStringLiteral("payment"),
                                           QStringLiteral("act rename"), QStringLiteral("act delete confirmation")}));
    EXPECT_GT(c.controles, 100) << "too few Tab stops seen for a whole walk";
    attendu(c.remplisseurs, "Tab stops that are no control");
    attendu(c.sansNom, "Tab stops without a name");
    attendu(c.champsSansEtiquette, "fields without their label");
    attendu(c.graphiquesSansTexte, "charts without a text");
    attendu(c.entetes, "table columns without a header");
    attendu(c.dialogues, "dialogs that are no dialogs");
}

INSTANTIATE_TEST_SUITE_P(LanguesEtTailles, ParcoursAccessible,
                         ::testing::Values(Cas{"fr", false}, Cas{"en", false}, Cas{"fr", true}, Cas{"en", true}),
                         [](const ::testing::TestParamInfo<Cas>& i) {
                             return std::string(i.param.langue) + (i.param.grande ? "_grande" : "_petite");
                         });


// Orca on the test's desktop, its speech read from its debug log: what a blind user hears.
class Orca {
public:
    explicit Orca(const QString& journal) : journal_(journal) {
        // Orca writes its log through a buffer that a quiet moment leaves unwritten: it is run with
        // that file written line by line, so that what it has said is there to read at once.
        const QString lanceur = QStringLiteral(
            "import builtins, sys\n"
            "ouvrir = builtins.open\n"
            "def ligneALigne(f, m='r', *a, **k):\n"
            "    return ouvrir(f, m, 1) if f == sys.argv[-1] and m == 'w' and not a and not k else ouvrir(f, m, *a, **k)\n"
            "builtins.open = ligneALigne\n"
            "exec(compile(ouvrir('/usr/bin/orca').read(), '/usr/bin/orca', 'exec'))\n");
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus_.start(QStringLiteral("/usr/bin/python3"),  // Orca's own, with its modules
                         {QStringLiteral("-c"), lanceur, QStringLiteral("--replace"), QStringLiteral("--debug-file"), journal});
    }
    ~Orca() {
        processus_.terminate();
        if (!processus_.waitForFinished(10000)) processus_.kill();
        processus_.waitForFinished(5000);
    }
    bool demarre() { return processus_.waitForStarted(10000); }
    // The lines spoken so far, in their order.
    QStringList paroles() const {
        QFile f(journal_);
        QStringList dites;
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return dites;
        for (const QString& ligne : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (const qsizetype i = ligne.indexOf(QStringLiteral("SPEECH OUTPUT: ")); i >= 0) dites << ligne.mid(i + 15);
        return dites;
    }

private:
    QString journal_;
    QProcess processus_;
};

// A notification is a notification in the tree, named by its text, and says that it shows as it
// appears: a reader speaks it without the user moving there. An empty file to import gives one.
TEST_F(Accessibilite, UneNotificationDitQuElleParait) {
    demarrer();
    const AppLocalizations l(QStringLiteral("en"));
    JournalEvenements journal;
    ASSERT_TRUE(importerFichierVide(l));
    Accessible notification;
    ASSERT_TRUE(attendre([&] { return (notification = programme->fenetre().trouver(roles::notification)).valide(); }))
        << "no node of the notification role shows";
    EXPECT_EQ(notification.nom(), l.importFichierVide());
    const QString annonce = QStringLiteral("showing ") + roles::notification + u' ' + l.importFichierVide();
    EXPECT_TRUE(attendre([&] { return journal.evenements().contains(annonce); }, 5000))
        << "its showing was not announced:\n" << journal.evenements().join(u'\n').toStdString();
}

// What Orca says, on real keys: the delete confirmation, opened with Delete on a row of the
// patient list, is spoken as a dialog with its title; a notification is spoken as it appears.
TEST_F(Accessibilite, OrcaDitLeDialogueEtLaNotification) {
    OptionsProgramme options;
    options.modeV2 = true;
    demarrer(options);
    const AppLocalizations l(QStringLiteral("en"));
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/orca")).isFile())
        << "Orca is not installed: scripts/installer_dependances.sh installs it";
    QTemporaryDir dossier;
    Orca orca(dossier.filePath(QStringLiteral("orca.log")));
    ASSERT_TRUE(orca.demarre()) << "Orca did not start";
    // Orca greets once it listens.
    ASSERT_TRUE(attendre([&] { return !orca.paroles().isEmpty(); }, 60000)) << "Orca said nothing";
    activer(programme->fenetrePrincipale());

    const Accessible liste = programme->fenetre().trouver(roles::liste);
    ASSERT_TRUE(liste.donnerFocus());
    ASSERT_TRUE(attendre([&] {
        const QList<Accessible> enfants = liste.enfants();
        return std::any_of(enfants.begin(), enfants.end(), [](const Accessible& e) { return e.focalise(); });
    }));
    auto ditDepuis = [&](qsizetype debut, const QStringList& mots) {
        const QString dit = sansEspacesInsecables(orca.paroles().mid(debut).join(u' '));
        return std::all_of(mots.begin(), mots.end(), [&](const QString& m) { return dit.contains(m, Qt::CaseInsensitive); });
    };
    // As a user does, the key is pressed once the row has been heard: Orca takes a key that
    // arrives before it has caught up as the place it is at, and then says nothing of the change.
    ASSERT_TRUE(attendre([&] { return ditDepuis(0, {QStringLiteral("Dupont Jeanne")}); }, 20000))
        << "Orca never said the focused row: " << orca.paroles().join(u'\n').toStdString();
    qsizetype avant = orca.paroles().size();
    touches(QStringLiteral("Delete"));
    const Accessible supprimer = attendreControle(roles::bouton, l.supprimer());
    ASSERT_TRUE(supprimer.valide()) << "Delete asked nothing";
    const QString titre = sansEspacesInsecables(carteDe(supprimer).nom());
    ASSERT_FALSE(titre.isEmpty()) << "the confirmation is no named dialog";
    EXPECT_TRUE(attendre([&] { return ditDepuis(avant, {titre, QStringLiteral("dialog")}); }, 20000))
        << "Orca said: " << orca.paroles().mid(avant).join(u'\n').toStdString();
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendre([&] { return !montre(roles::bouton, l.supprimer()); }));

    // Copying the previous month's expenses when it has none: a notification says so.
    ASSERT_TRUE(attendreControle(roles::bouton, l.titreFrais()).agir());
    const Accessible copier = attendreControle(roles::bouton, l.fraisCopierMoisPrecedent());
    ASSERT_TRUE(copier.valide());
    avant = orca.paroles().size();
    ASSERT_TRUE(copier.agir());
    EXPECT_TRUE(attendre([&] { return ditDepuis(avant, {QStringLiteral("notification"), sansEspacesInsecables(l.fraisRienACopier())}); }, 20000))
        << "Orca said: " << orca.paroles().mid(avant).join(u'\n').toStdString();
}


// The steering's analyses switch is a check box named by its text, a Tab stop that Enter ticks as
// Space does, the screen following the flag both ways.
TEST_F(Accessibilite, LesAnalysesDuPilotageSeCochentAuClavier) {
    demarrer();
    const AppLocalizations l(QStringLiteral("en"));
    ASSERT_TRUE(attendreControle(roles::bouton, l.titrePilotage()).agir());
    const Accessible analyses = attendreControle(roles::caseACocher, l.afficherAnalyses());
    ASSERT_TRUE(analyses.valide()) << "no check box named " << l.afficherAnalyses().toStdString();
    EXPECT_TRUE(analyses.focalisable());
    ASSERT_TRUE(attendre([&] { return analyses.coche(); })) << "the analyses are shown by default";
    ASSERT_TRUE(analyses.donnerFocus());
    ASSERT_TRUE(attendre([&] { return analyses.focalise(); }));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendre([&] { return !analyses.coche(); })) << "Enter did not untick it";
    touches(QStringLiteral("space"));
    EXPECT_TRUE(attendre([&] { return analyses.coche(); })) << "Space did not tick it";
}

}  // namespace
