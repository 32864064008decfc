/*
 * Chains the file chooser, the write and the closing notification, each started from the callback
 * of the one before, so the interface is not blocked. The format received picks the suggested
 * name, the extension and the writer. The callbacks hold the screen through a QPointer and stop
 * when it is gone; fin is then not called, whereas a cancelled, failed or finished export ends
 * with it.
 */
#include "vues/import_export/export_devis_ecran.h"

#include "l10n/langue.h"
#include "vues/kit/attente.h"
#include "vues/kit/notifications.h"

#include <QPointer>
#include <QWidget>

void exporterDevis(QWidget* ecran, const ListePartagee<LigneDevis>& lignes, FormatExport format, std::function<void()> fin) {
    // Replaced by an empty function so that the callbacks can call fin without testing it.
    if (!fin) fin = [] {};
    const AppLocalizations l = AppLocalizations::actif();
    const LibellesExport libelles = libellesExport(l);
    const bool csv = format == FormatExport::csv;
    const QVariantMap arguments{
        {QStringLiteral("titre"), l.exporter()},
        {QStringLiteral("nomPropose"), csv ? QStringLiteral("devis.csv") : QStringLiteral("devis.xlsx")},
        {QStringLiteral("extensions"), QStringList{csv ? QStringLiteral("csv") : QStringLiteral("xlsx")}}};
    QPointer<QWidget> garde = ecran;
    choisirFichier(ecran, QStringLiteral("enregistrer"), arguments,
                   [garde, lignes, libelles, csv, fin](Choix choix, const QString& chemin) {
                       if (!garde) return;
                       // Taken again in each callback, so the message follows the language active
                       // then; the labels written to the file keep the one active at the start.
                       const AppLocalizations l = AppLocalizations::actif();
                       if (choix == Choix::annule) return fin();
                       if (choix == Choix::impossible) {
                           afficherNotification(garde, l.exportEchec());
                           return fin();
                       }
                       // The rows are built here, from the list as shown; the bytes off this thread.
                       QFuture<void> ecriture =
                           csv ? ecrireFichierOctets(chemin, construireCsvDevis(lignes, libelles))
                               : ecrireXlsxDevisEnArrierePlan(chemin, lignesExportDevis(lignes, libelles), libelles.colonnes);
                       apres(ecriture, garde.data(), [garde, fin](QFuture<void> f) {
                           if (!garde) return;
                           const AppLocalizations l = AppLocalizations::actif();
                           afficherNotification(garde, reussi(f) ? l.exportReussi() : l.exportEchec());
                           fin();
                       });
                   });
}
