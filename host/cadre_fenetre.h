#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace hote {

inline constexpr int kLargeurCapture = 1440;
inline constexpr int kHauteurCapture = 900;

// The frame (title bar and borders included) the window gets once, at load: 1440x900 centred on
// the available area when the capture marker exists, else the whole available area; unchanged
// when there is no screen.
QRect cadreInitial(bool marqueurCapture, std::optional<QRect> zoneDisponible, const QRect& cadreActuel);

// ".sorelvin_capture" in the given home folder.
bool marqueurCaptureExiste(const QString& dossierPersonnel);

}  // namespace hote
