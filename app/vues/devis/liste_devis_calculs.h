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
// the block, so a delivery that shares a block shares its keys: only a table of one pointer per
// row is made again, not a copy of every key.
class ClesLignes {
public:
    ClesLignes() = default;
    ClesLignes(std::vector<ClesLigneDevis> cles);  // NOLINT: keys made by hand, in one piece
    operator std::vector<ClesLigneDevis>() const;  // NOLINT
    std::size_t size() const { return rangs_.size(); }
    bool empty() const { return rangs_.empty(); }
    const ClesLigneDevis& operator[](std::size_t i) const { return *rangs_[i]; }
    bool operator==(const ClesLignes& autres) const;

private:
    friend ClesLignes indexerLignes(const ListePartagee<LigneDevis>& lignes);
    friend class SuiviListeDevis;  // takes the previous table's rows of the blocks both share
    std::vector<std::shared_ptr<const void>> gardes_;  // what holds the keys pointed at
    std::vector<const ClesLigneDevis*> rangs_;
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
// Row numbers that never change once made, shared by the follower that made them, its results and
// the screen: a result reaches the screen, and the follower keeps it for the next save, without a
// copy of a number per row.
class RangsDevis {
public:
    using value_type = qsizetype;
    using const_iterator = std::vector<qsizetype>::const_iterator;
    using iterator = const_iterator;

    RangsDevis() = default;
    RangsDevis(std::vector<qsizetype> rangs);  // NOLINT: made from the rows as they were computed
    const std::vector<qsizetype>& vecteur() const;
    std::size_t size() const { return vecteur().size(); }
    bool empty() const { return vecteur().empty(); }
    qsizetype operator[](std::size_t i) const { return vecteur()[i]; }
    const_iterator begin() const { return vecteur().begin(); }
    const_iterator end() const { return vecteur().end(); }
    bool operator==(const RangsDevis& autres) const { return vecteur() == autres.vecteur(); }

private:
    std::shared_ptr<const std::vector<qsizetype>> rangs_;
};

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
// the previous call likewise. Each row out and in is found by a binary search, and the kept rows
// and the order are copied once around them, renumbered by the few runs of blocks that moved: the
// cost is the rows changed, their searches and one copy. A full pass for the first delivery, a full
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

