// Another program cuts the open practice file, copies another practice over it or renames one onto
// its path: no write is reported done from then on, what is at the path now is not written into,
// reads fail cleanly, and the database says once that the file is lost.
#include "outils_base.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <unistd.h>

using namespace test;

namespace {

// A practice of its own, small, at `chemin`: what the other program puts in place.
void autreCabinet(const QString& chemin) {
    BaseDeDonnees autre(chemin);
    attendreFutur(autre.creerPatient(QStringLiteral("Autre"), QStringLiteral("Cabinet"), std::nullopt, std::nullopt));
}

enum class Acte { moitie, zero, copie, copieGrande, renommage };

struct CasActe {
    const char* nom;
    Acte acte;
};

void PrintTo(const CasActe& cas, std::ostream* sortie) { *sortie << cas.nom; }

// What the other program does to `chemin`, with the small practice at `autre` to put in place.
void agir(Acte acte, const QString& chemin, const QString& autre) {
    const QByteArray c = chemin.toLocal8Bit();
    switch (acte) {
    case Acte::moitie: ASSERT_EQ(::truncate(c.constData(), QFileInfo(chemin).size() / 2), 0); break;
    case Acte::zero: ASSERT_EQ(::truncate(c.constData(), 0), 0); break;
    case Acte::copie:
    case Acte::copieGrande: {
        // As cp does it: the same file, emptied and written again. Larger than the practice, it
        // passes the size check: SQLite reads the other practice's pages and ignores the rest.
        QByteArray octets = lireOctets(autre);
        if (acte == Acte::copieGrande) octets.append(QByteArray(2 * QFileInfo(chemin).size(), '\0'));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
        break;
    }
    case Acte::renommage: ASSERT_EQ(std::rename(autre.toLocal8Bit().constData(), c.constData()), 0); break;
    }
}

class FichierChange : public ::testing::TestWithParam<CasActe> {
protected:
    void SetUp() override {
        autreCabinet(autre);
        ecrireCabinet();
        suivre(devis, [&](auto rappel) { return b->observerDevisAvecPatient(nullptr, rappel); });
        b->surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
        calmer(*b);
        ASSERT_EQ(devis.nombre(), 1);
        ASSERT_EQ(devis.dernier().size(), 600);
    }

    // Several hundred patients with their quotes: several times the size of the other practice.
    void ecrireCabinet() {
        attendreFutur(b->executerEnTransaction([](Connexion& cx) {
            for (int i = 0; i < 300; ++i) {
                cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'P')")
                    .lier({QStringLiteral("Patient %1 ").arg(i) + QString(200, u'x')})
                    .executer();
                const qint64 id = cx.dernierIdInsere();
                for (int j = 0; j < 2; ++j)
                    cx.requete("INSERT INTO table_devis (patient_id, commentaires) VALUES (?, ?)")
                        .lier({id, QString(100, u'c')})
                        .executer();
            }
        }));
    }

    // The write must fail, and leave the file at the path as the other program left it (`apres`,
    // read once the other program is done).
    void ecritureRefusee(QFuture<qint64> ecriture, const std::function<QByteArray()>& apres) {
        // SQLite's own error or the check's: either way not reported done.
        erreurDe(ecriture);
        // Nothing later is reported done either, and no job touches the file any more.
        EXPECT_EQ(erreurDe(b->creerPatient(QStringLiteral("Encore"), QStringLiteral("Une"), std::nullopt, std::nullopt))
                      .genre(),
                  ErreurBase::Genre::ouverture);
        const ErreurBase e = erreurDe(b->listerPatients());
        EXPECT_EQ(e.genre(), ErreurBase::Genre::ouverture);
        EXPECT_EQ(e.chemin(), b.chemin);
        // Told before the database goes, which drops what it has not yet handed over.
        ASSERT_TRUE(attendre([&] { return !pertes.empty(); }));
        EXPECT_EQ(pertes.size(), 1u);
        EXPECT_EQ(pertes.front().genre(), ErreurBase::Genre::ouverture);
        const QByteArray attendu = apres();
        b.base.reset();
        EXPECT_TRUE(lireOctets(b.chemin) == attendu) << "the file as the other program left it is not written into";
        EXPECT_FALSE(QFileInfo::exists(b.chemin + QStringLiteral("-journal")));
    }

    QTemporaryDir dossierAutre;
    QString autre = dossierAutre.filePath(QStringLiteral("autre.sqlite"));
    BaseTemporaire b;
    Collecte<ListePartagee<LigneDevis>> devis;
    QObject contexte;
    std::vector<ErreurBase> pertes;
};

TEST_P(FichierChange, EcritureSuivanteRefusee) {
    agir(GetParam().acte, b.chemin, autre);
    const QByteArray apres = lireOctets(b.chemin);
    ecritureRefusee(b->creerPatient(QStringLiteral("Nouveau"), QStringLiteral("N"), std::nullopt, std::nullopt),
                    [&] { return apres; });
}

// The change comes while a job is under way, after its checks at the start: its commit finds it.
TEST_P(FichierChange, PendantUnJobLaValidationRefuse) {
    const Acte acte = GetParam().acte;
    const QString chemin = b.chemin;
    const QString source = autre;
    auto apres = std::make_shared<QByteArray>();
    ecritureRefusee(b->executer([acte, chemin, source, apres](Connexion& cx) {
        agir(acte, chemin, source);
        *apres = lireOctets(chemin);
        return cx.requete("INSERT INTO table_patients (nom, prenom) VALUES ('Nouveau', 'N')").executer();
    }),
                    [apres] { return *apres; });
}

// A full read of the changed file delivers an error, never a list; the program goes on.
TEST_P(FichierChange, LectureCompleteDonneUneErreur) {
    agir(GetParam().acte, b.chemin, autre);
    // A query not run yet: read in full, as at start.
    Collecte<ListePartagee<GroupePatient>> relu;
    suivre(relu, [&](auto rappel) { return b->observerPatientsAvecDevis(nullptr, rappel); });
    ASSERT_TRUE(attendre([&] { return relu.nombre() == 1; }));
    EXPECT_FALSE(relu.livraisons.front().ok());
    ASSERT_TRUE(attendre([&] { return !pertes.empty(); }));
    EXPECT_EQ(erreurDe(b->creerPatient(QStringLiteral("Nouveau"), QStringLiteral("N"), std::nullopt, std::nullopt)).genre(),
              ErreurBase::Genre::ouverture);
}

INSTANTIATE_TEST_SUITE_P(Cas, FichierChange,
                         ::testing::Values(CasActe{"CoupeDeMoitie", Acte::moitie}, CasActe{"CoupeAZero", Acte::zero},
                                           CasActe{"CopieParDessus", Acte::copie},
                                           CasActe{"CopiePlusGrandeParDessus", Acte::copieGrande},
                                           CasActe{"RenommeParDessus", Acte::renommage}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The folder moved away with the file: the practice is no longer where the user keeps it. A write
// is refused, saying the file is gone; the file moved is left as it was.
TEST(FichierChange, DossierDeplaceEcritureRefusee) {
    QTemporaryDir dossier;
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("Documents")));
    BaseDeDonnees base(dossier.filePath(QStringLiteral("Documents/suivi_patients.sqlite")));
    QObject contexte;
    std::vector<ErreurBase> pertes;
    base.surFichierPerdu(&contexte, [&](const ErreurBase& e) { pertes.push_back(e); });
    attendreFutur(base.creerPatient(QStringLiteral("A"), QStringLiteral("B"), std::nullopt, std::nullopt));
    ASSERT_TRUE(QDir(dossier.path()).rename(QStringLiteral("Documents"), QStringLiteral("Ailleurs")));
    EXPECT_EQ(erreurDe(base.creerPatient(QStringLiteral("C"), QStringLiteral("D"), std::nullopt, std::nullopt)).cause(),
              ErreurBase::Cause::fichierDisparu);
    ASSERT_TRUE(attendre([&] { return !pertes.empty(); }));
    EXPECT_EQ(pertes.front().cause(), ErreurBase::Cause::fichierDisparu);
    EXPECT_FALSE(QFileInfo::exists(dossier.filePath(QStringLiteral("Documents/suivi_patients.sqlite"))))
        << "no new practice is made in its place";
    EXPECT_EQ(Brut(dossier.filePath(QStringLiteral("Ailleurs/suivi_patients.sqlite"))).entier("SELECT COUNT(*) FROM table_patients"), 1);
    // Put back in its place, the practice is opened again, as at start-up, and written to.
    ASSERT_TRUE(QDir(dossier.path()).rename(QStringLiteral("Ailleurs"), QStringLiteral("Documents")));
    attendreFutur(base.creerPatient(QStringLiteral("E"), QStringLiteral("F"), std::nullopt, std::nullopt));
    EXPECT_EQ(Brut(dossier.filePath(QStringLiteral("Documents/suivi_patients.sqlite"))).entier("SELECT COUNT(*) FROM table_patients"), 2);
}

// The program's own writes, and other programs' through SQLite, are not taken for a change.
TEST(FichierChange, EcrituresOrdinairesAcceptees) {
    BaseTemporaire b;
    QObject contexte;
    bool perdu = false;
    b->surFichierPerdu(&contexte, [&](const ErreurBase&) { perdu = true; });
    for (int i = 0; i < 50; ++i)
        attendreFutur(b->creerPatient(QStringLiteral("Nom %1 ").arg(i) + QString(300, u'n'), QStringLiteral("P"),
                                      std::nullopt, std::nullopt));
    {
        Brut brut(b.chemin);
        brut.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Ailleurs', 'A')");
        brut.exec("DELETE FROM table_patients WHERE id <= 40");
    }
    attendreFutur(b->supprimerPatient(45));
    attendreFutur(b->creerPatient(QStringLiteral("Dernier"), QStringLiteral("D"), std::nullopt, std::nullopt));
    EXPECT_EQ(attendreFutur(b->listerPatients()).size(), 11);
    calmer(*b);
    EXPECT_FALSE(perdu);
}

}  // namespace
