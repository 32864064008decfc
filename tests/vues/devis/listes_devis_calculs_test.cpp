// The quote list's pure functions: the preset (the seven-day boundary to the second), the filters,
// the sort keys and their direction, the header taps, the cell texts and the statistics cards.
#include "l10n/catalogue.h"
#include "services/analyse.h"
#include "services/format.h"
#include "vues/devis/liste_devis_calculs.h"
#include "commun/blocs_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

namespace {

QDateTime le(int a, int m, int j, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(a, m, j), QTime(h, mi, s)); }

LigneDevis ligne(qint64 id, const QString& nom, const QString& prenom, std::optional<QDateTime> rdv, qint64 montant,
                 std::optional<qint64> accepte = std::nullopt, qint64 temps = 0,
                 std::optional<QDateTime> accord = std::nullopt) {
    LigneDevis l;
    l.patient.id = id * 100;
    l.patient.nom = nom;
    l.patient.prenom = prenom;
    l.devis.id = id;
    l.devis.patientId = l.patient.id;
    l.devis.dateRdv = rdv;
    l.devis.montantDevis = montant;
    l.devis.montantAccepte = accepte;
    l.devis.tempsEstimeMin = temps;
    l.devis.dateAccord = accord;
    return l;
}

// The moment of filtering in these tests.
const QDateTime kMaintenant = le(2024, 3, 15, 10, 0, 0);

QList<LigneDevis> jeu() {
    return {
        ligne(1, u"Dupont"_qs, u"Jean"_qs, le(2024, 3, 1, 9), 100000, std::nullopt, 30),
        // Exactly seven days (604 800 s) before the moment of filtering.
        ligne(2, u"Lefèvre"_qs, u"Hélène"_qs, le(2024, 3, 8, 10), 80000, std::nullopt, 45),
        ligne(3, u"Martin"_qs, u"Paul"_qs, std::nullopt, 50000),
        ligne(4, u"Durand"_qs, u"Zoé"_qs, le(2024, 2, 10), 200000, 200000, 90, le(2024, 2, 20)),
        ligne(5, u"Petit"_qs, u"Luc"_qs, le(2024, 1, 5), 300000, 0, 120, le(2024, 1, 6)),
        ligne(6, u"Moreau"_qs, u"Anne"_qs, le(2024, 3, 14), 120000, std::nullopt, 15),
        // Later on the day of an upper bound.
        ligne(7, u"Bernard"_qs, u"Éric"_qs, le(2024, 3, 15, 14), 150000, 50000, 60, le(2024, 3, 15, 16)),
    };
}

std::set<qint64> ids(const ListePartagee<LigneDevis>& lignes) {
    std::set<qint64> r;
    for (const auto& l : lignes) r.insert(l.devis.id);
    return r;
}
std::vector<qint64> idsOrdonnes(const ListePartagee<LigneDevis>& lignes) {
    std::vector<qint64> r;
    for (const auto& l : lignes) r.push_back(l.devis.id);
    return r;
}

// --- Preset and filters ------------------------------------------------------------------------

struct CasFiltre {
    const char* nom;
    PresetDevis preset;
    FiltresDevis filtres;
    QDateTime maintenant;
    std::set<qint64> attendus;
};

void PrintTo(const CasFiltre& c, std::ostream* os) { *os << c.nom; }

class FiltresListeDevis : public ::testing::TestWithParam<CasFiltre> {};

TEST_P(FiltresListeDevis, GardeLesLignesAttendues) {
    const CasFiltre& c = GetParam();
    EXPECT_EQ(ids(filtrerEtTrierDevis(jeu(), c.preset, c.filtres, TriDevis{}, c.maintenant)), c.attendus) << c.nom;
}

FiltresDevis recherche(const char* texte) {
    FiltresDevis f;
    f.recherche = QString::fromUtf8(texte);
    return f;
}
FiltresDevis statut(StatutDevis s) {
    FiltresDevis f;
    f.statut = s;
    return f;
}
FiltresDevis jours(std::optional<QDate> debut, std::optional<QDate> fin) {
    FiltresDevis f;
    f.rdvDebut = debut;
    f.rdvFin = fin;
    return f;
}
FiltresDevis montants(std::optional<qint64> min, std::optional<qint64> max) {
    FiltresDevis f;
    f.montantMin = min;
    f.montantMax = max;
    return f;
}

const auto T = PresetDevis::tous;
const auto R = PresetDevis::aRelancer;

INSTANTIATE_TEST_SUITE_P(
    Cas, FiltresListeDevis,
    ::testing::Values(
        CasFiltre{"tous sans filtre", T, {}, kMaintenant, {1, 2, 3, 4, 5, 6, 7}},
        // Seven days exactly is not yet to follow up; one second later it is.
        CasFiltre{"a relancer", R, {}, kMaintenant, {1}},
        CasFiltre{"a relancer une seconde plus tard", R, {}, kMaintenant.addSecs(1), {1, 2}},
        CasFiltre{"a relancer une seconde plus tot", R, {}, kMaintenant.addSecs(-1), {1}},
        CasFiltre{"a relancer huit jours plus tard", R, {}, kMaintenant.addDays(8), {1, 2, 6}},
        CasFiltre{"a relancer et recherche", R, recherche("dup"), kMaintenant.addDays(8), {1}},
        CasFiltre{"nom entier et initiale du prenom", T, recherche("Dupont J"), kMaintenant, {1}},
        CasFiltre{"sans accents trouve les accents", T, recherche("lefevre helene"), kMaintenant, {2}},
        CasFiltre{"avec accents et majuscules", T, recherche("LEFÈVRE"), kMaintenant, {2}},
        CasFiltre{"a cheval sur les deux noms", T, recherche("vre hé"), kMaintenant, {2}},
        CasFiltre{"espaces autour rognes", T, recherche("\u00A0 martin \uFEFF"), kMaintenant, {3}},
        CasFiltre{"recherche sans resultat", T, recherche("zzz"), kMaintenant, {}},
        CasFiltre{"blancs seuls = pas de recherche", T, recherche("   "), kMaintenant, {1, 2, 3, 4, 5, 6, 7}},
        CasFiltre{"statut en attente", T, statut(StatutDevis::enAttente), kMaintenant, {1, 2, 3, 6}},
        CasFiltre{"statut accepte", T, statut(StatutDevis::accepte), kMaintenant, {4}},
        CasFiltre{"statut partiel", T, statut(StatutDevis::partiel), kMaintenant, {7}},
        CasFiltre{"statut refuse", T, statut(StatutDevis::refuse), kMaintenant, {5}},
        // A bound drops the undated quote; the bounds are whole days, both included.
        CasFiltre{"borne basse", T, jours(QDate(2024, 3, 8), {}), kMaintenant, {2, 6, 7}},
        CasFiltre{"borne haute inclut tout le jour", T, jours({}, QDate(2024, 3, 15)), kMaintenant, {1, 2, 4, 5, 6, 7}},
        CasFiltre{"borne haute la veille", T, jours({}, QDate(2024, 3, 14)), kMaintenant, {1, 2, 4, 5, 6}},
        CasFiltre{"bornes sur un jour", T, jours(QDate(2024, 3, 15), QDate(2024, 3, 15)), kMaintenant, {7}},
        CasFiltre{"borne basse apres la haute", T, jours(QDate(2024, 3, 15), QDate(2024, 3, 14)), kMaintenant, {}},
        CasFiltre{"montant minimum inclus", T, montants(100000, {}), kMaintenant, {1, 4, 5, 6, 7}},
        CasFiltre{"montant maximum inclus", T, montants({}, 100000), kMaintenant, {1, 2, 3}},
        CasFiltre{"minimum au-dessus du maximum", T, montants(200000, 100000), kMaintenant, {}}),
    [](const ::testing::TestParamInfo<CasFiltre>& i) { return "cas" + std::to_string(i.index); });

TEST(PresetListeDevis, SeuilDeSeptJoursALaSeconde) {
    const LigneDevis l = ligne(1, u"A"_qs, u"B"_qs, le(2024, 10, 20, 9, 30, 0), 1000);
    const ClesLigneDevis c = clesLigne(l);
    const QDateTime exact = le(2024, 10, 20, 9, 30, 0).addSecs(kDelaiRelanceSecondes);
    EXPECT_FALSE(passePreset(c, PresetDevis::aRelancer, exact));
    EXPECT_TRUE(passePreset(c, PresetDevis::aRelancer, exact.addSecs(1)));
    // Seven days of 24 hours, also across the change to winter time on 27 October 2024.
    EXPECT_EQ(exact, le(2024, 10, 27, 8, 30, 0));
    EXPECT_TRUE(passePreset(c, PresetDevis::tous, exact));
    // An answered quote, or one without a date, is never to follow up.
    LigneDevis repondu = l;
    repondu.devis.montantAccepte = 0;
    EXPECT_FALSE(passePreset(clesLigne(repondu), PresetDevis::aRelancer, exact.addDays(30)));
    LigneDevis sansDate = l;
    sansDate.devis.dateRdv.reset();
    EXPECT_FALSE(passePreset(clesLigne(sansDate), PresetDevis::aRelancer, exact.addDays(30)));
}

// --- Sort ----------------------------------------------------------------------------------------

struct CasTri {
    ColonneDevis colonne;
    bool croissant;
    std::vector<qint64> attendus;
};

void PrintTo(const CasTri& c, std::ostream* os) { *os << "colonne " << int(c.colonne) << (c.croissant ? " croissant" : " décroissant"); }

class TriListeDevis : public ::testing::TestWithParam<CasTri> {};

QList<LigneDevis> jeuTri() {
    return {
        ligne(1, u"dupont"_qs, u"Jean"_qs, le(2024, 3, 1), 100000, std::nullopt, 30, std::nullopt),
        ligne(2, u"Élise"_qs, u"Ane"_qs, le(2023, 5, 1), 80000, 80000, 45, le(2023, 6, 1)),
        ligne(3, u"Delors"_qs, u"Paul"_qs, std::nullopt, 50000, 0, 10, le(2024, 1, 2)),
        ligne(4, u"De La Tour"_qs, u"Zoé"_qs, le(2024, 2, 10), 200000, 150000, 90, le(2024, 2, 20)),
        ligne(5, u"Bernard"_qs, u"Luc"_qs, le(1899, 6, 1), 300000, std::nullopt, 0, le(1899, 12, 31)),
    };
}

TEST_P(TriListeDevis, OrdreAttendu) {
    const CasTri& c = GetParam();
    const auto lignes = filtrerEtTrierDevis(jeuTri(), PresetDevis::tous, {}, TriDevis{c.colonne, c.croissant}, kMaintenant);
    EXPECT_EQ(idsOrdonnes(lignes), c.attendus) << int(c.colonne) << " " << c.croissant;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, TriListeDevis,
    ::testing::Values(
        // Lower case, code unit by code unit, no folding: a space sorts before letters, "é" after "z".
        CasTri{ColonneDevis::patient, true, {5, 4, 3, 1, 2}},
        CasTri{ColonneDevis::patient, false, {2, 1, 3, 4, 5}},
        // Undated counts as 1 January 1900: after a date of 1899, before every later one.
        CasTri{ColonneDevis::dateRdv, false, {1, 4, 2, 3, 5}},
        CasTri{ColonneDevis::dateRdv, true, {5, 3, 2, 4, 1}},
        CasTri{ColonneDevis::montantDevis, false, {5, 4, 1, 2, 3}},
        CasTri{ColonneDevis::montantDevis, true, {3, 2, 1, 4, 5}},
        CasTri{ColonneDevis::temps, true, {5, 3, 1, 2, 4}},
        CasTri{ColonneDevis::dateAccord, false, {4, 3, 2, 1, 5}}));

TEST(TriListeDevis, MontantAccepteRangeAcceptesPuisRefusesPuisEnAttente) {
    const auto desc = filtrerEtTrierDevis(jeuTri(), PresetDevis::tous, {}, {ColonneDevis::montantAccepte, false}, kMaintenant);
    std::vector<StatutDevis> statuts;
    for (const auto& l : desc) statuts.push_back(l.devis.statut());
    using S = StatutDevis;
    // 150 000 (partial), 80 000 (accepted), then the declined 0, then the two pending ones.
    EXPECT_EQ(statuts, (std::vector<S>{S::partiel, S::accepte, S::refuse, S::enAttente, S::enAttente}));
    const auto asc = filtrerEtTrierDevis(jeuTri(), PresetDevis::tous, {}, {ColonneDevis::montantAccepte, true}, kMaintenant);
    statuts.clear();
    for (const auto& l : asc) statuts.push_back(l.devis.statut());
    EXPECT_EQ(statuts, (std::vector<S>{S::enAttente, S::enAttente, S::refuse, S::accepte, S::partiel}));
}

// A new delivery reuses the keys of the unchanged lines only: the keys equal a fresh indexing
// after a quote changed, a patient was renamed, a line came and a line went.
TEST(TriListeDevis, ClesReprisesDeLaLivraisonPrecedente) {
    const QList<LigneDevis> avant = jeuTri();
    const auto clesAvant = indexerLignes(avant);
    QList<LigneDevis> apres = avant;
    apres[1].devis.montantAccepte = 1;
    apres[2].patient.nom = QStringLiteral("Zorro");
    apres.removeAt(3);
    LigneDevis nouvelle = avant.back();
    nouvelle.devis.id = avant.back().devis.id + 10;
    apres.append(nouvelle);
    EXPECT_EQ(indexerLignes(apres, avant, clesAvant), indexerLignes(apres));
    EXPECT_EQ(indexerLignes(apres, avant, {}), indexerLignes(apres));  // keys of another list: all anew
}

// Over deliveries made of blocks, the blocks both share keep their keys whole: a rebuilt, a
// dropped and a new block still give the keys of a fresh indexing.
TEST(TriListeDevis, ClesDesBlocsPartages) {
    using Liste = ListePartagee<LigneDevis>;
    using test::bloc;
    const QList<LigneDevis> jeu = jeuTri();  // ids in ascending order
    ASSERT_GE(jeu.size(), 5);
    auto decale = [&](qint64 de) {
        QList<LigneDevis> l = jeu;
        for (LigneDevis& x : l) x.devis.id += de;
        return l;
    };
    const auto a = bloc(jeu), b = bloc(decale(100)), c = bloc(decale(200));
    const Liste avant = Liste::depuisBlocs({a, b, c});
    const auto clesAvant = indexerLignes(avant);
    QList<LigneDevis> modifiees = decale(100);
    modifiees[2].patient.nom = QStringLiteral("Zorro");
    modifiees.removeAt(4);
    for (const Liste& apres : {Liste::depuisBlocs({a, bloc(modifiees), c}), Liste::depuisBlocs({a, c}),
                               Liste::depuisBlocs({a, b, bloc(decale(150)), c}), Liste::depuisBlocs({c})})
        EXPECT_EQ(indexerLignes(apres, avant, clesAvant), indexerLignes(apres));
}

// The lines of one patient share its name keys, yet each line keys its own record: a line whose
// patient carries another name than its other lines (a rename read in between) keys that name.
TEST(TriListeDevis, ClesDuNomParPatientEtParLigne) {
    QList<LigneDevis> lignes = jeuTri();
    for (const qint64 id : {6, 7, 8}) {
        LigneDevis l = lignes[1];  // Élise Ane, a patient of several quotes
        l.devis.id = id;
        lignes.append(l);
    }
    lignes[6].patient.nom = QStringLiteral("Éloïse");
    const auto cles = indexerLignes(lignes);
    ASSERT_EQ(qsizetype(cles.size()), lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) EXPECT_EQ(cles[size_t(i)], clesLigne(lignes[i])) << i;
    EXPECT_EQ(cles[6].recherche, QStringLiteral("eloise ane"));
    const ListePartagee<LigneDevis> autre(lignes);
    EXPECT_EQ(indexerLignes(lignes, autre, cles), cles);
}

// What the list computes off the interface thread for a new delivery, from the previous one's
// keys, is what filtering and sorting the new lines afresh gives, with the statistics of the kept.
TEST(TriListeDevis, CalculDUneLivraisonCommeUneLectureNeuve) {
    const QList<LigneDevis> avant = jeu();
    QList<LigneDevis> apres = avant;
    apres[0].devis.montantAccepte = 100000;  // no longer pending
    apres[5].patient.nom = QStringLiteral("Dupond");
    const FiltresDevis filtres = recherche("dupon");
    const TriDevis tri{ColonneDevis::montantDevis, true};
    for (const PresetDevis preset : {PresetDevis::tous, PresetDevis::aRelancer}) {
        DemandeListeDevis d;
        d.lignes = apres;
        d.avant = avant;
        d.clesAvant = std::make_shared<const ClesLignes>(indexerLignes(avant));
        d.preset = preset;
        d.filtres = filtres;
        d.tri = tri;
        d.maintenant = kMaintenant;
        const ListeDevisCalculee c = calculerListeDevis(d);
        EXPECT_EQ(*c.cles, indexerLignes(apres));
        QList<LigneDevis> montrees;
        for (qsizetype i : c.ordre) montrees.append(apres.at(i));
        EXPECT_EQ(idsOrdonnes(montrees), idsOrdonnes(filtrerEtTrierDevis(apres, preset, filtres, tri, kMaintenant)));
        QList<Devis> gardes;
        for (qsizetype i : c.gardees) gardes.append(apres.at(i).devis);
        EXPECT_EQ(c.stats.nbDevis, calculerStats(gardes).nbDevis);
        EXPECT_EQ(c.stats.totalPropose, calculerStats(gardes).totalPropose);
        EXPECT_EQ(c.stats.totalAccepte, calculerStats(gardes).totalAccepte);
    }
}

// Descending is the reversed comparison: equal keys are never "before" each other, which a
// negated comparison would claim (and which std::sort may not survive).
TEST(TriListeDevis, OrdreStrictDansLesDeuxSens) {
    std::vector<ClesLigneDevis> cles = indexerLignes(jeuTri());
    cles.push_back(cles.front());  // a duplicate: every key equal to another one
    for (ColonneDevis col : {ColonneDevis::patient, ColonneDevis::dateRdv, ColonneDevis::montantDevis, ColonneDevis::temps,
                             ColonneDevis::montantAccepte, ColonneDevis::dateAccord}) {
        for (bool croissant : {true, false}) {
            const TriDevis tri{col, croissant};
            for (const auto& a : cles) {
                EXPECT_FALSE(avantSelonTri(a, a, tri)) << int(col) << croissant;
                for (const auto& b : cles) {
                    if (avantSelonTri(a, b, tri)) {
                        EXPECT_FALSE(avantSelonTri(b, a, tri)) << int(col) << croissant;
                    }
                }
            }
        }
    }
}

// Many equal keys sorted descending: every row kept once.
TEST(TriListeDevis, BeaucoupDeClesEgales) {
    QList<LigneDevis> lignes;
    for (int i = 0; i < 2000; ++i) lignes << ligne(i, u"Même"_qs, u"Nom"_qs, std::nullopt, 1000 * (i % 3), std::nullopt);
    for (ColonneDevis col : {ColonneDevis::patient, ColonneDevis::dateRdv, ColonneDevis::montantDevis}) {
        const auto r = filtrerEtTrierDevis(lignes, PresetDevis::tous, {}, {col, false}, kMaintenant);
        EXPECT_EQ(ids(r).size(), 2000u);
    }
}

// Every column in both directions over many equal keys, the extreme amounts of a damaged file
// among them: the rows come in the column's order, and equal rows keep their order in the list
// given, as a stable sort by the column's comparison gives them.
TEST(TriListeDevis, LignesEgalesDansLeurOrdre) {
    std::vector<ClesLigneDevis> cles;
    const qint64 extremes[] = {std::numeric_limits<qint64>::min(), -1, 0, std::numeric_limits<qint64>::max()};
    for (int i = 0; i < 3000; ++i) {
        ClesLigneDevis c;
        c.nom = QStringLiteral("nom %1").arg(i % 7);
        c.rdv = (i % 5) * 86400000LL;
        c.accord = (i % 11) * 1000LL;
        c.montantDevis = i % 13 == 0 ? extremes[(i / 13) % 4] : 100 * (i % 9);
        c.temps = i % 4;
        c.montantAccepte = i % 3 == 0 ? -1 : 1000 * (i % 6);
        cles.push_back(c);
    }
    std::vector<qsizetype> tous(cles.size());
    for (std::size_t i = 0; i < tous.size(); ++i) tous[i] = qsizetype(i);
    // A list given in another order than the rows': a shuffled subset.
    std::vector<qsizetype> melange;
    for (std::size_t i = 0; i < tous.size(); i += 2) melange.push_back(qsizetype((i * 7919) % tous.size()));
    for (ColonneDevis col : {ColonneDevis::patient, ColonneDevis::dateRdv, ColonneDevis::montantDevis, ColonneDevis::temps,
                             ColonneDevis::montantAccepte, ColonneDevis::dateAccord}) {
        for (bool croissant : {true, false}) {
            const TriDevis tri{col, croissant};
            for (const std::vector<qsizetype>& donne : {tous, melange}) {
                std::vector<qsizetype> attendu = donne;
                std::stable_sort(attendu.begin(), attendu.end(), [&](qsizetype a, qsizetype b) {
                    return avantSelonTri(cles[std::size_t(a)], cles[std::size_t(b)], tri);
                });
                std::vector<qsizetype> ordre = donne;
                trierListeDevis(ordre, cles, tri);
                EXPECT_EQ(ordre, attendu) << int(col) << croissant << donne.size();
            }
        }
    }
}

struct CasClic {
    TriDevis avant;
    ColonneDevis clic;
    TriDevis apres;
};

TEST(TriListeDevis, ClicsSurLEntete) {
    using C = ColonneDevis;
    const std::vector<CasClic> cas{
        {{C::dateRdv, false}, C::dateRdv, {C::dateRdv, true}},
        {{C::dateRdv, true}, C::dateRdv, {C::dateRdv, false}},
        {{C::dateRdv, false}, C::patient, {C::patient, true}},
        {{C::patient, true}, C::patient, {C::patient, false}},
        {{C::patient, false}, C::montantDevis, {C::montantDevis, false}},
        {{C::montantDevis, true}, C::temps, {C::temps, false}},
        {{C::temps, false}, C::montantAccepte, {C::montantAccepte, false}},
        {{C::patient, true}, C::dateAccord, {C::dateAccord, false}},
    };
    for (const auto& c : cas) EXPECT_EQ(triApresClic(c.avant, c.clic), c.apres) << int(c.clic);
    EXPECT_EQ(TriDevis{}, (TriDevis{C::dateRdv, false}));
}

// --- Texts ---------------------------------------------------------------------------------------

TEST(TextesListeDevis, Cellules) {
    EXPECT_EQ(texteTempsDevis(0), u"—"_qs);
    EXPECT_EQ(texteTempsDevis(45), u"45 min"_qs);
    EXPECT_EQ(texteMontantAccepte(std::nullopt), u"—"_qs);
    EXPECT_EQ(texteMontantAccepte(0), u"0,00\u00A0€"_qs);
    EXPECT_EQ(texteMontantAccepte(123456), u"1\u202F234,56\u00A0€"_qs);
    EXPECT_EQ(texteCommentairesLigne(u"a\nb\r\nc\td"_qs), u"a b  c d"_qs);
    Patient p;
    p.nom = u"  Dupont"_qs;
    p.prenom = u"Jean "_qs;
    EXPECT_EQ(nomAffiche(p), u"  Dupont Jean "_qs);
}

struct CasCartes {
    const char* nom;
    QList<Devis> devis;
    std::vector<const char16_t*> attendus;
};

Devis unDevis(qint64 montant, std::optional<qint64> accepte, std::optional<QDateTime> rdv = std::nullopt,
              std::optional<QDateTime> accord = std::nullopt) {
    Devis d;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    d.dateRdv = rdv;
    d.dateAccord = accord;
    return d;
}

TEST(TextesListeDevis, CartesDeStatistiques) {
    const AppLocalizations fr(u"fr"_qs);
    const std::vector<CasCartes> cas{
        {"vide", {}, {u"0", u"0,00\u00A0€", u"0,00\u00A0€", u"0 %", u"0 %", u"—"}},
        // 1 accepted of 8 answered: 12.5 % rounds away from zero to 13; 1 000 of 8 000 € is 12.5 % too.
        {"demis arrondis vers le haut",
         {unDevis(100000, 100000, le(2024, 1, 1), le(2024, 1, 4)), unDevis(100000, 0), unDevis(100000, 0),
          unDevis(100000, 0), unDevis(100000, 0), unDevis(100000, 0), unDevis(100000, 0), unDevis(100000, 0),
          unDevis(100000, std::nullopt)},
         {u"9", u"9\u202F000,00\u00A0€", u"1\u202F000,00\u00A0€", u"13 %", u"11 %", u"3"}},
        // Delays of 2 and 3 days: a median of 2.5 shows 3.
        {"mediane paire",
         {unDevis(50000, 25000, le(2024, 1, 1), le(2024, 1, 3)), unDevis(50000, 50000, le(2024, 1, 1), le(2024, 1, 4))},
         {u"2", u"1\u202F000,00\u00A0€", u"750,00\u00A0€", u"100 %", u"75 %", u"3"}},
    };
    for (const auto& c : cas) {
        const auto cartes = cartesStatsDevis(calculerStats(c.devis), fr);
        ASSERT_EQ(cartes.size(), 6u) << c.nom;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(cartes[i].valeur, QString::fromUtf16(c.attendus[i])) << c.nom << i;
    }
    const auto cartes = cartesStatsDevis(calculerStats(QList<Devis>{}), fr);
    EXPECT_EQ(cartes[0].libelle, fr.kpiNbDevis());
    EXPECT_EQ(cartes[1].libelle, fr.kpiMontantPropose());
    EXPECT_EQ(cartes[2].libelle, fr.kpiMontantAccepte());
    EXPECT_EQ(cartes[3].libelle, fr.kpiTauxAcceptation());
    EXPECT_EQ(cartes[4].libelle, fr.kpiTauxTransfo());
    EXPECT_EQ(cartes[5].libelle, fr.kpiDelaiMoyen());
}

TEST(TextesListeDevis, Taux) {
    EXPECT_EQ(texteTaux(0), u"0 %"_qs);
    EXPECT_EQ(texteTaux(0.005), u"1 %"_qs);
    EXPECT_EQ(texteTaux(0.00499), u"0 %"_qs);
    EXPECT_EQ(texteTaux(1.5), u"150 %"_qs);
    EXPECT_EQ(texteDelai(2.4), u"2"_qs);
    EXPECT_EQ(texteDelai(-2.5), u"-3"_qs);
    EXPECT_EQ(texteDelai(std::nullopt), u"—"_qs);
}

}  // namespace
