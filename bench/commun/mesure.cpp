/*
 * Turns clocks and /proc text into benchmark figures, and runs the Qt event loop while a benchmark
 * waits. A timed series goes through durees into a vector, which meilleur or mediane reduces to
 * one number. Waiting rests on attendre, which tests its condition between events, so the calling
 * thread keeps receiving what is posted to it. sauvegarderEnAlternance joins both halves: pause,
 * save, wait, then file the time by kind of round.
 */
#include "commun/mesure.h"

#include "donnees/base_de_donnees.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

namespace bench {

namespace {

std::vector<double> durees(int fois, const std::function<void()>& travail) {
    std::vector<double> d;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        travail();
        d.push_back(ms(t));
    }
    return d;
}

}  // namespace

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double meilleur(const std::vector<double>& durees) {
    return durees.empty() ? 0 : *std::min_element(durees.begin(), durees.end());
}

// Sorts its own copy, so the caller's durations stay in run order. An even count takes the upper
// of the two middle values: {4, 1, 3, 2} becomes 1, 2, 3, 4 and index 2 gives 3.
double mediane(std::vector<double> durees) {
    if (durees.empty()) return 0;
    std::sort(durees.begin(), durees.end());
    return durees[durees.size() / 2];
}

double meilleurMs(int fois, const std::function<void()>& travail) { return meilleur(durees(fois, travail)); }

double medianeMs(int fois, const std::function<void()>& travail) { return mediane(durees(fois, travail)); }

double picMemoireMo() {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n')) {
        if (!ligne.startsWith("VmHWM:")) continue;
        // "VmHWM:   20480 kB" loses its six-character label and padding; its first word, 20480,
        // divided by 1024 gives 20.
        const QByteArray kilo = ligne.mid(6).trimmed().split(' ').value(0);
        return kilo.toDouble() / 1024.0;
    }
    return -1;
}

double tempsProcesseurMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double ageProcessusMs() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return -1;
    const QByteArray s = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or ')', so the split
    // starts after the last ')'. Index 0 is then the line's third field, and index 19 its 22nd:
    // the start time in clock ticks since boot.
    const QList<QByteArray> champs = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double debut = champs.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double maintenant = uptime.readAll().split(' ').value(0).toDouble();
    // Both times count seconds from boot: 12000 ticks at 100 per second are 120 s, so an uptime of
    // 120.35 s gives 350 ms.
    return (maintenant - debut) * 1000.0;
}

QStringList lancerEnfant(const QString& programme, const QStringList& arguments, double* duree) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(programme, arguments);
    p.waitForFinished(600000);
    // Read to its end: a child that prints much is timed with its printing.
    const QByteArray sortie = p.readAllStandardOutput();
    if (duree) *duree = ms(t);
    return QString::fromLatin1(sortie.left(400)).trimmed().split(u' ');
}

QString chargeMachine() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).trimmed();
}

void attendre(const std::function<bool()>& condition) {
    // Sleeps until an event comes; the timer bounds the sleep for conditions no event announces.
    QTimer reveil;
    reveil.start(1);
    while (!condition()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void dormir(int ms) {
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

SauvegardesAlternees sauvegarderEnAlternance(BaseDeDonnees& base, const QString& chemin, int paires, quint32 graine,
                                             const std::function<qint64()>& patients,
                                             const std::function<std::function<bool()>(qint64)>& vu,
                                             const std::function<void()>& apres) {
    sqlite3* autre = nullptr;
    sqlite3_open(chemin.toUtf8().constData(), &autre);
    sqlite3_busy_timeout(autre, 5000);
    SauvegardesAlternees figures;
    QRandomGenerator hasard(graine);
    for (int i = 0; i < 2 * paires; ++i) {
        // Past the idle look's interval now and then, within it mostly: the commit is found by the
        // save's own job, not before.
        dormir(int(hasard.bounded(200)) + 100);
        const bool ailleurs = i % 2 == 1;
        if (ailleurs) {
            const QByteArray sql =
                QStringLiteral("INSERT INTO table_patients (nom, prenom) VALUES ('Ailleurs %1', 'Avant')").arg(i).toUtf8();
            sqlite3_exec(autre, sql.constData(), nullptr, nullptr, nullptr);
        }
        // No event has been processed since the other connection's insert, so a count fed by
        // deliveries lacks that row. From 2000 patients, the first round waits for 2001 and the
        // second, with two new rows, for 2003.
        const std::function<bool()> montre = vu(patients() + (ailleurs ? 2 : 1));
        QElapsedTimer t;
        t.start();
        base.creerPatient(QStringLiteral("Nous %1").arg(i), QStringLiteral("Sauvegarde"), std::nullopt, std::nullopt);
        attendre(montre);
        (ailleurs ? figures.apresAutre : figures.seules).push_back(ms(t));
        // Calling an empty std::function throws, and the default `apres` is empty.
        if (apres) apres();
    }
    sqlite3_close(autre);
    return figures;
}

void calmer(BaseDeDonnees& base) {
    for (int i = 0; i < 2; ++i) {
        auto f = base.executer([](Connexion&) {});
        // Polling through attendre keeps the event loop turning; blocking on the future would hold
        // back this thread's deliveries.
        attendre([&] { return f.isFinished(); });
    }
    QCoreApplication::processEvents();
}

}  // namespace bench
