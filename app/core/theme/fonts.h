#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace orvel {

// The two font families of the app: a legible sans-serif for all text and its monospaced companion for
// figures, hours and code. Inter and JetBrains Mono (Debian's fonts-inter and fonts-jetbrains-mono)
// where installed, DejaVu otherwise.
QString uiFontFamily();
QString monoFontFamily();

// A font and the colour to draw it in.
struct TextStyle {
    QFont font;
    QColor color;
};

// The default colour of monoStyle.
inline constexpr QRgb monoStyleDefaultColor = 0xFF9AA8B4;

// Text in the monospaced family: `size` pixels, the given weight (600 by default), colour (a muted grey by
// default) and letter spacing in pixels (none by default).
TextStyle monoStyle(qreal size, std::optional<QColor> color = std::nullopt,
                    std::optional<qreal> letterSpacing = std::nullopt, int weight = 600);

} // namespace orvel
