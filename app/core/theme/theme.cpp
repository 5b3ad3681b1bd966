#include "app/core/theme/theme.h"

#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/asset_images.h"
#include "app/core/theme/desktop_color_scheme.h"
#include "app/core/theme/fonts.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QScreen>
#include <QVariantAnimation>
#include <algorithm>
#include <utility>

namespace orvel {

bool useDarkVariant(ThemeMode mode, bool systemDark) {
    switch (mode) {
    case ThemeMode::light:
        return false;
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        break;
    }
    return systemDark;
}

bool platformPaletteIsDark() {
    const QPalette palette = QGuiApplication::palette();
    // Dark themes draw windows darker than their text.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

Theme::Theme(QObject* parent)
    : QObject(parent), systemDark_(platformPaletteIsDark()), dark_(systemDark_),
      palette_(dark_ ? OrvelPalette::dark() : OrvelPalette::light()) {
    if (!qApp) return;
    qApp->installEventFilter(this);
    // Only a session that names its bus: asking for one otherwise may autolaunch a daemon.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    auto* desktop = new DesktopColorScheme(QDBusConnection::sessionBus(), this);
    connect(desktop, &DesktopColorScheme::changed, this,
            [this, desktop] { setDesktopPrefersDark(desktop->prefersDark()); });
}

Theme::~Theme() = default;

Theme* Theme::create(QQmlEngine* engine, QJSEngine*) {
    auto* theme = new Theme(nullptr);
    theme->engine_ = engine;
    if (engine) AssetImageProvider::installOn(*engine);
    theme->followEngineContainer();
    // A container set on the engine later still reaches the theme.
    if (!theme->following_ && engine) engine->installEventFilter(theme);
    return theme;
}

void Theme::followEngineContainer() {
    if (auto* container = providerContainer(engine_)) followSettings(*container);
}

void Theme::followSettings(ProviderContainer& container) {
    following_ = true;
    // A row already read (start-up reads it before the first frame) applies at once: a dark user's first
    // frame is dark, not a blend from light.
    const bool animated = std::exchange(animated_, false);
    settings_ = container.listen(
        settingsProvider,
        [this](const AsyncValue<Setting>& settings) {
            // While the row is loading or failed the theme follows the system.
            const Setting* row = settings.valueOrNull();
            setMode(themeModeFromName(row ? std::optional<QString>(row->themeMode) : std::nullopt));
        },
        ListenOptions{.fireImmediately = true});
    animated_ = animated;
}

void Theme::setMode(ThemeMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit modeChanged();
    update();
}

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp)
        setSystemDark(desktopDark_.value_or(platformPaletteIsDark()));
    else if (event->type() == QEvent::DynamicPropertyChange && watched == engine_ && !following_)
        followEngineContainer();
    return QObject::eventFilter(watched, event);
}

void Theme::setDesktopPrefersDark(std::optional<bool> dark) {
    desktopDark_ = dark;
    setSystemDark(desktopDark_.value_or(platformPaletteIsDark()));
}

void Theme::setSystemDark(bool dark) {
    if (systemDark_ == dark) return;
    systemDark_ = dark;
    emit systemDarkChanged();
    update();
}

void Theme::update() {
    const bool dark = useDarkVariant(mode_, systemDark_);
    if (dark == dark_) return;
    dark_ = dark;
    emit darkChanged();

    if (animation_) animation_->stop();
    if (!animated_) {
        palette_ = targetPalette();
        emit paletteChanged();
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setDuration(transitionMs);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        animation_->setEasingCurve(QEasingCurve::InOutCubic);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
            palette_ = from_.lerp(targetPalette(), t.toReal());
            emit paletteChanged();
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] {
            palette_ = targetPalette();
            emit paletteChanged();
        });
    }
    // A change in mid-animation blends on from the colours on screen.
    from_ = palette_;
    animation_->start();
}

QString Theme::fontFamily() {
    return uiFontFamily();
}
QFont Theme::font() {
    QFont font;
    font.setFamilies({uiFontFamily()});
    // Material writes button labels in capitals; ours are written as they should read.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

qreal Theme::hairline() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return 1.0 / (screen ? screen->devicePixelRatio() : 1.0);
}

QString Theme::monoFamily() {
    return monoFontFamily();
}

QFont Theme::uiFont(qreal pixelSize, int weight) {
    QFont font(uiFontFamily());
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont Theme::monoFont(qreal pixelSize, int weight, qreal letterSpacing) {
    return monoStyle(pixelSize, std::nullopt, letterSpacing, weight).font;
}

QFont Theme::displaySmall() {
    return uiFont(36, 800);
}
QFont Theme::headlineSmall() {
    return uiFont(20, 700);
}
QFont Theme::titleMedium() {
    return uiFont(15, 600);
}
QFont Theme::bodyLarge() {
    return uiFont(15, 500);
}
QFont Theme::bodyMedium() {
    return uiFont(13, 500);
}
QFont Theme::labelSmall() {
    return uiFont(11, 700);
}

QColor Theme::hexColor(const QString& text) {
    return orvel::hexColor(text);
}
QColor Theme::hexColor(const QString& text, const QColor& fallback) {
    return orvel::hexColor(text, fallback);
}

namespace {
// The colour's hue and some of its saturation at a fixed lightness.
QColor atLightness(const QColor& color, qreal saturationFactor, qreal lightness) {
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(std::max<qreal>(hsl.hslHueF(), 0),
                            std::clamp<qreal>(hsl.hslSaturationF() * saturationFactor, 0, 1), lightness,
                            hsl.alphaF())
        .toRgb();
}
} // namespace

ProjectPalette Theme::projectPalette(const QColor& color, bool dark) {
    ProjectPalette palette = ProjectPalette::fromColor(color);
    if (dark) {
        palette.tint = atLightness(color, 0.5, 0.22);
        palette.ink = atLightness(color, 0.8, 0.78);
    }
    return palette;
}

TaskOutline Theme::taskOutline(const QColor& color, qreal radius, bool dark) {
    TaskOutline outline = ProjectPalette::fromColor(color).taskOutline(radius);
    if (dark) outline.fill = atLightness(color, 0.45, 0.18);
    return outline;
}

QUrl Theme::assetImage(const QString& name) {
    return AssetImageProvider::url(name);
}

} // namespace orvel
