// The navigation shell on screen, as the main view shows it: each form renders without a QML warning,
// Ctrl+K reaches search, and dialogs opened on the root navigator appear above the shell and leave it
// when they close. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/qml_component.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/stop_recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <string_view>

using namespace orvel;

namespace {

const char* const appHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel

ApplicationWindow {
    visible: true
    property alias root: root

    OrvelApp {
        id: root
    }
}
)";

std::vector<Override> withAppData(const QTemporaryDir& dir, std::vector<Override> overrides) {
    overrides.push_back(appDataDirectoryProvider.overrideWithValue(dir.path()));
    for (auto& o : shellOverrides())
        overrides.push_back(std::move(o));
    return overrides;
}

// The main view's root in a window of its own, over a fresh database.
struct ShellWindow {
    QTemporaryDir dir{test::scratchTemplate()};
    ProviderContainer container;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    ShellWindow(int width, int height, std::vector<Override> overrides = {})
        : container(withAppData(dir, std::move(overrides))) {
        QString error;
        window = test::showQmlWindow(engine, container, appHost, &error, QSize(width, height));
        if (!window) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
        theme = test::themeOf(engine);
        test::drainEvents();
    }

    ~ShellWindow() {
        if (!window) return;
        // Images hand their textures to the window to release on its next frame: give them that frame
        // before the window goes.
        delete window->property("root").value<QObject*>();
        window->grabWindow();
    }

    QQuickItem* shell() const {
        auto* root = window->property("root").value<QObject*>();
        return root->property("shell").value<QQuickItem*>();
    }
    AdaptiveShellModel* model() const { return shell()->property("model").value<AdaptiveShellModel*>(); }
    RootNavigator* navigator() const { return model()->router()->rootNavigator(); }

    QQuickItem* find(const QString& name) const { return test::findVisibleItem(window.get(), name); }
    // The dialog the root dialog host shows under that name, once it has opened.
    QObject* openDialog(const QString& name) const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        if (!loader) return nullptr;
        auto* dialog = loader->property("item").value<QObject*>();
        return dialog && dialog->property("opened").toBool() ? dialog : nullptr;
    }

    // True once the theme follows the stored mode.
    [[nodiscard]] bool setThemeMode(ThemeMode mode) {
        test::await(container.read(settingsDaoProvider)->setThemeMode(mode));
        const bool followed = test::waitUntil([&] { return theme->themeMode() == mode; });
        test::drainEvents();
        return followed;
    }

    void screenshot(const QString& name) const {
        EXPECT_TRUE(test::saveScreenshot(window.get(), name)) << name.toStdString();
    }
};

// The title of the page's stand-in, or of a screen that has dropped in (Today, search, the week and notes so
// far).
QString placeholderTitle(const ShellWindow& view) {
    QQuickItem* placeholder = view.find(QStringLiteral("page-placeholder"));
    if (placeholder) return placeholder->property("title").toString();
    if (view.find(QStringLiteral("day-planner-screen"))) return QStringLiteral("Today");
    if (view.find(QStringLiteral("tasks-calendar"))) return QStringLiteral("Week");
    // A note that does not exist leaves its page for the notes list.
    if (view.find(QStringLiteral("note-editor-back")) || view.find(QStringLiteral("notes-new-note")))
        return QStringLiteral("Note");
    return view.find(QStringLiteral("search-field")) ? QStringLiteral("Search") : QString();
}

} // namespace

TEST(AdaptiveShellView, EachFormRendersWithoutWarnings) {
    const struct {
        const char* name;
        int width;
        int height;
        const char* location;
        bool phone;
        qreal sidebarWidth;
        const char* title;
        int narrowedTo = 0;
    } cases[] = {
        {"wide", 1400, 900, "/today", false, 212, "Today"},
        {"collapsed", 900, 700, "/week", false, 60, "Week"},
        // Search neither widens the rail under the pointer that opened it nor folds a sidebar.
        {"search-keeps-the-rail", 900, 700, "/search", false, 60, "Search"},
        {"search-keeps-the-sidebar", 1400, 900, "/search", false, 212, "Search", 900},
        {"phone", 400, 800, "/notes/abc", true, 0, "Note"},
    };
    for (const auto& c : cases) {
        test::QmlWarnings warnings;
        {
            ShellWindow view(c.width, c.height);
            ASSERT_TRUE(view.window) << c.name;
            view.model()->go(QString::fromUtf8(c.location));
            test::drainEvents();
            if (c.narrowedTo) {
                view.window->resize(c.narrowedTo, c.height);
                test::drainEvents();
            }
            EXPECT_EQ(view.model()->isPhone(), c.phone) << c.name;
            QQuickItem* bottomBar = view.find(QStringLiteral("shell-bottom-bar"));
            QQuickItem* sidebar = view.find(QStringLiteral("shell-sidebar"));
            EXPECT_EQ(bottomBar != nullptr, c.phone) << c.name;
            EXPECT_EQ(view.find(QStringLiteral("quick-capture-fab")) != nullptr, c.phone) << c.name;
            EXPECT_EQ(sidebar != nullptr, !c.phone) << c.name;
            if (sidebar) {
                EXPECT_TRUE(test::waitUntil([&] { return sidebar->width() == c.sidebarWidth; }))
                    << c.name << ": sidebar " << sidebar->width();
                EXPECT_EQ(view.find(QStringLiteral("sidebar-search-pill")) != nullptr, c.sidebarWidth == 212)
                    << c.name;
            }
            EXPECT_EQ(placeholderTitle(view), QString::fromUtf8(c.title)) << c.name;
            view.screenshot(QStringLiteral("shell-") + QString::fromUtf8(c.name));
            if (std::string_view(c.name) == "wide") {
                ASSERT_TRUE(view.setThemeMode(ThemeMode::dark));
                EXPECT_TRUE(view.theme->isDark());
                view.screenshot(QStringLiteral("shell-wide-dark"));
            }
        }
        EXPECT_TRUE(warnings.messages().isEmpty()) << c.name << ":\n"
                                                   << warnings.messages().join('\n').toStdString();
    }
}

using test::StopRecorder;

TEST(AdaptiveShellView, RecordingIndicatorAndSyncFailureFloatOverThePage) {
    TestClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    ScopedClock useClock(clock);
    auto service = std::make_shared<StopRecorder>();
    MeetingRecording recording;
    recording.id = QStringLiteral("rec-1");
    recording.meetingId = QStringLiteral("m-1");
    recording.status = RecordingStatus::recording;
    recording.startedAt = clock.now().addSecs(-65);
    test::QmlWarnings warnings;
    {
        ShellWindow view(
            1400, 900,
            {activeRecordingProvider.overrideWith([recording](Ref&) {
                 return Stream<std::optional<MeetingRecording>>(
                     [recording](std::shared_ptr<StreamSink<std::optional<MeetingRecording>>> sink)
                         -> std::function<void()> {
                         sink->add(recording);
                         return {};
                     });
             }),
             meetingTranscriptionServiceProvider.overrideWithValue(service)});
        ASSERT_TRUE(view.window);
        EXPECT_FALSE(view.find(QStringLiteral("sync-failure-pill")));
        view.container.notifier(calendarSyncControllerProvider)
            .setState({CalendarSyncActivity::failed, QStringLiteral("Google said no.")});
        ASSERT_TRUE(test::waitUntil([&] { return view.find(QStringLiteral("recording-indicator")); }));
        ASSERT_TRUE(test::waitUntil([&] { return view.find(QStringLiteral("sync-failure-pill")); }));
        EXPECT_TRUE(view.find(QStringLiteral("sync-avatar-failure-badge")));
        QQuickItem* elapsed = view.find(QStringLiteral("recording-elapsed"));
        ASSERT_TRUE(elapsed);
        EXPECT_EQ(elapsed->property("text").toString(), QStringLiteral("01:05"));
        view.screenshot(QStringLiteral("shell-status-pills"));

        QMetaObject::invokeMethod(view.find(QStringLiteral("recording-stop")), "clicked");
        EXPECT_TRUE(test::waitUntil([&] { return !service->stopped.isEmpty(); }));
        EXPECT_EQ(service->stopped, QStringList{QStringLiteral("rec-1")});
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(AdaptiveShellView, TheCollapseButtonAnimatesTheSidebarToTheRailAndBack) {
    test::QmlWarnings warnings;
    {
        ShellWindow view(1400, 900);
        ASSERT_TRUE(view.window);
        QQuickItem* sidebar = view.find(QStringLiteral("shell-sidebar"));
        ASSERT_TRUE(sidebar);
        ASSERT_TRUE(test::waitUntil([&] { return sidebar->width() == 212; }));

        QMetaObject::invokeMethod(view.find(QStringLiteral("sidebar-collapse-button")), "clicked");
        EXPECT_GT(sidebar->width(), 60) << "the width moves over time, not at once";
        EXPECT_TRUE(view.find(QStringLiteral("rail-item-Today"))) << "the rail is laid out at once, clipped";
        ASSERT_TRUE(test::waitUntil([&] { return sidebar->width() == 60; }));

        QMetaObject::invokeMethod(view.find(QStringLiteral("sidebar-collapse-button")), "clicked");
        ASSERT_TRUE(test::waitUntil([&] { return sidebar->width() == 212; }));
        EXPECT_TRUE(view.find(QStringLiteral("sidebar-item-Today")));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(AdaptiveShellView, CtrlKGoesToSearchFromAnotherScreenEvenFromATextField) {
    ShellWindow view(1200, 800);
    ASSERT_TRUE(view.window);
    view.window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.window.get()));
    view.model()->go(QStringLiteral("/week"));

    QTest::keyClick(view.window.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    test::drainEvents();
    EXPECT_EQ(view.model()->location(), "/week") << "another modifier is another shortcut";

    QTest::keyClick(view.window.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return view.model()->location() == "/search"; }))
        << view.model()->location().toStdString();
    EXPECT_EQ(placeholderTitle(view), "Search");

    // A focused text field would take Ctrl+K as "delete to end of line".
    view.model()->go(QStringLiteral("/notes"));
    QQmlComponent fieldComponent(qmlEngine(view.shell()));
    fieldComponent.setData("import QtQuick.Controls\nTextField { text: \"draft\"; focus: true }", QUrl());
    std::unique_ptr<QObject> field(fieldComponent.create(qmlContext(view.shell())));
    ASSERT_TRUE(field) << fieldComponent.errorString().toStdString();
    auto* fieldItem = qobject_cast<QQuickItem*>(field.get());
    fieldItem->setParentItem(view.shell());
    fieldItem->forceActiveFocus();
    ASSERT_TRUE(fieldItem->hasActiveFocus());
    QTest::keyClick(view.window.get(), Qt::Key_Home);
    QTest::keyClick(view.window.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return view.model()->location() == "/search"; }))
        << view.model()->location().toStdString();
    EXPECT_EQ(field->property("text").toString(), "draft");
}

TEST(AdaptiveShellView, SettingsOpenAboveTheShellAndLeaveTheNavigatorWhenClosed) {
    test::QmlWarnings warnings;
    {
        ShellWindow view(1400, 900);
        ASSERT_TRUE(view.window);
        view.model()->openSettings();
        ASSERT_TRUE(test::waitUntil([&] { return view.openDialog(QStringLiteral("SettingsSheet")); }));
        EXPECT_EQ(view.navigator()->openDialogs(), QStringList{QStringLiteral("SettingsSheet")});
        EXPECT_TRUE(view.find(QStringLiteral("settings-pane-general")));
        view.screenshot(QStringLiteral("shell-settings-light"));
        ASSERT_TRUE(view.setThemeMode(ThemeMode::dark));
        view.screenshot(QStringLiteral("shell-settings-dark"));

        QMetaObject::invokeMethod(view.openDialog(QStringLiteral("SettingsSheet")), "close");
        EXPECT_TRUE(test::waitUntil([&] { return view.navigator()->count() == 0; }));
        EXPECT_FALSE(view.find(QStringLiteral("settings-pane-general")));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(AdaptiveShellView, QuickCaptureShowsItsPaletteAndItsCloseDismissesIt) {
    test::QmlWarnings warnings;
    {
        ShellWindow view(400, 800);
        ASSERT_TRUE(view.window);
        QMetaObject::invokeMethod(view.find(QStringLiteral("quick-capture-fab")), "clicked");
        ASSERT_TRUE(test::waitUntil([&] { return view.openDialog(QStringLiteral("QuickCapturePalette")); }));
        EXPECT_TRUE(view.find(QStringLiteral("quick-capture-text-field")));
        view.screenshot(QStringLiteral("shell-phone-capture"));

        QMetaObject::invokeMethod(view.find(QStringLiteral("quick-capture-close")), "clicked");
        EXPECT_TRUE(test::waitUntil([&] { return view.navigator()->count() == 0; }));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(AdaptiveShellView, DialogsStackNewestOnTopAndAnUnknownOneEndsWithoutAResult) {
    test::QmlWarnings warnings;
    ShellWindow view(1400, 900);
    ASSERT_TRUE(view.window);
    RootNavigator& navigator = *view.navigator();

    auto settings = navigator.show({QStringLiteral("Orvel"), QStringLiteral("SettingsSheet")});
    auto capture =
        navigator.show({QStringLiteral("Orvel.QuickCapture"), QStringLiteral("QuickCapturePalette")},
                       {{QStringLiteral("browserUrl"), QStringLiteral("https://example.com/a")}});
    ASSERT_TRUE(test::waitUntil([&] { return view.openDialog(QStringLiteral("QuickCapturePalette")); }));
    QObject* sheet = view.openDialog(QStringLiteral("SettingsSheet"));
    QObject* palette = view.openDialog(QStringLiteral("QuickCapturePalette"));
    ASSERT_TRUE(sheet && palette);
    EXPECT_GT(palette->property("z").toReal(), sheet->property("z").toReal()) << "the newer dialog is on top";
    EXPECT_EQ(palette->property("browserUrl").toString(), "https://example.com/a");

    // Closing the newer dialog leaves the older one open.
    QMetaObject::invokeMethod(palette, "close");
    EXPECT_FALSE(test::await(std::move(capture)).isValid()) << "closed without a result: dismissed";
    EXPECT_EQ(navigator.openDialogs(), QStringList{QStringLiteral("SettingsSheet")});
    navigator.dismissAll();
    EXPECT_FALSE(test::await(std::move(settings)).isValid());

    // A caller awaiting a dialog that has no component is not left hanging.
    EXPECT_FALSE(
        test::await(navigator.show({QStringLiteral("Orvel"), QStringLiteral("NoSuchDialog")})).isValid());
    EXPECT_EQ(navigator.count(), 0);
    const QStringList messages = warnings.messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("No dialog named NoSuchDialog")))
        << messages.first().toStdString();
}

TEST(QmlComponents, FindsModuleComponentsByModuleAndTypeNameOnly) {
    const struct {
        const char* module;
        const char* name;
        bool found;
    } cases[] = {
        {"Orvel", "SettingsSheet", true},
        {"Orvel.QuickCapture", "QuickCapturePalette", true},
        {"Orvel", "QuickCapturePalette", false},
        {"Orvel", "NoSuchScreen", false},
        {"Orvel", "", false},
        {"", "SettingsSheet", false},
        {"Orvel", "settingsSheet", false},
        {"Orvel", "../Orvel/SettingsSheet", false},
        {"Orvel/..", "SettingsSheet", false},
        {"Orvel", "SettingsSheet.qml", false},
    };
    for (const auto& c : cases) {
        const QmlComponentName component{QString::fromUtf8(c.module), QString::fromUtf8(c.name)};
        EXPECT_EQ(!component.url().isEmpty(), c.found) << c.module << " " << c.name;
    }
    EXPECT_EQ((QmlComponentName{QStringLiteral("Orvel"), QStringLiteral("SettingsSheet")}.url().toString()),
              "qrc:/qt/qml/Orvel/SettingsSheet.qml");
}
