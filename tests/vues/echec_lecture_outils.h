// Making a screen's live read fail, and mend, through the program's own connection: only the
// queries that read the table are woken, and nothing reads again behind the test's back.
#pragma once

#include "outils_vues.h"
#include "vues/kit/attente.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace test_vues {

// The name under which casserLecture puts the table aside; rows written there are read only once
// the table is back and something reads it again.
inline QByteArray tableCachee(const char* table) { return QByteArray(table) + "_cachee"; }

// Every read of `table` fails from now on: the table goes aside and an empty one without its
// columns takes its name; the row written into it wakes the live queries that read the table.
inline void casserLecture(BaseDeDonnees& base, const char* table) {
    const QByteArray t(table);
    const QByteArray sql = "ALTER TABLE " + t + " RENAME TO " + tableCachee(table) + "; CREATE TABLE " + t +
                           " (id INTEGER PRIMARY KEY); INSERT INTO " + t + " (id) VALUES (1);";
    attendreResultat(base.executer([sql](Connexion& cx) {
        cx.executer(sql.constData());
        return 0;
    }));
}

// The table is back, after `pendant` (statements on tableCachee) has run; no row of a table the
// screens read is written, so no live query wakes: only a new subscription reads it again. The
// stand-in is renamed, not dropped: the program's connection makes SQLite skip a DROP TABLE of its
// tables (it turns deletes into row by row ones).
inline void reparerLecture(BaseDeDonnees& base, const char* table, const QByteArray& pendant = {}) {
    static int remplacantes = 0;
    const QByteArray t(table);
    const QByteArray sql = pendant + "; ALTER TABLE " + t + " RENAME TO " + t + "_remplacante" +
                           QByteArray::number(++remplacantes) + "; ALTER TABLE " +
                           tableCachee(table) + " RENAME TO " + t + ";";
    attendreResultat(base.executer([sql](Connexion& cx) {
        cx.executer(sql.constData());
        return 0;
    }));
}

// The line of a screen that says its read failed, or none.
inline EchecLecture* ligneEchec(const QWidget* ecran) {
    return ecran->findChild<EchecLecture*>(QStringLiteral("echecLecture"));
}
inline bool echecMontre(const QWidget* ecran) {
    const EchecLecture* l = ligneEchec(ecran);
    return l && l->isVisible() && !l->geometry().isEmpty();
}

// Breaks `table` under the shown `ecran`, checks that the line shows and that `garde` (what the
// screen showed) still holds; mends it with `pendant`, presses Try again, and checks that the
// line goes and `relu` (what only a new read shows) comes.
template <typename Garde, typename Relu>
void verifierEchecLecture(BaseDeDonnees& base, QWidget* ecran, const char* table, Garde garde,
                          const QByteArray& pendant, Relu relu) {
    ASSERT_TRUE(ecran->isVisible());
    ASSERT_FALSE(echecMontre(ecran));
    casserLecture(base, table);
    ASSERT_TRUE(test::attendre([&] { return echecMontre(ecran); }, 10000)) << "no line for a failed read";
    EXPECT_TRUE(garde()) << "the last figures were not kept";
    reparerLecture(base, table, pendant);
    EXPECT_TRUE(echecMontre(ecran));
    EXPECT_FALSE(relu());
    QTest::mouseClick(ligneEchec(ecran)->boutonReessayer(), Qt::LeftButton);
    EXPECT_TRUE(test::attendre([&] { return !echecMontre(ecran) && relu(); }, 10000))
        << "Try again did not read again";
}

}  // namespace test_vues
