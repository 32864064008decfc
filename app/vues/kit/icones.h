// The icons shipped with the program: monochrome masks, tinted with the colour asked for.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// `nom` is the file name under assets/icones without its extension ("patients", "calendrier").
// The pixmap is `taille` logical pixels square, drawn for the given device pixel ratio.
QPixmap pixmapIcone(const QString& nom, int taille, const QColor& couleur, qreal ratio = 2.0);
// An icon tinted `couleur` in every mode (disabled: at 38 %).
QIcon icone(const QString& nom, const QColor& couleur);
