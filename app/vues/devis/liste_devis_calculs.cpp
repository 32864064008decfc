#include "vues/devis/liste_devis_calculs.h"

#include "modeles/outils.h"
#include "services/changements_liste.h"
#include "services/format.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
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
    c.id = d.id;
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

// One block's keys, kept with the block, and the appointments of its pending quotes from first to
// last: the follow-up limit moving past none of them leaves the block's rows as they were.
struct ClesDuBloc {
    std::vector<ClesLigneDevis> cles;
    qint64 rdvAttenteMin = std::numeric_limits<qint64>::max();
    qint64 rdvAttenteMax = std::numeric_limits<qint64>::min();
};

const ClesDuBloc& clesDuBloc(const ListePartagee<LigneDevis>::Bloc& bloc) {
    return bloc.derive<ClesDuBloc>([](const QList<LigneDevis>& elements) {
        ClesDuBloc d;
        d.cles.reserve(std::size_t(elements.size()));
        IndexeurLignes indexeur;
        for (const LigneDevis& l : elements) {
            d.cles.push_back(indexeur.cles(l));
            const ClesLigneDevis& c = d.cles.back();
            if (c.enAttente && c.aRdv) {
                d.rdvAttenteMin = std::min(d.rdvAttenteMin, c.rdv);
                d.rdvAttenteMax = std::max(d.rdvAttenteMax, c.rdv);
            }
        }
        return d;
    });
}

}  // namespace

ClesLignes::ClesLignes(std::vector<ClesLigneDevis> cles) {
    if (cles.empty()) return;
    propres_ = std::make_shared<const std::vector<ClesLigneDevis>>(std::move(cles));
    taille_ = propres_->size();
    blocs_.push_back({propres_->data(), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()});
}

std::vector<const ClesLigneDevis*> ClesLignes::pointeurs() const {
    std::vector<const ClesLigneDevis*> p;
    p.reserve(taille_);
    pourChaque([&](std::size_t, const ClesLigneDevis& c) { p.push_back(&c); });
    return p;
}

ClesLignes::operator std::vector<ClesLigneDevis>() const {
    std::vector<ClesLigneDevis> cles;
    cles.reserve(taille_);
    pourChaque([&](std::size_t, const ClesLigneDevis& c) { cles.push_back(c); });
    return cles;
}

bool ClesLignes::operator==(const ClesLignes& autres) const {
    const std::vector<const ClesLigneDevis*> a = pointeurs(), b = autres.pointeurs();
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ClesLigneDevis* x, const ClesLigneDevis* y) { return *x == *y; });
}

ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes) {
    ClesLignes cles;
    cles.lignes_ = lignes;
    cles.taille_ = std::size_t(lignes.size());
    cles.blocs_.reserve(std::size_t(lignes.nombreBlocs()));
    for (const auto& bloc : lignes.blocs()) {
        const ClesDuBloc& duBloc = clesDuBloc(*bloc);
        cles.blocs_.push_back({duBloc.cles.data(), duBloc.rdvAttenteMin, duBloc.rdvAttenteMax});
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
    cles.pourChaque([&](std::size_t i, const ClesLigneDevis& c) {
        if (passeFiltres(c, contexte)) ordre.push_back(qsizetype(i));
    });
    return ordre;
}

void trierListeDevis(std::vector<qsizetype>& ordre, const ClesLignes& lignes, const TriDevis& tri) {
    if (ordre.size() < 2) return;
    // The keys of the rows sorted, side by side with them: a few looked up one by one, most taken
    // from a table of every row.
    std::vector<const ClesLigneDevis*> cles;
    cles.reserve(ordre.size());
    if (ordre.size() * 4 < lignes.size()) {
        for (const qsizetype i : ordre) cles.push_back(&lignes[std::size_t(i)]);
    } else {
        const std::vector<const ClesLigneDevis*> toutes = lignes.pointeurs();
        for (const qsizetype i : ordre) cles.push_back(toutes[std::size_t(i)]);
    }
    if (tri.colonne == ColonneDevis::patient) {
        std::vector<std::pair<const ClesLigneDevis*, qsizetype>> v;
        v.reserve(ordre.size());
        for (std::size_t j = 0; j < ordre.size(); ++j) v.emplace_back(cles[j], ordre[j]);
        std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return avantSelonTri(*a.first, *b.first, tri); });
        for (std::size_t j = 0; j < v.size(); ++j) ordre[j] = v[j].second;
        return;
    }
    // A number and a row side by side: the sort reads no key record (in a large practice they lie
    // far beyond the processor's cache) and takes a time in proportion to the rows. Descending
    // takes the complement, which reverses the order without overflowing; the sign bit flipped
    // orders negative numbers first as unsigned ones.
    std::vector<std::pair<quint64, qsizetype>> paires;
    paires.reserve(ordre.size());
    for (std::size_t j = 0; j < ordre.size(); ++j) {
        const qint64 k = cleNumerique(*cles[j], tri.colonne);
        paires.emplace_back(quint64(tri.croissant ? k : ~k) ^ (quint64(1) << 63), ordre[j]);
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

RangsDevis::RangsDevis(std::vector<qsizetype> rangs) {
    // In pieces from the start, so that the first save after a full pass shares them too.
    if (rangs.empty()) return;
    auto etat = std::make_shared<Etat>();
    etat->taille = rangs.size();
    for (std::size_t debut = 0; debut < rangs.size(); debut += kTailleMorceau) {
        const auto de = rangs.begin() + std::ptrdiff_t(debut);
        const auto a = rangs.begin() + std::ptrdiff_t(std::min(rangs.size(), debut + kTailleMorceau));
        etat->debuts.push_back(debut);
        etat->morceaux.push_back({std::make_shared<const std::vector<qsizetype>>(de, a)});
    }
    etat_ = std::move(etat);
}

std::vector<qsizetype> RangsDevis::vecteur() const { return std::vector<qsizetype>(begin(), end()); }

std::size_t RangsDevis::morceauDe(std::size_t i) const {
    const auto& d = etat_->debuts;
    return std::size_t(std::upper_bound(d.begin(), d.end(), i) - d.begin()) - 1;
}

qsizetype RangsDevis::operator[](std::size_t i) const {
    const std::size_t m = morceauDe(i);
    return (*etat_->morceaux[m].valeurs)[i - etat_->debuts[m]];
}

RangsDevis::const_iterator RangsDevis::begin() const {
    return etat_ ? const_iterator(&etat_->morceaux, 0) : const_iterator();
}

RangsDevis::const_iterator RangsDevis::end() const {
    return etat_ ? const_iterator(&etat_->morceaux, etat_->morceaux.size()) : const_iterator();
}

bool RangsDevis::operator==(const RangsDevis& autres) const {
    return size() == autres.size() && std::equal(begin(), end(), autres.begin());
}

void RangsDevis::Assembleur::ajouter(qsizetype rang) {
    courant_.push_back(rang);
    ++taille_;
    if (courant_.size() >= kTailleMorceau) vider();
}

void RangsDevis::Assembleur::pousser(RangsDevisMorceau morceau, std::size_t n) {
    debuts_.push_back(taille_ - courant_.size() - n);
    morceaux_.push_back(std::move(morceau));
}

void RangsDevis::Assembleur::vider() {
    if (courant_.empty()) return;
    const std::size_t n = courant_.size();
    auto valeurs = std::make_shared<const std::vector<qsizetype>>(std::move(courant_));
    courant_ = {};
    pousser({std::move(valeurs)}, n);
}

void RangsDevis::Assembleur::copier(const RangsDevis& source, std::size_t debut, std::size_t fin) {
    if (debut >= fin) return;
    const Etat& e = *source.etat_;
    for (std::size_t m = source.morceauDe(debut); debut < fin; ++m) {
        const std::vector<qsizetype>& v = *e.morceaux[m].valeurs;
        const std::size_t dm = e.debuts[m], fm = dm + v.size();
        if (debut == dm && fm <= fin) {
            // A piece held whole: shared, unless what was gathered before it is short enough to
            // take it in (so that pieces do not get ever smaller).
            if (!courant_.empty() && courant_.size() + v.size() <= 2 * kTailleMorceau) {
                courant_.insert(courant_.end(), v.begin(), v.end());
                taille_ += v.size();
                vider();
            } else {
                vider();
                taille_ += v.size();
                pousser(e.morceaux[m], v.size());
            }
        } else {
            for (std::size_t i = debut; i < std::min(fin, fm); ++i) ajouter(v[i - dm]);
        }
        debut = std::min(fin, fm);
    }
}

RangsDevis RangsDevis::Assembleur::finir() {
    vider();
    RangsDevis r;
    if (taille_ == 0) return r;
    auto etat = std::make_shared<Etat>();
    etat->taille = taille_;
    etat->debuts = std::move(debuts_);
    etat->morceaux = std::move(morceaux_);
    *this = {};
    r.etat_ = std::move(etat);
    return r;
}

ListeDevisCalculee calculerListeDevis(const DemandeListeDevis& d) {
    ListeDevisCalculee r;
    r.cles = std::make_shared<const ClesLignes>(
        d.clesAvant ? indexerLignes(d.lignes, d.avant, *d.clesAvant) : indexerLignes(d.lignes));
    std::vector<qsizetype> gardees = filtrerListeDevis(*r.cles, d.preset, d.filtres, d.maintenant);
    r.stats = calculerStats(d.lignes, gardees);
    std::vector<qsizetype> ordre = gardees;
    trierListeDevis(ordre, *r.cles, d.tri);
    r.gardees = std::move(gardees);
    r.ordre = std::move(ordre);
    return r;
}

namespace {

// The order the followed list keeps: the sort, then the quote id. Over lines in ascending quote
// id it is the full pass's (ties in delivered order), and it needs no row number, so that the
// previous order is searched with the previous keys and a new row placed with its own.
struct AvantSuivi {
    const TriDevis& tri;
    bool operator()(const ClesLigneDevis& a, const ClesLigneDevis& b) const {
        if (avantSelonTri(a, b, tri)) return true;
        if (avantSelonTri(b, a, tri)) return false;
        return a.id < b.id;
    }
};

// The number of rows of block `b` of `lignes`, read from the list's own table.
qsizetype lignesDuBloc(const ListePartagee<LigneDevis>& lignes, qsizetype b) {
    return (b + 1 < lignes.nombreBlocs() ? lignes.debutBloc(b + 1) : lignes.size()) - lignes.debutBloc(b);
}

// What a delivery kept of the previous one: the runs of shared blocks (their rows shifted
// together), the previous rows of the blocks it did not keep and its own new blocks.
struct Correspondance {
    struct Suite {
        qsizetype debutAvant = 0, finAvant = 0, debutApres = 0;
    };
    std::vector<Suite> suites;                              // ascending
    std::vector<std::pair<qsizetype, qsizetype>> sortis;  // previous rows [debut, fin), ascending
    std::vector<qsizetype> blocsNeufs;                     // of the new delivery, ascending
    bool enOrdre = true;  // the shared blocks in the same order on both sides
    bool fixe = true;     // every shared row keeps its number
    // The blocks both hold at the same places from the start, [0, communs), and from the end,
    // [finAvant, end) before and [finApres, end) now; between them, each new block's previous
    // index (-1: new).
    qsizetype communs = 0, finAvant = 0, finApres = 0;
    std::vector<qsizetype> entre;

    // A shared row's new number; -1 for a row of a block not kept.
    qsizetype nouveau(qsizetype x) const {
        auto it = std::upper_bound(suites.begin(), suites.end(), x,
                                   [](qsizetype v, const Suite& s) { return v < s.debutAvant; });
        if (it == suites.begin()) return -1;
        --it;
        return x < it->finAvant ? it->debutApres + (x - it->debutAvant) : -1;
    }
    // A new block's previous index; -1 for a new one.
    qsizetype blocAvant(qsizetype b) const {
        if (b < communs) return b;
        if (b >= finApres) return b - finApres + finAvant;
        return entre[std::size_t(b - communs)];
    }
};

Correspondance correspondance(const ListePartagee<LigneDevis>& avant, const ListePartagee<LigneDevis>& apres) {
    Correspondance c;
    const auto& blocsAvant = avant.blocs();
    const auto& blocsApres = apres.blocs();
    // A block stands once in a list, so those both lists hold at the same places from their start
    // and from their end are shared, and no other block of either is among them: only the few
    // blocks between, which a re-delivery rebuilt, are compared.
    const qsizetype na = avant.nombreBlocs(), nb = apres.nombreBlocs();
    qsizetype debut = 0, fa = na, fb = nb;
    while (debut < na && debut < nb && blocsAvant[std::size_t(debut)] == blocsApres[std::size_t(debut)]) ++debut;
    while (fa > debut && fb > debut && blocsAvant[std::size_t(fa - 1)] == blocsApres[std::size_t(fb - 1)]) --fa, --fb;
    c.communs = debut;
    c.finAvant = fa;
    c.finApres = fb;
    const auto debutAvant = [&](qsizetype b) { return b < na ? avant.debutBloc(b) : avant.size(); };
    const auto debutApres = [&](qsizetype b) { return b < nb ? apres.debutBloc(b) : apres.size(); };
    const auto suite = [&](qsizetype de, qsizetype a, qsizetype vers) {
        if (de == a) return;
        if (de != vers) c.fixe = false;
        if (!c.suites.empty() && c.suites.back().finAvant == de &&
            c.suites.back().debutApres + (de - c.suites.back().debutAvant) == vers)
            c.suites.back().finAvant = a;
        else
            c.suites.push_back({de, a, vers});
    };
    suite(0, debutAvant(debut), 0);
    std::vector<std::pair<const void*, qsizetype>> milieu;  // by address, for a binary search
    milieu.reserve(std::size_t(fa - debut));
    for (qsizetype b = debut; b < fa; ++b) milieu.emplace_back(blocsAvant[std::size_t(b)].get(), b);
    std::sort(milieu.begin(), milieu.end());
    std::vector<char> garde(std::size_t(fa - debut), 0);
    c.entre.assign(std::size_t(fb - debut), -1);
    qsizetype dernier = -1;
    for (qsizetype b = debut; b < fb; ++b) {
        const void* bloc = blocsApres[std::size_t(b)].get();
        const auto it = std::lower_bound(milieu.begin(), milieu.end(), std::pair<const void*, qsizetype>(bloc, -1));
        if (it == milieu.end() || it->first != bloc) {
            c.blocsNeufs.push_back(b);
            continue;
        }
        const qsizetype index = it->second;
        if (index <= dernier) c.enOrdre = false;
        dernier = index;
        garde[std::size_t(index - debut)] = 1;
        c.entre[std::size_t(b - debut)] = index;
        suite(debutAvant(index), debutAvant(index + 1), debutApres(b));
    }
    suite(debutAvant(fa), avant.size(), debutApres(fb));
    for (qsizetype b = debut; b < fa; ++b) {
        if (garde[std::size_t(b - debut)]) continue;
        const qsizetype de = debutAvant(b), a = debutAvant(b + 1);
        if (!c.sortis.empty() && c.sortis.back().second == de) c.sortis.back().second = a;
        else c.sortis.emplace_back(de, a);
    }
    return c;
}

// Whether the quote ids of the lines ascend.
bool idsCroissants(const ListePartagee<LigneDevis>& lignes) {
    qint64 precedent = std::numeric_limits<qint64>::min();
    for (const auto& bloc : lignes.blocs())
        for (const LigneDevis& l : bloc->elements) {
            if (l.devis.id <= precedent) return false;
            precedent = l.devis.id;
        }
    return true;
}

// Same, knowing that those of `lignes` without its blocks `neufs` ascend: each new block and its
// borders with its neighbours.
bool idsCroissantsAutour(const ListePartagee<LigneDevis>& lignes, const std::vector<qsizetype>& neufs) {
    for (const qsizetype b : neufs) {
        const QList<LigneDevis>& e = lignes.bloc(b)->elements;
        for (qsizetype i = 1; i < e.size(); ++i)
            if (e[i].devis.id <= e[i - 1].devis.id) return false;
        if (b > 0 && lignes.bloc(b - 1)->elements.last().devis.id >= e.first().devis.id) return false;
        if (b + 1 < lignes.nombreBlocs() && e.last().devis.id >= lignes.bloc(b + 1)->elements.first().devis.id)
            return false;
    }
    return true;
}

}  // namespace

void SuiviListeDevis::toutRefaire(const DemandeListeDevis& d) {
    DemandeListeDevis complete = d;
    if (suivi_) {
        complete.avant = lignes_;
        complete.clesAvant = calcul_.cles;
    }
    calcul_ = calculerListeDevis(complete);
    calcul_.remplacements.clear();
    calcul_.depuis = 0;
    stats_ = {};
    for (const qsizetype i : calcul_.gardees) stats_.ajouter(d.lignes.at(i).devis);
    idsCroissants_ = idsCroissants(d.lignes);
}

bool SuiviListeDevis::suivre(const DemandeListeDevis& d, const ContexteFiltre& contexte) {
    const Correspondance corr = correspondance(lignes_, d.lignes);
    if (!corr.enOrdre || qsizetype(corr.blocsNeufs.size()) * 4 > d.lignes.nombreBlocs() ||
        !idsCroissantsAutour(d.lignes, corr.blocsNeufs))
        return false;
    const ClesLignes& ka = *calcul_.cles;
    if (qsizetype(ka.size()) != lignes_.size() || ka.propres_ || qsizetype(ka.blocs_.size()) != lignes_.nombreBlocs())
        return false;
    // The keys: the previous table's entries for the shared blocks, the new blocks' own.
    auto nouvelles = std::make_shared<ClesLignes>();
    {
        ClesLignes& n = *nouvelles;
        n.lignes_ = d.lignes;
        n.taille_ = std::size_t(d.lignes.size());
        n.blocs_.reserve(std::size_t(d.lignes.nombreBlocs()));
        n.blocs_.insert(n.blocs_.end(), ka.blocs_.begin(), ka.blocs_.begin() + corr.communs);
        for (qsizetype b = corr.communs; b < corr.finApres; ++b) {
            if (const qsizetype avant = corr.blocAvant(b); avant >= 0) {
                n.blocs_.push_back(ka.blocs_[std::size_t(avant)]);
                continue;
            }
            const ClesDuBloc& duBloc = clesDuBloc(*d.lignes.bloc(b));
            n.blocs_.push_back({duBloc.cles.data(), duBloc.rdvAttenteMin, duBloc.rdvAttenteMax});
        }
        n.blocs_.insert(n.blocs_.end(), ka.blocs_.begin() + corr.finAvant, ka.blocs_.end());
    }
    std::shared_ptr<const ClesLignes> cles = std::move(nouvelles);
    const ClesLignes& k = *cles;
    const RangsDevis& gardeesAvant = calcul_.gardees;
    const RangsDevis& ordreAvant = calcul_.ordre;

    // The rows out (previous numbers): the kept ones of the blocks not kept, and those of kept
    // blocks that the moved follow-up limit lets go. The rows in (new numbers): those of the new
    // blocks that pass, and those the moved limit takes in.
    std::vector<qsizetype> sortants, entrants;
    // A row of a rebuilt block read again at its number, kept on both sides with the same place in
    // the sort (most of a rebuilt block), stays where it was: it is neither searched nor moved, and
    // only signalled when it shows something else.
    std::vector<qsizetype> enPlace, changees;  // ascending; changees: those that show otherwise
    if (corr.fixe) {
        const AvantSuivi avant{d.tri};
        for (const qsizetype b : corr.blocsNeufs) {
            const qsizetype debutBloc = d.lignes.debutBloc(b);
            const qsizetype fin = std::min(debutBloc + lignesDuBloc(d.lignes, b), lignes_.size());
            for (qsizetype j = debutBloc; j < fin; ++j) {
                const ClesLigneDevis& ca = ka[std::size_t(j)];
                const ClesLigneDevis& cn = k[std::size_t(j)];
                if (ca.id != cn.id || avant(ca, cn) || avant(cn, ca) || !passeFiltres(ca, contexte_) ||
                    !passeFiltres(cn, contexte))
                    continue;
                enPlace.push_back(j);
                const LigneDevis& la = lignes_.at(j);
                const LigneDevis& ln = d.lignes.at(j);
                if (la.devis == ln.devis && la.patient == ln.patient) continue;
                changees.push_back(j);
                stats_.retirer(la.devis);
                stats_.ajouter(ln.devis);
            }
        }
    }
    const auto reste = [&](qsizetype x) { return std::binary_search(enPlace.begin(), enPlace.end(), x); };
    for (const auto& [debut, fin] : corr.sortis)
        for (std::size_t p = gardeesAvant.partition([debut = debut](qsizetype x) { return x < debut; });
             p < gardeesAvant.size(); ++p) {
            const qsizetype x = gardeesAvant[p];
            if (x >= fin) break;
            if (!reste(x)) sortants.push_back(x);
        }
    const qint64 bas = std::min(contexte.limiteRelance, contexte_.limiteRelance);
    const qint64 haut = std::max(contexte.limiteRelance, contexte_.limiteRelance);
    const bool limiteBougee = contexte.preset == PresetDevis::aRelancer && bas != haut;
    const auto neuf = [&](qsizetype b) {
        const qsizetype debut = d.lignes.debutBloc(b), fin = debut + lignesDuBloc(d.lignes, b);
        for (qsizetype j = debut; j < fin; ++j)
            if (passeFiltres(k[std::size_t(j)], contexte) && !reste(j)) entrants.push_back(j);
    };
    if (!limiteBougee) {
        for (const qsizetype b : corr.blocsNeufs) neuf(b);
    } else {
        // The blocks' ranges of pending appointments lie side by side in the keys' table: only the
        // blocks that hold one the limit passed are read.
        std::size_t suivant = 0;
        for (qsizetype b = 0; b < d.lignes.nombreBlocs(); ++b) {
            if (suivant < corr.blocsNeufs.size() && corr.blocsNeufs[suivant] == b) {
                ++suivant;
                neuf(b);
                continue;
            }
            const auto& bloc = k.blocs_[std::size_t(b)];
            if (bloc.rdvAttenteMax < bas || bloc.rdvAttenteMin >= haut) continue;
            const qsizetype debut = d.lignes.debutBloc(b), n = lignesDuBloc(d.lignes, b);
            for (qsizetype i = 0; i < n; ++i) {
                const ClesLigneDevis& c = bloc.cles[i];
                if (c.rdv < bas || c.rdv >= haut) continue;
                const bool avant = passeFiltres(c, contexte_), apres = passeFiltres(c, contexte);
                if (avant == apres) continue;
                if (apres) {
                    entrants.push_back(debut + i);
                    continue;
                }
                // The previous number of a row of a kept block.
                const auto s = std::find_if(corr.suites.begin(), corr.suites.end(), [&](const Correspondance::Suite& x) {
                    return debut + i >= x.debutApres && debut + i < x.debutApres + (x.finAvant - x.debutAvant);
                });
                if (s == corr.suites.end()) return false;
                sortants.push_back(s->debutAvant + (debut + i - s->debutApres));
            }
        }
    }
    std::sort(sortants.begin(), sortants.end());
    std::sort(entrants.begin(), entrants.end());
    for (const qsizetype x : sortants) stats_.retirer(lignes_.at(x).devis);
    for (const qsizetype j : entrants) stats_.ajouter(d.lignes.at(j).devis);

    // The kept rows, renumbered, the rows out left out and the rows in merged in.
    RangsDevis::Assembleur g;
    if (corr.fixe) {
        // The shared rows keep their numbers: the runs between the rows out and in taken whole.
        const auto place = [&](qsizetype v, std::size_t depuis, std::size_t jusque) {
            return std::clamp(gardeesAvant.partition([v](qsizetype y) { return y < v; }), depuis, jusque);
        };
        std::size_t x = 0, e = 0;
        for (const qsizetype sortant : sortants) {
            const std::size_t fin = place(sortant, x, gardeesAvant.size());
            for (; e < entrants.size() && entrants[e] < sortant; ++e) {
                const std::size_t jusque = place(entrants[e], x, fin);
                g.copier(gardeesAvant, x, jusque);
                g.ajouter(entrants[e]);
                x = jusque;
            }
            g.copier(gardeesAvant, x, fin);
            if (fin == gardeesAvant.size() || gardeesAvant[fin] != sortant) return false;
            x = fin + 1;
        }
        for (; e < entrants.size(); ++e) {
            const std::size_t jusque = place(entrants[e], x, gardeesAvant.size());
            g.copier(gardeesAvant, x, jusque);
            g.ajouter(entrants[e]);
            x = jusque;
        }
        g.copier(gardeesAvant, x, gardeesAvant.size());
    } else {
        std::size_t s = 0, e = 0, suite = 0;
        for (const qsizetype x : gardeesAvant) {
            if (s < sortants.size() && sortants[s] == x) {
                ++s;
                continue;
            }
            while (suite < corr.suites.size() && corr.suites[suite].finAvant <= x) ++suite;
            if (suite == corr.suites.size() || x < corr.suites[suite].debutAvant) return false;
            const qsizetype j = corr.suites[suite].debutApres + (x - corr.suites[suite].debutAvant);
            while (e < entrants.size() && entrants[e] < j) g.ajouter(entrants[e++]);
            g.ajouter(j);
        }
        for (; e < entrants.size(); ++e) g.ajouter(entrants[e]);
    }
    RangsDevis gardees = g.finir();

    // The order: each row out found where its previous keys put it, each row in placed by its new
    // keys among the previous rows, and the rows between taken whole, renumbered.
    const AvantSuivi avant{d.tri};
    // The places of previous rows in the previous order, ascending; none when one is not where its
    // keys say.
    const auto placesDans = [&](const std::vector<qsizetype>& lignes) -> std::optional<std::vector<qsizetype>> {
        std::vector<qsizetype> places;
        places.reserve(lignes.size());
        for (const qsizetype x : lignes) {
            const ClesLigneDevis& cx = ka[std::size_t(x)];
            const std::size_t p = ordreAvant.partition([&](qsizetype a) { return avant(ka[std::size_t(a)], cx); });
            if (p == ordreAvant.size() || ordreAvant[p] != x) return std::nullopt;
            places.push_back(qsizetype(p));
        }
        std::sort(places.begin(), places.end());
        return places;
    };
    const auto trouveesSortants = placesDans(sortants);
    const auto trouveesChangees = placesDans(changees);
    if (!trouveesSortants || !trouveesChangees) return false;
    const std::vector<qsizetype>& placesSortants = *trouveesSortants;
    const std::vector<qsizetype>& placesChangees = *trouveesChangees;
    std::sort(entrants.begin(), entrants.end(),
              [&](qsizetype a, qsizetype b) { return avant(k[std::size_t(a)], k[std::size_t(b)]); });
    std::vector<qsizetype> placesEntrants;  // in the previous order
    placesEntrants.reserve(entrants.size());
    std::size_t depuis = 0;
    for (const qsizetype j : entrants) {
        const ClesLigneDevis& cj = k[std::size_t(j)];
        depuis = std::max(depuis, ordreAvant.partition([&](qsizetype b) { return !avant(cj, ka[std::size_t(b)]); }));
        placesEntrants.push_back(qsizetype(depuis));
    }
    RangsDevis::Assembleur o;
    std::vector<qsizetype> sortis, entres;  // places in the previous order, in the new one
    sortis.reserve(sortants.size());
    entres.reserve(entrants.size());
    {
        std::size_t s = 0, e = 0, c = 0;
        const qsizetype m = qsizetype(ordreAvant.size());
        for (qsizetype p = 0; p <= m; ++p) {
            while (e < entrants.size() && placesEntrants[e] == p) {
                entres.push_back(qsizetype(o.size()));
                o.ajouter(entrants[e++]);
            }
            if (p == m) break;
            if (s < placesSortants.size() && placesSortants[s] == p) {
                sortis.push_back(p);
                ++s;
                continue;
            }
            // A row that stays in place but shows otherwise: replaced by itself.
            if (c < placesChangees.size() && placesChangees[c] == p) {
                sortis.push_back(p);
                entres.push_back(qsizetype(o.size()));
                o.ajouter(ordreAvant[std::size_t(p)]);
                ++c;
                continue;
            }
            // Runs without a row out or in are taken whole when no shared row moved.
            const qsizetype finCopie = std::min({s < placesSortants.size() ? placesSortants[s] : m,
                                                 e < entrants.size() ? placesEntrants[e] : m,
                                                 c < placesChangees.size() ? placesChangees[c] : m});
            if (corr.fixe) {
                o.copier(ordreAvant, std::size_t(p), std::size_t(finCopie));
            } else {
                for (qsizetype q = p; q < finCopie; ++q) {
                    const qsizetype j = corr.nouveau(ordreAvant[std::size_t(q)]);
                    if (j < 0) return false;
                    o.ajouter(j);
                }
            }
            p = finCopie - 1;
        }
    }
    if (o.size() != gardees.size()) return false;

    calcul_.cles = std::move(cles);
    calcul_.gardees = std::move(gardees);
    calcul_.ordre = o.finir();
    calcul_.remplacements = remplacementsEntre(sortis, entres);
    calcul_.depuis = numero_;
    if (!stats_.valider()) {
        stats_ = {};
        for (const qsizetype i : calcul_.gardees) stats_.ajouter(d.lignes.at(i).devis);
    }
    return true;
}

ListeDevisCalculee SuiviListeDevis::calculer(const DemandeListeDevis& d) {
    std::lock_guard garde(verrou_);
    const ContexteFiltre contexte = contexteFiltre(d.preset, d.filtres, d.maintenant);
    const bool memesFiltres = suivi_ && idsCroissants_ && contexte.preset == contexte_.preset &&
                              contexte.filtres == contexte_.filtres && d.tri == tri_;
    if (!memesFiltres || !suivre(d, contexte)) toutRefaire(d);
    suivi_ = true;
    calcul_.numero = ++numero_;
    lignes_ = d.lignes;
    contexte_ = contexte;
    tri_ = d.tri;
    if (auto s = stats_.stats()) calcul_.stats = std::move(*s);
    else calcul_.stats = calculerStats(d.lignes, calcul_.gardees.vecteur());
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

