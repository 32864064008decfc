// The lines of the patient list, rebuilt from the delivered patients at every rebuild (each
// delivery, each keystroke of the search, each change of grouping or bound): pure functions of
// the delivered list, the search text and the bounds, without widgets.
//
// Entries point into the delivered list: the caller keeps that list alive as long as it keeps
// the entries built from it.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/changements_liste.h"
#include "services/format.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

enum class GenreEntree {
    entete,  // a group header: a patient, or an appointment day
    devis,   // a quote row
    vide,    // the line under a patient who has no quote
};

struct EntreePatients {
    GenreEntree genre = GenreEntree::vide;
    // Header: its label (the display name, or the day label).
    QString libelle;
    // Header: the quotes of the group. Quote row: its patient's quotes in the patient grouping,
    // 0 in the day grouping.
    qint64 nombre = 0;
    // Header and quote row of the patient grouping; none in the day grouping.
    const Patient* patient = nullptr;
    // Quote row.
    const Devis* devis = nullptr;
    // Quote row of the day grouping: its patient's display name.
    QString nomAffiche;
    bool operator==(const EntreePatients&) const = default;
};


// The search text as the test uses it: trimmed, then accent-folded in lower case.
QString requeteRecherche(const QString& texteRecherche);
// A patient passes an empty query, or when its folded last name, else its folded first name,
// begins with the query. Each name is tested alone, and only at its start.
bool correspondRecherche(const Patient& patient, const QString& requete);

// The title's count: the patients that pass the search, whatever the grouping and the bounds.
qint64 compterPatients(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche);

// Grouped by patient: the passing patients by lower-case display name, each header followed by
// its quotes (latest appointment first, undated last) or by one empty row.
QList<EntreePatients> entreesParPatient(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche);

// The day bounds, each a day at 00:00 local time; both days are inclusive and whole (an
// appointment at 18:00 on the upper day is in), the same rule as the quote list's.
struct BornesJours {
    std::optional<QDateTime> min;
    std::optional<QDateTime> max;
    bool operator==(const BornesJours&) const = default;
};

// Grouped by appointment day: one header per local calendar day (latest first) and, only while no
// bound is set, one last group of undated quotes; rows by lower-case display name.
QList<EntreePatients> entreesParJour(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                     const BornesJours& bornes, const AppLocalizations& l);

// What the list shows of a delivery for a search, a grouping and bounds: the title's count and the
// entries (pointing into `groupes`).
struct ListePatientsCalculee {
    qint64 nombre = 0;
    // In blocks: a followed result shares with the previous one every block no replacement touched.
    ListePartagee<EntreePatients> entrees;
    // A followed result: its number and, when it was made from result `depuis`, what changed since,
    // in ascending rows (a list model moves those rows only). 0: none.
    quint64 numero = 0;
    quint64 depuis = 0;
    std::vector<RemplacementEntrees> remplacements;
};
ListePatientsCalculee calculerListePatients(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                            bool parJour, const BornesJours& bornes, const AppLocalizations& l);

// The same followed from one delivery to the next under the same search, grouped by patient: the
// patients of the rebuilt blocks taken out of the sorted names and put in again at their places,
// instead of a sort of every patient, and their entries replaced in the previous entries, the others
// kept; grouped by day, the same for the quotes of the rebuilt blocks among the days. A full pass
// for the first delivery, a full re-read, another search, or a change of grouping. Safe from any
// thread, one call at a time.
class SuiviListePatients {
public:
    SuiviListePatients();
    ~SuiviListePatients();
    ListePatientsCalculee calculer(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                   bool parJour, const BornesJours& bornes, const AppLocalizations& l);

private:
    struct Etat;
    struct EtatJours;
    // Grouped by patient: the patients of the previous delivery's rebuilt blocks found by their
    // keys in the kept order and taken out, those of the new one's put in at their places, and
    // their entries replaced; the cost follows the rebuilt blocks, not the practice. False when
    // the delivery cannot be followed so (a full pass instead).
    bool suivreParPatient(const ListePartagee<GroupePatient>& groupes, ListePatientsCalculee& c);
    // Grouped by day: the quotes of the rebuilt blocks taken out of the sorted days and put in
    // again at their places, and the entries of those quotes and of the days whose count changed
    // replaced. A full pass for the first delivery, a full re-read, another search, other bounds
    // or another language.
    ListePatientsCalculee calculerParJour(const ListePartagee<GroupePatient>& groupes, const QString& texteRecherche,
                                          const BornesJours& bornes, const AppLocalizations& l);
    std::mutex verrou_;
    std::unique_ptr<Etat> etat_;
    std::unique_ptr<EtatJours> jours_;
    quint64 numero_ = 0;  // of the latest result, whichever the grouping
};

// A day header's label in the catalogue's language: weekday, day, month name and year in the
// order and words of that language, the first letter in upper case; sansDate for none.
QString libelleJour(const std::optional<QDate>& jour, const AppLocalizations& l);
// The date pattern of that language for the day labels (English for any other code).
QString motifLibelleJour(const QString& langue);

// What a screen reader says for an entry, all that its line shows: a patient's header with the
// birth date and the age on `aujourdhui` (two homonyms are told apart) and the count of quotes; a
// quote row with its patient, date, amount, time, acts, status and comments.
QString texteLuEntree(const EntreePatients& e, const QDate& aujourdhui, const AppLocalizations& l);

// What the list area says when there is no entry: aucunResultat when the search text is not
// empty as typed (spaces count), else aucunPatient.
QString texteAucuneEntree(const QString& texteRecherche, const AppLocalizations& l);
