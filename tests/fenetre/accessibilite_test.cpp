// What a screen reader finds in the real program: every section of the side bar, pressed through
// its accessible action, and the main dialogs (new patient, new quote, the quit reminder, the
// import's column mapping); every shown control a user can operate must carry a name.
// SORELVIN_ARBRE=<file> also writes the whole shown tree there, for a developer to read.
#include "fenetre_reelle.h"

#include "l10n/catalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTextStream>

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
    const QStringList sections{l.tousLesPatients(), l.tousLesDevis(),  l.devisARelancer(),     l.titreNouveaux(),
                               l.titreAnniversaires(), l.titreFichesIncompletes(), l.titreRelanceAdresses(),
                               l.titrePaiements(),  l.titreAnalyse(),  l.titrePilotage(),      l.recapTitre(),
                               l.tableauBord(),     l.rentabilite(),   l.titreFrais(),         l.titreGestionActes(),
                               l.titreReglages(),   l.titreAide()};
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

}  // namespace
