#include "host/join_overlay/join_overlay_palette.h"

#include <algorithm>

namespace orvel::host {

namespace {
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(float(opacity));
    return color;
}
} // namespace

JoinOverlayPalette JoinOverlayPalette::of(bool dark) {
    JoinOverlayPalette palette;
    if (dark) {
        palette.gradientTop = rgb(0x173B4F);
        palette.gradientBottom = rgb(0x070C12);
        palette.bloom = rgb(0xE6A24C);
        palette.bloomOpacity = 0.95;
        palette.accent = rgb(0x2D7DA0);
        palette.accentOpacity = 0.85;
        palette.bloomCenter = {0.5, 0.84};
        palette.additiveGlow = true;
        palette.heading = rgb(0xC4D0DA);
        palette.textShadow = withOpacity(Qt::black, 0.55);
        palette.cardTint = withOpacity(rgb(0x1B2C3A), 0.42);
        palette.cardBorder = withOpacity(Qt::white, 0.22);
        palette.cardSheen = withOpacity(Qt::white, 0.14);
        palette.cardShadow = withOpacity(Qt::black, 0.42);
        palette.glassDark = true;
        palette.title = rgb(0xFFFFFF);
        palette.subtitle = rgb(0xAEBCC6);
        palette.chipBackground = rgb(0x26384A);
        palette.chipText = rgb(0xC6D2DB);
        palette.joinBackground = rgb(0x2D7DA0);
        palette.skipBackground = rgb(0x26384A);
        palette.skipText = rgb(0xC6D2DB);
        palette.dismissText = rgb(0x9AA8B4);
        palette.errorText = rgb(0xF08A7A);
    } else {
        palette.gradientTop = rgb(0xF4F8FB);
        palette.gradientBottom = rgb(0xEEF4F9);
        palette.bloom = rgb(0xD9BD84);
        palette.bloomOpacity = 0.8;
        palette.accent = rgb(0xAFD6EC);
        palette.accentOpacity = 0.3;
        palette.bloomCenter = {0.5, 0.5};
        palette.additiveGlow = false;
        palette.heading = rgb(0x14293D);
        palette.textShadow = withOpacity(Qt::white, 0.45);
        palette.cardTint = withOpacity(Qt::white, 0.5);
        palette.cardBorder = withOpacity(Qt::white, 0.7);
        palette.cardSheen = withOpacity(Qt::white, 0.55);
        palette.cardShadow = withOpacity(Qt::black, 0.16);
        palette.glassDark = false;
        palette.title = rgb(0x14293D);
        palette.subtitle = rgb(0x4F5E6B);
        palette.chipBackground = rgb(0xE9EDF1);
        palette.chipText = rgb(0x4F5E6B);
        palette.joinBackground = rgb(0x2D7DA0);
        palette.skipBackground = rgb(0xE9EDF1);
        palette.skipText = rgb(0x4F5E6B);
        palette.dismissText = rgb(0x4F5E6B);
        palette.errorText = rgb(0xC8503C);
    }
    return palette;
}

std::optional<QColor> colorFromHex(QStringView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    QStringView digits = text.mid(first, last - first);
    if (digits.startsWith(u'#')) digits = digits.mid(1);
    if (digits.size() != 6) return std::nullopt;
    // toUInt would also take a sign or a "0x"; only hex digits count.
    const auto hexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (!std::all_of(digits.begin(), digits.end(), hexDigit)) return std::nullopt;
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgb(QRgb(0xFF000000u | value));
}

} // namespace orvel::host
