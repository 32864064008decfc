// The advice as the user reads it: whole observation lists, trend blocks and synthesis paragraphs
// for small hand-built practices, in English and French. Every figure below is worked out by hand
// in the comments; reference dates are month ends, where month steps carry the day over.
#include "services/conseils.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <vector>

namespace {

using T = TonConseil;

QDateTime le(int a, int m, int j, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(a, m, j), QTime(h, mi, s)); }

// Whole euros as formatted for the advice: groups split by U+202F, U+00A0 before the euro sign.
QString e(const char* chiffres) {
    return QString::fromUtf8(chiffres).replace(QLatin1Char(' '), QChar(0x202F)) + QStringLiteral(u"\u00A0€");
}

QString u8(const char* texte) { return QString::fromUtf8(texte); }

const char* nomTon(TonConseil t) { return t == T::positif ? "positif" : t == T::attention ? "attention" : "info"; }

void verifierConseils(const QList<Conseil>& obtenus, const QList<Conseil>& attendus, const char* contexte) {
    for (qsizetype i = 0; i < std::max(obtenus.size(), attendus.size()); ++i) {
        if (i >= obtenus.size()) {
            ADD_FAILURE() << contexte << ": line " << i << " missing: " << attendus[i].texte.toStdString();
            continue;
        }
        if (i >= attendus.size()) {
            ADD_FAILURE() << contexte << ": unexpected line " << i << ": " << obtenus[i].texte.toStdString();
            continue;
        }
        EXPECT_EQ(obtenus[i].libelle.toStdString(), attendus[i].libelle.toStdString()) << contexte << " line " << i;
        EXPECT_STREQ(nomTon(obtenus[i].ton), nomTon(attendus[i].ton)) << contexte << " line " << i << ": " << obtenus[i].texte.toStdString();
        EXPECT_EQ(obtenus[i].texte.toStdString(), attendus[i].texte.toStdString()) << contexte << " line " << i;
    }
}

struct BlocAttendu {
    QString libelle;
    QList<Conseil> conseils;
    std::optional<QList<ValeurPeriode>> valeurs;
};

void verifierBlocs(const QList<BlocTendance>& obtenus, const std::vector<BlocAttendu>& attendus) {
    ASSERT_EQ(obtenus.size(), qsizetype(attendus.size()));
    for (size_t i = 0; i < attendus.size(); ++i) {
        const BlocTendance& b = obtenus[qsizetype(i)];
        const std::string contexte = "block " + std::to_string(i) + " " + attendus[i].libelle.toStdString();
        EXPECT_EQ(b.libelle.toStdString(), attendus[i].libelle.toStdString()) << contexte;
        verifierConseils(b.conseils, attendus[i].conseils, contexte.c_str());
        ASSERT_EQ(b.valeurs.has_value(), attendus[i].valeurs.has_value()) << contexte;
        if (!b.valeurs) continue;
        ASSERT_EQ(b.valeurs->size(), attendus[i].valeurs->size()) << contexte;
        for (qsizetype k = 0; k < b.valeurs->size(); ++k) {
            EXPECT_EQ(b.valeurs->at(k).texte.toStdString(), attendus[i].valeurs->at(k).texte.toStdString()) << contexte << " value " << k;
            EXPECT_EQ(b.valeurs->at(k).sens, attendus[i].valeurs->at(k).sens) << contexte << " value " << k;
        }
    }
}

Patient patientNe(qint64 id, std::optional<QDate> naissance) {
    Patient p;
    p.id = id;
    p.nom = QStringLiteral("Nom%1").arg(id);
    p.prenom = QStringLiteral("Prenom");
    if (naissance) p.dateNaissance = QDateTime(*naissance, QTime(0, 0));
    return p;
}

// A practice built line by line; ids follow the order of addition.
struct Pratique {
    QList<LigneDevis> lignes;
    qint64 prochainId = 1;

    void devis(const Patient& p, std::optional<QDateTime> rdv, qint64 montant, std::optional<qint64> accepte,
               std::optional<QDateTime> accord = {}, qint64 cout = 0, qint64 minutes = 0, const char* actes = "") {
        Devis d;
        d.id = prochainId++;
        d.patientId = p.id;
        d.dateRdv = rdv;
        d.montantDevis = montant;
        d.montantAccepte = accepte;
        d.dateAccord = accord;
        d.coutElements = cout;
        d.tempsEstimeMin = minutes;
        d.actes = QString::fromUtf8(actes);
        lignes.append(LigneDevis{d, p});
    }

    // One analysis window's quotes for the trends: `nbAcceptes` accepted quotes sharing the revenue
    // `ca` and the margin `marge` (the first takes the remainders), each answered `delai` days after
    // its appointment (no answer date without one), and `nbRefuses` declined quotes of 500 € that
    // carry no answer date, so that the rate is nbAcceptes / (nbAcceptes + nbRefuses).
    void fenetre(QDateTime rdv, qint64 ca, qint64 marge, std::optional<int> delai, int nbAcceptes, int nbRefuses) {
        static const Patient p = patientNe(100, QDate(1970, 1, 1));
        const qint64 cout = ca - marge;
        for (int i = 0; i < nbAcceptes; ++i) {
            const qint64 montant = ca / nbAcceptes + (i == 0 ? ca % nbAcceptes : 0);
            const qint64 c = cout / nbAcceptes + (i == 0 ? cout % nbAcceptes : 0);
            devis(p, rdv, montant, montant, delai ? std::optional<QDateTime>(rdv.addDays(*delai)) : std::nullopt, c);
        }
        for (int i = 0; i < nbRefuses; ++i) devis(p, rdv, 50000, 0);
    }
};

// Made on first use: the texts are read from resources that are registered only once the program
// has started.
const AppLocalizations& en() {
    static const AppLocalizations catalogue(QStringLiteral("en"));
    return catalogue;
}
const AppLocalizations& fr() {
    static const AppLocalizations catalogue(QStringLiteral("fr"));
    return catalogue;
}

// ---------------------------------------------------------------------------------------------
// A practice for every observation line. Reference 31 March 2024 at 12:00, one month:
// window 0 runs from 2 March (31 February) to 31 March 00:00, window 1 from 31 January to 2 March.
//
// Window 0: a1 accepted 3000 € (cost 600, 120 min, answered after 25 days), a2 partial 1000 € of
// 1500 (cost 200, 60 min, 22 days), a3 accepted 800 € (30 min, 23 days), r1 declined 1200 € (5 days),
// p1 pending 2000 € (cost 400), p2 pending 500 €. Six quotes, rate 3/4, pending 2500 €.
//   expected revenue 4800 + 2500 x 0.75 = 6675 €; expected margin 2400 + 800 + 800 + 2100 x 0.75
//   = 5575 €; delays 5, 22, 23, 25: median 22.5, shown 23 (above 21: the long-delay line).
//   Profit per hour: Couronne (a1 + a2) 3200 € / 3 h, Implant 2400 € / 2 h, Détartrage 800 € / 0.5 h
//   = 1600 €/h, the best; Couronne has the most minutes (180). Most quoted: Couronne, 3 times.
// Window 1: b1 accepted 4000 € (cost 1000, 10 days), b2 declined (4 days), b3 pending 2000 €,
// b4 accepted 1000 € on 1 March at 23:00 (12 days). Rate 2/3.
//   expected revenue 5000 + 2000 x 2/3 = 6333.33 €: +5.39 % (shown +5 %, not stable);
//   expected margin 4000 + 2000 x 2/3 = 5333.33 €: +4.53 % (shown +5 %, stable, so neutral);
//   rate 67 % to 75 %: +8.33 pts; median delay 10 to 22.5 days: +12.5, shown +13 j, worse.
// Follow-ups: pending before 24 March (7 days before the reference): p1 and b3, not p2 nor the
// undated u1. Patients without a birth date: A (a1, a2) and C (p2, b3), counted once each.
// ---------------------------------------------------------------------------------------------
Pratique pratiqueComplete() {
    const Patient a = patientNe(1, std::nullopt);
    const Patient b = patientNe(2, QDate(1980, 5, 10));
    const Patient c = patientNe(3, std::nullopt);
    const Patient d = patientNe(4, QDate(1975, 1, 1));
    Pratique p;
    p.devis(a, le(2024, 3, 4, 9), 300000, 300000, le(2024, 3, 29, 9), 60000, 120, "Couronne;Implant");
    p.devis(a, le(2024, 3, 6, 9), 150000, 100000, le(2024, 3, 28, 9), 20000, 60, "Couronne");
    p.devis(b, le(2024, 3, 5, 9), 80000, 80000, le(2024, 3, 28, 9), 0, 30, "Détartrage");
    p.devis(b, le(2024, 3, 15, 9), 120000, 0, le(2024, 3, 20, 9), 0, 0, "Bridge");
    p.devis(b, le(2024, 3, 20, 9), 200000, std::nullopt, std::nullopt, 40000, 0, "Couronne;Implant");
    p.devis(c, le(2024, 3, 26, 9), 50000, std::nullopt, std::nullopt, 0, 0, "Détartrage");
    p.devis(d, le(2024, 2, 5, 9), 400000, 400000, le(2024, 2, 15, 9), 100000, 90, "Implant");
    p.devis(d, le(2024, 2, 10, 9), 100000, 0, le(2024, 2, 14, 9));
    p.devis(c, le(2024, 2, 20, 9), 200000, std::nullopt);
    p.devis(d, le(2024, 3, 1, 23), 100000, 100000, le(2024, 3, 13, 23));
    p.devis(d, std::nullopt, 70000, std::nullopt);
    return p;
}

QDateTime kRefComplete() { return le(2024, 3, 31, 12); }

TEST(GenererConstats, ToutesLesLignesEnAnglais) {
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), delai = u8("Acceptance time"),
                  renta = u8("Profitability"), actes = u8("Procedures"), suivi = u8("Follow-up & reminders");
    const QList<Conseil> attendus = {
        {ca, T::info, u8("Expected revenue for the period: ") + e("6 675") + "."},
        {ca, T::info, en().conseilCaPrevuExplication()},
        {ca, T::positif, u8("Previous month: ") + e("6 333") + u8(" → last month: ") + e("6 675") + " (+5 %)"},
        {taux, T::info, u8("Acceptance rate for the period: 75 %.")},
        {taux, T::positif, u8("Good acceptance rate: your quotes convert well.")},
        {taux, T::positif, u8("Previous month: 67 % → last month: 75 % (+8 pts)")},
        {delai, T::info, u8("Median acceptance time: 23 days.")},
        {delai, T::attention, u8("Long acceptance time (23 days).")},
        {delai, T::attention, u8("Previous month: 10 j → last month: 23 j (+13 j)")},
        {renta, T::info, u8("Expected net margin for the period: ") + e("5 575") + "."},
        {renta, T::info, en().conseilMargeExplication()},
        {renta, T::positif, u8("Most profitable procedure: « Détartrage » (") + e("1 600") + "/h)."},
        {renta, T::info, u8("Most time-consuming procedure: « Couronne ».")},
        {renta, T::info, u8("Previous month: ") + e("5 333") + u8(" → last month: ") + e("5 575") + " (+5 %)"},
        {actes, T::info, u8("Most quoted procedure: « Couronne » — 3 quotes.")},
        {suivi, T::attention, u8("Quotes pending for more than 7 days: 2 — to follow up in « Quotes › Quotes to follow up ».")},
        {suivi, T::attention,
         u8("Incomplete patient records (missing date of birth): 2 — to complete in « Patient follow-up › Incomplete records ».")},
    };
    verifierConseils(genererConstats(en(), 1, kRefComplete(), pratiqueComplete().lignes), attendus, "en");
}

TEST(GenererConstats, ToutesLesLignesEnFrancais) {
    const QString ca = u8("Chiffre d'affaires"), taux = u8("Taux d'acceptation"), delai = u8("Délai d'acceptation"),
                  renta = u8("Rentabilité"), actes = u8("Actes"), suivi = u8("Suivi & relances");
    const QList<Conseil> attendus = {
        {ca, T::info, u8("CA prévu sur la période : ") + e("6 675") + "."},
        {ca, T::info,
         u8("CA prévu = CA accepté + (devis en attente × taux d'acceptation). Sans cette correction, une période récente "
            "paraîtrait toujours plus faible, car une partie de ses devis n'a pas encore reçu de réponse.")},
        {ca, T::positif, u8("Mois précédent : ") + e("6 333") + u8(" → dernier mois : ") + e("6 675") + " (+5 %)"},
        {taux, T::info, u8("Taux d'acceptation sur la période : 75 %.")},
        {taux, T::positif, u8("Bon taux d'acceptation : vos devis convertissent bien.")},
        {taux, T::positif, u8("Mois précédent : 67 % → dernier mois : 75 % (+8 pts)")},
        {delai, T::info, u8("Délai médian d'acceptation : 23 jours.")},
        {delai, T::attention, u8("Délai d'acceptation long (23 jours).")},
        {delai, T::attention, u8("Mois précédent : 10 j → dernier mois : 23 j (+13 j)")},
        {renta, T::info, u8("Marge nette prévue sur la période : ") + e("5 575") + "."},
        {renta, T::info, fr().conseilMargeExplication()},
        {renta, T::positif, u8("Acte le plus rentable : « Détartrage » (") + e("1 600") + "/h)."},
        {renta, T::info, u8("Acte le plus chronophage : « Couronne ».")},
        {renta, T::info, u8("Mois précédent : ") + e("5 333") + u8(" → dernier mois : ") + e("5 575") + " (+5 %)"},
        {actes, T::info, u8("Acte le plus proposé : « Couronne » — 3 devis.")},
        {suivi, T::attention, u8("Devis en attente depuis plus de 7 jours : 2 — à relancer dans « Devis › Devis à relancer ».")},
        {suivi, T::attention,
         u8("Fiches patients incomplètes (date de naissance manquante) : 2 — à compléter dans « Suivi patients › Fiches "
            "incomplètes ».")},
    };
    verifierConseils(genererConstats(fr(), 1, kRefComplete(), pratiqueComplete().lignes), attendus, "fr");
}

TEST(GenererConstats, FenetreCouranteVide) {
    // Reference 30 April 2024, three months: window 0 runs from 30 January; the only quotes are of
    // November 2023 (window 1). No current measure, so no comparison; the follow-ups still count.
    Pratique p;
    p.devis(patientNe(1, QDate(1990, 1, 1)), le(2023, 11, 10, 9), 100000, 100000, le(2023, 11, 20, 9), 0, 30, "Inlay");
    p.devis(patientNe(2, std::nullopt), le(2023, 11, 12, 9), 90000, std::nullopt);
    const QList<Conseil> attendus = {
        {u8("Chiffre d'affaires"), T::info, u8("CA prévu sur la période : ") + e("0") + "."},
        {u8("Taux d'acceptation"), T::info, u8("Taux d'acceptation sur la période : 0 %.")},
        {u8("Suivi & relances"), T::attention, u8("Devis en attente depuis plus de 7 jours : 1 — à relancer dans « Devis › Devis à relancer ».")},
        {u8("Suivi & relances"), T::attention,
         u8("Fiches patients incomplètes (date de naissance manquante) : 1 — à compléter dans « Suivi patients › Fiches "
            "incomplètes ».")},
    };
    verifierConseils(genererConstats(fr(), 3, le(2024, 4, 30, 18), p.lignes), attendus, "fr");
}

TEST(GenererConstats, VerdictDuTaux) {
    // Only the acceptance-rate lines; window 0 of 30 June 2024 (one month) holds the quotes.
    struct Cas {
        const char* nom;
        int acceptes, refuses, enAttente;
        QList<Conseil> attendus;
    };
    const QString taux = u8("Acceptance rate");
    const std::vector<Cas> cas = {
        {"quatreAcceptes", 4, 0, 0, {{taux, T::info, u8("Acceptance rate for the period: 100 %.")}}},
        {"cinqDontTroisAcceptes", 3, 2, 0, {{taux, T::info, u8("Acceptance rate for the period: 60 %.")}}},
        {"septSurDix", 7, 3, 0,
         {{taux, T::info, u8("Acceptance rate for the period: 70 %.")},
          {taux, T::positif, u8("Good acceptance rate: your quotes convert well.")}}},
        {"enAttenteCompte", 4, 0, 1,  // five quotes with the pending one; 4 of 4 answered
         {{taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {taux, T::positif, u8("Good acceptance rate: your quotes convert well.")}}},
        {"faible", 2, 3, 0,
         {{taux, T::info, u8("Acceptance rate for the period: 40 %.")},
          {taux, T::attention, u8("Low acceptance rate: there is room for improvement.")}}},
        // Nothing answered: the rate reads 0, and five quotes make it a low one.
        {"rienDeRepondu", 0, 0, 5,
         {{taux, T::info, u8("Acceptance rate for the period: 0 %.")},
          {taux, T::attention, u8("Low acceptance rate: there is room for improvement.")}}},
    };
    for (const auto& c : cas) {
        Pratique p;
        const Patient pat = patientNe(1, QDate(1990, 1, 1));
        for (int i = 0; i < c.acceptes; ++i) p.devis(pat, le(2024, 6, 10, 9), 100000, 100000);
        for (int i = 0; i < c.refuses; ++i) p.devis(pat, le(2024, 6, 11, 9), 100000, 0);
        for (int i = 0; i < c.enAttente; ++i) p.devis(pat, le(2024, 6, 25, 9), 100000, std::nullopt);
        QList<Conseil> lignesTaux;
        for (const Conseil& l : genererConstats(en(), 1, le(2024, 6, 30, 12), p.lignes))
            if (l.libelle == taux) lignesTaux.append(l);
        verifierConseils(lignesTaux, c.attendus, c.nom);
    }
}

TEST(GenererConstats, ComparaisonsAvecLaFenetrePrecedente) {
    // Reference 30 June 2024, one month: window 1 in May, window 0 in June. Whole lists.
    struct Quote {
        QDateTime rdv;
        qint64 montant;
        std::optional<qint64> accepte;
        std::optional<int> delai;
    };
    struct Cas {
        const char* nom;
        std::vector<Quote> devis;
        QList<Conseil> attendus;
    };
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), delai = u8("Acceptance time"), renta = u8("Profitability");
    const QDateTime mai = le(2024, 5, 10, 9), juin = le(2024, 6, 10, 9);
    const std::vector<Cas> cas = {
        // Previous revenue 0 (all declined): no revenue or margin comparison, but the rate one.
        {"precedentToutRefuse",
         {{mai, 100000, 0, {}}, {mai, 100000, 0, {}}, {juin, 100000, 100000, {}}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("1 000") + "."},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {taux, T::positif, u8("Previous month: 0 % → last month: 100 % (+100 pts)")}}},
        // +20 %: favourable; the margin (no cost) follows even without its other lines (no minutes).
        {"hausse20",
         {{mai, 100000, 100000, {}}, {juin, 120000, 120000, {}}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("1 200") + "."},
          {ca, T::positif, u8("Previous month: ") + e("1 000") + u8(" → last month: ") + e("1 200") + " (+20 %)"},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {renta, T::positif, u8("Previous month: ") + e("1 000") + u8(" → last month: ") + e("1 200") + " (+20 %)"}}},
        // +3 %: below the stable threshold, neutral.
        {"hausse3",
         {{mai, 100000, 100000, {}}, {juin, 103000, 103000, {}}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("1 030") + "."},
          {ca, T::info, u8("Previous month: ") + e("1 000") + u8(" → last month: ") + e("1 030") + " (+3 %)"},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {renta, T::info, u8("Previous month: ") + e("1 000") + u8(" → last month: ") + e("1 030") + " (+3 %)"}}},
        // +0.4 % rounds to 0: not reported.
        {"hausse04",
         {{mai, 100000, 100000, {}}, {juin, 100400, 100400, {}}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("1 004") + "."},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")}}},
        // Median delay 10 then 12 days: +2 is not below 2, and longer is worse.
        {"delaiPlusLong",
         {{mai, 100000, 100000, 10}, {juin, 100000, 100000, 12}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("1 000") + "."},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {delai, T::info, u8("Median acceptance time: 12 days.")},
          {delai, T::attention, u8("Previous month: 10 j → last month: 12 j (+2 j)")}}},
        // A median of exactly 21 days is not a long delay.
        {"delaiVingtEtUn",
         {{juin, 100000, 100000, 21}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("1 000") + "."},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {delai, T::info, u8("Median acceptance time: 21 days.")}}},
        // Median of two delays 21 and 22: 21.5 rounds to 22, above 21.
        {"delaiLongArrondi",
         {{juin, 100000, 100000, 21}, {le(2024, 6, 3, 9), 100000, 100000, 22}},
         {{ca, T::info, u8("Expected revenue for the period: ") + e("2 000") + "."},
          {taux, T::info, u8("Acceptance rate for the period: 100 %.")},
          {delai, T::info, u8("Median acceptance time: 22 days.")},
          {delai, T::attention, u8("Long acceptance time (22 days).")}}},
    };
    for (const auto& c : cas) {
        Pratique p;
        const Patient pat = patientNe(1, QDate(1990, 1, 1));
        for (const Quote& q : c.devis)
            p.devis(pat, q.rdv, q.montant, q.accepte, q.delai ? std::optional<QDateTime>(q.rdv.addDays(*q.delai)) : std::nullopt);
        verifierConseils(genererConstats(en(), 1, le(2024, 6, 30, 12), p.lignes), c.attendus, c.nom);
    }
}

TEST(GenererConstats, RelancesALaSecondeEtFichesParPatient) {
    // Pending quotes exactly 7 days before the reference (not counted) and one second earlier
    // (counted); two lines of the same patient without a birth date count once.
    const QDateTime reference = le(2024, 6, 30, 12);
    const Patient sansDate = patientNe(1, std::nullopt);
    Pratique p;
    p.devis(sansDate, le(2024, 6, 23, 12), 10000, std::nullopt);
    p.devis(sansDate, le(2024, 6, 23, 11, 59, 59), 10000, std::nullopt);
    p.devis(patientNe(2, QDate(1990, 1, 1)), le(2020, 1, 1, 9), 10000, 0);
    QList<Conseil> suivi;
    for (const Conseil& l : genererConstats(en(), 1, reference, p.lignes))
        if (l.libelle == u8("Follow-up & reminders")) suivi.append(l);
    verifierConseils(suivi,
                     {{u8("Follow-up & reminders"), T::attention,
                       u8("Quotes pending for more than 7 days: 1 — to follow up in « Quotes › Quotes to follow up ».")},
                      {u8("Follow-up & reminders"), T::attention,
                       u8("Incomplete patient records (missing date of birth): 1 — to complete in « Patient follow-up › "
                          "Incomplete records ».")}},
                     "suivi");

    // Seven days of 24 hours across the change to summer time: from 31 March 2024 at 12:00 the
    // limit is 24 March at 11:00, not 12:00.
    Pratique ete;
    const Patient ne = patientNe(3, QDate(1990, 1, 1));
    ete.devis(ne, le(2024, 3, 24, 10, 59, 59), 10000, std::nullopt);  // counted
    ete.devis(ne, le(2024, 3, 24, 11), 10000, std::nullopt);
    ete.devis(ne, le(2024, 3, 24, 11, 30), 10000, std::nullopt);
    ete.devis(ne, le(2024, 3, 23, 23), 10000, std::nullopt);  // counted
    ete.devis(ne, le(2024, 3, 25, 1), 10000, std::nullopt);
    ete.devis(ne, le(2024, 3, 1), 10000, 10000);  // answered
    const QList<Conseil> lignesEte = genererConstats(en(), 1, le(2024, 3, 31, 12), ete.lignes);
    EXPECT_EQ(lignesEte.last().texte.toStdString(),
              u8("Quotes pending for more than 7 days: 2 — to follow up in « Quotes › Quotes to follow up ».").toStdString());
}

// ---------------------------------------------------------------------------------------------
// Trends. Reference 31 December 2024, three months: window 0 from 1 October (31 September),
// window 1 from 1 July (31 June), window 2 from 31 March, window 3 from 31 December 2023. The
// quotes of window 1 are dated 30 September: a clamped month step would move them to window 0.
// ---------------------------------------------------------------------------------------------
// Dates are made after start-up, once the time zone is pinned.
QDateTime kRefTrimestre() { return le(2024, 12, 31, 12); }
QDateTime kW0() { return le(2024, 11, 5, 10); }
QDateTime kW1() { return le(2024, 9, 30, 10); }
QDateTime kW2() { return le(2024, 3, 31, 10); }
QDateTime kW3() { return le(2024, 1, 15, 10); }

// Oldest to newest: revenue grows by 10 % a step, the rate falls then recovers, the margin falls
// then recovers, the delay lengthens by a day each window.
Pratique pratiqueCroissance() {
    Pratique p;
    p.fenetre(kW3(), 100000, 80000, 10, 3, 2);   // rate 0.60
    p.fenetre(kW2(), 110000, 60000, 11, 1, 1);   // rate 0.50
    p.fenetre(kW1(), 121000, 70000, 12, 11, 9);  // rate 0.55
    p.fenetre(kW0(), 133100, 90000, 13, 31, 19); // rate 0.62
    return p;
}

TEST(GenererTendances, CroissanceRebondsEtDegradationEnAnglais) {
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), renta = u8("Profitability"), delai = u8("Acceptance time");
    const std::vector<BlocAttendu> attendus = {
        // Mean 1103.33 €, current 1331 €: +20.6 % (strong); best of 4; steps of +10 % whose raw
        // size grows: accelerating. Score 2 + 1 + 1.
        {ca,
         {{ca, T::positif, u8("Excellent momentum in revenue (at the best level of the last 4 periods).")},
          {ca, T::positif, u8("Average of the previous 3 periods: ") + e("1 103") + u8(" → last 3 months: ") + e("1 331") + " (+21 %)"},
          {ca, T::positif, u8("The current period is the best of the last 4 periods.")},
          {ca, T::positif, u8("Continuous improvement over the periods.")},
          {ca, T::positif, u8("The improvement is accelerating over the periods.")}},
         QList<ValeurPeriode>{{e("1 000"), -1}, {e("1 100"), 0}, {e("1 210"), 0}, {e("1 331"), 1}}},
        // Mean 0.55, current 0.62: +7 pts; best; steps -10, +5, +7 with both middle windows below
        // the oldest: the first rebound of the call. Score 1 + 1 + 0.
        {taux,
         {{taux, T::positif, u8("Very favourable trend in the acceptance rate (at the best level of the last 4 periods).")},
          {taux, T::positif, u8("Average of the previous 3 periods: 55 % → last 3 months: 62 % (+7 pts)")},
          {taux, T::positif, u8("The current period is the best of the last 4 periods.")},
          {taux, T::positif, u8("Fine recovery after 2 tougher periods.")}},
         QList<ValeurPeriode>{{u8("60 %"), 0}, {u8("50 %"), -1}, {u8("55 %"), 0}, {u8("62 %"), 1}}},
        // Mean 700 €, current 900 €: +28.6 % (strong); best; -25 %, +16.7 %, +28.6 %: the second
        // rebound takes the second wording. Score 2 + 1 + 0.
        {renta,
         {{renta, T::positif, u8("Very good direction in profitability (at the best level of the last 4 periods).")},
          {renta, T::positif, u8("Average of the previous 3 periods: ") + e("700") + u8(" → last 3 months: ") + e("900") + " (+29 %)"},
          {renta, T::positif, u8("The current period is the best of the last 4 periods.")},
          {renta, T::positif, u8("Clear rebound after 2 weaker periods.")}},
         QList<ValeurPeriode>{{e("800"), 0}, {e("600"), -1}, {e("700"), 0}, {e("900"), 1}}},
        // 10, 11, 12, 13 days: +2 against 11 (worse, not strong); worst; continuous decline with
        // equal steps (no acceleration line). Score -1 - 1 - 1; the fourth indicator takes the
        // second of the two worrying qualifiers.
        {delai,
         {{delai, T::attention, u8("Unfavourable trend in the acceptance time (at the lowest level of the last 4 periods).")},
          {delai, T::attention, u8("Average of the previous 3 periods: 11 j → last 3 months: 13 j (+2 j)")},
          {delai, T::attention, u8("The current period is the weakest of the last 4 periods.")},
          {delai, T::attention, u8("Continuous decline over the periods.")}},
         QList<ValeurPeriode>{{u8("10 j"), 1}, {u8("11 j"), 0}, {u8("12 j"), 0}, {u8("13 j"), -1}}},
    };
    verifierBlocs(genererTendances(en(), 3, kRefTrimestre(), pratiqueCroissance().lignes), attendus);
}

TEST(GenererTendances, CroissanceRebondsEtDegradationEnFrancais) {
    const QString ca = u8("Chiffre d'affaires"), taux = u8("Taux d'acceptation"), renta = u8("Rentabilité"),
                  delai = u8("Délai d'acceptation");
    const std::vector<BlocAttendu> attendus = {
        {ca,
         {{ca, T::positif, u8("Excellente dynamique du chiffre d'affaires (au meilleur niveau des 4 dernières périodes).")},
          {ca, T::positif, u8("Moyenne des 3 périodes précédentes : ") + e("1 103") + u8(" → 3 derniers mois : ") + e("1 331") + " (+21 %)"},
          {ca, T::positif, u8("La période en cours est la meilleure des 4 dernières périodes.")},
          {ca, T::positif, u8("Amélioration continue au fil des périodes.")},
          {ca, T::positif, u8("L'amélioration s'accélère au fil des périodes.")}},
         QList<ValeurPeriode>{{e("1 000"), -1}, {e("1 100"), 0}, {e("1 210"), 0}, {e("1 331"), 1}}},
        {taux,
         {{taux, T::positif, u8("Évolution très favorable du taux d'acceptation (au meilleur niveau des 4 dernières périodes).")},
          {taux, T::positif, u8("Moyenne des 3 périodes précédentes : 55 % → 3 derniers mois : 62 % (+7 pts)")},
          {taux, T::positif, u8("La période en cours est la meilleure des 4 dernières périodes.")},
          {taux, T::positif, u8("Belle remontée après 2 périodes plus difficiles.")}},
         QList<ValeurPeriode>{{u8("60 %"), 0}, {u8("50 %"), -1}, {u8("55 %"), 0}, {u8("62 %"), 1}}},
        {renta,
         {{renta, T::positif, u8("Très bonne orientation de la rentabilité (au meilleur niveau des 4 dernières périodes).")},
          {renta, T::positif, u8("Moyenne des 3 périodes précédentes : ") + e("700") + u8(" → 3 derniers mois : ") + e("900") + " (+29 %)"},
          {renta, T::positif, u8("La période en cours est la meilleure des 4 dernières périodes.")},
          {renta, T::positif, u8("Net redressement après 2 périodes plus faibles.")}},
         QList<ValeurPeriode>{{e("800"), 0}, {e("600"), -1}, {e("700"), 0}, {e("900"), 1}}},
        {delai,
         {{delai, T::attention, u8("Évolution défavorable du délai d'acceptation (au plus bas niveau des 4 dernières périodes).")},
          {delai, T::attention, u8("Moyenne des 3 périodes précédentes : 11 j → 3 derniers mois : 13 j (+2 j)")},
          {delai, T::attention, u8("La période en cours est la moins bonne des 4 dernières périodes.")},
          {delai, T::attention, u8("Dégradation continue au fil des périodes.")}},
         QList<ValeurPeriode>{{u8("10 j"), 1}, {u8("11 j"), 0}, {u8("12 j"), 0}, {u8("13 j"), -1}}},
    };
    verifierBlocs(genererTendances(fr(), 3, kRefTrimestre(), pratiqueCroissance().lignes), attendus);
}

TEST(GenererTendances, RepliStabiliteRalentissementEtIrregularite) {
    // Reference 29 February 2024, twelve months: window 0 from 1 March 2023 (29 February 2023),
    // window 1 from 1 March 2022, window 2 from 1 March 2021, window 3 from 29 February 2020.
    // Window 1's quotes are dated 28 February 2023, which a clamped step would put in window 0.
    Pratique p;
    p.fenetre(le(2021, 1, 10, 10), 100000, 40000, 12, 1, 1);
    p.fenetre(le(2022, 1, 10, 10), 120000, 70000, 9, 1, 1);
    p.fenetre(le(2023, 2, 28, 10), 130000, 90000, 14, 1, 1);
    p.fenetre(le(2024, 1, 10, 10), 110000, 100000, 10, 1, 1);
    const QString ca = u8("Chiffre d'affaires"), taux = u8("Taux d'acceptation"), renta = u8("Rentabilité"),
                  delai = u8("Délai d'acceptation");
    const std::vector<BlocAttendu> attendus = {
        // Mean 1166.67 €, current 1100 €: -5.7 % (worse, not strong); two windows display more and
        // one less: third place; +20 %, +8.3 %, -15.4 %: a pullback. Score -1.
        {ca,
         {{ca, T::attention, u8("Point de vigilance du chiffre d'affaires (en recul par rapport à la moyenne des périodes précédentes).")},
          {ca, T::attention, u8("Moyenne des 3 périodes précédentes : ") + e("1 167") + u8(" → 12 derniers mois : ") + e("1 100") + u8(" (−6 %)")},
          {ca, T::info, u8("La période en cours est en troisième position sur les 4 dernières périodes.")},
          {ca, T::attention, u8("Repli sur la dernière période après une meilleure dynamique.")}},
         QList<ValeurPeriode>{{e("1 000"), -1}, {e("1 200"), 0}, {e("1 300"), 1}, {e("1 100"), 0}}},
        // 50 % everywhere: no change to report, no rank, a stable course. Score 0.
        {taux,
         {{taux, T::info, u8("Évolution stable du taux d'acceptation.")},
          {taux, T::info, u8("Évolution globalement stable au fil des périodes.")}},
         QList<ValeurPeriode>{{u8("50 %"), 0}, {u8("50 %"), 0}, {u8("50 %"), 0}, {u8("50 %"), 0}}},
        // Mean 666.67 €, current 1000 €: +50 %; best; steps of 300, 200, 100 €: slowing.
        {renta,
         {{renta, T::positif, u8("Très bonne orientation de la rentabilité (au meilleur niveau des 4 dernières périodes).")},
          {renta, T::positif, u8("Moyenne des 3 périodes précédentes : ") + e("667") + u8(" → 12 derniers mois : ") + e("1 000") + " (+50 %)"},
          {renta, T::positif, u8("La période en cours est la meilleure des 4 dernières périodes.")},
          {renta, T::positif, u8("Amélioration continue au fil des périodes.")},
          {renta, T::info, u8("L'amélioration ralentit.")}},
         QList<ValeurPeriode>{{e("400"), -1}, {e("700"), 0}, {e("900"), 0}, {e("1 000"), 1}}},
        // 12, 9, 14, 10 days: mean 11.67, current 10: -1.67 days is stable but shows as -2; one
        // window shorter, two longer: second place; better, worse, better with a shorter window
        // before: irregular. Score 0 but unsettled.
        {delai,
         {{delai, T::attention, u8("Évolution à surveiller du délai d'acceptation (avec une évolution irrégulière).")},
          {delai, T::info, u8("Moyenne des 3 périodes précédentes : 12 j → 12 derniers mois : 10 j (−2 j)")},
          {delai, T::info, u8("La période en cours est en deuxième position sur les 4 dernières périodes.")},
          {delai, T::info, u8("Évolution irrégulière (hausses et baisses selon les périodes).")}},
         QList<ValeurPeriode>{{u8("12 j"), 0}, {u8("9 j"), 1}, {u8("14 j"), -1}, {u8("10 j"), 0}}},
    };
    verifierBlocs(genererTendances(fr(), 12, le(2024, 2, 29, 12), p.lignes), attendus);
}

TEST(GenererTendances, FenetresManquantes) {
    // Reference 30 April 2024, one month: window 0 from 30 March, window 1 from 1 March (30
    // February), window 2 from 30 January; window 3 (from 30 December) is empty, and window 0's
    // quote has no answer date, so the delay has no current value.
    Pratique p;
    p.fenetre(le(2024, 2, 5, 10), 100000, 100000, 5, 1, 0);
    p.fenetre(le(2024, 3, 10, 10), 200000, 150000, 7, 1, 0);
    p.fenetre(le(2024, 4, 10, 10), 150000, 140000, std::nullopt, 1, 0);
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), renta = u8("Profitability"), delai = u8("Acceptance time");
    const QString tiret = QStringLiteral(u"\u2014");
    const std::vector<BlocAttendu> attendus = {
        // Mean of two 1500 €, current 1500 €: nothing to report; second of 3. Score 0.
        {ca,
         {{ca, T::info, u8("Stable situation in revenue.")},
          {ca, T::info, u8("The current period is in deuxième place out of the last 3 periods.")}},
         QList<ValeurPeriode>{{tiret, 0}, {e("1 000"), -1}, {e("2 000"), 1}, {e("1 500"), 0}}},
        // 100 % three times: nothing at all to say, but the values are there.
        {taux, {}, QList<ValeurPeriode>{{tiret, 0}, {u8("100 %"), 0}, {u8("100 %"), 0}, {u8("100 %"), 0}}},
        // Mean of two 1250 €, current 1400 €: +12 %; second of 3. Score 1.
        {renta,
         {{renta, T::positif, u8("Good direction in profitability (above the average of the previous periods).")},
          {renta, T::positif, u8("Average of the previous 2 periods: ") + e("1 250") + u8(" → last month: ") + e("1 400") + " (+12 %)"},
          {renta, T::info, u8("The current period is in deuxième place out of the last 3 periods.")}},
         QList<ValeurPeriode>{{tiret, 0}, {e("1 000"), -1}, {e("1 500"), 1}, {e("1 400"), 0}}},
        // No current value: no line, the two earlier values still shown (shorter is better).
        {delai, {}, QList<ValeurPeriode>{{tiret, 0}, {u8("5 j"), 1}, {u8("7 j"), -1}, {tiret, 0}}},
    };
    verifierBlocs(genererTendances(en(), 1, le(2024, 4, 30, 12), p.lignes), attendus);
}

TEST(GenererTendances, UneSeuleFenetrePrecedente) {
    // Windows 1 and 0 only: the comparison names the previous window, no rank, no course.
    Pratique p;
    p.fenetre(kW1(), 100000, 0, 10, 1, 1);
    p.fenetre(kW0(), 130000, 30000, 4, 3, 1);
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), renta = u8("Profitability"), delai = u8("Acceptance time");
    const QString tiret = QStringLiteral(u"\u2014");
    const std::vector<BlocAttendu> attendus = {
        {ca,
         {{ca, T::positif, u8("Excellent momentum in revenue (clearly progressing over the recent periods).")},
          {ca, T::positif, u8("Previous 3 months: ") + e("1 000") + u8(" → last 3 months: ") + e("1 300") + " (+30 %)"}},
         QList<ValeurPeriode>{{tiret, 0}, {tiret, 0}, {e("1 000"), -1}, {e("1 300"), 1}}},
        {taux,
         {{taux, T::positif, u8("Very favourable trend in the acceptance rate (clearly progressing over the recent periods).")},
          {taux, T::positif, u8("Previous 3 months: 50 % → last 3 months: 75 % (+25 pts)")}},
         QList<ValeurPeriode>{{tiret, 0}, {tiret, 0}, {u8("50 %"), -1}, {u8("75 %"), 1}}},
        // The earlier margin is 0: no relative comparison, nothing to say.
        {renta, {}, QList<ValeurPeriode>{{tiret, 0}, {tiret, 0}, {e("0"), -1}, {e("300"), 1}}},
        // 10 days then 4: -6 days, strong; the fourth indicator takes the first of three.
        {delai,
         {{delai, T::positif, u8("Excellent momentum in the acceptance time (clearly progressing over the recent periods).")},
          {delai, T::positif, u8("Previous 3 months: 10 j → last 3 months: 4 j (−6 j)")}},
         QList<ValeurPeriode>{{tiret, 0}, {tiret, 0}, {u8("10 j"), -1}, {u8("4 j"), 1}}},
    };
    verifierBlocs(genererTendances(en(), 3, kRefTrimestre(), p.lignes), attendus);
}

// Revenue improves without reaching the best window; the margin is negative and rising; the rate
// falls faster and faster; the delay lengthens more and more slowly.
Pratique pratiqueMargeNegative() {
    Pratique p;
    p.fenetre(kW3(), 100000, -40000, 5, 9, 1);   // rate 0.90
    p.fenetre(kW2(), 110000, -20000, 15, 17, 3); // rate 0.85
    p.fenetre(kW1(), 120000, -10000, 20, 3, 1);  // rate 0.75
    p.fenetre(kW0(), 119500, 10000, 22, 1, 1);   // rate 0.50
    return p;
}

TEST(GenererTendances, MargeNegativeQuiRemonteEtDegradations) {
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), renta = u8("Profitability"), delai = u8("Acceptance time");
    const std::vector<BlocAttendu> attendus = {
        // Mean 1100 €, current 1195 €: +8.6 %; 1200 € before: second of 4; +10 %, +9.1 %, -0.4 %
        // (flat): continuous improvement without a third step. Score 1 + 0 + 1.
        {ca,
         {{ca, T::positif, u8("Excellent momentum in revenue (with a continuous improvement).")},
          {ca, T::positif, u8("Average of the previous 3 periods: ") + e("1 100") + u8(" → last 3 months: ") + e("1 195") + " (+9 %)"},
          {ca, T::info, u8("The current period is in deuxième place out of the last 4 periods.")},
          {ca, T::positif, u8("Continuous improvement over the periods.")}},
         QList<ValeurPeriode>{{e("1 000"), -1}, {e("1 100"), 0}, {e("1 200"), 1}, {e("1 195"), 0}}},
        // Mean 83.3 %, current 50 %: -33 pts (strong); worst; -5, -10, -25 pts: accelerating decline.
        {taux,
         {{taux, T::attention, u8("Unfavourable trend in the acceptance rate (at the lowest level of the last 4 periods).")},
          {taux, T::attention, u8("Average of the previous 3 periods: 83 % → last 3 months: 50 % (−33 pts)")},
          {taux, T::attention, u8("The current period is the weakest of the last 4 periods.")},
          {taux, T::attention, u8("Continuous decline over the periods.")},
          {taux, T::attention, u8("The decline is accelerating over the periods.")}},
         QList<ValeurPeriode>{{u8("90 %"), 1}, {u8("85 %"), 0}, {u8("75 %"), 0}, {u8("50 %"), -1}}},
        // -400, -200, -100, +100 €: the mean is negative, so no comparison; best; each step rises
        // by at least 1 % of the earlier value's size (+50 %, +50 %, +200 %): a rise from a
        // negative margin reads as a rise. Score 0 + 1 + 1.
        {renta,
         {{renta, T::positif, u8("Very good direction in profitability (at the best level of the last 4 periods).")},
          {renta, T::positif, u8("The current period is the best of the last 4 periods.")},
          {renta, T::positif, u8("Continuous improvement over the periods.")}},
         QList<ValeurPeriode>{{u8("-400") + QStringLiteral(u"\u00A0€"), -1},
                              {u8("-200") + QStringLiteral(u"\u00A0€"), 0},
                              {u8("-100") + QStringLiteral(u"\u00A0€"), 0},
                              {e("100"), 1}}},
        // 5, 15, 20, 22 days: mean 13.3, +8.7 days (strong); worst; +10, +5, +2: slowing decline.
        {delai,
         {{delai, T::attention, u8("Unfavourable trend in the acceptance time (at the lowest level of the last 4 periods).")},
          {delai, T::attention, u8("Average of the previous 3 periods: 13 j → last 3 months: 22 j (+9 j)")},
          {delai, T::attention, u8("The current period is the weakest of the last 4 periods.")},
          {delai, T::attention, u8("Continuous decline over the periods.")},
          {delai, T::info, u8("The decline is slowing down.")}},
         QList<ValeurPeriode>{{u8("5 j"), 1}, {u8("15 j"), 0}, {u8("20 j"), 0}, {u8("22 j"), -1}}},
    };
    verifierBlocs(genererTendances(en(), 3, kRefTrimestre(), pratiqueMargeNegative().lignes), attendus);
}

TEST(GenererTendances, ToutRefuseSansMoyennePourLeCA) {
    // Two declined quotes in each window, nothing pending: revenue and margin are 0 everywhere, so
    // their mean is 0 and no comparison is made (a comparison judged against 0 would count as a
    // decline and turn the headline into a warning). The rate, 0 % everywhere, is compared but
    // stable. Equal values everywhere: no rank, a stable course, no mark. No answer date: no delay.
    Pratique p;
    for (const QDateTime& rdv : {kW3(), kW2(), kW1(), kW0()}) p.fenetre(rdv, 0, 0, std::nullopt, 0, 2);
    const QString ca = u8("Revenue"), taux = u8("Acceptance rate"), renta = u8("Profitability"), delai = u8("Acceptance time");
    const QString stable = u8("Overall stable trend across the periods.");
    const std::vector<BlocAttendu> attendus = {
        {ca, {{ca, T::info, u8("Stable situation in revenue.")}, {ca, T::info, stable}},
         QList<ValeurPeriode>{{e("0"), 0}, {e("0"), 0}, {e("0"), 0}, {e("0"), 0}}},
        {taux, {{taux, T::info, u8("Stable trend in the acceptance rate.")}, {taux, T::info, stable}},
         QList<ValeurPeriode>{{u8("0 %"), 0}, {u8("0 %"), 0}, {u8("0 %"), 0}, {u8("0 %"), 0}}},
        {renta, {{renta, T::info, u8("Stable situation in profitability.")}, {renta, T::info, stable}},
         QList<ValeurPeriode>{{e("0"), 0}, {e("0"), 0}, {e("0"), 0}, {e("0"), 0}}},
        {delai, {}, std::nullopt},
    };
    verifierBlocs(genererTendances(en(), 3, kRefTrimestre(), p.lignes), attendus);
}

TEST(GenererTendances, ReplisSuccessifsEtLeurRotation) {
    // Four indicators that each rise, then fall back in the current window below a better one:
    // four pullbacks, which take the three wordings in turn, then the first again; the second and
    // third wordings count the better windows. Oldest to newest: revenue 1000, 1200, 1300, 1100 €;
    // rate 50, 75, 80, 60 %; margin 400, 700, 900, 800 €; delay 12, 9, 8, 11 days.
    Pratique p;
    p.fenetre(kW3(), 100000, 40000, 12, 1, 1);
    p.fenetre(kW2(), 120000, 70000, 9, 3, 1);
    p.fenetre(kW1(), 130000, 90000, 8, 4, 1);
    p.fenetre(kW0(), 110000, 80000, 11, 3, 2);
    const QString ca = u8("Chiffre d'affaires"), taux = u8("Taux d'acceptation"), renta = u8("Rentabilité"),
                  delai = u8("Délai d'acceptation");
    const QString moyenne3 = u8("Moyenne des 3 périodes précédentes : "), actuel = u8(" → 3 derniers mois : ");
    const QString troisieme = u8("La période en cours est en troisième position sur les 4 dernières périodes.");
    const std::vector<BlocAttendu> attendus = {
        // Mean 1166.67 €: -5.7 % (worse, not strong); 1300 and 1200 above, 1000 below: third.
        // Score -1: the first worrying qualifier, the decline against the mean as reason.
        {ca,
         {{ca, T::attention, u8("Point de vigilance du chiffre d'affaires (en recul par rapport à la moyenne des périodes précédentes).")},
          {ca, T::attention, moyenne3 + e("1 167") + actuel + e("1 100") + u8(" (−6 %)")},
          {ca, T::info, troisieme},
          {ca, T::attention, u8("Repli sur la dernière période après une meilleure dynamique.")}},
         QList<ValeurPeriode>{{e("1 000"), -1}, {e("1 200"), 0}, {e("1 300"), 1}, {e("1 100"), 0}}},
        // Mean 68.3 %: -8.3 pts, strong. Score -2: the second of the two preoccupying qualifiers.
        // Second pullback: its wording counts the 2 better windows.
        {taux,
         {{taux, T::attention, u8("Évolution défavorable du taux d'acceptation (en recul par rapport à la moyenne des périodes précédentes).")},
          {taux, T::attention, moyenne3 + u8("68 %") + actuel + u8("60 % (−8 pts)")},
          {taux, T::info, troisieme},
          {taux, T::attention, u8("Léger recul sur la dernière période après une bonne série.")}},
         QList<ValeurPeriode>{{u8("50 %"), -1}, {u8("75 %"), 0}, {u8("80 %"), 1}, {u8("60 %"), 0}}},
        // Mean 666.67 €: +20 %, strong. Score 2 (a pullback adds nothing): the third excellent
        // qualifier. Third pullback, one better window.
        {renta,
         {{renta, T::positif, u8("Très bonne orientation de la rentabilité (en nette progression sur les dernières périodes).")},
          {renta, T::positif, moyenne3 + e("667") + actuel + e("800") + " (+20 %)"},
          {renta, T::info, u8("La période en cours est en deuxième position sur les 4 dernières périodes.")},
          {renta, T::attention, u8("Fléchissement récent après une période plus favorable.")}},
         QList<ValeurPeriode>{{e("400"), -1}, {e("700"), 0}, {e("900"), 1}, {e("800"), 0}}},
        // Mean 9.67 days: +1.3 days is stable but shows as +1. 8 and 9 days are better: third.
        // Steps -3, -1, +3 days: better, better, worse. Score 0 but unsettled: the second
        // watchful qualifier with the irregular reason. Fourth pullback: the first wording again.
        {delai,
         {{delai, T::attention, u8("Évolution à surveiller du délai d'acceptation (avec une évolution irrégulière).")},
          {delai, T::info, moyenne3 + u8("10 j") + actuel + u8("11 j (+1 j)")},
          {delai, T::info, troisieme},
          {delai, T::attention, u8("Repli sur la dernière période après une meilleure dynamique.")}},
         QList<ValeurPeriode>{{u8("12 j"), -1}, {u8("9 j"), 0}, {u8("8 j"), 1}, {u8("11 j"), 0}}},
    };
    verifierBlocs(genererTendances(fr(), 3, kRefTrimestre(), p.lignes), attendus);
}

TEST(GenererTendances, RotationDesFormulations) {
    // Each family's wordings rotate over the indicators of one call, whatever comes in between:
    // the same irregular course for the four indicators gives the three wordings, then the first.
    // Oldest to newest, every indicator better, worse, better, with the current window behind
    // the best one (revenue and margin 1000, 1300, 900, 1200 €; rate 50, 80, 40, 75 %; delay
    // 10, 5, 12, 6 days).
    Pratique p;
    p.fenetre(kW3(), 100000, 100000, 10, 1, 1);
    p.fenetre(kW2(), 130000, 130000, 5, 4, 1);
    p.fenetre(kW1(), 90000, 90000, 12, 2, 3);
    p.fenetre(kW0(), 120000, 120000, 6, 3, 1);
    QStringList parcours;
    for (const BlocTendance& b : genererTendances(en(), 3, kRefTrimestre(), p.lignes)) parcours.append(b.conseils.last().texte);
    EXPECT_EQ(parcours, (QStringList{en().evolAccordeon(), en().evolAccordeon2(), en().evolAccordeon3(), en().evolAccordeon()}));
}

// ---------------------------------------------------------------------------------------------
// Synthesis. The detail wordings are drawn by the seeded generator: the draws noted below are
// those of SplitMix64 for each seed, reduced below 3.
// ---------------------------------------------------------------------------------------------

TEST(GenererSynthese, AvecDevisEnAttente) {
    // The complete practice: window 0 has 6 quotes, 9000 € proposed, 2500 € pending, rate 75 %.
    // Against window 1 alone: revenue +5.4 % and rate +8.3 pts improved, margin +4.5 % stable,
    // delay +12.5 days declined. a - d = 1: positive. Seed 6 + 900000 + 14 + 13 + 17 = 900050,
    // draws 1, 2, 0 then 2 for the lead.
    const QList<LigneDevis> lignes = pratiqueComplete().lignes;
    EXPECT_EQ(genererSynthese(en(), 1, kRefComplete(), lignes).value_or(u8("(none)")).toStdString(),
              (u8("During the period, 6 quotes were issued for a proposed total of ") + e("9 000") +
               u8(". Pending quotes represent a total of ") + e("2 500") +
               u8(". The acceptance rate (excluding pending quotes) is 75 %. The overall trend is positive. More precisely, an "
                  "improvement in revenue et in the acceptance rate stands out. A deterioration in the acceptance time can be "
                  "observed. A stability in profitability can be noted. To compare periods without bias, revenue and margin are "
                  "analysed as expected values (achieved + pending quotes × acceptance rate): the expected revenue is ") +
               e("6 675") + u8(" for the period, and the same principle applies to net margin."))
                  .toStdString());
    EXPECT_EQ(genererSynthese(fr(), 1, kRefComplete(), lignes).value_or(u8("(none)")).toStdString(),
              (u8("Sur la période, 6 devis ont été établis pour un total proposé de ") + e("9 000") +
               u8(". Les devis en attente représentent un total de ") + e("2 500") +
               u8(". Le taux d'acceptation (hors devis en attente) est de 75 %. La tendance d'ensemble est positive. Plus "
                  "précisément, une amélioration du chiffre d'affaires et du taux d'acceptation se dégage. On observe une "
                  "détérioration du délai d'acceptation. On relève une stabilité de la rentabilité. Pour comparer les périodes "
                  "sans biais, le CA et la marge sont analysés en valeurs prévues (réalisé + devis en attente × taux "
                  "d'acceptation) : le CA prévu s'élève à ") +
               e("6 675") + u8(" sur la période, et le même principe s'applique à la marge nette."))
                  .toStdString());
}

TEST(GenererSynthese, SansDevisEnAttente) {
    // The growth practice: 50 quotes (31 accepted, 19 declined at 500 €), 10831 € proposed, rate
    // 62 %; revenue, rate and margin improved, delay declined: a - d = 2. Seed 50 + 1083100 + 21
    // + 13 = 1083184, draws 1, 1 then 0. No pending quote: no note.
    EXPECT_EQ(genererSynthese(en(), 3, kRefTrimestre(), pratiqueCroissance().lignes).value_or(u8("(none)")).toStdString(),
              (u8("During the period, 50 quotes were issued for a proposed total of ") + e("10 831") +
               u8(". Pending quotes represent a total of ") + e("0") +
               u8(". The acceptance rate (excluding pending quotes) is 62 %. The overall trend is positive. In detail, an "
                  "improvement in revenue, in the acceptance rate et in profitability stands out. A decline in the acceptance "
                  "time needs watching."))
                  .toStdString());

    // The negative-margin practice: revenue improved, rate and delay declined, the margin not
    // classified (its mean is negative): a - d = -1 with two declined. Seed 2 + 169500 + 7 + 26
    // = 169535, draws 2, 0 then 0.
    EXPECT_EQ(genererSynthese(en(), 3, kRefTrimestre(), pratiqueMargeNegative().lignes).value_or(u8("(none)")).toStdString(),
              (u8("During the period, 2 quotes were issued for a proposed total of ") + e("1 695") +
               u8(". Pending quotes represent a total of ") + e("0") +
               u8(". The acceptance rate (excluding pending quotes) is 50 %. Several indicators are declining: there are points "
                  "to watch. In detail, a progress in revenue can be observed. A decline in the acceptance rate et in the "
                  "acceptance time can be noted."))
                  .toStdString());
}

TEST(GenererSynthese, VerdictsEtGroupesEnFrancais) {
    // One improved (margin), one declined (revenue), two stable (rate, delay): a - d = 0, four
    // draws. Seed 2 + 160000 + 7 + 13 + 34 = 160056, draws 2, 1, 0 then 2.
    Pratique stable;
    stable.fenetre(le(2021, 1, 10, 10), 100000, 40000, 12, 1, 1);
    stable.fenetre(le(2022, 1, 10, 10), 120000, 70000, 9, 1, 1);
    stable.fenetre(le(2023, 2, 28, 10), 130000, 90000, 14, 1, 1);
    stable.fenetre(le(2024, 1, 10, 10), 110000, 100000, 10, 1, 1);
    EXPECT_EQ(genererSynthese(fr(), 12, le(2024, 2, 29, 12), stable.lignes).value_or(u8("(none)")).toStdString(),
              (u8("Sur la période, 2 devis ont été établis pour un total proposé de ") + e("1 600") +
               u8(". Les devis en attente représentent un total de ") + e("0") +
               u8(". Le taux d'acceptation (hors devis en attente) est de 50 %. La situation est globalement stable. Plus "
                  "précisément, on observe une progression de la rentabilité. Une dégradation du chiffre d'affaires est à "
                  "surveiller. On relève une stabilité du taux d'acceptation et du délai d'acceptation."))
                  .toStdString());

    // All four declined: worrying, one detail naming the four, two draws. Seed 2 + 150000 + 52
    // = 150054, draws 1 then 0.
    Pratique baisse;
    baisse.fenetre(kW3(), 133100, 90000, 10, 3, 1);
    baisse.fenetre(kW2(), 121000, 70000, 11, 3, 1);
    baisse.fenetre(kW1(), 110000, 60000, 12, 3, 1);
    baisse.fenetre(kW0(), 100000, 50000, 15, 1, 1);
    EXPECT_EQ(genererSynthese(fr(), 3, kRefTrimestre(), baisse.lignes).value_or(u8("(none)")).toStdString(),
              (u8("Sur la période, 2 devis ont été établis pour un total proposé de ") + e("1 500") +
               u8(". Les devis en attente représentent un total de ") + e("0") +
               u8(". Le taux d'acceptation (hors devis en attente) est de 50 %. La tendance d'ensemble est préoccupante : "
                  "plusieurs indicateurs se dégradent nettement. Dans le détail, une dégradation du chiffre d'affaires, du taux "
                  "d'acceptation, de la rentabilité et du délai d'acceptation est à surveiller."))
                  .toStdString());
}

TEST(GenererSynthese, HistoriqueInsuffisant) {
    EXPECT_EQ(genererSynthese(en(), 12, kRefTrimestre(), {}), std::nullopt);

    // Quotes without an appointment date: no window holds anything.
    Pratique sansDate;
    sansDate.devis(patientNe(1, std::nullopt), std::nullopt, 100000, 100000);
    sansDate.devis(patientNe(1, std::nullopt), std::nullopt, 50000, std::nullopt);
    EXPECT_EQ(genererSynthese(en(), 12, kRefTrimestre(), sansDate.lignes).value_or(u8("(none)")).toStdString(),
              (u8("During the period, 0 quotes were issued for a proposed total of ") + e("0") +
               u8(". Pending quotes represent a total of ") + e("0") +
               u8(". The acceptance rate (excluding pending quotes) is 0 %. The history is still too short to identify a trend; "
                  "more hindsight is needed."))
                  .toStdString());

    // One pending quote of 1 cent: the note is there, with an expected revenue of 0 € (nothing
    // answered, rate 0).
    Pratique centime;
    centime.devis(patientNe(1, std::nullopt), le(2024, 12, 1, 9), 1, std::nullopt);
    EXPECT_EQ(genererSynthese(fr(), 3, kRefTrimestre(), centime.lignes).value_or(u8("(none)")).toStdString(),
              (u8("Sur la période, 1 devis ont été établis pour un total proposé de ") + e("0") +
               u8(". Les devis en attente représentent un total de ") + e("0") +
               u8(". Le taux d'acceptation (hors devis en attente) est de 0 %. L'historique est encore trop court pour dégager "
                  "une tendance ; il faut davantage de recul. Pour comparer les périodes sans biais, le CA et la marge sont "
                  "analysés en valeurs prévues (réalisé + devis en attente × taux d'acceptation) : le CA prévu s'élève à ") +
               e("0") + u8(" sur la période, et le même principe s'applique à la marge nette."))
                  .toStdString());
}

TEST(GenererSynthese, MemesDonneesMemeParagraphe) {
    const QList<LigneDevis> lignes = pratiqueComplete().lignes;
    const auto premier = genererSynthese(en(), 1, kRefComplete(), lignes);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(genererSynthese(en(), 1, kRefComplete(), lignes), premier);
}

}  // namespace

namespace {

TEST(Conseils, CinqLanguesSansTexteVide) {
    // Every language composes every sentence; the rank words stay French in all of them.
    for (const char* code : {"en", "es", "fr", "it", "pt"}) {
        const AppLocalizations textes{QString::fromLatin1(code)};
        for (const Conseil& c : genererConstats(textes, 1, kRefComplete(), pratiqueComplete().lignes)) {
            EXPECT_FALSE(c.libelle.isEmpty()) << code;
            EXPECT_FALSE(c.texte.isEmpty()) << code << " " << c.libelle.toStdString();
        }
        bool rang = false;
        for (const BlocTendance& b : genererTendances(textes, 3, kRefTrimestre(), pratiqueMargeNegative().lignes)) {
            EXPECT_FALSE(b.libelle.isEmpty()) << code;
            for (const Conseil& c : b.conseils) {
                EXPECT_FALSE(c.texte.isEmpty()) << code;
                rang = rang || c.texte.contains(QStringLiteral(u"deuxième"));
            }
        }
        EXPECT_TRUE(rang) << code;
        EXPECT_FALSE(genererSynthese(textes, 1, kRefComplete(), pratiqueComplete().lignes).value_or(QString()).isEmpty()) << code;
    }
}

}  // namespace

namespace {

// The screen asks for all three at once, from one pass and one set of window summaries: the texts
// must be those of each generator on its own, whatever the window length and reference.
TEST(GenererConseils, LesTroisCommeChacunSeul) {
    const std::vector<std::pair<const char*, Pratique>> pratiques{
        {"complete", pratiqueComplete()}, {"croissance", pratiqueCroissance()}, {"marge negative", pratiqueMargeNegative()}};
    for (const auto& [nom, p] : pratiques) {
        for (const QDateTime& reference : {kRefComplete(), kRefTrimestre(), le(2024, 2, 29, 12)}) {
            for (int mois : {1, 3, 12}) {
                const std::string contexte =
                    std::string(nom) + " " + reference.toString(Qt::ISODate).toStdString() + " " + std::to_string(mois);
                const ListePartagee<LigneDevis> lignes(p.lignes);
                const ConseilsPeriode trois = genererConseils(fr(), mois, reference, lignes);
                verifierConseils(trois.constats, genererConstats(fr(), mois, reference, lignes), contexte.c_str());
                std::vector<BlocAttendu> blocs;
                for (const BlocTendance& b : genererTendances(fr(), mois, reference, lignes))
                    blocs.push_back({b.libelle, b.conseils, b.valeurs});
                verifierBlocs(trois.tendances, blocs);
                EXPECT_EQ(trois.synthese, genererSynthese(fr(), mois, reference, lignes)) << contexte;
            }
        }
    }
    const ConseilsPeriode vide = genererConseils(fr(), 12, kRefComplete(), {});
    EXPECT_TRUE(vide.constats.isEmpty());
    EXPECT_TRUE(vide.tendances.isEmpty());
    EXPECT_EQ(vide.synthese, std::nullopt);
}

}  // namespace
