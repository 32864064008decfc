#include "vues/kit/accessible_dialogue.h"

#include "vues/kit/dialogue.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace {

constexpr const char* kProprieteNotification = "barreNotification";
constexpr const char* kProprieteCouvert = "couvertAnnonce";

bool dansUneNotification(const QWidget* w) {
    for (const QWidget* a = w; a && !a->isWindow(); a = a->parentWidget())
        if (a->property(kProprieteNotification).toBool()) return true;
    return false;
}

// A piece of the window itself: a child of it, or of its central widget (the page's holder).
bool pieceDeFenetre(const QWidget* w) {
    if (w->isWindow()) return false;
    const QWidget* p = w->parentWidget();
    return p && (p->isWindow() || (p->parentWidget() && p->parentWidget()->isWindow()));
}

// A page, a barrier or anything else the window holds: as Qt gives it, not showing while a
// dialog covers it.
class AccessiblePiece : public QAccessibleWidget {
public:
    explicit AccessiblePiece(QWidget* w) : QAccessibleWidget(w) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (sousUnDialogue(widget())) s.invisible = true;
        return s;
    }
};

// The card: a modal dialog named by its title.
class AccessibleCarte : public QAccessibleWidget {
public:
    explicit AccessibleCarte(QWidget* w) : QAccessibleWidget(w, QAccessible::Dialog) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto* titre = widget()->findChild<QLabel*>(QStringLiteral("titreDialogue")))
                return titre->text().simplified();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        if (sousUnDialogue(widget())) s.invisible = true;
        return s;
    }
};

// A notification bar, named by its text: a reader speaks it when it shows.
class AccessibleNotification : public QAccessibleWidget {
public:
    explicit AccessibleNotification(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            if (auto* texte = widget()->findChild<QLabel*>(QStringLiteral("texteNotification"))) return texte->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* usine(const QString& classe, QObject* objet) {
    if (!objet->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(objet);
    if (classe == QLatin1String("Dialogue")) return new AccessibleCarte(w);
    // Only widgets that Qt would give its plain interface (no class of theirs has one).
    if (classe != QLatin1String("QWidget")) return nullptr;
    if (w->property(kProprieteNotification).toBool()) return new AccessibleNotification(w);
    return pieceDeFenetre(w) ? new AccessiblePiece(w) : nullptr;
}

void annoncer(QWidget* w, QAccessible::Event type) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(w, type);
    QAccessible::updateAccessibility(&e);
}

}  // namespace

void installerAccessibiliteDialogues() {
    // Last in the list, so asked before Qt's own factory, which answers for every plain widget.
    QAccessible::removeFactory(&usine);
    QAccessible::installFactory(&usine);
}

void marquerNotification(QWidget* barre) { barre->setProperty(kProprieteNotification, true); }

bool sousUnDialogue(const QWidget* w) {
    if (!w || !pieceDeFenetre(w) || dansUneNotification(w)) return false;
    const QList<Dialogue*> ouverts = Dialogue::ouverts(w->window());
    if (ouverts.isEmpty()) return false;
    const QWidget* couche = ouverts.first()->parentWidget();
    return couche && couche != w && !couche->isAncestorOf(w);
}

bool couvertParUnDialogue(const QWidget* w) {
    for (const QWidget* a = w; a && !a->isWindow(); a = a->parentWidget())
        if (sousUnDialogue(a)) return true;
    return false;
}

void annoncerCouverture(QWidget* fenetre) {
    if (!fenetre) return;
    QList<QWidget*> pieces;
    for (QWidget* enfant : fenetre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        pieces << enfant;
        pieces << enfant->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    for (QWidget* w : pieces) {
        if (!pieceDeFenetre(w) || !w->isVisible()) continue;
        const bool couvert = sousUnDialogue(w);
        if (couvert == w->property(kProprieteCouvert).toBool()) continue;
        w->setProperty(kProprieteCouvert, couvert);
        annoncer(w, couvert ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    }
}

void annoncerNotification(QWidget* barre) {
    if (barre && barre->isVisible()) annoncer(barre, QAccessible::ObjectShow);
}
