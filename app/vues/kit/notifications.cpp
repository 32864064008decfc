#include "vues/kit/notifications.h"

#include "vues/kit/accessible_dialogue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>

namespace {

constexpr int kLargeurMin = 288;
constexpr int kLargeurMax = 560;
constexpr int kEcartBas = 16;
constexpr int kEcartEntre = 8;
constexpr const char* kProprieteZone = "zoneNotifications";

// One bar: the text, its action and, for one that stays, a close control.
class BarreNotification : public QWidget {
public:
    BarreNotification(QWidget* fenetre, bool persistante) : QWidget(fenetre) {
        // A screen reader speaks it as a notification when it shows.
        marquerNotification(this);
        setObjectName(persistante ? QStringLiteral("notificationPersistante") : QStringLiteral("notificationPassagere"));
        setAttribute(Qt::WA_StyledBackground);
        const SchemaCouleurs& s = schema();
        setStyleSheet(QStringLiteral("#%4 { background: %1; border-radius: 4px; }"
                                     "#texteNotification { color: %2; }"
                                     "#actionNotification { background: transparent; color: %3; border: none;"
                                     " font-weight: 600; padding: 0 8px; }"
                                     "#fermerNotification { background: transparent; border: none; border-radius: 16px; }"
                                     "#fermerNotification:hover { background: %5; }")
                          .arg(css(s.surfaceInverse), css(s.surSurfaceInverse), css(s.primaireInverse), objectName(),
                               css(avecOpacite(s.surSurfaceInverse, 0.12))));
        ligne_ = new QHBoxLayout(this);
        ligne_->setContentsMargins(16, 6, 8, 6);
        ligne_->setSpacing(8);
        texte_ = etiquetteTexte(QString(), this);
        texte_->setObjectName(QStringLiteral("texteNotification"));
        texte_->setMinimumHeight(36);
        ligne_->addWidget(texte_, 1);
        action_ = new BoutonTheme(4, this);
        action_->setObjectName(QStringLiteral("actionNotification"));
        action_->setCursor(Qt::PointingHandCursor);
        action_->setMinimumHeight(36);
        // Outside a dialog a button takes only Space; Enter presses it too, as on the desktop.
        action_->setAutoDefault(true);
        ligne_->addWidget(action_);
        if (persistante) {
            fermer_ = boutonIcone(QStringLiteral("croix"), texteControleQt("QPlatformTheme", "Close"), this, 18);
            fermer_->setObjectName(QStringLiteral("fermerNotification"));
            fermer_->setIcon(icone(QStringLiteral("croix"), s.surSurfaceInverse));
            fermer_->setAccessibleName(texteControleQt("QPlatformTheme", "Close"));
            fermer_->setAutoDefault(true);
            ligne_->addWidget(fermer_);
        }
        hide();
    }

    void montrer(const Notification& n) {
        texte_->setText(n.texte);
        action_->setText(texteBouton(n.libelleAction));
        action_->setVisible(!n.libelleAction.isEmpty());
    }

    // Sized to its text, between the minimum and the maximum width (and the zone's), centred in
    // the zone (in the window's coordinates), its bottom at basY.
    void placer(const QRect& zone, int basY) {
        const int largeurMax = qMax(120, qMin(kLargeurMax, zone.width() - 48));
        const QMargins m = ligne_->contentsMargins();
        int souhait = m.left() + m.right() + texte_->fontMetrics().horizontalAdvance(texte_->text()) + 4;
        if (action_->isVisibleTo(this)) souhait += ligne_->spacing() + action_->sizeHint().width();
        if (fermer_) souhait += ligne_->spacing() + fermer_->sizeHint().width();
        const int largeur = qBound(qMin(kLargeurMin, largeurMax), souhait, largeurMax);
        const int hauteur = heightForWidth(largeur) > 0 ? heightForWidth(largeur) : sizeHint().height();
        setGeometry(zone.x() + (zone.width() - largeur) / 2, basY - hauteur, largeur, hauteur);
    }

    QPushButton* action() const { return action_; }
    QPushButton* fermeture() const { return fermer_; }

private:
    QHBoxLayout* ligne_;
    QLabel* texte_;
    QPushButton* action_;
    QPushButton* fermer_ = nullptr;
};

// One per window: the bar that stays (at the bottom) and the passing ones (above it).
class FileNotifications : public QObject {
public:
    explicit FileNotifications(QWidget* fenetre)
        : QObject(fenetre), fenetre_(fenetre), persistante_(new BarreNotification(fenetre, true)),
          passagere_(new BarreNotification(fenetre, false)) {
        setObjectName(QStringLiteral("fileNotifications"));
        connect(passagere_->action(), &QPushButton::clicked, this, [this] {
            auto action = courante_.action;
            suivante();
            if (action) action();
        });
        connect(persistante_->action(), &QPushButton::clicked, this, [this] {
            auto action = restante_.action;
            retirerPersistante();
            if (action) action();
        });
        // Closing keeps what the notification offered to undo.
        connect(persistante_->fermeture(), &QPushButton::clicked, this, [this] { retirerPersistante(); });
        // Where the keyboard was before it came to a bar: it goes back there when the bar goes.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* avant, QWidget* apres) {
            if (dansUneBarre(apres) && avant && !dansUneBarre(avant) && avant->window() == fenetre_) avantBarres_ = avant;
        });
        minuteur_.setSingleShot(true);
        connect(&minuteur_, &QTimer::timeout, this, [this] { suivante(); });
        fenetre->installEventFilter(this);
    }

    ~FileNotifications() override { rendre(); }

    static FileNotifications* de(QWidget* contexte, bool creer) {
        QWidget* fenetre = contexte ? contexte->window() : nullptr;
        if (!fenetre) return nullptr;
        auto* file = fenetre->findChild<FileNotifications*>(QStringLiteral("fileNotifications"), Qt::FindDirectChildrenOnly);
        if (!file && creer) file = new FileNotifications(fenetre);
        return file;
    }

    void ajouter(Notification n) {
        if (n.persistante) {
            // A later undo replaces the earlier one: only the latest move can be taken back.
            restante_ = std::move(n);
            persistanteActive_ = true;
            persistante_->montrer(restante_);
            placer();
            // One that replaces the shown one is said again: its text is new.
            if (persistante_->isVisible()) annoncerNotification(persistante_);
            persistante_->show();
            persistante_->raise();
            if (passagereActive_) passagere_->raise();
            return;
        }
        attente_.push_back(std::move(n));
        if (!passagereActive_) suivante();
    }

    void suivante() {
        minuteur_.stop();
        if (attente_.empty()) {
            courante_ = {};
            passagereActive_ = false;
            cacher(passagere_);
            // The strip shrinks to the bar that stays, or goes back to the page.
            placer();
            return;
        }
        courante_ = std::move(attente_.front());
        attente_.pop_front();
        passagere_->montrer(courante_);
        passagereActive_ = true;
        placer();
        if (passagere_->isVisible()) annoncerNotification(passagere_);
        passagere_->show();
        passagere_->raise();
        minuteur_.start(kDureeNotificationMs);
    }

    void retirerPersistante() {
        restante_ = {};
        persistanteActive_ = false;
        cacher(persistante_);
        placer();
    }

    bool dansUneBarre(const QWidget* w) const {
        return w && (persistante_->isAncestorOf(w) || passagere_->isAncestorOf(w));
    }
    // Hides a bar; the keyboard it held goes back first, so that no other control is passed by.
    void cacher(BarreNotification* barre) {
        if (barre->isAncestorOf(QApplication::focusWidget()) && avantBarres_ && avantBarres_->isVisible() &&
            avantBarres_->isEnabled())
            avantBarres_->setFocus(Qt::OtherFocusReason);
        barre->hide();
    }

    void retirerDessus() {
        if (passagereActive_) suivante();
        else if (persistanteActive_) retirerPersistante();
    }

    QString texteDessus() const {
        if (passagereActive_) return courante_.texte;
        return persistanteActive_ ? restante_.texte : QString();
    }
    QStringList textes() const {
        QStringList t;
        if (persistanteActive_) t << restante_.texte;
        if (passagereActive_) t << courante_.texte;
        return t;
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if ((objet == fenetre_ || objet == zone_) && e->type() == QEvent::Resize) placer();
        return false;
    }

private:
    // The registered page when it is shown and no page laid over the window covers it, else the
    // window itself.
    QWidget* zoneCourante() const {
        QWidget* zone = nullptr;
        for (QWidget* w : fenetre_->findChildren<QWidget*>())
            if (w->property(kProprieteZone).toBool() && w->isVisible()) {
                zone = w;
                break;
            }
        if (!zone) return fenetre_;
        // The window's child that holds the page, and what lies above it.
        QWidget* porteur = zone;
        while (porteur->parentWidget() && porteur->parentWidget() != fenetre_) porteur = porteur->parentWidget();
        const QRect occupe = porteur->geometry();
        bool apres = false;
        for (QObject* o : fenetre_->children()) {
            if (o == porteur) {
                apres = true;
                continue;
            }
            auto* w = qobject_cast<QWidget*>(o);
            if (!apres || !w || w->isWindow() || !w->isVisible() || w == persistante_ || w == passagere_ ||
                w->objectName() == QLatin1String("coucheModale"))
                continue;
            if (w->geometry().contains(occupe)) return fenetre_;
        }
        return zone;
    }

    // The zone's margins back as they were before the bars took a strip of it.
    void rendre() {
        if (zone_) {
            zone_->removeEventFilter(this);
            if (zone_->contentsMargins() != margesZone_) zone_->setContentsMargins(margesZone_);
        }
        zone_ = nullptr;
    }

    void placer() {
        if (!fenetre_) return;
        const bool affichees = persistanteActive_ || passagereActive_;
        if (!affichees) {
            rendre();
            return;
        }
        QWidget* zone = zoneCourante();
        if (zone != zone_) {
            rendre();
            zone_ = zone;
            margesZone_ = zone_->contentsMargins();
            if (zone_ != fenetre_) zone_->installEventFilter(this);
        }
        const QRect r = zone_ == fenetre_ ? fenetre_->rect()
                                          : QRect(zone_->mapTo(fenetre_.data(), QPoint(0, 0)), zone_->size());
        const int fond = r.y() + r.height();
        int bas = fond - kEcartBas;
        if (persistanteActive_) {
            persistante_->placer(r, bas);
            bas = persistante_->y() - kEcartEntre;
        }
        if (passagereActive_) {
            passagere_->placer(r, bas);
            bas = passagere_->y() - kEcartEntre;
        }
        // The page gives the bars their own strip at its bottom instead of lying under them, so
        // that a figure there stays readable; what lies beside the page (the side bar) keeps its
        // size and its scroll.
        const QMargins voulues = margesZone_ + QMargins(0, 0, 0, fond - bas);
        if (zone_->contentsMargins() != voulues) zone_->setContentsMargins(voulues);
    }

    QPointer<QWidget> fenetre_;
    QPointer<QWidget> zone_;
    QMargins margesZone_;
    BarreNotification* persistante_;
    BarreNotification* passagere_;
    QTimer minuteur_;
    QPointer<QWidget> avantBarres_;
    Notification courante_, restante_;
    bool passagereActive_ = false, persistanteActive_ = false;
    std::deque<Notification> attente_;
};

}  // namespace

QString texteControleQt(const char* contexte, const char* source) { return QCoreApplication::translate(contexte, source); }

void definirZoneNotifications(QWidget* zone) {
    if (zone) zone->setProperty(kProprieteZone, true);
}

void afficherNotification(QWidget* contexte, const QString& texte) {
    Notification n;
    n.texte = texte;
    afficherNotification(contexte, std::move(n));
}

void afficherNotification(QWidget* contexte, Notification notification) {
    if (auto* file = FileNotifications::de(contexte, true)) file->ajouter(std::move(notification));
}

void retirerNotificationCourante(QWidget* contexte) {
    if (auto* file = FileNotifications::de(contexte, false)) file->retirerDessus();
}

QString texteNotificationCourante(QWidget* contexte) {
    auto* file = FileNotifications::de(contexte, false);
    return file ? file->texteDessus() : QString();
}

QStringList textesNotificationsAffichees(QWidget* contexte) {
    auto* file = FileNotifications::de(contexte, false);
    return file ? file->textes() : QStringList();
}
