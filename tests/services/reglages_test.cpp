// The settings against the test engine's fake preferences store: defaults, loading, the listeners,
// what each setter saves, and the values set for one run only.
#include "services/reglages.h"

#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

namespace c = cles_preferences;

// Gives each test its own engine and store, with a settings object already attached but not yet
// loaded. A test seeds the store through stockees(), runs operations through attendreFin(), then
// checks the object, the store, or a second object from relire().
class ReglagesTest : public ::testing::Test {
protected:
    ReglagesTest() { reglages_.definirMoteur(&moteur_.interface()); }

    // Runs an asynchronous operation to its answer.
    bool attendreFin(const std::function<void(Reglages::Fin)>& operation) {
        // Empty means no answer yet, which keeps a missing answer apart from an answer of false.
        std::optional<bool> resultat;
        operation([&](bool ok) { resultat = ok; });
        // Callers may rely on the answer coming later through the event loop, so a callback run
        // before the operation returns is an error here.
        EXPECT_FALSE(resultat.has_value()) << "answered inside the call";
        EXPECT_TRUE(test::attendre([&] { return resultat.has_value(); }));
        // An operation that did not answer counts as failed; the expectation above has then
        // already reported it.
        return resultat.value_or(false);
    }
    bool charger(Reglages& r) {
        return attendreFin([&](Reglages::Fin fin) { r.charger(std::move(fin)); });
    }
    // A fresh settings object over the same store, as at the next start.
    std::unique_ptr<Reglages> relire() {
        auto r = std::make_unique<Reglages>();
        r->definirMoteur(&moteur_.interface());
        EXPECT_TRUE(charger(*r));
        return r;
    }
    // Hands out the store's own map, so a test can both seed and inspect it. Assigning to it
    // replaces the whole content and does not raise the ecritures counter.
    QVariantMap& stockees() { return moteur_.preferences.valeurs; }

    // Declared before reglages_, so the engine is built first and destroyed last; the settings
    // hold a pointer to it.
    test::MoteurTest moteur_;
    Reglages reglages_;
};

// The state expected whenever nothing usable was loaded: before loading, after an empty store,
// after unusable values and after a failed load. The three record criteria and the analyses
// default to true, so a missing key must not be read as false.
void attendreValeursParDefaut(const Reglages& r) {
    EXPECT_EQ(r.objectifAnnuel(), 0);
    EXPECT_EQ(r.langue(), std::nullopt);
    EXPECT_FALSE(r.rappelSauvegardeMasque());
    EXPECT_TRUE(r.fichesCritereDateNaissance());
    EXPECT_TRUE(r.fichesCritereProvenance());
    EXPECT_TRUE(r.fichesCritereDateAberrante());
    EXPECT_TRUE(r.tableauxRentaMasques().isEmpty());
    EXPECT_TRUE(r.afficherAnalysesPilotage());
}

// An empty store is a successful load, not a failure, and loading must not write the defaults
// back.
TEST_F(ReglagesTest, ValeursParDefautAvantEtApresChargementDUnMagasinVide) {
    attendreValeursParDefaut(reglages_);
    EXPECT_TRUE(charger(reglages_));
    attendreValeursParDefaut(reglages_);
    EXPECT_EQ(moteur_.preferences.ecritures, 0);
}

TEST_F(ReglagesTest, ChargeChaqueValeur) {
    // Each value differs from its default, so a key that was not read shows up. The amount
    // 12345678901 exceeds the 32-bit maximum of 2147483647 and would expose a narrowing on the
    // way.
    stockees() = {{c::kObjectifAnnuel, qint64(12345678901)},
                  {c::kLangue, QStringLiteral("it")},
                  {c::kRappelSauvegardeMasque, true},
                  {c::kFichesCritereDateNaissance, false},
                  {c::kFichesCritereProvenance, false},
                  {c::kFichesCritereDateAberrante, false},
                  {c::kTableauxRentaMasques, QStringList{"tempsActe", "acte"}},
                  {c::kAfficherAnalysesPilotage, false}};
    EXPECT_TRUE(charger(reglages_));
    EXPECT_EQ(reglages_.objectifAnnuel(), 12345678901);
    EXPECT_EQ(reglages_.langue(), std::optional<QString>(QStringLiteral("it")));
    EXPECT_TRUE(reglages_.rappelSauvegardeMasque());
    EXPECT_FALSE(reglages_.fichesCritereDateNaissance());
    EXPECT_FALSE(reglages_.fichesCritereProvenance());
    EXPECT_FALSE(reglages_.fichesCritereDateAberrante());
    // Declaration order, whatever the stored order.
    EXPECT_EQ(reglages_.tableauxRentaMasques(), (QList<TableauRenta>{TableauRenta::acte, TableauRenta::tempsActe}));
    EXPECT_FALSE(reglages_.afficherAnalysesPilotage());
}

// The INI file of the desktop store gives numbers, flags and one-element lists back as texts.
TEST_F(ReglagesTest, ChargeLaFormeTexteDUnFichierIni) {
    // The two "false" texts target settings that default to true, so they must really be parsed.
    // The lone text "mois" must become a list of one table.
    stockees() = {{c::kObjectifAnnuel, QStringLiteral("500000")},
                  {c::kRappelSauvegardeMasque, QStringLiteral("true")},
                  {c::kFichesCritereProvenance, QStringLiteral("false")},
                  {c::kTableauxRentaMasques, QStringLiteral("mois")},
                  {c::kAfficherAnalysesPilotage, QStringLiteral("false")}};
    EXPECT_TRUE(charger(reglages_));
    EXPECT_EQ(reglages_.objectifAnnuel(), 500000);
    EXPECT_TRUE(reglages_.rappelSauvegardeMasque());
    EXPECT_FALSE(reglages_.fichesCritereProvenance());
    EXPECT_EQ(reglages_.tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::mois});
    EXPECT_FALSE(reglages_.afficherAnalysesPilotage());
}

// A value of the wrong type falls back to the default of its setting without making the load fail.
// Plain QVariant conversions would be too lenient here: true would become 1 as an amount, and 7
// would become true as a flag.
TEST_F(ReglagesTest, ValeurDUnAutreTypeDonneLeDefaut) {
    struct Cas {
        const char* cle;
        QVariant valeur;
    };
    const std::vector<Cas> cas = {
        {c::kObjectifAnnuel, QStringLiteral("beaucoup")}, {c::kObjectifAnnuel, true},
        {c::kObjectifAnnuel, QStringList{"1"}},           {c::kLangue, QStringList{"fr", "en"}},
        {c::kLangue, 3},                                  {c::kRappelSauvegardeMasque, QStringLiteral("peut-être")},
        {c::kRappelSauvegardeMasque, 7},                  {c::kFichesCritereDateNaissance, QStringList{"false"}},
        {c::kTableauxRentaMasques, 12},                   {c::kAfficherAnalysesPilotage, 2.5},
    };
    // A new object for each case, loaded from a store holding just the one bad value, so that no
    // case inherits state from the one before.
    for (const Cas& k : cas) {
        stockees() = {{k.cle, k.valeur}};
        Reglages r;
        r.definirMoteur(&moteur_.interface());
        EXPECT_TRUE(charger(r)) << k.cle;
        attendreValeursParDefaut(r);
    }
}

// Unknown names and repeats are dropped on loading, so "mois", "graphique", "mois" gives one
// table.
TEST_F(ReglagesTest, ListeAvecNomInconnuEtRepetition) {
    stockees() = {{c::kTableauxRentaMasques, QStringList{"mois", "graphique", "mois"}}};
    EXPECT_TRUE(charger(reglages_));
    EXPECT_EQ(reglages_.tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::mois});
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirTableauRentaVisible(TableauRenta::acte, false, fin); }));
    // The setter writes the cleaned list with the new table added at the end, so the unknown and
    // repeated names leave the store at the next change.
    EXPECT_EQ(stockees().value(c::kTableauxRentaMasques).toStringList(), (QStringList{"mois", "acte"}));
}

TEST_F(ReglagesTest, LeChargementPrevientDesSeulesValeursChangees) {
    // The amount differs from the default 0 and must be announced. The reminder flag is stored but
    // equals its default, and the language is absent, so neither may notify.
    stockees() = {{c::kObjectifAnnuel, qint64(900)}, {c::kRappelSauvegardeMasque, false}};
    QStringList recus;
    QObject::connect(&reglages_, &Reglages::objectifAnnuelChange, [&](qint64 v) { recus << QString::number(v); });
    QObject::connect(&reglages_, &Reglages::rappelSauvegardeMasqueChange, [&](bool) { recus << "rappel"; });
    QObject::connect(&reglages_, &Reglages::langueChange, [&](const auto&) { recus << "langue"; });
    EXPECT_TRUE(charger(reglages_));
    EXPECT_EQ(recus, QStringList{"900"});
}

TEST_F(ReglagesTest, ChaqueReglageEnregistreSousSaCleEtSonType) {
    struct Cas {
        const char* cle;
        std::function<void(Reglages&, Reglages::Fin)> definir;
        QVariant attendu;
    };
    // Each setter gets a value other than the default. The target accepts a negative amount as it
    // is, and making a table not visible adds its name to the stored list of hidden ones.
    const std::vector<Cas> cas = {
        {c::kObjectifAnnuel, [](Reglages& r, auto fin) { r.definirObjectif(-250, fin); }, qint64(-250)},
        {c::kLangue, [](Reglages& r, auto fin) { r.definirLangue(QStringLiteral("pt"), fin); }, QStringLiteral("pt")},
        {c::kRappelSauvegardeMasque, [](Reglages& r, auto fin) { r.definirRappelSauvegardeMasque(true, fin); }, true},
        {c::kFichesCritereDateNaissance, [](Reglages& r, auto fin) { r.definirFichesCritereDateNaissance(false, fin); }, false},
        {c::kFichesCritereProvenance, [](Reglages& r, auto fin) { r.definirFichesCritereProvenance(false, fin); }, false},
        {c::kFichesCritereDateAberrante, [](Reglages& r, auto fin) { r.definirFichesCritereDateAberrante(false, fin); }, false},
        {c::kTableauxRentaMasques, [](Reglages& r, auto fin) { r.definirTableauRentaVisible(TableauRenta::age, false, fin); },
         QStringList{"age"}},
        {c::kAfficherAnalysesPilotage, [](Reglages& r, auto fin) { r.definirAfficherAnalysesPilotage(false, fin); }, false},
    };
    // The cases share one settings object and one store, so keys pile up from case to case.
    // Comparing with a copy taken before the call shows that the earlier keys were left untouched.
    for (const Cas& k : cas) {
        const QVariantMap avant = stockees();
        EXPECT_TRUE(attendreFin([&](Reglages::Fin fin) { k.definir(reglages_, fin); })) << k.cle;
        QVariantMap attendues = avant;
        attendues.insert(k.cle, k.attendu);
        EXPECT_EQ(stockees(), attendues) << k.cle;  // that key alone was written
        EXPECT_EQ(stockees().value(k.cle), k.attendu) << k.cle;
        // QVariant equality can hold between different numeric types, such as an int and a qint64
        // of the same value, so the stored type is compared separately.
        EXPECT_EQ(stockees().value(k.cle).typeId(), k.attendu.typeId()) << k.cle;
    }
    // What was saved is what the next start reads.
    const auto r = relire();
    EXPECT_EQ(r->objectifAnnuel(), -250);
    EXPECT_EQ(r->langue(), std::optional<QString>(QStringLiteral("pt")));
    EXPECT_TRUE(r->rappelSauvegardeMasque());
    EXPECT_FALSE(r->fichesCritereDateNaissance());
    EXPECT_FALSE(r->fichesCritereProvenance());
    EXPECT_FALSE(r->fichesCritereDateAberrante());
    EXPECT_EQ(r->tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::age});
    EXPECT_FALSE(r->afficherAnalysesPilotage());
}

// Having no language is stored as the absence of the key, not as an empty text, so the next load
// finds the default again.
TEST_F(ReglagesTest, LangueAucuneSupprimeLaCle) {
    stockees() = {{c::kLangue, QStringLiteral("fr")}};
    EXPECT_TRUE(charger(reglages_));
    std::vector<std::optional<QString>> recus;
    // Connected after loading, so the change from none to "fr" is not recorded and the one
    // expected entry comes from the setter.
    QObject::connect(&reglages_, &Reglages::langueChange, [&](const std::optional<QString>& l) { recus.push_back(l); });
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirLangue(std::nullopt, fin); }));
    EXPECT_FALSE(stockees().contains(c::kLangue));
    ASSERT_EQ(recus.size(), 1u);
    EXPECT_EQ(recus[0], std::nullopt);
    EXPECT_EQ(relire()->langue(), std::nullopt);
}

// A language is stored as given; the readers decide what an unknown code means.
TEST_F(ReglagesTest, LangueInconnueGardeeTelleQuelle) {
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirLangue(QStringLiteral("de"), fin); }));
    EXPECT_EQ(relire()->langue(), std::optional<QString>(QStringLiteral("de")));
}

// While the object lives, hidden tables keep the order in which they were hidden, and the store
// receives that same order. Loading then sorts them by declaration: hiding age then acte saves
// "age", "acte" but reads back as acte, age.
TEST_F(ReglagesTest, OrdreDesTableauxMasques) {
    struct Cas {
        QList<TableauRenta> masquer;
        QStringList enregistres;
    };
    for (const Cas& k : std::vector<Cas>{{{TableauRenta::acte, TableauRenta::age}, {"acte", "age"}},
                                         {{TableauRenta::age, TableauRenta::acte}, {"age", "acte"}}}) {
        // Both the store and the settings object start afresh, otherwise the tables hidden in the
        // first case would still be hidden in the second.
        stockees().clear();
        Reglages r;
        r.definirMoteur(&moteur_.interface());
        for (TableauRenta t : k.masquer)
            EXPECT_TRUE(attendreFin([&](auto fin) { r.definirTableauRentaVisible(t, false, fin); }));
        EXPECT_EQ(r.tableauxRentaMasques(), k.masquer);
        EXPECT_EQ(stockees().value(c::kTableauxRentaMasques).toStringList(), k.enregistres);
        // The next start holds them in declaration order.
        EXPECT_EQ(relire()->tableauxRentaMasques(), (QList<TableauRenta>{TableauRenta::acte, TableauRenta::age}));
    }
}

TEST_F(ReglagesTest, MasquerDeuxFoisPuisMontrer) {
    int notifications = 0;
    QObject::connect(&reglages_, &Reglages::tableauxRentaMasquesChange, [&](const auto&) { ++notifications; });
    // Hiding mois twice must leave a single entry in the list.
    for (TableauRenta t : {TableauRenta::mois, TableauRenta::mois, TableauRenta::analyseMois})
        EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirTableauRentaVisible(t, false, fin); }));
    EXPECT_EQ(reglages_.tableauxRentaMasques(), (QList<TableauRenta>{TableauRenta::mois, TableauRenta::analyseMois}));
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirTableauRentaVisible(TableauRenta::mois, true, fin); }));
    EXPECT_EQ(reglages_.tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::analyseMois});
    EXPECT_EQ(stockees().value(c::kTableauxRentaMasques).toStringList(), QStringList{"analyseMois"});
    // Three calls to hide and one to show make four: this setter notifies on each call, even when
    // the list stays the same, as on the second hiding of mois.
    EXPECT_EQ(notifications, 4);
}

// Showing a table that is already visible leaves the list empty, yet listeners are told once and
// one write is made.
TEST_F(ReglagesTest, MontrerUnTableauVisibleNotifieEtEnregistreQuandMeme) {
    int notifications = 0;
    QObject::connect(&reglages_, &Reglages::tableauxRentaMasquesChange, [&](const auto&) { ++notifications; });
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirTableauRentaVisible(TableauRenta::montant, true, fin); }));
    EXPECT_TRUE(reglages_.tableauxRentaMasques().isEmpty());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(moteur_.preferences.ecritures, 1);
    // The empty list is written under its key, unlike an empty language, whose key is removed.
    EXPECT_TRUE(stockees().contains(c::kTableauxRentaMasques));
    EXPECT_TRUE(stockees().value(c::kTableauxRentaMasques).toStringList().isEmpty());
}

// These three setters receive the values already held, here the defaults. They stay silent towards
// listeners but still save, so a default chosen explicitly ends up in the store.
TEST_F(ReglagesTest, MemeValeurNeNotifiePasMaisEnregistre) {
    int notifications = 0;
    QObject::connect(&reglages_, &Reglages::fichesCritereProvenanceChange, [&](bool) { ++notifications; });
    QObject::connect(&reglages_, &Reglages::objectifAnnuelChange, [&](qint64) { ++notifications; });
    QObject::connect(&reglages_, &Reglages::langueChange, [&](const auto&) { ++notifications; });
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirFichesCritereProvenance(true, fin); }));
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirObjectif(0, fin); }));
    EXPECT_TRUE(attendreFin([&](auto fin) { reglages_.definirLangue(std::nullopt, fin); }));
    EXPECT_EQ(notifications, 0);
    // Three calls, three writes: clearing a language that was not stored counts as one too.
    EXPECT_EQ(moteur_.preferences.ecritures, 3);
    EXPECT_EQ(stockees().value(c::kFichesCritereProvenance), QVariant(true));
}

// Listeners run inside the setter, before the store has answered.
TEST_F(ReglagesTest, LaValeurChangeAvantLEnregistrement) {
    std::optional<bool> vu;
    // The listener itself checks the counter, which shows that the notification comes before the
    // write and not merely before the answer.
    QObject::connect(&reglages_, &Reglages::rappelSauvegardeMasqueChange, [&](bool v) {
        vu = v;
        EXPECT_EQ(moteur_.preferences.ecritures, 0);
    });
    bool fini = false;
    reglages_.definirRappelSauvegardeMasque(true, [&](bool) { fini = true; });
    // Checked before the event loop is run again: both the listener and the getter must already
    // have the new value.
    EXPECT_EQ(vu, std::optional<bool>(true));
    EXPECT_TRUE(reglages_.rappelSauvegardeMasque());
    EXPECT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(moteur_.preferences.ecritures, 1);
}

TEST_F(ReglagesTest, EnregistrementsDansLOrdreDesAppels) {
    std::vector<int> fins;
    // Five saves are started without waiting for any answer. Capturing i by value lets each
    // callback record the number of its own call.
    for (int i = 1; i <= 5; ++i) reglages_.definirObjectif(i * 100, [&fins, i](bool) { fins.push_back(i); });
    EXPECT_EQ(reglages_.objectifAnnuel(), 500);
    // The answers must come in call order. If an earlier save could land after a later one, the
    // store might keep an older amount than the 500 held in memory.
    EXPECT_TRUE(test::attendre([&] { return fins.size() == 5; }));
    EXPECT_EQ(fins, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stockees().value(c::kObjectifAnnuel).toLongLong(), 500);
}

// A failed save is reported through the callback, but the new value is not rolled back: the object
// keeps 777 while the store refuses it. Amount and table list behave alike.
TEST_F(ReglagesTest, EchecDEnregistrementSignaleValeurGardee) {
    moteur_.preferences.echouer = true;
    EXPECT_FALSE(attendreFin([&](auto fin) { reglages_.definirObjectif(777, fin); }));
    EXPECT_EQ(reglages_.objectifAnnuel(), 777);
    EXPECT_FALSE(attendreFin([&](auto fin) { reglages_.definirTableauRentaVisible(TableauRenta::acte, false, fin); }));
    EXPECT_EQ(reglages_.tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::acte});
}

// Covers a settings object with no engine, then one whose engine is a bare default-constructed
// one. In both cases loading answers false, still asynchronously as attendreFin() demands, and
// leaves the defaults in place.
TEST_F(ReglagesTest, SansMagasinLeChargementEchoue) {
    {
        Reglages sansMoteur;
        EXPECT_FALSE(charger(sansMoteur));
        attendreValeursParDefaut(sansMoteur);
        // Saving without an engine must also answer, with false, rather than leave the caller
        // waiting.
        EXPECT_FALSE(attendreFin([&](auto fin) { sansMoteur.definirObjectif(5, fin); }));
    }
    moteur::Moteur sansService;
    Reglages r;
    r.definirMoteur(&sansService);
    EXPECT_FALSE(charger(r));
    attendreValeursParDefaut(r);
}

// The session setters change the value in memory and tell listeners as usual, but write nothing,
// so the stored "fr" and 1000 come back at the next start.
TEST_F(ReglagesTest, ValeursPourCetteSessionSeulement) {
    stockees() = {{c::kLangue, QStringLiteral("fr")}, {c::kObjectifAnnuel, qint64(1000)}};
    EXPECT_TRUE(charger(reglages_));
    std::vector<std::optional<QString>> langues;
    std::vector<qint64> objectifs;
    // Connected after loading so that the lists hold just the session changes.
    QObject::connect(&reglages_, &Reglages::langueChange, [&](const auto& l) { langues.push_back(l); });
    QObject::connect(&reglages_, &Reglages::objectifAnnuelChange, [&](qint64 o) { objectifs.push_back(o); });
    reglages_.definirLanguePourCetteSession(QStringLiteral("xx"));
    reglages_.definirObjectifPourCetteSession(9900000);
    EXPECT_EQ(reglages_.langue(), std::optional<QString>(QStringLiteral("xx")));
    EXPECT_EQ(reglages_.objectifAnnuel(), 9900000);
    EXPECT_EQ(langues.size(), 1u);
    EXPECT_EQ(objectifs, std::vector<qint64>{9900000});
    // Nothing reaches the store, even after the event loop has run.
    bool tour = false;
    // A queued call runs from the event loop, after events already posted at the same priority.
    // Once it has run, a write deferred by the setters in that way would have shown in the
    // counter.
    QMetaObject::invokeMethod(&reglages_, [&] { tour = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(test::attendre([&] { return tour; }));
    EXPECT_EQ(moteur_.preferences.ecritures, 0);
    const auto r = relire();
    EXPECT_EQ(r->langue(), std::optional<QString>(QStringLiteral("fr")));
    EXPECT_EQ(r->objectifAnnuel(), 1000);
}

// Uses TEST without the fixture, since the process-wide object is checked as it stands, with no
// engine attached here. The tests above work on their own Reglages objects, which keeps this one
// at its defaults.
TEST(ReglagesInstance, UneSeulePourLeProcessus) {
    EXPECT_EQ(&reglages(), &Reglages::instance());
    attendreValeursParDefaut(reglages());
}

}  // namespace
