// The real program in a real window, as a user and a screen reader meet it. The test process starts
// its own desktop once: a virtual X server (Xvfb), a session bus (the accessibility bus is started
// on it on demand), and a real window manager (openbox: frames, title bars, focus, close buttons).
// The built `sorelvin` runs in it with a fresh home and its accessibility tree on; the tests find
// its controls through that tree (role and name), press them through it or with real X input at
// the position it gives (xdotool), and wait on conditions. Screenshots serve only where a test
// judges what is painted.
#pragma once

#include "accessible.h"
#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <memory>
#include <optional>

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fenetre {

using IdFenetre = unsigned long;  // an X window id

// The screen: larger than the capture mode's 1440 by 900 window, so that its frame fits too.
inline constexpr int kLargeurEcran = 1600;
inline constexpr int kHauteurEcran = 1000;

// The desktop of the test process, started at the first use and stopped when the process ends.
class Bureau {
public:
    static Bureau& instance();
    bool pret() const { return affichage_ != nullptr && erreur_.isEmpty(); }
    QString nom() const { return nom_; }  // ":N"
    void* affichage() const { return affichage_; }
    QString erreur() const { return erreur_; }
    // Stops the window manager and starts it again without waiting for it: what a program started
    // at login meets. gestionnairePret() then waits until it is up.
    void relancerGestionnaire();
    bool gestionnairePret();
    ~Bureau();

private:
    Bureau();
    bool demarrerServeur();
    bool demarrerBus();
    bool demarrerGestionnaire();
    QProcess serveur_, bus_, gestionnaire_;
    QTemporaryDir dossier_;  // the window manager's and the bus's own files
    QString nom_;
    QString erreur_;
    void* affichage_ = nullptr;
};

struct OptionsProgramme {
    QString langue = QStringLiteral("en");
    QString sectionDepart;              // the start-up section, through the capture marker
    std::optional<bool> rappelMasque;   // the backup reminder's preference, when set
    bool modeV2 = false;
    // The capture marker (a 1440 by 900 window, centred): without it the window takes the screen's
    // visible area, and the language comes from the preferences.
    bool capture = true;
    QList<QPair<QString, QString>> environnement;  // more of the program's environment (a preloaded library)
};

// One run of the program with its own home folder.
class Programme {
public:
    explicit Programme(const OptionsProgramme& options = {});
    ~Programme();

    QString maison() const { return maison_.path(); }
    QString langue() const { return options_.langue; }
    QString cheminBase() const;  // ~/Documents/suivi_patients.sqlite
    // Until the main window is shown and its accessibility tree reached. Again after the end of a
    // run: the same home, its practice and its preferences.
    bool demarrer();
    bool enCours() const { return processus_.state() != QProcess::NotRunning; }
    qint64 pid() const { return processus_.processId(); }  // for a kill from another thread
    // Waits for the process to end; answers its exit code, or nothing when it still runs.
    std::optional<int> attendreFin(int delaiMs);
    QString sortieErreur();  // what the program wrote on stderr so far

    // The program in the accessibility tree, and its main window there (the frame role).
    Accessible application() const { return application_; }
    Accessible fenetre() const;
    // The program's shown top-level windows in the tree other than the main one (the file chooser,
    // a menu).
    QList<Accessible> autresFenetres() const;

    bool menuAffiche() const;  // a pop-up menu of the program is shown (Qt keeps them out of the tree)

    IdFenetre fenetrePrincipale() const { return principale_; }  // the X client window
    QRect cadre(IdFenetre id) const;        // its client area on the screen
    QRect cadreGestionnaire(IdFenetre id) const;  // with the window manager's frame around it

private:
    QTemporaryDir maison_;
    OptionsProgramme options_;
    QProcess processus_;
    QByteArray erreurs_;
    IdFenetre principale_ = 0;
    Accessible application_;
};

// Input, as a user gives it, with real X events (XTest through xdotool).
bool xdotool(const QStringList& arguments);
void touches(const QString& suite);  // xdotool key names separated by spaces: "Tab Tab space"
void taper(const QString& texte);
void cliquer(QPoint ecran, int bouton = 1);
void molette(QPoint ecran, int crans, bool versLeBas = true);
void glisser(QPoint depart, QPoint arrivee);  // presses at `depart`, moves to `arrivee`, keeps the button down
void relacher();
void activer(IdFenetre id);  // through the window manager, as a click on its frame would
// The close message a window manager's close button sends.
void demanderFermeture(IdFenetre id);
// The X window is mapped and every window above it too: it is on the screen.
bool visibleALEcran(IdFenetre id);

// The screen, or a part of it, as it is shown now.
QImage capture(const QRect& zone = {});
// Waits until the picture of `zone` has stopped changing for `calmeMs` (drawing has settled).
QImage attendreCalme(const QRect& zone, int calmeMs = 400, int delaiMs = 10000);

// Runs the event loop until `condition` holds or the delay has passed (the test engine's own).
inline bool attendre(const std::function<bool()>& condition, int delaiMs = 15000) { return test::attendre(condition, delaiMs); }

// How readable a button's text is in a picture: in the part of `zone` where its text is (past any
// icon), its fill (the commonest colour) against the pixel that stands out most from it.
double contrasteTexte(const QImage& image, const QRect& zone);
// WCAG contrast ratio of two colours.
double contraste(QRgb a, QRgb b);

// A practice file with these patients (last name, first name), written by the program's own
// database layer; the patients' ids in the same order, empty on failure.
QList<qint64> creerPratique(const QString& chemin, const QList<QPair<QString, QString>>& patients);

// A test of the real program. The project's scripts install Xvfb, openbox, the accessibility bus
// and xdotool: without them the test fails rather than passing unseen.
class FenetreReelle : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Bureau::instance().pret()) << Bureau::instance().erreur().toStdString(); }

    // Starts the program on a practice of these patients (the list is shown, not its empty page),
    // after `sql` has run on its file (more patients, quotes).
    void demarrer(OptionsProgramme options = {},
                  const QList<QPair<QString, QString>>& patients = {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}},
                  const QString& sql = {}) {
        programme = std::make_unique<Programme>(options);
        ids = creerPratique(programme->cheminBase(), patients);
        ASSERT_EQ(ids.size(), patients.size());
        if (!sql.isEmpty()) preparer(sql);
        ASSERT_TRUE(programme->demarrer()) << programme->sortieErreur().toStdString();
    }
    void preparer(const QString& sql);

    // The first shown control of that role and name in the main window, once it shows.
    Accessible attendreControle(const QString& role, const QString& nom, int delaiMs = 15000) {
        Accessible a;
        attendre([&] { return (a = programme->fenetre().trouver(role, nom)).valide() || !programme->enCours(); }, delaiMs);
        return a;
    }
    bool montre(const QString& role, const QString& nom) { return programme->fenetre().trouver(role, nom).valide(); }

    // A real click at the middle of the control, as the tree places it on the screen.
    static void cliquerSur(const Accessible& a) { cliquer(a.etendue().center()); }

    // Sends the close message and waits for the reminder's main button; answers it (invalid when
    // the reminder does not show). In the program's language, as the helpers below.
    Accessible demanderEtAttendreRappel();
    bool rappelAffiche();
    Accessible boutonRappel(const QString& nom) { return programme->fenetre().trouver(roles::bouton, nom); }

    // The program still runs after `ms`.
    bool resteOuvert(int ms = 1500) { return !programme->attendreFin(ms).has_value(); }
    std::optional<int> fin() { return programme->attendreFin(15000); }

    // The rows a query reads from the practice file, each its columns joined by '|'; nothing when
    // the file cannot be read yet.
    std::optional<QStringList> lire(const QString& requete);

    // The file chooser's window in the tree, once it shows.
    Accessible attendreSelecteur();
    // In the chooser shown: types `chemin` into its file name field and presses Return.
    void choisirDansSelecteur(const Accessible& selecteur, const QString& chemin);

    // The dialog card that holds this control: its nearest ancestor of the dialog role.
    static Accessible carteDe(const Accessible& controle);
    // From the patient list: the data menu, its import entry, the import dialog, the chooser with
    // this CSV text written in Documents, then the column mapping; answers the mapping's card.
    Accessible ouvrirMappageImport(const QByteArray& csv);
    // Once the mapping's Import is pressed, a check of what will be imported may follow: a poll of
    // a wait that presses its confirmation the first time it shows, then never searches the whole
    // tree again (slow under the sanitizers and on a loaded machine). `confirme` starts false.
    void confirmerImportUneFois(bool& confirme);

    std::unique_ptr<Programme> programme;
    QList<qint64> ids;  // of the practice's patients
};

}  // namespace fenetre
