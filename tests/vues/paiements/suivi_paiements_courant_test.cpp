// The payment follow-up's running lines and total against their full pass, on a generated practice
// in a real file after a drawn sequence of instalment and quote writes, the day changing twice.
#include "vues/ecritures_tirees.h"
#include "vues/ombre_modele.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/paiements/paiements_calculs.h"
#include "vues/paiements/suivi_paiements.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using namespace test_listes;

class SuiviPaiementsCourantTest : public EnvironnementListes {};

TEST_F(SuiviPaiementsCourantTest, LignesEtTotalCourantsEgauxAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 400, 1600);
    ASSERT_GT(p.suivis.nombreBlocs(), 4);
    SuiviPaiementsCourant courant;
    // The list model fed as the screen feeds it; the tester checks that its row moves agree with
    // its row counts.
    ModeleSuiviPaiements modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy remises(&modele, &QAbstractItemModel::modelReset);
    test_vues::OmbreModele ombre(&modele, {Qt::DisplayRole, ModeleSuiviPaiements::RoleSousTitre, ModeleSuiviPaiements::RoleStatut});
    QDateTime maintenant = dateLocale(2024, 3, 30, 23, 0, 0);
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        const SuiviPaiementsCalcule c = courant.calculer(p.suivis, maintenant);
        const SuiviPaiementsCalcule complet = calculerSuiviPaiements(p.suivis, maintenant);
        EXPECT_EQ(c.lignes, complet.lignes);
        EXPECT_EQ(c.total, complet.total);
        // The rows the model shows are those of the full pass, in its order.
        modele.definir(std::make_shared<const ListePartagee<DevisAvecPaiements>>(p.suivis), c);
        // What a view made of the row moves is what the model shows.
        EXPECT_EQ(ombre.lignes(), ombre.lire());
        ASSERT_EQ(modele.rowCount(), int(complet.lignes.size()));
        for (int rang = 0; rang < modele.rowCount(); ++rang) {
            const LigneSuiviPaiement& attendue = complet.lignes[size_t(rang)];
            ASSERT_EQ(modele.devis(rang).devis.id, p.suivis.at(attendue.index).devis.id) << "rang " << rang;
            ASSERT_EQ(modele.index(rang).data(ModeleSuiviPaiements::RoleStatut).toInt(), int(attendue.bilan.statut))
                << "rang " << rang;
        }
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
    // Only the first delivery, the full re-reads and the two changes of day reset the model.
    EXPECT_LE(remises.count(), 3 + kEcritures - partielles);
}

}  // namespace
