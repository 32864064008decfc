/*
 * Builds the two dialogs through which a quote's instalments are listed and edited. The list
 * dialog subscribes to the quote's payments; each delivery replaces its copy and redraws the
 * status, the amounts and the lines. Its buttons write to the database without touching that copy,
 * so the screen changes with the next delivery. Adding or editing opens the editor, which checks
 * the amount and dates, hands them to the write function it was given and closes through a single
 * exit. The accepted amount is read once, when the list dialog is built.
 */
#include "vues/paiements/paiements_dialogue.h"

#include "l10n/langue.h"
#include "services/bilan_paiement.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/icones.h"
#include "vues/kit/montant.h"
#include "vues/kit/theme.h"
#include "vues/paiements/paiements_calculs.h"
#include "vues/kit/echec_ecriture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurMaxDialogue = 520;
constexpr int kHauteurMaxDialogue = 620;

// A scroll area as tall as its content asks, so that the card grows with its list until its
// height limit; then it scrolls.
class ZoneLignes : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The height is the content's own hint plus the frame on both sides: lines asking for 200 with
    // a frame of 1 give 202. QScrollArea's own hint is capped by a size based on the font, which
    // would stop the card from growing with a long list.
    QSize sizeHint() const override {
        const QSize s = widget() ? widget()->sizeHint() : QSize();
        return QSize(s.width(), s.height() + 2 * frameWidth());
    }
    // Lets the layout squeeze the area far below its content once the dialog reaches
    // kHauteurMaxDialogue; with a minimum as tall as the lines there would be nothing to scroll.
    QSize minimumSizeHint() const override { return QSize(0, 48); }
};

}  // namespace

// --- Instalment editor ---------------------------------------------------------------------------

EditerEcheanceDialog::EditerEcheanceDialog(const std::optional<Paiement>& existant, Fin fin)
    : Dialogue(OptionsDialogue{.largeurMin = 320, .largeurMax = 440}), fin_(std::move(fin)) {
    setProperty("dialogue", QStringLiteral("editerEcheance"));
    const AppLocalizations& l = catalogueActif().catalogue();
    contenu()->addWidget(titreDialogue(existant ? l.paiementEcheance() : l.paiementAjouterEcheance(), this));

    montant_ = new ChampMontant(l.paiementMontant(), this);
    montant_->setObjectName(QStringLiteral("montant"));
    // A stored amount of 0 opens as an empty field, and an empty text is read back as 0 cents, so
    // saving it untouched keeps the value.
    montant_->definirTexteInitial(existant && existant->montant != 0 ? eurosDepuisCentimes(existant->montant) : QString());
    contenu()->addWidget(montant_);

    // For a new instalment both dates stay unset, which the result carries as empty optionals.
    if (existant) {
        prevue_ = existant->datePrevue;
        paye_ = existant->datePaiement;
    }
    // The callback keeps prevue_, which enregistrer() reads, in step with the field. It reaches
    // the field through the member, which is assigned only after the ChampDate constructor has
    // returned, so it must not run during that construction.
    datePrevue_ = new ChampDate(l.paiementDatePrevue(), prevue_, [this](const std::optional<QDateTime>& d) {
        prevue_ = d;
        datePrevue_->definirValeur(d);
    }, std::nullopt, this);
    datePrevue_->setObjectName(QStringLiteral("datePrevue"));
    contenu()->addWidget(datePrevue_);
    datePaiement_ = new ChampDate(l.paiementPayeLe(), paye_, [this](const std::optional<QDateTime>& d) {
        paye_ = d;
        datePaiement_->definirValeur(d);
    }, std::nullopt, this);
    datePaiement_->setObjectName(QStringLiteral("datePaiement"));
    contenu()->addWidget(datePaiement_);

    erreur_ = ligneEchecEcriture(this);
    contenu()->addWidget(erreur_);
    contenu()->addLayout(rangeeAnnulerEnregistrer(this, l.annuler(), l.enregistrer(), annuler_, enregistrer_));
    connect(annuler_, &QPushButton::clicked, this, [this] { terminer(std::nullopt); });
    connect(enregistrer_, &QPushButton::clicked, this, &EditerEcheanceDialog::enregistrer);
    // Enter calls enregistrer() without going through the button, so disabling the button does not
    // block this path; the method has to test the button's state itself.
    connect(montant_->edition(), &QLineEdit::returnPressed, this, &EditerEcheanceDialog::enregistrer);
    // textEdited is emitted for the user's typing and not for setText(), so filling the field from
    // code leaves a displayed error in place.
    connect(montant_->edition(), &QLineEdit::textEdited, this, [this] { montant_->definirErreur({}); });
}

// Checks the amount first, then the dates, and writes only when all are accepted. An amount error
// returns before the dates are looked at.
void EditerEcheanceDialog::enregistrer() {
    const MontantEcheance m = lireMontantEcheance(montant_->texte(), catalogueActif().catalogue());
    // Set even when the message is empty, which removes the error of an earlier attempt.
    montant_->definirErreur(m.erreur);
    if (!m.erreur.isEmpty()) {
        montant_->edition()->setFocus();
        return;
    }
    // A typed date that is no date holds the save back too (both fields say why).
    const bool prevueLue = datePrevue_->valider();
    if (!datePaiement_->valider() || !prevueLue) return;
    const ResultatEcheance resultat{m.centimes, prevue_, paye_};
    // Without a write function the editor only collects values: it closes at once and the caller
    // receives them through fin_. With one, closing is left to the callback given to
    // attendreEcritureEditeur.
    if (!ecriture_) {
        terminer(resultat);
        return;
    }
    // One write at a time: Save stays disabled until it has answered.
    if (!enregistrer_->isEnabled()) return;
    attendreEcritureEditeur(this, enregistrer_, erreur_, ecriture_(resultat), [this, resultat] { terminer(resultat); });
}

void EditerEcheanceDialog::abandonner() { terminer(std::nullopt); }

// The one exit for saving, cancelling and abandoning. The flag is set before fermer(), so a second
// call, even one caused by the closing itself, does nothing and fin_ runs at most once. An empty
// result means that nothing was saved.
void EditerEcheanceDialog::terminer(std::optional<ResultatEcheance> resultat) {
    if (termine_) return;
    termine_ = true;
    fermer();
    if (fin_) fin_(std::move(resultat));
}

// --- Instalments dialog -------------------------------------------------------------------------

PaiementsDialog::PaiementsDialog(BaseDeDonnees& base, const Devis& devis, const std::optional<Patient>& patient)
    : Dialogue(OptionsDialogue{.largeurMin = 360, .largeurMax = kLargeurMaxDialogue}), base_(base), devis_(devis),
      du_(devis.montantAccepte.value_or(0)), horloge_([] { return QDateTime::currentDateTime(); }) {
    setProperty("dialogue", QStringLiteral("paiements"));
    setMaximumHeight(kHauteurMaxDialogue);
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();

    auto* entete = new QHBoxLayout;
    entete->setSpacing(8);
    titre_ = titreDialogue(patient ? nomPatientPaiements(*patient) : l.titrePaiements(), this);
    titre_->setWordWrap(true);
    entete->addWidget(titre_, 1);
    QPushButton* fermer = boutonIcone(QStringLiteral("croix"), l.annuler(), this);
    fermer->setObjectName(QStringLiteral("fermer"));
    // Qualified because the local button named fermer hides the method of the same name.
    connect(fermer, &QPushButton::clicked, this, [this] { Dialogue::fermer(); });
    entete->addWidget(fermer, 0, Qt::AlignTop);
    contenu()->addLayout(entete);

    auto* resume = new DispositionFlux(nullptr, 16, 8);
    resume->definirCentrageVertical(true);
    pastille_ = new PastilleStatut(QString(), QColor(), this);
    accepte_ = etiquetteTexte(QString(), this);
    paye_ = etiquetteTexte(QString(), this);
    reste_ = etiquetteTexte(QString(), this);
    for (QLabel* e : {accepte_, paye_, reste_}) {
        e->setWordWrap(false);
        e->setFont(styles::corps());
    }
    accepte_->setObjectName(QStringLiteral("accepte"));
    paye_->setObjectName(QStringLiteral("paye"));
    reste_->setObjectName(QStringLiteral("reste"));
    resume->addWidget(pastille_);
    resume->addWidget(accepte_);
    resume->addWidget(paye_);
    resume->addWidget(reste_);
    contenu()->addLayout(resume);

    contenu()->addWidget(separateur(this));
    pile_ = new QStackedWidget(this);
    aucun_ = etiquetteTexte(l.paiementAucun(), pile_);
    aucun_->setObjectName(QStringLiteral("aucunPaiement"));
    aucun_->setAlignment(Qt::AlignCenter);
    aucun_->setContentsMargins(0, 16, 0, 16);
    colorerTexte(aucun_, s.surSurfaceVariante);
    pile_->addWidget(aucun_);
    auto* zone = new ZoneLignes(pile_);
    // redessiner() finds the area by this name; if the two differ, the lookup returns null and the
    // card silently stops following the height of its lines.
    zone->setObjectName(QStringLiteral("listePaiements"));
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->viewport()->setAutoFillBackground(false);
    liste_ = new QWidget(zone);
    liste_->setAutoFillBackground(false);
    lignesListe_ = new QVBoxLayout(liste_);
    lignesListe_->setContentsMargins(0, 0, 0, 0);
    lignesListe_->setSpacing(0);
    // setWidget() switches the widget's background filling back on, so clearing it earlier is not
    // enough.
    zone->setWidget(liste_);
    // QScrollArea fills its widget with the window colour; the lines sit on the card.
    liste_->setAutoFillBackground(false);
    // Added second, hence page 1, the index redessiner() selects when there are payments.
    pile_->addWidget(zone);
    contenu()->addWidget(pile_, 1);
    contenu()->addWidget(separateur(this));

    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    ajouter_ = boutonRempli(l.paiementAjouterEcheance(), this, icone(QStringLiteral("plus"), s.surPrimaire));
    ajouter_->setObjectName(QStringLiteral("ajouterEcheance"));
    connect(ajouter_, &QPushButton::clicked, this, [this] { ajouterOuEditer(std::nullopt); });
    bas->addWidget(ajouter_);
    contenu()->addLayout(bas);

    // Draws the state without payments first, so the dialog has its texts and a size before the
    // first delivery.
    redessiner();
    echec_ = new EchecLecture(this, contenu(), 0);
    // Each delivery is a whole list that replaces the previous one, so lines are never patched one
    // by one.
    echec_->suivre<QList<Paiement>>(abonnement_, [this](auto rappel) {
        return base_.observerPaiements(devis_.id, this, std::move(rappel));
    }, [this](const Resultat<QList<Paiement>>& r) {
        paiements_ = r.valeur();
        livre_ = true;
        redessiner();
    });
}

// The clock decides the status drawn and the date stored when a line is marked paid. It must be
// callable: the redraw uses it immediately.
void PaiementsDialog::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    redessiner();
}

QString PaiementsDialog::titre() const { return titre_->text(); }
QString PaiementsDialog::texteAccepte() const { return accepte_->text(); }
QString PaiementsDialog::textePaye() const { return paye_->text(); }
QString PaiementsDialog::texteReste() const { return reste_->text(); }

// The layout also holds the separators, so lines are picked out by object name: three payments
// make five widgets, of which three are returned.
QList<QWidget*> PaiementsDialog::lignes() const {
    QList<QWidget*> l;
    for (int i = 0; i < lignesListe_->count(); ++i)
        if (QWidget* w = lignesListe_->itemAt(i)->widget(); w && w->objectName() == QLatin1String("lignePaiement")) l << w;
    return l;
}

// Recomputes everything from du_, paiements_ and the clock, and rebuilds the lines from scratch,
// so it can be called at any time after the widgets exist.
void PaiementsDialog::redessiner() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const BilanPaiement bilan = bilanPaiement(du_, paiements_, horloge_());
    const InfoStatut info = infoPaiement(bilan.statut, l);
    pastille_->definir(info.libelle, info.couleur);
    pastille_->adjustSize();
    const QString deuxPoints = QStringLiteral(" : ");
    accepte_->setText(l.paiementAccepte() + deuxPoints + formaterCentimes(du_));
    paye_->setText(l.paiementPaye() + deuxPoints + formaterCentimes(bilan.paye));
    reste_->setText(l.paiementResteDu() + deuxPoints + formaterCentimes(bilan.reste));

    // takeAt() hands over the layout item but not its widget, which remains a child of liste_. The
    // widget is hidden at once and deleted later, so a redraw reached from one of its own buttons
    // does not destroy the sender during its signal.
    while (QLayoutItem* item = lignesListe_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (paiements_.isEmpty()) {
        pile_->setCurrentWidget(aucun_);
    } else {
        for (qsizetype i = 0; i < paiements_.size(); ++i) {
            // Separators go between lines only: none before the first or after the last.
            if (i > 0) lignesListe_->addWidget(separateur(liste_));
            lignesListe_->addWidget(ligne(paiements_.at(i)));
        }
        pile_->setCurrentIndex(1);
    }
    // The list's area asks for its lines' height: its hint, which the stack keeps, is taken again,
    // else the card stays at the height it had with fewer lines and they scroll behind one row.
    if (auto* zone = pile_->findChild<QScrollArea*>(QStringLiteral("listePaiements"))) zone->updateGeometry();
    // The new hint is passed outwards, from the area to the stack and then to the dialog.
    pile_->updateGeometry();
    updateGeometry();
}

QWidget* PaiementsDialog::ligne(const Paiement& p) {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    auto* w = new QWidget(liste_);
    w->setObjectName(QStringLiteral("lignePaiement"));
    w->setProperty("paiementId", p.id);
    auto* rangee = new QHBoxLayout(w);
    rangee->setContentsMargins(0, 4, 0, 4);
    rangee->setSpacing(8);
    const bool paye = p.datePaiement.has_value();
    QPushButton* marquer = boutonIcone(paye ? QStringLiteral("coche_cercle_pleine") : QStringLiteral("cercle"),
                                       paye ? l.paiementMarquerNonRegle() : l.paiementMarquerRegle(), w, 24);
    if (paye) marquer->setIcon(icone(QStringLiteral("coche_cercle_pleine"), QColor::fromRgba(kCouleurPaiementPaye)));
    marquer->setObjectName(QStringLiteral("marquer"));
    const qint64 id = p.id;
    // The button toggles from the state drawn: a paid line has its payment date cleared, an unpaid
    // one gets the clock's time at the click, not at the drawing. The id is captured by value
    // because paiements_ may be replaced meanwhile.
    connect(marquer, &QPushButton::clicked, this, [this, id, paye] {
        signalerSiEchec(this, base_.marquerPaiement(id, paye ? std::nullopt : std::optional<QDateTime>(horloge_())));
    });
    rangee->addWidget(marquer);

    auto* textes = new QVBoxLayout;
    textes->setSpacing(0);
    auto* montant = etiquetteTexte(formaterCentimes(p.montant), w);
    montant->setObjectName(QStringLiteral("montant"));
    montant->setFont(styles::corps());
    montant->setWordWrap(false);
    auto* sous = etiquetteTexte(sousTitreEcheance(p, l), w);
    sous->setObjectName(QStringLiteral("sousTitre"));
    sous->setFont(styles::corpsPetit());
    sous->setWordWrap(false);
    colorerTexte(sous, s.surSurfaceVariante);
    textes->addWidget(montant);
    textes->addWidget(sous);
    rangee->addLayout(textes, 1);

    QPushButton* modifier = boutonIcone(QStringLiteral("crayon"), l.modifier(), w, 20);
    modifier->setObjectName(QStringLiteral("modifier"));
    // Captures a copy of the payment, so the editor opens on the values this line shows.
    connect(modifier, &QPushButton::clicked, this, [this, p] { ajouterOuEditer(p); });
    rangee->addWidget(modifier);
    QPushButton* supprimer = boutonIcone(QStringLiteral("corbeille"), l.supprimer(), w, 20);
    supprimer->setObjectName(QStringLiteral("supprimer"));
    connect(supprimer, &QPushButton::clicked, this, [this, id] { signalerSiEchec(this, base_.supprimerPaiement(id)); });
    rangee->addWidget(supprimer);
    return w;
}

void PaiementsDialog::ajouterOuEditer(const std::optional<Paiement>& existant) {
    // The editor writes and stays open until the write is done: a refused one keeps what was typed.
    auto* editeur = new EditerEcheanceDialog(existant, [](std::optional<ResultatEcheance>) {});
    // The write function captures the database's address and the quote's id rather than this
    // dialog, so it does not depend on the dialog's members. The database must outlive the editor.
    BaseDeDonnees* base = &base_;
    const qint64 devisId = devis_.id;
    // Without an existing payment a row is added to the quote; otherwise the row with that id is
    // updated. All three fields are assigned, so a date emptied in the editor is passed on as
    // empty.
    editeur->definirEcriture([base, devisId, existant](const ResultatEcheance& r) {
        if (!existant) return base->ajouterPaiement(devisId, r.montant, r.datePrevue, r.datePaiement);
        TablePaiementsCompanion ligne;
        ligne.montant = r.montant;
        ligne.datePrevue = r.datePrevue;
        ligne.datePaiement = r.datePaiement;
        return base->modifierPaiement(existant->id, ligne);
    });
    editeur->afficher(this);
}

// The dialog keeps using the database after this returns, so the database must outlive it.
PaiementsDialog* ouvrirPaiementsDialog(QWidget* contexte, BaseDeDonnees& base, const Devis& devis,
                                       const std::optional<Patient>& patient) {
    auto* dialogue = new PaiementsDialog(base, devis, patient);
    dialogue->afficher(contexte);
    return dialogue;
}
