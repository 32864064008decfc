#include "services_natifs.h"

#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTemporaryDir>

namespace {

QVariant appeler(moteur::Moteur& m, const QString& canal, const QString& methode, const QVariantMap& args = {}) {
    QVariant resultat;
    bool fini = false;
    m.canal(canal).invoquer(methode, args, [&](const QVariant& r) {
        resultat = r;
        fini = true;
    });
    EXPECT_TRUE(test::attendre([&] { return fini; }));
    return resultat;
}

TEST(ServicePreferences, EcritRelitEtSupprimeDansLeFichier) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("preferences.ini"));
    {
        moteur::Moteur m;
        m.enregistrerService(moteur::kCanalPreferences, hote::servicePreferences(chemin));
        const QString p = moteur::kCanalPreferences;
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirEntier"), {{"cle", "objectif_annuel_centimes"}, {"valeur", qint64(12345678901)}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirBooleen"), {{"cle", "rappel_sauvegarde_masque"}, {"valeur", true}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirTexte"), {{"cle", "langue"}, {"valeur", "it"}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("definirListe"), {{"cle", "rentabilite_tableaux_masques"}, {"valeur", QStringList{"acte", "age"}}}).toBool());
        EXPECT_TRUE(appeler(m, p, QStringLiteral("supprimer"), {{"cle", "langue"}}).toBool());
        EXPECT_FALSE(appeler(m, p, QStringLiteral("definirTexte"), {{"valeur", "sans cle"}}).toBool());
    }
    // A new store over the same file sees what the first wrote.
    moteur::Moteur m;
    m.enregistrerService(moteur::kCanalPreferences, hote::servicePreferences(chemin));
    const QVariantMap tout = appeler(m, moteur::kCanalPreferences, QStringLiteral("lireTout")).toMap();
    EXPECT_EQ(tout.value("objectif_annuel_centimes").toLongLong(), 12345678901LL);
    EXPECT_TRUE(tout.value("rappel_sauvegarde_masque").toBool());
    EXPECT_FALSE(tout.contains("langue"));
    EXPECT_EQ(tout.value("rentabilite_tableaux_masques").toStringList(), (QStringList{"acte", "age"}));
}

TEST(ServiceUrl, MethodeInconnueRefusee) {
    moteur::Moteur m;
    m.enregistrerService(moteur::kCanalUrl, hote::serviceUrl());
    EXPECT_FALSE(appeler(m, moteur::kCanalUrl, QStringLiteral("effacer")).toBool());
}

}  // namespace

namespace {

// The host's chooser opens a real (non-native, offscreen) dialog without a nested event loop.
TEST(ServiceSelecteurFichier, FiltreEtReponses) {
    QWidget fenetre;
    moteur::Moteur m;
    m.enregistrerService(moteur::kCanalSelecteurFichier, hote::serviceSelecteurFichier(&fenetre));
    QVariant resultat = 1;
    bool fini = false;
    m.canal(moteur::kCanalSelecteurFichier)
        .invoquer(QStringLiteral("enregistrer"),
                  QVariantMap{{"titre", "Sauvegarder"}, {"nomPropose", "Sorelvin-sauvegarde-2026-12-15.json"},
                              {"extensions", QStringList{"json"}}},
                  [&](const QVariant& r) {
                      resultat = r;
                      fini = true;
                  });
    QFileDialog* dialogue = nullptr;
    ASSERT_TRUE(test::attendre([&] { return (dialogue = fenetre.findChild<QFileDialog*>()) != nullptr; }));
    EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Sauvegarder"));
    EXPECT_EQ(dialogue->nameFilters(), QStringList{QStringLiteral("*.json")});
    EXPECT_EQ(dialogue->defaultSuffix(), QStringLiteral("json"));
    dialogue->reject();
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_FALSE(resultat.isValid()) << "a cancelled chooser answers nothing";
}

}  // namespace
