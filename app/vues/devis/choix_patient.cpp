/*
 * Keeps a patient picker in step with the form state it holds by reference. User actions first
 * change that state, mostly through the form's helper functions; actualiser then derives the
 * visible panel and the texts from it, and changer tells the form. Typing a search also fills a
 * suggestion list, which is created on first use under a widget outside this one, so hiding,
 * placing and deleting it are done by hand here. Handlers that switch panels keep the order state,
 * actualiser, changer, then focus.
 */
#include "vues/devis/choix_patient.h"

#include "l10n/langue.h"
#include "modeles/outils.h"
#include "services/format.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/devis/formulaire_devis_champs.h"
#include "vues/devis/suggestions_patients.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Popup width used while the search field is hidden or still has no width.
constexpr int kLargeurSansMesure = 320;
constexpr int kHauteurMaxSuggestions = 260;

}  // namespace

// The state is kept by reference, so it must outlive this widget. The three panels are built once
// and stay alive; the closing call to actualiser picks the one to show.
ChoixPatient::ChoixPatient(EtatFormulaireDevis& etat, std::function<void()> surChangement, QWidget* parent)
    : QWidget(parent), etat_(etat), surChangement_(std::move(surChangement)) {
    setObjectName(QStringLiteral("choixPatient"));
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);

    // Fixed patient.
    // Filled like every read-only value: it cannot be typed into.
    patientFixe_ = new ChampLecture(l.colPatient(), true, this);
    patientFixe_->setObjectName(QStringLiteral("patientFixe"));
    colonne->addWidget(patientFixe_);

    // Chooser.
    choix_ = new QWidget(this);
    auto* colonneChoix = new QVBoxLayout(choix_);
    colonneChoix->setContentsMargins(0, 0, 0, 0);
    colonneChoix->setSpacing(6);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    champRecherche_ = new ChampTexte(l.colPatient(), choix_);
    champRecherche_->setObjectName(QStringLiteral("recherchePatient"));
    nommerIndication(champRecherche_->edition(), l.selectionnerPatient());
    ajouterLoupe(champRecherche_->edition());
    // The check looks at the state and ignores the text passed in: a name typed in full still
    // fails until a patient is chosen. It asks for the catalogue on each run, so the message
    // follows the language active at that moment.
    champRecherche_->definirVerification([this](const QString&) {
        const bool requis = !etat_.patientFige() && !etat_.modeNouveauPatient && !etat_.patientChoisi;
        return requis ? catalogueActif().catalogue().champRequis() : QString();
    });
    ligne->addWidget(champRecherche_, 1);
    boutonNouveau_ = boutonContour(l.nouveauPatient(), choix_, icone(QStringLiteral("personne_plus"), s.primaire));
    boutonNouveau_->setObjectName(QStringLiteral("boutonNouveauPatient"));
    ligne->addWidget(boutonNouveau_, 0, Qt::AlignTop);
    colonneChoix->addLayout(ligne);

    aucunPatient_ = new QWidget(choix_);
    aucunPatient_->setObjectName(QStringLiteral("aucunPatientTrouve"));
    auto* ligneAucun = new QHBoxLayout(aucunPatient_);
    ligneAucun->setContentsMargins(4, 0, 0, 0);
    ligneAucun->setSpacing(8);
    auto* info = new QLabel(aucunPatient_);
    info->setPixmap(pixmapIcone(QStringLiteral("info"), 18, s.surSurfaceVariante));
    ligneAucun->addWidget(info, 0, Qt::AlignVCenter);
    texteAucunPatient_ = etiquetteTexte(QString(), aucunPatient_);
    texteAucunPatient_->setFont(styles::corpsPetit());
    ligneAucun->addWidget(texteAucunPatient_, 1);
    boutonCreer_ = boutonTonal(l.creerCePatient(), aucunPatient_);
    boutonCreer_->setObjectName(QStringLiteral("boutonCreerCePatient"));
    ligneAucun->addWidget(boutonCreer_);
    colonneChoix->addWidget(aucunPatient_);
    colonne->addWidget(choix_);

    // New patient.
    nouveau_ = new QWidget(this);
    nouveau_->setObjectName(QStringLiteral("nouveauPatient"));
    auto* colonneNouveau = new QVBoxLayout(nouveau_);
    colonneNouveau->setContentsMargins(0, 0, 0, 0);
    colonneNouveau->setSpacing(8);
    auto* entete = new QHBoxLayout;
    entete->setSpacing(8);
    auto* personne = new QLabel(nouveau_);
    personne->setPixmap(pixmapIcone(QStringLiteral("personne"), 20, s.primaire));
    entete->addWidget(personne);
    auto* titre = etiquetteTexte(l.nouveauPatient(), nouveau_);
    titre->setWordWrap(false);
    titre->setFont(police(14, 600));
    entete->addWidget(titre, 1);
    boutonRetour_ = boutonTexte(l.selectionnerPatient(), nouveau_);
    boutonRetour_->setIcon(icone(QStringLiteral("loupe"), s.primaire));
    boutonRetour_->setIconSize(QSize(18, 18));
    boutonRetour_->setObjectName(QStringLiteral("boutonRetourChoix"));
    entete->addWidget(boutonRetour_);
    colonneNouveau->addLayout(entete);
    champNom_ = new ChampTexte(l.champNom(), nouveau_);
    champNom_->setObjectName(QStringLiteral("nomNouveauPatient"));
    champNom_->edition()->setInputMethodHints(Qt::ImhPreferUppercase);
    // Testing the mode first lets this field pass while its panel is not in use, so a hidden empty
    // name cannot block the save.
    champNom_->definirVerification([this](const QString&) {
        return etat_.modeNouveauPatient && rogner(etat_.texteNom).isEmpty() ? catalogueActif().catalogue().champRequis()
                                                                           : QString();
    });
    colonneNouveau->addWidget(champNom_);
    champPrenom_ = new ChampTexte(l.champPrenom(), nouveau_);
    champPrenom_->setObjectName(QStringLiteral("prenomNouveauPatient"));
    champPrenom_->definirVerification([this](const QString&) {
        return etat_.modeNouveauPatient && rogner(etat_.textePrenom).isEmpty()
                   ? catalogueActif().catalogue().champRequis()
                   : QString();
    });
    colonneNouveau->addWidget(champPrenom_);
    // The picked date goes to the state and back into the field before the form is told. No check
    // is attached here, unlike for the two names. The opening date starts from the real current
    // day until definirAujourdhui replaces it.
    champNaissance_ = new ChampDate(
        l.dateNaissance(), std::nullopt,
        [this](const std::optional<QDateTime>& date) {
            etat_.dateNaissance = date;
            champNaissance_->definirValeur(date);
            changer();
        },
        dateDefautNaissance(QDate::currentDate()), nouveau_);
    champNaissance_->setObjectName(QStringLiteral("naissanceNouveauPatient"));
    colonneNouveau->addWidget(champNaissance_);
    colonne->addWidget(nouveau_);

    modeleSuggestions_ = new QStringListModel(this);

    // textEdited fires for the user's typing and not for text set by code, so filling or clearing
    // the field from the handlers below starts no new search.
    connect(champRecherche_->edition(), &QLineEdit::textEdited, this, [this](const QString& t) { surSaisie(t); });
    champRecherche_->edition()->installEventFilter(this);
    connect(champNom_->edition(), &QLineEdit::textEdited, this, [this](const QString& t) {
        etat_.texteNom = t;
        changer();
    });
    connect(champPrenom_->edition(), &QLineEdit::textEdited, this, [this](const QString& t) {
        etat_.textePrenom = t;
        changer();
    });
    // Focus comes last because the last name field stays hidden until actualiser has shown its
    // panel.
    connect(boutonNouveau_, &QPushButton::clicked, this, [this] {
        passerEnNouveauPatient(etat_);
        champRecherche_->edition()->clear();
        cacherSuggestions();
        actualiser();
        changer();
        champNom_->setFocus(Qt::OtherFocusReason);
    });
    // The new patient is prepared from the state, not from the field, so the field can be cleared
    // afterwards. Focus goes to the first name here, not to the last name.
    connect(boutonCreer_, &QPushButton::clicked, this, [this] {
        creerPatientDepuisRecherche(etat_);
        champRecherche_->edition()->clear();
        cacherSuggestions();
        actualiser();
        changer();
        champPrenom_->setFocus(Qt::OtherFocusReason);
    });
    // No suggestions need hiding here: both buttons that lead to the sub-form have already hidden
    // them.
    connect(boutonRetour_, &QPushButton::clicked, this, [this] {
        revenirAuChoixPatient(etat_);
        champRecherche_->edition()->clear();
        champRecherche_->definirErreur(QString());
        actualiser();
        changer();
        champRecherche_->setFocus(Qt::OtherFocusReason);
    });
    actualiser();
}

// The popup belongs to the host widget, so it would not be destroyed with this one. If the host
// went first, the QPointer is null and nothing is deleted twice.
ChoixPatient::~ChoixPatient() {
    if (popup_) delete popup_.data();
}

void ChoixPatient::definirAujourdhui(const QDate& jour) { champNaissance_->definirDateInitiale(dateDefautNaissance(jour)); }

// Registers the fields of both editable panels whichever is showing; the checks set in the
// constructor test the mode themselves.
void ChoixPatient::inscrire(CleFormulaire& cle) {
    cle.ajouter(champRecherche_, champRecherche_);
    cle.ajouter(champNom_, champNom_);
    cle.ajouter(champPrenom_, champPrenom_);
    cle.ajouter(champNaissance_, champNaissance_);
}

// Exactly one panel is visible afterwards, and a fixed patient wins: with patientFige and
// modeNouveauPatient both true, only the read-only field shows. It does not notify the form, so it
// can be called from outside without reporting a change.
void ChoixPatient::actualiser() {
    const bool fige = etat_.patientFige();
    patientFixe_->setVisible(fige);
    choix_->setVisible(!fige && !etat_.modeNouveauPatient);
    nouveau_->setVisible(!fige && etat_.modeNouveauPatient);
    if (fige) {
        // The lookup finds nothing while the patient is not in the list; the dash then stands
        // until a later call finds it.
        const std::optional<Patient> patient = patientDeListe(etat_, etat_.patientChoisi);
        patientFixe_->definirTexte(patient ? nomAffiche(*patient) : QStringLiteral("—"));
    }
    const bool aucun = !fige && !etat_.modeNouveauPatient && aucunPatientTrouve(etat_);
    aucunPatient_->setVisible(aucun);
    if (aucun) texteAucunPatient_->setText(catalogueActif().catalogue().aucunPatientTrouve(etat_.recherche));
    // Equal text is not written again, because setting a line edit's text moves its cursor to the
    // end.
    if (champNom_->texte() != etat_.texteNom) champNom_->definirTexte(etat_.texteNom);
    if (champPrenom_->texte() != etat_.textePrenom) champPrenom_->definirTexte(etat_.textePrenom);
    champNaissance_->definirValeur(etat_.dateNaissance);
}

// The callback may be empty, and calling an empty std::function throws.
void ChoixPatient::changer() {
    if (surChangement_) surChangement_();
}

// The state takes the text first, since actualiser decides from it whether to show the "no
// patient" line.
void ChoixPatient::surSaisie(const QString& texte) {
    modifierRecherche(etat_, texte);
    suggeres_ = suggestionsPatients(etat_.patients, texte);
    if (suggeres_.isEmpty()) cacherSuggestions();
    else montrerSuggestions();
    actualiser();
    changer();
}

// Rows outside the list are ignored, including the -1 of an invalid index: with three suggestions,
// only 0 to 2 are accepted.
void ChoixPatient::choisirSuggestion(int ligne) {
    if (ligne < 0 || ligne >= suggeres_.size()) return;
    const Patient patient = suggeres_[ligne];
    choisirPatient(etat_, patient);
    champRecherche_->definirTexte(nomAffiche(patient));
    cacherSuggestions();
    actualiser();
    changer();
}

bool ChoixPatient::suggestionsVisibles() const { return popup_ && popup_->isVisible(); }

// Creates the popup on the first call, or again if its host has destroyed it; later calls only
// refill, place and raise it.
void ChoixPatient::montrerSuggestions() {
    if (!popup_) {
        // Over the dialog's barrier, so that the list may hang past the card without being cut.
        QWidget* hote = window();
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<Dialogue*>(w)) {
                // The dialog's parent is the host; a dialog without a parent hosts the list
                // itself, and outside a dialog the window does.
                hote = w->parentWidget() ? w->parentWidget() : w;
                break;
            }
        popup_ = listeSuggestionsPatients(modeleSuggestions_, hote);
        // Opaque: it lies over the fields below it while it is open.
        popup_->setAutoFillBackground(true);
        popup_->setMouseTracking(true);
        connect(popup_, &QListView::clicked, this, [this](const QModelIndex& index) { choisirSuggestion(index.row()); });
        // The popup does not move with the field, so the field and each ancestor below the host
        // are watched: a move of any of them, as when a container scrolls, shifts the field within
        // the host.
        for (QWidget* w = champRecherche_; w && w != hote; w = w->parentWidget()) {
            w->installEventFilter(this);
            ancetresSuivis_.append(w);
        }
    }
    QStringList textes;
    for (const Patient& p : suggeres_) textes.append(nomAffiche(p));
    modeleSuggestions_->setStringList(textes);
    popup_->setCurrentIndex(QModelIndex());
    // Must follow the model update, because the height depends on the row count and the row
    // height.
    placerSuggestions();
    popup_->show();
    popup_->raise();
}

void ChoixPatient::cacherSuggestions() {
    if (popup_) popup_->hide();
}

// Works in the host's coordinates, with the popup's top left corner on the field's bottom left
// corner. mapTo needs the host to be an ancestor of the field, which the choice in
// montrerSuggestions ensures.
void ChoixPatient::placerSuggestions() {
    if (!popup_) return;
    QWidget* hote = popup_->parentWidget();
    const int largeur = champRecherche_->width() > 0 && champRecherche_->isVisible() ? champRecherche_->width()
                                                                                    : kLargeurSansMesure;
    const QPoint coin = champRecherche_->mapTo(hote, QPoint(0, champRecherche_->height()));
    // Whole rows only: as many as fit under the maximum height, the rest scrolls.
    const int hauteurLigne = popup_->sizeHintForRow(0) > 0 ? popup_->sizeHintForRow(0) : kHauteurSuggestion;
    const int cadre = 2 * popup_->frameWidth();
    // With rows of 48 and a frame total of 2, (260 - 2) / 48 gives 5 rows: eight matches make a
    // list 242 high that scrolls, two make one 98 high. A row taller than the limit still gets one
    // row.
    const int lignes = qMin(modeleSuggestions_->rowCount(), qMax(1, (kHauteurMaxSuggestions - cadre) / hauteurLigne));
    const int hauteur = lignes * hauteurLigne + cadre;
    popup_->setGeometry(coin.x(), coin.y(), largeur, hauteur);
}

bool ChoixPatient::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == champRecherche_->edition()) {
        // The list must therefore not take the focus when pressed, or it would be hidden before
        // its click arrived.
        if (evenement->type() == QEvent::FocusOut) {
            cacherSuggestions();
        } else if (evenement->type() == QEvent::KeyPress && suggestionsVisibles()) {
            auto* touche = static_cast<QKeyEvent*>(evenement);
            // The suggestions get the key first, and a key they use never reaches the line edit.
            // While the list is hidden this branch is skipped, so a second Escape goes on to the
            // form.
            if (toucheSuggestions(touche, popup_, [this](int ligne) { choisirSuggestion(ligne); })) return true;
            if (touche->key() == Qt::Key_Escape) {
                // Closes the suggestions, not the form.
                cacherSuggestions();
                return true;
            }
        }
    } else if (suggestionsVisibles() && (evenement->type() == QEvent::Move || evenement->type() == QEvent::Resize)) {
        // Moves missed while the list is hidden do no harm, since montrerSuggestions places it
        // again each time.
        placerSuggestions();
    }
    return QWidget::eventFilter(objet, evenement);
}

// The popup is not a child of this widget, so it would stay on screen when this one is hidden.
void ChoixPatient::hideEvent(QHideEvent* e) {
    cacherSuggestions();
    QWidget::hideEvent(e);
}
