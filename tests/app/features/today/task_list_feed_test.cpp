// The Today list as the app feeds it: today's groups from the database, the rows lingering after
// completion and fading before they go, and the running task with its time from the timer. Run on the
// day the clocks change, in a zone that moves them at 2 a.m. and in one that moves them at midnight.
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/today/completion_linger.h"
#include "app/features/today/task_list_card.h"
#include "tests/app/core/today/today_data_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const char* const zones[] = {"America/New_York", "America/Havana"};
const QDate switchDay(2025, 3, 9);

// Each shown section's key with its rows' ids, "!" marking a done row: "overdue: o!".
QStringList shown(const TaskListCardModel& model) {
    QStringList sections;
    QStringList rows;
    const auto close = [&] {
        if (!sections.isEmpty()) sections.last() += rows.join(',');
        rows.clear();
    };
    for (const TaskListRow& row : model.rows()->rows()) {
        if (row.kind == TaskListRow::Kind::heading) {
            close();
            sections << row.sectionKey() + ": ";
        } else if (row.kind == TaskListRow::Kind::task) {
            rows << row.task->title + (row.task->done ? "!" : "");
        }
    }
    close();
    return sections;
}

} // namespace

TEST(TaskListFeed, ACompletedOverdueTaskLingersFadesAndGoes) {
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        TodayData d(zone, switchDay, QTime(10, 0));
        const QDateTime today = localMidnight(switchDay);
        d.addTask("plan", [&](TasksCompanion& t) { t.scheduledDate = today; });
        const QString overdue =
            d.addTask("renew", [&](TasksCompanion& t) { t.dueDate = localMidnight(switchDay.addDays(-1)); });
        TaskListCardModel model;
        model.attach(d.c());
        d.settle();
        EXPECT_EQ(shown(model), (QStringList{"today: plan", "overdue: renew", "backlog: "}));

        d.c().notifier(completionLingerProvider).linger(overdue);
        await(d.db().tasksDao().setDone(overdue, true));
        d.settle();
        EXPECT_EQ(shown(model), (QStringList{"today: plan", "overdue: renew!", "backlog: "}))
            << "the tick is seen before the row goes";
        EXPECT_TRUE(model.fadingIds().isEmpty());

        d.clock().advance(3400ms);
        d.settle();
        EXPECT_EQ(model.fadingIds(), QStringList{overdue});
        EXPECT_EQ(shown(model), (QStringList{"today: plan", "overdue: renew!", "backlog: "}));

        d.clock().advance(600ms);
        d.settle();
        EXPECT_TRUE(model.fadingIds().isEmpty());
        EXPECT_EQ(shown(model), (QStringList{"today: plan", "backlog: "}));
    }
}

TEST(TaskListFeed, TheTimedTaskIsTheRunningRowWithItsTime) {
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        TodayData d(zone, switchDay, QTime(10, 0));
        const QString task =
            d.addTask("plan", [&](TasksCompanion& t) { t.scheduledDate = localMidnight(switchDay); });
        TaskListCardModel model;
        model.attach(d.c());
        d.settle();
        EXPECT_EQ(model.runningTaskId(), "");

        auto& timer = d.c().notifier(timerControllerProvider);
        await(timer.start(task));
        d.settle();
        EXPECT_EQ(model.runningTaskId(), task);
        EXPECT_EQ(model.runningTime(), "00:00");

        d.clock().advance(65s);
        d.settle();
        EXPECT_EQ(model.runningTime(), "01:05");

        await(timer.stop());
        d.settle();
        EXPECT_EQ(model.runningTaskId(), "");
        EXPECT_EQ(model.runningTime(), "");
    }
}

TEST(TaskListFeed, GroupsTheScreenFilteredStayWhenTodayChanges) {
    TodayData d("America/Havana", switchDay, QTime(10, 0));
    const QDateTime today = localMidnight(switchDay);
    d.addTask("plan", [&](TasksCompanion& t) { t.scheduledDate = today; });
    TaskListCardModel model;
    model.attach(d.c());
    d.settle();

    TodayTask kept;
    kept.id = "kept";
    kept.title = "kept";
    model.setGroupsValue(QVariant::fromValue(TaskGroups{.today = {kept}}));
    EXPECT_EQ(shown(model), (QStringList{"today: kept", "backlog: "}));

    d.addTask("write", [&](TasksCompanion& t) { t.scheduledDate = today; });
    d.settle();
    EXPECT_EQ(shown(model), (QStringList{"today: kept", "backlog: "}))
        << "today's own groups do not take over";
}
