#include "fenetre_reelle.h"

#include "donnees/base_de_donnees.h"
#include "donnees/outils_base.h"
#include "l10n/catalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <map>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status...) that Qt's headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fenetre {

namespace {
// The test process's connection to its screen, set once the server answers (Bureau's constructor
// needs it before Bureau::instance() returns).
Display* gAffichage = nullptr;
Display* dpy() { return gAffichage; }

// Errors of windows that went away between two requests are expected here, not fatal.
int ignorerErreur(Display*, XErrorEvent*) { return 0; }

// The values of a 32-bit property (CARDINAL or WINDOW), empty when absent.
QList<unsigned long> propriete(Window w, const char* nom, Atom typeAttendu, long maximum = 1024) {
    QList<unsigned long> valeurs;
    Atom atome = XInternAtom(dpy(), nom, True);
    if (atome == None) return valeurs;
    Atom type;
    int format;
    unsigned long n, reste;
    unsigned char* donnees = nullptr;
    if (XGetWindowProperty(dpy(), w, atome, 0, maximum, False, typeAttendu, &type, &format, &n, &reste, &donnees) == Success &&
        donnees && format == 32)
        for (unsigned long i = 0; i < n; ++i) valeurs << reinterpret_cast<unsigned long*>(donnees)[i];
    if (donnees) XFree(donnees);
    return valeurs;
}

// The shown client windows of process `pid`, as the window manager lists them, oldest first.
QList<IdFenetre> fenetresDe(qint64 pid) {
    QList<IdFenetre> liste;
    for (unsigned long w : propriete(DefaultRootWindow(dpy()), "_NET_CLIENT_LIST", XA_WINDOW)) {
        XWindowAttributes attributs;
        if (!XGetWindowAttributes(dpy(), w, &attributs) || attributs.map_state != IsViewable) continue;
        const QList<unsigned long> p = propriete(w, "_NET_WM_PID", XA_CARDINAL);
        if (p.size() == 1 && qint64(p.first()) == pid) liste << w;
    }
    return liste;
}

bool attendreProcessus(QProcess& p, int delaiMs, const std::function<bool()>& condition) {
    QElapsedTimer temps;
    temps.start();
    while (temps.elapsed() < delaiMs && p.state() == QProcess::Running) {
        if (condition()) return true;
        p.waitForReadyRead(50);
    }
    return condition();
}

void arreter(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) p.kill();
    p.waitForFinished(1000);
}
}  // namespace

Bureau& Bureau::instance() {
    static Bureau bureau;
    return bureau;
}

Bureau::Bureau() {
    XSetErrorHandler(ignorerErreur);
    if (!dossier_.isValid()) erreur_ = QStringLiteral("no temporary folder");
    else if (demarrerServeur() && demarrerBus() && demarrerGestionnaire() && !Accessible::initialiser())
        erreur_ = QStringLiteral("the accessibility bus cannot be reached");
    if (!erreur_.isEmpty()) qWarning("%s", qPrintable(erreur_));
}

bool Bureau::demarrerServeur() {
    // A display number no other server (another test process) holds: a taken one fails at once.
    for (int essai = 0; essai < 40 && !affichage_; ++essai) {
        const int numero = 200 + int((getpid() + essai * 7) % 700);
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(numero))) continue;
        nom_ = QStringLiteral(":%1").arg(numero);
        serveur_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        serveur_.start(QStringLiteral("Xvfb"), {nom_, QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("%1x%2x24").arg(kLargeurEcran).arg(kHauteurEcran),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!serveur_.waitForStarted(5000)) {
            erreur_ = QStringLiteral("Xvfb cannot be started: ") + serveur_.errorString();
            return false;
        }
        attendreProcessus(serveur_, 15000, [&] { return (affichage_ = gAffichage = XOpenDisplay(nom_.toLatin1().constData())) != nullptr; });
        if (!affichage_) arreter(serveur_);
    }
    if (!affichage_) erreur_ = QStringLiteral("no free display for Xvfb");
    // The program, the bus's services and the accessibility client of this process use this screen.
    else qputenv("DISPLAY", nom_.toLatin1());
    return affichage_ != nullptr;
}

bool Bureau::demarrerBus() {
    // A session bus of this process: the accessibility bus launcher is started on it on demand,
    // with this environment (the display above).
    bus_.setProcessChannelMode(QProcess::SeparateChannels);
    bus_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                               QStringLiteral("--address=unix:path=") + dossier_.filePath(QStringLiteral("bus")),
                                               QStringLiteral("--print-address=1")});
    QByteArray adresse;
    if (!bus_.waitForStarted(5000) ||
        !attendreProcessus(bus_, 15000, [&] {
            adresse += bus_.readAllStandardOutput();
            return adresse.contains('\n');
        })) {
        erreur_ = QStringLiteral("dbus-daemon cannot be started: ") + bus_.errorString() + QString::fromUtf8(bus_.readAllStandardError());
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", adresse.trimmed());
    return true;
}

void Bureau::relancerGestionnaire() {
    arreter(gestionnaire_);
    // The last manager's announcement goes with it: the next one is known ready by its own.
    XDeleteProperty(dpy(), DefaultRootWindow(dpy()), XInternAtom(dpy(), "_NET_SUPPORTING_WM_CHECK", False));
    XSync(dpy(), False);
    gestionnaire_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
}

bool Bureau::gestionnairePret() {
    return gestionnaire_.waitForStarted(5000) && attendreProcessus(gestionnaire_, 15000, [&] {
        return !propriete(DefaultRootWindow(dpy()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
    });
}

bool Bureau::demarrerGestionnaire() {
    gestionnaire_.setProcessChannelMode(QProcess::SeparateChannels);
    gestionnaire_.setStandardOutputFile(QProcess::nullDevice());
    gestionnaire_.setStandardErrorFile(dossier_.filePath(QStringLiteral("openbox.log")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The installed default configuration, not the user's.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dossier_.path());
    gestionnaire_.setProcessEnvironment(env);
    gestionnaire_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!gestionnaire_.waitForStarted(5000)) {
        erreur_ = QStringLiteral("openbox cannot be started: ") + gestionnaire_.errorString();
        return false;
    }
    // Ready once it has announced itself on the root window (EWMH).
    const bool pret = attendreProcessus(gestionnaire_, 15000, [&] {
        return !propriete(DefaultRootWindow(dpy()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
    });
    if (!pret) erreur_ = QStringLiteral("openbox did not start");
    return pret;
}

Bureau::~Bureau() {
    arreter(gestionnaire_);
    arreter(bus_);
    if (affichage_) XCloseDisplay(dpy());
    arreter(serveur_);
}

Programme::Programme(const OptionsProgramme& options) : options_(options) {
    const QDir m(maison());
    for (const char* d : {"Documents", ".config/Sorelvin/Sorelvin", ".local/share", ".cache", "run"}) m.mkpath(QString::fromLatin1(d));
    QFile::setPermissions(m.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Programme::~Programme() {
    if (enCours()) {
        processus_.kill();
        processus_.waitForFinished(5000);
    }
}

QString Programme::cheminBase() const { return maison() + QStringLiteral("/Documents/suivi_patients.sqlite"); }

bool Programme::demarrer() {
    if (!Bureau::instance().pret() || !maison_.isValid()) return false;
    const QDir m(maison());
    if (options_.capture) {
        // The capture marker: the window 1440 by 900, centred, in a fixed language.
        QFile marqueur(m.filePath(QStringLiteral(".sorelvin_capture")));
        if (!marqueur.open(QIODevice::WriteOnly)) return false;
        marqueur.write((options_.langue + u'\n' + options_.sectionDepart + u'\n').toUtf8());
    }
    // A later run in the same home meets the preferences the one before left (the last practice).
    principale_ = 0;
    application_ = {};
    QFile fichierPreferences(m.filePath(QStringLiteral(".config/Sorelvin/Sorelvin/preferences.ini")));
    if (!fichierPreferences.exists()) {
        QByteArray preferences = "[General]\n";
        if (options_.rappelMasque) preferences += QByteArray("rappel_sauvegarde_masque=") + (*options_.rappelMasque ? "true" : "false") + "\n";
        if (!options_.capture) preferences += "langue=" + options_.langue.toUtf8() + "\n";
        if (!fichierPreferences.open(QIODevice::WriteOnly) || fichierPreferences.write(preferences) < 0) return false;
        fichierPreferences.close();
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // the display and the bus
    env.insert(QStringLiteral("HOME"), maison());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The tree is published whatever the bus says about a screen reader.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Paris"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("SORELVIN_MODE_V2"));
    if (options_.modeV2) env.insert(QStringLiteral("SORELVIN_MODE_V2"), QStringLiteral("1"));
    for (const auto& [nom, valeur] : options_.environnement) env.insert(nom, valeur);
    processus_.setProcessEnvironment(env);
    processus_.setProcessChannelMode(QProcess::SeparateChannels);
    processus_.setStandardOutputFile(QProcess::nullDevice());
    processus_.setWorkingDirectory(maison());
    // SORELVIN_PROGRAMME runs another build of the program under the same tests: an older one, to
    // see a test fail on the fault it guards, or to put two builds side by side in a measure.
    processus_.start(qEnvironmentVariable("SORELVIN_PROGRAMME", QStringLiteral(SORELVIN_EXECUTABLE)), {});
    if (!processus_.waitForStarted(10000)) return false;
    // Generous: the program may run under the sanitizers on a loaded machine.
    attendre([this] {
        if (!principale_) {
            const QList<IdFenetre> f = fenetresDe(processus_.processId());
            if (!f.isEmpty()) principale_ = f.first();
        }
        if (principale_ && !application_.valide()) application_ = Accessible::application(processus_.processId());
        return (principale_ && fenetre().valide()) || !enCours();
    }, 90000);
    return enCours() && principale_ && fenetre().valide();
}

Accessible Programme::fenetre() const {
    for (const Accessible& f : application_.enfants())
        if (f.role() == QStringLiteral("frame") && f.affiche()) return f;
    return {};
}

QList<Accessible> Programme::autresFenetres() const {
    QList<Accessible> liste;
    const Accessible principale = fenetre();
    for (const Accessible& f : application_.enfants())
        if (f.affiche() && !(f == principale)) liste << f;
    return liste;
}

std::optional<int> Programme::attendreFin(int delaiMs) {
    if (enCours() && !processus_.waitForFinished(delaiMs)) return std::nullopt;
    if (processus_.exitStatus() != QProcess::NormalExit) return -1;
    return processus_.exitCode();
}

QString Programme::sortieErreur() {
    erreurs_ += processus_.readAllStandardError();
    return QString::fromUtf8(erreurs_);
}

bool Programme::menuAffiche() const {
    // Pop-ups are the root's own children, which the window manager does not frame.
    Window racine, parent, *enfants = nullptr;
    unsigned int n = 0;
    bool vu = false;
    if (!XQueryTree(dpy(), DefaultRootWindow(dpy()), &racine, &parent, &enfants, &n)) return false;
    for (unsigned int i = 0; i < n && !vu; ++i) {
        XWindowAttributes a;
        const QList<unsigned long> p = propriete(enfants[i], "_NET_WM_PID", XA_CARDINAL);
        vu = XGetWindowAttributes(dpy(), enfants[i], &a) && a.map_state == IsViewable && a.override_redirect &&
             p.size() == 1 && qint64(p.first()) == processus_.processId() && a.width > 20 && a.height > 20;
    }
    if (enfants) XFree(enfants);
    return vu;
}

QRect Programme::cadre(IdFenetre id) const {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy(), id, &a)) return {};
    int x = 0, y = 0;
    Window enfant;
    XTranslateCoordinates(dpy(), id, DefaultRootWindow(dpy()), 0, 0, &x, &y, &enfant);
    return QRect(x, y, a.width, a.height);
}

QRect Programme::cadreGestionnaire(IdFenetre id) const {
    // The window manager reparents the client into its frame: the ancestor just below the root.
    Window w = id;
    for (;;) {
        Window racine, parent, *enfants = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy(), w, &racine, &parent, &enfants, &n)) return {};
        if (enfants) XFree(enfants);
        if (parent == racine || parent == 0) break;
        w = parent;
    }
    return cadre(w);
}

bool xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void touches(const QString& suite) {
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    arguments << suite.split(u' ', Qt::SkipEmptyParts);
    xdotool(arguments);
}

void taper(const QString& texte) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texte});
}

// xdotool's synced move waits for the pointer to move, so to the pointer's own place it waits for
// ever (and the click after it is lost): a pointer already there first steps aside.
static QStringList allerA(QPoint ecran) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    QPoint pointeur(-1, -1);
    if (p.waitForFinished(5000))
        for (const QByteArray& ligne : p.readAllStandardOutput().split('\n')) {
            if (ligne.startsWith("X=")) pointeur.setX(ligne.mid(2).toInt());
            if (ligne.startsWith("Y=")) pointeur.setY(ligne.mid(2).toInt());
        }
    QStringList arguments;
    if (pointeur == ecran)
        arguments << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(ecran.x() + 1)
                  << QString::number(ecran.y() + 1);
    return arguments << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(ecran.x())
                     << QString::number(ecran.y());
}

void cliquer(QPoint ecran, int bouton) { xdotool(allerA(ecran) << QStringLiteral("click") << QString::number(bouton)); }

void molette(QPoint ecran, int crans, bool versLeBas) {
    xdotool(allerA(ecran) << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(crans)
                          << QStringLiteral("--delay") << QStringLiteral("80")
                          << (versLeBas ? QStringLiteral("5") : QStringLiteral("4")));
}

void glisser(QPoint depart, QPoint arrivee) {
    xdotool(allerA(depart) << QStringLiteral("mousedown") << QStringLiteral("1"));
    // Past the drag distance first, then in a few steps, as a hand moves.
    const QPoint pas = (arrivee - depart) / 8;
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = i == 8 ? arrivee : depart + pas * i;
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    }
}

void relacher() { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

void activer(IdFenetre id) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(id)});
}

bool visibleALEcran(IdFenetre id) {
    XWindowAttributes attributs{};
    return XGetWindowAttributes(dpy(), Window(id), &attributs) && attributs.map_state == IsViewable;
}

void demanderFermeture(IdFenetre id) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom(dpy(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy(), id, False, NoEventMask, &e);
    XFlush(dpy());
}

QImage capture(const QRect& zoneDemandee) {
    Display* d = dpy();
    const QRect ecran(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    const QRect zone = zoneDemandee.isNull() ? ecran : zoneDemandee.intersected(ecran);
    if (zone.isEmpty()) return {};
    XImage* image = XGetImage(d, DefaultRootWindow(d), zone.x(), zone.y(), unsigned(zone.width()), unsigned(zone.height()),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    QImage resultat(zone.size(), QImage::Format_RGB32);
    for (int y = 0; y < zone.height(); ++y)
        for (int x = 0; x < zone.width(); ++x) resultat.setPixel(x, y, QRgb(XGetPixel(image, x, y) | 0xff000000u));
    XDestroyImage(image);
    return resultat;
}

QImage attendreCalme(const QRect& zone, int calmeMs, int delaiMs) {
    QElapsedTimer temps, calme;
    temps.start();
    calme.start();
    QImage precedente = capture(zone);
    while (temps.elapsed() < delaiMs) {
        QThread::msleep(100);  // the pace of the polling, not a wait for an event
        QImage maintenant = capture(zone);
        if (maintenant != precedente) {
            precedente = maintenant;
            calme.restart();
        } else if (calme.elapsed() >= calmeMs) {
            break;
        }
    }
    return precedente;
}

Accessible FenetreReelle::demanderEtAttendreRappel() {
    demanderFermeture(programme->fenetrePrincipale());
    return attendreControle(roles::bouton, AppLocalizations(programme->langue()).sauvegarderEtFermer());
}

bool FenetreReelle::rappelAffiche() { return montre(roles::bouton, AppLocalizations(programme->langue()).sauvegarderEtFermer()); }

void FenetreReelle::choisirDansSelecteur(const Accessible& selecteur, const QString& chemin) {
    // The file name field has the focus when the chooser opens; the first text field otherwise.
    QList<Accessible> champs = selecteur.chercher([](const Accessible& a) { return a.role() == roles::texte && a.active(); });
    std::stable_partition(champs.begin(), champs.end(), [](const Accessible& a) { return a.focalise(); });
    if (champs.isEmpty()) return;
    cliquerSur(champs.first());
    attendre([&] { return champs.first().focalise(); }, 5000);
    if (!chemin.isEmpty()) taper(chemin);
    touches(QStringLiteral("Return"));
}

Accessible FenetreReelle::carteDe(const Accessible& controle) {
    for (Accessible a = controle.parent(); a.valide(); a = a.parent())
        if (a.role() == roles::dialogue) return a;
    return {};
}

Accessible FenetreReelle::ouvrirMappageImport(const QByteArray& csv) {
    const AppLocalizations l(programme->langue());
    const QString chemin = programme->maison() + QStringLiteral("/Documents/import.csv");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(csv) != csv.size()) return {};
    fichier.close();
    const Accessible donnees = attendreControle(roles::bouton, l.donnees());
    if (!donnees.valide() || !donnees.agir()) return {};
    // Qt leaves pop-up menus out of the application's tree: the menu is seen as a window, and its
    // one entry taken with the keyboard, as a user would.
    if (!attendre([&] { return programme->menuAffiche(); })) return {};
    touches(QStringLiteral("Down Return"));
    const Accessible importer = attendreControle(roles::bouton, l.importer());
    if (!importer.valide()) return {};
    cliquerSur(importer);
    const Accessible selecteur = attendreSelecteur();
    if (!selecteur.valide()) return {};
    choisirDansSelecteur(selecteur, chemin);
    // The title as laid out: in French its signs keep to their word with a no-break space.
    const auto sansInsecables = [](QString t) { return t.replace(QChar(0xa0), u' ').replace(QChar(0x202f), u' '); };
    Accessible titre;
    attendre([&] {
        const QList<Accessible> t = programme->fenetre().chercher(
            [&](const Accessible& a) { return a.role() == roles::etiquette && sansInsecables(a.nom()) == sansInsecables(l.importMappageTitre()); },
            true);
        if (!t.isEmpty()) titre = t.first();
        return titre.valide() || !programme->enCours();
    }, 30000);
    return titre.valide() ? carteDe(titre) : Accessible();
}

void FenetreReelle::confirmerImportUneFois(bool& confirme) {
    if (confirme) return;
    const Accessible valider = programme->fenetre().trouver(roles::bouton, AppLocalizations(programme->langue()).importValiderImport());
    if (valider.valide()) confirme = valider.agir();
}

void FenetreReelle::preparer(const QString& sql) {
    test::Brut brut(programme->cheminBase());
    brut.exec(sql.toStdString());
}

std::optional<QStringList> FenetreReelle::lire(const QString& requete) {
    try {
        test::Brut brut(programme->cheminBase());
        QStringList lignes;
        for (const std::string& l : brut.lignes(requete.toStdString())) lignes << QString::fromStdString(l);
        return lignes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Accessible FenetreReelle::attendreSelecteur() {
    Accessible selecteur;
    attendre([&] {
        const QList<Accessible> autres = programme->autresFenetres();
        // In any language: the other window that holds a text field (the file name) and buttons.
        for (const Accessible& f : autres)
            if (f.trouver(roles::texte).valide() && f.trouver(roles::bouton).valide()) selecteur = f;
        return selecteur.valide() || !programme->enCours();
    });
    return selecteur;
}

QList<qint64> creerPratique(const QString& chemin, const QList<QPair<QString, QString>>& patients) {
    QList<qint64> ids;
    BaseDeDonnees base(chemin);
    for (const auto& [nom, prenom] : patients) {
        QFuture<qint64> f = base.creerPatient(nom, prenom, std::nullopt, std::nullopt);
        if (!attendre([&] { return f.isFinished(); }, 10000)) return {};
        try {
            ids << f.result();
        } catch (...) {
            return {};
        }
    }
    return ids;
}

double contrasteTexte(const QImage& image, const QRect& zone) {
    // The text's rows and columns only: not the border, nor the icon before the text.
    const QRect texte(QPoint(zone.left() + zone.width() * 45 / 100, zone.top() + zone.height() / 4),
                      QPoint(zone.right() - zone.width() / 10, zone.bottom() - zone.height() / 4));
    // The fill is a gradient: its colours are counted by near value, and the commonest group's
    // mean is the fill.
    std::map<QRgb, QList<QRgb>> groupes;
    for (int y = texte.top(); y <= texte.bottom(); ++y)
        for (int x = texte.left(); x <= texte.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            groupes[qRgb(qRed(p) >> 4, qGreen(p) >> 4, qBlue(p) >> 4)] << p;
        }
    if (groupes.empty()) return 0;
    const QList<QRgb>& commun =
        std::max_element(groupes.begin(), groupes.end(), [](auto& a, auto& b) { return a.second.size() < b.second.size(); })->second;
    int r = 0, g = 0, b = 0;
    for (QRgb p : commun) r += qRed(p), g += qGreen(p), b += qBlue(p);
    const QRgb fond = qRgb(r / int(commun.size()), g / int(commun.size()), b / int(commun.size()));
    double meilleur = 1;
    for (int y = texte.top(); y <= texte.bottom(); ++y)
        for (int x = texte.left(); x <= texte.right(); ++x) meilleur = qMax(meilleur, contraste(fond, image.pixel(x, y)));
    return meilleur;
}

double contraste(QRgb a, QRgb b) {
    auto lineaire = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](QRgb c) { return 0.2126 * lineaire(qRed(c)) + 0.7152 * lineaire(qGreen(c)) + 0.0722 * lineaire(qBlue(c)); };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
}  // namespace fenetre
