#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/task_note_links.h"
#include "tests/support/tasks_fixture.h"

using namespace orvel;
using test::local;

namespace {

class TaskWritesTest : public test::TasksFixture {
protected:
    QString waitingTask() {
        auto t = TasksCompanion::insert(QStringLiteral("waiting on Ana"));
        t.status = TaskStatus::waiting;
        t.waitingOnKind = WaitingOnKind::person;
        t.waitingOn = QStringLiteral("Ana");
        t.followUpDate = local(2024, 3, 14);
        return addTask(t);
    }
};

} // namespace

TEST_F(TaskWritesTest, SetDone_CompletesAndReopensClearingTheWaitingStateAndClosingTheRun) {
    const QString id = waitingTask();
    addRun(id, local(2024, 3, 12, 9));

    test::await(dao().setDone(id, true));
    Task done = task(id);
    EXPECT_EQ(done.status, TaskStatus::done);
    EXPECT_EQ(done.completedAt, clock_.now());
    EXPECT_EQ(done.updatedAt, clock_.now());
    EXPECT_FALSE(done.waitingOnKind || done.waitingOn || done.followUpDate);
    EXPECT_EQ(runsOf(id).front().endedAt, clock_.now());

    // Reopening gives to do, whatever the status before, and closes a run opened meanwhile.
    addRun(id, local(2024, 3, 12, 10));
    clock_.advance(std::chrono::minutes(5));
    test::await(dao().setDone(id, false));
    const Task reopened = task(id);
    EXPECT_EQ(reopened.status, TaskStatus::todo);
    EXPECT_FALSE(reopened.completedAt.has_value());
    EXPECT_EQ(runsOf(id).back().endedAt, clock_.now());
}

TEST_F(TaskWritesTest, SetDone_AFailureInTheAgentRunStepLeavesTheTaskUnchanged) {
    const QString id = waitingTask();
    addRun(id, local(2024, 3, 12, 9));
    const Task before = task(id);
    f_.run([](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_run_close BEFORE UPDATE ON agent_runs "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    });

    clock_.advance(std::chrono::minutes(1));
    EXPECT_THROW(test::await(dao().setDone(id, true)), SqlError);
    EXPECT_EQ(task(id), before);
    EXPECT_FALSE(runsOf(id).front().endedAt.has_value());
}

TEST_F(TaskWritesTest, SetWaiting_StoresTheFollowUpDayAtMidnightAndClosesTheRunUnlessTold) {
    const QString id = addTask(QStringLiteral("ask Ana"));
    addRun(id, local(2024, 3, 12, 9));

    test::await(dao().setWaiting(id, WaitingOnKind::person, QStringLiteral("Ana"),
                                 WaitingOptions{false, local(2024, 3, 15, 15, 40)}));
    Task waiting = task(id);
    EXPECT_EQ(waiting.status, TaskStatus::waiting);
    EXPECT_EQ(waiting.waitingOnKind, WaitingOnKind::person);
    EXPECT_EQ(waiting.waitingOn, QStringLiteral("Ana"));
    EXPECT_EQ(waiting.followUpDate, local(2024, 3, 15));
    EXPECT_FALSE(runsOf(id).front().endedAt.has_value()) << "closeAgentRun false keeps the run open";

    test::await(dao().setWaiting(id, WaitingOnKind::team, QStringLiteral("Platform")));
    waiting = task(id);
    EXPECT_FALSE(waiting.followUpDate.has_value());
    EXPECT_EQ(runsOf(id).front().endedAt, clock_.now());
}

TEST_F(TaskWritesTest, StopWaiting_OnlyChangesAWaitingTaskButClosesTheRunEitherWay) {
    auto busy = TasksCompanion::insert(QStringLiteral("in progress"));
    busy.status = TaskStatus::inProgress;
    const QString inProgress = addTask(busy);
    addRun(inProgress, local(2024, 3, 12, 9));
    const Task before = task(inProgress);
    test::await(dao().stopWaiting(inProgress));
    EXPECT_EQ(task(inProgress), before);
    EXPECT_EQ(runsOf(inProgress).front().endedAt, clock_.now());

    const QString waiting = waitingTask();
    test::await(dao().stopWaiting(waiting));
    const Task back = task(waiting);
    EXPECT_EQ(back.status, TaskStatus::todo);
    EXPECT_FALSE(back.waitingOnKind || back.waitingOn || back.followUpDate);
}

TEST_F(TaskWritesTest, MoveToBacklog_KeepsADueDayAheadAndClearsOneThatHasCome) {
    auto dueOn = [&](const QDateTime& due) {
        auto t = TasksCompanion::insert(QStringLiteral("task"));
        t.scheduledDate = today();
        t.dueDate = due;
        return addTask(t);
    };
    const QString tomorrow = dueOn(local(2024, 3, 13));
    const QString dueToday = dueOn(today());
    const QString overdue = dueOn(local(2024, 3, 1));
    for (const QString& id : {tomorrow, dueToday, overdue})
        test::await(dao().moveToBacklog(id, local(2024, 3, 12, 16)));

    EXPECT_FALSE(task(tomorrow).scheduledDate.has_value());
    EXPECT_EQ(task(tomorrow).dueDate, local(2024, 3, 13));
    EXPECT_FALSE(task(dueToday).dueDate.has_value());
    EXPECT_FALSE(task(overdue).dueDate.has_value());
    const QStringList backlog = test::idsOf(test::await(dao().getBacklogWithProject(today())));
    EXPECT_EQ(backlog.size(), 3);
    // An unknown id changes nothing and raises nothing.
    test::await(dao().moveToBacklog(QStringLiteral("missing"), today()));
}

TEST_F(TaskWritesTest, ReorderTasks_WritesPositionsWithOneSharedUpdateTime) {
    const QString a = addTask(QStringLiteral("a"));
    const QString b = addTask(QStringLiteral("b"));
    const QString c = addTask(QStringLiteral("c"));
    const QString untouched = addTask(QStringLiteral("d"));
    test::await(dao().reorderTasks({c, a, b, QStringLiteral("missing")}));
    EXPECT_EQ(task(c).sortOrder, 0);
    EXPECT_EQ(task(a).sortOrder, 1);
    EXPECT_EQ(task(b).sortOrder, 2);
    EXPECT_FALSE(task(untouched).sortOrder.has_value());
    EXPECT_EQ(task(c).updatedAt, task(a).updatedAt);
    EXPECT_EQ(task(a).updatedAt, task(b).updatedAt);
}

TEST_F(TaskWritesTest, CarryOver_MovesOnlyOpenTasksAndRestoreGivesBackTheExactTimes) {
    auto scheduled = [&](TaskStatus status, const QDateTime& on) {
        auto t = TasksCompanion::insert(QStringLiteral("task"));
        t.status = status;
        t.scheduledDate = on;
        t.updatedAt = local(2024, 3, 1);
        return addTask(t);
    };
    const QString todo = scheduled(TaskStatus::todo, local(2024, 3, 11, 9, 17, 43));
    const QString inProgress = scheduled(TaskStatus::inProgress, local(2024, 3, 4));
    const QString waiting = scheduled(TaskStatus::waiting, local(2024, 3, 11));
    const QString done = scheduled(TaskStatus::done, local(2024, 3, 11));
    const QString cancelled = scheduled(TaskStatus::cancelled, local(2024, 3, 11));
    const QString alreadyToday = scheduled(TaskStatus::todo, today());

    const auto undo = test::await(dao().carryOverTo(local(2024, 3, 12, 8)));
    const QMap<QString, QDateTime> expected{{todo, local(2024, 3, 11, 9, 17, 43)},
                                            {inProgress, local(2024, 3, 4)}};
    EXPECT_EQ(undo, expected);
    EXPECT_EQ(task(todo).scheduledDate, today());
    EXPECT_EQ(task(inProgress).scheduledDate, today());
    for (const QString& id : {waiting, done, cancelled})
        EXPECT_EQ(task(id).scheduledDate, local(2024, 3, 11));
    EXPECT_EQ(task(alreadyToday).updatedAt, local(2024, 3, 1));

    test::await(dao().restoreScheduledDates(undo));
    EXPECT_EQ(task(todo).scheduledDate, local(2024, 3, 11, 9, 17, 43));
    EXPECT_EQ(task(inProgress).scheduledDate, local(2024, 3, 4));
    EXPECT_EQ(task(todo).updatedAt, task(inProgress).updatedAt);

    // Nothing stale left (the restore put them back, so carry over once more first).
    test::await(dao().carryOverTo(today()));
    const QDateTime stamp = task(todo).updatedAt;
    EXPECT_TRUE(test::await(dao().carryOverTo(today())).isEmpty());
    EXPECT_EQ(task(todo).updatedAt, stamp);
}

TEST_F(TaskWritesTest, InsertUpdateAndDelete) {
    const QString id = genId();
    auto fresh = TasksCompanion::insert(QStringLiteral("new"));
    fresh.id = id;
    EXPECT_GT(test::await(dao().insertTask(fresh)), 0);
    EXPECT_EQ(task(id).status, TaskStatus::todo);
    EXPECT_EQ(task(id).priority, TaskPriority::medium);

    TasksCompanion edit;
    edit.id = id;
    edit.title = QStringLiteral("renamed");
    EXPECT_TRUE(test::await(dao().updateTask(edit)));
    EXPECT_EQ(task(id).title, QStringLiteral("renamed"));
    edit.id = QStringLiteral("missing");
    EXPECT_FALSE(test::await(dao().updateTask(edit)));

    // A task and a link go in together or not at all.
    const QString withLink = genId();
    auto linked = TasksCompanion::insert(QStringLiteral("with link"));
    linked.id = withLink;
    const auto badLink = TaskLinksCompanion::insert(QStringLiteral("another task"), ExternalLinkType::url,
                                                    QStringLiteral("doc"), QStringLiteral("https://doc"));
    EXPECT_THROW(test::await(dao().insertTaskWithLink(linked, badLink)), SqlError);
    EXPECT_EQ(f_.count(QStringLiteral("tasks"), QStringLiteral("id = '%1'").arg(withLink)), 0);

    // Deleting a parent keeps its subtasks, without parent.
    auto child = TasksCompanion::insert(QStringLiteral("child"));
    child.parentTaskId = id;
    const QString childId = addTask(child);
    EXPECT_EQ(test::await(dao().deleteTask(id)), 1);
    EXPECT_FALSE(task(childId).parentTaskId.has_value());
}

TEST_F(TaskWritesTest, NotesOfATask_OwnNoteAndLinksAreSeparate) {
    const QString id = addTask(QStringLiteral("task"));
    const QString noteId = genId();
    auto note = NotesCompanion::insert(QStringLiteral("note"));
    note.id = noteId;
    f_.run([&](SqlConnection& c) { c.insert(f_.db->notes(), note); });

    test::await(dao().linkNoteToTask(id, noteId));
    test::await(dao().linkNoteToTask(id, noteId));
    EXPECT_EQ(f_.count(QStringLiteral("task_note_links")), 1);
    EXPECT_FALSE(task(id).noteId.has_value());

    EXPECT_EQ(test::await(dao().setTaskNote(id, noteId)), 1);
    EXPECT_EQ(task(id).noteId, noteId);
    EXPECT_EQ(test::await(dao().unlinkNoteFromTask(id, noteId)), 1);
    EXPECT_EQ(task(id).noteId, noteId);

    EXPECT_EQ(test::await(dao().setScheduledDate(id, local(2024, 3, 14, 15, 40))), 1);
    EXPECT_EQ(task(id).scheduledDate, local(2024, 3, 14));
    test::await(dao().setScheduledDate(id, std::nullopt));
    EXPECT_FALSE(task(id).scheduledDate.has_value());
}
