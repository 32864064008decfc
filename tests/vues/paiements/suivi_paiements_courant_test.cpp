// The payment follow-up's running lines and total against their full pass, on a generated practice
// in a real file after a drawn sequence of instalment and quote writes, the day changing twice.
#include "vues/ecritures_tirees.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/paiements/paiements_calculs.h"

namespace {

using namespace test_listes;

class SuiviPaiementsCourantTest : public EnvironnementListes {};

TEST_F(SuiviPaiementsCourantTest, LignesEtTotalCourantsEgauxAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 400, 1600);
    ASSERT_GT(p.suivis.nombreBlocs(), 4);
    SuiviPaiementsCourant courant;
    QDateTime maintenant = dateLocale(2024, 3, 30, 23, 0, 0);
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        const SuiviPaiementsCalcule c = courant.calculer(p.suivis, maintenant);
        const SuiviPaiementsCalcule complet = calculerSuiviPaiements(p.suivis, maintenant);
        EXPECT_EQ(c.lignes, complet.lignes);
        EXPECT_EQ(c.total, complet.total);
    };
    verifier(QStringLiteral("première livraison"));

    test_vues::EcrituresTirees ecritures(20240330);
    int partielles = 0;
    constexpr int kEcritures = 90;
    for (int n = 0; n < kEcritures; ++n) {
        const ListePartagee<DevisAvecPaiements> precedents = p.suivis;
        // Now and then a quote or a patient changes too, which moves the quotes of a name.
        const QString quoi = p.ecrire([&] {
            return n % 6 == 5 ? ecritures.ecrire(*base, p.groupes) : ecritures.ecrirePaiement(*base, p.suivis);
        });
        if (!renumeroter(precedents, p.suivis).presqueTout()) ++partielles;
        // Past midnight, then a month later: late instalments change without a write.
        if (n == 30) maintenant = maintenant.addSecs(7200);
        if (n == 60) maintenant = maintenant.addMonths(1);
        verifier(quoi);
    }
    EXPECT_GE(partielles, kEcritures * 2 / 3);
}

}  // namespace
