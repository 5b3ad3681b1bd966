// The month section of the schedule over a database of a few years' use: 100,000 tasks, 200,000 time
// entries and 10,000 meetings, two hundred of them recurring series with moved occurrences. It measures
// the first values of the section's providers for its 42-day range (events, tasks per day, capacities)
// against the same reads run by hand-written sqlite3 code on the same file, and the once-a-minute
// recomputation of the capacities against that same raw read. The summary at the end prints the ratios.
//
// The raw side runs the statements the layer itself ran for one month section, caught once through
// SQLite's trace hook with their bound values, and reads every column of every row into values.
#include "app/core/database/database_provider.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/time/current_time.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int taskCount = 100000;
constexpr int entryCount = 200000;
constexpr int meetingCount = 10000;
constexpr int seriesCount = 200;
constexpr int projectCount = 40;

const QDateTime today(QDate(2024, 3, 12), QTime(0, 0));

// A clock that stands where the benchmark puts it, so the minute can move on without waiting for it.
class BenchClock final : public Clock {
public:
    QDateTime at = today.addSecs(10 * 3600);
    QDateTime now() const override { return at; }
};

BenchClock& benchClock() {
    static BenchClock c;
    return c;
}

qint64 seconds(const QDateTime& t) {
    return t.toSecsSinceEpoch();
}

// Years of use around `today`: most tasks done long ago, a few thousand open and scheduled or due
// near today; two time entries per task on average; ten meetings a day and two hundred weekly series.
void populate(SqlConnection& c, const AppDatabase& db) {
    std::mt19937 random(7);
    const qint64 day0 = seconds(today);
    const QStringList projects = addProjects(c, db.projects(), projectCount);
    std::vector<QString> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        const QString id = QStringLiteral("task-%1").arg(i);
        tasks.push_back(id);
        const int kind = int(random() % 100);
        const qint64 pastDay = day0 - qint64(random() % 1000 + 1) * 86400;
        QString status = QStringLiteral("done");
        SqlValue scheduled = pastDay, due, completed = pastDay + 3600 * 15;
        if (kind >= 95) {
            status = kind == 99 ? QStringLiteral("inProgress") : QStringLiteral("todo");
            completed = SqlValue();
            scheduled = random() % 3 ? SqlValue(day0 + (qint64(random() % 90) - 30) * 86400) : SqlValue();
            if (random() % 2) due = day0 + (qint64(random() % 90) - 30) * 86400;
        }
        c.execute(QStringLiteral("INSERT INTO tasks (id, project_id, title, status, priority, due_date, "
                                 "scheduled_date, completed_at, estimated_duration, sort_order, created_at, "
                                 "updated_at) VALUES (?, ?, ?, ?, 'medium', ?, ?, ?, ?, ?, ?, ?)"),
                  {id, random() % 4 ? SqlValue(projects[int(random() % projectCount)]) : SqlValue(),
                   QStringLiteral("Task %1").arg(i), status, due, scheduled, completed,
                   random() % 2 ? SqlValue(qint64(random() % 8 + 1) * 15) : SqlValue(),
                   random() % 3 ? SqlValue(qint64(random() % 500)) : SqlValue(), pastDay, pastDay});
    }
    for (int i = 0; i < entryCount; ++i) {
        const qint64 start = day0 - qint64(random() % 1000) * 86400 + qint64(random() % 36000) + 8 * 3600;
        const bool running = i == entryCount - 1;
        c.execute(
            QStringLiteral("INSERT INTO time_entries (id, task_id, started_at, ended_at, duration_seconds, "
                           "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {genId(), tasks[size_t(random() % taskCount)], start,
             running ? SqlValue() : SqlValue(start + 1800), running ? SqlValue() : SqlValue(1800), start,
             start});
    }
    // Weekly series that started up to a year ago, each with two occurrences moved by an hour.
    for (int s = 0; s < seriesCount; ++s) {
        const QDateTime start = today.addDays(-qint64(random() % 365)).addSecs(9 * 3600 + (s % 16) * 1800);
        auto master = MeetingsCompanion::insert(QStringLiteral("Series %1").arg(s), start.toUTC(),
                                                start.addSecs(1800).toUTC());
        const QString masterId = QStringLiteral("series-%1").arg(s);
        master.id = masterId;
        master.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        c.insert(db.meetings(), master);
        for (int e = 1; e <= 2; ++e) {
            const QDateTime original = start.addDays(7 * qint64(random() % 60));
            auto moved =
                MeetingsCompanion::insert(QStringLiteral("Series %1").arg(s), original.addSecs(3600).toUTC(),
                                          original.addSecs(5400).toUTC());
            moved.id = QStringLiteral("series-%1-moved-%2").arg(s).arg(e);
            moved.recurringMeetingId = masterId;
            moved.originalStartTime = original.toUTC();
            c.insert(db.meetings(), moved);
        }
    }
    for (int m = 0; m < meetingCount - 3 * seriesCount; ++m) {
        const QDateTime start =
            today.addDays(qint64(random() % 1000) - 500).addSecs(8 * 3600 + qint64(random() % 18) * 1800);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("Meeting %1").arg(m), start.toUTC(),
                                                 start.addSecs(1800 * qint64(random() % 3 + 1)).toUTC());
        meeting.id = QStringLiteral("meeting-%1").arg(m);
        if (random() % 4 == 0) meeting.projectId = projects[int(random() % projectCount)];
        c.insert(db.meetings(), meeting);
    }
}

void noChange(const auto&) {}

struct Shared {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ProviderContainer> container;
    DateRange month;
    std::vector<std::string> statements; // what the layer ran for one month section

    Shared() : path(dir.filePath(QString::fromLatin1(AppDatabase::fileName))) {
        setClock(&benchClock());
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{appDataDirectoryProvider.overrideWithValue(dir.path())});
        AppDatabase& db = *container->read(appDatabaseProvider);
        wait(db.transaction([&db](SqlConnection& c) {
            populate(c, db);
            return 0;
        }));
        wait(db.run([](SqlConnection& c) { return c.execute(QStringLiteral("ANALYZE")); }));
        const QDateTime start = CalDate::startOfWeek(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        month = DateRange{start, CalDate::addDays(start, 42)};
        // The lists every range shares (series, their exceptions, attendance, settings) stay loaded
        // while the app runs: load them once so each run measures what a month section adds.
        loadMonthSection();
        catchStatements();
    }

    // Watches the section's providers until each live list under them has its first value.
    std::vector<Subscription> loadMonthSection() {
        ProviderContainer& c = *container;
        std::vector<Subscription> kept;
        kept.push_back(c.listen(rangeEventsProvider(month), [](const auto& v) { noChange(v); }));
        kept.push_back(c.listen(scheduledTasksByDayProvider(month), [](const auto& v) { noChange(v); }));
        kept.push_back(c.listen(dayCapacitiesProvider(month), [](const auto& v) { noChange(v); }));
        while (!loaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return kept;
    }

    bool loaded() {
        ProviderContainer& c = *container;
        const auto settled = [](const auto& value) { return value.hasValue() && value.isSettled(); };
        // The summaries last: reading them picks up the capacity tasks' ids once those have loaded.
        return settled(c.read(rangeMeetingRowsProvider(month))) &&
               settled(c.read(rangeTaskRowsProvider(month))) &&
               settled(c.read(rangeTimeEntryRowsProvider(month))) &&
               settled(c.read(rangeWorkedTaskRowsProvider(month))) &&
               settled(c.read(openTasksDueBeforeProvider(month.end))) &&
               settled(c.read(rangeTaskWorkSummariesProvider(month)));
    }

    // Lets go of the section and lets its providers go one turn later, as leaving it does.
    static void release(std::vector<Subscription>& kept) {
        for (auto& s : kept)
            s.cancel();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs one more section with SQLite's trace hook on the layer's connection (on its worker thread,
    // while this thread only waits), keeping each distinct read with its bound values.
    void catchStatements() {
        std::vector<Subscription> first = loadMonthSection();
        release(first);
        AppDatabase& db = *container->read(appDatabaseProvider);
        wait(db.run([this](SqlConnection& c) {
            return sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* context, void* statement, void*) {
                    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                    if (!sql) return 0;
                    const std::string text(sql);
                    sqlite3_free(sql);
                    auto& list = static_cast<Shared*>(context)->statements;
                    if (text.starts_with("SELECT") && std::find(list.begin(), list.end(), text) == list.end())
                        list.push_back(text);
                    return 0;
                },
                this);
        }));
        std::vector<Subscription> caught = loadMonthSection();
        wait(db.run([](SqlConnection& c) { return sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); }));
        release(caught);
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// ---- The same reads by hand ------------------------------------------------------------------------

struct RawReads {
    sqlite3* db;
    std::vector<sqlite3_stmt*> statements;

    explicit RawReads(RawSide side) : db(openRaw(shared().path, side)) {
        for (const auto& sql : shared().statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
            else
                statements.push_back(st);
        }
    }
    ~RawReads() {
        for (auto* st : statements)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // Every column of every row, as values.
    size_t run() {
        size_t rows = 0;
        std::vector<QVariant> row;
        for (auto* st : statements) {
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                row.clear();
                for (int i = 0; i < columns; ++i) {
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        row.emplace_back(qint64(sqlite3_column_int64(st, i)));
                        break;
                    case SQLITE_FLOAT:
                        row.emplace_back(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_TEXT:
                        row.emplace_back(text(st, i));
                        break;
                    default:
                        row.emplace_back();
                    }
                }
                benchmark::DoNotOptimize(row);
                ++rows;
            }
            sqlite3_reset(st);
        }
        return rows;
    }
};

} // namespace

static void BM_MonthFirst_RawSqlite(benchmark::State& state, RawSide side) {
    RawReads reads(side);
    size_t rows = 0;
    for (auto _ : state)
        rows = reads.run();
    state.counters["statements"] = double(reads.statements.size());
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_MonthFirst_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MonthFirst_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opening a month section until events, tasks per day and capacities stand on loaded lists.
static void BM_MonthFirst_Layer(benchmark::State& state) {
    Shared& s = shared();
    size_t events = 0;
    for (auto _ : state) {
        std::vector<Subscription> kept = s.loadMonthSection();
        events = s.container->read(rangeEventsProvider(s.month)).size();
        benchmark::DoNotOptimize(s.container->read(dayCapacitiesProvider(s.month)));
        state.PauseTiming();
        Shared::release(kept);
        state.ResumeTiming();
    }
    state.counters["events"] = double(events);
}
BENCHMARK(BM_MonthFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The minute moves on while the section is open: the capacities rebuild from the loaded lists.
static void BM_MinuteRecompute_Layer(benchmark::State& state) {
    Shared& s = shared();
    std::vector<Subscription> kept = s.loadMonthSection();
    BenchClock& clock = benchClock();
    for (auto _ : state) {
        clock.at = clock.at.addSecs(60);
        if (clock.at.time().hour() >= 18) clock.at = today.addSecs(10 * 3600);
        s.container->invalidate(currentMinuteProvider);
        benchmark::DoNotOptimize(s.container->read(dayCapacitiesProvider(s.month)));
    }
    Shared::release(kept);
}
BENCHMARK(BM_MinuteRecompute_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios =
        ratiosWithLimit("Month section, first values", "BM_MonthFirst_Layer/real_time",
                        "BM_MonthFirst_RawSqlite", "/real_time");
    ratios.push_back({"Capacities, once-a-minute recomputation", "BM_MinuteRecompute_Layer/real_time",
                      "BM_MonthFirst_RawSqlite/defaults/real_time", "recompute / raw re-read"});
    const int status = runWithRatios(argc, argv, ratios);
    shared().container.reset();
    setClock(nullptr);
    return status;
}
