// The import's dialogs looked at in the five languages at a desktop's and a laptop's size: the
// column mapping, the preview and the duplicate question must show no cut text, no missing card
// and no overlap. Their pictures are kept.
#include "vues/listes_outils_test.h"
#include "vues/mise_en_page.h"

#include "vues/import_export/import_patients.h"

#include <QCheckBox>

namespace {

using namespace test_listes;

// Opens the import dialogs one after another in a real window and has each laid-out state
// examined, once per pairing of language and window size. The fixture sets the language before it
// builds the window, then puts an empty widget in it as the parent the dialogs open over. A test
// moves from state to state by pressing the dialogs' buttons and calls verifier at each stop,
// which collects the layout problems and saves a picture named after the state and the language.
struct Cas {
    const char* langue;
    QSize taille;
};

class MiseEnPageImport : public EnvironnementListes, public ::testing::WithParamInterface<Cas> {
protected:
    void SetUp() override {
        EnvironnementListes::SetUp();
        langue(GetParam().langue);
        fenetre = std::make_unique<Fenetre>(GetParam().taille);
        ecran = mettre(new QWidget);
        test::attendre([&] { return ecran->isVisible(); });
    }
    // `dessous`: a dialog open under the one looked at, whose card the upper barrier dims.
    void verifier(const QString& nom, const QString& dessous = {}) {
        test::traiterEnAttente();
        QStringList problemes = mise_en_page::problemes(&fenetre->fenetre);
        // A dimmed card would be reported as not drawn. Just the entries that start with the name
        // given are dropped, so the same report about the dialog on top still fails the test.
        if (!dessous.isEmpty())
            problemes.removeIf([&](const QString& p) { return p.startsWith("dialog card not drawn: " + dessous); });
        // Captured before the expectation, so that a failure can print what capturer returned
        // beneath the list of problems.
        const QString image = mise_en_page::capturer(&fenetre->fenetre, nom, QString::fromLatin1(GetParam().langue));
        EXPECT_TRUE(problemes.isEmpty()) << problemes.join(u'\n').toStdString() << "\n" << image.toStdString();
    }
    QWidget* ecran = nullptr;
};

// Twelve columns chosen to strain the layout: a very long title, accented names and a long remark.
// The second row is nearly empty, so blank cells are laid out as well.
const TableImport kTable{
    {"Nom", QString::fromUtf8("Prénom"), "Date RDV", "Montant devis", QString::fromUtf8("Coût"),
     QString::fromUtf8("Temps estimé (min)"), "Actes", "Date accord", QString::fromUtf8("Montant accepté"), "Statut",
     "Commentaires", QString::fromUtf8("Colonne au titre particulièrement long pour un tableur de cabinet")},
    {{QString::fromUtf8("Lefèvre-Delacroix"), QString::fromUtf8("Marie-Hélène"), "03/06/2024", "1 234,50", "80", "90",
      "Couronne;Implant", "20/06/2024", "1 234,50", "Accepté", QString::fromUtf8("Rappeler après les vacances d'été"), "x"},
     {"Martin", "Paul", "", "500", "", "", "", "", "", "", "", ""}}};

TEST_P(MiseEnPageImport, DialoguesDeLImport) {
    DialogueMappage* m = ouvrirDialogueImport(ecran, *base, kTable);
    // Pins the day, so that the checks and pictures do not depend on when the test runs.
    m->definirAujourdhui(QDate(2025, 6, 15));
    verifier(QStringLiteral("import_mappage"));
    EXPECT_TRUE(m->boutonImporter()->isEnabled());

    // Column -1 means no column. This gives the dialog's state without a name, a layout of its
    // own; column 0 is put back afterwards because the import button needs a mapped name.
    m->definirMappage(ChampImport::nom, -1);
    verifier(QStringLiteral("import_mappage_nom_requis"));
    m->definirMappage(ChampImport::nom, 0);

    m->boutonImporter()->click();
    auto* apercu = qobject_cast<DialogueActions*>(fenetre->dialogue());
    ASSERT_NE(apercu, nullptr);
    verifier(QStringLiteral("import_apercu"), QStringLiteral("DialogueMappage"));
    // Button 0 cancels the preview, so the test ends without storing the rows.
    apercu->bouton(0)->click();
}

// The stored patient bears the same names as the single row, so accepting the preview with button
// 1 leads to the duplicate question.
TEST_P(MiseEnPageImport, QuestionDuDoublon) {
    patient(*base, QString::fromUtf8("Lefèvre-Delacroix"), QString::fromUtf8("Marie-Hélène"), std::nullopt, std::nullopt);
    DialogueMappage* m = ouvrirDialogueImport(
        ecran, *base, TableImport{{"Nom", QString::fromUtf8("Prénom")}, {{QString::fromUtf8("Lefèvre-Delacroix"), QString::fromUtf8("Marie-Hélène")}}});
    m->boutonImporter()->click();
    qobject_cast<DialogueActions*>(fenetre->dialogue())->bouton(1)->click();
    // The question opens only after the stored patients have been read, so it is awaited by its
    // object name rather than taken at once.
    ASSERT_TRUE(test::attendre([&] {
        auto* d = fenetre->dialogue();
        return d && d->objectName() == u"dialogueDoublon";
    }));
    verifier(QStringLiteral("import_doublon"), QStringLiteral("DialogueMappage"));
}

// Five languages at two sizes give ten cases. Each name joins language and width, as in fr_1440; a
// further size of an existing width would need the height in the name too, since test names must
// be unique.
INSTANTIATE_TEST_SUITE_P(Langues, MiseEnPageImport,
                         ::testing::Values(Cas{"fr", {1440, 900}}, Cas{"en", {1440, 900}}, Cas{"es", {1440, 900}},
                                           Cas{"it", {1440, 900}}, Cas{"pt", {1440, 900}}, Cas{"fr", {1280, 720}},
                                           Cas{"en", {1280, 720}}, Cas{"es", {1280, 720}}, Cas{"it", {1280, 720}},
                                           Cas{"pt", {1280, 720}}),
                         [](const auto& info) {
                             return std::string(info.param.langue) + "_" + std::to_string(info.param.taille.width());
                         });

}  // namespace
