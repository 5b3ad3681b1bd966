// The panel companion in the running app, with the host's side of the companion channel played by the
// test as the tray and the capture panel use it: the snapshot lists today's task, starting its timer from
// the tray shows it running on Today and in the next snapshot, and the palette in the capture panel saves a
// note over a see-through window, without a toast, and closes the panel; "/notes" then lists the note.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/companion/companion_bridge.h"
#include "app/shell/app_main.h"
#include "app/shell/orvel_views.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using engine::ChannelValue;
using engine::mapOf;

namespace {

// A task of an earlier session, planned for the day, before the app starts.
QString seedTask(const QString& directory, const QString& title, const QDateTime& day) {
    AppDatabase db([directory] { return directory; });
    auto task = TasksCompanion::insert(title);
    const QString id = genId();
    task.id = id;
    task.scheduledDate = day;
    auto write = [&db, task](SqlConnection& c) { c.insert(db.tasks(), task); };
    await(db.transaction(std::move(write)));
    return id;
}

struct NoQmlWarnings {
    QmlWarnings warnings;
    ~NoQmlWarnings() {
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }
};

// The app started on the host; its windows go before the container, whatever the test's outcome.
struct AppRun {
    AppRun(InAppHost& host, const QString& cache) : host(host) {
        container = await(appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache)}));
    }
    ~AppRun() {
        delete panelRoot.data();
        panel.grabWindow();
        closeAppWindow(host.window);
        drainEvents();
        container.reset();
        drainEvents();
    }
    InAppHost& host;
    std::unique_ptr<ProviderContainer> container;
    // The capture panel's view, as the shell builds it in a further engine view.
    QQuickWindow panel;
    QPointer<QQuickItem> panelRoot;
};

// The value at the key of a map; null for anything else (a snapshot not sent yet, a timer not running).
ChannelValue field(const ChannelValue& map, QStringView key) {
    return map.kind() == ChannelValue::Kind::Map ? map.value(key) : ChannelValue();
}

// The titles of a snapshot's tasks.
QStringList taskTitles(const ChannelValue& snapshot) {
    QStringList titles;
    const ChannelValue tasks = field(snapshot, u"tasks");
    if (tasks.kind() != ChannelValue::Kind::List) return titles;
    for (const ChannelValue& task : tasks.toList())
        if (field(task, u"title").kind() == ChannelValue::Kind::String)
            titles << field(task, u"title").toString();
    return titles;
}

} // namespace

TEST(CompanionInApp, TheTraysTaskStartsItsTimerAndThePanelSavesANoteQuietly) {
    ScopedTimeZone zone("Europe/Berlin");
    // The Sunday the clocks go forward, after the change.
    TestClock clock(local(2026, 3, 29, 9, 30));
    ScopedClock installed(clock);
    NoQmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};
    const QString taskId = seedTask(dir.path(), QStringLiteral("Write the report"), local(2026, 3, 29));

    InAppHost host(dir.path(), QSize(1280, 800));
    FakeNativeChannel tray(host.pair.first(), u"companion");
    for (const char* method : {"update", "ready", "captureClosed"})
        tray.answerNothing(QString::fromLatin1(method));
    AppRun run(host, cache.path());
    ASSERT_TRUE(run.container && host.window && host.error.isEmpty()) << host.error.toStdString();
    ProviderContainer& container = *run.container;
    const auto find = [&](const QString& name) { return findVisibleItem(host.window.get(), name); };
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("day-planner-screen")); }));

    // As the root app does at start-up: the snapshot goes first, then the app says it is ready.
    container.read(companionBridgeProvider);
    ASSERT_TRUE(waitUntil([&] {
        return taskTitles(tray.lastArguments(QStringLiteral("update"))).contains("Write the report") &&
               tray.methods().contains(QStringLiteral("ready"));
    }));
    EXPECT_EQ(tray.methods().indexOf(QStringLiteral("update")), 0);

    // "Start Timer" on the task, from the tray's menu.
    const engine::MethodReply started =
        tray.callLibrary(QStringLiteral("run"), mapOf({{"command", "startTimer"}, {"taskId", taskId}}));
    ASSERT_EQ(started.kind, engine::MethodReply::Kind::Success);
    EXPECT_EQ(started.value,
              mapOf({{"ok", true}, {"message", "Timing Write the report"}, {"needsApp", false}}));
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("task-row-stop")); })) << "Today shows it running";
    EXPECT_TRUE(waitUntil([&] {
        return field(field(tray.lastArguments(QStringLiteral("update")), u"timer"), u"taskId") ==
               ChannelValue(taskId);
    }));

    // The hot key opens the capture panel: the host shows its view and asks for the palette.
    QQmlComponent component(&host.engine, QUrl(QStringLiteral("qrc:/qt/qml/Orvel/CapturePanelApp.qml")));
    run.panel.resize(508, 560);
    run.panelRoot = createRootItem(component, &run.panel, {});
    ASSERT_TRUE(run.panelRoot) << component.errorString().toStdString();
    tray.sendToLibrary(QStringLiteral("openCapture"), mapOf({{"willRestorePrevious", true}}));
    run.panel.show();
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* field = findVisibleItem(&run.panel, QStringLiteral("quick-capture-text-field"));
        return field && field->hasActiveFocus();
    }));
    drainEvents();
    saveScreenshot(&run.panel, QStringLiteral("companion-in-app-panel"));

    // With a timer running the palette offers a pin on its task; this one is a note of its own.
    QTest::keyClick(&run.panel, Qt::Key_1, Qt::ControlModifier);
    for (const char key : QByteArrayLiteral("Offsite ideas"))
        QTest::keyClick(&run.panel, key);
    QTest::keyClick(&run.panel, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tray.methods().count(QStringLiteral("captureClosed")) == 1; }));
    drainEvents();
    EXPECT_TRUE(showingPopups(&run.panel).isEmpty()) << "no toast in the panel";
    EXPECT_TRUE(showingPopups(host.window.get()).isEmpty()) << "nor in the main window";

    container.read(routerProvider)->go(QStringLiteral("/notes"));
    EXPECT_TRUE(
        waitUntil([&] { return showsText(host.window->contentItem(), QStringLiteral("Offsite ideas")); }));
    saveScreenshot(host.window.get(), QStringLiteral("companion-in-app-notes"));
    EXPECT_EQ(tray.methods().count(QStringLiteral("captureClosed")), 1);
}
