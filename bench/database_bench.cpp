// The database layer against hand-written sqlite3 code on the same file: a day of heavy writing (100,000
// tasks in one transaction) and the most common read (one task by its id). The layer should stay
// within 1.5x of raw SQLite; the summary at the end prints the ratios.
#include "app/core/database/tables/tasks.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int insertCount = 100000;

struct Shared : BenchDatabase {
    std::vector<QString> ids;

    Shared() {
        wait(db->run([](SqlConnection&) { return 0; })); // creates the file and its schema
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// Nothing refers to the benchmark's tasks; without the foreign-key checks the delete skips a search of
// tasks.parent_task_id (which has no index) for every row.
void clearTasks() {
    wait(shared().db->run([](SqlConnection& c) {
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

static void BM_InsertTasks_RawSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clearTasks();
        sqlite3* db = openRaw(shared().path);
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
BENCHMARK(BM_InsertTasks_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_InsertTasks_Layer(benchmark::State& state) {
    AppDatabase& db = *shared().db;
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
    // Leave the rows for the reads.
    shared().ids = wait(db.run([&](SqlConnection& c) {
        std::vector<QString> ids;
        for (const auto& r : c.query(QStringLiteral("SELECT id FROM tasks")))
            ids.push_back(r.text(u"id"));
        return ids;
    }));
}
BENCHMARK(BM_InsertTasks_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ReadTaskById_RawSqlite(benchmark::State& state) {
    sqlite3* db = openRaw(shared().path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT id, project_id, parent_task_id, title, note_id, description, status, priority, "
        "due_date, scheduled_date, estimated_duration, completed_at, series_id, occurrence_date, "
        "waiting_on_kind, waiting_on, follow_up_date, sort_order, created_at, updated_at "
        "FROM tasks WHERE id = ?",
        -1, &st, nullptr);
    const auto& ids = shared().ids;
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
BENCHMARK(BM_ReadTaskById_RawSqlite);

// The layer's own work, on a connection of the benchmark's thread.
static void BM_ReadTaskById_Layer(benchmark::State& state) {
    SqlConnection c;
    c.open(shared().path);
    const TasksTable& tasks = shared().db->tasks();
    const auto& ids = shared().ids;
    std::mt19937 random(7);
    for (auto _ : state) {
        auto task = c.select(tasks).where(tasks.id == ids[random() % ids.size()]).getSingleOrNull();
        if (!task) state.SkipWithError("no row");
        benchmark::DoNotOptimize(task);
    }
}
BENCHMARK(BM_ReadTaskById_Layer);

// The same read as a screen asks for it: posted to the worker, resumed on this thread.
static void BM_ReadTaskById_LayerRoundTrip(benchmark::State& state) {
    AppDatabase& db = *shared().db;
    const TasksTable& tasks = db.tasks();
    const auto& ids = shared().ids;
    std::mt19937 random(7);
    for (auto _ : state) {
        const QString id = ids[random() % ids.size()];
        auto task = wait(db.run(
            [&](SqlConnection& c) { return c.select(tasks).where(tasks.id == id).getSingleOrNull(); }));
        benchmark::DoNotOptimize(task);
    }
}
BENCHMARK(BM_ReadTaskById_LayerRoundTrip);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status =
        runWithRatios(argc, argv,
                      {{"100,000 inserts in one transaction", "BM_InsertTasks_Layer/iterations:5",
                        "BM_InsertTasks_RawSqlite/iterations:5"},
                       {"read one task by id", "BM_ReadTaskById_Layer", "BM_ReadTaskById_RawSqlite"},
                       {"read one task by id, with the worker round trip", "BM_ReadTaskById_LayerRoundTrip",
                        "BM_ReadTaskById_RawSqlite"}});
    shared().db.reset();
    return status;
}
