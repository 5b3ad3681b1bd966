#include "app/core/theme/project_palette.h"

#include <algorithm>

namespace orvel {

namespace {

// The colour with its HSL saturation scaled and its lightness moved, each clamped; hue and alpha kept.
QColor adjustHsl(const QColor& color, qreal saturationFactor, qreal lightnessShift, qreal minLightness,
                 qreal maxLightness) {
    const QColor hsl = color.toHsl();
    const qreal hue = std::max<qreal>(hsl.hslHueF(), 0); // achromatic colours report -1
    const qreal saturation = std::clamp<qreal>(hsl.hslSaturationF() * saturationFactor, 0, 1);
    const qreal lightness = std::clamp<qreal>(hsl.lightnessF() + lightnessShift, minLightness, maxLightness);
    return QColor::fromHslF(hue, saturation, lightness, hsl.alphaF()).toRgb();
}

} // namespace

ProjectPalette ProjectPalette::fromColor(const QColor& color) {
    ProjectPalette palette;
    palette.base = color;
    palette.tint = adjustHsl(color, 0.55, 0.45, 0, 0.95);
    palette.ink = adjustHsl(color, 1, -0.12, 0.22, 0.45);
    return palette;
}

TaskOutline ProjectPalette::taskOutline(qreal radius) const {
    TaskOutline outline;
    outline.fill = adjustHsl(base, 0.45, 0.55, 0, 0.97);
    outline.borderColor = base;
    outline.borderWidth = 1.5;
    outline.radius = radius;
    return outline;
}

} // namespace orvel
