#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// One layer of a drop shadow: colour, offset, blur radius (spread is always 0).
struct BoxShadow {
    Q_GADGET
    QML_VALUE_TYPE(boxShadow)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal offsetX MEMBER offsetX)
    Q_PROPERTY(qreal offsetY MEMBER offsetY)
    Q_PROPERTY(qreal blur MEMBER blur)
public:
    QColor color;
    qreal offsetX = 0;
    qreal offsetY = 0;
    qreal blur = 0;

    bool operator==(const BoxShadow&) const = default;
};

// The app's named colours in a light and a dark variant. Every screen takes its colours from the palette
// in use (the Theme singleton in QML) rather than from fixed values.
class OrvelPalette {
    Q_GADGET
    QML_VALUE_TYPE(orvelPalette)
    Q_PROPERTY(bool isDark READ isDark)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor paper MEMBER paper)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary)
    Q_PROPERTY(QColor textMuted MEMBER textMuted)
    Q_PROPERTY(QColor hairline MEMBER hairline)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor fillSubtle MEMBER fillSubtle)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor fillDisabled MEMBER fillDisabled)
    Q_PROPERTY(QColor fillStrong MEMBER fillStrong)
    Q_PROPERTY(QColor textFaint MEMBER textFaint)
    Q_PROPERTY(QColor accentSoft MEMBER accentSoft)
    Q_PROPERTY(QColor accentBorder MEMBER accentBorder)
    Q_PROPERTY(QColor warmSoft MEMBER warmSoft)
    Q_PROPERTY(QColor warmMid MEMBER warmMid)
    Q_PROPERTY(QColor warmBorder MEMBER warmBorder)
    Q_PROPERTY(QColor successSoft MEMBER successSoft)
    Q_PROPERTY(QColor accentText MEMBER accentText)
    Q_PROPERTY(QColor accentTextStrong MEMBER accentTextStrong)
    Q_PROPERTY(QColor selectedText MEMBER selectedText)
    Q_PROPERTY(QColor warmText MEMBER warmText)
    Q_PROPERTY(QColor successText MEMBER successText)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface)
    Q_PROPERTY(QColor inverseText MEMBER inverseText)
    Q_PROPERTY(QColor inverseAccent MEMBER inverseAccent)
    Q_PROPERTY(QColor hoverOverlay MEMBER hoverOverlay)
    Q_PROPERTY(QColor weekendShade MEMBER weekendShade)
    Q_PROPERTY(QColor suggestionBand MEMBER suggestionBand)
    Q_PROPERTY(QColor sidebarGradientTop READ sidebarGradientTop)
    Q_PROPERTY(QColor sidebarGradientBottom READ sidebarGradientBottom)
    Q_PROPERTY(QVariantList cardShadow READ cardShadowLayers)
    Q_PROPERTY(orvel::BoxShadow raisedShadow READ raisedShadowLayer)
    Q_PROPERTY(QVariantList floatingShadow READ floatingShadowLayers)
    Q_PROPERTY(QVariantList sheetShadow READ sheetShadowLayers)
    Q_PROPERTY(QVariantList overlayShadow READ overlayShadowLayers)
    Q_PROPERTY(QVariantList menuShadow READ menuShadowLayers)
    Q_PROPERTY(QVariantList segmentShadow READ segmentShadowLayers)
public:
    enum class Brightness { light, dark };

    Brightness brightness = Brightness::light;
    QColor background;
    QColor paper;
    QColor surface;
    QColor textPrimary;
    QColor textSecondary;
    QColor textMuted;
    QColor hairline;
    QColor border;
    QColor fillSubtle;
    QColor fill;
    QColor fillDisabled;
    QColor fillStrong;
    QColor textFaint;
    QColor accentSoft;
    QColor accentBorder;
    QColor warmSoft;
    QColor warmMid;
    QColor warmBorder;
    QColor successSoft;
    // Accent text and glyphs on the page or a surface (links, the current choice).
    QColor accentText;
    // Accent labels on a soft accent fill: an active filter, a selected tab.
    QColor accentTextStrong;
    // A selected row's label on a soft accent fill, where dark keeps the primary text.
    QColor selectedText;
    // Amber text and glyphs of a caution that is no error (on the warm fills or a surface).
    QColor warmText;
    // Green text of a positive action or state.
    QColor successText;
    // The snack bar: a bar in the opposite variant's colours.
    QColor inverseSurface;
    QColor inverseText;
    QColor inverseAccent;
    // Laid over a small control while the pointer is over it.
    QColor hoverOverlay;
    // Over the days of the weekend in the week and month grids.
    QColor weekendShade;
    // Behind the band of suggested tasks.
    QColor suggestionBand;
    // Top to bottom.
    QVector<QColor> sidebarGradient;
    QVector<BoxShadow> cardShadow;
    QVector<BoxShadow> raisedShadow;
    // A floating action button.
    QVector<BoxShadow> floatingShadow;
    // A sheet over the window (settings).
    QVector<BoxShadow> sheetShadow;
    // A card that floats over a barrier (the quick-capture palette).
    QVector<BoxShadow> overlayShadow;
    // A menu that drops from a control.
    QVector<BoxShadow> menuShadow;
    // The selected segment of a segmented control.
    QVector<BoxShadow> segmentShadow;

    static const OrvelPalette& light();
    static const OrvelPalette& dark();

    bool isDark() const { return brightness == Brightness::dark; }

    // A palette between this one and `other`: the colours blend channel by channel; the brightness, the
    // sidebar gradient and the shadows switch over at t = 0.5. Theme changes animate through it.
    OrvelPalette lerp(const OrvelPalette& other, qreal t) const;

    QColor sidebarGradientTop() const { return sidebarGradient.value(0); }
    QColor sidebarGradientBottom() const { return sidebarGradient.value(1); }
    BoxShadow raisedShadowLayer() const { return raisedShadow.value(0); }
    QVariantList cardShadowLayers() const { return layers(cardShadow); }
    QVariantList floatingShadowLayers() const { return layers(floatingShadow); }
    QVariantList sheetShadowLayers() const { return layers(sheetShadow); }
    QVariantList overlayShadowLayers() const { return layers(overlayShadow); }
    QVariantList menuShadowLayers() const { return layers(menuShadow); }
    QVariantList segmentShadowLayers() const { return layers(segmentShadow); }
    // Shadow layers as QML takes them (BoxShadows' layers).
    static QVariantList layers(const QVector<BoxShadow>& shadows);

    bool operator==(const OrvelPalette&) const = default;
};

// Straight interpolation of each ARGB channel, t clamped to 0…1.
QColor lerpColor(const QColor& a, const QColor& b, qreal t);

// The fallback of hexColor when the caller names none.
inline constexpr QRgb hexColorFallback = 0xFF9AA8B4;

// The colour of a hex text such as "#2D7DA0" or "80FF0000": every "#" removed and the text trimmed; six
// digits get full opacity; any other count of digits is taken as the ARGB value as it stands (so "FFF"
// is 0x00000FFF, a transparent colour). No text or text that is not hexadecimal gives the fallback.
QColor hexColor(const QString& text, const QColor& fallback = QColor::fromRgba(hexColorFallback));

// The one line between dark and light colours: a colour is dark when (L + 0.05)² does not pass this, L
// being its relative luminance (the Material brightness estimate). Text and outlines drawn over a colour
// pick white or black by it.
inline constexpr qreal colorBrightnessThreshold = 0.15;

// The relative luminance of the colour (sRGB, 0 for black to 1 for white); alpha is ignored.
qreal relativeLuminance(const QColor& color);
bool isDarkColor(const QColor& color);

} // namespace orvel
