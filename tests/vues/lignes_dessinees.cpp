/*
 * Paints a widget onto a device that rasterises nothing and rebuilds its lines from the text items
 * received. QPainter asks the surface for its engine, the engine files each item under its
 * baseline, and the function reads that map once painting has ended. The surface is local, so each
 * call starts empty.
 */
#include "vues/lignes_dessinees.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

namespace {

class MoteurEnregistreur : public QPaintEngine {
public:
    struct Morceau {
        qreal x;
        QString texte;
    };
    MoteurEnregistreur() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Text positions arrive untransformed and a transform is reported only when it changes, so the
    // last one is kept for drawTextItem.
    void updateState(const QPaintEngineState& etat) override {
        if (etat.state() & QPaintEngine::DirtyTransform) transformation_ = etat.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QPointF ou = transformation_.map(p);
        // Rounding puts items at 19.8 and 20.2 on the same line, 20.
        parLigne[qRound(ou.y())].push_back({ou.x(), item.text()});
    }
    Type type() const override { return QPaintEngine::User; }
    std::map<int, std::vector<Morceau>> parLigne;  // by baseline, top to bottom

private:
    QTransform transformation_;
};

class SurfaceEnregistree : public QPaintDevice {
public:
    explicit SurfaceEnregistree(QSize taille) : taille_(taille) {}
    QPaintEngine* paintEngine() const override { return &moteur; }
    // Mutable because paintEngine() is const yet must return a writable engine.
    mutable MoteurEnregistreur moteur;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return taille_.width();
        case PdmHeight: return taille_.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        // 25.4 mm per inch at 96 dpi, in whole numbers: 960 px give 254 mm.
        case PdmWidthMM: return taille_.width() * 254 / 960;
        case PdmHeightMM: return taille_.height() * 254 / 960;
        }
        return 0;
    }

private:
    QSize taille_;
};

}  // namespace

QStringList lignesDessinees(QWidget* widget) {
    SurfaceEnregistree surface(widget->size());
    {
        // The inner scope ends the painter before the map is read.
        QPainter p(&surface);
        widget->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QStringList lignes;
    for (auto& [y, morceaux] : surface.moteur.parLigne) {
        // Items at the same x keep their painting order.
        std::stable_sort(morceaux.begin(), morceaux.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        QString ligne;
        for (const auto& m : morceaux) ligne += m.texte;
        lignes << ligne;
    }
    return lignes;
}
