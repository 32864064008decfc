// The shared controls and dialogs: date and source fields, status pill, the delete confirmation,
// the form frame, header cells and column gaps, and the queue of notifications.
#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "l10n/catalogue.h"
#include "vues/kit/cellules.h"
#include "vues/kit/cadre_formulaire_dialogue.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/notifications.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Drives the shared form controls and dialogs with mouse, key and wheel events, and checks what
// they show and what they hand to their callbacks. Each test of this fixture starts in English
// with a window of its own, and dialogs open inside that window, where the helpers look them up. A
// test usually makes a gesture, waits for the dialog to be gone, then reads the answers its
// callback recorded. The parameterised classes derive from the same fixture and add tables of
// cases; the header cell tests need no window and stand apart.
class Controles : public ::testing::Test {
public:
    void SetUp() override {
        catalogueActif().appliquer(QStringLiteral("en"));
        fenetre.resize(1000, 700);
        fenetre.show();
    }
    // Looked up afresh at each call, so the same helper serves one dialog after another; null
    // means that none is open, which is also how closing is detected.
    Dialogue* dialogue() const {
        const auto d = Dialogue::ouverts(&fenetre);
        return d.isEmpty() ? nullptr : d.first();
    }
    // The dialog's parent is the layer around it, which receives the clicks made outside the
    // dialog and, in the confirmation cases, the Escape key.
    QWidget* barriere() const { return dialogue() ? dialogue()->parentWidget() : nullptr; }
    // Needs an open dialog, since without one there is no layer to click. The point (3, 3) is in
    // the layer's top left corner, clear of the dialog. The helper is public because the lambdas
    // in the confirmation table call it from outside the class.
    void cliquerDehors() { QTest::mouseClick(barriere(), Qt::LeftButton, {}, QPoint(3, 3)); }
    // Waits for the dialog to go instead of checking at once, and returns false if it is still
    // there when the time allowed by test::attendre runs out.
    bool attendreFermeture() {
        return test::attendre([&] { return dialogue() == nullptr; });
    }

    QWidget fenetre;
};

TEST_F(Controles, StatutsEtProvenances) {
    const AppLocalizations en(QStringLiteral("en"));
    // The colours are compared as alpha, red, green and blue, so the leading FF also requires full
    // opacity: 0xFFFF9800 is opaque, with red 255, green 152 and blue 0.
    EXPECT_EQ(infoStatut(StatutDevis::enAttente, en).couleur.rgba(), 0xFFFF9800u);
    EXPECT_EQ(infoStatut(StatutDevis::accepte, en).couleur.rgba(), 0xFF4CAF50u);
    EXPECT_EQ(infoStatut(StatutDevis::partiel, en).couleur.rgba(), 0xFF2196F3u);
    EXPECT_EQ(infoStatut(StatutDevis::refuse, en).couleur.rgba(), 0xFFF44336u);
    EXPECT_EQ(infoStatut(StatutDevis::accepte, en).libelle, QStringLiteral("Accepted"));
    EXPECT_EQ(infoStatut(StatutDevis::refuse, en).libelle, QStringLiteral("Declined"));
    EXPECT_EQ(libelleProvenance(en, Provenance::doctolib), QStringLiteral("Online medical booking site"));
    EXPECT_EQ(libelleProvenance(en, Provenance::siteWeb), QStringLiteral("Practice website"));
    // The label follows the catalogue passed in, not the active language: English is still the
    // active one here.
    const AppLocalizations fr(QStringLiteral("fr"));
    EXPECT_EQ(libelleProvenance(fr, Provenance::internet), QStringLiteral("Internet"));
}

TEST_F(Controles, ChampProvenance) {
    std::vector<std::optional<Provenance>> recus;
    ChampProvenance champ(std::nullopt, [&](std::optional<Provenance> p) { recus.push_back(p); }, &fenetre);
    QComboBox* liste = champ.liste();
    // Entry 0 means that no source is given and entries 1 to 6 are the sources, so the value is
    // optional: activating entry 3 reports correspondant, activating entry 0 reports nullopt.
    ASSERT_EQ(liste->count(), 7);
    EXPECT_EQ(liste->currentText(), QStringLiteral("Not specified"));
    EXPECT_EQ(liste->itemText(1), QStringLiteral("Online medical booking site"));
    EXPECT_EQ(liste->itemText(6), QStringLiteral("Other"));
    EXPECT_EQ(champ.libelle(), QStringLiteral("Source"));
    // QComboBox emits activated for a user's choice and not for setCurrentIndex. Emitting it by
    // hand plays the user's part without opening the list, and the difference is what lets
    // definirValeur move the index below without a report.
    emit liste->activated(3);
    emit liste->activated(0);
    EXPECT_EQ(recus, (std::vector<std::optional<Provenance>>{Provenance::correspondant, std::nullopt}));
    champ.definirValeur(Provenance::autre);
    EXPECT_EQ(liste->currentIndex(), 6);
    EXPECT_EQ(recus.size(), 2u) << "setting the value reports nothing";
}

TEST_F(Controles, ChampDateEffacerPuisChoisir) {
    std::optional<QDateTime> valeur = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    int changements = 0;
    // Declared before the field is built because the callback writes each new value back into the
    // field. It captures this variable by reference and so sees the pointer assigned on the next
    // line.
    ChampDate* champ = nullptr;
    champ = new ChampDate(
        QStringLiteral("Date of birth"), valeur,
        [&](const std::optional<QDateTime>& d) {
            ++changements;
            valeur = d;
            champ->definirValeur(d);
        },
        QDateTime(QDate(2006, 5, 1), QTime(0, 0)), &fenetre);
    champ->show();
    ASSERT_TRUE(champ->boutonEffacer()->isVisibleTo(champ));
    EXPECT_EQ(champ->findChild<QLabel*>(QStringLiteral("texteDate"))->text(), QStringLiteral("15/03/2024"));
    // The day the picker will open on is the field's own value when it has one; the initial date
    // given to the constructor, 1 May 2006, counts only once the field is empty.
    EXPECT_EQ(champ->jourOuverture(), QDate(2024, 3, 15));

    QTest::mouseClick(champ->boutonEffacer(), Qt::LeftButton);
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(valeur, std::nullopt);
    EXPECT_FALSE(champ->boutonEffacer()->isVisibleTo(champ));
    EXPECT_EQ(champ->findChild<QLabel*>(QStringLiteral("texteDate"))->text(), QStringLiteral("Choose a date"));
    EXPECT_EQ(dialogue(), nullptr) << "clearing opens no picker";
    // Empty: the picker opens on the caller's initial date.
    EXPECT_EQ(champ->jourOuverture(), QDate(2006, 5, 1));

    QTest::mouseClick(champ, Qt::LeftButton);
    ASSERT_NE(dialogue(), nullptr);
    auto* calendrier = dialogue()->findChild<QCalendarWidget*>();
    ASSERT_NE(calendrier, nullptr);
    EXPECT_EQ(calendrier->selectedDate(), QDate(2006, 5, 1));
    // Typed dates obey the same two bounds: the cases of SaisieDate accept 01/01/1900 and
    // 01/01/2100 and refuse the day before the first and the day after the second.
    EXPECT_EQ(calendrier->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(calendrier->maximumDate(), QDate(2100, 1, 1));
    calendrier->setSelectedDate(QDate(2006, 5, 20));
    QTest::mouseClick(dialogue()->findChild<QPushButton*>(QStringLiteral("validerDate")), Qt::LeftButton);
    ASSERT_TRUE(attendreFermeture());
    EXPECT_EQ(changements, 2);
    EXPECT_EQ(valeur, std::optional<QDateTime>(QDateTime(QDate(2006, 5, 20), QTime(0, 0))));
    // Picked once: the picker reopens on that date. Cancelling changes nothing.
    QTest::mouseClick(champ, Qt::LeftButton);
    ASSERT_NE(dialogue(), nullptr);
    EXPECT_EQ(dialogue()->findChild<QCalendarWidget*>()->selectedDate(), QDate(2006, 5, 20));
    QTest::mouseClick(dialogue()->findChild<QPushButton*>(QStringLiteral("annulerDate")), Qt::LeftButton);
    ASSERT_TRUE(attendreFermeture());
    EXPECT_EQ(changements, 2);
    // A click outside the picker closes it without a date.
    QTest::mouseClick(champ, Qt::LeftButton);
    ASSERT_NE(dialogue(), nullptr);
    cliquerDehors();
    ASSERT_TRUE(attendreFermeture());
    EXPECT_EQ(changements, 2);
}

// A date field whose changes are recorded and shown back, as its callers do.
struct ChampDateSuivi {
    // Owned by the parent widget, not by this struct: destroying the record leaves the field in
    // place until its parent goes or a test deletes it.
    ChampDate* champ = nullptr;
    std::vector<std::optional<QDateTime>> recus;
};
std::unique_ptr<ChampDateSuivi> champDateSuivi(QWidget* parent, const std::optional<QDateTime>& valeur = std::nullopt) {
    auto suivi = std::make_unique<ChampDateSuivi>();
    // The callback keeps this plain pointer rather than the unique_ptr, which is moved out to the
    // caller while the record itself stays at the same address. The caller must therefore hold the
    // record for as long as the field can report a change.
    ChampDateSuivi* s = suivi.get();
    s->champ = new ChampDate(QStringLiteral("Appointment date"), valeur, [s](const std::optional<QDateTime>& d) {
        s->recus.push_back(d);
        s->champ->definirValeur(d);
    }, std::nullopt, parent);
    s->champ->show();
    return suivi;
}

// The window in front, so that the focus is the application's.
void activer(QWidget& fenetre) {
    // Activation is a request that the window system answers later. Without the wait,
    // QApplication::focusWidget() could still be null when the first key is sent.
    fenetre.activateWindow();
    EXPECT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &fenetre; }));
}

// Keys as the focused widget receives them, one after the other (the first one moves the focus).
void taperAuFocus(const QString& texte) {
    // The focused widget is read again for each character: with "5/3/2024" the 5 goes to the date
    // field, which opens its text box, and "/3/2024" goes to that box. Read once before the loop,
    // it would send the whole text to the field. The conversion limits the texts to Latin-1.
    for (QChar c : texte) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

struct CasSaisieDate {
    const char* nom;
    const char* texte;
    std::optional<QDate> jour;  // none: refused
};

// GoogleTest finds this function by the type of its argument and uses it to print a case by name
// instead of dumping the bytes of the struct.
void PrintTo(const CasSaisieDate& c, std::ostream* os) { *os << c.nom; }

// Controles is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SaisieDate : public Controles, public ::testing::WithParamInterface<CasSaisieDate> {};

// A date typed into the focused field and Enter: a date is handed over as a picked day is (at
// midnight) and shown; anything else is refused with the message under the field, the text kept
// as typed and nothing handed over, until Escape puts back what the field showed.
TEST_P(SaisieDate, TapeePuisEntree) {
    const CasSaisieDate& c = GetParam();
    // A starting date that none of the cases types, so that 01/06/2020 shown after Escape can only
    // be the former value put back.
    const std::optional<QDateTime> avant = QDateTime(QDate(2020, 6, 1), QTime(0, 0));
    auto s = champDateSuivi(&fenetre, avant);
    activer(fenetre);
    s->champ->setFocus();
    ASSERT_TRUE(s->champ->hasFocus());
    taperAuFocus(QString::fromLatin1(c.texte));
    ASSERT_TRUE(s->champ->saisieEnCours()) << "typing opened no text box";
    EXPECT_EQ(QApplication::focusWidget(), s->champ->saisie());
    EXPECT_EQ(s->champ->saisie()->text(), QString::fromLatin1(c.texte));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialogue(), nullptr) << "Enter in the typed date opened the picker";
    if (c.jour) {
        // Exactly one report is expected although an accepted date also closes the box: leaving
        // the box hands a date over too, as the next test shows with Tab, and the two ways must
        // not add up.
        ASSERT_EQ(s->recus.size(), 1u);
        EXPECT_EQ(s->recus[0], std::optional<QDateTime>(QDateTime(*c.jour, QTime(0, 0))));
        EXPECT_FALSE(s->champ->saisieEnCours());
        // The field shows the date in its full form whatever was typed: "5/3/2024" comes back as
        // "05/03/2024".
        EXPECT_EQ(s->champ->texteAffiche(), c.jour->toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(s->champ->erreur(), QString());
        EXPECT_TRUE(s->champ->hasFocus()) << "the keyboard left the field";
    } else {
        EXPECT_TRUE(s->recus.empty()) << "a refused text changed the date";
        EXPECT_EQ(s->champ->erreur(), AppLocalizations(QStringLiteral("en")).dateSaisieInvalide());
        ASSERT_TRUE(s->champ->saisieEnCours());
        EXPECT_EQ(s->champ->saisie()->text(), QString::fromLatin1(c.texte)) << "the typed text was not kept";
        // The field counts as invalid for as long as the refused text is in its box, even though
        // the date it held before is still a good one.
        EXPECT_FALSE(s->champ->valider()) << "a form key would save past the refused text";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(s->champ->saisieEnCours());
        EXPECT_EQ(s->champ->erreur(), QString());
        EXPECT_EQ(s->champ->texteAffiche(), QStringLiteral("01/06/2020"));
        EXPECT_TRUE(s->recus.empty());
    }
}

// Day and month take one or two digits, the year four, with slashes between them. The day comes
// first and is never swapped with the month: "12/13/2024" is day 12 of month 13 and is refused.
// The day must also exist, so 29 February passes in 2024, a leap year, and fails in 2023.
INSTANTIATE_TEST_SUITE_P(
    Cas, SaisieDate,
    ::testing::Values(CasSaisieDate{"jour et mois sur deux chiffres", "05/03/2024", QDate(2024, 3, 5)},
                      CasSaisieDate{"jour et mois sur un chiffre", "5/3/2024", QDate(2024, 3, 5)},
                      CasSaisieDate{"29 fevrier bissextile", "29/02/2024", QDate(2024, 2, 29)},
                      CasSaisieDate{"premier jour du selecteur", "01/01/1900", QDate(1900, 1, 1)},
                      CasSaisieDate{"dernier jour du selecteur", "01/01/2100", QDate(2100, 1, 1)},
                      CasSaisieDate{"29 fevrier non bissextile", "29/02/2023", std::nullopt},
                      CasSaisieDate{"31 avril", "31/04/2024", std::nullopt},
                      CasSaisieDate{"jour zero", "00/01/2024", std::nullopt},
                      CasSaisieDate{"mois 13 a l americaine", "12/13/2024", std::nullopt},
                      CasSaisieDate{"avant le selecteur", "31/12/1899", std::nullopt},
                      CasSaisieDate{"apres le selecteur", "02/01/2100", std::nullopt},
                      CasSaisieDate{"annee sur deux chiffres", "05/03/24", std::nullopt},
                      CasSaisieDate{"tirets", "05-03-2024", std::nullopt},
                      CasSaisieDate{"sans separateur", "05032024", std::nullopt}),
    test_vues::ParNom());

// The same pattern in every language, the refusal in the language shown; a typed day is the very
// value the picker gives for it; leaving the box with Tab hands the date over too.
TEST_F(Controles, SaisieDateDansLesCinqLanguesCommeLeSelecteur) {
    activer(fenetre);
    for (const char* code : l10n::kLanguesSupportees) {
        SCOPED_TRACE(code);
        catalogueActif().appliquer(QString::fromLatin1(code));
        auto s = champDateSuivi(&fenetre);
        s->champ->setFocus();
        // Well formed but not a day of the calendar, so the refusal comes from the date itself and
        // its message can be compared in each language.
        taperAuFocus(QStringLiteral("31/02/2024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(s->champ->erreur(), AppLocalizations(QString::fromLatin1(code)).dateSaisieInvalide());
        // The refused text is still in the box, which keeps the focus. Without this the new keys
        // would be added to it, giving "31/02/202420/05/2006".
        s->champ->saisie()->clear();
        taperAuFocus(QStringLiteral("20/05/2006"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // One report, not two: the refused text has handed nothing over.
        ASSERT_EQ(s->recus.size(), 1u);
        EXPECT_EQ(s->champ->erreur(), QString());

        auto choisi = champDateSuivi(&fenetre);
        choisi->champ->ouvrirSelecteur();
        ASSERT_NE(dialogue(), nullptr);
        // Selecting a day in the calendar is not yet an answer; the confirm button pressed next
        // hands it over.
        dialogue()->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2006, 5, 20));
        QTest::mouseClick(dialogue()->findChild<QPushButton*>(QStringLiteral("validerDate")), Qt::LeftButton);
        ASSERT_TRUE(attendreFermeture());
        ASSERT_EQ(choisi->recus.size(), 1u);
        EXPECT_EQ(s->recus[0], choisi->recus[0]) << "a typed day and a picked day differ";
        EXPECT_EQ(s->champ->texteAffiche(), choisi->champ->texteAffiche());
        // The window owns the field but outlives this pass of the loop. Deleting the field here
        // keeps fields from piling up language after language, and does it while the record its
        // callback points to still exists.
        delete choisi->champ;

        // Typed, then Tab to the next control: handed over on the way out.
        auto suivant = new QLineEdit(&fenetre);
        suivant->show();
        s->champ->setFocus();
        taperAuFocus(QStringLiteral("1/2/2003"));
        // Moves the focus with the reason Tab would give, without depending on the tab order of
        // the window. No Enter is sent: losing the focus is what hands over "1/2/2003", read as 1
        // February.
        suivant->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(s->recus.size(), 2u);
        EXPECT_EQ(s->recus[1], std::optional<QDateTime>(QDateTime(QDate(2003, 2, 1), QTime(0, 0))));
        delete suivant;
        delete s->champ;
    }
    // The fixture sets English only for its own tests, while the active catalogue is shared by the
    // whole program.
    catalogueActif().appliquer(QStringLiteral("en"));
}

// A wheel turned as the window system delivers it: only such a wheel goes on to the parents when
// a control ignores it.
void tournerMolette(QWidget* w) {
    const QPointF centre = QPointF(w->rect().center());
    // The angle is in eighths of a degree: -120 is one notch of 15 degrees turned towards the
    // user, which scrolls down.
    QWheelEvent e(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    // Delivered through notify because QCoreApplication::sendEvent would clear the mark set on the
    // line above, and an ignored wheel would then stop at the control.
    qApp->notify(w, &e);
}

// A drop-down of `entrees` entries near the top of a form taller than the scrolled area that
// holds it, in `fenetre`; the area is not shown yet.
struct FormulaireDefilant {
    QScrollArea* zone;
    QComboBox* liste;
};
FormulaireDefilant formulaireAvecListe(QWidget* fenetre, int entrees) {
    auto* zone = new QScrollArea(fenetre);
    zone->setGeometry(0, 0, 400, 300);
    auto* page = new QWidget;
    // The page is 1500 high in an area of 300, which leaves about 1200 to scroll, and its width of
    // 380 leaves room for the vertical bar. The drop-down, at 100 from the top, is in view at the
    // start.
    page->setFixedSize(380, 1500);
    auto* champ = new ChampListe(QStringLiteral("Status"), page);
    champ->setGeometry(10, 100, 300, 56);
    QComboBox* liste = champ->liste();
    for (int i = 0; i < entrees; ++i) liste->addItem(QStringLiteral("Entry %1").arg(i));
    // The area takes ownership of the page, and the window owns the area, so the caller has
    // nothing to delete.
    zone->setWidget(page);
    return {zone, liste};
}

// How the user came to the drop-down before turning the wheel over it.
enum class Approche { aucune, focusClavier, choixSouris };
struct CasMolette {
    const char* nom;
    Approche approche;
};

void PrintTo(const CasMolette& c, std::ostream* os) { *os << c.nom; }

class MoletteListe : public Controles, public ::testing::WithParamInterface<CasMolette> {};

// A closed drop-down never takes the wheel, whether or not it has the focus: the form under the
// pointer scrolls and the chosen entry stays.
TEST_P(MoletteListe, FermeeLaisseDefilerLeFormulaire) {
    const auto [zone, liste] = formulaireAvecListe(&fenetre, 40);
    // An entry with neighbours on both sides: a wheel step taken by the list would change the
    // index whichever way it went.
    liste->setCurrentIndex(3);
    zone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    int attendu = 3;
    if (GetParam().approche == Approche::focusClavier) {
        liste->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::aLeFocus(liste));
    } else if (GetParam().approche == Approche::choixSouris) {
        QTest::mousePress(liste, Qt::LeftButton);
        QAbstractItemView* vue = liste->view();
        ASSERT_TRUE(test::attendre([&] { return vue->isVisible(); }));
        // The row's rectangle is in the coordinates of the view's viewport, so the click below
        // goes to the viewport and not to the view. Row 5 differs from the entry 3 set at the
        // start, which proves that the choice was made.
        const QRect r = vue->visualRect(vue->model()->index(5, 0));
        // The list ignores a release that comes within a double click of its opening: a time that
        // must pass, not a wait for an event.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_TRUE(test::attendre([&] { return !vue->isVisible(); }));
        ASSERT_EQ(liste->currentIndex(), 5);
        ASSERT_TRUE(test::aLeFocus(liste)) << "a choice made with the mouse keeps the focus";
        attendu = 5;
    }
    // Read after the approach, so that any scrolling caused by giving the list the focus is not
    // credited to the wheel.
    const int avant = zone->verticalScrollBar()->value();
    tournerMolette(liste);
    tournerMolette(liste);
    EXPECT_EQ(liste->currentIndex(), attendu) << "the wheel changed the chosen entry";
    EXPECT_GT(zone->verticalScrollBar()->value(), avant) << "the wheel scrolls the form";
}

INSTANTIATE_TEST_SUITE_P(Cas, MoletteListe,
                         ::testing::Values(CasMolette{"sansFocus", Approche::aucune},
                                           CasMolette{"avecFocus", Approche::focusClavier},
                                           CasMolette{"apresChoixSouris", Approche::choixSouris}),
                         test_vues::ParNom());

// Open, the list takes the wheel: it scrolls its entries, the form stays where it is.
TEST_F(Controles, MoletteSurLaListeOuverte) {
    const auto [zone, liste] = formulaireAvecListe(&fenetre, 60);
    zone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    liste->showPopup();
    QAbstractItemView* vue = liste->view();
    ASSERT_TRUE(test::attendre([&] { return vue->isVisible(); }));
    // The test means something only if the open list is longer than its popup; the 60 entries are
    // there for that.
    ASSERT_GT(vue->verticalScrollBar()->maximum(), 0);
    const int avant = zone->verticalScrollBar()->value();
    tournerMolette(vue->viewport());
    EXPECT_GT(vue->verticalScrollBar()->value(), 0) << "the open list scrolls";
    EXPECT_EQ(zone->verticalScrollBar()->value(), avant);
    EXPECT_EQ(liste->currentIndex(), 0);
    liste->hidePopup();
}

TEST_F(Controles, PastilleStatut) {
    PastilleStatut pastille(QStringLiteral("Accepted"), QColor::fromRgba(kCouleurAccepte), &fenetre);
    EXPECT_EQ(pastille.text(), QStringLiteral("Accepted"));
    EXPECT_EQ(pastille.textFormat(), Qt::PlainText);
    EXPECT_EQ(pastille.font().pixelSize(), 12);
    EXPECT_EQ(pastille.font().weight(), QFont::DemiBold);
    // No layout sizes the pill here. At its natural size the edges of the image are the edges of
    // the pill, which the two sampled points rely on.
    pastille.resize(pastille.sizeHint());
    const QImage image = pastille.grab().toImage();
    // Rounded ends: the corner stays clear while the middle of the left edge carries the border.
    const QColor coin = image.pixelColor(0, 0);
    const QColor bord = image.pixelColor(0, image.height() / 2);
    // The gap between green and red is measured instead of an exact colour, because smoothing
    // blends the edge with the background. A neutral grey has a gap of 0, while the green 4CAF50
    // of the accepted status has 175 - 76 = 99.
    EXPECT_GT(bord.green() - bord.red(), 40) << "the green border at mid-height";
    EXPECT_LT(std::abs(coin.green() - coin.red()), 20) << "the corner shows the background";
}

struct CasConfirmation {
    const char* nom;
    // Receives the fixture for its helpers and the open dialog. The gestures cast the dialog to
    // DialogueActions without a check of their own: the test has verified the type before it calls
    // them.
    std::function<void(Controles&, Dialogue*)> geste;
    std::optional<bool> attendu;  // none: the dialog stays open
};

class Confirmation : public Controles, public ::testing::WithParamInterface<CasConfirmation> {};

TEST_P(Confirmation, Reponse) {
    const auto& c = GetParam();
    std::vector<bool> reponses;
    confirmerSuppression(&fenetre, AppLocalizations(QStringLiteral("en")), QStringLiteral("Delete <b>Dupont</b>?"),
                         [&](bool oui) { reponses.push_back(oui); });
    ASSERT_NE(dialogue(), nullptr);
    auto* d = qobject_cast<DialogueActions*>(dialogue());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("titreDialogue"))->text(), QStringLiteral("Confirm deletion"));
    auto* message = d->findChild<QLabel*>(QStringLiteral("messageDialogue"));
    EXPECT_EQ(message->textFormat(), Qt::PlainText) << "a patient's name is never read as markup";
    // The gestures reach the buttons by index, so the order is fixed here first: 0 cancels, 1
    // deletes.
    EXPECT_EQ(d->bouton(0)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d->bouton(1)->text(), QStringLiteral("Delete"));
    c.geste(*this, d);
    ASSERT_TRUE(attendreFermeture()) << c.nom;
    // Whatever the gesture, the callback must have run exactly once by the time the dialog is
    // gone: a dismissal answers false instead of staying silent, and a button does not answer a
    // second time as the dialog closes.
    ASSERT_EQ(reponses.size(), 1u) << c.nom;
    EXPECT_EQ(reponses.front(), *c.attendu) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Confirmation,
    ::testing::Values(
        CasConfirmation{"delete", [](Controles&, Dialogue* d) { static_cast<DialogueActions*>(d)->bouton(1)->click(); },
                        true},
        CasConfirmation{"cancel", [](Controles&, Dialogue* d) { static_cast<DialogueActions*>(d)->bouton(0)->click(); },
                        false},
        CasConfirmation{"click outside", [](Controles& t, Dialogue*) { t.cliquerDehors(); }, false},
        CasConfirmation{"escape", [](Controles&, Dialogue* d) { QTest::keyClick(d->parentWidget(), Qt::Key_Escape); },
                        false},
        // It opens on Cancel: Enter at once keeps the record; Enter deletes only once Tab has
        // reached Delete.
        CasConfirmation{"enter as it opens",
                        [](Controles&, Dialogue* d) {
                            // The key goes to the widget that has the focus within this window,
                            // which is known even when the window is not the active one;
                            // QApplication::focusWidget() would then be null.
                            QTest::keyClick(d->window()->focusWidget(), Qt::Key_Return);
                        },
                        false},
        CasConfirmation{"enter on delete",
                        [](Controles&, Dialogue* d) {
                            QTest::keyClick(d->window()->focusWidget(), Qt::Key_Tab);
                            // An ASSERT inside a lambda leaves only the lambda. If Tab went
                            // elsewhere, Enter is not sent and the test then fails waiting for the
                            // dialog to close.
                            ASSERT_EQ(d->window()->focusWidget(), static_cast<DialogueActions*>(d)->bouton(1));
                            QTest::keyClick(d->window()->focusWidget(), Qt::Key_Return);
                        },
                        true}),
    test_vues::ParNom());

TEST_F(Controles, CadreFormulaireLimiteEtDefile) {
    fenetre.resize(900, 600);
    QList<QWidget*> champs;
    // Twenty fields need more height than a window of 600 can give, so the frame has to limit
    // itself and scroll. They are created without a parent and handed to the frame.
    for (int i = 0; i < 20; ++i) champs << new ChampTexte(QStringLiteral("Field %1").arg(i));
    int enregistrements = 0;
    std::vector<std::optional<bool>> reponses;
    auto* cadre = new CadreFormulaireDialogue(QStringLiteral("New patient"), champs, [&] { ++enregistrements; },
                                              [&](std::optional<bool> r) { reponses.push_back(r); });
    cadre->afficher(&fenetre);
    // The layouts settle while the pending events are processed; sizes and the scroll range read
    // earlier would not be the final ones.
    test::traiterEnAttente();
    EXPECT_LE(cadre->height(), 510);
    EXPECT_LE(cadre->width(), 540);
    auto* zone = cadre->findChild<QScrollArea*>(QStringLiteral("zoneChamps"));
    ASSERT_NE(zone, nullptr);
    EXPECT_GT(zone->verticalScrollBar()->maximum(), 0) << "the fields scroll";
    auto* enregistrer = cadre->findChild<QPushButton*>(QStringLiteral("enregistrerFormulaire"));
    auto* annuler = cadre->findChild<QPushButton*>(QStringLiteral("annulerFormulaire"));
    EXPECT_TRUE(enregistrer->isVisible());
    EXPECT_TRUE(annuler->isVisible());
    EXPECT_EQ(enregistrer->text(), QStringLiteral("Save"));

    // The frame neither checks nor closes: the caller's action does.
    enregistrer->click();
    EXPECT_EQ(enregistrements, 1);
    EXPECT_TRUE(cadre->estOuvert());
    // While a save runs the progress indicator takes the place of the Save button, and a click
    // outside, which otherwise closes the frame, is ignored.
    cadre->definirEnCours(true);
    test::traiterEnAttente();
    EXPECT_FALSE(enregistrer->isVisible());
    EXPECT_TRUE(cadre->findChild<QWidget*>(QStringLiteral("indicateurProgression"))->isVisible());
    cliquerDehors();
    EXPECT_TRUE(cadre->estOuvert()) << "nothing to press while the writes run";
    // The caller can still close the frame during a save, and its answer is the only one recorded:
    // the ignored click outside has left none.
    cadre->fermerAvec(true);
    ASSERT_TRUE(attendreFermeture());
    EXPECT_EQ(reponses, (std::vector<std::optional<bool>>{true}));
}

TEST_F(Controles, CadreFormulaireAnnulerEtClicExterieur) {
    std::vector<std::optional<bool>> reponses;
    // Builds a new frame for each way of leaving, since a closed one is not opened again; all of
    // them write to the same list of answers.
    auto ouvrir = [&] {
        auto* cadre = new CadreFormulaireDialogue(QStringLiteral("Edit"), {new ChampTexte(QStringLiteral("Name"))}, [] {},
                                                  [&](std::optional<bool> r) { reponses.push_back(r); });
        cadre->afficher(&fenetre);
        return cadre;
    };
    ouvrir()->findChild<QPushButton*>(QStringLiteral("annulerFormulaire"))->click();
    ASSERT_TRUE(attendreFermeture());
    ouvrir()->findChild<QPushButton*>(QStringLiteral("fermerFormulaire"))->click();
    ASSERT_TRUE(attendreFermeture());
    ouvrir();
    cliquerDehors();
    ASSERT_TRUE(attendreFermeture());
    // Cancel and the close button both answer false, while a click outside answers nullopt, so a
    // caller can tell a refusal from a frame simply left.
    EXPECT_EQ(reponses, (std::vector<std::optional<bool>>{false, false, std::nullopt}));
}

// Enter saves from a field and from the focused Save button (the patient form's "Save"); while a
// save runs there is nothing to press.
TEST_F(Controles, CadreFormulaireEntreeEnregistre) {
    fenetre.activateWindow();
    ASSERT_TRUE(test::attendre([&] { return QApplication::activeWindow() == &fenetre; }));
    int enregistrements = 0;
    auto* champ = new ChampTexte(QStringLiteral("Name"));
    QPointer<CadreFormulaireDialogue> cadre;
    cadre = new CadreFormulaireDialogue(QStringLiteral("Edit"), {champ}, [&] { ++enregistrements; }, [](std::optional<bool>) {});
    cadre->afficher(&fenetre);
    ASSERT_TRUE(test::aLeFocus(champ->edition()));
    // Sent to the native window and not to a widget, so the key takes the route of a real
    // keystroke and reaches whatever has the focus. That is why the window must be active and the
    // focus checked first.
    QTest::keyClick(fenetre.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(enregistrements, 1);
    auto* enregistrer = cadre->findChild<QPushButton*>(QStringLiteral("enregistrerFormulaire"));
    enregistrer->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::aLeFocus(enregistrer));
    QTest::keyClick(fenetre.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(enregistrements, 2);
    cadre->definirEnCours(true);
    // The count stays at 2 although the last Enter was sent just like the two before it: the
    // running save alone makes the difference.
    QTest::keyClick(fenetre.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(enregistrements, 2);
    cadre->fermerAvec(false);
}

TEST_F(Controles, CleFormulaireVerifieSurDemande) {
    ChampTexte nom(QStringLiteral("Last name"), &fenetre);
    nom.definirVerification([](const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("Required") : QString(); });
    CleFormulaire cle;
    cle.ajouter(&nom, &nom);
    // A single space is not an empty text, but the check trims it to nothing, so it gives
    // "Required" once the check is asked for.
    QTest::keyClicks(nom.edition(), QStringLiteral(" "));
    EXPECT_TRUE(nom.erreur().isEmpty()) << "no check while typing";
    EXPECT_FALSE(cle.valider());
    EXPECT_EQ(nom.erreur(), QStringLiteral("Required"));
    // The field now holds " Dupont", which would pass. The old message stays all the same, because
    // typing starts no check in either direction.
    QTest::keyClicks(nom.edition(), QStringLiteral("Dupont"));
    EXPECT_EQ(nom.erreur(), QStringLiteral("Required")) << "the error stays until the next check";
    EXPECT_TRUE(cle.valider());
    EXPECT_TRUE(nom.erreur().isEmpty());
}

TEST(Cellules, InfobulleEtLargeur) {
    // A blank title gives no tooltip even when there is a help text. Otherwise the tooltip is the
    // title, followed by an empty line and the help if there is one.
    EXPECT_EQ(infobulleEntete(QStringLiteral("  "), QStringLiteral("help")), std::nullopt);
    EXPECT_EQ(infobulleEntete(QString(), std::nullopt), std::nullopt);
    EXPECT_EQ(infobulleEntete(QStringLiteral("Net margin (€)"), std::nullopt), QStringLiteral("Net margin (€)"));
    EXPECT_EQ(infobulleEntete(QStringLiteral("Net margin (€)"), QStringLiteral("accepted − cost")),
              QStringLiteral("Net margin (€)\n\naccepted − cost"));

    // The cell is created without a parent, so the test has to own it.
    std::unique_ptr<QWidget> cellule(enteteCellule(QStringLiteral("Quoted amount (€)"), 120, QStringLiteral("help")));
    EXPECT_EQ(cellule->width(), 120);
    EXPECT_TRUE(cellule->toolTip().contains(QStringLiteral("help")));
    std::unique_ptr<QWidget> vide(enteteCellule(QStringLiteral(" "), 80));
    EXPECT_TRUE(vide->toolTip().isEmpty());
}

TEST(Cellules, EspacesEntreColonnes) {
    EXPECT_TRUE(avecEspacesColonnes({}).isEmpty());
    QWidget a, b, c;
    const QList<QWidget*> un = avecEspacesColonnes({&a});
    EXPECT_EQ(un, QList<QWidget*>{&a});
    const QList<QWidget*> trois = avecEspacesColonnes({&a, &b, &c});
    // A gap goes between two neighbours and not at the ends: three widgets and two gaps make five,
    // with the gaps at 1 and 3. A single widget gets none, and an empty list stays empty.
    ASSERT_EQ(trois.size(), 5);
    EXPECT_EQ(trois.at(0), &a);
    EXPECT_EQ(trois.at(2), &b);
    EXPECT_EQ(trois.at(4), &c);
    for (int i : {1, 3}) {
        EXPECT_EQ(trois.at(i)->width(), 16);
        // Minimum and maximum are both 16, so a layout can neither stretch nor squeeze the gap.
        EXPECT_EQ(trois.at(i)->minimumWidth(), 16);
        EXPECT_EQ(trois.at(i)->maximumWidth(), 16);
        // The gaps are created by the function and have no parent here, so they are deleted by
        // hand; the three widgets live on the stack and must not be.
        delete trois.at(i);
    }
}

TEST_F(Controles, NotificationsEnFile) {
    afficherNotification(&fenetre, QStringLiteral("first"));
    afficherNotification(&fenetre, QStringLiteral("second"));
    EXPECT_EQ(texteNotificationCourante(&fenetre), QStringLiteral("first"));
    // Removing the current notification brings up the next one at once, in order of arrival; the
    // text is empty when nothing is left.
    retirerNotificationCourante(&fenetre);
    EXPECT_EQ(texteNotificationCourante(&fenetre), QStringLiteral("second"));
    retirerNotificationCourante(&fenetre);
    EXPECT_TRUE(texteNotificationCourante(&fenetre).isEmpty());

    // Each goes by itself; the one that waits for its action stays.
    afficherNotification(&fenetre, QStringLiteral("goes"));
    int annulations = 0;
    Notification attente{QStringLiteral("moved"), QStringLiteral("Undo"), [&] { ++annulations; }, true};
    afficherNotification(&fenetre, attente);
    // The second notification appears only when the first has run its full time, hence a limit of
    // that duration plus two seconds of margin.
    ASSERT_TRUE(test::attendre([&] { return texteNotificationCourante(&fenetre) == QStringLiteral("moved"); },
                               kDureeNotificationMs + 2000));
    // A timer that must not fire: a whole notification's time passes, paced by a timer of its own
    // started after the notification's.
    bool passe = false;
    QTimer::singleShot(kDureeNotificationMs + 100, &fenetre, [&] { passe = true; });
    ASSERT_TRUE(test::attendre([&] { return passe; }, kDureeNotificationMs + 5000));
    EXPECT_EQ(texteNotificationCourante(&fenetre), QStringLiteral("moved"));
    QPushButton* bouton = nullptr;
    // Several notifications may have left a button of this name in the window, so the one that is
    // visible is taken.
    for (auto* b : fenetre.findChildren<QPushButton*>(QStringLiteral("actionNotification")))
        if (b->isVisibleTo(&fenetre)) bouton = b;
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->text(), QStringLiteral("Undo"));
    // The click runs the action once and also removes the notification, which its time alone did
    // not do.
    bouton->click();
    EXPECT_EQ(annulations, 1);
    EXPECT_TRUE(texteNotificationCourante(&fenetre).isEmpty());
}

}  // namespace
