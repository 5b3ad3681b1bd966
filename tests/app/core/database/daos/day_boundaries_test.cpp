#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/task_series.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Sunday 9 March 2025: in Havana the clocks jump from 00:00 to 01:00, so the day has no midnight; in New
// York they jump at 02:00. The day starts at its first instant either way.
constexpr int changeDay = 9;

// A fresh database in the zone, on a test clock standing at 10:00 on the change day.
struct ChangeDay {
    test::ScopedTimeZone zone;
    test::DatabaseFixture f;
    TestClock clock{test::local(2025, 3, changeDay, 10)};
    ScopedClock useClock{clock};

    explicit ChangeDay(const char* name) : zone(name) {}

    static QDateTime at(int day, int hour = 10) { return test::local(2025, 3, day, hour); }
    static QDateTime startOf(int day) { return QDate(2025, 3, day).startOfDay(Qt::LocalTime); }

    TasksDao& tasks() { return f.db->tasksDao(); }

    QString addTask(TasksCompanion task) {
        const QString id = genId();
        task.id = id;
        f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), task); });
        return id;
    }
    QString addTask(const std::optional<QDateTime>& scheduled, const std::optional<QDateTime>& due) {
        auto task = TasksCompanion::insert(QStringLiteral("Task"));
        task.scheduledDate = scheduled;
        task.dueDate = due;
        return addTask(task);
    }
    // A daily series whose last occurrence was the day before the change day, with an open occurrence then.
    QString addDailySeries(int lastDay, bool withOpenOccurrence) {
        auto series = TaskSeriesTableCompanion::insert(QStringLiteral("RRULE:FREQ=DAILY"), startOf(lastDay),
                                                       startOf(lastDay), QStringLiteral("Daily"));
        const QString seriesId = genId();
        series.id = seriesId;
        series.dueOffsetDays = qint64(0);
        f.run([&](SqlConnection& c) { c.insert(f.db->taskSeriesTable(), series); });
        if (!withOpenOccurrence) return seriesId;
        auto occurrence = TasksCompanion::insert(QStringLiteral("Daily"));
        occurrence.seriesId = seriesId;
        occurrence.scheduledDate = startOf(lastDay);
        occurrence.occurrenceDate = startOf(lastDay);
        return addTask(occurrence);
    }
    Task task(const QString& id) {
        return f.run([&](SqlConnection& c) {
            const auto& t = f.db->tasks();
            return c.select(t).where(t.id == id).getSingle();
        });
    }
    std::vector<Task> tasksScheduledOn(int day) {
        return f.run([&](SqlConnection& c) {
            const auto& t = f.db->tasks();
            return c.select(t).where(t.scheduledDate == startOf(day)).get();
        });
    }
    void addSession(int day, int startHour, int endHour) {
        auto session = WorkSessionsCompanion::insert(startOf(day), at(day, startHour));
        session.endedAt = at(day, endHour);
        f.run([&](SqlConnection& c) { c.insert(f.db->workSessions(), session); });
    }
};

QStringList idsOf(const std::vector<TaskWithProject>& rows) {
    QStringList ids;
    for (const auto& r : rows)
        ids << r.task.id;
    return ids;
}

struct Case {
    const char* name;
    std::function<void(ChangeDay&)> run;
};

const Case cases[] = {
    {"scheduling a task at 10:00 stores the day",
     [](ChangeDay& d) {
         const QString id = d.addTask(std::nullopt, std::nullopt);
         test::await(d.tasks().setScheduledDate(id, d.at(changeDay)));
         EXPECT_EQ(d.task(id).scheduledDate, d.startOf(changeDay));
     }},
    {"a follow-up day is stored as the day",
     [](ChangeDay& d) {
         const QString id = d.addTask(std::nullopt, std::nullopt);
         test::await(d.tasks().setWaiting(id, WaitingOnKind::person, QStringLiteral("Ana"),
                                          {.closeAgentRun = false, .followUp = d.at(changeDay)}));
         EXPECT_EQ(d.task(id).followUpDate, d.startOf(changeDay));
     }},
    {"the Today list holds the tasks due and scheduled that day",
     [](ChangeDay& d) {
         const QString due = d.addTask(std::nullopt, d.startOf(changeDay));
         const QString scheduled = d.addTask(d.startOf(changeDay), std::nullopt);
         const QStringList ids = idsOf(test::await(d.tasks().watchTodayTaskList(d.at(changeDay)).first()));
         EXPECT_TRUE(ids.contains(due)) << "due that day";
         EXPECT_TRUE(ids.contains(scheduled)) << "scheduled that day";
     }},
    {"the backlog holds an unscheduled task due that day",
     [](ChangeDay& d) {
         const QString due = d.addTask(std::nullopt, d.startOf(changeDay));
         EXPECT_EQ(idsOf(test::await(d.tasks().getBacklogWithProject(d.at(changeDay)))), QStringList{due});
     }},
    {"moving to the backlog drops a due day of that day",
     [](ChangeDay& d) {
         const QString id = d.addTask(d.startOf(changeDay), d.startOf(changeDay));
         test::await(d.tasks().moveToBacklog(id, d.at(changeDay)));
         EXPECT_FALSE(d.task(id).dueDate);
     }},
    {"carry-over moves the day before onto that day",
     [](ChangeDay& d) {
         const QString id = d.addTask(d.startOf(changeDay - 1), std::nullopt);
         const auto moved = test::await(d.tasks().carryOverTo(d.at(changeDay)));
         EXPECT_EQ(moved.keys(), QStringList{id});
         EXPECT_EQ(d.task(id).scheduledDate, d.startOf(changeDay));
     }},
    {"past-incomplete reads hold the day before",
     [](ChangeDay& d) {
         const QString id = d.addTask(d.startOf(changeDay - 1), std::nullopt);
         EXPECT_EQ(idsOf(test::await(d.tasks().watchPastIncompleteWithProject(d.at(changeDay)).first())),
                   QStringList{id});
         EXPECT_EQ(test::await(d.tasks().watchPastIncompleteCount(d.at(changeDay)).first()), 1);
     }},
    {"overdue reads hold a task due the day before",
     [](ChangeDay& d) {
         const QString id = d.addTask(std::nullopt, d.startOf(changeDay - 1));
         EXPECT_EQ(idsOf(test::await(d.tasks().getOverdueWithProject(d.at(changeDay)))), QStringList{id});
     }},
    {"a recurring task created with its due day that day keeps it",
     [](ChangeDay& d) {
         auto first = TasksCompanion::insert(QStringLiteral("Standup"));
         first.scheduledDate = d.at(changeDay);
         first.dueDate = d.at(changeDay);
         const QString id =
             test::await(d.tasks().insertRecurringTask(first, QStringLiteral("RRULE:FREQ=DAILY")));
         const Task task = d.task(id);
         EXPECT_EQ(task.scheduledDate, d.startOf(changeDay));
         EXPECT_EQ(task.dueDate, d.startOf(changeDay));
     }},
    {"completing an occurrence lets its series produce the next day",
     [](ChangeDay& d) {
         const QString id = d.addDailySeries(changeDay, true);
         test::await(d.tasks().setDone(id, true));
         EXPECT_EQ(d.task(id).status, TaskStatus::done);
         const auto next = d.tasksScheduledOn(changeDay + 1);
         ASSERT_EQ(next.size(), 1u);
         EXPECT_EQ(next.front().dueDate, d.startOf(changeDay + 1));
     }},
    {"the sweep produces that day's occurrence with its due day",
     [](ChangeDay& d) {
         d.addDailySeries(changeDay - 1, false);
         test::await(d.tasks().generateDueOccurrences(d.at(changeDay)));
         const auto produced = d.tasksScheduledOn(changeDay);
         ASSERT_EQ(produced.size(), 1u);
         EXPECT_EQ(produced.front().occurrenceDate, d.startOf(changeDay));
         EXPECT_EQ(produced.front().dueDate, d.startOf(changeDay));
     }},
    {"clocking in opens a session dated that day",
     [](ChangeDay& d) {
         const QString id = test::await(d.f.db->workSessionsDao().startWork());
         const auto session =
             test::await(d.f.db->workSessionsDao().watchForDayIncludingActive(d.at(changeDay)).first());
         ASSERT_TRUE(session);
         EXPECT_EQ(session->id, id);
         EXPECT_EQ(session->date, d.startOf(changeDay));
     }},
    {"the day's session is found from a UTC value of a late hour",
     [](ChangeDay& d) {
         d.addSession(changeDay, 9, 12);
         // 22:00 local is already the next day in UTC.
         const auto session = test::await(
             d.f.db->workSessionsDao().watchForDayIncludingActive(d.at(changeDay, 22).toUTC()).first());
         ASSERT_TRUE(session);
         EXPECT_EQ(session->date, d.startOf(changeDay));
     }},
    {"the week starting that Sunday holds its sessions",
     [](ChangeDay& d) {
         d.addSession(changeDay, 9, 12);
         d.addSession(changeDay + 2, 9, 12);
         const auto week = test::await(
             d.f.db->workSessionsDao().watchInRange(d.at(changeDay, 12), d.at(changeDay + 7, 12)).first());
         EXPECT_EQ(week.size(), 2u);
     }},
    {"the day's time entries",
     [](ChangeDay& d) {
         auto entry = TimeEntriesCompanion::insert(d.at(changeDay));
         entry.endedAt = d.at(changeDay, 11);
         entry.durationSeconds = qint64(3600);
         d.f.run([&](SqlConnection& c) { c.insert(d.f.db->timeEntries(), entry); });
         EXPECT_EQ(
             test::await(d.f.db->timeEntriesDao().watchForDayWithTaskAndProject(d.at(changeDay)).first())
                 .size(),
             1u);
     }},
    {"the day's agent runs",
     [](ChangeDay& d) {
         const QString id = d.addTask(std::nullopt, std::nullopt);
         auto run = AgentRunsCompanion::insert(id, QStringLiteral("claude"), d.at(changeDay));
         run.endedAt = d.at(changeDay, 11);
         d.f.run([&](SqlConnection& c) { c.insert(d.f.db->agentRuns(), run); });
         EXPECT_EQ(test::await(d.f.db->agentRunsDao().watchOnDay(d.at(changeDay)).first()).size(), 1u);
     }},
};

} // namespace

// Day-bound reads and writes on a day whose midnight does not exist (Havana), on an ordinary change
// day (New York), so a midnight gap stays covered, and east of UTC (Tokyo), where a day's first instant
// falls on the UTC day before: rows come back as UTC instants, so a rule that took their date without
// the local view would land a day early there.
TEST(DayBoundaries, DayBoundReadsAndWritesHoldOnAClockChangeDay) {
    for (const char* zone : {"America/Havana", "America/New_York", "Asia/Tokyo"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.name);
            ChangeDay day(zone);
            try {
                c.run(day);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "threw: " << e.what();
            }
        }
    }
}

// The user moves the computer to another zone while the app runs: rows already read and those read
// afterwards both fall on the day of the new zone, with nothing to restart.
TEST(DayBoundaries, AZoneChangeWhileRunningIsSeenByTheNextDayComputation) {
    test::ScopedTimeZone berlin("Europe/Berlin");
    test::DatabaseFixture f;
    // 23:30 in Berlin on the 9th is 07:30 on the 10th in Tokyo.
    const QDateTime started = test::local(2025, 3, 9, 23, 30);
    auto entry = TimeEntriesCompanion::insert(started);
    entry.endedAt = started.addSecs(600);
    entry.durationSeconds = qint64(600);
    f.run([&](SqlConnection& c) { c.insert(f.db->timeEntries(), entry); });
    const auto readEntry = [&] {
        return f.run([&](SqlConnection& c) { return c.select(f.db->timeEntries()).getSingle(); });
    };
    const TimeEntry before = readEntry();
    EXPECT_EQ(TasksDao::dayOf(before.startedAt), QDate(2025, 3, 9).startOfDay(Qt::LocalTime));

    test::ScopedTimeZone tokyo("Asia/Tokyo");
    const QDateTime tenth = QDate(2025, 3, 10).startOfDay(Qt::LocalTime);
    EXPECT_EQ(TasksDao::dayOf(before.startedAt), tenth) << "a row read before the change";
    EXPECT_EQ(TasksDao::dayOf(readEntry().startedAt), tenth) << "a row read after it";
    EXPECT_EQ(readEntry().startedAt.toLocalTime().time(), QTime(7, 30));
    EXPECT_EQ(test::await(f.db->timeEntriesDao().watchForDayWithTaskAndProject(tenth).first()).size(), 1u);
}
