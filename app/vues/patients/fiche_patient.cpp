/*
 * Shows one patient as a page laid over the window, with the birth date, the quotes and a floating
 * button for a new quote. Two live queries feed it: surPatient and surDevis store what arrives,
 * and afficherPatient and afficherDevis redraw from patient_ and devis_, as they also do when the
 * language changes. Deletions go to the database and do not touch those fields; the page changes
 * when the queries deliver again. A delivery without a patient leads to fermer, which stops both
 * queries and deletes the page later.
 */
#include "vues/patients/fiche_patient.h"

#include "l10n/langue.h"
#include "modeles/actes.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/kit/icones.h"
#include "vues/patients/liste_patients_liens.h"
#include "vues/patients/liste_patients_lignes.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These are the positions in corps_, given by the order in which the constructor adds the pages;
// the two must change together.
enum PageCorps { kAttente = 0, kContenu = 1, kVide = 2 };

// An icon button whose tooltip is set later (or never).
QPushButton* boutonIconeSansInfobulle(const QString& nom, QWidget* parent) {
    QPushButton* b = boutonIcone(nom, QString(), parent);
    b->setToolTip(QString());
    return b;
}

// One quote of the page: amount and status pill, then date and acts, and the row menu.
class LigneDevisFiche : public QWidget {
public:
    // The quote is read here once and not kept. A changed quote gets a new row, since
    // afficherDevis rebuilds them all.
    LigneDevisFiche(const Devis& devis, std::function<void()> surClic, std::function<void()> surMenu, QWidget* parent)
        : QWidget(parent), surClic_(std::move(surClic)) {
        setObjectName(QStringLiteral("ligneDevisFiche"));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent relies on it to
        // draw and clear its tint.
        setAttribute(Qt::WA_Hover);
        const AppLocalizations l = AppLocalizations::actif();
        auto* ligne = new QHBoxLayout(this);
        ligne->setContentsMargins(24, 10, 16, 10);
        ligne->setSpacing(12);
        auto* colonne = new QVBoxLayout;
        colonne->setSpacing(4);
        auto* haut = new QHBoxLayout;
        haut->setSpacing(12);
        auto* montant = etiquetteTexte(formaterCentimes(devis.montantDevis), this);
        montant->setObjectName(QStringLiteral("montantDevis"));
        montant->setWordWrap(false);
        montant->setFont(police(14, 600));
        haut->addWidget(montant);
        const InfoStatut statut = infoStatut(devis.statut(), l);
        haut->addWidget(new PastilleStatut(statut.libelle, statut.couleur, this));
        haut->addStretch(1);
        colonne->addLayout(haut);

        // Only the parts that exist are joined: a quote with a date but no acts shows the date
        // alone, without a stray separator.
        QStringList morceaux;
        if (devis.dateRdv) morceaux << formaterDate(devis.dateRdv);
        const QString actes = libellesActes(devis.actes);
        if (!actes.isEmpty()) morceaux << actes;
        auto* bas = etiquetteTexte(morceaux.join(QStringLiteral(" · ")), this);
        bas->setObjectName(QStringLiteral("detailDevis"));
        // One line: a wrapping label would ask the scroll area for the height of its narrowest form.
        bas->setWordWrap(false);
        // The text's width no longer counts in the layout, so a long list of acts is cut off
        // instead of widening the row.
        bas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bas->setFont(styles::corpsPetit());
        colorerTexte(bas, schema().surSurfaceVariante);
        colonne->addWidget(bas);
        ligne->addLayout(colonne, 1);

        menu_ = boutonIconeSansInfobulle(QStringLiteral("points"), this);
        // Nameless on screen, as the row's other controls; a screen reader says what it opens.
        menu_->setAccessibleName(l.plusDActions());
        menu_->setObjectName(QStringLiteral("menuLigneDevis"));
        // The button takes its own clicks, so opening the menu does not also trigger the row's
        // surClic_.
        connect(menu_, &QPushButton::clicked, this, std::move(surMenu));
        ligne->addWidget(menu_, 0, Qt::AlignVCenter);
    }

    QPushButton* boutonMenu() const { return menu_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A press that is dragged off the row and released outside opens nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && surClic_) surClic_();
    }
    void paintEvent(QPaintEvent*) override {
        if (!underMouse()) return;
        QPainter p(this);
        p.fillRect(rect(), avecOpacite(schema().surSurface, 0.04));
    }

private:
    std::function<void()> surClic_;
    QPushButton* menu_;
};

}  // namespace

FichePatient::FichePatient(BaseDeDonnees& base, qint64 patientId, QWidget* parent)
    : QWidget(parent), base_(base), patientId_(patientId) {
    setObjectName(QStringLiteral("fichePatient"));
    // A child widget is transparent by default; without its own fill, the window's content would
    // show through the page.
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, schema().surface);
    setPalette(fond);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("barreTitre"));
    barre->setFixedHeight(64);
    auto* ligne = new QHBoxLayout(barre);
    ligne->setContentsMargins(12, 0, 16, 0);
    ligne->setSpacing(4);
    retour_ = boutonIconeSansInfobulle(QStringLiteral("retour"), barre);
    retour_->setObjectName(QStringLiteral("retourFiche"));
    nommerRetour();
    ligne->addWidget(retour_);
    ligne->addSpacing(8);
    titre_ = etiquetteTexte(QString(), barre);
    titre_->setObjectName(QStringLiteral("titreFiche"));
    titre_->setWordWrap(false);
    titre_->setFont(styles::titreGrand());
    // A long name gives way to the buttons at its right instead of pushing them out.
    titre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ligne->addWidget(titre_, 1);
    modifier_ = boutonIconeSansInfobulle(QStringLiteral("crayon"), barre);
    modifier_->setObjectName(QStringLiteral("modifierPatient"));
    ligne->addWidget(modifier_);
    supprimer_ = boutonIconeSansInfobulle(QStringLiteral("corbeille"), barre);
    supprimer_->setObjectName(QStringLiteral("supprimerPatient"));
    ligne->addWidget(supprimer_);
    colonne->addWidget(barre);

    corps_ = new QStackedWidget(this);
    auto* attente = new QWidget(corps_);
    auto* centre = new QVBoxLayout(attente);
    centre->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    corps_->addWidget(attente);

    auto* contenu = new QWidget(corps_);
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 8, 0, 0);
    pile->setSpacing(0);
    auto* infos = new QWidget(contenu);
    auto* blocInfos = new QVBoxLayout(infos);
    blocInfos->setContentsMargins(24, 8, 24, 16);
    blocInfos->setSpacing(8);
    enteteInfos_ = etiquetteTexte(QString(), infos);
    enteteInfos_->setFont(styles::titreMoyen());
    blocInfos->addWidget(enteteInfos_);
    dateNaissance_ = etiquetteTexte(QString(), infos);
    dateNaissance_->setObjectName(QStringLiteral("dateNaissanceFiche"));
    blocInfos->addWidget(dateNaissance_);
    pile->addWidget(infos);
    pile->addWidget(separateur(contenu));
    enteteDevis_ = etiquetteTexte(QString(), contenu);
    enteteDevis_->setFont(styles::titreMoyen());
    enteteDevis_->setContentsMargins(24, 16, 24, 8);
    pile->addWidget(enteteDevis_);

    auto* zone = new QScrollArea(contenu);
    zone->setObjectName(QStringLiteral("zoneDevisFiche"));
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* interieur = new QWidget;
    interieur->setAutoFillBackground(false);
    auto* pileDevis = new QVBoxLayout(interieur);
    pileDevis->setContentsMargins(0, 0, 0, 88);  // room for the floating button
    pileDevis->setSpacing(0);
    aucunDevis_ = etiquetteTexte(QString(), interieur);
    aucunDevis_->setObjectName(QStringLiteral("aucunDevisPatient"));
    aucunDevis_->setAlignment(Qt::AlignCenter);
    aucunDevis_->setContentsMargins(24, 32, 24, 32);
    colorerTexte(aucunDevis_, schema().surSurfaceVariante);
    pileDevis->addWidget(aucunDevis_);
    // Holds nothing but rows and dividers, so afficherDevis can empty it whole while aucunDevis_
    // and the stretch stay in the outer layout.
    liste_ = new QVBoxLayout;
    liste_->setSpacing(0);
    pileDevis->addLayout(liste_);
    pileDevis->addStretch(1);
    // The scroll area takes ownership of interieur, created without a parent. The layout is
    // already set, as QScrollArea requires for the content to show.
    zone->setWidget(interieur);
    zone->viewport()->setAutoFillBackground(false);
    pile->addWidget(zone, 1);
    corps_->addWidget(contenu);
    corps_->addWidget(new QWidget(corps_));  // the empty page drawn before the page goes
    colonne->addWidget(corps_, 1);

    // In no layout: placerBoutonFlottant gives it its size and place over the body.
    nouveauDevis_ = boutonRempli(QString(), this, icone(QStringLiteral("plus"), schema().surPrimaire));
    nouveauDevis_->setObjectName(QStringLiteral("nouveauDevisFiche"));
    nouveauDevis_->setMinimumHeight(56);
    // A plain text replacement: if the style made by boutonRempli stops containing exactly this
    // radius, nothing is replaced and the button keeps its own corners.
    nouveauDevis_->setStyleSheet(nouveauDevis_->styleSheet().replace(QStringLiteral("border-radius: 20px"),
                                                                      QStringLiteral("border-radius: 16px")));
    nouveauDevis_->setEnabled(formulaireDevisDisponible());
    nouveauDevis_->hide();

    connect(retour_, &QPushButton::clicked, this, &FichePatient::fermer);
    // patient_ is read at the click, so the form opens on the latest delivery and not on the
    // record known when the page was built.
    connect(modifier_, &QPushButton::clicked, this, [this] {
        if (patient_) ouvrirFormulairePatient(this, base_, patient_);
    });
    connect(supprimer_, &QPushButton::clicked, this, &FichePatient::supprimerPatient);
    connect(nouveauDevis_, &QPushButton::clicked, this, [this] {
        // No quote but a patient: the request for a new one. ouvrirDevis sends the opposite pair
        // to edit an existing quote.
        if (patient_) demanderFormulaireDevis(this, base_, DemandeFormulaireDevis{std::nullopt, patient_->id});
    });
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] {
        nommerRetour();
        afficherPatient();
        afficherDevis();
    });

    // Drawn once before the queries start: livre_ is still false, so the page shows its waiting
    // state with its labels already in the right language.
    afficherPatient();
    afficherDevis();
    echec_ = new EchecLecture(this);
    echec_->suivre<std::optional<Patient>>(
        abonnementPatient_, [this](auto rappel) { return base_.observerPatient(patientId_, this, std::move(rappel)); },
        [this](const auto& r) { surPatient(r); });
    echec_->suivre<QList<Devis>>(
        abonnementDevis_, [this](auto rappel) { return base_.observerDevisDuPatient(patientId_, this, std::move(rappel)); },
        [this](const auto& r) { surDevis(r); });
}

QString FichePatient::titre() const { return titre_->text(); }
bool FichePatient::attente() const { return corps_->currentIndex() == kAttente; }

void FichePatient::surPatient(const Resultat<std::optional<Patient>>& r) {
    // Separates "nothing delivered yet" from "delivered, and no such patient": patient_ is empty
    // in both cases, but the first waits and the second closes the page.
    livre_ = true;
    patient_ = r.valeur();
    afficherPatient();
    if (!patient_ && !fermee_) {
        // The empty page is drawn first; the page goes right after that frame.
        QPointer<FichePatient> moi = this;
        // Queued, so that fermer does not cancel the subscription from inside its own callback.
        // The page may be destroyed before its turn comes, hence the guarded pointer.
        QMetaObject::invokeMethod(this, [moi] {
            if (moi) moi->fermer();
        }, Qt::QueuedConnection);
    }
}

void FichePatient::surDevis(const Resultat<QList<Devis>>& r) {
    devis_ = r.valeur();
    afficherDevis();
}

void FichePatient::afficherPatient() {
    const AppLocalizations l = AppLocalizations::actif();
    enteteInfos_->setText(l.informations());
    enteteDevis_->setText(l.devis());
    nommerAction(modifier_, l.modifier());
    nommerAction(supprimer_, l.supprimer());
    nouveauDevis_->setText(l.nouveauDevis());
    const bool present = patient_.has_value();
    // Before the first delivery the waiting page shows, whatever patient_ holds; after it, the
    // content for a patient and the blank page for none.
    corps_->setCurrentIndex(!livre_ ? kAttente : present ? kContenu : kVide);
    titre_->setText(present ? nomAffiche(*patient_) : QString());
    modifier_->setVisible(present);
    supprimer_->setVisible(present);
    nouveauDevis_->setVisible(present);
    if (present) {
        // A patient without a birth date gets no line at all, rather than a label with nothing
        // after it.
        dateNaissance_->setVisible(patient_->dateNaissance.has_value());
        dateNaissance_->setText(patient_->dateNaissance
                                    ? l.dateNaissance() + QStringLiteral(" : ") + formaterDate(patient_->dateNaissance)
                                    : QString());
    }
    // Comes after the button's text is set, because its width, and so its left edge, depends on
    // the language.
    placerBoutonFlottant();
}

void FichePatient::afficherDevis() {
    const AppLocalizations l = AppLocalizations::actif();
    // Lines and the dividers between them go together.
    while (QLayoutItem* item = liste_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden now so that old and new rows do not show together, and deleted later in case
            // a row is still handling an event.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete its widget:
        // the two are freed separately.
        delete item;
    }
    // Its pointers are to the rows just sent to deletion.
    lignes_.clear();
    aucunDevis_->setText(l.aucunDevisPatient());
    aucunDevis_->setVisible(devis_.isEmpty());
    for (int i = 0; i < devis_.size(); ++i) {
        const Devis d = devis_[i];
        // Three quotes give three rows and two dividers. Dividers are left out of lignes_, so an
        // index there matches the same index in devis_.
        if (i > 0) liste_->addWidget(separateur());
        auto* ligne = new LigneDevisFiche(
            d, [this, d] { ouvrirDevis(d); }, [this, i] { ouvrirMenuDevis(i); }, nullptr);
        liste_->addWidget(ligne);
        lignes_ << ligne;
    }
}

void FichePatient::ouvrirMenuDevis(int ligne) {
    // The index must fit both lists: the quote is taken from one and the button from the other.
    if (ligne < 0 || ligne >= devis_.size() || ligne >= lignes_.size()) return;
    // A copy, because a delivery can replace devis_ while the menu is open, and the same index
    // could then mean another quote.
    const Devis d = devis_[ligne];
    const AppLocalizations l = AppLocalizations::actif();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDevisFiche"));
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(l.modifier(), this, [this, d] { ouvrirDevis(d); });
    menu->addAction(l.supprimer(), this, [this, d] { supprimerDevis(d); });
    // Sound because afficherDevis alone fills lignes_, and with this type only. The class has no
    // Q_OBJECT, so qobject_cast cannot be used on it.
    auto* bouton = static_cast<LigneDevisFiche*>(lignes_[ligne])->boutonMenu();
    menu->popup(bouton->mapToGlobal(QPoint(0, bouton->height())));
}

void FichePatient::ouvrirDevis(const Devis& devis) {
    demanderFormulaireDevis(this, base_, DemandeFormulaireDevis{devis, std::nullopt});
}

void FichePatient::supprimerDevis(const Devis& devis) {
    const AppLocalizations l = AppLocalizations::actif();
    QPointer<FichePatient> moi = this;
    // Only the id is kept for the answer, which may come after the quote has changed or the page
    // has gone; moi is tested before base_ is reached through it.
    const qint64 id = devis.id;
    confirmerSuppression(this, l, l.supprimerDevisMsg(), [moi, id](bool oui) {
        // No row is removed here: the quotes query delivers the shorter list, and a refused write
        // leaves the page as it was.
        if (moi && oui) signalerSiEchec(moi, moi->base_.supprimerDevis(id));
    });
}

void FichePatient::supprimerPatient() {
    if (!patient_) return;
    const AppLocalizations l = AppLocalizations::actif();
    QPointer<FichePatient> moi = this;
    // Copied with the question, so that the record deleted is the one named in it, whatever
    // patient_ becomes before the answer.
    const qint64 id = patient_->id;
    confirmerSuppression(this, l, l.supprimerPatientMsg(nomAffiche(*patient_)), [moi, id](bool oui) {
        // The patient query then delivers no patient, and the page closes itself.
        if (moi && oui) signalerSiEchec(moi, moi->base_.supprimerPatient(id));
    });
}

void FichePatient::fermer() {
    // The back button and the queued call from surPatient can both lead here; the flag lets the
    // signal go out once.
    if (fermee_) return;
    fermee_ = true;
    // Cancelled before the signal, since the page lives on until deleteLater takes effect and must
    // not be redrawn meanwhile. Receivers of fermee still find a live object.
    abonnementPatient_.annuler();
    abonnementDevis_.annuler();
    hide();
    emit fermee();
    deleteLater();
}

void FichePatient::placerBoutonFlottant() {
    nouveauDevis_->adjustSize();
    // At least 56 high and 24 from the right and bottom edges. On a page of 800 by 600, a button
    // of 180 by 56 lands at 800 - 180 - 24 = 596 and 600 - 56 - 24 = 520. The list's bottom margin
    // of 88 covers these 56 + 24 = 80 with 8 to spare, so a change here must be matched there.
    const QSize s = nouveauDevis_->sizeHint().expandedTo(QSize(0, 56));
    nouveauDevis_->setGeometry(width() - s.width() - 24, height() - s.height() - 24, s.width(), s.height());
    nouveauDevis_->raise();
}

void FichePatient::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placerBoutonFlottant();
}

void FichePatient::nommerRetour() {
    // The catalogue has no "Back": Qt's own translation of the active language says it.
    const QString texte = texteControleQt("QFileDialog", "Back");
    nommerAction(retour_, texte);
}

bool FichePatient::focusNextPrevChild(bool suivant) {
    // The page covers the window: Tab goes round its own controls, never to what lies beneath.
    QWidget* depart = QApplication::focusWidget();
    // With the focus nowhere or outside the page, the walk starts from the page itself.
    if (!depart || !isAncestorOf(depart)) depart = this;
    QWidget* w = depart;
    // Follows the window's focus chain, which also holds the widgets beneath, and passes over
    // those. It ends when it comes back to its start; the count only bounds the walk.
    for (int garde = 0; garde < 10000; ++garde) {
        w = suivant ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == depart) break;
        // isVisible also rules out controls on the pages of corps_ not shown and the buttons
        // hidden while there is no patient.
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // True even when no control was found: false would tell Qt that the focus may leave the page.
    return true;
}

void FichePatient::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Whether the quote form is available may have changed since the page was built, so it is
    // asked again at each showing.
    nouveauDevis_->setEnabled(formulaireDevisDisponible());
}

void FichePatient::suivreFenetre(QWidget* fenetre) {
    // The page is a child of the window but in none of its layouts, so nothing resizes it by
    // itself; the filter set here does.
    fenetre_ = fenetre;
    fenetre->installEventFilter(this);
    setGeometry(fenetre->rect());
}

bool FichePatient::eventFilter(QObject* objet, QEvent* e) {
    if (objet == fenetre_ && e->type() == QEvent::Resize) setGeometry(fenetre_->rect());
    // The event is only watched: the window still handles its own resize.
    return QWidget::eventFilter(objet, e);
}

FichePatient* ouvrirFichePatient(QWidget* contexte, BaseDeDonnees& base, qint64 patientId) {
    // Without a context there is no window to cover, so nothing opens and the caller gets null.
    QWidget* fenetre = contexte ? contexte->window() : nullptr;
    if (!fenetre) return nullptr;
    // The window owns the page, but the page deletes itself once closed: the pointer returned must
    // not be used after fermee.
    auto* page = new FichePatient(base, patientId, fenetre);
    page->suivreFenetre(fenetre);
    page->show();
    page->raise();
    // Dialogs and notifications already shown stay above the page.
    for (QObject* enfant : fenetre->children()) {
        auto* w = qobject_cast<QWidget*>(enfant);
        if (w && w->isVisible() &&
            (w->objectName() == QLatin1String("coucheModale") || w->objectName().startsWith(QLatin1String("notification"))))
            w->raise();
    }
    // Takes the keyboard away from the widgets beneath, so that the first Tab starts from the
    // page.
    page->setFocus();
    return page;
}
