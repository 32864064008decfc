// Pictures of the recap, profitability (with its monthly recap) and advice screens inside the root
// window, in the five languages at 1440 by 900, 1280 by 720 and 1024 by 700, over a small practice
// seen on 20 June 2024; written under captures/ to be looked at. Each picture also checks that no
// card runs past the right edge of its page.
#include "vues/analyses_outils_test.h"
#include "vues/mise_en_page/langues_tailles.h"
#include "vues/peinture.h"

#include "vues/cadre/application.h"
#include "vues/cadre/racine.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/kit/ecran_liste.h"
#include "vues/recap/vue_recap.h"
#include "vues/rentabilite/vue_rentabilite.h"

#include <QApplication>
#include <QScrollArea>

namespace {

using namespace test_analyses;

class CapturesAnalyses : public mise_en_page::VueEnLangue {
protected:
    void enregistrer(QWidget& w, QWidget* ecran, const QString& nom) {
        test::traiterEnAttente();
        // Nothing of a page's cards or tables lies beyond its right edge.
        for (QScrollArea* zone : ecran->findChildren<QScrollArea*>()) {
            if (!zone->isVisible() || !zone->widget()) continue;
            EXPECT_LE(zone->widget()->width(), zone->viewport()->width()) << nom.toStdString();
            for (QWidget* c : zone->widget()->findChildren<QWidget*>()) {
                if (!c->isVisible() || !c->objectName().startsWith(QStringLiteral("carte"))) continue;
                const QRect r(c->mapTo(zone->widget(), QPoint(0, 0)), c->size());
                EXPECT_LE(r.right(), zone->viewport()->width()) << nom.toStdString() << " " << c->objectName().toStdString();
            }
        }
        QDir().mkpath(QStringLiteral("captures"));
        const QString chemin = QStringLiteral("captures/%1_%2_%3x%4.png")
                                   .arg(nom, langue)
                                   .arg(GetParam().taille.width())
                                   .arg(GetParam().taille.height());
        EXPECT_EQ(peinture::enregistrer(&w, chemin), QStringList()) << chemin.toStdString();
    }
};

TEST_P(CapturesAnalyses, RecapRentabiliteConseils) {
    BaseDeDonnees base(cheminBase());
    remplirCabinet(base);
    ApplicationSuiviPatients application(base, std::nullopt);
    application.resize(GetParam().taille);
    application.show();
    const QDateTime quand = maintenant();

    application.racine()->choisirSection(Section::recap);
    auto* recap = qobject_cast<VueRecap*>(application.racine()->ecran(Section::recap));
    ASSERT_TRUE(recap);
    ASSERT_TRUE(test::attendre([&] { return recap->cadre()->etat() == CadreEcranListe::Etat::contenu && !recap->calculEnCours(); }));
    enregistrer(application, recap, QStringLiteral("recap"));

    auto* renta = qobject_cast<VueRentabilite*>(application.racine()->ecran(Section::rentabilite));
    ASSERT_TRUE(renta);
    renta->definirHorloge([quand] { return quand; });
    application.racine()->choisirSection(Section::rentabilite);
    ASSERT_TRUE(test::attendre([&] { return renta->cadre()->etat() == CadreEcranListe::Etat::contenu && !renta->calculEnCours(); }));
    enregistrer(application, renta, QStringLiteral("rentabilite"));
    // The lower cards: the monthly recap with its open year.
    auto* zone = renta->findChild<QScrollArea*>(QStringLiteral("defilementRenta"));
    ASSERT_TRUE(zone);
    zone->ensureWidgetVisible(renta->carte(TableauRenta::mois), 0, 0);
    enregistrer(application, renta, QStringLiteral("rentabilite_mois"));

    auto* conseils = qobject_cast<VueConseils*>(application.racine()->ecran(Section::analyse));
    ASSERT_TRUE(conseils);
    conseils->definirHorloge([quand] { return quand; });
    application.racine()->choisirSection(Section::analyse);
    ASSERT_TRUE(test::attendre([&] { return conseils->cadre()->etat() == CadreEcranListe::Etat::contenu && !conseils->calculEnCours(); }));
    enregistrer(application, conseils, QStringLiteral("conseils"));
}

INSTANTIATE_TEST_SUITE_P(Langues, CapturesAnalyses, ::testing::ValuesIn(mise_en_page::languesEtTailles()), mise_en_page::NomCas{});

}  // namespace
