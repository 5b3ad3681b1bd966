#include "app/core/database/app_database.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "tests/support/live_values.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
const QDateTime s0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);

struct EntriesFixture : DatabaseFixture {
    TimeEntriesDao& dao = db->timeEntriesDao();

    EntriesFixture() {
        run([&](SqlConnection& c) {
            for (const char* id : {"p1", "p2", "p3"}) {
                auto project = ProjectsCompanion::insert(QString::fromLatin1(id));
                project.id = QString::fromLatin1(id);
                c.insert(db->projects(), project);
            }
        });
    }
    void addTask(const QString& id, const std::optional<QString>& projectId = std::nullopt) {
        run([&](SqlConnection& c) {
            auto task = TasksCompanion::insert(QStringLiteral("Task ") + id);
            task.id = id;
            task.projectId = projectId;
            c.insert(db->tasks(), task);
        });
    }
    TimeEntry entry(const QString& id) {
        return run([&](SqlConnection& c) {
            const auto& entries = db->timeEntries();
            return c.select(entries).where(entries.id == id).getSingle();
        });
    }
    qint64 running() { return count(QStringLiteral("time_entries"), QStringLiteral("ended_at IS NULL")); }
};

QStringList idsOf(const std::vector<TimeEntry>& entries) {
    QStringList ids;
    for (const auto& e : entries)
        ids << e.id;
    return ids;
}
} // namespace

TEST(TimeEntriesDao, StopTimer_ClampsAnEndBeforeTheStartAndAStopWithoutEndTakesNow) {
    EntriesFixture f;
    f.addTask(QStringLiteral("t"));
    const QString id = test::await(f.dao.startTimer(QStringLiteral("t"), std::nullopt, s0));
    EXPECT_EQ(f.entry(id).endedAt, std::nullopt);
    EXPECT_EQ(f.entry(id).durationSeconds, std::nullopt);

    test::await(f.dao.stopTimer(id, s0.addSecs(-60)));
    EXPECT_EQ(f.entry(id).endedAt, s0);
    EXPECT_EQ(f.entry(id).durationSeconds, 0);

    test::await(f.dao.stopTimer(id, s0.addMSecs(90'999)));
    EXPECT_EQ(f.entry(id).durationSeconds, 90) << "a second stop rewrites the end; seconds are truncated";

    const QDateTime now = s0.addSecs(3600);
    TestClock clock(now);
    ScopedClock useClock(clock);
    test::await(f.dao.stopTimer(id));
    EXPECT_EQ(f.entry(id).endedAt, now);
    EXPECT_EQ(f.entry(id).durationSeconds, 3600);
    EXPECT_EQ(f.entry(id).updatedAt, now);
    test::await(f.dao.stopTimer(QStringLiteral("missing")));
}

TEST(TimeEntriesDao, StartTimer_ClosesTheEntryStillRunningSoNeverTwoRun) {
    EntriesFixture f;
    f.addTask(QStringLiteral("a"));
    f.addTask(QStringLiteral("b"));
    const QString first = test::await(f.dao.startTimer(QStringLiteral("a"), std::nullopt, s0));
    const QString second =
        test::await(f.dao.startTimer(QStringLiteral("b"), QStringLiteral("p1"), s0.addSecs(600)));
    EXPECT_EQ(f.entry(first).endedAt, s0.addSecs(600));
    EXPECT_EQ(f.entry(first).durationSeconds, 600);
    EXPECT_EQ(test::await(f.dao.getRunningEntry())->id, second);

    // A start before the running entry's own start closes that entry at its start, with nothing tracked.
    const QString third = test::await(f.dao.startTimer(std::nullopt, QStringLiteral("p2"), s0.addSecs(300)));
    EXPECT_EQ(f.entry(second).endedAt, s0.addSecs(600));
    EXPECT_EQ(f.entry(second).durationSeconds, 0);
    EXPECT_EQ(f.running(), 1);
    EXPECT_EQ(test::await(f.dao.getRunningEntry())->id, third);
    EXPECT_EQ(f.entry(third).projectId, QStringLiteral("p2"));
}

TEST(TimeEntriesDao, ReopenEntry_IsRefusedWhileAnotherEntryRuns) {
    EntriesFixture f;
    f.addTask(QStringLiteral("t"));
    EXPECT_EQ(test::await(f.dao.reopenEntry(QStringLiteral("missing"))), std::nullopt);
    test::await(f.dao.createManualEntry(QStringLiteral("t"), std::nullopt, s0, s0.addSecs(120)));
    const QString finished = test::await(f.dao.watchEntriesForTask(QStringLiteral("t")).first()).front().id;
    const QString running = test::await(f.dao.startTimer(QStringLiteral("t"), std::nullopt, s0.addSecs(600)));
    const TimeEntry finishedBefore = f.entry(finished), runningBefore = f.entry(running);

    EXPECT_EQ(test::await(f.dao.reopenEntry(finished)), std::nullopt);
    EXPECT_EQ(f.entry(finished), finishedBefore);
    EXPECT_EQ(f.entry(running), runningBefore);

    test::await(f.dao.stopTimer(running, s0.addSecs(700)));
    const auto reopened = test::await(f.dao.reopenEntry(finished));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->id, finished);
    EXPECT_EQ(reopened->endedAt, std::nullopt);
    EXPECT_EQ(reopened->durationSeconds, std::nullopt);
    EXPECT_EQ(test::await(f.dao.getRunningEntry())->id, finished);
}

TEST(TimeEntriesDao, EntryBeforeRunning_IsWrittenOnlyWhenItEndsByTheTimersStart) {
    EntriesFixture f;
    EXPECT_TRUE(test::await(f.dao.createProjectTimeEntryBeforeRunning(
        QStringLiteral("p1"), s0, s0.addSecs(60), std::nullopt, QStringLiteral("n"))));
    test::await(f.dao.startTimer(std::nullopt, std::nullopt, s0.addSecs(600)));
    EXPECT_FALSE(test::await(f.dao.createProjectTimeEntryBeforeRunning(
        std::nullopt, s0.addSecs(500), s0.addSecs(601), std::nullopt, std::nullopt)));
    EXPECT_EQ(f.count(QStringLiteral("time_entries")), 2);
    EXPECT_TRUE(test::await(f.dao.createProjectTimeEntryBeforeRunning(
        std::nullopt, s0.addSecs(500), s0.addSecs(600), std::nullopt, std::nullopt)));
    EXPECT_EQ(f.count(QStringLiteral("time_entries")), 3);
}

TEST(TimeEntriesDao, GetRunningEntry_FailsRatherThanPickOneOfTwo) {
    EntriesFixture f;
    f.run([&](SqlConnection& c) {
        c.insert(f.db->timeEntries(), TimeEntriesCompanion::insert(s0));
        c.insert(f.db->timeEntries(), TimeEntriesCompanion::insert(s0.addSecs(1)));
    });
    EXPECT_THROW(test::await(f.dao.getRunningEntry()), RowCountError);
}

TEST(TimeEntriesDao, WorkSummaries_WithoutIdsNeverAskTheDatabase) {
    EntriesFixture f;
    test::await(f.db->close());
    EXPECT_TRUE(test::await(f.dao.workSummaryForTasks({})).isEmpty());
    test::LiveValues<TaskWorkSummaries> live(f.dao.watchWorkSummaryForTasks({}));
    ASSERT_TRUE(test::waitUntil([&] { return live.done; }));
    ASSERT_EQ(live.values.size(), 1u);
    EXPECT_TRUE(live.values.front().isEmpty());
    EXPECT_TRUE(live.errors.empty());
}

TEST(TimeEntriesDao, WorkSummaries_SumFinishedTimeTakeTheLatestStartAndCollapseDuplicates) {
    EntriesFixture f;
    for (const char* id : {"worked", "only-running", "untouched"})
        f.addTask(QString::fromLatin1(id));
    const QString worked = QStringLiteral("worked"), onlyRunning = QStringLiteral("only-running");
    test::await(f.dao.createManualEntry(worked, std::nullopt, s0, s0.addSecs(100)));
    test::await(f.dao.createProjectTimeEntry(QStringLiteral("p1"), s0.addSecs(500), s0.addSecs(700), worked));
    test::await(f.dao.startTimer(onlyRunning, std::nullopt, s0.addSecs(1000)));

    // More ids than SQLite takes as parameters, unless the duplicates go before the query is built.
    const int parameterLimit =
        f.run([](SqlConnection& c) { return sqlite3_limit(c.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1); });
    QStringList ids;
    while (ids.size() <= parameterLimit)
        ids << worked << onlyRunning << QStringLiteral("untouched");
    const TaskWorkSummaries expected{{worked, TaskWorkSummary{300, s0.addSecs(500)}},
                                     {onlyRunning, TaskWorkSummary{0, s0.addSecs(1000)}}};
    EXPECT_EQ(test::await(f.dao.workSummaryForTasks(ids)), expected);
    EXPECT_EQ(test::await(f.dao.totalSecondsForTask(worked)), 300);
    EXPECT_EQ(test::await(f.dao.totalSecondsForTask(QStringLiteral("untouched"))), 0);

    test::LiveValues<TaskWorkSummaries> live(f.dao.watchWorkSummaryForTasks({QStringLiteral("untouched")}));
    test::settle(f);
    EXPECT_TRUE(live.last().isEmpty());
    test::await(f.dao.createManualEntry(QStringLiteral("untouched"), std::nullopt, s0, s0.addSecs(60)));
    test::settle(f);
    EXPECT_EQ(live.last().value(QStringLiteral("untouched")), (TaskWorkSummary{60, s0}));
}

TEST(TimeEntriesDao, JoinedLists_CarryTheEntrysOwnProjectAndATaskWhenThereIsOne) {
    EntriesFixture f;
    f.addTask(QStringLiteral("t"), QStringLiteral("p1"));
    test::await(f.dao.createManualEntry(QStringLiteral("t"), QStringLiteral("p2"), s0, s0.addSecs(60)));
    test::await(f.dao.createProjectTimeEntry(QStringLiteral("p3"), s0.addSecs(120), s0.addSecs(180),
                                             std::nullopt, QStringLiteral("planning")));
    test::await(f.dao.createManualEntry(std::nullopt, std::nullopt, s0.addSecs(240), s0.addSecs(300)));

    const auto rows = test::await(f.dao.watchInRangeWithTaskAndProject(s0, s0.addSecs(241)).first());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].task->id, QStringLiteral("t"));
    EXPECT_EQ(rows[0].project->id, QStringLiteral("p2")) << "the entry's project, not the task's";
    EXPECT_EQ(rows[1].task, std::nullopt);
    EXPECT_EQ(rows[1].project->id, QStringLiteral("p3"));
    EXPECT_EQ(rows[1].entry.notes, QStringLiteral("planning"));
    EXPECT_EQ(rows[2].task, std::nullopt);
    EXPECT_EQ(rows[2].project, std::nullopt);
    EXPECT_EQ(
        test::await(f.dao.watchInRangeWithTaskAndProject(s0.addSecs(1), s0.addSecs(240)).first()).size(), 1u)
        << "the range is start-inclusive and end-exclusive";
}

TEST(TimeEntriesDao, DayWindow_IsTwentyFourHoursFromLocalMidnightAlsoWhenClocksChange) {
    test::ScopedTimeZone zone("America/New_York");
    EntriesFixture f;
    // 10 March 2024 has 23 hours in New York: its 24-hour window ends at 01:00 on the 11th.
    const QDate day(2024, 3, 10);
    const QDateTime midnight(day, QTime(0, 0));
    const struct {
        const char* name;
        QDateTime start;
        bool inWindow;
    } cases[] = {
        {"at midnight", midnight, true},
        {"a second before", midnight.addSecs(-1), false},
        {"00:30 on the next day", QDateTime(day.addDays(1), QTime(0, 30)), true},
        {"01:00 on the next day", QDateTime(day.addDays(1), QTime(1, 0)), false},
    };
    for (const auto& c : cases)
        test::await(f.dao.createProjectTimeEntry(std::nullopt, c.start, c.start.addSecs(60), std::nullopt,
                                                 QString::fromLatin1(c.name)));
    QStringList listed;
    for (const auto& row :
         test::await(f.dao.watchForDayWithTaskAndProject(QDateTime(day, QTime(15, 0))).first()))
        listed << *row.entry.notes;
    for (const auto& c : cases)
        EXPECT_EQ(listed.contains(QString::fromLatin1(c.name)), c.inWindow) << c.name;
}

TEST(TimeEntriesDao, WatchOverlappingRange_LeavesOutEntriesThatOnlyTouchTheBounds) {
    EntriesFixture f;
    const QDateTime from = s0, to = s0.addSecs(3600);
    auto add = [&](const char* notes, const QDateTime& start, const QDateTime& end) {
        test::await(
            f.dao.createProjectTimeEntry(std::nullopt, start, end, std::nullopt, QString::fromLatin1(notes)));
    };
    add("ends-at-from", from.addSecs(-60), from);
    add("starts-at-to", to, to.addSecs(60));
    add("across-from", from.addSecs(-60), from.addSecs(1));
    add("inside", from.addSecs(60), from.addSecs(120));
    test::await(f.dao.startTimer(std::nullopt, std::nullopt, from.addSecs(-7200)));
    QStringList listed;
    for (const auto& e : test::await(f.dao.watchOverlappingRange(from, to).first()))
        listed << e.notes.value_or(QStringLiteral("running"));
    EXPECT_EQ(listed, (QStringList{"running", "across-from", "inside"}));
}

TEST(TimeEntriesDao, WatchRecentForProjectWithTask_ListsTwentyFinishedEntriesNewestFirst) {
    EntriesFixture f;
    f.addTask(QStringLiteral("t"), QStringLiteral("p1"));
    for (int i = 0; i < 22; ++i)
        test::await(f.dao.createManualEntry(QStringLiteral("t"), QStringLiteral("p1"), s0.addSecs(60 * i),
                                            s0.addSecs(60 * i + 30)));
    test::await(
        f.dao.createManualEntry(QStringLiteral("t"), QStringLiteral("p2"), s0.addDays(1), s0.addDays(2)));
    test::await(f.dao.startTimer(QStringLiteral("t"), QStringLiteral("p1"), s0.addDays(3)));
    const auto rows = test::await(f.dao.watchRecentForProjectWithTask(QStringLiteral("p1")).first());
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front().entry.startedAt, s0.addSecs(60 * 21));
    EXPECT_EQ(rows.back().entry.startedAt, s0.addSecs(60 * 2));
    EXPECT_EQ(rows.front().task->id, QStringLiteral("t"));
}

TEST(TimeEntriesDao, RecentProjectIds_CountAnEntryForItsTasksProjectWhenItHasNone) {
    EntriesFixture f;
    f.addTask(QStringLiteral("t"), QStringLiteral("p2"));
    test::await(f.dao.createProjectTimeEntry(QStringLiteral("p3"), s0.addSecs(-10), s0, std::nullopt));
    test::await(f.dao.createProjectTimeEntry(QStringLiteral("p1"), s0, s0.addSecs(60)));
    test::await(f.dao.createManualEntry(QStringLiteral("t"), std::nullopt, s0.addSecs(100), s0.addSecs(160)));
    test::await(f.dao.createManualEntry(std::nullopt, std::nullopt, s0.addSecs(200), s0.addSecs(260)));
    EXPECT_EQ(test::await(f.dao.recentProjectIds(s0)), (QStringList{"p2", "p1"}));
}

TEST(TimeEntriesDao, Updates_RecomputeTheDurationAndKeepWhatTheyDoNotSet) {
    EntriesFixture f;
    f.addTask(QStringLiteral("t"));
    test::await(f.dao.createProjectTimeEntry(QStringLiteral("p1"), s0, s0.addSecs(60), QStringLiteral("t"),
                                             QStringLiteral("first")));
    const QString id = test::await(f.dao.watchEntriesForTask(QStringLiteral("t")).first()).front().id;

    EXPECT_EQ(test::await(f.dao.updateEntryTimes(id, s0.addSecs(10), s0.addSecs(130))), 1);
    TimeEntry e = f.entry(id);
    EXPECT_EQ(e.durationSeconds, 120);
    EXPECT_EQ(e.projectId, QStringLiteral("p1"));
    EXPECT_EQ(e.notes, QStringLiteral("first"));

    test::await(f.dao.updateProjectTimeEntry(id, s0, s0.addSecs(30), std::nullopt, std::nullopt));
    e = f.entry(id);
    EXPECT_EQ(e.durationSeconds, 30);
    EXPECT_EQ(e.projectId, std::nullopt);
    EXPECT_EQ(e.notes, std::nullopt);
    EXPECT_EQ(e.taskId, QStringLiteral("t"));

    EXPECT_EQ(test::await(f.dao.deleteEntry(id)), 1);
    EXPECT_TRUE(idsOf(test::await(f.dao.watchEntriesForTask(QStringLiteral("t")).first())).isEmpty());
}
