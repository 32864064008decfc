// The patient list's running entries against their full pass, on a generated practice in a real
// file after a drawn sequence of the program's own writes, with and without a search.
#include "vues/ecritures_tirees.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/patients/liste_patients_lignes.h"
#include "vues/patients/liste_patients_vue.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using namespace test_listes;

class PatientsSuivi : public EnvironnementListes {};

TEST_F(PatientsSuivi, EntreesCourantesEgalesAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 1200, 2400, 3);
    ASSERT_GT(p.groupes.nombreBlocs(), 8);
    const AppLocalizations& l = AppLocalizations::actif();
    const std::vector<QString> recherches{QString(), QStringLiteral(" d"), QStringLiteral("FRAN")};
    std::vector<SuiviListePatients> suivis(recherches.size());
    std::vector<ListePatientsCalculee> precedents(recherches.size());
    // The list model of the first search, fed as the screen feeds it; the tester checks that its
    // row moves agree with its row counts.
    ModeleListePatients modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy remises(&modele, &QAbstractItemModel::modelReset);
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        for (size_t i = 0; i < recherches.size(); ++i) {
            const ListePatientsCalculee c = suivis[i].calculer(p.groupes, recherches[i], false, {}, l);
            const ListePatientsCalculee complet = calculerListePatients(p.groupes, recherches[i], false, {}, l);
            EXPECT_EQ(c.nombre, complet.nombre) << "recherche " << i;
            EXPECT_TRUE(c.entrees == complet.entrees) << "recherche " << i;
            // The replacements turn the previous entries into these.
            if (c.depuis != 0) {
                EXPECT_EQ(c.depuis, precedents[i].numero);
                QList<EntreePatients> refaites;
                qsizetype suite = 0;
                for (const RemplacementEntrees& r : c.remplacements) {
                    ASSERT_GE(r.debut, suite);
                    for (qsizetype j = suite; j < r.debut; ++j) refaites.append(precedents[i].entrees[j]);
                    for (qsizetype j = 0; j < r.ajoutees; ++j) refaites.append(c.entrees[r.place + j]);
                    suite = r.debut + r.retirees;
                }
                for (qsizetype j = suite; j < precedents[i].entrees.size(); ++j) refaites.append(precedents[i].entrees[j]);
                EXPECT_TRUE(refaites == c.entrees) << "recherche " << i;
            }
            if (i == 0) {
                modele.definir(std::make_shared<const ListePartagee<GroupePatient>>(p.groupes), c, false);
                EXPECT_EQ(modele.rowCount(), complet.entrees.size());
                EXPECT_TRUE(modele.entrees() == complet.entrees);
            }
            precedents[i] = c;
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
    // Only the first delivery and the full re-reads reset the model: the other writes move rows.
    EXPECT_LE(remises.count(), 1 + kEcritures - partielles);
}

}  // namespace
