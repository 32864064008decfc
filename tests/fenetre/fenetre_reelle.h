// The real program in a real window: a virtual X server (Xvfb) for the whole test process, the
// built `sorelvin` started in it with a fresh home, and real X input: key presses, clicks and the
// wheel through xdotool, the window manager's close message (WM_DELETE_WINDOW) and screenshots
// through Xlib. There is no window manager: the program's windows are found by their process id.
#pragma once

#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace fenetre {

using IdFenetre = unsigned long;  // an X window id

// The virtual screen, started at the first use and stopped when the process ends.
class ServeurX {
public:
    static ServeurX& instance();
    bool pret() const { return affichage_ != nullptr; }
    QString nom() const { return nom_; }  // ":N"
    void* affichage() const { return affichage_; }
    QString erreur() const { return erreur_; }
    ~ServeurX();

private:
    ServeurX();
    QProcess serveur_;
    QString nom_;
    QString erreur_;
    void* affichage_ = nullptr;
};

struct OptionsProgramme {
    QString langue = QStringLiteral("en");
    QString sectionDepart;                  // the start-up section, through the capture marker
    std::optional<bool> rappelMasque;       // the backup reminder's preference, when set
    bool modeV2 = false;
};

// One run of the program with its own home folder.
class Programme {
public:
    explicit Programme(const OptionsProgramme& options = {});
    ~Programme();

    QString maison() const { return maison_.path(); }
    QString cheminBase() const;  // ~/Documents/suivi_patients.sqlite
    bool demarrer();              // until the main window shows the application
    bool enCours() const { return processus_.state() != QProcess::NotRunning; }
    // Waits for the process to end; answers its exit code, or nothing when it still runs.
    std::optional<int> attendreFin(int delaiMs);
    QString sortieErreur();  // what the program wrote on stderr so far

    IdFenetre fenetrePrincipale() const { return principale_; }
    // The program's shown top-level windows other than the main one (the file chooser).
    QList<IdFenetre> autresFenetres() const;
    QRect cadre(IdFenetre id) const;  // on the screen

private:
    QTemporaryDir maison_;
    OptionsProgramme options_;
    QProcess processus_;
    QByteArray erreurs_;
    IdFenetre principale_ = 0;
};

// Input, as a user gives it.
bool xdotool(const QStringList& arguments);
void touches(const QString& suite);        // xdotool key names separated by spaces: "Tab Tab space"
void taper(const QString& texte);
void cliquer(QPoint ecran, int bouton = 1);  // 4 and 5 are the wheel
void molette(QPoint ecran, int crans, bool versLeBas = true);
void donnerFocusClavier(IdFenetre id);
// The close message a window manager's close button sends.
void demanderFermeture(IdFenetre id);

// The screen, or a part of it, as it is shown now.
QImage capture(const QRect& zone = {});

// Runs the event loop until `condition` holds or the delay has passed (the test engine's own).
inline bool attendre(const std::function<bool()>& condition, int delaiMs = 10000) { return test::attendre(condition, delaiMs); }
// Waits until the picture of `zone` has stopped changing for `calmeMs` (drawing has settled).
QImage attendreCalme(const QRect& zone, int calmeMs = 400, int delaiMs = 10000);

// The rectangle of pixels that differ between two pictures of the same zone (empty if none).
QRect difference(const QImage& a, const QImage& b, int seuil = 24);
// The areas of `image` filled with `couleur`: rows holding a run of it at least `largeurMin` wide,
// joined with the rows below them across gaps of at most `ecartMax` rows (a text breaks the runs of
// the rows it crosses); only areas at least `hauteurMin` high. Top to bottom.
QList<QRect> zonesDeCouleur(const QImage& image, QRgb couleur, int largeurMin, int hauteurMin, int ecartMax = 24);

// The action buttons of the dialog card shown in `image` (a capture of the window), left to right:
// the plain ones are text in the scheme's primary colour on the filled one's row, the last one is
// filled with that colour. Empty when no such row is shown.
QList<QRect> boutonsDialogue(const QImage& image);

// The default button of a file chooser's picture: the upper one of the two buttons at its bottom
// right (Open or Save above Cancel), its rectangle inside its border.
QRect boutonParDefautSelecteur(const QImage& image);
// How readable a button's text is in a picture: in the part of `zone` where its text is (past any
// icon), its fill (the commonest colour) against the pixel that stands out most from it.
double contrasteTexte(const QImage& image, const QRect& zone);

// WCAG contrast ratio of two colours.
double contraste(QRgb a, QRgb b);

// A practice file with these patients (last name, first name), written by the program's own
// database layer; the patients' ids in the same order, empty on failure.
QList<qint64> creerPratique(const QString& chemin, const QList<QPair<QString, QString>>& patients);

// The rows a query reads from a practice file, with SQLite itself (read only), each row its
// columns joined by '|'; nothing when the file cannot be read.
std::optional<QStringList> lireBase(const QString& chemin, const QString& requete);

// A test of the real program. The project's scripts install Xvfb and xdotool: without them the
// test fails rather than passing unseen.
class FenetreReelle : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ServeurX::instance().pret()) << ServeurX::instance().erreur().toStdString(); }

    // Starts the program on a practice of these patients (the list is shown, not its empty page).
    void demarrer(OptionsProgramme options = {},
                  const QList<QPair<QString, QString>>& patients = {{QStringLiteral("Dupont"), QStringLiteral("Jeanne")}}) {
        programme = std::make_unique<Programme>(options);
        ids = creerPratique(programme->cheminBase(), patients);
        ASSERT_EQ(ids.size(), patients.size());
        ASSERT_TRUE(programme->demarrer()) << programme->sortieErreur().toStdString();
    }

    QRect zone() const { return programme->cadre(programme->fenetrePrincipale()); }

    // Sends the close message and waits for the reminder's three buttons; answers them in screen
    // coordinates (cancel, close without backing up, back up now and close).
    QList<QRect> demanderEtAttendreRappel() {
        demanderFermeture(programme->fenetrePrincipale());
        QList<QRect> boutons;
        attendre([&] {
            boutons = boutonsDialogue(capture(zone()));
            return boutons.size() == 3 || !programme->enCours();
        });
        attendreCalme(zone());
        boutons = boutonsDialogue(capture(zone()));
        for (QRect& b : boutons) b.translate(zone().topLeft());
        return boutons;
    }

    bool rappelAffiche() { return boutonsDialogue(capture(zone())).size() == 3; }

    // The program still runs after `ms`.
    bool resteOuvert(int ms = 1500) { return !programme->attendreFin(ms).has_value(); }

    std::optional<int> fin() { return programme->attendreFin(15000); }

    // The file chooser, once it shows.
    IdFenetre attendreSelecteur() {
        IdFenetre id = 0;
        attendre([&] {
            const QList<IdFenetre> autres = programme->autresFenetres();
            if (!autres.isEmpty()) id = autres.last();
            return id != 0;
        });
        if (id) attendreCalme(programme->cadre(id));
        return id;
    }

    std::unique_ptr<Programme> programme;
    QList<qint64> ids;  // of the practice's patients
};

}  // namespace fenetre
