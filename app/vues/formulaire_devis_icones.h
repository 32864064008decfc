// Icons of the quote form, the act picker and the act management screen. A mask shipped under
// assets/icones is used when there is one; the few symbols these screens need beyond the shipped
// set (search, edit, delete, add, checklist, information, person) are drawn here in the same
// style: monochrome, tinted with the colour asked for.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// `nom`: "loupe", "crayon", "corbeille", "plus", "liste_coches", "info", "personne", or the name of
// a shipped mask.
QPixmap pixmapIconeDevis(const QString& nom, int taille, const QColor& couleur, qreal ratio = 2.0);
// Tinted `couleur` in every mode (disabled: at 38 %).
QIcon iconeDevis(const QString& nom, const QColor& couleur);
