/*
 * Supplies the patient screens' icons by name, from the shipped PNG resource if there is one and
 * otherwise from strokes drawn with QPainter. Both public functions make that choice through
 * iconeLivree, so adding a PNG of the same name replaces the drawing with no change here. For
 * drawn icons, iconePatients gathers pixmaps of several sizes from pixmapIconePatients into one
 * QIcon, with a paler set for disabled controls.
 */
#include "vues/liste_patients_icones.h"

#include "vues/icones.h"
#include "vues/theme.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace {

bool iconeLivree(const QString& nom) { return QFile::exists(QStringLiteral(":/assets/icones/%1.png").arg(nom)); }

// Draws the icon on a 24 x 24 grid, scaled to the painter's window.
void dessiner(QPainter& p, const QString& nom, const QColor& couleur) {
    // The pen's width is in grid units and scales with the icon: 2 units are 4 pixels on a
    // 48-pixel icon. An unknown name matches no branch and leaves the pixmap transparent.
    QPen trait(couleur, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    if (nom == QLatin1String("loupe")) {
        p.drawEllipse(QPointF(10, 10), 6, 6);
        trait.setWidthF(2.6);
        // The painter holds its own copy of the pen, so a new width counts only once it is set
        // again.
        p.setPen(trait);
        p.drawLine(QPointF(14.6, 14.6), QPointF(20, 20));
    } else if (nom == QLatin1String("corbeille")) {
        p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
        p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9.5, 3.5), QPointF(14.5, 3.5), QPointF(15, 6.5)}));
        p.drawPolygon(QPolygonF({QPointF(6.5, 6.5), QPointF(17.5, 6.5), QPointF(16.5, 20.5), QPointF(7.5, 20.5)}));
        p.drawLine(QPointF(10.3, 10), QPointF(10.5, 17));
        p.drawLine(QPointF(13.7, 10), QPointF(13.5, 17));
    } else if (nom == QLatin1String("points")) {
        // Filled shapes drop the outline, which would otherwise add one unit all round.
        p.setPen(Qt::NoPen);
        p.setBrush(couleur);
        for (double y : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(12, y), 2.1, 2.1);
    } else if (nom == QLatin1String("televerser")) {
        p.drawLine(QPointF(12, 4), QPointF(12, 15.5));
        p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 4), QPointF(17, 9)}));
        p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(5, 19.5), QPointF(19, 19.5), QPointF(19, 15)}));
    } else if (nom == QLatin1String("crayon")) {
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(4.5, 16), QPointF(15.5, 5), QPointF(19, 8.5), QPointF(8, 19.5)}));
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
    } else if (nom == QLatin1String("plus")) {
        trait.setWidthF(2.4);
        p.setPen(trait);
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else if (nom == QLatin1String("document")) {
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
        p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
        p.drawLine(QPointF(9, 13), QPointF(16, 13));
        p.drawLine(QPointF(9, 17), QPointF(16, 17));
    } else if (nom == QLatin1String("fleche_bas")) {
        p.setPen(Qt::NoPen);
        p.setBrush(couleur);
        p.drawPolygon(QPolygonF({QPointF(7, 9.5), QPointF(17, 9.5), QPointF(12, 15)}));
    } else if (nom == QLatin1String("retour")) {
        p.drawLine(QPointF(5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    }
}

}  // namespace

QPixmap pixmapIconePatients(const QString& nom, int taille, const QColor& couleur, qreal ratio) {
    if (iconeLivree(nom)) return pixmapIcone(nom, taille, couleur, ratio);
    // Size in real pixels: 16 at a ratio of 1.5 gives 24. The minimum of 1 avoids a null pixmap.
    const int cote = qMax(1, qRound(taille * ratio));
    QPixmap pixmap(cote, cote);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(cote / 24.0, cote / 24.0);
    dessiner(p, nom, couleur);
    p.end();
    // Set after drawing: set earlier, the painter would apply the ratio on top of the scale above.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon iconePatients(const QString& nom, const QColor& couleur) {
    if (iconeLivree(nom)) return icone(nom, couleur);
    QIcon resultat;
    // A ratio of 1 makes each pixmap's nominal size its pixel size; QIcon picks among them.
    for (int taille : {16, 18, 20, 24, 32, 40, 48}) {
        resultat.addPixmap(pixmapIconePatients(nom, taille, couleur, 1.0), QIcon::Normal);
        resultat.addPixmap(pixmapIconePatients(nom, taille, avecOpacite(couleur, 0.38), 1.0), QIcon::Disabled);
    }
    return resultat;
}
