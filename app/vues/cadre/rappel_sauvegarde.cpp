/*
 * Builds the reminder dialog offered before quitting and the two export functions a caller can
 * plug in for the backup. The dialog reports the button pressed and the state of the box through
 * `fin`; saving that preference and running an export are left to the caller. Both exports answer
 * through a callback, so the caller must be ready to wait.
 */
#include "vues/cadre/rappel_sauvegarde.h"

#include "l10n/langue.h"
#include "vues/kit/actions_sauvegarde.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/notifications.h"
#include "vues/kit/theme.h"

#include <QCheckBox>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

ExportSauvegarde exportSauvegardeIndisponible() {
    return [](QWidget* contexte, BaseDeDonnees&, std::function<void(bool)> fin) {
        QPointer<QWidget> garde = contexte;
        // Queued so that `fin` runs after this call has returned, not inside it. `contexte` is the
        // receiver: if that widget is destroyed first, Qt drops the call and `fin` does not run.
        QMetaObject::invokeMethod(
            contexte, [garde, fin = std::move(fin)] {
                if (garde) afficherNotification(garde, catalogueActif().catalogue().sauvegardeEchec());
                if (fin) fin(false);
            },
            Qt::QueuedConnection);
    };
}

ExportSauvegarde exportSauvegardeParDefaut() {
    return [](QWidget* contexte, BaseDeDonnees& base, std::function<void(bool)> fin) {
        exporterVersFichier(contexte, base, std::move(fin));
    };
}

void dialogueRappelSauvegarde(QWidget* contexte, std::function<void(const ResultatRappel&)> fin) {
    const AppLocalizations& l = catalogueActif().catalogue();
    // Shared because the dialog's callback is created before the box that writes the value, and
    // both outlive this function.
    auto masquer = std::make_shared<bool>(false);
    OptionsDialogue options;
    options.fermeParClicExterieur = false;
    // Wide enough for its three buttons in a row; on a narrow window they go one under the other.
    options.largeurMax = 760;
    auto* dialogue = new DialogueActions(
        l.rappelSauvegardeTitre(), l.rappelSauvegardeCorps(),
        {{l.annuler(), kActionAnnuler, false, {}},
         {l.fermerSansSauvegarder(), kActionFermer, false, {}},
         {l.sauvegarderEtFermer(), kActionSauver, true, {}}},
        [masquer, fin = std::move(fin)](std::optional<QVariant> valeur) {
            // Only the buttons end this dialog; without one there is nothing to answer.
            if (!valeur || !fin) return;
            fin(ResultatRappel{valeur->toString(), *masquer});
        },
        options, icone(QStringLiteral("disquette"), schema().surSurfaceVariante));
    dialogue->setProperty("dialogue", QStringLiteral("rappelSauvegarde"));
    auto* caseMasquer = new QCheckBox(texteBouton(l.rappelSauvegardeNePlusAfficher()), dialogue);
    caseMasquer->setObjectName(QStringLiteral("caseNePlusAfficher"));
    caseMasquer->setChecked(false);
    QObject::connect(caseMasquer, &QCheckBox::toggled, dialogue, [masquer](bool coche) { *masquer = coche; });
    dialogue->corps()->addWidget(caseMasquer);
    // 0 is the position of the cancel button in the list above, so reordering the buttons means
    // changing it.
    dialogue->definirActionEchap(0);
    dialogue->afficher(contexte);
}
