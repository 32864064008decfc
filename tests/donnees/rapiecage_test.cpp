// The joined live queries bring their previous result up to date from the rows a write touched:
// after each write of a sequence, the delivered result equals a full read of the file, and the
// records the write did not touch are the previous delivery's, shared. The query plans walk the
// indexes: no automatic index and no sort in a temporary B-tree.
#include "donnees/lecture.h"
#include "donnees/schema.h"
#include "outils_base.h"

#include <functional>

using namespace test;

namespace {

struct Ids {
    std::vector<qint64> patients;
    std::vector<qint64> devis;
    std::vector<qint64> paiements;
};

qint64 nouveauPatient(BaseDeDonnees& b, const QString& nom, const QString& prenom) {
    return attendreFutur(b.creerPatient(nom, prenom, std::nullopt, std::nullopt));
}

qint64 nouveauDevis(BaseDeDonnees& b, qint64 patientId, std::optional<QDateTime> rdv, std::optional<qint64> accepte) {
    TableDevisCompanion c;
    c.patientId = patientId;
    c.dateRdv = rdv;
    c.montantDevis = 1000;
    c.montantAccepte = accepte;
    return attendreFutur(b.creerDevis(c));
}

// Names that the byte order of SQLite sorts apart from a plain UTF-16 comparison: capitals
// before small letters, accents after, a private-use character before an emoji.
Ids remplir(BaseDeDonnees& b) {
    Ids ids;
    const QStringList noms = {QStringLiteral("Martin"), QStringLiteral("abel"), QStringLiteral("Émile"),
                              QStringLiteral("Martin"), QString::fromUtf8("\xEE\x80\x80" "a"),
                              QString::fromUtf8("\xF0\x9F\x98\x80" "b"), QStringLiteral("Zola"), QStringLiteral("Bé")};
    for (int i = 0; i < noms.size(); ++i)
        ids.patients.push_back(nouveauPatient(b, noms[i], i == 3 ? QStringLiteral("Ana") : QStringLiteral("Léa")));
    for (int i = 0; i < 14; ++i) {
        const qint64 p = ids.patients[size_t(i % 6)];
        std::optional<QDateTime> rdv;
        if (i % 4 != 0) rdv = dateLocale(2024, 1 + i % 12, 1 + i % 3);  // some share an appointment
        std::optional<qint64> accepte;
        if (i % 3 == 1) accepte = 1000;
        if (i % 3 == 2) accepte = i % 2 ? 0 : 400;
        ids.devis.push_back(nouveauDevis(b, p, rdv, accepte));
    }
    for (int i = 0; i < 5; ++i)
        ids.paiements.push_back(attendreFutur(b.ajouterPaiement(ids.devis[1 + 3 * size_t(i % 3)], 100 * (i + 1),
                                                                dateLocale(2024, 6, 1 + i % 2), std::nullopt)));
    return ids;
}

bool egaux(const QList<GroupePatient>& a, const QList<GroupePatient>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].patient == b[i].patient) || a[i].devis != b[i].devis) return false;
    return true;
}

bool egaux(const QList<LigneDevis>& a, const QList<LigneDevis>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].devis == b[i].devis) || !(a[i].patient == b[i].patient)) return false;
    return true;
}

std::string ordre(const QList<DevisAvecPaiements>& l) {
    std::string s;
    for (const auto& g : l) {
        s += std::to_string(g.patient.id) + ":" + std::to_string(g.devis.id) + "(";
        for (const auto& p : g.paiements) s += std::to_string(p.id) + ",";
        s += ") ";
    }
    return s;
}

bool egaux(const QList<DevisAvecPaiements>& a, const QList<DevisAvecPaiements>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].devis == b[i].devis) || !(a[i].patient == b[i].patient) || a[i].paiements != b[i].paiements)
            return false;
    return true;
}

// How many elements of `nouveau` still hold the very texts of an element of `avant`: a full read
// makes every text anew, a patched result keeps those of the rows it did not read again.
template <typename Element>
int partages(const QList<Element>& avant, const QList<Element>& nouveau) {
    QSet<const void*> textes;
    for (const Element& e : avant) textes.insert(e.patient.nom.constData());
    int n = 0;
    for (const Element& e : nouveau) n += textes.contains(e.patient.nom.constData());
    return n;
}

struct Ecriture {
    const char* nom;
    std::function<void(BaseDeDonnees&, Ids&)> faire;
    enum class Lecture { rapiecee, complete, libre };
    Lecture lecture = Lecture::rapiecee;  // complete: touches too many rows, read again in full
};

TableDevisCompanion modification(std::function<void(TableDevisCompanion&)> f) {
    TableDevisCompanion c;
    f(c);
    return c;
}

std::vector<Ecriture> ecritures() {
    return {
        {"nouveau patient sans devis",
         [](BaseDeDonnees& b, Ids& i) { i.patients.push_back(nouveauPatient(b, "Durand", "Paul")); }},
        {"patient homonyme", [](BaseDeDonnees& b, Ids& i) { i.patients.push_back(nouveauPatient(b, "Martin", "Léa")); }},
        {"nouveau devis accepté",
         [](BaseDeDonnees& b, Ids& i) { i.devis.push_back(nouveauDevis(b, i.patients[0], dateLocale(2024, 2, 2), 1000)); }},
        {"devis sans date",
         [](BaseDeDonnees& b, Ids& i) { i.devis.push_back(nouveauDevis(b, i.patients[8], std::nullopt, std::nullopt)); }},
        {"montant et date changés",
         [](BaseDeDonnees& b, Ids& i) {
             attendreFutur(b.majDevis(i.devis[2], modification([](TableDevisCompanion& c) {
                 c.montantAccepte = std::optional<qint64>(700);
                 c.dateRdv = std::optional<QDateTime>(dateLocale(2023, 12, 24));
             })));
         }},
        {"actes changés",
         [](BaseDeDonnees& b, Ids& i) {
             attendreFutur(b.majDevis(i.devis[5], modification([](TableDevisCompanion& c) {
                 c.actes = QStringLiteral("Couronne;Implant");
             })));
         }},
        {"devis refusé puis plus dans le suivi",
         [](BaseDeDonnees& b, Ids& i) {
             attendreFutur(b.majDevis(i.devis[1], modification([](TableDevisCompanion& c) {
                 c.montantAccepte = std::optional<qint64>(0);
             })));
         }},
        {"devis déplacé", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.deplacerDevis(i.devis[4], i.patients[7])); }},
        {"déplacement annulé", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.deplacerDevis(i.devis[4], i.patients[4])); }},
        {"date validée", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.validerDateRdv(i.devis[6])); }},
        {"patient renommé change de place",
         [](BaseDeDonnees& b, Ids& i) {
             attendreFutur(b.majPatient(i.patients[0], QStringLiteral("Aaron"), QStringLiteral("Léa"), std::nullopt,
                                        QStringLiteral("doctolib")));
         }},
        {"paiement ajouté",
         [](BaseDeDonnees& b, Ids& i) {
             i.paiements.push_back(attendreFutur(b.ajouterPaiement(i.devis[7], 50, std::nullopt, std::nullopt)));
         }},
        {"paiement marqué", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.marquerPaiement(i.paiements[0], dateLocale(2024, 7, 1))); }},
        {"paiement supprimé", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.supprimerPaiement(i.paiements[1])); }},
        {"devis supprimé avec ses paiements", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.supprimerDevis(i.devis[7])); }},
        {"patient supprimé avec ses devis", [](BaseDeDonnees& b, Ids& i) { attendreFutur(b.supprimerPatient(i.patients[2])); }},
        {"devis orphelin puis son patient",
         [](BaseDeDonnees& b, Ids& i) {
             // No command checks the patient id: the quote shows once a patient bears it.
             i.devis.push_back(nouveauDevis(b, 1000, dateLocale(2024, 5, 5), 300));
             attendreFutur(b.executer([](Connexion& cx) {
                 cx.requete("INSERT INTO table_patients (id, nom, prenom) VALUES (1000, 'Orphée', 'Jo')").executer();
             }));
         }},
        {"plusieurs lignes en une transaction",
         [](BaseDeDonnees& b, Ids& i) {
             attendreFutur(b.executerEnTransaction([p = i.patients[3], d = i.devis[0]](Connexion& cx) {
                 cx.requete("UPDATE table_patients SET nom = 'Zoé' WHERE id = ?").lier({p}).executer();
                 cx.requete("UPDATE table_devis SET montant_accepte = 1000 WHERE id = ?").lier({d}).executer();
                 cx.requete("INSERT INTO table_paiements (devis_id, montant) VALUES (?, 5)").lier({d}).executer();
             }));
         }},
        {"import de nombreuses lignes",
         [](BaseDeDonnees& b, Ids&) {
             QList<LigneImport> lignes;
             for (int k = 0; k < 200; ++k) {
                 LigneImport l;
                 l.nom = QStringLiteral("Import%1").arg(k % 7);
                 l.prenom = QStringLiteral("X");
                 l.aDevis = true;
                 l.montantDevis = 10;
                 l.montantAccepte = 10;
                 lignes.append(l);
             }
             attendreFutur(b.creerLignesImport(lignes));
         },
         Ecriture::Lecture::complete},
        {"après la relecture complète, un devis changé",
         [](BaseDeDonnees& b, Ids& i) {
             attendreFutur(b.majDevis(i.devis[3], modification([](TableDevisCompanion& c) { c.commentaires = QStringLiteral("vu"); })));
         }},
        {"table des devis vidée",
         [](BaseDeDonnees& b, Ids&) {
             attendreFutur(b.executer([](Connexion& cx) { cx.requete("DELETE FROM table_devis").executer(); }));
         },
         Ecriture::Lecture::libre},
    };
}

TEST(Rapiecage, ResultatRapieceEgalALaLectureComplete) {
    BaseTemporaire b;
    Ids ids = remplir(*b);
    Collecte<QList<GroupePatient>> groupes;
    Collecte<QList<LigneDevis>> lignes;
    Collecte<QList<DevisAvecPaiements>> suivi;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    suivre(lignes, [&](auto r) { return b->observerTousLesDevis(nullptr, r); });
    suivre(suivi, [&](auto r) { return b->observerSuiviPaiements(nullptr, r); });
    calmer(*b);
    ASSERT_EQ(groupes.nombre(), 1);

    for (const Ecriture& e : ecritures()) {
        SCOPED_TRACE(e.nom);
        const QList<GroupePatient> groupesAvant = groupes.dernier();
        const QList<LigneDevis> lignesAvant = lignes.dernier();
        const QList<DevisAvecPaiements> suiviAvant = suivi.dernier();
        e.faire(*b, ids);
        calmer(*b);
        const auto complets = attendreFutur(b->executer(lecture::patientsAvecDevis));
        const auto tous = attendreFutur(b->executer(lecture::tousLesDevis));
        const auto paiements = attendreFutur(b->executer(lecture::suiviPaiements));
        EXPECT_TRUE(egaux(groupes.dernier(), complets));
        EXPECT_TRUE(egaux(lignes.dernier(), tous));
        EXPECT_TRUE(egaux(suivi.dernier(), paiements)) << ordre(suivi.dernier()) << "\n" << ordre(paiements);
        // Patched, not read again: the untouched patients keep their texts.
        if (e.lecture == Ecriture::Lecture::rapiecee) {
            EXPECT_GE(partages(groupesAvant, groupes.dernier()), groupesAvant.size() - 3);
            if (lignesAvant.size() > 4) { EXPECT_GT(partages(lignesAvant, lignes.dernier()), 0); }
            if (suiviAvant.size() > 4) { EXPECT_GT(partages(suiviAvant, suivi.dernier()), 0); }
        } else if (e.lecture == Ecriture::Lecture::complete) {
            EXPECT_EQ(partages(groupesAvant, groupes.dernier()), 0);
        }
    }
}

// An untouched group keeps its very list of quotes: nothing copied, nothing freed.
TEST(Rapiecage, GroupesIntactsPartagesSansCopie) {
    BaseTemporaire b;
    Ids ids = remplir(*b);
    Collecte<QList<GroupePatient>> groupes;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    calmer(*b);
    const QList<GroupePatient> avant = groupes.dernier();
    attendreFutur(b->majDevis(ids.devis[0], modification([](TableDevisCompanion& c) { c.montantDevis = 5; })));
    calmer(*b);
    const QList<GroupePatient>& apres = groupes.dernier();
    ASSERT_EQ(apres.size(), avant.size());
    int intacts = 0;
    for (qsizetype i = 0; i < avant.size(); ++i) {
        if (avant[i].patient.id == ids.patients[0]) {
            EXPECT_NE(apres[i].devis.constData(), avant[i].devis.constData());
            continue;
        }
        EXPECT_EQ(apres[i].devis.constData(), avant[i].devis.constData()) << i;
        ++intacts;
    }
    EXPECT_EQ(intacts, avant.size() - 1);
}

// ---------------------------------------------------------------------------------------------

struct Plan {
    const char* nom;
    QByteArray sql;
    int parametres;
};

TEST(Index, PlansSansIndexAutomatiqueNiTriTemporaire) {
    BaseTemporaire b;
    remplir(*b);
    const std::vector<Plan> plans = {
        {"patients avec devis", lecture::sqlPatientsAvecDevis(), 0},
        {"tous les devis", lecture::sqlTousLesDevis(), 0},
        {"suivi des paiements", lecture::sqlSuiviPaiements(), 0},
        {"patient", lecture::sqlPatient(), 1},
        {"devis du patient", lecture::sqlDevisDuPatient(), 1},
        {"paiements", lecture::sqlPaiements(), 1},
        {"correspondants", lecture::sqlCorrespondants(), 0},
        {"frais", lecture::sqlFrais(), 2},
        {"liste des patients", lecture::sqlListerPatients(), 0},
    };
    for (const Plan& p : plans) {
        const QStringList etapes = attendreFutur(b->executer([&p](Connexion& cx) {
            auto q = cx.requete("EXPLAIN QUERY PLAN " + p.sql);
            for (int i = 1; i <= p.parametres; ++i) q.lier(i, qint64(1));
            QStringList l;
            while (q.suivante()) l.append(q.texte(3));
            return l;
        }));
        const QString texte = etapes.join(QStringLiteral(" | "));
        SCOPED_TRACE(std::string(p.nom) + ": " + texte.toStdString());
        EXPECT_FALSE(texte.contains(QStringLiteral("AUTOMATIC")));
        EXPECT_FALSE(texte.contains(QStringLiteral("TEMP B-TREE")));
        EXPECT_FALSE(etapes.isEmpty());
    }
}

// A file made by an older run gains the indexes at its next opening, once.
TEST(Index, FichierExistantGagneLesIndex) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        BaseDeDonnees base(chemin);
        attendreFutur(base.executer([](Connexion&) {}));
    }
    {
        Brut brut(chemin);
        for (const char* index : {"index_devis_patient", "index_patients_nom", "index_paiements_devis",
                                  "index_frais_mois", "index_correspondants_nom"})
            brut.exec(std::string("DROP INDEX ") + index);
    }
    {
        BaseDeDonnees base(chemin);
        attendreFutur(base.executer([](Connexion&) {}));
        attendreFutur(base.executer([](Connexion& cx) { schema::creerIndexRequetes(cx); }));  // again: no error
    }
    Brut brut(chemin);
    EXPECT_EQ(brut.entier("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'index_%'"), 5);
}

}  // namespace

namespace {

// A suspended context holds its deliveries, keeps only the latest and gets it when it resumes; a
// context outside the zone is not held.
TEST(Suspension, ZoneCacheeGardeLaDerniereLivraison) {
    BaseTemporaire b;
    QObject zone;
    auto* dedans = new QObject(&zone);
    QObject dehors;
    Collecte<QList<GroupePatient>> cache;
    Collecte<QList<GroupePatient>> visible;
    suivre(cache, [&](auto r) { return b->observerPatientsAvecDevis(dedans, r); });
    suivre(visible, [&](auto r) { return b->observerPatientsAvecDevis(&dehors, r); });
    calmer(*b);
    ASSERT_EQ(cache.nombre(), 1);
    b->suspendreLivraisons(&zone, true);
    EXPECT_TRUE(b->livraisonsSuspendues(dedans));
    nouveauPatient(*b, QStringLiteral("Un"), QStringLiteral("A"));
    calmer(*b);
    nouveauPatient(*b, QStringLiteral("Deux"), QStringLiteral("B"));
    calmer(*b);
    EXPECT_EQ(cache.nombre(), 1);
    EXPECT_EQ(visible.nombre(), 3);
    b->suspendreLivraisons(&zone, false);
    ASSERT_EQ(cache.nombre(), 2);  // at once, the latest only
    EXPECT_EQ(cache.dernier().size(), 2);
    b->suspendreLivraisons(&zone, false);
    EXPECT_EQ(cache.nombre(), 2);
}

}  // namespace
