#pragma once

#include "app/core/async/subscription.h"
#include "app/core/database/theme_mode.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/theme/project_palette.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QVariantAnimation;

namespace orvel {

class ProviderContainer;

// Whether the dark variant is in use: light and dark force it; system follows the system's look.
bool useDarkVariant(ThemeMode mode, bool systemDark);

// Whether the platform's palette looks dark (its window colour is dark).
bool platformPaletteIsDark();

// The theme of every window on one QML engine, as the QML singleton `Theme`: the palette in use, the
// fonts, the app's fixed accent and status colours, and the colour helpers.
//
//   Rectangle { color: Theme.palette.surface; border.color: Theme.palette.border }
//   Label { font: Theme.titleMedium; color: Theme.palette.textPrimary }
//   Label { font: Theme.monoFont(12, 700); color: Theme.monoColor }
//
// The theme mode comes from the settings row ("system", "light", "dark"); with "system" the variant
// follows the desktop's colour-scheme preference where the session publishes one, else the platform
// palette, live. A change re-themes every window of the engine at once, the palette
// blending over a short animation.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(orvel::OrvelPalette palette READ palette NOTIFY paletteChanged)

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    // What every window root and popup sets as its font: the UI family, and buttons in mixed case.
    Q_PROPERTY(QFont font READ font CONSTANT)
    // The width of a hairline: one device pixel, so it neither drops out nor blurs at any position.
    Q_PROPERTY(qreal hairline READ hairline CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)

    // Fixed colours that do not change with the variant.
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentInk READ accentInk CONSTANT)
    Q_PROPERTY(QColor accentInkDark READ accentInkDark CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor planner READ planner CONSTANT)
    Q_PROPERTY(QColor monoColor READ monoColor CONSTANT)
    // The barriers behind a sheet or a dialog: the light theme's navy veil would barely darken a dark
    // page, so the dark one is a deeper black.
    Q_PROPERTY(QColor sheetBarrier READ sheetBarrier NOTIFY darkChanged)
    Q_PROPERTY(QColor dialogBarrier READ dialogBarrier NOTIFY darkChanged)
public:
    static constexpr int transitionMs = 200;

    // No default constructor, so QML builds its singleton through create().
    explicit Theme(QObject* parent);
    ~Theme() override;

    // The engine's singleton: follows the theme mode of the settings row of the engine's provider
    // container, from when the engine has one ("system" until then).
    static Theme* create(QQmlEngine* engine, QJSEngine*);

    // "system", "light" or "dark".
    QString mode() const { return themeModeName(mode_); }
    ThemeMode themeMode() const { return mode_; }
    // Only the settings row drives this outside tests.
    void setMode(ThemeMode mode);
    bool systemDark() const { return systemDark_; }
    bool isDark() const { return dark_; }
    const OrvelPalette& palette() const { return palette_; }
    // The palette the theme is heading to (equal to palette() once an animation has ended).
    const OrvelPalette& targetPalette() const { return dark_ ? OrvelPalette::dark() : OrvelPalette::light(); }
    // The desktop's light/dark preference (nullopt: none); while it has one it outranks the palette.
    void setDesktopPrefersDark(std::optional<bool> dark);
    // Off: a change of variant replaces the palette at once.
    void setAnimated(bool animated) { animated_ = animated; }

    // Follows the settings row of `container` until it is disposed (replaces an earlier one).
    void followSettings(ProviderContainer& container);

    static QString fontFamily();
    static QFont font();
    static qreal hairline();
    static QString monoFamily();
    static QFont displaySmall();
    static QFont headlineSmall();
    static QFont titleMedium();
    static QFont bodyLarge();
    static QFont bodyMedium();
    static QFont labelSmall();

    static QColor accent() { return QColor::fromRgba(0xFF2D7DA0); }
    static QColor accentInk() { return QColor::fromRgba(0xFF246585); }
    static QColor accentInkDark() { return QColor::fromRgba(0xFF6FB1D4); }
    static QColor error() { return QColor::fromRgba(0xFFC8503C); }
    static QColor success() { return QColor::fromRgba(0xFF6D9755); }
    static QColor warning() { return QColor::fromRgba(0xFFB45309); }
    static QColor planner() { return QColor::fromRgba(0xFFC89B5C); }
    static QColor monoColor() { return QColor::fromRgba(0xFF9AA8B4); }
    QColor sheetBarrier() const { return QColor::fromRgba(isDark() ? 0x8C000000 : 0x47142940); }
    QColor dialogBarrier() const { return QColor::fromRgba(isDark() ? 0xA6000000 : 0x66142940); }

    // A font of the UI family.
    Q_INVOKABLE static QFont uiFont(qreal pixelSize, int weight = 500);
    // The monospaced style's font (its colour is monoColor unless the caller picks another).
    Q_INVOKABLE static QFont monoFont(qreal pixelSize, int weight = 600, qreal letterSpacing = 0);
    Q_INVOKABLE static QColor hexColor(const QString& text);
    Q_INVOKABLE static QColor hexColor(const QString& text, const QColor& fallback);
    // A project colour's palette; in dark the tint is a deep shade of it and the ink a light one, so tinted
    // blocks and chips do not glare. QML passes `Theme.dark`, which re-evaluates them when it changes.
    Q_INVOKABLE static orvel::ProjectPalette projectPalette(const QColor& color, bool dark = false);
    // The outline of a task block in the project's colour (ProjectPalette::taskOutline), darkened likewise.
    Q_INVOKABLE static orvel::TaskOutline taskOutline(const QColor& color, qreal radius, bool dark = false);

signals:
    void modeChanged();
    void systemDarkChanged();
    void darkChanged();
    void paletteChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followEngineContainer();
    void setSystemDark(bool dark);
    void update();

    ThemeMode mode_ = ThemeMode::system;
    std::optional<bool> desktopDark_;
    bool systemDark_ = false;
    bool dark_ = false;
    bool animated_ = true;
    OrvelPalette palette_;
    OrvelPalette from_;
    QVariantAnimation* animation_ = nullptr;
    Subscription settings_;
    QPointer<QQmlEngine> engine_;
    bool following_ = false;
};

} // namespace orvel
