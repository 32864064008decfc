// The backup file: its exact text, its name, and writing and reading it.
#include "donnees/outils_base.h"

#include "services/sauvegarde.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace test;

namespace {

QByteArray texteDeLaBase(BaseDeDonnees& base) { return texteSauvegarde(attendreFutur(exporterSauvegarde(base))); }

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return "<illisible>";
    return f.readAll();
}

void ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// The failure of a future, as the actions see it; empty when it succeeded.
template <typename T>
QString echecDe(QFuture<T> futur) {
    try {
        attendreFutur(futur);
    } catch (const ErreurFichierSauvegarde& e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
    return {};
}

}  // namespace

TEST(TexteSauvegarde, BaseVide) {
    BaseTemporaire b;
    EXPECT_EQ(texteDeLaBase(*b), QByteArray("{\n"
                                           "  \"app\": \"Sorelvin\",\n"
                                           "  \"version\": 1,\n"
                                           "  \"actes\": [],\n"
                                           "  \"patients\": []\n"
                                           "}"));
}

TEST(TexteSauvegarde, PetitCabinetOctetParOctet) {
    BaseTemporaire b;
    attendreFutur(b->ajouterActe(QStringLiteral("Détartrage")));
    attendreFutur(b->ajouterActe(QStringLiteral("Couronne")));
    const qint64 martin = attendreFutur(b->creerCorrespondant(QStringLiteral("Dr Martin")));
    const qint64 p1 = attendreFutur(b->creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jeanne"),
                                                    dateLocale(1980, 5, 17), QStringLiteral("doctolib")));
    attendreFutur(b->creerPatient(QStringLiteral("Zoé"), QString::fromUtf8("\"Li\"\n\\\t\x01 😀/"), std::nullopt,
                                  std::nullopt));
    attendreFutur(b->creerDevis(devisComplet(p1, martin)));

    const QByteArray attendu = R"({
  "app": "Sorelvin",
  "version": 1,
  "actes": [
    "Détartrage",
    "Couronne"
  ],
  "patients": [
    {
      "nom": "Dupont",
      "prenom": "Jeanne",
      "dateNaissance": "1980-05-17T00:00:00.000",
      "provenance": "doctolib",
      "devis": [
        {
          "dateRdv": "2024-03-15T00:00:00.000",
          "montantDevis": 123456,
          "coutElements": 20000,
          "tempsEstimeMin": 90,
          "actes": "Couronne;Détartrage",
          "dateAccord": "2024-03-20T00:00:00.000",
          "montantAccepte": 100000,
          "commentaires": "à rappeler",
          "correspondant": "Dr Martin",
          "dateRdvCorrespondant": "2024-07-01T14:30:00.000",
          "dateRdvValidee": true
        }
      ]
    },
    {
      "nom": "Zoé",
      "prenom": "\"Li\"\n\\\t\u0001 😀/",
      "dateNaissance": null,
      "provenance": null,
      "devis": []
    }
  ]
})";
    const QByteArray texte = texteDeLaBase(*b);
    EXPECT_EQ(texte, attendu);

    // Read back through the file decoder and restored, the text comes out the same.
    attendreFutur(restaurerSauvegarde(*b, decoderTexteSauvegarde(texte)));
    EXPECT_EQ(texteDeLaBase(*b), attendu);
}

TEST(NomFichierSauvegarde, DateDuJour) {
    EXPECT_EQ(nomFichierSauvegarde(QDate(2024, 3, 5)), QStringLiteral("Sorelvin-sauvegarde-2024-03-05.json"));
    EXPECT_EQ(nomFichierSauvegarde(QDate(2025, 12, 31)), QStringLiteral("Sorelvin-sauvegarde-2025-12-31.json"));
}

TEST(EcritureSauvegarde, CreeEtRemplaceEntierement) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    EXPECT_EQ(echecDe(ecrireFichierSauvegarde(chemin, QByteArray("{\n  \"long\": 1234567890\n}"))), QString());
    EXPECT_EQ(lire(chemin), QByteArray("{\n  \"long\": 1234567890\n}"));
    // A shorter text leaves nothing of the longer one behind.
    EXPECT_EQ(echecDe(ecrireFichierSauvegarde(chemin, QByteArray("{}"))), QString());
    EXPECT_EQ(lire(chemin), QByteArray("{}"));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.json")});
}

TEST(EcritureSauvegarde, EchecSignaleEtRienNEstDetruit) {
    QTemporaryDir dossier;
    // The target is a folder holding an earlier backup: the write must fail and leave it whole.
    const QString cible = dossier.filePath(QStringLiteral("cible.json"));
    ASSERT_TRUE(QDir().mkpath(cible));
    ecrire(cible + QStringLiteral("/ancienne.json"), "ancienne");
    EXPECT_NE(echecDe(ecrireFichierSauvegarde(cible, QByteArray("{}"))), QString());
    EXPECT_EQ(lire(cible + QStringLiteral("/ancienne.json")), QByteArray("ancienne"));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList());  // no stray temporary file
    // A folder that does not exist.
    EXPECT_NE(echecDe(ecrireFichierSauvegarde(dossier.filePath(QStringLiteral("absent/s.json")), "{}")), QString());
}

TEST(LectureSauvegarde, FichierValide) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    ecrire(chemin, "\xEF\xBB\xBF{\"patients\": [], \"nom\": \"\xC3\xA9\"}");  // with a byte-order mark
    const DocumentSauvegarde doc = attendreFutur(lireFichierSauvegarde(chemin));
    EXPECT_TRUE(doc["patients"].is_array());
    EXPECT_EQ(doc["nom"], "é");
}

struct CasFichier {
    const char* nom;
    QByteArray contenu;
};

class LectureRefusee : public ::testing::TestWithParam<CasFichier> {};

TEST_P(LectureRefusee, EchoueProprement) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    ecrire(chemin, GetParam().contenu);
    EXPECT_NE(echecDe(lireFichierSauvegarde(chemin)), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureRefusee,
    ::testing::Values(CasFichier{"PasDuJson", "ceci n'est pas une sauvegarde"},
                      CasFichier{"Vide", ""},
                      CasFichier{"RacineTableau", "[{\"patients\": []}]"},
                      CasFichier{"RacineTexte", "\"patients\""},
                      CasFichier{"Tronque", "{\"patients\": [{\"nom\": \"A\""},
                      CasFichier{"Utf8Invalide", "{\"patients\": [], \"x\": \"\xC3\x28\"}"},
                      CasFichier{"Latin1", "{\"nom\": \"\xE9\"}"},
                      CasFichier{"ImbricationProfonde",
                                 QByteArray("{\"a\": ") + QByteArray(200000, '[') + QByteArray(200000, ']') + "}"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(LectureSauvegarde, ImbricationRaisonnableAcceptee) {
    const QByteArray texte = QByteArray("{\"a\": ") + QByteArray(40, '[') + QByteArray(40, ']') + "}";
    EXPECT_TRUE(decoderTexteSauvegarde(texte).is_object());
}

TEST(LectureSauvegarde, FichierTropGrandRefuseSansLecture) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("gros.json"));
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kTailleMaxFichierSauvegarde + 1));  // sparse: nothing is really written
    }
    EXPECT_EQ(echecDe(lireFichierSauvegarde(chemin)), QStringLiteral("fichier trop grand"));
    EXPECT_NE(echecDe(lireFichierSauvegarde(dossier.filePath(QStringLiteral("absent.json")))), QString());
}
