// Quotes whose appointment year lies outside the practice's run of active years, for the
// incomplete-records criterion of inconsistent appointment dates.
#pragma once

#include "donnees/enregistrements.h"

#include <QList>

// Anchor years hold more than 15 quotes; the active run extends from the lowest anchor down and
// from the highest up through years with at least one quote. Returns, in input order, the
// unvalidated quotes dated before or after that run; nothing without an anchor year.
QList<LigneDevis> devisDatesAberrantes(const ListePartagee<LigneDevis>& lignes);
// Same over the quotes of the groups, in group order, without a list of all of them.
QList<LigneDevis> devisDatesAberrantesDesGroupes(const ListePartagee<GroupePatient>& groupes);
