// What the practice earns for its chair time: the accepted quotes with an estimated time, grouped
// by act, by amount band, by patient age and by appointment month, and the margin per calendar
// month over the complete twelve-month windows of activity. Pure functions; each call builds new
// rows.
#pragma once

#include "donnees/enregistrements.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

struct Intervalle;

// One profitability row.
struct LigneRenta {
    QString libelle;
    qint64 nbDevis = 0;
    qint64 minutes = 0;
    qint64 caAccepte = 0;  // cents; a quote without an accepted amount adds 0
    qint64 cout = 0;       // cents of coutElements

    // Net margin per hour in euros: ((caAccepte - cout) / 100) / (minutes / 60); none without minutes.
    std::optional<double> parHeure() const;
};

// One calendar month over the complete-years window.
struct StatMoisCalendaire {
    int mois = 0;       // 1 to 12
    qint64 total = 0;   // cents: net margin of the window's quotes of that month, all years together
    int nbAnnees = 0;   // complete years of the window

    // total / nbAnnees in whole cents, halves away from zero; 0 when nbAnnees is 0.
    qint64 moyenne() const;
};

// The earliest and latest appointment instants.
struct PeriodeDevis {
    QDateTime debut;
    QDateTime fin;
};

// Complete twelve-month windows from `debut` (a 1st at 00:00) to `fin` (the last day of the last
// complete window year, at 00:00).
struct FenetreAnnees {
    QDateTime debut;
    QDateTime fin;
    int nbAnnees = 0;
};

// One year of the monthly table: its month rows, newest month first.
struct AnneeRenta {
    int annee = 0;
    std::vector<LigneRenta> mois;
};

// The fixed amount band labels, in band order: "0–1000 €", "1000–2500 €", "2500–5000 €", "> 5000 €".
const QStringList& libellesTranchesMontant();

// The lines whose quote is accepted or partial and has at least one estimated minute, in order.
QList<LigneDevis> devisRentables(const ListePartagee<LigneDevis>& lignes);

// One row per act label (each act receives its whole quote; a label listed twice counts twice),
// highest parHeure first (a row without one counts as -1), ties in first-met order; at most
// `limite` rows, every row when `limite` is none.
std::vector<LigneRenta> rentaParActe(const ListePartagee<LigneDevis>& lignes, std::optional<qsizetype> limite = 12);

// The act rows of the lines devisRentables keeps, in first-met order, read in place: copying the
// lines costs more than the table at a practice's size. rentaParActe and actesChronophages of
// devisRentables(lignes) are parHeureDecroissante and plusDeMinutes of these rows.
std::vector<LigneRenta> actesDesRentables(const ListePartagee<LigneDevis>& lignes);
std::vector<LigneRenta> actesDesRentables(const QList<const Devis*>& devis);  // quotes held elsewhere
std::vector<LigneRenta> parHeureDecroissante(std::vector<LigneRenta> rangs, std::optional<qsizetype> limite = 12);
std::vector<LigneRenta> plusDeMinutes(std::vector<LigneRenta> rangs);

// Whether devisRentables keeps at least one line.
bool aDesRentables(const ListePartagee<LigneDevis>& lignes);
bool aDesRentables(const QList<const Devis*>& devis);

// The act rows, most minutes first, ties in first-met order, at most 12.
std::vector<LigneRenta> actesChronophages(const ListePartagee<LigneDevis>& lignes);

// Exactly four rows, one per amount band of montantDevis, in band order.
std::vector<LigneRenta> rentaParTranche(const ListePartagee<LigneDevis>& lignes);

// Rows of the age bands met (up to 29, 30 to 49, 50 to 69, 70 and over, labelled by
// `libellesTranches` in that order), then the patients without a birth date under `libelleInconnu`.
std::vector<LigneRenta> rentaParAge(const ListePartagee<LigneDevis>& lignes, const QDateTime& reference,
                                    const QStringList& libellesTranches, const QString& libelleInconnu);

// Whole years of age on the reference date: one less before that year's birthday (a 29 February
// birthday comes on 1 March in a year without one). None without a birth date.
std::optional<int> ageDe(const std::optional<QDateTime>& naissance, const QDateTime& reference);
std::optional<int> ageDe(const std::optional<DateHeure>& naissance, const QDateTime& reference);

// The month's name in `locale` ("MMMM"), its first letter upper-cased: "Janvier", "March".
QString nomMois(int mois, const QString& locale);

// Month rows per year, years newest first and months newest first, labelled with the month's name
// in `locale` ("fr", "en", ...), first letter upper-cased. Lines without dateRdv are left out.
std::vector<AnneeRenta> rentaParMoisGroupe(const ListePartagee<LigneDevis>& lignes, const QString& locale);

// The span of the appointments; none when no line has a dateRdv.
std::optional<PeriodeDevis> periodeDevis(const ListePartagee<LigneDevis>& lignes);

// The complete-years window of the appointments; none when not even one window year is complete.
std::optional<FenetreAnnees> fenetreAnneesCompletes(const ListePartagee<LigneDevis>& lignes);

// The twelve calendar months, January first, with the net margin of the window's quotes (from
// `debut` to the end of `fin`'s day); empty without a complete-years window.
std::vector<StatMoisCalendaire> moisLesPlusRentables(const ListePartagee<LigneDevis>& lignes);

// Every table above over the lines of `lignes` in `intervalle` that devisRentables keeps, in one
// pass over them: the acts (12 rows), the time per act, the amount and age bands, the month rows,
// the complete-years window and the best months.
struct TablesRenta {
    QList<qint64> rentables;  // the ids of the lines kept, in order
    std::vector<LigneRenta> tranches;
    std::vector<LigneRenta> actes;
    std::vector<LigneRenta> chronophages;
    std::vector<LigneRenta> ages;
    std::vector<AnneeRenta> mois;
    std::optional<FenetreAnnees> fenetre;
    std::vector<StatMoisCalendaire> moisRentables;  // empty without a window
};
TablesRenta tablesRenta(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle, const QDateTime& reference,
                        const QStringList& libellesTranches, const QString& libelleInconnu, const QString& locale);

// The pieces of tablesRenta that its running form (rentabilite_courante.h) shares.

// Accepted or partial with at least one estimated minute: what devisRentables keeps.
bool estRentable(const Devis& d);

// Whether an appointment lies in the interval, its bounds taken once as instants of the records.
class DansIntervalle {
public:
    explicit DansIntervalle(const Intervalle& intervalle);
    bool operator()(const std::optional<DateHeure>& d) const {
        if (!depuis_ && !jusqua_) return true;
        return d && !(depuis_ && *d < *depuis_) && !(jusqua_ && *d > *jusqua_);
    }

private:
    std::optional<DateHeure> depuis_, jusqua_;
};

// The age band of a patient on the reference day: 0 to 3 for the four bands, 4 unknown.
std::size_t bandeAgeRenta(const std::optional<DateHeure>& naissance, const QDateTime& reference);

// A month of the month rows: its row, labelled with the month's name, and its quotes' net margin.
struct MoisCumule {
    LigneRenta ligne;
    qint64 marge = 0;
};

// The tables from their rows: `actes`, `tranches` and `ages` in first-met order (bands and ages
// only those met, equal labels sharing a row), the months by (year, month), and the span of the
// appointments. `t.rentables` is left as it is.
void finirTablesRenta(TablesRenta& t, std::vector<LigneRenta> actes, std::vector<LigneRenta> tranches,
                      std::vector<LigneRenta> ages, const QStringList& libellesTranches, const QString& libelleInconnu,
                      const std::map<std::pair<int, int>, MoisCumule>& mois, const std::optional<PeriodeDevis>& periode);
