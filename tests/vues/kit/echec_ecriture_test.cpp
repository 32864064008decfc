// A refused write, as the user reads it: each cause of the database's failure has its own text in
// every language, and a list action that fails says it in its window's notification, once, only
// while its screen is there.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "vues/kit/echec_ecriture.h"
#include "vues/kit/notifications.h"

#include <QPromise>
#include <QSet>

namespace {

using Cause = ErreurBase::Cause;

// Compares the text for each cause with its exact English and French wording, checks in five
// languages that the texts differ, then follows a failed future to the notification in the window.
// Failures and successes are made by hand with QPromise, so no database is needed. echoue and
// reussit return futures that have already finished, while the last test keeps its promise open so
// that the screen can be deleted before the failure arrives.
struct CasCause {
    const char* nom;
    Cause cause;
    const char* anglais;
    const char* francais;
};

class TexteDeLaCause : public ::testing::TestWithParam<CasCause> {
protected:
    // Runs after failed cases too, so the tests that follow start in English.
    void TearDown() override { test_ecrans::langue("en"); }
};

TEST_P(TexteDeLaCause, EnAnglaisEtEnFrancais) {
    const CasCause& c = GetParam();
    // Both languages are looked up by code, whatever language is in force. The texts are compared
    // whole, as UTF-8, so a change of wording has to be made in the table as well.
    EXPECT_EQ(texteEchecEcriture(lookupAppLocalizations(QStringLiteral("en")), c.cause).toStdString(), c.anglais);
    EXPECT_EQ(texteEchecEcriture(lookupAppLocalizations(QStringLiteral("fr")), c.cause).toStdString(), c.francais);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, TexteDeLaCause,
    ::testing::Values(
        CasCause{"disque plein", Cause::disquePlein,
                 "The change could not be saved: the disk is full. Free some space, then try again.",
                 "La modification n'a pas pu être enregistrée : le disque est plein. Libérez de la place, puis réessayez."},
        CasCause{"ecriture interdite", Cause::ecritureInterdite,
                 "The change could not be saved: the practice file or its folder cannot be written. Check that you are "
                 "allowed to modify them, then try again.",
                 "La modification n'a pas pu être enregistrée : le fichier du cabinet ou son dossier ne peut pas être "
                 "modifié. Vérifiez que vous avez le droit de les modifier, puis réessayez."},
        CasCause{"fichier occupe", Cause::fichierOccupe,
                 "The change could not be saved: another program is using the practice file. Close it or wait a "
                 "moment, then try again.",
                 "La modification n'a pas pu être enregistrée : un autre programme utilise le fichier du cabinet. "
                 "Fermez-le ou patientez un instant, puis réessayez."},
        CasCause{"fichier disparu", Cause::fichierDisparu,
                 "The change could not be saved: the practice file is no longer where it was (deleted or moved).",
                 "La modification n'a pas pu être enregistrée : le fichier du cabinet n'est plus à son emplacement "
                 "(supprimé ou déplacé)."},
        CasCause{"fichier modifie", Cause::fichierModifie,
                 "The change could not be saved: another program has changed the practice file.",
                 "La modification n'a pas pu être enregistrée : un autre programme a modifié le fichier du cabinet."},
        CasCause{"fichier endommage", Cause::fichierEndommage,
                 "The change could not be saved: the practice file is damaged.",
                 "La modification n'a pas pu être enregistrée : le fichier du cabinet est endommagé."},
        CasCause{"autre", Cause::autre, "The change could not be saved.",
                 "La modification n'a pas pu être enregistrée."}),
    test_vues::ParNom());

// Every language tells the seven causes apart, each in its own words (English only in English).
TEST(TexteDeLaCauseParLangue, SeptTextesDistinctsDansChaqueLangue) {
    // C++ cannot walk an enum, so the causes are listed by hand. A new one has to be added here,
    // in the table above and in the count of 7 below.
    const Cause causes[] = {Cause::disquePlein,    Cause::ecritureInterdite, Cause::fichierOccupe, Cause::fichierDisparu,
                            Cause::fichierModifie, Cause::fichierEndommage,  Cause::autre};
    const AppLocalizations anglais = lookupAppLocalizations(QStringLiteral("en"));
    for (const char* code : {"en", "fr", "es", "it", "pt"}) {
        const AppLocalizations l = lookupAppLocalizations(QString::fromLatin1(code));
        // Starts empty for each language. Equal texts merge in a set, so two causes worded alike
        // would leave 6 entries instead of 7.
        QSet<QString> textes;
        for (Cause c : causes) {
            const QString t = texteEchecEcriture(l, c);
            EXPECT_FALSE(t.isEmpty()) << code;
            // English is left out because it would be compared with itself. Elsewhere, a text
            // equal to the English one means that it was left untranslated.
            if (QLatin1String(code) != QLatin1String("en")) {
                EXPECT_NE(t, texteEchecEcriture(anglais, c)) << code;
            }
            textes.insert(t);
        }
        EXPECT_EQ(textes.size(), 7) << code;
    }
}

// Gives a future that has already failed. It shares its state with the promise, so it stays valid
// once the local promise is gone. T is free because no result is ever added.
template <typename T>
QFuture<T> echoue(Cause cause) {
    QPromise<T> promesse;
    promesse.start();
    promesse.setException(ErreurBase(ErreurBase::Genre::sqlite, QStringLiteral("refus")).avecCause(cause));
    promesse.finish();
    return promesse.future();
}

QFuture<qint64> reussit() {
    QPromise<qint64> promesse;
    promesse.start();
    promesse.addResult(1);
    // A QPromise destroyed before finish() cancels its future, which would then not stand for a
    // success.
    promesse.finish();
    return promesse.future();
}

TEST(SignalerSiEchec, UneNotificationParEchecRienPourUneReussite) {
    test_ecrans::langue("en");
    test_ecrans::Fenetre f{QSize(1280, 720)};
    auto* ecran = f.mettre(new QWidget);
    // The success comes first, while the window has no notification yet, so an empty text
    // afterwards can only mean that nothing was said. Pending events are handled before looking,
    // to give a late notification time to appear.
    signalerSiEchec(ecran, reussit());
    test::traiterEnAttente();
    EXPECT_TRUE(texteNotificationCourante(&f.fenetre).isEmpty());

    signalerSiEchec(ecran, echoue<qint64>(Cause::fichierOccupe));
    ASSERT_TRUE(test::attendre([&] { return !texteNotificationCourante(&f.fenetre).isEmpty(); }));
    EXPECT_EQ(texteNotificationCourante(&f.fenetre),
              texteEchecEcriture(lookupAppLocalizations(QStringLiteral("en")), Cause::fichierOccupe));

    // A failure that is not the database's still says that nothing was saved.
    retirerNotificationCourante(&f.fenetre);
    // The previous notification had to be removed first: its text would satisfy the wait below at
    // once, before this failure was reported.
    QPromise<void> autre;
    autre.start();
    // A standard exception is not a QException, so it has to be wrapped in an exception pointer.
    autre.setException(std::make_exception_ptr(std::runtime_error("?")));
    autre.finish();
    signalerSiEchec(ecran, autre.future());
    ASSERT_TRUE(test::attendre([&] { return !texteNotificationCourante(&f.fenetre).isEmpty(); }));
    // The same sentence as for Cause::autre, since this failure carries no cause.
    EXPECT_EQ(texteNotificationCourante(&f.fenetre).toStdString(), "The change could not be saved.");
}

TEST(SignalerSiEchec, EcranPartiRienNEstDit) {
    test_ecrans::Fenetre f{QSize(1280, 720)};
    auto* ecran = f.mettre(new QWidget);
    QPromise<qint64> promesse;
    promesse.start();
    // The order matters here: the future is handed over while still running, the screen is
    // deleted, and only then does the promise fail. A future that had already failed could be
    // reported while the screen was still there.
    signalerSiEchec(ecran, promesse.future());
    delete ecran;
    promesse.setException(ErreurBase(ErreurBase::Genre::sqlite, QStringLiteral("refus")).avecCause(Cause::disquePlein));
    promesse.finish();
    test::traiterEnAttente();
    // The window outlives its screen, so it can still be asked for a notification. Only emptiness
    // is checked, so the language does not matter.
    EXPECT_TRUE(texteNotificationCourante(&f.fenetre).isEmpty());
}

}  // namespace
