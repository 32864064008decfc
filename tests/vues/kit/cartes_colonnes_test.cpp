// The dialog frame draws its card whatever the content calls itself or styles itself with; the
// column widths of the lists leave every header whole and give the rest to the free text; figures
// and subtitles too long for their place stay whole.
#include "vues/mise_en_page.h"
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"

#include "vues/kit/cartes.h"
#include "vues/kit/colonnes.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/theme.h"

#include "l10n/langue.h"
#include <QLabel>

#include <QFrame>
#include <QHeaderView>
#include <QLayout>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>

namespace {

struct CasCarte {
    const char* nom;
    QString objet;
    QString feuille;
};

class CarteDialogue : public ::testing::TestWithParam<CasCarte> {};

TEST_P(CarteDialogue, Dessinee) {
    test_ecrans::Fenetre f(QSize(1000, 700));
    auto* d = new DialogueActions(QStringLiteral("Titre"), QStringLiteral("Un message"), {{QStringLiteral("OK"), true, true, {}}},
                                  [](std::optional<QVariant>) {});
    if (!GetParam().objet.isEmpty()) d->setObjectName(GetParam().objet);
    if (!GetParam().feuille.isEmpty()) d->setStyleSheet(GetParam().feuille);
    d->afficher(&f.fenetre);
    const QStringList problemes = mise_en_page::problemes(&f.fenetre);
    EXPECT_FALSE(problemes.join(u'\n').contains(QLatin1String("card not drawn"))) << problemes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Noms, CarteDialogue,
    ::testing::Values(CasCarte{"nom_par_defaut", {}, {}}, CasCarte{"autre_nom", QStringLiteral("dialogueImport"), {}},
                      CasCarte{"feuille_propre", QStringLiteral("formulairePatient"),
                               QStringLiteral("QLabel { color: black; }")}),
    test_vues::ParNom());

// A confirmation is as wide as its text asks, within bounds: its title stays on one line.
TEST(Confirmation, TailleSelonLeTexte) {
    test_ecrans::langue("pt");
    test_ecrans::Fenetre f(QSize(1440, 900));
    const AppLocalizations& l = catalogueActif().catalogue();
    confirmerSuppression(&f.fenetre, l, l.supprimerPatientMsg(QStringLiteral("DE LA FONTAINE-SAINT-ÉTIENNE BOISSONNEAU Marie-Thérèse")),
                         [](bool) {});
    Dialogue* d = f.dialogue();
    ASSERT_NE(d, nullptr);
    test::traiterEnAttente();
    auto* titre = d->findChild<QLabel*>(QStringLiteral("titreDialogue"));
    auto* message = d->findChild<QLabel*>(QStringLiteral("messageDialogue"));
    ASSERT_TRUE(titre && message);
    EXPECT_LT(titre->height(), 2 * titre->fontMetrics().lineSpacing()) << "title on one line";
    EXPECT_GT(d->width(), 480) << "the message uses the width it may take";
    EXPECT_LE(d->width(), d->options().largeurMax);
    EXPECT_LE(message->height(), 3 * message->fontMetrics().lineSpacing());
    d->surEchap();
    test_ecrans::langue("en");
}

struct CasColonnes {
    const char* nom;
    ReglesColonnes regles;
    std::vector<int> entetes;
    int largeur;
    std::vector<int> attendues;
};

class Colonnes : public ::testing::TestWithParam<CasColonnes> {};

TEST_P(Colonnes, Repartition) {
    const CasColonnes& c = GetParam();
    EXPECT_EQ(largeursColonnes(c.regles, c.entetes, c.largeur), c.attendues);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Colonnes,
    ::testing::Values(
        // Room enough: the name keeps its width, the comments take the rest.
        CasColonnes{"large", {{200, 100, 0}, 2, 0, {}}, {80, 120, 90}, 800, {200, 120, 480}},
        // Narrow: the name gives back down to its header, the comments keep their header.
        CasColonnes{"etroit", {{200, 100, 0}, 2, 0, {}}, {80, 120, 90}, 350, {140, 120, 90}},
        // Too narrow even with the name at its header: the table scrolls, the name stays whole.
        CasColonnes{"tres_etroit", {{200, 100, 0}, 2, 0, {}}, {80, 120, 90}, 200, {200, 120, 90}},
        // Columns with cells to spare give back first, down to their cells' or header's need; the
        // name only then.
        CasColonnes{"serres_d_abord", {{200, 130, 120, 0}, 3, 0, {0, 90, 100, 0}}, {80, 110, 60, 90}, 500, {200, 110, 100, 90}},
        CasColonnes{"serres_puis_nom", {{200, 130, 120, 0}, 3, 0, {0, 90, 100, 0}}, {80, 110, 60, 90}, 450, {150, 110, 100, 90}},
        // Without a free column the widths are what cells and headers need.
        CasColonnes{"sans_libre", {{50, 50}, -1, -1, {}}, {70, 20}, 500, {70, 50}}),
    test_vues::ParNom());

TEST(ColonnesTable, EntetesEntiersEtCommentairesAuReste) {
    test_ecrans::Fenetre f(QSize(900, 500));
    QStandardItemModel modele(3, 3);
    modele.setHorizontalHeaderLabels({QStringLiteral("Patient"), QStringLiteral("Date de l'accord du devis"),
                                      QStringLiteral("Commentaires")});
    auto* table = f.mettre(new QTableView);
    table->setModel(&modele);
    table->horizontalHeader()->setSortIndicatorShown(true);
    installerLargeursColonnes(table->horizontalHeader(), {{150, 0, 0}, 2, 0, {}});
    test::traiterEnAttente();
    const QStringList problemes = mise_en_page::problemes(&f.fenetre);
    EXPECT_TRUE(problemes.isEmpty()) << problemes.join(u'\n').toStdString();
    QHeaderView* h = table->horizontalHeader();
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(2), h->width());
    EXPECT_GE(h->sectionSize(1), largeurEnteteNecessaire(h, 1));
}

}  // namespace

namespace {

// A figure too wide for its place is drawn in a smaller size of its font, whole; one that fits
// keeps its size; both keep their height.
TEST(ValeurAjustee, PlusPetiteJamaisCoupee) {
    struct Cas {
        QString texte;
        int largeur;
        bool reduite;
    };
    test_ecrans::Fenetre f(QSize(400, 200));
    auto* v = new ValeurAjustee(police(24), &f.fenetre);
    v->show();
    const int hauteur = v->sizeHint().height();
    for (const Cas& c : {Cas{u"302 448 461 €"_qs, 148, true}, Cas{u"40 000"_qs, 148, false}, Cas{u"62 %"_qs, 40, true}}) {
        v->definirTexte(c.texte);
        v->setGeometry(0, 0, c.largeur, hauteur);
        EXPECT_EQ(v->font().pixelSize() < 24, c.reduite) << c.texte.toStdString();
        EXPECT_LE(QFontMetrics(v->font()).horizontalAdvance(c.texte), c.largeur) << c.texte.toStdString();
        EXPECT_EQ(v->sizeHint().height(), hauteur);
        EXPECT_EQ(mise_en_page::problemes(&f.fenetre), QStringList()) << c.texte.toStdString();
    }
}

// A card's caption too long even at the smallest size ends with an ellipsis, whole in its tooltip,
// instead of being cut mid-word; one that fits is shown as given, without a tooltip.
TEST(ValeurAjustee, LibelleTropLongFiniParUneEllipse) {
    test_ecrans::Fenetre f(QSize(400, 200));
    auto* v = new ValeurAjustee(police(12), &f.fenetre);
    v->autoriserEllipse();
    v->show();
    const QString libelle = QStringLiteral("Taux de transformation");
    v->definirTexte(libelle);
    v->setGeometry(0, 0, 60, v->sizeHint().height());
    EXPECT_TRUE(v->text().endsWith(QChar(0x2026))) << v->text().toStdString();
    EXPECT_LE(QFontMetrics(v->font()).horizontalAdvance(v->text()), 60);
    EXPECT_EQ(v->texteComplet(), libelle);
    EXPECT_TRUE(v->toolTip().contains(libelle));
    EXPECT_EQ(mise_en_page::problemes(&f.fenetre), QStringList());
    v->setGeometry(0, 0, 300, v->sizeHint().height());
    EXPECT_EQ(v->text(), libelle);
    EXPECT_TRUE(v->toolTip().isEmpty());
}

// Six cards too wide for their row stay on it, narrowed in proportion; wide enough, they keep
// their natural widths.
TEST(GarderSurUneRangee, CartesRetrecies) {
    for (int largeur : {1100, 700}) {
        test_ecrans::Fenetre f(QSize(largeur, 200));
        auto* rangee = new QWidget(&f.fenetre);
        auto* flux = new DispositionFlux(rangee, 10);
        flux->setContentsMargins(24, 0, 24, 0);
        QList<QWidget*> cartes;
        for (const QString& t : {u"302 448 461,04 €"_qs, u"187 001 372,55 €"_qs, u"40 000"_qs, u"62 %"_qs, u"58 %"_qs, u"12"_qs}) {
            QFrame* c = carteSurface(u"carteStat"_qs, 16, rangee);
            auto* v = new ValeurAjustee(police(16, 600), c);
            v->definirTexte(t);
            c->layout()->addWidget(v);
            flux->addWidget(c);
            cartes << c;
        }
        garderSurUneRangee(rangee, cartes, 10);
        rangee->setGeometry(0, 0, largeur, 100);
        rangee->show();
        test::traiterEnAttente();
        QSet<int> y;
        for (QWidget* c : cartes) y.insert(c->y());
        EXPECT_EQ(y.size(), 1) << largeur;
        EXPECT_EQ(mise_en_page::problemes(&f.fenetre), QStringList()) << largeur;
        EXPECT_EQ(cartes[0]->width() == cartes[0]->sizeHint().width(), largeur == 1100);
    }
}

// A subtitle too long for its line goes on two, broken after an item; only a second line still
// too long ends in an ellipsis.
TEST(SousTitre, DeuxLignesApresUnPoint) {
    const QString t = u"Correspondant : Dr Anne-Sophie Lefèvre · RDV correspondant : 12/11/2024 · Prochain RDV au cabinet : 03/02/2025"_qs;
    const QFontMetrics m(police(14, 400));
    struct Cas {
        int largeur;
        int lignes;
        bool coupe;
    };
    for (const Cas& c : {Cas{m.horizontalAdvance(t) + 1, 1, false}, Cas{m.horizontalAdvance(t) * 2 / 3, 2, false},
                         Cas{m.horizontalAdvance(t) / 3, 2, true}}) {
        const LignesSousTitre l = disposerSousTitre(t, c.largeur);
        EXPECT_EQ(l.lignes.size(), c.lignes) << c.largeur;
        EXPECT_EQ(l.coupe, c.coupe) << c.largeur;
        for (const QString& ligne : l.lignes) EXPECT_LE(m.horizontalAdvance(ligne), c.largeur);
        if (c.lignes == 2 && !c.coupe) {
            EXPECT_TRUE(l.lignes[1].startsWith(u"Prochain"_qs) || l.lignes[1].startsWith(u"RDV"_qs)) << l.lignes[1].toStdString();
            EXPECT_EQ(l.lignes.join(u" · "_qs), t);
        }
    }
}

}  // namespace
