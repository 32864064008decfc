// A seeded sequence of the writes a practice sees (new, edited and deleted quotes and patients,
// changed sources), each through the program's own commands: what the screens' running figures
// are held equal to their full pass against. The same seed gives the same sequence.
#pragma once

#include "commun/cabinet.h"
#include "donnees/base_de_donnees.h"
#include "donnees/outils_base.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <functional>

namespace test_vues {

class EcrituresTirees {
public:
    explicit EcrituresTirees(quint64 graine) : graine_(graine) {}

    // One write drawn against the practice as `groupes` holds it; answers what it did.
    QString ecrire(BaseDeDonnees& base, const ListePartagee<GroupePatient>& groupes) {
        const qint64 genre = tirer(100);
        const GroupePatient& g = groupes.at(qsizetype(tirer(groupes.size())));
        if (genre < 40 && !g.devis.isEmpty()) {
            const Devis& d = g.devis.at(qsizetype(tirer(g.devis.size())));
            test::attendreFutur(base.majDevis(d.id, devisTire(g.patient.id, true)));
            return QStringLiteral("devis %1 modifié").arg(d.id);
        }
        if (genre < 60) {
            const qint64 id = test::attendreFutur(base.creerDevis(devisTire(g.patient.id, false)));
            return QStringLiteral("devis %1 créé").arg(id);
        }
        if (genre < 75 && !g.devis.isEmpty()) {
            const Devis& d = g.devis.at(qsizetype(tirer(g.devis.size())));
            test::attendreFutur(base.supprimerDevis(d.id));
            return QStringLiteral("devis %1 supprimé").arg(d.id);
        }
        if (genre < 85) {
            static const QStringList provenances{QStringLiteral("doctolib"), QStringLiteral("recommandation"),
                                                 QStringLiteral("internet"), QStringLiteral("inconnue")};
            const qint64 p = tirer(provenances.size() + 1);
            test::attendreFutur(base.majProvenancePatient(
                g.patient.id, p == provenances.size() ? std::nullopt : std::optional<QString>(provenances.at(p))));
            return QStringLiteral("provenance du patient %1").arg(g.patient.id);
        }
        if (genre < 92 && groupes.size() > 50) {
            test::attendreFutur(base.supprimerPatient(g.patient.id));
            return QStringLiteral("patient %1 supprimé").arg(g.patient.id);
        }
        const qint64 id = test::attendreFutur(base.creerPatient(QStringLiteral("Désirée-Éléonore %1").arg(tirer(1000)),
                                                                QStringLiteral("Françoise"), std::nullopt,
                                                                QStringLiteral("siteWeb")));
        test::attendreFutur(base.creerDevis(devisTire(id, false)));
        return QStringLiteral("patient %1 créé avec un devis").arg(id);
    }

    // One write on the instalments of the followed quotes (added, paid, unpaid, deleted) or on a
    // quote's accepted amount; answers what it did.
    QString ecrirePaiement(BaseDeDonnees& base, const ListePartagee<DevisAvecPaiements>& suivis) {
        const DevisAvecPaiements& d = suivis.at(qsizetype(tirer(suivis.size())));
        const qint64 genre = tirer(100);
        const auto jour = [&] { return QDateTime(QDate(2023, 6, 1).addDays(tirer(500)), QTime(10, 0)); };
        if (genre < 35 || d.paiements.isEmpty()) {
            const std::optional<QDateTime> prevue = tirer(5) == 0 ? std::nullopt : std::optional<QDateTime>(jour());
            const std::optional<QDateTime> payee = tirer(3) == 0 ? std::optional<QDateTime>(jour()) : std::nullopt;
            test::attendreFutur(base.ajouterPaiement(d.devis.id, 1 + tirer(d.devis.montantAccepte.value_or(1) / 2 + 1), prevue, payee));
            return QStringLiteral("échéance ajoutée au devis %1").arg(d.devis.id);
        }
        const Paiement& p = d.paiements.at(qsizetype(tirer(d.paiements.size())));
        if (genre < 65) {
            test::attendreFutur(base.marquerPaiement(p.id, p.datePaiement ? std::nullopt : std::optional<QDateTime>(jour())));
            return QStringLiteral("échéance %1 marquée").arg(p.id);
        }
        if (genre < 85) {
            test::attendreFutur(base.supprimerPaiement(p.id));
            return QStringLiteral("échéance %1 supprimée").arg(p.id);
        }
        TableDevisCompanion c;
        c.montantAccepte = tirer(4) == 0 ? std::optional<qint64>(0) : std::optional<qint64>(1 + tirer(d.devis.montantDevis + 1));
        test::attendreFutur(base.majDevis(d.devis.id, c));
        return QStringLiteral("montant accepté du devis %1").arg(d.devis.id);
    }

private:
    qint64 tirer(qint64 borne) {
        graine_ = graine_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return qint64((graine_ >> 33) % quint64(std::max<qint64>(1, borne)));
    }

    // Amounts up to a million euros, dates over the practice's years and beyond, acts with repeats,
    // empty places and long accented labels.
    TableDevisCompanion devisTire(qint64 patientId, bool modification) {
        static const QStringList actes{QStringLiteral("Implant"), QStringLiteral("Couronne céramo-métallique"),
                                       QStringLiteral("Détartrage"), QStringLiteral("Bridge"),
                                       QStringLiteral("Extraction dent de sagesse incluse"), QStringLiteral("Autre")};
        TableDevisCompanion c;
        if (!modification) c.patientId = patientId;
        const qint64 montant = 1000 + tirer(100000000);
        c.montantDevis = montant;
        c.coutElements = tirer(montant);
        c.tempsEstimeMin = tirer(4) == 0 ? 0 : 15 * tirer(12);
        std::optional<QDateTime> rdv;
        if (tirer(8) != 0)
            rdv = QDateTime(QDate(2014, 1, 1).addDays(tirer(4200)), QTime(int(8 + tirer(10)), int(15 * tirer(4))));
        c.dateRdv = rdv;
        QStringList liste;
        for (qint64 n = 1 + tirer(3); n > 0; --n) liste << actes.at(qsizetype(tirer(actes.size())));
        if (tirer(6) == 0) liste << QString() << QStringLiteral("  Implant ");
        c.actes = liste.join(u';');
        const qint64 issue = tirer(4);
        c.montantAccepte = issue == 0 ? std::nullopt : std::optional<qint64>(issue == 1 ? 0 : issue == 2 ? montant : montant / 3);
        c.dateAccord = rdv && issue >= 2 ? std::optional<QDateTime>(rdv->addDays(tirer(90) - 5)) : std::nullopt;
        return c;
    }

    quint64 graine_;
};

// A practice drawn by the benchmarks' generator, followed as the screens follow it: the latest
// delivery of every quote, of the patients and of the followed payments.
class PratiqueSuivie {
public:
    PratiqueSuivie(BaseDeDonnees& base, int patients, int devis, int nomLongTous = 0) : base_(base) {
        bench::ParametresCabinet parametres;
        parametres.patients = patients;
        parametres.devis = devis;
        parametres.nomLongTous = nomLongTous;
        bench::genererCabinet(base, parametres);
        abonnements_.push_back(base.observerDevisAvecPatient(nullptr, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
            ASSERT_TRUE(r.ok());
            lignes = r.valeur();
            ++livraisons;
        }));
        abonnements_.push_back(base.observerPatientsAvecDevis(nullptr, [this](const Resultat<ListePartagee<GroupePatient>>& r) {
            ASSERT_TRUE(r.ok());
            groupes = r.valeur();
            ++livraisons;
        }));
        abonnements_.push_back(base.observerSuiviPaiements(nullptr, [this](const Resultat<ListePartagee<DevisAvecPaiements>>& r) {
            ASSERT_TRUE(r.ok());
            suivis = r.valeur();
            ++livraisons;
        }));
        EXPECT_TRUE(test::attendre([this] { return livraisons >= 3; }));
    }

    // Runs the write, then waits until what it woke has been delivered; answers what it did.
    QString ecrire(const std::function<QString()>& ecriture) {
        const QString quoi = ecriture();
        test::calmer(base_);
        return quoi;
    }

    ListePartagee<LigneDevis> lignes;
    ListePartagee<GroupePatient> groupes;
    ListePartagee<DevisAvecPaiements> suivis;
    int livraisons = 0;

private:
    BaseDeDonnees& base_;
    std::vector<Abonnement> abonnements_;
};

}  // namespace test_vues
