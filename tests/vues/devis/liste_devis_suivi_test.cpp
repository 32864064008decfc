// The quote lists' running rows, order and cards against their full pass, on a generated practice
// in a real file after a drawn sequence of the program's own writes, under several presets,
// filters and sorts, the follow-up limit moving with the clock.
#include "vues/ecritures_tirees.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/devis/liste_devis_calculs.h"

namespace {

using namespace test_listes;

class ListeDevisSuivi : public EnvironnementListes {};

TEST_F(ListeDevisSuivi, LignesOrdreEtCartesCourantsEgauxAuCalculCompletApresChaqueEcriture) {
    test_vues::PratiqueSuivie p(*base, 400, 1600, 5);
    ASSERT_GT(p.lignes.nombreBlocs(), 8);
    struct Cas {
        PresetDevis preset;
        FiltresDevis filtres;
        TriDevis tri;
    };
    FiltresDevis recherche;
    recherche.recherche = QStringLiteral("  é ");
    FiltresDevis bornes;
    bornes.statut = StatutDevis::accepte;
    bornes.montantMin = 200000;
    bornes.rdvDebut = QDate(2017, 1, 1);
    const std::vector<Cas> cas{
        {PresetDevis::tous, {}, {ColonneDevis::dateRdv, false}},
        {PresetDevis::tous, recherche, {ColonneDevis::patient, true}},
        {PresetDevis::tous, bornes, {ColonneDevis::montantAccepte, false}},
        {PresetDevis::aRelancer, {}, {ColonneDevis::montantDevis, true}},
        {PresetDevis::aRelancer, {}, {ColonneDevis::patient, false}},
    };
    std::vector<SuiviListeDevis> suivis(cas.size());
    // The clock moves on by a few days at each write, the follow-up limit with it.
    QDateTime maintenant = dateLocale(2022, 3, 27, 1, 30, 0);
    const auto verifier = [&](const QString& quoi) {
        SCOPED_TRACE(quoi.toStdString());
        for (size_t i = 0; i < cas.size(); ++i) {
            DemandeListeDevis demande;
            demande.lignes = p.lignes;
            demande.preset = cas[i].preset;
            demande.filtres = cas[i].filtres;
            demande.tri = cas[i].tri;
            demande.maintenant = maintenant;
            const ListeDevisCalculee courant = suivis[i].calculer(demande);
            const ListeDevisCalculee complet = calculerListeDevis(demande);
            EXPECT_EQ(*courant.cles, *complet.cles) << "cas " << i;
            EXPECT_EQ(courant.gardees, complet.gardees) << "cas " << i;
            EXPECT_EQ(courant.ordre, complet.ordre) << "cas " << i;
            EXPECT_EQ(courant.stats, complet.stats) << "cas " << i;
        }
    };
    verifier(QStringLiteral("première livraison"));

    test_vues::EcrituresTirees ecritures(20220327);
    int partielles = 0;
    constexpr int kEcritures = 90;
    for (int n = 0; n < kEcritures; ++n) {
        const ListePartagee<LigneDevis> precedentes = p.lignes;
        const QString quoi = p.ecrire([&] { return ecritures.ecrire(*base, p.groupes); });
        if (!renumeroter(precedentes, p.lignes).presqueTout()) ++partielles;
        maintenant = maintenant.addSecs(3600 * (n % 5) * 17);
        verifier(quoi);
    }
    EXPECT_GE(partielles, kEcritures * 9 / 10);
}

}  // namespace
