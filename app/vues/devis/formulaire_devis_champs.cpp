/*
 * Builds the quote form's small widgets: a titled card, a read-only value box, a text field that
 * grows with its content, and a box of act chips. The framed ones derive from CadreChamp and put
 * their content in the layout returned by interieur(). ChampActes does not change its own
 * selection: a press goes out through surOuverture and a cross through surRetrait, and the chips
 * stay as they are until definirSelection is called with the new list. Its accessible interface
 * reads the same chips and uses the same callback, so a screen reader and the mouse stay in step.
 */
#include "vues/devis/formulaire_devis_champs.h"

#include "l10n/langue.h"
#include "modeles/actes.h"
#include "vues/kit/accessible_bouton.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

// --- Block card --------------------------------------------------------------------------------

BlocFormulaire::BlocFormulaire(const QString& nom, QWidget* parent) : QFrame(parent) {
    setObjectName(nom);
    setAttribute(Qt::WA_StyledBackground);
    const SchemaCouleurs& s = schema();
    // The #name selector keeps the background and border on the card itself; a bare rule would
    // also reach the labels and fields inside it. It matches the object name set above, so both
    // must come from the same `nom`.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                      .arg(nom, css(s.surface), css(s.contourVariante)));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 12, 16, 16);
    colonne->setSpacing(10);
    titre_ = etiquetteTexte(QString(), this);
    titre_->setObjectName(QStringLiteral("titreBloc"));
    titre_->setFont(police(15, 600));
    colorerTexte(titre_, s.primaire);
    colonne->addWidget(titre_);
    // Callers add their fields here through champs(), which keeps them under the title whatever
    // the order of later additions.
    champs_ = new QVBoxLayout;
    champs_->setSpacing(10);
    colonne->addLayout(champs_);
}

void BlocFormulaire::definirTitre(const QString& titre) { titre_->setText(titre); }
QString BlocFormulaire::titre() const { return titre_->text(); }

// --- Read-only box -----------------------------------------------------------------------------

ChampLecture::ChampLecture(const QString& libelle, bool rempli, QWidget* parent)
    : CadreChamp(libelle, parent), rempli_(rempli) {
    texte_ = new QLabel(this);
    // Plain text, so a value holding characters such as < or & is shown as typed and not read as
    // markup.
    texte_->setTextFormat(Qt::PlainText);
    texte_->setObjectName(QStringLiteral("texteLecture"));
    // A long value (a patient's full name) goes on another line rather than being cut.
    texte_->setWordWrap(true);
    interieur()->addWidget(texte_, 1);
}

void ChampLecture::definirTexte(const QString& texte) { texte_->setText(texte); }
QString ChampLecture::texte() const { return texte_->text(); }

// The fill is painted before the base class draws, otherwise it would cover what CadreChamp
// paints. With a top margin of 8, the fill starts 8 pixels down and still reaches the bottom edge.
void ChampLecture::paintEvent(QPaintEvent* e) {
    if (rempli_) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(schema().conteneurSurfacePlusHaut);
        // The box below the label's half line; a read-only box never shows an error under it.
        const int haut = layout() ? layout()->contentsMargins().top() : 0;
        p.drawRoundedRect(QRectF(rect().adjusted(0, haut, 0, 0)), 4, 4);
    }
    CadreChamp::paintEvent(e);
}

// --- Drop-down ---------------------------------------------------------------------------------

// --- Multi-line text ---------------------------------------------------------------------------

ChampMultiligne::ChampMultiligne(const QString& indication, int lignesMax, QWidget* parent)
    : CadreChamp(QString(), parent), lignesMax_(qMax(1, lignesMax)) {
    edition_ = new QPlainTextEdit(this);
    edition_->setFrameShape(QFrame::NoFrame);
    edition_->setPlaceholderText(indication);
    edition_->setAccessibleName(indication);
    // Tab moves to the next field instead of inserting a tab character, so the keyboard can leave
    // the editor.
    edition_->setTabChangesFocus(true);
    edition_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    edition_->document()->setDocumentMargin(2);
    edition_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    interieur()->addWidget(edition_, 1);
    // Its hint is all the label it shows: a screen reader is given it as its label too, beside it
    // where the layout put it.
    lierEtiquette(edition_, indication);
    // Giving focus to the frame puts the cursor in the editor.
    setFocusProxy(edition_);
    // Two signals are needed: this one follows edits, while documentSizeChanged also covers a
    // change in the number of lines without an edit, as when a new width wraps the text
    // differently. Both are tied to the current document and its layout, so replacing either would
    // stop the resizing.
    connect(edition_->document(), &QTextDocument::contentsChanged, this, [this] { ajusterHauteur(); });
    connect(edition_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajusterHauteur(); });
    // No signal has fired yet, so the empty field gets its one-line height here.
    ajusterHauteur();
}

QString ChampMultiligne::texte() const { return edition_->toPlainText(); }
void ChampMultiligne::definirTexte(const QString& texte) { edition_->setPlainText(texte); }

// Sets the height from the number of lines shown, between 1 and lignesMax_. With a maximum of 4
// and a line spacing of 16, two lines give 2 * 16 + 2 * 2 + 4 = 40 pixels; six lines are held at
// 4, giving 72, and the rest is reached by scrolling.
void ChampMultiligne::ajusterHauteur() {
    // Visual lines, wrapped ones included.
    int lignes = 0;
    // A block is one paragraph and may hold several wrapped lines. One that has not been laid out
    // yet reports no line and counts as 1, so it is not lost from the height.
    for (QTextBlock b = edition_->document()->begin(); b.isValid(); b = b.next())
        lignes += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    lignes = qBound(1, lignes, lignesMax_);
    const int hauteur = lignes * edition_->fontMetrics().lineSpacing() + 2 * int(edition_->document()->documentMargin()) + 4;
    edition_->setFixedHeight(hauteur);
    // Below the maximum everything fits, so the bar stays off and takes no width from the text.
    edition_->setVerticalScrollBarPolicy(lignes >= lignesMax_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- Acts ---------------------------------------------------------------------------------------

namespace {

// What a screen reader meets in the acts field: a button named by its block ("Procedures"), whose
// value is the acts it shows (or "No procedure selected"), and whose press opens the picker as a
// click does.
class AccessibleChampActes : public AccessibleAppuyable {
public:
    explicit AccessibleChampActes(ChampActes* champ) : AccessibleAppuyable(champ, QAccessible::Button) {}
    ChampActes* champ() const { return static_cast<ChampActes*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // The name is read from the active catalogue at each query, so it follows the current
        // language.
        if (t == QAccessible::Name) return catalogueActif().catalogue().actes();
        if (t == QAccessible::Description || t == QAccessible::Value) return champ()->texteAccessible();
        return QAccessibleWidget::text(t);
    }

protected:
    void appuyer() override {
        // surOuverture may be unset, and calling an empty std::function would throw.
        if (champ()->surOuverture) champ()->surOuverture();
    }
};

// Qt asks the factory about objects of other classes too; null tells it that this one does not
// handle them. This check is also what makes the static_cast in champ() valid.
QAccessibleInterface* usineChampActes(const QString&, QObject* objet) {
    auto* champ = qobject_cast<ChampActes*>(objet);
    return champ ? new AccessibleChampActes(champ) : nullptr;
}

}  // namespace

ChampActes::ChampActes(QWidget* parent) : CadreChamp(QString(), parent) {
    installerUsineAccessible(&usineChampActes);
    setObjectName(QStringLiteral("champActes"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const SchemaCouleurs& s = schema();
    // Holds the "none" label and the chip area one above the other; definirSelection shows exactly
    // one of them.
    auto* contenu = new QWidget(this);
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 4, 0, 4);
    aucun_ = etiquetteTexte(QString(), contenu);
    aucun_->setObjectName(QStringLiteral("aucunActe"));
    colorerTexte(aucun_, s.contour);
    colonne->addWidget(aucun_);
    puces_ = new QWidget(contenu);
    puces_->setObjectName(QStringLiteral("pucesActes"));
    // Installs itself as the layout of puces_, which definirSelection later reaches through
    // layout() to add the chips.
    new DispositionFlux(puces_, 6);
    colonne->addWidget(puces_);
    interieur()->addWidget(contenu, 1);
    auto* symbole = new QLabel(this);
    symbole->setPixmap(pixmapIcone(QStringLiteral("liste_coches"), 20, s.surSurfaceVariante));
    symbole->setContentsMargins(4, 0, 6, 0);
    interieur()->addWidget(symbole, 0, Qt::AlignVCenter);
    // Starts in the empty state, which also gives aucun_ its text.
    definirSelection({});
}

// Rebuilds every chip from the given list rather than comparing it with the old one. The list is
// sorted in a copy, and a label present twice would get two chips.
void ChampActes::definirSelection(const QStringList& selection) {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    // Later: the cross that asked for this change may still be delivering its click.
    for (QWidget* w : elements_) {
        w->hide();
        w->deleteLater();
    }
    // Emptied at once, so that libellesAffiches and croixDe no longer see chips that are only
    // waiting to be deleted.
    elements_.clear();
    QStringList tries = selection;
    trierActes(tries);
    aucun_->setText(l.aucunActe());
    aucun_->setVisible(tries.isEmpty());
    puces_->setVisible(!tries.isEmpty());
    for (const QString& libelle : tries) {
        auto* puce = new QFrame(puces_);
        puce->setObjectName(QStringLiteral("puceActe"));
        // The label is kept on the chip under this property name, which libellesAffiches and
        // croixDe read back; the three must agree.
        puce->setProperty("libelle", libelle);
        puce->setAttribute(Qt::WA_StyledBackground);
        puce->setStyleSheet(QStringLiteral("#puceActe { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(css(s.conteneurSecondaire), css(s.contourVariante)));
        puce->setCursor(Qt::ArrowCursor);
        auto* ligne = new QHBoxLayout(puce);
        ligne->setContentsMargins(10, 2, 2, 2);
        ligne->setSpacing(2);
        auto* texte = etiquetteTexte(libelle, puce);
        texte->setWordWrap(false);
        texte->setFont(police(13));
        ligne->addWidget(texte);
        auto* croix = boutonIcone(QStringLiteral("croix"), l.supprimer(), puce, 14);
        croix->setObjectName(QStringLiteral("retirerActe"));
        ligne->addWidget(croix);
        // The label is captured by value because `tries` no longer exists when the click comes.
        // The chip is not removed here; that takes a new call to definirSelection.
        connect(croix, &QPushButton::clicked, this, [this, libelle] {
            if (surRetrait) surRetrait(libelle);
        });
        puces_->layout()->addWidget(puce);
        elements_.append(puce);
    }
    // The crosses come right after the field for Tab, as they show, not after the form's buttons.
    QWidget* precedent = this;
    for (QWidget* puce : std::as_const(elements_))
        if (QPushButton* croix = puce->findChild<QPushButton*>(QStringLiteral("retirerActe"))) {
            // Each cross is placed after the previous one: with chips A and B, Tab goes from the
            // field to the cross of A, then to that of B.
            QWidget::setTabOrder(precedent, croix);
            precedent = croix;
        }
    puces_->updateGeometry();
    updateGeometry();
    // Sent last, once elements_ is complete, because a screen reader may answer by asking for the
    // description, which is built from those chips.
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

// With chips A and B this gives "A, B"; without chips, the text of the "none" label.
QString ChampActes::texteAccessible() const {
    const QStringList libelles = libellesAffiches();
    return libelles.isEmpty() ? aucun_->text() : libelles.join(QStringLiteral(", "));
}

QStringList ChampActes::libellesAffiches() const {
    QStringList libelles;
    for (QWidget* w : elements_) libelles.append(w->property("libelle").toString());
    return libelles;
}

// Returns the cross of the first chip whose label is exactly equal, case included.
QPushButton* ChampActes::croixDe(const QString& libelle) const {
    for (QWidget* w : elements_)
        if (w->property("libelle").toString() == libelle) return w->findChild<QPushButton*>(QStringLiteral("retirerActe"));
    return nullptr;
}

// Acts on release and only inside the box, so a press can be cancelled by dragging out before
// letting go.
void ChampActes::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && surOuverture) surOuverture();
}

void ChampActes::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (surOuverture) surOuverture();
        // The event stays accepted even when no callback is set, so Enter does not travel up to
        // the dialog and trigger its default button.
        return;
    }
    CadreChamp::keyPressEvent(e);
}
