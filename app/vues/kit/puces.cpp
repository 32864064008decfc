/*
 * Makes choice chips from checkable push buttons and gives them their own accessible interface.
 * puceChoix installs the factory and tags the button with a property; when an interface is asked
 * for, usinePuce recognises the tag and answers with AccessiblePuce, which reads its name and
 * state from the button itself. The check state set by marquerPuceChoix therefore drives both the
 * style sheet and what a screen reader is told.
 */
#include "vues/kit/puces.h"

#include "vues/kit/accessible_bouton.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QPushButton>

namespace {

// A chip as a screen reader meets it: one choice of a row, radio-like, checked while chosen; its
// one action is the click that the screen answers (Qt's toggle would change the look alone).
class AccessiblePuce : public AccessibleAppuyable {
public:
    explicit AccessiblePuce(QPushButton* b) : AccessibleAppuyable(b, QAccessible::RadioButton) {}
    // The cast holds because the constructor accepts only a QPushButton.
    QPushButton* bouton() const { return static_cast<QPushButton*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // An accessible name set on the button wins; the visible text stands in only for a missing
        // name, and other kinds of text are returned unchanged.
        const QString propre = QAccessibleWidget::text(t);
        return t == QAccessible::Name && propre.isEmpty() ? bouton()->text() : propre;
    }
    QAccessible::State state() const override {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.checkable = true;
        etat.checked = bouton()->isChecked();
        return etat;
    }

protected:
    void appuyer() override { bouton()->click(); }
};

QAccessibleInterface* usinePuce(const QString&, QObject* objet) {
    auto* b = qobject_cast<QPushButton*>(objet);
    // Objects without the tag get nullptr, which leaves them to other factories.
    return b && b->property("puceChoix").toBool() ? new AccessiblePuce(b) : nullptr;
}

}  // namespace

QPushButton* puceChoix(const QString& texte, QWidget* parent) {
    installerUsineAccessible(&usinePuce);
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(8, parent);
    // Set before the button is handed out, since the factory looks at it when the interface is
    // first requested.
    b->setProperty("puceChoix", true);
    b->setText(texte);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(32);
    b->setIconSize(QSize(18, 18));
    // The left padding drops from 16 to 8 when checked because the check mark then takes room
    // there. The combined checked and hover rule is needed to give a chosen chip its own darker
    // hover colour.
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                    " border-radius: 8px; padding: 0 16px; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:checked { background: %4; color: %5; border-color: %4;"
                                    " padding-left: 8px; }"
                                    "QPushButton:checked:hover { background: %6; }")
                         .arg(css(s.surSurfaceVariante), css(s.contour), css(avecOpacite(s.surSurface, 0.08)),
                              css(s.conteneurSecondaire), css(s.surConteneurSecondaire),
                              css(s.conteneurSecondaire.darker(105))));
    return b;
}

void marquerPuceChoix(QPushButton* puce, bool choisie) {
    puce->setChecked(choisie);
    // The null icon removes the mark, so calling this for each chip of a row clears the former
    // choice.
    puce->setIcon(choisie ? icone(QStringLiteral("coche"), schema().surConteneurSecondaire) : QIcon());
}
