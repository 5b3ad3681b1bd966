// The palette and the Quick Capture pane on screen, in both themes, failing on any QML warning: each mode,
// the link card of a read article, the discard question, the toast after a save, and each shortcut state.
// With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/articles/article_providers.h"
#include "app/core/async/shared_future.h"
#include "app/core/database/theme_mode.h"
#include "app/features/quick_capture/quick_capture_controller.h"
#include "app/features/quick_capture/quick_capture_palette_model.h"
#include "tests/app/features/quick_capture/capture_fixture.h"
#include "tests/support/dialog_host_fixture.h"
#include "tests/support/qml_warnings.h"

#include <QQuickItem>

namespace orvel {
namespace {

using namespace test;

class QuickCaptureView : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock{local(2026, 3, 10, 9, 5)};
    ScopedClock useClock_{clock};
    QmlWarnings warnings;
    DialogHostFixture host;
    QString timed;

    void SetUp() override {
        host.navigator = host.container.read(rootNavigatorKey);
        host.load(QStringLiteral("import Orvel.QuickCapture"), 720, 640);
    }
    void TearDown() override {
        host.unload();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join("\n").toStdString();
    }

    QuickCapturePaletteModel* show(QuickCapturePaletteOptions options = {}) {
        runDetached(showQuickCapturePalette(host.navigator, std::move(options)), QStringLiteral("palette"));
        host.waitForDialog(QStringLiteral("QuickCapturePalette"));
        QObject* popup = host.dialog(QStringLiteral("QuickCapturePalette"));
        auto* model = popup ? popup->property("model").value<QuickCapturePaletteModel*>() : nullptr;
        EXPECT_TRUE(model);
        if (model) {
            EXPECT_TRUE(waitUntil([&] { return model->opened(); }));
        }
        drainEvents();
        return model;
    }
    void closeAll() {
        host.navigator->dismissAll();
        drainEvents();
    }
    QString suffix() const {
        return host.theme->isDark() ? QStringLiteral("-dark") : QStringLiteral("-light");
    }
};

TEST_F(QuickCaptureView, EachModeRendersInBothThemes) {
    for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
        host.useTheme(theme);
        QuickCapturePaletteModel* palette = show();
        ASSERT_TRUE(palette);
        QQuickItem* field = host.find(QStringLiteral("quick-capture-text-field"));
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->hasActiveFocus()) << "the field has the focus as the palette opens";
        palette->setText(QStringLiteral("Venue\nneeds a deposit"));
        host.screenshot(QStringLiteral("quick-capture-note") + suffix());
        for (const char* mode : {"task", "pin"}) {
            palette->chooseMode(QString::fromLatin1(mode));
            drainEvents();
            host.screenshot(QStringLiteral("quick-capture-") + QString::fromLatin1(mode) + suffix());
        }
        EXPECT_EQ(host.textOf(QStringLiteral("quick-capture-pin-target")),
                  "Nothing active to pin. Start a timer, or switch to Note or Task.");
        EXPECT_FALSE(host.find(QStringLiteral("quick-capture-save-button"))->isEnabled());
        palette->chooseMode(QStringLiteral("readLater"));
        drainEvents();
        EXPECT_EQ(host.textOf(QStringLiteral("quick-capture-no-link")),
                  "No link found — copy a URL or open the palette from a browser.");
        host.screenshot(QStringLiteral("quick-capture-read-later-empty") + suffix());

        // Escape with text asks first; keep editing goes back to the field.
        palette->dismiss();
        ASSERT_TRUE(waitUntil([&] { return host.find(QStringLiteral("quick-capture-keep-editing")); }));
        drainEvents();
        host.screenshot(QStringLiteral("quick-capture-discard") + suffix());
        host.click(QStringLiteral("quick-capture-keep-editing"));
        EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
        EXPECT_TRUE(palette->isOpen());
        closeAll();
    }
}

TEST_F(QuickCaptureView, AReadLinkShowsItsBadgeAndMarkUnread) {
    // Saved without fetching its page: the card shows what is stored.
    const auto articles = std::make_shared<ArticleService>(host.container.read(articlesDaoProvider));
    const auto saved = await(articles->save(QStringLiteral("https://example.com/essay"), std::nullopt, false,
                                            QStringLiteral("An essay on focus")));
    await(articles->markRead(saved.article.id));
    for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
        host.useTheme(theme);
        QuickCapturePaletteOptions options;
        options.browserTab = BrowserTab{QStringLiteral("https://example.com/essay"), QStringLiteral("Essay")};
        QuickCapturePaletteModel* palette = show(std::move(options));
        ASSERT_TRUE(palette);
        ASSERT_TRUE(waitUntil([&] { return host.find(QStringLiteral("quick-capture-mark-unread")); }));
        EXPECT_EQ(host.textOf(QStringLiteral("quick-capture-link-badge")), "Already read");
        EXPECT_EQ(host.textOf(QStringLiteral("quick-capture-link-title")), "An essay on focus");
        host.screenshot(QStringLiteral("quick-capture-link-read") + suffix());
        closeAll();
    }
}

TEST_F(QuickCaptureView, SavingClosesThePaletteAndShowsTheToast) {
    QuickCapturePaletteModel* palette = show();
    ASSERT_TRUE(palette);
    palette->chooseMode(QStringLiteral("task"));
    palette->setText(QStringLiteral("Buy milk"));
    palette->setToday(true);
    palette->save();
    ASSERT_TRUE(waitUntil([&] { return host.dialog(QStringLiteral("QuickCaptureToast")); }));
    EXPECT_TRUE(waitUntil([&] { return !host.navigator->openDialogs().contains("QuickCapturePalette"); }));
    drainEvents();
    QQuickItem* bar = host.find(QStringLiteral("snack-bar"));
    ASSERT_TRUE(bar);
    host.screenshot(QStringLiteral("quick-capture-toast"));
    const auto messenger = host.container.read(quickCaptureMessengerProvider);
    ASSERT_TRUE(messenger->current());
    EXPECT_EQ(messenger->current()->text(), "Task scheduled for today");
    messenger->current()->dismiss();
    EXPECT_TRUE(waitUntil([&] { return host.navigator->count() == 0; }))
        << "the toast goes with its snack bar";
}

// The pane with the shortcut check answered as the test says.
class QuickCapturePaneView : public ::testing::Test {
protected:
    QmlWarnings warnings;

    using Check = std::function<QCoro::Task<bool>(SharedFuture<bool>)>;

    void render(const QString& name, Check check, const QString& expected, const QColor& colour) {
        for (const bool dark : {false, true}) {
            SharedFuture<bool> never;
            QTemporaryDir dir{scratchTemplate()};
            ProviderContainer container{
                {appDataDirectoryProvider.overrideWithValue(dir.path()),
                 quickCaptureShortcutRegisteredProvider.overrideWith(
                     [check, never](Ref&) -> QCoro::Task<bool> { return check(never); })}};
            if (dark) await(container.read(settingsDaoProvider)->setThemeMode(ThemeMode::dark));
            QQmlEngine engine;
            const QByteArray page = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.QuickCapture
ApplicationWindow {
    width: 520
    height: 130
    visible: true
    color: Theme.palette.background
    QuickCaptureSettingsSection { x: 16; y: 16; width: 488 }
}
)";
            QString error;
            auto window = showQmlWindow(engine, container, page, &error);
            ASSERT_TRUE(window) << error.toStdString();
            if (dark) {
                ASSERT_TRUE(waitUntil([&] { return themeOf(engine)->isDark(); }));
            }
            QQuickItem* line = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                line = findVisibleItem(window.get(), QStringLiteral("quick-capture-shortcut-status"));
                return expected.isEmpty()
                           ? !line && container.read(quickCaptureShortcutRegisteredProvider).hasError()
                           : line && line->property("text").toString() == expected;
            })) << name.toStdString();
            if (line && colour.isValid()) {
                EXPECT_EQ(line->property("textColor").value<QColor>(), colour) << name.toStdString();
            }
            EXPECT_TRUE(findVisibleItem(window.get(), QStringLiteral("quick-capture-shortcut")));
            drainEvents();
            saveScreenshot(window.get(), name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
            window.reset();
            setProviderContainer(engine, nullptr);
            // Lets a check still waiting finish, so nothing is left suspended.
            never.resolve(false);
            drainEvents();
        }
    }
};

TEST_F(QuickCapturePaneView, ShowsWhetherTheShortcutIsHeld) {
    render(
        QStringLiteral("quick-capture-pane-checking"),
        [](SharedFuture<bool> never) -> QCoro::Task<bool> { co_return co_await never; },
        QStringLiteral("Checking the shortcut…"), QColor());
    render(
        QStringLiteral("quick-capture-pane-active"),
        [](SharedFuture<bool>) -> QCoro::Task<bool> { co_return true; }, QStringLiteral("Shortcut active."),
        Theme::success());
    render(
        QStringLiteral("quick-capture-pane-unavailable"),
        [](SharedFuture<bool>) -> QCoro::Task<bool> { co_return false; },
        QStringLiteral("Shortcut unavailable — another app may already use it."), Theme::error());
    render(
        QStringLiteral("quick-capture-pane-error"),
        [](SharedFuture<bool>) -> QCoro::Task<bool> {
            throw std::runtime_error("no answer");
            co_return false;
        },
        QString(), QColor());
}

} // namespace
} // namespace orvel
