// The advice screen with real widgets over a small practice: every text it shows, compared whole.
#include "vues/analyses_outils_test.h"

#include "vues/conseils/vue_conseils.h"
#include "vues/echec_lecture_outils.h"
#include "vues/kit/ecran_liste.h"

#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <algorithm>

namespace {

using namespace test_analyses;

class VueConseilsTest : public test_listes::EnvironnementListes {
protected:
    // Builds a view over the fixture's base, fixes its clock, then waits until the frame shows
    // content, so a test can read the body at once. The check is an EXPECT because a GoogleTest
    // ASSERT cannot be used in a function that returns a value; a view that times out is still
    // returned.
    VueConseils* ouvrir(QDateTime quand = maintenant()) {
        auto* v = mettre(new VueConseils(*base));
        // The instant is captured by value, so this clock stands still for the view's whole life.
        // A test that needs a moving clock builds its view itself and captures by reference.
        v->definirHorloge([quand] { return quand; });
        EXPECT_TRUE(test::attendre([&] { return v->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
        return v;
    }
    // A label's text as the user reads it (a sentence set with its line height is rich text).
    static QString lu(const QLabel* l) { return l->textFormat() == Qt::RichText ? l->accessibleName() : l->text(); }
    // A missing label gives "<absent>" rather than a null pointer to follow, so it shows up as a
    // difference in the compared text instead of a crash.
    static QString texte(QWidget* racine, const char* nom) {
        auto* l = racine->findChild<QLabel*>(QString::fromLatin1(nom));
        return l ? lu(l) : QStringLiteral("<absent>");
    }
    // What the body shows, top to bottom: the synthesis, each card's title and lines (with the
    // tone's icon as a letter), each series with the marks of its values.
    static QString corps(VueConseils* v) {
        QStringList lignes;
        // Direct children only: the labels nested in a block are read by that block's branch and
        // would otherwise be met twice. The lines follow the order of the parent's child list, not
        // the positions on screen. A block whose object name matches no branch adds no line, so a
        // new kind of block needs a branch here to be compared.
        for (QWidget* w : v->corps()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString nom = w->objectName();
            if (nom == QLatin1String("carteSynthese")) lignes << QStringLiteral("# ") + texte(w, "texteSynthese");
            else if (nom == QLatin1String("analyseVide")) lignes << QStringLiteral("! ") + static_cast<QLabel*>(w)->text();
            else if (nom == QLatin1String("enteteTendances")) lignes << QStringLiteral("~ ") + w->findChildren<QLabel*>().last()->text();
            else if (nom == QLatin1String("carteConseil")) {
                // The card's title comes first, then its direct children in order. The title label
                // matches none of the names tested in the loop, so it is not written a second
                // time.
                lignes << QStringLiteral("[") + texte(w, "titreCarte") + QStringLiteral("]");
                for (QWidget* e : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    // The "ton" property is an index into "+!i": 0 gives "+", 1 gives "!" and 2
                    // gives "i". The order of those letters must therefore follow the numeric
                    // values of the tones. A line without the property would read as 0, hence as
                    // "+".
                    if (e->objectName() == QLatin1String("ligneConseil"))
                        lignes << QString::fromLatin1(&"+!i"[e->property("ton").toInt()], 1) + u' ' + texte(e, "texteConseil");
                    else if (e->objectName() == QLatin1String("trendPasAssez")) lignes << QStringLiteral(". ") + static_cast<QLabel*>(e)->text();
                    else if (e->objectName() == QLatin1String("serie")) {
                        QStringList valeurs;
                        // Here the search goes through all levels, because the values may sit
                        // deeper inside the series. They are joined in child order, which the
                        // expected texts read from the oldest period to the current one.
                        for (QLabel* val : e->findChildren<QLabel*>(QStringLiteral("valeurSerie"))) {
                            // The mark is read from the colour the label really paints with, by
                            // exact comparison with two values. Any other colour gives no mark, so
                            // changing either shade in the view makes the marks vanish here and
                            // the whole-text comparisons fail.
                            const QColor c = val->palette().color(QPalette::WindowText);
                            const QString marque = c == QColor(0xFF388E3C) ? QStringLiteral("+") : c == QColor(0xFFD32F2F) ? QStringLiteral("-") : QString();
                            valeurs << val->text() + marque;
                        }
                        lignes << QStringLiteral("  ") + valeurs.join(QStringLiteral(" > "));
                    }
                }
            }
        }
        // Lines are joined without a final newline, which is why the expected texts end on their
        // last series with no "\n".
        return lignes.join(u'\n');
    }
};

TEST_F(VueConseilsTest, SansDevisBandeauPucesPeriodeEtMessage) {
    VueConseils* v = ouvrir();
    const AppLocalizations& l = catalogueActif().catalogue();
    // With nothing to analyse the body holds this one message and nothing else: no synthesis, no
    // card and no trends heading, since each of those would add a line.
    EXPECT_EQ(corps(v), QStringLiteral("! ") + l.analyseVide());
    // The period line checks the default window by its dates: twelve months back from 20 June
    // 2024, the fixture's present, with both ends shown.
    EXPECT_EQ(texte(v, "textePeriode"), l.analysePeriode(QStringLiteral("20/06/2023"), QStringLiteral("20/06/2024")));
    EXPECT_TRUE(v->puce(FenetreAnalyse::douzeMois)->isChecked());
    EXPECT_FALSE(v->puce(FenetreAnalyse::unMois)->isChecked());
}

TEST_F(VueConseilsTest, UneLectureEchoueeGardeLesConseilsEtReessayerRelit) {
    remplirCabinet(*base);
    VueConseils* v = ouvrir();
    // The empty message serves twice: the body must differ from it at the start, or "unchanged
    // after the failure" would prove nothing, and must equal it once the retry has read the
    // emptied table.
    const QString vide = QStringLiteral("! ") + catalogueActif().catalogue().analyseVide();
    const QString avant = corps(v);
    ASSERT_NE(avant, vide);
    // The two predicates are the two halves of the test. The first holds while the advice from
    // before the failed read is still shown. The DELETE then changes what a new read finds, so the
    // second can hold only if the retry really read the table again instead of putting the old
    // advice back.
    test_vues::verifierEchecLecture(
        *base, v, "table_devis", [&] { return corps(v) == avant; }, "DELETE FROM " + test_vues::tableCachee("table_devis"),
        [&] { return corps(v) == vide; });
}

TEST_F(VueConseilsTest, LeTrenteEtUnMarsLaFenetreDUnMoisPartDuDeuxMars) {
    VueConseils* v = ouvrir(QDateTime(QDate(2024, 3, 31), QTime(18, 0)));
    // The click goes through the chip itself, so this also covers the link from chip to window
    // that the tests calling choisirFenetre pass over.
    QTest::mouseClick(v->puce(FenetreAnalyse::unMois), Qt::LeftButton);
    EXPECT_TRUE(v->puce(FenetreAnalyse::unMois)->isChecked());
    EXPECT_FALSE(v->puce(FenetreAnalyse::douzeMois)->isChecked());
    // One month back from 31 March 2024 is 31 February, which runs on to 2 March. The end is the
    // clock's own day, whatever its time.
    EXPECT_EQ(texte(v, "textePeriode"),
              catalogueActif().catalogue().analysePeriode(QStringLiteral("02/03/2024"), QStringLiteral("31/03/2024")));
}

struct CasTextes {
    const char* langue;
    FenetreAnalyse fenetre;
    const char* attendu;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TextesConseils : public VueConseilsTest, public ::testing::WithParamInterface<CasTextes> {};

TEST_P(TextesConseils, CabinetCompletCompareEnEntier) {
    // The language is set before the view is built, so that all of its texts come from that
    // catalogue from the start.
    test_ecrans::langue(GetParam().langue);
    remplirCabinet(*base);
    VueConseils* v = ouvrir();
    // The body is read straight after this call, without waiting: choosing a window must have
    // rebuilt the body by the time it returns.
    v->choisirFenetre(GetParam().fenetre);
    // Compared as std::string so that a failure prints readable UTF-8, with a line-by-line
    // difference for these long texts.
    EXPECT_EQ(corps(v).toStdString(), std::string(GetParam().attendu));
}

// The last three months to 20 June 2024: 7 quotes for 9 300 EUR, 2 300 EUR pending (4 June and
// 18 June), 4 accepted of 5 answered; each earlier window is read from the same practice.
// "#" the synthesis, "[...]" a card, "+ ! i" a line by its tone, "~" the trends heading, then
// each series with "+" on the best value and "-" on the worst.
const char* const kTextesEn =
        "# During the period, 7 quotes were issued for a proposed total of 9\u202F300\u00A0€. Pending quotes represent a total of 2\u202F300\u00A0€. The acceptance rate (excluding pending quotes) is 80 %. The overall trend is positive. More precisely, a progress in revenue et in profitability can be observed. A decline in the acceptance rate needs watching. The level in the acceptance time stays stable. To compare periods without bias, revenue and margin are analysed as expected values (achieved + pending quotes \u00D7 acceptance rate): the expected revenue is 8\u202F090\u00A0€ for the period, and the same principle applies to net margin.\n"
        "[Revenue]\n"
        "i Expected revenue for the period: 8\u202F090\u00A0€.\n"
        "i Expected revenue = accepted revenue + (pending quotes \u00D7 acceptance rate). Without this correction, a recent period would always look weaker, because some of its quotes have not yet been answered.\n"
        "+ Previous 3 months: 3\u202F590\u00A0€ \u2192 last 3 months: 8\u202F090\u00A0€ (+125 %)\n"
        "[Acceptance rate]\n"
        "i Acceptance rate for the period: 80 %.\n"
        "+ Good acceptance rate: your quotes convert well.\n"
        "! Previous 3 months: 100 % \u2192 last 3 months: 80 % (\u221220 pts)\n"
        "[Acceptance time]\n"
        "i Median acceptance time: 9 days.\n"
        "[Profitability]\n"
        "i Expected net margin for the period: 6\u202F170\u00A0€.\n"
        "i Expected net margin = margin of accepted quotes + (potential margin of pending quotes \u00D7 acceptance rate). Without this correction, a recent period would look less profitable, because some of its quotes have not yet been answered.\n"
        "+ Most profitable procedure: \u00AB Implant \u00BB (750\u00A0€/h).\n"
        "i Most time-consuming procedure: \u00AB Couronne \u00BB.\n"
        "+ Previous 3 months: 2\u202F340\u00A0€ \u2192 last 3 months: 6\u202F170\u00A0€ (+164 %)\n"
        "[Procedures]\n"
        "i Most quoted procedure: \u00AB Facette \u00BB \u2014 3 quotes.\n"
        "[Follow-up & reminders]\n"
        "! Quotes pending for more than 7 days: 2 \u2014 to follow up in \u00AB Quotes \u203A Quotes to follow up \u00BB.\n"
        "! Incomplete patient records (missing date of birth): 1 \u2014 to complete in \u00AB Patient follow-up \u203A Incomplete records \u00BB.\n"
        "~ Trends\n"
        "[Revenue]\n"
        "+ Excellent momentum in revenue (at the best level of the last 4 periods).\n"
        "+ Average of the previous 3 periods: 3\u202F297\u00A0€ \u2192 last 3 months: 8\u202F090\u00A0€ (+145 %)\n"
        "+ The current period is the best of the last 4 periods.\n"
        "i Irregular trend (ups and downs across the periods).\n"
        "  1\u202F500\u00A0€- > 4\u202F800\u00A0€ > 3\u202F590\u00A0€ > 8\u202F090\u00A0€+\n"
        "[Acceptance rate]\n"
        "! Unfavourable trend in the acceptance rate (at the lowest level of the last 4 periods).\n"
        "! Average of the previous 3 periods: 100 % \u2192 last 3 months: 80 % (\u221220 pts)\n"
        "! The current period is the weakest of the last 4 periods.\n"
        "! Continuous decline over the periods.\n"
        "  100 %+ > 100 %+ > 100 %+ > 80 %-\n"
        "[Profitability]\n"
        "+ Very good direction in profitability (at the best level of the last 4 periods).\n"
        "+ Average of the previous 3 periods: 2\u202F247\u00A0€ \u2192 last 3 months: 6\u202F170\u00A0€ (+175 %)\n"
        "+ The current period is the best of the last 4 periods.\n"
        "i A see-saw path over the recent periods.\n"
        "  1\u202F100\u00A0€- > 3\u202F300\u00A0€ > 2\u202F340\u00A0€ > 6\u202F170\u00A0€+\n"
        "[Acceptance time]\n"
        "i Stable trend in the acceptance time.\n"
        "i Overall stable trend across the periods.\n"
        "  9 j > 9 j > 9 j > 9 j";

// The figures are those of the English text and can be checked by hand. Expected revenue 8 090 is
// 6 250 accepted plus 2 300 pending × 80 %, which is 1 840. Against the previous 3 590 that is
// +125 %. The three earlier periods average (1 500 + 4 800 + 3 590) / 3 = 3 297, hence +145 %. A
// rate is compared by difference, in points: 80 − 100 = −20.
const char* const kTextesFr =
        "# Sur la période, 7 devis ont été établis pour un total proposé de 9\u202F300\u00A0€. Les devis en attente représentent un total de 2\u202F300\u00A0€. Le taux d'acceptation (hors devis en attente) est de 80 %. La tendance d'ensemble est positive. Plus précisément, on observe une progression du chiffre d'affaires et de la rentabilité. Une dégradation du taux d'acceptation est à surveiller. Le niveau du délai d'acceptation reste stable. Pour comparer les périodes sans biais, le CA et la marge sont analysés en valeurs prévues (réalisé + devis en attente \u00D7 taux d'acceptation) : le CA prévu s'élève à 8\u202F090\u00A0€ sur la période, et le même principe s'applique à la marge nette.\n"
        "[Chiffre d'affaires]\n"
        "i CA prévu sur la période : 8\u202F090\u00A0€.\n"
        "i CA prévu = CA accepté + (devis en attente \u00D7 taux d'acceptation). Sans cette correction, une période récente paraîtrait toujours plus faible, car une partie de ses devis n'a pas encore reçu de réponse.\n"
        "+ 3 mois précédents : 3\u202F590\u00A0€ \u2192 3 derniers mois : 8\u202F090\u00A0€ (+125 %)\n"
        "[Taux d'acceptation]\n"
        "i Taux d'acceptation sur la période : 80 %.\n"
        "+ Bon taux d'acceptation : vos devis convertissent bien.\n"
        "! 3 mois précédents : 100 % \u2192 3 derniers mois : 80 % (\u221220 pts)\n"
        "[Délai d'acceptation]\n"
        "i Délai médian d'acceptation : 9 jours.\n"
        "[Rentabilité]\n"
        "i Marge nette prévue sur la période : 6\u202F170\u00A0€.\n"
        "i Marge nette prévue = marge des devis acceptés + (marge potentielle des devis en attente \u00D7 taux d'acceptation). Sans cette correction, une période récente paraîtrait moins rentable, car une partie de ses devis n'a pas encore reçu de réponse.\n"
        "+ Acte le plus rentable : \u00AB Implant \u00BB (750\u00A0€/h).\n"
        "i Acte le plus chronophage : \u00AB Couronne \u00BB.\n"
        "+ 3 mois précédents : 2\u202F340\u00A0€ \u2192 3 derniers mois : 6\u202F170\u00A0€ (+164 %)\n"
        "[Actes]\n"
        "i Acte le plus proposé : \u00AB Facette \u00BB \u2014 3 devis.\n"
        "[Suivi & relances]\n"
        "! Devis en attente depuis plus de 7 jours : 2 \u2014 à relancer dans \u00AB Devis \u203A Devis à relancer \u00BB.\n"
        "! Fiches patients incomplètes (date de naissance manquante) : 1 \u2014 à compléter dans \u00AB Suivi patients \u203A Fiches incomplètes \u00BB.\n"
        "~ Tendances\n"
        "[Chiffre d'affaires]\n"
        "+ Excellente dynamique du chiffre d'affaires (au meilleur niveau des 4 dernières périodes).\n"
        "+ Moyenne des 3 périodes précédentes : 3\u202F297\u00A0€ \u2192 3 derniers mois : 8\u202F090\u00A0€ (+145 %)\n"
        "+ La période en cours est la meilleure des 4 dernières périodes.\n"
        "i Évolution irrégulière (hausses et baisses selon les périodes).\n"
        "  1\u202F500\u00A0€- > 4\u202F800\u00A0€ > 3\u202F590\u00A0€ > 8\u202F090\u00A0€+\n"
        "[Taux d'acceptation]\n"
        "! Évolution défavorable du taux d'acceptation (au plus bas niveau des 4 dernières périodes).\n"
        "! Moyenne des 3 périodes précédentes : 100 % \u2192 3 derniers mois : 80 % (\u221220 pts)\n"
        "! La période en cours est la moins bonne des 4 dernières périodes.\n"
        "! Dégradation continue au fil des périodes.\n"
        "  100 %+ > 100 %+ > 100 %+ > 80 %-\n"
        "[Rentabilité]\n"
        "+ Très bonne orientation de la rentabilité (au meilleur niveau des 4 dernières périodes).\n"
        "+ Moyenne des 3 périodes précédentes : 2\u202F247\u00A0€ \u2192 3 derniers mois : 6\u202F170\u00A0€ (+175 %)\n"
        "+ La période en cours est la meilleure des 4 dernières périodes.\n"
        "i Parcours en dents de scie sur les dernières périodes.\n"
        "  1\u202F100\u00A0€- > 3\u202F300\u00A0€ > 2\u202F340\u00A0€ > 6\u202F170\u00A0€+\n"
        "[Délai d'acceptation]\n"
        "i Évolution stable du délai d'acceptation.\n"
        "i Évolution globalement stable au fil des périodes.\n"
        "  9 j > 9 j > 9 j > 9 j";

// Both rows read the same practice over the same window, so they differ in wording alone. The
// series also cover ties: three periods at 100 % each get the best mark, and four equal times of 9
// days get no mark at all. Amounts carry U+202F between thousands and U+00A0 before the euro sign,
// written as escapes because they look like plain spaces.
INSTANTIATE_TEST_SUITE_P(Cas, TextesConseils,
                         ::testing::Values(CasTextes{"en", FenetreAnalyse::troisMois, kTextesEn},
                                           CasTextes{"fr", FenetreAnalyse::troisMois, kTextesFr}));

// The advice lines are set 1.35 times their type size apart and the synthesis 1.4 times: each
// label is as high as its lines at that spacing, whatever it wraps to.
struct CasInterligne {
    // nom names the case, objet is the object name shared by the labels to measure, and interligne
    // is the factor applied to their type size.
    const char* nom;
    const char* objet;
    double interligne;
};

class Interlignes : public VueConseilsTest, public ::testing::WithParamInterface<CasInterligne> {};

TEST_P(Interlignes, HauteurDesLignesSelonLaTaille) {
    test_ecrans::langue("fr");
    remplirCabinet(*base);
    VueConseils* v = ouvrir();
    v->choisirFenetre(FenetreAnalyse::troisMois);
    // The labels are collected after the window is chosen, because that choice can replace the
    // body and leave earlier pointers dangling. The list must not be empty, or the loop below
    // would check nothing.
    const QList<QLabel*> etiquettes = v->corps()->findChildren<QLabel*>(QString::fromLatin1(GetParam().objet));
    ASSERT_FALSE(etiquettes.isEmpty());
    // The new body is laid out once the scrolling page has taken its height.
    EXPECT_TRUE(test::attendre([&] {
        // Until the layout has run, a label's height can be too small for its wrapped text.
        // heightForWidth gives the height the text needs at the current width, so the wait ends
        // when every label has at least that much.
        return std::all_of(etiquettes.begin(), etiquettes.end(), [](QLabel* l) { return l->height() >= l->heightForWidth(l->width()); });
    }, 3000));
    // Counts the labels that wrap. A one-line label says little about the distance between lines,
    // so at least one must break for the test to mean anything.
    int plusieursLignes = 0;
    // The lines are counted by a separate text layout, so the expected height does not come from
    // the label being tested. It is given the plain reading from lu, since the markup of a
    // rich-text label would be laid out as words.
    for (QLabel* l : etiquettes) {
        // The lines the text breaks into at the label's width.
        QTextLayout mise(lu(l), l->font());
        QTextOption option;
        // Breaks fall between words only, as in a label with word wrap; another mode could give a
        // different number of lines.
        option.setWrapMode(QTextOption::WordWrap);
        mise.setTextOption(option);
        mise.beginLayout();
        int lignes = 0;
        // createLine returns an invalid line once the text is used up, which ends the loop. Each
        // line must get its width before the next is created, because the width decides how much
        // text it takes and where the next begins.
        for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
            ligne.setLineWidth(l->contentsRect().width());
            ++lignes;
        }
        mise.endLayout();
        plusieursLignes += lignes > 1;
        // The spacing is rounded to whole pixels for one line, then multiplied: at 14 pixels, 1.35
        // gives 18.9, so 19 a line and 57 for three. QFontInfo gives the size really used, where
        // QFont::pixelSize is -1 for a font set in points.
        const double attendu = lignes * qRound(GetParam().interligne * QFontInfo(l->font()).pixelSize());
        // The margin grows with the text: one pixel overall plus half a pixel a line for rounding,
        // so 2.5 pixels for three lines.
        EXPECT_NEAR(l->height(), attendu, 1 + 0.5 * lignes) << lignes << " lines: " << lu(l).toStdString();
    }
    EXPECT_GT(plusieursLignes, 0) << "no label wraps: the spacing between lines is not seen";
}

INSTANTIATE_TEST_SUITE_P(Cas, Interlignes,
                         ::testing::Values(CasInterligne{"conseils", "texteConseil", 1.35},
                                           CasInterligne{"synthese", "texteSynthese", 1.4}),
                         test_vues::ParNom());

TEST_F(VueConseilsTest, ChangerDeFenetreChangeTousLesTextesEtRevenirLesRetablit) {
    remplirCabinet(*base);
    VueConseils* v = ouvrir();
    const QString douze = corps(v), periodeDouze = texte(v, "textePeriode");
    v->choisirFenetre(FenetreAnalyse::unMois);
    // The one-month text must differ, or finding the twelve-month text again below would not show
    // that the window had changed in between.
    EXPECT_NE(corps(v), douze);
    EXPECT_NE(texte(v, "textePeriode"), periodeDouze);
    v->choisirFenetre(FenetreAnalyse::douzeMois);
    // Coming back must give the first text exactly: nothing of the one-month window may remain in
    // the body or in the period line.
    EXPECT_EQ(corps(v), douze);
    EXPECT_EQ(texte(v, "textePeriode"), periodeDouze);
}

TEST_F(VueConseilsTest, UneLivraisonGardeLeMaintenantDeLaConstruction) {
    remplirCabinet(*base);
    QDateTime quand = maintenant();
    auto* v = mettre(new VueConseils(*base));
    // Captured by reference, unlike in ouvrir, so that the assignment to quand further down moves
    // the clock the view already holds. The variable must outlive every call the view makes to it.
    v->definirHorloge([&quand] { return quand; });
    ASSERT_TRUE(test::attendre([&] { return v->cadre()->etat() == CadreEcranListe::Etat::contenu; }));
    const QString periode = texte(v, "textePeriode");
    // The clock jumps to 20 November 2024. A view that read it again on the next delivery would
    // show a period from November to November.
    quand = quand.addMonths(5);
    const QString avant = corps(v);
    // The quote is dated 19 June 2024, inside the window of the original present, so it must alter
    // the advice. The change in the body is the sign that a delivery has arrived; without it, an
    // unchanged period would prove nothing.
    ecrireDevis(*base, attendreFutur(base->creerPatient("N", "P", std::nullopt, std::nullopt)), {QDate(2024, 6, 19), 1000, 1000});
    EXPECT_TRUE(test::attendre([&] { return corps(v) != avant; }, 20000));
    EXPECT_EQ(texte(v, "textePeriode"), periode);
}

// A save that changes no advice keeps the body and its cards as they are; one that changes texts
// shows what a screen made afresh shows.
TEST_F(VueConseilsTest, UneSauvegardeGardeLesCartesEtChangeLesTextes) {
    remplirCabinet(*base);
    VueConseils* v = ouvrir();
    const qint64 patient = attendreFutur(base->creerPatient("Roux", "Anaïs", std::nullopt, std::nullopt));
    // A first save that does change the advice: the view has to update an existing body, and the
    // result is compared at the end with that of a new view.
    const qint64 devis = ecrireDevis(*base, patient, {QDate(2024, 6, 3), 250000, 250000, 40000, 120, {QStringLiteral("Implant")}});
    test::calmer(*base);
    // Both conditions are needed before taking the snapshot: no calculation under way in this view
    // and none queued in the background. A late one could otherwise replace the body after its
    // pointers were noted.
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours() && CalculArrierePlan::enAttente() == 0; }));
    const QString apresAjout = corps(v);
    QWidget* corpsEnPlace = v->corps();
    // The widgets themselves are noted, not just their texts. A body rebuilt with identical words
    // would pass the text comparison but fail on these pointers.
    const QList<QFrame*> cartes = corpsEnPlace->findChildren<QFrame*>();
    const QList<QLabel*> textes = corpsEnPlace->findChildren<QLabel*>();

    TableDevisCompanion commentaire;
    // A comment is the one field set here, and it appears in none of the advice. The save still
    // goes through the database, so the view has a reason to calculate again and must find that
    // nothing it shows has changed.
    commentaire.commentaires = QStringLiteral("Rappeler en septembre");
    attendreFutur(base->majDevis(devis, commentaire));
    test::calmer(*base);
    ASSERT_TRUE(test::attendre([&] { return !v->calculEnCours() && CalculArrierePlan::enAttente() == 0; }));
    // The pointers are compared before the texts: same body, same frames and same labels, in the
    // same order.
    EXPECT_EQ(v->corps(), corpsEnPlace);
    EXPECT_EQ(corpsEnPlace->findChildren<QFrame*>(), cartes);
    EXPECT_EQ(corpsEnPlace->findChildren<QLabel*>(), textes);
    EXPECT_EQ(corps(v), apresAjout);

    VueConseils* neuve = ouvrir();
    // The second view calculates everything from the stored data. Equal texts show that updating
    // the first view after the added quote lost nothing and left no old line behind.
    EXPECT_EQ(corps(neuve), apresAjout);
}

}  // namespace
