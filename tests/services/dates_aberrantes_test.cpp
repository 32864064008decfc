#include "services/dates_aberrantes.h"

#include "commun/blocs_test.h"
#include "lignes_test.h"

#include <gtest/gtest.h>

namespace {

using test::le;

// `n` quotes in `annee`, ids from `premierId`.
void ajouter(QList<LigneDevis>& lignes, int annee, int n, qint64 premierId = 0, bool validee = false) {
    for (int i = 0; i < n; ++i)
        lignes.append(test::ligne(Devis{.id = premierId + i, .dateRdv = le(annee, 1 + i % 12, 1 + i % 28), .dateRdvValidee = validee}));
}

QList<qint64> ids(const ListePartagee<LigneDevis>& lignes) {
    QList<qint64> r;
    for (const auto& l : lignes) r.append(l.devis.id);
    return r;
}

TEST(DevisDatesAberrantes, HorsDeLaSuiteDAnneesActives) {
    QList<LigneDevis> lignes;
    ajouter(lignes, 2023, 1, 100);
    ajouter(lignes, 2020, 20);
    ajouter(lignes, 2010, 1, 200);
    ajouter(lignes, 2019, 3);
    ajouter(lignes, 2021, 18);
    ajouter(lignes, 2010, 1, 300, /*validee=*/true);
    ajouter(lignes, 2023, 1, 400);
    lignes.append(test::ligne(Devis{.id = 500}));  // undated
    // Anchors 2020 and 2021; down to 2019 (2018 has none), up to 2021 (2022 has none).
    EXPECT_EQ(ids(devisDatesAberrantes(lignes)), (QList<qint64>{100, 200, 400}));
}

TEST(DevisDatesAberrantes, SansAnneeAncreRien) {
    QList<LigneDevis> lignes;
    ajouter(lignes, 2020, 15);
    ajouter(lignes, 1900, 1, 100);
    EXPECT_TRUE(devisDatesAberrantes(lignes).isEmpty());
    ajouter(lignes, 2020, 1, 50);  // 16 quotes: 2020 becomes an anchor
    EXPECT_EQ(ids(devisDatesAberrantes(lignes)), (QList<qint64>{100}));
    EXPECT_TRUE(devisDatesAberrantes({}).isEmpty());
}

TEST(DevisDatesAberrantes, AnneesEntreDeuxAncresToujoursDedans) {
    QList<LigneDevis> lignes;
    ajouter(lignes, 2015, 16);
    ajouter(lignes, 2018, 1, 100);  // between anchors, with 2016 and 2017 empty
    ajouter(lignes, 2020, 16);
    ajouter(lignes, 2021, 2, 200);
    ajouter(lignes, 2022, 1, 300);
    ajouter(lignes, 2024, 1, 400);  // 2023 empty: outside
    ajouter(lignes, 2013, 1, 500);  // 2014 empty: outside
    EXPECT_EQ(ids(devisDatesAberrantes(lignes)), (QList<qint64>{400, 500}));
}

TEST(DevisDatesAberrantes, LesDevisValidesComptentDansLesAnnees) {
    // 15 quotes and one validated make 2020 an anchor; a validated quote of 2021 carries the run
    // on to 2022. Only the quote of 2024 (2023 empty) is outside.
    QList<LigneDevis> lignes;
    ajouter(lignes, 2020, 15);
    ajouter(lignes, 2020, 1, 50, /*validee=*/true);
    ajouter(lignes, 2021, 1, 100, /*validee=*/true);
    ajouter(lignes, 2022, 1, 200);
    ajouter(lignes, 2024, 1, 300);
    ajouter(lignes, 2024, 1, 400, /*validee=*/true);  // outside, but kept by the user
    EXPECT_EQ(ids(devisDatesAberrantes(lignes)), (QList<qint64>{300}));
}

// Over a list of several blocks, each block's years worked out once: the run of years is the
// practice's, not a block's, and the flagged quotes come in the list's order.
TEST(DevisDatesAberrantes, SurPlusieursBlocsCommeSurUnSeul) {
    using Liste = ListePartagee<LigneDevis>;
    using test::bloc;
    QList<LigneDevis> a, b, c;
    ajouter(a, 2024, 1, 100);
    ajouter(a, 2020, 10);
    ajouter(b, 2020, 10, 20);  // 2020 is an anchor only with both blocks
    ajouter(b, 2010, 1, 200);
    ajouter(c, 2022, 1, 300);
    ajouter(c, 2021, 1, 400);
    ajouter(c, 2008, 1, 500);
    const auto ba = bloc(a), bb = bloc(b), bc = bloc(c);
    const Liste liste = Liste::depuisBlocs({ba, bb, bc});
    EXPECT_EQ(ids(devisDatesAberrantes(liste)), (QList<qint64>{100, 200, 500}));
    EXPECT_EQ(ids(devisDatesAberrantes(liste)), ids(devisDatesAberrantes(liste.toList())));
    // The middle block rebuilt without its 2020 quotes: no anchor left, nothing flagged.
    QList<LigneDevis> sans;
    ajouter(sans, 2010, 1, 200);
    EXPECT_TRUE(devisDatesAberrantes(Liste::depuisBlocs({ba, bloc(sans), bc})).isEmpty());
    // With a 2023 quote in the last block, 2024 joins the run.
    ajouter(c, 2023, 1, 600);
    EXPECT_EQ(ids(devisDatesAberrantes(Liste::depuisBlocs({ba, bb, bloc(c)}))), (QList<qint64>{200, 500}));
}

}  // namespace
