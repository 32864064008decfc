#include "cadre_fenetre.h"

#include <QDir>
#include <QFileInfo>

namespace hote {

QRect cadreInitial(bool marqueurCapture, std::optional<QRect> zoneDisponible, const QRect& cadreActuel) {
    if (!zoneDisponible) return cadreActuel;
    if (!marqueurCapture) return *zoneDisponible;
    const QRect& zone = *zoneDisponible;
    // Centre computed on the exact middle (QRect::center() rounds down one pixel on even sizes).
    const int cx = zone.x() + zone.width() / 2;
    const int cy = zone.y() + zone.height() / 2;
    return QRect(cx - kLargeurCapture / 2, cy - kHauteurCapture / 2, kLargeurCapture, kHauteurCapture);
}

bool marqueurCaptureExiste(const QString& dossierPersonnel) {
    return QFileInfo::exists(QDir(dossierPersonnel).filePath(QStringLiteral(".sorelvin_capture")));
}

}  // namespace hote
