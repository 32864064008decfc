/*
 * Shows the steering screen and recomputes it whenever the quotes, the objective, the analyses
 * setting, the language or the clock changes. The constructor builds the fixed part once, then
 * subscribes to the quotes; each delivery is kept in lignes_ and leads to reconstruire. That
 * method gathers the inputs and hands the calculation to calcul_, whose result comes back to
 * montrer, which builds a new set of blocks and swaps it for the old one. Nothing is computed
 * before the first delivery or while the screen is hidden; showing it catches up. Settings are
 * written first and the display follows from their change signals.
 */
#include "vues/pilotage/vue_pilotage.h"

#include "l10n/langue.h"
#include "services/reglages.h"
#include "vues/kit/attente.h"
#include "vues/kit/cartes.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/montant.h"
#include "vues/kit/page_section.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"
#include "vues/pilotage/pilotage_elements.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMargeListe = 16;
// Serves both between the cards of a group and between the blocks of the column.
constexpr int kEspaceCartes = 12;

// The objective field: dense, outlined, "€" after the amount.
class ChampObjectif : public ChampTexte {
public:
    // The sign is a separate label inside the field's frame, so it is not part of the text that is
    // read back when the objective is saved.
    explicit ChampObjectif(QWidget* parent) : ChampTexte(QString(), parent) {
        setObjectName(QStringLiteral("champObjectif"));
        auto* euro = new QLabel(QStringLiteral("€"), this);
        euro->setTextFormat(Qt::PlainText);
        colorerTexte(euro, schema().surSurfaceVariante);
        interieur()->addWidget(euro);
    }
};

QLabel* titreBloc(const QString& texte, QWidget* parent) {
    QLabel* l = etiquetteTexte(texte, parent);
    l->setObjectName(QStringLiteral("titreBloc"));
    l->setFont(styles::titreMoyen());
    l->setWordWrap(true);
    return l;
}

}  // namespace

// The order matters: retraduire writes to the title, the button and the label, so it runs once
// they exist, and the subscription comes last. The default clock is the system's; definirHorloge
// puts another in its place.
VuePilotage::VuePilotage(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("vuePilotage"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(barreTitreSection(titre_, this));

    pile_ = new QStackedWidget(this);
    colonne->addWidget(pile_, 1);
    auto* attente = new QWidget(pile_);
    auto* centre = new QVBoxLayout(attente);
    centre->addStretch(1);
    centre->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    centre->addStretch(1);
    // Added first, so it is page 0 and the one shown at the start; enAttente relies on that index,
    // and montrer on the scroll area being page 1.
    pile_->addWidget(attente);

    defilement_ = new QScrollArea(pile_);
    defilement_->setObjectName(QStringLiteral("defilementPilotage"));
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->verticalScrollBar()->setStyleSheet(feuilleDefilementFin());
    auto* contenu = new QWidget(defilement_);
    contenu->setObjectName(QStringLiteral("contenuPilotage"));
    defilement_->setWidget(contenu);
    // The viewport is watched rather than the window because its width also changes when the
    // vertical scroll bar comes or goes.
    defilement_->viewport()->installEventFilter(this);
    pile_->addWidget(defilement_);

    liste_ = new QVBoxLayout(contenu);
    liste_->setContentsMargins(kMargeListe, kMargeListe, kMargeListe, kMargeListe);
    liste_->setSpacing(kEspaceCartes);

    // The objective row, wrapping on a narrow window.
    auto* ligneObjectif = new QWidget(contenu);
    ligneObjectif->setObjectName(QStringLiteral("ligneObjectif"));
    auto* flux = new DispositionFlux(ligneObjectif, 12, 8);
    flux->setContentsMargins(0, 0, 0, 0);
    flux->definirCentrageVertical(true);
    libelleObjectif_ = etiquetteTexte(QString(), ligneObjectif);
    libelleObjectif_->setObjectName(QStringLiteral("libelleObjectif"));
    libelleObjectif_->setFont(styles::corps());
    libelleObjectif_->setWordWrap(false);
    flux->addWidget(libelleObjectif_);
    auto* champ = new ChampObjectif(ligneObjectif);
    champ->setFixedWidth(160);
    champ_ = champ->edition();
    appliquerMontantAvecEspaces(champ_);
    champ_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Filled once, when the screen is made; later changes of the objective leave what is typed.
    champ_->setText(texteObjectifInitial(reglages().objectifAnnuel()));
    flux->addWidget(champ);
    enregistrer_ = boutonRempli(QString(), ligneObjectif);
    enregistrer_->setObjectName(QStringLiteral("enregistrerObjectif"));
    flux->addWidget(enregistrer_);
    liste_->addWidget(ligneObjectif);
    // Enter in the field and the button take the same path.
    connect(champ_, &QLineEdit::returnPressed, this, [this] { enregistrerObjectif(); });
    connect(enregistrer_, &QPushButton::clicked, this, [this] { enregistrerObjectif(); });

    // The analyses switch: the box, or anywhere on its row.
    ligneAnalyses_ = new QWidget(contenu);
    ligneAnalyses_->setObjectName(QStringLiteral("ligneAnalyses"));
    ligneAnalyses_->setCursor(Qt::PointingHandCursor);
    auto* rangee = new QHBoxLayout(ligneAnalyses_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(4);
    case_ = new QCheckBox(ligneAnalyses_);
    case_->setObjectName(QStringLiteral("caseAnalyses"));
    case_->setFixedSize(32, 32);
    case_->setChecked(reglages().afficherAnalysesPilotage());
    rangee->addWidget(case_);
    texteAnalyses_ = etiquetteTexte(QString(), ligneAnalyses_);
    texteAnalyses_->setBuddy(case_);  // names the box for a screen reader
    texteAnalyses_->setFont(styles::corps());
    texteAnalyses_->setWordWrap(false);
    rangee->addWidget(texteAnalyses_);
    rangee->addStretch(1);
    // The row and its label are filtered for mouse clicks, the box for the Enter key; the box
    // handles its own clicks.
    ligneAnalyses_->installEventFilter(this);
    case_->installEventFilter(this);
    texteAnalyses_->installEventFilter(this);
    liste_->addWidget(ligneAnalyses_);
    // `clicked` and not `toggled`: it is not emitted by setChecked, so bringing the box in line
    // with the setting further down does not write the setting again.
    connect(case_, &QCheckBox::clicked, this, [](bool coche) { reglages().definirAfficherAnalysesPilotage(coche); });

    // An empty placeholder, so that the first montrer has a widget to replace, like the later
    // ones.
    blocs_ = new QWidget(contenu);
    liste_->addWidget(blocs_);
    liste_->addStretch(1);

    // Run once here and again at each language change. The first run only sets the texts: lignes_
    // is still empty, so reconstruire returns at once.
    auto retraduire = [this] {
        const AppLocalizations l = AppLocalizations::actif();
        titre_->setText(l.titrePilotage());
        enregistrer_->setText(texteBouton(l.enregistrer()));
        texteAnalyses_->setText(l.afficherAnalyses());
        reconstruire();
    };
    retraduire();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, retraduire);
    connect(&reglages(), &Reglages::objectifAnnuelChange, this, [this] { reconstruire(); });
    // The setting can also be changed by a click on the row, which does not touch the box; this is
    // where the box catches up.
    connect(&reglages(), &Reglages::afficherAnalysesPilotageChange, this, [this](bool afficher) {
        case_->setChecked(afficher);
        reconstruire();
    });
    // The first function opens the subscription, the second receives what it delivers. Set up
    // last, when the widgets that a delivery leads to are in place.
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<LigneDevis>>(
        abonnement_, [this](auto rappel) { return base_.observerDevisAvecPatient(this, std::move(rappel)); },
        [this](const Resultat<ListePartagee<LigneDevis>>& r) { surLivraison(r); });
}

// The function must be callable: reconstruire calls it without a test, and an empty std::function
// throws.
void VuePilotage::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    reconstruire();
}

// The list is held by a shared pointer to const. A calculation under way keeps its own list alive
// when a newer delivery replaces this one.
void VuePilotage::surLivraison(const Resultat<ListePartagee<LigneDevis>>& resultat) {
    lignes_ = std::make_shared<const ListePartagee<LigneDevis>>(resultat.valeur());
    reconstruire();
}

// The waiting page goes away with the first montrer and does not come back: later recalculations
// leave the old blocks up until the new ones are ready.
bool VuePilotage::enAttente() const { return pile_->currentIndex() == 0; }

QString VuePilotage::titre() const { return titre_->text(); }

// The search goes down through the groups, since the cards are not direct children of blocs_. The
// pointers hold only until the next montrer, which deletes the blocks.
QList<CarteIndicateur*> VuePilotage::cartes() const { return blocs_->findChildren<CarteIndicateur*>(); }

// Also catches up on what happened while hidden, as reconstruire does no work on an invisible
// screen.
void VuePilotage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A screen shown again reads the clock again: the year may have moved on meanwhile.
    if (lignes_) reconstruire();
}

bool VuePilotage::eventFilter(QObject* objet, QEvent* e) {
    // The event is not consumed, so the viewport still handles its own resize.
    if (objet == defilement_->viewport() && e->type() == QEvent::Resize) ajusterCartes();
    if ((objet == ligneAnalyses_ || objet == texteAnalyses_) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Only the setting is flipped; its change signal then ticks the box and rebuilds.
        // Returning true ends the event here, so one click cannot count twice.
        reglages().definirAfficherAnalysesPilotage(!reglages().afficherAnalysesPilotage());
        return true;
    }
    // Enter on the box ticks it as Space does, as a desktop's check boxes answer both.
    if (objet == case_ && e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(e)->key();
        // Auto-repeat is left out so that holding Enter down does not flip the box back and forth.
        if ((touche == Qt::Key_Return || touche == Qt::Key_Enter) && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
            // click() emits `clicked`, so the setting is saved as with the mouse.
            case_->click();
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

// Does not rebuild by itself: the new figures come through the objectifAnnuelChange connection.
// Leaving the field shows that the entry was taken.
void VuePilotage::enregistrerObjectif() {
    reglages().definirObjectif(objectifSaisi(champ_->text()));
    champ_->clearFocus();
}

// If six cards of 160.7 and five gaps of 12 fill 1024.2 pixels, cards of 160 take 1020 and fit,
// while 161 would take 1026 and push the sixth to the next line.
void VuePilotage::ajusterCartes() {
    // Rounded down: six cards and their gaps must still fit one line.
    const int largeur = int(std::floor(largeurCartes(defilement_->viewport()->width())));
    // Many resizes change only the height or a fraction of a card; they stop here without touching
    // the layout.
    if (largeur == largeurCarte_) return;
    // Kept for montrer, which gives this width to the cards it creates later.
    largeurCarte_ = largeur;
    for (CarteIndicateur* c : cartes()) c->definirLargeur(largeur);
}

// Every change ends up here. Without a list there is nothing to compute, and a hidden screen puts
// the work off until showEvent.
void VuePilotage::reconstruire() {
    if (!lignes_) return;
    if (!isVisible()) {
        aReconstruire_ = true;
        return;
    }
    aReconstruire_ = false;
    ++reconstructions_;
    // Read once, so the year in the label and the one used in the calculation cannot differ around
    // midnight on New Year's Eve.
    const QDateTime maintenant = horloge_();
    const AppLocalizations l = AppLocalizations::actif();
    libelleObjectif_->setText(l.objectifAnnee(maintenant.date().year()) + QStringLiteral(" :"));
    lierEtiquette(champ_, l.objectifAnnee(maintenant.date().year()));  // the field says its label to a screen reader
    // The label stands beside the field's frame, out of reach of Qt's own pairing of the two.
    champ_->setAccessibleName(l.objectifAnnee(maintenant.date().year()));
    case_->setChecked(reglages().afficherAnalysesPilotage());
    // The calculation captures copies and shared pointers, not `this`: it touches no widget, and
    // later changes of the settings do not reach it. Only the second function, which receives the
    // finished screen, works on the view.
    calcul_->demander(
        [l, lignes = lignes_, objectif = reglages().objectifAnnuel(), analyses = reglages().afficherAnalysesPilotage(),
         maintenant, courants = actesCourants_, pilotage = pilotageCourant_] {
            return composerPilotage(l, *lignes, objectif, analyses, maintenant, courants->actes(*lignes), pilotage.get());
        },
        [this](EcranPilotage e) { montrer(std::move(e)); });
}

// The result is first moved into ecran_, and `e` refers to that copy. The new blocks are built
// completely before the old ones go, so the screen is not left half filled.
void VuePilotage::montrer(EcranPilotage ecran) {
    ecran_ = std::move(ecran);
    const EcranPilotage& e = *ecran_;
    const AppLocalizations l = AppLocalizations::actif();

    auto* blocs = new QWidget(defilement_->widget());
    blocs->setObjectName(QStringLiteral("blocsPilotage"));
    auto* colonne = new QVBoxLayout(blocs);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(kEspaceCartes);
    const SchemaCouleurs& s = schema();
    // A group is added even when `cartes` is empty, so the sections that may have no cards are
    // tested before their title is placed.
    auto groupe = [&](const std::vector<CartePilotage>& cartes, const QString& nom) {
        auto* w = new QWidget(blocs);
        w->setObjectName(nom);
        auto* flux = new DispositionFlux(w, kEspaceCartes, kEspaceCartes);
        flux->setContentsMargins(0, 0, 0, 0);
        for (const CartePilotage& c : cartes) flux->addWidget(new CarteIndicateur(c, largeurCarte_, w));
        colonne->addWidget(w);
    };
    auto titre = [&](const QString& texte) {
        colonne->addSpacing(4);
        colonne->addWidget(titreBloc(texte, blocs));
    };
    // An absent comment adds nothing, not even an empty box.
    auto commentaire = [&](const std::optional<Phrase>& phrase) {
        if (phrase) colonne->addWidget(commentairePilotage(phrase->texte, blocs));
    };

    // Placed at the very top, so its title goes in directly, without the extra space that `titre`
    // puts above the other headings.
    if (e.analyse) {
        colonne->addWidget(titreBloc(l.objAnalyseTitre(), blocs));
        colonne->addWidget(blocAnalyseObjectif(*e.analyse, blocs));
    }
    groupe(e.cartesObjectif, QStringLiteral("cartesObjectif"));
    commentaire(e.commentaireObjectif);
    if (e.barre) {
        auto* barre = new QWidget(blocs);
        barre->setObjectName(QStringLiteral("blocProgression"));
        auto* pile = new QVBoxLayout(barre);
        pile->setContentsMargins(0, 4, 0, 0);
        pile->setSpacing(4);
        pile->addWidget(new BarreProgressionPilotage(*e.barre, barre));
        QLabel* legende = etiquetteColoree(l.legendeProgression(), styles::etiquette(), s.contour, barre);
        legende->setObjectName(QStringLiteral("legendeProgression"));
        pile->addWidget(legende);
        colonne->addWidget(barre);
    }
    // Title, cards and comment stand or fall together: without cards, even a comment that is
    // present is not shown.
    if (!e.cartesReste.empty()) {
        titre(l.analyseReste());
        groupe(e.cartesReste, QStringLiteral("cartesReste"));
        commentaire(e.commentaireReste);
    }
    titre(l.previsionnel());
    groupe(e.cartesPrevision, QStringLiteral("cartesPrevision"));
    commentaire(e.commentairePrevision);
    if (e.avertissementHorizon) colonne->addWidget(avertissementPilotage(*e.avertissementHorizon, blocs));
    if (!e.cartesMarge.empty()) {
        titre(l.analyseMarge());
        groupe(e.cartesMarge, QStringLiteral("cartesMarge"));
        commentaire(e.commentaireMarge);
    }

    // The item that held the old blocks is ours to free.
    delete liste_->replaceWidget(blocs_, blocs);
    // replaceWidget only takes the old blocks out of the layout; they would stay as children of
    // the scrolled content. Deleting them also deletes their cards.
    delete blocs_;
    blocs_ = blocs;
    // A child created under a parent that is already visible starts hidden, so it has to be shown
    // explicitly.
    blocs_->show();
    // Leaves the waiting page the first time and changes nothing afterwards.
    pile_->setCurrentIndex(1);
}
