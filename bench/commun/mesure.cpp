#include "commun/mesure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace bench {

double meilleurMs(int fois, const std::function<void()>& travail) {
    std::vector<double> durees;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        travail();
        durees.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(durees.begin(), durees.end());
}

double picMemoireMo() {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n')) {
        if (!ligne.startsWith("VmHWM:")) continue;
        const QByteArray kilo = ligne.mid(6).trimmed().split(' ').value(0);
        return kilo.toDouble() / 1024.0;
    }
    return -1;
}

void attendre(const std::function<bool()>& condition) {
    // Sleeps until an event comes; the timer bounds the sleep for conditions no event announces.
    QTimer reveil;
    reveil.start(1);
    while (!condition()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace bench
