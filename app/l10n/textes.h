// The language files: reading and checking them, and building a text from its pieces.
//
// A file is a JSON object, key -> text. A text is a list of pieces: ["L", literal], ["V", name of
// a value] or ["B", {"one": pieces, "other": pieces}] for a part of the sentence that follows the
// count; a plural text is {"forms": {"zero"?: pieces, "one": pieces, "other": pieces}}.
#pragma once

#include "l10n/cles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace l10n {

struct Formes;

struct Morceau {
    enum class Genre : unsigned char { litteral, valeur, variante };
    Genre genre = Genre::litteral;
    QString litteral;
    int valeur = -1;                       // index of the value, in the key's parameter order
    std::shared_ptr<const Formes> formes;  // variante: the forms the count chooses from
};
using Morceaux = std::vector<Morceau>;

struct Formes {
    std::optional<Morceaux> zero;
    Morceaux un;
    Morceaux autre;
};

enum class FormePlurielle { zero, un, autre };

// The same rule in every language: the zero form for 0 when the text has one, the one form for
// exactly 1, the other form otherwise (negative counts included).
FormePlurielle formePlurielle(qint64 compte, bool aFormeZero);

// One language file read against the declared keys.
struct FichierTextes {
    std::vector<std::optional<Morceaux>> textes;  // indexed by Cle; none when missing or faulty
    QStringList manquantes;                        // declared keys without an entry
    QStringList problemes;                         // every other fault, one line each
};
FichierTextes lireTextes(const QByteArray& json);

// The file compiled into the library for `code` (one of the five); empty when there is none.
QByteArray contenuFichierTextes(const QString& code);

// The texts of one language, complete: a key that the language's file lacks (or gets wrong) has
// the English text.
class TableTextes {
public:
    explicit TableTextes(std::vector<Morceaux> textes) : textes_(std::move(textes)) {}
    const Morceaux& texte(Cle cle) const { return textes_[static_cast<std::size_t>(cle)]; }

private:
    std::vector<Morceaux> textes_;
};

// The texts of a language file; a key that it lacks or gets wrong has the text of `repli`
// (empty without one).
TableTextes construireTable(const QByteArray& json, const TableTextes* repli);

// Built once per process for each language; `code` must be one of the five.
const TableTextes& tableTextes(const QString& code);

// The pieces with the values inserted once, in order; `compte` chooses among forms.
QString composerTexte(const Morceaux& morceaux, const QString* valeurs, qsizetype nombreValeurs, qint64 compte);

}  // namespace l10n
