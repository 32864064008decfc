// French typography at the places where texts are laid out: a no-break space before "?", "!", ":"
// and ";", so that a wrapped line never starts with the sign alone ("Continuer" / "?"). The
// catalogue keeps its texts as written; the kit applies this when it lays a text out: the style
// for every text a control draws (vues/kit/style_typographie.h), couperEnLignes for the texts that
// a widget breaks into lines itself.
#pragma once

#include <QString>

namespace l10n {

// `texte` with every plain space before "?", "!", ":" or ";" made a no-break space (U+00A0) when
// `langue` is French; unchanged in the other languages, whose typography puts no space there.
QString espacesInsecables(const QString& texte, const QString& langue);
// The same in the active language (interface thread).
QString espacesInsecables(const QString& texte);

}  // namespace l10n
