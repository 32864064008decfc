/*
 * Produces tinted icons from two sources. When the resources hold a mask of the requested name,
 * the shared icon functions do the work; otherwise the symbol is drawn in black on a transparent
 * image and then recoloured. Both public functions make that test first, and the icon version
 * builds its pixmaps through the pixmap version. A name that is neither shipped nor drawn here
 * gives a fully transparent pixmap.
 */
#include "vues/formulaire_devis_icones.h"

#include "vues/icones.h"
#include "vues/theme.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws the symbol on a 24-unit grid.
void dessiner(QPainter& p, const QString& nom) {
    // Black only marks which pixels are covered; the tint replaces it afterwards. Branches that
    // need another stroke or a fill change the painter themselves.
    QPen trait(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    if (nom == QLatin1String("loupe")) {
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.setPen(QPen(Qt::black, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    } else if (nom == QLatin1String("crayon")) {
        QPainterPath corps;
        corps.moveTo(4, 20);
        corps.lineTo(5, 15.5);
        corps.lineTo(15.5, 5);
        corps.lineTo(19, 8.5);
        corps.lineTo(8.5, 19);
        corps.closeSubpath();
        p.drawPath(corps);
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
    } else if (nom == QLatin1String("corbeille")) {
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.drawLine(QPointF(14, 4), QPointF(14.5, 6.5));
        QPainterPath bac;
        bac.moveTo(6, 6.5);
        bac.lineTo(7, 20);
        bac.lineTo(17, 20);
        bac.lineTo(18, 6.5);
        p.drawPath(bac);
        p.drawLine(QPointF(10, 10), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 10), QPointF(14, 16.5));
    } else if (nom == QLatin1String("plus")) {
        p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else if (nom == QLatin1String("liste_coches")) {
        // Three rows at heights 6, 12 and 18, each with a two-stroke tick and a line to its right.
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6 + i * 6;
            p.drawLine(QPointF(3, y), QPointF(4.8, y + 1.8));
            p.drawLine(QPointF(4.8, y + 1.8), QPointF(8, y - 1.6));
            p.drawLine(QPointF(11, y), QPointF(21, y));
        }
    } else if (nom == QLatin1String("info")) {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setBrush(Qt::black);
        // Without this the 2-unit stroke would enlarge the dot's radius from 1.4 to 2.4.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 7.6), 1.4, 1.4);
    } else if (nom == QLatin1String("personne")) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath buste;
        buste.moveTo(4, 20);
        buste.cubicTo(4, 14.5, 8, 13.5, 12, 13.5);
        buste.cubicTo(16, 13.5, 20, 14.5, 20, 20);
        buste.closeSubpath();
        p.drawPath(buste);
    }
}

bool estLivree(const QString& nom) { return QFile::exists(QStringLiteral(":/assets/icones/%1.png").arg(nom)); }

}  // namespace

QPixmap pixmapIconeDevis(const QString& nom, int taille, const QColor& couleur, qreal ratio) {
    if (estLivree(nom)) return pixmapIcone(nom, taille, couleur, ratio);
    // The side is in device pixels: size 24 at ratio 2 gives 48. The lower bound of 1 avoids a
    // null image, on which no painter can open.
    const int cote = qMax(1, qRound(taille * ratio));
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the tinting below depends on their alpha.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(cote / 24.0, cote / 24.0);
        dessiner(p, nom);
        p.resetTransform();
        // SourceIn keeps the alpha already drawn and replaces the colour, so smoothed edges
        // survive the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), couleur);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon iconeDevis(const QString& nom, const QColor& couleur) {
    if (estLivree(nom)) return icone(nom, couleur);
    QIcon resultat;
    // Each size is drawn on its own at ratio 1, so strokes stay sharp; the larger ones also serve
    // high-density screens, where a 24-pixel icon at ratio 2 needs 48.
    for (int taille : {16, 18, 20, 24, 32, 36, 40, 48}) {
        resultat.addPixmap(pixmapIconeDevis(nom, taille, couleur, 1.0), QIcon::Normal);
        resultat.addPixmap(pixmapIconeDevis(nom, taille, avecOpacite(couleur, 0.38), 1.0), QIcon::Disabled);
    }
    return resultat;
}
