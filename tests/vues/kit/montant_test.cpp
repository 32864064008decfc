// The amount input: grouping, the decimal comma and where the caret goes after each edit, checked
// on the rule itself and through a real line edit.
#include "vues/outils_vues.h"
#include "services/format.h"
#include "vues/kit/montant.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

struct CasGroupement {
    const char* entree;
    const char* attendu;
};

class GrouperMilliers : public ::testing::TestWithParam<CasGroupement> {};

TEST_P(GrouperMilliers, GroupeParTroisDepuisLaDroite) {
    const auto& c = GetParam();
    EXPECT_EQ(grouperMilliers(QString::fromUtf8(c.entree)), QString::fromUtf8(c.attendu)) << c.entree;
}

INSTANTIATE_TEST_SUITE_P(Cas, GrouperMilliers,
                         ::testing::Values(CasGroupement{"", ""}, CasGroupement{"0", "0"}, CasGroupement{"000", "0"},
                                           CasGroupement{"0012", "12"}, CasGroupement{"12", "12"},
                                           CasGroupement{"123", "123"}, CasGroupement{"1234", "1 234"},
                                           CasGroupement{"123456", "123 456"}, CasGroupement{"1234567", "1 234 567"},
                                           CasGroupement{"0001234", "1 234"},
                                           CasGroupement{"9223372036854775807", "9 223 372 036 854 775 807"},
                                           // Only leading zeros that a digit follows go.
                                           CasGroupement{"0a", "0a"}),
                         [](const auto& info) {
                             return "n" + std::to_string(info.index) + "_" + test_vues::identifiant(info.param.entree);
                         });

// One edit: the field's new text with its caret (-1: unknown), and what the rule leaves.
struct CasEdition {
    const char* nom;
    const char* texte;
    int caret;
    const char* attendu;
    int caretAttendu;
};

class FormatEditUpdate : public ::testing::TestWithParam<CasEdition> {};

TEST_P(FormatEditUpdate, TexteEtCaret) {
    const auto& c = GetParam();
    const ValeurEdition r = MontantAvecEspaces::formatEditUpdate({}, {QString::fromUtf8(c.texte), c.caret, c.caret});
    EXPECT_EQ(r.texte, QString::fromUtf8(c.attendu)) << c.nom;
    EXPECT_EQ(r.base, c.caretAttendu) << c.nom;
    EXPECT_EQ(r.etendue, c.caretAttendu) << c.nom << " (the selection is collapsed)";
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FormatEditUpdate,
    ::testing::Values(
        CasEdition{"empty stays empty", "", 0, "", 0},
        CasEdition{"fourth digit typed", "1 2344", 6, "12 344", 6},
        CasEdition{"seventh digit typed", "123 4567", 8, "1 234 567", 9},
        CasEdition{"paste with a point", "1234.5", 6, "1 234,5", 7},
        CasEdition{"third decimal dropped", "12,345", 6, "12,34", 5},
        CasEdition{"first separator is the decimal one", "1.234,56", 8, "1,23", 4},
        CasEdition{"digit inserted after the first one", "15 234", 2, "15 234", 2},
        CasEdition{"space deleted by backspace", "1234", 1, "1 234", 1},
        CasEdition{"letters and minus dropped", "-12a3", 5, "123", 3},
        CasEdition{"letters only", "abc", 3, "", 0},
        CasEdition{"leading zeros", "007", 3, "7", 1},
        CasEdition{"zero comma five", "0,5", 3, "0,5", 3},
        CasEdition{"comma five", ",5", 2, ",5", 2},
        CasEdition{"caret unknown goes to the end", "1234", -1, "1 234", 5},
        CasEdition{"caret beyond the text is clamped", "1234", 40, "1 234", 5},
        CasEdition{"caret before every digit", "1234", 0, "1 234", 0},
        CasEdition{"caret in the middle of a regrouping", "12345", 3, "12 345", 4},
        // The caret just after the decimal separator stays after the comma, so the next digit
        // typed is a decimal.
        CasEdition{"comma just typed", "12,", 3, "12,", 3},
        CasEdition{"point just typed after grouped digits", "1 234.", 6, "1 234,", 6},
        CasEdition{"last decimal deleted", "12,", 3, "12,", 3},
        CasEdition{"comma alone", ",", 1, ",", 1},
        CasEdition{"second separator dropped", "1,2,", 4, "1,2", 3},
        CasEdition{"no-break spaces and euro sign dropped", "1\u00a0234\u202f€", 8, "1 234", 5}),
    test_vues::ParNom());

// Typing into a real field goes through QLineEdit's validator hook.
TEST(ChampMontant, TaperChiffreParChiffre) {
    QLineEdit champ;
    appliquerMontantAvecEspaces(&champ);
    const QStringList attendus{"1", "12", "123", "1 234", "12 345", "123 456", "1 234 567"};
    for (int i = 0; i < attendus.size(); ++i) {
        QTest::keyClicks(&champ, QString::number(i + 1));
        EXPECT_EQ(champ.text(), attendus.at(i));
        EXPECT_EQ(champ.cursorPosition(), champ.text().size()) << "caret at the end after " << i + 1 << " digits";
    }
}

TEST(ChampMontant, InsererEtEffacer) {
    QLineEdit champ;
    appliquerMontantAvecEspaces(&champ);
    QTest::keyClicks(&champ, QStringLiteral("1234"));
    ASSERT_EQ(champ.text(), QStringLiteral("1 234"));

    champ.setCursorPosition(1);
    QTest::keyClicks(&champ, QStringLiteral("5"));
    EXPECT_EQ(champ.text(), QStringLiteral("15 234"));
    EXPECT_EQ(champ.cursorPosition(), 2);

    // Backspace just after the space: no digit goes, the caret lands after the 5.
    champ.setText(QStringLiteral("1234"));
    ASSERT_EQ(champ.text(), QStringLiteral("1 234"));
    champ.setCursorPosition(2);
    QTest::keyClick(&champ, Qt::Key_Backspace);
    EXPECT_EQ(champ.text(), QStringLiteral("1 234"));
    EXPECT_EQ(champ.cursorPosition(), 1);

    // A comma then two decimals; a third is refused.
    champ.clear();
    QTest::keyClicks(&champ, QStringLiteral("12,3456"));
    EXPECT_EQ(champ.text(), QStringLiteral("12,34"));
}

TEST(ChampMontant, LaVirguleTapeeGardeLeCaretApresElle) {
    QLineEdit champ;
    appliquerMontantAvecEspaces(&champ);
    QTest::keyClicks(&champ, QStringLiteral("1234.5"));
    EXPECT_EQ(champ.text(), QStringLiteral("1 234,5"));
    QTest::keyClick(&champ, Qt::Key_Backspace);
    EXPECT_EQ(champ.text(), QStringLiteral("1 234,"));
    QTest::keyClicks(&champ, QStringLiteral("75"));
    EXPECT_EQ(champ.text(), QStringLiteral("1 234,75"));
}

// What the field holds always reads back as cents; a number too long for 64-bit cents reads as
// unreadable instead of wrapping around.
TEST(ChampMontant, LectureEnCentimes) {
    QLineEdit champ;
    appliquerMontantAvecEspaces(&champ);
    QTest::keyClicks(&champ, QStringLiteral("1234,5"));
    EXPECT_EQ(parserMontantEnCentimes(champ.text()), std::optional<qint64>(123450));

    champ.clear();
    QTest::keyClicks(&champ, QStringLiteral("92233720368547759"));  // one euro more than int64 cents hold
    EXPECT_EQ(champ.text(), QStringLiteral("92 233 720 368 547 759"));
    EXPECT_EQ(parserMontantEnCentimes(champ.text()), std::nullopt);

    champ.clear();
    QTest::keyClicks(&champ, QString(40, u'9'));
    EXPECT_EQ(parserMontantEnCentimes(champ.text()), std::nullopt);
}

}  // namespace
