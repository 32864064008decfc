#include "vues/devis/liste_devis_calculs.h"

#include "modeles/outils.h"
#include "services/changements_liste.h"
#include "services/format.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <utility>

namespace {

const QString kTiret = QStringLiteral("—");

constexpr qint64 kMsParJour = 86400000;
// Where a missing date sorts: 1 January 1900 at midnight.
const qint64 kSansDate = QDate(1900, 1, 1).toJulianDay() * kMsParJour;

}  // namespace


qint64 cleHorloge(const QDateTime& d) {
    return d.date().toJulianDay() * kMsParJour + d.time().msecsSinceStartOfDay();
}

qint64 cleHorloge(const DateHeure& d) {
    return d.jourJulien() * kMsParJour + qint64(d.secondeDuJour()) * 1000;
}

namespace {

// The name keys of a line: the lower case of "nom prenom", and its folding for the search.
void clesNom(const Patient& patient, ClesLigneDevis& c) {
    const QString nom = nomAffiche(patient);
    c.nom = nom.toLower();
    // The folding only changes letters outside ASCII: most names need just the lower case.
    const bool ascii = std::all_of(c.nom.cbegin(), c.nom.cend(), [](QChar x) { return x.unicode() < 0x80; });
    c.recherche = ascii ? c.nom : sansAccents(nom);
}

// Every other key of a line.
void clesDevis(const Devis& d, ClesLigneDevis& c) {
    // An unreadable stored date counts as none.
    c.aRdv = d.dateRdv && d.dateRdv->isValid();
    c.rdv = c.aRdv ? cleHorloge(*d.dateRdv) : kSansDate;
    c.rdvJour = c.aRdv ? d.dateRdv->date().toJulianDay() : 0;
    c.accord = d.dateAccord && d.dateAccord->isValid() ? cleHorloge(*d.dateAccord) : kSansDate;
    c.statut = d.statut();
    c.enAttente = !d.montantAccepte.has_value();
    c.montantDevis = d.montantDevis;
    c.temps = d.tempsEstimeMin;
    c.montantAccepte = d.montantAccepte.value_or(-1);
}

// The keys of lines indexed in one go: the lines of one patient share the texts of its name keys
// (a patient has several quotes), instead of each holding copies of them.
class IndexeurLignes {
public:
    ClesLigneDevis cles(const LigneDevis& ligne) {
        ClesLigneDevis c;
        const Patient& p = ligne.patient;
        auto it = noms_.find(p.id);
        if (it == noms_.end() || it->nom != p.nom || it->prenom != p.prenom) {
            Noms n{p.nom, p.prenom, {}};
            clesNom(p, n.cles);
            it = noms_.insert(p.id, std::move(n));
        }
        c.nom = it->cles.nom;
        c.recherche = it->cles.recherche;
        clesDevis(ligne.devis, c);
        return c;
    }

private:
    struct Noms {
        QString nom, prenom;  // of the patient they were made for
        ClesLigneDevis cles;  // its name keys
    };
    QHash<qint64, Noms> noms_;
};

}  // namespace

ClesLigneDevis clesLigne(const LigneDevis& ligne) {
    ClesLigneDevis c;
    clesNom(ligne.patient, c);
    clesDevis(ligne.devis, c);
    return c;
}

namespace {

// One block's keys, kept with the block.
struct ClesDuBloc {
    std::vector<ClesLigneDevis> cles;
};

}  // namespace

ClesLignes::ClesLignes(std::vector<ClesLigneDevis> cles) {
    auto morceau = std::make_shared<const std::vector<ClesLigneDevis>>(std::move(cles));
    rangs_.reserve(morceau->size());
    for (const ClesLigneDevis& c : *morceau) rangs_.push_back(&c);
    gardes_.push_back(std::move(morceau));
}

ClesLignes::operator std::vector<ClesLigneDevis>() const {
    std::vector<ClesLigneDevis> cles;
    cles.reserve(rangs_.size());
    for (const ClesLigneDevis* c : rangs_) cles.push_back(*c);
    return cles;
}

bool ClesLignes::operator==(const ClesLignes& autres) const {
    return std::equal(rangs_.begin(), rangs_.end(), autres.rangs_.begin(), autres.rangs_.end(),
                      [](const ClesLigneDevis* a, const ClesLigneDevis* b) { return *a == *b; });
}

ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes) {
    ClesLignes cles;
    cles.rangs_.reserve(std::size_t(lignes.size()));
    cles.gardes_.reserve(std::size_t(lignes.nombreBlocs()));
    for (const auto& bloc : lignes.blocs()) {
        const ClesDuBloc& duBloc = bloc->derive<ClesDuBloc>([](const QList<LigneDevis>& elements) {
            ClesDuBloc d;
            d.cles.reserve(std::size_t(elements.size()));
            IndexeurLignes indexeur;
            for (const LigneDevis& l : elements) d.cles.push_back(indexeur.cles(l));
            return d;
        });
        for (const ClesLigneDevis& c : duBloc.cles) cles.rangs_.push_back(&c);
        cles.gardes_.push_back(bloc);
    }
    return cles;
}

ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes, const ListePartagee<LigneDevis>&, const ClesLignes&) {
    return indexerLignes(lignes);
}

QString requeteDevis(const QString& recherche) { return sansAccents(rogner(recherche)); }

ContexteFiltre contexteFiltre(PresetDevis preset, const FiltresDevis& filtres, const QDateTime& maintenant) {
    ContexteFiltre c;
    c.preset = preset;
    c.filtres = filtres;
    c.requete = requeteDevis(filtres.recherche);
    // Seven days of 24 hours before now as an instant, then read on the wall clock.
    c.limiteRelance = cleHorloge(maintenant.addSecs(-kDelaiRelanceSecondes));
    return c;
}

bool passePreset(const ClesLigneDevis& c, const ContexteFiltre& contexte) {
    if (contexte.preset == PresetDevis::tous) return true;
    return c.enAttente && c.aRdv && c.rdv < contexte.limiteRelance;
}

bool passePreset(const ClesLigneDevis& c, PresetDevis preset, const QDateTime& maintenant) {
    return passePreset(c, contexteFiltre(preset, {}, maintenant));
}

bool passeFiltres(const ClesLigneDevis& c, const ContexteFiltre& contexte) {
    const FiltresDevis& f = contexte.filtres;
    if (!passePreset(c, contexte)) return false;
    if (!contexte.requete.isEmpty() && !c.recherche.contains(contexte.requete)) return false;
    if (f.statut && c.statut != *f.statut) return false;
    if (f.rdvDebut || f.rdvFin) {
        if (!c.aRdv) return false;
        // Compared by local calendar day: the bounds are whole days, both included.
        if (f.rdvDebut && c.rdvJour < f.rdvDebut->toJulianDay()) return false;
        if (f.rdvFin && c.rdvJour > f.rdvFin->toJulianDay()) return false;
    }
    if (f.montantMin && c.montantDevis < *f.montantMin) return false;
    if (f.montantMax && c.montantDevis > *f.montantMax) return false;
    return true;
}

namespace {

// The key of a column other than the patient's, as a number in the column's ascending order.
qint64 cleNumerique(const ClesLigneDevis& c, ColonneDevis colonne) {
    switch (colonne) {
    case ColonneDevis::dateRdv: return c.rdv;
    case ColonneDevis::montantDevis: return c.montantDevis;
    case ColonneDevis::temps: return c.temps;
    case ColonneDevis::montantAccepte: return c.montantAccepte;
    case ColonneDevis::dateAccord: return c.accord;
    case ColonneDevis::patient: break;
    }
    return 0;
}

// Sorts (key, row) pairs by key, keeping the order of equal keys: byte by byte from the least
// significant, each pass a stable distribution, so the time grows as the rows do. A byte that every
// key shares (the high bytes of dates and amounts) is skipped.
void trierParCle(std::vector<std::pair<quint64, qsizetype>>& v) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::array<std::array<std::size_t, 256>, 8> comptes{};
    for (const auto& p : v)
        for (std::size_t o = 0; o < 8; ++o) ++comptes[o][(p.first >> (8 * o)) & 0xFF];
    std::vector<std::pair<quint64, qsizetype>> tampon(n);
    for (std::size_t o = 0; o < 8; ++o) {
        auto& places = comptes[o];
        if (places[(v.front().first >> (8 * o)) & 0xFF] == n) continue;
        std::size_t somme = 0;
        for (std::size_t& c : places) somme += std::exchange(c, somme);
        for (const auto& p : v) tampon[places[(p.first >> (8 * o)) & 0xFF]++] = p;
        v.swap(tampon);
    }
}

}  // namespace

bool avantDansColonne(const ClesLigneDevis& a, const ClesLigneDevis& b, ColonneDevis colonne) {
    if (colonne == ColonneDevis::patient) return a.nom < b.nom;  // UTF-16 code unit order
    return cleNumerique(a, colonne) < cleNumerique(b, colonne);
}

bool avantSelonTri(const ClesLigneDevis& a, const ClesLigneDevis& b, const TriDevis& tri) {
    return tri.croissant ? avantDansColonne(a, b, tri.colonne) : avantDansColonne(b, a, tri.colonne);
}

std::vector<qsizetype> filtrerListeDevis(const ClesLignes& cles, PresetDevis preset,
                                         const FiltresDevis& filtres, const QDateTime& maintenant) {
    const ContexteFiltre contexte = contexteFiltre(preset, filtres, maintenant);
    std::vector<qsizetype> ordre;
    ordre.reserve(cles.size());
    for (std::size_t i = 0; i < cles.size(); ++i)
        if (passeFiltres(cles[i], contexte)) ordre.push_back(qsizetype(i));
    return ordre;
}

void trierListeDevis(std::vector<qsizetype>& ordre, const ClesLignes& cles, const TriDevis& tri) {
    if (tri.colonne == ColonneDevis::patient) {
        std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
            return avantSelonTri(cles[std::size_t(a)], cles[std::size_t(b)], tri);
        });
        return;
    }
    // A number and a row side by side: the sort reads no key record (in a large practice they lie
    // far beyond the processor's cache) and takes a time in proportion to the rows. Descending
    // takes the complement, which reverses the order without overflowing; the sign bit flipped
    // orders negative numbers first as unsigned ones.
    std::vector<std::pair<quint64, qsizetype>> paires;
    paires.reserve(ordre.size());
    for (const qsizetype i : ordre) {
        const qint64 k = cleNumerique(cles[std::size_t(i)], tri.colonne);
        paires.emplace_back(quint64(tri.croissant ? k : ~k) ^ (quint64(1) << 63), i);
    }
    trierParCle(paires);
    for (std::size_t j = 0; j < paires.size(); ++j) ordre[j] = paires[j].second;
}

std::vector<qsizetype> appliquerListeDevis(const ClesLignes& cles, PresetDevis preset,
                                           const FiltresDevis& filtres, const TriDevis& tri,
                                           const QDateTime& maintenant) {
    std::vector<qsizetype> ordre = filtrerListeDevis(cles, preset, filtres, maintenant);
    trierListeDevis(ordre, cles, tri);
    return ordre;
}

ListeDevisCalculee calculerListeDevis(const DemandeListeDevis& d) {
    ListeDevisCalculee r;
    r.cles = std::make_shared<const ClesLignes>(
        d.clesAvant ? indexerLignes(d.lignes, d.avant, *d.clesAvant) : indexerLignes(d.lignes));
    r.gardees = filtrerListeDevis(*r.cles, d.preset, d.filtres, d.maintenant);
    r.stats = calculerStats(d.lignes, r.gardees);
    r.ordre = r.gardees;
    trierListeDevis(r.ordre, *r.cles, d.tri);
    return r;
}

ListeDevisCalculee SuiviListeDevis::calculer(const DemandeListeDevis& d) {
    std::lock_guard garde(verrou_);
    const ContexteFiltre contexte = contexteFiltre(d.preset, d.filtres, d.maintenant);
    const bool memesFiltres = suivi_ && contexte.preset == contexte_.preset && contexte.filtres == contexte_.filtres &&
                              d.tri == tri_;
    const Renumerotation r = memesFiltres ? renumeroter(lignes_, d.lignes) : Renumerotation{};
    const auto toutRefaire = [&] {
        DemandeListeDevis complete = d;
        if (suivi_) {
            complete.avant = lignes_;
            complete.clesAvant = calcul_.cles;
        }
        calcul_ = calculerListeDevis(complete);
        stats_ = {};
        for (const qsizetype i : calcul_.gardees) stats_.ajouter(d.lignes.at(i).devis);
    };
    if (!memesFiltres || r.presqueTout()) {
        toutRefaire();
    } else {
        auto cles = std::make_shared<const ClesLignes>(indexerLignes(d.lignes, lignes_, *calcul_.cles));
        const ClesLignes& k = *cles;
        // The rows out: the kept ones of rebuilt blocks, and those the moved follow-up limit lets go.
        std::vector<qsizetype> entrants;
        std::vector<qsizetype> gardees;
        gardees.reserve(calcul_.gardees.size() + r.neufs.size());
        const bool limiteBougee = contexte.preset == PresetDevis::aRelancer && contexte.limiteRelance != contexte_.limiteRelance;
        const auto entreLimites = [&](const ClesLigneDevis& c) {
            return c.rdv >= std::min(contexte.limiteRelance, contexte_.limiteRelance) &&
                   c.rdv < std::max(contexte.limiteRelance, contexte_.limiteRelance);
        };
        Renumerotation garde = r;  // the kept rows that stay kept, in the new numbering
        for (const qsizetype i : calcul_.gardees) {
            const qsizetype j = r.nouveau[size_t(i)];
            if (j < 0 || (limiteBougee && entreLimites(k[size_t(j)]) && !passeFiltres(k[size_t(j)], contexte))) {
                stats_.retirer(lignes_.at(i).devis);
                garde.nouveau[size_t(i)] = -1;
            }
        }
        // The rows in: those of rebuilt blocks that pass, and those the moved limit takes in.
        for (const qsizetype j : r.neufs)
            if (passeFiltres(k[size_t(j)], contexte)) entrants.push_back(j);
        if (limiteBougee) {
            std::vector<char> dejaGardee(k.size(), 0);
            for (const qsizetype i : calcul_.gardees)
                if (const qsizetype j = r.nouveau[size_t(i)]; j >= 0) dejaGardee[size_t(j)] = 1;
            for (qsizetype i = 0; i < qsizetype(r.nouveau.size()); ++i) {
                const qsizetype j = r.nouveau[size_t(i)];
                if (j >= 0 && !dejaGardee[size_t(j)] && entreLimites(k[size_t(j)]) && passeFiltres(k[size_t(j)], contexte))
                    entrants.push_back(j);
            }
        }
        for (const qsizetype j : entrants) stats_.ajouter(d.lignes.at(j).devis);
        std::sort(entrants.begin(), entrants.end());
        gardees = reordonner(calcul_.gardees, garde, entrants, std::less<>());
        std::vector<RemplacementEntrees> remplacements;
        std::vector<qsizetype> ordre = reordonner(
            calcul_.ordre, garde, entrants,
            [&](qsizetype a, qsizetype b) {
                if (avantSelonTri(k[size_t(a)], k[size_t(b)], d.tri)) return true;
                if (avantSelonTri(k[size_t(b)], k[size_t(a)], d.tri)) return false;
                return a < b;
            },
            &remplacements);
        calcul_.cles = std::move(cles);
        calcul_.gardees = std::move(gardees);
        calcul_.ordre = std::move(ordre);
        calcul_.remplacements = std::move(remplacements);
        calcul_.depuis = numero_;
        if (!stats_.valider()) {
            stats_ = {};
            for (const qsizetype i : calcul_.gardees) stats_.ajouter(d.lignes.at(i).devis);
        }
    }
    suivi_ = true;
    calcul_.numero = ++numero_;
    lignes_ = d.lignes;
    contexte_ = contexte;
    tri_ = d.tri;
    if (auto s = stats_.stats()) calcul_.stats = std::move(*s);
    else calcul_.stats = calculerStats(d.lignes, calcul_.gardees);
    return calcul_;
}

QList<LigneDevis> filtrerEtTrierDevis(const ListePartagee<LigneDevis>& lignes, PresetDevis preset, const FiltresDevis& filtres,
                                      const TriDevis& tri, const QDateTime& maintenant) {
    const std::vector<qsizetype> ordre = appliquerListeDevis(indexerLignes(lignes), preset, filtres, tri, maintenant);
    QList<LigneDevis> resultat;
    resultat.reserve(qsizetype(ordre.size()));
    for (qsizetype i : ordre) resultat.append(lignes.at(i));
    return resultat;
}

TriDevis triApresClic(const TriDevis& actuel, ColonneDevis colonne) {
    if (actuel.colonne == colonne) return {colonne, !actuel.croissant};
    return {colonne, colonne == ColonneDevis::patient};
}

QString texteTempsDevis(qint64 minutes) {
    if (minutes == 0) return kTiret;
    return QString::number(minutes) + QStringLiteral(" min");
}

QString texteMontantAccepte(const std::optional<qint64>& montant) {
    return montant ? formaterCentimes(*montant) : kTiret;
}

QString texteCommentairesLigne(const QString& commentaires) {
    QString texte = commentaires;
    for (QChar& c : texte)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return texte;
}

QString texteTaux(double taux) {
    return QString::number(arrondiEntier(sansErreurBinaire(taux * 100)).value_or(0)) + QStringLiteral(" %");
}

QString texteDelai(const std::optional<double>& delai) {
    if (!delai) return kTiret;
    return QString::number(arrondiEntier(*delai).value_or(0));
}

std::vector<CarteStatDevis> cartesStatsDevis(const StatsTableau& s, const AppLocalizations& l) {
    return {
        {l.kpiNbDevis(), QString::number(s.nbDevis)},
        {l.kpiMontantPropose(), formaterCentimes(s.totalPropose)},
        {l.kpiMontantAccepte(), formaterCentimes(s.totalAccepte)},
        {l.kpiTauxAcceptation(), texteTaux(s.tauxAcceptation)},
        {l.kpiTauxTransfo(), texteTaux(s.tauxMontant)},
        {l.kpiDelaiMoyen(), texteDelai(s.delaiMedian)},
    };
}

