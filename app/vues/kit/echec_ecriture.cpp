/*
 * Turns the cause of a failed database write into a sentence for the user, shown in a notification
 * or in a line inside the editor. Both ways take their words from texteEchecEcriture and read the
 * active catalogue when the failure is reported, not when the write starts. An editor's line
 * starts hidden, and attendreEcritureEditeur hides it again at each new attempt.
 */
#include "vues/kit/echec_ecriture.h"

#include "l10n/langue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/notifications.h"
#include "vues/kit/theme.h"

#include <QLabel>
#include <QPushButton>

QString texteEchecEcriture(const AppLocalizations& l, ErreurBase::Cause cause) {
    switch (cause) {
    case ErreurBase::Cause::disquePlein: return l.echecEcritureDisquePlein();
    case ErreurBase::Cause::erreurDisque: return l.echecEcritureDisque();
    case ErreurBase::Cause::ecritureInterdite: return l.echecEcritureInterdite();
    case ErreurBase::Cause::fichierOccupe: return l.echecEcritureOccupe();
    case ErreurBase::Cause::fichierDisparu: return l.echecEcritureDisparu();
    case ErreurBase::Cause::fichierModifie: return l.echecEcritureModifie();
    case ErreurBase::Cause::fichierEndommage: return l.echecEcritureEndommage();
    case ErreurBase::Cause::ficheDisparue: return l.echecEcritureFicheDisparue();
    // Leaves the switch for the general text below.
    case ErreurBase::Cause::autre: break;
    }
    return l.echecEcriture();
}

void signalerEchecEcriture(QWidget* ecran, ErreurBase::Cause cause) {
    afficherNotification(ecran, texteEchecEcriture(catalogueActif().catalogue(), cause));
}

QLabel* ligneEchecEcriture(QWidget* parent) {
    QLabel* ligne = etiquetteTexte(QString(), parent);
    ligne->setObjectName(QStringLiteral("erreurEcriture"));
    colorerTexte(ligne, schema().erreur);
    ligne->hide();
    return ligne;
}

void attendreEcritureEditeur(QWidget* editeur, QPushButton* enregistrer, QLabel* ligne, QFuture<qint64> ecriture,
                             std::function<void()> fini) {
    enregistrer->setEnabled(false);
    ligne->hide();
    // The continuation is tied to editeur, but the button or the line could be destroyed before
    // it, hence a guard on each.
    QPointer<QPushButton> bouton = enregistrer;
    QPointer<QLabel> garde = ligne;
    ecriture.then(editeur, [bouton, garde, fini = std::move(fini)](QFuture<qint64> f) {
        if (!bouton || !garde) return;
        // Done before the outcome is read, so success and failure both give the button back.
        bouton->setEnabled(true);
        if (const std::optional<ErreurBase::Cause> cause = causeEchec(f)) {
            garde->setText(texteEchecEcriture(catalogueActif().catalogue(), *cause));
            garde->show();
            return;
        }
        // fini may be empty: a success then only enables the button again.
        if (fini) fini();
    });
}
