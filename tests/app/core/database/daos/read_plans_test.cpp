#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/schema.h"
#include "bench/support/user_data.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;

namespace {

// Each distinct SELECT the worker's connection starts while `during` runs, with its values in place.
std::vector<QString> statementsOf(test::DatabaseFixture& f, const std::function<void()>& during) {
    auto caught = std::make_shared<std::vector<QString>>();
    f.run([caught](SqlConnection& c) {
        return sqlite3_trace_v2(
            c.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                if (!sql) return 0;
                const QString text = QString::fromUtf8(sql);
                sqlite3_free(sql);
                auto& list = *static_cast<std::vector<QString>*>(context);
                if (text.startsWith(u"SELECT") && std::find(list.begin(), list.end(), text) == list.end())
                    list.push_back(text);
                return 0;
            },
            caught.get());
    });
    during();
    f.run([](SqlConnection& c) { return sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
    return *caught;
}

QStringList planOf(test::DatabaseFixture& f, const QString& sql) {
    return f.run([&](SqlConnection& c) {
        QStringList lines;
        for (const auto& row : c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            lines << row.text(u"detail");
        return lines;
    });
}

// A step that walks a whole table of tasks or time entries: a plain scan, or a scan of an index that
// holds every row. Scanning a partial index (the open tasks, the running entries) is what it is for.
bool walksWholeTable(const QString& step) {
    static const QRegularExpression scan(
        QStringLiteral("^SCAN (tasks|time_entries)\\b(?:.* USING (?:COVERING )?INDEX (\\w+))?"));
    const auto match = scan.match(step);
    if (!match.hasMatch()) return false;
    const QString index = match.captured(2);
    if (index.isEmpty()) return true;
    for (const IndexDescription& d : queryIndexes())
        if (d.name == index) return !d.createStatement.contains(u" WHERE ");
    return true;
}

} // namespace

// After years of use almost every task is done and the time entries run to hundreds of thousands, so
// the lists read on every start, every tick and every agent request must find their rows through an
// index; the file is as the app leaves it (its own indexes, no ANALYZE). The day is a clock change in
// New York and the midnight change in Havana.
TEST(ReadPlans, TheRepeatedListsReadIndexesNotWholeTables) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        SCOPED_TRACE(zone);
        test::ScopedTimeZone pinned(zone);
        test::DatabaseFixture f;
        const QDateTime day = QDate(2025, 3, 9).startOfDay();
        const QDateTime at = day.addSecs(10 * 3600);
        const bench::UserDataSize size{.tasks = 500,
                                       .timeEntries = 1000,
                                       .notes = 2,
                                       .projects = 4,
                                       .meetings = 6,
                                       .meetingSeries = 2,
                                       .taskSeries = 2};
        const bench::UserData data =
            f.transaction([&](SqlConnection& c) { return bench::generateUserData(c, *f.db, day, size, 5); });
        const TasksDao& tasks = f.db->tasksDao();
        const TimeEntriesDao& entries = f.db->timeEntriesDao();
        const QString project = data.projectIds.front();
        const QSet<QString> kept{data.taskIds[0], data.taskIds[1]};

        const struct {
            const char* read;
            std::function<void()> run;
        } cases[] = {
            {"Today's list", [&] { test::await(tasks.watchTodayTaskList(at).first()); }},
            {"Today's list keeping tasks just done",
             [&] { test::await(tasks.watchTodayTaskList(at, kept).first()); }},
            {"tasks scheduled on a day", [&] { test::await(tasks.getTodayWithProject(at)); }},
            {"the backlog", [&] { test::await(tasks.getBacklogWithProject(at)); }},
            {"overdue tasks", [&] { test::await(tasks.getOverdueWithProject(at)); }},
            {"a project's tasks", [&] { test::await(tasks.getTasksForProject(project)); }},
            {"a project's open tasks", [&] { test::await(tasks.getTasksForProject(project, false)); }},
            {"the inbox", [&] { test::await(tasks.getInboxTasks()); }},
            {"the inbox's open tasks", [&] { test::await(tasks.getInboxTasks(false)); }},
            {"waiting tasks", [&] { test::await(tasks.getWaitingWithProject()); }},
            {"open tasks due before a day", [&] { test::await(tasks.watchOpenDueBefore(at).first()); }},
            {"open tasks left on past days",
             [&] { test::await(tasks.watchPastIncompleteWithProject(at).first()); }},
            {"open tasks with a due date", [&] { test::await(tasks.watchOpenDatedWithProject().first()); }},
            {"one task", [&] { test::await(tasks.getTaskById(data.openTaskToday)); }},
            {"a week's scheduled tasks",
             [&] { test::await(tasks.watchInRangeWithProject(day, day.addDays(7)).first()); }},
            {"a week's completed tasks",
             [&] { test::await(tasks.watchCompletedInRangeWithProject(day, day.addDays(7)).first()); }},
            {"a task's time entries", [&] { test::await(entries.getEntriesForTask(data.openTaskToday)); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.read);
            const std::vector<QString> statements = statementsOf(f, c.run);
            EXPECT_FALSE(statements.empty());
            for (const QString& sql : statements) {
                const QStringList plan = planOf(f, sql);
                for (const QString& step : plan)
                    EXPECT_FALSE(walksWholeTable(step))
                        << step.toStdString() << "\n  in " << plan.join(u" | ").toStdString() << "\n  of "
                        << sql.toStdString();
            }
        }
    }
}
