#include "vues/kit/notifications.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>

namespace {

// One per window: a bar placed at the bottom centre, above the window's content.
class FileNotifications : public QWidget {
public:
    explicit FileNotifications(QWidget* fenetre) : QWidget(fenetre), fenetre_(fenetre) {
        setObjectName(QStringLiteral("fileNotifications"));
        setAttribute(Qt::WA_StyledBackground);
        const SchemaCouleurs& s = schema();
        setStyleSheet(QStringLiteral("#fileNotifications { background: %1; border-radius: 4px; }"
                                     "#texteNotification { color: %2; }"
                                     "#actionNotification { background: transparent; color: %3; border: none;"
                                     " font-weight: 600; padding: 0 8px; }")
                          .arg(css(s.surfaceInverse), css(s.surSurfaceInverse), css(s.primaireInverse)));
        auto* ligne = new QHBoxLayout(this);
        ligne->setContentsMargins(16, 6, 8, 6);
        ligne->setSpacing(8);
        texte_ = etiquetteTexte(QString(), this);
        texte_->setObjectName(QStringLiteral("texteNotification"));
        texte_->setMinimumHeight(36);
        ligne->addWidget(texte_, 1);
        action_ = new QPushButton(this);
        action_->setObjectName(QStringLiteral("actionNotification"));
        action_->setCursor(Qt::PointingHandCursor);
        action_->setMinimumHeight(36);
        ligne->addWidget(action_);
        connect(action_, &QPushButton::clicked, this, [this] {
            auto action = courante_.action;
            suivante();
            if (action) action();
        });
        minuteur_.setSingleShot(true);
        connect(&minuteur_, &QTimer::timeout, this, [this] { suivante(); });
        fenetre->installEventFilter(this);
        hide();
    }

    static FileNotifications* de(QWidget* contexte, bool creer) {
        QWidget* fenetre = contexte ? contexte->window() : nullptr;
        if (!fenetre) return nullptr;
        auto* file = fenetre->findChild<FileNotifications*>(QStringLiteral("fileNotifications"), Qt::FindDirectChildrenOnly);
        if (!file && creer) file = new FileNotifications(fenetre);
        return file;
    }

    void ajouter(Notification n) {
        attente_.push_back(std::move(n));
        if (!active_) suivante();
    }

    void suivante() {
        minuteur_.stop();
        if (attente_.empty()) {
            courante_ = {};
            active_ = false;
            hide();
            return;
        }
        courante_ = std::move(attente_.front());
        attente_.pop_front();
        texte_->setText(courante_.texte);
        action_->setText(texteBouton(courante_.libelleAction));
        action_->setVisible(!courante_.libelleAction.isEmpty());
        active_ = true;
        placer();
        show();
        raise();
        if (!courante_.persistante) minuteur_.start(kDureeNotificationMs);
    }

    QString texteCourant() const { return active_ ? courante_.texte : QString(); }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == fenetre_ && e->type() == QEvent::Resize && active_) placer();
        return false;
    }

private:
    void placer() {
        if (!fenetre_) return;
        const int largeurMax = qMax(120, qMin(560, fenetre_->width() - 48));
        const int largeur = qBound(qMin(288, largeurMax), sizeHint().width(), largeurMax);
        const int hauteur = heightForWidth(largeur) > 0 ? heightForWidth(largeur) : sizeHint().height();
        setGeometry((fenetre_->width() - largeur) / 2, fenetre_->height() - hauteur - 16, largeur, hauteur);
    }

    QPointer<QWidget> fenetre_;
    QLabel* texte_;
    QPushButton* action_;
    QTimer minuteur_;
    Notification courante_;
    bool active_ = false;
    std::deque<Notification> attente_;
};

}  // namespace

void afficherNotification(QWidget* contexte, const QString& texte) {
    Notification n;
    n.texte = texte;
    afficherNotification(contexte, std::move(n));
}

void afficherNotification(QWidget* contexte, Notification notification) {
    if (auto* file = FileNotifications::de(contexte, true)) file->ajouter(std::move(notification));
}

void retirerNotificationCourante(QWidget* contexte) {
    if (auto* file = FileNotifications::de(contexte, false)) file->suivante();
}

QString texteNotificationCourante(QWidget* contexte) {
    auto* file = FileNotifications::de(contexte, false);
    return file ? file->texteCourant() : QString();
}
