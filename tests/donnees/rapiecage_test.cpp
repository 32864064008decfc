// The joined live queries bring their previous result up to date from the rows a write touched:
// after each write of a sequence, the delivered result equals a full read of the file, and the
// records the write did not touch are the previous delivery's, shared. The query plans walk the
// indexes: no automatic index and no sort in a temporary B-tree.
#include "donnees/lecture.h"
#include "donnees/schema.h"
#include "donnees/travailleur.h"
#include "outils_base.h"

#include <atomic>
#include <functional>
#include <set>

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

bool egaux(const ListePartagee<GroupePatient>& a, const ListePartagee<GroupePatient>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].patient == b[i].patient) || a[i].devis != b[i].devis) return false;
    return true;
}

bool egaux(const ListePartagee<LigneDevis>& a, const ListePartagee<LigneDevis>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].devis == b[i].devis) || !(a[i].patient == b[i].patient)) return false;
    return true;
}

std::string ordre(const ListePartagee<DevisAvecPaiements>& l) {
    std::string s;
    for (const auto& g : l) {
        s += std::to_string(g.patient.id) + ":" + std::to_string(g.devis.id) + "(";
        for (const auto& p : g.paiements) s += std::to_string(p.id) + ",";
        s += ") ";
    }
    return s;
}

bool egaux(const ListePartagee<DevisAvecPaiements>& a, const ListePartagee<DevisAvecPaiements>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].devis == b[i].devis) || !(a[i].patient == b[i].patient) || a[i].paiements != b[i].paiements)
            return false;
    return true;
}

// How many elements of `nouveau` still hold the very texts of an element of `avant`: a full read
// makes every text anew, a patched result keeps those of the rows it did not read again.
template <typename Element>
int partages(const ListePartagee<Element>& avant, const ListePartagee<Element>& nouveau) {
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
    Collecte<ListePartagee<GroupePatient>> groupes;
    Collecte<ListePartagee<LigneDevis>> lignes;
    Collecte<ListePartagee<DevisAvecPaiements>> suivi;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    suivre(lignes, [&](auto r) { return b->observerDevisAvecPatient(nullptr, r); });
    suivre(suivi, [&](auto r) { return b->observerSuiviPaiements(nullptr, r); });
    calmer(*b);
    ASSERT_EQ(groupes.nombre(), 1);

    for (const Ecriture& e : ecritures()) {
        SCOPED_TRACE(e.nom);
        const ListePartagee<GroupePatient> groupesAvant = groupes.dernier();
        const ListePartagee<LigneDevis> lignesAvant = lignes.dernier();
        const ListePartagee<DevisAvecPaiements> suiviAvant = suivi.dernier();
        e.faire(*b, ids);
        calmer(*b);
        const auto complets = attendreFutur(b->executer(lecture::patientsAvecDevis));
        const auto tous = attendreFutur(b->executer(lecture::devisAvecPatient));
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
    Collecte<ListePartagee<GroupePatient>> groupes;
    suivre(groupes, [&](auto r) { return b->observerPatientsAvecDevis(nullptr, r); });
    calmer(*b);
    const ListePartagee<GroupePatient> avant = groupes.dernier();
    attendreFutur(b->majDevis(ids.devis[0], modification([](TableDevisCompanion& c) { c.montantDevis = 5; })));
    calmer(*b);
    const ListePartagee<GroupePatient>& apres = groupes.dernier();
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

// A practice of several hundred blocks: each write rebuilds the few blocks it touched, whatever
// their place (first, last, across a boundary), and the result still equals a full read.
template <typename Element>
int blocsPartages(const ListePartagee<Element>& avant, const ListePartagee<Element>& apres) {
    QSet<const void*> blocs;
    for (const auto& b : avant.blocs()) blocs.insert(b.get());
    int n = 0;
    for (const auto& b : apres.blocs()) n += blocs.contains(b.get());
    return n;
}

// 600 patients by name, 3 quotes each, one instalment per accepted quote: trees of several levels
// in the file, and lists of many blocks.
void remplirGrand(BaseDeDonnees& b) {
    attendreFutur(b.executerEnTransaction([](Connexion& cx) {
        for (int i = 0; i < 600; ++i) {
            cx.requete("INSERT INTO table_patients (nom, prenom) VALUES (?, 'x')")
                .lier({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))})
                .executer();
            const qint64 p = cx.dernierIdInsere();
            for (int k = 0; k < 3; ++k) {
                cx.requete("INSERT INTO table_devis (patient_id, montant_devis, montant_accepte) VALUES (?, 100, ?)")
                    .lier({p, qint64(k == 0 ? 100 : 0)})
                    .executer();
                if (k == 0)
                    cx.requete("INSERT INTO table_paiements (devis_id, montant) VALUES (?, 10)")
                        .lier({cx.dernierIdInsere()})
                        .executer();
            }
        }
    }));
}

// The three joined live queries followed, and their latest deliveries checked against full reads.
struct TroisListes {
    explicit TroisListes(BaseDeDonnees& b) {
        suivre(groupes, [&](auto r) { return b.observerPatientsAvecDevis(nullptr, r); });
        suivre(lignes, [&](auto r) { return b.observerDevisAvecPatient(nullptr, r); });
        suivre(suivi, [&](auto r) { return b.observerSuiviPaiements(nullptr, r); });
        calmer(b);
    }
    void egalesALaLecture(BaseDeDonnees& b) const {
        EXPECT_TRUE(egaux(groupes.dernier(), attendreFutur(b.executer(lecture::patientsAvecDevis))));
        EXPECT_TRUE(egaux(lignes.dernier(), attendreFutur(b.executer(lecture::devisAvecPatient))));
        EXPECT_TRUE(egaux(suivi.dernier(), attendreFutur(b.executer(lecture::suiviPaiements))));
    }
    Collecte<ListePartagee<GroupePatient>> groupes;
    Collecte<ListePartagee<LigneDevis>> lignes;
    Collecte<ListePartagee<DevisAvecPaiements>> suivi;
};

TEST(Rapiecage, GrandeListeSeulsLesBlocsTouchesRefaits) {
    BaseTemporaire b;
    remplirGrand(*b);
    TroisListes listes(*b);
    auto& groupes = listes.groupes;
    auto& lignes = listes.lignes;
    auto& suivi = listes.suivi;
    ASSERT_GT(lignes.dernier().nombreBlocs(), 10);
    ASSERT_GT(groupes.dernier().nombreBlocs(), 3);

    const auto sql = [&](const char* texte) {
        return [texte](Connexion& cx) { cx.requete(texte).executer(); };
    };
    struct Cas {
        const char* nom;
        std::function<void(Connexion&)> faire;
    };
    const std::vector<Cas> cas = {
        {"premier devis changé", sql("UPDATE table_devis SET montant_devis = 7 WHERE id = 1")},
        {"dernier devis changé", sql("UPDATE table_devis SET commentaires = 'fin' WHERE id = 1800")},
        {"patient renommé vers le début", sql("UPDATE table_patients SET nom = 'A' WHERE id = 450")},
        {"patient renommé vers la fin", sql("UPDATE table_patients SET nom = 'Z' WHERE id = 3")},
        {"devis déplacé loin", sql("UPDATE table_devis SET patient_id = 599 WHERE id = 4")},
        {"patient ajouté au milieu", sql("INSERT INTO table_patients (nom, prenom) VALUES ('P0300', 'a')")},
        {"devis ajouté", sql("INSERT INTO table_devis (patient_id, montant_devis, montant_accepte) VALUES (2, 5, 5)")},
        {"paiement ajouté", sql("INSERT INTO table_paiements (devis_id, montant) VALUES (901, 3)")},
        {"patient supprimé", sql("DELETE FROM table_patients WHERE id = 200")},
        {"devis d'un bloc entier supprimés", sql("DELETE FROM table_devis WHERE id BETWEEN 1000 AND 1200")},
        {"devis refusé sort du suivi", sql("UPDATE table_devis SET montant_accepte = 0 WHERE id = 1501")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto groupesAvant = groupes.dernier();
        const auto lignesAvant = lignes.dernier();
        const auto suiviAvant = suivi.dernier();
        attendreFutur(b->executer(c.faire));
        calmer(*b);
        listes.egalesALaLecture(*b);
        // Few blocks rebuilt: one write touches a handful, a rename two (where it was, where it goes).
        EXPECT_GE(blocsPartages(groupesAvant, groupes.dernier()), groupesAvant.nombreBlocs() - 3);
        EXPECT_GE(blocsPartages(suiviAvant, suivi.dernier()), suiviAvant.nombreBlocs() - 3);
        if (std::string(c.nom) != "devis d'un bloc entier supprimés") {
            EXPECT_GE(blocsPartages(lignesAvant, lignes.dernier()), lignesAvant.nombreBlocs() - 4);
        }
    }
}

// Another program's commits, seen while this one is idle, are patched in like its own writes: the
// rows each changed are found in the file (a same-size value, a long text's last page, a row put
// back as it was after a write of ours, a VACUUM that changed no row), and the lists keep their
// other blocks. A change of every row is read again in full.
TEST(Rapiecage, CommitsDUnAutreProgrammeRapieces) {
    BaseTemporaire b;
    remplirGrand(*b);
    TroisListes listes(*b);
    auto& groupes = listes.groupes;
    auto& lignes = listes.lignes;
    auto& suivi = listes.suivi;
    Brut autre(b.chemin);
    const std::string longue(6000, 'x');
    autre.exec("UPDATE table_devis SET commentaires = '" + longue + "' WHERE id = 20");
    calmer(*b);

    enum Attendu { rapiece, complet };
    struct Cas {
        const char* nom;
        std::string sql;
        bool seulSuivi = false;  // only the instalments changed: only the follow-up is woken
        Attendu attendu = rapiece;
        std::function<void()> avant = {};  // a write of the program's own first
    };
    const std::vector<Cas> cas = {
        {"patient ajouté", "INSERT INTO table_patients (nom, prenom) VALUES ('P0300', 'Ailleurs')"},
        {"montant de même taille", "UPDATE table_devis SET montant_devis = 101 WHERE id = 7"},
        {"même montant changé encore dans la seconde", "UPDATE table_devis SET montant_devis = 102 WHERE id = 7"},
        {"fin d'un long commentaire seule", "UPDATE table_devis SET commentaires = '" + longue.substr(1) + "y' WHERE id = 20"},
        {"devis déplacé", "UPDATE table_devis SET patient_id = 598 WHERE id = 31"},
        {"paiement marqué", "UPDATE table_paiements SET date_paiement = 1700000000 WHERE id = 5", true},
        {"paiement supprimé", "DELETE FROM table_paiements WHERE id = 6", true},
        {"patient supprimé avec ses devis",
         "BEGIN; DELETE FROM table_paiements WHERE devis_id IN (SELECT id FROM table_devis WHERE patient_id = 300);"
         "DELETE FROM table_devis WHERE patient_id = 300; DELETE FROM table_patients WHERE id = 300; COMMIT;"},
        {"montant remis comme avant une écriture du programme", "UPDATE table_devis SET montant_devis = 100 WHERE id = 40",
         false, rapiece,
         [&] { attendreFutur(b->executer([](Connexion& cx) {
                   cx.requete("UPDATE table_devis SET montant_devis = 9 WHERE id = 40").executer();
               }));
               calmer(*b); }},
        {"VACUUM puis un patient", "VACUUM; INSERT INTO table_patients (nom, prenom) VALUES ('P0001', 'Après')"},
        {"tous les prénoms changés", "UPDATE table_patients SET prenom = 'Tous'", false, complet},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.avant) c.avant();
        const auto groupesAvant = groupes.dernier();
        const auto lignesAvant = lignes.dernier();
        const auto suiviAvant = suivi.dernier();
        const int n[3] = {groupes.nombre(), lignes.nombre(), suivi.nombre()};
        autre.exec(c.sql);
        // No job of this program's meanwhile: the idle look finds the commit.
        ASSERT_TRUE(attendre([&] {
            return suivi.nombre() > n[2] && (c.seulSuivi || (groupes.nombre() > n[0] && lignes.nombre() > n[1]));
        }));
        ASSERT_TRUE(groupes.livraisons.back().ok() && lignes.livraisons.back().ok() && suivi.livraisons.back().ok());
        listes.egalesALaLecture(*b);
        if (c.attendu == rapiece) {
            EXPECT_GE(blocsPartages(suiviAvant, suivi.dernier()), suiviAvant.nombreBlocs() - 3);
            if (!c.seulSuivi) {
                EXPECT_GE(blocsPartages(groupesAvant, groupes.dernier()), groupesAvant.nombreBlocs() - 3);
                EXPECT_GE(blocsPartages(lignesAvant, lignes.dernier()), lignesAvant.nombreBlocs() - 4);
            }
        } else {
            EXPECT_EQ(blocsPartages(groupesAvant, groupes.dernier()), 0);
            EXPECT_EQ(blocsPartages(lignesAvant, lignes.dernier()), 0);
        }
        calmer(*b);
    }
}

// Another program commits twice while a pass reads: once after the pass compared the rows, before
// the first live query reads, and once more, putting the row back as the comparison saw it, before
// the next query reads. Each list still ends equal to the file: the first one read must not keep
// the value in between, which no later comparison would find changed.
TEST(Rapiecage, CommitsPendantUnePasseRetrouves) {
    struct Cas {
        const char* nom;
        std::string premier, entre, remis;  // `remis` puts back what `premier` wrote
    };
    const std::vector<Cas> cas = {
        {"montant d'un devis suivi", "UPDATE table_devis SET montant_devis = 201 WHERE id = 7",
         "UPDATE table_devis SET montant_devis = 202 WHERE id = 7",
         "UPDATE table_devis SET montant_devis = 201 WHERE id = 7"},
        {"nom d'un patient", "UPDATE table_patients SET nom = 'P0100b' WHERE id = 101",
         "UPDATE table_patients SET nom = 'A' WHERE id = 101", "UPDATE table_patients SET nom = 'P0100b' WHERE id = 101"},
        {"patient ajouté puis renommé", "INSERT INTO table_patients (id, nom, prenom) VALUES (5000, 'P0200', 'Neuf')",
         "UPDATE table_patients SET nom = 'Z' WHERE id = 5000", "UPDATE table_patients SET nom = 'P0200' WHERE id = 5000"},
    };
    BaseTemporaire b;
    remplirGrand(*b);
    TroisListes listes(*b);
    Brut autre(b.chemin);
    // The worker calls the hook: it is set and cleared there, between two of its passes.
    const auto accrocher = [&](std::function<void()> crochet) {
        attendreFutur(b->executer([&crochet](Connexion&) { Travailleur::avantLecture = std::move(crochet); }));
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::atomic<int> lectures = 0;
        accrocher([&] {
            const int n = lectures++;
            if (n == 0) autre.exec(c.entre);
            if (n == 1) autre.exec(c.remis);
        });
        autre.exec(c.premier);
        ASSERT_TRUE(attendre([&] { return lectures >= 2; }));
        accrocher(nullptr);
        calmer(*b);
        listes.egalesALaLecture(*b);
    }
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
        {"tous les devis", lecture::sqlDevisAvecPatient(), 0},
        {"suivi des paiements", lecture::sqlSuiviPaiements(), 0},
        {"patient", lecture::sqlPatient(), 1},
        {"devis du patient", lecture::sqlDevisDuPatient(), 1},
        {"paiements", lecture::sqlPaiements(), 1},
        {"correspondants", lecture::sqlCorrespondants(), 0},
        {"frais", lecture::sqlFrais(), 2},
        {"liste des patients", lecture::sqlListerPatients(), 0},
        {"patients avec devis, 1re moitié", lecture::moitieParNom(lecture::jointurePatientsAvecDevis(), true), 1},
        {"patients avec devis, 2de moitié", lecture::moitieParNom(lecture::jointurePatientsAvecDevis(), false), 1},
        {"suivi, 1re moitié", lecture::moitieParNom(lecture::jointureSuiviPaiements(), true), 1},
        {"suivi, 2de moitié", lecture::moitieParNom(lecture::jointureSuiviPaiements(), false), 1},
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
    Collecte<ListePartagee<GroupePatient>> cache;
    Collecte<ListePartagee<GroupePatient>> visible;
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

namespace {

// A live query of one's own that counts its runs on the worker: the number of patients.
struct Compteur {
    std::shared_ptr<std::atomic<int>> lectures = std::make_shared<std::atomic<int>>(0);

    Abonnement observer(BaseDeDonnees& b, const QString& cle, QObject* contexte, BaseDeDonnees::Rappel<qint64> rappel) {
        return b.observer<qint64>(
            cle, tables::patients,
            [n = lectures](Connexion& cx) -> qint64 {
                ++*n;
                auto q = cx.requete("SELECT COUNT(*) FROM table_patients");
                q.suivante();
                return q.entier(0);
            },
            contexte, std::move(rappel));
    }
};

// A query whose only subscriber is hidden is not run, however many writes come; shown again, it
// runs once and delivers the current count.
TEST(Suspension, RequeteCacheeAttendQuOnLaMontre) {
    BaseTemporaire b;
    QObject zone;
    auto* ecran = new QObject(&zone);
    Compteur compteur;
    Collecte<qint64> cachee;
    b->suspendreLivraisons(&zone, true);
    suivre(cachee, [&](auto r) { return compteur.observer(*b, QStringLiteral("compte"), ecran, r); });
    calmer(*b);
    nouveauPatient(*b, QStringLiteral("Un"), QStringLiteral("A"));
    nouveauPatient(*b, QStringLiteral("Deux"), QStringLiteral("B"));
    calmer(*b);
    EXPECT_EQ(*compteur.lectures, 0);
    EXPECT_EQ(cachee.nombre(), 0);

    b->suspendreLivraisons(&zone, false);
    calmer(*b);
    EXPECT_EQ(*compteur.lectures, 1);
    ASSERT_EQ(cachee.nombre(), 1);
    EXPECT_EQ(cachee.dernier(), 2);

    // Hidden again after it ran: a write leaves it stale; shown, it gets the fresh count.
    b->suspendreLivraisons(&zone, true);
    nouveauPatient(*b, QStringLiteral("Trois"), QStringLiteral("C"));
    calmer(*b);
    EXPECT_EQ(*compteur.lectures, 1);
    EXPECT_EQ(cachee.nombre(), 1);
    b->suspendreLivraisons(&zone, false);
    calmer(*b);
    EXPECT_EQ(*compteur.lectures, 2);
    ASSERT_EQ(cachee.nombre(), 2);
    EXPECT_EQ(cachee.dernier(), 3);
}

// A held delivery that a later write made outdated is dropped: shown again, the screen gets only
// the fresh result, never the old one first.
TEST(Suspension, LivraisonTenueDepasseeEstOubliee) {
    BaseTemporaire b;
    QObject zone;
    auto* ecran = new QObject(&zone);
    Compteur compteur;
    Collecte<qint64> visible, cachee;
    suivre(visible, [&](auto r) { return compteur.observer(*b, QStringLiteral("compte"), nullptr, r); });
    suivre(cachee, [&](auto r) { return compteur.observer(*b, QStringLiteral("compte"), ecran, r); });
    calmer(*b);
    ASSERT_EQ(cachee.nombre(), 1);
    b->suspendreLivraisons(&zone, true);
    nouveauPatient(*b, QStringLiteral("Un"), QStringLiteral("A"));
    calmer(*b);  // run for the shown one, held for the hidden one
    EXPECT_EQ(visible.nombre(), 2);
    visible.abonnement.annuler();
    nouveauPatient(*b, QStringLiteral("Deux"), QStringLiteral("B"));
    calmer(*b);
    b->suspendreLivraisons(&zone, false);
    calmer(*b);
    ASSERT_EQ(cachee.nombre(), 2);
    EXPECT_EQ(cachee.dernier(), 2);
}

// Screens built together and hidden before the group ends (as at start-up): only the shown one's
// query runs; the hidden one's runs when it is shown, after the shown one was delivered.
TEST(Suspension, RegroupementNeCalculeQueCeQuiEstMontre) {
    BaseTemporaire b;
    QObject montre;
    QObject zone;
    auto* cache = new QObject(&zone);
    Compteur compteurMontre, compteurCache;
    std::vector<std::string> ordre;
    const auto noter = [&ordre](const char* nom) { return [&ordre, nom](const Resultat<qint64>&) { ordre.push_back(nom); }; };
    Abonnement a, c;
    {
        const BaseDeDonnees::Regroupement regroupement(*b);
        a = compteurMontre.observer(*b, QStringLiteral("montre"), &montre, noter("montre"));
        c = compteurCache.observer(*b, QStringLiteral("cache"), cache, noter("cache"));
        b->suspendreLivraisons(&zone, true);
    }
    calmer(*b);
    EXPECT_EQ(*compteurMontre.lectures, 1);
    EXPECT_EQ(*compteurCache.lectures, 0);
    nouveauPatient(*b, QStringLiteral("Un"), QStringLiteral("A"));
    calmer(*b);
    EXPECT_EQ(*compteurMontre.lectures, 2);
    EXPECT_EQ(*compteurCache.lectures, 0);
    b->suspendreLivraisons(&zone, false);
    calmer(*b);
    EXPECT_EQ(*compteurCache.lectures, 1);
    EXPECT_EQ(ordre, (std::vector<std::string>{"montre", "montre", "cache"}));
}

// After a write, the queries of the zone resumed last (the screen in front) run and deliver
// before the other shown ones: without context, beside the screens (a sidebar), or in a zone
// shown earlier. Many of those, so that a run in table order cannot put the front ones first.
TEST(Suspension, ZoneDevantLivreEnPremier) {
    BaseTemporaire b;
    QObject ecranA, ecranB, barre;
    std::vector<std::string> ordre;
    std::vector<Abonnement> abonnements;
    const auto suivreCompte = [&](const std::string& nom, QObject* contexte) {
        abonnements.push_back(Compteur{}.observer(*b, QString::fromStdString(nom), contexte,
                                                  [&ordre, nom](const Resultat<qint64>&) { ordre.push_back(nom); }));
    };
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        suivreCompte("A" + n, new QObject(&ecranA));
        suivreCompte("B" + n, new QObject(&ecranB));
    }
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        suivreCompte("sans" + n, nullptr);
        suivreCompte("barre" + n, &barre);
    }
    calmer(*b);
    const auto premiers = [&ordre] {
        std::set<char> zones;
        for (std::size_t i = 0; i < 3 && i < ordre.size(); ++i) zones.insert(ordre[i][0]);
        return zones;
    };
    const std::vector<std::pair<QObject*, char>> cas{{&ecranA, 'A'}, {&ecranB, 'B'}, {&ecranA, 'A'}};
    int patients = 0;
    for (const auto& [ecran, zone] : cas) {
        SCOPED_TRACE(std::string(1, zone));
        b->suspendreLivraisons(ecran, false);
        ordre.clear();
        nouveauPatient(*b, QStringLiteral("P%1").arg(++patients), QStringLiteral("A"));
        calmer(*b);
        ASSERT_EQ(ordre.size(), abonnements.size());
        EXPECT_EQ(premiers(), std::set<char>{zone});
    }
}

}  // namespace
