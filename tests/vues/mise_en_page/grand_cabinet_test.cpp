// The layout check over a large practice, as the benchmarks generate it: ten years, 10,000 patients
// and 40,000 quotes whose totals run to nine digits, some surnames 40 characters long and accented.
// The screens where figures and charts grow are looked at in the five languages at a desktop's and
// a laptop's size and in a narrower window: no figure cut, no chart label cut by its band or laid over another, the quote
// list's statistics and filters on one row each, with both appointment bounds set too. The
// practice is generated once per process.
#include "vues/mise_en_page.h"
#include "vues/mise_en_page/langues_tailles.h"
#include "vues/outils_vues.h"

#include "commun/cabinet.h"
#include "donnees/outils_base.h"
#include "l10n/langue.h"
#include "vues/cadre/application.h"
#include "vues/cadre/racine.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/devis/liste_devis.h"
#include "vues/kit/graphiques.h"
#include "vues/kit/progression.h"
#include "vues/kit/sections.h"
#include "vues/kit/theme.h"
#include "vues/pilotage/pilotage_elements.h"
#include "vues/pilotage/vue_pilotage.h"
#include "vues/rentabilite/vue_rentabilite.h"
#include "vues/suivi/relance_adresses.h"
#include "vues/suivi/suivi_patients.h"
#include "vues/tableau_bord/blocs_tableau_bord.h"
#include "vues/tableau_bord/tableau_bord.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QSet>

namespace {

using test::attendre;
using test::attendreFutur;
using test::dateLocale;

using mise_en_page::Cas;

// The rows that the visible children of `parent` named `nom` sit on (centred on their row).
int rangees(QWidget* fenetre, QWidget* parent, const QString& nom) {
    QSet<int> y;
    for (QWidget* w : parent->findChildren<QWidget*>(nom, Qt::FindDirectChildrenOnly))
        if (w->isVisible()) y.insert((w->mapTo(fenetre, QPoint()).y() * 2 + w->height()) / 4);
    return int(y.size());
}

// The patient names of the quote list's visible lines that are cut though they fit the names'
// cell width (a longer name is cut there with an ellipsis).
QStringList nomsCoupes(ListeDevis* liste) {
    QStringList coupes;
    TableListeDevis* table = liste->table();
    const int haut = table->rowAt(0), bas = table->rowAt(table->viewport()->height() - 1);
    for (int r = qMax(0, haut); r >= 0 && r <= (bas < 0 ? table->model()->rowCount() - 1 : bas); ++r) {
        const QModelIndex index = table->model()->index(r, ModeleListeDevis::patient);
        const QString nom = index.data().toString();
        const int largeur = QFontMetrics(index.data(Qt::FontRole).value<QFont>()).horizontalAdvance(nom);
        if (largeur <= TableListeDevis::largeurNomsPrevue() && table->texteCoupe(r, ModeleListeDevis::patient))
            coupes << QStringLiteral("patient name cut: \"%1\"").arg(nom);
    }
    return coupes;
}

class GrandCabinet : public mise_en_page::VueEnLangue {
protected:
    static void SetUpTestSuite() {
        bench::ParametresCabinet p;
        p.nomLongTous = 40;
        cabinet_ = new bench::CabinetTemporaire(p);
    }
    static void TearDownTestSuite() {
        delete cabinet_;
        cabinet_ = nullptr;
    }

    void SetUp() override {
        VueEnLangue::SetUp();
        attendreFutur(cabinet_->base.semerActesSiVide(langue));
        modeV2().definir(true);
        application = std::make_unique<ApplicationSuiviPatients>(cabinet_->base, std::nullopt);
        application->resize(GetParam().taille);
        application->show();
        const auto horloge = [] { return dateLocale(2024, 12, 16, 10); };
        for (Section s : kSections) {
            QWidget* e = application->racine()->ecran(s);
            if (auto* v = qobject_cast<ListeDevis*>(e)) v->definirHorloge(horloge);
            if (auto* v = qobject_cast<TableauBord*>(e)) v->definirHorloge(horloge);
            if (auto* v = qobject_cast<VuePilotage*>(e)) v->definirHorloge(horloge);
            if (auto* v = qobject_cast<VueRentabilite*>(e)) v->definirHorloge(horloge);
            if (auto* v = qobject_cast<VueSuiviPatients*>(e)) v->definirHorloge(horloge);
            if (auto* v = qobject_cast<VueConseils*>(e)) v->definirHorloge(horloge);
        }
    }
    void TearDown() override {
        application.reset();
        modeV2().definir(false);
        VueEnLangue::TearDown();
    }

    // Shows a section once its data has come and its charts have settled.
    QWidget* montrer(Section s) {
        application->racine()->choisirSection(s);
        QWidget* ecran = application->racine()->ecran(s);
        const bool pret = attendre(
            [&] {
                for (auto* p : ecran->findChildren<IndicateurProgression*>())
                    if (p->isVisible()) return false;
                for (auto* g : ecran->findChildren<GraphiqueAnime*>())
                    if (g->enAnimation()) return false;
                return true;
            },
            20000);
        EXPECT_TRUE(pret) << nomSection(s).toStdString();
        test::traiterEnAttente();
        return ecran;
    }

    void verifier(const QString& vue, QStringList trouves = {}) {
        QWidget* fenetre = application.get();
        trouves += mise_en_page::problemes(fenetre);
        const QString image = mise_en_page::capturer(fenetre, QStringLiteral("grand_") + vue, langue);
        EXPECT_TRUE(trouves.isEmpty()) << vue.toStdString() << " (" << image.toStdString() << "):\n  "
                                       << trouves.join(QLatin1String("\n  ")).toStdString();
    }

    static bench::CabinetTemporaire* cabinet_;
    std::unique_ptr<ApplicationSuiviPatients> application;
};

bench::CabinetTemporaire* GrandCabinet::cabinet_ = nullptr;

TEST_P(GrandCabinet, FiguresEtGraphiques) {
    ASSERT_GE(cabinet_->taille.devis, 40000);
    // The dashboard from its top to its rings: the month chart holds 120 months.
    auto* tableau = qobject_cast<TableauBord*>(montrer(Section::tableauBord));
    ASSERT_NE(tableau, nullptr);
    verifier(nomSection(Section::tableauBord));
    ASSERT_EQ(tableau->parMois()->barres()->groupes().size(), 120u);
    tableau->defilement()->ensureWidgetVisible(tableau->tauxTranche(), 0, 0);
    verifier(nomSection(Section::tableauBord) + QStringLiteral("_mois"));
    // Lower down: the acts with five-digit counts, the synthesis of ten years, the sources.
    tableau->defilement()->ensureWidgetVisible(tableau->actes(), 0, 0);
    verifier(nomSection(Section::tableauBord) + QStringLiteral("_actes"));
    tableau->defilement()->ensureWidgetVisible(tableau->provenance(), 0, 0);
    verifier(nomSection(Section::tableauBord) + QStringLiteral("_provenance"));
    // In a window of 1024 the recap's table, its columns narrowed to what their texts need and its
    // figures a size smaller, still needs 890 to 1006 px for 751 px of page: its margin columns
    // scroll sideways with the first column kept in view, the bar at the table's foot. Its table
    // is judged from 1280 up.
    const bool etroit = GetParam().taille.width() < 1280;
    for (Section s : {Section::rentabilite, Section::recap, Section::nouveauxPatients, Section::analyse, Section::devisRelancer}) {
        QWidget* ecran = montrer(s);
        if (etroit && s == Section::recap) continue;
        auto* liste = qobject_cast<ListeDevis*>(ecran);
        if (liste) EXPECT_GT(liste->table()->model()->rowCount(), 0);
        verifier(nomSection(s), liste ? nomsCoupes(liste) : QStringList{});
    }

    // The steering cards draw their texts themselves; with an objective, the gap card shows too.
    // The objective is below what is achieved and estimated: both amounts over the bar's end.
    auto* pilotage = qobject_cast<VuePilotage*>(montrer(Section::pilotage));
    ASSERT_NE(pilotage, nullptr);
    // The bar, with the objective it shows; none without an objective.
    const auto objectifMontre = [&]() -> qint64 {
        const auto* b = pilotage->findChild<BarreProgressionPilotage*>();
        return b ? b->barre().objectif : -1;
    };
    const qint64 avant = objectifMontre();
    pilotage->champObjectif()->setText(QStringLiteral("2 500 000"));
    QTest::mouseClick(pilotage->boutonEnregistrer(), Qt::LeftButton);
    // The objective saved and the cards computed again with it.
    ASSERT_TRUE(attendre([&] { return objectifMontre() != avant && !pilotage->calculEnCours(); }));
    test::traiterEnAttente();
    QStringList coupes;
    for (CarteIndicateur* c : pilotage->findChildren<CarteIndicateur*>()) {
        if (!c->isVisible()) continue;
        if (c->valeurCoupee()) coupes << QStringLiteral("steering card value cut: %1 \"%2\"").arg(c->objectName(), c->carte().valeur);
        if (c->titreCoupe()) coupes << QStringLiteral("steering card title cut: %1").arg(c->objectName());
    }
    EXPECT_FALSE(pilotage->findChildren<CarteIndicateur*>().isEmpty());
    verifier(nomSection(Section::pilotage), coupes);
    auto* barre = pilotage->findChild<BarreProgressionPilotage*>();
    ASSERT_NE(barre, nullptr);
    EXPECT_GE(barre->barre().estime, barre->barre().objectif);
    pilotage->defilement()->ensureWidgetVisible(barre, 0, 0);
    verifier(nomSection(Section::pilotage) + QStringLiteral("_barre"));

    // The quote list: statistics and filters on one row each, also with a bound set.
    auto* devis = qobject_cast<ListeDevis*>(montrer(Section::tousDevis));
    ASSERT_NE(devis, nullptr);
    QWidget* stats = devis->findChild<QWidget*>(QStringLiteral("barreStats"));
    QWidget* filtres = devis->findChild<QWidget*>(QStringLiteral("barreFiltres"));
    ASSERT_TRUE(stats && filtres);
    // Narrower than a laptop's screen, the filters may take a second row.
    const bool large = GetParam().taille.width() >= 1280;
    EXPECT_EQ(rangees(application.get(), stats, QStringLiteral("carteStat")), 1) << "statistics";
    if (large) EXPECT_EQ(rangees(application.get(), filtres, QString()), 1) << "filters";
    verifier(nomSection(Section::tousDevis), nomsCoupes(devis));
    devis->definirBorneDebut(QDate(2021, 3, 15));
    devis->definirBorneFin(QDate(2024, 11, 30));
    // The bounds' fields are laid out again once their dates are in: the row is judged when it has
    // settled, not after a fixed time a loaded machine may not give it.
    if (large)
        EXPECT_TRUE(attendre([&] { return rangees(application.get(), filtres, QString()) == 1; }))
            << "filters with bounds set: " << rangees(application.get(), filtres, QString()) << " rows";
    else
        test::traiterEnAttente();
    EXPECT_EQ(rangees(application.get(), stats, QStringLiteral("carteStat")), 1) << "statistics with bounds set";
    verifier(nomSection(Section::tousDevis) + QStringLiteral("_bornes"), nomsCoupes(devis));

    // The referred patients: every subtitle whole, scrolled to or not, the next appointment last.
    auto* relances = qobject_cast<VueRelanceAdresses*>(montrer(Section::relanceAdresses));
    ASSERT_NE(relances, nullptr);
    QStringList sousTitres;
    ASSERT_GT(relances->liste()->modele()->lignes().size(), 0u);
    for (int i = 0; i < int(relances->liste()->modele()->lignes().size()); ++i)
        if (relances->liste()->sousTitreCoupe(i))
            sousTitres << QStringLiteral("subtitle cut: ") + relances->liste()->modele()->lignes()[std::size_t(i)].sousTitre;
    verifier(nomSection(Section::relanceAdresses), sousTitres);
}

INSTANTIATE_TEST_SUITE_P(Langues, GrandCabinet, ::testing::ValuesIn(mise_en_page::languesEtTailles()), mise_en_page::NomCas{});

}  // namespace
