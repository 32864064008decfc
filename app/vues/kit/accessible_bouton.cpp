/*
 * Lists the press action ahead of Qt's own and routes it to `appuyer`, leaving the other names to
 * QAccessibleWidget; a static set keeps a factory from being installed twice.
 */
#include "vues/kit/accessible_bouton.h"

#include <QSet>

QStringList AccessibleAppuyable::actionNames() const { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

void AccessibleAppuyable::doAction(const QString& action) {
    if (action == pressAction()) appuyer();
    else QAccessibleWidget::doAction(action);
}

void installerUsineAccessible(QAccessible::InterfaceFactory usine) {
    // The interface thread only: the widgets that ask are made there.
    static QSet<QAccessible::InterfaceFactory> installees;
    if (installees.contains(usine)) return;
    installees.insert(usine);
    QAccessible::installFactory(usine);
}
