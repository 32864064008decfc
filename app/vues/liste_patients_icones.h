// The few icons of the patient screens that the shipped set does not hold (magnifier, trash, row
// menu, upload, pencil, plus, document, drop-down arrow, back arrow). A shipped icon of the same
// name, when there is one, wins; otherwise the icon is drawn here on a 24-pixel grid.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// `nom`: "loupe", "corbeille", "points", "televerser", "crayon", "plus", "document",
// "fleche_bas", "retour", or the name of any shipped icon.
QPixmap pixmapIconePatients(const QString& nom, int taille, const QColor& couleur, qreal ratio = 2.0);
QIcon iconePatients(const QString& nom, const QColor& couleur);
