// The patient list's running entries against their full pass, on a generated practice in a real
// file after a drawn sequence of the program's own writes, with and without a search.
#include "vues/ecritures_tirees.h"
#include "vues/ombre_modele.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/patients/liste_patients_lignes.h"
#include "vues/patients/liste_patients_vue.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using namespace test_listes;

class PatientsSuivi : public EnvironnementListes {};

// The followed entries of each (search, bounds) against their full pass after every write of a
// drawn sequence; the list model of the first fed as the screen feeds it.
void suivreEcritures(BaseDeDonnees& base, bool parJour, const std::vector<std::pair<QString, BornesJours>>& cas) {
    test_vues::PratiqueSuivie p(base, 1200, 2400, 3);
    ASSERT_GT(p.groupes.nombreBlocs(), 8);
    const AppLocalizations& l = AppLocalizations::actif();
    std::vector<SuiviListePatients> suivis(cas.size());
    std::vector<ListePatientsCalculee> precedents(cas.size());
    // The list model of the first search, fed as the screen feeds it; the tester checks that its
    // row moves agree with its row counts.
    ModeleListePatients modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy remises(&modele, &QAbstractItemModel::modelReset);
    test_vues::OmbreModele ombre(&modele, {Qt::DisplayRole, Qt::AccessibleTextRole});
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        for (size_t i = 0; i < cas.size(); ++i) {
            const auto& [recherche, bornes] = cas[i];
            const ListePatientsCalculee c = suivis[i].calculer(p.groupes, recherche, parJour, bornes, l);
            const ListePatientsCalculee complet = calculerListePatients(p.groupes, recherche, parJour, bornes, l);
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
                modele.definir(std::make_shared<const ListePartagee<GroupePatient>>(p.groupes), c, parJour);
                EXPECT_EQ(modele.rowCount(), complet.entrees.size());
                EXPECT_TRUE(modele.entrees() == complet.entrees);
                // What a view made of the row moves is what the model shows.
                EXPECT_EQ(ombre.lignes(), ombre.lire());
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
        const QString quoi = p.ecrire([&] { return ecritures.ecrire(base, p.groupes); });
        if (!renumeroter(precedents, p.groupes).presqueTout()) ++partielles;
        verifier(quoi);
    }
    EXPECT_GE(partielles, kEcritures * 9 / 10);
    // Only the first delivery and the full re-reads reset the model: the other writes move rows.
    EXPECT_LE(remises.count(), 1 + kEcritures - partielles);
}

TEST_F(PatientsSuivi, EntreesCourantesEgalesAuCalculCompletApresChaqueEcriture) {
    suivreEcritures(*base, false, {{QString(), {}}, {QStringLiteral(" d"), {}}, {QStringLiteral("FRAN"), {}}});
}

TEST_F(PatientsSuivi, EntreesParJourCourantesEgalesAuCalculCompletApresChaqueEcriture) {
    BornesJours bornes;
    bornes.min = dateLocale(2016, 3, 27, 0, 0, 0);
    bornes.max = dateLocale(2021, 10, 31, 0, 0, 0);
    suivreEcritures(*base, true, {{QString(), {}}, {QStringLiteral(" d"), {}}, {QString(), bornes}});
}

}  // namespace
