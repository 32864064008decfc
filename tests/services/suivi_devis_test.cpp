// The running figures of the analysis screens against their full pass, delivery after delivery of
// the real all-quotes live query on a generated practice, through a generated sequence of inserts,
// edits and deletes.
#include "donnees/outils_base.h"
#include "modeles/periodes.h"
#include "services/conseils_courants.h"
#include "services/pilotage.h"
#include "services/recap.h"
#include "services/rentabilite_courante.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

namespace {

using test::attendreFutur;

// Every figure of a row, for a readable difference.
QString decrire(const LigneRenta& r) {
    return QStringLiteral("%1 n=%2 min=%3 ca=%4 cout=%5").arg(r.libelle).arg(r.nbDevis).arg(r.minutes).arg(r.caAccepte).arg(r.cout);
}
QStringList decrire(const std::vector<LigneRenta>& rangs) {
    QStringList l;
    for (const LigneRenta& r : rangs) l << decrire(r);
    return l;
}
QStringList decrire(const TablesRenta& t) {
    QStringList l;
    for (qint64 id : t.rentables) l << QString::number(id);
    l << QStringLiteral("|tranches") << decrire(t.tranches) << QStringLiteral("|actes") << decrire(t.actes)
      << QStringLiteral("|chrono") << decrire(t.chronophages) << QStringLiteral("|ages") << decrire(t.ages);
    for (const AnneeRenta& a : t.mois) l << QStringLiteral("|%1").arg(a.annee) << decrire(a.mois);
    if (t.fenetre)
        l << QStringLiteral("|fenetre %1 %2 %3")
                 .arg(t.fenetre->debut.toString(Qt::ISODate), t.fenetre->fin.toString(Qt::ISODate))
                 .arg(t.fenetre->nbAnnees);
    for (const StatMoisCalendaire& m : t.moisRentables) l << QStringLiteral("%1:%2/%3").arg(m.mois).arg(m.total).arg(m.nbAnnees);
    return l;
}

QString decrire(const TotalRecap& t) {
    return QStringLiteral("n=%1 p=%2 a=%3 att=%4 c=%5 min=%6").arg(t.nbDevis).arg(t.propose).arg(t.accepte).arg(t.enAttente).arg(t.cout).arg(t.minutes);
}
QStringList decrire(const RecapAgrege& r) {
    QStringList l{decrire(r.total)};
    for (const AnneeRecap& a : r.annees) {
        l << QStringLiteral("%1 %2").arg(a.annee).arg(decrire(a.total));
        for (const MoisRecap& m : a.mois) l << QStringLiteral("  %1 %2").arg(m.mois).arg(decrire(m.total));
    }
    return l;
}

const QStringList kActes = {QStringLiteral("Couronne céramique"), QStringLiteral("Implant"), QStringLiteral("Détartrage"),
                            QStringLiteral("Facette"), QStringLiteral("Inlay-onlay"), QStringLiteral("Extraction"),
                            QStringLiteral("Bridge trois éléments en zircone stratifiée"), QStringLiteral("Blanchiment")};

// A practice of about 1,500 quotes over ten years (a dozen blocks of the delivered list), and the
// writes a user makes to it, drawn from one seed.
class SuiviDevisTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TZ", "Europe/Paris");
        base = std::make_unique<BaseDeDonnees>(dossier.filePath(QStringLiteral("cabinet.sqlite")));
        QList<LigneImport> lignes;
        for (int i = 0; i < 1500; ++i) {
            LigneImport l;
            l.nom = QStringLiteral("Lefèvre-Moreau d'Étiolles %1").arg(i);
            l.prenom = QStringLiteral("Hélène");
            if (i % 7 != 0) l.dateNaissance = QDateTime(QDate(1935 + int(hasard() % 80), 1 + int(hasard() % 12), 1 + int(hasard() % 28)), QTime(0, 0));
            l.aDevis = true;
            remplir(l);
            lignes.append(l);
        }
        attendreFutur(base->creerLignesImport(lignes), 60000);
        abonnement = base->observerDevisAvecPatient(nullptr, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
            ASSERT_TRUE(r.ok());
            livraison = r.valeur();
            ++livraisons;
        });
        test::calmer(*base);
        ASSERT_GT(livraison.nombreBlocs(), 8);
    }

    quint32 hasard() { return generateur(); }

    // Fields of a quote: every status, a few without appointment, acts repeated, spaced or empty.
    void remplirChamps(std::optional<QDateTime>& rdv, qint64& montant, qint64& cout, qint64& minutes, QString& actes,
                       std::optional<qint64>& accepte) {
        if (hasard() % 15 != 0) rdv = QDateTime(QDate(2015, 1, 1).addDays(int(hasard() % 3650)), QTime(8 + int(hasard() % 10), 30));
        else rdv.reset();
        montant = qint64(hasard() % 900000000);  // up to 9 million euros on one quote
        cout = qint64(hasard() % 200000);
        minutes = hasard() % 6 == 0 ? 0 : qint64(hasard() % 400);
        QStringList a;
        for (quint32 k = hasard() % 4; k > 0; --k) a << kActes[qsizetype(hasard() % quint32(kActes.size()))];
        actes = a.join(hasard() % 3 == 0 ? QStringLiteral(" ; ") : QStringLiteral(";"));
        if (hasard() % 9 == 0) actes += QStringLiteral(";;");
        switch (hasard() % 4) {
        case 0: accepte = montant; break;
        case 1: accepte = montant / 2; break;
        case 2: accepte = 0; break;
        default: accepte.reset(); break;
        }
    }
    void remplir(LigneImport& l) {
        remplirChamps(l.dateRdv, l.montantDevis, l.coutElements, l.tempsEstimeMin, l.actes, l.montantAccepte);
        if (l.montantAccepte && l.dateRdv) l.dateAccord = l.dateRdv->addDays(int(hasard() % 60));
    }
    TableDevisCompanion devisTire(qint64 patient) {
        std::optional<QDateTime> rdv;
        qint64 montant = 0, cout = 0, minutes = 0;
        QString actes;
        std::optional<qint64> accepte;
        remplirChamps(rdv, montant, cout, minutes, actes, accepte);
        TableDevisCompanion c;
        c.patientId = patient;
        c.dateRdv = rdv;
        c.montantDevis = montant;
        c.coutElements = cout;
        c.tempsEstimeMin = minutes;
        c.actes = actes;
        c.montantAccepte = accepte;
        if (accepte && rdv) c.dateAccord = rdv->addDays(int(hasard() % 60));
        return c;
    }

    // One write drawn: a new quote, an edit, a deleted quote or a deleted patient, the oldest
    // quotes (those that open the act rows) often among them; then its delivery.
    void ecrire() {
        const LigneDevis& l = livraison.at(qsizetype(hasard() % quint32(livraison.size())));
        const LigneDevis& ancienne = livraison.at(qsizetype(hasard() % 20));
        const LigneDevis& cible = hasard() % 3 == 0 ? ancienne : l;
        // The delivery may come while the write is waited for: the ids are taken first.
        const qint64 devis = cible.devis.id, patient = cible.patient.id;
        const int avant = livraisons;
        switch (hasard() % 5) {
        case 0: attendreFutur(base->creerDevis(devisTire(patient))); break;
        case 1:
        case 2: attendreFutur(base->majDevis(devis, devisTire(patient))); break;
        case 3: attendreFutur(base->supprimerDevis(devis)); break;
        default: attendreFutur(base->supprimerPatient(patient)); break;
        }
        test::calmer(*base);
        ASSERT_GT(livraisons, avant);
    }

    QTemporaryDir dossier;
    std::mt19937 generateur{20240620};
    std::unique_ptr<BaseDeDonnees> base;
    Abonnement abonnement;
    ListePartagee<LigneDevis> livraison;
    int livraisons = 0;
};

TEST_F(SuiviDevisTest, TablesDeRentabiliteCourantesEgalesAuPassageComplet) {
    const QStringList ages = {QStringLiteral("≤ 29 ans"), QStringLiteral("30–49 ans"), QStringLiteral("50–69 ans"),
                              QStringLiteral("≥ 70 ans")};
    const QString inconnu = QStringLiteral("Âge inconnu");
    const QDateTime maintenant(QDate(2024, 6, 20), QTime(10, 0));
    // All years, then a period: a change of period starts again from a full pass.
    const std::vector<Intervalle> periodes = {Intervalle{},
                                              Intervalle{QDateTime(QDate(2019, 3, 1), QTime(0, 0)), QDateTime(QDate(2023, 2, 28), QTime(23, 59))}};
    TablesRentaCourantes courantes;
    for (int i = 0; i < 70; ++i) {
        const Intervalle& periode = periodes[size_t(i / 35)];
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(ecrire());
        }
        const QStringList attendu = decrire(tablesRenta(livraison, periode, maintenant, ages, inconnu, QStringLiteral("fr")));
        ASSERT_EQ(decrire(courantes.tables(livraison, periode, maintenant, ages, inconnu, QStringLiteral("fr"))), attendu)
            << "après l'écriture " << i;
    }
    // A full pass at the first delivery and at the change of period; every other delivery followed.
    EXPECT_EQ(courantes.passesCompletes(), 2);
}

TEST_F(SuiviDevisTest, ActesDuPilotageCourantsEgauxAuPassageComplet) {
    ActesRentablesCourants courants;
    const QDateTime maintenant(QDate(2024, 6, 20), QTime(10, 0));
    for (int i = 0; i < 70; ++i) {
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(ecrire());
        }
        const std::vector<LigneRenta> actes = courants.actes(livraison);
        ASSERT_EQ(decrire(actes), decrire(actesDesRentables(livraison))) << "après l'écriture " << i;
        const StatsPilotage complet = calculerPilotage(livraison, maintenant, 50000000);
        const StatsPilotage suivi = calculerPilotage(livraison, maintenant, 50000000, actes);
        ASSERT_EQ(decrire(suivi.acteRentable.value_or(LigneRenta{})), decrire(complet.acteRentable.value_or(LigneRenta{})));
        ASSERT_EQ(decrire(suivi.acteMoinsRentable.value_or(LigneRenta{})), decrire(complet.acteMoinsRentable.value_or(LigneRenta{})));
        ASSERT_EQ(suivi.nbActesRentables, complet.nbActesRentables);
    }
    EXPECT_EQ(courants.passesCompletes(), 1);
}

TEST_F(SuiviDevisTest, RecapCourantEgalAuPassageComplet) {
    RecapCourant courant;
    for (int i = 0; i < 70; ++i) {
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(ecrire());
        }
        ASSERT_EQ(decrire(courant.agreger(livraison)), decrire(agregerRecap(livraison))) << "après l'écriture " << i;
    }
    EXPECT_EQ(courant.passesCompletes(), 1);
}

QString decrire(const StatsPilotage& s) {
    const auto o = [](const std::optional<double>& v) { return v ? QString::number(*v, 'g', 17) : QStringLiteral("-"); };
    return QStringLiteral("ca=%1 pot=%2 att=%3 taux=%4/%5/%6 marge=%7 min=%8 an-1=%9/%10/%11 horizon=%12 hors=%13 meilleur=%14/%15 proj=%16")
        .arg(s.caRealise).arg(s.caPotentiel).arg(s.caAttendu).arg(QString::number(s.tauxConversion, 'g', 17), o(s.tauxAnnee), o(s.tauxAnDernier))
        .arg(s.margeRealisee).arg(s.minutesAnnee).arg(s.caAnDernier).arg(s.margeAnDernier).arg(s.minutesAnDernier)
        .arg(s.horizon.toString(Qt::ISODate)).arg(s.nbHorsHorizon).arg(s.meilleurCa).arg(s.meilleureAnnee.value_or(0)).arg(s.projection);
}

TEST_F(SuiviDevisTest, StatistiquesDuPilotageCourantesEgalesAuPassageComplet) {
    PilotageCourant courant;
    // The reference moves on with the writes, across a new year: the year's figures, the
    // appointments past and to come and the horizon change without a write.
    QDateTime maintenant(QDate(2023, 11, 20), QTime(10, 0));
    for (int i = 0; i < 70; ++i) {
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(ecrire());
        }
        maintenant = maintenant.addDays(3);
        const std::vector<LigneRenta> actes = actesDesRentables(livraison);
        ASSERT_EQ(decrire(courant.calculer(livraison, maintenant, 50000000, actes)),
                  decrire(calculerPilotage(livraison, maintenant, 50000000, actes)))
            << "après l'écriture " << i;
    }
    EXPECT_EQ(courant.passesCompletes(), 1);
}

// Steering's sums kept with each block of the delivery, added up over the blocks, against the same
// quotes in one block, at a reference inside the years of the practice and at its end.
TEST_F(SuiviDevisTest, SommesDuPilotageParBlocsEgalesAUnSeulBloc) {
    for (int i = 0; i < 40; ++i) {
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(ecrire());
        }
        const ListePartagee<LigneDevis> unBloc(livraison.toList());
        ASSERT_EQ(unBloc.nombreBlocs(), 1);
        for (const QDateTime& quand : {QDateTime(QDate(2020, 6, 15), QTime(14, 0)), QDateTime(QDate(2024, 6, 20), QTime(10, 0))})
            ASSERT_EQ(decrire(calculerPilotage(livraison, quand, 50000000)), decrire(calculerPilotage(unBloc, quand, 50000000)))
                << "après l'écriture " << i;
    }
}

QStringList decrire(const QList<Conseil>& conseils) {
    QStringList l;
    for (const Conseil& c : conseils) l << QStringLiteral("%1 [%2] %3").arg(c.libelle).arg(int(c.ton)).arg(c.texte);
    return l;
}
QStringList decrire(const ConseilsPeriode& c) {
    QStringList l = decrire(c.constats);
    for (const BlocTendance& b : c.tendances) {
        l << QStringLiteral("|%1").arg(b.libelle) << decrire(b.conseils);
        if (b.valeurs)
            for (const ValeurPeriode& v : *b.valeurs) l << QStringLiteral("%1 (%2)").arg(v.texte).arg(v.sens);
    }
    l << QStringLiteral("|synthèse %1").arg(c.synthese.value_or(QStringLiteral("-")));
    return l;
}

// The advice's running windows against the full pass, at three references and window lengths (each
// change of them a full pass, then the writes followed). Every third write edits or deletes the
// first quote of window 0, which opens its act rows; a one-month window has few quotes, whose act
// counts and profits tie, so that the first-met order decides.
TEST_F(SuiviDevisTest, ConseilsCourantsEgauxAuPassageComplet) {
    const AppLocalizations textes(QStringLiteral("fr"));
    const std::array<std::pair<QDateTime, int>, 3> analyses{{{QDateTime(QDate(2024, 6, 20), QTime(10, 0)), 12},
                                                             {QDateTime(QDate(2020, 3, 31), QTime(14, 0)), 3},
                                                             {QDateTime(QDate(2022, 9, 30), QTime(9, 0)), 1}}};
    ConseilsCourants courants;
    for (int i = 0; i < 105; ++i) {
        const QDateTime& quand = analyses[size_t(i / 35)].first;
        const int mois = analyses[size_t(i / 35)].second;
        if (i > 0 && i % 3 == 0) {
            const conseils::BornesFenetres bornes(quand, mois, 1);
            const auto premier = std::find_if(livraison.begin(), livraison.end(), [&](const LigneDevis& l) {
                return l.devis.dateRdv && bornes.indice(*l.devis.dateRdv) == 0;
            });
            ASSERT_NE(premier, livraison.end());
            const qint64 devis = premier->devis.id, patient = premier->patient.id;
            const int avant = livraisons;
            if (hasard() % 4 == 0) attendreFutur(base->supprimerDevis(devis));
            else attendreFutur(base->majDevis(devis, devisTire(patient)));
            test::calmer(*base);
            ASSERT_GT(livraisons, avant);
        } else if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(ecrire());
        }
        ASSERT_EQ(decrire(courants.conseils(textes, mois, quand, livraison)).join(u'\n').toStdString(),
                  decrire(genererConseils(textes, mois, quand, livraison)).join(u'\n').toStdString())
            << "après l'écriture " << i;
    }
    EXPECT_EQ(courants.passesCompletes(), 3);
}

// Amounts near the limits of the sums: the full pass saturates, in its order; the running figures
// give it up and answer the full pass's figures.
TEST_F(SuiviDevisTest, SommesProchesDesLimitesDonneesParLePassageComplet) {
    ActesRentablesCourants courants;
    courants.actes(livraison);
    TableDevisCompanion c = devisTire(livraison.at(0).patient.id);
    c.montantDevis = std::numeric_limits<qint64>::max() / 2;
    c.montantAccepte = std::numeric_limits<qint64>::max() / 2;
    c.tempsEstimeMin = 30;
    c.actes = kActes[0];
    for (int i = 0; i < 3; ++i) attendreFutur(base->creerDevis(c));
    test::calmer(*base);
    EXPECT_EQ(decrire(courants.actes(livraison)), decrire(actesDesRentables(livraison)));
}

// The same near the limits for the advice: three quotes of window 0 whose amounts add past qint64.
TEST_F(SuiviDevisTest, ConseilsProchesDesLimitesDonnesParLePassageComplet) {
    const AppLocalizations textes(QStringLiteral("fr"));
    const QDateTime quand(QDate(2024, 6, 20), QTime(10, 0));
    ConseilsCourants courants;
    courants.conseils(textes, 12, quand, livraison);
    TableDevisCompanion c = devisTire(livraison.at(0).patient.id);
    c.dateRdv = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    c.montantDevis = std::numeric_limits<qint64>::max() / 2;
    c.montantAccepte = std::numeric_limits<qint64>::max() / 2;
    for (int i = 0; i < 3; ++i) attendreFutur(base->creerDevis(c));
    test::calmer(*base);
    EXPECT_EQ(decrire(courants.conseils(textes, 12, quand, livraison)).join(u'\n').toStdString(),
              decrire(genererConseils(textes, 12, quand, livraison)).join(u'\n').toStdString());
}

}  // namespace
