// A painted control as a screen reader meets it: a widget of the given role whose press action
// runs what a click runs (`appuyer`), before Qt's own actions (focus). The kit's date field,
// choice chips, fold-out headers and the side bar's items are such.
//   class AccessibleX : public AccessibleAppuyable { void appuyer() override { x()->click(); } };
#pragma once

#include <QAccessibleWidget>

class AccessibleAppuyable : public QAccessibleWidget {
public:
    AccessibleAppuyable(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

protected:
    virtual void appuyer() = 0;
};

// Installs `usine` once for the run, however many widgets ask.
void installerUsineAccessible(QAccessible::InterfaceFactory usine);
