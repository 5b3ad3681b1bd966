// The Today list, the live query every start of the app and every timer tick leans on, over a database of
// a few years' use: 100,000 tasks and 200,000 time entries. Its first emission, and its re-emission after
// one time entry is written, against the same statement run by hand-written sqlite3 code on the same file.
// The summary at the end prints the ratios.
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/time_entries.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int taskCount = 100000;
constexpr int entryCount = 200000;
constexpr int projectCount = 40;

const QDateTime today(QDate(2024, 3, 12), QTime(0, 0));

// Spins the event loop until the live query has emitted `count` values in all.
void waitForEmissions(const int& emitted, int count) {
    while (emitted < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

qint64 seconds(const QDateTime& t) {
    return t.toSecsSinceEpoch();
}

// Years of use: most tasks done, a few hundred open, unscheduled or waiting, two time entries per task on
// average and one timer running.
void populate(SqlConnection& c, const ProjectsTable& projectsTable) {
    std::mt19937 random(11);
    const qint64 day0 = seconds(today);
    const QStringList projects = addProjects(c, projectsTable, projectCount);
    std::vector<QString> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        const QString id = genId();
        tasks.push_back(id);
        const int kind = int(random() % 100);
        const qint64 pastDay = day0 - qint64(random() % 1000 + 1) * 86400;
        QString status = QStringLiteral("done");
        SqlValue scheduled = pastDay, due, completed = pastDay + 3600 * 15;
        if (kind >= 92 && kind < 95) {
            status = QStringLiteral("cancelled");
            completed = SqlValue();
        } else if (kind == 95) {
            status = QStringLiteral("waiting");
            completed = SqlValue();
        } else if (kind == 96 || kind == 97) {
            status = QStringLiteral("todo");
            completed = SqlValue();
            scheduled = day0 + (qint64(random() % 60) - 20) * 86400;
        } else if (kind == 98) {
            status = QStringLiteral("todo");
            completed = SqlValue();
            scheduled = SqlValue();
            if (random() % 2) due = day0 + (qint64(random() % 30) - 10) * 86400;
        } else if (kind == 99) {
            status = QStringLiteral("inProgress");
            completed = SqlValue();
            scheduled = day0 + (qint64(random() % 7) - 3) * 86400;
        }
        c.execute(QStringLiteral("INSERT INTO tasks (id, project_id, title, status, priority, due_date, "
                                 "scheduled_date, completed_at, sort_order, created_at, updated_at) "
                                 "VALUES (?, ?, ?, ?, 'medium', ?, ?, ?, ?, ?, ?)"),
                  {id, random() % 4 ? SqlValue(projects[int(random() % projectCount)]) : SqlValue(),
                   QStringLiteral("Task %1").arg(i), status, due, scheduled, completed,
                   random() % 3 ? SqlValue(qint64(random() % 500)) : SqlValue(), pastDay, pastDay});
    }
    for (int i = 0; i < entryCount; ++i) {
        const qint64 start = day0 - qint64(random() % 1000) * 86400 + qint64(random() % 36000);
        const bool running = i == entryCount - 1;
        c.execute(
            QStringLiteral("INSERT INTO time_entries (id, task_id, started_at, ended_at, duration_seconds, "
                           "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {genId(), tasks[size_t(random() % taskCount)], start,
             running ? SqlValue() : SqlValue(start + 1800), running ? SqlValue() : SqlValue(1800), start,
             start});
    }
}

struct Shared : BenchDatabase {
    QString someTask;

    Shared() {
        const ProjectsTable& projects = db->projects();
        someTask = wait(db->transaction([&projects](SqlConnection& c) {
            populate(c, projects);
            return c.querySingle(QStringLiteral("SELECT id FROM tasks LIMIT 1")).text(u"id");
        }));
        wait(db->run([](SqlConnection& c) { return c.execute(QStringLiteral("ANALYZE")); }));
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// ---- The same statement by hand --------------------------------------------------------------------

// The Today statement as the tasks object forms it: every column of tasks and projects, the seven
// clauses joined with OR, ordered by sort order.
const char* todaySql =
    "SELECT t.id, t.project_id, t.parent_task_id, t.title, t.note_id, t.description, t.status, t.priority, "
    "t.due_date, t.scheduled_date, t.estimated_duration, t.completed_at, t.series_id, t.occurrence_date, "
    "t.waiting_on_kind, t.waiting_on, t.follow_up_date, t.sort_order, t.created_at, t.updated_at, "
    "p.id, p.space_id, p.name, p.description, p.color, p.icon, p.jira_board_url, p.jira_ticket_prefix, "
    "p.jira_site_url, p.jira_email, p.jira_token_ref, p.status, p.role, p.is_default, p.sort_order, "
    "p.created_at, p.updated_at "
    "FROM tasks t LEFT OUTER JOIN projects p ON p.id = t.project_id WHERE "
    "(t.due_date >= ?1 AND t.due_date < ?2 AND (NOT (t.status = 'done') OR (t.completed_at >= ?1 AND "
    "t.completed_at < ?2))) "
    "OR (t.scheduled_date >= ?1 AND t.scheduled_date < ?2 AND (NOT (t.status = 'done') OR "
    "(t.completed_at >= ?1 AND t.completed_at < ?2))) "
    "OR (t.due_date < ?1 AND NOT (t.status = 'done')) "
    "OR (NOT (t.status = 'done') AND ((t.scheduled_date IS NULL AND (t.due_date IS NULL OR t.due_date >= "
    "?2)) "
    "OR (t.scheduled_date >= ?2 AND t.scheduled_date < ?3))) "
    "OR (NOT (t.status = 'done') AND t.id IN (SELECT task_id FROM time_entries WHERE task_id IS NOT NULL AND "
    "started_at >= ?1 AND started_at < ?2)) "
    "OR (NOT (t.status = 'done') AND t.id IN (SELECT task_id FROM time_entries WHERE task_id IS NOT NULL AND "
    "ended_at IS NULL)) "
    "OR t.status = 'waiting' "
    "ORDER BY t.sort_order ASC";

std::vector<TaskWithProject> runTodayRaw(sqlite3_stmt* st) {
    sqlite3_bind_int64(st, 1, seconds(today));
    sqlite3_bind_int64(st, 2, seconds(today.addSecs(86400)));
    sqlite3_bind_int64(st, 3, seconds(today.addSecs(8 * 86400)));
    std::vector<TaskWithProject> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Task t = readTask(st, 0);
        std::optional<Project> project;
        if (sqlite3_column_type(st, 20) != SQLITE_NULL) project = readProject(st, 20);
        out.push_back({std::move(t), std::move(project)});
    }
    sqlite3_reset(st);
    return out;
}

void insertEntryRaw(sqlite3* db, sqlite3_stmt* st) {
    const qint64 now = seconds(today.addSecs(9 * 3600));
    bindText(st, 1, genId());
    bindText(st, 2, shared().someTask);
    sqlite3_bind_int64(st, 3, now);
    sqlite3_bind_int64(st, 4, now + 60);
    sqlite3_bind_int64(st, 5, 60);
    sqlite3_bind_int64(st, 6, now);
    sqlite3_bind_int64(st, 7, now);
    if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

const char* insertEntrySql = "INSERT INTO time_entries (id, task_id, started_at, ended_at, duration_seconds, "
                             "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)";

} // namespace

static void BM_TodayFirst_RawSqlite(benchmark::State& state, RawSide side) {
    shared();
    sqlite3* db = openRaw(shared().path, side);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, todaySql, -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    size_t rows = 0;
    for (auto _ : state) {
        auto list = runTodayRaw(st);
        rows = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_TodayFirst_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TodayFirst_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Subscribing to the live query until its first list arrives on this thread.
static void BM_TodayFirst_Layer(benchmark::State& state) {
    const TasksDao& dao = shared().db->tasksDao();
    size_t rows = 0;
    for (auto _ : state) {
        int emitted = 0;
        Subscription subscription =
            dao.watchTodayTaskList(today).listen([&](const std::vector<TaskWithProject>& list) {
                rows = list.size();
                ++emitted;
            });
        waitForEmissions(emitted, 1);
        subscription.cancel();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TodayFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_TodayAfterWrite_RawSqlite(benchmark::State& state, RawSide side) {
    sqlite3* db = openRaw(shared().path, side);
    sqlite3_stmt* query = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, todaySql, -1, &query, nullptr);
    sqlite3_prepare_v2(db, insertEntrySql, -1, &insert, nullptr);
    for (auto _ : state) {
        insertEntryRaw(db, insert);
        auto list = runTodayRaw(query);
        benchmark::DoNotOptimize(list);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(query);
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_TodayAfterWrite_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TodayAfterWrite_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One time entry written through the layer, until the list that follows it arrives.
static void BM_TodayAfterWrite_Layer(benchmark::State& state) {
    AppDatabase& db = *shared().db;
    const TasksDao& dao = db.tasksDao();
    const auto& entries = db.timeEntries();
    int emitted = 0;
    Subscription subscription =
        dao.watchTodayTaskList(today).listen([&](const std::vector<TaskWithProject>&) { ++emitted; });
    waitForEmissions(emitted, 1);
    const QString task = shared().someTask;
    for (auto _ : state) {
        const int before = emitted;
        const QDateTime start = today.addSecs(9 * 3600);
        wait(db.run([&](SqlConnection& c) {
            auto entry = TimeEntriesCompanion::insert(start);
            entry.taskId = task;
            entry.endedAt = start.addSecs(60);
            entry.durationSeconds = 60;
            return c.insert(entries, entry);
        }));
        waitForEmissions(emitted, before + 1);
    }
    subscription.cancel();
}
BENCHMARK(BM_TodayAfterWrite_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios;
    for (auto&& group : {ratiosWithLimit("Today list, first emission", "BM_TodayFirst_Layer/real_time",
                                         "BM_TodayFirst_RawSqlite", "/real_time"),
                         ratiosWithLimit("Today list, re-emission after one time entry",
                                         "BM_TodayAfterWrite_Layer/real_time", "BM_TodayAfterWrite_RawSqlite",
                                         "/real_time")})
        ratios.insert(ratios.end(), group.begin(), group.end());
    const int status = runWithRatios(argc, argv, ratios);
    shared().db.reset();
    return status;
}
