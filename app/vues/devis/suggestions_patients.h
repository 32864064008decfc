// The list of patients the quote form's patient search suggests, shared by the form's chooser and
// the dialog that chooses a patient: its look, and the keys that the search field passes to it
// (Down and Up along the suggestions, Enter on the current one). The list never takes the
// keyboard itself: the field keeps it while the user types.
#pragma once

#include <functional>

class QKeyEvent;
class QListView;
class QStringListModel;
class QWidget;

inline constexpr int kHauteurSuggestion = 40;

// A list over `modele`, named for a screen reader, in the look of the kit's drop-down lists.
QListView* listeSuggestionsPatients(QStringListModel* modele, QWidget* parent);

// A key the search field received while `liste` shows: true when it was the list's (the current
// row moved, or `choisir` called with it).
bool toucheSuggestions(const QKeyEvent* touche, QListView* liste, const std::function<void(int ligne)>& choisir);
