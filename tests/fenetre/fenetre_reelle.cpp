#include "fenetre_reelle.h"

#include "donnees/base_de_donnees.h"
#include "vues/kit/theme.h"

#include <sqlite3.h>

#include <QCoreApplication>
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
Display* dpy() { return static_cast<Display*>(ServeurX::instance().affichage()); }

QProcessEnvironment environnementX() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), ServeurX::instance().nom());
    return env;
}

// Errors of windows that went away between two requests are expected here, not fatal.
int ignorerErreur(Display*, XErrorEvent*) { return 0; }

unsigned long proprieteCardinal(Window w, const char* nom) {
    Atom atome = XInternAtom(dpy(), nom, True);
    if (atome == None) return 0;
    Atom type;
    int format;
    unsigned long n, reste;
    unsigned char* donnees = nullptr;
    unsigned long valeur = 0;
    if (XGetWindowProperty(dpy(), w, atome, 0, 1, False, XA_CARDINAL, &type, &format, &n, &reste, &donnees) == Success &&
        donnees && n == 1 && format == 32)
        valeur = *reinterpret_cast<unsigned long*>(donnees);
    if (donnees) XFree(donnees);
    return valeur;
}

// The shown top-level windows of process `pid`, bottom to top.
QList<IdFenetre> fenetresDe(qint64 pid) {
    QList<IdFenetre> liste;
    Window racine, parent, *enfants = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy(), DefaultRootWindow(dpy()), &racine, &parent, &enfants, &n)) return liste;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes attributs;
        if (!XGetWindowAttributes(dpy(), enfants[i], &attributs) || attributs.map_state != IsViewable) continue;
        if (attributs.width < 50 || attributs.height < 50) continue;
        if (qint64(proprieteCardinal(enfants[i], "_NET_WM_PID")) != pid) continue;
        liste << enfants[i];
    }
    if (enfants) XFree(enfants);
    return liste;
}
}  // namespace

ServeurX& ServeurX::instance() {
    static ServeurX serveur;
    return serveur;
}

ServeurX::ServeurX() {
    XSetErrorHandler(ignorerErreur);
    // A display number no other server (another test process) holds: a taken one fails at once.
    for (int essai = 0; essai < 40 && !affichage_; ++essai) {
        const int numero = 200 + int((getpid() + essai * 7) % 700);
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(numero))) continue;
        nom_ = QStringLiteral(":%1").arg(numero);
        serveur_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        serveur_.start(QStringLiteral("Xvfb"), {nom_, QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!serveur_.waitForStarted(5000)) {
            erreur_ = QStringLiteral("Xvfb cannot be started: ") + serveur_.errorString();
            return;
        }
        QElapsedTimer temps;
        temps.start();
        while (temps.elapsed() < 10000 && serveur_.state() == QProcess::Running) {
            if (Display* d = XOpenDisplay(nom_.toLatin1().constData())) {
                affichage_ = d;
                break;
            }
            QThread::msleep(50);
        }
        if (!affichage_) {
            serveur_.kill();
            serveur_.waitForFinished(2000);
        }
    }
    if (!affichage_ && erreur_.isEmpty()) erreur_ = QStringLiteral("no free display for Xvfb");
}

ServeurX::~ServeurX() {
    if (affichage_) XCloseDisplay(dpy());
    serveur_.terminate();
    if (!serveur_.waitForFinished(3000)) serveur_.kill();
    serveur_.waitForFinished(1000);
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
    if (!ServeurX::instance().pret() || !maison_.isValid()) return false;
    const QDir m(maison());
    // The capture marker: the window 1440 by 900 on the 1440 by 900 screen, a fixed language.
    QFile marqueur(m.filePath(QStringLiteral(".sorelvin_capture")));
    if (!marqueur.open(QIODevice::WriteOnly)) return false;
    marqueur.write((options_.langue + u'\n' + options_.sectionDepart + u'\n').toUtf8());
    marqueur.close();
    if (options_.rappelMasque) {
        QFile preferences(m.filePath(QStringLiteral(".config/Sorelvin/Sorelvin/preferences.ini")));
        if (!preferences.open(QIODevice::WriteOnly)) return false;
        preferences.write(QByteArray("[General]\nrappel_sauvegarde_masque=") + (*options_.rappelMasque ? "true" : "false") + "\n");
    }

    QProcessEnvironment env = environnementX();
    env.insert(QStringLiteral("HOME"), maison());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Paris"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("SORELVIN_MODE_V2"));
    if (options_.modeV2) env.insert(QStringLiteral("SORELVIN_MODE_V2"), QStringLiteral("1"));
    processus_.setProcessEnvironment(env);
    processus_.setProcessChannelMode(QProcess::SeparateChannels);
    processus_.setStandardOutputFile(QProcess::nullDevice());
    processus_.setWorkingDirectory(maison());
    processus_.start(QStringLiteral(SORELVIN_EXECUTABLE), {});
    if (!processus_.waitForStarted(10000)) return false;
    const bool vue = attendre([this] {
        const QList<IdFenetre> f = fenetresDe(processus_.processId());
        if (!f.isEmpty()) principale_ = f.first();
        return principale_ != 0 || !enCours();
    }, 30000);
    if (!vue || !principale_) return false;
    // Shown once the picture has settled (the start-up's progress indicator has gone).
    attendreCalme(cadre(principale_), 800, 30000);
    return enCours();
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

QList<IdFenetre> Programme::autresFenetres() const {
    QList<IdFenetre> liste = fenetresDe(processus_.processId());
    liste.removeAll(principale_);
    return liste;
}

QRect Programme::cadre(IdFenetre id) const {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy(), id, &a)) return {};
    int x = 0, y = 0;
    Window enfant;
    XTranslateCoordinates(dpy(), id, DefaultRootWindow(dpy()), 0, 0, &x, &y, &enfant);
    return QRect(x, y, a.width, a.height);
}

bool xdotool(const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(environnementX());
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void touches(const QString& suite) {
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    arguments << suite.split(u' ', Qt::SkipEmptyParts);
    xdotool(arguments);
}

void taper(const QString& texte) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texte});
}

void cliquer(QPoint ecran, int bouton) {
    xdotool({QStringLiteral("mousemove"), QString::number(ecran.x()), QString::number(ecran.y())});
    QThread::msleep(80);
    xdotool({QStringLiteral("click"), QString::number(bouton)});
}

void molette(QPoint ecran, int crans, bool versLeBas) {
    xdotool({QStringLiteral("mousemove"), QString::number(ecran.x()), QString::number(ecran.y())});
    QThread::msleep(80);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(crans), QStringLiteral("--delay"),
             QStringLiteral("60"), versLeBas ? QStringLiteral("5") : QStringLiteral("4")});
}

void donnerFocusClavier(IdFenetre id) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(id)});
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
        QThread::msleep(100);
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

QRect difference(const QImage& a, const QImage& b, int seuil) {
    QRect r;
    if (a.size() != b.size()) return QRect(QPoint(0, 0), b.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > seuil)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

QList<QRect> zonesDeCouleur(const QImage& image, QRgb couleur, int largeurMin, int hauteurMin, int ecartMax) {
    couleur |= 0xff000000u;
    QList<QRect> zones;
    for (int y = 0; y < image.height(); ++y) {
        int debut = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool p = x < image.width() && (image.pixel(x, y) | 0xff000000u) == couleur;
            if (p && debut < 0) debut = x;
            if (!p && debut >= 0) {
                if (x - debut >= largeurMin) {
                    const QRect run(debut, y, x - debut, 1);
                    bool joint = false;
                    for (QRect& z : zones)
                        if (y - z.bottom() <= ecartMax && z.left() < run.right() && run.left() < z.right()) {
                            z |= run;
                            joint = true;
                            break;
                        }
                    if (!joint) zones << run;
                }
                debut = -1;
            }
        }
    }
    QList<QRect> grandes;
    for (const QRect& z : zones)
        if (z.height() >= hauteurMin) grandes << z;
    return grandes;
}

QList<QRect> boutonsDialogue(const QImage& image) {
    const QRgb primaire = schema().primaire.rgb() | 0xff000000u;
    auto estPrimaire = [&](int x, int y) { return (image.pixel(x, y) | 0xff000000u) == primaire; };
    // The filled button: the lowest area of the primary colour as wide as a button.
    const QList<QRect> remplis = zonesDeCouleur(image, primaire, 60, 24);
    if (remplis.isEmpty()) return {};
    const QRect rempli = remplis.last();
    // The plain buttons: groups of text columns left of it on its row, split where a gap is wide.
    QList<QRect> boutons;
    QRect groupe;
    int derniere = -1000;
    for (int x = 0; x < rempli.left() - 4; ++x) {
        bool colonne = false;
        for (int y = rempli.top(); y <= rempli.bottom() && !colonne; ++y) colonne = estPrimaire(x, y);
        if (!colonne) continue;
        if (x - derniere > 16 && !groupe.isNull()) {
            boutons << groupe;
            groupe = QRect();
        }
        groupe |= QRect(x, rempli.top(), 1, rempli.height());
        derniere = x;
    }
    if (!groupe.isNull()) boutons << groupe;
    boutons << rempli;
    return boutons;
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

QRect boutonParDefautSelecteur(const QImage& image) {
    std::map<QRgb, int> nombres;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) ++nombres[image.pixel(x, y)];
    const QRgb fenetre = std::max_element(nombres.begin(), nombres.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    auto proche = [](QRgb a, QRgb b) { return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) < 12; };
    // Up a column through both buttons from the bottom: Cancel, a gap, then the default button,
    // as high as Cancel (above it the list may follow without a gap).
    const int x = image.width() - 30;
    int basAnnuler = -1, hautAnnuler = -1, haut = -1, bas = -1;
    for (int y = image.height() - 1; y >= 0 && bas < 0; --y) {
        const bool bouton = !proche(image.pixel(x, y), fenetre);
        if (bouton && basAnnuler < 0) basAnnuler = y;
        else if (!bouton && basAnnuler >= 0 && hautAnnuler < 0) hautAnnuler = y + 1;
        else if (bouton && hautAnnuler >= 0) bas = y;
    }
    if (bas >= 0) haut = bas - (basAnnuler - hautAnnuler);
    if (haut < 0 || bas - haut < 12) return {};
    const int milieu = (haut + bas) / 2;
    int gauche = x, droite = x;
    while (gauche > 0 && !proche(image.pixel(gauche - 1, milieu), fenetre)) --gauche;
    while (droite < image.width() - 1 && !proche(image.pixel(droite + 1, milieu), fenetre)) ++droite;
    return QRect(QPoint(gauche, haut), QPoint(droite, bas)).adjusted(3, 3, -3, -3);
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

std::optional<QStringList> lireBase(const QString& chemin, const QString& requete) {
    sqlite3* base = nullptr;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(base);
        return std::nullopt;
    }
    sqlite3_stmt* instruction = nullptr;
    std::optional<QStringList> lignes;
    if (sqlite3_prepare_v2(base, requete.toUtf8().constData(), -1, &instruction, nullptr) == SQLITE_OK) {
        lignes = QStringList();
        int etat;
        while ((etat = sqlite3_step(instruction)) == SQLITE_ROW) {
            QStringList colonnes;
            for (int i = 0; i < sqlite3_column_count(instruction); ++i)
                colonnes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, i)));
            *lignes << colonnes.join(u'|');
        }
        if (etat != SQLITE_DONE) lignes.reset();
    }
    sqlite3_finalize(instruction);
    sqlite3_close(base);
    return lignes;
}

}  // namespace fenetre
