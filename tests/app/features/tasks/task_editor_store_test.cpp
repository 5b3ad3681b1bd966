// The editor's writes against a fresh database: one save is one transaction, and a task deleted
// meanwhile is reported instead of saved.
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/features/tasks/task_editor_store.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

class TaskEditorStoreTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2024, 3, 12, 10, 0)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};

    TasksDao& tasks() { return *container.read(tasksDaoProvider); }
    TaskEditorStore& store() { return *container.read(taskEditorStoreProvider); }

    TasksCompanion edit(const QString& id, const QString& title) {
        TasksCompanion update;
        update.id = id;
        update.title = title;
        return update;
    }
};

TEST_F(TaskEditorStoreTest, OneSaveWritesTheSeriesAndTheWaitingStateTogether) {
    auto first = TasksCompanion::insert(QStringLiteral("Weekly review"));
    first.scheduledDate = local(2024, 3, 15);
    const QString id =
        await(tasks().insertRecurringTask(first, QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=FR")));

    TaskEditWrites writes{
        edit(id, QStringLiteral("Weekly review with Ada")),
        QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO"),
        false,
        {WaitingWrite::Change::set, WaitingOnKind::person, QStringLiteral("Ada"), local(2024, 3, 18)}};
    EXPECT_TRUE(await(store().saveEdit(writes)));

    const Task task = *await(tasks().getTaskById(id));
    EXPECT_EQ(task.title, "Weekly review with Ada");
    EXPECT_EQ(task.status, TaskStatus::waiting);
    EXPECT_EQ(task.waitingOn, "Ada");
    EXPECT_EQ(task.followUpDate, local(2024, 3, 18));
    const auto series = await(tasks().getSeriesForTask(id));
    ASSERT_TRUE(series);
    EXPECT_EQ(series->rule, "RRULE:FREQ=WEEKLY;BYDAY=MO");
    EXPECT_EQ(series->title, "Weekly review with Ada");
}

TEST_F(TaskEditorStoreTest, EndingTheRepeatKeepsTheTaskAndStopsItsWait) {
    auto first = TasksCompanion::insert(QStringLiteral("Water the plants"));
    const QString id = await(tasks().insertRecurringTask(first, QStringLiteral("RRULE:FREQ=DAILY")));
    await(tasks().setWaiting(id, WaitingOnKind::team, QStringLiteral("Facilities")));

    EXPECT_TRUE(await(store().saveEdit(
        {edit(id, QStringLiteral("Water the plants")), std::nullopt, true, {WaitingWrite::Change::stop}})));
    const Task task = *await(tasks().getTaskById(id));
    EXPECT_EQ(task.seriesId, std::nullopt);
    EXPECT_EQ(task.status, TaskStatus::todo);
    EXPECT_EQ(await(tasks().getSeriesForTask(id)), std::nullopt);
}

TEST_F(TaskEditorStoreTest, ATaskDeletedMeanwhileIsReportedAndNothingIsWritten) {
    for (const bool recurring : {false, true}) {
        const QString id = genId();
        auto task = TasksCompanion::insert(QStringLiteral("Gone soon"));
        task.id = id;
        await(tasks().insertTask(task));
        await(tasks().deleteTask(id));

        TaskEditWrites writes{edit(id, QStringLiteral("Renamed")),
                              std::nullopt,
                              false,
                              {WaitingWrite::Change::set, WaitingOnKind::person, QStringLiteral("Ada"), {}}};
        if (recurring) writes.seriesRule = QStringLiteral("RRULE:FREQ=DAILY");
        EXPECT_FALSE(await(store().saveEdit(writes))) << (recurring ? "recurring" : "plain");
        EXPECT_EQ(await(tasks().getTaskById(id)), std::nullopt);
    }
    EXPECT_EQ(await(tasks().getBacklogWithProject(local(2024, 3, 12))).size(), 0u)
        << "no series made a task of its own";
}

} // namespace
