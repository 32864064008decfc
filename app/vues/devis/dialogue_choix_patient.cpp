/*
 * Lets the user search for a patient in a dialog and hands the choice, or none, to a callback. The
 * constructor builds the controls and starts a single read of the patients. From then on chercher
 * filters the copy held in patients_ and rebuilds suggeres_ together with the model, so a row of
 * the list is also an index into suggeres_. A click or a key on a suggestion leads to choisir, and
 * choosing, cancelling and dismissing all end in terminer, which runs the callback at most once.
 */
#include "vues/devis/dialogue_choix_patient.h"

#include "donnees/base_de_donnees.h"
#include "l10n/langue.h"
#include "modeles/outils.h"
#include "services/format.h"
#include "vues/devis/formulaire_devis_etat.h"
#include "vues/devis/suggestions_patients.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
constexpr int kLignesVisibles = 5;
}  // namespace

DialogueChoixPatient::DialogueChoixPatient(BaseDeDonnees& base, qint64 exclu, Fin fin)
    : Dialogue(OptionsDialogue{true, 360, 480, 0.85}), exclu_(exclu), fin_(std::move(fin)) {
    setProperty("dialogue", QStringLiteral("choixPatient"));
    const AppLocalizations& l = catalogueActif().catalogue();
    contenu()->addWidget(titreDialogue(l.deplacerDevisTitre(), this));

    recherche_ = new ChampTexte(l.colPatient(), this);
    recherche_->setObjectName(QStringLiteral("recherchePatient"));
    nommerIndication(recherche_->edition(), l.selectionnerPatient());
    ajouterLoupe(recherche_->edition());
    // The keyboard stays in the search field, so its key presses pass through eventFilter first,
    // where toucheSuggestions may use them for the list.
    recherche_->edition()->installEventFilter(this);
    contenu()->addWidget(recherche_);

    modele_ = new QStringListModel(this);
    liste_ = listeSuggestionsPatients(modele_, this);
    // The height is that of five rows plus 2 pixels, however many suggestions there are.
    liste_->setFixedHeight(kLignesVisibles * kHauteurSuggestion + 2);
    liste_->hide();
    connect(liste_, &QListView::clicked, this, [this](const QModelIndex& index) { choisir(index.row()); });
    contenu()->addWidget(liste_);

    aucun_ = etiquetteTexte(QString(), this);
    aucun_->setObjectName(QStringLiteral("aucunPatientTrouve"));
    aucun_->setFont(styles::corpsPetit());
    colorerTexte(aucun_, schema().surSurfaceVariante);
    aucun_->hide();
    contenu()->addWidget(aucun_);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* annuler = boutonTexte(l.annuler(), this);
    annuler->setObjectName(QStringLiteral("annulerChoixPatient"));
    actions->addWidget(annuler);
    contenu()->addLayout(actions);
    connect(annuler, &QPushButton::clicked, this, [this] { terminer(std::nullopt); });
    connect(recherche_->edition(), &QLineEdit::textEdited, this, [this](const QString& t) { chercher(t); });

    QPointer<DialogueChoixPatient> moi = this;
    apres(base.listerPatients(), this, [moi](QFuture<QList<Patient>> f) {
        const std::optional<QList<Patient>> lus = valeurDe(f);
        if (!moi || !lus) return;
        moi->patients_.clear();
        for (const Patient& p : *lus)
            if (p.id != moi->exclu_) moi->patients_.append(p);
        moi->charge_ = true;
        // Text typed before the patients arrived was searched in an empty patients_, so the search
        // runs again with what the field holds now. charge_ is set first, otherwise this search
        // could not report that nobody matches.
        moi->chercher(moi->recherche_->texte());
    });
}

void DialogueChoixPatient::chercher(const QString& texte) {
    suggeres_ = suggestionsPatients(patients_, texte);
    QStringList noms;
    for (const Patient& p : std::as_const(suggeres_)) noms.append(nomAffiche(p));
    modele_->setStringList(noms);
    liste_->setCurrentIndex(QModelIndex());
    liste_->setVisible(!suggeres_.isEmpty());
    const QString cherche = rogner(texte);
    // An empty result means "no match" only once the patients are loaded and the trimmed text is
    // not empty.
    const bool aucun = charge_ && !cherche.isEmpty() && suggeres_.isEmpty();
    aucun_->setText(aucun ? catalogueActif().catalogue().aucunPatientTrouve(cherche) : QString());
    aucun_->setVisible(aucun);
}

void DialogueChoixPatient::choisir(int ligne) {
    // A row outside the current suggestions, such as the -1 of an invalid index, is ignored.
    if (ligne >= 0 && ligne < suggeres_.size()) terminer(suggeres_[ligne]);
}

bool DialogueChoixPatient::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == recherche_->edition() && evenement->type() == QEvent::KeyPress &&
        toucheSuggestions(static_cast<QKeyEvent*>(evenement), liste_, [this](int ligne) { choisir(ligne); }))
        return true;
    return Dialogue::eventFilter(objet, evenement);
}

void DialogueChoixPatient::abandonner() { terminer(std::nullopt); }

void DialogueChoixPatient::terminer(std::optional<Patient> patient) {
    if (termine_) return;
    termine_ = true;
    // The callback leaves the member before the dialog closes and runs after it, from a local that
    // does not depend on this object any more.
    auto fin = std::move(fin_);
    fermer();
    if (fin) fin(std::move(patient));
}

DialogueChoixPatient* choisirAutrePatient(QWidget* contexte, BaseDeDonnees& base, qint64 exclu, DialogueChoixPatient::Fin fin) {
    auto* dialogue = new DialogueChoixPatient(base, exclu, std::move(fin));
    dialogue->afficher(contexte);
    return dialogue;
}
