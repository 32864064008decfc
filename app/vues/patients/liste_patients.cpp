/*
 * Shows the patients with their quotes, with a search, an optional grouping by day between two
 * date bounds, and the actions to create, open, move, delete and import. A live query delivers the
 * data; each delivery is computed in the background and then swapped in together with its entries.
 * A change of search, grouping, bound or language recomputes at once from the last data kept. Both
 * paths end in montrer, which picks the welcome page or the list. Deletions only ask and write:
 * the list changes when the query delivers again.
 */
#include "vues/patients/liste_patients.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/patients/deplacement_devis.h"
#include "vues/kit/dialogue.h"
#include "vues/patients/fiche_patient.h"
#include "vues/kit/icones.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/patients/liste_patients_liens.h"
#include "vues/patients/liste_patients_vue.h"
#include "vues/kit/page_section.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indices into corps_: they must follow the order in which the constructor adds the three pages.
enum PageCorps { kAttente = 0, kAccueil = 1, kListe = 2 };

QLabel* texteMuet(QWidget* parent) {
    auto* l = etiquetteTexte(QString(), parent);
    colorerTexte(l, schema().surSurfaceVariante);
    return l;
}

// The content has a stretch of 100 against 1 on each side, so it takes nearly the whole width
// until it reaches its maximum; the rest is then split evenly. The search field, limited to 360,
// leaves about 320 on each side of a row of 1000.
QWidget* centre(QWidget* contenu, QWidget* parent) {
    auto* ligne = new QWidget(parent);
    auto* l = new QHBoxLayout(ligne);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch(1);
    l->addWidget(contenu, 100);
    l->addStretch(1);
    return ligne;
}

}  // namespace

// Widgets are built without their texts, which actualiserTextes sets at the end and again at each
// change of language. The subscription comes last because a delivery leads to montrer, which uses
// the widgets of all the pages.
ListePatients::ListePatients(BaseDeDonnees& base, QWidget* parent) : QWidget(parent), base_(base) {
    setObjectName(QStringLiteral("listePatientsEcran"));
    const SchemaCouleurs& s = schema();
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    // Title bar.
    QWidget* barre = barreTitreSection(titre_, this);
    // New controls go into the bar's own layout; the cast relies on barreTitreSection giving it a
    // horizontal one.
    auto* actions = static_cast<QHBoxLayout*>(barre->layout());
    actions->setSpacing(8);
    nouveauPatient_ = boutonTonal(QString(), barre);
    nouveauPatient_->setObjectName(QStringLiteral("nouveauPatient"));
    actions->addWidget(nouveauPatient_);
    nouveauDevis_ = boutonTonal(QString(), barre);
    nouveauDevis_->setObjectName(QStringLiteral("nouveauDevis"));
    nouveauDevis_->setEnabled(formulaireDevisDisponible());
    actions->addWidget(nouveauDevis_);
    menuDonnees_ = new QPushButton(barre);
    menuDonnees_->setObjectName(QStringLiteral("menuDonnees"));
    menuDonnees_->setCursor(Qt::PointingHandCursor);
    menuDonnees_->setIcon(icone(QStringLiteral("fleche_bas"), s.surSurfaceVariante));
    menuDonnees_->setIconSize(QSize(18, 18));
    menuDonnees_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
    menuDonnees_->setMinimumHeight(36);
    menuDonnees_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                           " border-radius: 18px; padding: 0 10px 0 14px; font-weight: 600; }"
                                           "QPushButton:hover { background: %4; }")
                                .arg(css(s.conteneurSurfaceBas), css(s.surSurface), css(s.contourVariante),
                                     css(s.conteneurSurface)));
    actions->addWidget(menuDonnees_);
    colonne->addWidget(barre);

    corps_ = new QStackedWidget(this);
    colonne->addWidget(corps_, 1);

    // 1. Nothing delivered yet.
    auto* attente = new QWidget(corps_);
    (new QVBoxLayout(attente))->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    corps_->addWidget(attente);

    // 2. No patient at all: the welcome state.
    auto* accueil = new QWidget(corps_);
    accueil->setObjectName(QStringLiteral("accueilPatients"));
    auto* accueilCentre = new QVBoxLayout(accueil);
    auto* colonneAccueil = new QWidget(accueil);
    colonneAccueil->setMaximumWidth(460);
    auto* pileAccueil = new QVBoxLayout(colonneAccueil);
    pileAccueil->setSpacing(16);
    auto* logo = new QLabel(colonneAccueil);
    logo->setObjectName(QStringLiteral("logoAccueil"));
    // At least two image pixels per logical pixel, so the logo is scaled to 520 pixels or more and
    // still takes 260 on screen.
    const qreal ratio = qMax<qreal>(2.0, devicePixelRatioF());
    QPixmap image(QStringLiteral(":/assets/images/sorelvin_logo.png"));
    // Without the image the label stays empty and the rest of the page is unaffected.
    if (!image.isNull()) {
        image = image.scaledToWidth(qRound(260 * ratio), Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
        logo->setPixmap(image);
    }
    logo->setAlignment(Qt::AlignCenter);
    pileAccueil->addWidget(logo);
    titreAccueil_ = etiquetteTexte(QString(), colonneAccueil);
    titreAccueil_->setObjectName(QStringLiteral("titreAccueil"));
    titreAccueil_->setFont(styles::titreGrand());
    titreAccueil_->setAlignment(Qt::AlignCenter);
    pileAccueil->addWidget(titreAccueil_);
    messageAccueil_ = texteMuet(colonneAccueil);
    messageAccueil_->setAlignment(Qt::AlignCenter);
    pileAccueil->addWidget(messageAccueil_);
    auto* boutonsAccueil = new QHBoxLayout;
    boutonsAccueil->setSpacing(12);
    boutonsAccueil->addStretch(1);
    accueilNouveauPatient_ =
        boutonRempli(QString(), colonneAccueil, icone(QStringLiteral("personne_plus"), s.surPrimaire));
    accueilNouveauPatient_->setObjectName(QStringLiteral("accueilNouveauPatient"));
    boutonsAccueil->addWidget(accueilNouveauPatient_);
    accueilImporter_ = boutonContour(QString(), colonneAccueil, icone(QStringLiteral("televerser"), s.primaire));
    accueilImporter_->setObjectName(QStringLiteral("accueilImporter"));
    // The disabled look is appended, since setStyleSheet alone would replace the rules the button
    // already has.
    accueilImporter_->setStyleSheet(accueilImporter_->styleSheet() +
                                    QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }")
                                        .arg(css(avecOpacite(s.surSurface, 0.38)), css(avecOpacite(s.surSurface, 0.12))));
    boutonsAccueil->addWidget(accueilImporter_);
    boutonsAccueil->addStretch(1);
    pileAccueil->addSpacing(8);
    pileAccueil->addLayout(boutonsAccueil);
    accueilCentre->addStretch(1);
    accueilCentre->addWidget(colonneAccueil, 0, Qt::AlignHCenter);
    // Twice the stretch of the top: of 300 free pixels, 100 go above the block and 200 below,
    // which places it a little above the middle.
    accueilCentre->addStretch(2);
    corps_->addWidget(accueil);

    // 3. The list.
    auto* liste = new QWidget(corps_);
    auto* pile = new QVBoxLayout(liste);
    pile->setContentsMargins(8, 8, 8, 0);
    pile->setSpacing(8);

    recherche_ = new QLineEdit(liste);
    recherche_->setObjectName(QStringLiteral("recherchePatients"));
    recherche_->setMaximumWidth(360);
    recherche_->setMinimumHeight(40);
    ajouterLoupe(recherche_);
    effacerRecherche_ = recherche_->addAction(icone(QStringLiteral("croix"), s.surSurfaceVariante), QLineEdit::TrailingPosition);
    effacerRecherche_->setVisible(false);
    recherche_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 20px;"
                                             " padding: 0 8px; }"
                                             "QLineEdit:focus { border: 2px solid %3; }")
                                  .arg(css(s.conteneurSurfaceBas), css(s.contour), css(s.primaire)));
    pile->addWidget(centre(recherche_, liste));

    auto* ligneJour = new QWidget(liste);
    auto* lj = new QHBoxLayout(ligneJour);
    lj->setContentsMargins(0, 0, 0, 0);
    lj->setSpacing(12);
    lj->addStretch(1);
    libelleJour_ = etiquetteTexte(QString(), ligneJour);
    libelleJour_->setWordWrap(false);
    lj->addWidget(libelleJour_);
    interrupteur_ = new Interrupteur(ligneJour);
    interrupteur_->setObjectName(QStringLiteral("interrupteurJour"));
    libelleJour_->setBuddy(interrupteur_);  // names the switch for a screen reader
    lj->addWidget(interrupteur_);
    lj->addStretch(1);
    pile->addWidget(ligneJour);

    lignesBornes_ = new QWidget(liste);
    auto* lb = new QHBoxLayout(lignesBornes_);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(12);
    lb->addStretch(1);
    // Makes one bound button. The callback given to boutonBorne removes the bound, while a click
    // on the button opens the date choice. The inner lambdas copy haute because they outlive this
    // call.
    auto borne = [&](bool haute) {
        QPushButton* b = ::boutonBorne(lignesBornes_, [this, haute] { definirBorne(haute, std::nullopt); });
        b->setObjectName(haute ? QStringLiteral("borneMax") : QStringLiteral("borneMin"));
        connect(b, &QPushButton::clicked, this, [this, haute] { choisirBorne(haute); });
        lb->addWidget(b);
        return b;
    };
    borneMin_ = borne(false);
    borneMax_ = borne(true);
    lb->addStretch(1);
    pile->addWidget(lignesBornes_);

    auto* tableau = new QWidget(liste);
    auto* pt = new QVBoxLayout(tableau);
    pt->setContentsMargins(0, 0, 0, 0);
    pt->setSpacing(0);
    entete_ = new EnteteColonnesPatients(tableau);
    pt->addWidget(entete_);
    pt->addWidget(separateur(tableau));
    zoneListe_ = new QStackedWidget(tableau);
    vue_ = new VueListePatients(zoneListe_);
    zoneListe_->addWidget(vue_);
    aucuneEntree_ = texteMuet(zoneListe_);
    aucuneEntree_->setObjectName(QStringLiteral("aucuneEntree"));
    aucuneEntree_->setAlignment(Qt::AlignCenter);
    zoneListe_->addWidget(aucuneEntree_);
    pt->addWidget(zoneListe_, 1);
    pile->addWidget(tableau, 1);
    corps_->addWidget(liste);
    // Lets eventFilter see the viewport's resizes and pass its width on to the header row.
    vue_->viewport()->installEventFilter(this);

    // Actions.
    connect(nouveauPatient_, &QPushButton::clicked, this, [this] { ouvrirFormulairePatient(this, base_); });
    connect(accueilNouveauPatient_, &QPushButton::clicked, this, [this] { ouvrirFormulairePatient(this, base_); });
    connect(nouveauDevis_, &QPushButton::clicked, this,
            [this] { demanderFormulaireDevis(this, base_, DemandeFormulaireDevis{}); });
    connect(menuDonnees_, &QPushButton::clicked, this, &ListePatients::ouvrirMenuDonnees);
    connect(accueilImporter_, &QPushButton::clicked, this, &ListePatients::lancerImport);
    // Each change of the text rebuilds the list from the top, as the old scroll position means
    // little among other results.
    connect(recherche_, &QLineEdit::textChanged, this, [this](const QString& texte) {
        texteRecherche_ = texte;
        effacerRecherche_->setVisible(!texte.isEmpty());
        reconstruire(false);
    });
    // Clearing emits textChanged, so the handler above hides this action and rebuilds the list.
    connect(effacerRecherche_, &QAction::triggered, this, [this] { recherche_->clear(); });
    raccourciStandard(this, QKeySequence::New, [this] { ouvrirFormulairePatient(this, base_); });
    raccourciStandard(this, QKeySequence::Find, [this] {
        recherche_->setFocus(Qt::ShortcutFocusReason);
        recherche_->selectAll();
    });
    connect(interrupteur_, &QAbstractButton::toggled, this, [this](bool parJour) {
        parJour_ = parJour;
        reconstruire(false);
    });
    // The view only reports what the user does; the forms, questions and writes behind these
    // callbacks are started from this screen.
    vue_->surDevis = [this](const Devis& d) { demanderFormulaireDevis(this, base_, DemandeFormulaireDevis{d, std::nullopt}); };
    vue_->surSupprimerDevis = [this](const Devis& d) { supprimerDevis(d); };
    vue_->surEntete = [this](const Patient& p) { ouvrirFichePatient(this, base_, p.id); };
    vue_->surSupprimerPatient = [this](const Patient& p) { supprimerPatient(p); };
    vue_->surDepot = [this](const DevisGlisse& g, const Patient& cible) { deplacerDevisVersPatient(this, base_, g, cible); };
    vue_->surDeplacerDevis = [this](const DevisGlisse& g) {
        // The patient chosen as in the quote form, then the same question and undo as a drop.
        QPointer<ListePatients> moi = this;
        // The choice is answered later, possibly after the screen is gone, hence the guarded
        // pointer. No patient chosen means no move.
        demanderAutrePatient(this, base_, g.source.id, [moi, g](std::optional<Patient> cible) {
            if (moi && cible) deplacerDevisVersPatient(moi, moi->base_, g, *cible);
        });
    };
    vue_->apercu = [](const Devis& d, QWidget* parent) { return apercuDevis(d, parent); };
    // The entries are computed with the language's texts, so they are rebuilt as well as the
    // labels. The scroll position is kept because the data has not changed.
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] {
        actualiserTextes();
        reconstruire(true);
    });

    actualiserTextes();
    // With no data yet, this shows the waiting page and a title without a count.
    reconstruire(false);
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<GroupePatient>>(
        abonnement_, [this](auto rappel) { return base_.observerPatientsAvecDevis(this, std::move(rappel)); },
        [this](const auto& r) { surLivraison(r); });
}

ListePatients::~ListePatients() = default;

QAbstractButton* ListePatients::interrupteurJour() const { return interrupteur_; }

// Read from the page shown rather than kept apart, so the two cannot disagree.
ListePatients::Etat ListePatients::etat() const {
    switch (corps_->currentIndex()) {
    case kAccueil:
        return Etat::accueil;
    case kListe:
        return Etat::liste;
    default:
        return Etat::attente;
    }
}

QString ListePatients::titre() const { return titre_->text(); }

// Empty while the list itself is shown, even if the label still holds a text.
QString ListePatients::texteAucuneEntree() const {
    return zoneListe_->currentWidget() == aucuneEntree_ ? aucuneEntree_->text() : QString();
}

void ListePatients::surLivraison(const Resultat<ListePartagee<GroupePatient>>& resultat) {
    // The count, the keys and the sort grow with the practice: computed off the interface thread,
    // which only swaps the entries in. What is shown stays until then.
    auto donnees = std::make_shared<const ListePartagee<GroupePatient>>(resultat.valeur());
    const QString recherche = texteRecherche_;
    const bool parJour = parJour_;
    const BornesJours bornes = bornes_;
    const AppLocalizations l = AppLocalizations::actif();
    // The computation works on copies of the search, grouping, bounds and language, since the user
    // can change the members while it runs.
    calcul_->demander([donnees, recherche, parJour, bornes, l, suivi = suivi_] {
        return suivi->calculer(*donnees, recherche, parJour, bornes, l);
    },
                      [this, donnees, recherche, parJour, bornes, langue = l.localeName()](ListePatientsCalculee c) {
                          // Replaced only now, not on delivery, so that until the computation ends
                          // reconstruire keeps working on the data that is on screen.
                          donnees_ = donnees;
                          // The search, grouping, bounds or language changed meanwhile: built again.
                          if (recherche != texteRecherche_ || parJour != parJour_ || bornes != bornes_ ||
                              langue != AppLocalizations::actif().localeName()) {
                              // For example, a result computed for "mar" arrives when the field
                              // reads "marc": its entries are dropped and the new data is computed
                              // again for "marc".
                              reconstruire(true);
                              return;
                          }
                          montrer(std::move(c), true);
                      });
}

// Only watches: the event goes on to the base class, so the view still handles its own resize.
bool ListePatients::eventFilter(QObject* objet, QEvent* e) {
    // The header row's columns follow the list's rows, whose width the scroll bar may take from.
    if (objet == vue_->viewport() && e->type() == QEvent::Resize) entete_->definirLargeurUtile(vue_->viewport()->width());
    return QWidget::eventFilter(objet, e);
}

void ListePatients::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The quote form may have been installed after the screen was built.
    nouveauDevis_->setEnabled(formulaireDevisDisponible());
}

void ListePatients::actualiserTextes() {
    const AppLocalizations l = AppLocalizations::actif();
    nouveauPatient_->setText(l.nouveauPatient());
    nouveauDevis_->setText(l.nouveauDevis());
    vue_->setAccessibleName(l.tousLesPatients());
    menuDonnees_->setText(l.donnees());
    nommerAction(menuDonnees_, l.donnees());
    titreAccueil_->setText(l.aucunPatient());
    messageAccueil_->setText(l.etatVidePatientsMessage());
    accueilNouveauPatient_->setText(l.nouveauPatient());
    accueilImporter_->setText(l.importerPatients());
    nommerIndication(recherche_, l.rechercher());
    nommerAction(recherche_, effacerRecherche_, l.effacer());
    libelleJour_->setText(l.classerParDate());
    // Given their present values, the bounds do not change: only the captions are rewritten, and
    // no rebuild starts.
    definirBorne(false, bornes_.min);
    definirBorne(true, bornes_.max);
    // The header has no text to set here; it is repainted for the new language.
    entete_->update();
}

// Computes on the interface thread from the data already held, so a change made by the user shows
// at once. Before the first data there is nothing to compute and the waiting page stays.
void ListePatients::reconstruire(bool garderDefilement) {
    if (!donnees_) {
        titre_->setText(AppLocalizations::actif().patients());
        corps_->setCurrentIndex(kAttente);
        return;
    }
    montrer(calculerListePatients(*donnees_, texteRecherche_, parJour_, bornes_, AppLocalizations::actif()),
            garderDefilement);
}

// Needs donnees_ to be set: both callers make sure of it. The entries must have been computed from
// that same data, as the model receives the two together.
void ListePatients::montrer(ListePatientsCalculee calcul, bool garderDefilement) {
    const AppLocalizations l = AppLocalizations::actif();
    titre_->setText(l.patients() + QStringLiteral(" (") + QString::number(calcul.nombre) + QStringLiteral(")"));
    // Tests the data before any search. A search without a match leaves the data non-empty, so it
    // stays on the list page and shows the message there, not the welcome page.
    if (donnees_->isEmpty()) {
        // Whatever the search and the grouping.
        vue_->modele()->definir(donnees_, QList<EntreePatients>{}, parJour_);
        corps_->setCurrentIndex(kAccueil);
        return;
    }
    corps_->setCurrentIndex(kListe);
    lignesBornes_->setVisible(parJour_);
    entete_->definirParJour(parJour_);
    const bool vide = calcul.entrees.isEmpty();
    // Read before the model gets its new entries, which may move the scroll bar. When put back,
    // the value is limited to the range: 900 becomes 400 if the bar now ends at 400.
    const int defilement = vue_->verticalScrollBar()->value();
    vue_->modele()->definir(donnees_, calcul, parJour_);
    if (garderDefilement) vue_->verticalScrollBar()->setValue(defilement);
    else vue_->scrollToTop();
    // The leading colons reach the free function; without them the member of the same name would
    // be found first.
    aucuneEntree_->setText(vide ? ::texteAucuneEntree(texteRecherche_, l) : QString());
    zoneListe_->setCurrentWidget(vide ? static_cast<QWidget*>(aucuneEntree_) : vue_);
}

// Opens the date choice on the present bound, or on today when there is none. The lambda does not
// capture the reference to the bound, which belongs to this object and could be gone when the
// answer comes.
void ListePatients::choisirBorne(bool haute) {
    const std::optional<QDateTime>& borne = haute ? bornes_.max : bornes_.min;
    QPointer<ListePatients> moi = this;
    choisirDate(this, borne ? borne->date() : QDate::currentDate(), [moi, haute](std::optional<QDate> jour) {
        // A dismissed choice leaves the bound as it was; removing it goes through the callback
        // given to boutonBorne.
        if (!moi || !jour) return;
        // A bound is kept as the start of the chosen day: 14 March becomes 14 March at 00:00.
        moi->definirBorne(haute, QDateTime(*jour, QTime(0, 0)));
    });
}

// Stores one bound, or removes it when none is given, and writes its caption: the label alone, or
// the label followed by the date. The list is rebuilt only if the value differs, which lets
// actualiserTextes call this just for the caption.
void ListePatients::definirBorne(bool haute, const std::optional<QDateTime>& borne) {
    const AppLocalizations l = AppLocalizations::actif();
    std::optional<QDateTime>& cible = haute ? bornes_.max : bornes_.min;
    // Compared before the assignment, after which the two would be equal. The argument may even be
    // the stored bound itself, when actualiserTextes calls.
    const bool change = cible != borne;
    cible = borne;
    QPushButton* bouton = haute ? borneMax_ : borneMin_;
    const QString libelle = haute ? l.periodeAvant() : l.periodeApres();
    bouton->setText(borne ? libelle + QLatin1Char(' ') + formaterDate(borne) : libelle);
    if (change) reconstruire(false);
}

void ListePatients::supprimerPatient(const Patient& patient) {
    const AppLocalizations l = AppLocalizations::actif();
    QPointer<ListePatients> moi = this;
    // Only the id is kept for the answer: the reference to the patient may no longer be valid once
    // the user has replied.
    const qint64 id = patient.id;
    confirmerSuppression(this, l, l.supprimerPatientMsg(nomAffiche(patient)), [moi, id](bool oui) {
        // Nothing is removed from the list here. A refused write is reported, and a successful one
        // shows when the live query delivers.
        if (moi && oui) signalerSiEchec(moi, moi->base_.supprimerPatient(id));
    });
}

// Works as supprimerPatient does: the id is copied, the question is asked, and the write starts
// only on a yes while the screen exists.
void ListePatients::supprimerDevis(const Devis& devis) {
    const AppLocalizations l = AppLocalizations::actif();
    QPointer<ListePatients> moi = this;
    const qint64 id = devis.id;
    confirmerSuppression(this, l, l.supprimerDevisMsg(), [moi, id](bool oui) {
        if (moi && oui) signalerSiEchec(moi, moi->base_.supprimerDevis(id));
    });
}

void ListePatients::ouvrirMenuDonnees() {
    const AppLocalizations l = AppLocalizations::actif();
    // Made anew at each opening, so its texts are in the current language, and deleted when it
    // closes.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDonneesPatients"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(l.importerPatients(), this, &ListePatients::lancerImport);
    // Placed 4 pixels under the button, aligned with its left edge. popup returns at once; the
    // chosen action calls lancerImport later.
    menu->popup(menuDonnees_->mapToGlobal(QPoint(0, menuDonnees_->height() + 4)));
}

// Reached from the data menu and from the welcome page. It explains the import first, and the
// import is asked for only after the user agrees.
void ListePatients::lancerImport() {
    const AppLocalizations l = AppLocalizations::actif();
    QPointer<ListePatients> moi = this;
    auto* dialogue = new DialogueActions(
        l.importerPatients(), l.importExplication(), {{l.annuler(), false, false, {}}, {l.importer(), true, true, {}}},
        [moi](std::optional<QVariant> valeur) {
            // No value, or one that is false, ends here; only a true answer goes on to the import.
            if (!valeur || !valeur->toBool()) return;
            // Only while the screen is still shown.
            if (!moi || !moi->isVisible()) return;
            demanderImportPatients(moi, moi->base_, {});
        });
    dialogue->setObjectName(QStringLiteral("dialogueImport"));
    dialogue->afficher(this);
}
