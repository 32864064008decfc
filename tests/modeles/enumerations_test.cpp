// Enumerations, the quote status rule, the delay in days, the expense totals and the periods.
#include "donnees/enregistrements.h"
#include "modeles/categories.h"
#include "modeles/periodes.h"
#include "modeles/provenance.h"
#include "modeles/statuts.h"
#include "modeles/tableaux.h"

#include <gtest/gtest.h>

#include <QSet>
#include <limits>

namespace {

// Builds the date-time in the machine's local zone, so cases that cross a clock change depend on
// that zone. Hour and minute default to midnight.
QDateTime local(int a, int m, int j, int h = 0, int min = 0) {
    return QDateTime(QDate(a, m, j), QTime(h, min), Qt::LocalTime);
}

// Returns the names in array order and, on the way, checks that positionDe gives each value its
// index in that array. The check is an EXPECT, so a wrong position is reported and the remaining
// names are still collected.
template <typename E, size_t N>
QStringList noms(const std::array<E, N>& valeurs) {
    QStringList l;
    int position = 0;
    for (const E v : valeurs) {
        // The macro evaluates its arguments once, so position advances by exactly one per value.
        EXPECT_EQ(positionDe(v), position++);
        l.append(nomDe(v));
    }
    return l;
}

// The spelling and the order are both fixed here: renaming, inserting or moving a value in one of
// these arrays fails its line.
TEST(Enumerations, NomsEtPositionsDansLOrdreDeclare) {
    EXPECT_EQ(noms(valeursStatutDevis), QStringList({"enAttente", "accepte", "partiel", "refuse"}));
    EXPECT_EQ(noms(valeursStatutPaiement), QStringList({"enAttente", "partiel", "paye", "enRetard"}));
    EXPECT_EQ(noms(valeursProvenance),
              QStringList({"doctolib", "recommandation", "correspondant", "internet", "siteWeb", "autre"}));
    EXPECT_EQ(noms(valeursPeriode), QStringList({"tout", "anneeEnCours", "moisEnCours", "personnalise"}));
    EXPECT_EQ(noms(valeursCategorieFrais), QStringList({"fixe", "variable", "divers"}));
    EXPECT_EQ(noms(valeursTableauRenta), QStringList({"analyseMois", "montant", "acte", "age", "tempsActe", "mois"}));
}

TEST(StatutDevis, RegleUnique) {
    struct Cas {
        std::optional<qint64> accepte;
        qint64 devis;
        StatutDevis attendu;
    };
    // No accepted amount means pending, even for a quote of 0. A present 0 has to be recognised
    // before the comparison with the quote, otherwise 0 against 0 would count as accepted. After
    // that, reaching the quoted amount is acceptance and anything below is partial: 999 of 1000 is
    // partial, 1500 of 1000 is accepted.
    const std::vector<Cas> cas = {
        {std::nullopt, 1000, StatutDevis::enAttente},
        {std::nullopt, 0, StatutDevis::enAttente},
        {0, 1000, StatutDevis::refuse},
        {0, 0, StatutDevis::refuse},  // 0 is declined whatever the quoted amount
        {1, 0, StatutDevis::accepte},
        {999, 1000, StatutDevis::partiel},
        {1000, 1000, StatutDevis::accepte},
        {1500, 1000, StatutDevis::accepte},
        {-5, 1000, StatutDevis::partiel},  // signed comparison
    };
    for (const Cas& c : cas) {
        Devis d;
        d.montantAccepte = c.accepte;
        d.montantDevis = c.devis;
        // -999 only labels an absent accepted amount in the failure message; no case uses it as a
        // real value.
        EXPECT_EQ(d.statut(), c.attendu) << c.accepte.value_or(-999) << " / " << c.devis;
    }
}

TEST(DelaiJours, TronqueVersZeroEtSuitLHeureLocale) {
    struct Cas {
        std::optional<QDateTime> rdv;
        std::optional<QDateTime> accord;
        std::optional<qint64> attendu;
    };
    const QDateTime rdv = local(2024, 5, 10, 12);
    // The delay runs from the appointment to the agreement, so an earlier agreement counts
    // negative. 36 hours is 1.5 days and gives 1; -12 hours is -0.5 day and gives 0, where
    // rounding down would give -1. If either date is absent there is no delay at all, which
    // differs from a delay of 0.
    const std::vector<Cas> cas = {
        {rdv, rdv.addSecs(36 * 3600), 1},
        {rdv, rdv.addSecs(-12 * 3600), 0},
        {rdv, rdv.addDays(-3), -3},
        // Two local midnights around the change to summer time are 23 hours apart.
        {local(2024, 3, 31), local(2024, 4, 1), 0},
        {std::nullopt, rdv, std::nullopt},
        {rdv, std::nullopt, std::nullopt},
    };
    for (const Cas& c : cas) {
        Devis d;
        d.dateRdv = c.rdv;
        d.dateAccord = c.accord;
        EXPECT_EQ(d.delaiJours(), c.attendu);
    }
}

TEST(Provenance, DepuisCodeExact) {
    struct Cas {
        std::optional<QString> code;
        std::optional<Provenance> attendu;
    };
    // The code must match exactly: a capital letter or a leading space is enough to get no value.
    // A present but empty string ends the same way as an absent code.
    const std::vector<Cas> cas = {
        {QStringLiteral("siteWeb"), Provenance::siteWeb}, {QStringLiteral("doctolib"), Provenance::doctolib},
        {QStringLiteral("Doctolib"), std::nullopt},       {QStringLiteral("Internet"), std::nullopt},
        {QStringLiteral(" autre"), std::nullopt},         {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // The placeholder lets a failure message tell an absent code from an empty one.
    for (const Cas& c : cas) EXPECT_EQ(provenanceDepuisCode(c.code), c.attendu) << c.code.value_or("<aucun>").toStdString();
}

// The lookup is case-sensitive down to the first letter, and an empty name gives no value rather
// than a default table.
TEST(TableauRenta, DepuisNom) {
    EXPECT_EQ(tableauRentaDepuisNom("tempsActe"), TableauRenta::tempsActe);
    EXPECT_EQ(tableauRentaDepuisNom("TempsActe"), std::nullopt);
    EXPECT_EQ(tableauRentaDepuisNom(""), std::nullopt);
}

// As with the other lookups, neither case nor surrounding spaces are forgiven.
TEST(Frais, Categorie) {
    EXPECT_EQ(categorieFraisDepuis("fixe"), CategorieFrais::fixe);
    EXPECT_EQ(categorieFraisDepuis("Fixe"), std::nullopt);
    EXPECT_EQ(categorieFraisDepuis(" divers"), std::nullopt);
}

TEST(Periodes, IntervalleDe) {
    // The current time is passed in rather than read from the clock, so the expected bounds stay
    // the same whatever day the test runs.
    const QDateTime maintenant = local(2024, 5, 15, 14, 30);
    const QDateTime debut = local(2024, 2, 1);
    const QDateTime fin = local(2024, 2, 10);
    struct Cas {
        Periode periode;
        Intervalle attendu;
    };
    // Each case receives the custom bounds, but only the custom period may return them. The
    // current year and month start at local midnight on their first day and stop at the current
    // time, not at the end of the period.
    const std::vector<Cas> cas = {
        {Periode::tout, {}},
        {Periode::anneeEnCours, {local(2024, 1, 1), maintenant}},
        {Periode::moisEnCours, {local(2024, 5, 1), maintenant}},
        {Periode::personnalise, {debut, fin}},
    };
    for (const Cas& c : cas) EXPECT_EQ(intervalleDe(c.periode, debut, fin, maintenant), c.attendu) << nomDe(c.periode).toStdString();
    // Nothing is reordered for a custom period.
    EXPECT_EQ(intervalleDe(Periode::personnalise, fin, std::nullopt, maintenant), (Intervalle{fin, std::nullopt}));
}

TEST(Periodes, Contient) {
    const QDateTime maintenant = local(2024, 5, 15, 14, 30);
    const Intervalle mois = intervalleDe(Periode::moisEnCours, {}, {}, maintenant);
    const Intervalle depuis{local(2024, 3, 1), std::nullopt};
    // The start is later than the end, so no date can satisfy both bounds: 5 March is after the
    // end and before the start.
    const Intervalle inverse{local(2024, 3, 10), local(2024, 3, 1)};
    struct Cas {
        Intervalle intervalle;
        std::optional<QDateTime> date;
        bool attendu;
    };
    // A missing date is accepted only when the interval has no bound; a single bound, as in
    // depuis, is enough to exclude it.
    const std::vector<Cas> cas = {
        {{}, std::nullopt, true},  // no bound: even a missing date
        {{}, local(1900, 1, 1), true},
        {mois, local(2024, 5, 15), true},
        {mois, local(2024, 5, 15, 18), false},  // later on the same day
        {mois, local(2024, 5, 1), true},        // bounds are inclusive
        {mois, maintenant, true},
        {mois, local(2024, 4, 30, 23, 59), false},
        {mois, std::nullopt, false},
        {depuis, std::nullopt, false},
        {depuis, local(2030, 1, 1), true},
        {depuis, local(2024, 2, 29), false},
        {inverse, local(2024, 3, 5), false},
    };
    // The index counts from 0, so "cas 3" is the date at 18:00 on 15 May.
    for (size_t i = 0; i < cas.size(); ++i) EXPECT_EQ(cas[i].intervalle.contient(cas[i].date), cas[i].attendu) << "cas " << i;
}

TEST(Enregistrements, EgaliteEtHachageChampParChamp) {
    Devis a;
    a.id = 3;
    a.patientId = 1;
    a.dateRdv = local(2024, 1, 2);
    a.actes = QStringLiteral("Implant");
    a.modifieLe = local(2024, 1, 2, 10);
    Devis b = a;
    EXPECT_EQ(a, b);
    // Equal records must hash alike, or a QSet could keep both of them.
    EXPECT_EQ(qHash(a), qHash(b));
    // The same instant expressed in UTC is the same date-time.
    b.dateRdv = local(2024, 1, 2).toUTC();
    // QDateTime compares instants, not the zone they are expressed in, so the record stays equal
    // after the conversion to UTC.
    EXPECT_EQ(a, b);
    // dateRdv still names the same instant, so this one second in modifieLe is the only difference
    // left.
    b.modifieLe = a.modifieLe.addSecs(1);
    EXPECT_NE(a, b);
    Devis c = a;
    // An accepted amount of 0 is a refusal while an absent one is pending, so equality must keep
    // the two apart.
    c.montantAccepte = 0;
    EXPECT_NE(a, c);
    // The repeated a collapses into one element, leaving a and c.
    const QSet<Devis> ensemble{a, a, c};
    EXPECT_EQ(ensemble.size(), 2);

    Patient p;
    p.nom = "Zola";
    Patient q = p;
    q.provenance = QString();  // present but empty is not absent
    EXPECT_NE(p, q);
}

}  // namespace
