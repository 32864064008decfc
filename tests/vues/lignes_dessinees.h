// The lines of text a widget draws, read from what Qt hands the paint engine (not from pixels):
// the widget and its children are drawn into a surface whose engine keeps every text item with
// its baseline; the items on one baseline, left to right, make a line.
//
//   const QStringList lignes = lignesDessinees(&etiquette);   // {"Abandonner les", "modifications ?"}
#pragma once

#include <QStringList>

class QWidget;

QStringList lignesDessinees(QWidget* widget);
