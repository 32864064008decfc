// The notification that stays (an undo) never hides a later message: it has a close control that
// keeps what it offered to undo, a passing message shows at once above it, and a later undo
// replaces it. Every bar is as wide as its text needs, within bounds.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/notifications.h"


#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window is a member, so each test works in its own, made before the body runs and destroyed
// after it.
struct Notifications : ::testing::Test {
    test_ecrans::Fenetre f{QSize(1280, 720)};
    // Gives null while no descendant of the window bears that name, so the tests call it once the
    // notification has been shown.
    QWidget* barre(const char* nom) { return f.fenetre.findChild<QWidget*>(QString::fromLatin1(nom)); }
    // The action holds the bare pointer to the counter, which is a local of the test: it must not
    // run after the test body has ended. The last value, true, asks for the notification that
    // stays.
    Notification annulable(const QString& texte, int* compteur) {
        return {texte, QStringLiteral("Undo"), [compteur] { ++*compteur; }, true};
    }
};

TEST_F(Notifications, FermerGardeLeDeplacement) {
    int annulations = 0;
    afficherNotification(&f.fenetre, annulable(QStringLiteral("Quote moved."), &annulations));
    auto* fermer = f.fenetre.findChild<QPushButton*>(QStringLiteral("fermerNotification"));
    ASSERT_NE(fermer, nullptr);
    ASSERT_TRUE(fermer->isVisible());
    EXPECT_FALSE(fermer->accessibleName().isEmpty());
    EXPECT_FALSE(fermer->toolTip().isEmpty());
    fermer->click();
    // The counter tells closing from undoing: had the close control run the action, it would be 1.
    EXPECT_EQ(annulations, 0);
    EXPECT_TRUE(texteNotificationCourante(&f.fenetre).isEmpty());
    // The bar is looked up again after closing, so closing has to hide it and keep the object, not
    // delete it at once.
    EXPECT_FALSE(barre("notificationPersistante")->isVisible());
}

// A screen reader meets a notification as a notification named by its text, whichever bar shows
// it, so that it speaks it when it appears.
TEST_F(Notifications, UnLecteurLaLitCommeUneNotification) {
    int annulations = 0;
    afficherNotification(&f.fenetre, annulable(QStringLiteral("Quote moved."), &annulations));
    afficherNotification(&f.fenetre, QStringLiteral("Export succeeded."));
    // Both notifications are shown before the loop, so the two bars must coexist, each with its
    // own text. The bar's name is streamed because the same assertions serve both.
    for (const auto& [nom, texte] : {std::pair{"notificationPersistante", QStringLiteral("Quote moved.")},
                                     std::pair{"notificationPassagere", QStringLiteral("Export succeeded.")}}) {
        QAccessibleInterface* lue = QAccessible::queryAccessibleInterface(barre(nom));
        ASSERT_NE(lue, nullptr) << nom;
        EXPECT_EQ(lue->role(), QAccessible::Notification) << nom;
        EXPECT_EQ(lue->text(QAccessible::Name), texte) << nom;
    }
}

// A figure at the bottom of a screen stays in view while the undo waits: the window's content gets
// out of the way, and takes its room back once the notification is closed.
TEST_F(Notifications, CelleQuiResteNeCouvreAucunChiffre) {
    auto* ecran = f.mettre(new QWidget);
    auto* disposition = new QVBoxLayout(ecran);
    // The stretch takes all the spare height and pushes the label against the bottom edge, where a
    // bar would cover it.
    disposition->addStretch();
    auto* chiffre = new QLabel(QStringLiteral("Acceptance rate 42 %"), ecran);
    disposition->addWidget(chiffre);
    // Computed anew at each call, since the layout moves the label. The result is in window
    // coordinates, comparable with the bar's geometry() as long as the bar is a direct child of
    // the window.
    auto zoneChiffre = [&] { return QRect(chiffre->mapTo(&f.fenetre, QPoint(0, 0)), chiffre->size()); };
    // Proves the starting point: in a window 720 high the label must reach below 680. Without it,
    // the checks that follow could pass with a label that was never in the way.
    ASSERT_TRUE(test::attendre([&] { return zoneChiffre().bottom() > f.fenetre.height() - 40; }));
    int annulations = 0;
    afficherNotification(&f.fenetre, annulable(QStringLiteral("Quote moved."), &annulations));
    QWidget* reste = barre("notificationPersistante");
    ASSERT_TRUE(reste->isVisible());
    EXPECT_TRUE(test::attendre([&] { return !zoneChiffre().intersects(reste->geometry()); }, 1000))
        << "the undo covers the figure";
    // Stricter than not intersecting: the label has to end above the bar, not beside or below it.
    EXPECT_LT(zoneChiffre().bottom(), reste->geometry().top());
    f.fenetre.findChild<QPushButton*>(QStringLiteral("fermerNotification"))->click();
    // The same threshold as before the notification, so a strip left reserved at the bottom makes
    // this time out.
    EXPECT_TRUE(test::attendre([&] { return zoneChiffre().bottom() > f.fenetre.height() - 40; }, 1000))
        << "the room comes back";
}

// Every notification gives its room back when it goes, passing or staying, at every window size:
// the figure at the bottom of the page comes back down to where it was, or, when a passing one goes
// from above one that stays, down to that one's strip.
enum class Depart { persistanteFermee, passagereRetiree, passagereAuDessus };
struct CasPlace {
    const char* nom;
    QSize taille;
    Depart depart;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasPlace; without it a failing case would be printed as raw bytes.
void PrintTo(const CasPlace& c, std::ostream* os) { *os << c.nom; }

class PlaceRendue : public ::testing::TestWithParam<CasPlace> {};

TEST_P(PlaceRendue, ApresLeDepart) {
    const CasPlace& c = GetParam();
    // Built here and not in a fixture because its size comes from the case.
    test_ecrans::Fenetre f{c.taille};
    auto* ecran = f.mettre(new QWidget);
    auto* disposition = new QVBoxLayout(ecran);
    disposition->addStretch();
    auto* chiffre = new QLabel(QStringLiteral("Acceptance rate 42 %"), ecran);
    disposition->addWidget(chiffre);
    // The first row under the label, one more than QRect::bottom() would give: a label at y 690
    // and 20 high gives 710, not 709.
    auto bas = [&] { return chiffre->mapTo(&f.fenetre, QPoint(0, chiffre->height())).y(); };
    ASSERT_TRUE(test::attendre([&] { return bas() > f.fenetre.height() - 40; }));
    const int basAvant = bas();
    int annulations = 0;
    auto* reste = f.fenetre.findChild<QWidget*>(QStringLiteral("notificationPersistante"));
    // The two conditions make the three situations: the staying notification alone, the passing
    // one alone, or both, with the staying one shown first.
    if (c.depart != Depart::passagereRetiree) {
        afficherNotification(&f.fenetre, Notification{QStringLiteral("Quote moved."), QStringLiteral("Undo"),
                                                      [&annulations] { ++annulations; }, true});
        // Looked up again because the first search ran before any notification was shown and may
        // have found nothing.
        reste = f.fenetre.findChild<QWidget*>(QStringLiteral("notificationPersistante"));
    }
    if (c.depart != Depart::persistanteFermee) afficherNotification(&f.fenetre, QStringLiteral("Export successful."));
    // The label must first rise by more than 40 px, from 690 to under 650 for instance. Otherwise
    // the return to basAvant below would hold without anything having moved.
    ASSERT_TRUE(test::attendre([&] { return bas() < basAvant - 40; }, 1000)) << "the notifications take no strip";
    // One call serves all the cases: it must take the only notification showing or, when there are
    // two, the passing one. The next branch checks that choice by requiring the staying bar to be
    // visible.
    retirerNotificationCourante(&f.fenetre);
    if (c.depart == Depart::passagereAuDessus) {
        ASSERT_TRUE(reste && reste->isVisible());
        // The page must end at the staying bar or less than 24 px above it: with the bar's top at
        // 640, from 617 to 640. A larger gap means that the passing bar's strip is still reserved.
        // The geometry is read at each try, as the bar may move too.
        EXPECT_TRUE(test::attendre([&] { return bas() <= reste->geometry().top() && bas() > reste->geometry().top() - 24; }, 1000))
            << "the page ends at " << bas() << ", the staying bar begins at " << reste->geometry().top();
    } else {
        // Exact equality, since even one pixel of difference would be room not given back.
        EXPECT_TRUE(test::attendre([&] { return bas() == basAvant; }, 1000))
            << "the page ends at " << bas() << " instead of " << basAvant << ": its room is still taken";
    }
    // Removing a notification must never run the undo it offered.
    EXPECT_EQ(annulations, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PlaceRendue,
    ::testing::Values(CasPlace{"persistante_1024", QSize(1024, 700), Depart::persistanteFermee},
                      CasPlace{"passagere_1024", QSize(1024, 700), Depart::passagereRetiree},
                      CasPlace{"passagere_1280", QSize(1280, 720), Depart::passagereRetiree},
                      CasPlace{"passagere_1440", QSize(1440, 900), Depart::passagereRetiree},
                      CasPlace{"au_dessus_1024", QSize(1024, 700), Depart::passagereAuDessus},
                      CasPlace{"au_dessus_1440", QSize(1440, 900), Depart::passagereAuDessus}),
    test_vues::ParNom());

TEST_F(Notifications, UnMessageArriveAuDessusDeCeluiQuiReste) {
    int annulations = 0;
    afficherNotification(&f.fenetre, annulable(QStringLiteral("Quote moved."), &annulations));
    afficherNotification(&f.fenetre, QStringLiteral("Backup failed."));
    // The comparison includes the order: the staying text comes first, then the passing one.
    EXPECT_EQ(textesNotificationsAffichees(&f.fenetre), (QStringList{QStringLiteral("Quote moved."), QStringLiteral("Backup failed.")}));
    QWidget* reste = barre("notificationPersistante");
    QWidget* passe = barre("notificationPassagere");
    ASSERT_TRUE(reste->isVisible() && passe->isVisible());
    EXPECT_LE(passe->geometry().bottom(), reste->geometry().top()) << "the message sits above, hiding nothing";
    // The passing one goes by itself; the undo stays.
    ASSERT_TRUE(test::attendre([&] { return !passe->isVisible(); }, kDureeNotificationMs + 2000));
    EXPECT_EQ(textesNotificationsAffichees(&f.fenetre), QStringList{QStringLiteral("Quote moved.")});
}

TEST_F(Notifications, UneSecondeAnnulationRemplaceLaPremiere) {
    // Separate counters show which action the button runs: a bar that changed its text but kept
    // the old action would raise the first.
    int premiere = 0, seconde = 0;
    afficherNotification(&f.fenetre, annulable(QStringLiteral("First move."), &premiere));
    afficherNotification(&f.fenetre, annulable(QStringLiteral("Second move."), &seconde));
    EXPECT_EQ(textesNotificationsAffichees(&f.fenetre), QStringList{QStringLiteral("Second move.")});
    QPushButton* action = nullptr;
    // More than one button may bear this name, hidden ones included, and findChild could return
    // one that the user cannot press. The visible one is picked.
    for (auto* b : f.fenetre.findChildren<QPushButton*>(QStringLiteral("actionNotification")))
        if (b->isVisible()) action = b;
    ASSERT_NE(action, nullptr);
    action->click();
    EXPECT_EQ(premiere, 0);
    EXPECT_EQ(seconde, 1);
    // Running the action must also close the notification.
    EXPECT_TRUE(textesNotificationsAffichees(&f.fenetre).isEmpty());
}

struct CasLargeur {
    const char* nom;
    QString texte;
    bool bornee;  // at the maximum width, wrapping
};

class LargeurNotification : public ::testing::TestWithParam<CasLargeur> {};

TEST_P(LargeurNotification, SelonLeTexte) {
    test_ecrans::Fenetre f(QSize(1280, 720));
    afficherNotification(&f.fenetre, GetParam().texte);
    auto* barre = f.fenetre.findChild<QWidget*>(QStringLiteral("notificationPassagere"));
    auto* texte = barre->findChild<QLabel*>(QStringLiteral("texteNotification"));
    // These bounds hold for every text; the branches below then tell a bar fitted to its text from
    // one held at the maximum.
    EXPECT_GE(barre->width(), 288);
    EXPECT_LE(barre->width(), 560);
    if (GetParam().bornee) {
        EXPECT_EQ(barre->width(), 560);
        // A height of two line spacings or more shows that the text wrapped: with a spacing of 17
        // px, the label needs at least 34.
        EXPECT_GE(texte->height(), 2 * texte->fontMetrics().lineSpacing()) << "wraps instead of being cut";
    } else {
        // The bar's width alone would not reveal a cut text, so the label itself must be as wide
        // as the whole text on one line.
        EXPECT_GE(texte->width(), texte->fontMetrics().horizontalAdvance(GetParam().texte)) << "one line, whole";
    }
}

// The flags depend on the font's widths: with a larger font the middle text could reach 560 px and
// wrap, and its flag would have to become true.
INSTANTIATE_TEST_SUITE_P(
    Textes, LargeurNotification,
    ::testing::Values(CasLargeur{"court", QStringLiteral("Saved."), false},
                      CasLargeur{"moyen", QStringLiteral("Backup saved in your Documents folder as a copy."), false},
                      CasLargeur{"long", QStringLiteral("The move cannot be undone: the record of DE LA FONTAINE-SAINT-ÉTIENNE "
                                                        "BOISSONNEAU Marie-Thérèse no longer exists."),
                                 true}),
    test_vues::ParNom());

}  // namespace

