// Notifications at the bottom of the window. Passing ones queue: a second one shows when the first
// has gone, each by itself after a few seconds. One that stays (an undo) waits for its action or
// its close control; a later one that stays replaces it, and passing ones show at once above it.
// They lie at the bottom of the window's page (the zone below), which gives them their own strip
// while they show: they never cover what the page shows, nor what lies beside it (the side bar).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct Notification {
    QString texte;  // shown as plain text
    QString libelleAction;  // a button at the end when not empty
    std::function<void()> action;
    bool persistante = false;  // stays until its action or its close control is pressed
};

inline constexpr int kDureeNotificationMs = 4000;

// The page of its window that notifications stand in and take their room from: the content beside
// the side bar. Without one, or while a page laid over the window covers it, the whole window.
void definirZoneNotifications(QWidget* zone);

// Queues a notification in the window that holds `contexte` (nothing happens without one).
void afficherNotification(QWidget* contexte, const QString& texte);
void afficherNotification(QWidget* contexte, Notification notification);
// Takes the notification shown on top away (the next in the queue follows).
void retirerNotificationCourante(QWidget* contexte);
// The text shown on top in that window (a passing one over one that stays), empty when none.
QString texteNotificationCourante(QWidget* contexte);
// The texts shown now, bottom first (the one that stays, then the passing one).
QStringList textesNotificationsAffichees(QWidget* contexte);
