// Block patching: a joined live query's fresh result made from its previous one. A result is cut
// into blocks of about `tailleBloc` records; after a write, only the rows the update hook reported
// are read again, by id, and only the blocks that held or now receive one of them are made anew.
// Every other block is the previous result's, shared, so a re-delivery costs what changed. Each
// patch gives exactly what the full read would give now (the tests hold them equal), or nothing
// when it cannot, and the full read runs instead.
//
//   if (auto neuf = rapiecage::devisAvecPatient(cx, precedent, touchees)) ...
//
// Runs on the database worker.
#pragma once

#include "donnees/connexion.h"
#include "donnees/enregistrements.h"

#include <QList>
#include <optional>
#include <vector>

namespace rapiecage {

// Records per block of a big result: a write rebuilds the blocks it touched, each about this size.
inline constexpr qsizetype tailleBloc = 128;

// Records in their order, cut into blocks appended to `blocs`; a run short enough stays one block.
// For the three joined results' records.
template <typename T>
void decouper(QList<T>&& elements, std::vector<typename ListePartagee<T>::BlocPartage>& blocs);
template <typename T>
ListePartagee<T> enBlocs(QList<T>&& elements);

// A patient touched, or owning (before or now) a touched quote, has its group read again.
std::optional<ListePartagee<GroupePatient>> patientsAvecDevis(Connexion& cx, const ListePartagee<GroupePatient>& avant,
                                                              const LignesTouchees& touchees);
// Touched quotes are read again by id, touched patients with all their quotes; the rest is the
// previous list, in quote id order.
std::optional<ListePartagee<LigneDevis>> devisAvecPatient(Connexion& cx, const ListePartagee<LigneDevis>& avant,
                                                      const LignesTouchees& touchees);
// The unit read again is a patient: touched, or owning (before or now) a touched quote or the
// quote of a touched instalment.
std::optional<ListePartagee<DevisAvecPaiements>> suiviPaiements(Connexion& cx,
                                                                const ListePartagee<DevisAvecPaiements>& avant,
                                                                const LignesTouchees& touchees);

}  // namespace rapiecage
