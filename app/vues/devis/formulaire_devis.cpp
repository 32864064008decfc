/*
 * Builds the quote form, keeps what the user enters in etat_, and saves it through the database in
 * one call. The constructor creates the fields from an initial state, shows the progress indicator
 * and starts chained reads of the patients, the specialists and, for an edit, the stored quote;
 * terminerChargement then opens the form for input. Field handlers write into etat_, and
 * actualiser derives from it which controls show. Saving reads etat_ rather than the widgets, so a
 * field whose handler does not update the state would not have its value saved.
 */
#include "vues/devis/formulaire_devis.h"

#include "config.h"
#include "l10n/langue.h"
#include "services/format.h"
#include "vues/devis/choix_patient.h"
#include "vues/devis/formulaire_devis_champs.h"
#include "vues/kit/attente.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/echec_ecriture.h"
#include "vues/kit/icones.h"
#include "vues/kit/montant.h"
#include "vues/actes/selecteur_actes.h"
#include "vues/kit/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The function's static variable is created at the first call and is shared by all the forms.
// definirOuverturePaiementsDevis assigns through the reference, and the payments button reads it
// at each click, so a function set after a form was opened still applies to it.
OuverturePaiementsDevis& ouverturePaiements() {
    static OuverturePaiementsDevis ouverture;
    return ouverture;
}

// The blocks, in their order; the form fills them once the frame holds them.
const char* const kBlocs[] = {"blocPatient", "blocRendezVous", "blocDevis",   "blocActes",
                              "blocStatut",  "blocPaiements",  "blocAdresse", "blocCommentaires"};

// The blocks are made before the base class is constructed, when the form has no members yet. They
// are therefore empty here, and construire finds them again by their object names.
QList<QWidget*> blocsVides() {
    QList<QWidget*> blocs;
    for (const char* nom : kBlocs) {
        auto* bloc = new BlocFormulaire(QString::fromLatin1(nom));
        // The form takes the frame's full width, whatever its fields would need.
        bloc->setMinimumWidth(470);
        blocs.append(bloc);
    }
    return blocs;
}

// Only the presence of a quote decides the title; a fixed patient without a quote still gives the
// title of a new one.
QString titreFormulaire(const ParametresFormulaireDevis& p) {
    const AppLocalizations& l = catalogueActif().catalogue();
    return p.devis ? l.modifierDevis() : l.nouveauDevis();
}

QString libelleStatut(const AppLocalizations& l, StatutDevis statut) {
    switch (statut) {
    case StatutDevis::enAttente:
        return l.statutEnAttente();
    case StatutDevis::accepte:
        return l.statutAccepteTotal();
    case StatutDevis::partiel:
        return l.statutAcceptePartiel();
    case StatutDevis::refuse:
        return l.statutRefuse();
    }
    // Reached only by a value outside the four listed, which is then labelled as pending.
    return l.statutEnAttente();
}

// The labels of the form's amounts carry their unit.
ChampTexte* nouveauChampMontant(const QString& libelle, QWidget* parent) {
    return new ChampMontant(libelle, parent, ChampMontant::Unite::dansLeLibelle);
}

QLabel* texteSecondaire(const QString& texte, QWidget* parent) {
    auto* label = etiquetteTexte(texte, parent);
    label->setFont(styles::corpsPetit());
    colorerTexte(label, schema().surSurfaceVariante);
    return label;
}

}  // namespace

void definirOuverturePaiementsDevis(OuverturePaiementsDevis ouverture) { ouverturePaiements() = std::move(ouverture); }

// The order of the body matters. The fields must exist before the tab order is arranged and before
// actualiser shows or hides them, and the progress indicator goes up before the reads start, so
// that the end of the loading is what takes it down. The save callback is handed to the base class
// before etat_ exists, which holds as long as it runs only on a save action.
FormulaireDevis::FormulaireDevis(BaseDeDonnees& base, ParametresFormulaireDevis parametres, Fin fin)
    : CadreFormulaireDialogue(titreFormulaire(parametres), blocsVides(), [this] { enregistrer(); }, std::move(fin)),
      base_(base), etat_(etatInitialDevis(parametres.devis, parametres.patientImpose)) {
    setProperty("dialogue", QStringLiteral("formulaireDevis"));
    construire();
    ordonnerTabulation();
    actualiser();
    // The payments block depends on this mode, so a change of the mode while the form is open
    // shows or hides it at once.
    connect(&modeV2(), &ModeV2::change, this, [this] { actualiser(); });
    definirEnCours(true);
    chargerListes();
}

FormulaireDevis::~FormulaireDevis() = default;

// The button belongs to the frame and is looked up by name at each call. The result is null when
// no such child exists, which is why the callers here test it.
QPushButton* FormulaireDevis::boutonEnregistrer() const {
    return findChild<QPushButton*>(QStringLiteral("enregistrerFormulaire"));
}

void FormulaireDevis::definirAujourdhui(const QDate& jour) { choixPatient_->definirAujourdhui(jour); }

void FormulaireDevis::construire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    // The names asked for must be those of kBlocs: the blocks found are used without a null check.
    auto bloc = [this](const char* nom) { return findChild<BlocFormulaire*>(QString::fromLatin1(nom)); };

    // Patient.
    BlocFormulaire* patient = bloc("blocPatient");
    patient->definirTitre(l.colPatient());
    // The callback reads champProvenance_ when it runs, not now. That field is created just below,
    // so the callback must not be run before then.
    choixPatient_ = new ChoixPatient(etat_, [this] { champProvenance_->definirValeur(etat_.provenance); }, patient);
    // Fields registered in cle_ are the ones checked by cle_.valider() when saving; a new field
    // with a check of its own has to be added there too.
    choixPatient_->inscrire(cle_);
    patient->champs()->addWidget(choixPatient_);
    champProvenance_ = new ChampProvenance(etat_.provenance, [this](std::optional<Provenance> p) {
        etat_.provenance = p;
        champProvenance_->definirValeur(p);
    }, patient);
    patient->champs()->addWidget(champProvenance_);

    // Appointment.
    BlocFormulaire* rdv = bloc("blocRendezVous");
    rdv->definirTitre(l.blocRendezVous());
    champDateRdv_ = new ChampDate(l.dateRdv(), etat_.dateRdv, [this](const std::optional<QDateTime>& d) {
        etat_.dateRdv = d;
        champDateRdv_->definirValeur(d);
    }, std::nullopt, rdv);
    champDateRdv_->setObjectName(QStringLiteral("dateRdv"));
    cle_.ajouter(champDateRdv_, champDateRdv_);
    rdv->champs()->addWidget(champDateRdv_);

    // Quote.
    BlocFormulaire* devis = bloc("blocDevis");
    devis->definirTitre(l.devis());
    champMontant_ = nouveauChampMontant(l.montantDevis(), devis);
    champMontant_->setObjectName(QStringLiteral("montantDevis"));
    champMontant_->definirTexte(etat_.texteMontant);
    devis->champs()->addWidget(champMontant_);
    champCout_ = nouveauChampMontant(l.coutElements(), devis);
    champCout_->setObjectName(QStringLiteral("coutElements"));
    champCout_->definirTexte(etat_.texteCout);
    // The cost field and its help text share one container, so they stay 2 pixels apart and count
    // as a single item in the block's layout.
    auto* cout = new QWidget(devis);
    auto* colonneCout = new QVBoxLayout(cout);
    colonneCout->setContentsMargins(0, 0, 0, 0);
    colonneCout->setSpacing(2);
    colonneCout->addWidget(champCout_);
    auto* aide = texteSecondaire(l.aideCoutElements(), cout);
    aide->setContentsMargins(12, 0, 12, 0);
    colonneCout->addWidget(aide);
    devis->champs()->addWidget(cout);
    champTemps_ = new ChampTexte(l.tempsEstime(), devis);
    champTemps_->setObjectName(QStringLiteral("tempsEstime"));
    // This is only a hint to on-screen keyboards. It does not stop other characters from being
    // typed on a physical one.
    champTemps_->edition()->setInputMethodHints(Qt::ImhDigitsOnly);
    champTemps_->definirTexte(etat_.texteTemps);
    devis->champs()->addWidget(champTemps_);
    // The handlers are connected after the fields received their first text, so filling them here
    // does not call actualiser while later controls are still null.
    connect(champMontant_->edition(), &QLineEdit::textChanged, this, [this](const QString& t) {
        etat_.texteMontant = t;
        actualiser();  // the accepted amount shown and the partial check follow the quote amount
        if (champPartiel_) champPartiel_->reverifier();
    });
    connect(champCout_->edition(), &QLineEdit::textChanged, this, [this](const QString& t) { etat_.texteCout = t; });
    connect(champTemps_->edition(), &QLineEdit::textChanged, this, [this](const QString& t) { etat_.texteTemps = t; });

    // Acts.
    BlocFormulaire* actes = bloc("blocActes");
    actes->definirTitre(l.actes());
    champActes_ = new ChampActes(actes);
    champActes_->surOuverture = [this] { choisirActes(); };
    champActes_->surRetrait = [this](const QString& libelle) {
        // Removal goes by label and takes out every equal entry; the field is then redrawn from
        // the state, which stays the reference for the selection.
        etat_.selectionActes.removeAll(libelle);
        champActes_->definirSelection(etat_.selectionActes);
    };
    champActes_->definirSelection(etat_.selectionActes);
    actes->champs()->addWidget(champActes_);

    // Status.
    BlocFormulaire* statut = bloc("blocStatut");
    statut->definirTitre(l.blocStatut());
    champStatut_ = new ChampListe(l.statut(), statut);
    champStatut_->setObjectName(QStringLiteral("statut"));
    // positionDe serves twice: as the row selected by setCurrentIndex, and as the item data that
    // the handler below casts back to a StatutDevis. The order of valeursStatutDevis and the
    // values of the enumeration must therefore both agree with it.
    for (StatutDevis st : valeursStatutDevis) champStatut_->liste()->addItem(libelleStatut(l, st), positionDe(st));
    champStatut_->liste()->setCurrentIndex(positionDe(etat_.statut));
    statut->champs()->addWidget(champStatut_);
    champMontantAccepte_ = new ChampLecture(l.montantAccepte(), true, statut);
    champMontantAccepte_->setObjectName(QStringLiteral("montantAccepteTotal"));
    statut->champs()->addWidget(champMontantAccepte_);
    champPartiel_ = nouveauChampMontant(l.montantAccepte(), statut);
    champPartiel_->setObjectName(QStringLiteral("montantPartiel"));
    champPartiel_->definirTexte(etat_.textePartiel);
    // The check ignores its argument and compares the two amounts held in etat_, since its result
    // depends on the quote amount as well. For any status but partial it returns an empty message,
    // so text left in the hidden field raises none. This is also why a change of the quote amount
    // calls reverifier.
    champPartiel_->definirVerification([this](const QString&) {
        if (etat_.statut != StatutDevis::partiel) return QString();
        return messagePartiel(verifierPartiel(etat_.texteMontant, etat_.textePartiel), etat_.texteMontant,
                              catalogueActif().catalogue());
    });
    cle_.ajouter(champPartiel_, champPartiel_);
    statut->champs()->addWidget(champPartiel_);
    champDateAccord_ = new ChampDate(l.dateAccord(), etat_.dateAccord, [this](const std::optional<QDateTime>& d) {
        etat_.dateAccord = d;
        champDateAccord_->definirValeur(d);
    }, std::nullopt, statut);
    champDateAccord_->setObjectName(QStringLiteral("dateAccord"));
    cle_.ajouter(champDateAccord_, champDateAccord_);
    statut->champs()->addWidget(champDateAccord_);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so actualiser can
    // set the row again without coming back here.
    connect(champStatut_->liste(), &QComboBox::activated, this, [this](int index) {
        choisirStatut(static_cast<StatutDevis>(champStatut_->liste()->itemData(index).toInt()));
    });
    connect(champPartiel_->edition(), &QLineEdit::textChanged, this, [this](const QString& t) { etat_.textePartiel = t; });

    // Payments (modeV2 only).
    blocPaiements_ = bloc("blocPaiements");
    blocPaiements_->definirTitre(l.titrePaiements());
    boutonPaiements_ = boutonContour(l.paiementGerer(), blocPaiements_, icone(QStringLiteral("billets"), s.primaire));
    boutonPaiements_->setObjectName(QStringLiteral("gererPaiements"));
    auto* lignePaiements = new QHBoxLayout;
    lignePaiements->addWidget(boutonPaiements_);
    lignePaiements->addStretch(1);
    blocPaiements_->champs()->addLayout(lignePaiements);
    // The quote as it was when the form opened; nothing of the form changes when that dialog closes.
    const std::optional<Devis> devisOuvert = etat_.devis;
    // The quote is captured by value, so it stays the one the form was opened with even after
    // chargerListes replaces etat_. The patient, on the other hand, is looked up in the state at
    // the time of the click. A new quote has nothing to pass, and the click then does nothing.
    connect(boutonPaiements_, &QPushButton::clicked, this, [this, devisOuvert] {
        if (!devisOuvert || !ouverturePaiements()) return;
        ouverturePaiements()(this, base_, *devisOuvert, patientDeListe(etat_, etat_.patientChoisi));
    });

    // Referred patient.
    BlocFormulaire* adresse = bloc("blocAdresse");
    adresse->definirTitre(l.patientAdresse());
    adresse->champs()->addWidget(texteSecondaire(l.patientAdresseExplication(), adresse));
    // The block holds two alternative containers, one to pick a specialist from the list and one
    // to type a new name. actualiser shows one of them at a time, according to
    // etat_.modeNouveauCorrespondant.
    modeListeCorrespondant_ = new QWidget(adresse);
    auto* ligneListe = new QHBoxLayout(modeListeCorrespondant_);
    ligneListe->setContentsMargins(0, 0, 0, 0);
    ligneListe->setSpacing(8);
    champCorrespondant_ = new ChampListe(l.champCorrespondant(), modeListeCorrespondant_);
    champCorrespondant_->setObjectName(QStringLiteral("correspondant"));
    ligneListe->addWidget(champCorrespondant_, 1);
    boutonNouveauCorrespondant_ = boutonTexte(l.nouveauCorrespondant(), modeListeCorrespondant_);
    boutonNouveauCorrespondant_->setIcon(icone(QStringLiteral("plus"), s.primaire));
    boutonNouveauCorrespondant_->setIconSize(QSize(18, 18));
    boutonNouveauCorrespondant_->setObjectName(QStringLiteral("boutonNouveauCorrespondant"));
    ligneListe->addWidget(boutonNouveauCorrespondant_, 0, Qt::AlignBottom);
    adresse->champs()->addWidget(modeListeCorrespondant_);
    modeNouveauCorrespondant_ = new QWidget(adresse);
    auto* colonneNouveau = new QVBoxLayout(modeNouveauCorrespondant_);
    colonneNouveau->setContentsMargins(0, 0, 0, 0);
    colonneNouveau->setSpacing(6);
    auto* entete = new QHBoxLayout;
    auto* titreNouveau = etiquetteTexte(l.nouveauCorrespondant(), modeNouveauCorrespondant_);
    titreNouveau->setWordWrap(false);
    titreNouveau->setFont(police(14, 600));
    entete->addWidget(titreNouveau, 1);
    boutonRetourCorrespondants_ = boutonTexte(l.retourCorrespondants(), modeNouveauCorrespondant_);
    boutonRetourCorrespondants_->setObjectName(QStringLiteral("boutonRetourCorrespondants"));
    entete->addWidget(boutonRetourCorrespondants_);
    colonneNouveau->addLayout(entete);
    champNomCorrespondant_ = new ChampTexte(l.nomDuCorrespondant(), modeNouveauCorrespondant_);
    champNomCorrespondant_->setObjectName(QStringLiteral("nomCorrespondant"));
    colonneNouveau->addWidget(champNomCorrespondant_);
    adresse->champs()->addWidget(modeNouveauCorrespondant_);
    champDateRdvCorrespondant_ = new ChampDate(l.dateRdvCorrespondant(), etat_.dateRdvCorrespondant,
                                               [this](const std::optional<QDateTime>& d) {
                                                   etat_.dateRdvCorrespondant = d;
                                                   champDateRdvCorrespondant_->definirValeur(d);
                                               },
                                               std::nullopt, adresse);
    champDateRdvCorrespondant_->setObjectName(QStringLiteral("dateRdvCorrespondant"));
    cle_.ajouter(champDateRdvCorrespondant_, champDateRdvCorrespondant_);
    adresse->champs()->addWidget(champDateRdvCorrespondant_);
    connect(champCorrespondant_->liste(), &QComboBox::activated, this, [this](int index) {
        // The first row, the prompt, was added without data. Its QVariant is invalid and clears
        // the choice, while the other rows carry the specialist's id.
        const QVariant id = champCorrespondant_->liste()->itemData(index);
        etat_.correspondantChoisi = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    connect(boutonNouveauCorrespondant_, &QPushButton::clicked, this, [this] {
        etat_.modeNouveauCorrespondant = true;
        // Typing a new specialist drops the one picked earlier, so coming back to the list shows
        // the prompt row. actualiser must run before the focus is set, because the name field is
        // hidden until then and a hidden widget cannot take the keyboard.
        etat_.correspondantChoisi.reset();
        actualiser();
        champNomCorrespondant_->setFocus(Qt::OtherFocusReason);
    });
    connect(boutonRetourCorrespondants_, &QPushButton::clicked, this, [this] {
        etat_.modeNouveauCorrespondant = false;
        actualiser();
    });
    connect(champNomCorrespondant_->edition(), &QLineEdit::textChanged, this,
            [this](const QString& t) { etat_.texteNouveauCorrespondant = t; });
    // This first fill works from the initial state; terminerChargement repeats it once the
    // specialists have been read.
    remplirCorrespondants();

    // Comments.
    BlocFormulaire* commentaires = bloc("blocCommentaires");
    commentaires->definirTitre(l.commentaires());
    champCommentaires_ = new ChampMultiligne(l.commentaires(), 4, commentaires);
    champCommentaires_->setObjectName(QStringLiteral("commentaires"));
    champCommentaires_->definirTexte(etat_.texteCommentaires);
    commentaires->champs()->addWidget(champCommentaires_);
    // The signal of QPlainTextEdit carries no text, unlike that of QLineEdit, so the handler reads
    // it from the field.
    connect(champCommentaires_->edition(), &QPlainTextEdit::textChanged, this,
            [this] { etat_.texteCommentaires = champCommentaires_->texte(); });
}

void FormulaireDevis::chargerListes() {
    // Each callback tests this pointer before touching the form, which may be closed between two
    // reads. The lists are copied into the next callback, because the futures they came from do
    // not last until then.
    QPointer<FormulaireDevis> moi = this;
    // One after the other; when the form has gone meanwhile, their results are dropped. A list
    // that cannot be read leaves the progress indicator in place.
    apres(base_.listerPatients(), this, [moi](QFuture<QList<Patient>> patients) {
        const std::optional<QList<Patient>> lus = valeurDe(patients);
        if (!moi || !lus) return;
        const QList<Patient> liste = *lus;
        apres(moi->base_.listerCorrespondants(), moi.data(), [moi, liste](QFuture<QList<Correspondant>> correspondants) {
            const std::optional<QList<Correspondant>> lus = valeurDe(correspondants);
            if (!moi || !lus) return;
            const QList<Correspondant> specialistes = *lus;
            if (!moi->etat_.devis) {
                moi->terminerChargement(liste, specialistes);
                return;
            }
            // The quote as the file holds it: the list it was opened from may not have caught up
            // with a write yet. One that is no longer there opens as it was given.
            const qint64 id = moi->etat_.devis->id;
            apres(moi->base_.lireDevis(id), moi.data(), [moi, liste, specialistes](QFuture<std::optional<Devis>> lu) {
                // Two levels of absence are kept apart. An empty outer value means the read
                // failed, and the loading stops there; an empty inner one means the read succeeded
                // but found no such quote, and the form goes on with the quote it was given.
                const std::optional<std::optional<Devis>> lecture = valeurDe(lu);
                if (!moi || !lecture) return;
                const std::optional<Devis>& stocke = *lecture;
                if (stocke) {
                    // The whole state is replaced, not merged. That is why the patients and
                    // specialists are put into it only afterwards, by terminerChargement; done
                    // earlier, they would be lost here. The fixed patient is read from the old
                    // state before the assignment overwrites it.
                    moi->etat_ = etatInitialDevis(stocke, moi->etat_.patientImpose);
                    moi->remplirChamps();
                }
                moi->terminerChargement(liste, specialistes);
            });
        });
    });
}

// The state receives the lists first, since all the refreshes that follow read from it. The
// progress indicator goes before the focus is given, because the search for a first field skips
// the ones that are hidden or disabled.
void FormulaireDevis::terminerChargement(const QList<Patient>& patients, const QList<Correspondant>& specialistes) {
    recevoirListes(etat_, patients, specialistes);
    champProvenance_->definirValeur(etat_.provenance);
    remplirCorrespondants();
    choixPatient_->actualiser();
    actualiser();
    definirEnCours(false);
    // The card opened on its progress indicator, with no field to take the keyboard. It goes to
    // the first field that is typed in: a drop-down holding the focus would take the wheel meant
    // for the form (the provenance of a fixed patient comes first and is then saved as changed).
    focaliserPremierTexte();
}

void FormulaireDevis::ordonnerTabulation() {
    // The frame made its buttons before the blocks were filled: in the focus chain they came
    // first, and Tab, running through the fields, never reached them. They go after the last field.
    auto* liste = findChild<QWidget*>(QStringLiteral("listeChamps"));
    auto* annuler = findChild<QPushButton*>(QStringLiteral("annulerFormulaire"));
    QPushButton* enregistrer = boutonEnregistrer();
    if (!liste || !annuler || !enregistrer) return;
    QWidget* dernier = nullptr;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // form. The last match kept is the last widget inside the list of fields, which is why this
    // must run after construire has created them.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (liste->isAncestorOf(w)) dernier = w;
    if (!dernier) return;
    // Each call moves its second widget to just after its first, so Cancel has to be placed before
    // Save can follow it. For example, the chain Cancel, Save, A, B becomes A, B, Cancel, Save.
    QWidget::setTabOrder(dernier, annuler);
    QWidget::setTabOrder(annuler, enregistrer);
}

bool FormulaireDevis::focusNextPrevChild(bool suivant) {
    // Tab and Shift+Tab go round the card's own controls: past Save back to the first one, never
    // to the screen under the barrier (where the focus would show for a moment before coming back).
    QWidget* depart = window()->focusWidget();
    // With the focus outside the card there is no starting point for the round, so the frame's own
    // behaviour applies.
    if (!depart || !isAncestorOf(depart)) return CadreFormulaireDialogue::focusNextPrevChild(suivant);
    for (QWidget* w = depart;;) {
        w = suivant ? w->nextInFocusChain() : w->previousInFocusChain();
        // Back at the start, no other control can take the focus. Returning true tells Qt the key
        // was dealt with, so the focus stays where it is instead of leaving the card.
        if (!w || w == depart) return true;
        // A stop must be inside the card, accept Tab, be visible and enabled. Widgets with a focus
        // proxy are passed over because they hand the focus to another widget, and so are scroll
        // areas, which accept Tab without being a field. The comments editor is a QPlainTextEdit,
        // not a QScrollArea, and remains a stop.
        const bool arret = isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
                           w->isVisibleTo(this) && w->isEnabled() && !qobject_cast<QScrollArea*>(w);
        if (arret) {
            w->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void FormulaireDevis::focaliserPremierTexte() {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled()) continue;
        auto* ligne = qobject_cast<QLineEdit*>(w);
        // Read-only line edits are skipped, as nothing can be typed in them. When no text field
        // qualifies, the choice is left to the frame's focaliserPremierChamp.
        if ((ligne && !ligne->isReadOnly()) || qobject_cast<QPlainTextEdit*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    focaliserPremierChamp();
}

// Refreshes the controls that terminerChargement does not: the provenance, the patient and the
// specialist are left to that method, which must therefore run after this one.
void FormulaireDevis::remplirChamps() {
    champDateRdv_->definirValeur(etat_.dateRdv);
    champMontant_->definirTexte(etat_.texteMontant);
    champCout_->definirTexte(etat_.texteCout);
    champTemps_->definirTexte(etat_.texteTemps);
    champActes_->definirSelection(etat_.selectionActes);
    champStatut_->liste()->setCurrentIndex(positionDe(etat_.statut));
    champPartiel_->definirTexte(etat_.textePartiel);
    champDateAccord_->definirValeur(etat_.dateAccord);
    champDateRdvCorrespondant_->definirValeur(etat_.dateRdvCorrespondant);
    champCommentaires_->definirTexte(etat_.texteCommentaires);
}

void FormulaireDevis::remplirCorrespondants() {
    const AppLocalizations& l = catalogueActif().catalogue();
    QComboBox* liste = champCorrespondant_->liste();
    liste->clear();
    liste->addItem(l.choisirCorrespondant());
    for (const Correspondant& c : etat_.correspondants) liste->addItem(c.nom, c.id);
    // findData gives -1 for an id that is not in the list, and the prompt row is then selected.
    // With specialists 4 and 9 in rows 1 and 2, a choice of 9 selects row 2, while 12 gives -1 and
    // so row 0.
    const int index = etat_.correspondantChoisi ? liste->findData(*etat_.correspondantChoisi) : 0;
    liste->setCurrentIndex(index < 0 ? 0 : index);
}

// Brings the controls in line with etat_ without changing any choice in it, so it can be called
// after any change of state. It needs all the fields of construire to exist.
void FormulaireDevis::actualiser() {
    const StatutDevis st = etat_.statut;
    champStatut_->liste()->setCurrentIndex(positionDe(st));
    champMontantAccepte_->setVisible(st == StatutDevis::accepte);
    // The total accepted is not entered: it is computed again from the quote amount at each call,
    // and so follows the typing.
    champMontantAccepte_->definirTexte(formaterCentimesEntier(centimesOuZero(etat_.texteMontant)));
    champPartiel_->setVisible(st == StatutDevis::partiel);
    // The date shows for a refusal as well as for both kinds of acceptance; only a pending quote
    // has none.
    champDateAccord_->setVisible(st != StatutDevis::enAttente);

    // The amount tested is the one of the quote in etat_.devis, not what is being typed. Setting a
    // pending quote to accepted therefore does not bring the block up before it has been saved and
    // opened again. A missing amount counts as 0.
    const bool paiements = modeV2().valeur() && etat_.devis && etat_.devis->montantAccepte.value_or(0) > 0;
    blocPaiements_->setVisible(paiements);

    modeListeCorrespondant_->setVisible(!etat_.modeNouveauCorrespondant);
    modeNouveauCorrespondant_->setVisible(etat_.modeNouveauCorrespondant);
    if (!etat_.modeNouveauCorrespondant) {
        QComboBox* liste = champCorrespondant_->liste();
        const int index = etat_.correspondantChoisi ? liste->findData(*etat_.correspondantChoisi) : 0;
        liste->setCurrentIndex(index < 0 ? 0 : index);
    }
}

void FormulaireDevis::choisirStatut(StatutDevis statut) {
    // The state changes first, because actualiser sets the drop-down from it and would otherwise
    // put the former status back. It also makes the partial amount visible, which has to happen
    // before that field can take the focus.
    etat_.statut = statut;
    actualiser();
    if (statut == StatutDevis::partiel) champPartiel_->edition()->setFocus(Qt::OtherFocusReason);
}

void FormulaireDevis::choisirActes() {
    QPointer<FormulaireDevis> moi = this;
    ouvrirSelecteurActes(this, base_, etat_.selectionActes, [moi](std::optional<QStringList> selection) {
        if (!moi) return;
        // Back on the field that opened the picker, chosen or cancelled, not on the form's first,
        // and in view (Tab brings its field into view by itself; this focus is no Tab).
        moi->champActes_->setFocus(Qt::OtherFocusReason);
        if (auto* zone = moi->findChild<QScrollArea*>(QStringLiteral("zoneChamps"))) zone->ensureWidgetVisible(moi->champActes_, 0, 24);
        // No selection means the picker was cancelled, and the acts stay as they were. An empty
        // list is a real answer and clears them.
        if (!selection) return;
        moi->etat_.selectionActes.clear();
        // Repeated labels are kept once, at their first place: A, B, A becomes A, B.
        for (const QString& libelle : *selection)
            if (!moi->etat_.selectionActes.contains(libelle)) moi->etat_.selectionActes.append(libelle);
        moi->champActes_->definirSelection(moi->etat_.selectionActes);
    });
}

void FormulaireDevis::surEchap() {
    // The frame offers no way out while its progress indicator shows; a form whose lists never
    // arrive would otherwise hold the whole window.
    if (etat_.chargement) abandonner();
    else CadreFormulaireDialogue::surEchap();
}

void FormulaireDevis::surClicExterieur() {
    if (etat_.chargement) abandonner();
    else CadreFormulaireDialogue::surClicExterieur();
}

// --- Saving ------------------------------------------------------------------------------------

void FormulaireDevis::enregistrer() {
    // One save at a time: the button stays disabled until this one has ended.
    if (enregistrementEnCours_ || etat_.chargement) return;
    // The check comes before the flag is raised and the button disabled. A refused check returns
    // here, and would otherwise leave the form unable to save again.
    if (!cle_.valider()) return;
    enregistrementEnCours_ = true;
    if (QPushButton* b = boutonEnregistrer()) b->setEnabled(false);
    // One job: once sent it runs to its end even when the form is closed meanwhile; only the
    // closing is then skipped. Refused, it wrote nothing, so another attempt starts afresh.
    apres(base_.enregistrerDevis(devisAEnregistrer(etat_)), this, [this](QFuture<qint64> f) {
        // A cause means the write failed and the form stays open; none means it succeeded, and the
        // form closes with true. What was sent was built from etat_ at the time of the call, so
        // later typing is not part of it.
        if (const std::optional<ErreurBase::Cause> cause = causeEchec(f)) finEchec(*cause);
        else fermerAvec(true);
    });
}

void FormulaireDevis::finEchec(ErreurBase::Cause cause) {
    // The form stays open with everything it held and says why; another attempt may be made.
    enregistrementEnCours_ = false;
    definirErreur(texteEchecEcriture(catalogueActif().catalogue(), cause));
    if (QPushButton* b = boutonEnregistrer()) b->setEnabled(true);
}

FormulaireDevis* ouvrirFormulaireDevis(QWidget* contexte, BaseDeDonnees& base, ParametresFormulaireDevis parametres,
                                       CadreFormulaireDialogue::Fin fin) {
    // The outcome reaches the caller through fin; the pointer returned gives access to the form
    // itself.
    auto* formulaire = new FormulaireDevis(base, std::move(parametres), std::move(fin));
    formulaire->afficher(contexte);
    return formulaire;
}
