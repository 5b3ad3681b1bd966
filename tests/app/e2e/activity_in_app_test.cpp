// Activity suggestions in the running app, with native activity and presence ends standing in: switching
// "Suggest entries from activity" on in General settings makes today's log gain a line a minute later,
// and switching it off deletes the log.
#include "app/core/activity/activity_log.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/activity/activity_sampler.h"
#include "app/shell/app_main.h"
#include "engine/protocol/activity.h"
#include "engine/protocol/presence.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

TEST(ActivityInApp, SwitchingOnLogsAMinuteLaterAndSwitchingOffDeletesTheLog) {
    ScopedTimeZone zone("Europe/Berlin");
    TestClock clock(local(2026, 3, 10, 10, 0));
    ScopedClock installed(clock);
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};

    InAppHost host(dir.path(), QSize(1280, 1000));
    FakeNativeChannel activity(host.pair.first(), protocol::activity::name);
    activity.answer(QStringLiteral("isTrusted"), false);
    activity.answer(QStringLiteral("requestAccess"), true);
    activity.answer(QStringLiteral("read"),
                    protocol::activity::encodeReading(protocol::activity::Reading{
                        QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), std::nullopt,
                        QStringLiteral("https://www.example.com/private")}));
    FakeNativeChannel presence(host.pair.first(), protocol::presence::name);
    presence.answer(QStringLiteral("getPresence"),
                    protocol::presence::encodePresence(protocol::presence::Presence{5, false}));

    std::unique_ptr<ProviderContainer> container =
        await(appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache.path())}));
    ASSERT_TRUE(container && host.window && host.error.isEmpty()) << host.error.toStdString();
    QQuickWindow* window = host.window.get();
    const auto find = [&](const QString& name) { return findVisibleItem(window, name); };
    // The pane scrolls: bring the item into the sheet's view, as a user scrolls to it.
    const auto scrollTo = [](QQuickItem* item) {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            const QVariant contentItem = up->property("contentItem");
            if (!up->property("contentY").isValid() || !contentItem.isValid()) continue;
            auto* content = contentItem.value<QQuickItem*>();
            const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
            return;
        }
    };
    const auto click = [&](const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        scrollTo(find(name));
        window->grabWindow();
        drainEvents();
        clickCentre(window, find(name));
    };
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));

    click(QStringLiteral("sidebar-settings-button"));
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-enabled"); }));
    EXPECT_FALSE(find("settings-activity-access"));
    click(QStringLiteral("settings-activity-switch"));
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-allowed"); }));
    saveScreenshot(window, QStringLiteral("activity-settings-in-app"));

    const QString logFile =
        QDir(dir.filePath(QStringLiteral("activity"))).filePath(ActivityLog::fileNameOf(QDate(2026, 3, 10)));
    const auto lines = [&] {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').size() - 1 : 0;
    };
    // The minute starts once the stored switch has reached the sampler.
    const auto sampler = container->read(activitySamplerProvider);
    ASSERT_TRUE(waitUntil([&] { return sampler->enabled() == true; }));
    clock.advance(59s);
    drainEvents();
    EXPECT_EQ(lines(), 0);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return lines() == 1; }));
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    EXPECT_EQ(line.value("app").toString(), "Firefox");
    EXPECT_EQ(line.value("bundleId").toString(), "org.mozilla.firefox");
    EXPECT_EQ(line.value("domain").toString(), "example.com");

    click(QStringLiteral("settings-activity-switch"));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(logFile); }));
    EXPECT_TRUE(waitUntil([&] { return !find("settings-activity-access"); }));

    closeAppWindow(host.window);
    drainEvents();
    container.reset();
    drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
