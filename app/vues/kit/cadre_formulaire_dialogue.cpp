/*
 * Builds a dialog around field widgets supplied by the caller and switches between two pages, the
 * form and a progress indicator, according to enCours_. The constructor gives its widgets object
 * names, and later methods find them again by those names, so a name must change in both places
 * together. The texts of the fields are remembered once they are first on show, and Escape or an
 * outside click compares against them to decide whether to ask before closing. Cancel, the close
 * icon, fermerAvec and dismissal all end in terminer, which reports the outcome once.
 */
#include "vues/kit/cadre_formulaire_dialogue.h"

#include "l10n/catalogue.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/icones.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A scroll area as tall as its content wants, so the dialog takes the height of its fields until
// the window runs out of room.
class ZoneChamps : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const QSize s = widget()->sizeHint();
        // The bar's width is counted whether or not it shows, so the fields keep their natural
        // width when it appears.
        return {s.width() + verticalScrollBar()->sizeHint().width(), s.height() + 2 * frameWidth()};
    }
    // Such a small minimum lets the layout shrink the area below its content, which then scrolls
    // instead of forcing the dialog taller.
    QSize minimumSizeHint() const override { return {0, 48}; }
};

// Walks up from the parent of `w` and stops before `liste`, so neither of those two widgets counts
// as the enclosing field.
bool dansUnChamp(const QWidget* w, const QWidget* liste) {
    for (const QWidget* p = w->parentWidget(); p && p != liste; p = p->parentWidget())
        if (qobject_cast<const CadreChamp*>(p)) return true;
    return false;
}

}  // namespace

// --- Form frame --------------------------------------------------------------------------------

CadreFormulaireDialogue::CadreFormulaireDialogue(const QString& titre, const QList<QWidget*>& champs,
                                                 std::function<void()> surEnregistrer, Fin fin)
    : Dialogue(OptionsDialogue{true, 280, 540, 0.85}), fin_(std::move(fin)), surEnregistrer_(std::move(surEnregistrer)) {
    const AppLocalizations l = AppLocalizations::actif();
    contenu()->setContentsMargins(24, 16, 24, 16);
    contenu()->setSpacing(0);

    auto* formulaire = new QWidget(this);
    formulaire->setObjectName(QStringLiteral("pageFormulaire"));
    auto* colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);

    auto* entete = new QHBoxLayout;
    auto* libelleTitre = etiquetteTexte(titre, formulaire);
    libelleTitre->setObjectName(QStringLiteral("titreDialogue"));
    libelleTitre->setFont(styles::titreGrand());
    entete->addWidget(libelleTitre, 1);
    auto* fermerIcone = boutonIcone(QStringLiteral("croix"), l.annuler(), formulaire);
    fermerIcone->setObjectName(QStringLiteral("fermerFormulaire"));
    entete->addWidget(fermerIcone, 0, Qt::AlignTop);
    colonne->addLayout(entete);
    colonne->addWidget(separateur(formulaire));

    auto* zone = new ZoneChamps(formulaire);
    zone->setObjectName(QStringLiteral("zoneChamps"));
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") + feuilleDefilementFin());
    auto* liste = new QWidget;
    liste->setObjectName(QStringLiteral("listeChamps"));
    liste->setAttribute(Qt::WA_TranslucentBackground);
    auto* champsColonne = new QVBoxLayout(liste);
    champsColonne->setContentsMargins(0, 8, 4, 8);
    champsColonne->setSpacing(12);
    // Adding to this layout makes `liste` the parent of each field: the fields are then destroyed
    // with the dialog, and saisie() finds them under it.
    for (QWidget* champ : champs) champsColonne->addWidget(champ);
    // Takes the spare height, so a short list stays packed at the top.
    champsColonne->addStretch(1);
    zone->setWidget(liste);
    // Has to come after setWidget(), which turns on background filling for the widget it receives;
    // set earlier, `liste` would be painted opaque again.
    zone->viewport()->setAutoFillBackground(false);
    liste->setAutoFillBackground(false);
    colonne->addWidget(zone, 1);
    colonne->addWidget(separateur(formulaire));
    auto* erreur = etiquetteTexte(QString(), formulaire);
    erreur->setObjectName(QStringLiteral("erreurFormulaire"));
    colorerTexte(erreur, schema().erreur);
    // Hidden while empty, so the line takes no room above the buttons until definirErreur() gives
    // it a text.
    erreur->hide();
    colonne->addWidget(erreur);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* annuler = boutonTexte(l.annuler(), formulaire);
    annuler->setObjectName(QStringLiteral("annulerFormulaire"));
    auto* enregistrer = boutonRempli(l.enregistrer(), formulaire, icone(QStringLiteral("coche"), schema().surPrimaire));
    enregistrer->setObjectName(QStringLiteral("enregistrerFormulaire"));
    actions->addWidget(annuler);
    actions->addWidget(enregistrer);
    colonne->addLayout(actions);

    auto* attente = new QWidget(this);
    attente->setObjectName(QStringLiteral("pageEnCours"));
    attente->setFixedHeight(160);
    auto* centre = new QVBoxLayout(attente);
    centre->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    attente->hide();

    // Both pages sit in the same layout with one visible at a time. The form is the default;
    // calling definirEnCours(true) before showing opens the dialog on the indicator.
    contenu()->addWidget(formulaire, 1);
    contenu()->addWidget(attente);

    // Goes straight to terminer(), bypassing the question that abandonnerApresQuestion() may ask.
    connect(fermerIcone, &QPushButton::clicked, this, [this] { terminer(false); });
    connect(annuler, &QPushButton::clicked, this, [this] { terminer(false); });
    connect(enregistrer, &QPushButton::clicked, this, [this] {
        // A press during a running save is ignored, and without a callback the button does
        // nothing.
        if (enCours_ || !surEnregistrer_) return;
        // Cleared before the callback runs, so an error that the callback sets at once stays on
        // show.
        definirErreur(QString());
        surEnregistrer_();
    });
}

void CadreFormulaireDialogue::definirErreur(const QString& texte) {
    auto* ligne = findChild<QLabel*>(QStringLiteral("erreurFormulaire"));
    ligne->setText(texte);
    ligne->setVisible(!texte.isEmpty());
}

// The label is the only place where the message is kept, so this reads back exactly what
// definirErreur() last put there.
QString CadreFormulaireDialogue::erreur() const {
    return findChild<QLabel*>(QStringLiteral("erreurFormulaire"))->text();
}

// Hiding the form page keeps its widgets, so what was typed survives a save that fails. The
// isVisible() test leaves the snapshot to showEvent() when the state is set before the dialog is
// shown.
void CadreFormulaireDialogue::definirEnCours(bool enCours) {
    enCours_ = enCours;
    findChild<QWidget*>(QStringLiteral("pageFormulaire"))->setVisible(!enCours);
    findChild<QWidget*>(QStringLiteral("pageEnCours"))->setVisible(enCours);
    // A form that opened on its progress indicator shows its values once it has them.
    if (!enCours && isVisible()) retenirSaisieInitiale();
}

void CadreFormulaireDialogue::showEvent(QShowEvent* e) {
    Dialogue::showEvent(e);
    if (!enCours_) retenirSaisieInitiale();
}

// The optional separates "not taken yet" from the snapshot of a form without inputs, which is an
// empty list.
void CadreFormulaireDialogue::retenirSaisieInitiale() {
    // Once: a save that failed shows the fields again with what the user typed, still unsaved.
    if (!saisieInitiale_) saisieInitiale_ = saisie();
}

// Flattens the fields into one list compared by position: a line edit holding "Ana" and a ticked
// box give "Ana", "1", and unticking gives "Ana", "0". Labels are tested with isVisibleTo(liste),
// which ignores whether the page itself is hidden; a label appearing or disappearing inside a
// field therefore also counts as a change.
QStringList CadreFormulaireDialogue::saisie() const {
    QStringList valeurs;
    auto* liste = findChild<QWidget*>(QStringLiteral("listeChamps"));
    if (!liste) return valeurs;
    for (QWidget* w : liste->findChildren<QWidget*>()) {
        if (auto* ligne = qobject_cast<QLineEdit*>(w)) valeurs << ligne->text();
        else if (auto* texte = qobject_cast<QPlainTextEdit*>(w)) valeurs << texte->toPlainText();
        else if (auto* riche = qobject_cast<QTextEdit*>(w)) valeurs << riche->toPlainText();
        else if (auto* choix = qobject_cast<QComboBox*>(w)) valeurs << choix->currentText();
        else if (auto* bouton = qobject_cast<QAbstractButton*>(w); bouton && bouton->isCheckable())
            valeurs << (bouton->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        // What a field shows without a text input: a date, the chosen acts (not its error).
        else if (auto* etiquette = qobject_cast<QLabel*>(w); etiquette && etiquette->isVisibleTo(liste) &&
                                                            etiquette->objectName() != QLatin1String("erreurChamp") &&
                                                            dansUnChamp(etiquette, liste))
            valeurs << etiquette->text();
    }
    return valeurs;
}

// False until the snapshot exists, since there is nothing to compare with.
bool CadreFormulaireDialogue::modifie() const { return saisieInitiale_ && saisie() != *saisieInitiale_; }

void CadreFormulaireDialogue::abandonnerApresQuestion() {
    if (!modifie()) {
        abandonner();
        return;
    }
    const AppLocalizations l = AppLocalizations::actif();
    // The answer comes later through a callback, and the form may be gone by then; the guarded
    // pointer turns that case into a no-op.
    QPointer<CadreFormulaireDialogue> moi = this;
    auto* question = new DialogueActions(
        l.abandonnerSaisieTitre(), l.abandonnerSaisieMsg(),
        {{l.continuerSaisie(), false, false, {}}, {l.abandonnerSaisie(), true, true, {}}},
        [moi](std::optional<QVariant> valeur) {
            // Only an answer holding true closes the form; no answer, or one holding false, leaves
            // it open with its contents.
            if (moi && valeur && valeur->toBool()) moi->abandonner();
        });
    question->setProperty("dialogue", QStringLiteral("abandonnerSaisie"));
    // Index 0 is the "continue" entry of the list above, so reordering that list means changing
    // this index.
    question->definirActionSure(0);
    question->afficher(this);
}

// Does not look at enCours_, unlike Escape and outside clicks, so the save can close the form
// while the indicator is still showing.
void CadreFormulaireDialogue::fermerAvec(bool enregistre) { terminer(enregistre); }

void CadreFormulaireDialogue::surEchap() {
    if (!enCours_) abandonnerApresQuestion();
}

void CadreFormulaireDialogue::surClicExterieur() {
    // While the writes run, the frame offers no way out: it closes when they are done.
    if (!enCours_ && options().fermeParClicExterieur) abandonnerApresQuestion();
}

// Closes without asking; the question belongs to abandonnerApresQuestion(), which calls this once
// the answer is known.
void CadreFormulaireDialogue::abandonner() { terminer(std::nullopt); }

// The first outcome wins. termine_ is set before fermer(), so a call coming back in during closing
// stops at the guard. The callback is moved into a local first, and no member is touched after
// fermer(), so it can run even if closing destroys the dialog.
void CadreFormulaireDialogue::terminer(std::optional<bool> resultat) {
    if (termine_) return;
    termine_ = true;
    auto fin = std::move(fin_);
    fermer();
    if (fin) fin(resultat);
}
