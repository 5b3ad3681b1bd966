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

// The text sizes, in whole pixels as drawn (a font of 12.5 px draws at 13), smallest first and named by
// the part they play. Every screen takes its sizes from here (Theme.textSize in QML):
//
//   Label { font.pixelSize: Theme.textSize.caption }
//   Label { font: Theme.uiFont(Theme.textSize.dialogTitle, 800) }
struct TextSizes {
    Q_GADGET
    QML_VALUE_TYPE(textSizes)
    Q_PROPERTY(int micro MEMBER micro CONSTANT)
    Q_PROPERTY(int label MEMBER label CONSTANT)
    Q_PROPERTY(int caption MEMBER caption CONSTANT)
    Q_PROPERTY(int body MEMBER body CONSTANT)
    Q_PROPERTY(int bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(int subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(int title MEMBER title CONSTANT)
    Q_PROPERTY(int titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(int dialogTitle MEMBER dialogTitle CONSTANT)
    Q_PROPERTY(int sheetTitle MEMBER sheetTitle CONSTANT)
    Q_PROPERTY(int headline MEMBER headline CONSTANT)
    Q_PROPERTY(int headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(int display MEMBER display CONSTANT)
    Q_PROPERTY(int displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(int code MEMBER code CONSTANT)
public:
    // Hour ticks and the smallest mono marks.
    int micro = 10;
    // Badges, counts, chips and headings in capitals.
    int label = 11;
    // Secondary lines, hints and metadata.
    int caption = 12;
    // Body text, fields and menu items.
    int body = 13;
    // List titles, navigation labels and body text that leads.
    int bodyLarge = 14;
    // Headings of cards and sections.
    int subtitle = 15;
    // Titles of small dialogs and cards; a note's body text.
    int title = 16;
    // The sidebar's name and the titles of note blocks' editors.
    int titleLarge = 17;
    // Dialog titles.
    int dialogTitle = 18;
    // Titles of the larger dialogs that have a header bar.
    int sheetTitle = 19;
    // Headings of pages and panes.
    int headline = 20;
    // Titles of whole screens.
    int headlineLarge = 22;
    // The title of Today.
    int display = 26;
    // A note's title; the time picker's time.
    int displayLarge = 28;
    // A code to read and type elsewhere.
    int code = 30;
};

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
    Q_PROPERTY(orvel::TextSizes textSize READ textSize CONSTANT)

    // Fixed colours that do not change with the variant.
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentInk READ accentInk CONSTANT)
    Q_PROPERTY(QColor accentInkDark READ accentInkDark CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor planner READ planner CONSTANT)
    Q_PROPERTY(QColor monoColor READ monoColor CONSTANT)
    // Text and glyphs on a strong fill: the accent, error red, a photo's dark scrim.
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    // The note table editor's warm paper stays light in both variants, and so do its inks.
    Q_PROPERTY(QColor paperInk READ paperInk CONSTANT)
    Q_PROPERTY(QColor paperInkMuted READ paperInkMuted CONSTANT)
    Q_PROPERTY(QColor paperRule READ paperRule CONSTANT)
    Q_PROPERTY(QColor paperSelection READ paperSelection CONSTANT)
    Q_PROPERTY(QColor paperHover READ paperHover CONSTANT)
    // Over and on photos, which look the same in both variants.
    Q_PROPERTY(QColor mediaScrim READ mediaScrim CONSTANT)
    Q_PROPERTY(QColor mediaChip READ mediaChip CONSTANT)
    Q_PROPERTY(QColor mediaButton READ mediaButton CONSTANT)
    Q_PROPERTY(QColor mediaButtonDown READ mediaButtonDown CONSTANT)
    Q_PROPERTY(QColor mediaShadow READ mediaShadow CONSTANT)
    // A faint blue-grey wash over a row under the pointer.
    Q_PROPERTY(QColor rowHover READ rowHover CONSTANT)
    // The selected column of the week and the glow under the notes' new-note button.
    Q_PROPERTY(QColor accentWash READ accentWash CONSTANT)
    Q_PROPERTY(QColor accentGlow READ accentGlow CONSTANT)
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
    static TextSizes textSize() { return {}; }

    static QColor accent() { return QColor::fromRgba(0xFF2D7DA0); }
    static QColor accentInk() { return QColor::fromRgba(0xFF246585); }
    static QColor accentInkDark() { return QColor::fromRgba(0xFF6FB1D4); }
    static QColor error() { return QColor::fromRgba(0xFFC8503C); }
    static QColor success() { return QColor::fromRgba(0xFF6D9755); }
    static QColor warning() { return QColor::fromRgba(0xFFB45309); }
    static QColor planner() { return QColor::fromRgba(0xFFC89B5C); }
    static QColor monoColor() { return QColor::fromRgba(0xFF9AA8B4); }
    static QColor onAccent() { return QColor::fromRgba(0xFFFFFFFF); }
    static QColor paperInk() { return QColor::fromRgba(0xFF2A2620); }
    static QColor paperInkMuted() { return QColor::fromRgba(0xFF6B6256); }
    static QColor paperRule() { return QColor::fromRgba(0xFFD9CDB8); }
    static QColor paperSelection() { return QColor::fromRgba(0xFFC6DDE8); }
    static QColor paperHover() { return QColor::fromRgba(0x0F000000); }
    static QColor mediaScrim() { return QColor::fromRgba(0xF2142940); }
    static QColor mediaChip() { return QColor::fromRgba(0xB814293D); }
    static QColor mediaButton() { return QColor::fromRgba(0x33000000); }
    static QColor mediaButtonDown() { return QColor::fromRgba(0x4D000000); }
    static QColor mediaShadow() { return QColor::fromRgba(0x14142940); }
    static QColor rowHover() { return QColor::fromRgba(0x0F8099B3); }
    static QColor accentWash() { return QColor::fromRgba(0x0B2D7DA0); }
    static QColor accentGlow() { return QColor::fromRgba(0x522D7DA0); }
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
    // Where an Image shows a picture the app bundles ("avatar.png"): read as the PNG it is, without asking
    // every image-format plugin (AssetImageProvider, which the engine's theme installs).
    Q_INVOKABLE static QUrl assetImage(const QString& name);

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
