// The backup file: its exact text, its name, and writing and reading it.
#include "donnees/outils_base.h"

#include "services/sauvegarde.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cstdlib>

using namespace test;

namespace {

// Waits for the export to finish before turning it into text, so a test can compare the whole
// database as one byte string.
QByteArray texteDeLaBase(BaseDeDonnees& base) { return texteSauvegarde(attendreFutur(exporterSauvegarde(base))); }

// A file that cannot be opened gives a marker instead of an empty array, so a missing file never
// compares equal to an empty one.
QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return "<illisible>";
    return f.readAll();
}

// The ASSERT inside needs a void function and leaves only this helper: the calling test goes on
// after a failure. The QFile closes when it goes out of scope, so the content is written out by
// the time the caller reads the path.
void ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// The failure of a future, as the actions see it; empty when it succeeded.
template <typename T>
QString echecDe(QFuture<T> futur) {
    // Only ErreurFichierSauvegarde is turned into text. An exception of another type passes
    // through and fails the test that called.
    try {
        attendreFutur(futur);
    } catch (const ErreurFichierSauvegarde& e) {
        // An error without a message becomes "?", since an empty string already means success
        // here.
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
    return {};
}

}  // namespace

TEST(TexteSauvegarde, BaseVide) {
    BaseTemporaire b;
    // An empty database still writes its three arrays, and no newline follows the closing brace.
    EXPECT_EQ(texteDeLaBase(*b), QByteArray("{\n"
                                           "  \"app\": \"Sorelvin\",\n"
                                           "  \"version\": 1,\n"
                                           "  \"actes\": [],\n"
                                           "  \"patients\": [],\n"
                                           "  \"frais\": []\n"
                                           "}"));
}

TEST(TexteSauvegarde, PetitCabinetOctetParOctet) {
    BaseTemporaire b;
    // The acts are added out of alphabetical order, and the expected text lists them in this same
    // order.
    attendreFutur(b->ajouterActe(QStringLiteral("Détartrage")));
    attendreFutur(b->ajouterActe(QStringLiteral("Couronne")));
    // The id returned here links the quote to its correspondent, but the expected text holds the
    // name "Dr Martin" and no ids at all; patients, quotes and payments are tied together by
    // nesting.
    const qint64 martin = attendreFutur(b->creerCorrespondant(QStringLiteral("Dr Martin")));
    const qint64 p1 = attendreFutur(b->creerPatient(QStringLiteral("Dupont"), QStringLiteral("Jeanne"),
                                                    dateLocale(1980, 5, 17), QStringLiteral("doctolib")));
    attendreFutur(b->creerPatient(QStringLiteral("Zoé"), QString::fromUtf8("\"Li\"\n\\\t\x01 😀/"), std::nullopt,
                                  std::nullopt));
    const qint64 devis = attendreFutur(b->creerDevis(devisComplet(p1, martin)));
    // The first date is the planned one and the second the actual payment, whose 11:15 must
    // survive in the text. No comment is given, which is written as "" and not null.
    attendreFutur(b->ajouterPaiement(devis, 40000, dateLocale(2024, 4, 5), dateLocale(2024, 4, 6, 11, 15)));
    attendreFutur(b->ajouterFrais(2024, 3, QStringLiteral("fixe"), QStringLiteral("Loyer \"mars\""), 150000));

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
          "dateRdvValidee": true,
          "paiements": [
            {
              "montant": 40000,
              "datePrevue": "2024-04-05T00:00:00.000",
              "datePaiement": "2024-04-06T11:15:00.000",
              "commentaire": ""
            }
          ]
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
  ],
  "frais": [
    {
      "annee": 2024,
      "mois": 3,
      "categorie": "fixe",
      "libelle": "Loyer \"mars\"",
      "montant": 150000
    }
  ]
})";
    const QByteArray texte = texteDeLaBase(*b);
    EXPECT_EQ(texte, attendu);

    // Read back through the file decoder and restored, the text comes out the same.
    attendreFutur(restaurerSauvegarde(*b, decoderTexteSauvegarde(texte)));
    // The restore ran on a database that still held the same rows, so it has to replace them: if
    // it added to them, the patients would appear twice.
    EXPECT_EQ(texteDeLaBase(*b), attendu);
}

TEST(NomFichierSauvegarde, DateDuJour) {
    // Month and day are padded to two digits (5 March gives 03-05), which makes the names sort by
    // date.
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
    // The listing also shows that two successive writes leave no second file beside the target.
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
    // EF BB BF is the UTF-8 byte-order mark, which the reader must skip before the opening brace;
    // C3 A9 is the UTF-8 form of é.
    ecrire(chemin, "\xEF\xBB\xBF{\"patients\": [], \"nom\": \"\xC3\xA9\"}");  // with a byte-order mark
    const DocumentSauvegarde doc = attendreFutur(lireFichierSauvegarde(chemin));
    EXPECT_TRUE(doc["patients"].is_array());
    EXPECT_EQ(doc["nom"], "é");
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// characters GoogleTest accepts there.
struct CasFichier {
    const char* nom;
    QByteArray contenu;
};

class LectureRefusee : public ::testing::TestWithParam<CasFichier> {};

// echecDe catches a single exception type, so a case passes only if the refusal arrives as
// ErreurFichierSauvegarde.
TEST_P(LectureRefusee, EchoueProprement) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    ecrire(chemin, GetParam().contenu);
    EXPECT_NE(echecDe(lireFichierSauvegarde(chemin)), QString());
}

// The two "Racine" cases are well-formed JSON, refused because the root is not an object. In
// Utf8Invalide, C3 announces a continuation byte but 28 is a plain parenthesis; in Latin1, a lone
// E9 is followed by a quote. ImbricationProfonde opens 200,000 arrays, enough to exhaust the stack
// of a reader that recurses without a limit.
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

// The counterpart of ImbricationProfonde: a limit on depth must still let 40 nested arrays
// through.
TEST(LectureSauvegarde, ImbricationRaisonnableAcceptee) {
    const QByteArray texte = QByteArray("{\"a\": ") + QByteArray(40, '[') + QByteArray(40, ']') + "}";
    EXPECT_TRUE(decoderTexteSauvegarde(texte).is_object());
}

TEST(LectureSauvegarde, FichierTropGrandRefuseSansLecture) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("gros.json"));
    {
        // The inner block closes the file before the reader opens it.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kTailleMaxFichierSauvegarde + 1));  // sparse: nothing is really written
    }
    // The exact message matters: the file holds only zero bytes, so a reader that went on to
    // decode it would fail too, but with another error.
    EXPECT_EQ(echecDe(lireFichierSauvegarde(chemin)), QStringLiteral("fichier trop grand"));
    EXPECT_NE(echecDe(lireFichierSauvegarde(dossier.filePath(QStringLiteral("absent.json")))), QString());
}

// The decoder's bounds, each just over and just within.
QByteArray objetsVides(qsizetype octets) {
    // Builds at least the requested number of bytes, then closes with an object that has no
    // trailing comma. For octets = 20, the 14-byte opening takes two "{}," to reach 20, and the
    // ending makes 24 bytes holding three objects.
    QByteArray t = "{\"patients\": [";
    while (t.size() < octets) t += "{},";
    t += "{}]}";
    return t;
}

TEST(DecodageSauvegarde, UnMegaOctetDObjetsVidesEnTempsLineaire) {
    const QByteArray texte = objetsVides(1024 * 1024);
    // A decoder that rescans each parent takes tens of seconds here; a linear one, milliseconds.
    auto decodage = QtConcurrent::run([texte] { return decoderTexteSauvegarde(texte); });
    // The decoding runs on another thread so that this wait can give up on a slow decoder; calling
    // result() straight away would block until it ended.
    ASSERT_TRUE(test::attendre([&] { return decodage.isFinished(); }, 10000));
    const DocumentSauvegarde doc = decodage.result();
    // Each "{}" in the text is one array element, as the root's own braces are never adjacent.
    EXPECT_EQ(qsizetype(doc["patients"].size()), texte.count("{}"));
}

TEST(DecodageSauvegarde, TexteTropLong) {
    // The bound concerns one string, not the document: document(3) gives {"patients": [{"nom":
    // "nnn"}]}.
    auto document = [](qint64 longueur) {
        return QByteArray("{\"patients\": [{\"nom\": \"") + QByteArray(longueur, 'n') + "\"}]}";
    };
    // The limit is inclusive: a string of exactly this length is kept whole, and one more
    // character is refused.
    EXPECT_EQ(decoderTexteSauvegarde(document(kTailleMaxTexteSauvegarde))["patients"][0]["nom"].get_ref<const std::string&>().size(),
              size_t(kTailleMaxTexteSauvegarde));
    EXPECT_THROW(decoderTexteSauvegarde(document(kTailleMaxTexteSauvegarde + 1)), ErreurFichierSauvegarde);
    // A key is a text too.
    EXPECT_THROW(decoderTexteSauvegarde("{\"" + QByteArray(kTailleMaxTexteSauvegarde + 1, 'k') + "\": 1}"),
                 ErreurFichierSauvegarde);
}

TEST(DecodageSauvegarde, TailleDecodeeBornee) {
    // Small values cost far more decoded than on disk: a file well under the size bound is refused
    // once its tree would pass the decoded bound.
    const qint64 valeurs = kTailleMaxDecodeeSauvegarde / kCoutValeurSauvegarde;
    QByteArray texte = "{\"a\": [";
    texte.reserve(valeurs * 2 + 16);
    // With the closing "0" this makes valeurs + 2 numbers, which passes the bound even when the
    // division rounded down. With a bound of 100 and a cost of 30, valeurs is 3 and the five
    // numbers cost 150.
    for (qint64 i = 0; i < valeurs + 1; ++i) texte += "0,";
    texte += "0]}";
    // Makes sure that the refusal below cannot come from the limit on file size.
    ASSERT_LT(texte.size(), kTailleMaxFichierSauvegarde);
    try {
        decoderTexteSauvegarde(texte);
        ADD_FAILURE() << "decoded size over its bound was accepted";
    } catch (const ErreurFichierSauvegarde& e) {
        EXPECT_EQ(e.message(), QStringLiteral("contenu décodé trop grand"));
    }
    // A tenth of it is fine.
    texte = "{\"a\": [";
    for (qint64 i = 0; i < valeurs / 10; ++i) texte += "0,";
    texte += "0]}";
    EXPECT_EQ(qint64(decoderTexteSauvegarde(texte)["a"].size()), valeurs / 10 + 1);
}

TEST(DecodageSauvegarde, ObjetAuxMembresInnombrables) {
    // Numbered keys keep the members distinct, so none merge and size() equals the count asked
    // for: objet(2) gives {"m0": 1,"m1": 1}.
    auto objet = [](int membres) {
        QByteArray t = "{";
        for (int i = 0; i < membres; ++i) t += (i ? ",\"m" : "\"m") + QByteArray::number(i) + "\": 1";
        return t + "}";
    };
    EXPECT_EQ(int(decoderTexteSauvegarde(objet(kMembresMaxSauvegarde)).size()), kMembresMaxSauvegarde);
    EXPECT_THROW(decoderTexteSauvegarde(objet(kMembresMaxSauvegarde + 1)), ErreurFichierSauvegarde);
    // A repeated key takes the later value, in the place of the first.
    const DocumentSauvegarde d = decoderTexteSauvegarde(R"({"a": 1, "b": 2, "a": 3})");
    // Comparing the dumped text checks the order of the members as well as their values.
    EXPECT_EQ(d.dump(), R"({"a":3,"b":2})");
}

TEST(DecodageSauvegarde, ArretDemandeInterromptLeDecodage) {
    const QByteArray texte = objetsVides(64 * 1024);
    std::atomic<bool> arret{false};
    // A flag that is present but not raised must not disturb the decoding.
    EXPECT_NO_THROW(decoderTexteSauvegarde(texte, &arret));
    arret = true;
    try {
        decoderTexteSauvegarde(texte, &arret);
        ADD_FAILURE() << "the decoder went on after the stop";
    } catch (const ErreurFichierSauvegarde& e) {
        EXPECT_EQ(e.message(), QStringLiteral("lecture interrompue"));
    }
}

// In a process of its own: the stop is for good.
TEST(LectureSauvegardeDeathTest, ArretDeLApplicationInterromptLaLectureEnCours) {
    // The threadsafe style starts the test binary afresh for the child instead of only forking,
    // since a forked process keeps none of its parent's other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit code carries the verdict: 0 only if the read failed with the expected
    // message, 1 if it completed or failed otherwise. _Exit leaves at once, without running
    // destructors.
    EXPECT_EXIT(
        {
            QTemporaryDir dossier;
            const QString chemin = dossier.filePath(QStringLiteral("s.json"));
            ecrire(chemin, objetsVides(32 * 1024 * 1024));
            auto lecture = lireFichierSauvegarde(chemin);
            arreterLecturesSauvegarde();
            const QString echec = echecDe(lecture);
            // Stopped in the middle, or refused before it began: either way the read let go.
            std::_Exit(echec == QStringLiteral("lecture interrompue") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
