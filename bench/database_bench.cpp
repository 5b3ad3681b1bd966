// The database layer against hand-written sqlite3 code on the same file: a day of heavy writing (100,000
// tasks in one transaction) and the most common read (one task by its id). The layer should stay
// within 1.5x of raw SQLite; the summary at the end prints the ratios.
#include "app/core/database/gen_id.h"
#include "app/core/database/schema.h"
#include "app/core/database/tables/tasks.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int insertCount = 100000;

// Each benchmark sets up what it reads, so any one of them can run alone or in any order
// (--benchmark_filter, --benchmark_enable_random_interleaving).
struct Shared : BenchDatabase {
    Shared() {
        wait(db->run([](SqlConnection&) { return 0; })); // creates the file and its schema
    }
};

// The file the inserts fill and empty again.
Shared& inserts() {
    static Shared s;
    return s;
}

// A file of 100,000 tasks that the reads look up, with their ids.
struct Reads : Shared {
    std::vector<QString> ids;

    Reads() {
        const TasksTable& tasks = db->tasks();
        ids = wait(db->transaction([&](SqlConnection& c) {
            std::vector<QString> out;
            for (int i = 0; i < insertCount; ++i) {
                auto task = TasksCompanion::insert(QStringLiteral("Task %1").arg(i));
                const QString id = genId();
                task.id = id;
                out.push_back(id);
                c.insert(tasks, task);
            }
            return out;
        }));
    }
};

Reads& reads() {
    static Reads s;
    return s;
}

// Nothing refers to the benchmark's tasks; without the foreign-key checks the delete skips the lookups
// of subtasks and time entries for every row.
void clearTasks() {
    wait(inserts().db->run([](SqlConnection& c) {
        c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        c.execute(QStringLiteral("DELETE FROM tasks"));
        // Every run starts from an empty full-text index, not one full of deleted entries.
        c.execute(QStringLiteral("INSERT INTO tasks_fts(tasks_fts) VALUES ('delete-all')"));
        c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        c.execute(QStringLiteral("VACUUM"));
        return 0;
    }));
}
} // namespace

static void BM_InsertTasks_RawSqlite(benchmark::State& state, RawSide side) {
    for (auto _ : state) {
        state.PauseTiming();
        clearTasks();
        sqlite3* db = openRaw(inserts().path, side);
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tasks (id, title, created_at, updated_at) VALUES (?, ?, ?, ?)",
                           -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < insertCount; ++i) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
            bindText(st, 1, genId());
            bindText(st, 2, QStringLiteral("Task %1").arg(i));
            sqlite3_bind_int64(st, 3, now);
            sqlite3_bind_int64(st, 4, now);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * insertCount);
}
BENCHMARK_CAPTURE(BM_InsertTasks_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_InsertTasks_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

static void BM_InsertTasks_Layer(benchmark::State& state) {
    AppDatabase& db = *inserts().db;
    const TasksTable& tasks = db.tasks();
    for (auto _ : state) {
        state.PauseTiming();
        clearTasks();
        state.ResumeTiming();
        wait(db.transaction([&](SqlConnection& c) {
            for (int i = 0; i < insertCount; ++i)
                c.insert(tasks, TasksCompanion::insert(QStringLiteral("Task %1").arg(i)));
            return 0;
        }));
    }
    state.SetItemsProcessed(state.iterations() * insertCount);
}
BENCHMARK(BM_InsertTasks_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ReadTaskById_RawSqlite(benchmark::State& state, RawSide side) {
    sqlite3* db = openRaw(reads().path, side);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT id, project_id, parent_task_id, title, note_id, description, status, priority, "
        "due_date, scheduled_date, estimated_duration, completed_at, series_id, occurrence_date, "
        "waiting_on_kind, waiting_on, follow_up_date, sort_order, created_at, updated_at "
        "FROM tasks WHERE id = ?",
        -1, &st, nullptr);
    const auto& ids = reads().ids;
    std::mt19937 random(7);
    for (auto _ : state) {
        bindText(st, 1, ids[random() % ids.size()]);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
        Task t = readTask(st, 0);
        benchmark::DoNotOptimize(t);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_ReadTaskById_RawSqlite, defaults, RawSide::defaults);
BENCHMARK_CAPTURE(BM_ReadTaskById_RawSqlite, limit, RawSide::limit);

// The layer's own work, on a connection of the benchmark's thread, read as the DAOs read one row by its
// key; and the same row through a select built for every read, as other reads are. Each reads random
// tasks by id with `read(connection, id)`.
template <typename Read> void readTasksById(benchmark::State& state, Read read) {
    SqlConnection c;
    c.open(reads().path);
    const auto& ids = reads().ids;
    std::mt19937 random(7);
    for (auto _ : state) {
        auto task = read(c, ids[random() % ids.size()]);
        if (!task) state.SkipWithError("no row");
        benchmark::DoNotOptimize(task);
    }
}

static void BM_ReadTaskById_Layer(benchmark::State& state) {
    const TasksTable& tasks = reads().db->tasks();
    readTasksById(state, [&](SqlConnection& c, const QString& id) { return c.selectByKey(tasks, id); });
}
BENCHMARK(BM_ReadTaskById_Layer);

static void BM_ReadTaskById_LayerBuiltSelect(benchmark::State& state) {
    const TasksTable& tasks = reads().db->tasks();
    readTasksById(state, [&](SqlConnection& c, const QString& id) {
        return c.select(tasks).where(tasks.id == id).getSingleOrNull();
    });
}
BENCHMARK(BM_ReadTaskById_LayerBuiltSelect);

// The same read as a screen asks for it: posted to the worker, resumed on this thread.
static void BM_ReadTaskById_LayerRoundTrip(benchmark::State& state) {
    AppDatabase& db = *reads().db;
    const TasksTable& tasks = db.tasks();
    const auto& ids = reads().ids;
    std::mt19937 random(7);
    for (auto _ : state) {
        const QString id = ids[random() % ids.size()];
        auto task = wait(db.run([&](SqlConnection& c) { return c.selectByKey(tasks, id); }));
        benchmark::DoNotOptimize(task);
    }
}
BENCHMARK(BM_ReadTaskById_LayerRoundTrip);

// Deleting tasks that have subtasks: each deleted row looks up its subtasks (ON DELETE SET NULL) and
// time entries (ON DELETE CASCADE). Without the indexes on those columns each lookup scans the table.
static void BM_DeleteTasksWithSubtasks_Layer(benchmark::State& state, bool withIndex) {
    constexpr int parents = 1000, subtasksEach = 20;
    AppDatabase& db = *inserts().db;
    const TasksTable& tasks = db.tasks();
    if (!withIndex)
        wait(db.run(
            [](SqlConnection& c) { return c.execute(QStringLiteral("DROP INDEX tasks_parent_task_id")); }));
    for (auto _ : state) {
        state.PauseTiming();
        clearTasks();
        wait(db.transaction([&](SqlConnection& c) {
            for (int p = 0; p < parents; ++p) {
                auto parent = TasksCompanion::insert(QStringLiteral("Parent %1").arg(p));
                parent.id = QStringLiteral("parent-%1").arg(p);
                c.insert(tasks, parent);
                for (int s = 0; s < subtasksEach; ++s) {
                    auto subtask = TasksCompanion::insert(QStringLiteral("Subtask %1").arg(s));
                    subtask.parentTaskId = parent.id;
                    c.insert(tasks, subtask);
                }
            }
            return 0;
        }));
        state.ResumeTiming();
        wait(db.transaction([&](SqlConnection& c) {
            return c.execute(QStringLiteral("DELETE FROM tasks WHERE id LIKE 'parent-%'"));
        }));
    }
    if (!withIndex) wait(db.run([](SqlConnection& c) { return (ensureQueryIndexes(c), 0); }));
}
BENCHMARK_CAPTURE(BM_DeleteTasksWithSubtasks_Layer, withIndex, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DeleteTasksWithSubtasks_Layer, withoutIndex, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios;
    for (auto&& group :
         {ratiosWithLimit("100,000 inserts in one transaction", "BM_InsertTasks_Layer/iterations:5",
                          "BM_InsertTasks_RawSqlite", "/iterations:5"),
          ratiosWithLimit("read one task by id", "BM_ReadTaskById_Layer", "BM_ReadTaskById_RawSqlite"),
          ratiosWithLimit("read one task by id, with the worker round trip", "BM_ReadTaskById_LayerRoundTrip",
                          "BM_ReadTaskById_RawSqlite")})
        ratios.insert(ratios.end(), group.begin(), group.end());
    ratios.push_back({"read one task by id through a select built for the read",
                      "BM_ReadTaskById_LayerBuiltSelect", "BM_ReadTaskById_RawSqlite/limit",
                      "layer / raw limit"});
    ratios.push_back({"deleting 1,000 tasks with 20 subtasks each",
                      "BM_DeleteTasksWithSubtasks_Layer/withIndex/iterations:3",
                      "BM_DeleteTasksWithSubtasks_Layer/withoutIndex/iterations:3",
                      "with / without tasks_parent_task_id"});
    const int status = runWithRatios(argc, argv, ratios);
    inserts().db.reset();
    reads().db.reset();
    return status;
}
