// A write that the database refused, as the user reads it: one text per cause, in the active
// language, for every form and list action that writes. A form says it in its card and stays open
// with what it held (CadreFormulaireDialogue::definirErreur); an action started from a list or a
// dialog's row says it in a notification of its window.
//
//     if (auto cause = causeEchec(f)) definirErreur(texteEchecEcriture(catalogueActif().catalogue(), *cause));
//     signalerSiEchec(this, base_.supprimerDevis(id));
#pragma once

#include "donnees/erreur_base.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppLocalizations;
class QLabel;
class QPushButton;

QString texteEchecEcriture(const AppLocalizations& l, ErreurBase::Cause cause);

// The cause a finished future failed with; none when it succeeded. An exception that is not the
// database's counts as `autre`. An update answers the rows it changed: none for a record deleted
// meanwhile, which the screens say with causeMiseAJour.
template <typename T>
std::optional<ErreurBase::Cause> causeEchec(QFuture<T>& futur) {
    try {
        futur.waitForFinished();
        return std::nullopt;
    } catch (const ErreurBase& e) {
        return e.cause();
    } catch (...) {
        return ErreurBase::Cause::autre;
    }
}

// The cause an update of one record failed with: causeEchec's, or `ficheDisparue` when it changed
// no row, the record being gone (nothing is created in its place).
inline std::optional<ErreurBase::Cause> causeMiseAJour(QFuture<qint64>& futur) {
    if (auto cause = causeEchec(futur)) return cause;
    if (futur.resultCount() == 1 && futur.result() == 0) return ErreurBase::Cause::ficheDisparue;
    return std::nullopt;
}

// The cause's text in a notification of the window that holds `ecran`.
void signalerEchecEcriture(QWidget* ecran, ErreurBase::Cause cause);

// Waits for a write started from `ecran` and, when it fails and `ecran` still exists, says why.
template <typename T>
void signalerSiEchec(QWidget* ecran, QFuture<T> futur) {
    QPointer<QWidget> garde = ecran;
    futur.then(ecran, [garde](QFuture<T> f) {
        if (const std::optional<ErreurBase::Cause> cause = causeEchec(f); cause && garde)
            signalerEchecEcriture(garde, *cause);
    });
}

// A small editor's line that says why its write was refused: hidden until then, in the error colour.
QLabel* ligneEchecEcriture(QWidget* parent);

// A small editor that closes only once its write is done: Save stays disabled while it runs; done,
// `fini` runs; refused, `ligne` says why, Save is offered again and every field keeps what it holds.
// Nothing runs once `editeur` is gone.
void attendreEcritureEditeur(QWidget* editeur, QPushButton* enregistrer, QLabel* ligne, QFuture<qint64> ecriture,
                             std::function<void()> fini);
