// Every test program starts here: headless, in a pinned time zone, with its own temporary home
// and standard folders, so nothing depends on the machine or on the day the suite runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Paris");
    tzset();
    QTemporaryDir maison;
    if (!maison.isValid()) return 2;
    const QByteArray racine = maison.path().toUtf8();
    qputenv("HOME", racine);
    qputenv("XDG_CONFIG_HOME", racine + "/.config");
    qputenv("XDG_DATA_HOME", racine + "/.local/share");
    qputenv("XDG_CACHE_HOME", racine + "/.cache");
    qputenv("XDG_RUNTIME_DIR", racine + "/run");
    QDir().mkpath(maison.path() + QStringLiteral("/run"));
    QFile::setPermissions(maison.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(maison.path() + QStringLiteral("/Documents"));
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "");

    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
