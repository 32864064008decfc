/*
 * Shows modal cards inside a window and builds the themed controls they hold. Showing a card wraps
 * it in a barrier that covers the window, places the card, gives it the keyboard and joins a
 * shared list of barriers in opening order; the last open one of a window answers keys and pulls
 * stray focus back. Closing marks the card closed first, hands focus back to the opener, hides,
 * then deletes barrier and card together later. An action dialog adds a single answer to this,
 * delivered to its callback after the card has closed.
 */
#include "vues/kit/dialogue.h"

#include "l10n/langue.h"
#include "l10n/typographie.h"

#include "vues/kit/accessible_dialogue.h"
#include "vues/kit/controles.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {
// Free space kept on each side of the card. In a window 1000 wide, 920 remains for the card,
// before its own largeurMax applies.
constexpr int kMargeHorizontale = 40;
constexpr int kMargeVerticale = 24;
constexpr qreal kRayonCarte = 28;

// A label whose height for a width respects its own maximum width (a fixed-width wrapped text in
// a wider layout would otherwise be measured too short and cut).
class EtiquetteTexte : public QLabel {
public:
    using QLabel::QLabel;
    // As high as the style draws the text: a French sign kept to its word may take a line more.
    int heightForWidth(int largeur) const override {
        // With a fixed width of 300 in a layout offering 500, the text wraps at 300, so the height
        // must be measured at 300 too.
        const int l = qMin(largeur, maximumWidth());
        const int hauteur = QLabel::heightForWidth(l);
        const QString mise = l10n::espacesInsecables(text());
        if (mise == text()) return hauteur;
        const QMargins m = contentsMargins();
        // The zone has the width left for text once margins are taken off, and a height so large
        // that it does not limit the wrapped result.
        const QRect zone(0, 0, l - m.left() - m.right() - 2 * margin(), 100000);
        return qMax(hauteur, fontMetrics().boundingRect(zone, int(alignment()) | Qt::TextWordWrap, mise).height() + m.top() +
                                 m.bottom() + 2 * margin());
    }
};

// The action buttons of a dialog: one row at the end of the line when they fit, otherwise one
// under the other, aligned at the end.
class DispositionActions : public QLayout {
public:
    explicit DispositionActions(int espacement) { setSpacing(espacement); setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items, so they are deleted here. takeAt(0) shifts the list down and
    // gives null once it is empty, which ends the loop.
    ~DispositionActions() override {
        while (QLayoutItem* i = takeAt(0)) delete i;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same placement code with placer false, so the height announced and the
    // height used cannot differ.
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    // The size of the single row: widths added with a gap before each item but the first. Buttons
    // of 80 and 100 with a spacing of 8 give 188. disposer compares this width with the space it
    // has.
    QSize sizeHint() const override {
        int l = 0, h = 0;
        for (QLayoutItem* i : items_) {
            l += i->sizeHint().width() + (l ? spacing() : 0);
            h = qMax(h, i->sizeHint().height());
        }
        return {l, h};
    }
    // The width of the widest button alone, not of the row: this lets the card become narrower
    // than the row, at which point the buttons stack.
    QSize minimumSize() const override {
        int l = 0, h = 0;
        for (QLayoutItem* i : items_) {
            l = qMax(l, i->sizeHint().width());
            h = qMax(h, i->sizeHint().height());
        }
        return {l, h};
    }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        disposer(r, true);
    }

private:
    // Returns the height used for the width of r and moves the items only when placer is true. An
    // empty list takes the row branch and gives height 0.
    int disposer(const QRect& r, bool placer) const {
        const bool enLigne = sizeHint().width() <= r.width();
        if (enLigne) {
            // QRect::right() is the last pixel inside, hence the + 1. The row is filled from its
            // end backwards: in 300 pixels from 0, buttons of 80 and 100 with spacing 8 land at x
            // = 112 and x = 200, keeping their order.
            int x = r.right() + 1;
            for (auto it = items_.crbegin(); it != items_.crend(); ++it) {
                const QSize s = (*it)->sizeHint();
                x -= s.width();
                if (placer) (*it)->setGeometry(QRect(QPoint(x, r.top()), s));
                x -= spacing();
            }
            return sizeHint().height();
        }
        int y = r.top();
        for (QLayoutItem* i : items_) {
            // A button wider than the area is narrowed to it; the others keep their hinted width
            // and share the right edge.
            const QSize s(qMin(i->sizeHint().width(), r.width()), i->sizeHint().height());
            if (placer) i->setGeometry(QRect(QPoint(r.right() + 1 - s.width(), y), s));
            y += s.height() + spacing();
        }
        // The loop adds a gap after the last button as well, taken off here: three buttons of 40
        // with spacing 8 give 136, not 144.
        return y - spacing() - r.top();
    }
    QList<QLayoutItem*> items_;
};
}  // namespace

// The barrier: fills the window, dims it, takes every click and key, and centres the card.
class CoucheModale : public QWidget {
public:
    // The order matters: the barrier enters the list before focus moves, so the barrier beneath
    // sees it is no longer on top and does not take the focus back.
    CoucheModale(QWidget* fenetre, Dialogue* carte) : QWidget(fenetre), fenetre_(fenetre), carte_(carte) {
        setObjectName(QStringLiteral("coucheModale"));
        setAttribute(Qt::WA_NoMousePropagation);
        // Keys reach it from the card's controls; it is no Tab stop of its own.
        setFocusPolicy(Qt::NoFocus);
        // The card becomes a child of the barrier, so deleting the barrier deletes the card.
        // Changing parent also hides a widget, which is why the card is shown explicitly below.
        carte->setParent(this);
        fenetre->installEventFilter(this);
        carte->installEventFilter(this);
        suiviFocus_ = connect(qApp, &QApplication::focusChanged, this, &CoucheModale::surFocus);
        couches().append(this);
        setGeometry(fenetre->rect());
        // Still hidden, the barrier gets its resize event no sooner than it is shown, so the card
        // is placed by hand first.
        placer();
        show();
        raise();
        carte->show();
        donnerFocus();
    }

    ~CoucheModale() override {
        // The widgets below are destroyed after this: the focus they drop must not reach a slot
        // of a barrier that is already gone.
        disconnect(suiviFocus_);
        // The list holds plain pointers; a barrier left in it would be followed after its
        // destruction by estAuDessus and Dialogue::ouverts.
        couches().removeAll(this);
    }

    Dialogue* carte() const { return carte_; }
    QWidget* fenetre() const { return fenetre_; }

    // One list for all windows, oldest barrier first. Readers walk it from the end to meet the
    // topmost first, and filter by window themselves.
    static QList<CoucheModale*>& couches() {
        static QList<CoucheModale*> liste;
        return liste;
    }

    // Computes the card's size from its hints and options, then centres it. With the default
    // options, a window 1000 wide and a hint of 600 give a width of 560 at x = 220; a window 300
    // wide gives 220 at x = 40.
    void placer() {
        if (!carte_) return;
        const OptionsDialogue& o = carte_->options();
        const int largeurDispo = qMax(0, width() - 2 * kMargeHorizontale);
        const int hauteurDispo = qMax(0, height() - 2 * kMargeVerticale);
        const int largeurMax = qMin(o.largeurMax, largeurDispo);
        // Lowered to the maximum in a small window, since qBound needs its lower limit not to
        // exceed its upper one.
        const int largeurMin = qMin(o.largeurMin, largeurMax);
        const QSize souhait = carte_->sizeHint();
        const int largeur = qBound(largeurMin, souhait.width(), largeurMax);
        // The height is asked for the width just chosen, because wrapped text and stacked buttons
        // grow as the card narrows. A result of zero or less means no usable answer, and the hint
        // serves instead.
        int hauteur = carte_->hasHeightForWidth() ? carte_->heightForWidth(largeur) : souhait.height();
        if (hauteur <= 0) hauteur = souhait.height();
        // The fraction applies to the whole window height, then the margins cap it. For a height
        // of 700, a fraction of 1.0 gives 652 and 0.5 gives 350.
        const int hauteurMax = qMin(hauteurDispo, int(height() * o.fractionHauteurMax));
        // The lower limit is itself capped, so a card whose minimum is taller than the window
        // still stays within hauteurMax.
        hauteur = qBound(qMin(carte_->minimumSizeHint().height(), hauteurMax), hauteur, hauteurMax);
        carte_->setGeometry((width() - largeur) / 2, (height() - hauteur) / 2, largeur, hauteur);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == fenetre_ && evenement->type() == QEvent::Resize) {
            setGeometry(fenetre_->rect());
            placer();
        } else if (objet == carte_ && evenement->type() == QEvent::LayoutRequest) {
            // Queued because the filter runs before the card has handled the request: by the next
            // turn its layout has been refreshed and the hints are current. The call is dropped if
            // the barrier is destroyed meanwhile.
            QMetaObject::invokeMethod(this, [this] { placer(); }, Qt::QueuedConnection);
        }
        // The events are observed, not consumed: the window and the card must still handle them.
        return false;
    }

    void resizeEvent(QResizeEvent*) override { placer(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), schema().voile);
    }

    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        // A press that the card's own widgets ignored also climbs up to here, so the position is
        // tested before it counts as outside. Both the position and the card's geometry are in the
        // barrier's coordinates.
        if (carte_ && !carte_->geometry().contains(e->position().toPoint())) carte_->surClicExterieur();
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            if (carte_ && estAuDessus()) carte_->surEchap();
            return;
        }
        // Enter that no control took (a field, a button, a drop-down leave it): the focused
        // button or the main action. A held key does not press it again.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
            // Enter on the numeric pad carries KeypadModifier, which the mask lets through. Enter
            // with Ctrl or Shift goes on to the last accept and does nothing.
            e->accept();
            if (carte_ && estAuDessus() && !e->isAutoRepeat()) carte_->surEntree();
            return;
        }
        // Keys the dialog's controls did not take stop here: nothing beneath sees them.
        e->accept();
    }

public:
    // Places the keyboard in the card, on opening and whenever it must come back. The popup reason
    // keeps a BoutonTheme from drawing its ring, since the user did not move there by key.
    void donnerFocus() {
        if (!carte_) return;
        // Visibility is asked relative to the card. A chosen control that is hidden or disabled is
        // passed over in favour of the search below.
        if (QWidget* sure = carte_->focusInitial_; sure && sure->isVisibleTo(carte_) && sure->isEnabled()) {
            sure->setFocus(Qt::PopupFocusReason);
            return;
        }
        // The first field that takes the keyboard; without one, the main button (Enter there
        // answers as it would from a field), else the first control. A screen reader announces
        // the dialog with the control that gets the focus in it. A scrolling area around fields is
        // no field. Without any control, the card (it still hears Escape).
        if (QWidget* champ = premierControle(true)) {
            champ->setFocus(Qt::PopupFocusReason);
            return;
        }
        if (QPushButton* principal = carte_->boutonPrincipal()) {
            principal->setFocus(Qt::PopupFocusReason);
            return;
        }
        if (QWidget* controle = premierControle(false)) {
            controle->setFocus(Qt::PopupFocusReason);
            return;
        }
        carte_->setFocus(Qt::PopupFocusReason);
    }

    // Walks the focus chain from the card until it comes round to it again. The chain runs through
    // the whole window, hence the ancestor test. With champSeul, check boxes are rejected along
    // with push buttons, as they are QAbstractButton too.
    QWidget* premierControle(bool champSeul) const {
        QWidget* w = carte_;
        do {
            w = w->nextInFocusChain();
            if (w && carte_->isAncestorOf(w) && w->isVisibleTo(carte_) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QScrollArea*>(w) &&
                !(champSeul && qobject_cast<QAbstractButton*>(w)))
                return w;
        } while (w && w != carte_);
        return nullptr;
    }

private:
    // The topmost barrier of its window whose dialog is still open (a closed one goes later).
    bool estAuDessus() const {
        // The first open card found from the end decides for its window. A card marked closed is
        // skipped at once, although its barrier stays listed until its deferred deletion, so the
        // one beneath takes over immediately.
        for (auto it = couches().crbegin(); it != couches().crend(); ++it)
            if ((*it)->fenetre_ == fenetre_ && (*it)->carte_ && !(*it)->carte_->ferme_) return *it == this;
        return false;
    }

    bool tientLeFocus(const QWidget* focus) const { return focus && (focus == this || isAncestorOf(focus)); }

    void surFocus(QWidget*, QWidget* maintenant) {
        // This hears every focus change of the application, so it first leaves aside those that
        // another barrier must handle or that stay within this one.
        if (!fenetre_ || !estAuDessus() || tientLeFocus(maintenant)) return;
        // Focus that went to another top-level window is legitimate. A null widget is not filtered
        // here: it may mean that the focused control vanished.
        if (maintenant && maintenant->window() != fenetre_->window()) return;
        // Focus wandered beneath the barrier (Tab, a hidden control) or went nowhere (the dialog
        // above closed with it): bring it back, unless the dialog has placed it itself meanwhile.
        // The window's own focus widget is asked, so that a window that merely lost activation
        // keeps its field.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Everything is tested again, since by the time this runs the dialog may have
                // closed, another may have opened, or the focus may already be back.
                if (!fenetre_ || !estAuDessus() || tientLeFocus(fenetre_->window()->focusWidget())) return;
                donnerFocus();
            },
            Qt::QueuedConnection);
    }

    // Guarded pointers: the window or the card may be destroyed before the barrier, and the
    // methods test for null before using them.
    QPointer<QWidget> fenetre_;
    QPointer<Dialogue> carte_;
    QMetaObject::Connection suiviFocus_;
};

Dialogue::Dialogue(OptionsDialogue options) : options_(options) {
    // The card is painted here, not by a style sheet keyed on the object name: content that
    // names itself or sets its own style keeps its card.
    setObjectName(QStringLiteral("carteDialogue"));
    contenu_ = new QVBoxLayout(this);
    contenu_->setContentsMargins(24, 24, 24, 24);
    contenu_->setSpacing(16);
}

Dialogue::~Dialogue() = default;

void Dialogue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(schema().conteneurSurfaceHaut);
    p.drawRoundedRect(QRectF(rect()), kRayonCarte, kRayonCarte);
}

// A card is shown once: ouvert_ is not reset, so a second call does nothing, even after closing.
void Dialogue::afficher(QWidget* contexte) {
    if (ouvert_) return;
    ouvert_ = true;
    QWidget* fenetre = contexte ? contexte->window() : nullptr;
    if (!fenetre) {
        // Deferred so that the caller gets back from afficher before its callback runs. With no
        // barrier, fermer then deletes the card itself.
        QMetaObject::invokeMethod(this, [this] { abandonner(); }, Qt::QueuedConnection);
        return;
    }
    // The control that opened the dialog gets the keyboard back when it closes, its ring shown
    // again if it had one.
    ouvreur_ = fenetre->focusWidget();
    auto* bouton = qobject_cast<BoutonTheme*>(ouvreur_.data());
    raisonRetour_ = bouton && bouton->anneauFocusVisible() ? Qt::TabFocusReason : Qt::OtherFocusReason;
    couche_ = new CoucheModale(fenetre, this);
    annoncerCouverture(fenetre);
}

// Searches the window's focus chain for the next usable control of this card, skipping everything
// beneath. It answers true even when none is found, because false would let Qt look for a target
// outside the card.
bool Dialogue::focusNextPrevChild(bool suivant) {
    QWidget* depart = window()->focusWidget();
    // When the focus is outside the card, the search starts from the card itself. It ends on
    // coming back to its start, so a lone control keeps the focus.
    if (!depart || !isAncestorOf(depart)) depart = this;
    QWidget* w = depart;
    do {
        w = suivant ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w && w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QScrollArea*>(w)) {
            w->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // A field reached from outside its scrolling list comes into view there too.
            for (QWidget* a = w->parentWidget(); a && a != this; a = a->parentWidget())
                if (auto* zone = qobject_cast<QScrollArea*>(a)) zone->ensureWidgetVisible(w);
            return true;
        }
    } while (w && w != depart);
    return true;
}

void Dialogue::focaliserPremierChamp() {
    // Without a barrier, before the card is shown for instance, there is nothing to focus and the
    // call is ignored.
    if (couche_) couche_->donnerFocus();
}

namespace {
// Set by boutonRempli and read by boutonPrincipal: the mark that makes a filled button a candidate
// for Enter.
constexpr const char* kProprieteRempli = "boutonRempli";
}

// The search looks at visibility but not at the enabled state: a disabled last filled button is
// still chosen, then turned into null at the end. Enter thus does nothing instead of pressing
// another filled button. A stored button that is hidden also gives null, without a search.
QPushButton* Dialogue::boutonPrincipal() const {
    QPushButton* b = boutonPrincipal_;
    if (!b) {
        const auto boutons = findChildren<QPushButton*>();
        for (auto it = boutons.crbegin(); it != boutons.crend() && !b; ++it)
            if ((*it)->property(kProprieteRempli).toBool() && (*it)->isVisibleTo(this)) b = *it;
    }
    return b && b->isVisibleTo(this) && b->isEnabled() ? b : nullptr;
}

void Dialogue::surEntree() {
    // A push button that holds the keyboard is the one the user aims at: a Cancel reached with
    // Tab cancels. A check box or a switch is no answer of the dialog: Enter there is the main one.
    auto* focus = qobject_cast<QAbstractButton*>(window()->focusWidget());
    if (focus && isAncestorOf(focus) && !focus->isCheckable() && focus->isVisible() && focus->isEnabled()) {
        focus->click();
        return;
    }
    if (QPushButton* b = boutonPrincipal()) b->click();
}

void Dialogue::surClicExterieur() {
    if (options_.fermeParClicExterieur) abandonner();
}

// Closes once; later calls return at once. Deletion is deferred because this often runs inside the
// click of a button that the card owns.
void Dialogue::fermer() {
    if (ferme_) return;
    // Set before the focus moves: estAuDessus then ignores this card, and its barrier does not
    // pull the focus back from the opener.
    ferme_ = true;
    QWidget* fenetre = couche_ ? couche_->fenetre() : nullptr;
    // Before the card hides, so that the focus does not pass through the page's first control.
    if (ouvreur_ && ouvreur_->isVisible() && ouvreur_->isEnabled() && !couvertParUnDialogue(ouvreur_))
        ouvreur_->setFocus(raisonRetour_);
    hide();
    // The card and its widgets still exist here, hidden, so a slot may read them.
    emit ferme();
    if (couche_) {
        couche_->hide();
        // Takes the card with it, as its child.
        couche_->deleteLater();
    } else {
        deleteLater();
    }
    annoncerCouverture(fenetre);
}

// A null window means all windows; otherwise any widget of the window will do. Cards that are
// closed but not yet deleted are left out.
QList<Dialogue*> Dialogue::ouverts(const QWidget* fenetre) {
    QList<Dialogue*> liste;
    const auto& couches = CoucheModale::couches();
    for (auto it = couches.crbegin(); it != couches.crend(); ++it) {
        CoucheModale* c = *it;
        if ((!fenetre || c->fenetre() == fenetre->window()) && c->carte() && c->carte()->estOuvert())
            liste << c->carte();
    }
    return liste;
}

// ---------------------------------------------------------------------------------------------

DialogueActions::DialogueActions(const QString& titre, const QString& message, std::vector<Action> actions, Fin fin,
                                 OptionsDialogue options, const QIcon& icone)
    : Dialogue(options), fin_(std::move(fin)) {
    const SchemaCouleurs& s = schema();
    if (!icone.isNull()) {
        auto* symbole = new QLabel(this);
        symbole->setPixmap(icone.pixmap(24, 24));
        symbole->setAlignment(Qt::AlignHCenter);
        contenu()->addWidget(symbole);
    }
    // The question's title and message wrap: in French their signs keep to the word before them.
    const QString langue = catalogueActif().langue();
    // sizeHint finds this label and the message by object name among the card's direct children,
    // so the names and the parent must stay as they are.
    auto* libelleTitre = etiquetteTexte(l10n::espacesInsecables(titre, langue), this);
    libelleTitre->setObjectName(QStringLiteral("titreDialogue"));
    libelleTitre->setFont(styles::titreGrand());
    if (!icone.isNull()) libelleTitre->setAlignment(Qt::AlignHCenter);
    contenu()->addWidget(libelleTitre);

    corps_ = new QVBoxLayout;
    corps_->setSpacing(12);
    if (!message.isEmpty()) {
        auto* texte = etiquetteTexte(l10n::espacesInsecables(message, langue), this);
        texte->setObjectName(QStringLiteral("messageDialogue"));
        colorerTexte(texte, s.surSurfaceVariante);
        corps_->addWidget(texte);
    }
    // Added even without a message, so that corps() gives a usable place for the caller's widgets.
    contenu()->addLayout(corps_);

    auto* ligne = new DispositionActions(8);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        QPushButton* b = a.remplie ? boutonRempli(a.texte, this, a.icone) : boutonTexte(a.texte, this);
        // Names and positions in boutons_ follow the order of actions; the indexes given to
        // definirActionEchap and definirActionSure count the same way, from 0.
        b->setObjectName(QStringLiteral("action%1").arg(i));
        // Copied into the handler because actions is destroyed when the constructor ends. The
        // callback receives a filled optional even if this value is an invalid QVariant, which
        // tells a button from a dismissal.
        const QVariant valeur = a.valeur;
        connect(b, &QPushButton::clicked, this, [this, valeur] { terminer(valeur); });
        boutons_.push_back(b);
        ligne->addWidget(b);
    }
    contenu()->addSpacing(8);
    contenu()->addLayout(ligne);
}

QPushButton* DialogueActions::bouton(int index) const {
    // Null for an index out of range. The default actionEchap_ of -1 relies on it: surEchap then
    // dismisses the dialog.
    return index >= 0 && std::size_t(index) < boutons_.size() ? boutons_[std::size_t(index)] : nullptr;
}

// Reaches the widgets placed directly in the body; spacers and nested layouts have no widget and
// are passed over. Widgets added later need another call.
void DialogueActions::definirLargeurCorps(int largeur) {
    for (int i = 0; i < corps_->count(); ++i)
        if (QWidget* w = corps_->itemAt(i)->widget()) w->setFixedWidth(largeur);
}

// Wrapped labels hint at a narrow width, so the text is measured unwrapped. With a largeurMax of
// 560 and margins of 24, the text may take 512: a message line of 700 gives a card of 560, a title
// of 300 alone gives at least 350. The height is left to placer, which asks for it at the final
// width.
QSize DialogueActions::sizeHint() const {
    const QSize base = Dialogue::sizeHint();
    const QMargins m = contenu()->contentsMargins();
    const int maximum = options().largeurMax - m.left() - m.right();
    int texte = 0;
    if (auto* titre = findChild<QLabel*>(QStringLiteral("titreDialogue"), Qt::FindDirectChildrenOnly))
        texte = titre->fontMetrics().horizontalAdvance(titre->text()) + 2;
    if (auto* message = findChild<QLabel*>(QStringLiteral("messageDialogue"), Qt::FindDirectChildrenOnly)) {
        int ligne = 0;
        // A message keeps its own line breaks, so its widest line counts rather than its whole
        // length.
        for (const QString& l : message->text().split(u'\n')) ligne = qMax(ligne, message->fontMetrics().horizontalAdvance(l) + 2);
        texte = qMax(texte, qMin(ligne, maximum));
    }
    return {qMax(base.width(), qMin(texte, maximum) + m.left() + m.right()), base.height()};
}

void DialogueActions::surEchap() {
    if (QPushButton* b = bouton(actionEchap_)) b->click();
    else abandonner();
}

void DialogueActions::abandonner() { terminer(std::nullopt); }

// Every ending comes through here, by button or dismissal, and termine_ lets the first one win.
void DialogueActions::terminer(std::optional<QVariant> valeur) {
    if (termine_) return;
    termine_ = true;
    // Moved to a local so that the callback outlives the card, should the card be destroyed while
    // it runs.
    auto fin = std::move(fin_);
    fin_ = nullptr;
    // Closed before the callback: the opener has the focus again, and a dialog opened from the
    // callback records that control as its own opener.
    fermer();
    if (fin) fin(std::move(valeur));
}

// ---------------------------------------------------------------------------------------------

QString texteBouton(const QString& texte) {
    QString t = texte;
    // "Save & close" becomes "Save && close", which Qt draws with a single ampersand.
    return t.replace(u'&', QStringLiteral("&&"));
}

bool BoutonTheme::anneauFocusVisible() const { return hasFocus() && parClavier_; }

// A click or the popup reason used when a card opens clears the mark. Dialogue::fermer passes
// TabFocusReason back to an opener that had its ring, which sets it again.
void BoutonTheme::focusInEvent(QFocusEvent* e) {
    // The window coming back to the front keeps what the focus was.
    if (e->reason() != Qt::ActiveWindowFocusReason)
        parClavier_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                      e->reason() == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(e);
}

void BoutonTheme::focusOutEvent(QFocusEvent* e) {
    // The mark survives the window losing activation, so the ring comes back with it.
    if (e->reason() != Qt::ActiveWindowFocusReason) parClavier_ = false;
    QPushButton::focusOutEvent(e);
}

void BoutonTheme::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would mark the keyboard focus with a square inside the round shape.
    option.state &= ~QStyle::State_KeyboardFocusChange;
    p.drawControl(QStyle::CE_PushButton, option);
    if (anneauFocusVisible()) {
        // The radius is held to half the shorter side: 20 on a button 40 high, but 16 on one 32
        // high, so that the ring stays a round-ended shape.
        const qreal rayon = qMin<qreal>(rayon_, qMin(width(), height()) / 2.0);
        dessinerAnneauFocus(p, QRectF(rect()), rayon);
    }
}

// The theme's colours are written into the style sheet at creation; a button already built does
// not follow a later change of schema(). The same holds for the other button builders.
QPushButton* boutonRempli(const QString& texte, QWidget* parent, const QIcon& icone) {
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(20, parent);
    b->setText(texteBouton(texte));
    b->setIcon(icone);
    b->setProperty(kProprieteRempli, true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                    " padding: 0 24px; font-weight: 600; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:pressed { background: %4; }"
                                    "QPushButton:focus { background: %3; }"
                                    "QPushButton:disabled { background: %5; color: %6; }")
                         .arg(css(s.primaire), css(s.surPrimaire), css(s.primaire.lighter(110)),
                              css(s.primaire.darker(115)), css(avecOpacite(s.surSurface, 0.12)),
                              css(avecOpacite(s.surSurface, 0.38))));
    if (!icone.isNull()) b->setIconSize(QSize(18, 18));
    return b;
}

// It does not carry the filled mark, so the search of boutonPrincipal passes it over; Enter
// presses it when it holds the focus.
QPushButton* boutonTexte(const QString& texte, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(20, parent);
    b->setText(texteBouton(texte));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                    " border-radius: 20px; padding: 0 12px; font-weight: 600; }"
                                    "QPushButton:hover { background: %2; }"
                                    "QPushButton:pressed, QPushButton:focus { background: %3; }"
                                    "QPushButton:disabled { color: %4; }")
                         .arg(css(s.primaire), css(avecOpacite(s.primaire, 0.08)), css(avecOpacite(s.primaire, 0.14)),
                              css(avecOpacite(s.surSurface, 0.38))));
    return b;
}

QPushButton* boutonContour(const QString& texte, QWidget* parent, const QIcon& icone) {
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(20, parent);
    b->setText(texteBouton(texte));
    b->setIcon(icone);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                    " border-radius: 20px; padding: 0 20px; font-weight: 600; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:pressed, QPushButton:focus { background: %4; }")
                         .arg(css(s.primaire), css(s.contour), css(avecOpacite(s.primaire, 0.08)),
                              css(avecOpacite(s.primaire, 0.14))));
    if (!icone.isNull()) b->setIconSize(QSize(18, 18));
    return b;
}

QPushButton* boutonIcone(const QString& nomIcone, const QString& infobulle, QWidget* parent, int tailleIcone) {
    const SchemaCouleurs& s = schema();
    // 8 pixels around the icon on each side: an icon of 20 gives a square of 36, and half of that,
    // 18, makes it a circle.
    const int cote = tailleIcone + 16;
    auto* b = new BoutonTheme(cote / 2, parent);
    b->setIcon(icone(nomIcone, s.surSurfaceVariante));
    b->setIconSize(QSize(tailleIcone, tailleIcone));
    nommerAction(b, infobulle);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(cote, cote);
    // The radius has its own arg call because it is a number; the form with several arguments
    // takes strings.
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: %1px; }"
                                    "QPushButton:hover { background: %2; }"
                                    "QPushButton:pressed, QPushButton:focus { background: %3; }")
                         .arg(cote / 2)
                         .arg(css(avecOpacite(s.surSurface, 0.08)), css(avecOpacite(s.surSurface, 0.12))));
    return b;
}

QLabel* etiquetteTexte(const QString& texte, QWidget* parent) {
    auto* l = new EtiquetteTexte(parent);
    // Tags in the text are shown as typed instead of being read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(texte);
    l->setWordWrap(true);
    return l;
}

void colorerTexte(QWidget* w, const QColor& couleur) {
    QPalette p = w->palette();
    // Without a colour group, the colour applies to the active, inactive and disabled states
    // alike.
    p.setColor(QPalette::WindowText, couleur);
    w->setPalette(p);
}

QFrame* separateur(QWidget* parent) {
    auto* ligne = new QFrame(parent);
    ligne->setFixedHeight(1);
    // The line is the widget's own background, so the palette colour would not show without this
    // fill.
    ligne->setAutoFillBackground(true);
    QPalette p = ligne->palette();
    p.setColor(QPalette::Window, schema().contourVariante);
    ligne->setPalette(p);
    return ligne;
}

QLabel* titreDialogue(const QString& texte, QWidget* parent) {
    auto* titre = etiquetteTexte(texte, parent);
    titre->setObjectName(QStringLiteral("titreDialogue"));
    titre->setFont(styles::titreGrand());
    return titre;
}

// Creates both buttons and hands them back through the two references, with no click connected:
// the caller does that. The filled one is what Enter presses by default in a card, unless a filled
// button comes after it.
QHBoxLayout* rangeeAnnulerEnregistrer(QWidget* parent, const QString& annuler, const QString& enregistrer,
                                      QPushButton*& boutonAnnuler, QPushButton*& boutonEnregistrer) {
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    rangee->addStretch(1);
    boutonAnnuler = boutonTexte(annuler, parent);
    boutonAnnuler->setObjectName(QStringLiteral("annuler"));
    boutonEnregistrer = boutonRempli(enregistrer, parent);
    boutonEnregistrer->setObjectName(QStringLiteral("enregistrer"));
    rangee->addWidget(boutonAnnuler);
    rangee->addWidget(boutonEnregistrer);
    return rangee;
}
