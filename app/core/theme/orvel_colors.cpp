#include "app/core/theme/orvel_colors.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

OrvelPalette makeLight() {
    OrvelPalette p;
    p.brightness = OrvelPalette::Brightness::light;
    p.background = argb(0xFFEEF3F6);
    p.paper = argb(0xFFFBF5EA);
    p.surface = argb(0xFFFFFFFF);
    p.textPrimary = argb(0xFF14293D);
    p.textSecondary = argb(0xFF4F5E6B);
    p.textMuted = argb(0xFF9AA8B4);
    p.hairline = argb(0x14142940);
    p.border = argb(0x1F142940);
    p.fillSubtle = argb(0xFFF4F6F8);
    p.fill = argb(0xFFE9EDF1);
    p.fillDisabled = argb(0xFFDBE2E8);
    p.fillStrong = argb(0xFFC2CDD6);
    p.textFaint = argb(0xFF9AA8B4);
    p.accentSoft = argb(0xFFE9F2F8);
    p.accentBorder = argb(0xFFCCE2EF);
    p.warmSoft = argb(0xFFFBF5EA);
    p.warmMid = argb(0xFFF6E8D0);
    p.warmBorder = argb(0xFFF0D8B2);
    p.successSoft = argb(0xFFEEF5E6);
    p.accentText = argb(0xFF246585);
    p.accentTextStrong = argb(0xFF1C4F6B);
    p.selectedText = argb(0xFF1C4F6B);
    p.warmText = argb(0xFF9C6A2E);
    p.successText = argb(0xFF4A7B4C);
    p.inverseSurface = argb(0xFF14293D);
    p.inverseText = argb(0xFFFFFFFF);
    p.inverseAccent = argb(0xFFCCE2EF);
    p.hoverOverlay = argb(0x14000000);
    p.weekendShade = argb(0x06142940);
    p.suggestionBand = argb(0x66CCE2EF);
    p.sidebarGradient = {argb(0xFFEAF1F6), argb(0xFFE6EDF3)};
    p.cardShadow = {BoxShadow{argb(0x14142940), 0, 1, 3}, BoxShadow{argb(0x0A142940), 0, 1, 2}};
    p.raisedShadow = {BoxShadow{argb(0x1A142940), 0, 4, 14}};
    p.floatingShadow = {BoxShadow{argb(0x33000000), 0, 3, 8}, BoxShadow{argb(0x1F000000), 0, 1, 3}};
    p.sheetShadow = {BoxShadow{argb(0x4D142940), 0, 24, 60}, BoxShadow{argb(0x1F142940), 0, 2, 8}};
    p.overlayShadow = {BoxShadow{argb(0x47142940), 0, 24, 60}};
    p.menuShadow = {BoxShadow{argb(0x24142940), 0, 4, 16}};
    p.segmentShadow = {BoxShadow{argb(0x1F142940), 0, 1, 3}};
    return p;
}

OrvelPalette makeDark() {
    OrvelPalette p;
    p.brightness = OrvelPalette::Brightness::dark;
    p.background = argb(0xFF0E1A24);
    p.paper = argb(0xFF1B1611);
    p.surface = argb(0xFF17242E);
    p.textPrimary = argb(0xFFE9EEF2);
    p.textSecondary = argb(0xFFAEBCC6);
    p.textMuted = argb(0xFF7E8C97);
    p.hairline = argb(0x1AFFFFFF);
    p.border = argb(0x29FFFFFF);
    p.fillSubtle = argb(0xFF1C2A35);
    p.fill = argb(0xFF243440);
    p.fillDisabled = argb(0xFF2D3E4B);
    p.fillStrong = argb(0xFF3A4C59);
    p.textFaint = argb(0xFF6E7E8A);
    p.accentSoft = argb(0xFF15303D);
    p.accentBorder = argb(0xFF1C3F50);
    p.warmSoft = argb(0xFF241D13);
    p.warmMid = argb(0xFF2F2618);
    p.warmBorder = argb(0xFF3B2F1D);
    p.successSoft = argb(0xFF16241A);
    // Light variants of the light theme's inks: the deep ones vanish on dark fills.
    p.accentText = argb(0xFF6FB1D4);
    p.accentTextStrong = argb(0xFF6FB1D4);
    p.selectedText = p.textPrimary;
    p.warmText = argb(0xFFD4A464);
    p.successText = argb(0xFF8FBF7A);
    p.inverseSurface = argb(0xFFE9EEF2);
    p.inverseText = argb(0xFF14293D);
    p.inverseAccent = argb(0xFF1C4F6B);
    p.hoverOverlay = argb(0x14FFFFFF);
    p.weekendShade = argb(0x06FFFFFF);
    p.suggestionBand = argb(0x661C3F50);
    p.sidebarGradient = {argb(0xFF13212C), argb(0xFF0F1B25)};
    p.cardShadow = {BoxShadow{argb(0x66060D16), 0, 1, 3}, BoxShadow{argb(0x40060D16), 0, 1, 2}};
    p.raisedShadow = {BoxShadow{argb(0x80060D16), 0, 4, 14}};
    // Black already reads on a dark page.
    p.floatingShadow = {BoxShadow{argb(0x33000000), 0, 3, 8}, BoxShadow{argb(0x1F000000), 0, 1, 3}};
    p.sheetShadow = {BoxShadow{argb(0x99060D16), 0, 24, 60}, BoxShadow{argb(0x40060D16), 0, 2, 8}};
    p.overlayShadow = {BoxShadow{argb(0x8C060D16), 0, 24, 60}};
    p.menuShadow = {BoxShadow{argb(0x80060D16), 0, 4, 16}};
    p.segmentShadow = {BoxShadow{argb(0x66060D16), 0, 1, 3}};
    return p;
}

} // namespace

const OrvelPalette& OrvelPalette::light() {
    static const OrvelPalette palette = makeLight();
    return palette;
}

const OrvelPalette& OrvelPalette::dark() {
    static const OrvelPalette palette = makeDark();
    return palette;
}

QColor lerpColor(const QColor& a, const QColor& b, qreal t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](int from, int to) { return qRound(from + (to - from) * t); };
    const QRgb x = a.rgba();
    const QRgb y = b.rgba();
    return QColor::fromRgba(qRgba(mix(qRed(x), qRed(y)), mix(qGreen(x), qGreen(y)), mix(qBlue(x), qBlue(y)),
                                  mix(qAlpha(x), qAlpha(y))));
}

OrvelPalette OrvelPalette::lerp(const OrvelPalette& other, qreal t) const {
    const bool takeOther = t >= 0.5;
    OrvelPalette p = takeOther ? other : *this;
    const auto blend = [&](QColor OrvelPalette::*field) {
        p.*field = lerpColor(this->*field, other.*field, t);
    };
    for (auto field :
         {&OrvelPalette::background,     &OrvelPalette::paper,         &OrvelPalette::surface,
          &OrvelPalette::textPrimary,    &OrvelPalette::textSecondary, &OrvelPalette::textMuted,
          &OrvelPalette::hairline,       &OrvelPalette::border,        &OrvelPalette::fillSubtle,
          &OrvelPalette::fill,           &OrvelPalette::fillDisabled,  &OrvelPalette::fillStrong,
          &OrvelPalette::textFaint,      &OrvelPalette::accentSoft,    &OrvelPalette::accentBorder,
          &OrvelPalette::warmSoft,       &OrvelPalette::warmMid,       &OrvelPalette::warmBorder,
          &OrvelPalette::successSoft,    &OrvelPalette::accentText,    &OrvelPalette::accentTextStrong,
          &OrvelPalette::selectedText,   &OrvelPalette::warmText,      &OrvelPalette::successText,
          &OrvelPalette::inverseSurface, &OrvelPalette::inverseText,   &OrvelPalette::inverseAccent,
          &OrvelPalette::hoverOverlay,   &OrvelPalette::weekendShade,  &OrvelPalette::suggestionBand})
        blend(field);
    return p;
}

QVariantList OrvelPalette::layers(const QVector<BoxShadow>& shadows) {
    QVariantList layers;
    for (const BoxShadow& shadow : shadows)
        layers << QVariant::fromValue(shadow);
    return layers;
}

QColor hexColor(const QString& text, const QColor& fallback) {
    if (text.isNull()) return fallback;
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    digits = digits.trimmed();
    if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
    // Only plain hex digits count: no sign, no "0x", nothing in between.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,16}$"));
    if (!hex.match(digits).hasMatch()) return fallback;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok) return fallback;
    return QColor::fromRgba(static_cast<QRgb>(value & 0xFFFFFFFFu));
}

qreal relativeLuminance(const QColor& color) {
    const auto linear = [](qreal channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

bool isDarkColor(const QColor& color) {
    const qreal l = relativeLuminance(color) + 0.05;
    return l * l <= colorBrightnessThreshold;
}

} // namespace orvel
