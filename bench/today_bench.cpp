// The Today list, the live query every start of the app and every timer tick leans on, over a database of
// a few years' use: 100,000 tasks and 200,000 time entries. Its first emission, and its re-emission after
// one time entry is written, against the statement the layer ran, caught with its values and run by
// hand-written sqlite3 code on the same file; the raw limit has the app's speed settings and reads the
// same indexes. The summary at the end prints the ratios.
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/time_entries.h"
#include "bench/support/bench_support.h"
#include "bench/support/user_data.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orvel;
using namespace orvel::bench;

namespace {
const QDateTime today(QDate(2024, 3, 12), QTime(0, 0));

// Spins the event loop until the live query has emitted `count` values in all.
void waitForEmissions(const int& emitted, int count) {
    while (emitted < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

qint64 seconds(const QDateTime& t) {
    return t.toSecsSinceEpoch();
}

// Years of use (bench/support/user_data.h), left as the app leaves it: its own indexes, no ANALYZE.
struct Shared : BenchDatabase {
    QString someTask;
    std::string todaySql; // the statement the layer ran for the list, its values in place

    Shared() {
        AppDatabase& database = *db;
        someTask = wait(db->transaction(
            [&database](SqlConnection& c) { return generateUserData(c, database, today).openTaskToday; }));
        const std::vector<std::string> caught = catchReads(
            database, [&database] { wait(database.tasksDao().watchTodayTaskList(today).first()); });
        if (caught.size() == 1)
            todaySql = caught.front();
        else
            std::fprintf(stderr, "expected one Today statement, caught %zu\n", caught.size());
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// ---- The same statement by hand --------------------------------------------------------------------

// Every column of tasks and projects into values, as the layer reads them.
std::vector<TaskWithProject> runTodayRaw(sqlite3_stmt* st) {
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
    if (sqlite3_prepare_v2(db, shared().todaySql.c_str(), -1, &st, nullptr) != SQLITE_OK)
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
    sqlite3_prepare_v2(db, shared().todaySql.c_str(), -1, &query, nullptr);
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
