#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QStringView>
#include <optional>
#include <qqmlintegration.h>

namespace orvel::host {

// The overlay's colours in the dark or the light look the library asks for. The bloom's centre is a point
// in units of the window's size.
struct JoinOverlayPalette {
    Q_GADGET
    QML_VALUE_TYPE(joinOverlayPalette)
    QML_UNCREATABLE("The overlay's palette comes from its model.")
    Q_PROPERTY(QColor gradientTop MEMBER gradientTop CONSTANT)
    Q_PROPERTY(QColor gradientBottom MEMBER gradientBottom CONSTANT)
    Q_PROPERTY(QColor bloom MEMBER bloom CONSTANT)
    Q_PROPERTY(qreal bloomOpacity MEMBER bloomOpacity CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(qreal accentOpacity MEMBER accentOpacity CONSTANT)
    Q_PROPERTY(QPointF bloomCenter MEMBER bloomCenter CONSTANT)
    Q_PROPERTY(bool additiveGlow MEMBER additiveGlow CONSTANT)
    Q_PROPERTY(QColor heading MEMBER heading CONSTANT)
    Q_PROPERTY(QColor textShadow MEMBER textShadow CONSTANT)
    Q_PROPERTY(QColor cardTint MEMBER cardTint CONSTANT)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder CONSTANT)
    Q_PROPERTY(QColor cardSheen MEMBER cardSheen CONSTANT)
    Q_PROPERTY(QColor cardShadow MEMBER cardShadow CONSTANT)
    Q_PROPERTY(bool glassDark MEMBER glassDark CONSTANT)
    Q_PROPERTY(QColor title MEMBER title CONSTANT)
    Q_PROPERTY(QColor subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QColor chipBackground MEMBER chipBackground CONSTANT)
    Q_PROPERTY(QColor chipText MEMBER chipText CONSTANT)
    Q_PROPERTY(QColor joinBackground MEMBER joinBackground CONSTANT)
    Q_PROPERTY(QColor skipBackground MEMBER skipBackground CONSTANT)
    Q_PROPERTY(QColor skipText MEMBER skipText CONSTANT)
    Q_PROPERTY(QColor dismissText MEMBER dismissText CONSTANT)
    Q_PROPERTY(QColor errorText MEMBER errorText CONSTANT)

public:
    static JoinOverlayPalette of(bool dark);

    QColor gradientTop;
    QColor gradientBottom;
    QColor bloom;
    qreal bloomOpacity = 1;
    QColor accent;
    qreal accentOpacity = 1;
    QPointF bloomCenter;
    // Qt Quick blends the glow normally either way; kept so the looks say which one glows brighter.
    bool additiveGlow = false;
    QColor heading;
    QColor textShadow;
    QColor cardTint;
    QColor cardBorder;
    QColor cardSheen;
    QColor cardShadow;
    bool glassDark = false;
    QColor title;
    QColor subtitle;
    QColor chipBackground;
    QColor chipText;
    QColor joinBackground;
    QColor skipBackground;
    QColor skipText;
    QColor dismissText;
    QColor errorText;

    bool operator==(const JoinOverlayPalette&) const = default;
};

// The colour of a project's hex text: six hex digits, either case, after an optional "#", with spaces and
// tabs around them ignored; none for anything else.
std::optional<QColor> colorFromHex(QStringView text);

} // namespace orvel::host
