#include "app/core/theme/orvel_colors.h"
#include "app/core/theme/project_palette.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QString hex(const QColor& color) {
    return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

// The contrast ratio of two opaque colours (1 to 21).
qreal contrast(const QColor& a, const QColor& b) {
    const qreal la = relativeLuminance(a) + 0.05;
    const qreal lb = relativeLuminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

} // namespace

TEST(OrvelPalette, BothVariantsHoldTheirColours) {
    struct Case {
        const char* field;
        QColor OrvelPalette::*member;
        QRgb light;
        QRgb dark;
    };
    const Case cases[] = {
        {"background", &OrvelPalette::background, 0xFFEEF3F6, 0xFF0E1A24},
        {"paper", &OrvelPalette::paper, 0xFFFBF5EA, 0xFF1B1611},
        {"surface", &OrvelPalette::surface, 0xFFFFFFFF, 0xFF17242E},
        {"textPrimary", &OrvelPalette::textPrimary, 0xFF14293D, 0xFFE9EEF2},
        {"textSecondary", &OrvelPalette::textSecondary, 0xFF4F5E6B, 0xFFAEBCC6},
        {"textMuted", &OrvelPalette::textMuted, 0xFF9AA8B4, 0xFF7E8C97},
        {"hairline", &OrvelPalette::hairline, 0x14142940, 0x1AFFFFFF},
        {"border", &OrvelPalette::border, 0x1F142940, 0x29FFFFFF},
        {"fillSubtle", &OrvelPalette::fillSubtle, 0xFFF4F6F8, 0xFF1C2A35},
        {"fill", &OrvelPalette::fill, 0xFFE9EDF1, 0xFF243440},
        {"fillDisabled", &OrvelPalette::fillDisabled, 0xFFDBE2E8, 0xFF2D3E4B},
        {"fillStrong", &OrvelPalette::fillStrong, 0xFFC2CDD6, 0xFF3A4C59},
        {"textFaint", &OrvelPalette::textFaint, 0xFF9AA8B4, 0xFF6E7E8A},
        {"accentSoft", &OrvelPalette::accentSoft, 0xFFE9F2F8, 0xFF15303D},
        {"accentBorder", &OrvelPalette::accentBorder, 0xFFCCE2EF, 0xFF1C3F50},
        {"warmSoft", &OrvelPalette::warmSoft, 0xFFFBF5EA, 0xFF241D13},
        {"warmMid", &OrvelPalette::warmMid, 0xFFF6E8D0, 0xFF2F2618},
        {"warmBorder", &OrvelPalette::warmBorder, 0xFFF0D8B2, 0xFF3B2F1D},
        {"successSoft", &OrvelPalette::successSoft, 0xFFEEF5E6, 0xFF16241A},
        {"accentText", &OrvelPalette::accentText, 0xFF246585, 0xFF6FB1D4},
        {"accentTextStrong", &OrvelPalette::accentTextStrong, 0xFF1C4F6B, 0xFF6FB1D4},
        {"selectedText", &OrvelPalette::selectedText, 0xFF1C4F6B, 0xFFE9EEF2},
        {"warmText", &OrvelPalette::warmText, 0xFF9C6A2E, 0xFFD4A464},
        {"successText", &OrvelPalette::successText, 0xFF4A7B4C, 0xFF8FBF7A},
        {"inverseSurface", &OrvelPalette::inverseSurface, 0xFF14293D, 0xFFE9EEF2},
        {"inverseText", &OrvelPalette::inverseText, 0xFFFFFFFF, 0xFF14293D},
        {"inverseAccent", &OrvelPalette::inverseAccent, 0xFFCCE2EF, 0xFF1C4F6B},
        {"hoverOverlay", &OrvelPalette::hoverOverlay, 0x14000000, 0x14FFFFFF},
        {"weekendShade", &OrvelPalette::weekendShade, 0x06142940, 0x06FFFFFF},
        {"suggestionBand", &OrvelPalette::suggestionBand, 0x66CCE2EF, 0x661C3F50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(OrvelPalette::light().*c.member), hex(QColor::fromRgba(c.light)))
            << c.field << " (light)";
        EXPECT_EQ(hex(OrvelPalette::dark().*c.member), hex(QColor::fromRgba(c.dark))) << c.field << " (dark)";
    }
    EXPECT_FALSE(OrvelPalette::light().isDark());
    EXPECT_TRUE(OrvelPalette::dark().isDark());
    EXPECT_EQ(OrvelPalette::light().sidebarGradient,
              (QVector<QColor>{QColor::fromRgba(0xFFEAF1F6), QColor::fromRgba(0xFFE6EDF3)}));
    EXPECT_EQ(OrvelPalette::dark().sidebarGradient,
              (QVector<QColor>{QColor::fromRgba(0xFF13212C), QColor::fromRgba(0xFF0F1B25)}));
    EXPECT_EQ(OrvelPalette::light().cardShadow,
              (QVector<BoxShadow>{{QColor::fromRgba(0x14142940), 0, 1, 3},
                                  {QColor::fromRgba(0x0A142940), 0, 1, 2}}));
    EXPECT_EQ(OrvelPalette::dark().cardShadow, (QVector<BoxShadow>{{QColor::fromRgba(0x66060D16), 0, 1, 3},
                                                                   {QColor::fromRgba(0x40060D16), 0, 1, 2}}));
    EXPECT_EQ(OrvelPalette::light().raisedShadow,
              (QVector<BoxShadow>{{QColor::fromRgba(0x1A142940), 0, 4, 14}}));
    EXPECT_EQ(OrvelPalette::dark().raisedShadow,
              (QVector<BoxShadow>{{QColor::fromRgba(0x80060D16), 0, 4, 14}}));
}

TEST(OrvelPalette, EveryInkReadsOnItsFillInBothVariants) {
    // A deep ink written for the light theme all but vanishes on the dark one's fills; each ink has a
    // variant of its own so that it does not.
    struct Case {
        const char* ink;
        QColor OrvelPalette::*text;
        QColor OrvelPalette::*fill;
    };
    const Case cases[] = {
        {"accentText on surface", &OrvelPalette::accentText, &OrvelPalette::surface},
        {"accentText on background", &OrvelPalette::accentText, &OrvelPalette::background},
        {"accentTextStrong on accentSoft", &OrvelPalette::accentTextStrong, &OrvelPalette::accentSoft},
        {"selectedText on accentSoft", &OrvelPalette::selectedText, &OrvelPalette::accentSoft},
        {"warmText on warmSoft", &OrvelPalette::warmText, &OrvelPalette::warmSoft},
        {"warmText on surface", &OrvelPalette::warmText, &OrvelPalette::surface},
        {"successText on surface", &OrvelPalette::successText, &OrvelPalette::surface},
        {"inverseText on inverseSurface", &OrvelPalette::inverseText, &OrvelPalette::inverseSurface},
        {"inverseAccent on inverseSurface", &OrvelPalette::inverseAccent, &OrvelPalette::inverseSurface},
        {"textSecondary on surface", &OrvelPalette::textSecondary, &OrvelPalette::surface},
    };
    for (const OrvelPalette* palette : {&OrvelPalette::light(), &OrvelPalette::dark()}) {
        for (const Case& c : cases)
            EXPECT_GE(contrast(palette->*c.text, palette->*c.fill), 4.0)
                << c.ink << (palette->isDark() ? " (dark)" : " (light)");
    }
}

TEST(OrvelPalette, LerpBlendsColoursAndSwitchesTheRestAtHalfway) {
    const OrvelPalette& light = OrvelPalette::light();
    const OrvelPalette& dark = OrvelPalette::dark();

    const OrvelPalette before = light.lerp(dark, 0.49);
    EXPECT_FALSE(before.isDark());
    EXPECT_EQ(before.sidebarGradient, light.sidebarGradient);
    EXPECT_EQ(before.cardShadow, light.cardShadow);
    EXPECT_EQ(before.raisedShadow, light.raisedShadow);
    EXPECT_EQ(before.menuShadow, light.menuShadow);
    // Each channel moves 49 % of the way: surface 0xFF → 0x17 (and 0x24, 0x2E).
    EXPECT_EQ(hex(before.surface), hex(QColor::fromRgba(qRgba(0xFF - qRound(0.49 * (0xFF - 0x17)),
                                                              0xFF - qRound(0.49 * (0xFF - 0x24)),
                                                              0xFF - qRound(0.49 * (0xFF - 0x2E)), 0xFF))));

    const OrvelPalette after = light.lerp(dark, 0.5);
    EXPECT_TRUE(after.isDark());
    EXPECT_EQ(after.sidebarGradient, dark.sidebarGradient);
    EXPECT_EQ(after.cardShadow, dark.cardShadow);
    EXPECT_EQ(after.raisedShadow, dark.raisedShadow);
    EXPECT_EQ(after.menuShadow, dark.menuShadow);
    // Translucent colours blend their alpha too: hairline 0x14142940 → 0x1AFFFFFF.
    EXPECT_EQ(qAlpha(after.hairline.rgba()), qRound(0x14 + 0.5 * (0x1A - 0x14)));

    EXPECT_EQ(light.lerp(dark, 0), light);
    EXPECT_EQ(light.lerp(dark, 1), dark);
}

TEST(HexColor, ParsesTheTextAsItStands) {
    const QColor fallback = QColor::fromRgba(0xFF9AA8B4);
    const QColor other = QColor::fromRgba(0xFF010203);
    struct Case {
        QString text;
        QColor fallback;
        QRgb expected;
    };
    const Case cases[] = {
        {QStringLiteral("#2D7DA0"), fallback, 0xFF2D7DA0},
        {QStringLiteral("  2d7da0 "), fallback, 0xFF2D7DA0},
        {QStringLiteral("##2D7DA0"), fallback, 0xFF2D7DA0},
        {QStringLiteral("80FF0000"), fallback, 0x80FF0000}, // half-transparent red
        {QStringLiteral("#FFF"), fallback, 0x00000FFF},     // three digits are not expanded
        {QStringLiteral("ZZZZZZ"), fallback, 0xFF9AA8B4},
        {QStringLiteral("#2D 7DA0"), fallback, 0xFF9AA8B4}, // inner space
        {QStringLiteral("-1"), fallback, 0xFF9AA8B4},       // no signs
        {QStringLiteral("0x2D7DA0"), fallback, 0xFF9AA8B4}, // no prefix
        {QStringLiteral(""), fallback, 0xFF9AA8B4},
        {QString(), other, 0xFF010203}, // no text
        {QStringLiteral("nope"), other, 0xFF010203},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(hexColor(c.text, c.fallback)), hex(QColor::fromRgba(c.expected)))
            << '"' << c.text.toStdString() << '"';
    EXPECT_EQ(hexColor(QString()), fallback) << "the default fallback";
}

TEST(ProjectPalette, DerivesTintAndInkWithinTheirLimits) {
    const QColor accent = QColor::fromRgba(0xFF2D7DA0);
    const ProjectPalette palette = ProjectPalette::fromColor(accent);
    EXPECT_EQ(palette.base, accent);
    const QColor accentHsl = accent.toHsl();
    EXPECT_NEAR(palette.tint.hslHueF(), accentHsl.hslHueF(), 0.01);
    EXPECT_NEAR(palette.tint.hslSaturationF(), accentHsl.hslSaturationF() * 0.55, 0.01);
    EXPECT_NEAR(palette.tint.lightnessF(), std::min(accentHsl.lightnessF() + 0.45, 0.95), 0.01);
    EXPECT_NEAR(palette.ink.lightnessF(), accentHsl.lightnessF() - 0.12, 0.01);
    EXPECT_NEAR(palette.ink.hslSaturationF(), accentHsl.hslSaturationF(), 0.01);

    struct Case {
        const char* name;
        QColor color;
        qreal tintLightness;
        qreal inkLightness;
    };
    const Case limits[] = {
        {"very dark", QColor::fromRgba(0xFF050A10), -1, 0.22},
        {"very light", QColor::fromRgba(0xFFF4F8FB), 0.95, 0.45},
        {"white", QColor(Qt::white), 0.95, 0.45},
        {"black", QColor(Qt::black), 0.45, 0.22},
    };
    for (const Case& c : limits) {
        const ProjectPalette p = ProjectPalette::fromColor(c.color);
        EXPECT_NEAR(p.ink.lightnessF(), c.inkLightness, 0.005) << c.name;
        if (c.tintLightness >= 0) {
            EXPECT_NEAR(p.tint.lightnessF(), c.tintLightness, 0.005) << c.name;
        }
    }
    EXPECT_EQ(ProjectPalette::fromColor(QColor::fromRgba(0x802D7DA0)).ink.alpha(), 0x80) << "alpha is kept";

    const TaskOutline outline = palette.taskOutline(6);
    EXPECT_EQ(outline.borderColor, accent);
    EXPECT_EQ(outline.borderWidth, 1.5);
    EXPECT_EQ(outline.radius, 6);
    EXPECT_NEAR(outline.fill.lightnessF(), accentHsl.lightnessF() + 0.55, 0.005);
    EXPECT_NEAR(ProjectPalette::fromColor(QColor::fromRgba(0xFFB0D0E0)).taskOutline(4).fill.lightnessF(),
                0.97, 0.005)
        << "lightness + 0.55 stops at 0.97";
    EXPECT_NEAR(outline.fill.hslSaturationF(), accentHsl.hslSaturationF() * 0.45, 0.01);
}
