#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/time/local_day.h"
#include "tests/support/timer_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

namespace {

class TaskCommandsTest : public test::TimerFixture {
protected:
    std::shared_ptr<AppDatabase> database() {
        return std::shared_ptr<AppDatabase>(std::shared_ptr<void>(), f_.db.get());
    }
    // Commands in step with the fixture's timer (made on first use, as the app's is).
    TaskCommands commands() {
        return TaskCommands(database(), [this] { return &timer(); });
    }
    // Commands in an app where nothing has made the timer yet.
    TaskCommands commandsWithoutTimer() {
        return TaskCommands(database(), [] { return nullptr; });
    }

    std::optional<Task> task(const QString& id) { return await(f_.db->tasksDao().getTaskById(id)); }
    std::vector<Task> tasks() {
        return f_.run([&](SqlConnection& c) { return c.select(f_.db->tasks()).get(); });
    }
    // A running timer on the task, its entry written.
    TimerController& timing(const QString& taskId) {
        auto& t = restoredTimer();
        await(t.start(taskId));
        EXPECT_TRUE(t.current() && t.current()->entryId);
        return t;
    }
};

TEST_F(TaskCommandsTest, CompletingATimedTaskStopsTheTimerAndClosesItsEntryWhereTheTaskWasDone) {
    const QString timed = addTask(QStringLiteral("Write report"));
    auto& t = timing(timed);
    clock_.advance(25min);

    await(commands().complete(timed));

    EXPECT_FALSE(t.current());
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].endedAt, local(2026, 3, 9, 9, 25));
    EXPECT_EQ(entries()[0].durationSeconds, 25 * 60);
    EXPECT_EQ(task(timed)->status, TaskStatus::done);
    EXPECT_EQ(task(timed)->completedAt, local(2026, 3, 9, 9, 25));
}

TEST_F(TaskCommandsTest, ClosingAnotherTaskLeavesTheTimerRunning) {
    const QString timed = addTask(QStringLiteral("Write report"));
    const QString other = addTask(QStringLiteral("Reply to Ilse"));
    auto& t = timing(timed);
    clock_.advance(5min);

    await(commands().complete(other));
    await(commands().deleteTask(other));

    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->taskId, timed);
    EXPECT_EQ(runningEntries().size(), 1u);
}

TEST_F(TaskCommandsTest, DeletingATimedTaskStopsTheTimerAndItsEntriesGoWithIt) {
    const QString timed = addTask(QStringLiteral("Write report"));
    addEntry(timed, local(2026, 3, 8, 10, 0), local(2026, 3, 8, 11, 0));
    auto& t = timing(timed);
    clock_.advance(5min);

    await(commands().deleteTask(timed));

    EXPECT_FALSE(t.current());
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(task(timed));
    // Nothing runs that a later start would have to close.
    const QString next = addTask(QStringLiteral("Next"));
    await(t.start(next));
    EXPECT_EQ(runningEntries().size(), 1u);
}

TEST_F(TaskCommandsTest, ClosingWhileTheTimersEntryIsStillBeingWrittenLeavesNothingRunning) {
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "complete");
        const QString timed = addTask(QStringLiteral("Write report"));
        auto& t = restoredTimer();
        store_->holdStarts = true;
        auto starting = t.start(timed);
        ASSERT_TRUE(test::waitUntil([&] { return store_->heldStarts() == 1; }));
        store_->holdStarts = false;
        clock_.advance(2min);

        if (deleting)
            await(commands().deleteTask(timed));
        else
            await(commands().complete(timed));
        clock_.advance(1min); // the insert's answer comes late
        store_->releaseStart();
        try {
            await(std::move(starting));
        } catch (const std::exception&) {
            // The entry of a deleted task cannot be written; the timer stays stopped either way.
        }
        test::drainEvents();

        EXPECT_FALSE(t.current());
        EXPECT_TRUE(runningEntries().empty());
        if (!deleting) {
            ASSERT_EQ(entries().size(), 1u);
            EXPECT_EQ(entries()[0].endedAt, local(2026, 3, 9, 9, 2)) << "it ends when the task was done";
            EXPECT_EQ(task(timed)->status, TaskStatus::done);
        }
        f_.run([&](SqlConnection& c) {
            c.deleteWhere(f_.db->timeEntries(), f_.db->timeEntries().id.isNotNull());
        });
        clock_.set(local(2026, 3, 9, 9, 0));
    }
}

TEST_F(TaskCommandsTest, AnAgentCannotCloseATaskTheUserIsTiming) {
    // Once while the timer's entry is written, once while it is still being inserted.
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "entry pending" : "entry written");
        const QString timed = addTask(QStringLiteral("Write report"));
        auto& t = restoredTimer();
        store_->holdStarts = pending;
        auto starting = t.start(timed);
        if (pending)
            ASSERT_TRUE(test::waitUntil([&] { return store_->heldStarts() == 1; }));
        else
            await(std::move(starting));

        EXPECT_THROW(await(commands().complete(timed, TaskActor::agent)), TaskTimedError);

        EXPECT_EQ(task(timed)->status, TaskStatus::todo);
        ASSERT_TRUE(t.current());
        EXPECT_EQ(t.current()->taskId, timed);
        if (pending) {
            store_->holdStarts = false;
            store_->releaseStart();
            await(std::move(starting));
        }
        EXPECT_EQ(runningEntries().size(), 1u);
        await(t.stop());
    }
}

TEST_F(TaskCommandsTest, AnAgentIsRefusedAnEntryRunningInTheDatabaseBeforeTheTimerAdoptedIt) {
    const QString timed = addTask(QStringLiteral("Write report"));
    addEntry(timed, local(2026, 3, 9, 8, 0), std::nullopt);

    EXPECT_THROW(await(commandsWithoutTimer().complete(timed, TaskActor::agent)), TaskTimedError);
    EXPECT_EQ(task(timed)->status, TaskStatus::todo);

    // The user's own completion closes it, and a timer made afterwards finds nothing to adopt.
    await(commandsWithoutTimer().complete(timed));
    EXPECT_TRUE(runningEntries().empty());
    EXPECT_FALSE(restoredTimer().current());
}

TEST_F(TaskCommandsTest, AnAgentsDoneRunCompletesItsTaskUnlessTheUserIsTimingIt) {
    const QString id = addTask(QStringLiteral("Refactor the parser"));
    AgentRunsDao& runs = f_.db->agentRunsDao();
    await(runs.delegate(id, QStringLiteral("Claude Code")));
    // Timed by the app's timer; then by an entry only in the database, which no timer has adopted.
    auto& t = timing(id);
    EXPECT_THROW(await(commands().finishAgentRun(id, true, 30, QStringLiteral("All done"))), TaskTimedError);
    await(t.stop());
    addEntry(id, local(2026, 3, 9, 8, 0), std::nullopt);
    EXPECT_THROW(await(commandsWithoutTimer().finishAgentRun(id, true, 30, QStringLiteral("All done"))),
                 TaskTimedError);
    EXPECT_NE(task(id)->status, TaskStatus::done);
    EXPECT_TRUE(await(runs.openRunFor(id))) << "the run stays open";
    EXPECT_EQ(runningEntries().size(), 1u);

    // Handing back never touches the user's timer, so it is not refused.
    EXPECT_TRUE(await(commandsWithoutTimer().finishAgentRun(id, false)));
    EXPECT_EQ(task(id)->status, TaskStatus::todo);
    EXPECT_FALSE(await(commandsWithoutTimer().finishAgentRun(id, false))) << "no open run left";

    f_.run(
        [&](SqlConnection& c) { c.deleteWhere(f_.db->timeEntries(), f_.db->timeEntries().id.isNotNull()); });
    await(runs.delegate(id, QStringLiteral("Claude Code")));
    clock_.advance(10min);
    EXPECT_TRUE(await(commands().finishAgentRun(id, true, 30, QStringLiteral("All done"))));
    EXPECT_EQ(task(id)->status, TaskStatus::done);
    EXPECT_EQ(task(id)->completedAt, clock_.now());
    EXPECT_FALSE(await(runs.openRunFor(id)));
}

TEST_F(TaskCommandsTest, AFailedCompletionLeavesTheTimerAndItsEntryRunning) {
    const QString timed = addTask(QStringLiteral("Write report"));
    auto& t = timing(timed);
    // The task's own write fails after its entry was closed: both roll back together.
    f_.run([&](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_done BEFORE UPDATE OF status ON tasks "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    });

    EXPECT_ANY_THROW(await(commands().complete(timed)));

    ASSERT_TRUE(t.current());
    EXPECT_EQ(runningEntries().size(), 1u);
    EXPECT_EQ(task(timed)->status, TaskStatus::todo);
    f_.run([&](SqlConnection& c) { c.execute(QStringLiteral("DROP TRIGGER refuse_done")); });
}

TEST_F(TaskCommandsTest, CompletingAnOccurrenceProducesTheNextAndReopeningClearsTheCompletion) {
    NewTask daily;
    daily.task = TasksCompanion::insert(QStringLiteral("Stand-up"));
    daily.task.scheduledDate = local(2026, 3, 9);
    daily.rule = QStringLiteral("RRULE:FREQ=DAILY");
    const QString first = await(commands().create(daily));

    await(commands().complete(first));

    const auto all = tasks();
    ASSERT_EQ(all.size(), 2u);
    const Task& next = all[0].id == first ? all[1] : all[0];
    EXPECT_EQ(next.scheduledDate, local(2026, 3, 10));
    EXPECT_EQ(next.seriesId, task(first)->seriesId);

    await(commands().reopen(first));
    EXPECT_EQ(task(first)->status, TaskStatus::todo);
    EXPECT_FALSE(task(first)->completedAt);
}

TEST_F(TaskCommandsTest, ANewTaskAndItsLinksAreWrittenTogetherOrNotAtAll) {
    const QString id = genId();
    NewTask imported;
    imported.task = TasksCompanion::insert(QStringLiteral("OPS-12 Fix the login"));
    imported.task.id = id;
    imported.links.push_back(
        TaskLinksCompanion::insert(id, ExternalLinkType::jira, QStringLiteral("OPS-12"),
                                   QStringLiteral("https://acme.atlassian.net/browse/OPS-12")));
    EXPECT_EQ(await(commands().create(imported)), id);
    EXPECT_EQ(await(f_.db->tasksDao().getLinksForTask(id)).size(), 1u);

    // A link naming a task that does not exist fails the insert, and the task with it.
    NewTask broken;
    broken.task = TasksCompanion::insert(QStringLiteral("Orphan"));
    broken.links.push_back(TaskLinksCompanion::insert(QStringLiteral("missing"), ExternalLinkType::url,
                                                      QStringLiteral("Spec"),
                                                      QStringLiteral("https://example.com")));
    EXPECT_ANY_THROW(await(commands().create(broken)));
    EXPECT_EQ(tasks().size(), 1u);
}

TEST_F(TaskCommandsTest, ADropWritesItsDayAndItsOrderTogether) {
    const QString a = addTask(QStringLiteral("A"));
    const QString b = addTask(QStringLiteral("B"));
    TasksCompanion due;
    due.dueDate = local(2026, 3, 9);
    due.scheduledDate = local(2026, 3, 9);
    due.title = QStringLiteral("C");
    const QString c = addTask(due);

    await(commands().schedule(a, local(2026, 3, 9, 15, 40), QStringList{b, a}));
    EXPECT_EQ(task(a)->scheduledDate, local(2026, 3, 9));
    EXPECT_EQ(task(a)->sortOrder, 1);
    EXPECT_EQ(task(b)->sortOrder, 0);

    // Back to the backlog: a due day that has come goes too.
    await(commands().moveToBacklog(c, local(2026, 3, 9), QStringList{c, b}));
    EXPECT_FALSE(task(c)->scheduledDate);
    EXPECT_FALSE(task(c)->dueDate);
    EXPECT_EQ(task(c)->sortOrder, 0);
    EXPECT_EQ(task(b)->sortOrder, 1);

    await(commands().unschedule(a));
    EXPECT_FALSE(task(a)->scheduledDate);
}

TEST_F(TaskCommandsTest, DropsOnADayWhoseClockChangesAtMidnightKeepItsFirstInstant) {
    // In Havana 8 March 2026 starts at 01:00: there is no midnight to store.
    const test::ScopedTimeZone havana("America/Havana");
    const QDateTime afternoon(QDate(2026, 3, 8), QTime(15, 40));
    const QDateTime firstInstant = localDayOf(afternoon);
    ASSERT_EQ(firstInstant.time(), QTime(1, 0));
    TasksCompanion due = TasksCompanion::insert(QStringLiteral("Due that day"));
    due.dueDate = firstInstant;
    const QString id = addTask(due);

    await(commands().schedule(id, afternoon));
    EXPECT_EQ(task(id)->scheduledDate, firstInstant);

    // Back to the backlog on that day: the due day has come, so it goes.
    await(commands().moveToBacklog(id, afternoon));
    EXPECT_FALSE(task(id)->scheduledDate);
    EXPECT_FALSE(task(id)->dueDate);
}

} // namespace
