// The day plan in the running app, with the on-device model played by a scripted native end: "/week"
// suggests the two backlog tasks the model put on today, one is scheduled from the band and the other
// turned down, and the app opened again the same day does not ask about the one turned down. Without a
// native end the band stays hidden.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/day_plan/day_plan.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/router.h"
#include "app/core/time/local_day.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// Answers every task asked about with "today", at high certainty.
engine::MethodReply todayForEach(const engine::ChannelValue& arguments) {
    engine::ChannelMap answers;
    const engine::ChannelValue subjects = arguments.value(u"subjects");
    for (const engine::ChannelValue& subject : subjects.toList())
        answers.emplace_back(subject.value(u"id"),
                             engine::mapOf({{"type", "choice"}, {"certainty", "high"}, {"choice", "today"}}));
    return engine::MethodReply::success(engine::mapOf({{"answers", answers}}));
}

// The app on "/week" over a folder, on Tuesday 4 March 2025 at 10:00 in New York.
class DayPlanApp {
public:
    DayPlanApp(const QString& folder, engine::MessengerPair& channels) {
        std::vector<Override> overrides{appDataDirectoryProvider.overrideWithValue(folder),
                                        binaryMessengerProvider.overrideWithValue(&channels.first())};
        for (auto& o : shellOverrides())
            overrides.push_back(std::move(o));
        container.emplace(std::move(overrides));
    }
    ~DayPlanApp() {
        closeAppWindow(window);
        drainEvents();
        container.reset();
        drainEvents();
    }

    AppDatabase& database() { return *container->read(appDatabaseProvider); }
    QString addBacklogTask(const QString& title) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        await(database().tasksDao().insertTask(task));
        return id;
    }
    void open() {
        window = showAppWindow(engine, *container, QSize(1440, 900), &error);
        ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
        container->read(routerProvider)->go(QStringLiteral("/week"));
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    bool ranToday() {
        const DayPlanProposalState state = container->read(dayPlanProposalsProvider);
        return !state.running && state.day == localDayOf(clockNow());
    }

    std::optional<ProviderContainer> container;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QString error;
};

struct DayPlanInApp : ::testing::Test {
    QmlWarnings warnings;
    ScopedTimeZone zone{"America/New_York"};
    TestClock clock{local(2025, 3, 4, 10, 0)};
    ScopedClock useClock{clock};
    QTemporaryDir dir{scratchTemplate()};
    engine::MessengerPair channels;
};

std::size_t evaluationsAsking(const FakeNativeChannel& native, const QString& taskId) {
    std::size_t count = 0;
    for (const FakeNativeChannel::Call& call : native.calls()) {
        if (call.method != "evaluate") continue;
        const engine::ChannelValue subjects = call.arguments.value(u"subjects");
        for (const engine::ChannelValue& subject : subjects.toList())
            if (subject.value(u"id").toString() == taskId) ++count;
    }
    return count;
}

} // namespace

TEST_F(DayPlanInApp, SuggestsTheModelsTodayTasksAndRemembersTheOneTurnedDown) {
    FakeNativeChannel native{channels.second(), u"on_device_decisions"};
    native.answerWith("evaluate", todayForEach);
    QString report, invoice;
    {
        DayPlanApp app(dir.path(), channels);
        report = app.addBacklogTask("Write the quarterly report");
        invoice = app.addBacklogTask("Chase the March invoice");
        await(setAiFeatureEnabled(app.database().settingsDao(), AiFeature::backlogDayPlanProposals, true));
        app.open();

        for (const QString& id : {report, invoice})
            EXPECT_TRUE(waitUntil([&] { return app.find("day-plan-row-" + id) != nullptr; }))
                << id.toStdString();
        EXPECT_TRUE(showsText(app.find("suggested-today-band"), "Suggested for today"));
        EXPECT_TRUE(saveScreenshot(app.window.get(), QStringLiteral("day-plan-band-in-app")));

        clickCentre(app.window.get(), app.find("day-plan-accept-" + report));
        EXPECT_TRUE(waitUntil([&] {
            const auto task = await(app.database().tasksDao().getTaskById(report));
            return task && task->scheduledDate == localDayOf(clockNow());
        }));
        ASSERT_TRUE(waitUntil([&] { return app.find("day-plan-row-" + report) == nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return showingPopups(app.window.get()).isEmpty(); }));

        clickCentre(app.window.get(), app.find("day-plan-dismiss-all"));
        EXPECT_TRUE(waitUntil([&] { return app.find("suggested-today-band") == nullptr; }));
        EXPECT_EQ(await(app.database().dayPlanDismissalsDao().dismissedOn(localDayOf(clockNow()))),
                  QSet<QString>{invoice});
    }
    EXPECT_EQ(evaluationsAsking(native, invoice), 1u);

    // Opened again the same day: the day runs afresh but leaves the task turned down out.
    DayPlanApp again(dir.path(), channels);
    again.open();
    ASSERT_TRUE(waitUntil([&] { return again.ranToday(); }));
    EXPECT_EQ(evaluationsAsking(native, invoice), 1u);
    EXPECT_EQ(again.find("suggested-today-band"), nullptr);
}

TEST_F(DayPlanInApp, WithoutANativeEndTheBandStaysHidden) {
    DayPlanApp app(dir.path(), channels);
    app.addBacklogTask("Write the quarterly report");
    await(setAiFeatureEnabled(app.database().settingsDao(), AiFeature::backlogDayPlanProposals, true));
    app.open();
    ASSERT_TRUE(waitUntil([&] { return app.ranToday(); }));
    drainEvents();
    EXPECT_EQ(app.find("suggested-today-band"), nullptr);
}
