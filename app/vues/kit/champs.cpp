/*
 * Draws and runs the form controls: status pills, outlined fields for text, amounts, dates and
 * choices, a date picker and a delete confirmation. The fields build on one frame, which paints
 * the border, label and error around the control a subclass puts inside and makes its focus proxy.
 * A date or source chosen by the user goes out through a callback, and the caller sets it back
 * with definirValeur, which does not call back. Checks run when a form asks for them, and again
 * after edits while an error is on show. Whether a child widget is hidden serves as state: the
 * error label for "has an error", the date's text box for "being typed".
 */
#include "vues/kit/champs.h"

#include "l10n/langue.h"
#include "modeles/outils.h"

#include "services/format.h"
#include "vues/kit/accessible_bouton.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/montant.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMetaObject>
#include <QWheelEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

// --- Status and source -------------------------------------------------------------------------

InfoStatut infoStatut(StatutDevis statut, const AppLocalizations& l) {
    switch (statut) {
    case StatutDevis::enAttente:
        return {QColor::fromRgba(kCouleurEnAttente), l.statutEnAttente()};
    case StatutDevis::accepte:
        return {QColor::fromRgba(kCouleurAccepte), l.statutAccepte()};
    case StatutDevis::partiel:
        return {QColor::fromRgba(kCouleurPartiel), l.statutPartiel()};
    case StatutDevis::refuse:
        return {QColor::fromRgba(kCouleurRefuse), l.statutRefuse()};
    }
    // Reached only by a number outside the enumeration, for example one cast from stored data; it
    // is shown as pending.
    return {QColor::fromRgba(kCouleurEnAttente), l.statutEnAttente()};
}

QString libelleProvenance(const AppLocalizations& l, Provenance provenance) {
    switch (provenance) {
    case Provenance::doctolib:
        return l.provenanceDoctolib();
    case Provenance::recommandation:
        return l.provenanceRecommandation();
    case Provenance::correspondant:
        return l.provenanceCorrespondant();
    case Provenance::internet:
        return l.provenanceInternet();
    case Provenance::siteWeb:
        return l.provenanceSiteWeb();
    case Provenance::autre:
        return l.provenanceAutre();
    }
    return l.provenanceAutre();
}

namespace {
constexpr int kMargeLibellePastilleX = 10;
constexpr int kMargeLibellePastilleY = 3;
QFont policePastille() { return police(12, 600); }
}  // namespace

QSize taillePastille(const QString& libelle) {
    const QFontMetrics m(policePastille());
    // Must use the font and margins of dessinerPastille: a label 50 pixels wide needs 70, and the
    // drawing takes the 10 on each side off again.
    return QSize(m.horizontalAdvance(libelle) + 2 * kMargeLibellePastilleX, m.height() + 2 * kMargeLibellePastilleY);
}

void dessinerPastille(QPainter* p, const QRect& zone, const QString& libelle, const QColor& couleur) {
    // The painter belongs to the caller, often in the middle of a list row, so its pen, brush,
    // font and hints are put back at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side centres the one-pixel pen on whole pixels, so the border is
    // sharp and stays inside `zone`.
    const QRectF cadre = QRectF(zone).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives fully round ends on a low pill: a zone 20 high leaves a frame of 19
    // and a radius of 9.5. From a frame height of 24 on, the radius stays at 12.
    const qreal rayon = qMin<qreal>(12.0, cadre.height() / 2.0);
    p->setPen(QPen(couleur, 1.0));
    p->setBrush(avecOpacite(couleur, 0.15));
    p->drawRoundedRect(cadre, rayon, rayon);
    p->setFont(policePastille());
    p->setPen(couleur);
    p->drawText(zone.adjusted(kMargeLibellePastilleX, kMargeLibellePastilleY, -kMargeLibellePastilleX,
                              -kMargeLibellePastilleY),
                Qt::AlignCenter, libelle);
    p->restore();
}

PastilleStatut::PastilleStatut(const QString& libelle, const QColor& couleur, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("pastilleStatut"));
    setTextFormat(Qt::PlainText);
    setFont(policePastille());
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    definir(libelle, couleur);
}

void PastilleStatut::definir(const QString& libelle, const QColor& couleur) {
    couleur_ = couleur;
    // The margins make the label's own size hint include the padding that dessinerPastille removes
    // before it draws the text. Without them the fixed-size pill would be too small for its label.
    setContentsMargins(kMargeLibellePastilleX, kMargeLibellePastilleY, kMargeLibellePastilleX, kMargeLibellePastilleY);
    setText(libelle);
    // A new colour with the same text still has to be repainted.
    update();
}

void PastilleStatut::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerPastille(&p, rect(), text(), couleur_);
}

// --- Field frame -------------------------------------------------------------------------------

namespace {
constexpr int kTailleLibelle = 12;
constexpr int kRayonCadre = 4;
constexpr int kHauteurDense = 44;
}  // namespace

CadreChamp::CadreChamp(const QString& libelle, QWidget* parent) : QWidget(parent), libelle_(libelle) {
    const QFontMetrics m(police(kTailleLibelle));
    auto* colonne = new QVBoxLayout(this);
    // The label is centred on the border's top edge, so half of its height lies above the box.
    // This margin keeps that half inside the widget.
    colonne->setContentsMargins(0, m.height() / 2, 0, 0);
    colonne->setSpacing(4);
    boite_ = new QWidget(this);
    boite_->setMinimumHeight(kHauteurDense);
    interieur_ = new QHBoxLayout(boite_);
    interieur_->setContentsMargins(12, 6, 6, 6);
    interieur_->setSpacing(4);
    colonne->addWidget(boite_);
    erreur_ = etiquetteTexte(QString(), this);
    erreur_->setObjectName(QStringLiteral("erreurChamp"));
    erreur_->setFont(police(12));
    colorerTexte(erreur_, schema().erreur);
    erreur_->setContentsMargins(12, 0, 12, 0);
    // Hidden means "no error": erreur() and paintEvent read this flag, not the text.
    erreur_->hide();
    colonne->addWidget(erreur_);
    // The focus goes to a child, so the frame receives no focus event of its own, yet its colour
    // and thickness depend on it. Each focus change in the application therefore repaints it; the
    // connection ends with the field.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void CadreChamp::definirLibelle(const QString& libelle) {
    libelle_ = libelle;
    nommerControle();
    update();
}

void CadreChamp::nommerControle() {
    // A field without a label is named by its own hint instead (nommerIndication).
    if (libelle_.isEmpty()) return;
    // The focus proxy is the control a screen reader lands on, so the name must go there.
    // Subclasses set the proxy in their constructors, after this class's constructor has run,
    // which is why the naming waits for the Polish event.
    QWidget* controle = focusProxy() ? focusProxy() : this;
    controle->setAccessibleName(libelle_);
    lierEtiquette(controle, libelle_);
}

void CadreChamp::definirErreur(const QString& erreur) {
    erreur_->setText(erreur);
    erreur_->setVisible(!erreur.isEmpty());
    update();
}

// isHidden() rather than !isVisible(): an error set while the whole form is not on screen still
// counts.
QString CadreChamp::erreur() const { return erreur_->isHidden() ? QString() : erreur_->text(); }

bool CadreChamp::event(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    // The control inside is in place by the first show.
    if (e->type() == QEvent::Polish) nommerControle();
    return QWidget::event(e);
}

void CadreChamp::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QWidget* focus = QApplication::focusWidget();
    // The frame is active when the focus is on itself, as with a date field, or on any control
    // inside it.
    const bool actif = focus && (focus == this || isAncestorOf(focus));
    const bool enErreur = !erreur_->isHidden();
    // An error outranks the focus, and the focus outranks the resting colour. The disabled state
    // then overrides all three for the border.
    QColor couleur = enErreur ? s.erreur : actif ? s.primaire : s.contour;
    if (!isEnabled()) couleur = avecOpacite(s.surSurface, 0.12);
    const qreal epaisseur = actif || enErreur ? 2.0 : 1.0;

    // Moves in by half the pen's width, so a border of 2 pixels stays within the box just as one
    // of 1 pixel does.
    const QRectF cadre = QRectF(boite_->geometry()).adjusted(epaisseur / 2, epaisseur / 2, -epaisseur / 2, -epaisseur / 2);
    const QFont fl = police(kTailleLibelle);
    const QFontMetrics m(fl);
    // The 32 pixels keep the gap clear of the right corner: in a frame 200 wide the label gets at
    // most 168, its gap runs from 8 to 184, and 16 pixels of top edge remain.
    const QString libelle = m.elidedText(libelle_, Qt::ElideRight, int(cadre.width()) - 32);
    // The 8 extra pixels are 4 of air on each side of the text, which is drawn from debutLibelle +
    // 4. With no label the gap is zero and the border closes.
    const qreal largeurLibelle = libelle.isEmpty() ? 0 : m.horizontalAdvance(libelle) + 8;

    // The border, open where the label sits on the top edge.
    QPainterPath bord;
    const qreal r = kRayonCadre;
    const qreal x0 = cadre.left(), y0 = cadre.top(), x1 = cadre.right(), y1 = cadre.bottom();
    const qreal debutLibelle = x0 + 8, finLibelle = debutLibelle + largeurLibelle;
    // Runs clockwise from the right end of the label's gap to its left end. The path is left open
    // on purpose: closing it would draw a line through the label. Each arc turns by -90 degrees
    // because Qt counts angles counter-clockwise.
    bord.moveTo(finLibelle, y0);
    bord.lineTo(x1 - r, y0);
    bord.arcTo(x1 - 2 * r, y0, 2 * r, 2 * r, 90, -90);
    bord.lineTo(x1, y1 - r);
    bord.arcTo(x1 - 2 * r, y1 - 2 * r, 2 * r, 2 * r, 0, -90);
    bord.lineTo(x0 + r, y1);
    bord.arcTo(x0, y1 - 2 * r, 2 * r, 2 * r, 270, -90);
    bord.lineTo(x0, y0 + r);
    bord.arcTo(x0, y0, 2 * r, 2 * r, 180, -90);
    bord.lineTo(debutLibelle, y0);
    p.setPen(QPen(couleur, epaisseur));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bord);

    if (!libelle.isEmpty()) {
        p.setFont(fl);
        p.setPen(enErreur ? s.erreur : actif ? s.primaire : s.surSurfaceVariante);
        p.drawText(QRectF(debutLibelle + 4, y0 - m.height() / 2.0, largeurLibelle, m.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, libelle);
    }
}

void CleFormulaire::ajouter(QWidget* champ, ChampVerifiable* verifiable) { champs_.append({champ, verifiable}); }

bool CleFormulaire::valider() {
    bool ok = true;
    // The QPointer guards the bare pointer stored beside it, so both must refer to the same
    // object. A field destroyed since it was added is skipped and does not hold the form back.
    for (auto& [champ, verifiable] : champs_)
        if (champ && !verifiable->valider()) ok = false;
    return ok;
}

// --- Text field --------------------------------------------------------------------------------

ChampTexte::ChampTexte(const QString& libelle, QWidget* parent) : CadreChamp(libelle, parent) {
    edition_ = new QLineEdit(this);
    amorcerCurseur(edition_);
    edition_->setFrame(false);
    edition_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    interieur()->addWidget(edition_, 1);
    // The proxy also tells the frame which control to name and lets setFocus() on the field reach
    // the edit.
    setFocusProxy(edition_);
    // After the edit has reached the form's own handlers: a check may read the form's state.
    connect(edition_, &QLineEdit::textChanged, this, [this] {
        // Queued to run once the current signal has been handled. The call is dropped if the field
        // is destroyed first, and reverifier() looks at the error again because it may have been
        // cleared in the meantime.
        if (!erreur().isEmpty()) QMetaObject::invokeMethod(this, [this] { reverifier(); }, Qt::QueuedConnection);
    });
}

QString ChampTexte::texte() const { return edition_->text(); }
void ChampTexte::definirTexte(const QString& texte) { edition_->setText(texte); }

bool ChampTexte::valider() {
    // A field without a check is fine whatever its text. The text is passed untrimmed, so the
    // check has to deal with surrounding spaces itself.
    const QString erreur = verification_ ? verification_(edition_->text()) : QString();
    definirErreur(erreur);
    return erreur.isEmpty();
}

void ChampTexte::reverifier() {
    if (!erreur().isEmpty()) valider();
}

ChampMontant::ChampMontant(const QString& libelle, QWidget* parent, Unite u) : ChampTexte(libelle, parent) {
    appliquerMontantAvecEspaces(edition());
    edition()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (u == Unite::dansLeLibelle) return;
    auto* unite = new QLabel(QStringLiteral("\u20AC"), this);
    unite->setObjectName(QStringLiteral("uniteMontant"));
    unite->setFont(styles::corps());
    interieur()->addWidget(unite);
}

void ChampMontant::definirTexteInitial(const QString& texte) {
    // QLineEdit runs its validator on setText too; the stored amount is shown as written.
    const QValidator* regle = edition()->validator();
    // The line edit does not own its validator, so taking it off does not destroy it and the same
    // object can go back on. textChanged is still emitted for the text set in between.
    edition()->setValidator(nullptr);
    edition()->setText(texte);
    edition()->setValidator(regle);
}

// --- Date field --------------------------------------------------------------------------------

namespace {

// What a screen reader meets in a date field: a button named by its label, whose description is
// the date shown (or "Choose a date"), and whose press opens the picker as a tap does.
class AccessibleChampDate : public AccessibleAppuyable {
public:
    explicit AccessibleChampDate(ChampDate* champ) : AccessibleAppuyable(champ, QAccessible::Button) {}
    // The cast holds because usineChampDate builds this object for a ChampDate and nothing else.
    ChampDate* champ() const { return static_cast<ChampDate*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // Read from the field at each request, so a label or a date changed later is announced
        // without further work.
        if (t == QAccessible::Name) return champ()->libelle();
        if (t == QAccessible::Description || t == QAccessible::Value) return champ()->texteAffiche();
        return QAccessibleWidget::text(t);
    }

protected:
    void appuyer() override { champ()->ouvrirSelecteur(); }
};

// Qt offers every object to its factories; a null answer leaves the object to the others.
QAccessibleInterface* usineChampDate(const QString&, QObject* objet) {
    auto* champ = qobject_cast<ChampDate*>(objet);
    return champ ? new AccessibleChampDate(champ) : nullptr;
}

}  // namespace

// Builds the text label, the calendar symbol, the clear button and the text box together.
// actualiser() then decides which of them show, so it must run last, when all four exist.
ChampDate::ChampDate(const QString& libelle, const std::optional<QDateTime>& valeur, Changement surChangement,
                     const std::optional<QDateTime>& dateInitiale, QWidget* parent)
    : CadreChamp(libelle, parent), valeur_(valeur), dateInitiale_(dateInitiale),
      surChangement_(std::move(surChangement)) {
    installerUsineAccessible(&usineChampDate);
    setObjectName(QStringLiteral("champDate"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    texte_ = new QLabel(this);
    texte_->setObjectName(QStringLiteral("texteDate"));
    texte_->setTextFormat(Qt::PlainText);
    interieur()->addWidget(texte_, 1);
    calendrier_ = new QLabel(this);
    calendrier_->setPixmap(pixmapIcone(QStringLiteral("calendrier"), 18, schema().surSurfaceVariante));
    calendrier_->setContentsMargins(0, 0, 6, 0);
    interieur()->addWidget(calendrier_);
    effacer_ = boutonIcone(QStringLiteral("croix"), AppLocalizations::actif().effacer(), this, 18);
    effacer_->setObjectName(QStringLiteral("effacerDate"));
    interieur()->addWidget(effacer_);
    connect(effacer_, &QPushButton::clicked, this, [this] {
        // Only reports the wish to clear. valeur_ stays as it is until the caller answers with
        // definirValeur.
        if (surChangement_) surChangement_(std::nullopt);
    });
    saisie_ = new QLineEdit(this);
    saisie_->setObjectName(QStringLiteral("saisieDate"));
    saisie_->setFrame(false);
    saisie_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    saisie_->setMaxLength(16);
    saisie_->setInputMethodHints(Qt::ImhPreferNumbers);
    saisie_->setAccessibleName(libelle);
    // Lets the field see Enter, Escape and the loss of focus before the box handles them.
    saisie_->installEventFilter(this);
    saisie_->hide();
    // Placed first with the same stretch as the date label, so the box takes the label's place
    // when the two swap.
    interieur()->insertWidget(0, saisie_, 1);
    actualiser();
}

// Holds from show() to hide() on the box, even while the form itself is not on screen.
bool ChampDate::saisieEnCours() const { return !saisie_->isHidden(); }

// The box is shown before actualiser(), which reads saisieEnCours(), and before it takes the
// focus, which a hidden widget cannot hold. OtherFocusReason matters too: a Tab reason would
// select the digit, and the next key would replace it.
void ChampDate::commencerSaisie(const QString& debut) {
    saisie_->setText(debut);
    saisie_->setAccessibleName(libelle());
    saisie_->show();
    setFocusProxy(saisie_);
    actualiser();
    saisie_->setFocus(Qt::OtherFocusReason);
}

// Both ways of ending well close the box; a refusal leaves it open with its text and its error.
bool ChampDate::terminerSaisie() {
    if (!saisieEnCours()) return true;
    // An emptied box leaves the date as it was: clearing is done with the clear button.
    if (rogner(saisie_->text()).isEmpty()) {
        quitterSaisie();
        return true;
    }
    const std::optional<QDate> jour = lireDateSaisie(saisie_->text());
    if (!jour) {
        // What was typed stays, to be mended.
        definirErreur(AppLocalizations::actif().dateSaisieInvalide());
        return false;
    }
    // Closed before the date goes out, so a definirValeur called from within the callback finds
    // the field back in its normal display. The day was read beforehand because closing empties
    // the box.
    quitterSaisie();
    transmettre(*jour);
    return true;
}

void ChampDate::quitterSaisie() {
    // Read before anything moves. When the user has already gone to another field this is false,
    // and the focus is not pulled back.
    const bool avaitLeFocus = saisie_->hasFocus();
    // The proxy must go first, or setFocus() below would send the focus straight back to the box.
    setFocusProxy(nullptr);
    // The box's focus-out that this brings is no leaving by the user: what was typed is not taken
    // again (nor after Escape).
    quitte_ = true;
    if (avaitLeFocus) setFocus(Qt::OtherFocusReason);
    quitte_ = false;
    // Hidden after the focus has moved and before actualiser(), which shows the date again only
    // once the box is hidden.
    saisie_->hide();
    saisie_->clear();
    definirErreur(QString());
    actualiser();
}

void ChampDate::transmettre(const QDate& jour) {
    // A day at midnight, local time, typed or picked alike.
    if (surChangement_) surChangement_(QDateTime(jour, QTime(0, 0)));
}

bool ChampDate::valider() {
    // A field the form hides (the agreement date of a pending quote) does not hold the save back.
    return !isVisible() || terminerSaisie();
}

bool ChampDate::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == saisie_ && evenement->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            // Taken here: the date is handed over, or refused and kept; the form is not saved with it.
            terminerSaisie();
            return true;
        }
        if (touche->key() == Qt::Key_Escape) {
            // Closes the typing, not the form.
            quitterSaisie();
            return true;
        }
    } else if (objet == saisie_ && evenement->type() == QEvent::FocusOut && saisieEnCours() && !quitte_) {
        // A refused text keeps the box open without the focus. The field's proxy still points to
        // it, so coming back to the field leads to the text to be mended.
        const Qt::FocusReason raison = static_cast<QFocusEvent*>(evenement)->reason();
        // The window losing the front, or a pop-up over it, is no leaving of the field.
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason) terminerSaisie();
    }
    // The focus-out is passed on, so the box still does its own handling of it.
    return CadreChamp::eventFilter(objet, evenement);
}

// Does not call surChangement_, so the caller may use it inside that callback without a loop. A
// text being typed stays open.
void ChampDate::definirValeur(const std::optional<QDateTime>& valeur) {
    valeur_ = valeur;
    actualiser();
}

void ChampDate::actualiser() {
    const AppLocalizations l = AppLocalizations::actif();
    QPalette p = texte_->palette();
    if (valeur_) {
        texte_->setText(formaterDate(valeur_));
        p.setColor(QPalette::WindowText, schema().surSurface);
    } else {
        texte_->setText(l.choisirDate());
        p.setColor(QPalette::WindowText, schema().contour);
    }
    texte_->setPalette(p);
    // Tells a screen reader that the description, which is the text just set, has to be read
    // again.
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
    // While typing, only the box shows. Otherwise the text shows, with the clear button when there
    // is a date and the calendar symbol when there is none.
    const bool saisie = saisieEnCours();
    texte_->setVisible(!saisie);
    calendrier_->setVisible(!valeur_ && !saisie);
    effacer_->setVisible(valeur_.has_value() && !saisie);
    nommerAction(effacer_, l.effacer());
}

QString ChampDate::texteAffiche() const { return texte_->text(); }

QDate ChampDate::jourOuverture() const {
    // A value that is present but invalid is passed over, and so is an invalid initial date.
    if (valeur_ && valeur_->isValid()) return valeur_->date();
    if (dateInitiale_ && dateInitiale_->isValid()) return dateInitiale_->date();
    return QDate::currentDate();
}

void ChampDate::ouvrirSelecteur() {
    // The answer may come after the field is gone; the guarded pointer then drops it. Cancelling
    // brings no day and changes nothing.
    QPointer<ChampDate> moi = this;
    choisirDate(this, jourOuverture(), [moi](std::optional<QDate> jour) {
        if (moi && jour) moi->transmettre(*jour);
    });
}

void ChampDate::mouseReleaseEvent(QMouseEvent* e) {
    // The release must fall inside the field, so a press dragged off it can still be given up.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) ouvrirSelecteur();
}

void ChampDate::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ouvrirSelecteur();
        return;
    }
    const QString texte = e->text();
    // isDigit() also accepts digits of other scripts; the bound of 0x80 leaves 0 to 9. Shift and
    // the keypad are not excluded, since some keyboards need Shift for digits, while a shortcut
    // such as Ctrl+1 passes through.
    if (!saisieEnCours() && texte.size() == 1 && texte.front().isDigit() && texte.front().unicode() < 0x80 &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        commencerSaisie(texte);
        return;
    }
    CadreChamp::keyPressEvent(e);
}

// --- Source field ------------------------------------------------------------------------------

ListeDeroulante::ListeDeroulante(QWidget* parent) : QComboBox(parent) {
    setFrame(false);
    setCursor(Qt::PointingHandCursor);
    // The width hint comes from eight characters rather than the longest entry, so a long name
    // does not widen the form. The expanding policy lets the list fill its field.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view()->setTextElideMode(Qt::ElideRight);
    // Not WheelFocus: a wheel turned over it must not give it the focus, and with it the wheel.
    setFocusPolicy(Qt::StrongFocus);
}

void ListeDeroulante::wheelEvent(QWheelEvent* e) {
    // On to the scrolling area around it. The open list is a popup of its own and gets its wheel
    // directly.
    e->ignore();
}

void ListeDeroulante::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const SchemaCouleurs& s = schema();
    const int cote = 18;
    // Keeps 24 pixels for the chevron: in a list 200 wide the text ends at 176 and the symbol
    // covers 180 to 198.
    const QRect zoneTexte = rect().adjusted(0, 0, -(cote + 6), 0);
    p.setPen(isEnabled() ? s.surSurface : avecOpacite(s.surSurface, 0.38));
    // Long entries (a specialist's name) end with an ellipsis rather than running under the chevron.
    p.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(currentText(), Qt::ElideRight, zoneTexte.width()));
    // The symbol is asked for at the screen's pixel ratio, so it stays sharp on dense displays.
    p.drawPixmap(QPoint(width() - cote - 2, (height() - cote) / 2),
                 pixmapIcone(QStringLiteral("chevron_bas"), cote, s.surSurfaceVariante, devicePixelRatioF()));
}

ChampListe::ChampListe(const QString& libelle, QWidget* parent) : CadreChamp(libelle, parent) {
    liste_ = new ListeDeroulante(this);
    interieur()->addWidget(liste_, 1);
    setFocusProxy(liste_);
}

ChampProvenance::ChampProvenance(std::optional<Provenance> valeur, Changement surChangement, QWidget* parent)
    : CadreChamp(AppLocalizations::actif().provenance(), parent), surChangement_(std::move(surChangement)) {
    setObjectName(QStringLiteral("champProvenance"));
    liste_ = new ListeDeroulante(this);
    interieur()->addWidget(liste_, 1);
    setFocusProxy(liste_);
    // Filled and set before the signal is connected, and `activated` comes from the user's choices
    // only, so the starting value is not reported as a change.
    remplir();
    definirValeur(valeur);
    connect(liste_, &QComboBox::activated, this, [this](int index) {
        if (remplissage_ || !surChangement_) return;
        // The first entry carries no data, and an invalid variant means "no source".
        const QVariant v = liste_->itemData(index);
        surChangement_(v.isValid() ? std::optional<Provenance>(static_cast<Provenance>(v.toInt())) : std::nullopt);
    });
}

void ChampProvenance::remplir() {
    remplissage_ = true;
    const AppLocalizations l = AppLocalizations::actif();
    liste_->clear();
    // Must stay first and without data: definirValeur counts on index 0 for "none", and the
    // readers tell it by its missing data.
    liste_->addItem(l.provenanceNonRenseignee());
    // Each entry carries its source's position, which is cast back to the enumeration on reading,
    // so the two numbers must agree. Refilling also loses the choice: definirValeur has to follow.
    for (Provenance p : valeursProvenance) liste_->addItem(libelleProvenance(l, p), positionDe(p));
    remplissage_ = false;
}

void ChampProvenance::definirValeur(std::optional<Provenance> valeur) {
    remplissage_ = true;
    // Entries sit one below their position because of the "none" entry: position 2 is at index 3.
    // This needs valeursProvenance to follow the order of positionDe.
    liste_->setCurrentIndex(valeur ? positionDe(*valeur) + 1 : 0);
    remplissage_ = false;
}

std::optional<Provenance> ChampProvenance::valeur() const {
    const QVariant v = liste_->currentData();
    if (!v.isValid()) return std::nullopt;
    return static_cast<Provenance>(v.toInt());
}

// --- Date picker -------------------------------------------------------------------------------

namespace {

// Qt's own texts for the picker's buttons, in the language of its loaded translation.
QString texteQt(const char* source) { return QCoreApplication::translate("QPlatformTheme", source); }

class SelecteurDate : public Dialogue {
public:
    SelecteurDate(const QDate& initial, std::function<void(std::optional<QDate>)> fin)
        : Dialogue(OptionsDialogue{true, 320, 420, 1.0}), fin_(std::move(fin)) {
        auto* titre = etiquetteTexte(AppLocalizations::actif().choisirDate(), this);
        titre->setObjectName(QStringLiteral("titreDialogue"));  // the card's accessible name
        titre->setFont(styles::titreMoyen());
        contenu()->addWidget(titre);
        calendrier_ = new QCalendarWidget(this);
        calendrier_->setObjectName(QStringLiteral("calendrierSelecteur"));
        // A screen reader reads the month grid as a table, and Qt's month arrows have no name of their own.
        calendrier_->setAccessibleName(AppLocalizations::actif().choisirDate());
        // The grid and the arrows are found by the object names Qt gives them internally. If one
        // is not found, its naming is skipped and the calendar still works.
        if (auto* grille = calendrier_->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview")))
            grille->setAccessibleName(AppLocalizations::actif().choisirDate());
        for (auto [nom, texte] : {std::pair{"qt_calendar_prevmonth", AppLocalizations::actif().moisPrecedent()},
                                   std::pair{"qt_calendar_nextmonth", AppLocalizations::actif().moisSuivant()}})
            if (auto* fleche = calendrier_->findChild<QWidget*>(QString::fromLatin1(nom))) nommerAction(fleche, texte);
        calendrier_->setLocale(QLocale());
        // The first day follows the language of the active catalogue, not the locale set just
        // above.
        calendrier_->setFirstDayOfWeek(l10n::premierJourSemaine(catalogueActif().langue()));
        calendrier_->setDateRange(kPremierJourSelectionnable, kDernierJourSelectionnable);
        calendrier_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendrier_->setGridVisible(false);
        calendrier_->setSelectedDate(initial);
        calendrier_->setMinimumSize(300, 240);
        // Some languages' short weekday names are whole words ("segunda", "domingo"): wider than
        // a column, they would end in an ellipsis, so those get their single letters.
        const QFontMetrics m(calendrier_->font());
        // 300 / 7 gives columns of 42 pixels, so with 8 of margin a name wider than 34 is too
        // long. One such name switches the whole header to single letters.
        for (int jour = 1; jour <= 7; ++jour)
            if (m.horizontalAdvance(calendrier_->locale().dayName(jour, QLocale::ShortFormat)) + 8 > 300 / 7)
                calendrier_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        // Qt paints weekend days red by default; this gives them the colour of the other days.
        QTextCharFormat fin_semaine;
        fin_semaine.setForeground(schema().surSurface);
        calendrier_->setWeekdayTextFormat(Qt::Saturday, fin_semaine);
        calendrier_->setWeekdayTextFormat(Qt::Sunday, fin_semaine);
        contenu()->addWidget(calendrier_);
        // Sent on a double click or Enter on a day. A single click only selects it and leaves the
        // answer to the OK button.
        connect(calendrier_, &QCalendarWidget::activated, this, [this](const QDate& d) { terminer(d); });

        auto* ligne = new QHBoxLayout;
        ligne->addStretch(1);
        auto* annuler = boutonTexte(texteQt("Cancel"), this);
        annuler->setObjectName(QStringLiteral("annulerDate"));
        auto* ok = boutonTexte(texteQt("OK"), this);
        ok->setObjectName(QStringLiteral("validerDate"));
        ligne->addWidget(annuler);
        ligne->addWidget(ok);
        contenu()->addLayout(ligne);
        connect(annuler, &QPushButton::clicked, this, [this] { terminer(std::nullopt); });
        connect(ok, &QPushButton::clicked, this, [this] { terminer(calendrier_->selectedDate()); });
    }

protected:
    // A dismissal takes the same path as Cancel, so the caller is answered then too.
    void abandonner() override { terminer(std::nullopt); }

private:
    void terminer(std::optional<QDate> jour) {
        // Closing may lead back here through abandonner(); the first answer stands and the caller
        // hears only one.
        if (termine_) return;
        termine_ = true;
        // Moved to a local before closing, so that neither the callback nor the day is read from
        // the dialog after fermer(). The callback then runs with the picker already closed.
        auto fin = std::move(fin_);
        fermer();
        if (fin) fin(jour);
    }
    QCalendarWidget* calendrier_;
    std::function<void(std::optional<QDate>)> fin_;
    bool termine_ = false;
};

}  // namespace

void choisirDate(QWidget* contexte, const QDate& initial, std::function<void(std::optional<QDate>)> fin) {
    (new SelecteurDate(initial, std::move(fin)))->afficher(contexte);
}

// --- Delete confirmation -----------------------------------------------------------------------

void confirmerSuppression(QWidget* contexte, const AppLocalizations& l, const QString& message,
                          std::function<void(bool)> fin) {
    auto* dialogue = new DialogueActions(
        l.confirmerSuppression(), message,
        {{l.annuler(), false, false, {}}, {l.supprimer(), true, true, {}}},
        [fin = std::move(fin)](std::optional<QVariant> valeur) {
            // No value, as on a dismissal, counts as false, so the record is deleted only on an
            // explicit true.
            if (fin) fin(valeur && valeur->toBool());
        });
    dialogue->setProperty("dialogue", QStringLiteral("confirmerSuppression"));
    // Opens on Cancel: Enter right away keeps the record.
    dialogue->definirActionSure(0);
    dialogue->afficher(contexte);
}
