// Transient notifications at the bottom of the window. They queue: a second one shows when the
// first has gone. Each goes by itself after a few seconds, unless it waits for its action.
#pragma once

#include <QString>
#include <functional>

class QWidget;

struct Notification {
    QString texte;  // shown as plain text
    QString libelleAction;  // a button at the end when not empty
    std::function<void()> action;
    bool persistante = false;  // stays until its action is pressed
};

inline constexpr int kDureeNotificationMs = 4000;

// Queues a notification in the window that holds `contexte` (nothing happens without one).
void afficherNotification(QWidget* contexte, const QString& texte);
void afficherNotification(QWidget* contexte, Notification notification);
// Takes the notification shown now away (the next in the queue follows).
void retirerNotificationCourante(QWidget* contexte);
// The text shown now in that window, empty when none (for tests and screenshots).
QString texteNotificationCourante(QWidget* contexte);
