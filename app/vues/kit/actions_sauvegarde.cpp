/*
 * Carries a backup or a restore through a chain of asynchronous steps, each started by the end of
 * the one before. An export reads the database, makes the text on a worker, asks for a path and
 * writes the file; a restore picks and reads a file, counts what would be lost, perhaps asks a
 * second time, then writes. Guarded pointers to the screen and the database travel in the
 * closures, since either may go during a wait, while shared pointers carry the document and the
 * ring. Failures end in a local terminer, which notifies before calling fin; a cancelled step
 * calls fin alone.
 */
#include "vues/kit/actions_sauvegarde.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "interface_moteur.h"
#include "l10n/langue.h"
#include "services/sauvegarde.h"
#include "vues/kit/attente.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/notifications.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <optional>

namespace {

// A confirmation with "cancel" (no) and "continue" (yes); a click outside or Escape is no answer.
void confirmer(QWidget* ecran, const AppLocalizations& l, const QString& titre, const QString& message,
               const QString& nomIcone, std::function<void(bool oui)> fin) {
    // An empty value is turned into false here, so callers have a single refusal path for the
    // cancel button and for a dialog closed without an answer.
    auto* dialogue = new DialogueActions(
        titre, message, {{l.annuler(), false, false, {}}, {l.continuer(), true, true, {}}},
        [fin = std::move(fin)](std::optional<QVariant> valeur) { fin(valeur && valeur->toBool()); }, OptionsDialogue{},
        icone(nomIcone, schema().surSurfaceVariante));
    dialogue->afficher(ecran);
}

const QStringList kExtensionsSauvegarde{QStringLiteral("json")};

// While the file is read, checked and written, the kit's ring turns in the window's corner: a
// large practice takes seconds. It goes when the restore ends, and while a question waits.
class TravailRestauration {
public:
    explicit TravailRestauration(QWidget* ecran) : ecran_(ecran) {}
    // The closures of a restore share this object, so a chain dropped halfway, with terminer never
    // called, still removes its ring when the last closure is destroyed.
    ~TravailRestauration() { arreter(); }
    void commencer() {
        // Calling this while a ring turns does nothing: a restore without a second question calls
        // it before the file is read and again before the write, and keeps the same ring.
        if (!ecran_ || anneau_) return;
        anneau_ = new AnneauTravail(ecran_->window(), ecran_, QStringLiteral("anneauRestauration"));
    }
    void arreter() {
        // The pointer is cleared at once although the deletion waits for the event loop, so that
        // commencer can put up a new ring straight away.
        if (anneau_) anneau_->deleteLater();
        anneau_ = nullptr;
    }

private:
    QPointer<QWidget> ecran_;
    QPointer<QWidget> anneau_;
};
using Travail = std::shared_ptr<TravailRestauration>;

void restaurerDocument(QPointer<QWidget> garde, QPointer<BaseDeDonnees> gardeBase,
                       std::shared_ptr<DocumentSauvegarde> document, Travail travail, std::function<void(bool)> terminer) {
    // The database may have closed while a question waited: that is reported as a failure, but
    // only to a screen that still exists.
    if (!garde || !gardeBase) {
        if (garde) terminer(false);
        return;
    }
    // Puts the ring back after the second question, which had stopped it.
    travail->commencer();
    // The document's content is moved out here, so this must stay its last use: both loss counts
    // need it whole and have to be finished before.
    apres(restaurerSauvegarde(*gardeBase, std::move(*document)), garde,
          [terminer](QFuture<void> restauration) { terminer(reussi(restauration)); });
}

// The second question: what the restore would delete without giving it back.
QString messagePertes(const AppLocalizations& l, qint64 paiements, qint64 frais) {
    // The caller never passes two zeros. With 12 payments and 0 expenses the first sentence is
    // used, with 0 and 3 the second, and with 12 and 3 the last one, built from two phrases that
    // are each made for their own count.
    if (frais == 0) return l.restaurerPaiementsSupprimes(paiements);
    if (paiements == 0) return l.restaurerFraisSupprimes(frais);
    return l.restaurerPaiementsEtFraisSupprimes(l.restaurerNbPaiements(paiements), l.restaurerNbFrais(frais));
}

// A file without any instalment, over a practice that has some, would take them all without a
// word, and so would a file whose expense list is empty: the user is told how many of each go,
// after the file is read and before anything is written.
void demanderPertes(QPointer<QWidget> garde, BaseDeDonnees& base, std::shared_ptr<DocumentSauvegarde> document,
                    Travail travail, std::function<void()> fin, std::function<void(bool)> terminer) {
    // The continuations outlive this call, so they hold a guarded pointer and not the reference.
    QPointer<BaseDeDonnees> gardeBase = &base;
    // A count that failed must stay distinct from a count of 0, because two zeros lead to the
    // write without any question.
    auto compter = [](QFuture<qint64>& comptage) -> std::optional<qint64> {
        try {
            return comptage.result();
        } catch (...) {
            return std::nullopt;
        }
    };
    // The counts run one after the other on the same shared document, and the first result is
    // carried by value into the second continuation.
    apres(paiementsPerdusParRestauration(base, document), garde,
          [garde, gardeBase, document, travail, fin, terminer, compter](QFuture<qint64> comptagePaiements) {
              const std::optional<qint64> paiements = compter(comptagePaiements);
              // Without a reliable count the user could not be warned, so the restore ends as
              // failed with nothing written.
              if (!paiements || !gardeBase) {
                  terminer(false);
                  return;
              }
              apres(fraisPerdusParRestauration(*gardeBase, document), garde,
                    [garde, gardeBase, document, travail, fin, terminer, compter,
                     paiements = *paiements](QFuture<qint64> comptageFrais) {
                        const std::optional<qint64> frais = compter(comptageFrais);
                        if (!frais) {
                            terminer(false);
                            return;
                        }
                        // Nothing would be lost, so the first confirmation is enough. With 0
                        // payments and 2 expenses the test fails and the question is asked.
                        if (paiements == 0 && *frais == 0) {
                            restaurerDocument(garde, gardeBase, document, travail, terminer);
                            return;
                        }
                        travail->arreter();
                        const AppLocalizations l = catalogueActif().catalogue();
                        confirmer(garde, l, l.restaurer(), messagePertes(l, paiements, *frais),
                                  QStringLiteral("avertissement"),
                                  [garde, gardeBase, document, travail, fin, terminer](bool oui) {
                                      // This answer comes from a dialog and not through apres, so
                                      // the screen has to be checked by hand.
                                      if (!garde) return;
                                      if (!oui) {
                                          if (fin) fin();  // cancelled: nothing written, nothing shown
                                          return;
                                      }
                                      restaurerDocument(garde, gardeBase, document, travail, terminer);
                                  });
                    });
          });
}

}  // namespace

void exporterVersFichier(QWidget* ecran, BaseDeDonnees& base, std::function<void(bool)> fin) {
    // The day is used only in the suggested file name.
    exporterVersFichier(ecran, base, std::move(fin), QDate::currentDate());
}

void exporterVersFichier(QWidget* ecran, BaseDeDonnees& base, std::function<void(bool)> fin, QDate jour) {
    if (!ecran) {
        // Queued on the application, so that fin runs after this function has returned, as it does
        // on the other paths, and never inside the caller's own call.
        if (fin) QMetaObject::invokeMethod(qApp, [fin] { fin(false); }, Qt::QueuedConnection);
        return;
    }
    const AppLocalizations l = catalogueActif().catalogue();
    QPointer<QWidget> garde = ecran;
    // The common end of an export that succeeded or failed: the notification is shown first, then
    // fin learns the result. A cancelled chooser bypasses it.
    auto terminer = [garde, l, fin](bool ecrit) {
        if (!garde) return;
        afficherNotification(garde, ecrit ? l.sauvegardeReussie() : l.sauvegardeEchec());
        if (fin) fin(ecrit);
    };

    // 1. The document and its text, before anything is shown; the text is made off this thread.
    auto ecrireTexte = [garde, l, fin, terminer, jour](QFuture<QByteArray> resultat) {
        if (!garde) return;
        QByteArray contenu;
        try {
            // Reading the result rethrows whatever exception stopped the worker, which is how a
            // failure to build the text arrives here.
            contenu = resultat.result();
        } catch (...) {
            terminer(false);
            return;
        }
        // 2-3. Where to write it.
        const QVariantMap arguments{{QStringLiteral("titre"), l.sauvegarder()},
                                    {QStringLiteral("nomPropose"), nomFichierSauvegarde(jour)},
                                    {QStringLiteral("extensions"), kExtensionsSauvegarde}};
        // By-value captures are const in the closure below; going through a pointer lets the bytes
        // be moved into the write instead of copied.
        auto texte = std::make_shared<QByteArray>(std::move(contenu));
        choisirFichier(garde, QStringLiteral("enregistrer"), arguments,
                       [garde, fin, terminer, texte](Choix choix, const QString& chemin) {
                           if (choix == Choix::annule) {
                               if (fin) fin(false);  // 4. cancelled: nothing is shown
                               return;
                           }
                           if (choix == Choix::impossible) {
                               terminer(false);
                               return;
                           }
                           // 5-6. The file, replaced only once complete.
                           apres(ecrireFichierSauvegarde(chemin, std::move(*texte)), garde,
                                 [terminer](QFuture<void> ecriture) { terminer(reussi(ecriture)); });
                       });
    };
    apres(exporterSauvegarde(base), ecran, [garde, terminer, ecrireTexte](QFuture<DocumentSauvegarde> lecture) {
        if (!garde) return;
        std::shared_ptr<const DocumentSauvegarde> document;
        try {
            // The worker gets its own share of the document, which therefore stays alive until the
            // text is made even if the screen closes meanwhile.
            document = std::make_shared<const DocumentSauvegarde>(lecture.result());
        } catch (...) {
            terminer(false);
            return;
        }
        apres(QtConcurrent::run([document] { return texteSauvegarde(*document); }), garde, ecrireTexte);
    });
}

void sauvegarderBase(QWidget* ecran, BaseDeDonnees& base, std::function<void()> fin) {
    const AppLocalizations l = catalogueActif().catalogue();
    QPointer<QWidget> garde = ecran;
    QPointer<BaseDeDonnees> gardeBase = &base;
    confirmer(ecran, l, l.sauvegarder(), l.sauvegardeConseil(), QStringLiteral("disquette"),
              [garde, gardeBase, fin](bool oui) {
                  if (!oui || !garde || !gardeBase) {
                      if (fin) fin();
                      return;
                  }
                  // The result is dropped because this fin takes no argument, and
                  // exporterVersFichier has already notified a success or a failure.
                  exporterVersFichier(garde, *gardeBase, [fin](bool) {
                      if (fin) fin();
                  });
              });
}

void restaurerBase(QWidget* ecran, BaseDeDonnees& base, std::function<void()> fin) {
    const AppLocalizations l = catalogueActif().catalogue();
    QPointer<QWidget> garde = ecran;
    QPointer<BaseDeDonnees> gardeBase = &base;
    // One ring is shared by the whole chain, so that whichever step ends the restore can stop it.
    auto travail = std::make_shared<TravailRestauration>(ecran);
    auto terminer = [garde, l, fin, travail](bool reussi) {
        // Stopped before the screen is checked, so the ring goes even when there is no screen left
        // to notify.
        travail->arreter();
        if (!garde) return;
        // The file's content is never part of the message.
        afficherNotification(garde, reussi ? l.restaurationReussie() : l.restaurationEchec());
        if (fin) fin();
    };
    confirmer(ecran, l, l.restaurer(), l.restaurerAvertissement(), QStringLiteral("avertissement"),
              [garde, gardeBase, fin, terminer, travail](bool oui) {
                  if (!oui || !garde) {
                      if (garde && fin) fin();
                      return;
                  }
                  // choisirFichier answers only while the screen exists, so the callback tests
                  // just the database, whose lifetime is separate.
                  choisirFichier(
                      garde, QStringLiteral("ouvrir"), {{QStringLiteral("extensions"), kExtensionsSauvegarde}},
                      [garde, gardeBase, fin, terminer, travail](Choix choix, const QString& chemin) {
                          if (choix == Choix::annule) {
                              if (fin) fin();
                              return;
                          }
                          if (choix == Choix::impossible || !gardeBase) {
                              terminer(false);
                              return;
                          }
                          // Read and decoded off this thread; checked and written on the database's.
                          travail->commencer();
                          apres(lireFichierSauvegarde(chemin), garde,
                                [garde, gardeBase, fin, terminer, travail](QFuture<DocumentSauvegarde> lecture) {
                                    // Shared because the same document passes through both counts
                                    // and possibly a question before restaurerDocument empties it.
                                    auto document = std::make_shared<DocumentSauvegarde>();
                                    try {
                                        // Taken, not copied: the tree may be large. This future is
                                        // the file read's, finished, with no promise left to cancel it.
                                        *document = lecture.takeResult();
                                    } catch (...) {
                                        terminer(false);
                                        return;
                                    }
                                    // Checked again because the database may have gone while the
                                    // file was being read; the reference passed below needs a live
                                    // object.
                                    if (!gardeBase) {
                                        terminer(false);
                                        return;
                                    }
                                    demanderPertes(garde, *gardeBase, document, travail, fin, terminer);
                                });
                      });
              });
}
