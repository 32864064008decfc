#include "vues/kit/icones.h"

#include "vues/kit/theme.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <utility>

namespace {

const QImage& masque(const QString& nom) {
    static QHash<QString, QImage> cache;
    auto it = cache.find(nom);
    if (it == cache.end()) it = cache.insert(nom, QImage(QStringLiteral(":/assets/icones/%1.png").arg(nom)));
    return *it;
}

}  // namespace

QPixmap pixmapIcone(const QString& nom, int taille, const QColor& couleur, qreal ratio) {
    const int cote = qMax(1, qRound(taille * ratio));
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QImage& source = masque(nom);
    if (!source.isNull()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, cote, cote), source);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), couleur);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon icone(const QString& nom, const QColor& couleur) {
    // Many controls show the same icon in the same colour: they share one (about 100 kB of
    // pixmaps each).
    static QHash<std::pair<QString, QRgb>, QIcon> faites;
    const std::pair<QString, QRgb> cle(nom, couleur.rgba());
    if (const auto it = faites.constFind(cle); it != faites.constEnd()) return *it;
    QIcon resultat;
    // Plain pixmaps of several sizes: the icon engine picks the one that fits the size and the
    // screen's pixel ratio.
    for (int taille : {16, 18, 20, 24, 32, 36, 40, 48, 64}) {
        resultat.addPixmap(pixmapIcone(nom, taille, couleur, 1.0), QIcon::Normal);
        resultat.addPixmap(pixmapIcone(nom, taille, avecOpacite(couleur, 0.38), 1.0), QIcon::Disabled);
    }
    faites.insert(cle, resultat);
    return resultat;
}
