// What the quote list shows, as pure functions of the delivered lines, the filters, the sort and
// the moment of filtering: no widget here.
//
// The list is filtered and sorted again at every keystroke over tens of thousands of quotes, so
// the keys that do not depend on the filters (folded names, dates as instants) are computed once
// per delivered block by indexerLignes, and the filtering and sorting work on those keys and on row
// numbers into the delivered list.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/analyse.h"
#include "services/changements_liste.h"
#include "services/stats_courantes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The fixed pre-filter of one instance of the list.
enum class PresetDevis {
    tous,      // every quote
    aRelancer, // pending quotes whose appointment is more than seven days old
};

// The sortable columns, in their on-screen order.
enum class ColonneDevis { patient, dateRdv, montantDevis, temps, montantAccepte, dateAccord };

// A pending quote is to follow up once its appointment lies more than this before now.
inline constexpr qint64 kDelaiRelanceSecondes = 604800;

struct FiltresDevis {
    QString recherche;                  // as typed
    std::optional<StatutDevis> statut;  // none: every status
    std::optional<QDate> rdvDebut;      // appointment from this day (inclusive)
    std::optional<QDate> rdvFin;        // appointment until this day (inclusive, the whole day)
    std::optional<qint64> montantMin;   // cents
    std::optional<qint64> montantMax;   // cents

    bool operator==(const FiltresDevis&) const = default;
};

struct TriDevis {
    ColonneDevis colonne = ColonneDevis::dateRdv;
    bool croissant = false;

    bool operator==(const TriDevis&) const = default;
};

// The keys of one delivered line that the filters and the sort read.
struct ClesLigneDevis {
    QString recherche;  // sansAccents of "nom prenom"
    QString nom;        // lower case of "nom prenom", not folded
    bool aRdv = false;
    // Dates as local wall-clock milliseconds (cleHorloge): the order of the instants, read without
    // a time-zone conversion per line. None counts as 1 January 1900 at midnight.
    qint64 rdv = 0;
    qint64 rdvJour = 0;  // the appointment's local calendar day (Julian day), when there is one
    qint64 accord = 0;
    bool enAttente = true;
    StatutDevis statut = StatutDevis::enAttente;
    qint64 montantDevis = 0;
    qint64 temps = 0;
    qint64 montantAccepte = -1;  // -1 when none, so pending quotes come below declined ones (0)
    qint64 id = 0;               // the quote's: the delivered order, which breaks ties in the sort

    bool operator==(const ClesLigneDevis&) const = default;
};

// A local date and time as milliseconds of wall-clock time from the start of the Julian day count;
// it orders local times as their instants, except within the hour repeated when clocks go back.
qint64 cleHorloge(const QDateTime& dateHeure);
qint64 cleHorloge(const DateHeure& dateHeure);

ClesLigneDevis clesLigne(const LigneDevis& ligne);

// The keys of every line of a delivery, row by row. Each block's keys are made once and kept with
// the block, so a delivery that shares a block shares its keys: only a table of one entry per
// block is made again, not one per row.
class ClesLignes {
public:
    ClesLignes() = default;
    ClesLignes(std::vector<ClesLigneDevis> cles);  // NOLINT: keys made by hand, in one piece
    operator std::vector<ClesLigneDevis>() const;  // NOLINT
    std::size_t size() const { return taille_; }
    bool empty() const { return taille_ == 0; }
    const ClesLigneDevis& operator[](std::size_t i) const {
        if (blocs_.size() == 1) return blocs_.front().cles[i];
        const qsizetype b = lignes_.blocDe(qsizetype(i));
        return blocs_[std::size_t(b)].cles[qsizetype(i) - lignes_.debutBloc(b)];
    }
    bool operator==(const ClesLignes& autres) const;
    // Every key, in row order, for a pass over all of them: f(row, keys).
    template <typename F>
    void pourChaque(F&& f) const {
        std::size_t rang = 0;
        for (std::size_t b = 0; b < blocs_.size(); ++b) {
            const std::size_t fin = b + 1 < blocs_.size() ? std::size_t(lignes_.debutBloc(qsizetype(b) + 1)) : taille_;
            for (const ClesLigneDevis* c = blocs_[b].cles; rang < fin; ++rang, ++c) f(rang, *c);
        }
    }
    // Every key pointed at, in row order (a full pass's sort reads them at random).
    std::vector<const ClesLigneDevis*> pointeurs() const;

private:
    friend ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes);
    friend class SuiviListeDevis;  // takes the previous table's entries of the blocks both share
    // One block's keys, and the appointments of its pending quotes from first to last: the
    // follow-up limit moving past none of them leaves the block's rows as they were.
    struct Bloc {
        const ClesLigneDevis* cles = nullptr;
        qint64 rdvAttenteMin = 0, rdvAttenteMax = -1;
    };
    ListePartagee<LigneDevis> lignes_;  // whose blocks hold the keys, and number the rows
    std::shared_ptr<const std::vector<ClesLigneDevis>> propres_;  // keys made by hand
    std::vector<Bloc> blocs_;
    std::size_t taille_ = 0;
};

ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes);
// Same for a new delivery: the blocks it shares with `avant` keep their keys. Equal to the above.
ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes, const ListePartagee<LigneDevis>& avant,
                         const ClesLignes& clesAvant);

// The search as the test uses it: trimmed, then folded (sansAccents) once.
QString requeteDevis(const QString& recherche);

// What one filtering reads, computed once for all the lines.
struct ContexteFiltre {
    PresetDevis preset = PresetDevis::tous;
    FiltresDevis filtres;
    QString requete;            // requeteDevis of the search text
    qint64 limiteRelance = 0;   // cleHorloge of `maintenant` minus seven days of 24 hours
};
ContexteFiltre contexteFiltre(PresetDevis preset, const FiltresDevis& filtres, const QDateTime& maintenant);

// The preset's test: every quote for `tous`; for `aRelancer` a pending quote with an appointment
// strictly earlier than `maintenant` minus seven days of 24 hours.
bool passePreset(const ClesLigneDevis& cles, const ContexteFiltre& contexte);
bool passePreset(const ClesLigneDevis& cles, PresetDevis preset, const QDateTime& maintenant);
// The preset, then the search (folded, anywhere in "nom prenom"), the status, the appointment
// days and the quoted amount bounds.
bool passeFiltres(const ClesLigneDevis& cles, const ContexteFiltre& contexte);

// The strict order of one column, ascending; descending is the same comparison with its
// arguments swapped.
bool avantDansColonne(const ClesLigneDevis& a, const ClesLigneDevis& b, ColonneDevis colonne);
bool avantSelonTri(const ClesLigneDevis& a, const ClesLigneDevis& b, const TriDevis& tri);

// The row numbers of `cles` kept by the preset and the filters, in ascending order.
std::vector<qsizetype> filtrerListeDevis(const ClesLignes& cles, PresetDevis preset,
                                         const FiltresDevis& filtres, const QDateTime& maintenant);
// Sorts row numbers of `cles`; rows with equal keys keep their order in `ordre`, so that a save
// does not reorder the unchanged rows among themselves.
void trierListeDevis(std::vector<qsizetype>& ordre, const ClesLignes& cles, const TriDevis& tri);
// Both: the rows kept, sorted.
std::vector<qsizetype> appliquerListeDevis(const ClesLignes& cles, PresetDevis preset,
                                           const FiltresDevis& filtres, const TriDevis& tri,
                                           const QDateTime& maintenant);
// Same, on the lines themselves (the export and the tests).
QList<LigneDevis> filtrerEtTrierDevis(const ListePartagee<LigneDevis>& lignes, PresetDevis preset, const FiltresDevis& filtres,
                                      const TriDevis& tri, const QDateTime& maintenant);

// What a delivery gives the list, computed off the interface thread: the keys of its lines (those
// of the blocks it shares with the previous delivery kept), the rows kept and their statistics,
// and the rows shown in order.
struct DemandeListeDevis {
    ListePartagee<LigneDevis> lignes;
    ListePartagee<LigneDevis> avant;  // the previous delivery, indexed by `clesAvant` (none: empty)
    std::shared_ptr<const ClesLignes> clesAvant;
    PresetDevis preset = PresetDevis::tous;
    FiltresDevis filtres;
    TriDevis tri;
    QDateTime maintenant;
};
// One piece of RangsDevis: never changed once made, never empty.
struct RangsDevisMorceau {
    std::shared_ptr<const std::vector<qsizetype>> valeurs;
};

// Row numbers that never change once made, shared by the follower that made them, its results and
// the screen: a result reaches the screen, and the follower keeps it for the next save, without a
// copy of a number per row. They are held in pieces; a result made from another takes that one's
// pieces that it keeps whole, so that a save makes anew only the pieces around the rows it moved.
class RangsDevis {
public:
    using value_type = qsizetype;
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = qsizetype;
        using difference_type = std::ptrdiff_t;
        using pointer = const qsizetype*;
        using reference = const qsizetype&;
        const_iterator() = default;
        reference operator*() const { return (*(*morceaux_)[m_].valeurs)[i_]; }
        const_iterator& operator++() {
            if (++i_ == (*morceaux_)[m_].valeurs->size()) {
                ++m_;
                i_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator avant = *this;
            ++*this;
            return avant;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_ == b.m_ && a.i_ == b.i_; }

    private:
        friend class RangsDevis;
        const_iterator(const std::vector<RangsDevisMorceau>* morceaux, std::size_t m) : morceaux_(morceaux), m_(m) {}
        const std::vector<RangsDevisMorceau>* morceaux_ = nullptr;
        std::size_t m_ = 0, i_ = 0;
    };
    using iterator = const_iterator;

    // Rows per piece made: a save makes about this many anew around each row it moves.
    static constexpr std::size_t kTailleMorceau = 256;

    RangsDevis() = default;
    RangsDevis(std::vector<qsizetype> rangs);  // NOLINT: made from the rows as they were computed
    // A plain copy (full passes).
    std::vector<qsizetype> vecteur() const;
    std::size_t size() const { return etat_ ? etat_->taille : 0; }
    bool empty() const { return size() == 0; }
    qsizetype operator[](std::size_t i) const;
    const_iterator begin() const;
    const_iterator end() const;
    bool operator==(const RangsDevis& autres) const;

    // The first position whose row `vrai` is false for, the rows being those it is true for, then
    // the others (a binary search over the pieces, then inside one).
    template <typename Vrai>
    std::size_t partition(Vrai&& vrai) const;

    // A result made from pieces of others and single rows, in order.
    class Assembleur {
    public:
        void ajouter(qsizetype rang);
        // Positions [debut, fin) of `source`: its pieces held whole are shared.
        void copier(const RangsDevis& source, std::size_t debut, std::size_t fin);
        std::size_t size() const { return taille_; }
        RangsDevis finir();

    private:
        void vider();
        void pousser(RangsDevisMorceau morceau, std::size_t n);  // its n rows counted in taille_
        std::vector<RangsDevisMorceau> morceaux_;
        std::vector<std::size_t> debuts_;
        std::vector<qsizetype> courant_;
        std::size_t taille_ = 0;
    };

private:
    struct Etat {
        std::vector<RangsDevisMorceau> morceaux;
        std::vector<std::size_t> debuts;  // position of each piece's first row
        std::size_t taille = 0;
    };
    std::size_t morceauDe(std::size_t i) const;
    std::shared_ptr<const Etat> etat_;
};

template <typename Vrai>
std::size_t RangsDevis::partition(Vrai&& vrai) const {
    if (!etat_) return 0;
    const auto& m = etat_->morceaux;
    // The last piece whose first row is true: the boundary lies in it or at the next one's start.
    std::size_t bas = 0, haut = m.size();
    while (bas < haut) {
        const std::size_t milieu = (bas + haut) / 2;
        if (vrai(m[milieu].valeurs->front())) bas = milieu + 1;
        else haut = milieu;
    }
    if (bas == 0) return 0;
    const std::vector<qsizetype>& v = *m[bas - 1].valeurs;
    const auto it = std::partition_point(v.begin(), v.end(), [&](qsizetype x) { return vrai(x); });
    return etat_->debuts[bas - 1] + std::size_t(it - v.begin());
}

struct ListeDevisCalculee {
    std::shared_ptr<const ClesLignes> cles;
    RangsDevis gardees;  // ascending
    StatsTableau stats;  // of the rows kept
    RangsDevis ordre;    // the rows kept, sorted
    // A followed result: its number and, when it was made from result `depuis`, what turns that
    // one's `ordre` into this one's, in ascending rows (a list model moves those rows only). 0: none.
    quint64 numero = 0;
    quint64 depuis = 0;
    std::vector<RemplacementEntrees> remplacements;
};
ListeDevisCalculee calculerListeDevis(const DemandeListeDevis& demande);

// The same followed from one delivery to the next under the same preset, filters and sort: the
// rows of the rebuilt blocks taken out of the kept rows, their statistics and their order as they
// were, and put in as they are, at their places; the rows that the follow-up limit passed since
// the previous call likewise. Each row out and in is found by a binary search; the keys' table
// takes the previous one's entries of the shared blocks, and the kept rows and the order share the
// previous pieces between the rows out and in: the cost is the rows changed, their searches and a
// table of one entry per block. A save that shifts the rows after it (one removed) renumbers the
// order, whose pieces mix rows of every block, in one copy. A full pass for the first delivery, a full
// re-read, other filters or sort, lines not in ascending quote id (the ties of the sort would
// differ), or statistics that the running totals cannot tell. Safe from any thread, one call at a
// time.
class SuiviListeDevis {
public:
    ListeDevisCalculee calculer(const DemandeListeDevis& demande);

private:
    void toutRefaire(const DemandeListeDevis& demande);
    bool suivre(const DemandeListeDevis& demande, const ContexteFiltre& contexte);

    std::mutex verrou_;
    bool suivi_ = false;
    bool idsCroissants_ = false;  // of lignes_
    ListePartagee<LigneDevis> lignes_;
    ContexteFiltre contexte_;
    TriDevis tri_;
    ListeDevisCalculee calcul_;
    StatsCourantes stats_;
    quint64 numero_ = 0;
};

// A header tap: the current column turns around; another column becomes the sort, ascending for
// the patient and descending for the others.
TriDevis triApresClic(const TriDevis& actuel, ColonneDevis colonne);

// --- Texts ------------------------------------------------------------------------------------

// The estimated time: "45 min", "—" for 0.
QString texteTempsDevis(qint64 minutes);
// The accepted amount in the currency format, "—" when none.
QString texteMontantAccepte(const std::optional<qint64>& montant);
// The comments on one line (line breaks become spaces).
QString texteCommentairesLigne(const QString& commentaires);

// A rate (0.42) as a whole percent, halves away from zero, then " %".
QString texteTaux(double taux);
// The median delay rounded to whole days, "—" when none.
QString texteDelai(const std::optional<double>& delai);

struct CarteStatDevis {
    QString libelle;
    QString valeur;

    bool operator==(const CarteStatDevis&) const = default;
};
// The six cards of the statistics bar, in their order.
std::vector<CarteStatDevis> cartesStatsDevis(const StatsTableau& stats, const AppLocalizations& l);

