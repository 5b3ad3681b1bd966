// The data layer and the agent server at a real user's size: years of use (bench/support/user_data.h:
// 100,000 tasks, 200,000 time entries, 1,000 notes, 10,000 meetings), built once before any timing and
// left as the app leaves it (its own indexes, no ANALYZE).
//
// Each read through the layer runs beside the same SQL on raw SQLite at its limit (the app's speed
// settings, a connection of its own on the same file): the statements the layer ran, caught once
// through SQLite's trace hook with their values, reading every column of every row into values.
//   - Today's list: its first value, and its next value after one time entry is written;
//   - the week and the month sections of the schedule (events, tasks per day, capacities);
//   - one task read by id through the worker.
// The agent server as the app runs it (its endpoint and the read tools on a thread of their own, the
// database on its worker) answers 50 clients on kept-alive connections over loopback: `list_tasks` for
// today, and ping, beside a bare handler on the same listener; each reports requests per second and its
// p50 and p99. Today's list is about 140 KB on the wire, which a 40-byte bare answer does not carry, so
// list_tasks is also set beside a bare handler that answers with the same bytes. And ping from a single
// agent while nothing else runs, beside the bare handler the same way.
//
// Goals: every layer read within 1.5x of raw; list_tasks at 5,000 requests a second or more and within
// 1.5x of the bare handler; ping at rest under 20 ms at p99.
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/mcp_server/mcp_http_server.h"
#include "app/features/mcp_server/mcp_server.h"
#include "app/features/mcp_server/mcp_server_thread.h"
#include "app/features/mcp_server/orvel_mcp_tools.h"
#include "bench/support/bench_support.h"
#include "bench/support/http_load.h"
#include "bench/support/user_data.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <pthread.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDateTime today(QDate(2024, 3, 12), QTime(0, 0));
const QString token = QStringLiteral("bench-token-0123456789abcdefghijklmnopqrstu");

// Ten in the morning of the data's day. The agent server reads the clock on every request: the value is
// made once, and held in UTC so that it reads as a number without a time-zone lookup, as the system
// clock's does.
class BenchClock final : public Clock {
public:
    QDateTime now() const override { return at_; }

private:
    const QDateTime at_ = today.addSecs(10 * 3600).toUTC();
};

BenchClock& benchClock() {
    static BenchClock c;
    return c;
}

void noChange(const auto&) {}

void spin() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Lets go of what a screen listened to, and of its providers one turn later, as leaving it does.
void release(std::vector<Subscription>& kept) {
    for (auto& s : kept)
        s.cancel();
    kept.clear();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Shared {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ProviderContainer> container;
    AppDatabase* db = nullptr;
    UserData data;
    DateRange week, month;
    std::vector<std::string> todayReads, weekReads, monthReads, pointReads;
    std::shared_ptr<const McpServer> tools;

    Shared() : path(dir.filePath(QString::fromLatin1(AppDatabase::fileName))) {
        setClock(&benchClock());
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{appDataDirectoryProvider.overrideWithValue(dir.path())});
        db = container->read(appDatabaseProvider).get();
        AppDatabase& database = *db;
        data = wait(database.transaction(
            [&database](SqlConnection& c) { return generateUserData(c, database, today); }));
        week = DateRange{CalDate::startOfWeek(today), CalDate::addDays(CalDate::startOfWeek(today), 7)};
        const QDateTime monthStart = CalDate::startOfWeek(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        month = DateRange{monthStart, CalDate::addDays(monthStart, 42)};
        // The lists every range shares (series, exceptions, attendance, settings) stay loaded while the
        // app runs: the first section loads them, so each run measures what a section adds.
        std::vector<Subscription> first = loadSection(month);
        release(first);

        todayReads = catchReads(database, [this] { wait(db->tasksDao().watchTodayTaskList(today).first()); });
        weekReads = catchReads(database, [this] {
            std::vector<Subscription> kept = loadSection(week);
            release(kept);
        });
        monthReads = catchReads(database, [this] {
            std::vector<Subscription> kept = loadSection(month);
            release(kept);
        });
        pointReads = catchReads(database, [this] { wait(db->tasksDao().getTaskById(data.openTaskToday)); });
        std::fprintf(stderr, "statements: today %zu, week %zu, month %zu, point %zu\n", todayReads.size(),
                     weekReads.size(), monthReads.size(), pointReads.size());

        const auto shared = std::shared_ptr<AppDatabase>(db, [](AppDatabase*) {});
        tools =
            std::make_shared<const McpServer>(withHandlersOnUiThread(OrvelMcpTools(shared, false).catalog()));
    }

    // Listens to a schedule section's providers until each live list under them has its first value.
    std::vector<Subscription> loadSection(const DateRange& range) {
        ProviderContainer& c = *container;
        std::vector<Subscription> kept;
        kept.push_back(c.listen(rangeEventsProvider(range), [](const auto& v) { noChange(v); }));
        kept.push_back(c.listen(scheduledTasksByDayProvider(range), [](const auto& v) { noChange(v); }));
        kept.push_back(c.listen(dayCapacitiesProvider(range), [](const auto& v) { noChange(v); }));
        const auto settled = [](const auto& value) { return value.hasValue() && value.isSettled(); };
        while (!(settled(c.read(rangeMeetingRowsProvider(range))) &&
                 settled(c.read(rangeTaskRowsProvider(range))) &&
                 settled(c.read(rangeTrackedSpanRowsProvider(range))) &&
                 settled(c.read(rangeWorkedTaskRowsProvider(range))) &&
                 settled(c.read(openTasksDueBeforeProvider(range.end))) &&
                 settled(c.read(rangeTaskWorkSummariesProvider(range)))))
            spin();
        return kept;
    }
};

// Torn down by main while the application object still exists: the database thread needs it to stop.
std::unique_ptr<Shared> sharedInstance;

Shared& shared() {
    if (!sharedInstance) sharedInstance = std::make_unique<Shared>();
    return *sharedInstance;
}

void rawReads(benchmark::State& state, const std::vector<std::string>& statements) {
    RawReads reads(shared().path, statements, RawSide::limit);
    size_t rows = 0;
    for (auto _ : state)
        rows = reads.run();
    state.counters["statements"] = double(reads.statementCount());
    state.counters["rows"] = double(rows);
}

const char* insertEntrySql = "INSERT INTO time_entries (id, task_id, started_at, ended_at, duration_seconds, "
                             "created_at, updated_at) VALUES (?, ?, ?, ?, 60, ?, ?)";
const QDateTime entryStart = today.addSecs(9 * 3600);

} // namespace

// ---- Today ----------------------------------------------------------------------------------------

static void BM_TodayFirst_Raw(benchmark::State& state) {
    rawReads(state, shared().todayReads);
}
BENCHMARK(BM_TodayFirst_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_TodayFirst_Layer(benchmark::State& state) {
    const TasksDao& dao = shared().db->tasksDao();
    size_t rows = 0;
    for (auto _ : state) {
        bool arrived = false;
        Subscription subscription = dao.watchTodayTaskList(today).listen([&](const auto& list) {
            rows = list.size();
            arrived = true;
        });
        while (!arrived)
            spin();
        subscription.cancel();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TodayFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_TodayAfterWrite_Raw(benchmark::State& state) {
    RawReads reads(shared().path, shared().todayReads, RawSide::limit);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(reads.handle(), insertEntrySql, -1, &insert, nullptr);
    const qint64 start = entryStart.toSecsSinceEpoch();
    for (auto _ : state) {
        bindText(insert, 1, genId());
        bindText(insert, 2, shared().data.openTaskToday);
        sqlite3_bind_int64(insert, 3, start);
        sqlite3_bind_int64(insert, 4, start + 60);
        sqlite3_bind_int64(insert, 5, start);
        sqlite3_bind_int64(insert, 6, start);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(reads.handle()));
        sqlite3_reset(insert);
        benchmark::DoNotOptimize(reads.run());
    }
    sqlite3_finalize(insert);
}
BENCHMARK(BM_TodayAfterWrite_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

// One time entry written through the layer, until the list that follows it arrives.
static void BM_TodayAfterWrite_Layer(benchmark::State& state) {
    AppDatabase& db = *shared().db;
    const auto& entries = db.timeEntries();
    int emitted = 0;
    Subscription subscription =
        db.tasksDao().watchTodayTaskList(today).listen([&](const auto&) { ++emitted; });
    while (emitted < 1)
        spin();
    const QString task = shared().data.openTaskToday;
    for (auto _ : state) {
        const int before = emitted;
        wait(db.run([&](SqlConnection& c) {
            auto entry = TimeEntriesCompanion::insert(entryStart);
            entry.taskId = task;
            entry.endedAt = entryStart.addSecs(60);
            entry.durationSeconds = 60;
            return c.insert(entries, entry);
        }));
        while (emitted == before)
            spin();
    }
    subscription.cancel();
}
BENCHMARK(BM_TodayAfterWrite_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The week and the month -------------------------------------------------------------------------

static void BM_WeekFirst_Raw(benchmark::State& state) {
    rawReads(state, shared().weekReads);
}
BENCHMARK(BM_WeekFirst_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_WeekFirst_Layer(benchmark::State& state) {
    Shared& s = shared();
    for (auto _ : state) {
        std::vector<Subscription> kept = s.loadSection(s.week);
        benchmark::DoNotOptimize(s.container->read(dayCapacitiesProvider(s.week)));
        state.PauseTiming();
        release(kept);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WeekFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_MonthFirst_Raw(benchmark::State& state) {
    rawReads(state, shared().monthReads);
}
BENCHMARK(BM_MonthFirst_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_MonthFirst_Layer(benchmark::State& state) {
    Shared& s = shared();
    for (auto _ : state) {
        std::vector<Subscription> kept = s.loadSection(s.month);
        benchmark::DoNotOptimize(s.container->read(dayCapacitiesProvider(s.month)));
        state.PauseTiming();
        release(kept);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MonthFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- One task by id -----------------------------------------------------------------------------------

static void BM_PointRead_Raw(benchmark::State& state) {
    rawReads(state, shared().pointReads);
}
BENCHMARK(BM_PointRead_Raw)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The CPU time the database's worker spends per iteration, beside the benchmark's own CPU column (the
// UI thread's): what a read costs in work, apart from the wake-ups of the two threads.
class WorkerCpu {
public:
    explicit WorkerCpu(AppDatabase& db) {
        const pthread_t worker = wait(db.run([](SqlConnection&) { return pthread_self(); }));
        pthread_getcpuclockid(worker, &clock_);
        start_ = now();
    }
    void report(benchmark::State& state) const {
        state.counters["worker_cpu_us"] =
            benchmark::Counter(double(now() - start_) / 1e3, benchmark::Counter::kAvgIterations);
    }

private:
    qint64 now() const {
        timespec t{};
        clock_gettime(clock_, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    clockid_t clock_{};
    qint64 start_ = 0;
};

// Awaited from the running event loop, as the app's coroutines are: a nested loop started and quit for
// every read would charge the harness's own wake-up to the layer.
static void BM_PointRead_Layer(benchmark::State& state) {
    const TasksDao& dao = shared().db->tasksDao();
    const QString id = shared().data.openTaskToday;
    const WorkerCpu worker(*shared().db);
    for (auto _ : state) {
        std::optional<std::optional<Task>> task;
        auto reader = [&]() -> QCoro::Task<void> { task = co_await dao.getTaskById(id); };
        auto running = reader();
        while (!task)
            spin();
        benchmark::DoNotOptimize(task);
    }
    worker.report(state);
}
BENCHMARK(BM_PointRead_Layer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same way there and back with nothing to run: what a read through the worker costs beyond its
// statement (the worker's wake-up and the reply's), for reading the point read's ratio.
static void BM_WorkerRoundTrip(benchmark::State& state) {
    AppDatabase& db = *shared().db;
    const WorkerCpu worker(db);
    for (auto _ : state) {
        bool done = false;
        auto empty = [&]() -> QCoro::Task<void> {
            co_await db.run([](SqlConnection&) {});
            done = true;
        };
        auto running = empty();
        while (!done)
            spin();
    }
    worker.report(state);
}
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The agent server -----------------------------------------------------------------------------

static void BM_AgentBare(benchmark::State& state) {
    shared();
    LoopbackHttpListener listener(QHostAddress(QHostAddress::LocalHost), 0,
                                  [](HttpServerRequest) { return bareAnswer(); });
    runRounds(state, listener.port(), post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_AgentBare)->UseManualTime()->Unit(benchmark::kMillisecond);

static const QByteArray listTasksToday =
    post(token, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_tasks",)"
                R"("arguments":{"view":"scheduled"}}})");

static void BM_AgentListTasksToday(benchmark::State& state) {
    const auto tools = shared().tools;
    const auto endpoint = McpServerThread::bind([tools] { return tools; }, token, 0);
    runRounds(state, endpoint->port(), listTasksToday);
}
BENCHMARK(BM_AgentListTasksToday)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_AgentBareSameSize(benchmark::State& state) {
    // The very answer list_tasks gives, made once.
    const QByteArray body = listTasksToday.mid(listTasksToday.indexOf("\r\n\r\n") + 4);
    const QByteArray answer = wait(shared().tools->handle(QJsonDocument::fromJson(body).object()))->toJson();
    LoopbackHttpListener listener(QHostAddress(QHostAddress::LocalHost), 0,
                                  [answer](HttpServerRequest) { return fixedAnswer(answer); });
    runRounds(state, listener.port(), listTasksToday);
}
BENCHMARK(BM_AgentBareSameSize)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_AgentPing(benchmark::State& state) {
    const auto tools = shared().tools;
    const auto endpoint = McpServerThread::bind([tools] { return tools; }, token, 0);
    runRounds(state, endpoint->port(), post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_AgentPing)->UseManualTime()->Unit(benchmark::kMillisecond);

// One agent pinging five times a second for twenty seconds while nothing else runs: what an agent waits
// for when the app is at rest. The time is the sum of the waits; the counters give their p50 and p99.
constexpr int restPings = 100;
constexpr auto restGap = std::chrono::milliseconds(200);

void pingAtRest(benchmark::State& state, quint16 port) {
    std::vector<double> all;
    for (auto _ : state) {
        std::vector<double> latencies = pacedRequests(
            port, post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"), restPings, restGap);
        if (latencies.empty()) {
            state.SkipWithError("a request failed");
            break;
        }
        double total = 0;
        for (const double l : latencies)
            total += l;
        state.SetIterationTime(total / 1e6);
        all.insert(all.end(), latencies.begin(), latencies.end());
    }
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
}

static void BM_AgentBareAtRest(benchmark::State& state) {
    shared();
    LoopbackHttpListener listener(QHostAddress(QHostAddress::LocalHost), 0,
                                  [](HttpServerRequest) { return bareAnswer(); });
    pingAtRest(state, listener.port());
}
BENCHMARK(BM_AgentBareAtRest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_AgentPingAtRest(benchmark::State& state) {
    const auto tools = shared().tools;
    const auto endpoint = McpServerThread::bind([tools] { return tools; }, token, 0);
    pingAtRest(state, endpoint->port());
}
BENCHMARK(BM_AgentPingAtRest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<Ratio> ratios{
        {"Today, first value", "BM_TodayFirst_Layer/real_time", "BM_TodayFirst_Raw/real_time",
         "layer / raw limit"},
        {"Today, after one time entry", "BM_TodayAfterWrite_Layer/real_time",
         "BM_TodayAfterWrite_Raw/real_time", "layer / raw limit"},
        {"Week section, first values", "BM_WeekFirst_Layer/real_time", "BM_WeekFirst_Raw/real_time",
         "layer / raw limit"},
        {"Month section, first values", "BM_MonthFirst_Layer/real_time", "BM_MonthFirst_Raw/real_time",
         "layer / raw limit"},
        {"One task by id", "BM_PointRead_Layer/real_time", "BM_PointRead_Raw/real_time", "layer / raw limit"},
        {"list_tasks for today, 50 connections", "BM_AgentListTasksToday/manual_time",
         "BM_AgentBare/manual_time", "endpoint / bare handler"},
        {"list_tasks for today, 50 connections", "BM_AgentListTasksToday/manual_time",
         "BM_AgentBareSameSize/manual_time", "endpoint / bare handler with the same answer"},
        {"ping, 50 connections", "BM_AgentPing/manual_time", "BM_AgentBare/manual_time",
         "endpoint / bare handler"},
        {"ping at rest, one agent", "BM_AgentPingAtRest/iterations:1/manual_time",
         "BM_AgentBareAtRest/iterations:1/manual_time", "endpoint / bare handler"},
    };
    const int status = runWithRatios(argc, argv, ratios);
    sharedInstance.reset();
    setClock(nullptr);
    return status;
}
