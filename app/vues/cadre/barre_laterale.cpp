/*
 * Builds and paints the side bar: a scrolling column of headers and section items between a logo
 * and a version label. construire makes the rows, and lignes_ keeps them in display order for
 * selection, keyboard moves and retranslation. A click or Enter only emits sectionChoisie; the
 * highlight moves when selectionner is called. Item heights depend on the wrapped label, so a
 * change of text, weight or width leads to a new layout, after which the selected item is scrolled
 * back into view.
 */
#include "vues/cadre/barre_laterale.h"

#include "l10n/langue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include "vues/kit/accessible_bouton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
// Shared by measuring and painting, which must agree. The label starts at 12 + 18 + 12 = 42 pixels
// and ends 12 before the right edge.
constexpr int kTailleIcone = 18;
constexpr int kTailleTexte = 13;
constexpr int kMargeX = 12;
constexpr int kMargeY = 7;
constexpr int kEcartIcone = 12;

// A header: a small semi-bold label on a rounded pale background.
class EnteteBarre : public QLabel {
public:
    EnteteBarre(const LigneBarre& ligne, QWidget* parent) : QLabel(parent), ligne_(ligne) {
        setObjectName(QStringLiteral("enteteBarre"));
        setTextFormat(Qt::PlainText);
        setFont(police(11, 600));
        // A long header ("Acompanhamento de pacientes") wraps inside the column rather than widen it.
        setWordWrap(true);
        const SchemaCouleurs& s = schema();
        setStyleSheet(QStringLiteral("#enteteBarre { background: %1; color: %2; border-radius: 8px; padding: 4px 10px; }")
                          .arg(css(avecOpacite(s.conteneurSecondaire, 0.45)), css(s.surConteneurSecondaire)));
        retraduire();
    }
    // ligne_.texte points to a catalogue member function, so calling it again on the active
    // catalogue gives the text in the current language.
    void retraduire() { setText((catalogueActif().catalogue().*ligne_.texte)()); }

private:
    LigneBarre ligne_;
};
// An item as a screen reader meets it: a button that says whether it is the selected section.
class AccessibleElementBarre : public AccessibleAppuyable {
public:
    explicit AccessibleElementBarre(ElementBarre* element) : AccessibleAppuyable(element, QAccessible::Button) {}
    // The cast holds because usineElementBarre creates this interface for an ElementBarre and
    // nothing else.
    ElementBarre* element() const { return static_cast<ElementBarre*>(widget()); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? element()->text() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.selectable = true;
        etat.selected = element()->selectionne();
        return etat;
    }

protected:
    void appuyer() override { element()->click(); }
};

// Returning null for other objects leaves them to Qt's other accessibility factories.
QAccessibleInterface* usineElementBarre(const QString&, QObject* objet) {
    auto* element = qobject_cast<ElementBarre*>(objet);
    return element ? new AccessibleElementBarre(element) : nullptr;
}
}  // namespace

ElementBarre::ElementBarre(const LigneBarre& ligne, QWidget* parent) : QAbstractButton(parent), ligne_(ligne) {
    // The section is dereferenced unchecked: an item must be built from a line that has one, which
    // construire ensures by sending headers elsewhere.
    setObjectName(QStringLiteral("element_") + nomSection(*ligne.section));
    installerUsineAccessible(&usineElementBarre);
    setCursor(Qt::PointingHandCursor);
    // Only the selected item is a Tab stop (definirSelectionne); the arrows reach the others.
    setFocusPolicy(Qt::ClickFocus);
    // The height follows the width (a label may take two lines, more often in bold when selected).
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Minimum);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    retraduire();
}

void ElementBarre::retraduire() {
    setText((catalogueActif().catalogue().*ligne_.texte)());
    setAccessibleName(text());
    updateGeometry();
    update();
}

void ElementBarre::definirSelectionne(bool selectionne) {
    // Setting the same state again stops here, so selectionner can run over all items without
    // repeated screen reader events or layouts.
    if (selectionne_ == selectionne) return;
    selectionne_ = selectionne;
    setFocusPolicy(selectionne ? Qt::StrongFocus : Qt::ClickFocus);
    QAccessible::State change;
    // In a state change event the flag marks which state changed, not its new value; the reader
    // gets that from state(), so it is true on deselection too. selectionne_ must therefore be
    // updated before the event is sent.
    change.selected = true;
    QAccessibleStateChangeEvent evenement(this, change);
    QAccessible::updateAccessibility(&evenement);
    // The bold label of the selected item may need another line.
    updateGeometry();
    update();
}

// Wraps the label for a given item width, in the weight of the current selection state.
// heightForWidth and paintEvent both rely on it, so the lines measured are the lines drawn.
QStringList ElementBarre::lignesTexte(int largeur) const {
    // As many lines as the label needs: a long one in bold is never cut.
    const QFont f = police(kTailleTexte, selectionne_ ? 600 : 400);
    const QFontMetrics m(f);
    // An item 200 wide leaves 200 - 24 - 18 - 12 = 146 for the text; the floor of 10 keeps the
    // line width positive in a very narrow item.
    const int disponible = qMax(10, largeur - 2 * kMargeX - kTailleIcone - kEcartIcone);
    QTextLayout disposition(text(), f);
    disposition.beginLayout();
    QStringList lignes;
    while (true) {
        QTextLine ligne = disposition.createLine();
        if (!ligne.isValid()) break;
        ligne.setLineWidth(disponible);
        // A single word wider than the item is the only thing cut.
        lignes << m.elidedText(text().mid(ligne.textStart(), ligne.textLength()).trimmed(), Qt::ElideRight, disponible);
    }
    disposition.endLayout();
    // An empty label still counts as one line, so callers never get an empty list.
    if (lignes.isEmpty()) lignes << QString();
    return lignes;
}

int ElementBarre::heightForWidth(int largeur) const {
    // The spacing is that of the bold weight whatever the selection, while the number of lines
    // comes from the current weight.
    const QFontMetrics m(police(kTailleTexte, 600));
    const int n = int(lignesTexte(largeur).size());
    // With a line spacing of 16, one line gives max(18, 16) + 14 = 32 and two lines give 32 + 14 =
    // 46: the icon sets the least height.
    return qMax(kTailleIcone, n * m.lineSpacing()) + 2 * kMargeY;
}

// The 16 taken off is the 8 pixel margin on either side of the list's layout.
QSize ElementBarre::sizeHint() const { return {kLargeurBarreLaterale - 16, heightForWidth(kLargeurBarreLaterale - 16)}; }

void ElementBarre::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Handled here so that the base class does not move the focus itself; the side bar chooses
        // the target in deplacerFocus. With a modifier held, the key goes to the base class.
        if (e->modifiers() == Qt::NoModifier) {
            emit deplacement(e->key());
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    default:
        break;
    }
    QAbstractButton::keyPressEvent(e);
}

void ElementBarre::focusInEvent(QFocusEvent* e) {
    update();
    QAbstractButton::focusInEvent(e);
}

void ElementBarre::focusOutEvent(QFocusEvent* e) {
    update();
    QAbstractButton::focusOutEvent(e);
}

void ElementBarre::enterEvent(QEnterEvent*) {
    survole_ = true;
    update();
}
void ElementBarre::leaveEvent(QEvent*) {
    survole_ = false;
    update();
}

void ElementBarre::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the antialiased edge inside the item.
    const QRectF fond = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selection takes precedence over hover and focus, so a selected item does not change its
    // background under the pointer.
    if (selectionne_) {
        p.setPen(Qt::NoPen);
        p.setBrush(avecOpacite(s.conteneurPrimaire, 0.55));
        p.drawRoundedRect(fond, 10, 10);
    } else if (survole_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(avecOpacite(s.surSurface, 0.06));
        p.drawRoundedRect(fond, 10, 10);
    }
    // A colour set on the line wins over the theme and stays the same when the item is selected.
    const QColor couleurIcone = ligne_.couleurIcone ? QColor::fromRgba(*ligne_.couleurIcone)
                                : selectionne_     ? s.surConteneurPrimaire
                                                   : s.surSurfaceVariante;
    const QPixmap pixmap = pixmapIcone(ligne_.icone, kTailleIcone, couleurIcone, devicePixelRatioF());
    p.drawPixmap(QPointF(kMargeX, (height() - kTailleIcone) / 2.0), pixmap);

    const QFont f = police(kTailleTexte, selectionne_ ? 600 : 400);
    p.setFont(f);
    p.setPen(selectionne_ ? s.surConteneurPrimaire : s.surSurface);
    const QFontMetrics m(f);
    const QStringList lignes = lignesTexte(width());
    const int x = kMargeX + kTailleIcone + kEcartIcone;
    // Centres the block of lines: in a height of 46, two lines of 16 start at (46 - 32) / 2 = 7.
    int y = (height() - int(lignes.size()) * m.lineSpacing()) / 2;
    for (const QString& ligne : lignes) {
        p.drawText(QRect(x, y, width() - x - kMargeX, m.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, ligne);
        y += m.lineSpacing();
    }
    if (hasFocus()) {
        // The keyboard's place, drawn on the selected item too.
        p.setPen(QPen(s.primaire, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

// ---------------------------------------------------------------------------------------------

BarreLaterale::BarreLaterale(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barreLaterale"));
    setFixedWidth(kLargeurBarreLaterale);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, schema().conteneurSurfaceBas);
    setPalette(p);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 16, 0, 12);
    colonne->setSpacing(8);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logoBarre"));
    QPixmap image(QStringLiteral(":/assets/images/sorelvin_logo.png"));
    if (!image.isNull()) {
        const qreal ratio = 2.0;
        // Scaled to 68 pixels and marked with a ratio of 2, the logo takes 34 logical pixels and
        // stays sharp on dense screens.
        QPixmap mis = image.scaledToHeight(int(34 * ratio), Qt::SmoothTransformation);
        mis.setDevicePixelRatio(ratio);
        logo->setPixmap(mis);
    }
    logo->setContentsMargins(16, 0, 0, 4);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    colonne->addWidget(logo);

    defilement_ = new QScrollArea(this);
    defilement_->setObjectName(QStringLiteral("listeSections"));
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A style sheet gives its widget the application's palette: keep the list see-through so the
    // side bar's own colour shows behind it.
    defilement_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget"
                                              " { background: transparent; }") +
                               feuilleDefilementFin());
    auto* contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    liste_ = new QVBoxLayout(contenu);
    liste_->setContentsMargins(8, 0, 8, 0);
    liste_->setSpacing(2);
    defilement_->setWidget(contenu);
    defilement_->viewport()->setAutoFillBackground(false);
    // Both are watched: the content for the height its rows need, the viewport because resizing it
    // can push the selected item out of view.
    contenu->installEventFilter(this);
    defilement_->viewport()->installEventFilter(this);
    colonne->addWidget(defilement_, 1);

    auto* version = new QLabel(QStringLiteral("Version 1.1"), this);
    version->setObjectName(QStringLiteral("versionBarre"));
    version->setFont(police(11));
    colorerTexte(version, schema().contour);
    version->setContentsMargins(16, 0, 0, 0);
    colonne->addWidget(version);
}

bool BarreLaterale::eventFilter(QObject* objet, QEvent* evenement) {
    // The content's minimum height follows what the rows need at its present width, so wrapped
    // labels lengthen the scrolled list instead of being squeezed. Setting it can cause another
    // resize or layout request; the comparison with the current minimum ends that cycle. The event
    // itself is passed on, not consumed.
    if (evenement->type() == QEvent::Resize || evenement->type() == QEvent::LayoutRequest) {
        if (objet != defilement_->viewport()) {
            auto* contenu = static_cast<QWidget*>(objet);
            const int besoin = liste_->totalHeightForWidth(contenu->width());
            if (besoin > 0 && contenu->minimumHeight() != besoin) contenu->setMinimumHeight(besoin);
        }
        montrerSelection();
    }
    return QWidget::eventFilter(objet, evenement);
}

void BarreLaterale::montrerSelection() {
    // Queued: the items have their places only once the pending layout has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The selection is looked up when the call runs, not when it was queued, so an item
            // deleted by a rebuild in between is not touched. The vertical margin of 4 keeps the
            // item off the edge.
            if (ElementBarre* e = selection_ ? element(*selection_) : nullptr) defilement_->ensureWidgetVisible(e, 0, 4);
        },
        Qt::QueuedConnection);
}

// Replaces all rows with those of the given mode; it can be called again at any time and keeps the
// selection.
void BarreLaterale::construire(bool modeV2) {
    for (QWidget* w : lignes_) {
        // deleteLater acts only once the event loop runs, so the old rows are hidden at once
        // rather than left showing among the new ones.
        w->hide();
        w->deleteLater();
    }
    // Deleting a layout item does not delete its widget: the widgets were handled above, and the
    // loop below clears their items with the spacings and the final stretch.
    lignes_.clear();
    while (QLayoutItem* item = liste_->takeAt(0)) delete item;

    bool premier = true;
    for (const LigneBarre& ligne : lignesBarreLaterale(modeV2)) {
        if (ligne.genre == LigneBarre::Genre::entete) {
            if (!premier) liste_->addSpacing(6);
            auto* entete = new EnteteBarre(ligne, this);
            liste_->addWidget(entete);
            lignes_ << entete;
        } else {
            auto* element = new ElementBarre(ligne, this);
            // The section is copied into the lambda because the line belongs to a list that is
            // gone once the loop ends.
            connect(element, &QAbstractButton::clicked, this, [this, s = *ligne.section] { emit sectionChoisie(s); });
            connect(element, &ElementBarre::deplacement, this, [this, element](int touche) { deplacerFocus(element, touche); });
            liste_->addWidget(element);
            lignes_ << element;
        }
        premier = false;
    }
    liste_->addStretch(1);
    // The new items know nothing of the selection, so it is applied again. If this mode does not
    // list the section, selection_ is kept but no item is highlighted.
    if (selection_) selectionner(*selection_);
}

// Stored even before any row exists, so that construire can apply it later. The pass over all
// items also clears the former selection.
void BarreLaterale::selectionner(Section section) {
    selection_ = section;
    for (QWidget* w : lignes_)
        if (auto* e = qobject_cast<ElementBarre*>(w)) e->definirSelectionne(e->section() == section);
    montrerSelection();
}

// Moves the focus among the items without selecting a section; headers are left out of the list
// and so skipped. The ends do not wrap: with five items, Down on index 4 gives min(4, 5) = 4 and
// stays there.
void BarreLaterale::deplacerFocus(ElementBarre* depuis, int touche) {
    QList<ElementBarre*> elements;
    for (QWidget* w : lignes_)
        if (auto* e = qobject_cast<ElementBarre*>(w)) elements << e;
    const qsizetype ici = elements.indexOf(depuis);
    if (ici < 0 || elements.isEmpty()) return;
    qsizetype cible = ici;
    if (touche == Qt::Key_Up) cible = qMax<qsizetype>(0, ici - 1);
    else if (touche == Qt::Key_Down) cible = qMin(elements.size() - 1, ici + 1);
    else if (touche == Qt::Key_Home) cible = 0;
    else if (touche == Qt::Key_End) cible = elements.size() - 1;
    // Unselected items refuse Tab but still accept a focus set from code, which is how the arrows
    // reach them.
    elements[cible]->setFocus(Qt::OtherFocusReason);
    defilement_->ensureWidgetVisible(elements[cible], 0, 4);
}

// Returns null when the section has no item in the rows built, so callers must check the result.
ElementBarre* BarreLaterale::element(Section section) const {
    for (QWidget* w : lignes_)
        if (auto* e = qobject_cast<ElementBarre*>(w); e && e->section() == section) return e;
    return nullptr;
}

void BarreLaterale::retraduire() {
    for (QWidget* w : lignes_) {
        // EnteteBarre does not declare Q_OBJECT, so qobject_cast cannot be used for it and
        // dynamic_cast finds the headers.
        if (auto* e = qobject_cast<ElementBarre*>(w)) e->retraduire();
        else if (auto* h = dynamic_cast<EnteteBarre*>(w)) h->retraduire();
    }
}
