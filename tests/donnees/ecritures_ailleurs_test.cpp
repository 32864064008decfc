// Another program's commit reaches the live queries while this program does nothing: no save, no
// job, only the worker's own look at the file's data version.
#include "outils_base.h"

using namespace test;

TEST(EcrituresAilleurs, InsertionMontreeSansActionDeLUtilisateur) {
    BaseTemporaire b;
    attendreFutur(b->creerPatient(QStringLiteral("Déjà"), QStringLiteral("Là"), std::nullopt, std::nullopt));
    Collecte<ListePartagee<GroupePatient>> patients;
    suivre(patients, [&](auto rappel) { return b->observerPatientsAvecDevis(nullptr, rappel); });
    Collecte<QList<Acte>> actes;
    suivre(actes, [&](auto rappel) { return b->observerActes(nullptr, rappel); });
    calmer(*b);
    ASSERT_EQ(patients.dernier().size(), 1);
    const int avant = patients.nombre();
    {
        Brut autre(b.chemin);
        autre.exec("BEGIN; INSERT INTO table_patients (nom, prenom) VALUES ('Écrit', 'Ailleurs');"
                   "INSERT INTO table_actes (libelle) VALUES ('Inlay'); COMMIT;");
    }
    EXPECT_TRUE(attendre([&] {
        return patients.nombre() > avant && patients.livraisons.back().ok() && patients.dernier().size() == 2;
    }));
    EXPECT_TRUE(attendre([&] { return actes.livraisons.back().ok() && actes.dernier().size() == 1; }));
}
