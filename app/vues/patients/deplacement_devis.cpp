/*
 * Moves a quote to another patient once the user has confirmed, undoes such a move, and builds the
 * card shown during the drag. deplacerDevisVersPatient asks through a dialog, and the text of the
 * answer chooses between two writes: the plain move, or the move with the deletion of the emptied
 * record. Only the plain move offers an undo, which runs annulerDeplacement. The question and the
 * writes answer later, so the callbacks hold copies of ids and names, and guarded pointers to the
 * widget and the database.
 */
#include "vues/patients/deplacement_devis.h"

#include "donnees/base_de_donnees.h"
#include "modeles/actes.h"
#include "services/format.h"
#include "vues/kit/echec_ecriture.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/patients/liste_patients_lignes.h"
#include "vues/kit/notifications.h"
#include "vues/kit/theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

// A count of 1 or 0 gives true. It dates from the last building of the list, so it only shapes the
// question; the deleting write answers for itself whether the record went.
bool estDernierDevis(const DevisGlisse& glisse) { return glisse.nombreDevisSource < 2; }

QuestionDeplacement questionDeplacement(const AppLocalizations& l, const QString& source, const QString& cible,
                                        bool dernier) {
    QuestionDeplacement q;
    q.titre = l.deplacerDevisTitre();
    q.message = l.deplacerDevisConfirmer(source, cible);
    if (dernier) {
        q.message += QStringLiteral("\n\n") + l.deplacerDevisDernier(source);
        // Cancel stays first: deplacerDevisVersPatient names the harmless action by its index, 0.
        q.actions = {{l.annuler(), QVariant(), false, {}},
                     {l.deplacerGarderFiche(), kReponseGarder, false, {}},
                     {l.deplacerSupprimerFiche(), kReponseSupprimer, true, {}}};
    } else {
        q.actions = {{l.annuler(), QVariant(), false, {}}, {l.deplacer(), kReponseDeplacer, true, {}}};
    }
    return q;
}

void deplacerDevisVersPatient(QWidget* contexte, BaseDeDonnees& base, const DevisGlisse& glisse, const Patient& cible,
                              std::function<void(IssueDeplacement)> fin) {
    auto terminer = [fin](IssueDeplacement issue) {
        if (fin) fin(issue);
    };
    // The dragged quote carries its own patientId beside the source record; if either is already
    // the target, there is nothing to move.
    if (glisse.source.id == cible.id || glisse.devis.patientId == cible.id) {
        terminer(IssueDeplacement::rien);
        return;
    }
    // Held by value in the callbacks, so the success message and the undo label keep the language
    // in which the question was asked.
    const AppLocalizations l = AppLocalizations::actif();
    // glisse and cible are references that may be gone when the user answers; from here on only
    // these copies are used.
    const qint64 devisId = glisse.devis.id;
    const qint64 sourceId = glisse.source.id;
    const qint64 cibleId = cible.id;
    const QString nomSource = nomAffiche(glisse.source);
    const QString nomCible = nomAffiche(cible);
    const QuestionDeplacement q = questionDeplacement(l, nomSource, nomCible, estDernierDevis(glisse));

    QPointer<QWidget> garde = contexte;
    QPointer<BaseDeDonnees> baseGardee = &base;
    auto* dialogue = new DialogueActions(q.titre, q.message, q.actions, [=](std::optional<QVariant> valeur) {
        // A dismissal gives no value and Cancel gives an invalid QVariant, whose text is empty:
        // both end up as an empty string, and one test covers them.
        const QString reponse = valeur ? valeur->toString() : QString();
        if (!garde || !baseGardee || reponse.isEmpty()) {
            terminer(IssueDeplacement::rien);
            return;
        }
        const QString fait = l.deplacerDevisFait(nomCible);
        if (reponse == kReponseSupprimer) {
            // The move and the deletion of the record left empty: one write, done or refused whole.
            baseGardee->deplacerDevisEtSupprimerPatient(devisId, cibleId, sourceId).then(garde, [=](QFuture<bool> g) {
                if (const std::optional<ErreurBase::Cause> echec = causeEchec(g)) {
                    signalerEchecEcriture(garde, *echec);
                    terminer(IssueDeplacement::echec);
                    return;
                }
                // Without an undo: annulerDeplacement gives back a quote, not a deleted record.
                afficherNotification(garde, fait);
                // False means that the quote moved but the record was kept, having quotes again.
                terminer(g.result() ? IssueDeplacement::ficheSupprimee : IssueDeplacement::ficheGardee);
            });
            return;
        }
        // Reached by both kReponseDeplacer and kReponseGarder, which write the same thing. With
        // garde as context, the continuation does not run once that widget is gone, and fin is
        // then not called.
        baseGardee->deplacerDevis(devisId, cibleId).then(garde, [=](QFuture<qint64> f) {
            // A quote deleted meanwhile moves nowhere: said so, and no move to follow up.
            if (const std::optional<ErreurBase::Cause> echec = causeMiseAJour(f)) {
                signalerEchecEcriture(garde, *echec);
                terminer(IssueDeplacement::echec);
                return;
            }
            if (!baseGardee) {
                terminer(IssueDeplacement::echec);
                return;
            }
            // The undo belongs to the window: it outlives the list's part in the move.
            QPointer<QWidget> fenetre = garde->window();
            Notification n;
            n.texte = fait;
            n.libelleAction = l.annuler();
            n.persistante = true;
            // nomSource travels with the undo so that a refusal can still name a patient whose
            // record no longer exists.
            n.action = [fenetre, baseGardee, devisId, sourceId, nomSource] {
                if (fenetre && baseGardee) annulerDeplacement(fenetre, *baseGardee, devisId, sourceId, nomSource);
            };
            afficherNotification(garde, std::move(n));
            terminer(IssueDeplacement::deplace);
        });
    });
    dialogue->setObjectName(QStringLiteral("dialogueDeplacement"));
    // Its main answer then deletes a record: Enter on the opened question must lose nothing.
    if (estDernierDevis(glisse)) dialogue->definirActionSure(0);
    dialogue->afficher(contexte);
}

void annulerDeplacement(QWidget* contexte, BaseDeDonnees& base, qint64 devisId, qint64 sourceId,
                        const QString& nomSource, std::function<void(bool)> fin) {
    auto terminer = [fin](bool rendu) {
        if (fin) fin(rendu);
    };
    // The database, not the widget, is the context of both steps: the undo goes on after the
    // window has closed, and garde serves only to show messages.
    QPointer<QWidget> garde = contexte;
    QPointer<BaseDeDonnees> baseGardee = &base;
    // Given back to a patient that was deleted meanwhile, the quote would hang on nobody: refused.
    base.patientExiste(sourceId).then(&base, [=](QFuture<bool> f) {
        // Comes before any reading of the result. A failure is told when the widget is still
        // there; a vanished database ends the undo without a message.
        if (const std::optional<ErreurBase::Cause> echec = causeEchec(f); echec || !baseGardee) {
            if (echec && garde) signalerEchecEcriture(garde, *echec);
            terminer(false);
            return;
        }
        if (!f.result()) {
            if (garde) afficherNotification(garde, AppLocalizations::actif().annulationDeplacementImpossible(nomSource));
            terminer(false);
            return;
        }
        // The same write as the move, with the source as its target. It starts only after the
        // existence check has answered yes.
        baseGardee->deplacerDevis(devisId, sourceId).then(baseGardee.data(), [=](QFuture<qint64> g) {
            if (const std::optional<ErreurBase::Cause> echec = causeEchec(g)) {
                if (garde) signalerEchecEcriture(garde, *echec);
                terminer(false);
                return;
            }
            // A result of 0 gives false to fin, without a notification.
            terminer(g.result() > 0);
        });
    });
}

QWidget* apercuDevis(const Devis& devis, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* carte = new QFrame(parent);
    carte->setObjectName(QStringLiteral("apercuDevis"));
    carte->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card, so the background and the rounded corners do not spread to the
    // labels inside it.
    carte->setStyleSheet(QStringLiteral("#apercuDevis { background: %1; border-radius: 8px; }")
                             .arg(css(s.conteneurSecondaire)));
    auto* ombre = new QGraphicsDropShadowEffect(carte);
    ombre->setBlurRadius(18);
    ombre->setOffset(0, 4);
    ombre->setColor(avecOpacite(s.ombre, 0.3));
    // The card takes ownership of the effect.
    carte->setGraphicsEffect(ombre);

    auto* ligne = new QHBoxLayout(carte);
    ligne->setContentsMargins(12, 8, 14, 8);
    ligne->setSpacing(8);
    auto* symbole = new QLabel(carte);
    symbole->setPixmap(pixmapIcone(QStringLiteral("document"), 18, s.surConteneurSecondaire));
    ligne->addWidget(symbole);
    auto* montant = new QLabel(carte);
    // Shown as typed: Qt would otherwise look for markup in the text.
    montant->setTextFormat(Qt::PlainText);
    montant->setFont(police(14, 600));
    montant->setText(formaterCentimes(devis.montantDevis));
    ligne->addWidget(montant);
    const QString actes = libellesActes(devis.actes);
    if (!actes.isEmpty()) {
        auto* texte = new QLabel(carte);
        texte->setObjectName(QStringLiteral("actesApercu"));
        texte->setTextFormat(Qt::PlainText);
        texte->setFont(styles::corpsPetit());
        // elidedText cuts a single line, so line breaks become spaces first. The font is set
        // before this, because the cut at 220 pixels is measured with the label's own metrics.
        QString uneLigne = actes;
        uneLigne.replace(QLatin1Char('\n'), QLatin1Char(' '));
        texte->setText(texte->fontMetrics().elidedText(uneLigne, Qt::ElideRight, 220));
        texte->setMaximumWidth(220);
        ligne->addWidget(texte);
    }
    colorerTexte(carte, s.surConteneurSecondaire);
    return carte;
}
