// What the steering screen shows for a practice's quotes, an objective and a date: which blocks
// and cards appear, their values and colours, and the comment under each group.
#include "services/format.h"
#include "services/lignes_test.h"
#include "vues/outils_vues.h"
#include "vues/pilotage/pilotage_calculs.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

// Sits in the global namespace, outside the anonymous one below, because GoogleTest finds PrintTo
// by argument-dependent lookup in the namespace of QString. With it a failed comparison prints
// readable quoted text. Being static, it stays private to this translation unit.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using L = AppLocalizations;

// Expected amounts go through the application's own formatter, so these tests pin the number of
// cents and not the way an amount is written. 50000 stands for 500 euros.
QString eur(qint64 centimes) { return formaterCentimesEntier(centimes); }

// Looks a card up by its name, so an assertion does not depend on the card's position in the
// group. Returns null when the group has no such card. The pointer aims into the vector passed in,
// so it is valid only while the EcranPilotage holding that vector lives.
const CartePilotage* carte(const std::vector<CartePilotage>& cartes, const char* nom) {
    // Iterates by reference: the address returned must be that of the vector's element, not of a
    // loop copy.
    for (const CartePilotage& c : cartes)
        if (c.nom == QLatin1String(nom)) return &c;
    return nullptr;
}

// Keeps the display order, so comparing the result with a list checks which cards are there, that
// there are no extras, and their sequence.
std::vector<QString> noms(const std::vector<CartePilotage>& cartes) {
    std::vector<QString> n;
    for (const CartePilotage& c : cartes) n.push_back(c.nom);
    return n;
}

// 100 000 euros accepted this year over four quotes (40 % margin, 20 hours each), 95 000 euros
// last year, nothing pending.
QList<LigneDevis> cabinet(int annee) {
    QList<Devis> devis;
    for (int i = 0; i < 4; ++i) {
        // Each quote is accepted in full: 4 x 2 500 000 cents make the 10 000 000 that the tests
        // expect as achieved. The margin is 2 500 000 - 1 500 000 = 1 000 000 cents for 1200
        // minutes, hence 50 000 cents an hour.
        devis.append(Devis{.id = 1 + i, .dateRdv = test::le(annee, 1 + i, 10), .montantDevis = 2500000,
                           .coutElements = 1500000, .tempsEstimeMin = 1200, .dateAccord = test::le(annee, 1 + i, 12),
                           .montantAccepte = 2500000});
        // Last year's four quotes, 4 x 2 375 000 = 9 500 000 cents, have a different margin (1 375
        // 000 each), so mixing the two years would shift the hourly figure. Their ids start at 10
        // to stay clear of 1 to 4.
        devis.append(Devis{.id = 10 + i, .dateRdv = test::le(annee - 1, 1 + i, 10), .montantDevis = 2375000,
                           .coutElements = 1000000, .tempsEstimeMin = 1200, .dateAccord = test::le(annee - 1, 1 + i, 12),
                           .montantAccepte = 2375000});
    }
    return test::lignes(devis);
}

// On 31 December at 23:00 the year is over: the projection is what is achieved, 100 000 euros.
const QDateTime k31Decembre(QDate(2025, 12, 31), QTime(23, 0));

// One objective, in cents, and what the screen must show for it with cabinet(2025) on 31 December.
// The comments are functions of L because their text depends on the language, while the card
// values are plain strings expected to be the same in both languages.
struct CasObjectif {
    std::string nom;
    qint64 objectif;
    QString avancement;                 // the amount progress card
    // No value means the card keeps its neutral look, neither kVertBon nor kRougeMauvais.
    std::optional<QRgb> couleurAvancement;
    // Carries its sign: a surplus has an explicit plus put before the formatted amount, a
    // shortfall is formatted from a negative number.
    QString ecart;                      // the gap card
    std::optional<QRgb> couleurEcart;
    // Governs both the remaining-work cards and their comment, which must appear or vanish
    // together.
    bool blocReste;
    std::function<QString(const L&)> commentaireObjectif;
    std::function<QString(const L&)> commentairePrevision;
    std::optional<VerdictObjectif> verdict;
};

class CompositionObjectif : public ::testing::TestWithParam<CasObjectif> {};

// Composes the screen once per language and checks that cards, colours, comments, verdict and bar
// all agree on the same objective. The ASSERT lines guard the pointers and optionals dereferenced
// just after them.
TEST_P(CompositionObjectif, CartesEtCommentaires) {
    const CasObjectif& c = GetParam();
    for (const char* code : {"en", "fr"}) {
        const L l{QString::fromLatin1(code)};
        const EcranPilotage e = composerPilotage(l, cabinet(2025), c.objectif, true, k31Decembre);
        ASSERT_TRUE(e.avecObjectif);
        EXPECT_EQ(e.stats.projection, 10000000);
        const CartePilotage* av = carte(e.cartesObjectif, "carteObjectifAtteint");
        ASSERT_NE(av, nullptr);
        EXPECT_EQ(av->valeur, c.avancement) << code;
        EXPECT_EQ(av->couleur, c.couleurAvancement) << code;
        const CartePilotage* ecart = carte(e.cartesPrevision, "carteEcartProjection");
        ASSERT_NE(ecart, nullptr);
        EXPECT_EQ(ecart->valeur, c.ecart) << code;
        EXPECT_EQ(ecart->couleur, c.couleurEcart) << code;
        EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAnnuel")->valeur, eur(c.objectif));
        // The year is over at this date, so this card reads 100 % whatever the objective; the
        // comments take the same 100 as their second figure.
        EXPECT_EQ(carte(e.cartesObjectif, "carteAvancementAnnee")->valeur, QStringLiteral("100 %"));
        EXPECT_EQ(!e.cartesReste.empty(), c.blocReste) << code;
        EXPECT_EQ(e.commentaireReste.has_value(), c.blocReste) << code;
        ASSERT_TRUE(e.commentaireObjectif);
        EXPECT_EQ(e.commentaireObjectif->texte, c.commentaireObjectif(l)) << code;
        ASSERT_TRUE(e.commentairePrevision);
        EXPECT_EQ(e.commentairePrevision->texte, c.commentairePrevision(l)) << code;
        ASSERT_TRUE(e.analyse);
        EXPECT_EQ(e.analyse->verdict, c.verdict) << code;
        ASSERT_TRUE(e.barre);
        EXPECT_EQ(e.barre->realise, 10000000);
        EXPECT_EQ(e.barre->objectif, c.objectif);
    }
}

// Achieved and projected are both 10 000 000 cents here, so only the objective moves the results.
// For 12 000 000, 10 000 000 / 12 000 000 gives 83 %, and the gap of -2 000 000 is beyond 5 % of
// the objective (600 000), hence red. The two close cases differ by one cent: the gap card turns
// red and the forecast comment changes, while the 95 % card and the verdict stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Pilotage, CompositionObjectif,
    ::testing::Values(
        CasObjectif{"atteint", 9000000, QStringLiteral("111 %"), kVertBon, QStringLiteral("+") + eur(1000000), kVertBon, false,
                    [](const L& l) { return l.comObjAvance2(111, 100); },
                    [](const L& l) { return l.comPrevDepasse3(eur(1000000)); }, VerdictObjectif::viserPlusHaut},
        // 5 % of 10 526 315 cents is 526 315.75: a gap of 526 315 stays within it.
        CasObjectif{"proche, au centime dans les 5 pour cent", 10526315, QStringLiteral("95 %"), std::nullopt, eur(-526315),
                    std::nullopt, true, [](const L& l) { return l.comObjRetard1(95, 100); },
                    [](const L& l) { return l.comPrevNiveau1(eur(10000000)); }, VerdictObjectif::realiste},
        CasObjectif{"proche, un centime de plus : sous les 5 pour cent", 10526316, QStringLiteral("95 %"), std::nullopt,
                    eur(-526316), kRougeMauvais, true, [](const L& l) { return l.comObjRetard1(95, 100); },
                    [](const L& l) { return l.comPrevSous1(eur(10000000), eur(526316)); }, VerdictObjectif::realiste},
        CasObjectif{"en dessous", 12000000, QStringLiteral("83 %"), kRougeMauvais, eur(-2000000), kRougeMauvais, true,
                    [](const L& l) { return l.comObjRetard1(83, 100); },
                    [](const L& l) { return l.comPrevSous2(eur(10000000), eur(2000000)); }, VerdictObjectif::exigeant},
        CasObjectif{"loin : tres exigeant", 30000000, QStringLiteral("33 %"), kRougeMauvais, eur(-20000000), kRougeMauvais, true,
                    [](const L& l) { return l.comObjExigeant2(33, 100); },
                    [](const L& l) { return l.comPrevExigeant2(eur(10000000), eur(20000000)); },
                    VerdictObjectif::tresAmbitieux}),
    test_vues::ParNom());

// Without an objective (none saved, or a value that cannot be one) nothing divides by it: the
// objective cards show a dash and every objective block is gone; the rest stays.
TEST(Pilotage, SansObjectif) {
    QList<LigneDevis> lignes = cabinet(2025);
    // A pending quote without an appointment date: it triggers the horizon warning with a count of
    // 1, and leaves the achieved amount at 10 000 000 because it has no accepted amount.
    lignes.append(test::ligne(Devis{.id = 99, .dateRdv = std::nullopt, .montantDevis = 300000}));
    // The minimum 64-bit value is included because it has no positive counterpart: negating it
    // would overflow.
    for (qint64 objectif : {qint64(0), qint64(-5), std::numeric_limits<qint64>::min()}) {
        // The expectations are the same with analyses on or off: without an objective there is no
        // analysis or comment to switch off.
        for (bool analyses : {true, false}) {
            const L l{QStringLiteral("fr")};
            const EcranPilotage e = composerPilotage(l, lignes, objectif, analyses, k31Decembre);
            EXPECT_FALSE(e.avecObjectif);
            // A negative objective is brought back to 0 in the statistics, not carried along as
            // given.
            EXPECT_EQ(e.stats.objectif, 0);
            const QString tiret = QStringLiteral("\u2014");
            EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAnnuel")->valeur, tiret);
            EXPECT_EQ(carte(e.cartesObjectif, "carteResteAFaire")->valeur, tiret);
            EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAtteint")->valeur, tiret);
            EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAtteint")->couleur, std::nullopt);
            EXPECT_EQ(carte(e.cartesObjectif, "carteRealiseAnnee")->valeur, eur(10000000));
            EXPECT_FALSE(e.analyse);
            EXPECT_FALSE(e.commentaireObjectif || e.commentaireReste || e.commentairePrevision || e.commentaireMarge);
            EXPECT_FALSE(e.barre);
            EXPECT_TRUE(e.cartesReste.empty());
            // Four cards in this exact order; the gap card is among those that need an objective,
            // as AnalysesCoupees counts six when there is one.
            EXPECT_EQ(noms(e.cartesPrevision),
                      (std::vector<QString>{QStringLiteral("carteCaPotentiel"), QStringLiteral("carteCaAttendu"),
                                            QStringLiteral("carteCaAnnuelAttendu"), QStringLiteral("carteProjectionAnnee")}));
            ASSERT_TRUE(e.avertissementHorizon);
            EXPECT_EQ(*e.avertissementHorizon, l.anomaliesHorizon(1));
            EXPECT_FALSE(e.cartesMarge.empty()) << "the margin block has data";
            // This year's margin over this year's time: 4 000 000 cents for 80 hours is 50 000 an
            // hour. Last year's quotes must not enter it, nor the dateless one, which has no time.
            EXPECT_EQ(carte(e.cartesMarge, "carteRentaMoyenne")->valeur, eur(50000) + QStringLiteral("/h"));
        }
    }
}

// The largest objective 64-bit cents hold: every figure saturates, nothing wraps round.
TEST(Pilotage, ObjectifLePlusGrand) {
    const qint64 max = std::numeric_limits<qint64>::max();
    for (const char* code : {"en", "fr"}) {
        const EcranPilotage e = composerPilotage(L(QString::fromLatin1(code)), cabinet(2025), max, true, k31Decembre);
        ASSERT_TRUE(e.avecObjectif);
        EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAnnuel")->valeur, eur(max));
        EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAtteint")->valeur, QStringLiteral("0 %"));
        EXPECT_EQ(carte(e.cartesObjectif, "carteObjectifAtteint")->couleur, kRougeMauvais);
        // The expected gap is itself safe to compute: 10 000 000 minus the maximum is a negative
        // number still within 64 bits.
        EXPECT_EQ(carte(e.cartesPrevision, "carteEcartProjection")->valeur, eur(10000000 - max));
        EXPECT_EQ(carte(e.cartesPrevision, "carteEcartProjection")->couleur, kRougeMauvais);
        ASSERT_TRUE(e.commentaireObjectif && e.commentairePrevision && e.commentaireReste);
        ASSERT_TRUE(e.analyse && e.analyse->verdict);
        EXPECT_EQ(*e.analyse->verdict, VerdictObjectif::tresAmbitieux);
        EXPECT_FALSE(carte(e.cartesReste, "carteResteMoyenneMois")->valeur.contains(u'-')) << "never a negative need";
    }
}

// Switching the analyses off removes the verdict and the four comments only. The figures stay:
// progress bar, remaining-work cards, the six forecast cards and the margin progress card still
// depend on the objective alone.
TEST(Pilotage, AnalysesCoupees) {
    const EcranPilotage e = composerPilotage(L(QStringLiteral("en")), cabinet(2025), 12000000, false, k31Decembre);
    EXPECT_TRUE(e.avecObjectif);
    EXPECT_FALSE(e.analyse);
    EXPECT_FALSE(e.commentaireObjectif || e.commentaireReste || e.commentairePrevision || e.commentaireMarge);
    EXPECT_TRUE(e.barre);
    EXPECT_FALSE(e.cartesReste.empty());
    EXPECT_EQ(e.cartesPrevision.size(), 6u);
    EXPECT_NE(carte(e.cartesMarge, "carteAvancementMarge"), nullptr);
}

// The year's progress and the calendar figures at the ends of the year, leap years included.
TEST(Pilotage, BornesDeLAnnee) {
    struct Cas {
        QDateTime maintenant;
        QString avancementAnnee;
        qint64 b;  // the year's progress given to the objective comment
    };
    // Percentages are rounded to the nearest whole number. On 3 January at most 3 of 365 days have
    // passed, about 0.8 %, shown as 1 %. 29 February 2024 is day 60 of 366, about 16 %. On 30
    // December 2024, 365 of 366 days is 99.7 %, so 100 % already shows a day before the end.
    const std::vector<Cas> cas{
        {QDateTime(QDate(2025, 1, 1), QTime(10, 0)), QStringLiteral("0 %"), 0},
        {QDateTime(QDate(2025, 1, 3), QTime(8, 0)), QStringLiteral("1 %"), 1},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 0)), QStringLiteral("100 %"), 100},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 0)), QStringLiteral("16 %"), 16},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 0)), QStringLiteral("100 %"), 100},
        {QDateTime(QDate(2024, 12, 30), QTime(23, 0)), QStringLiteral("100 %"), 100},
    };
    const L l{QStringLiteral("fr")};
    for (const Cas& c : cas) {
        // The quotes are built for the year of the tested date, so they count as the current
        // year's in leap years too. The objective is three times their total of 10 000 000, which
        // keeps the remaining-work block present at each date.
        const EcranPilotage e = composerPilotage(l, cabinet(c.maintenant.date().year()), 30000000, true, c.maintenant);
        EXPECT_EQ(carte(e.cartesObjectif, "carteAvancementAnnee")->valeur, c.avancementAnnee) << c.maintenant.toString().toStdString();
        ASSERT_TRUE(e.commentaireObjectif);
        EXPECT_TRUE(e.commentaireObjectif->texte.contains(QString::number(c.b) + QStringLiteral(" %")))
            << e.commentaireObjectif->texte.toStdString();
        // The remaining months are never zero, even on the last day: the need per month is finite.
        ASSERT_FALSE(e.cartesReste.empty());
        EXPECT_NE(carte(e.cartesReste, "carteResteMoyenneMois")->valeur, eur(std::numeric_limits<qint64>::max()));
    }
}

}  // namespace
