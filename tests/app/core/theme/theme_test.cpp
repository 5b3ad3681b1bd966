#include "app/core/state/view_model.h"
#include "app/core/theme/desktop_color_scheme.h"
#include "app/core/theme/fonts.h"
#include "app/core/theme/icons.h"
#include "app/core/theme/theme.h"
#include "tests/support/settings_store.h"
#include "tests/support/test_support.h"

#include <QDBusVariant>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Switches the application palette for the life of the object.
class ScopedPlatformPalette {
public:
    explicit ScopedPlatformPalette(bool dark) : previous_(QGuiApplication::palette()) {
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x20, 0x20, 0x20));
        QGuiApplication::setPalette(palette);
    }
    ~ScopedPlatformPalette() { QGuiApplication::setPalette(previous_); }

private:
    QPalette previous_;
};

} // namespace

TEST(Theme, ModeForcesTheVariantOrFollowsTheSystem) {
    for (bool systemDark : {false, true}) {
        EXPECT_FALSE(useDarkVariant(ThemeMode::light, systemDark));
        EXPECT_TRUE(useDarkVariant(ThemeMode::dark, systemDark));
        EXPECT_EQ(useDarkVariant(ThemeMode::system, systemDark), systemDark);
    }
}

TEST(Theme, FollowsThePlatformPaletteLiveInSystemMode) {
    ScopedPlatformPalette light(false);
    Theme theme(nullptr);
    theme.setAnimated(false);
    EXPECT_FALSE(theme.isDark());
    {
        ScopedPlatformPalette dark(true);
        EXPECT_TRUE(theme.systemDark());
        EXPECT_TRUE(theme.isDark());
        EXPECT_EQ(theme.palette(), OrvelPalette::dark());

        theme.setMode(ThemeMode::light);
        EXPECT_FALSE(theme.isDark()) << "a forced mode ignores the system";
        EXPECT_EQ(theme.palette(), OrvelPalette::light());
    }
    theme.setMode(ThemeMode::system);
    EXPECT_FALSE(theme.isDark());
}

TEST(Theme, ReadsTheDesktopColorScheme) {
    const auto nested = [](const QVariant& v) { return QVariant::fromValue(QDBusVariant(v)); };
    const struct {
        const char* what;
        QVariant value;
        std::optional<bool> dark;
    } cases[] = {
        {"prefers dark", QVariant(1u), true},
        {"prefers light", QVariant(2u), false},
        {"no preference", QVariant(0u), std::nullopt},
        {"a value from a newer desktop", QVariant(3u), std::nullopt},
        {"signed", QVariant(1), true},
        {"in one variant (ReadOne, the change signal)", nested(1u), true},
        {"in two variants (Read)", nested(nested(2u)), false},
        {"a string", QVariant(QStringLiteral("dark")), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorSchemePrefersDark(c.value), c.dark) << c.what;
}

TEST(Theme, WithoutABusThereIsNoDesktopPreference) {
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                               QStringLiteral("orvel-theme-test-none"));
    DesktopColorScheme scheme(none);
    int changes = 0;
    QObject::connect(&scheme, &DesktopColorScheme::changed, [&changes] { ++changes; });
    test::drainEvents();
    EXPECT_EQ(scheme.prefersDark(), std::nullopt);
    scheme.apply(QVariant(1u));
    scheme.apply(QVariant(1u));
    EXPECT_EQ(scheme.prefersDark(), std::optional(true));
    EXPECT_EQ(changes, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("orvel-theme-test-none"));
}

TEST(Theme, TheDesktopPreferenceOutranksThePaletteUntilItGoesAway) {
    ScopedPlatformPalette light(false);
    Theme theme(nullptr);
    theme.setAnimated(false);
    theme.setDesktopPrefersDark(true);
    EXPECT_TRUE(theme.isDark());
    theme.setMode(ThemeMode::light);
    EXPECT_FALSE(theme.isDark()) << "a forced mode ignores the desktop";
    theme.setMode(ThemeMode::system);
    theme.setDesktopPrefersDark(std::nullopt);
    EXPECT_FALSE(theme.isDark()) << "back to the palette";
    ScopedPlatformPalette dark(true);
    EXPECT_TRUE(theme.isDark());
    theme.setDesktopPrefersDark(false);
    EXPECT_FALSE(theme.isDark()) << "the desktop asks for light over a dark palette";
}

TEST(Theme, FollowsTheStoredThemeModeAndBlendsIntoTheNewPalette) {
    ScopedPlatformPalette light(false);
    test::SettingsStore store;
    Theme theme(nullptr);
    theme.followSettings(store.container);
    EXPECT_EQ(theme.mode(), "system");
    EXPECT_FALSE(theme.isDark());

    int paletteChanges = 0;
    QObject::connect(&theme, &Theme::paletteChanged, [&] { ++paletteChanges; });
    test::await(store.dao().setThemeMode(ThemeMode::dark));
    ASSERT_TRUE(test::waitUntil([&] { return theme.isDark(); })) << "the stored mode reaches the theme";
    EXPECT_EQ(theme.mode(), "dark");
    EXPECT_NE(theme.palette(), OrvelPalette::dark()) << "the palette is still on its way";
    ASSERT_TRUE(test::waitUntil([&] { return theme.palette() == OrvelPalette::dark(); }));
    EXPECT_GT(paletteChanges, 1) << "the palette blends over several frames";
}

TEST(Theme, TheEngineSingletonFollowsAContainerSetAfterIt) {
    ScopedPlatformPalette light(false);
    test::SettingsStore store;
    test::await(store.dao().setThemeMode(ThemeMode::dark));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml\nimport Orvel.Theme\nQtObject { readonly property string mode: Theme.mode }", QUrl());
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_EQ(view->property("mode").toString(), "system");
    setProviderContainer(engine, &store.container);
    ASSERT_TRUE(test::waitUntil([&] { return view->property("mode").toString() == "dark"; }));
}

TEST(Theme, FontsAndMonoStyle) {
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(uiFontFamily(), Qt::CaseInsensitive)) << uiFontFamily().toStdString();
    EXPECT_TRUE(families.contains(monoFontFamily(), Qt::CaseInsensitive)) << monoFontFamily().toStdString();

    const TextStyle mono = monoStyle(12);
    EXPECT_EQ(mono.font.pixelSize(), 12);
    EXPECT_EQ(mono.font.weight(), QFont::DemiBold);
    EXPECT_EQ(mono.font.family(), monoFontFamily());
    EXPECT_EQ(mono.color, QColor::fromRgba(0xFF9AA8B4));
    EXPECT_EQ(mono.font.letterSpacing(), 0);

    const TextStyle custom = monoStyle(10.5, QColor(Qt::red), 0.4, 700);
    EXPECT_EQ(custom.font.pixelSize(), 11);
    EXPECT_EQ(custom.font.weight(), QFont::Bold);
    EXPECT_EQ(custom.color, QColor(Qt::red));
    EXPECT_NEAR(custom.font.letterSpacing(), 0.4, 1.0 / 64) << "fonts keep spacing in 64ths";
}

TEST(Icons, EveryIconIsAGlyphOfTheInstalledFont) {
    const QString path =
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    QRawFont font(path, 16);
    ASSERT_TRUE(font.isValid()) << "install fonts-material-design-icons-iconfont";
    EXPECT_EQ(font.familyName(), Icons::family());
    for (const Icons::Entry& entry : Icons::entries())
        EXPECT_TRUE(font.supportsCharacter(entry.codePoint))
            << entry.name << " U+" << QString::number(entry.codePoint, 16).toStdString();
    EXPECT_EQ(Icons::glyph(QStringLiteral("settings")), QString(QChar(0xe8b8)));
    EXPECT_EQ(Icons::settings(), QString(QChar(0xe8b8)));
}
