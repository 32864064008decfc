// The patient list's running entries against their full pass, on a generated practice in a real
// file after a drawn sequence of the program's own writes, with and without a search.
#include "vues/ecritures_tirees.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/patients/liste_patients_lignes.h"

namespace {

using namespace test_listes;

class PatientsSuivi : public EnvironnementListes {};

TEST_F(PatientsSuivi, EntreesCourantesEgalesAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 1200, 2400, 3);
    ASSERT_GT(p.groupes.nombreBlocs(), 8);
    const AppLocalizations& l = AppLocalizations::actif();
    const std::vector<QString> recherches{QString(), QStringLiteral(" d"), QStringLiteral("FRAN")};
    std::vector<SuiviListePatients> suivis(recherches.size());
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        for (size_t i = 0; i < recherches.size(); ++i) {
            const ListePatientsCalculee c = suivis[i].calculer(p.groupes, recherches[i], false, {}, l);
            const ListePatientsCalculee complet = calculerListePatients(p.groupes, recherches[i], false, {}, l);
            EXPECT_EQ(c.nombre, complet.nombre) << "recherche " << i;
            EXPECT_TRUE(c.entrees == complet.entrees) << "recherche " << i;
        }
    };
    verifier(QStringLiteral("première livraison"));

    test_vues::EcrituresTirees ecritures(20230101);
    int partielles = 0;
    constexpr int kEcritures = 90;
    for (int n = 0; n < kEcritures; ++n) {
        const ListePartagee<GroupePatient> precedents = p.groupes;
        const QString quoi = p.ecrire([&] { return ecritures.ecrire(*base, p.groupes); });
        if (!renumeroter(precedents, p.groupes).presqueTout()) ++partielles;
        verifier(quoi);
    }
    EXPECT_GE(partielles, kEcritures * 9 / 10);
}

}  // namespace
