/*
 * Builds and equips shared controls, with much of the work going into what a screen reader and the
 * keyboard meet. Names and hidden buddy labels are set directly on the widgets; for painted cards
 * and expandable headers, a dynamic property marks the widget and an accessibility factory picks
 * the interface from that mark. Focus rings and long presses are added by small event filters that
 * the watched widget owns. The rest draws the switch, styles buttons and serves lists painted by a
 * delegate.
 */
#include "vues/kit/controles.h"

#include "vues/kit/accessible_bouton.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyleHints>
#include <QToolButton>
#include <QToolTip>

// An empty action clears both the tooltip and the name. Only the tooltip goes through the
// plain-text conversion, since the accessible name is given the words as they are.
void nommerAction(QWidget* controle, const QString& action) {
    controle->setToolTip(action.isEmpty() ? QString() : infobulleTexteBrut(action));
    controle->setAccessibleName(action);
}

namespace {

// The button a field draws for one of its actions (made when the action is added). The action's
// own text would show beside its icon: the name goes on the button.
QToolButton* boutonDAction(QLineEdit* champ, QAction* action) {
    // The match is on the action itself, so a field with several actions yields the right button.
    // The result is null when no button carries the action, and callers test for it.
    for (QToolButton* b : champ->findChildren<QToolButton*>())
        if (b->defaultAction() == action) return b;
    return nullptr;
}

}  // namespace

// The label has to be a sibling of the control, so nothing happens until the control has a parent:
// call this once it is in place.
void lierEtiquette(QWidget* controle, const QString& libelle) {
    QWidget* parent = controle->parentWidget();
    if (!parent) return;
    QLabel* etiquette = nullptr;
    // The object name sets these hidden labels apart from visible ones, and the buddy tells whose
    // label it is, as one parent may hold several.
    for (QLabel* l : parent->findChildren<QLabel*>(QStringLiteral("etiquetteLiee"), Qt::FindDirectChildrenOnly))
        if (l->buddy() == controle) etiquette = l;
    if (!etiquette) {
        etiquette = new QLabel(parent);
        etiquette->setObjectName(QStringLiteral("etiquetteLiee"));
        etiquette->setTextFormat(Qt::PlainText);
        etiquette->hide();
        etiquette->setBuddy(controle);
    }
    // A buddy's "&" would make a mnemonic: doubled, it stays a character.
    QString texte = libelle;
    // "Nom & date" is stored as "Nom && date".
    etiquette->setText(texte.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void amorcerCurseur(QLineEdit* champ) {
    // A field never written to has its caret nowhere: on its first focus by Tab, Qt moves it to 0
    // and announces that move before the focus, and a screen reader that takes the caret's field
    // as already current says nothing when the focus comes. Written once, the caret is at 0.
    if (champ->text().isEmpty()) champ->setText(QString());
}

void nommerIndication(QLineEdit* champ, const QString& indication) {
    amorcerCurseur(champ);
    champ->setPlaceholderText(indication);
    champ->setAccessibleName(indication);
    // Its hint is all the label it shows: a screen reader is given it as its label too.
    lierEtiquette(champ, indication);
    // The property set by ajouterLoupe marks the magnifying glass; the field's other actions keep
    // the names they were given.
    for (QAction* a : champ->actions())
        if (QToolButton* b = a->property("loupe").toBool() ? boutonDAction(champ, a) : nullptr) b->setAccessibleName(indication);
}

void ajouterLoupe(QLineEdit* champ) {
    QAction* loupe = champ->addAction(icone(QStringLiteral("loupe"), schema().surSurfaceVariante), QLineEdit::LeadingPosition);
    loupe->setProperty("loupe", true);
    // Takes the hint already in place, if there is one. The two calls can thus come in either
    // order: a later nommerIndication finds the marked action and renames its button.
    if (QToolButton* b = boutonDAction(champ, loupe)) b->setAccessibleName(champ->placeholderText());
}

void nommerAction(QLineEdit* champ, QAction* action, const QString& texte) {
    action->setToolTip(texte.isEmpty() ? QString() : infobulleTexteBrut(texte));
    if (QToolButton* b = boutonDAction(champ, action)) b->setAccessibleName(texte);
}

// The shortcut is a child of the screen and goes with it. Its window-wide context lets it work
// wherever the focus is in that window.
void raccourciStandard(QWidget* ecran, QKeySequence::StandardKey touche, std::function<void()> action) {
    auto* raccourci = new QShortcut(QKeySequence(touche), ecran);
    raccourci->setContext(Qt::WindowShortcut);
    QObject::connect(raccourci, &QShortcut::activated, ecran, [ecran, action = std::move(action)] {
        // Both conditions are checked at each press, so a screen hidden or covered by a dialog
        // after this call ignores the key without the shortcut being disabled.
        if (ecran->isVisible() && Dialogue::ouverts(ecran->window()).isEmpty()) action();
    });
}

namespace {

// A figure card as a screen reader meets it: a text named by its title, saying its value.
class AccessibleChiffre : public QAccessibleWidget {
public:
    explicit AccessibleChiffre(QWidget* carte) : QAccessibleWidget(carte, QAccessible::StaticText) {}
};

// The choice rests on the property, not on the class name, so any widget can become a figure.
// Returning null leaves the object to the other factories. The widget check must come before the
// cast.
QAccessibleInterface* usineChiffre(const QString&, QObject* objet) {
    return objet->isWidgetType() && objet->property("chiffre").toBool() ? new AccessibleChiffre(static_cast<QWidget*>(objet))
                                                                       : nullptr;
}

// The focus of a card that paints itself: a ring drawn above it, over its whole area, while it
// has the focus; the pointer goes through.
class AnneauFocus : public QWidget {
public:
    // Being a child of the card, the ring is positioned in the card's own coordinates and deleted
    // with it. It starts hidden and appears at the next FocusIn the card receives.
    explicit AnneauFocus(QWidget* carte) : QWidget(carte) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(carte->rect());
        hide();
        carte->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The card already has its new size when it receives this event, so its rect can be copied
        // as it is.
        if (e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            setVisible(e->type() == QEvent::FocusIn);
            // Children added to the card after the ring would otherwise lie above it.
            raise();
        }
        // The card still handles its own events: the filter only watches them.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        dessinerAnneauFocus(p, QRectF(rect()), 12);
    }
};

}  // namespace

namespace {

// Presents a widget marked "deplie" as a button that can be expanded. The state is read from the
// property at each query, so nothing here has to be kept in step with definirDeplie.
class AccessibleDepliable : public AccessibleAppuyable {
public:
    explicit AccessibleDepliable(QWidget* w) : AccessibleAppuyable(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        const QString propre = QAccessibleWidget::text(t);
        auto* bouton = qobject_cast<QAbstractButton*>(widget());
        // A button without an accessible name is named by the text it shows; other widgets keep
        // whatever QAccessibleWidget found, even if empty.
        return t == QAccessible::Name && propre.isEmpty() && bouton ? bouton->text() : propre;
    }
    QAccessible::State state() const override {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.expandable = true;
        etat.expanded = widget()->property("deplie").toBool();
        return etat;
    }

protected:
    void appuyer() override {
        // A real button is clicked, which emits its usual signals. Anything else is sent a Space
        // key press, so such a widget must answer that key itself. The event lives on the stack,
        // which is why it is sent at once and not posted.
        if (auto* bouton = qobject_cast<QAbstractButton*>(widget())) {
            bouton->click();
            return;
        }
        QKeyEvent espace(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &espace);
    }
};

QAccessibleInterface* usineDepliable(const QString&, QObject* objet) {
    // Tests that the property exists, not that it is true: a closed header holds false and must
    // still be offered as expandable.
    return objet->isWidgetType() && objet->property("deplie").isValid() ? new AccessibleDepliable(static_cast<QWidget*>(objet))
                                                                       : nullptr;
}

}  // namespace

// The first call turns the widget into an expandable one and announces no change. Later calls
// compare with the stored value and announce only a real change.
void definirDeplie(QWidget* entete, bool deplie) {
    const bool nouveau = !entete->property("deplie").isValid();
    if (nouveau) {
        installerUsineAccessible(&usineDepliable);
        entete->setProperty("deplie", deplie);
        // An interface made earlier would stay in Qt's cache with its old role. The factory and
        // the property are in place before it is dropped, so the next query builds an
        // AccessibleDepliable.
        if (QAccessible::isActive())
            if (QAccessibleInterface* avant = QAccessible::queryAccessibleInterface(entete))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(avant));
        return;
    }
    if (entete->property("deplie").toBool() == deplie) return;
    // Stored before the event goes out, because a reader answering it asks for the state, which
    // comes from this property.
    entete->setProperty("deplie", deplie);
    QAccessible::State change;
    // In a state change event a set flag means "this one changed", not its new value: it is true
    // for closing as well as for opening.
    change.expanded = true;
    QAccessibleStateChangeEvent evenement(entete, change);
    QAccessible::updateAccessibility(&evenement);
}

// Each call adds another ring, so call it once per control; nommerChiffre does so under its
// "chiffre" test. With Qt::TabFocus a mouse click does not give the control the focus.
void ajouterAnneauFocus(QWidget* controle) {
    controle->setFocusPolicy(Qt::TabFocus);
    new AnneauFocus(controle);
}

void nommerChiffre(QWidget* carte, const QString& titre, const QString& valeur) {
    // The set-up runs once per card; later calls, for a new value or language, go straight to the
    // two texts below.
    if (!carte->property("chiffre").toBool()) {
        installerUsineAccessible(&usineChiffre);
        carte->setProperty("chiffre", true);
        // An interface made before the card was one is made again, as a figure's.
        if (QAccessible::isActive())
            if (QAccessibleInterface* avant = QAccessible::queryAccessibleInterface(carte))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(avant));
        // Reached by Tab, as the charts beside it are.
        ajouterAnneauFocus(carte);
    }
    carte->setAccessibleName(titre);
    carte->setAccessibleDescription(valeur);
}

// --- Switch ------------------------------------------------------------------------------------

Interrupteur::Interrupteur(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Keeps layouts from stretching the switch beyond its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Interrupteur::sizeHint() const { return QSize(52, 32); }

void Interrupteur::enterEvent(QEnterEvent* e) {
    survol_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void Interrupteur::leaveEvent(QEvent* e) {
    survol_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void Interrupteur::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 52 by 32 the track is 50 by 30 and rayon is 15. On, the thumb is 22 wide and centred at x
    // = 36; off, it is 14 wide and centred at x = 16.
    const QRectF piste = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal rayon = piste.height() / 2;
    const bool actif = isChecked();
    QColor fond = actif ? s.primaire : s.conteneurSurfacePlusHaut;
    QColor bord = actif ? s.primaire : s.contour;
    QColor pouce = actif ? s.surPrimaire : s.contour;
    if (!isEnabled()) {
        // A disabled switch that is off has a fully transparent track, leaving its border and
        // thumb to show it.
        fond = avecOpacite(s.surSurface, actif ? 0.12 : 0.0);
        bord = avecOpacite(s.surSurface, 0.12);
        pouce = avecOpacite(s.surSurface, 0.38);
    }
    p.setPen(QPen(bord, 2));
    p.setBrush(fond);
    // The pen is 2 wide and straddles the outline: drawn one pixel further in, its outer edge
    // falls exactly on piste.
    p.drawRoundedRect(piste.adjusted(1, 1, -1, -1), rayon - 1, rayon - 1);
    const qreal diametre = actif ? piste.height() - 8 : piste.height() - 16;
    const qreal cx = actif ? piste.right() - rayon : piste.left() + rayon;
    const QPointF centre(cx, piste.center().y());
    // Drawn before the thumb so as to lie under it. Its radius of 19 at the normal size is more
    // than half the height, so the widget's edges cut it off at top and bottom.
    if (survol_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(avecOpacite(actif ? s.primaire : s.surSurface, 0.08));
        p.drawEllipse(centre, rayon + 4, rayon + 4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pouce);
    p.drawEllipse(centre, diametre / 2, diametre / 2);
    // The halo alone is too faint to tell where the keyboard is.
    if (hasFocus()) dessinerAnneauFocus(p, QRectF(rect()), rayon + 1);
}

// --- Tonal button ------------------------------------------------------------------------------

QPushButton* boutonTonal(const QString& texte, QWidget* parent, const QIcon& icone) {
    // The colours are read when the button is made and written into its style sheet.
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(20, parent);
    b->setText(texteBouton(texte));
    b->setIcon(icone);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    // With an icon, less room before it than after the text.
    const QString marges = icone.isNull() ? QStringLiteral("0 24px") : QStringLiteral("0 24px 0 16px");
    // The rules weigh the same, so the later one wins: a button both hovered and focused takes the
    // focus colour. The radius of 20 is half the minimum height of 40, which makes the ends round.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                    " padding: %7; font-weight: 600; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:pressed, QPushButton:focus { background: %4; }"
                                    "QPushButton:disabled { background: %5; color: %6; }")
                         .arg(css(s.conteneurSecondaire), css(s.surConteneurSecondaire),
                              css(s.conteneurSecondaire.darker(104)), css(s.conteneurSecondaire.darker(110)),
                              css(avecOpacite(s.surSurface, 0.12)), css(avecOpacite(s.surSurface, 0.38)), marges));
    if (!icone.isNull()) b->setIconSize(QSize(18, 18));
    return b;
}

// --- Date-bound button -------------------------------------------------------------------------

namespace {

// Turns a press held at least the platform's press-and-hold time, then released on the button,
// into its action instead of a click.
class AppuiLong : public QObject {
public:
    AppuiLong(QPushButton* bouton, std::function<void()> action) : QObject(bouton), action_(std::move(action)) {
        bouton->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        // Runs before the button sees the event. Everything but the left button's press and
        // release passes through untouched.
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
        auto* souris = static_cast<QMouseEvent*>(e);
        if (souris->button() != Qt::LeftButton) return false;
        auto* bouton = static_cast<QPushButton*>(objet);
        if (e->type() == QEvent::MouseButtonPress) {
            chrono_.start();
            // The press starts both measures of the hold, and is passed on so that the button goes
            // down as usual.
            horodatage_ = souris->timestamp();
            return false;
        }
        if (!chrono_.isValid()) return false;
        // The hold by the events' own times, or by the clock where those do not advance
        // (events synthesised without them).
        const quint64 parEvenements = souris->timestamp() >= horodatage_ ? souris->timestamp() - horodatage_ : 0;
        const qint64 tenu = qMax(chrono_.elapsed(), qint64(parEvenements));
        // Ends the measure whatever the outcome, so that a release with no new press before it is
        // ignored.
        chrono_.invalidate();
        // The button has not handled the release yet, so isDown still tells whether it was held
        // down at that moment.
        const bool surBouton = bouton->isDown() && bouton->rect().contains(souris->position().toPoint());
        if (!surBouton || tenu < QGuiApplication::styleHints()->mousePressAndHoldInterval()) return false;
        // The release is swallowed below, so the button would not come up by itself. setDown emits
        // no click.
        bouton->setDown(false);
        if (action_) action_();
        return true;
    }

private:
    std::function<void()> action_;
    QElapsedTimer chrono_;
    quint64 horodatage_ = 0;
};

}  // namespace

QPushButton* boutonBorne(QWidget* parent, std::function<void()> surAppuiLong) {
    QPushButton* b = boutonContour(QString(), parent, icone(QStringLiteral("calendrier"), schema().primaire));
    // The filter belongs to the button, which deletes it. The button starts without text, for the
    // caller to fill in.
    new AppuiLong(b, std::move(surAppuiLong));
    return b;
}

// --- Icons for delegates -----------------------------------------------------------------------

const QPixmap& pixmapIconeMemorisee(const QString& nom, int taille, const QColor& couleur, qreal ratio) {
    // Entries stay for the life of the program. The reference returned points into the hash, and a
    // later call that inserts an icon may move it: use it or copy it before asking for another.
    static QHash<QString, QPixmap> cache;
    // Size, colour with its alpha, and ratio all enter the key, as each changes the pixels:
    // "loupe/18/#ff102030/2" for instance.
    const QString cle = nom + QLatin1Char('/') + QString::number(taille) + QLatin1Char('/') +
                        couleur.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(ratio);
    auto it = cache.find(cle);
    if (it == cache.end()) it = cache.insert(cle, pixmapIcone(nom, taille, couleur, ratio));
    return *it;
}

void preparerListeDeleguee(QListView* liste, QAbstractItemModel* modele) {
    liste->setModel(modele);
    liste->setFrameShape(QFrame::NoFrame);
    liste->setMouseTracking(true);
    liste->setSelectionMode(QAbstractItemView::NoSelection);
    // The view may then measure one row and apply its size to the others, so the delegate must
    // give every row the same height.
    liste->setUniformItemSizes(true);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void dessinerLibelleLigne(QPainter* p, const QRect& zone, const QString& texte) {
    // The text is measured with the painter's current font, so set the font before the call.
    p->drawText(zone, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(texte, Qt::ElideRight, zone.width()));
}

void montrerInfobulleLigne(const QHelpEvent* e, QAbstractItemView* vue, const QString& texte) {
    // Moving onto a row without a text takes away the tooltip left by the row before.
    if (texte.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(e->globalPos(), infobulleTexteBrut(texte), vue);
}
