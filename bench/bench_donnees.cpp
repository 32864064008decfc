// Database benchmark: the live queries against raw SQLite doing the same work through the C API
// on the same file and the same thread: the same SELECT, the program's pragmas, the same records
// built and compared for equality. Runs interleaved; min and median of each. Then the re-delivery
// after one write (from the write's commit to the fresh result on this thread) against the first
// delivery, run interleaved on the practice and on one twice its size, and the import. Everything
// again at twice the size, with the growth.
// Goals: first delivery <= 1.3x raw; re-delivery <= 0.2x first delivery; growth <= 2.1x, and for
// a re-delivery (which costs what changed, not the practice's size) <= 1.3x.
//
// With --sauvegardes N, only the save: N patient creations through the database object (from the
// call to its future done, the file's checks included) against raw SQLite doing the same insert
// in its own BEGIN IMMEDIATE ... COMMIT on the same file, interleaved in rounds of 20; min and
// median of each. Run side by side with another build of this program to compare two versions.
//
//   bench_donnees [--patients N] [--devis N] [--fois N] [--import N] [--sauvegardes N]
#include "commun/cabinet.h"
#include "commun/mesure.h"
#include "commun/sqlite_brut.h"
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <vector>

using namespace bench;

namespace {

struct BrutReglages {
    sqlite3* db = nullptr;
    explicit BrutReglages(const QString& chemin) {
        sqlite3_open(chemin.toUtf8().constData(), &db);
        // The program's connection settings.
        exec("PRAGMA foreign_keys = ON");
        exec("PRAGMA cache_size = -32768");
        exec("PRAGMA temp_store = MEMORY");
        exec("PRAGMA automatic_index = OFF");
    }
    ~BrutReglages() { sqlite3_close(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// The records, built straight from the columns.
QString texte(sqlite3_stmt* s, int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}
std::optional<QString> texteOpt(sqlite3_stmt* s, int c) {
    if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
    return texte(s, c);
}
std::optional<qint64> entierOpt(sqlite3_stmt* s, int c) {
    if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(s, c);
}
DateHeure date(sqlite3_stmt* s, int c) { return DateHeure::depuisSecondes(sqlite3_column_int64(s, c)); }
std::optional<DateHeure> dateOpt(sqlite3_stmt* s, int c) {
    if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
    return date(s, c);
}
Patient patient(sqlite3_stmt* s, int c) {
    return Patient{sqlite3_column_int64(s, c), texte(s, c + 1), texte(s, c + 2), dateOpt(s, c + 3), texteOpt(s, c + 4),
                   date(s, c + 5), date(s, c + 6)};
}
Devis devis(sqlite3_stmt* s, int c) {
    Devis d;
    d.id = sqlite3_column_int64(s, c);
    d.patientId = sqlite3_column_int64(s, c + 1);
    d.dateRdv = dateOpt(s, c + 2);
    d.montantDevis = sqlite3_column_int64(s, c + 3);
    d.coutElements = sqlite3_column_int64(s, c + 4);
    d.tempsEstimeMin = sqlite3_column_int64(s, c + 5);
    d.actes = texte(s, c + 6);
    d.correspondantId = entierOpt(s, c + 7);
    d.dateRdvCorrespondant = dateOpt(s, c + 8);
    d.dateRdvValidee = sqlite3_column_int64(s, c + 9) != 0;
    d.dateAccord = dateOpt(s, c + 10);
    d.montantAccepte = entierOpt(s, c + 11);
    d.commentaires = texte(s, c + 12);
    d.creeLe = date(s, c + 13);
    d.modifieLe = date(s, c + 14);
    return d;
}
Paiement paiement(sqlite3_stmt* s, int c) {
    return Paiement{sqlite3_column_int64(s, c), sqlite3_column_int64(s, c + 1), sqlite3_column_int64(s, c + 2),
                    dateOpt(s, c + 3), dateOpt(s, c + 4), texte(s, c + 5), date(s, c + 6)};
}

template <typename F>
void parcourir(BrutReglages& b, const QByteArray& sql, F&& ligne) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(b.db, sql.constData(), int(sql.size()), &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) ligne(s);
    sqlite3_finalize(s);
}

QList<LigneDevis> brutTousLesDevis(BrutReglages& b) {
    QList<LigneDevis> l;
    QHash<qint64, Patient> patients;
    parcourir(b, lecture::sqlDevisAvecPatient(), [&](sqlite3_stmt* s) {
        const qint64 id = sqlite3_column_int64(s, 15);
        auto it = patients.constFind(id);
        if (it == patients.constEnd()) it = patients.insert(id, patient(s, 15));
        l.append(LigneDevis{devis(s, 0), *it});
    });
    return l;
}

QList<GroupePatient> brutPatientsAvecDevis(BrutReglages& b) {
    QList<GroupePatient> l;
    QHash<qint64, qsizetype> place;
    parcourir(b, lecture::sqlPatientsAvecDevis(), [&](sqlite3_stmt* s) {
        const qint64 id = sqlite3_column_int64(s, 0);
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, l.size());
            l.append(GroupePatient{patient(s, 0), {}});
        }
        if (sqlite3_column_type(s, 7) != SQLITE_NULL) l[*it].devis.append(devis(s, 7));
    });
    return l;
}

QList<DevisAvecPaiements> brutSuivi(BrutReglages& b) {
    QList<DevisAvecPaiements> l;
    QHash<qint64, qsizetype> place;
    parcourir(b, lecture::sqlSuiviPaiements(), [&](sqlite3_stmt* s) {
        const qint64 id = sqlite3_column_int64(s, 0);
        auto it = place.constFind(id);
        if (it == place.constEnd()) {
            it = place.insert(id, l.size());
            l.append(DevisAvecPaiements{devis(s, 0), patient(s, 15), {}});
        }
        if (sqlite3_column_type(s, 22) != SQLITE_NULL) l[*it].paiements.append(paiement(s, 22));
    });
    return l;
}

bool egal(const ListePartagee<LigneDevis>& a, const ListePartagee<LigneDevis>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].devis == b[i].devis && a[i].patient == b[i].patient)) return false;
    return true;
}
bool egal(const ListePartagee<GroupePatient>& a, const ListePartagee<GroupePatient>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].patient == b[i].patient && a[i].devis == b[i].devis)) return false;
    return true;
}
bool egal(const ListePartagee<DevisAvecPaiements>& a, const ListePartagee<DevisAvecPaiements>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i].devis == b[i].devis && a[i].patient == b[i].patient && a[i].paiements == b[i].paiements)) return false;
    return true;
}

struct Serie {
    std::vector<double> v;
    double min() const { return meilleur(v); }
    double med() const { return mediane(v); }
};

struct MesureRequete {
    explicit MesureRequete(const char* n) : nom(n) {}
    const char* nom;
    Serie nous, brut, relivraison, defauts;  // defauts: minor page faults of the process per re-delivery
    bool egaux = true;
    qsizetype lignes = 0;
};

// First delivery: from subscribing to the result on this thread; raw: the same SELECT and records
// on the worker's thread, from posting the job to its answer here. Interleaved, the order swapped
// at each run.
template <typename T, typename Abonner, typename Lire>
void premieres(BaseDeDonnees& base, BrutReglages& brut, int fois, MesureRequete& r, Abonner abonner, Lire lireBrut) {
    for (int i = 0; i < fois; ++i) {
        for (int cote = 0; cote < 2; ++cote) {
            if ((cote == 0) == (i % 2 == 0)) {
                std::optional<Resultat<T>> recu;
                QElapsedTimer t;
                t.start();
                Abonnement a = abonner([&](const Resultat<T>& res) {
                    if (!recu) r.nous.v.push_back(ms(t));
                    recu = res;
                });
                attendre([&] { return recu.has_value(); });
                a.annuler();
                calmer(base);
                const T attendu = lireBrut(brut);
                r.egaux = r.egaux && recu->ok() && egal(recu->valeur(), attendu);
                r.lignes = attendu.size();
            } else {
                // On the database's worker thread, as ours: this machine's cores run at speeds
                // up to twice apart, and the raw read on another thread than ours measured the
                // cores. The result comes back as ours does, by an event to this thread.
                std::optional<T> l;
                bool recu = false;
                QElapsedTimer t;
                t.start();
                base.executer([&](Connexion&) {
                    l = lireBrut(brut);
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { recu = true; }, Qt::QueuedConnection);
                });
                attendre([&] { return recu; });
                r.brut.v.push_back(ms(t));
                calmer(base);
            }
        }
    }
}

// Re-delivery after one write: from the write's commit (its job done on the worker) to the fresh
// result here, on each base in turn. The subscriber keeps the latest result, as a screen does.
template <typename T, typename Abonner, typename Ecrire>
void relivraisons(const std::vector<BaseDeDonnees*>& bases, int fois, const std::vector<MesureRequete*>& r,
                  Abonner abonner, Ecrire ecrire) {
    struct Suivi {
        std::atomic<qint64> commit{0};
        int livraisons = 0;
        double arrivee = 0;
        T gardee;
        Abonnement a;
    };
    QElapsedTimer horloge;
    horloge.start();
    std::vector<std::unique_ptr<Suivi>> suivis;
    for (BaseDeDonnees* base : bases) {
        auto s = std::make_unique<Suivi>();
        Suivi* p = s.get();
        s->a = abonner(*base, [p, &horloge](const Resultat<T>& res) {
            p->arrivee = (horloge.nsecsElapsed() - p->commit.load()) / 1e6;
            ++p->livraisons;
            if (res.ok()) p->gardee = res.valeur();
        });
        attendre([p] { return p->livraisons == 1; });
        suivis.push_back(std::move(s));
    }
    for (int i = 0; i < fois; ++i) {
        for (size_t k = 0; k < bases.size(); ++k) {
            const size_t j = (i % 2 == 0) ? k : bases.size() - 1 - k;
            Suivi& s = *suivis[j];
            const int avant = s.livraisons;
            rusage u0{};
            getrusage(RUSAGE_SELF, &u0);
            // The commit's time is taken at the end of the write's own job, before the worker
            // wakes the live queries.
            bases[j]->executer([&, i](Connexion& cx) {
                ecrire(cx, i);
                s.commit.store(horloge.nsecsElapsed());
            });
            attendre([&] { return s.livraisons > avant; });
            r[j]->relivraison.v.push_back(s.arrivee);
            rusage u1{};
            getrusage(RUSAGE_SELF, &u1);
            r[j]->defauts.v.push_back(double(u1.ru_minflt - u0.ru_minflt));
            calmer(*bases[j]);
        }
    }
    for (size_t j = 0; j < bases.size(); ++j) {
        suivis[j]->a.annuler();
        calmer(*bases[j]);
    }
}

struct Mesures {
    MesureRequete tous{"observerDevisAvecPatient"};
    MesureRequete groupes{"observerPatientsAvecDevis"};
    MesureRequete suivi{"observerSuiviPaiements"};
    double import = 0, importBrut = 0;
};

// One practice on its file, kept open while both sizes are measured.
struct Banc {
    QTemporaryDir dossier;
    QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    std::unique_ptr<BaseDeDonnees> base = std::make_unique<BaseDeDonnees>(chemin);
    std::unique_ptr<BrutReglages> brut;
    Mesures m;

    explicit Banc(const ParametresCabinet& parametres) {
        QElapsedTimer t;
        t.start();
        const TailleCabinet taille = genererCabinet(*base, parametres);
        std::printf("  cabinet : %lld patients, %lld devis, %lld paiements, %lld frais (généré en %.0f ms)\n",
                    taille.patients, taille.devis, taille.paiements, taille.frais, ms(t));
        brut = std::make_unique<BrutReglages>(chemin);
    }
};

void premieresLivraisons(Banc& b, int fois) {
    BaseDeDonnees& base = *b.base;
    premieres<ListePartagee<LigneDevis>>(base, *b.brut, fois, b.m.tous,
                                         [&](auto rappel) { return base.observerDevisAvecPatient(nullptr, rappel); },
                                         brutTousLesDevis);
    premieres<ListePartagee<GroupePatient>>(base, *b.brut, fois, b.m.groupes,
                                            [&](auto rappel) { return base.observerPatientsAvecDevis(nullptr, rappel); },
                                            brutPatientsAvecDevis);
    premieres<ListePartagee<DevisAvecPaiements>>(base, *b.brut, fois, b.m.suivi,
                                                 [&](auto rappel) { return base.observerSuiviPaiements(nullptr, rappel); },
                                                 brutSuivi);
}

// The re-deliveries, interleaved between the bases.
void relivraisonsEntrelacees(const std::vector<Banc*>& bancs, int fois) {
    std::vector<BaseDeDonnees*> bases;
    std::vector<MesureRequete*> tous, groupes, suivi;
    for (Banc* b : bancs) {
        bases.push_back(b->base.get());
        tous.push_back(&b->m.tous);
        groupes.push_back(&b->m.groupes);
        suivi.push_back(&b->m.suivi);
    }
    // A quote edited as the quote form saves it: amount, acts, comment and time stamp.
    const auto editer = [](Connexion& cx, int i) {
        cx.requete("UPDATE table_devis SET commentaires = ?, montant_accepte = ?, actes = ?, modifie_le = ?"
                   " WHERE id = ?")
            .lier({QStringLiteral("modifié %1").arg(i), qint64(50000 + i), QStringLiteral("Couronne;Implant"),
                   qint64(1700000000 + i), qint64(1 + 7 * i)})
            .executer();
    };
    relivraisons<ListePartagee<LigneDevis>>(
        bases, fois, tous, [](BaseDeDonnees& b, auto rappel) { return b.observerDevisAvecPatient(nullptr, rappel); },
        editer);
    relivraisons<ListePartagee<GroupePatient>>(
        bases, fois, groupes,
        [](BaseDeDonnees& b, auto rappel) { return b.observerPatientsAvecDevis(nullptr, rappel); }, editer);
    relivraisons<ListePartagee<DevisAvecPaiements>>(
        bases, fois, suivi, [](BaseDeDonnees& b, auto rappel) { return b.observerSuiviPaiements(nullptr, rappel); },
        editer);
}

// The import, into a fresh practice each time.
void mesurerImport(Mesures& m, const ParametresCabinet& parametres, int lignesImport, int fois) {
    const QList<LigneImport> lignes = genererLignesImport(lignesImport, parametres.graine + 1);
    std::vector<double> nous, brut;
    for (int i = 0; i < fois; ++i) {
        QTemporaryDir d;
        const QString a = d.filePath(QStringLiteral("a.sqlite"));
        const QString b = d.filePath(QStringLiteral("b.sqlite"));
        {
            BaseDeDonnees base(a);
            calmer(base);
            QElapsedTimer t;
            t.start();
            auto f = base.creerLignesImport(lignes);
            attendre([&] { return f.isFinished(); });
            nous.push_back(ms(t));
        }
        {
            { BaseDeDonnees schema(b); calmer(schema); }
            BrutReglages raw(b);
            QElapsedTimer t;
            t.start();
            insererBrut(raw, lignes);
            brut.push_back(ms(t));
        }
    }
    m.import = meilleur(nous);
    m.importBrut = meilleur(brut);
}

void ligne(const MesureRequete& r) {
    const double rapport = r.nous.med() / r.brut.med();
    std::printf("  %-26s 1re livraison min %7.1f méd %7.1f ms | brut min %7.1f méd %7.1f ms | x%.2f %s | %s\n", r.nom,
                r.nous.min(), r.nous.med(), r.brut.min(), r.brut.med(), rapport, rapport <= 1.3 ? "ok" : "> 1.3 !",
                r.egaux ? "mêmes enregistrements" : "ENREGISTREMENTS DIFFÉRENTS !");
    const double rel = r.relivraison.med() / r.nous.med();
    std::printf("  %-26s relivraison  min %7.3f méd %7.3f ms | x%.4f de la 1re %s | %.0f défauts de page\n", "",
                r.relivraison.min(), r.relivraison.med(), rel, rel <= 0.2 ? "ok" : "> 0.2 !", r.defauts.med());
}

void rapport(const Mesures& m) {
    ligne(m.tous);
    ligne(m.groupes);
    ligne(m.suivi);
    std::printf("  %-26s min %7.1f ms | brut %7.1f ms | x%.2f\n", "creerLignesImport", m.import, m.importBrut,
                m.import / m.importBrut);
}

// `brut`: the raw read's own growth, when there is one; past the processor's caches it grows faster
// than the size too.
void croissance(const char* nom, double petit, double grand, double but = 2.1, const Serie* brut = nullptr,
                const Serie* brutGrand = nullptr) {
    std::printf("  %-44s x%.2f %s (but <= %.1f)", nom, grand / petit, grand / petit <= but ? "ok" : "> but !", but);
    if (brut && brutGrand) std::printf(" | brut x%.2f", brutGrand->med() / brut->med());
    std::printf("\n");
}

// Child: the three big live queries followed on the file, as the screens hold them (one of them
// also by a hidden screen, which keeps its held delivery), through `n` quote edits; the peak
// resident memory after the 20th and after the last.
int memoire(const QString& chemin, int n) {
    BaseDeDonnees base(chemin);
    QObject zone;
    auto* cache = new QObject(&zone);
    ListePartagee<LigneDevis> lignes, lignesCachees;
    ListePartagee<GroupePatient> groupes;
    ListePartagee<DevisAvecPaiements> suivi;
    int livraisons = 0;
    Abonnement a = base.observerDevisAvecPatient(nullptr, [&](const auto& r) { lignes = r.valeur(); ++livraisons; });
    Abonnement b = base.observerPatientsAvecDevis(nullptr, [&](const auto& r) { groupes = r.valeur(); ++livraisons; });
    Abonnement c = base.observerSuiviPaiements(nullptr, [&](const auto& r) { suivi = r.valeur(); ++livraisons; });
    Abonnement d = base.observerDevisAvecPatient(cache, [&](const auto& r) { lignesCachees = r.valeur(); });
    attendre([&] { return livraisons == 3; });
    base.suspendreLivraisons(&zone, true);
    double pic20 = 0;
    for (int i = 0; i < n; ++i) {
        const int avant = livraisons;
        base.executer([i](Connexion& cx) {
            cx.requete("UPDATE table_devis SET commentaires = ?, montant_accepte = ?, modifie_le = ? WHERE id = ?")
                .lier({QStringLiteral("sauvegarde %1").arg(i), qint64(40000 + i), qint64(1700000000 + i),
                       qint64(1 + 13 * i)})
                .executer();
        });
        attendre([&] { return livraisons >= avant + 3; });
        calmer(base);
        if (i + 1 == 20) pic20 = picMemoireMo();
    }
    std::printf("%.2f %.2f\n", pic20, picMemoireMo());
    std::fflush(stdout);
    return 0;
}

// The memory runs, on each practice in turn.
void memoireSousLesSauvegardes(const std::vector<Banc*>& bancs, int fois) {
    std::vector<std::vector<double>> p20(bancs.size()), p100(bancs.size()), rapports(bancs.size());
    for (int i = 0; i < fois; ++i)
        for (size_t k = 0; k < bancs.size(); ++k) {
            const QStringList v = lancerEnfant(QCoreApplication::applicationFilePath(),
                                               {QStringLiteral("--memoire"), bancs[k]->chemin, QStringLiteral("100")});
            if (v.size() != 2) continue;
            p20[k].push_back(v[0].toDouble());
            p100[k].push_back(v[1].toDouble());
            rapports[k].push_back(v[1].toDouble() / v[0].toDouble());
        }
    for (size_t k = 0; k < bancs.size(); ++k) {
        if (rapports[k].empty()) continue;
        std::printf("  %s : pic après 20 sauvegardes min %.1f méd %.1f Mo | après 100 min %.1f méd %.1f Mo | "
                    "x%.3f méd (pire x%.3f) %s (but <= 1.05)\n",
                    k == 0 ? "taille par défaut" : "deux fois la taille", meilleur(p20[k]), mediane(p20[k]),
                    meilleur(p100[k]), mediane(p100[k]), mediane(rapports[k]),
                    *std::max_element(rapports[k].begin(), rapports[k].end()),
                    mediane(rapports[k]) <= 1.05 ? "ok" : "> but !");
    }
}

// The save against its floor, interleaved.
void sauvegardes(const ParametresCabinet& parametres, int n) {
    CabinetTemporaire c(parametres);
    const QString chemin = c.base.chemin();
    BrutReglages brut(chemin);
    sqlite3_busy_timeout(brut.db, 5000);
    sqlite3_stmt* inserer = nullptr;
    sqlite3_prepare_v2(brut.db, "INSERT INTO table_patients (nom, prenom, provenance) VALUES (?, ?, ?)", -1, &inserer,
                       nullptr);
    std::vector<double> nous, floor;
    for (int fait = 0; fait < n; fait += 20) {
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            auto f = c.base.creerPatient(QStringLiteral("Nous %1").arg(fait + i), QStringLiteral("P"), std::nullopt,
                                         QStringLiteral("bench"));
            f.waitForFinished();
            nous.push_back(ms(t));
        }
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            const QByteArray nom = QStringLiteral("Brut %1").arg(fait + i).toUtf8();
            brut.exec("BEGIN IMMEDIATE");
            sqlite3_bind_text(inserer, 1, nom.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(inserer, 2, "P", -1, SQLITE_STATIC);
            sqlite3_bind_text(inserer, 3, "bench", -1, SQLITE_STATIC);
            sqlite3_step(inserer);
            sqlite3_reset(inserer);
            brut.exec("COMMIT");
            floor.push_back(ms(t));
        }
    }
    sqlite3_finalize(inserer);
    std::printf("sauvegarde nous min %.3f med %.3f ms | brut min %.3f med %.3f ms | x%.2f min x%.2f med | +%.3f min "
                "+%.3f med ms\n",
                meilleur(nous), mediane(nous), meilleur(floor), mediane(floor), meilleur(nous) / meilleur(floor),
                mediane(nous) / mediane(floor), meilleur(nous) - meilleur(floor), mediane(nous) - mediane(floor));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ParametresCabinet parametres;
    int fois = 7;
    int lignesImport = 10000;
    const QStringList args = application.arguments();
    lireParametres(args, parametres, fois);
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--import") lignesImport = args[i + 1].toInt();
    for (int i = 1; i + 2 < args.size(); ++i)
        if (args[i] == "--memoire") return memoire(args[i + 1], args[i + 2].toInt());
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--sauvegardes") {
            sauvegardes(parametres, args[i + 1].toInt());
            return 0;
        }

    const QByteArray tz = qgetenv("TZ");
    std::printf("TZ %s, charge %s, %d mesures\n\nTaille par défaut\n", tz.isEmpty() ? "non défini" : tz.constData(),
                qPrintable(chargeMachine()), fois);
    Banc un(parametres);
    premieresLivraisons(un, fois);
    const ParametresCabinet double_ = parametres.doublee();
    std::printf("\nDeux fois la taille (charge %s)\n", qPrintable(chargeMachine()));
    Banc deux(double_);
    premieresLivraisons(deux, fois);
    std::printf("\nRelivraisons, entrelacées entre les deux tailles (charge %s)\n", qPrintable(chargeMachine()));
    // A re-delivery is a fraction of a millisecond: many more of them, for medians that hold.
    relivraisonsEntrelacees({&un, &deux}, 5 * fois);
    std::printf("  pic mémoire après les lectures : %.1f Mo\n", picMemoireMo());
    std::printf("\nMémoire sous les sauvegardes, entrelacée (charge %s)\n", qPrintable(chargeMachine()));
    memoireSousLesSauvegardes({&un, &deux}, std::max(3, fois / 2));
    mesurerImport(un.m, parametres, lignesImport, fois);
    mesurerImport(deux.m, double_, lignesImport * 2, fois);

    std::printf("\nTaille par défaut\n");
    rapport(un.m);
    std::printf("\nDeux fois la taille\n");
    rapport(deux.m);

    std::printf("\nCroissance à deux fois la taille (médianes)\n");
    for (const auto& [a, b] : {std::pair{&un.m.tous, &deux.m.tous}, {&un.m.groupes, &deux.m.groupes},
                               {&un.m.suivi, &deux.m.suivi}}) {
        croissance((std::string(a->nom) + ", 1re livraison").c_str(), a->nous.med(), b->nous.med(), 2.1, &a->brut,
                   &b->brut);
        croissance((std::string(a->nom) + ", relivraison").c_str(), a->relivraison.med(), b->relivraison.med(), 1.3);
    }
    croissance("creerLignesImport", un.m.import, deux.m.import);
    std::printf("  pic mémoire (VmHWM) : %.1f Mo, charge %s\n", picMemoireMo(), qPrintable(chargeMachine()));
    return 0;
}
