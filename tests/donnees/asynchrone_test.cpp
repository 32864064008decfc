// How results come back: on the interface thread, through context-guarded continuations, with the
// database's own error type; and where the practice's file lives by default.
#include <QSemaphore>
#include "outils_base.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

using namespace test;

namespace {

TEST(Asynchrone, ContinuationSurLeFilDeLInterfaceGardeeParSonContexte) {
    BaseTemporaire b;
    QObject ecran;
    QThread* fil = nullptr;
    QThread* filTravail = nullptr;
    qint64 id = 0;
    b->creerPatient("A", "B", std::nullopt, std::nullopt).then(&ecran, [&](qint64 nouveau) {
        fil = QThread::currentThread();
        id = nouveau;
    });
    attendreFutur(b->executer([&](Connexion&) { filTravail = QThread::currentThread(); }));
    ASSERT_TRUE(attendre([&] { return id != 0; }));
    EXPECT_EQ(fil, QThread::currentThread());
    EXPECT_NE(filTravail, QThread::currentThread());  // statements run on the worker

    // A screen gone before the answer: its continuation never runs.
    bool appelee = false;
    {
        // The worker is held so that the answer cannot be ready before the screen goes.
        auto verrou = std::make_shared<QSemaphore>(0);
        b->executer([verrou](Connexion&) { verrou->acquire(); });
        QObject parti;
        b->listerPatients().then(&parti, [&](const QList<Patient>&) { appelee = true; });
        verrou->release();
    }
    calmer(*b);
    EXPECT_FALSE(appelee);
}

TEST(Asynchrone, EchecRecuParOnFailed) {
    BaseTemporaire b;
    QObject ecran;
    std::optional<ErreurBase::Genre> genre;
    b->creerDevis(TableDevisCompanion{})
        .then(&ecran, [](qint64) {})
        .onFailed(&ecran, [&](const ErreurBase& e) { genre = e.genre(); });
    ASSERT_TRUE(attendre([&] { return genre.has_value(); }));
    EXPECT_EQ(*genre, ErreurBase::Genre::donneesInvalides);
}

TEST(Asynchrone, OrdreDesTravauxConserve) {
    // Commands sent one after the other run in that order, without waiting in between.
    BaseTemporaire b;
    QList<QFuture<qint64>> ids;
    for (int i = 0; i < 50; ++i) ids.append(b->creerPatient(QString::number(i), "x", std::nullopt, std::nullopt));
    qint64 precedent = 0;
    for (auto& f : ids) {
        const qint64 id = attendreFutur(f);
        EXPECT_GT(id, precedent);
        precedent = id;
    }
}

TEST(Emplacement, FichierDansLesDocumentsEtDossierTemporaire) {
    EXPECT_EQ(BaseDeDonnees::cheminParDefaut(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("suivi_patients.sqlite"));
    EXPECT_TRUE(BaseDeDonnees::cheminParDefaut().startsWith(QDir::homePath()));  // the tests' temporary home
    {
        BaseDeDonnees base;  // opens nothing until its first statement
        EXPECT_EQ(base.chemin(), BaseDeDonnees::cheminParDefaut());
        EXPECT_FALSE(QFile::exists(base.chemin()));
    }
    ASSERT_NE(sqlite3_temp_directory, nullptr);
    EXPECT_EQ(QString::fromUtf8(sqlite3_temp_directory), QDir::toNativeSeparators(QDir::tempPath()));
}

}  // namespace
