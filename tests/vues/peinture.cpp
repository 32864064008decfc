#include "peinture.h"

#include "vues/kit/champs.h"

#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <cmath>
#include <map>

namespace peinture {

namespace {

double distance(QColor a, QColor b) {
    return std::hypot(a.redF() - b.redF(), a.greenF() - b.greenF(), a.blueF() - b.blueF());
}

// The pixels of the text's colour inside `zone`: nearer to it than to the zone's most frequent
// colour (its background) by far, which anti-aliased strokes reach at their middle.
int pixelsDuTexte(const QImage& image, const QRect& zone, QColor texte) {
    std::map<QRgb, int> nombres;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x) ++nombres[image.pixel(x, y)];
    const QColor fond = std::max_element(nombres.begin(), nombres.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const double ecart = distance(fond, texte);
    if (ecart < 0.1) return 0;  // a text of its background's colour shows nothing
    int n = 0;
    for (const auto& [couleur, nombre] : nombres)
        if (distance(QColor(couleur), texte) < 0.4 * ecart) n += nombre;
    return n;
}

}  // namespace

QStringList textesNonPeints(QWidget* racine, const QImage& picture, int auMoins) {
    QStringList trouves;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // grab() paints at the screen's pixel ratio: widget coordinates are scaled into the picture.
    const qreal echelle = image.devicePixelRatio();
    int vus = 0;
    for (QLabel* l : racine->findChildren<QLabel*>()) {
        const QString texte = l->text().trimmed();
        if (texte.isEmpty() || !l->isVisibleTo(racine) || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texte)))
            continue;
        // Only what is shown whole: a label scrolled out of its area or cut by its parent is not
        // in the picture of the window.
        if (racine->isVisible() && l->isVisible() && l->visibleRegion() != QRegion(l->rect())) continue;
        const QRect place(l->mapTo(racine, QPoint(0, 0)), l->size());
        // Under another widget (a dialog's barrier, say): what covers it is looked at instead.
        if (QWidget* dessus = racine->childAt(place.center()); dessus && dessus != l && !l->isAncestorOf(dessus)) continue;
        const QRect zone(QPoint(int(place.left() * echelle), int(place.top() * echelle)),
                         QPoint(int((place.right() + 1) * echelle) - 1, int((place.bottom() + 1) * echelle) - 1));
        if (!image.rect().contains(zone) || zone.isEmpty()) continue;
        ++vus;
        // A status chip draws its text itself, in its status's colour.
        const auto* pastille = qobject_cast<const PastilleStatut*>(l);
        const QColor couleur = pastille ? pastille->couleur() : l->palette().color(l->foregroundRole());
        if (pixelsDuTexte(image, zone, couleur) < 2)
            trouves << QStringLiteral("text not painted: %1 \"%2\"").arg(l->objectName(), texte.left(60));
    }
    if (vus < auMoins)
        trouves << QStringLiteral("only %1 labels to look at in the picture (at least %2 expected)").arg(vus).arg(auMoins);
    return trouves;
}

QStringList enregistrer(QWidget* widget, const QString& chemin, int auMoins) {
    const QImage image = widget->grab().toImage();
    QStringList trouves = textesNonPeints(widget, image, auMoins);
    if (!image.save(chemin)) trouves << QStringLiteral("picture not saved: ") + chemin;
    return trouves;
}

}  // namespace peinture
