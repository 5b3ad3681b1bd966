// A drop on the Today list: within a section it only reorders; from elsewhere it schedules or moves the
// task first, the writes in order, and a failed write stops the rest.
#include "app/features/today/task_list_store.h"
#include "tests/app/features/today/fake_task_list_store.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QStringList todayIds{"a", "b", "c"};

QDateTime midnight(int day) {
    return QDateTime(QDate(2024, 3, day), QTime(0, 0));
}

} // namespace

TEST(TaskListDrop, WithinASectionOnlyReorders) {
    FakeTaskListStore store;
    const auto before =
        await(dropTaskInSection(store, todayIds, TaskListSection::today, "a", 3, midnight(10)));
    EXPECT_FALSE(before);
    EXPECT_EQ(store.calls, QStringList{"reorderTasks(b,c,a)"})
        << "the first row on the trailing slot goes last";
}

TEST(TaskListDrop, FromTheBacklogIntoTodaySchedulesReadingTheRowFirst) {
    // Havana's clocks change at midnight: today is whatever day the provider says, never recomputed here.
    ScopedTimeZone zone("America/Havana");
    FakeTaskListStore store;
    Task row;
    row.id = "x";
    row.title = "Write report";
    row.estimatedDuration = 90;
    store.row = row;
    const QDateTime today = midnight(10);
    const auto before = await(dropTaskInSection(store, todayIds, TaskListSection::today, "x", 1, today));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->id, "x");
    EXPECT_FALSE(before->scheduledDate) << "the row as it was before the write";
    EXPECT_EQ(store.calls,
              (QStringList{"getTaskById(x)", "setScheduledDate(x, " + today.toString(Qt::ISODate) + ")",
                           "reorderTasks(a,x,b,c)"}));
}

TEST(TaskListDrop, IntoTheBacklogMovesItWithoutAFitCheck) {
    FakeTaskListStore store;
    const QDateTime today = midnight(10);
    const auto before = await(dropTaskInSection(store, {"p", "q"}, TaskListSection::backlog, "a", 0, today));
    EXPECT_FALSE(before);
    EXPECT_EQ(store.calls,
              (QStringList{"moveToBacklog(a, " + today.toString(Qt::ISODate) + ")", "reorderTasks(a,p,q)"}));
}

TEST(TaskListDrop, AFailedWriteStopsTheRest) {
    struct Case {
        const char* failOn;
        TaskListSection section;
        QStringList expected;
    };
    const Case cases[] = {
        {"setScheduledDate",
         TaskListSection::reviewQueue,
         {"getTaskById(x)", "setScheduledDate(x, 2024-03-10T00:00:00)"}},
        {"getTaskById", TaskListSection::today, {"getTaskById(x)"}},
        {"moveToBacklog", TaskListSection::backlog, {"moveToBacklog(x, 2024-03-10T00:00:00)"}},
    };
    for (const Case& c : cases) {
        FakeTaskListStore store;
        store.failOn = c.failOn;
        EXPECT_THROW(await(dropTaskInSection(store, todayIds, c.section, "x", 0, midnight(10))),
                     std::runtime_error)
            << c.failOn;
        EXPECT_EQ(store.calls, c.expected) << c.failOn;
    }
}
