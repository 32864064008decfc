// What a screen reads of a finished future: its value, or nothing when the work failed, whatever
// it failed with.
#include "vues/kit/attente.h"

#include <gtest/gtest.h>

#include <QException>
#include <QFutureInterface>
#include <stdexcept>

namespace {

QFuture<int> echoue(std::exception_ptr erreur) {
    QFutureInterface<int> promesse;
    promesse.reportStarted();
    promesse.reportException(erreur);
    promesse.reportFinished();
    return promesse.future();
}

TEST(ValeurDe, LaValeurOuRienQuandLeTravailAEchoue) {
    QFutureInterface<int> promesse;
    promesse.reportStarted();
    promesse.reportResult(7);
    promesse.reportFinished();
    QFuture<int> fini = promesse.future();
    EXPECT_EQ(valeurDe(fini), std::optional<int>(7));
    // Read again: the value stays (result(), never takeResult()).
    EXPECT_EQ(valeurDe(fini), std::optional<int>(7));

    for (std::exception_ptr erreur : {std::make_exception_ptr(std::runtime_error("disque plein")),
                                      std::make_exception_ptr(QException()), std::make_exception_ptr(42)}) {
        QFuture<int> f = echoue(erreur);
        EXPECT_EQ(valeurDe(f), std::nullopt);
    }
}

}  // namespace
