// The dashboard's running figures against its full pass, on a generated practice in a real file
// after a drawn sequence of the program's own writes: the period's statistics over three intervals,
// the multi-year chart and the sources, after each write.
#include "vues/ecritures_tirees.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/tableau_bord/tableau_bord_calculs.h"

namespace {

using namespace test_listes;

class TableauBordSuivi : public EnvironnementListes {};

TEST_F(TableauBordSuivi, ChiffresCourantsEgauxAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 400, 1600, 7);
    ASSERT_GT(p.lignes.nombreBlocs(), 8);
    // The current year holds quotes, so the synthesis carries a projection.
    const QDateTime maintenant = dateLocale(2024, 6, 15, 10, 0, 0);
    const std::vector<Intervalle> intervalles{
        {},
        {dateLocale(2019, 3, 1), dateLocale(2021, 11, 30, 23, 59, 59)},
        {dateLocale(2024, 6, 1), maintenant},
    };
    std::vector<SuiviTableauBord> suivis(intervalles.size());
    SuiviProvenance provenance;
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        for (size_t i = 0; i < intervalles.size(); ++i) {
            const DemandeTableauBord demande{p.lignes, intervalles[i], maintenant, i == 0};
            const FiguresTableauBord courantes = suivis[i].calculer(demande);
            const FiguresTableauBord completes = calculerTableauBord(demande);
            EXPECT_EQ(courantes.stats, completes.stats) << "intervalle " << i;
            EXPECT_EQ(courantes.synthese, completes.synthese) << "intervalle " << i;
        }
        EXPECT_EQ(provenance.calculer(p.groupes), calculerStatsProvenance(p.groupes));
    };
    verifier(QStringLiteral("première livraison"));

    test_vues::EcrituresTirees ecritures(20241215);
    int partielles = 0;
    constexpr int kEcritures = 90;
    for (int n = 0; n < kEcritures; ++n) {
        const ListePartagee<LigneDevis> precedentes = p.lignes;
        const QString quoi = p.ecrire([&] { return ecritures.ecrire(*base, p.groupes); });
        if (!changementsEntre(precedentes, p.lignes).presqueTout(p.lignes)) ++partielles;
        verifier(quoi);
    }
    // The writes were followed from the rows they touched, not read again in full.
    EXPECT_GE(partielles, kEcritures * 9 / 10);
}

}  // namespace
