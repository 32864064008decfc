// What the act picker lists for a search, and the rule that keeps act labels storable. Pure
// functions, without widgets.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"

#include <QList>
#include <QString>

// A quote stores its acts joined by ";": a label holding one would come back as two labels.
bool libelleActeAdmis(const QString& libelle);
// Why such a label is refused, in the catalogue's language.
QString messageActePointVirgule(const AppLocalizations& l);

struct ListeSelecteurActes {
    // The add entry first, for `texteAjout` (the search trimmed), when no act bears the search.
    bool ajout = false;
    QString texteAjout;
    // The acts shown, in the delivered order.
    QList<Acte> actes;
};

// The acts whose accent-free lower-case label contains the trimmed, accent-free search (every act
// for a blank search), and whether to offer the search as a new act.
ListeSelecteurActes listeSelecteurActes(const QList<Acte>& actes, const QString& recherche);
