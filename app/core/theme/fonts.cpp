#include "app/core/theme/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace orvel {

namespace {

QString firstInstalled(const QStringList& candidates) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates)
        if (installed.contains(family, Qt::CaseInsensitive)) return family;
    return candidates.last();
}

} // namespace

QString uiFontFamily() {
    static const QString family = firstInstalled({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    return family;
}

QString monoFontFamily() {
    static const QString family =
        firstInstalled({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
    return family;
}

TextStyle monoStyle(qreal size, std::optional<QColor> color, std::optional<qreal> letterSpacing, int weight) {
    QFont font(monoFontFamily());
    // Pixel sizes are whole: 10.5 px draws at 11.
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    font.setStyleHint(QFont::Monospace);
    return {font, color.value_or(QColor::fromRgba(monoStyleDefaultColor))};
}

} // namespace orvel
