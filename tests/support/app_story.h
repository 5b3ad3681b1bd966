#pragma once

// What the whole-app stories share: the app in its window over a fresh database in a scratch folder, at a
// fixed moment in a given time zone, and the few reads and waits every story makes.

#include "app/core/database/app_database.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvel::test {

// Where and when a story runs: the local time is read in that zone.
struct StoryMoment {
    const char* zone;
    int year, month, day, hour, minute = 0;
};

// Public, so that a table's cases can reach the story through a reference.
class AppStory : public ::testing::Test {
public:
    // `extra` adds providers the story replaces (fakes, a prepared folder); they are made before the
    // story's own members, so they may not use them.
    explicit AppStory(StoryMoment at, std::vector<Override> extra = {})
        : zone(at.zone), clock(local(at.year, at.month, at.day, at.hour, at.minute)),
          container(appOverrides(dir, std::move(extra))) {}

    ScopedTimeZone zone;
    TestClock clock;
    ScopedClock installed{clock};
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // A failure the story brings about on purpose is logged with this text; any other warning fails it.
    QString expectedFailure;

    // The app's window at that size, once `screen` shows (Today's, unless the story starts elsewhere).
    void openApp(QSize size, const QString& screen = QStringLiteral("day-planner-screen")) {
        QString error;
        window = showAppWindow(engine, container, size, &error);
        ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return find(screen); })) << screen.toStdString();
        drainEvents();
    }

    void TearDown() override {
        closeAppWindow(window);
        drainEvents();
        QStringList unexpected = warnings.messages();
        if (!expectedFailure.isEmpty())
            unexpected.removeIf([&](const QString& m) { return m.contains(expectedFailure); });
        EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('\n').toStdString();
    }

    AppDatabase& db() { return *container.read(appDatabaseProvider); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }
    // Lets every re-run of a live query already on its way arrive.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    // Saved under ORVEL_SCREENSHOT_DIR when it is set, once the window has drawn.
    void screenshot(const QString& name) {
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), name));
    }

private:
    static std::vector<Override> appOverrides(const QTemporaryDir& folder, std::vector<Override> extra) {
        std::vector<Override> list{appDataDirectoryProvider.overrideWithValue(folder.path())};
        for (auto& o : shellOverrides())
            list.push_back(std::move(o));
        for (auto& o : extra)
            list.push_back(std::move(o));
        return list;
    }
};

} // namespace orvel::test
