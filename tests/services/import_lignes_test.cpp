// Import lines: reading dates, amounts, minutes and sources from the cells, the keys that
// recognise a line already stored, and the automatic mapping from the headers.
#include "services/import_lignes.h"

#include "l10n/catalogue.h"
#include "services/import_fichiers.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

const QDate kAujourdhui(2025, 6, 15);

QDateTime minuitLocal(int a, int m, int j) { return QDateTime(QDate(a, m, j), QTime(0, 0)); }

struct CasDate {
    const char* nom;
    QString texte;
    std::optional<QDateTime> attendu;
};

class DateImport : public ::testing::TestWithParam<CasDate> {};

TEST_P(DateImport, SeLitCommeAttendu) {
    const auto d = analyserDateImport(GetParam().texte, kAujourdhui);
    ASSERT_EQ(d.has_value(), GetParam().attendu.has_value()) << GetParam().texte.toStdString();
    if (d) { EXPECT_EQ(d->toMSecsSinceEpoch(), GetParam().attendu->toMSecsSinceEpoch()) << d->toString(Qt::ISODate).toStdString(); }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DateImport,
    ::testing::Values(
        CasDate{"jour_mois_annee", "1/2/2020", minuitLocal(2020, 2, 1)},
        CasDate{"zeros_en_tete", "01/02/2020", minuitLocal(2020, 2, 1)},
        CasDate{"bissextile", "29/02/2024", minuitLocal(2024, 2, 29)},
        CasDate{"non_bissextile", "29/02/2023", std::nullopt},
        CasDate{"jour_inexistant", "31/02/2020", std::nullopt},
        CasDate{"deux_chiffres_proches", "01/02/20", minuitLocal(2020, 2, 1)},
        CasDate{"deux_chiffres_un_chiffre", "1/2/20", minuitLocal(2020, 2, 1)},
        CasDate{"deux_chiffres_siecle_passe", "01/02/50", minuitLocal(1950, 2, 1)},
        CasDate{"deux_chiffres_avant_la_limite", "15/06/45", minuitLocal(2045, 6, 15)},
        CasDate{"deux_chiffres_apres_la_limite", "16/06/45", minuitLocal(1945, 6, 16)},
        CasDate{"annee_de_trois_chiffres_telle_quelle", "1/2/045", minuitLocal(45, 2, 1)},
        CasDate{"mois_en_premier_en_dernier_recours", "12/31/2020", minuitLocal(2020, 12, 31)},
        CasDate{"mois_en_premier_annee_telle_quelle", "12/31/20", minuitLocal(20, 12, 31)},
        CasDate{"jour_en_premier_d_abord", "03/04/2020", minuitLocal(2020, 4, 3)},
        CasDate{"tirets_jour_mois_annee", "01-02-2020", minuitLocal(2020, 2, 1)},
        CasDate{"tirets_annee_mois_jour", "2020-02-01", minuitLocal(2020, 2, 1)},
        CasDate{"iso_jour_reporte", "2020-02-31", minuitLocal(2020, 3, 2)},
        CasDate{"iso_mois_reporte", "2020-13-01", minuitLocal(2021, 1, 1)},
        CasDate{"iso_local_avec_heure", "2020-01-02T10:30:15.250", QDateTime(QDate(2020, 1, 2), QTime(10, 30, 15, 250))},
        CasDate{"iso_utc", "2020-01-02T00:00:00.000Z", QDateTime(QDate(2020, 1, 2), QTime(0, 0), Qt::UTC)},
        CasDate{"iso_decalage", "2020-01-02 08:00+0200", QDateTime(QDate(2020, 1, 2), QTime(6, 0), Qt::UTC)},
        CasDate{"iso_compact", "20200102", minuitLocal(2020, 1, 2)},
        CasDate{"rogne", "\xC2\xA0 01/02/2020 ", minuitLocal(2020, 2, 1)},
        CasDate{"points", "15.03.2024", std::nullopt},
        CasDate{"espace_autour_du_separateur", "01 /02/2020", std::nullopt},
        CasDate{"signe", "-1/02/2020", std::nullopt},
        CasDate{"texte_apres", "01/02/2020x", std::nullopt},
        CasDate{"nombre_enorme", "1/2/99999999999999999999", std::nullopt},
        CasDate{"vide", "  ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.nom); });

MappageImport mappageComplet() {
    MappageImport m;
    for (int i = 0; i < kNombreChampsImport; ++i) m.colonnes[size_t(i)] = i;
    return m;
}

// A row of the twelve fields in order, the given ones set.
QStringList rangee(std::initializer_list<std::pair<ChampImport, QString>> cellules) {
    QStringList r(kNombreChampsImport);
    for (const auto& [c, t] : cellules) r[int(c)] = t;
    return r;
}

RechercheProvenance provenancesEn(const QString& code) {
    const AppLocalizations l(code);
    return construireRechercheProvenance([&](Provenance p) {
        switch (p) {
        case Provenance::doctolib: return l.provenanceDoctolib();
        case Provenance::recommandation: return l.provenanceRecommandation();
        case Provenance::correspondant: return l.provenanceCorrespondant();
        case Provenance::internet: return l.provenanceInternet();
        case Provenance::siteWeb: return l.provenanceSiteWeb();
        case Provenance::autre: return l.provenanceAutre();
        }
        return QString();
    });
}

LigneImport uneLigne(const QStringList& r, const QString& langue = QStringLiteral("fr")) {
    return construireLignesImport({r}, mappageComplet(), provenancesEn(langue), kAujourdhui).at(0);
}

struct CasQuantite {
    const char* nom;
    ChampImport champ;
    QString texte;
    qint64 valeur;
    bool aDevis;
};

class QuantiteImport : public ::testing::TestWithParam<CasQuantite> {};

TEST_P(QuantiteImport, ValeurEtDonneeDeDevis) {
    const auto& c = GetParam();
    const LigneImport l = uneLigne(rangee({{ChampImport::nom, "Dupont"}, {c.champ, c.texte}}));
    const qint64 v = c.champ == ChampImport::montantDevis ? l.montantDevis
                     : c.champ == ChampImport::coutElements ? l.coutElements
                                                             : l.tempsEstimeMin;
    EXPECT_EQ(v, c.valeur);
    EXPECT_EQ(l.aDevis, c.aDevis);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, QuantiteImport,
    ::testing::Values(
        CasQuantite{"montant_francais", ChampImport::montantDevis, QString::fromUtf8("1 234,50 €"), 123450, true},
        CasQuantite{"montant_point", ChampImport::montantDevis, "1234.5", 123450, true},
        CasQuantite{"montant_illisible", ChampImport::montantDevis, "1.234,50", 0, false},
        CasQuantite{"montant_zero_compte", ChampImport::montantDevis, "0", 0, true},
        CasQuantite{"cout_lu", ChampImport::coutElements, "80", 8000, true},
        CasQuantite{"cout_illisible", ChampImport::coutElements, "n/a", 0, false},
        CasQuantite{"heures_et_minutes", ChampImport::tempsEstime, "1h30", 130, true},
        CasQuantite{"minutes", ChampImport::tempsEstime, "45 min", 45, true},
        CasQuantite{"decimal", ChampImport::tempsEstime, "45.5", 455, true},
        CasQuantite{"sans_chiffre", ChampImport::tempsEstime, "long", 0, false},
        CasQuantite{"zero_compte", ChampImport::tempsEstime, "0", 0, true},
        CasQuantite{"trop_grand", ChampImport::tempsEstime, "99999999999999999999", 0, true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(LignesImport, CellulesRogneesColonneAbsenteEtNomsSeuls) {
    MappageImport m;
    m[ChampImport::nom] = 0;
    m[ChampImport::prenom] = 1;
    m[ChampImport::commentaires] = 7;  // beyond the row's end
    const QList<LigneImport> l = construireLignesImport({{"  Dupont\xC2\xA0", "\tÉlise "}}, m, {}, kAujourdhui);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].nom, "Dupont");
    EXPECT_EQ(l[0].prenom, QString::fromUtf8("Élise"));
    EXPECT_EQ(l[0].commentaires, "");
    EXPECT_FALSE(l[0].aDevis);

    const LigneImport commentaires = uneLigne(rangee({{ChampImport::nom, "A"}, {ChampImport::commentaires, "Appeler"},
                                                      {ChampImport::dateNaissance, "01/02/1990"},
                                                      {ChampImport::provenance, "autre"}}));
    EXPECT_FALSE(commentaires.aDevis) << "comments, birth date and source make no quote";
    for (auto [champ, texte] : std::initializer_list<std::pair<ChampImport, QString>>{
             {ChampImport::dateRdv, "01/02/2024"}, {ChampImport::dateAccord, "2024-02-01"},
             {ChampImport::montantAccepte, "0"}, {ChampImport::actes, "Couronne"}})
        EXPECT_TRUE(uneLigne(rangee({{ChampImport::nom, "A"}, {champ, texte}})).aDevis) << texte.toStdString();
    EXPECT_FALSE(uneLigne(rangee({{ChampImport::nom, "A"}, {ChampImport::montantAccepte, "x"}})).montantAccepte);

    const LigneImport vide = uneLigne(rangee({{ChampImport::actes, "Implant"}}));
    EXPECT_TRUE(vide.nom.isEmpty() && vide.prenom.isEmpty()) << "a row without names still gives a line";
}

TEST(LignesImport, ProvenanceSelonLaLangue) {
    auto provenance = [](const QString& texte, const QString& langue) {
        return uneLigne(rangee({{ChampImport::nom, "A"}, {ChampImport::provenance, texte}}), langue).provenance;
    };
    EXPECT_EQ(provenance("Site web du cabinet", "fr"), "siteWeb");
    EXPECT_EQ(provenance("SITE WEB DU CABINET", "fr"), "siteWeb");
    EXPECT_EQ(provenance("Site web du cabinet", "en"), std::nullopt);
    EXPECT_EQ(provenance("Autre", "fr"), "autre");
    EXPECT_EQ(provenance("Autre", "en"), "autre") << "also the value's name";
    EXPECT_EQ(provenance("SiteWeb", "it"), "siteWeb");
    EXPECT_EQ(provenance("Facebook", "fr"), std::nullopt);
    EXPECT_EQ(provenance("", "fr"), std::nullopt);
}

// --- Keys ----------------------------------------------------------------------------------------

TEST(ClesImport, MemeCleAuxCasseAccentsEtEspacesPres) {
    const auto cle = [](const QString& nom, const QString& prenom, const QString& actes = "Couronne") {
        return signatureLigne(uneLigne(rangee({{ChampImport::nom, nom}, {ChampImport::prenom, prenom},
                                              {ChampImport::actes, actes}, {ChampImport::montantDevis, "100"}})));
    };
    EXPECT_EQ(cle("Élise", "Dupont"), cle("  elise ", "DUPONT"));
    EXPECT_EQ(cle("Gérard", "x"), cle("GERARD", "X"));
    EXPECT_NE(cle("Jean-Paul", "x"), cle("Jean Paul", "x"));
    EXPECT_NE(cle("A", "B", "Couronne;Implant"), cle("A", "B", "Implant;Couronne"));
    EXPECT_EQ(cle("A", "B", "Couronne;Implant"), cle("A", "B", "Couronne, Implant")) << "the export's form of the acts";
    EXPECT_EQ(sigDate(std::nullopt), "");
    EXPECT_EQ(sigDate(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC)), "0") << "truncated toward zero";
    EXPECT_EQ(sigDate(QDateTime(QDate(1969, 12, 31), QTime(23, 0), Qt::UTC)), "-3600");
}

TEST(ClesImport, CleDesEnregistrementsStockes) {
    Patient sansDevis{1, "Dupont", QString::fromUtf8("Élise"), minuitLocal(1980, 3, 15), std::nullopt, {}, {}};
    Patient avecDevis{2, "Martin", "Paul", std::nullopt, QStringLiteral("autre"), {}, {}};
    Devis d;
    d.dateRdv = minuitLocal(2024, 6, 3);
    d.montantDevis = 123450;
    d.actes = "Couronne;Implant";
    d.montantAccepte = 0;
    d.commentaires = "ok";
    const QSet<QString> cles = clesStockees({GroupePatient{sansDevis, {}}, GroupePatient{avecDevis, {d}}});
    EXPECT_EQ(cles.size(), 2);
    EXPECT_TRUE(cles.contains("dupont|elise|" + QString::number(minuitLocal(1980, 3, 15).toSecsSinceEpoch()) + "|#"));
    EXPECT_TRUE(cles.contains("martin|paul||autre#" + QString::number(minuitLocal(2024, 6, 3).toSecsSinceEpoch()) +
                              "|123450|0|0|Couronne;Implant||0|ok"));

    // A line without quote data matches the stored patient without quotes, never one with quotes.
    EXPECT_TRUE(cles.contains(signatureLigne(uneLigne(rangee({{ChampImport::nom, "DUPONT"}, {ChampImport::prenom, "elise"},
                                                             {ChampImport::dateNaissance, "15/03/1980"}})))));
    EXPECT_FALSE(cles.contains(signatureLigne(uneLigne(rangee({{ChampImport::nom, "Martin"}, {ChampImport::prenom, "Paul"},
                                                              {ChampImport::provenance, "autre"}})))));
    EXPECT_TRUE(cles.contains(signatureLigne(uneLigne(rangee(
        {{ChampImport::nom, "Martin"}, {ChampImport::prenom, "Paul"}, {ChampImport::provenance, "Autre"},
         {ChampImport::dateRdv, "03/06/2024"}, {ChampImport::montantDevis, "1234,50"}, {ChampImport::actes, " Couronne;Implant "},
         {ChampImport::montantAccepte, "0"}, {ChampImport::commentaires, "ok "}})))));
}

// A workbook date cell is read as the day it shows: the same key as that day typed in a CSV file.
TEST(ClesImport, DateDeClasseurEtDateTapeeDonnentLaMemeCle) {
    MappageImport m;
    m[ChampImport::nom] = 0;
    m[ChampImport::dateNaissance] = 1;
    const TableImport t = lireTableDepuisFichierMaintenant(QStringLiteral(SORELVIN_SOURCE_DIR "/tests/services/fichiers/date1904_calc.xlsx"));
    const QList<LigneImport> classeur = construireLignesImport(t.lignes, m, {}, kAujourdhui);
    const QList<LigneImport> csv = construireLignesImport({{"Durand", "02/01/2020"}}, m, {}, kAujourdhui);
    ASSERT_TRUE(classeur[0].dateNaissance.has_value());
    EXPECT_EQ(classeur[0].dateNaissance->date(), QDate(2020, 1, 2));
    EXPECT_EQ(classeur[0].dateNaissance->time(), QTime(0, 0));
    EXPECT_EQ(signatureLigne(classeur[0]), signatureLigne(csv[0]));
}

// --- Automatic mapping --------------------------------------------------------------------------

struct CasDetection {
    const char* nom;
    QStringList entetes;
    std::vector<std::pair<ChampImport, int>> attendus;  // every other field at -1
};

class DetectionColonnes : public ::testing::TestWithParam<CasDetection> {};

TEST_P(DetectionColonnes, ProposeLeMappage) {
    const MappageImport m = detecterColonnes(GetParam().entetes);
    MappageImport attendu;
    for (auto [c, i] : GetParam().attendus) attendu[c] = i;
    for (ChampImport c : valeursChampImport) EXPECT_EQ(m[c], attendu[c]) << "field " << int(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DetectionColonnes,
    ::testing::Values(
        CasDetection{"export_francais",
                     {"Nom", QString::fromUtf8("Prénom"), "Date RDV", "Montant devis", QString::fromUtf8("Coût"),
                      QString::fromUtf8("Temps estimé (min)"), "Actes", "Date accord", QString::fromUtf8("Montant accepté"),
                      "Statut", "Commentaires"},
                     {{ChampImport::nom, 0}, {ChampImport::prenom, 1}, {ChampImport::dateRdv, 2},
                      {ChampImport::montantDevis, 3}, {ChampImport::coutElements, 4}, {ChampImport::tempsEstime, 5},
                      {ChampImport::actes, 6}, {ChampImport::dateAccord, 7}, {ChampImport::montantAccepte, 8},
                      {ChampImport::commentaires, 10}}},
        CasDetection{"prenom_avant_nom", {QString::fromUtf8("Prénom"), "Nom"}, {{ChampImport::nom, 0}}},
        CasDetection{"first_name_puis_last_name", {"First name", "Last name"}, {{ChampImport::nom, 0}}},
        CasDetection{"montant_accepte_et_naissance", {QString::fromUtf8("Montant accepté"), "Date de naissance"},
                     {{ChampImport::dateNaissance, 1}, {ChampImport::montantAccepte, 0}}},
        // The export's own headers, in English, Spanish and Italian.
        CasDetection{"cost_anglais", {"Cost"}, {{ChampImport::coutElements, 0}}},
        CasDetection{"actos_espagnol", {"Actos"}, {{ChampImport::actes, 0}}},
        CasDetection{"prestazioni_italien", {"Prestazioni"}, {{ChampImport::actes, 0}}},
        CasDetection{"entetes_vides", {"", "", ""}, {}},
        CasDetection{"espagnol", {"Apellido", "Nombre", "Procedencia", "Presupuesto"},
                     {{ChampImport::nom, 0}, {ChampImport::prenom, 1}, {ChampImport::provenance, 2}, {ChampImport::montantDevis, 3}}}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
