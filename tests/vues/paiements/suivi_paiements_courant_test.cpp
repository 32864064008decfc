// The payment follow-up's running lines and total against their full pass, on a generated practice
// in a real file after a drawn sequence of instalment and quote writes, the day changing twice, and
// after patients renamed across the list.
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

std::vector<LigneSuiviPaiement> sansOrdre(const ListePartagee<LigneSuiviPaiement>& lignes) {
    std::vector<LigneSuiviPaiement> v(lignes.begin(), lignes.end());
    for (LigneSuiviPaiement& l : v) l.ordre = 0;
    return v;
}

// The running lines fed to the list model as the screen feeds it, checked after each delivery
// against the full pass; the tester checks that the model's row moves agree with its row counts.
struct Comparaison {
    explicit Comparaison(const test_vues::PratiqueSuivie& p) : p(p) {}

    void verifier(const QString& quoi, const QDateTime& maintenant) {
        SCOPED_TRACE(quoi.toStdString());
        const SuiviPaiementsCalcule c = courant.calculer(p.suivis, maintenant);
        const SuiviPaiementsCalcule complet = calculerSuiviPaiements(p.suivis, maintenant);
        // The same lines in the same order; a followed line's `ordre` is its own, only its order counts.
        EXPECT_EQ(sansOrdre(c.lignes), sansOrdre(complet.lignes));
        EXPECT_EQ(c.total, complet.total);
        // The rows the model shows are those of the full pass, in its order.
        modele.definir(std::make_shared<const ListePartagee<DevisAvecPaiements>>(p.suivis), c);
        // What a view made of the row moves is what the model shows.
        EXPECT_EQ(ombre.lignes(), ombre.lire());
        ASSERT_EQ(modele.rowCount(), int(complet.lignes.size()));
        for (int rang = 0; rang < modele.rowCount(); ++rang) {
            const LigneSuiviPaiement& attendue = complet.lignes[rang];
            ASSERT_EQ(modele.devis(rang)->devis.id, attendue.devisId) << "rang " << rang;
            ASSERT_EQ(modele.index(rang).data(ModeleSuiviPaiements::RoleStatut).toInt(), int(attendue.bilan.statut))
                << "rang " << rang;
        }
    }

    const test_vues::PratiqueSuivie& p;
    SuiviPaiementsCourant courant;
    ModeleSuiviPaiements modele;
    QAbstractItemModelTester testeur{&modele, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy remises{&modele, &QAbstractItemModel::modelReset};
    test_vues::OmbreModele ombre{&modele, {Qt::DisplayRole, ModeleSuiviPaiements::RoleSousTitre, ModeleSuiviPaiements::RoleStatut}};
};

TEST_F(SuiviPaiementsCourantTest, LignesEtTotalCourantsEgauxAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 400, 1600);
    ASSERT_GT(p.suivis.nombreBlocs(), 4);
    Comparaison comparaison(p);
    QDateTime maintenant = dateLocale(2024, 3, 30, 23, 0, 0);
    comparaison.verifier(QStringLiteral("première livraison"), maintenant);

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
        comparaison.verifier(quoi, maintenant);
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(partielles, kEcritures * 2 / 3);
    // Only the first delivery, the full re-reads and the two changes of day reset the model.
    EXPECT_LE(comparaison.remises.count(), 3 + kEcritures - partielles);
}

TEST_F(SuiviPaiementsCourantTest, PatientsRenommesAuTraversDeLaListe) {
    test_vues::PratiqueSuivie p(*base, 1500, 6000);
    ASSERT_GT(p.suivis.nombreBlocs(), 16);
    Comparaison comparaison(p);
    const QDateTime maintenant = dateLocale(2024, 3, 30, 10, 0, 0);
    comparaison.verifier(QStringLiteral("première livraison"), maintenant);
    // To the front, to the end and onto another patient's name: a patient's quotes leave their
    // blocks for others far away, among equal lines ordered by their places in the delivered list.
    constexpr int kRenommes = 30;
    int partielles = 0;
    for (int n = 0; n < kRenommes; ++n) {
        const ListePartagee<DevisAvecPaiements> precedents = p.suivis;
        const Patient patient = p.suivis.at((qsizetype(n) * 397 + 11) % p.suivis.size()).patient;
        const QString nom = n % 3 == 0   ? QStringLiteral("Aaron")
                            : n % 3 == 1 ? QStringLiteral("Zyzomys")
                                         : p.suivis.at((qsizetype(n) * 131 + 7) % p.suivis.size()).patient.nom;
        const QString quoi = p.ecrire([&] {
            const auto naissance = patient.dateNaissance ? std::optional<QDateTime>(patient.dateNaissance->versQDateTime())
                                                         : std::nullopt;
            test::attendreFutur(base->majPatient(patient.id, nom, patient.prenom, naissance, patient.provenance));
            return QStringLiteral("patient %1 renommé %2").arg(patient.id).arg(nom);
        });
        if (!renumeroter(precedents, p.suivis).presqueTout()) ++partielles;
        comparaison.verifier(quoi, maintenant);
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(partielles, kRenommes * 2 / 3);
    EXPECT_LE(comparaison.remises.count(), 1 + kRenommes - partielles);
}

}  // namespace
