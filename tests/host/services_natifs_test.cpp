#include "services_natifs.h"

#include "commun/moteur_test.h"

#include <gtest/gtest.h>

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
