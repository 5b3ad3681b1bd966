// Completing tasks one by one through TaskCommands, as a user ticks off a day's work, over a database of
// a real user's size (100,000 tasks and a year of time entries), against the same statements on raw
// sqlite3 with one transaction per task in the same run: the running entry of the task is looked for
// (and would be closed), the task is marked done, its open agent run and its series are looked up. The
// summary at the end prints the ratios.
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/tasks/task_commands.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int taskCount = 100000;
constexpr int entryCount = 100000;
constexpr int projectCount = 40;
// Tasks completed per benchmark iteration.
constexpr int batch = 1000;
const QDateTime firstStart = QDateTime(QDate(2025, 1, 1), QTime(0, 0));

struct Shared : BenchDatabase {
    Shared() {
        AppDatabase* database = db.get();
        wait(db->transaction([database](SqlConnection& c) {
            addProjects(c, database->projects(), projectCount);
            for (int t = 0; t < taskCount; ++t) {
                auto task = TasksCompanion::insert(QStringLiteral("Task %1").arg(t));
                task.id = QStringLiteral("task-%1").arg(t);
                task.projectId = QStringLiteral("project-%1").arg(t % projectCount);
                c.insert(database->tasks(), task);
            }
            for (int e = 0; e < entryCount; ++e) {
                const QDateTime start = firstStart.addSecs(qint64(e) * 300);
                auto entry = TimeEntriesCompanion::insert(start);
                entry.id = QStringLiteral("entry-%1").arg(e);
                entry.taskId = QStringLiteral("task-%1").arg((e * 7919) % taskCount);
                entry.endedAt = start.addSecs(240);
                entry.durationSeconds = qint64(240);
                c.insert(database->timeEntries(), entry);
            }
            return 0;
        }));
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

QString taskId(int n) {
    return QStringLiteral("task-%1").arg(n % taskCount);
}

// ---- Raw sqlite3 ----------------------------------------------------------------------------------

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* running = nullptr;
    sqlite3_stmt* close = nullptr;
    sqlite3_stmt* done = nullptr;
    sqlite3_stmt* openRun = nullptr;
    sqlite3_stmt* series = nullptr;

    explicit Raw(RawSide side) {
        db = openRaw(shared().path, side);
        prepare("BEGIN IMMEDIATE", &begin);
        prepare("COMMIT", &commit);
        prepare("SELECT \"id\", \"started_at\" FROM \"time_entries\" WHERE \"ended_at\" IS NULL AND "
                "\"task_id\" = ?",
                &running);
        prepare("UPDATE \"time_entries\" SET \"ended_at\" = ?, \"duration_seconds\" = ?, \"updated_at\" = ? "
                "WHERE \"id\" = ?",
                &close);
        prepare("UPDATE \"tasks\" SET \"status\" = 'done', \"completed_at\" = ?, \"waiting_on_kind\" = NULL, "
                "\"waiting_on\" = NULL, \"follow_up_date\" = NULL, \"updated_at\" = ? WHERE \"id\" = ?",
                &done);
        prepare("SELECT * FROM \"agent_runs\" WHERE \"task_id\" = ? AND \"ended_at\" IS NULL ORDER BY "
                "\"started_at\" DESC LIMIT 1",
                &openRun);
        prepare("SELECT \"task_series\".* FROM \"task_series\" JOIN \"tasks\" ON \"tasks\".\"series_id\" = "
                "\"task_series\".\"id\" WHERE \"tasks\".\"id\" = ?",
                &series);
    }
    ~Raw() {
        for (sqlite3_stmt* st : {begin, commit, running, close, done, openRun, series})
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    void prepare(const char* sql, sqlite3_stmt** st) {
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    }
    static void step(sqlite3_stmt* st) {
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
    }

    void complete(const QString& id) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        step(begin);
        bindText(running, 1, id);
        while (sqlite3_step(running) == SQLITE_ROW) {
            const QString entry = text(running, 0);
            sqlite3_bind_int64(close, 1, now);
            sqlite3_bind_int64(close, 2, now - sqlite3_column_int64(running, 1));
            sqlite3_bind_int64(close, 3, now);
            bindText(close, 4, entry);
            step(close);
        }
        sqlite3_reset(running);
        sqlite3_bind_int64(done, 1, now);
        sqlite3_bind_int64(done, 2, now);
        bindText(done, 3, id);
        step(done);
        bindText(openRun, 1, id);
        step(openRun);
        bindText(series, 1, id);
        step(series);
        step(commit);
    }
};

} // namespace

static void BM_CompleteTasks_Raw(benchmark::State& state, RawSide side) {
    shared();
    Raw raw(side);
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            raw.complete(taskId(next++));
    }
    state.counters["tasks"] = batch;
}
BENCHMARK_CAPTURE(BM_CompleteTasks_Raw, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CompleteTasks_Raw, limit, RawSide::limit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same completions through the commands, each awaited before the next, as the app makes them.
static void BM_CompleteTasks_Commands(benchmark::State& state) {
    shared();
    std::shared_ptr<AppDatabase> db(std::shared_ptr<void>(), shared().db.get());
    TaskCommands commands(db, [] { return nullptr; });
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            wait(commands.complete(taskId(next++)));
    }
    state.counters["tasks"] = batch;
}
// The work runs on the database worker: real time, not this thread's CPU time.
BENCHMARK(BM_CompleteTasks_Commands)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<Ratio> ratios =
        ratiosWithLimit("completing 1,000 tasks one by one", "BM_CompleteTasks_Commands/real_time",
                        "BM_CompleteTasks_Raw", "/real_time");
    const int status = runWithRatios(argc, argv, ratios);
    shared().db.reset();
    return status;
}
