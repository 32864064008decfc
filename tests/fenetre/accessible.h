// The program's accessibility tree as a screen reader reads it: AT-SPI over the test process's own
// session bus (libatspi, synchronous calls, no cache, so every read is what the program says now).
// A node answers its role, name, tooltip (description), states, extents on the screen, children,
// and does its actions (press, toggle) through the tree.
//   Accessible app = Accessible::application(pid);
//   Accessible ok = app.trouver(roles::bouton, "Save"); cliquer(ok.etendue().center());
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace fenetre {

// The AT-SPI role names the tests look for (atspi_accessible_get_role_name).
namespace roles {
inline const QString bouton = QStringLiteral("push button");
inline const QString bascule = QStringLiteral("toggle button");
inline const QString caseACocher = QStringLiteral("check box");
inline const QString radio = QStringLiteral("radio button");
inline const QString texte = QStringLiteral("text");
inline const QString listeDeroulante = QStringLiteral("combo box");
inline const QString compteur = QStringLiteral("spin button");
inline const QString curseur = QStringLiteral("slider");
inline const QString onglet = QStringLiteral("page tab");
inline const QString liste = QStringLiteral("list");
inline const QString table = QStringLiteral("table");
inline const QString arbre = QStringLiteral("tree");
inline const QString arbreTable = QStringLiteral("tree table");
inline const QString elementMenu = QStringLiteral("menu item");
inline const QString etiquette = QStringLiteral("label");
inline const QString defilement = QStringLiteral("scroll bar");
inline const QString dialogue = QStringLiteral("dialog");
inline const QString notification = QStringLiteral("notification");
inline const QString graphique = QStringLiteral("chart");
}  // namespace roles

class Accessible {
public:
    Accessible() = default;
    Accessible(const Accessible& autre);
    Accessible& operator=(const Accessible& autre);
    ~Accessible();

    // The application of process `pid` on the accessibility bus, once it has registered (invalid
    // until then).
    static Accessible application(qint64 pid);
    // Connects the test process to the session bus named by DBUS_SESSION_BUS_ADDRESS (once).
    static bool initialiser();

    bool valide() const { return objet_ != nullptr; }
    QString nom() const;
    QString description() const;  // Qt gives the tooltip here when no description is set
    QString role() const;
    QStringList attributs() const;  // "key:value"
    bool affiche() const;           // showing and visible
    bool active() const;            // enabled
    bool focalise() const;
    bool focalisable() const;
    bool modal() const;
    bool coche() const;             // checked or pressed
    bool selectionne() const;
    bool deplie() const;            // expanded
    QRect etendue() const;          // on the screen
    QString texte() const;          // the Text interface's whole content, if any
    std::optional<double> valeur() const;  // the Value interface's current value, if any
    std::optional<double> valeurMax() const;
    bool definirValeur(double valeur) const;
    // The names of the nodes this one is labelled by (what a screen reader says before it).
    QStringList etiquettes() const;
    // Through the Table interface: the rows of the whole model (-1 without the interface), the
    // header of a column, and the row of the child at that index.
    int lignesTable() const;
    int colonnesTable() const;
    QString enteteColonne(int colonne) const;
    int ligneDeLEnfant(int index) const;
    int nombreEnfants() const;
    QList<Accessible> enfants() const;
    Accessible parent() const;
    // The child at that point of the screen (a list's row there), if any.
    Accessible enfantEn(QPoint ecran) const;
    QStringList actions() const;
    // Does the action of that name (case ignored): "press", "toggle", "setfocus", "showmenu".
    bool agir(const QString& action = QStringLiteral("press")) const;
    bool donnerFocus() const;  // through the Component interface

    // The shown nodes under this one, depth first, that satisfy `filtre`. Lists, tables and drop-
    // downs are not entered (their rows are the model's, and thousands): only the container is seen.
    QList<Accessible> chercher(const std::function<bool(const Accessible&)>& filtre, bool premierSeul = false) const;
    // The first shown node of that role whose name is `nom` (any name when empty).
    Accessible trouver(const QString& role, const QString& nom = {}) const;
    // The first shown node of that role whose name starts with `debut`.
    Accessible trouverCommencant(const QString& role, const QString& debut) const;
    // Shown children of a list, table or tree, which chercher does not enter: the cells on screen.
    QList<Accessible> cellulesAffichees(int maximum = 400) const;

    bool operator==(const Accessible& autre) const { return objet_ == autre.objet_; }

private:
    explicit Accessible(void* objet) : objet_(objet) {}  // takes the reference
    void* objet_ = nullptr;                               // AtspiAccessible*
};

// The focus, caret and showing events the program sends, in their order, from the journal's
// creation on: "focus <role> <name>" for a node that gets the focus, "caret <role> <name>" for a
// caret moved, "showing <role> <name>" for a node that shows.
// Events arrive while the test runs the event loop (attendre).
class JournalEvenements {
public:
    JournalEvenements();
    ~JournalEvenements();
    JournalEvenements(const JournalEvenements&) = delete;
    JournalEvenements& operator=(const JournalEvenements&) = delete;
    const QStringList& evenements() const { return evenements_; }

private:
    static void recevoir(void* evenement, void* journal);
    void* ecouteur_ = nullptr;  // AtspiEventListener*
    QStringList evenements_;
};

}  // namespace fenetre
