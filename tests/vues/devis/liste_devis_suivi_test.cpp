// The quote lists' running rows, order and cards against their full pass, on a generated practice
// in a real file after a drawn sequence of the program's own writes, under several presets,
// filters and sorts, the follow-up limit moving with the clock, forward and back; each previous
// result, whose pieces the next one shares, left as it was.
#include "vues/ecritures_tirees.h"
#include "vues/ombre_modele.h"
#include "vues/listes_outils_test.h"

#include "services/changements_liste.h"
#include "vues/devis/liste_devis_calculs.h"
#include "vues/devis/table_liste_devis.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <optional>
#include <vector>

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
    // Each case's previous result and what it held: a result shares the pieces it keeps of the
    // previous one, which the screen still shows while the rows move, so making it must leave that
    // one as it was.
    struct Precedent {
        ListeDevisCalculee calcul;
        std::vector<qsizetype> gardees, ordre;
        std::vector<ClesLigneDevis> cles;
    };
    std::vector<std::optional<Precedent>> precedents(cas.size());
    // The table models of three cases, fed as the screen feeds them (the every-quote list, whose rows
    // stay, by date and by name, where an edit mostly leaves its row in place, and the follow-up
    // list, whose rows come and go with the limit); the testers check that their row moves agree
    // with their row counts.
    const std::vector<size_t> suivisParModele{0, 1, 3};
    std::vector<std::unique_ptr<ModeleListeDevis>> modeles;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testeurs;
    std::vector<std::unique_ptr<QSignalSpy>> remises;
    std::vector<std::unique_ptr<test_vues::OmbreModele>> ombres;
    for (size_t m = 0; m < suivisParModele.size(); ++m) {
        modeles.push_back(std::make_unique<ModeleListeDevis>());
        testeurs.push_back(std::make_unique<QAbstractItemModelTester>(
            modeles.back().get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        remises.push_back(std::make_unique<QSignalSpy>(modeles.back().get(), &QAbstractItemModel::modelReset));
        ombres.push_back(std::make_unique<test_vues::OmbreModele>(modeles.back().get(), QList<int>{Qt::DisplayRole}));
    }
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
            if (const auto& avant = precedents[i]) {
                EXPECT_EQ(avant->calcul.gardees.vecteur(), avant->gardees) << "cas " << i;
                EXPECT_EQ(avant->calcul.ordre.vecteur(), avant->ordre) << "cas " << i;
                EXPECT_TRUE(std::vector<ClesLigneDevis>(*avant->calcul.cles) == avant->cles) << "cas " << i;
            }
            precedents[i] = Precedent{courant, complet.gardees.vecteur(), complet.ordre.vecteur(), *complet.cles};
            // The rows the model shows are those of the full pass, in its order.
            const auto m = std::find(suivisParModele.begin(), suivisParModele.end(), i);
            if (m == suivisParModele.end()) continue;
            ModeleListeDevis& modele = *modeles[size_t(m - suivisParModele.begin())];
            modele.definir(p.lignes, courant);
            // What a view made of the row moves is what the model shows.
            EXPECT_EQ(ombres[size_t(m - suivisParModele.begin())]->lignes(), ombres[size_t(m - suivisParModele.begin())]->lire())
                << "cas " << i;
            ASSERT_EQ(modele.rowCount(), int(complet.ordre.size())) << "cas " << i;
            for (int rang = 0; rang < modele.rowCount(); ++rang) {
                const LigneDevis& attendue = p.lignes.at(complet.ordre[size_t(rang)]);
                ASSERT_EQ(modele.ligne(rang).devis.id, attendue.devis.id) << "cas " << i << ", rang " << rang;
                ASSERT_EQ(modele.index(rang, ModeleListeDevis::commentaires).data().toString(),
                          texteCommentairesLigne(attendue.devis.commentaires))
                    << "cas " << i << ", rang " << rang;
            }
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
        // Every seventh write the clock is set back two days: quotes leave the follow-up list.
        maintenant = maintenant.addSecs(n % 7 == 6 ? -2 * 86400 : 3600 * (n % 5) * 17);
        verifier(quoi);
    }
    EXPECT_GE(partielles, kEcritures * 9 / 10);
    // Only the first delivery and the full re-reads reset the models: the other writes move rows.
    for (const auto& r : remises) EXPECT_LE(r->count(), 1 + kEcritures - partielles);
}

}  // namespace
