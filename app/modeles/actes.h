// Act lists: the text form in which a quote stores its acts, the order of act labels, the default
// act list of each interface language and the legacy-label clean-up. Pure functions, QtCore only;
// the database side (seeding, resynchronisation, act commands) calls them.
#pragma once

#include "modeles/outils.h"  // sansAccents, rogner: the accent-free form used for ordering and search

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <concepts>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Act-list text (Devis::actes)
// ---------------------------------------------------------------------------------------------

// The labels of a stored act-list text: split on ";", each piece trimmed, empty pieces dropped,
// order and repetitions kept. Never sorts. The empty text gives the empty list.
QStringList decoderActes(const QString& texte);

// The written form: labels sorted with comparerActes and joined by ";" (nothing around the
// separator, none at either end). Labels are neither trimmed nor de-duplicated.
QString encoderActes(QStringList libelles);

// Same for any other sequence of labels (QSet<QString>, std::vector<QString>, ...).
template <typename Sequence>
    requires(!std::same_as<std::remove_cvref_t<Sequence>, QStringList>) &&
            requires(const Sequence& s) {
                { *std::begin(s) } -> std::convertible_to<QString>;
            }
QString encoderActes(const Sequence& libelles) {
    QStringList liste;
    for (const auto& libelle : libelles) liste.append(libelle);
    return encoderActes(std::move(liste));
}

// Display text: the decoded labels joined by ", ", in stored order.
QString libellesActes(const QString& texte);

// ---------------------------------------------------------------------------------------------
// Order of labels
// ---------------------------------------------------------------------------------------------

// The five other-acts labels, one per language: "Autre", "Other", "Otro", "Altro", "Outro".
const QStringList& libellesActesAutres();

// True for exactly one of the five other-acts labels (case included: "autre" is an ordinary label).
bool estActeAutre(const QString& libelle);

// -1 when a sorts before b, 0 when they sort together, 1 when a sorts after b. Other-acts labels
// sort after every other label and together among themselves; other labels compare by their
// accent-free lower-case form, UTF-16 code unit by code unit, a prefix first.
int comparerActes(const QString& a, const QString& b);

// Sorts the labels in place with comparerActes (stable: equal labels keep their order).
void trierActes(QStringList& libelles);

// ---------------------------------------------------------------------------------------------
// Default act lists
// ---------------------------------------------------------------------------------------------

// Number of labels of each default list; the lists are aligned position by position.
inline constexpr qsizetype nombreActesParDefaut = 67;

struct ListeActesParDefaut {
    QString code;          // "fr", "en", "es", "it", "pt"
    QStringList libelles;  // 67 distinct labels, the other-acts label last
};

// The five default lists, in the key order "fr", "en", "es", "it", "pt".
const std::vector<ListeActesParDefaut>& listesActesParDefaut();

// The default list whose code equals `code` exactly; any other code ("FR", "fr_FR", "de", "")
// gives the French list. A shared constant.
const QStringList& actesParDefautPour(const QString& code);

// True when `ensemble` has as many members as `liste` has entries and holds every entry of it.
bool memeEnsemble(const QSet<QString>& ensemble, const QStringList& liste);

// True when the labels are exactly those of one of the five default lists, in any order (the
// practice has not changed its list). An empty list matches none.
bool estListeActesParDefaut(const QStringList& libellesEnTable);

// Resynchronisation decision for the labels currently in the act table and a language code: the
// list that must replace the table (insert it in list order), or none when the table is left alone
// — it is no untouched default list, or it already holds the target list in any order.
std::optional<QStringList> actesAResynchroniser(const QStringList& libellesEnTable, const QString& code);

// ---------------------------------------------------------------------------------------------
// Legacy labels
// ---------------------------------------------------------------------------------------------

// Legacy label -> current label, 12 entries, exact keys, in table order.
const std::vector<std::pair<QString, QString>>& tableRenommageActes();

// The current label for a legacy one (exact match); none when the label is no legacy key.
std::optional<QString> libelleActeCorrige(const QString& libelle);

// The retired label "Flexite": removed from the act table by the clean-up, kept in quotes.
QString libelleActeRetire();

// A stored act-list text in written form with every legacy label replaced by its current label.
// A text without legacy labels still comes back in written form (sorted, trimmed, no empty pieces).
QString corrigerActesStockes(const QString& texte);

// One change of the act table made by the clean-up: rename the row to `nouveauLibelle`, or delete
// it when there is none.
struct CorrectionActe {
    qint64 id = 0;
    std::optional<QString> nouveauLibelle;
    bool operator==(const CorrectionActe&) const = default;
};

// The act-table changes of the legacy clean-up, for the rows (id, label) in the order read: first,
// row by row, each legacy label renamed to its current label when no row bears that label yet
// (including rows renamed earlier in the pass), else deleted; then every "Flexite" row deleted.
// Each correction counts as one change.
std::vector<CorrectionActe> correctionsTableActes(const std::vector<std::pair<qint64, QString>>& lignes);
