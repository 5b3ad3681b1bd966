#pragma once

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/task_series.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace orvel::test {

inline QStringList idsOf(const std::vector<TaskWithProject>& rows) {
    QStringList ids;
    for (const auto& r : rows)
        ids << r.task.id;
    return ids;
}
inline QStringList idsOf(const std::vector<Task>& rows) {
    QStringList ids;
    for (const auto& r : rows)
        ids << r.id;
    return ids;
}

// A fresh database with the tasks and agent-runs objects, in New York (a zone with daylight saving), on a
// test clock standing at Tuesday 12 March 2024, 10:00.
class TasksFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    DatabaseFixture f_;
    TestClock clock_{local(2024, 3, 12, 10, 0)};
    ScopedClock scopedClock_{clock_};

    TasksDao& dao() { return f_.db->tasksDao(); }
    AgentRunsDao& runs() { return f_.db->agentRunsDao(); }

    QDateTime today() const { return local(2024, 3, 12); }

    // Inserts the task through the table layer, with an id of its own unless it carries one.
    QString addTask(TasksCompanion task) {
        if (task.id.isAbsent()) task.id = genId();
        const QString id = *task.id.value();
        f_.run([&](SqlConnection& c) { c.insert(f_.db->tasks(), task); });
        return id;
    }
    QString addTask(const QString& title) { return addTask(TasksCompanion::insert(title)); }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->projects(), project); });
        return id;
    }

    void addTimeEntry(const std::optional<QString>& taskId, const QDateTime& start,
                      const std::optional<QDateTime>& end) {
        auto entry = TimeEntriesCompanion::insert(start);
        entry.taskId = taskId;
        entry.endedAt = end;
        if (end) entry.durationSeconds = start.secsTo(*end);
        f_.run([&](SqlConnection& c) { c.insert(f_.db->timeEntries(), entry); });
    }

    void addRun(const QString& taskId, const QDateTime& start,
                const std::optional<QDateTime>& end = std::nullopt) {
        auto run = AgentRunsCompanion::insert(taskId, QStringLiteral("claude"), start);
        run.endedAt = end;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->agentRuns(), run); });
    }

    Task task(const QString& id) {
        return f_.run([&](SqlConnection& c) {
            const auto& t = f_.db->tasks();
            return c.select(t).where(t.id == id).getSingle();
        });
    }
    std::vector<Task> allTasks() {
        return f_.run([&](SqlConnection& c) {
            const auto& t = f_.db->tasks();
            return c.select(t).orderBy({t.occurrenceDate.asc(), t.createdAt.asc()}).get();
        });
    }
    std::vector<AgentRun> runsOf(const QString& taskId) {
        return f_.run([&](SqlConnection& c) {
            const auto& r = f_.db->agentRuns();
            return c.select(r).where(r.taskId == taskId).orderBy({r.startedAt.asc()}).get();
        });
    }
    std::vector<TaskSeries> allSeries() {
        return f_.run([&](SqlConnection& c) { return c.select(f_.db->taskSeriesTable()).get(); });
    }
};

} // namespace orvel::test
