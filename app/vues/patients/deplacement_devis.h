// Moving a quote to another patient, as the patient list does when a quote row is dropped on
// another patient's header: the confirmation (with the question of the emptied record when the
// quote is the source's last one), the writes in their fixed order, the notification and its undo.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "vues/kit/dialogue.h"

#include <QString>
#include <functional>
#include <vector>

class BaseDeDonnees;
class QWidget;

// What a drag carries: the quote, its patient (the source) and the source's number of quotes as
// listed when the list was last built.
struct DevisGlisse {
    Devis devis;
    Patient source;
    qint64 nombreDevisSource = 0;
};

// The confirmation's answers; a cancel or a dismissal answers none.
inline const QString kReponseDeplacer = QStringLiteral("deplacer");
inline const QString kReponseGarder = QStringLiteral("garder");
inline const QString kReponseSupprimer = QStringLiteral("supprimer");

struct QuestionDeplacement {
    QString titre;
    QString message;
    // Left to right; the cancel action carries no value.
    std::vector<DialogueActions::Action> actions;
};

// The quote is the source's last one when the listed number is below 2.
bool estDernierDevis(const DevisGlisse& glisse);
QuestionDeplacement questionDeplacement(const AppLocalizations& l, const QString& source, const QString& cible,
                                        bool dernier);

enum class IssueDeplacement {
    rien,            // same patient, or cancelled: nothing written
    echec,           // the move failed: nothing written; a notification says why
    deplace,         // moved; the notification offers the undo
    ficheSupprimee,  // moved and the emptied record deleted
    ficheGardee,     // moved, the deletion asked for, but the record had quotes again: kept
};

// Asks, writes (the move, with the deletion of the emptied record when asked for: one write) and shows the
// notification in the window of `contexte`. `fin` (tests) receives the outcome once the writes are
// done; nothing runs after `contexte` has gone.
void deplacerDevisVersPatient(QWidget* contexte, BaseDeDonnees& base, const DevisGlisse& glisse, const Patient& cible,
                              std::function<void(IssueDeplacement)> fin = {});

// The undo: gives the quote back to its source, unless the source no longer exists; then it is
// refused and says so in the window of `contexte`. `fin` receives whether the quote went back.
void annulerDeplacement(QWidget* contexte, BaseDeDonnees& base, qint64 devisId, qint64 sourceId,
                        const QString& nomSource, std::function<void(bool rendu)> fin = {});

// The card that follows the pointer while a quote is dragged.
QWidget* apercuDevis(const Devis& devis, QWidget* parent);
