// Colours as the eye reads them, for the tests that look at drawn pixels.
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace test {

// WCAG contrast ratio of two colours: 1 for the same colour, 21 for black on white; text wants 4.5.
inline double contraste(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace test
